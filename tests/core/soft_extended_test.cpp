// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/soft_extended.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

namespace kedrow {
namespace {

// Operations per operation of the randomized comparison; KEDROW_SOFT_EXTENDED_CASES in the
// environment asks for more (.ci/run: 10^8), KEDROW_SOFT_EXTENDED_SEED for other values
// (a long run in parts).
std::uint64_t FromEnvironment(const char* name, std::uint64_t otherwise) {
  // An unset variable gives the default. A set one is read as decimal, and text that does not
  // start with a number reads as 0, which as a case count leaves the loops without a pass.
  const char* text = std::getenv(name);
  return text ? std::strtoull(text, nullptr, 10) : otherwise;
}
std::uint64_t RandomCases() {
  // The count applies to each randomized test on its own, and each pass of a loop checks several
  // operations on its operands.
  return FromEnvironment("KEDROW_SOFT_EXTENDED_CASES", 1000000);
}
std::uint64_t Seed(std::uint64_t test) {
  // For one test, successive environment seeds give different starting values: test 1 starts from
  // 1, 4 and 7 for the seeds 0, 1 and 2. Each randomized test passes its own number, so that they
  // do not all draw the same stream.
  return FromEnvironment("KEDROW_SOFT_EXTENDED_SEED", 0) * 3 + test;
}

// Prints the raw encoding, so 1 reads 3FFF:8000000000000000. The tests compare this text where ==
// would not do: a NaN differs from itself under ==, and -0 equals +0. The longest result is 21
// characters and the terminator.
std::string Show(std::uint16_t sign_exponent, std::uint64_t significand) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, sign_exponent, significand);
  return text;
}
std::string Show(TSoftExtended x) {
  return Show(x.sign_exponent(), x.significand());
}

// A fixed generator, so that a failure repeats (xoshiro256**).
class TRandom {
 public:
  explicit TRandom(std::uint64_t seed) {
    // Each state word is computed from the one before it, wrapping modulo 2^64. A word of 0 is
    // followed by the increment, which is not 0, so the four words cannot all be 0; from an
    // all-zero state the generator would yield nothing but zeros.
    for (auto& s : s_) s = seed = seed * 6364136223846793005u + 1442695040888963407u;
  }
  std::uint64_t Next() {
    // The result and the shifted word below are taken from the old state, before the updates
    // change s_[1].
    const std::uint64_t result = std::rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    // The order of these updates matters: each later line uses words that the earlier ones have
    // already changed.
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = std::rotl(s_[3], 45);
    return result;
  }
  // Gives 0 to n - 1, and n must be positive. The modulo favours small results only negligibly for
  // bounds as small as the ones used here.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t s_[4];
};

// Random extended values, weighted toward where rounding is decided: significands with
// few bits or long runs (ties, exact results, carries), exponents at the ends of the
// extended and double ranges, subnormals, zeros, infinities and NaNs. `near` draws the
// second operand close to the first (cancellations, exponent differences around 64).
class TValues {
 public:
  // The extended format stores the leading bit of the significand, where a double leaves it
  // implied.
  static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
  // The bit below the integer bit tells a quiet NaN from a signalling one.
  static constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

  explicit TValues(std::uint64_t seed) : random_(seed) {}

  TSoftExtended Any() {
    // Sign, exponent and significand are drawn in separate statements, so their order is fixed.
    // Adding, removing or moving a draw changes all values after it for the same seed, and a
    // reported failure then no longer repeats.
    const std::uint16_t sign = random_.Next() & 1 ? 0x8000 : 0;
    const std::uint16_t field = Exponent();
    std::uint64_t m = Significand();
    // Only the encodings arithmetic makes: the integer bit is set exactly when the field is
    // not 0; the NaNs are quiet (a loaded one becomes quiet), an infinity now and then.
    if (field == 0) {
      // What is left is a subnormal, or a zero if no other bit was set.
      m &= ~kIntegerBit;
    } else if (field == 0x7FFF) {
      // Half of these are infinities, whose significand is the integer bit alone. The others get
      // the quiet bit as well, so they are NaNs even when the drawn significand is 0.
      m = random_.Below(2) ? kIntegerBit : m | kIntegerBit | kQuietBit;
    } else {
      m |= kIntegerBit;
    }
    return TSoftExtended::FromBits(sign | field, m);
  }
  // The result is a finite normal number whatever a is: the exponent field is clamped to 1 to
  // 0x7FFE and the integer bit is set at the end. Zeros, subnormals, infinities and NaNs as second
  // operands come from Any instead.
  TSoftExtended Near(TSoftExtended a) {
    const int field = a.sign_exponent() & 0x7FFF;
    // One time in eight the exponents differ by -70 to 69, which goes past the 64 bits of a
    // significand, so that one operand may lie wholly below the other's last place. Otherwise they
    // differ by at most 2, where subtraction cancels many leading bits.
    const int delta = random_.Below(8) == 0 ? random_.Below(140) - 70 : random_.Below(5) - 2;
    // The clamp keeps a step from the ends of the range from wrapping into the sign or making an
    // infinity: field 0 moved by -2 becomes 1, and 0x7FFF moved by 2 becomes 0x7FFE.
    const int moved = std::clamp(field + delta, 1, 0x7FFE);
    std::uint64_t m = a.significand();
    switch (random_.Below(4)) {
      case 0:
        // This may wrap: all ones plus 1 becomes 0, and the integer bit set at the end makes it
        // 0x8000000000000000.
        m += random_.Next() % 16;
        break;
      case 1:
        m -= random_.Next() % 16;
        break;
      case 2:
        // Flipping bit 63 of a normal value is undone by the integer bit set at the end, so the
        // significand then stays that of a.
        m ^= std::uint64_t{1} << random_.Below(64);
        break;
      default:
        m = Significand();
        break;
    }
    // The sign does not follow that of a, so sums cancel as often as differences do.
    const std::uint16_t sign = random_.Next() & 1 ? 0x8000 : 0;
    return TSoftExtended::FromBits(sign | static_cast<std::uint16_t>(moved), m | kIntegerBit);
  }
  // Gives tests the same generator for their other draws, so that one seed still determines the
  // whole run.
  TRandom& random() { return random_; }

 private:
  std::uint16_t Exponent() {
    switch (random_.Below(16)) {
      case 0:
        // Fields 0 to 69, so that products, quotients and differences fall into the subnormals or
        // to 0.
        return static_cast<std::uint16_t>(random_.Below(70));  // subnormal end
      case 1:
        // Fields from 0x7FFF down to 69 below it. The first of them is that of infinities and
        // NaNs.
        return static_cast<std::uint16_t>(0x7FFF - random_.Below(70));  // overflow end
      case 2:
        // Exponents -1092 to -953 around the low end of double: its smallest normal is 2^-1022,
        // its smallest subnormal 2^-1074, and 2^-1075 is where a store is half way to 0.
        return static_cast<std::uint16_t>(16383 - 1022 - 70 + random_.Below(140));
      case 3:
        // Exponents 1003 to 1042, on both sides of 2^1024, where a store to double overflows.
        return static_cast<std::uint16_t>(16383 + 1023 - 20 + random_.Below(40));
      case 4:
        return static_cast<std::uint16_t>(random_.Below(0x8000));
      default:
        // Eleven draws in sixteen land here, with exponents -80 to 79. Two such operands are often
        // close enough to interact, and the range covers the values with a fraction, those without
        // one (from 2^63 on) and the limit of Llrint.
        return static_cast<std::uint16_t>(16383 - 80 + random_.Below(160));
    }
  }
  std::uint64_t Significand() {
    std::uint64_t m = random_.Next();
    switch (random_.Below(8)) {
      case 0:
        // Shift counts stay within 0 to 63, since shifting a 64-bit word by 64 is undefined. The
        // callers set the integer bit where the encoding needs it, so a short remainder becomes a
        // leading one, a gap and a few low bits.
        m >>= random_.Below(64);
        break;  // few bits: ties
      case 1:
        // The left operand of a shift is evaluated first since C++17, so the two draws come in the
        // same order with every compiler and the seed still repeats.
        m = (m >> random_.Below(64)) << random_.Below(64);
        break;  // sparse
      case 2:
        // A shift by n leaves 64 - n ones at the low end, from one to all 64. Rounding such a run
        // up carries through all of it.
        m |= ~std::uint64_t{0} >> random_.Below(64);
        break;  // runs of ones
      case 3:
        m = std::uint64_t{1} << random_.Below(64);
        break;  // powers of two
      case 4:
        m = random_.Next() & 0xFFFF;
        break;  // small
      default:
        break;
    }
    return m;
  }
  TRandom random_;
};

// A value as its raw encoding, so that the tables can state infinities, NaNs, signed zeros and
// subnormals exactly.
struct TBits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
};
TSoftExtended Of(TBits bits) {
  return TSoftExtended::FromBits(bits.sign_exponent, bits.significand);
}

// Named corners, with the bits the x87 gives (taken from it once): they hold where there
// is no x87 to compare with.
struct TOperationRow {
  // One of + - * /, applied as a operation b, so the order of the operands matters for - and /.
  char operation;
  TBits a, b, expected;
  const char* why;
};
// GoogleTest finds this by argument-dependent lookup and prints the row with it instead of its
// bytes. It has to stay in the namespace of the row's type.
void PrintTo(const TOperationRow& row, std::ostream* os) {
  *os << Show(Of(row.a)) << " " << row.operation << " " << Show(Of(row.b)) << " (" << row.why
      << ")";
}

class SoftExtendedOperationTest : public ::testing::TestWithParam<TOperationRow> {};

TEST_P(SoftExtendedOperationTest, GivesTheX87Bits) {
  const TOperationRow& row = GetParam();
  const TSoftExtended a = Of(row.a), b = Of(row.b);
  // Any character other than + - * means division, so a new kind of operation in the table needs
  // its own branch here.
  const TSoftExtended r = row.operation == '+'   ? a + b
                          : row.operation == '-' ? a - b
                          : row.operation == '*' ? a * b
                                                 : a / b;
  EXPECT_EQ(Show(r), Show(Of(row.expected))) << row.why;
}

// A normal entry means significand / 2^63 * 2^(field - 0x3FFF), with 0x8000 in the field as the
// sign. In the first row 0x3FBF is 64 below 0x3FFF, so the second operand is 2^-64, half of the
// last place 2^-63 of 1. The rows with 0.15 and 0.1 start from the doubles nearest to them,
// widened, which is why their low eleven bits are 0.
INSTANTIATE_TEST_SUITE_P(
    Corners, SoftExtendedOperationTest,
    ::testing::Values(TOperationRow{'+',
                                    {0x3FFF, 0x8000000000000000},
                                    {0x3FBF, 0x8000000000000000},
                                    {0x3FFF, 0x8000000000000000},
                                    "1 + 2^-64 is half way: stays 1 (even)"},
                      TOperationRow{'+',
                                    {0x3FFF, 0x8000000000000000},
                                    {0x3FC0, 0xC000000000000000},
                                    {0x3FFF, 0x8000000000000002},
                                    "1 + 3 * 2^-64 is half way: up to the even neighbour"},
                      TOperationRow{
                          '-',
                          {0x3FFF, 0x8000000000000000},
                          {0x3FBE, 0x8000000000000001},
                          {0x3FFE, 0xFFFFFFFFFFFFFFFF},
                          "below half way only by a bit 63 places down: the sticky bit decides"},
                      TOperationRow{'+',
                                    {0x3FFF, 0x8000000000000000},
                                    {0x3F9B, 0xFFFFFFFFFFFFFFFF},
                                    {0x3FFF, 0x8000000000000000},
                                    "exponents 100 apart: the smaller is all sticky"},
                      TOperationRow{'-',
                                    {0x3FFF, 0x8000000000000001},
                                    {0x3FFF, 0x8000000000000000},
                                    {0x3FC0, 0x8000000000000000},
                                    "(1 + 2^-63) - 1 cancels to one bit"},
                      TOperationRow{'-',
                                    {0xC123, 0x8123456789ABCDEF},
                                    {0xC123, 0x8123456789ABCDEF},
                                    {0x0000, 0x0000000000000000},
                                    "x - x is +0"},
                      TOperationRow{'+',
                                    {0x8000, 0x0000000000000000},
                                    {0x8000, 0x0000000000000000},
                                    {0x8000, 0x0000000000000000},
                                    "-0 + -0 is -0"},
                      TOperationRow{'*',
                                    {0x7FFE, 0xFFFFFFFFFFFFFFFF},
                                    {0x4000, 0x8000000000000000},
                                    {0x7FFF, 0x8000000000000000},
                                    "the largest value times 2 overflows"},
                      TOperationRow{'+',
                                    {0x7FFE, 0xFFFFFFFFFFFFFFFF},
                                    {0x7FBD, 0xFFFFFFFFFFFFFFFF},
                                    {0x7FFE, 0xFFFFFFFFFFFFFFFF},
                                    "less than half its last place added to the largest value"},
                      TOperationRow{'/',
                                    {0x0001, 0x8000000000000000},
                                    {0x4000, 0x8000000000000000},
                                    {0x0000, 0x4000000000000000},
                                    "half the smallest normal is subnormal"},
                      TOperationRow{'*',
                                    {0x0000, 0x0000000000000001},
                                    {0x3FFE, 0x8000000000000000},
                                    {0x0000, 0x0000000000000000},
                                    "half the smallest subnormal is half way to 0: 0"},
                      TOperationRow{'*',
                                    {0x0000, 0x0000000000000001},
                                    {0x3FFF, 0xC000000000000000},
                                    {0x0000, 0x0000000000000002},
                                    "1.5 times the smallest subnormal: up to 2 of them (even)"},
                      TOperationRow{'+',
                                    {0x0000, 0x7FFFFFFFFFFFFFFF},
                                    {0x0000, 0x0000000000000001},
                                    {0x0001, 0x8000000000000000},
                                    "a subnormal sum that carries into the smallest normal"},
                      TOperationRow{'*',
                                    {0x8001, 0x8000000000000000},
                                    {0x0001, 0x8000000000000000},
                                    {0x8000, 0x0000000000000000},
                                    "a product far below the range: a signed 0"},
                      TOperationRow{'/',
                                    {0x3FFF, 0x8000000000000000},
                                    {0x4000, 0xC000000000000000},
                                    {0x3FFD, 0xAAAAAAAAAAAAAAAB},
                                    "1 / 3"},
                      TOperationRow{'*',
                                    {0x3FFC, 0x9999999999999800},
                                    {0x4002, 0xA000000000000000},
                                    {0x3FFF, 0xBFFFFFFFFFFFFE00},
                                    "0.15 * 10 stays below 1.5"},
                      TOperationRow{'*',
                                    {0x3FFB, 0xCCCCCCCCCCCCD000},
                                    {0x4000, 0xC000000000000000},
                                    {0x3FFD, 0x9999999999999C00},
                                    "0.1 * 3 is not 0.3"},
                      TOperationRow{'-',
                                    {0x7FFF, 0x8000000000000000},
                                    {0x7FFF, 0x8000000000000000},
                                    {0xFFFF, 0xC000000000000000},
                                    "inf - inf is the x87's default NaN"},
                      TOperationRow{'*',
                                    {0x0000, 0x0000000000000000},
                                    {0xFFFF, 0x8000000000000000},
                                    {0xFFFF, 0xC000000000000000},
                                    "0 * inf is the default NaN"},
                      TOperationRow{'/',
                                    {0x0000, 0x0000000000000000},
                                    {0x8000, 0x0000000000000000},
                                    {0xFFFF, 0xC000000000000000},
                                    "0 / 0 is the default NaN"},
                      TOperationRow{'/',
                                    {0x3FFF, 0x8000000000000000},
                                    {0x8000, 0x0000000000000000},
                                    {0xFFFF, 0x8000000000000000},
                                    "1 / -0 is -inf"},
                      TOperationRow{'+',
                                    {0x3FFF, 0x8000000000000000},
                                    {0x7FFF, 0xC000000000001234},
                                    {0x7FFF, 0xC000000000001234},
                                    "a NaN passes through quiet"},
                      TOperationRow{'*',
                                    {0xFFFF, 0xC000000000000001},
                                    {0x7FFF, 0xC000000000000002},
                                    {0x7FFF, 0xC000000000000002},
                                    "of two NaNs, the larger significand"}));

struct TStoreRow {
  TBits a;
  // Kept as bits, since a comparison of doubles would take -0 for 0 and fail on the expected NaN.
  std::uint64_t expected;  // the double's bits
  const char* why;
};
void PrintTo(const TStoreRow& row, std::ostream* os) {
  *os << Show(Of(row.a)) << " (" << row.why << ")";
}

class SoftExtendedStoreTest : public ::testing::TestWithParam<TStoreRow> {};

TEST_P(SoftExtendedStoreTest, RoundsOnceAsTheX87Stores) {
  const TStoreRow& row = GetParam();
  const double stored = static_cast<double>(Of(row.a));
  std::uint64_t bits;
  // Copying the bytes reads the encoding without breaking the aliasing rules.
  std::memcpy(&bits, &stored, 8);
  EXPECT_EQ(bits, row.expected) << row.why;
}

// A normal double keeps 53 of the 64 bits, so the low eleven are rounded off: 0x400 is exactly
// half way and 0x800 is one last place. In the NaN row the integer bit is dropped and the rest
// shifted right by 11, which turns 0xC123456789ABCDEF into the fraction 0x82468ACF13579 below the
// exponent bits 0x7FF.
INSTANTIATE_TEST_SUITE_P(
    Corners, SoftExtendedStoreTest,
    ::testing::Values(
        TStoreRow{
            {0x3FFF, 0x8000000000000400}, 0x3FF0000000000000, "1 + 2^-53 is half way: 1 (even)"},
        TStoreRow{{0x3FFF, 0x8000000000000401}, 0x3FF0000000000001, "1 + 2^-53 + 2^-63: up"},
        TStoreRow{{0x3FFF, 0x8000000000000C00},
                  0x3FF0000000000002,
                  "1 + 3 * 2^-53 is half way: up to even"},
        TStoreRow{{0x43FE, 0xFFFFFFFFFFFFFC00},
                  0x7FF0000000000000,
                  "the largest double plus half its last place: infinity"},
        TStoreRow{{0x43FE, 0xFFFFFFFFFFFFFBFF},
                  0x7FEFFFFFFFFFFFFF,
                  "the largest double plus a little less: the largest double"},
        TStoreRow{{0x43FF, 0x8000000000000000}, 0x7FF0000000000000, "2^1024: infinity"},
        TStoreRow{{0x3BCC, 0x8000000000000000},
                  0x0000000000000000,
                  "2^-1075 is half the smallest subnormal: 0"},
        TStoreRow{{0x3BCC, 0x8000000000000001},
                  0x0000000000000001,
                  "2^-1075 (1 + 2^-63): the smallest subnormal"},
        TStoreRow{
            {0x3BCD, 0xC000000000000000}, 0x0000000000000002, "3 * 2^-1075: 2 * 2^-1074 (even)"},
        TStoreRow{
            {0x3BCE, 0xA000000000000020},
            0x0000000000000003,
            "(2.5 + 2^-57) * 2^-1074 rounds once, up: rounding to 53 bits first would give 2"},
        TStoreRow{{0x3C00, 0xFFFFFFFFFFFFFFFF},
                  0x0010000000000000,
                  "just below the smallest normal double rounds up to it"},
        TStoreRow{{0xBBB3, 0x8000000000000000}, 0x8000000000000000, "-2^-1100: -0"},
        TStoreRow{{0x0000, 0x0000000000000001}, 0x0000000000000000, "an extended subnormal: 0"},
        TStoreRow{{0x7FFF, 0xC123456789ABCDEF},
                  0x7FF82468ACF13579,
                  "a NaN keeps the top of its payload"}));

TEST(SoftExtendedTest, WholePartsOfCorners) {
  const TSoftExtended half(0.5), two_and_half(2.5);
  EXPECT_EQ(Llrint(two_and_half), 2) << "half way: to even";
  EXPECT_EQ(Llrint(TSoftExtended(3.5)), 4) << "half way: to even";
  EXPECT_EQ(Llrint(-two_and_half), -2) << "half way: to even";
  EXPECT_EQ(Llrint(half), 0) << "half way: to even";
  EXPECT_EQ(Llrint(TSoftExtended(-0.75)), -1);
  // With the field 0x403D the lowest bit is worth 1/2, so the significand 2^64 - 2 stands for 2^63
  // - 1, the largest result that fits.
  EXPECT_EQ(Llrint(TSoftExtended::FromBits(0x403D, 0xFFFFFFFFFFFFFFFE)), INT64_MAX) << "2^63 - 1";
  // One more half is a tie, and the even neighbour 2^63 is out of range.
  EXPECT_EQ(Llrint(TSoftExtended::FromBits(0x403D, 0xFFFFFFFFFFFFFFFF)), INT64_MIN)
      << "2^63 - 1/2 rounds to 2^63: the integer indefinite";
  EXPECT_EQ(Llrint(TSoftExtended::FromBits(0x7FFF, 0xC000000000000000)), INT64_MIN) << "NaN";
  // Compared as text, because == would accept +0 as well.
  EXPECT_EQ(Show(Trunc(-half)), "8000:0000000000000000") << "-0.5 cuts to -0";
  EXPECT_EQ(Floor(-half), TSoftExtended(-1.0));
  EXPECT_EQ(Show(Floor(TSoftExtended(-0.0))), "8000:0000000000000000");
  // The lowest bit is worth 1/2 again. Rounding down moves a negative value away from 0, so the
  // significand grows from ...01 to ...02.
  EXPECT_EQ(Floor(TSoftExtended::FromBits(0xC03D, 0x8000000000000001)),
            TSoftExtended::FromBits(0xC03D, 0x8000000000000002))
      << "-(2^62 + 1/2) to -(2^62 + 1)";
  EXPECT_EQ(Trunc(TSoftExtended::FromBits(0x403E, 0x8000000000000001)),
            TSoftExtended::FromBits(0x403E, 0x8000000000000001))
      << "2^63 + 1 has no fraction";
}

// Counts and reports the first few differences of one operation from what it is compared with.
class TMismatches {
 public:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  explicit TMismatches(const char* operation) : operation_(operation) {}
  // `what` describes the case; it is called only for a difference.
  template <typename TWhat>
  void Check(bool same, const TWhat& what) {
    // Returning here leaves the description unbuilt, which keeps millions of matching cases free
    // of string formatting.
    if (same) return;
    // ADD_FAILURE does not end the test, so the loop goes on and the count stays complete although
    // only ten cases are printed.
    if (++count_ <= 10) ADD_FAILURE() << operation_ << ": " << what();
  }
  // The total is reported when the object goes out of scope, so it must be declared outside the
  // loop it counts for. A count of 0 passes silently.
  ~TMismatches() { EXPECT_EQ(count_, 0u) << operation_ << " differs"; }

 private:
  const char* operation_;
  std::uint64_t count_ = 0;
};

// Only where long double is the x87 format is there hardware to compare with.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384

long double Hardware(TSoftExtended x) {
  // Builds the value from its ten bytes, significand first and then sign and exponent, which is
  // the x87 layout in memory. Copying bits instead of converting keeps each encoding as it is, NaN
  // payloads included.
  long double h = 0;
  std::uint64_t m = x.significand();
  std::uint16_t se = x.sign_exponent();
  std::memcpy(&h, &m, 8);
  std::memcpy(reinterpret_cast<char*>(&h) + 8, &se, 2);
  return h;
}
std::string Show(long double h) {
  std::uint64_t m;
  std::uint16_t se;
  std::memcpy(&m, &h, 8);
  std::memcpy(&se, reinterpret_cast<const char*>(&h) + 8, 2);
  return Show(se, m);
}
bool Same(TSoftExtended soft, long double hard) {
  // Ten bytes hold the value; the rest of a long double is padding with no defined content and
  // must stay out of the comparison. This relies on TSoftExtended beginning with the same ten
  // bytes in the same order.
  return std::memcmp(&soft, &hard, 10) == 0;
}
// Lets stores be compared with NaN payloads and the sign of zero included.
std::uint64_t Bits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}

// The hardware's operations out of line, so that no value is folded at compile time.
[[gnu::noinline]] long double HardAdd(long double a, long double b) {
  return a + b;
}
[[gnu::noinline]] long double HardSub(long double a, long double b) {
  return a - b;
}
[[gnu::noinline]] long double HardMul(long double a, long double b) {
  return a * b;
}
[[gnu::noinline]] long double HardDiv(long double a, long double b) {
  return a / b;
}
[[gnu::noinline]] double HardStore(long double a) {
  // One conversion straight from the extended value, hence one rounding, which is what the soft
  // store has to reproduce.
  return static_cast<double>(a);
}
[[gnu::noinline]] int HardCompare(long double a, long double b) {
  // Packs the six answers into one number, a bit each. Equal values give 1 + 8 + 32 = 41, a
  // smaller a gives 2 + 4 + 8 = 14, and with a NaN only != holds, which gives 2.
  return (a == b) | (a != b) << 1 | (a < b) << 2 | (a <= b) << 3 | (a > b) << 4 | (a >= b) << 5;
}
int SoftCompare(TSoftExtended a, TSoftExtended b) {
  // The bits must stand in the same order as in HardCompare, since the two numbers are compared
  // whole.
  return (a == b) | (a != b) << 1 | (a < b) << 2 | (a <= b) << 3 | (a > b) << 4 | (a >= b) << 5;
}

TEST(SoftExtendedTest, ArithmeticMatchesTheHardware) {
  const std::uint64_t cases = RandomCases();
  TValues values(Seed(1));
  // One counter per operation, so that many failures of one do not use up the ten printed cases of
  // another.
  TMismatches add("+"), sub("-"), mul("*"), div("/");
  for (std::uint64_t i = 0; i < cases; ++i) {
    const TSoftExtended a = values.Any();
    // Odd passes take b close to a, for cancellation and alignment; even passes take it
    // independently, for the special values and distant exponents.
    const TSoftExtended b = i & 1 ? values.Near(a) : values.Any();
    const long double ha = Hardware(a), hb = Hardware(b);
    // Called only from within the descriptions, so the operands are formatted only for a
    // difference.
    const auto operands = [&] { return Show(a) + " " + Show(b); };
    const TSoftExtended s = a + b, d = a - b, p = a * b, q = a / b;
    const long double hs = HardAdd(ha, hb), hd = HardSub(ha, hb);
    const long double hp = HardMul(ha, hb), hq = HardDiv(ha, hb);
    add.Check(Same(s, hs),
              [&] { return operands() + " -> " + Show(s) + ", hardware " + Show(hs); });
    sub.Check(Same(d, hd),
              [&] { return operands() + " -> " + Show(d) + ", hardware " + Show(hd); });
    mul.Check(Same(p, hp),
              [&] { return operands() + " -> " + Show(p) + ", hardware " + Show(hp); });
    div.Check(Same(q, hq),
              [&] { return operands() + " -> " + Show(q) + ", hardware " + Show(hq); });
  }
}

TEST(SoftExtendedTest, ComparisonsAndWholePartsMatchTheHardware) {
  const std::uint64_t cases = RandomCases();
  TValues values(Seed(2));
  // These names hide the global C functions of the same name in this scope, so the hardware side
  // below calls them with std::.
  TMismatches compare("comparison"), trunc("Trunc"), floor("Floor"), llrint("Llrint");
  TMismatches fabs("Fabs"), kinds("IsInf/IsNan");
  for (std::uint64_t i = 0; i < cases; ++i) {
    const TSoftExtended a = values.Any();
    // Equal values and the same value's other zero or neighbour, as often as random ones.
    const TSoftExtended b = i % 4 == 0 ? a : i % 4 == 1 ? values.Near(a) : values.Any();
    const long double ha = Hardware(a), hb = Hardware(b);
    compare.Check(SoftCompare(a, b) == HardCompare(ha, hb),
                  [&] { return Show(a) + " " + Show(b); });
    trunc.Check(Same(Trunc(a), std::trunc(ha)), [&] { return Show(a) + " -> " + Show(Trunc(a)); });
    floor.Check(Same(Floor(a), std::floor(ha)), [&] { return Show(a) + " -> " + Show(Floor(a)); });
    // std::llrint follows the current rounding mode, which is to nearest even unless something
    // changes it. Llrint is expected to round that way without looking at the mode.
    llrint.Check(Llrint(a) == std::llrint(ha),
                 [&] { return Show(a) + " -> " + std::to_string(Llrint(a)); });
    fabs.Check(Same(Fabs(a), std::fabs(ha)), [&] { return Show(a); });
    kinds.Check(IsInf(a) == std::isinf(ha) && IsNan(a) == std::isnan(ha), [&] { return Show(a); });
  }
}

// Stores at the double's ends and everywhere, and loads of every kind of double and
// 64-bit integer.
TEST(SoftExtendedTest, ConversionsMatchTheHardware) {
  const std::uint64_t cases = RandomCases();
  TValues values(Seed(3));
  TMismatches store("store to double"), load("from double"), integer("from integer");
  for (std::uint64_t i = 0; i < cases; ++i) {
    const TSoftExtended a = values.Any();
    const double soft = static_cast<double>(a);
    const double hard = HardStore(Hardware(a));
    store.Check(Bits(soft) == Bits(hard), [&] { return Show(a); });

    double d;
    // One time in four the shift by 12 clears the sign and all exponent bits, which leaves a
    // subnormal double or 0. Otherwise any of the 2^64 patterns may come, though uniform bits
    // alone would hardly ever give a subnormal.
    const std::uint64_t bits = values.random().Next() >> (values.random().Below(4) == 0 ? 12 : 0);
    std::memcpy(&d, &bits, 8);
    load.Check(Same(TSoftExtended(d), static_cast<long double>(d)),
               [&] { return std::to_string(bits); });

    // The random shift spreads the integers over all lengths up to 64 bits; without it nearly all
    // would be close to the top of the range.
    const std::uint64_t u = values.random().Next() >> values.random().Below(64);
    // The same bits read as signed, which differs once the top bit is set: all ones is 2^64 - 1 as
    // u and -1 as n.
    const auto n = static_cast<std::int64_t>(u);
    integer.Check(Same(TSoftExtended(u), static_cast<long double>(u)) &&
                      Same(TSoftExtended(n), static_cast<long double>(n)) &&
                      Same(TSoftExtended(-n), static_cast<long double>(-n)),
                  [&] { return std::to_string(u); });
  }
}

#endif

// A random 64-bit word, as often one of many leading ones or many leading zeros as any: where
// the 32-bit pieces of a division or product carry most.
std::uint64_t WeightedWord(TRandom& random) {
  const std::uint64_t r = random.Next();
  switch (random.Below(4)) {
    case 0:
      // Subtracting from all ones complements the word, so a shift by n gives at least n leading
      // ones: with 60 at most 15 is subtracted, and the upper 60 bits stay set.
      return ~std::uint64_t{0} - (r >> random.Below(64));  // many ones
    case 1:
      return r >> random.Below(64);  // many zeros
    default:
      return r;
  }
}

// The two-step division that Divide uses where no instruction divides 128 bits by 64, against
// the compiler's 128-bit division: divisors with the top bit set, high halves below them,
// weighted toward the corrections (digits of all ones, divisors just above 2^63).
TEST(SoftExtendedTest, SchoolbookDivisionMatchesTheWideOne) {
  using soft_extended_detail::TUint128;
  const std::uint64_t cases = RandomCases();
  TRandom random(Seed(4));
  TMismatches division("128-by-64 division");
  const auto pick = [&] { return WeightedWord(random); };
  for (std::uint64_t i = 0; i < cases; ++i) {
    // The division expects a normalized divisor, so the top bit is forced on. A pick with many
    // leading zeros then becomes a divisor just above 2^63.
    const std::uint64_t divisor = pick() | std::uint64_t{1} << 63;
    // The high half has to be below the divisor, or the quotient would not fit in 64 bits: a high
    // half equal to the divisor would already give 2^64 or more.
    const std::uint64_t high = pick() % divisor;
    const TUint128 numerator = TUint128{high} << 64 | pick();
    std::uint64_t quotient, remainder;
    soft_extended_detail::SchoolbookDivide(high, static_cast<std::uint64_t>(numerator), divisor,
                                           quotient, remainder);
    // The casts lose nothing: the quotient is below 2^64 because of the bound on the high half,
    // and the remainder is below the divisor.
    division.Check(quotient == static_cast<std::uint64_t>(numerator / divisor) &&
                       remainder == static_cast<std::uint64_t>(numerator % divisor),
                   [&] {
                     // The 0 only fills the exponent place of Show, which serves here to print
                     // plain 64-bit words in hex.
                     return Show(0, high) + " " + Show(0, static_cast<std::uint64_t>(numerator)) +
                            " / " + Show(0, divisor);
                   });
  }
}

// The product in four 32-bit pieces that Multiply uses where no instruction gives a product's
// high half, against the compiler's 128-bit product: operands weighted toward all ones and
// all zeros in either half, where the carries between the pieces are at their largest.
TEST(SoftExtendedTest, ProductInPiecesMatchesTheWideOne) {
  using soft_extended_detail::TUint128;
  const std::uint64_t cases = RandomCases();
  TRandom random(Seed(5));
  TMismatches product("64-by-64 product");
  const auto pick = [&] { return WeightedWord(random); };
  for (std::uint64_t i = 0; i < cases; ++i) {
    const std::uint64_t a = pick(), b = pick();
    std::uint64_t high, low;
    soft_extended_detail::ProductInPieces(a, b, high, low);
    // One factor must be widened before multiplying, or the product would be cut to its low 64
    // bits. For two words of all ones it is 2^128 - 2^65 + 1, with the high half
    // 0xFFFFFFFFFFFFFFFE and the low half 1.
    const TUint128 wide = TUint128{a} * b;
    // Both halves are checked, since a carry lost between the pieces could spoil the high half and
    // leave the low one right.
    product.Check(
        high == static_cast<std::uint64_t>(wide >> 64) && low == static_cast<std::uint64_t>(wide),
        [&] { return Show(0, a) + " * " + Show(0, b); });
  }
}

}  // namespace
}  // namespace kedrow
