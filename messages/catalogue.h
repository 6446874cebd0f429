// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's words in the user's language come from.
#pragma once

#include <string>
#include <string_view>

namespace kedrow::messages {

// Takes the language of messages from the environment (LC_MESSAGES only, as LC_ALL,
// LC_MESSAGES and LANG give it; LANGUAGE as gettext reads it, never under the C locale) and opens
// the catalogue in `folder` (<folder>/<language>/LC_MESSAGES/kedrow.mo), whose texts come out in
// UTF-8 whatever LC_CTYPE says, as do the C library's own messages (strerror). Digits, character
// classes and everything else stay as the C locale has them, or as the caller set them.
void OpenMessageCatalogue(const std::string& folder);

// The same with the catalogue of the running program: share/locale beside the folder of its
// executable (bin/../share/locale installed, as in the build tree), so that a program finds the
// catalogue it came with; the installation's folder when that one is not there. The folder
// depends on where the executable is, never on the environment or the working folder.
void OpenMessageCatalogue();

// True when `bytes` are a whole catalogue (.mo) as gettext reads one: the magic number and a
// revision it knows, and every table and string inside the file, each string ended by a NUL
// and none of its plural forms empty (zeros where a text should be), a hash table with room. A
// catalogue cut short anywhere fails; OpenMessageCatalogue refuses such a file whole, and the
// messages are the sources' own (English), as without a catalogue.
bool IsWholeCatalogue(std::string_view bytes);

// Reads a catalogue file whole into `bytes`; false when it cannot be read, is no regular file or
// is larger than kLargestCatalogue (no catalogue of a program's messages is).
inline constexpr long long kLargestCatalogue = 16LL << 20;
bool ReadCatalogue(const std::string& file, std::string& bytes);

// share/locale beside the folder of `executable`:
//   CatalogueFolderBeside("/usr/bin/kedrow-cli") -> "/usr/share/locale"
std::string CatalogueFolderBeside(const std::string& executable);

}  // namespace kedrow::messages
