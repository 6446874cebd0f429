// SPDX-License-Identifier: GPL-3.0-or-later
// The UTF-8 <-> CP932 boundary of the window and the command line, on any bytes.
//
// The bytes are taken both as CP932 (a result shown on screen) and as UTF-8 (a text
// typed in). Decoding always gives UTF-8; encoding never grows the text and flags
// every '?' it had to write; and a text that encodes without loss comes back as the
// same characters.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "text/cp932_best_fit.h"

namespace {

using kedrow::fuzz::Check;
using kedrow::fuzz::IsUtf8;

bool IsAscii(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool ascii = IsAscii(bytes);

  // As CP932.
  const std::string utf8 = kedrow::Cp932ToUtf8(bytes);
  Check(utf8 == kedrow::Cp932ToUtf8(bytes), "Cp932ToUtf8: same result on a second call");
  Check(IsUtf8(utf8), "Cp932ToUtf8: UTF-8 always");
  Check(!ascii || utf8 == bytes, "Cp932ToUtf8: ASCII passes unchanged");
  bool lossy = false;
  const std::string cp932 = kedrow::Utf8ToCp932(utf8, &lossy);
  if (!lossy) {
    Check(kedrow::Cp932ToUtf8(cp932) == utf8,
          "Utf8ToCp932: decoded CP932 encodes back to the same characters");
  }

  // As UTF-8.
  bool typed_lossy = false;
  const std::string typed = kedrow::Utf8ToCp932(bytes, &typed_lossy);
  bool typed_lossy_again = false;
  Check(typed == kedrow::Utf8ToCp932(bytes, &typed_lossy_again) && typed_lossy == typed_lossy_again,
        "Utf8ToCp932: same result on a second call");
  Check(typed.size() <= bytes.size(), "Utf8ToCp932: never longer than the text");
  std::string in_place(bytes);
  bool in_place_lossy = false;
  in_place.resize(kedrow::Utf8ToCp932InPlace(in_place.data(), in_place.size(), &in_place_lossy));
  Check(in_place == typed && in_place_lossy == typed_lossy,
        "Utf8ToCp932InPlace: the same bytes as Utf8ToCp932");
  Check(!ascii || (typed == bytes && !typed_lossy), "Utf8ToCp932: ASCII passes unchanged");
  Check(typed_lossy || IsUtf8(bytes), "Utf8ToCp932: bytes that are not UTF-8 are flagged");
  const std::string shown = kedrow::Cp932ToUtf8(typed);
  Check(kedrow::Utf8ToCp932(shown) == typed, "Utf8ToCp932: its own output is stable");
  if (!typed_lossy) {
    // Without loss the characters survive, up to the best fits, which name the
    // character CP932 holds: encoding what came back gives the same bytes.
    bool back_lossy = false;
    Check(kedrow::Utf8ToCp932(shown, &back_lossy) == typed && !back_lossy,
          "Utf8ToCp932: a text without loss round-trips");
  }
  return 0;
}
