// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines/line_breaks.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The offset of the first LF or CR in `bytes`, or its size. Sixteen bytes are tested at a time
// where SSE2 can (every x86-64), then eight, the last few padded with zero bytes (which are
// neither), so a short line costs a compare or two and no byte loop.
std::size_t FindLfOrCr(std::string_view bytes) {
  const char* p = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t start = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; n - start >= 16; start += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + start));
    const auto found = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
    if (found != 0) return start + static_cast<std::size_t>(std::countr_zero(found));
  }
#endif
  for (std::size_t i = start; i < n; i += 8) {
    std::uint64_t word = 0;
    if (n - i >= 8) {
      std::memcpy(&word, p + i, 8);
    } else {
      // Byte by byte, not a memcpy of n - i: no call, so the search stays a leaf function.
      for (std::size_t j = 0; j < n - i; ++j) {
        word |= std::uint64_t{static_cast<unsigned char>(p[i + j])} << (8 * j);
      }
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
