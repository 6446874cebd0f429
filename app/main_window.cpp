// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include <Qsci/qsciscintilla.h>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemDelegate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <functional>
#include <limits>

#include "app/document_editor.h"
#include "app/drop_down_list.h"
#include "app/editor_theme.h"
#include "app/form_accessibility.h"
#include "app/heading_label.h"
#include "app/status_bar.h"
#include "app/status_message.h"
#include "app/text_bridge.h"
#include "app/window_font.h"
#include "core/conversion.h"
#include "core/rounding.h"
#include "core/target_units.h"
#include "lines/line_crossing.h"
#include "words/control_words.h"

using namespace Qt::Literals::StringLiterals;
using namespace kedrow::control_words;

namespace kedrow {
namespace {

template <class Widget>
Widget* Place(Widget* widget, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
  return widget;
}

QLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top, int width,
                  int height) {
  auto* label = Place(new QLabel(caption, parent), left, top, width, height);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// A heading: large type on an opaque sky-blue strip, its text readable under any theme.
QLabel* MakeHeading(QWidget* parent, const QString& caption, int left, int top) {
  auto* label = Place(new THeadingLabel(caption, parent), left, top, 144, 24);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setFont(DesignFont(24));
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, int left, int top, int width) {
  auto* edit = Place(new QLineEdit(parent), left, top, width, 24);
  // Not length-limited: a long line handed over from the editor must arrive whole.
  edit->setMaxLength(std::numeric_limits<int>::max());
  return edit;
}

// Drop-down lists open as a scrolling list below the box, not as a menu over it: some styles
// would otherwise show all 44 units at once, taller than the screen.
class TDropDownStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

// List items are 16 pixels high, one line of the window's font.
class TItemDelegate : public QItemDelegate {
 public:
  using QItemDelegate::QItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QItemDelegate::sizeHint(option, index).width(), 16};
  }
};

QComboBox* MakeList(QWidget* parent, QStyle* style, const QStringList& items, int left, int top,
                    int width) {
  auto* list = Place(new TDropDownList(parent), left, top, width, 24);
  list->setStyle(style);
  list->setItemDelegate(new TItemDelegate(list));
  list->addItems(items);
  return list;
}

// A page whose layout sets no minimum on the window: the window's smallest size is the one the
// first two pages allow, and 計算's controls are cut off below it, as the first page's are.
class TUnboundPage : public QWidget {
 public:
  QSize minimumSizeHint() const override { return {0, 0}; }
};

// 一覧: Ctrl+C copies the whole line, the target and its result, where the view would copy
// the current cell alone.
class TListingView : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  std::function<void()> copy;
  std::function<void()> focused;  // before the view takes the focus

 protected:
  void focusInEvent(QFocusEvent* event) override {
    if (focused) focused();
    QTreeWidget::focusInEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy) && copy) {
      copy();
      event->accept();
      return;
    }
    QTreeWidget::keyPressEvent(event);
  }
};

QStringList TargetItems() {
  QStringList items;
  for (const TTargetUnit& unit : TargetUnits()) items << FromCp932(unit.label);
  return items;
}

// 計算's targets: the list's 44 and the 鯨尺 ones after them, which only the calculation takes.
QStringList EveryTargetItems() {
  QStringList items;
  for (const TTargetUnit& unit : EveryTargetUnit()) items << FromCp932(unit.label);
  return items;
}

QStringList DigitItems() {
  QStringList items;
  for (int d = 0; d <= kMaxDigits; ++d) {
    items << QString::number(d) + FromUtf8(kDigitsSuffix);
  }
  return items;
}

QStringList RuleItems() {
  QStringList items;
  for (const std::string_view rule : kRules) items << FromUtf8(rule);
  return items;
}

// A list with nothing selected is read as its first entry, which it then shows.
void SelectFirstIfNone(QComboBox* list) {
  if (list->currentIndex() == -1) list->setCurrentIndex(0);
}

}  // namespace

TForm1::TForm1(TErrorPresenter report, QWidget* parent, TLaunch launch)
    : QMainWindow(parent), FReport(std::move(report)), FLaunch(std::move(launch)) {
  setWindowTitle(FromUtf8(kTitle));
  setFont(DesignFont(16));

  ReadPageStackAsLayout();
  PageControl1 = new QTabWidget(this);
  setCentralWidget(PageControl1);
  StatusBar1 = new TStatusBar(this);
  StatusBar1->setFixedHeight(19);
  setStatusBar(StatusBar1);

  CreateFirstPage();
  CreateSecondPage();
  CreateThirdPage();
  SetTabOrder();
  ConnectHandlers();
  NameControlsForScreenReaders(*this);
  connect(this, &TForm1::ResultShown, this, &AnnounceResult);

  // Client area 649 x 342; the frame's top-left corner goes to 192, 107.
  resize(649, 342);
  move(192, 107);
}

void TForm1::CreateFirstPage() {
  // No layout: every control keeps its place when the window is resized.
  TabSheet1 = new QWidget;
  PageControl1->addTab(TabSheet1, FromUtf8(kTabSheet1));
  QWidget* page = TabSheet1;
  auto* list_style = new TDropDownStyle;
  list_style->setParent(this);

  Label1 = MakeHeading(page, FromUtf8(kLabel1), 8, 8);
  Label2 = MakeLabel(page, u"mm"_s, 96, 48, 16, 16);
  Label3 = MakeLabel(page, FromUtf8(kDigitsLabel), 16, 80, 160, 16);
  Label4 = MakeLabel(page, FromUtf8(kRuleLabel), 264, 80, 96, 16);
  Label5 = MakeLabel(page, FromUtf8(kLabel5), 16, 104, 494, 13);
  Label5->setFont(DesignFont(13));
  Label6 = MakeHeading(page, FromUtf8(kLabel6), 8, 136);
  Label7 = MakeLabel(page, u"mm"_s, 616, 176, 16, 16);
  Label8 = MakeLabel(page, FromUtf8(kLabel8), 8, 200, 208, 16);
  Label9 = MakeLabel(page, FromUtf8(kDigitsLabel), 368, 208, 160, 16);
  Label10 = MakeLabel(page, FromUtf8(kRuleLabel), 408, 240, 96, 16);

  Edit1 = MakeEdit(page, 16, 40, 73);
  ComboBox1 = MakeList(page, list_style, TargetItems(), 128, 40, 129);
  Edit2 = MakeEdit(page, 264, 40, 369);
  Edit2->setText(u"（結果）"_s);
  ComboBox2 = MakeList(page, list_style, DigitItems(), 184, 72, 73);
  ComboBox3 = MakeList(page, list_style, RuleItems(), 368, 72, 97);
  Edit3 = MakeEdit(page, 8, 168, 345);
  Button1 = Place(new QPushButton(FromUtf8(kButton1), page), 360, 168, 49, 25);
  Edit4 = MakeEdit(page, 416, 168, 193);
  ComboBox4 = MakeList(page, list_style, DigitItems(), 536, 200, 73);
  ComboBox5 = MakeList(page, list_style, RuleItems(), 512, 232, 97);
  Button2 = Place(new QPushButton(u"閉じる(&X)"_s, page), 216, 224, 137, 33);
}

void TForm1::CreateSecondPage() {
  TabSheet2 = new QWidget;
  PageControl1->addTab(TabSheet2, FromUtf8(kTabSheet2));

  Panel1 = new QFrame(TabSheet2);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setFixedHeight(33);
  Label11 = MakeLabel(Panel1, FromUtf8(kLabel11), 8, 8, 80, 16);
  // Siblings in one parent: Qt keeps exactly one of the two checked.
  RadioButton1 = Place(new QRadioButton(FromUtf8(kRadioButton1), Panel1), 104, 8, 121, 17);
  RadioButton2 = Place(new QRadioButton(FromUtf8(kRadioButton2), Panel1), 232, 8, 121, 17);
  RadioButton1->setChecked(true);
  // The caption's access key, as the page marks it too.
  Button3 = Place(
      new QPushButton(FromUtf8(kButton3Name) + u"(&"_s + FromUtf8(kButton3Key) + u')', Panel1), 360,
      4, 153, 25);
  Button4 = Place(new QPushButton(u"閉じる(&X)"_s, Panel1), 520, 4, 113, 25);

  // A plain-text editor: no lexer, no wrapping, both scroll bars, lines ending in CR LF.
  RichEdit1 = new TDocumentEditor(TabSheet2, kEditorTextLimit);
  RichEdit1->setUtf8(true);
  RichEdit1->setWrapMode(QsciScintilla::WrapNone);
  RichEdit1->setEolMode(QsciScintilla::EolWindows);
  RichEdit1->setMarginWidth(1, 0);
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The editor hands font names to its engine as Latin-1 and sizes in points: give it the family
  // that is really drawn and the points that make the window's 16 pixels.
  QFont editor_font(QFontInfo(font()).family());
  editor_font.setPointSizeF(16.0 * 72.0 / RichEdit1->logicalDpiY());
  RichEdit1->setFont(editor_font);
  FollowThemeColours(*RichEdit1);

  auto* layout = new QVBoxLayout(TabSheet2);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  layout->addWidget(RichEdit1, 1);
}

void TForm1::CreateThirdPage() {
  // Laid out, unlike the first page: 一覧 grows with the window, and the rest keeps its size.
  TabSheet3 = new TUnboundPage;
  PageControl1->addTab(TabSheet3, FromUtf8(kTabSheet3));
  QWidget* page = TabSheet3;
  auto* list_style = new TDropDownStyle;
  list_style->setParent(this);
  const auto label = [page](std::string_view caption) {
    auto* made = new QLabel(FromUtf8(caption), page);
    made->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return made;
  };
  const auto list = [&](const QStringList& items, int width) {
    QComboBox* made = MakeList(page, list_style, items, 0, 0, width);
    made->setFixedSize(width, 24);
    return made;
  };

  Label12 = label(kCalcEditLabel);
  Edit5 = MakeEdit(page, 0, 0, 0);
  Edit5->setFixedHeight(24);
  Label13 = label(kCalcTargetLabel);
  ComboBox6 = list(EveryTargetItems(), 129);
  Label14 = label(kDigitsLabel);
  ComboBox7 = list(DigitItems(), 73);
  Label15 = label(kRuleLabel);
  ComboBox8 = list(RuleItems(), 97);
  Label16 = label(kCalcResultLabel);
  Edit6 = MakeEdit(page, 0, 0, 0);
  Edit6->setFixedHeight(24);
  Edit6->setReadOnly(true);
  Label17 = label(kCalcListLabel);
  auto* listing_view = new TListingView(page);
  ListView1 = listing_view;
  ListView1->setColumnCount(2);
  ListView1->setHeaderLabels({FromUtf8(kCalcListUnitHeading), FromUtf8(kCalcListResultHeading)});
  ListView1->setRootIsDecorated(false);
  ListView1->setUniformRowHeights(true);
  ListView1->setItemDelegate(new TItemDelegate(ListView1));
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  ListView1->header()->setStretchLastSection(true);
  Button5 =
      new QPushButton(FromUtf8(kCalcCopyName) + u"(&"_s + FromUtf8(kCalcCopyKey) + u')', page);
  Button5->setFixedHeight(25);

  // Ctrl+C on 一覧 copies its line, as the button does.
  listing_view->copy = [this] { RunHandler(&TForm1::Button5Click); };
  // The line chosen in 一覧 is its current line only under the keyboard: Qt 6.4 tells screen
  // readers of a new current line even in a view without the focus, and Orca 43 then reads the
  // list at every key typed into the expression.
  listing_view->focused = [this] {
    if (ListView1->currentItem() == nullptr && ListView1->topLevelItemCount() > 0) {
      ListView1->setCurrentItem(
          ListView1->topLevelItem(std::min(FCalcRow, ListView1->topLevelItemCount() - 1)));
    }
  };
  connect(ListView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    if (current != nullptr) FCalcRow = ListView1->indexOfTopLevelItem(current);
  });

  // The expression across the top; below it the choices and the result on the left, and 一覧 on
  // the right, taking the rest.
  auto* choices = new QGridLayout;
  choices->setContentsMargins(0, 0, 0, 0);
  choices->setHorizontalSpacing(8);
  choices->setVerticalSpacing(8);
  choices->addWidget(Label13, 0, 0);
  choices->addWidget(ComboBox6, 0, 1, Qt::AlignLeft);
  choices->addWidget(Label14, 1, 0);
  choices->addWidget(ComboBox7, 1, 1, Qt::AlignLeft);
  choices->addWidget(Label15, 2, 0);
  choices->addWidget(ComboBox8, 2, 1, Qt::AlignLeft);
  choices->addWidget(Label16, 3, 0, 1, 2);
  choices->addWidget(Edit6, 4, 0, 1, 2);
  choices->setRowStretch(5, 1);
  auto* listing = new QGridLayout;
  listing->setContentsMargins(0, 0, 0, 0);
  listing->setVerticalSpacing(4);
  listing->addWidget(Label17, 0, 0);
  listing->addWidget(ListView1, 1, 0, 1, 2);
  listing->addWidget(Button5, 2, 1, Qt::AlignRight);
  listing->setRowStretch(1, 1);
  auto* lower = new QHBoxLayout;
  lower->setSpacing(16);
  lower->addLayout(choices, 0);
  lower->addLayout(listing, 1);
  auto* expression = new QHBoxLayout;
  expression->setSpacing(8);
  expression->addWidget(Label12);
  expression->addWidget(Edit5, 1);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(8);
  layout->addLayout(expression);
  layout->addLayout(lower, 1);
  layout->setSizeConstraint(QLayout::SetNoConstraint);

  // Typing shows the result at once; the note waits for a pause, so that the half-typed
  // expression's faults are not read out at every key.
  FCalcPause = new QTimer(this);
  FCalcPause->setSingleShot(true);
  FCalcPause->setInterval(700);
}

void TForm1::SetTabOrder() {
  QWidget* first_page[] = {Edit1,   ComboBox1, Edit2,     ComboBox2, ComboBox3, Edit3,
                           Button1, Edit4,     ComboBox4, ComboBox5, Button2};
  for (size_t i = 1; i < std::size(first_page); ++i) setTabOrder(first_page[i - 1], first_page[i]);
  QWidget* second_page[] = {RadioButton1, RadioButton2, Button3, Button4, RichEdit1};
  for (size_t i = 1; i < std::size(second_page); ++i) {
    setTabOrder(second_page[i - 1], second_page[i]);
  }
  QWidget* third_page[] = {Edit5, ComboBox6, ComboBox7, ComboBox8, Edit6, ListView1, Button5};
  for (size_t i = 1; i < std::size(third_page); ++i) setTabOrder(third_page[i - 1], third_page[i]);
}

void TForm1::ConnectHandlers() {
  // `activated` is the user's pick only (also of the entry already shown); a selection set from
  // code, as at start, converts nothing. Typing converts nothing either.
  // A failure's box says what happened; an empty result is no news.
  const auto to_unit = [this] {
    if (RunHandler(&TForm1::ComboBox1Click)) emit ResultShown(Edit2);
  };
  const auto to_mm = [this] {
    if (RunHandler(&TForm1::Button1Click)) emit ResultShown(Edit4);
  };
  for (QComboBox* list : {ComboBox1, ComboBox2, ComboBox3}) {
    connect(list, &QComboBox::activated, this, to_unit);
  }
  for (QComboBox* list : {ComboBox4, ComboBox5}) connect(list, &QComboBox::activated, this, to_mm);
  connect(Button1, &QPushButton::clicked, this, to_mm);
  connect(Button3, &QPushButton::clicked, this, [this] { RunHandler(&TForm1::Button3Click); });
  // 計算 answers as the user types, on Enter and on every pick; the pause shows the note.
  connect(Edit5, &QLineEdit::textEdited, this, [this] { RunHandler(&TForm1::Edit5Change); });
  connect(Edit5, &QLineEdit::returnPressed, this, [this] { RunHandler(&TForm1::CalcNow); });
  for (QComboBox* list : {ComboBox6, ComboBox7, ComboBox8}) {
    connect(list, &QComboBox::activated, this, [this] { RunHandler(&TForm1::CalcNow); });
  }
  connect(FCalcPause, &QTimer::timeout, this, [this] {
    ShowReadingNote(FCalcNote);
    if (!Edit6->text().isEmpty()) emit ResultShown(Edit6);
  });
  connect(Button5, &QPushButton::clicked, this, [this] { RunHandler(&TForm1::Button5Click); });
  for (QPushButton* button : {Button2, Button4}) {
    connect(button, &QPushButton::clicked, this, [this] { RunHandler(&TForm1::Button2Click); });
  }
}

bool TForm1::RunHandler(void (TForm1::*handler)()) {
  try {
    (this->*handler)();
    return true;
  } catch (const std::exception& failure) {
    ReportFailure(FReport, this, failure);
    return false;
  }
}

void TForm1::showEvent(QShowEvent* event) {
  if (!FShown) {
    FShown = true;
    RunHandler(&TForm1::FormShow);
  }
  QMainWindow::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  FKeepOpen = false;
  RunHandler(&TForm1::FormClose);
  event->setAccepted(!FKeepOpen);
}

void TForm1::FormShow() {
  // First the defaults. Setting a selection from code runs no handler, so both results stay
  // "（結果）".
  Edit1->setText(u"1.0"_s);
  Edit2->setText(u"（結果）"_s);
  Edit3->setText(u"1.0m"_s);
  Edit4->setText(u"（結果）"_s);
  for (QComboBox* list :
       {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6, ComboBox7, ComboBox8}) {
    list->setCurrentIndex(0);
  }
  // Then the settings, each applied at once (form_settings.cpp).
  ReadSettings();
  ReadCalcSettings();
  // Last the document the command line names (form_document.cpp).
  OpenCommandLineDocument();
}

void TForm1::ComboBox1Click() {
  if (PrepareConverter(TDirection::FromMm)) ConvertBox(TDirection::FromMm);
}

void TForm1::Button1Click() {
  PrepareConverter(TDirection::ToMm);
  ConvertBox(TDirection::ToMm);
}

void TForm1::ConvertBox(TDirection direction) {
  const QByteArray entry = (direction == TDirection::ToMm ? Edit3 : Edit1)->text().toUtf8();
  // The same crossing as every line of kedrow-cli and of a selection, in its two steps, since the
  // note quotes the entry in CP932.
  TLineCrossing crossing(ChosenConversion(direction));
  bool lossy = false;
  const std::string_view cp932 = crossing.ToCp932(
      std::string_view(entry.constData(), static_cast<std::size_t>(entry.size())), nullptr, lossy);
  TReadingReport report;
  std::string result;
  try {
    crossing.AppendConverted(cp932, result, &report);
  } catch (...) {
    ShowReadingNote({});  // the note was about a result no longer shown
    throw;
  }
  ShowConverted(direction, QString::fromUtf8(result.data(), static_cast<qsizetype>(result.size())),
                cp932, report);
}

bool TForm1::PrepareConverter(TDirection direction) {
  if (direction == TDirection::ToMm) {
    SelectFirstIfNone(ComboBox4);
    SelectFirstIfNone(ComboBox5);
    return true;
  }
  Edit2->clear();
  // Decimals or a rule picked before any target only empty the result.
  if (ComboBox1->currentIndex() == -1) {
    ShowReadingNote({});
    return false;
  }
  SelectFirstIfNone(ComboBox2);
  SelectFirstIfNone(ComboBox3);
  return true;
}

void TForm1::ShowConverted(TDirection direction, const QString& result, std::string_view entry,
                           const TReadingReport& report) {
  const bool to_mm = direction == TDirection::ToMm;
  (to_mm ? Edit4 : Edit2)->setText(result);
  ShowReadingNote(
      BoxReadingNote((to_mm ? Edit3 : Edit1)->accessibleName(), direction, entry, report));
}

void TForm1::ShowReadingNote(const TReadingNote& note) {
  if (FHoldNotes) return;
  if (note.texts.isEmpty()) {
    // Only the note goes: a message about the document stays until something replaces it.
    if (!FReadingNote.isEmpty() && StatusBar1->currentMessage() == FReadingNote) {
      StatusBar1->clearMessage();
    }
    FReadingNote.clear();
    return;
  }
  // The same note again (stepping through a list over one text) is not said again.
  if (!FReadingNote.isEmpty() && StatusBar1->currentMessage() == FReadingNote &&
      note.texts.contains(FReadingNote)) {
    return;
  }
  ShowStatus(StatusBar1, note.texts, note.details);
  FReadingNote = StatusBar1->currentMessage();
}

TConversion TForm1::ChosenConversion(TDirection direction) const {
  const bool to_mm = direction == TDirection::ToMm;
  const int digits = (to_mm ? ComboBox4 : ComboBox2)->currentIndex();
  const int rule = (to_mm ? ComboBox5 : ComboBox3)->currentIndex();
  // A list with nothing selected is read as its first entry; the target list's -1 is
  // TConversion::kNoTarget. The lists hold no other index.
  return TConversion(direction, to_mm ? 0 : ComboBox1->currentIndex(), digits == -1 ? 0 : digits,
                     rule == -1 ? rmTruncate : rule, DecimalSeparator(QLocale()));
}

void TForm1::Button2Click() {
  close();
}

}  // namespace kedrow
