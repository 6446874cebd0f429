// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1's settings: the window's placement and the five lists of the first page in Kedrow.ini,
// and 計算's choices in calc.ini beside it, read once while the window is first shown and stored
// at every close.
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "app/text_bridge.h"
#include "app/window_bounds.h"
#include "app/window_placement.h"
#include "core/integer_text.h"
#include "core/number_readers.h"
#include "files/ini_file.h"
#include "files/settings_location.h"
#include "files/whole_file.h"
#include "lines/line_crossing.h"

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

// calc.ini: the 計算 page's own file, so that Kedrow.ini keeps its nine keys. Its lists by their
// index, and the last expression, so that the page opens on the calculation it was left with.
constexpr const char* kCalcFile = "calc.ini";
constexpr const char* kCalcSection = "Calc";
constexpr const char* kCalcExpression = "Expression";

struct TCalcList {
  const char* key;
  QComboBox* TForm1::*list;
};
constexpr TCalcList kCalcLists[] = {
    {"Target", &TForm1::ComboBox6},
    {"Digits", &TForm1::ComboBox7},
    {"Rule", &TForm1::ComboBox8},
};

// An expression longer than this is not kept: a typed one is far shorter, and the file stays
// small whatever was pasted.
constexpr std::size_t kMaxKeptExpression = 4096;

// A stored index as it was written: decimal digits alone, naming an entry of a list of `count`.
// Anything else (garbage, a sign, an index out of range) is -1, and the list keeps its default.
int StoredIndex(std::string_view text, int count) {
  if (text.empty() || text.size() > 4) return -1;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value < count ? value : -1;
}

// The expression as calc.ini keeps it, in CP932 like every settings value: a text CP932 holds
// as it is, or spelled with its vulgar fractions as the calculation reads them (‹5′3½″› as
// ‹5′3 1/2″›). Empty for a text neither way keeps, which would come back misread.
std::string KeptExpression(const QString& text) {
  // A value holds no line break: such a text, like a blank one, is not kept (nor the last one).
  if (text.trimmed().isEmpty() || text.contains(u'\n') || text.contains(u'\r') ||
      text.contains(QChar(0))) {
    return {};
  }
  std::string cp932 = ToCp932(text);
  if (FromCp932(cp932) == text && cp932.size() <= kMaxKeptExpression) return cp932;
  const QByteArray utf8 = text.toUtf8();
  std::string spelled;
  if (!SpellVulgarFractions(
          std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), spelled)) {
    return {};
  }
  const QString spelled_text = FromUtf8(spelled);
  cp932 = ToCp932(spelled_text);
  if (FromCp932(cp932) != spelled_text || cp932.size() > kMaxKeptExpression) return {};
  return cp932;
}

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

void TForm1::ReadCalcSettings() {
  FCalcIniPath = SettingsFileBeside(FIniPath, kCalcFile);
  for (const TCalcList& setting : kCalcLists) {
    std::string text;
    if (!IniReadStr(kCalcSection, setting.key, text, FCalcIniPath, kValueBuffer)) continue;
    QComboBox* list = this->*setting.list;
    const int index = StoredIndex(text, list->count());
    if (index >= 0) list->setCurrentIndex(index);
  }
  std::string expression;
  // One byte more than is kept: a longer value, which a cut would make another expression, is
  // none of ours.
  if (IniReadStr(kCalcSection, kCalcExpression, expression, FCalcIniPath,
                 static_cast<int>(kMaxKeptExpression) + 2) &&
      expression.size() <= kMaxKeptExpression) {
    Edit5->setText(FromCp932(expression));
  }
  // The page opens with that calculation's results, said to nobody: nothing was asked yet.
  Calculate(TCalcNote::None);
}

void TForm1::WriteCalcSettings() {
  if (FCalcIniPath.empty()) return;
  std::string texts[std::size(kCalcLists)];
  TIniValue changes[std::size(kCalcLists) + 1];
  bool chosen = false;  // anything but what a missing file gives
  for (std::size_t i = 0; i < std::size(kCalcLists); ++i) {
    const int index = (this->*kCalcLists[i].list)->currentIndex();
    chosen = chosen || index > 0;
    texts[i] = IntegerText(index < 0 ? 0 : index);
    changes[i] = {kCalcSection, kCalcLists[i].key, texts[i]};
  }
  const std::string expression = KeptExpression(Edit5->text());
  chosen = chosen || !expression.empty();
  changes[std::size(kCalcLists)] = {kCalcSection, kCalcExpression, expression};
  // A user who never chose anything on the page gets no file; one who did, one write at most.
  std::string existing;
  if (!chosen && ReadWholeFile(FCalcIniPath, existing, 1) == std::errc::no_such_file_or_directory) {
    return;
  }
  MakeSettingsFolder(FCalcIniPath);
  IniWriteValues(changes, FCalcIniPath);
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
  WriteCalcSettings();
}

}  // namespace kedrow
