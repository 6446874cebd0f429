// SPDX-License-Identifier: GPL-3.0-or-later
// Writes text/cp932_table_data.inc, the CP932 table the codecs use, from glibc iconv's "CP932"
// table; with --check, compares the file with what it would write.
//
//   kedrow_make_cp932_table --write text/cp932_table_data.inc   (the target cp932_table)
//   kedrow_make_cp932_table --check text/cp932_table_data.inc   (the test)
//
// Exit status: 0 written or equal; 1 different (the first differing line on standard error);
// 2 bad arguments or a table this file format cannot hold; 77 iconv has no CP932 here, so there
// is nothing to compare with (ctest counts that as skipped).
//
// This program is the only user of iconv: kedrow-cli and the window only read the file.
#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/cp932_bytes.h"

namespace kedrow {
namespace {

constexpr char32_t kNone = 0xFFFFFFFF;

// One iconv conversion descriptor, closed with the object.
class TIconv {
 public:
  // Throws std::runtime_error when iconv cannot convert `from` into `to`.
  TIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~TIconv() { iconv_close(cd_); }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  // Converts as much of [*in, *in + *in_left) as it can into [*out, *out + *out_left), starting
  // from the initial state, and returns errno of the stop (0 when all input was consumed).
  int Convert(const char** in, std::size_t* in_left, char** out, std::size_t* out_left) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    char* src = const_cast<char*>(*in);              // iconv's signature; it does not write
    const std::size_t r = iconv(cd_, &src, in_left, out, out_left);
    *in = src;
    return r == static_cast<std::size_t>(-1) ? errno : 0;
  }

 private:
  iconv_t cd_;
};

// Converts a whole input, or returns false.
bool ConvertWhole(TIconv& cd, const char* in, std::size_t in_length, char* out,
                  std::size_t out_capacity, std::size_t& out_length) {
  char* dst = out;
  std::size_t dst_left = out_capacity;
  if (cd.Convert(&in, &in_length, &dst, &dst_left) != 0 || in_length != 0) return false;
  out_length = out_capacity - dst_left;
  return true;
}

// The byte (< 0x100) or pair (lead << 8 | trail) the table encodes `c` to, or kNone.
char32_t EncodeOne(TIconv& encoder, char32_t c) {
  const wchar_t in = static_cast<wchar_t>(c);
  unsigned char out[4];
  std::size_t length;
  if (!ConvertWhole(encoder, reinterpret_cast<const char*>(&in), sizeof in,
                    reinterpret_cast<char*>(out), sizeof out, length))
    return kNone;
  if (length == 1) return out[0];
  if (length == 2) return static_cast<char32_t>(out[0]) << 8 | out[1];
  return kNone;
}

// The character `n` bytes decode to, or kNone.
char32_t DecodeOne(TIconv& decoder, const unsigned char* bytes, std::size_t n) {
  wchar_t out[2];
  std::size_t length;
  if (!ConvertWhole(decoder, reinterpret_cast<const char*>(bytes), n, reinterpret_cast<char*>(out),
                    sizeof out, length) ||
      length != sizeof(wchar_t))
    return kNone;
  return static_cast<char32_t>(out[0]);
}

// The table as iconv gives it: what every byte and pair decodes to, and what every BMP
// character encodes to. Asked one conversion at a time: this runs once, when the file is made.
struct TIconvTable {
  std::array<char32_t, 256> single;  // a byte that is not a lead byte -> its character
  std::vector<char32_t> pair;        // lead << 8 | trail -> its character
  std::vector<char32_t> encode;      // BMP character -> byte or pair
};

TIconvTable AskIconv() {
  TIconvTable t;
  t.single.fill(kNone);
  t.pair.assign(0x10000, kNone);
  t.encode.assign(0x10000, kNone);
  // glibc's wchar_t is UCS-4 in the machine's byte order.
  TIconv decoder("WCHAR_T", "CP932");
  TIconv encoder("CP932", "WCHAR_T");
  for (unsigned b = 0; b < 0x100; ++b) {
    if (IsCp932LeadByte(static_cast<unsigned char>(b))) continue;
    const unsigned char byte = static_cast<unsigned char>(b);
    t.single[b] = DecodeOne(decoder, &byte, 1);
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsCp932LeadByte(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsCp932TrailByte(static_cast<unsigned char>(trail))) continue;
      const unsigned char bytes[2] = {static_cast<unsigned char>(lead),
                                      static_cast<unsigned char>(trail)};
      t.pair[lead << 8 | trail] = DecodeOne(decoder, bytes, 2);
    }
  }
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (c < 0xD800 || c > 0xDFFF) t.encode[c] = EncodeOne(encoder, c);
  }
  return t;
}

std::string Hex4(std::uint32_t v) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%04X", static_cast<unsigned>(v));
  return s;
}

// Twelve entries a line.
void WriteList(std::ostream& out, const std::vector<std::string>& entries, const char* indent) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out << (i % 12 == 0 ? indent : " ") << entries[i] << ',';
    if (i % 12 == 11 || i + 1 == entries.size()) out << '\n';
  }
}

// The file: the decoding of every byte and pair, the pairs that do not round-trip, and the
// characters that encode without being decoded from anything. The encoding of every other
// character follows from these (text/cp932_table.cpp derives it at compile time).
std::string WriteTable(const TIconvTable& t) {
  const auto fits = [](char32_t c) {
    return c == kNone || (c < 0xFFFF && (c < 0xD800 || c > 0xDFFF));
  };
  std::vector<unsigned> leads;
  for (unsigned lead = 0; lead < 0x100; ++lead) {
    if (IsCp932LeadByte(static_cast<unsigned char>(lead))) leads.push_back(lead);
  }
  std::vector<unsigned> trails;
  for (unsigned trail = 0; trail < 0x100; ++trail) {
    if (IsCp932TrailByte(static_cast<unsigned char>(trail))) trails.push_back(trail);
  }

  // What encoding follows from decoding alone: each character to the byte or pair it comes from
  // that encodes back to it. Whatever iconv encodes otherwise is listed.
  std::vector<char32_t> derived(0x10000, kNone);
  std::vector<unsigned> duplicates;
  const auto decoded = [&](unsigned code, char32_t c) {
    if (!fits(c))
      throw std::runtime_error("a character beyond U+FFFE or a surrogate: " + Hex4(code));
    if (c == kNone) return;
    if (t.encode[c] == code) {
      derived[c] = code;
    } else {
      duplicates.push_back(code);
    }
  };
  for (unsigned b = 0; b < 0x100; ++b) decoded(b, t.single[b]);
  for (const unsigned lead : leads) {
    for (const unsigned trail : trails) decoded(lead << 8 | trail, t.pair[lead << 8 | trail]);
  }
  std::vector<std::string> one_way;
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (t.encode[c] == derived[c]) continue;
    if (derived[c] != kNone) throw std::runtime_error("an encoding that replaces a round trip");
    one_way.push_back("{" + Hex4(c) + ", " + Hex4(t.encode[c]) + "}");
  }

  std::ostringstream out;
  out << "// SPDX-License-Identifier: GPL-3.0-or-later\n"
         "// Generated by kedrow_make_cp932_table (text/make_cp932_table.cpp) from glibc iconv's "
         "\"CP932\"\n"
         "// table: do not edit. Made again with `cmake --build build/dev --target cp932_table`; "
         "the test\n"
         "// cp932_table_data_is_iconvs compares it with iconv wherever iconv has CP932.\n"
         "//\n"
         "// Characters are BMP code points; 0xFFFF stands for none.\n"
         "\n"
         "// The character of each byte 00-FF on its own (lead bytes have none).\n"
         "constexpr char16_t kCp932SingleChars[256] = {\n";
  std::vector<std::string> entries;
  for (unsigned b = 0; b < 0x100; ++b) {
    entries.push_back(Hex4(t.single[b] == kNone ? 0xFFFF : t.single[b]));
  }
  WriteList(out, entries, "    ");
  out << "};\n\n"
         "// The character of each pair: a row per lead byte (81-9F, E0-FC), a column per trail "
         "byte\n"
         "// (40-7E, 80-FC).\n"
         "constexpr char16_t kCp932PairChars["
      << leads.size() << "][" << trails.size() << "] = {\n";
  for (const unsigned lead : leads) {
    char label[16];
    std::snprintf(label, sizeof label, "    {  // %02X\n", lead);
    out << label;
    entries.clear();
    for (const unsigned trail : trails) {
      const char32_t c = t.pair[lead << 8 | trail];
      entries.push_back(Hex4(c == kNone ? 0xFFFF : c));
    }
    WriteList(out, entries, "        ");
    out << "    },\n";
  }
  out << "};\n\n"
         "// The pairs whose character encodes to another pair (the duplicates: NEC row 13, the "
         "NEC-\n"
         "// selected IBM rows ED/EE, IBM duplicates): "
      << duplicates.size()
      << " pairs.\n"
         "constexpr std::uint16_t kCp932DuplicatePairs[] = {\n";
  entries.clear();
  for (const unsigned code : duplicates) entries.push_back(Hex4(code));
  WriteList(out, entries, "    ");
  out << "};\n\n"
         "// The one-way mappings: characters that no byte or pair decodes to, and the byte or "
         "pair the\n"
         "// table encodes them to.\n"
         "constexpr TCp932OneWay kCp932OneWays[] = {\n";
  for (std::size_t i = 0; i < one_way.size(); ++i) {
    out << (i % 4 == 0 ? "    " : " ") << one_way[i] << ',';
    if (i % 4 == 3 || i + 1 == one_way.size()) out << '\n';
  }
  out << "};\n";
  return out.str();
}

int Check(const std::string& made, const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::cerr << "make_cp932_table: cannot read " << path << '\n';
    return 2;
  }
  std::ostringstream stored;
  stored << file.rdbuf();
  if (stored.str() == made) return 0;
  std::istringstream a(stored.str());
  std::istringstream b(made);
  std::string line_a;
  std::string line_b;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(a, line_a));
    const bool more_b = static_cast<bool>(std::getline(b, line_b));
    if (line_a != line_b || more_a != more_b) {
      std::cerr << path << ':' << line << ": the file says\n  " << (more_a ? line_a : "(end)")
                << "\niconv says\n  " << (more_b ? line_b : "(end)") << '\n';
      return 1;
    }
  }
}

}  // namespace
}  // namespace kedrow

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode != "--check" && mode != "--write") {
    std::cerr << "usage: kedrow_make_cp932_table --write|--check FILE\n";
    return 2;
  }
  kedrow::TIconvTable table;
  try {
    table = kedrow::AskIconv();
  } catch (const std::runtime_error& e) {
    std::cerr << "make_cp932_table: " << e.what() << ": nothing to compare with\n";
    return 77;
  }
  std::string made;
  try {
    made = kedrow::WriteTable(table);
  } catch (const std::runtime_error& e) {
    std::cerr << "make_cp932_table: the file cannot hold this table: " << e.what() << '\n';
    return 2;
  }
  if (mode == "--check") return kedrow::Check(made, argv[2]);
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << made;
  if (!file.flush()) {
    std::cerr << "make_cp932_table: cannot write " << argv[2] << '\n';
    return 2;
  }
  return 0;
}
