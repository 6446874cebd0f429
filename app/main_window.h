// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: two converters on the first page, a plain-text editor on the second, the
// calculator 計算 on the third.
#pragma once

#include <QMainWindow>

#include <string>
#include <string_view>

#include "app/error_report.h"
#include "app/launch.h"
#include "app/reading_note.h"
#include "core/conversion.h"
#include "files/document_codec.h"
#include "files/document_file.h"
#include "files/file_stamp.h"
#include "files/recovery_copy.h"

class QCloseEvent;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QStatusBar;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QWidget;
class QsciScintilla;

namespace kedrow {

// The one window of the program. Every control is a named member that the handlers reach
// directly; the window owns them all. Positions are fixed pixels at 96 dpi.
//
// Handlers run from Qt events go through one boundary (RunHandler): a failure ends the handler
// where it stands and goes to the error report, never into Qt's event loop. Called directly, as
// one handler calls another, they let the failure through to the caller.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // `report` shows the failures that end a handler; the program passes ShowErrorBox. `launch`
  // brings the executable's folder, the command line and the boxes of closing; the program
  // passes LaunchFromProcess. Without it the window reads and writes no settings and opens no
  // document.
  explicit TForm1(TErrorPresenter report = ShowErrorBox, QWidget* parent = nullptr,
                  TLaunch launch = {});

  // Runs once, just before the window is first shown: defaults, the settings and the
  // command-line document; no conversion.
  void FormShow();
  // Runs on every close, whatever closed the window: offers to save the document, then stores
  // the settings. A save that fails keeps the window open, so that the text can be rescued.
  void FormClose();
  // The upper converter: the millimetres of Edit1 in the unit of ComboBox1 into Edit2.
  // Throws FloatOverflow when the value leaves the double range; Edit2 is then left empty.
  // A text read only in part is said in the status bar (ShowReadingNote).
  void ComboBox1Click();
  // The lower converter: the quantity of Edit3 in millimetres into Edit4.
  // Throws FloatOverflow when the value leaves the double range; Edit4 then keeps its text.
  // A text read only in part is said in the status bar (ShowReadingNote).
  void Button1Click();
  // Asks the window to close, exactly as the title-bar button does.
  void Button2Click();
  // Converts every line of the editor's selection in place, by the upper converter or, when
  // RadioButton2 is checked, the lower one, and shows the line count, and how many lines were
  // read only in part and the first of them. One step of undo.
  // Throws FloatOverflow when a line leaves the double range; the editor is then unchanged.
  void Button3Click();
  // 計算: the expression of Edit5 in the target, decimals and rule of ComboBox6 to ComboBox8 into
  // Edit6, and into ListView1 in every notation. An expression without a value, or one beyond
  // the double range, empties both and says why in the status bar; nothing is thrown for the
  // text. Typing (Edit5Change) shows the results at once and the note once the typing pauses,
  // with the result told to screen readers; Enter and a pick in the lists (CalcNow) at once.
  void Edit5Change();
  void CalcNow();
  // Copies ListView1's current line, the target's label, a tab and its result, as one line of
  // kedrow-cli calc --all, to the clipboard.
  void Button5Click();

  QTabWidget* PageControl1;
  QStatusBar* StatusBar1;

  QWidget* TabSheet1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;
  QLabel* Label10;
  QLineEdit* Edit1;
  QComboBox* ComboBox1;
  QLineEdit* Edit2;
  QComboBox* ComboBox2;
  QComboBox* ComboBox3;
  QLineEdit* Edit3;
  QPushButton* Button1;
  QLineEdit* Edit4;
  QComboBox* ComboBox4;
  QComboBox* ComboBox5;
  QPushButton* Button2;

  QWidget* TabSheet2;
  QFrame* Panel1;
  QLabel* Label11;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QPushButton* Button3;
  QPushButton* Button4;
  QsciScintilla* RichEdit1;

  QWidget* TabSheet3;
  QLabel* Label12;
  QLineEdit* Edit5;
  QLabel* Label13;
  QComboBox* ComboBox6;
  QLabel* Label14;
  QComboBox* ComboBox7;
  QLabel* Label15;
  QComboBox* ComboBox8;
  QLabel* Label16;
  QLineEdit* Edit6;
  QLabel* Label17;
  QTreeWidget* ListView1;
  QPushButton* Button5;

 signals:
  // A converter shows a result the user asked for: a pick in its lists or the arrow button, not
  // the lines of Button3Click. Screen readers are told (AnnounceResult).
  void ResultShown(QLineEdit* box);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateFirstPage();
  void CreateSecondPage();
  void CreateThirdPage();  // calc_page.cpp
  void SetTabOrder();
  void ConnectHandlers();
  // Runs `handler`; false when it failed, and the failure was reported.
  bool RunHandler(void (TForm1::*handler)());
  // The first page's choices for one converter, with the locale's decimal separator. A list of
  // decimals or rules with nothing selected counts as its first entry; a target list with
  // nothing selected gives target -1, which converts to the empty text.
  TConversion ChosenConversion(TDirection direction) const;

  // A converter's lists as its handler reads them, before it converts (a list of decimals or
  // rules with nothing selected shows its first entry); false, with the result box and the note
  // emptied, when the upper converter has no target.
  bool PrepareConverter(TDirection direction);
  // A converter's input box converted into its result box, with its reading note.
  void ConvertBox(TDirection direction);
  // A converter's result box and its reading note, after converting `entry`, the input box's
  // text in CP932, with `report`. The handlers and Button3Click show a result only this way.
  void ShowConverted(TDirection direction, const QString& result, std::string_view entry,
                     const TReadingReport& report);

  // Shows `note` in the status bar, or, for a clean reading, takes away the note shown by the
  // last conversion, if it is still there; the results are never changed.
  void ShowReadingNote(const TReadingNote& note);

  // 計算 (calc_page.cpp). How a calculation shows its note: at once, once typing pauses, or not
  // at all (the stored expression at start); the result is shown at once in every case.
  enum class TCalcNote { Now, AfterPause, None };
  void Calculate(TCalcNote when);
  QTimer* FCalcPause = nullptr;
  TReadingNote FCalcNote;  // the note the pause will show
  int FCalcRow = 0;        // 一覧's line the user chose last, kept across calculations

  TErrorPresenter FReport;
  bool FShown = false;
  QString FReadingNote;  // the status text the last note showed; empty for none
  // While Button3Click drives the boxes with a line, the line's own note is not shown: the
  // selection's summary follows.
  bool FHoldNotes = false;

  // Start-up and closing: form_settings.cpp, form_document.cpp.
  void ReadSettings();
  void KeepOnScreen();
  void WriteSettings();
  void ReadCalcSettings();
  void WriteCalcSettings();
  void OpenCommandLineDocument();
  void OfferRecoveryCopy();
  bool OfferDocumentAtClose();
  bool OfferOverwriteChanged();
  bool SaveDocumentAtClose();
  bool ReportSaveFailure(const TSaveResult& result);  // always false: the window stays

  TLaunch FLaunch;
  std::string FExeDir;       // the executable's folder, with its trailing '/'
  std::string FIniPath;      // the settings file; empty for none
  std::string FCalcIniPath;  // 計算's settings file beside it; empty for none
  std::string FDocPath;      // the command-line document as resolved at start; empty for none
  TDocText FDocForm;         // how the document was read (encoding, byte order mark), not its text
  bool FDocLoaded = false;   // false for an unreadable document, which is never overwritten
  bool FDocNew = false;      // FDocPath names no file yet: it is created if the user wrote text
  bool FDocNewLink = false;  // FDocNew, and the name is a link to nothing yet: its target is made
  TInPlaceRecovery FRecovery;  // where a save in place keeps its recovery copy
  TFileStamp FDocStamp;        // the bytes loaded, to tell whether another program changed the file
  bool FKeepOpen = false;      // set by FormClose when the close must not go ahead
};

}  // namespace kedrow
