// TForm1 and the command-line document: opened while the window is first shown, offered for
// saving at every close, and never lost on the way.
#include <Qsci/qsciscintilla.h>
#include <QFile>
#include <QStatusBar>
#include <string_view>

#include "app/editor_text.h"
#include "app/file_error_text.h"
#include "app/limited_editor.h"
#include "app/main_window.h"
#include "files/document_file.h"
#include "files/document_path.h"

using namespace Qt::Literals::StringLiterals;

namespace kedrow {
namespace {

QString PathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

QString EncodingName(TDocEncoding encoding) {
  return encoding == TDocEncoding::Utf8 ? u"UTF-8"_s : u"Shift_JIS (CP932)"_s;
}

QString CharacterText(char32_t c) {
  const QString code = u"U+%1"_s.arg(static_cast<uint>(c), 4, 16, QChar(u'0')).toUpper();
  if (c < 0x20 || c == 0x7F || c == 0xFFFD) return code;
  return u"「%1」(%2)"_s.arg(QString::fromUcs4(&c, 1), code);
}

}  // namespace

void TForm1::OpenCommandLineDocument() {
  // 3. No document yet, an empty editor.
  FDocPath.clear();
  FDocLoaded = false;
  RichEdit1->clear();

  // 4. The first argument, as given or beside the executable; any further one is ignored.
  if (!FLaunch.arguments.empty())
    FDocPath = ResolveDocumentPath(FLaunch.arguments.front(), FExeDir);
  if (FDocPath.empty()) return;

  // 5. The whole file. One that cannot be read stays unread and is never overwritten.
  TDocText doc;
  if (const std::error_code error = LoadDocument(FDocPath, doc)) {
    StatusBar1->showMessage(
        u"ファイルを開けませんでした（%1）: %2"_s.arg(FileErrorText(error), PathText(FDocPath)));
    return;
  }
  // The document comes in whole, however long; from now on the editor holds one this long.
  // RichEdit1 is made as a TLimitedEditor (main_window.cpp).
  static_cast<TLimitedEditor*>(RichEdit1)->SetTextLimit(kDocumentTextLimit);
  LoadEditorText(*RichEdit1, doc.utf8, doc.lineBreak);
  doc.utf8 = std::string();
  FDocForm = std::move(doc);
  FDocLoaded = true;
  if (FDocForm.escaped != 0) {
    StatusBar1->showMessage(
        u"文字にならないバイトが %1 か所あります。私用領域の文字で表示し、保存するときは元のバイトに戻します。"_s
            .arg(FDocForm.escaped));
  }
}

void TForm1::FormClose() {
  // 1-3. Only a document that was read is offered for saving; "いいえ(&N)" writes nothing.
  if (!FDocPath.empty() && FDocLoaded && FLaunch.askOverwrite(this) && !SaveDocumentAtClose()) {
    FKeepOpen = true;
    return;
  }
  // 4. The settings, at every close that goes ahead.
  WriteSettings();
}

bool TForm1::SaveDocumentAtClose() {
  const std::string_view text = EditorText(*RichEdit1);
  const TSaveResult result = SaveDocument(FDocPath, text, FDocForm);
  if (result.ok()) return true;

  QString what;
  if (result.unencodable.count != 0) {
    what = u"%1 行目の %2 など %3 文字は %4 で保存できません。"_s.arg(
        QString::number(LineOfOffset(text, result.unencodable.offset)),
        CharacterText(result.unencodable.character), QString::number(result.unencodable.count),
        EncodingName(FDocForm.encoding));
  } else {
    what = u"保存できませんでした（%1）。"_s.arg(FileErrorText(result.error));
  }
  FLaunch.tellSaveFailure(
      this,
      u"%1\n%2\n\nファイルは元のままです。ウィンドウは閉じずに残します。テキストを直すか、"
      u"コピーして退避してください。次に閉じるときに「いいえ」を選ぶと、保存せずに終了します。"_s
          .arg(PathText(FDocPath), what));
  return false;
}

}  // namespace kedrow
