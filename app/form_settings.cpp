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

struct TSetting {
  const char* section;
  const char* key;
};

// In the order they are read and written: the order they stand in a file written from nothing.
constexpr TSetting kSettings[] = {
    {"Form", "F1_X"}, {"Form", "F1_Y"}, {"Form", "F1_W"}, {"Form", "F1_H"}, {"Comb", "C1"},
    {"Comb", "C2"},   {"Comb", "C3"},   {"Comb", "C4"},   {"Comb", "C5"},
};

// 21 characters of a value are seen: enough for any whole number, and a longer one is cut.
constexpr int kValueBuffer = 22;

}  // namespace

void TForm1::ReadSettings() {
  FExeDir = FLaunch.exe_dir;
  FIniPath = SettingsFilePath(FExeDir, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  QComboBox* const lists[] = {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5};
  for (int i = 0; i < static_cast<int>(std::size(kSettings)); ++i) {
    std::string text;
    // A missing or empty value leaves the designed placement or item 0 as it is.
    if (!IniReadStr(kSettings[i].section, kSettings[i].key, text, FIniPath, kValueBuffer)) continue;
    const int value = StrToIntOrZero(text);
    // No window was ever 0 or fewer pixels wide or high: such a size (also a long value cut to
    // one that reads as 0) is no placement of the user's, and would cut the controls off. The
    // designed size stays; any positive size is kept, however small.
    if ((i == 2 || i == 3) && value <= 0) continue;
    // Each value on its own, at once. A list index out of range selects nothing, and setting
    // it from code runs no conversion.
    switch (i) {
      case 0:
        SetOuterLeft(*this, value);
        break;
      case 1:
        SetOuterTop(*this, value);
        break;
      case 2:
        SetOuterWidth(*this, value);
        break;
      case 3:
        SetOuterHeight(*this, value);
        break;
      default:
        lists[i - 4]->setCurrentIndex(value);
        break;
    }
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
  const TOuterBounds bounds = OuterBounds(*this);
  const int values[] = {bounds.left,
                        bounds.top,
                        bounds.width,
                        bounds.height,
                        ComboBox1->currentIndex(),
                        ComboBox2->currentIndex(),
                        ComboBox3->currentIndex(),
                        ComboBox4->currentIndex(),
                        ComboBox5->currentIndex()};
  MakeSettingsFolder(FIniPath);
  // All nine in one write, so that a close costs one new file at most; a failed write is not
  // looked at.
  std::string texts[std::size(kSettings)];
  TIniValue changes[std::size(kSettings)];
  for (std::size_t i = 0; i < std::size(kSettings); ++i) {
    texts[i] = IntegerText(values[i]);
    changes[i] = {kSettings[i].section, kSettings[i].key, texts[i]};
  }
  IniWriteValues(changes, FIniPath);
}

}  // namespace kedrow
