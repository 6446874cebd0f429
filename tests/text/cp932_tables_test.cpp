// The per-character tables of the CP932 codec against iconv over the whole text.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/cp932_best_fit.h"
#include "text/utf8_text.h"

namespace kedrow {
namespace {

void ExpectSameDecoding(const std::string& cp932) {
  ASSERT_EQ(Cp932ToUtf8(cp932), Cp932ToUtf8ByIconv(cp932)) << testing::PrintToString(cp932);
}

void ExpectSameEncoding(const std::string& utf8) {
  bool lossy = false;
  bool reference_lossy = false;
  ASSERT_EQ(Utf8ToCp932(utf8, &lossy), Utf8ToCp932ByIconv(utf8, &reference_lossy))
      << testing::PrintToString(utf8);
  ASSERT_EQ(lossy, reference_lossy) << testing::PrintToString(utf8);
}

// Every byte and every pair, alone and between ASCII neighbours (a bad pair with an
// ASCII trail byte gives that byte back).
TEST(Cp932Tables, EveryByteAndPairDecodesAsIconvDoes) {
  for (int a = 0; a < 256; ++a) {
    ExpectSameDecoding(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) {
      const std::string pair{static_cast<char>(a), static_cast<char>(b)};
      ExpectSameDecoding(pair);
      ExpectSameDecoding("5" + pair + "m");
    }
  }
}

TEST(Cp932Tables, EveryCharacterEncodesAsIconvDoes) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string text = "1";
    AppendUtf8(text, c);
    ExpectSameEncoding(text);
  }
}

TEST(Cp932Tables, RandomBytesConvertAsIconvDoes) {
  std::mt19937_64 rng(29);
  for (int i = 0; i < 20000; ++i) {
    std::string bytes(rng() % 12, '\0');
    for (char& c : bytes) {
      // Mostly bytes that form characters, with any byte now and then.
      const auto r = rng();
      c = static_cast<char>(r % 4 == 0 ? r >> 8 : 0x80 + (r >> 8) % 0x7D);
    }
    ExpectSameDecoding(bytes);
    ExpectSameEncoding(bytes);
    ExpectSameEncoding(Cp932ToUtf8ByIconv(bytes));
  }
}

}  // namespace
}  // namespace kedrow
