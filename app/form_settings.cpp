// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1's settings: the window's placement and the five lists of the first page, read once
// while the window is first shown and stored at every close.
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "app/window_bounds.h"
#include "app/window_placement.h"
#include "core/integer_text.h"
#include "core/number_readers.h"
#include "files/ini_file.h"
#include "files/settings_location.h"

namespace kedrow {
namespace {

// One setting: where it stands in the file, what the window holds for it, how a stored value is
// applied, and whether it is a size (no window was ever 0 or fewer pixels wide or high).
struct TSetting {
  const char* section;
  const char* key;
  int (*held)(const TForm1& form);
  void (*apply)(TForm1& form, int value);
  bool size = false;
};

// A list of the first page: its index; one out of range selects nothing, and setting it from
// code runs no conversion.
template <QComboBox* TForm1::*kList>
constexpr TSetting ListSetting(const char* key) {
  return {"Comb", key, [](const TForm1& form) { return (form.*kList)->currentIndex(); },
          [](TForm1& form, int value) { (form.*kList)->setCurrentIndex(value); }};
}

// In the order they are read and written: the order they stand in a file written from nothing.
constexpr TSetting kSettings[] = {
    {"Form", "F1_X", [](const TForm1& form) { return OuterBounds(form).left; },
     [](TForm1& form, int value) { SetOuterLeft(form, value); }},
    {"Form", "F1_Y", [](const TForm1& form) { return OuterBounds(form).top; },
     [](TForm1& form, int value) { SetOuterTop(form, value); }},
    {"Form", "F1_W", [](const TForm1& form) { return OuterBounds(form).width; },
     [](TForm1& form, int value) { SetOuterWidth(form, value); }, true},
    {"Form", "F1_H", [](const TForm1& form) { return OuterBounds(form).height; },
     [](TForm1& form, int value) { SetOuterHeight(form, value); }, true},
    ListSetting<&TForm1::ComboBox1>("C1"),
    ListSetting<&TForm1::ComboBox2>("C2"),
    ListSetting<&TForm1::ComboBox3>("C3"),
    ListSetting<&TForm1::ComboBox4>("C4"),
    ListSetting<&TForm1::ComboBox5>("C5"),
};

// 21 characters of a value are seen: enough for any whole number, and a longer one is cut.
constexpr int kValueBuffer = 22;

}  // namespace

void TForm1::ReadSettings() {
  FExeDir = FLaunch.exe_dir;
  FIniPath = SettingsFilePath(FExeDir, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  for (const TSetting& setting : kSettings) {
    std::string text;
    // A missing or empty value leaves the designed placement or item 0 as it is.
    if (!IniReadStr(setting.section, setting.key, text, FIniPath, kValueBuffer)) continue;
    const int value = StrToIntOrZero(text);
    // A size of 0 or less (also a long value cut to one that reads as 0) is no placement of the
    // user's, and would cut the controls off. The designed size stays; any positive size is
    // kept, however small.
    if (setting.size && value <= 0) continue;
    // Each value on its own, at once.
    setting.apply(*this, value);
  }
  KeepOnScreen();
}

void TForm1::KeepOnScreen() {
  // The inside must fit: the frame a window manager draws is not known before the window is
  // shown, and a maximised window's stored bounds are the screen's plus the designed frame.
  const TOuterBounds stored = OuterBounds(*this);
  const int frame_width = kDesignFrame.left() + kDesignFrame.right();
  const int frame_height = kDesignFrame.top() + kDesignFrame.bottom();
  const QRect inside(stored.left, stored.top, stored.width - frame_width,
                     stored.height - frame_height);
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
  const QRect placed = PlaceOnScreens(inside, screens);
  if (placed == inside) return;
  SetOuterLeft(*this, placed.left());
  SetOuterTop(*this, placed.top());
  SetOuterWidth(*this, placed.width() + frame_width);
  SetOuterHeight(*this, placed.height() + frame_height);
}

void TForm1::WriteSettings() {
  if (FIniPath.empty()) return;
  MakeSettingsFolder(FIniPath);
  // All nine in one write, so that a close costs one new file at most; a failed write is not
  // looked at.
  std::string texts[std::size(kSettings)];
  TIniValue changes[std::size(kSettings)];
  for (std::size_t i = 0; i < std::size(kSettings); ++i) {
    texts[i] = IntegerText(kSettings[i].held(*this));
    changes[i] = {kSettings[i].section, kSettings[i].key, texts[i]};
  }
  IniWriteValues(changes, FIniPath);
}

}  // namespace kedrow
