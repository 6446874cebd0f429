// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/number_readers.h"

#include <gtest/gtest.h>

#include <string>

#include "core/float_store.h"
#include "core/reader_chars.h"
#include "tests/printable.h"

namespace kedrow {
namespace {

// The readers' lead bytes are 0x80-0x9F and 0xE0-0xFD, wider than CP932's 0x81-0x9F, 0xE0-0xFC.
TEST(ReaderCharLength, LeadBytesAtTheEdgesOfBothRanges) {
  const struct {
    unsigned char byte;
    std::size_t length;
  } kRows[] = {{0x7F, 1}, {0x80, 2}, {0x9F, 2}, {0xA0, 1}, {0xDF, 1},
               {0xE0, 2}, {0xFC, 2}, {0xFD, 2}, {0xFE, 1}, {0xFF, 1}};
  for (const auto& row : kRows) {
    const std::string text{static_cast<char>(row.byte), 'A'};
    EXPECT_EQ(ReaderCharLength(text, 0), row.length) << std::hex << int{row.byte};
    EXPECT_EQ(ReaderCharLength(text.substr(0, 1), 0), 1u) << "alone at the end";
  }
}

TEST(DeleteSpaces, DropsBlanksControlBytesAndFullWidthSpaces) {
  EXPECT_EQ(DeleteSpaces("\x81\x40mm"), "mm");
  EXPECT_EQ(DeleteSpaces("a b\x81\x40"
                         "c\td\re\nf"),
            "abcdef");
  // A half-width katakana byte (0xB1) and DEL stay; the trail byte 0x40 of a
  // two-byte character other than the space is not mistaken for '@'.
  EXPECT_EQ(DeleteSpaces("\xb1\x7f"), "\xb1\x7f");
  EXPECT_EQ(DeleteSpaces("\x82\x40 x"), "\x82\x40x");
  // A trail byte 0x20 belongs to its lead byte and is not a blank.
  EXPECT_EQ(DeleteSpaces("\x83\x20"), "\x83\x20");
  EXPECT_EQ(DeleteSpaces("a\x81"), "a\x81");  // a lead byte at the end is kept
}

TEST(DigitsAndPoints, KeepsOnlyOneByteDigitsAndFullStops) {
  EXPECT_EQ(DigitsAndPoints("1,234.5 mm"), "1234.5");
  EXPECT_EQ(DigitsAndPoints("-1e3"), "13");
  EXPECT_EQ(DigitsAndPoints("\x82\x50\x82\x51"), "");  // full-width 12
  EXPECT_EQ(DigitsAndPoints("1.2.3"), "1.2.3");
  // Trail bytes that look like digits are skipped with their lead byte.
  EXPECT_EQ(DigitsAndPoints("\x8a\x31"
                            "5\x95"),
            "5");
  // At most `most`, for a message that quotes a long line.
  EXPECT_EQ(DigitsAndPoints("1a2\x82\x50.3", 3), "12.");
  EXPECT_EQ(DigitsAndPoints("12", 5), "12");
  EXPECT_EQ(DigitsAndPoints("12", 0), "");
}

// A reader's row is named by the text it reads.
template <class Case>
requires requires(const Case& c) {
  c.text;
}
void PrintTo(const Case& c, std::ostream* os) {
  *os << '"' << test::PrintableName(c.text) << '"';
}

struct IntCase {
  const char* text;
  std::int32_t value;
};

class StrToIntOrZeroTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntOrZeroTest, ReadsDecimalAndHexadecimalIntegers) {
  EXPECT_EQ(StrToIntOrZero(GetParam().text), GetParam().value) << "text: " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrToIntOrZeroTest,
    ::testing::Values(IntCase{"", 0}, IntCase{"  42", 42}, IntCase{"42 ", 0}, IntCase{"\t42", 0},
                      IntCase{"+7", 7}, IntCase{"007", 7}, IntCase{"2147483647", 2147483647},
                      IntCase{"2147483648", 0}, IntCase{"-2147483648", -2147483647 - 1},
                      IntCase{"-2147483649", 0}, IntCase{"$1F", 31}, IntCase{"0x1f", 31},
                      IntCase{"x1F", 31}, IntCase{"X1f", 31}, IntCase{"-$10", -16},
                      IntCase{"$FFFFFFFF", -1}, IntCase{"$100000000", 0}, IntCase{"$", 0},
                      IntCase{"0x", 0}, IntCase{"1.0", 0}, IntCase{"-", 0}, IntCase{"+-1", 0},
                      IntCase{"99999999999999999999999", 0}));

struct FloatCase {
  const char* text;
  double value;
};

class StrToFloatOrZeroTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(StrToFloatOrZeroTest, ReadsNumbersOrZero) {
  EXPECT_EQ(StrToFloatOrZero(GetParam().text), GetParam().value) << "text: " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrToFloatOrZeroTest,
    ::testing::Values(FloatCase{"", 0}, FloatCase{" 2.5", 2.5}, FloatCase{"2.5 ", 0},
                      FloatCase{"1.2.3", 0}, FloatCase{"-1.5", -1.5}, FloatCase{"1e3", 1000},
                      FloatCase{"1E+3", 1000}, FloatCase{"25e-1", 2.5}, FloatCase{"e5", 0},
                      FloatCase{"1e", 0}, FloatCase{".", 0}, FloatCase{"5.", 5},
                      FloatCase{".5", 0.5}, FloatCase{"-", 0}, FloatCase{"+", 0},
                      FloatCase{"0.15", 0.15}, FloatCase{"1.005", 1.005},
                      // 19 significant digits: the decimal value rounded to extended, then
                      // to a double.
                      FloatCase{"12345678.123456789", 12345678.123456789},
                      FloatCase{"9999999999999999", 1e16},
                      // Exponents beyond the extended range: zero, not a failure.
                      FloatCase{"1e-99999", 0}, FloatCase{"0e99999", 0}));

// Reading digit by digit in extended and rounding once can differ from the correctly
// rounded double; these texts pin where the extended accumulation decides.
TEST(StrToFloatOrZero, DoubleRoundingThroughExtended) {
  // 2^53 + 1 + 2^-11 lies just above the halfway point between two doubles, but its
  // extended rounding falls exactly on the halfway point, which then ties to even.
  EXPECT_EQ(StrToFloatOrZero("9007199254740993.00048828125"), 9007199254740992.0);
  EXPECT_EQ(StrToFloatOrZero("9007199254740993.0009765625"), 9007199254740994.0);
}

TEST(StrToFloatOrZero, OverflowIsDecidedOnTheDigitsRead) {
  const std::string digits310 = "1" + std::string(309, '0');
  EXPECT_THROW(StrToFloatOrZero(digits310), FloatOverflow);
  EXPECT_THROW(StrToFloatOrZero(digits310 + ".5.5"), FloatOverflow);  // before the text is judged
  EXPECT_THROW(StrToFloatOrZero("1e309"), FloatOverflow);
  EXPECT_THROW(StrToFloatOrZero("-1e99999"), FloatOverflow);
  EXPECT_THROW(StrToFloatOrZero(std::string(6000, '9')), FloatOverflow);  // beyond extended too
  const std::string digits309 = "1" + std::string(308, '0');
  EXPECT_EQ(StrToFloatOrZero(digits309), 1e308);
  EXPECT_EQ(StrToFloatOrZero(digits309 + "x"), 0.0);  // in range, then no match
}

// Past about 4932 digits the accumulated value leaves the extended range; dividing that
// infinity by ten to the number of fraction digits must not turn it into NaN.
TEST(StrToFloatOrZero, DigitsBeyondTheExtendedRangeOverflowBehindAPointToo) {
  EXPECT_THROW(StrToFloatOrZero("0." + std::string(5000, '1')), FloatOverflow);
  EXPECT_THROW(StrToFloatOrZero("1." + std::string(5000, '0')), FloatOverflow);
  // Few significant digits behind that many zeros stay in range and fall to 0.
  EXPECT_EQ(StrToFloatOrZero("0." + std::string(5000, '0') + "1"), 0.0);
}

// The plain texts it takes are exactly those of 1 to 19 digits and at most one full stop, each
// read as ReadDigitsAndPoints reads it; any other text is left to the general reading.
TEST(ReadPlainMillimetres, TakesOnlyDigitsAndOneFullStop) {
  const std::string nineteen(19, '9');
  for (const std::string& text :
       {std::string("1234.5"), std::string("0"), std::string("12."), std::string(".5"),
        std::string("007.250"), nineteen, nineteen + ".", "." + nineteen,
        std::string("1234567890.123456789"), std::string("9999999999999999999")}) {
    double mm = -1;
    EXPECT_TRUE(ReadPlainMillimetres(text, mm)) << text;
    EXPECT_EQ(mm, ReadDigitsAndPoints(text)) << text;
  }
  // Bytes just outside the digits ('/' and ':'), bytes that wrap around below '0', and texts
  // too long, of too many digits or with a second point.
  for (const std::string& text :
       {std::string(""), std::string("."), std::string("1.2.3"), std::string("1,234"),
        std::string("12/"), std::string(":5"), std::string("5 "),
        std::string("\xFF"
                    "1"),
        std::string("1\x80"), std::string("-5"), nineteen + "9", nineteen + "9.", "0." + nineteen,
        nineteen + ".9", std::string(40, '1'), std::string("1..")}) {
    double mm = -1;
    EXPECT_FALSE(ReadPlainMillimetres(text, mm)) << test::PrintableName(text);
    EXPECT_EQ(mm, -1) << test::PrintableName(text);
  }
}

}  // namespace
}  // namespace kedrow
