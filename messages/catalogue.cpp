// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages/catalogue.h"

#include <fcntl.h>
#include <libintl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/path_names.h"
#include "messages/terminal_codeset.h"
#include "messages/translation.h"

namespace kedrow::messages {
namespace {

// The C library's own text domain, which strerror's words come from.
constexpr const char kCLibraryDomain[] = "libc";

std::string RunningExecutable() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without an error and adds no terminating zero, so a result that
  // fills all 4096 bytes may be incomplete and counts as failure; 4095 is the longest accepted.
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  return path;
}

bool IsFolder(const std::string& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// A 32-bit word of a catalogue, in the byte order its magic number says.
std::uint32_t Word(std::string_view bytes, std::size_t at, bool swapped) {
  std::uint32_t w = 0;
  std::memcpy(&w, bytes.data() + at, sizeof w);
  return swapped ? __builtin_bswap32(w) : w;
}

constexpr std::uint32_t kMagic = 0x950412DE;
constexpr std::size_t kHeaderSize = 28;  // magic, revision, N, O, T, S, H
// What the C library itself reads of every catalogue: a smaller file it passes over, as it
// does one without the magic number or of a revision it does not know.
constexpr std::size_t kLibraryHeaderSize = 48;

bool LibraryWouldLoad(std::string_view bytes) {
  if (bytes.size() < kLibraryHeaderSize) return false;
  const bool swapped = Word(bytes, 0, false) != kMagic;
  if (swapped && Word(bytes, 0, true) != kMagic) return false;
  return Word(bytes, 4, swapped) >> 16 <= 1;
}

// The names the C library tries for one language of the list, most specific first:
// "ja_JP.UTF-8" -> ja_JP.UTF-8, ja_JP.utf8, ja_JP, ja.UTF-8, ja.utf8, ja (language, _territory,
// .codeset as given or lower-case letters and digits only, @modifier).
std::vector<std::string> CatalogueNames(std::string_view name) {
  std::string_view modifier;
  if (const std::size_t at = name.find('@'); at != std::string_view::npos) {
    modifier = name.substr(at);
    name = name.substr(0, at);
  }
  std::string_view codeset;
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    codeset = name.substr(dot);
    name = name.substr(0, dot);
  }
  std::string_view territory;
  if (const std::size_t underscore = name.find('_'); underscore != std::string_view::npos) {
    territory = name.substr(underscore);
    name = name.substr(0, underscore);
  }
  std::string normalized;
  bool digits_only = true;
  for (const char c : codeset) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      digits_only = digits_only && std::isdigit(static_cast<unsigned char>(c));
      normalized += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (!codeset.empty()) normalized = (digits_only ? ".iso" : ".") + normalized;
  std::vector<std::string> names;
  for (int with_modifier = 1; with_modifier >= 0; --with_modifier) {
    if (with_modifier == 1 && modifier.empty()) continue;
    for (int with_territory = 1; with_territory >= 0; --with_territory) {
      if (with_territory == 1 && territory.empty()) continue;
      for (const std::string_view set :
           {codeset, std::string_view(normalized), std::string_view()}) {
        if (!set.empty() && codeset.empty()) continue;
        names.push_back(std::string(name) + std::string(with_territory ? territory : "") +
                        std::string(set) + std::string(with_modifier ? modifier : ""));
      }
    }
  }
  return names;
}

// What the system's locale.alias says `name` stands for, as the C library reads it there.
std::string AliasOf(std::string_view name) {
  std::FILE* f = std::fopen("/usr/share/locale/locale.alias", "re");
  if (f == nullptr) return std::string(name);
  std::string value(name);
  char line[512];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    char alias[256];
    char target[256];
    if (line[0] == '#' || std::sscanf(line, "%255s %255s", alias, target) != 2) continue;
    if (strcasecmp(alias, std::string(name).c_str()) == 0) {
      value = target;
      break;
    }
  }
  std::fclose(f);
  return value;
}

// The file of the catalogue in `folder` that gettext opens for the language LC_MESSAGES and
// LANGUAGE name, as the C library looks for it; empty for none.
std::string CatalogueFileToOpen(const std::string& folder) {
  const char* locale = std::setlocale(LC_MESSAGES, nullptr);
  if (locale == nullptr || std::strcmp(locale, "C") == 0) return {};
  const char* language = std::getenv("LANGUAGE");
  const std::string list = language != nullptr && *language != '\0' ? language : locale;
  std::size_t from = 0;
  while (from <= list.size()) {
    const std::size_t colon = std::min(list.find(':', from), list.size());
    const std::string one = list.substr(from, colon - from);
    from = colon + 1;
    if (one == "C" || one == "POSIX") break;
    if (one.empty()) continue;
    for (const std::string& name : CatalogueNames(AliasOf(one))) {
      const std::string file =
          folder + "/" + name + "/LC_MESSAGES/" + std::string(kTextDomain) + ".mo";
      struct stat s {};
      if (stat(file.c_str(), &s) != 0) continue;  // none by that name: the next name
      // Something that is no catalogue to read (a FIFO, a folder, too large) is refused, not
      // left to gettext; a file the C library passes over is passed over here too.
      std::string bytes;
      if (!ReadCatalogue(file, bytes) || LibraryWouldLoad(bytes)) return file;
    }
  }
  return {};
}

}  // namespace

bool ReadCatalogue(const std::string& file, std::string& bytes) {
  // Not blocking: a FIFO in a catalogue's place would hold the program at its start.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat s {};
  bool read_all = fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && s.st_size <= kLargestCatalogue;
  if (read_all) {
    bytes.resize(static_cast<std::size_t>(s.st_size));
    std::size_t done = 0;
    while (read_all && done < bytes.size()) {
      const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      read_all = n > 0;
      if (n > 0) done += static_cast<std::size_t>(n);
    }
  }
  close(fd);
  return read_all;
}

bool IsWholeCatalogue(std::string_view bytes) {
  if (bytes.size() < kHeaderSize) return false;
  const bool swapped = Word(bytes, 0, false) != kMagic;
  if (swapped && Word(bytes, 0, true) != kMagic) return false;
  const std::uint32_t revision = Word(bytes, 4, swapped);
  if (revision >> 16 > 1) return false;
  // Strings that depend on the system (minor revision 1) come from tables this does not check;
  // kedrow's messages have none.
  if ((revision & 0xFFFF) != 0) {
    if (bytes.size() < kLibraryHeaderSize || Word(bytes, 36, swapped) != 0) return false;
  }
  const std::uint64_t size = bytes.size();
  const std::uint64_t count = Word(bytes, 8, swapped);
  const std::uint64_t hash_size = Word(bytes, 20, swapped);
  const std::uint64_t hash_at = Word(bytes, 24, swapped);
  // Each string: its length and offset in a table of N, inside the file and ended by a NUL.
  for (const std::size_t table_field : {12, 16}) {
    const std::uint64_t table = Word(bytes, table_field, swapped);
    if (table + 8 * count > size) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t length = Word(bytes, table + 8 * i, swapped);
      const std::uint64_t at = Word(bytes, table + 8 * i + 4, swapped);
      if (at + length >= size || bytes[at + length] != '\0') return false;
      // Plural forms are parted by a NUL, and none is empty: a run of NULs is a file's tail
      // that was never written.
      const std::string_view text = bytes.substr(at, length);
      if (length > 0 && (text.front() == '\0' || text.back() == '\0' ||
                         text.find(std::string_view("\0\0", 2)) != std::string_view::npos)) {
        return false;
      }
    }
  }
  // The hash table: entries 0 (empty) or a string's index + 1, and an empty one at least, where
  // a lookup of a text the catalogue lacks ends.
  if (hash_size > 0) {
    if (hash_at + 4 * hash_size > size) return false;
    bool empty = false;
    for (std::uint64_t i = 0; i < hash_size; ++i) {
      const std::uint32_t entry = Word(bytes, hash_at + 4 * i, swapped);
      if (entry > count) return false;
      empty = empty || entry == 0;
    }
    if (!empty) return false;
  }
  return true;
}

std::string CatalogueFolderBeside(const std::string& executable) {
  std::string prefix = DirOf(DirOf(executable));
  // For "/usr/bin/kedrow-cli" the prefix is "/usr" and needs the slash; a prefix that is already
  // "/" must not get a second one.
  if (!prefix.ends_with('/')) prefix += '/';
  return prefix + "share/locale";
}

void OpenMessageCatalogue(const std::string& folder) {
  std::setlocale(LC_MESSAGES, "");
  // gettext trusts the tables of the file it opens: a catalogue cut short (a copy or an
  // installation broken off) would give bytes from beyond its strings. Such a catalogue is
  // refused whole, as a missing one is: the words of the sources.
  const std::string file = CatalogueFileToOpen(folder);
  std::string bytes;
  const bool whole = file.empty() || (ReadCatalogue(file, bytes) && IsWholeCatalogue(bytes));
  // No folder can be found under /dev/null.
  bindtextdomain(kTextDomain, whole ? folder.c_str() : "/dev/null");
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  bind_textdomain_codeset(kCLibraryDomain, "UTF-8");
  // The words come out in the terminal's own character set, converted from that UTF-8.
  SetTerminalCodeset(EnvironmentTerminalCodeset());
}

void OpenMessageCatalogue() {
  const std::string executable = RunningExecutable();
  // An absolute path only: a relative one would depend on the working folder.
  if (executable.starts_with('/')) {
    const std::string beside = CatalogueFolderBeside(executable);
    if (IsFolder(beside)) {
      OpenMessageCatalogue(beside);
      return;
    }
  }
  // Reached when the executable's path is unknown or not absolute, or when no share/locale folder
  // lies beside it.
  OpenMessageCatalogue(KEDROW_INSTALLED_LOCALE_DIR);
}

}  // namespace kedrow::messages
