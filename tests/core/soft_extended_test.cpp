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
#include <string>

namespace kedrow {
namespace {

// Operations per operation of the randomized comparison; KEDROW_SOFT_EXTENDED_CASES in the
// environment asks for more (.ci/run: 10^8), KEDROW_SOFT_EXTENDED_SEED for other values
// (a long run in parts).
std::uint64_t FromEnvironment(const char* name, std::uint64_t otherwise) {
  const char* text = std::getenv(name);
  return text ? std::strtoull(text, nullptr, 10) : otherwise;
}
std::uint64_t RandomCases() {
  return FromEnvironment("KEDROW_SOFT_EXTENDED_CASES", 1000000);
}
std::uint64_t Seed(std::uint64_t test) {
  return FromEnvironment("KEDROW_SOFT_EXTENDED_SEED", 0) * 3 + test;
}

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
    for (auto& s : s_) s = seed = seed * 6364136223846793005u + 1442695040888963407u;
  }
  std::uint64_t Next() {
    const std::uint64_t result = std::rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = std::rotl(s_[3], 45);
    return result;
  }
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
  static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

  explicit TValues(std::uint64_t seed) : random_(seed) {}

  TSoftExtended Any() {
    const std::uint16_t sign = random_.Next() & 1 ? 0x8000 : 0;
    const std::uint16_t field = Exponent();
    std::uint64_t m = Significand();
    // Only the encodings arithmetic makes: the integer bit is set exactly when the field is
    // not 0; the NaNs are quiet (a loaded one becomes quiet), an infinity now and then.
    if (field == 0) {
      m &= ~kIntegerBit;
    } else if (field == 0x7FFF) {
      m = random_.Below(2) ? kIntegerBit : m | kIntegerBit | kQuietBit;
    } else {
      m |= kIntegerBit;
    }
    return TSoftExtended::FromBits(sign | field, m);
  }
  TSoftExtended Near(TSoftExtended a) {
    const int field = a.sign_exponent() & 0x7FFF;
    const int delta = random_.Below(8) == 0 ? random_.Below(140) - 70 : random_.Below(5) - 2;
    const int moved = std::clamp(field + delta, 1, 0x7FFE);
    std::uint64_t m = a.significand();
    switch (random_.Below(4)) {
      case 0:
        m += random_.Next() % 16;
        break;
      case 1:
        m -= random_.Next() % 16;
        break;
      case 2:
        m ^= std::uint64_t{1} << random_.Below(64);
        break;
      default:
        m = Significand();
        break;
    }
    const std::uint16_t sign = random_.Next() & 1 ? 0x8000 : 0;
    return TSoftExtended::FromBits(sign | static_cast<std::uint16_t>(moved), m | kIntegerBit);
  }
  TRandom& random() { return random_; }

 private:
  std::uint16_t Exponent() {
    switch (random_.Below(16)) {
      case 0:
        return static_cast<std::uint16_t>(random_.Below(70));  // subnormal end
      case 1:
        return static_cast<std::uint16_t>(0x7FFF - random_.Below(70));  // overflow end
      case 2:
        return static_cast<std::uint16_t>(16383 - 1022 - 70 + random_.Below(140));
      case 3:
        return static_cast<std::uint16_t>(16383 + 1023 - 20 + random_.Below(40));
      case 4:
        return static_cast<std::uint16_t>(random_.Below(0x8000));
      default:
        return static_cast<std::uint16_t>(16383 - 80 + random_.Below(160));
    }
  }
  std::uint64_t Significand() {
    std::uint64_t m = random_.Next();
    switch (random_.Below(8)) {
      case 0:
        m >>= random_.Below(64);
        break;  // few bits: ties
      case 1:
        m = (m >> random_.Below(64)) << random_.Below(64);
        break;  // sparse
      case 2:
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

// Only where long double is the x87 format is there hardware to compare with.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384

long double Hardware(TSoftExtended x) {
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
  return std::memcmp(&soft, &hard, 10) == 0;
}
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
  return static_cast<double>(a);
}
[[gnu::noinline]] int HardCompare(long double a, long double b) {
  return (a == b) | (a != b) << 1 | (a < b) << 2 | (a <= b) << 3 | (a > b) << 4 | (a >= b) << 5;
}
int SoftCompare(TSoftExtended a, TSoftExtended b) {
  return (a == b) | (a != b) << 1 | (a < b) << 2 | (a <= b) << 3 | (a > b) << 4 | (a >= b) << 5;
}

// Counts and reports the first few differences of one operation.
class TMismatches {
 public:
  explicit TMismatches(const char* operation) : operation_(operation) {}
  // `what` describes the case; it is called only for a difference.
  template <typename TWhat>
  void Check(bool same, const TWhat& what) {
    if (same) return;
    if (++count_ <= 10) ADD_FAILURE() << operation_ << ": " << what();
  }
  ~TMismatches() { EXPECT_EQ(count_, 0u) << operation_ << " differs from the hardware"; }

 private:
  const char* operation_;
  std::uint64_t count_ = 0;
};

TEST(SoftExtendedTest, ArithmeticMatchesTheHardware) {
  const std::uint64_t cases = RandomCases();
  TValues values(Seed(1));
  TMismatches add("+"), sub("-"), mul("*"), div("/");
  for (std::uint64_t i = 0; i < cases; ++i) {
    const TSoftExtended a = values.Any();
    const TSoftExtended b = i & 1 ? values.Near(a) : values.Any();
    const long double ha = Hardware(a), hb = Hardware(b);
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
    const std::uint64_t bits = values.random().Next() >> (values.random().Below(4) == 0 ? 12 : 0);
    std::memcpy(&d, &bits, 8);
    load.Check(Same(TSoftExtended(d), static_cast<long double>(d)),
               [&] { return std::to_string(bits); });

    const std::uint64_t u = values.random().Next() >> values.random().Below(64);
    const auto n = static_cast<std::int64_t>(u);
    integer.Check(Same(TSoftExtended(u), static_cast<long double>(u)) &&
                      Same(TSoftExtended(n), static_cast<long double>(n)) &&
                      Same(TSoftExtended(-n), static_cast<long double>(-n)),
                  [&] { return std::to_string(u); });
  }
}

#endif

}  // namespace
}  // namespace kedrow
