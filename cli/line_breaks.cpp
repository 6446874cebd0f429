#include "cli/line_breaks.h"

#include <cstdint>
#include <cstring>

namespace kedrow::cli {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

// True when one of the eight bytes of `word` is zero (the classic test: exact, no false hits).
constexpr bool HasZeroByte(std::uint64_t word) {
  return ((word - kOnes) & ~word & kHighs) != 0;
}

// The offset of the first LF or CR in `bytes`, or its size. Eight bytes are tested at a time,
// so text without breaks goes by about as fast as memchr for one byte would.
std::size_t FindLfOrCr(std::string_view bytes) {
  const char* p = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (HasZeroByte(word ^ (kOnes * '\n')) || HasZeroByte(word ^ (kOnes * '\r'))) break;
  }
  for (; i < n; ++i) {
    if (p[i] == '\n' || p[i] == '\r') return i;
  }
  return n;
}

}  // namespace

TLineBreak FindLineBreak(std::string_view bytes, bool at_end) {
  const std::size_t i = FindLfOrCr(bytes);
  if (i == bytes.size()) return {i, 0};
  if (bytes[i] == '\n') return {i, 1};
  if (i + 1 < bytes.size()) return {i, bytes[i + 1] == '\n' ? 2u : 1u};
  return {i, at_end ? 1u : 0u};
}

}  // namespace kedrow::cli
