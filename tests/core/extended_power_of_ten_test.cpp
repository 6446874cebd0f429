// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/extended_power_of_ten.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kedrow {
namespace {

// Checks ExtendedPowerOfTen to the last bit. BitsOf copies a result into a TBits, whose
// member-wise == leaves padding out of the comparison, and the parameterised test holds that
// against rows of fixed bit patterns. Those rows need no 80-bit long double on the host; where
// there is one, a second test also compares 10^0 to 10^5000 with strtold.
struct TBits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  bool operator==(const TBits&) const = default;
};

// The bits of a TExtended, or of a hardware long double: the same layout.
template <typename T>
TBits BitsOf(const T& x) {
  static_assert(sizeof(T) >= 10);
  TBits bits;
  // The significand fills bytes 0 to 7 and the sign and exponent bytes 8 and 9, the reverse of the
  // member order in TBits. Later bytes of a long double are padding and must stay out.
  std::memcpy(&bits.significand, &x, 8);
  std::memcpy(&bits.sign_exponent, reinterpret_cast<const char*>(&x) + 8, 2);
  return bits;
}

struct TPowerRow {
  long n;
  TBits expected;
  const char* why;
};

void PrintTo(const TPowerRow& row, std::ostream* os) {
  *os << "10^" << row.n << " (" << row.why << ")";
}

class ExtendedPowerOfTenTest : public ::testing::TestWithParam<TPowerRow> {};

TEST_P(ExtendedPowerOfTenTest, IsTheNearestExtendedValue) {
  const TPowerRow& row = GetParam();
  EXPECT_EQ(BitsOf(ExtendedPowerOfTen(row.n)), row.expected) << "10^" << row.n << ": " << row.why;
}

// 10^27 is 5^27 x 2^27, and 5^27 is below 2^63, so it fits the 64-bit significand; 5^28 is above
// 2^64 and has to be rounded.
INSTANTIATE_TEST_SUITE_P(
    Rows, ExtendedPowerOfTenTest,
    ::testing::Values(TPowerRow{0, {0x3FFF, 0x8000000000000000}, "one"},
                      TPowerRow{27, {0x4058, 0xCECB8F27F4200F3A}, "the last exact power"},
                      TPowerRow{28, {0x405C, 0x813F3978F8940984}, "the first rounded one"},
                      TPowerRow{29, {0x405F, 0xA18F07D736B90BE5}, "rounded up"},
                      TPowerRow{1000, {0x4CF8, 0xF38DB1F9DD3DAC05}, "far inside"},
                      TPowerRow{4932, {0x7FFE, 0xD72CB2A95C7EF6CD}, "the largest finite power"},
                      TPowerRow{4933, {0x7FFF, 0x8000000000000000}, "beyond the range"},
                      TPowerRow{2147483647, {0x7FFF, 0x8000000000000000}, "far beyond"}));

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
// Where long double is the x87 format, glibc's strtold rounds correctly too: every power
// up to beyond the range.
TEST(ExtendedPowerOfTenTest, AgreesWithStrtoldOnEveryPower) {
  for (long n = 0; n <= 5000; ++n) {
    const std::string text = "1e" + std::to_string(n);
    const long double expected = std::strtold(text.c_str(), nullptr);
    ASSERT_EQ(BitsOf(ExtendedPowerOfTen(n)), BitsOf(expected)) << text;
  }
}
#endif

}  // namespace
}  // namespace kedrow
