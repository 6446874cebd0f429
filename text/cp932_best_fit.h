// SPDX-License-Identifier: GPL-3.0-or-later
// CP932 (Windows Shift-JIS) <-> UTF-8 at the boundary of the program.
//
// The conversions work on CP932 byte strings; texts typed on a Linux keyboard or
// read from a UTF-8 file cross into CP932 here and results cross back. Both
// functions take any bytes, never fail on them and run in time linear in the
// length of the text; a text of ASCII bytes only comes back unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kedrow {

// Decodes CP932 bytes to UTF-8. A byte or pair that CP932 does not define (0x80,
// 0xA0, 0xFD-0xFF, a lead byte with a bad or missing trail byte) becomes U+FFFD;
// a trail byte below 0x80 after a bad lead byte is kept as a character of its own.
//   Cp932ToUtf8("\x81\x40mm") -> "\u3000mm";  Cp932ToUtf8("5\x83\xCA") -> "5\u03BC";
//   Cp932ToUtf8("7\x81") -> "7\uFFFD".
std::string Cp932ToUtf8(std::string_view cp932);

// Encodes UTF-8 to CP932, with the best fits a Windows user gets for characters
// that CP932 holds under another code point first:
//   U+00A0 no-break space -> 0x20        U+00A5 yen sign      -> 0x5C
//   U+00A6 broken bar     -> 0xFA 0x55   U+00B5 micro sign    -> 0x83 0xCA (μ)
//   U+00C5 A with ring    -> 0x81 0xF0   U+203E overline      -> 0x7E
//   U+2014 em dash        -> 0x81 0x5C   U+2016 double bar    -> 0x81 0x61
//   U+2212 minus sign     -> 0x81 0x7C   U+301C wave dash     -> 0x81 0x60
//   U+00A2, U+00A3, U+00AC (cent, pound, not) -> 0x81 0x91, 0x81 0x92, 0x81 0xCA
// A character CP932 cannot hold, and each maximal invalid UTF-8 subsequence,
// becomes '?' and sets *lossy (which is left alone otherwise).
//   Utf8ToCp932("5\u00B5m") -> "5\x83\xCAm";  Utf8ToCp932("\u00BD") -> "?" with *lossy.
std::string Utf8ToCp932(std::string_view utf8, bool* lossy = nullptr);

// A decimal separator a user's locale gives in UTF-8, as results are written with it: in CP932,
// or "." when it is empty or CP932 cannot hold it. The window and the page both ask this.
//   DecimalSeparatorCp932(",") -> ",";  DecimalSeparatorCp932("\u066B") -> ".".
std::string DecimalSeparatorCp932(std::string_view utf8);

// The same two conversions appended to `out`: no string of their own per line.
void AppendCp932ToUtf8(std::string& out, std::string_view cp932);
void AppendUtf8ToCp932(std::string& out, std::string_view utf8, bool* lossy = nullptr);

// Turns the CP932 bytes text[from, end) into UTF-8 where they stand, through `scratch` (kept
// by the caller from call to call): for a result appended to an output buffer. Bytes that
// are all ASCII, most results, stay as they are and cost one look; returns whether they were.
bool Cp932TailToUtf8(std::string& text, std::size_t from, std::string& scratch);
// Cp932TailToUtf8 for a caller that has already found a byte of 0x80 or more there.
void NonAsciiCp932TailToUtf8(std::string& text, std::size_t from, std::string& scratch);

// Utf8ToCp932 over the text's own bytes, which no character makes longer: a long line needs
// no second copy. Returns the length of the CP932 text now at `text`.
std::size_t Utf8ToCp932InPlace(char* text, std::size_t size, bool* lossy = nullptr);

}  // namespace kedrow
