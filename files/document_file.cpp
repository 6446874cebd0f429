// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/document_file.h"

#include "files/whole_file.h"

namespace kedrow {

// Loading reads, decodes and checks into locals, so a failure leaves the caller's `doc` and
// `stamp` untouched. Saving and creating encode the whole text in memory first and reach the disk
// only if that succeeds. They take the encoding, mark and kept pairs from the `doc` that loading
// filled.
std::error_code LoadDocument(const std::string& path, TDocText& doc, TFileStamp* stamp) {
  std::string bytes;
  if (const std::error_code error = ReadWholeFile(path, bytes, kMaxDocumentBytes)) return error;
  TDocText decoded = DecodeDocument(bytes, TDuplicatePairs::AsCharacters);
  // A private-use character for a byte takes four bytes of UTF-8.
  if (decoded.utf8.size() > kMaxDocumentBytes)
    return std::make_error_code(std::errc::file_too_large);
  doc = std::move(decoded);
  if (stamp) *stamp = StampOf(bytes);
  return {};
}

TSaveResult SaveDocument(const std::string& path, std::string_view utf8, const TDocText& doc,
                         const TInPlaceRecovery* recovery) {
  TSaveResult result;
  std::string bytes;
  // On this return `error` stays clear; only `unencodable` tells that nothing was saved, so
  // callers need ok(), not `error` alone.
  if (!EncodeDocument(utf8, doc.encoding, doc.bom, bytes, &result.unencodable, doc.kept))
    return result;
  result.error = ReplaceWholeFile(path, bytes, recovery);
  return result;
}

TSaveResult CreateDocument(const std::string& path, std::string_view utf8, const TDocText& doc,
                           const TInPlaceRecovery* recovery) {
  TSaveResult result;
  std::string bytes;
  if (!EncodeDocument(utf8, doc.encoding, doc.bom, bytes, &result.unencodable, doc.kept))
    return result;
  result.error = CreateNewFile(path, bytes, recovery);
  return result;
}

}  // namespace kedrow
