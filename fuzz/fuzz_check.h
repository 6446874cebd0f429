// SPDX-License-Identifier: GPL-3.0-or-later
// What every fuzz target shares: a failed property aborts with its name (libFuzzer
// then keeps the input as a crash), and a call's outcome is compared as a whole,
// the FloatOverflow that ends it included.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/float_store.h"
#include "core/target_units.h"

namespace kedrow::fuzz {

[[noreturn]] inline void Fail(const char* property) {
  std::fprintf(stderr, "\n*** property violated: %s\n", property);
  std::fflush(stderr);
  std::abort();
}

inline void Check(bool holds, const char* property) {
  if (!holds) Fail(property);
}

// The result of a call, or nullopt when it ended with FloatOverflow, the one failure
// the conversions may report. Any other exception escapes and is a finding.
template <typename F>
auto Outcome(F&& call) -> std::optional<decltype(call())> {
  try {
    return call();
  } catch (const FloatOverflow&) {
    return std::nullopt;
  }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
inline bool IsUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      n = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 2;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 3;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (s.size() - i <= n) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return false;
    }
    i += n + 1;
  }
  return true;
}

// A conversion's choices and its text from a fuzzed input: byte 0 picks the target (0 to 43, or
// to `targets` - 1), byte 1 the decimals (0 to 9), byte 2 the rule; the rest is the text. None
// for fewer bytes.
struct TFuzzedRequest {
  int target;
  int digits;
  int rule;
  std::string_view text;
};
inline std::optional<TFuzzedRequest> FuzzedRequest(const std::uint8_t* data, std::size_t size,
                                                   int targets = kTargetCount) {
  if (size < 3) return std::nullopt;
  return TFuzzedRequest{data[0] % targets, data[1] % 10, data[2] % 3,
                        std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3)};
}

}  // namespace kedrow::fuzz
