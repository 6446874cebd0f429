// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/line_breaks.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace kedrow {
namespace {

// The first byte in memory is the lowest of a word read from it.
static_assert(std::endian::native == std::endian::little);

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

// The high bit of each zero byte of `word`. Bits above the lowest may be false (a borrow
// runs on), the lowest is exact: all the first match needs.
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
  return (word - kOnes) & ~word & kHighs;
}

// The offset of the first LF or CR in `bytes`, or its size. Eight bytes are tested at a time,
// the last few padded with zero bytes (which are neither), so a short line costs a word or
// two and no byte loop.
std::size_t FindLfOrCr(std::string_view bytes) {
  const char* p = bytes.data();
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n; i += 8) {
    std::uint64_t word = 0;
    if (n - i >= 8) {
      std::memcpy(&word, p + i, 8);
    } else {
      std::memcpy(&word, p + i, n - i);
    }
    const std::uint64_t found = ZeroBytes(word ^ (kOnes * '\n')) | ZeroBytes(word ^ (kOnes * '\r'));
    if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found)) / 8;
  }
  return n;
}

}  // namespace

TFoundBreak FindLineBreak(std::string_view bytes, bool at_end) {
  const std::size_t i = FindLfOrCr(bytes);
  if (i == bytes.size()) return {i, 0};
  if (bytes[i] == '\n') return {i, 1};
  if (i + 1 < bytes.size()) return {i, bytes[i + 1] == '\n' ? 2u : 1u};
  return {i, at_end ? 1u : 0u};
}

std::size_t EndOfWholeLines(std::string_view bytes) {
  // After the last LF, unless a lone CR follows it; a CR before that LF ends no later line.
  // memrchr goes at memory speed through a long line without a break.
  const char* const p = bytes.data();
  const std::size_t n = bytes.size();
  const void* const lf = n == 0 ? nullptr : memrchr(p, '\n', n);
  const std::size_t after_lf =
      lf == nullptr ? 0 : static_cast<std::size_t>(static_cast<const char*>(lf) - p) + 1;
  // A CR that is the last byte is left out: its LF may come with the next read.
  if (after_lf + 1 < n) {
    if (const void* const cr = memrchr(p + after_lf, '\r', n - 1 - after_lf)) {
      return static_cast<std::size_t>(static_cast<const char*>(cr) - p + 1);
    }
  }
  return after_lf;
}

std::string_view LineBreakBytes(TLineBreak kind) {
  switch (kind) {
    case TLineBreak::Lf:
      return "\n";
    case TLineBreak::Cr:
      return "\r";
    case TLineBreak::CrLf:
      break;
  }
  return "\r\n";
}

TLineBreak LineBreakKind(std::string_view bytes) {
  if (bytes == "\n") return TLineBreak::Lf;
  if (bytes == "\r") return TLineBreak::Cr;
  return TLineBreak::CrLf;
}

std::string_view FirstLineBreak(std::string_view text) {
  const TFoundBreak found = FindLineBreak(text, true);
  return text.substr(found.at, found.size);
}

std::size_t LineOfOffset(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  for (std::size_t start = 0;;) {
    const TFoundBreak found = FindLineBreak(text.substr(start), true);
    start += found.at + found.size;
    if (found.size == 0 || start > offset) return line;
    ++line;
  }
}

std::size_t LineOfOffset(std::string_view text, std::size_t offset, std::string_view line_break) {
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  if (line_break.empty()) return line;
  for (std::size_t at = text.find(line_break);
       at != std::string_view::npos && at + line_break.size() <= offset;
       at = text.find(line_break, at + line_break.size())) {
    ++line;
  }
  return line;
}

std::size_t LongestLineBytes(std::string_view text) {
  std::size_t longest = 0;
  for (;;) {
    const TFoundBreak found = FindLineBreak(text, true);
    longest = std::max(longest, found.at);
    if (found.size == 0) return longest;
    text.remove_prefix(found.at + found.size);
  }
}

}  // namespace kedrow
