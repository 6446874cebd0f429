// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1 and the command-line document: opened while the window is first shown, offered for
// saving at every close, and never lost on the way.
#include <Qsci/qsciscintilla.h>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/editor_text.h"
#include "app/file_error_text.h"
#include "app/limited_editor.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/status_message.h"
#include "app/text_bridge.h"
#include "files/document_file.h"
#include "files/document_path.h"
#include "files/recovery_copy.h"
#include "files/whole_file.h"
#include "lines/line_breaks.h"
#include "words/save_words.h"

using namespace Qt::Literals::StringLiterals;

namespace kedrow {
namespace {

// From this many bytes a line takes the editor seconds to lay out: it lays out a line whole
// before it can show any part of it.
constexpr std::size_t kSlowLineBytes = 1000000;

QString PathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

// A path in the save-failure box is cut in the middle beyond this, about the width of the box's
// longest sentence, so that the box does not grow with a deep folder.
constexpr int kBoxPathWidth = 464;

}  // namespace

void TForm1::OpenCommandLineDocument() {
  // Start-up, the document: no document yet, an empty editor.
  FDocPath.clear();
  FDocLoaded = false;
  FDocNew = false;
  FDocNewLink = false;
  FRecovery = TInPlaceRecovery{RecoveryFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))};
  // What a save killed before its rename left beside its document, as it noted.
  RemoveLeftTemporaries(FRecovery.folder);
  RichEdit1->clear();

  // Then the first argument, as given or beside the executable; any further one is ignored. A name
  // of no file yet is kept, so that what the user writes can be saved under it.
  if (FLaunch.arguments.empty()) return;
  FDocPath = ResolveDocumentPath(FLaunch.arguments.front(), FExeDir);
  if (FDocPath.empty()) {
    FDocPath = NewDocumentPath(FLaunch.arguments.front());
    FDocNew = !FDocPath.empty();
    FDocNewLink = FDocNew && !IsNameFree(FDocPath);
    if (FDocNew) {
      const QString path = PathText(FDocPath);
      const QString note = u"新しいファイル（閉じるときに作成できます）"_s;
      ShowStatus(StatusBar1, {note + u": "_s + QFileInfo(path).fileName(), note},
                 note + u"\n"_s + path);
    }
    return;
  }

  // Then a save in place cut off last time first, so that what is loaded is what the user chose;
  // then the whole file. One that cannot be read stays unread and is never overwritten.
  OfferRecoveryCopy();
  TDocText doc;
  if (const std::error_code error = LoadDocument(FDocPath, doc, &FDocStamp)) {
    // The file's name while it fits the bar; the whole path in the tooltip.
    const QString path = PathText(FDocPath);
    const QString failed = u"ファイルを開けませんでした（%1）"_s.arg(FileErrorText(error));
    ShowStatus(
        StatusBar1,
        {failed + u": "_s + QFileInfo(path).fileName(), failed, u"ファイルを開けませんでした"_s},
        failed + u"\n"_s + path);
    return;
  }
  // The document comes in whole, however long; from now on the editor holds one this long.
  // RichEdit1 is made as a TLimitedEditor (main_window.cpp).
  static_cast<TLimitedEditor*>(RichEdit1)->SetTextLimit(kDocumentTextLimit);
  LoadEditorText(*RichEdit1, doc.utf8, doc.line_break);
  static_cast<TLimitedEditor*>(RichEdit1)->KeepCodes(doc.kept);
  doc.utf8 = std::string();
  doc.kept = {};
  FDocForm = std::move(doc);
  FDocLoaded = true;
  if (FDocForm.escaped != 0) {
    const QString count = QString::number(FDocForm.escaped);
    ShowStatus(
        StatusBar1,
        {u"文字にならないバイトが %1 か所あります（保存時は元に戻します）"_s.arg(count)},
        u"文字にならないバイトが %1 か所あります。\n"
        u"私用領域の文字（U+F0000 から U+FFFFF）で表示し、保存するときは元のバイトに戻します。"_s
            .arg(count));
  } else if (const std::size_t longest = LongestLineBytes(EditorText(*RichEdit1));
             longest >= kSlowLineBytes) {
    const QString slow =
        u"%1 バイトの長い行があり、エディタの表示と編集に時間がかかります。"_s.arg(longest);
    ShowStatus(StatusBar1, {slow, u"長い行があり、エディタの表示と編集に時間がかかります。"_s},
               slow);
  }
}

void TForm1::FormClose() {
  // Closing: first the document, when there is one to offer; a save that fails keeps the window
  // open.
  if (!OfferDocumentAtClose()) {
    FKeepOpen = true;
    return;
  }
  // Then the settings, at every close that goes ahead.
  WriteSettings();
}

void TForm1::OfferRecoveryCopy() {
  // A yes is for the file as it was asked about: one changed while the question was open is
  // looked at and asked about again.
  for (;;) {
    const TRecoveryState state = InspectRecoveryCopy(FRecovery.folder, FDocPath);
    if (state != TRecoveryState::Torn && state != TRecoveryState::Changed) return;
    const std::optional<TFileStamp> asked = StampFile(FDocPath);
    // Later work is never overwritten by default.
    const bool restore = state == TRecoveryState::Torn ? FLaunch.ask_restore(this)
                                                       : FLaunch.ask_restore_changed(this);
    const QString copy = PathText(RecoveryCopyPath(FRecovery.folder, FDocPath));
    if (!restore) {
      const QString kept = u"復元用のコピーを残してあります"_s;
      ShowStatus(StatusBar1, {kept + u": "_s + QFileInfo(copy).fileName(), kept},
                 kept + u"\n"_s + copy);
      return;
    }
    if (StampFile(FDocPath) != asked) continue;
    if (const std::error_code error = RestoreRecoveryCopy(FRecovery.folder, FDocPath)) {
      const QString failed = u"保存前の内容に戻せませんでした（%1）"_s.arg(FileErrorText(error));
      ShowStatus(StatusBar1, {failed, u"保存前の内容に戻せませんでした"_s},
                 failed + u"\n復元用のコピー: "_s + copy);
    }
    return;
  }
}

bool TForm1::OfferDocumentAtClose() {
  if (FDocPath.empty()) return true;
  if (FDocNew) {
    // Nothing written, nothing to create.
    if (RichEdit1->length() == 0) return true;
    // A new document is CP932, as the documents the program reads, unless its text does not fit.
    FDocForm = TDocText();
    std::string bytes;
    if (!EncodeDocument(EditorText(*RichEdit1), TDocEncoding::Cp932, false, bytes)) {
      FDocForm.encoding = TDocEncoding::Utf8;
      ShowStatus(StatusBar1, {u"Shift_JIS (CP932) で表せない文字があるため、UTF-8 で保存します。"_s,
                              u"CP932 で表せない文字があるため UTF-8 で保存します"_s});
    }
    // The name is created as given, never through a link, and only while nothing is there: a
    // file or a link that has taken it since the start (before or during the question) is
    // another program's, and gets the question for a changed file. A link given at the start
    // that points at nothing yet is the user's own: its target is created.
    if (FDocNewLink ? !IsExistingFile(FDocPath) : IsNameFree(FDocPath)) {
      if (!FLaunch.ask_create(this)) return true;
      if (FDocNewLink) {
        if (!IsExistingFile(FDocPath)) return SaveDocumentAtClose();
      } else {
        const TSaveResult result =
            CreateDocument(FDocPath, EditorText(*RichEdit1), FDocForm, &FRecovery);
        if (result.error != std::errc::file_exists) return result.ok() || ReportSaveFailure(result);
      }
    }
    return OfferOverwriteChanged();
  }
  // A document that could not be read is never overwritten.
  if (!FDocLoaded) return true;
  if (IsFileAsStamped(FDocPath, FDocStamp)) {
    if (!FLaunch.ask_overwrite(this)) return true;
    // Compared again once answered: another program may have written while the question was open.
    if (IsFileAsStamped(FDocPath, FDocStamp)) return SaveDocumentAtClose();
  } else if (!RichEdit1->isModified()) {
    // Changed by another program: unedited here, there is nothing of the user's to save.
    return true;
  }
  return OfferOverwriteChanged();
}

bool TForm1::OfferOverwriteChanged() {
  // A yes is for what was on the disk when the question was asked: a file changed again while it
  // was open is asked about again.
  for (;;) {
    const std::optional<TFileStamp> asked = StampFile(FDocPath);
    if (!FLaunch.ask_overwrite_changed(this)) return true;
    if (StampFile(FDocPath) == asked) return SaveDocumentAtClose();
  }
}

bool TForm1::SaveDocumentAtClose() {
  // The pairs of CP932's doubled characters as the edits have left them.
  FDocForm.kept = static_cast<TLimitedEditor*>(RichEdit1)->KeptCodes();
  TSaveResult result = SaveDocument(FDocPath, EditorText(*RichEdit1), FDocForm, &FRecovery);
  if (result.error == TFileError::NoRecoveryCopy) {
    // The file must be written in place and its old bytes cannot be kept on the disk meanwhile:
    // the user decides, before a byte is written. No keeps the window and the text.
    const std::optional<TFileStamp> asked = StampFile(FDocPath);
    if (!FLaunch.ask_overwrite_without_copy(this)) {
      ShowStatus(StatusBar1, {u"保存しませんでした。ウィンドウは閉じずに残します。"_s,
                              u"保存しませんでした"_s});
      return false;
    }
    if (StampFile(FDocPath) != asked) return OfferOverwriteChanged();
    TInPlaceRecovery without = FRecovery;
    without.without_copy = true;
    result = SaveDocument(FDocPath, EditorText(*RichEdit1), FDocForm, &without);
  }
  return result.ok() || ReportSaveFailure(result);
}

bool TForm1::ReportSaveFailure(const TSaveResult& result) {
  const std::string_view text = EditorText(*RichEdit1);
  // One sentence or two a line, each short enough for the box to keep it whole.
  QString what;
  if (result.unencodable.count != 0) {
    what = FromUtf8(UnencodableText(
        FDocForm.encoding == TDocEncoding::Utf8, result.unencodable.count,
        LineOfOffset(text, result.unencodable.offset), result.unencodable.character));
  } else {
    what = u"保存できませんでした（%1）。"_s.arg(FileErrorText(result.error));
  }
  // A write in place that could not be undone has left the file damaged: say so, and where its
  // old bytes are.
  QString state = FDocNew ? u"ファイルは作成されていません。"_s : u"ファイルは元のままです。"_s;
  if (result.error == TFileError::NotRestored) {
    state = u"ファイルは壊れている可能性があります。"_s;
    if (IsExistingFile(RecoveryCopyPath(FRecovery.folder, FDocPath)))
      state +=
          u"\n保存前の内容は復元用のコピーに残してあり、次にこのファイルを開くときに戻せます。"_s;
  }
  FLaunch.tell_save_failure(this,
                            u"%1\n%2\n\n%3ウィンドウは閉じずに残します。\n"
                            u"テキストを直すか、コピーして退避してください。\n"
                            u"次に閉じるときに「いいえ」を選ぶと、保存せずに終了します。"_s.arg(
                                ElideForBox(PathText(FDocPath), kBoxPathWidth), what, state));
  return false;
}

}  // namespace kedrow
