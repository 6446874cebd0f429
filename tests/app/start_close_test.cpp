// SPDX-License-Identifier: GPL-3.0-or-later
// The window's start and close with a temporary executable folder and working folder: the
// settings file, the command-line document and the question before it is overwritten.
#include <Qsci/qsciscintilla.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/close_dialogs.h"
#include "app/limited_editor.h"
#include "app/main_window.h"
#include "files/file_stamp.h"
#include "files/ini_file.h"
#include "files/recovery_copy.h"
#include "tests/files/temp_dir.h"

using namespace Qt::Literals::StringLiterals;
using kedrow::TForm1;
using kedrow::testing::ReadBytes;
using kedrow::testing::TTempDir;
using kedrow::testing::WriteBytes;

namespace {

// Settings as a run with nothing changed leaves them. F1_W and F1_H are outer sizes: 657 by 369
// stands for a client area of 649 by 342. Tests compare the text as a whole, so section order, key
// order and line breaks count.
constexpr char kFirstRunFile[] =
    "[Form]\nF1_X=192\nF1_Y=107\nF1_W=657\nF1_H=369\n"
    "[Comb]\nC1=0\nC2=0\nC3=0\nC4=0\nC5=0\n";

// Width and height are outer sizes, as the settings file stores them, so they can be compared with
// F1_W and F1_H directly.
struct TPlacement {
  int left, top, width, height;
  // The selected index of ComboBox1 to ComboBox5, stored as C1 to C5; -1 means no selection.
  int lists[5];
};

// Goes by the array's length, not by a terminating NUL, so documents with NUL bytes inside come
// through whole.
std::string Bytes(const QByteArray& b) {
  return b.toStdString();
}

}  // namespace

// Qt Test calls the private slots by name: a function with a _data partner runs once per row, and
// init() and cleanup() go around each run. One object serves the whole run, so whatever a test
// leaves in the members must be reset in init().
class TestStartClose : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void firstRunWritesTheExampleFile();
  void settingsAreAppliedAsRead_data();
  void settingsAreAppliedAsRead();
  void maximisedWindowStoresItsMaximisedBounds();
  void argumentNamesTheDocument_data();
  void argumentNamesTheDocument();
  void uneditedDocumentSavesByteForByte_data();
  void uneditedDocumentSavesByteForByte();
  void answeringNoLeavesTheFileAndStillStoresSettings();
  void unreadableDocumentIsNeverOverwritten();
  void failedSaveKeepsTheWindowOpen();
  void textLimitIsRaisedOnlyByALoadedDocument();
  void confirmationBoxAsksWithYesAsDefault();
  void documentChangedOnDiskIsKeptUnlessTheUserSaysSo_data();
  void documentChangedOnDiskIsKeptUnlessTheUserSaysSo();
  void newDocumentIsCreatedWhenTheUserWroteText_data();
  void newDocumentIsCreatedWhenTheUserWroteText();
  void placementIsBroughtOntoTheScreen_data();
  void placementIsBroughtOntoTheScreen();
  void settingsLinkToNothingYetCreatesItsTarget();
  void longLineIsNotedInTheStatusBar();
  void settingsFileThatCannotBeWrittenGivesWay();
  void settingsAreWrittenOnceAtClose();
  void fileWrittenWhileTheQuestionIsOpenIsAskedAbout_data();
  void fileWrittenWhileTheQuestionIsOpenIsAskedAbout();
  void linkPlantedAtANewDocumentLeadsNowhere();
  void saveCutOffLastTimeIsOfferedForRestoring();
  void laterWorkIsNeverRestoredOverByDefault();
  void saveInPlaceWithoutARecoveryCopyIsAskedFirst();

 private:
  // A window started with `arguments` from the executable folder, answering `answer` at close.
  TForm1& Start(std::vector<std::string> arguments = {});
  // Reads the disk at the moment of the call, so call it after close() to see what the window
  // stored.
  std::string Ini() const { return ReadBytes(exe_->Path("Kedrow.ini")); }
  // Reads the window in form_, which outlives close(), so it can be called before or after
  // closing.
  TPlacement Placement() const;

  std::unique_ptr<TTempDir> exe_;
  std::unique_ptr<TTempDir> work_;
  QString oldWorkingFolder_;
  // Owned here and replaced by the next Start(): a reference returned by an earlier Start() is
  // dead from then on.
  std::unique_ptr<TForm1> form_;
  bool answer_ = true;
  QList<bool> answers_;  // the answers in the order asked, before answer_ for the rest
  // Runs before the answer is taken, so answers_ still holds the answer to the open question at
  // that time.
  std::function<void(const QString&)> whileAsked_;  // runs while a question is open
  // Counts across the windows of one test, not per window.
  int questions_ = 0;
  QStringList asked_;  // "overwrite", "changed", "create", "without copy", "restore", in order
  QByteArray oldState_;
  // The messages given to tell_save_failure, in order and across the windows of one test.
  std::vector<QString> failures_;
};

// Gives every run two empty folders and clears the answers and logs of the run before.
void TestStartClose::init() {
  exe_ = std::make_unique<TTempDir>();
  work_ = std::make_unique<TTempDir>();
  oldWorkingFolder_ = QDir::currentPath();
  // Relative document names are looked up from here. The working folder belongs to the whole
  // process, which is why the old one is remembered first and cleanup() returns to it.
  QVERIFY(QDir::setCurrent(QString::fromStdString(work_->Dir())));
  answer_ = true;
  answers_.clear();
  // Tests set this to lambdas that refer to their local variables; those are gone once the test
  // returns, so the hook must not survive into the next run.
  whileAsked_ = nullptr;
  questions_ = 0;
  asked_.clear();
  failures_.clear();
  // Recovery copies go to a folder of the test's own.
  oldState_ = qgetenv("XDG_STATE_HOME");
  qputenv("XDG_STATE_HOME", QByteArray::fromStdString(work_->Path("state")));
}

// Takes things down in reverse: the window first, while its folders and environment still stand,
// then the folders.
void TestStartClose::cleanup() {
  form_.reset();
  qputenv("XDG_STATE_HOME", oldState_);
  // Leaves the temporary working folder before work_ is destroyed, so the process does not stay in
  // a folder that is gone.
  QDir::setCurrent(oldWorkingFolder_);
  work_.reset();
  exe_.reset();
}

// Builds and shows a window whose questions are answered from answers_ and answer_ rather than by
// a box. The restore questions are asked during this call, so their answers must be set before it;
// answers to the questions at close may be set afterwards.
TForm1& TestStartClose::Start(std::vector<std::string> arguments) {
  kedrow::TLaunch launch;
  launch.exe_dir = exe_->Dir();
  launch.arguments = std::move(arguments);
  // Makes one callback per question. Each holds its own copy of the name it logs, and they share
  // the count, the hook and the answers through this object.
  const auto ask = [this](const QString& question) {
    return [this, question](QWidget*) {
      ++questions_;
      asked_ << question;
      // The hook comes before the answer, so whatever it does to the disk is already there when
      // the window acts on the reply.
      if (whileAsked_) whileAsked_(question);
      // With answers_ {true, false} and answer_ true the replies are yes, no, then yes for any
      // further question.
      return answers_.isEmpty() ? answer_ : answers_.takeFirst();
    };
  };
  launch.ask_overwrite = ask(u"overwrite"_s);
  launch.ask_overwrite_changed = ask(u"changed"_s);
  launch.ask_create = ask(u"create"_s);
  launch.ask_overwrite_without_copy = ask(u"without copy"_s);
  launch.ask_restore = ask(u"restore"_s);
  launch.ask_restore_changed = ask(u"restore changed"_s);
  // Collects the message instead of opening a modal box, which would wait for a key that no test
  // presses.
  launch.tell_save_failure = [this](QWidget*, const QString& message) {
    failures_.push_back(message);
  };
  // The new window is built before the assignment destroys the old one, so for a moment both
  // exist.
  form_ = std::make_unique<TForm1>(kedrow::ShowErrorBox, nullptr, std::move(launch));
  form_->show();
  return *form_;
}

TPlacement TestStartClose::Placement() const {
  const TForm1& f = *form_;
  // Turns the client size into the outer size of the settings file by adding 8 and 27: 649 by 342
  // gives 657 by 369. The start takes the same amounts off again, so an untouched window stores
  // the size it was given.
  return {f.pos().x(),
          f.pos().y(),
          f.width() + 8,
          f.height() + 27,
          {f.ComboBox1->currentIndex(), f.ComboBox2->currentIndex(), f.ComboBox3->currentIndex(),
           f.ComboBox4->currentIndex(), f.ComboBox5->currentIndex()}};
}

void TestStartClose::firstRunWritesTheExampleFile() {
  TForm1& f = Start();
  QVERIFY(f.close());
  // Without a document there is nothing to ask about; the settings are stored without a question.
  QCOMPARE(questions_, 0);
  QCOMPARE(Ini(), std::string(kFirstRunFile));
  // The next start reads it back and writes the same file again.
  Start();
  // Goes through form_ because the second Start() destroyed the window that f refers to.
  QVERIFY(form_->close());
  QCOMPARE(Ini(), std::string(kFirstRunFile));
}

// Rows give the file's bytes and the nine values the window must then show. A key that is absent
// keeps its default: 192, 107, 657, 369 for the placement and item 0 for the lists.
void TestStartClose::settingsAreAppliedAsRead_data() {
  QTest::addColumn<QByteArray>("ini");
  QTest::addColumn<QList<int>>("expected");  // left, top, width, height, C1..C5

  // Indices count from 0, so 43 is the last of 44 units and 44 in the next row is already out of
  // range.
  QTest::newRow("C1=43 selects the last unit")
      << "[Comb]\nC1=43\n"_ba << QList<int>{192, 107, 657, 369, 43, 0, 0, 0, 0};
  QTest::newRow("C1=44 selects nothing")
      << "[Comb]\nC1=44\n"_ba << QList<int>{192, 107, 657, 369, -1, 0, 0, 0, 0};
  QTest::newRow("C1=-1 selects nothing")
      << "[Comb]\nC1=-1\n"_ba << QList<int>{192, 107, 657, 369, -1, 0, 0, 0, 0};
  // Text that is no number ends as item 0, unlike a number out of range, which clears the
  // selection. C3 is still read after it.
  QTest::newRow("C2=abc is item 0")
      << "[Comb]\nC2=abc\nC3=2\n"_ba << QList<int>{192, 107, 657, 369, 0, 0, 2, 0, 0};
  // An empty value counts as absent for its own key alone: F1_Y is still applied.
  QTest::newRow("F1_X= keeps the designed left")
      << "[Form]\nF1_X=\nF1_Y=50\n"_ba << QList<int>{192, 50, 657, 369, 0, 0, 0, 0, 0};
  // CR LF line ends must not become part of the values.
  QTest::newRow("Comb only keeps the designed placement")
      << "[Comb]\r\nC1=5\r\nC2=9\r\nC3=1\r\nC4=3\r\nC5=2\r\n"_ba
      << QList<int>{192, 107, 657, 369, 5, 9, 1, 3, 2};
  // Section and key names match in any letter case, and the spaces around the equals sign do not
  // count.
  QTest::newRow("each placement value on its own")
      << "[form]\nf1_w = 800\n"_ba << QList<int>{192, 107, 800, 369, 0, 0, 0, 0, 0};
  QTest::newRow("all nine")
      << "[Form]\nF1_X=10\nF1_Y=20\nF1_W=700\nF1_H=400\n[Comb]\nC1=1\nC2=2\nC3=2\nC4=4\nC5=1\n"_ba
      << QList<int>{10, 20, 700, 400, 1, 2, 2, 4, 1};
  // The first 21 of 30 characters are read: 50, where the whole would be no int32 at all.
  QTest::newRow("a value of 30 characters is cut to 21")
      << "[Form]\nF1_X=000000000000000000050123456789\n"_ba
      << QList<int>{50, 107, 657, 369, 0, 0, 0, 0, 0};
  // No window is that small: the designed size, and the controls whole. A small one stays.
  QTest::newRow("width 0 and height -5 keep the designed size")
      << "[Form]\nF1_W=0\nF1_H=-5\n"_ba << QList<int>{192, 107, 657, 369, 0, 0, 0, 0, 0};
  // There are 21 zeros before the 700, so the part that is read is 0, which is no usable width;
  // the height is no number. Both fall back to the designed size.
  QTest::newRow("a size cut to 21 characters that reads as 0")
      << "[Form]\nF1_W=000000000000000000000700\nF1_H=abc\n"_ba
      << QList<int>{192, 107, 657, 369, 0, 0, 0, 0, 0};
  QTest::newRow("a small positive size is kept")
      << "[Form]\nF1_W=300\nF1_H=200\n"_ba << QList<int>{192, 107, 300, 200, 0, 0, 0, 0, 0};
}

void TestStartClose::settingsAreAppliedAsRead() {
  QFETCH(QByteArray, ini);
  QFETCH(QList<int>, expected);
  // The window reads its settings while it starts, so the file has to be in place before Start().
  WriteBytes(exe_->Path("Kedrow.ini"), Bytes(ini));
  TForm1& f = Start();
  const TPlacement p = Placement();
  QCOMPARE((QList<int>{p.left, p.top, p.width, p.height, p.lists[0], p.lists[1], p.lists[2],
                       p.lists[3], p.lists[4]}),
           expected);
  // Restoring converts nothing.
  QCOMPARE(f.Edit2->text(), u"（結果）"_s);
  QCOMPARE(f.Edit4->text(), u"（結果）"_s);

  // Closing writes back what the window shows, a list without selection as -1.
  QVERIFY(f.close());
  // In the same order as `expected`, so one index serves both lists.
  const char* const keys[][2] = {{"Form", "F1_X"}, {"Form", "F1_Y"}, {"Form", "F1_W"},
                                 {"Form", "F1_H"}, {"Comb", "C1"},   {"Comb", "C2"},
                                 {"Comb", "C3"},   {"Comb", "C4"},   {"Comb", "C5"}};
  for (int i = 0; i < 9; ++i) {
    std::string value;
    kedrow::IniReadStr(keys[i][0], keys[i][1], value, exe_->Path("Kedrow.ini"), 22);
    // The file now holds what was used, not what was read: C1=44 comes back as -1, and F1_W=0 as
    // 657.
    QCOMPARE(value, std::to_string(expected[i]));
  }
}

void TestStartClose::maximisedWindowStoresItsMaximisedBounds() {
  TForm1& f = Start();
  f.showMaximized();
  // Maximising happens asynchronously, and the state can change before the new size arrives.
  // Waiting also for a width above the designed client width of 649 makes sure the geometry taken
  // next is the maximised one.
  QTRY_VERIFY(f.isMaximized() && f.width() > 649);
  const QRect maximised = f.geometry();
  QVERIFY(f.close());
  // The line break at the end keeps a width such as 800 from matching the start of a longer
  // number.
  const std::string width = "F1_W=" + std::to_string(maximised.width() + 8) + "\n";
  QVERIFY2(Ini().find(width) != std::string::npos, Ini().c_str());

  // It reopens as an ordinary window of that size.
  TForm1& again = Start();
  // The settings hold a position and a size but no maximised state, so only the bounds can come
  // back.
  QVERIFY(!again.isMaximized());
  // The 8 and 27 added on storing are taken off on reading, so the client size is the same and
  // does not grow from run to run.
  QCOMPARE(again.size(), maximised.size());
}

void TestStartClose::argumentNamesTheDocument_data() {
  QTest::addColumn<QList<QByteArray>>("arguments");
  QTest::addColumn<QByteArray>("opened");  // the text in the editor; "-" for no document

  QTest::newRow("file in the working folder") << QList<QByteArray>{"here.txt"} << "work"_ba;
  // Both folders have a both.txt, with different contents, so the text shows which of them was
  // taken.
  QTest::newRow("working folder before executable folder")
      << QList<QByteArray>{"both.txt"} << "work both"_ba;
  QTest::newRow("file in the executable folder") << QList<QByteArray>{"beside.txt"} << "exe"_ba;
  // The working folder has an empty folder sub, so the search must go on to the executable folder
  // when the file itself is missing.
  QTest::newRow("relative path into a subfolder") << QList<QByteArray>{"sub/in.txt"} << "sub"_ba;
  // An absolute path must not be joined to the executable folder, where sub/in.txt does exist.
  QTest::newRow("missing absolute path, though the executable folder has that path")
      << QList<QByteArray>{"/sub/in.txt"} << "-"_ba;
  QTest::newRow("missing file") << QList<QByteArray>{"none.txt"} << "-"_ba;
  QTest::newRow("folder") << QList<QByteArray>{"sub"} << "-"_ba;
  QTest::newRow("empty argument") << QList<QByteArray>{""} << "-"_ba;
  // Here.txt exists, so opening it would show that the search had moved on to the second argument.
  QTest::newRow("second argument is ignored, also when the first is dropped")
      << QList<QByteArray>{"none.txt", "here.txt"} << "-"_ba;
  QTest::newRow("an argument that looks like a command is only a name")
      << QList<QByteArray>{"$(touch pwned).txt"} << "-"_ba;
}

// Each file's text names the folder it lies in, so the editor's contents tell which one was
// opened.
void TestStartClose::argumentNamesTheDocument() {
  QFETCH(QList<QByteArray>, arguments);
  QFETCH(QByteArray, opened);
  WriteBytes(work_->Path("here.txt"), "work");
  WriteBytes(work_->Path("both.txt"), "work both");
  WriteBytes(exe_->Path("both.txt"), "exe both");
  WriteBytes(exe_->Path("beside.txt"), "exe");
  std::filesystem::create_directory(exe_->Path("sub"));
  std::filesystem::create_directory(work_->Path("sub"));
  WriteBytes(exe_->Path("sub/in.txt"), "sub");

  std::vector<std::string> args;
  for (const QByteArray& a : arguments) args.push_back(Bytes(a));
  TForm1& f = Start(args);
  // The close below must leave the files alone, whichever was opened.
  answer_ = false;
  QCOMPARE(f.RichEdit1->text().toUtf8(), opened == "-" ? QByteArray() : opened);
  QVERIFY(f.close());
  // An opened document is asked about even when unedited. A name that opened nothing, with nothing
  // typed, raises no question.
  QCOMPARE(questions_, opened == "-" ? 0 : 1);
  // The file would exist if the argument had ever reached a shell.
  QVERIFY(!std::filesystem::exists(work_->Path("pwned")));
}

void TestStartClose::uneditedDocumentSavesByteForByte_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<int>("eolMode");

  QTest::newRow("CP932, CR LF") << "1.0m\r\n\x82\x54\x8E\xDA\r\n"_ba
                                << int(QsciScintilla::EolWindows);
  QTest::newRow("UTF-8, LF, no final line break") << "長さ\n1尺"_ba << int(QsciScintilla::EolUnix);
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows: joined up, the letter a would become part of \xBF.
  QTest::newRow("UTF-8 with byte order mark") << "\xEF\xBB\xBF"
                                                 "a\r\nb\r\n"_ba
                                              << int(QsciScintilla::EolWindows);
  QTest::newRow("CR only") << "a\rb"_ba << int(QsciScintilla::EolMac);
  // The length is given because a NUL stands second and would end the array there. The tenth byte
  // is the literal's own terminating NUL, so the document ends in a NUL after 0x81.
  QTest::newRow("NUL bytes, duplicate pairs and a stray lead byte")
      << QByteArray("a\0b\n\x87\x90\xED\x40\x81", 10) << int(QsciScintilla::EolUnix);
}

// The close saves without any edit, so whatever the editor cannot hold exactly would show up as
// changed bytes.
void TestStartClose::uneditedDocumentSavesByteForByte() {
  QFETCH(QByteArray, bytes);
  QFETCH(int, eolMode);
  const std::string path = work_->Path("doc.txt");
  WriteBytes(path, Bytes(bytes));
  ::chmod(path.c_str(), 0640);
  // A new file in the old one's place shows that the file is really written.
  const auto inode = [&] {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
  };
  // Taken before the save, for the comparison after it. The document has a single name here; one
  // with two names is saved in place and would keep its inode.
  const ino_t before = inode();
  TForm1& f = Start({"doc.txt"});
  QCOMPARE(int(f.RichEdit1->eolMode()), eolMode);
  QVERIFY(f.close());
  QCOMPARE(questions_, 1);
  QVERIFY(inode() != before);
  QCOMPARE(ReadBytes(path), Bytes(bytes));
  // Since the file is a new one, the old permissions must be carried over; 0640 differs from what
  // a newly created file usually gets.
  QCOMPARE(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
           std::filesystem::perms(0640));
  QCOMPARE(Ini(), std::string(kFirstRunFile));
}

void TestStartClose::answeringNoLeavesTheFileAndStillStoresSettings() {
  const std::string path = work_->Path("doc.txt");
  WriteBytes(path, "\x82\xA0\r\n");
  TForm1& f = Start({path});
  f.RichEdit1->append(u"追加"_s);
  // A change that must be stored although the document is refused: a no concerns the document, not
  // the settings.
  f.ComboBox3->setCurrentIndex(2);
  answer_ = false;
  QVERIFY(f.close());
  QCOMPARE(questions_, 1);
  QCOMPARE(ReadBytes(path), std::string("\x82\xA0\r\n"));
  QVERIFY(Ini().find("C3=2\n") != std::string::npos);
}

void TestStartClose::unreadableDocumentIsNeverOverwritten() {
  // A FIFO is a file that cannot be loaded, for root too.
  const std::string fifo = work_->Path("pipe.txt");
  // Opening a FIFO for reading normally waits until someone writes to it, so a window that simply
  // opened it could hang at the start.
  QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
  TForm1& f = Start({"pipe.txt"});
  QVERIFY(f.StatusBar1->currentMessage().startsWith(
      u"ファイルを開けませんでした（通常のファイルではありません）"_s));
  QVERIFY(f.RichEdit1->text().isEmpty());
  // Typed text raises a question for a missing file, as newDocumentIsCreatedWhenTheUserWroteText()
  // shows, but not for a name held by something that could not be loaded.
  f.RichEdit1->setText(u"typed"_s);
  QVERIFY(f.close());
  QCOMPARE(questions_, 0);
  QVERIFY(std::filesystem::is_fifo(fifo));
  QCOMPARE(Ini(), std::string(kFirstRunFile));

  if (::geteuid() == 0) return;  // root reads any file
  const std::string locked = work_->Path("locked.txt");
  // With mode 0200 below, the owner may write the file but not read it, so a save could destroy
  // contents the user was never shown.
  WriteBytes(locked, "secret");
  ::chmod(locked.c_str(), 0200);
  TForm1& g = Start({"locked.txt"});
  QVERIFY(g.StatusBar1->currentMessage().contains(u"アクセス権がありません"_s));
  QVERIFY(g.close());
  QCOMPARE(questions_, 0);
  ::chmod(locked.c_str(), 0600);
  QCOMPARE(ReadBytes(locked), std::string("secret"));
}

void TestStartClose::failedSaveKeepsTheWindowOpen() {
  // Text the document's encoding cannot hold: nothing is written, the window stays.
  const std::string path = work_->Path("doc.txt");
  WriteBytes(path, "\x82\xA0\r\n");
  TForm1& f = Start({"doc.txt"});
  f.RichEdit1->append(u"ok\r\n😀"_s);
  QVERIFY(!f.close());
  QVERIFY(f.isVisible());
  QCOMPARE(failures_.size(), size_t(1));
  QVERIFY2(failures_[0].contains(u"3 行目"_s) && failures_[0].contains(u"U+1F600"_s),
           qPrintable(failures_[0]));
  QCOMPARE(ReadBytes(path), std::string("\x82\xA0\r\n"));
  // The document is dealt with before the settings, so a close that is refused leaves the settings
  // unwritten.
  QVERIFY(!std::filesystem::exists(exe_->Path("Kedrow.ini")));

  // A write that fails: the document's folder is gone. The next close asks again.
  const std::string sub = work_->Path("sub");
  std::filesystem::create_directory(sub);
  WriteBytes(sub + "/doc.txt", "abc");
  TForm1& g = Start({"sub/doc.txt"});
  g.RichEdit1->append(u"edited"_s);
  std::filesystem::remove_all(sub);
  QVERIFY(!g.close());
  // The first failure, from the other window, is still in the list.
  QCOMPARE(failures_.size(), size_t(2));
  QVERIFY2(failures_[1].contains(u"ファイルまたはフォルダーがありません"_s),
           qPrintable(failures_[1]));
  // A no gives up the document, so the window can close although it cannot be saved.
  answer_ = false;
  QVERIFY(g.close());
  // One question from the first window and two from the second: its failed close and this one.
  QCOMPARE(questions_, 3);
  QCOMPARE(Ini(), std::string(kFirstRunFile));
}

void TestStartClose::textLimitIsRaisedOnlyByALoadedDocument() {
  // Lines of 100 characters, CR LF included: the editor's own line break, kept as it is.
  const QString lines = (QString(98, u'x') + u"\r\n"_s).repeated(kedrow::kEditorTextLimit / 100);
  // One character more than the limit: the y at the end must be dropped.
  QGuiApplication::clipboard()->setText(lines + u"y"_s);

  TForm1& f = Start();
  f.RichEdit1->paste();
  QCOMPARE(f.RichEdit1->length(), int(kedrow::kEditorTextLimit));
  // Full: typing adds nothing; after deleting a line break, two characters fit again.
  f.RichEdit1->setFocus();
  QTest::keyClick(f.RichEdit1, Qt::Key_A);
  QCOMPARE(f.RichEdit1->length(), int(kedrow::kEditorTextLimit));
  // Takes CR and LF together, which leaves room for two characters: a and b fit, c does not.
  QTest::keyClick(f.RichEdit1, Qt::Key_Backspace);
  QTest::keyClicks(f.RichEdit1, u"abc"_s);
  QCOMPARE(f.RichEdit1->length(), int(kedrow::kEditorTextLimit));
  QVERIFY(f.RichEdit1->text().endsWith(u"xab"_s));
  // A character beyond U+FFFF counts two and is never split.
  f.RichEdit1->clear();
  // The last line is replaced by 99 characters, which leaves room for one. The emoji takes two
  // UTF-16 units, so it is left out whole and the length ends one below the limit.
  QGuiApplication::clipboard()->setText(lines.chopped(100) + QString(99, u'x') + u"😀"_s);
  f.RichEdit1->paste();
  QCOMPARE(f.RichEdit1->length(), int(kedrow::kEditorTextLimit - 1));

  WriteBytes(work_->Path("doc.txt"), "a");
  // Set again because the clipboard still holds the text with the emoji.
  QGuiApplication::clipboard()->setText(lines + u"y"_s);
  TForm1& g = Start({"doc.txt"});
  g.RichEdit1->paste();
  // One character from the document, the lines up to the limit and the y: nothing is dropped once
  // a document is loaded.
  QCOMPARE(g.RichEdit1->length(), int(kedrow::kEditorTextLimit + 2));
}

void TestStartClose::confirmationBoxAsksWithYesAsDefault() {
  TForm1& f = Start();
  // Filled while a box is open and compared after it has closed, since the box itself may be gone
  // by then.
  struct TSeen {
    QString caption, text;
    QMessageBox::Icon icon;
    QStringList buttons;
    QString defaultButton, escapeButton;
    QPoint centre;
  } seen{};
  // Must be called before the function that opens the box. That function blocks until it is
  // answered, so the timer fires inside the box's own event loop and finds it as the active modal
  // widget.
  const auto inspectAndPress = [&](Qt::Key key) {
    // The key is captured by value because inspectAndPress() has returned by the time the timer
    // fires; `seen` belongs to the test and is still there.
    QTimer::singleShot(0, [&, key] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      seen.caption = box->windowTitle();
      seen.text = box->text();
      seen.icon = box->icon();
      // Further boxes add to this list, so it is compared after the first one only.
      for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
      // The order of the buttons depends on the platform's style; sorting makes the comparison
      // independent of it.
      seen.buttons.sort();
      seen.defaultButton = box->defaultButton()->text();
      seen.escapeButton = box->escapeButton()->text();
      seen.centre = box->frameGeometry().center();
      QTest::keyClick(box, key);
    });
  };
  inspectAndPress(Qt::Key_Return);
  QVERIFY(kedrow::AskOverwrite(&f));
  QCOMPARE(seen.caption, u"確認"_s);
  QCOMPARE(seen.text, u"開いたファイルに上書き保存します。よろしいですか？"_s);
  QCOMPARE(seen.icon, QMessageBox::Question);
  QCOMPARE(seen.buttons, (QStringList{u"いいえ(&N)"_s, u"はい(&Y)"_s}));
  QCOMPARE(seen.defaultButton, u"はい(&Y)"_s);
  QCOMPARE(seen.escapeButton, u"いいえ(&N)"_s);
  // Centred on the screen, to within the rounding of odd sizes.
  QVERIFY((seen.centre - f.screen()->geometry().center()).manhattanLength() <= 4);

  inspectAndPress(Qt::Key_Escape);
  // Escape means no even though yes is the default button.
  QVERIFY(!kedrow::AskOverwrite(&f));

  // The question for a file changed on disk keeps it on Enter; the one for a new file does not.
  inspectAndPress(Qt::Key_Return);
  // The same Enter that said yes to the plain question says no here, since yes would discard
  // another program's work.
  QVERIFY(!kedrow::AskOverwriteChanged(&f));
  QCOMPARE(seen.text, u"ファイルは他のプログラムによって変更されています。上書きしますか？"_s);
  QCOMPARE(seen.defaultButton, u"いいえ(&N)"_s);
  QCOMPARE(seen.escapeButton, u"いいえ(&N)"_s);
  inspectAndPress(Qt::Key_Return);
  QVERIFY(kedrow::AskCreate(&f));
  QCOMPARE(seen.caption, u"確認"_s);
  QCOMPARE(seen.text, u"ファイルがないため、新しく作成して保存します。よろしいですか？"_s);
  QCOMPARE(seen.defaultButton, u"はい(&Y)"_s);
  // Restoring over later work is never what Enter does.
  inspectAndPress(Qt::Key_Return);
  QVERIFY(!kedrow::AskRestoreChanged(&f));
  QCOMPARE(seen.text,
           u"前回の上書き保存は途中で中断されましたが、ファイルはその後に変更されています。"
           u"復元用のコピーから保存前の内容に戻すと、その後の変更は失われます。戻しますか？"_s);
  QCOMPARE(seen.defaultButton, u"いいえ(&N)"_s);
  QCOMPARE(seen.escapeButton, u"いいえ(&N)"_s);
}

void TestStartClose::documentChangedOnDiskIsKeptUnlessTheUserSaysSo_data() {
  QTest::addColumn<QByteArray>("onDisk");  // what another program leaves; "-" for nothing
  QTest::addColumn<bool>("edit");
  QTest::addColumn<bool>("answer");
  QTest::addColumn<QString>("asked");  // the question; empty for none
  QTest::addColumn<QByteArray>("after");

  QTest::newRow("as loaded: the usual question")
      << "-"_ba << false << true << u"overwrite"_s << "original\n"_ba;
  // The contents decide, not the fact that the file was written again, so the plain question is
  // enough.
  QTest::newRow("rewritten with the same bytes is as loaded")
      << "original\n"_ba << true << true << u"overwrite"_s << "original\nmine"_ba;
  // With nothing edited there is no work to save, so the other program's version stays. The answer
  // in this row is never asked for.
  QTest::newRow("changed, not edited here: kept without a question")
      << "external edit\n"_ba << false << true << QString() << "external edit\n"_ba;
  QTest::newRow("changed, edited here, Enter keeps the file")
      << "external edit\n"_ba << true << false << u"changed"_s << "external edit\n"_ba;
  QTest::newRow("changed, edited here, yes overwrites")
      << "external edit\n"_ba << true << true << u"changed"_s << "original\nmine"_ba;
  // Same size, written within the same tick of the clock as the load.
  QTest::newRow("changed to other bytes of the same size")
      << "ORIGINAL\n"_ba << true << false << u"changed"_s << "ORIGINAL\n"_ba;
}

void TestStartClose::documentChangedOnDiskIsKeptUnlessTheUserSaysSo() {
  QFETCH(QByteArray, onDisk);
  QFETCH(bool, edit);
  QFETCH(bool, answer);
  QFETCH(QString, asked);
  QFETCH(QByteArray, after);
  const std::string path = work_->Path("f.txt");
  WriteBytes(path, "original\n");
  TForm1& f = Start({"f.txt"});
  if (edit) f.RichEdit1->append(u"mine"_s);
  // Comes after Start(), so the window has loaded the original and finds something else at close.
  if (onDisk != "-") WriteBytes(path, Bytes(onDisk));
  answer_ = answer;
  QVERIFY(f.close());
  // A row without a question needs an empty list, not a list holding one empty string.
  QCOMPARE(asked_, asked.isEmpty() ? QStringList() : QStringList{asked});
  QCOMPARE(ReadBytes(path), Bytes(after));
  // The settings are stored whichever way the document went.
  QCOMPARE(Ini(), std::string(kFirstRunFile));
}

void TestStartClose::newDocumentIsCreatedWhenTheUserWroteText_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("answer");
  QTest::addColumn<bool>("madeMeanwhile");  // another program creates the file first
  QTest::addColumn<QString>("asked");
  QTest::addColumn<QByteArray>("after");  // the file; "-" for none
  QTest::addColumn<QString>("status");    // at the end; "+" for the note of the start

  QTest::newRow("nothing typed: nothing asked")
      << QString() << true << false << QString() << "-"_ba << u"+"_s;
  // The document's encoding is not known from a file, so CP932 is used as long as it can hold the
  // text; the line breaks are saved as typed.
  QTest::newRow("typed text is created as CP932")
      << u"1尺\r\n2寸"_s << true << false << u"create"_s << "1\x8E\xDA\r\n2\x90\xA1"_ba << u"+"_s;
  QTest::newRow("no keeps the name free")
      << u"1尺"_s << false << false << u"create"_s << "-"_ba << u"+"_s;
  // The emoji has no CP932 form, so the whole text changes to UTF-8, without a byte order mark,
  // and the status bar says so.
  QTest::newRow("text beyond CP932 is created as UTF-8")
      << u"1尺 😀"_s << true << false << u"create"_s << "1\xE5\xB0\xBA \xF0\x9F\x98\x80"_ba
      << u"Shift_JIS (CP932) で表せない文字があるため、UTF-8 で保存します。"_s;
  // The name is taken by the time of the close, so the question about a changed file comes at
  // once, in place of the one about creating.
  QTest::newRow("made by another program meanwhile: Enter keeps it")
      << u"mine"_s << false << true << u"changed"_s << "theirs"_ba << u"+"_s;
}

void TestStartClose::newDocumentIsCreatedWhenTheUserWroteText() {
  QFETCH(QString, typed);
  QFETCH(bool, answer);
  QFETCH(bool, madeMeanwhile);
  QFETCH(QString, asked);
  QFETCH(QByteArray, after);
  QFETCH(QString, status);
  TForm1& f = Start({"new.txt"});
  QVERIFY(f.RichEdit1->text().isEmpty());
  const QString note = u"新しいファイル（閉じるときに作成できます）: new.txt"_s;
  QCOMPARE(f.StatusBar1->currentMessage(), note);
  f.RichEdit1->setText(typed);
  // Made after the start found the name free and before the close looks again.
  if (madeMeanwhile) WriteBytes(work_->Path("new.txt"), "theirs");
  answer_ = answer;
  QVERIFY(f.close());
  QCOMPARE(asked_, asked.isEmpty() ? QStringList() : QStringList{asked});
  if (after == "-")
    QVERIFY(!std::filesystem::exists(work_->Path("new.txt")));
  else
    QCOMPARE(ReadBytes(work_->Path("new.txt")), Bytes(after));
  // The window still exists after close(), so its last status message can be read.
  QCOMPARE(f.StatusBar1->currentMessage(), status == u"+"_s ? note : status);
  QCOMPARE(Ini(), std::string(kFirstRunFile));
}

void TestStartClose::placementIsBroughtOntoTheScreen_data() {
  QTest::addColumn<QByteArray>("ini");
  QTest::addColumn<QRect>("expected");  // outer bounds; -1 for the screen's own edge or size

  QTest::newRow("a placement that fits is kept")
      << "[Form]\nF1_X=10\nF1_Y=20\nF1_W=500\nF1_H=300\n"_ba << QRect(10, 20, 500, 300);
  // These are the largest 32-bit values: a right edge computed as left plus width in that type
  // would overflow.
  QTest::newRow("the largest size is held to the screen")
      << "[Form]\nF1_W=2147483647\nF1_H=2147483647\n"_ba << QRect(0, 0, -1, -1);
  QTest::newRow("32768 pixels each way")
      << "[Form]\nF1_X=192\nF1_Y=107\nF1_W=32768\nF1_H=32768\n"_ba << QRect(0, 0, -1, -1);
  // Each direction is corrected on its own: the left edge moves to 0 while the top stays at 107.
  QTest::newRow("far off to the left") << "[Form]\nF1_X=-100000\n"_ba << QRect(0, 107, 657, 369);
  QTest::newRow("far below") << "[Form]\nF1_X=10\nF1_Y=100000\n"_ba << QRect(10, -1, 657, 369);
}

void TestStartClose::placementIsBroughtOntoTheScreen() {
  QFETCH(QByteArray, ini);
  QFETCH(QRect, expected);
  WriteBytes(exe_->Path("Kedrow.ini"), Bytes(ini));
  TForm1& f = Start();
  const QRect screen = f.screen()->availableGeometry();
  // The position with the client size, not the outer size: this is the area that must lie on the
  // screen.
  const QRect inside(f.pos(), f.size());
  QVERIFY2(screen.contains(inside), qPrintable(QDebug::toString(inside)));
  const TPlacement p = Placement();
  // QRect::bottom() is the last row inside, hence the + 1. On a screen 768 high from 0, a client
  // height of 342 gives a top of 426. The screen's full size gets 8 and 27 added, because the
  // values compared are outer ones.
  const QRect want(expected.x(),
                   expected.y() >= 0 ? expected.y() : screen.bottom() + 1 - inside.height(),
                   expected.width() >= 0 ? expected.width() : screen.width() + 8,
                   expected.height() >= 0 ? expected.height() : screen.height() + 27);
  QCOMPARE(QRect(p.left, p.top, p.width, p.height), want);
  // What is used is what is stored.
  QVERIFY(f.close());
  // A corrected placement replaces the one in the file, so the next start has nothing left to
  // correct.
  QVERIFY2(Ini().find("F1_W=" + std::to_string(want.width()) + "\n") != std::string::npos,
           Ini().c_str());
  QVERIFY2(Ini().find("F1_X=" + std::to_string(want.x()) + "\n") != std::string::npos,
           Ini().c_str());
}

void TestStartClose::longLineIsNotedInTheStatusBar() {
  // The editor lays out a line whole: the user is told why its page is slow to show.
  WriteBytes(work_->Path("short.txt"),
             std::string(999999, 'x') + "\r\n" + std::string(999999, 'y'));
  // Two lines of 999999 bytes make a larger file than the one below, yet there is no note: the
  // length of a single line counts, and its line break is not included.
  QVERIFY(Start({"short.txt"}).StatusBar1->currentMessage().isEmpty());
  WriteBytes(work_->Path("long.txt"), "a\n" + std::string(1000000, 'x'));
  QCOMPARE(Start({"long.txt"}).StatusBar1->currentMessage(),
           u"1000000 バイトの長い行があり、エディタの表示と編集に時間がかかります。"_s);
}

void TestStartClose::settingsLinkToNothingYetCreatesItsTarget() {
  // As a dotfile manager leaves it: the link is there, the file it points at is not yet.
  std::filesystem::create_directory(work_->Path("dotfiles"));
  // Creating a link does not need its target, so this one leads to a file that does not exist.
  std::filesystem::create_symlink(work_->Path("dotfiles/Kedrow.ini"), exe_->Path("Kedrow.ini"));
  QVERIFY(Start().close());
  // Replacing the file by a new one of the same name would put a plain file where the link was;
  // the write has to follow the link instead.
  QVERIFY(std::filesystem::is_symlink(exe_->Path("Kedrow.ini")));
  QCOMPARE(ReadBytes(work_->Path("dotfiles/Kedrow.ini")), std::string(kFirstRunFile));
}

void TestStartClose::settingsFileThatCannotBeWrittenGivesWay() {
  // Root too: the file's write bits decide.
  const std::string beside = exe_->Path("Kedrow.ini");
  WriteBytes(beside, "[Comb]\nC1=5\n");
  ::chmod(beside.c_str(), 0444);
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  // Set before the start, because the window settles on its settings file there.
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(work_->Path("config")));
  const std::string config = work_->Path("config/kedrow/Kedrow.ini");

  // The one that is written is the one that is read: the first start has its defaults.
  TForm1& f = Start();
  // Item 0 and not 5: the file that cannot be written is not read either, or a change made later
  // would seem to be lost at the next start.
  QCOMPARE(f.ComboBox1->currentIndex(), 0);
  f.ComboBox1->setCurrentIndex(7);
  QVERIFY(f.close());
  // The second start must choose the same file again and find the change in it.
  QVERIFY(Start().ComboBox1->currentIndex() == 7);
  QVERIFY(form_->close());
  // Put back here because cleanup() restores XDG_STATE_HOME alone.
  qputenv("XDG_CONFIG_HOME", oldConfig);
  QCOMPARE(ReadBytes(beside), std::string("[Comb]\nC1=5\n"));
  QVERIFY(ReadBytes(config).find("C1=7\n") != std::string::npos);
}

void TestStartClose::settingsAreWrittenOnceAtClose() {
  // Nine values other than the stored ones: one new file for them all, not one per key.
  WriteBytes(exe_->Path("Kedrow.ini"), kFirstRunFile);
  TForm1& f = Start();
  f.move(f.pos() + QPoint(3, 4));
  f.resize(f.size() + QSize(5, 6));
  for (QComboBox* list : {f.ComboBox1, f.ComboBox2, f.ComboBox3, f.ComboBox4, f.ComboBox5})
    list->setCurrentIndex(1);
  // Non-blocking, so that the reading loop below ends when no event is left instead of waiting for
  // another.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  QVERIFY(watch >= 0);
  // Added after the start and before the close, so only the close is counted. The folder is
  // watched rather than the file, since a rename puts a different file under the name.
  QVERIFY(::inotify_add_watch(watch, exe_->Dir().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) >= 0);
  QVERIFY(f.close());
  int replaced = 0;
  // The events are read in place as structures, so the buffer needs their alignment.
  alignas(inotify_event) char events[16384];
  for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
    for (char* at = events; at < events + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      // A file moved into place counts as one replacement. A save that wrote directly into
      // Kedrow.ini would send no such event, and the count would stay at 0. The name is absent
      // when len is 0.
      if ((event->mask & IN_MOVED_TO) && event->len && std::string(event->name) == "Kedrow.ini")
        ++replaced;
      // Events vary in size: len covers the name with its padding, so the next event starts right
      // after it.
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  QCOMPARE(replaced, 1);
  QVERIFY2(Ini().find("C5=1\n") != std::string::npos, Ini().c_str());
  // The bytes are those of writing key after key.
  std::string expected = kFirstRunFile;
  for (const char* key : {"C1", "C2", "C3", "C4", "C5"})
    expected.replace(expected.find(std::string(key) + "=0"), 4, std::string(key) + "=1");
  // Taken from the window rather than worked out from the offsets above, so the test does not
  // depend on where the window really ended up.
  const TPlacement p = Placement();
  const std::string form = "[Form]\nF1_X=" + std::to_string(p.left) +
                           "\nF1_Y=" + std::to_string(p.top) + "\nF1_W=" + std::to_string(p.width) +
                           "\nF1_H=" + std::to_string(p.height) + "\n";
  // Exchanges everything before the [Comb] section for the new placement; the rest was edited by
  // the loop above.
  expected.replace(0, expected.find("[Comb]"), form);
  QCOMPARE(Ini(), expected);
}

void TestStartClose::fileWrittenWhileTheQuestionIsOpenIsAskedAbout_data() {
  QTest::addColumn<QList<bool>>("answers");
  QTest::addColumn<QStringList>("asked");
  QTest::addColumn<QByteArray>("after");

  // Written while "overwrite" is open: the question for a changed file follows, Enter keeps it.
  QTest::newRow("yes, then no to the changed file")
      << QList<bool>{true, false} << QStringList{u"overwrite"_s, u"changed"_s} << "theirs 1"_ba;
  // Written again while "changed" is open: asked again, about what is there now.
  QTest::newRow("yes to each, the file changing under every question")
      << QList<bool>{true, true, true} << QStringList{u"overwrite"_s, u"changed"_s, u"changed"_s}
      << "original\nmine"_ba;
  QTest::newRow("no: nothing written")
      << QList<bool>{false} << QStringList{u"overwrite"_s} << "original\n"_ba;
}

// The hook changes the file while a question is open, so a yes refers to contents that are no
// longer there and must not be acted on without another look.
void TestStartClose::fileWrittenWhileTheQuestionIsOpenIsAskedAbout() {
  QFETCH(QList<bool>, answers);
  QFETCH(QStringList, asked);
  QFETCH(QByteArray, after);
  const std::string path = work_->Path("f.txt");
  WriteBytes(path, "original\n");
  TForm1& f = Start({"f.txt"});
  f.RichEdit1->append(u"mine"_s);
  answers_ = answers;
  // Another program writes while each of the first two questions is open.
  int writes = 0;
  whileAsked_ = [&](const QString&) {
    // The current answer is still in the list here, so the last question sees a size of 1 and
    // writes nothing. With {true, false} the file is written once, under the first question; with
    // three answers twice, and the third question meets a file that stays put.
    if (writes < 2 && answers_.size() > 1) WriteBytes(path, "theirs " + std::to_string(++writes));
  };
  QVERIFY(f.close());
  QCOMPARE(asked_, asked);
  QCOMPARE(ReadBytes(path), Bytes(after));
}

void TestStartClose::linkPlantedAtANewDocumentLeadsNowhere() {
  // While the question to create is open, a link takes the new document's name.
  std::filesystem::create_directory(work_->Path("elsewhere"));
  const std::string planted = work_->Path("elsewhere/planted.conf");
  TForm1& f = Start({"new.txt"});
  f.RichEdit1->setText(u"typed"_s);
  whileAsked_ = [&](const QString& question) {
    // The target does not exist, so a plain check for the file would find the name still free, and
    // a plain create would make the file at the link's target.
    if (question == u"create"_s) std::filesystem::create_symlink(planted, work_->Path("new.txt"));
  };
  // Yes to creating, then no to the question that follows because the name has been taken.
  answers_ = {true, false};
  QVERIFY(f.close());
  QCOMPARE(asked_, (QStringList{u"create"_s, u"changed"_s}));
  QVERIFY(!std::filesystem::exists(planted));
  // The link itself was not replaced either.
  QVERIFY(std::filesystem::is_symlink(work_->Path("new.txt")));

  // A file made meanwhile is kept on Enter too.
  asked_.clear();
  TForm1& g = Start({"other.txt"});
  g.RichEdit1->setText(u"typed"_s);
  whileAsked_ = [&](const QString& question) {
    if (question == u"create"_s) WriteBytes(work_->Path("other.txt"), "theirs");
  };
  answers_ = {true, false};
  QVERIFY(g.close());
  QCOMPARE(asked_, (QStringList{u"create"_s, u"changed"_s}));
  QCOMPARE(ReadBytes(work_->Path("other.txt")), std::string("theirs"));
}

void TestStartClose::saveCutOffLastTimeIsOfferedForRestoring() {
  // A document with two names, whose save in place was cut off: the copy holds the old bytes.
  const std::string path = work_->Path("doc.txt");
  const std::string old = "\x82\xA0old\r\n";
  const std::string folder = kedrow::RecoveryFolder(qgetenv("XDG_STATE_HOME").constData(), "");
  // Cut off at the end: the new bytes written, the old end not cut yet.
  const std::string newBytes = "new\r\n";
  // The old text has 7 bytes and the new one 5, so the last 2 old bytes, CR LF, remain behind it:
  // the file reads new, a line break and an empty line.
  const std::string torn = newBytes + old.substr(newBytes.size());
  // Repeats the steps of a save in place up to the cut: the copy is made while the file still has
  // its old bytes and status, and only then is the file overwritten.
  const auto cutOff = [&] {
    WriteBytes(path, old);
    struct stat st {};
    QCOMPARE(::stat(path.c_str(), &st), 0);
    QVERIFY(kedrow::WriteRecoveryCopy(folder, path, st, old, newBytes) == std::error_code());
    WriteBytes(path, torn);
  };
  WriteBytes(path, old);
  QCOMPARE(::link(path.c_str(), work_->Path("other.txt").c_str()), 0);

  cutOff();
  // Set before Start(), which is where the restore question is asked.
  answer_ = false;
  TForm1& f = Start({"doc.txt"});
  QCOMPARE(asked_, QStringList{u"restore"_s});
  // After a no the window shows the file as it is, torn.
  QCOMPARE(f.RichEdit1->text(), u"new\r\n\r\n"_s);
  QVERIFY2(f.StatusBar1->currentMessage().startsWith(u"復元用のコピーを残してあります: doc.txt."_s),
           qPrintable(f.StatusBar1->currentMessage()));
  QVERIFY(f.close());

  asked_.clear();
  answer_ = true;
  // Nothing is cut off again: the refused copy was kept and the close changed nothing, so the same
  // question returns.
  TForm1& g = Start({"doc.txt"});
  QCOMPARE(asked_, QStringList{u"restore"_s});
  QCOMPARE(g.RichEdit1->text(), u"あold\r\n"_s);
  // Read through the second name: restoring wrote into the shared file. A replacement under
  // doc.txt would have left the torn bytes here.
  QCOMPARE(ReadBytes(work_->Path("other.txt")), old);
  // The copy is removed once its contents are back, which is why the next start has nothing to
  // offer.
  QVERIFY(std::filesystem::is_empty(folder));
  answer_ = false;
  QVERIFY(g.close());

  // Once restored, or for a save that finished, nothing is asked.
  asked_.clear();
  Start({"doc.txt"});
  QVERIFY(form_->close());
  // This is the usual question at close; none came before it at the start.
  QCOMPARE(asked_, QStringList{u"overwrite"_s});
}

void TestStartClose::laterWorkIsNeverRestoredOverByDefault() {
  // A save through doc.txt cut off at the end; doc.link, the same file, has no copy of its own.
  const std::string path = work_->Path("doc.txt");
  const std::string link = work_->Path("doc.link");
  const std::string old = "old text, somewhat longer\r\n";
  const std::string newBytes = "new text\r\n";
  const std::string folder = kedrow::RecoveryFolder(qgetenv("XDG_STATE_HOME").constData(), "");
  WriteBytes(path, old);
  QCOMPARE(::link(path.c_str(), link.c_str()), 0);
  struct stat st {};
  QCOMPARE(::stat(path.c_str(), &st), 0);
  QVERIFY(kedrow::WriteRecoveryCopy(folder, path, st, old, newBytes) == std::error_code());
  WriteBytes(path, newBytes + old.substr(newBytes.size()));

  // Opened and saved through the other name: later work, written in place.
  answer_ = true;
  TForm1& f = Start({"doc.link"});
  // Nothing is offered, although both names lead to the same torn file: the copy was made for
  // doc.txt.
  QCOMPARE(asked_, QStringList());
  f.RichEdit1->setText(u"LATER WORK"_s);
  QVERIFY(f.close());
  QCOMPARE(asked_, QStringList{u"overwrite"_s});
  // The save through doc.link shows under doc.txt as well, so the file no longer holds what the
  // cut-off save left.
  QCOMPARE(ReadBytes(path), std::string("LATER WORK"));

  // Then through doc.txt: the question whose Enter keeps the file, and the copy stays.
  asked_.clear();
  answer_ = false;
  TForm1& g = Start({"doc.txt"});
  QCOMPARE(asked_, QStringList{u"restore changed"_s});
  QCOMPARE(g.RichEdit1->text(), u"LATER WORK"_s);
  QVERIFY(g.StatusBar1->currentMessage().startsWith(u"復元用のコピーを残してあります"_s));
  QVERIFY(g.close());
  QCOMPARE(ReadBytes(link), std::string("LATER WORK"));

  // Another program puts a file of its own in the place (a new inode with the torn bytes): the
  // same question, and a yes the user gives restores.
  std::filesystem::remove(path);
  WriteBytes(path, newBytes + old.substr(newBytes.size()));
  asked_.clear();
  // The first answer is taken during Start() for the restoring, the second at close for the usual
  // question.
  answers_ = {true, false};
  TForm1& h = Start({"doc.txt"});
  // The torn bytes alone are not enough for the plain question: a file with another inode counts
  // as changed.
  QCOMPARE(asked_, QStringList{u"restore changed"_s});
  QCOMPARE(ReadBytes(path), old);
  QVERIFY(std::filesystem::is_empty(folder));
  QVERIFY(h.close());
}

void TestStartClose::saveInPlaceWithoutARecoveryCopyIsAskedFirst() {
  // Two names: saved in place. The state folder cannot be made, for root too.
  const std::string path = work_->Path("doc.txt");
  WriteBytes(path, "old\n");
  QCOMPARE(::link(path.c_str(), work_->Path("other.txt").c_str()), 0);
  // A plain file stands where the state folder should be, so no folder can be made below it,
  // whatever the user's rights.
  WriteBytes(work_->Path("blocked"), "");
  // Replaces the folder set by init(); cleanup() still restores the value from before the test.
  qputenv("XDG_STATE_HOME", QByteArray::fromStdString(work_->Path("blocked")));

  TForm1& f = Start({"doc.txt"});
  f.RichEdit1->append(u"new"_s);
  answers_ = {true, false};
  // A no to this question keeps the window open with the text unsaved, whereas a no to the
  // overwrite question lets it close.
  QVERIFY(!f.close());
  QCOMPARE(asked_, (QStringList{u"overwrite"_s, u"without copy"_s}));
  QCOMPARE(ReadBytes(path), std::string("old\n"));
  QVERIFY(f.isVisible());
  // The user stopped the save, so no failure is reported.
  QVERIFY(failures_.empty());

  asked_.clear();
  answers_ = {true, true};
  QVERIFY(f.close());
  QCOMPARE(asked_, (QStringList{u"overwrite"_s, u"without copy"_s}));
  // The other name shows the new text, so the save went into the shared file.
  QCOMPARE(ReadBytes(work_->Path("other.txt")), std::string("old\nnew"));
}

int main(int argc, char* argv[]) {
  kedrow::UseDesignPixels();
  QApplication application(argc, argv);
  kedrow::SetUpApplication();
  // The tests close their only window again and again; by default Qt would take that as the end of
  // the application, while later tests still need its event loop.
  QApplication::setQuitOnLastWindowClosed(false);
  TestStartClose test;
  // Returns the number of failed tests, so the process ends with 0 only if none failed.
  return QTest::qExec(&test, argc, argv);
}

#include "start_close_test.moc"
