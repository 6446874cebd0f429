// SPDX-License-Identifier: GPL-3.0-or-later
// The software extended type against the x87, on any bits: the input is two operands of
// ten bytes each (significand, then sign and exponent, as the x87 stores them) and a
// byte that picks the operation. Every operation's bits must be the hardware's.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/soft_extended.h"
#include "fuzz/fuzz_check.h"

#if !(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384)
#error "the soft extended fuzzer compares with x87 hardware"
#endif

namespace {

using kedrow::TSoftExtended;
using kedrow::fuzz::Check;

// Only the encodings arithmetic makes (integer bit set exactly when the exponent field is
// not 0; quiet NaNs): the others are invalid operands the program never holds.
TSoftExtended Operand(const std::uint8_t* bytes) {
  std::uint64_t m;
  std::uint16_t se;
  std::memcpy(&m, bytes, 8);
  std::memcpy(&se, bytes + 8, 2);
  const int field = se & 0x7FFF;
  constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
  if (field == 0) {
    m &= ~kIntegerBit;
  } else {
    m |= kIntegerBit;
    if (field == 0x7FFF && m != kIntegerBit) m |= kIntegerBit >> 1;
  }
  return TSoftExtended::FromBits(se, m);
}

long double Hardware(TSoftExtended x) {
  long double h = 0;
  const std::uint64_t m = x.significand();
  const std::uint16_t se = x.sign_exponent();
  std::memcpy(&h, &m, 8);
  std::memcpy(reinterpret_cast<char*>(&h) + 8, &se, 2);
  return h;
}

bool Same(TSoftExtended soft, long double hard) {
  return std::memcmp(&soft, &hard, 10) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 21) return 0;
  const TSoftExtended a = Operand(data), b = Operand(data + 10);
  // volatile: the hardware must compute at run time, not the compiler.
  volatile long double ha = Hardware(a), hb = Hardware(b);
  switch (data[20] % 8) {
    case 0:
      Check(Same(a + b, ha + hb), "a + b");
      break;
    case 1:
      Check(Same(a - b, ha - hb), "a - b");
      break;
    case 2:
      Check(Same(a * b, ha * hb), "a * b");
      break;
    case 3:
      Check(Same(a / b, ha / hb), "a / b");
      break;
    case 4:
      Check((a < b) == (ha < hb) && (a == b) == (ha == hb) && (a >= b) == (ha >= hb),
            "comparisons");
      break;
    case 5: {
      const double soft = static_cast<double>(a);
      const double hard = static_cast<double>(ha);
      Check(std::memcmp(&soft, &hard, sizeof soft) == 0, "the store to a double");
      break;
    }
    case 6:
      Check(Same(Trunc(a), std::trunc(ha)) && Same(Floor(a), std::floor(ha)), "Trunc, Floor");
      break;
    default:
      Check(Llrint(a) == std::llrint(ha), "Llrint");
      break;
  }
  return 0;
}
