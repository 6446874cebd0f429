#include "core/quantity_text.h"

#include <algorithm>

#include "core/float_store.h"
#include "core/number_readers.h"
#include "core/number_text.h"
#include "core/reader_chars.h"
#include "core/suffix_factor.h"

namespace kedrow {

namespace {

// One character of the entry after the mapping: one byte, or a lead byte and its
// trail byte.
struct TChar {
  char bytes[2];
  std::size_t size;

  bool Is(char c) const { return size == 1 && bytes[0] == c; }
  bool IsDigit() const { return size == 1 && bytes[0] >= '0' && bytes[0] <= '9'; }
  // Byte by byte: cheaper than a general append for one or two bytes.
  void AppendTo(std::string& s) const {
    s.push_back(bytes[0]);
    if (size == 2) s.push_back(bytes[1]);
  }
};

constexpr TChar OneByte(char c) {
  return {{c, 0}, 1};
}
constexpr TChar kPrime = {{'\x81', '\x8C'}, 2};        // ′, the foot
constexpr TChar kDoublePrime = {{'\x81', '\x8D'}, 2};  // ″, the inch

// The full-width and typographic forms a Japanese keyboard gives become the plain
// characters the cutting rules know; every other character stays as it is (the
// full-width comma too, which is therefore a unit text of its own).
TChar MapChar(std::string_view c) {
  const auto lead = static_cast<unsigned char>(c[0]);
  if (c.size() == 1) {
    if (c[0] == '\'') return kPrime;
    if (c[0] == '"') return kDoublePrime;
    return OneByte(c[0]);
  }
  const auto trail = static_cast<unsigned char>(c[1]);
  if (lead == 0x81) {
    switch (trail) {
      case 0x7C:  // －
      case 0x5B:  // ー
        return OneByte('-');
      case 0x40:  // the ideographic space
        return OneByte(' ');
      case 0x5E:  // ／
        return OneByte('/');
      case 0x44:  // ．
        return OneByte('.');
      case 0x66:  // ’
        return kPrime;
      case 0x68:  // ”
        return kDoublePrime;
      default:
        break;
    }
  } else if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) {  // ０..９
    return OneByte(static_cast<char>('0' + (trail - 0x4F)));
  }
  return {{c[0], c[1]}, 2};
}

enum class TSegment {
  Number,  // begins with a digit or "."
  Minus,   // exactly "-"
  Space,   // exactly " "
  Slash,   // exactly "/"
  Unit,    // anything else; its text goes to SuffixFactor
};

TSegment Classify(const TChar& c) {
  if (c.IsDigit() || c.Is('.')) return TSegment::Number;
  if (c.Is('-')) return TSegment::Minus;
  if (c.Is(' ')) return TSegment::Space;
  if (c.Is('/')) return TSegment::Slash;
  return TSegment::Unit;
}

// Denominators and numerators not above this count as absent.
constexpr double kNegligible = 1e-14;

// The cutting rules and the evaluation state of one entry. Every value kept between
// steps is a double; each step is evaluated in extended and stored once.
class TQuantityReader {
 public:
  // Takes the next mapped character: it joins the current segment or ends it.
  void Take(const TChar& c) {
    if (empty_) {  // only the first character
      Start(c);
      return;
    }
    if (kind_ == TSegment::Number) {
      if (c.IsDigit() || c.Is('.')) {
        c.AppendTo(text_);
        return;
      }
      if (c.Is(',')) return;  // ‹1,000› reads as 1000
    } else if (!(c.IsDigit() || c.Is('.') || c.Is(',') || c.Is(' ') || c.Is('-'))) {
      // "/", "′", "″" and letters join a unit text; a separator that takes one more
      // character becomes a unit text (‹ in› is no inch).
      kind_ = TSegment::Unit;
      // No accepted unit text is longer than kLongestSuffix bytes, so a prefix one
      // byte longer than that decides as well as the whole text would.
      if (text_.size() <= kLongestSuffix) c.AppendTo(text_);
      return;
    }
    // The character ends the segment. Only a minus that is the very first segment
    // is a sign; it is not finished as a separator.
    if (first_end_) {
      first_end_ = false;
      if (kind_ == TSegment::Minus) {
        negative_ = true;
        Start(c);
        return;
      }
    }
    FinishSegment();
    Start(c);
  }

  // The end of the text: the last segment is finished by its own rules. Returns the
  // running total, never negative.
  double Finish() {
    if (empty_) return total_;
    switch (kind_) {
      case TSegment::Number:
        // A trailing number is millimetres; a pending whole part or numerator is
        // dropped (‹1/2› is 2).
        pending_ = NumberValue();
        total_ = StoreDouble(static_cast<long double>(total_) + pending_);
        break;
      case TSegment::Minus:
        total_ = StoreDouble(static_cast<long double>(total_) + pending_);
        break;
      case TSegment::Space:  // ‹5 › adds the whole part, 0, not the 5
        total_ = StoreDouble(static_cast<long double>(total_) + whole_);
        break;
      case TSegment::Slash:
        total_ = StoreDouble(static_cast<long double>(total_) + numerator_);
        break;
      case TSegment::Unit:
        AddUnit();
        break;
    }
    return total_;
  }

  bool negative() const { return negative_; }

 private:
  void Start(const TChar& c) {
    text_.clear();
    c.AppendTo(text_);
    kind_ = Classify(c);
    empty_ = false;
  }

  // A number segment holds only digits and full stops. StrToFloatOrZero reads ‹.5›
  // as 0.5 and ‹.› as 0, just as with a "0" put in front; two full stops give 0.
  // ReadDigitsAndPoints reads such a text exactly as StrToFloatOrZero does, faster.
  double NumberValue() const { return ReadDigitsAndPoints(text_); }

  // A segment that a following character ended.
  void FinishSegment() {
    switch (kind_) {
      case TSegment::Number:  // replaces the pending number, is not added to it
        pending_ = NumberValue();
        break;
      case TSegment::Minus:  // between numbers a minus adds: ‹5-3› is 8
        total_ = StoreDouble(static_cast<long double>(total_) + pending_);
        pending_ = 0.0;
        break;
      case TSegment::Space:  // a second space in a row takes 0 and loses the first number
        whole_ = pending_;
        pending_ = 0.0;
        break;
      case TSegment::Slash:  // a later slash replaces the numerator
        numerator_ = pending_;
        pending_ = 0.0;
        break;
      case TSegment::Unit:
        AddUnit();
        pending_ = 0.0;
        whole_ = 0.0;
        numerator_ = 0.0;
        break;
    }
  }

  // The number in front of a unit, with its whole part and fraction, in millimetres.
  void AddUnit() {
    // Step 1: a mixed fraction; a denominator of 0 (or next to it) counts as 1.
    if (numerator_ > kNegligible) {
      if (!(pending_ > kNegligible)) pending_ = 1.0;
      pending_ = StoreDouble(static_cast<long double>(numerator_) / pending_ + whole_);
    } else if (whole_ > kNegligible) {
      // Step 2: a space between two numbers adds them (‹5 3in› is 8 inches).
      pending_ = StoreDouble(static_cast<long double>(whole_) + pending_);
    }
    // Step 3: the product and the sum in extended, stored once.
    total_ = StoreDouble(static_cast<long double>(pending_) * SuffixFactor(text_) + total_);
  }

  std::string text_;  // the current segment (of a unit text, at most a prefix)
  TSegment kind_ = TSegment::Unit;
  bool empty_ = true;
  double pending_ = 0.0;    // the last number read, not yet used
  double whole_ = 0.0;      // the number a space took
  double numerator_ = 0.0;  // the number a slash took
  double total_ = 0.0;      // the millimetres finished so far
  bool negative_ = false;   // the entry began with a lone minus
  bool first_end_ = true;   // no segment has ended yet
};

}  // namespace

std::string EvaluateQuantityText(std::string_view entry, int digits, TRoundMode rule,
                                 std::string_view decimal_separator) {
  const int d = std::clamp(digits, 0, 9);
  const TRoundMode mode = rule < 0 ? rmTruncate : rule;

  // Cutting: a lead byte forms a character with the byte after it, whatever that is;
  // a lead byte at the very end is a character by itself.
  TQuantityReader reader;
  for (std::size_t i = 0; i < entry.size();) {
    const std::size_t n = ReaderCharLength(entry, i);
    reader.Take(MapChar(entry.substr(i, n)));
    i += n;
  }
  const double total = reader.Finish();

  // Rounding acts on the magnitude; the sign goes back afterwards, so rmRoundUp moves
  // a negative entry away from zero. FormatFixed writes no sign in front of zero.
  double value = RoundToDigits(total, d, mode);
  if (reader.negative()) value = -value;
  return FormatFixed(value, d, decimal_separator);
}

}  // namespace kedrow
