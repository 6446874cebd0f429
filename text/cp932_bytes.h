// SPDX-License-Identifier: GPL-3.0-or-later
// CP932's own byte ranges, as its table (glibc iconv "CP932") reads them.
//
// The readers of typed text walk by a wider rule (core/reader_chars.h: 0x80-0x9F, 0xE0-0xFD);
// these ranges are for the codecs, which must agree with the table byte for byte.
#pragma once

namespace kedrow {

// 0x81-0x9F and 0xE0-0xFC: the first byte of a two-byte CP932 character.
constexpr bool IsCp932LeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// 0x40-0x7E and 0x80-0xFC: the second byte of a two-byte CP932 character.
constexpr bool IsCp932TrailByte(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

}  // namespace kedrow
