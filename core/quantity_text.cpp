// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/quantity_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/exact_length_text.h"
#include "core/float_store.h"
#include "core/integer_text.h"
#include "core/number_readers.h"
#include "core/reader_chars.h"
#include "core/reading_report.h"
#include "core/rounded_text.h"
#include "core/suffix_factor.h"

namespace kedrow {

namespace {

// The text of a segment other than a number: its first character and, for a unit text, no
// more than one character past kLongestSuffix bytes (a prefix that long decides as well as
// the whole text would). A fixed array: no allocation and no call per character.
class TSegmentText {
 public:
  void clear() {
    size_ = 0;
    key_ = 0;
  }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {bytes_, size_}; }
  void push_back(char c) {
    // Past kLongestSuffix bytes the key is never looked at: the shift only stays defined.
    key_ |= std::uint64_t{static_cast<unsigned char>(c)} << ((8 * size_) & 63);
    bytes_[size_++] = c;
  }
  // SuffixKey(view()), for a text of at most kLongestSuffix bytes. Gathered as the bytes
  // come: a load of the bytes just stored one by one would wait for them to reach memory.
  std::uint64_t key() const { return key_; }

 private:
  static_assert(kLongestSuffix * 8 <= 64);
  char bytes_[kLongestSuffix + 2];
  std::size_t size_ = 0;
  std::uint64_t key_ = 0;
};

// What a mapped character is to the cutting rules, in an order the tests of TChar lean on: the
// characters that continue a number first, then the separators, then the rest.
enum class TCharKind : unsigned char { Digit, Point, Comma, Space, Minus, Slash, Other };

// One character of the entry after the mapping: one byte, or a lead byte and its
// trail byte, and its kind, found once.
struct TChar {
  char bytes[2];
  unsigned char size;
  TCharKind kind;

  bool ContinuesNumber() const { return kind <= TCharKind::Point; }
  // "/", "′", "″" and letters: what joins a unit text.
  bool JoinsUnit() const { return kind >= TCharKind::Slash; }
  void AppendTo(TSegmentText& s) const {
    s.push_back(bytes[0]);
    if (size == 2) s.push_back(bytes[1]);
  }
};

constexpr TCharKind KindOf(char c) {
  if (IsAsciiDigit(c)) return TCharKind::Digit;
  switch (c) {
    case '.':
      return TCharKind::Point;
    case ',':
      return TCharKind::Comma;
    case ' ':
      return TCharKind::Space;
    case '-':
      return TCharKind::Minus;
    case '/':
      return TCharKind::Slash;
    default:
      return TCharKind::Other;
  }
}

constexpr TChar OneByte(char c) {
  return {{c, 0}, 1, KindOf(c)};
}
constexpr std::string_view kKujira = "\x8C\x7E";                         // 鯨
constexpr TChar kPrime = {{'\x81', '\x8C'}, 2, TCharKind::Other};        // ′, the foot
constexpr TChar kDoublePrime = {{'\x81', '\x8D'}, 2, TCharKind::Other};  // ″, the inch

// Every one-byte character, mapped: a look-up in place of a chain of tests per byte.
constexpr auto kOneByteChars = [] {
  std::array<TChar, 256> chars{};
  for (int b = 0; b < 256; ++b) chars[b] = OneByte(static_cast<char>(b));
  chars['\''] = kPrime;
  chars['"'] = kDoublePrime;
  return chars;
}();

// The full-width and typographic forms a Japanese keyboard gives become the plain
// characters the cutting rules know; every other character stays as it is (the
// full-width comma too, which is therefore a unit text of its own).
[[gnu::always_inline]] inline TChar MapPair(unsigned char lead, unsigned char trail) {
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
  } else if (const int digit = FullWidthDigit(lead, trail); digit >= 0) {
    return OneByte(static_cast<char>('0' + digit));
  }
  return {{static_cast<char>(lead), static_cast<char>(trail)}, 2, TCharKind::Other};
}

// The character that starts at text[at], mapped, and its length in bytes as
// ReaderCharLength cuts it: a lead byte forms a character with the byte after it, whatever
// that is; a lead byte at the very end is a character by itself.
[[gnu::always_inline]] inline TChar CharAt(std::string_view text, std::size_t at,
                                           std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (IsReaderLeadByte(lead) && at + 1 < text.size()) {
    length = 2;
    return MapPair(lead, static_cast<unsigned char>(text[at + 1]));
  }
  length = 1;
  return kOneByteChars[lead];
}

enum class TSegment {
  Number,  // begins with a digit or "."
  Minus,   // exactly "-"
  Space,   // exactly " "
  Slash,   // exactly "/"
  Unit,    // anything else; its text goes to SuffixFactor
};

constexpr TSegment Classify(const TChar& c) {
  switch (c.kind) {
    case TCharKind::Digit:
    case TCharKind::Point:
      return TSegment::Number;
    case TCharKind::Minus:
      return TSegment::Minus;
    case TCharKind::Space:
      return TSegment::Space;
    case TCharKind::Slash:
      return TSegment::Slash;
    default:
      return TSegment::Unit;
  }
}

// Denominators and numerators not above this count as absent.
constexpr double kNegligible = 1e-14;

// The arithmetic of to-mm: every value kept between steps is a double; each step is evaluated
// in extended and stored once.
struct TDoubleSteps {
  using TValue = double;
  static constexpr bool kReadsKujira = false;  // the window's reader has no 鯨尺
  using TNumberReader = TDigitsAndPointsReader;
  static bool AboveNegligible(double v) { return v > kNegligible; }
  static bool IsZero(double v) { return v == 0.0; }
  static double One() { return 1.0; }
  static double Sum(double a, double b) { return StoreDouble(static_cast<TExtended>(a) + b); }
  static double MixedFraction(double numerator, double denominator, double whole) {
    return StoreDouble(static_cast<TExtended>(numerator) / denominator + whole);
  }
  static double AddUnit(double total, double count, const TSuffixLookup& unit) {
    return StoreDouble(static_cast<TExtended>(count) * unit.mm + total);
  }
  static double Read(TDigitsAndPointsReader& number) { return number.Value(); }
  static TSuffixLookup LookUp(std::string_view unit) { return LookUpSuffix(unit); }
  static TSuffixLookup LookUp(const TSegmentText& unit) {
    return LookUpSuffixKey(unit.key(), unit.size());
  }
};

// The same steps on exact values, each number read as the decimal it writes and each unit
// taken at its exact size: nothing rounds.
//
// A number of more than 400 integer digits is not read while it is only added: every piece is
// 0 or more, so any sum it enters is beyond the double range whatever else comes. It stands in
// the steps as 10^401 + i (i counts such numbers; no number of 400 digits or fewer reaches
// 10^401), and only a mixed fraction, which divides, reads its digits.
class TExactSteps {
 public:
  using TValue = TExact;
  static constexpr bool kReadsKujira = true;
  using TNumberReader = TExactDigitsReader;

  explicit TExactSteps(TLongNumbers bound = TLongNumbers::Exact) : bound_(bound) {}

  TExact Read(TExactDigitsReader& number) {
    if (number.Huge()) {
      huge_.push_back({number.TakeDigits(), number.fraction_digits()});
      return StandInBase() + TExact::Integer(huge_.size() - 1);
    }
    if (bound_ != TLongNumbers::Exact && number.Long()) {
      cut_.push_back(number.Bound(bound_ == TLongNumbers::High));
      return cut_.back();
    }
    return number.Value();
  }
  [[gnu::always_inline]] bool AboveNegligible(const TExact& v) {
    constexpr std::uint64_t kInverse = 100000000000000;  // 10^14, kNegligible's decimal
    TExactUint128 n, d;
    const bool above = v.FastParts(n, d) && n < (TExactUint128{1} << 64)
                           ? n * kInverse > d
                           : v > TExact::Fraction(1, kInverse);
    // Before the first cut number both bounds decide alike.
    if (!cut_.empty()) [[unlikely]]
      decisions_.push_back(above);
    return above;
  }
  static bool IsZero(const TExact& v) { return v.IsZero(); }
  static TExact One() { return TExact::Integer(1); }
  // The exact reading knows the units beyond the window's reader too.
  static TSuffixLookup LookUp(std::string_view unit) { return LookUpSuffixBeyondWindow(unit); }
  static TSuffixLookup LookUp(const TSegmentText& unit) { return LookUp(unit.view()); }
  TExact Sum(const TExact& a, const TExact& b) {
    NoteHuge(a);
    NoteHuge(b);
    return a + b;
  }
  TExact MixedFraction(const TExact& numerator, const TExact& denominator, const TExact& whole) {
    NoteHuge(whole);
    for (const TExact& cut : cut_) {
      if (cut == denominator) divides_by_cut_ = true;  // the value falls as the number grows
    }
    return Resolved(numerator) / Resolved(denominator) + whole;
  }
  TExact AddUnit(TExact total, const TExact& count, const TSuffixLookup& unit) {
    NoteHuge(count);
    total.AddProduct(count, unit.size.numerator, unit.size.denominator);
    return total;
  }
  // A stand-in entered the sum: the length is beyond the double range.
  bool huge() const { return huge_sum_; }
  TBoundedReading TakeBounds() {
    return {{}, !cut_.empty(), divides_by_cut_, std::move(decisions_)};
  }

 private:
  struct THuge {
    std::string digits;
    long fraction_digits;
  };
  static const TExact& StandInBase() {
    static const TExact base = TExact::PowerOfTen(TExactDigitsReader::kHugeDigits + 1);
    return base;
  }
  static bool IsStandIn(const TExact& v) { return v.general() && v >= StandInBase(); }
  void NoteHuge(const TExact& v) {
    if (IsStandIn(v)) huge_sum_ = true;
  }
  TExact Resolved(const TExact& v) const {
    if (!IsStandIn(v)) return v;
    const THuge& h = huge_[static_cast<std::size_t>((v - StandInBase()).Floor())];
    return TExact::Decimal(h.digits, h.fraction_digits);
  }

  std::vector<THuge> huge_;
  bool huge_sum_ = false;
  TLongNumbers bound_;
  std::vector<TExact> cut_;      // the bounds that stand for long numbers
  bool divides_by_cut_ = false;  // one of them was a mixed fraction's denominator
  std::vector<bool> decisions_;  // numerators and denominators that counted, after a cut
};

// The exact steps once more, for the usual entry: each value a numerator below 2^127 over a
// denominator below 2^64, kept as they come (no common factor is sought), so that no step
// allocates or calls out. A step whose result does not fit, or a number of more than 19
// significant digits or decimals, marks the reading failed; the entry is then read again by
// TExactSteps. Both give the same value where this one does not fail: only the form differs.
struct TSmallRatio {
  TExactUint128 n = 0;
  std::uint64_t d = 1;
};

// TExactDigitsReader's reading of a number segment, for numbers a 64-bit integer holds.
class TSmallDigitsReader {
 public:
  void Add(char c) {
    if (!points_.Counts(c)) return;
    // Above this, ten times it and a digit may not fit 64 bits.
    constexpr std::uint64_t kLargest = (UINT64_MAX - 9) / 10;
    if (digits_ > kLargest) {
      too_long_ = true;
      return;
    }
    digits_ = digits_ * 10 + static_cast<unsigned>(c - '0');
  }
  // False when the number does not fit: more than 19 digits or decimals.
  bool Value(TSmallRatio& v) const {
    if (!points_.matched()) return true;  // 0, as two full stops make it
    const long fraction_digits = points_.fraction_digits();
    if (too_long_ || fraction_digits > 19) return false;
    v = {digits_, kPowersOfTen[static_cast<std::size_t>(fraction_digits)]};
    return true;
  }
  int points() const { return points_.points(); }
  bool fits() const { return !too_long_; }

 private:
  std::uint64_t digits_ = 0;
  TNumberPoints points_;
  bool too_long_ = false;
};

class TSmallExactSteps {
  using TUint = TExactUint128;

 public:
  using TValue = TSmallRatio;
  static constexpr bool kReadsKujira = true;  // it is the exact reading
  using TNumberReader = TSmallDigitsReader;

  TSmallRatio Read(const TSmallDigitsReader& number) {
    TSmallRatio v;
    if (!number.Value(v)) failed_ = true;
    return v;
  }
  static bool AboveNegligible(const TSmallRatio& v) {
    // n/d > 10^-14 is n·10^14 > d; the denominator is below 2^64, so a numerator of 2^64 or more
    // is above it, and one below 2^64 times 10^14 stays below 2^111.
    return v.n >> 64 != 0 || v.n * 100000000000000 > v.d;
  }
  static bool IsZero(const TSmallRatio& v) { return v.n == 0; }
  static TSmallRatio One() { return {1, 1}; }
  static TSuffixLookup LookUp(std::string_view unit) { return LookUpSuffixBeyondWindow(unit); }
  // The key the segment gathered finds the window's units at once, as to-mm's reader finds
  // them; only a text they do not hold is compared with the units beyond them.
  static TSuffixLookup LookUp(const TSegmentText& unit) {
    const TSuffixLookup known = LookUpSuffixKey(unit.key(), unit.size());
    return known.known ? known : LookUp(unit.view());
  }
  TSmallRatio Sum(const TSmallRatio& a, const TSmallRatio& b) {
    if (a.n == 0) return b;
    if (b.n == 0) return a;
    if (a.d == b.d) return Fitted(a.n + b.n, a.d);  // both below 2^127: no wrap
    std::uint64_t d;
    if ((a.n | b.n) >> 64 != 0 || __builtin_mul_overflow(a.d, b.d, &d)) return Failed();
    TUint n;
    if (__builtin_add_overflow(Wide(a.n, b.d), Wide(b.n, a.d), &n)) return Failed();
    return Fitted(n, d);
  }
  TSmallRatio MixedFraction(const TSmallRatio& numerator, const TSmallRatio& denominator,
                            const TSmallRatio& whole) {
    // (p/q) / (r/s) = ps / qr; the denominator is above 0 here (AddUnit makes it 1 otherwise).
    std::uint64_t d;
    if ((numerator.n | denominator.n) >> 64 != 0 ||
        __builtin_mul_overflow(numerator.d, static_cast<std::uint64_t>(denominator.n), &d)) {
      return Failed();
    }
    return Sum(Fitted(Wide(numerator.n, denominator.d), d), whole);
  }
  TSmallRatio AddUnit(const TSmallRatio& total, const TSmallRatio& count,
                      const TSuffixLookup& unit) {
    std::uint64_t d;
    if (count.n >> 64 != 0 || __builtin_mul_overflow(count.d, unit.size.denominator, &d)) {
      return Failed();
    }
    return Sum(total, Fitted(Wide(count.n, unit.size.numerator), d));
  }
  bool failed() const { return failed_; }

 private:
  // a × b of a below 2^64: one 64-bit multiplication.
  static TUint Wide(TUint a, std::uint64_t b) { return TUint{static_cast<std::uint64_t>(a)} * b; }
  TSmallRatio Fitted(TUint n, std::uint64_t d) {
    if (n >> 127 != 0) return Failed();
    return {n, d};
  }
  TSmallRatio Failed() {
    failed_ = true;
    return {};
  }
  bool failed_ = false;
};

// Where a number came from in the entry, for the reading report.
struct TSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The cutting rules and the evaluation state of one entry, over the arithmetic `A`
// (TDoubleSteps for to-mm, TExactSteps for the exact reading): both find the same pieces.
//
// With a report, the reader also notes what it could not use. The notes only read the
// state; no value depends on whether a report is kept.
template <class A>
class TQuantityReader {
  using TValue = typename A::TValue;

 public:
  TQuantityReader(std::string_view entry, TReadingReport* report, A arithmetic = A())
      : entry_(entry), report_(report), a_(std::move(arithmetic)) {}

  // The first character of the entry: it starts the first segment.
  void TakeFirst(const TChar& c) { Start(c, 0); }

  // Takes the next mapped character, which starts at entry[at], after the first: it joins
  // the current segment or ends it.
  void Take(const TChar& c, std::size_t at) {
    if (kind_ == TSegment::Number) {
      if (c.ContinuesNumber()) {
        number_.Add(c.bytes[0]);
        return;
      }
      if (c.kind == TCharKind::Comma) {  // ‹1,000› reads as 1000
        comma_ = true;
        return;
      }
    } else if (c.JoinsUnit()) {
      // "/", "′", "″" and letters join a unit text; a separator that takes one more
      // character becomes a unit text (‹ in› is no inch).
      kind_ = TSegment::Unit;
      // No accepted unit text is longer than kLongestSuffix bytes, so a prefix one
      // byte longer than that decides as well as the whole text would.
      if (text_.size() <= kLongestSuffix) {
        c.AppendTo(text_);
      } else {
        unit_cut_ = true;
      }
      return;
    }
    // The character ends the segment. Only a minus that is the very first segment
    // is a sign; it is not finished as a separator.
    if (first_end_) {
      first_end_ = false;
      if (kind_ == TSegment::Minus) {
        blanks_only_ = false;
        negative_ = true;
        Start(c, at);
        return;
      }
    }
    FinishSegment(at);
    Start(c, at);
  }

  // The end of the text: the last segment is finished by its own rules. Returns the
  // running total, never negative.
  TValue Finish() {
    if (empty_) return total_;
    const std::size_t at = entry_.size();
    switch (kind_) {
      case TSegment::Number:
        // A trailing number is millimetres; a pending whole part or numerator is
        // dropped (‹1/2› is 2).
        pending_ = NumberValue(at);
        total_ = a_.Sum(total_, pending_);
        NoteUnused(whole_, whole_at_);
        NoteUnused(numerator_, numerator_at_);
        break;
      case TSegment::Minus:
        total_ = a_.Sum(total_, pending_);
        NoteUnused(whole_, whole_at_);
        NoteUnused(numerator_, numerator_at_);
        break;
      case TSegment::Space:  // ‹5 › adds the whole part, 0, not the 5
        total_ = a_.Sum(total_, whole_);
        NoteUnused(pending_, pending_at_);
        NoteUnused(numerator_, numerator_at_);
        break;
      case TSegment::Slash:
        total_ = a_.Sum(total_, numerator_);
        NoteUnused(pending_, pending_at_);
        NoteUnused(whole_, whole_at_);
        break;
      case TSegment::Unit:
        AddUnit(at);
        break;
    }
    if constexpr (A::kReadsKujira) NoteUnusedPrefix();
    // An entry without any number reads as 0 whatever its units say.
    if (report_ != nullptr && !saw_number_) {
      *report_ = {};
      report_->Note(TReadingIssue::NoNumber, 0, entry_.size());
    }
    return total_;
  }

  bool negative() const { return negative_; }
  A& arithmetic() { return a_; }
  const typename A::TNumberReader& number() const { return number_; }

 private:
  void Start(const TChar& c, std::size_t at) {
    kind_ = Classify(c);
    text_.clear();
    if (kind_ == TSegment::Number) {
      number_ = {};
      number_.Add(c.bytes[0]);
    } else {
      c.AppendTo(text_);
    }
    empty_ = false;
    segment_begin_ = at;
    unit_cut_ = false;
    if (kind_ == TSegment::Number) saw_number_ = true;
  }

  // A number segment holds only digits and full stops. StrToFloatOrZero reads ‹.5›
  // as 0.5 and ‹.› as 0, just as with a "0" put in front; two full stops give 0.
  // The digits and points reader reads such a text exactly as StrToFloatOrZero does, as
  // it comes, without a copy of it. The segment ends at entry[end].
  TValue NumberValue(std::size_t end) {
    TValue value = a_.Read(number_);
    if (report_ != nullptr) NoteNumberText(value, end);
    return value;
  }

  // A segment that a following character, at entry[at], ended.
  void FinishSegment(std::size_t at) {
    if (report_ != nullptr && kind_ == TSegment::Minus && blanks_only_) {
      // After leading blanks a minus is no sign: ‹  -5mm› reads as 5.
      report_->Note(TReadingIssue::Skipped, segment_begin_, at - segment_begin_);
    }
    if (kind_ != TSegment::Space) blanks_only_ = false;
    switch (kind_) {
      case TSegment::Number:  // replaces the pending number, is not added to it
        pending_ = NumberValue(at);
        pending_at_ = {segment_begin_, at};
        number_waits_ = true;
        // After a length a number, not a minus, follows it: ‹3間 5 -2尺›.
        if (report_ != nullptr && dash_ == TDash::Length) dash_ = TDash::None;
        break;
      case TSegment::Minus:  // between numbers a minus adds: ‹5-3› is 8
        total_ = a_.Sum(total_, pending_);
        pending_ = TValue();
        if (report_ != nullptr) NoteMinus(at);
        number_waits_ = false;
        break;
      case TSegment::Space:  // a second space in a row takes 0 and loses the first number
        NoteUnused(whole_, whole_at_);
        whole_ = std::move(pending_);
        whole_at_ = pending_at_;
        pending_ = TValue();
        break;
      case TSegment::Slash:  // a later slash replaces the numerator
        NoteUnused(numerator_, numerator_at_);
        numerator_ = std::move(pending_);
        numerator_at_ = pending_at_;
        pending_ = TValue();
        break;
      case TSegment::Unit:
        AddUnit(at);
        pending_ = TValue();
        whole_ = TValue();
        numerator_ = TValue();
        break;
    }
  }

  // The number in front of a unit, with its whole part and fraction, in millimetres.
  // The unit segment ends at entry[end].
  void AddUnit(std::size_t end) {
    if constexpr (A::kReadsKujira) {
      if (TakeKujiraPrefix(end)) return;  // nothing waits, so nothing is added
    }
    // Step 1: a mixed fraction; a denominator of 0 (or next to it) counts as 1.
    if (a_.AboveNegligible(numerator_)) {
      if (!a_.AboveNegligible(pending_)) pending_ = A::One();
      pending_ = a_.MixedFraction(numerator_, pending_, whole_);
    } else {
      NoteUnused(numerator_, numerator_at_);  // too small to count
      if (a_.AboveNegligible(whole_)) {
        // Step 2: a space between two numbers adds them (‹5 3in› is 8 inches).
        pending_ = a_.Sum(whole_, pending_);
      } else {
        NoteUnused(whole_, whole_at_);
      }
    }
    // Step 3: the product and the sum in extended, stored once.
    const TSuffixLookup unit = LookUpUnit(end);
    total_ = a_.AddUnit(std::move(total_), pending_, unit);
    if (report_ != nullptr) {
      if (!unit.known) NoteUnknownUnit(end);
      NoteLength(unit);
    }
    number_waits_ = false;
  }

  // The '-' note: a minus that follows a length (a number and a known unit) with nothing but
  // blanks between, and that the next length follows, numbers and blanks between, separates two
  // lengths and adds them; unless they are feet and inches (‹5′-3 1/2″›, ‹5ft-3in›), as drawings
  // write one length. The state runs only with a report.
  enum class TDash {
    None,     // no length just ended
    Length,   // a length just ended
    Pending,  // a minus after a length: the next unit decides
  };
  static bool IsFoot(const TSuffixLookup& unit) {
    return unit.size.numerator == 3048 && unit.size.denominator == 10;
  }
  static bool IsInch(const TSuffixLookup& unit) {
    return unit.size.numerator == 254 && unit.size.denominator == 10;
  }
  void NoteLength(const TSuffixLookup& unit) {
    const bool length = unit.known && number_waits_;
    if (length && dash_ == TDash::Pending && !(foot_before_dash_ && IsInch(unit))) {
      report_->NoteDashAdds(dash_at_.begin, dash_at_.end - dash_at_.begin);
    }
    dash_ = length ? TDash::Length : TDash::None;
    foot_before_dash_ = length && IsFoot(unit);
  }
  void NoteMinus(std::size_t at) {
    if (dash_ == TDash::Length) {
      dash_ = TDash::Pending;
      dash_at_ = {segment_begin_, at};
    } else if (dash_ != TDash::Pending || number_waits_) {
      // A number a minus adds as millimetres between them: the minus separated no two lengths.
      dash_ = TDash::None;
    }
  }

  // The unit the segment names. The exact reading also reads 鯨尺: after a 鯨 word (鯨尺 鯨寸 鯨分
  // 鯨厘) the 寸分厘毛 that follow, and after a 鯨 prefix the 丈尺寸分厘毛, are 鯨尺's.
  TSuffixLookup LookUpUnit(std::size_t end) {
    const std::string_view text = text_.view();
    if constexpr (A::kReadsKujira) {
      if (kujira_ != TKujira::None) {
        const bool jo_or_shaku = text == "\x8F\xE4" || text == "\x8E\xDA";  // 丈 尺
        if (kujira_ == TKujira::Prefix || !jo_or_shaku) {
          if (const TSuffixLookup piece = LookUpKujiraPiece(text); piece.known) {
            prefix_open_ = false;
            return piece;
          }
        }
        if (text == "\x8A\xD4" || text == "\x92\xAC" || text == "\x97\xA2") {  // 間 町 里
          prefix_open_ = false;
          if (report_ != nullptr) {
            report_->Note(TReadingIssue::NoKujiraForm, segment_begin_, end - segment_begin_);
          }
        }
      }
      const TSuffixLookup unit = A::LookUp(text_);
      if (unit.known && text.starts_with(kKujira)) {
        prefix_open_ = false;  // ‹鯨半尺›, spelled ‹鯨0.5鯨尺›: the word is in 鯨尺 already
        if (kujira_ == TKujira::None) kujira_ = TKujira::AfterWord;
      }
      return unit;
    } else {
      (void)end;
      return A::LookUp(text_);
    }
  }

  // A 鯨 or 鯨尺 where no number waits for a unit is no unit but the prefix of a compound in
  // 鯨尺 (‹鯨4尺2寸›, ‹鯨尺4尺2寸›): true when the segment, ending at entry[end], is one. The
  // minus of a negative entry joins it, as a minus before any letter does: ‹-鯨4尺 2寸 ›, which
  // convert writes, reads back.
  bool TakeKujiraPrefix(std::size_t end) {
    if (number_waits_ || unit_cut_) return false;
    std::string_view text = text_.view();
    const bool sign = segment_begin_ == 0 && text.starts_with('-');
    const std::size_t blanks = sign ? 1 : std::min(text.find_first_not_of(' '), text.size());
    text.remove_prefix(blanks);
    if (text != kKujira && text != "\x8C\x7E\x8E\xDA") return false;  // 鯨 鯨尺
    if (sign) negative_ = true;
    NoteUnusedPrefix();
    kujira_ = TKujira::Prefix;
    prefix_open_ = true;
    prefix_at_ = {segment_begin_ + blanks, end};
    return true;
  }

  // A prefix that no piece of 鯨尺 followed says nothing: it was passed over.
  void NoteUnusedPrefix() {
    if (prefix_open_ && report_ != nullptr) {
      report_->Note(TReadingIssue::Skipped, prefix_at_.begin, prefix_at_.end - prefix_at_.begin);
    }
    prefix_open_ = false;
  }

  // A value that is dropped without being added; 0 loses nothing.
  void NoteUnused(const TValue& value, TSpan span) {
    if (report_ != nullptr && !A::IsZero(value)) {
      report_->Note(TReadingIssue::UnusedNumber, span.begin, span.end - span.begin);
    }
  }

  // A number segment that reads as 0 for its two full stops, or holds a comma that
  // separates no thousands. Only the rare cases look at the text again.
  void NoteNumberText(const TValue& value, std::size_t end) {
    const std::size_t begin = segment_begin_;
    if (A::IsZero(value) && number_.points() > 1) {
      report_->Note(TReadingIssue::NotANumber, begin, end - begin);
    }
    if (comma_) {
      comma_ = false;
      NoteStrayCommas(begin, end);
    }
  }

  // A comma is a thousands comma when it follows a digit of the whole part and three
  // digits follow it, then no digit; any other was skipped (‹1,5› reads as 15).
  [[gnu::cold]] void NoteStrayCommas(std::size_t begin, std::size_t end) {
    std::string mapped;  // the segment's characters in their plain forms
    std::vector<std::size_t> offsets;
    for (std::size_t i = begin, n = 0; i < end; i += n) {
      const TChar c = CharAt(entry_, i, n);
      mapped += c.size == 1 ? c.bytes[0] : '\x01';
      offsets.push_back(i);
    }
    auto digit = [&](std::size_t k) { return k < mapped.size() && IsAsciiDigit(mapped[k]); };
    bool after_point = false;
    for (std::size_t k = 0; k < mapped.size(); ++k) {
      if (mapped[k] == '.') after_point = true;
      if (mapped[k] != ',') continue;
      const bool thousands = !after_point && k > 0 && digit(k - 1) && digit(k + 1) &&
                             digit(k + 2) && digit(k + 3) && !digit(k + 4);
      if (!thousands) report_->Note(TReadingIssue::Skipped, offsets[k], 1);
    }
  }

  // A unit text that SuffixFactor took as millimetres because it does not know it. A
  // millimetre unit after blanks is read as what it says and is clean (‹5 mm›).
  void NoteUnknownUnit(std::size_t end) {
    const std::size_t begin = segment_begin_;
    if (text_.view().starts_with(' ') && !unit_cut_) {
      const TSuffixLookup rest = A::LookUp(text_.view().substr(1));
      if (rest.known) {
        if (rest.mm != 1.0) report_->Note(TReadingIssue::SpacedUnit, begin, end - begin);
        return;
      }
    }
    report_->Note(TReadingIssue::UnknownUnit, begin, end - begin);
  }

  std::string_view entry_;
  TReadingReport* report_;            // nullptr: no report
  TSegmentText text_;                 // the current segment other than a number
  A a_;                               // the arithmetic, and what it keeps of an entry
  typename A::TNumberReader number_;  // the current number segment
  std::size_t segment_begin_ = 0;
  TSegment kind_ = TSegment::Unit;
  bool empty_ = true;
  TValue pending_{};       // the last number read, not yet used
  TValue whole_{};         // the number a space took
  TValue numerator_{};     // the number a slash took
  TValue total_{};         // the millimetres finished so far
  bool negative_ = false;  // the entry began with a lone minus
  bool first_end_ = true;  // no segment has ended yet
  // For the report only:
  TSpan pending_at_, whole_at_, numerator_at_;  // where the three numbers were read
  bool saw_number_ = false;                     // a number segment began
  bool blanks_only_ = true;                     // every segment ended so far was a space
  bool comma_ = false;                          // the number segment dropped a comma
  bool unit_cut_ = false;                       // text_ holds only a prefix of the unit
  bool number_waits_ = false;                   // a number was read that no unit has taken yet
  // The '-' note, with a report only:
  TDash dash_ = TDash::None;
  bool foot_before_dash_ = false;  // the length before the minus ended in feet
  TSpan dash_at_;
  // 鯨尺, for the exact reading only:
  enum class TKujira { None, AfterWord, Prefix };
  TKujira kujira_ = TKujira::None;  // what the 鯨 read so far makes of the pieces after it
  bool prefix_open_ = false;        // a 鯨 prefix that no piece of 鯨尺 followed yet
  TSpan prefix_at_;
};

}  // namespace

namespace {

template <class A>
void ReadEntry(TQuantityReader<A>& reader, std::string_view entry) {
  if (entry.empty()) return;
  std::size_t n = 0;
  reader.TakeFirst(CharAt(entry, 0, n));
  for (std::size_t i = n; i < entry.size(); i += n) reader.Take(CharAt(entry, i, n), i);
}

// ReadEntry for the small exact steps, which give up once they failed: checked after every
// 256 bytes, so that a number of a million digits costs them no pass of their own.
bool ReadEntryWhileSmall(TQuantityReader<TSmallExactSteps>& reader, std::string_view entry) {
  if (entry.empty()) return true;
  constexpr std::size_t kBlock = 256;
  std::size_t n = 0;
  reader.TakeFirst(CharAt(entry, 0, n));
  for (std::size_t i = n; i < entry.size();) {
    for (const std::size_t end = std::min(entry.size(), i + kBlock); i < end; i += n) {
      reader.Take(CharAt(entry, i, n), i);
    }
    if (reader.arithmetic().failed() || !reader.number().fits()) return false;
  }
  return true;
}

}  // namespace

TQuantity ReadQuantityText(std::string_view entry, TReadingReport* report) {
  if (report != nullptr) *report = {};
  TQuantityReader<TDoubleSteps> reader(entry, report);
  ReadEntry(reader, entry);
  const double total = reader.Finish();
  return {total, reader.negative()};
}

TBoundedReading ReadBoundedLengthText(std::string_view entry, TLongNumbers bound,
                                      TReadingReport* report) {
  if (report != nullptr) *report = {};
  {  // the usual entry, without an allocation; cut == false, as no number is long
    TQuantityReader<TSmallExactSteps> small(entry, report);
    if (ReadEntryWhileSmall(small, entry)) {
      const TSmallRatio total = small.Finish();
      if (!small.arithmetic().failed()) {
        TBoundedReading reading;
        reading.length = {TExact::Ratio(total.n, total.d), small.negative()};
        return reading;
      }
    }
    if (report != nullptr) *report = {};
  }
  TQuantityReader<TExactSteps> reader(entry, report, TExactSteps(bound));
  ReadEntry(reader, entry);
  TExact total = reader.Finish();
  if (reader.arithmetic().huge()) throw FloatOverflow();
  TBoundedReading reading = reader.arithmetic().TakeBounds();
  reading.length = {std::move(total), reader.negative()};
  return reading;
}

TExactLength ReadExactLengthText(std::string_view entry, TReadingReport* report) {
  return ReadBoundedLengthText(entry, TLongNumbers::Exact, report).length;
}

std::string EvaluateQuantityText(std::string_view entry, int digits, TRoundMode rule,
                                 std::string_view decimal_separator, TReadingReport* report) {
  std::string text;
  AppendEvaluateQuantityText(text, entry, digits, rule, decimal_separator, report);
  return text;
}

void AppendEvaluateQuantityText(std::string& out, std::string_view entry, int digits,
                                TRoundMode rule, std::string_view decimal_separator,
                                TReadingReport* report) {
  const TQuantity quantity = ReadQuantityText(entry, report);

  // Rounding acts on the magnitude; the sign goes back afterwards, so rmRoundUp moves
  // a negative entry away from zero. No sign is written in front of zero.
  AppendRounded(out, quantity.mm, digits, rule, decimal_separator, quantity.negative);
}

}  // namespace kedrow
