// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line document on disk: loaded whole for the editor, saved whole in its own
// encoding without losing a byte (document_codec.h), replacing the old file only once the new
// one is safely written (whole_file.h).
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "files/document_codec.h"
#include "files/file_stamp.h"
#include "files/whole_file.h"

namespace kedrow {

// The editor addresses its text with 32-bit positions, and the text limit it is raised to after
// a load is this many characters; a document whose text would be longer does not load.
inline constexpr std::size_t kMaxDocumentBytes = 2147483632;

// Reads and decodes the file at `path`, for the editor: a duplicate pair of CP932 shows as its
// character, with the pair in `doc.kept` (TDuplicatePairs::AsCharacters). Fails as ReadWholeFile
// does (no file, a folder, not a plain file, no permission, an I/O error), and with file_too_large
// when the text would exceed kMaxDocumentBytes. `stamp`, when given, receives the stamp of the
// bytes read.
std::error_code LoadDocument(const std::string& path, TDocText& doc, TFileStamp* stamp = nullptr);

struct TSaveResult {
  std::error_code error;     // the write failed; the old file is as it was
  TUnencodable unencodable;  // count > 0: the encoding cannot hold the text; nothing written
  bool ok() const { return !error && unencodable.count == 0; }
};

// Encodes `utf8` as `doc` was read (encoding, byte order mark, and the pairs of `doc.kept`, which
// must describe `utf8`: the editor keeps them in step with its edits) and replaces the file.
// A save in place keeps a recovery copy as `recovery` says (ReplaceWholeFile).
TSaveResult SaveDocument(const std::string& path, std::string_view utf8, const TDocText& doc,
                         const TInPlaceRecovery* recovery = nullptr);

// As SaveDocument, for a document that did not exist: created under exactly the name `path`
// while nothing is there (CreateNewFile); error file_exists when something, a link included, is.
// `recovery`'s folder keeps the new file's hidden name until it has its own.
TSaveResult CreateDocument(const std::string& path, std::string_view utf8, const TDocText& doc,
                           const TInPlaceRecovery* recovery = nullptr);

}  // namespace kedrow
