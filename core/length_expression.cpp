// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/length_expression.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/exact_length_text.h"
#include "core/reader_chars.h"

namespace kedrow {

namespace {

enum class TOperator { Add, Subtract, Multiply, Divide, Negate, Keep, Open };

// One character of the text: where it starts and its bytes.
struct TCharAt {
  std::size_t at = 0;
  std::string_view bytes;

  bool Is(std::string_view c) const { return bytes == c; }
  bool IsAny(std::initializer_list<std::string_view> cs) const {
    for (const std::string_view c : cs) {
      if (bytes == c) return true;
    }
    return false;
  }
  bool IsDigit() const {
    if (bytes.size() == 1) return bytes[0] >= '0' && bytes[0] <= '9';
    return bytes.size() == 2 && bytes[0] == '\x82' &&
           static_cast<unsigned char>(bytes[1]) >= 0x4F &&
           static_cast<unsigned char>(bytes[1]) <= 0x58;  // ０..９
  }
  bool IsBlank() const { return IsAny({" ", "\x81\x40"}); }
  bool IsMinus() const { return IsAny({"-", "\x81\x7C", "\x81\x5B"}); }     // - － (−) ー
  bool IsSlash() const { return IsAny({"/", "\x81\x5E"}); }                 // / ／
  bool IsFeetMark() const { return IsAny({"\x81\x8C", "'", "\x81\x66"}); }  // ′ ' ’
};

// The characters of a plain number: digits, full stops, commas, blanks and fraction bars.
bool IsPlainNumberChar(const TCharAt& c) {
  return c.IsDigit() || c.IsBlank() || c.IsSlash() || c.IsAny({".", "\x81\x44", ","});
}

// An ASCII character that is no operator, parenthesis, blank or slash: it only joins an operand.
bool IsPlainAscii(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x80 && std::string_view("+-*/() ").find(c) == std::string_view::npos;
}

// What the scanner finds, in order.
class TTokenSink {
 public:
  virtual ~TTokenSink() = default;
  // Returns false to stop the scan.
  virtual bool Operand(std::size_t begin, std::size_t end) = 0;
  virtual bool Operator(TOperator op, std::size_t begin, std::size_t size) = 0;
  virtual bool Close(std::size_t begin, std::size_t size) = 0;
};

// Cuts the text into operands and operators by the rules of the header; an operand is the run
// of characters between two operators, blanks at its ends dropped (empty runs are none).
// A minus or plus where an operand is expected is a sign (Negate, Keep).
void Scan(std::string_view text, TTokenSink& sink) {
  bool expect_operand = true;
  TCharAt before_previous, previous;  // the two characters before the current one
  bool have_previous = false, have_before_previous = false;

  // The run's first and last characters that are not blanks, kept as the scan goes, so that a
  // long operand is walked once.
  std::size_t first = std::string_view::npos, last_end = 0;
  auto flush = [&]() {
    if (first == std::string_view::npos) return true;  // blanks only, or nothing
    const std::size_t b = first;
    first = std::string_view::npos;
    expect_operand = false;
    return sink.Operand(b, last_end);
  };

  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = ReaderCharLength(text, i);
    const TCharAt c{i, text.substr(i, n)};
    const std::size_t next_at = i + n;
    // Most characters are digits and letters, which only join the run.
    bool joins = n == 1 && IsPlainAscii(text[i]);
    if (!joins) {
      auto next_is_digit = [&] {
        if (next_at >= text.size()) return false;
        return TCharAt{next_at, text.substr(next_at, ReaderCharLength(text, next_at))}.IsDigit();
      };
      auto previous_is_feet = [&] {
        if (!have_previous) return false;
        if (previous.IsFeetMark()) return true;
        return previous.Is("t") && have_before_previous && before_previous.Is("f");
      };

      std::optional<TOperator> op;
      bool close = false;
      if (c.IsAny({"+", "\x81\x7B"})) {
        op = TOperator::Add;
      } else if (c.IsMinus()) {
        if (previous_is_feet() && next_is_digit()) {
          // the feet-inch separator: part of the operand
        } else {
          op = TOperator::Subtract;
        }
      } else if (c.IsAny({"*", "\x81\x7E", "\x81\x96"})) {
        op = TOperator::Multiply;
      } else if (c.IsSlash() || c.Is("\x81\x80")) {
        const bool bar = c.IsSlash() && have_previous && previous.IsDigit() && next_is_digit();
        if (!bar) op = TOperator::Divide;
      } else if (c.IsAny({"(", "\x81\x69"})) {
        op = TOperator::Open;
      } else if (c.IsAny({")", "\x81\x6A"})) {
        close = true;
      }

      if (op || close) {
        if (!flush()) return;
        if (close) {
          if (!sink.Close(i, n)) return;
          expect_operand = false;
        } else {
          if (*op == TOperator::Subtract && expect_operand) op = TOperator::Negate;
          if (*op == TOperator::Add && expect_operand) op = TOperator::Keep;
          if (!sink.Operator(*op, i, n)) return;
          expect_operand = true;
        }
      } else {
        joins = !c.IsBlank();
      }
    }
    if (joins) {
      if (first == std::string_view::npos) first = i;
      last_end = next_at;
    }
    before_previous = previous;
    have_before_previous = have_previous;
    previous = c;
    have_previous = true;
    i = next_at;
  }
  flush();
}

// Stops at the first operator that is not a sign in front, or a parenthesis.
class TOperatorFinder final : public TTokenSink {
 public:
  bool found = false;
  bool Operand(std::size_t, std::size_t) override { return true; }
  bool Operator(TOperator op, std::size_t, std::size_t) override {
    found = op != TOperator::Negate && op != TOperator::Keep;
    return !found;
  }
  bool Close(std::size_t, std::size_t) override {
    found = true;
    return false;
  }
};

int Precedence(TOperator op) {
  switch (op) {
    case TOperator::Add:
    case TOperator::Subtract:
      return 1;
    case TOperator::Multiply:
    case TOperator::Divide:
      return 2;
    case TOperator::Negate:
    case TOperator::Keep:
      return 3;
    case TOperator::Open:
      break;
  }
  return 0;
}

struct TOperand {
  TExact value;  // signed: millimetres, or the count
  bool plain;
};

struct TPendingOperator {
  TOperator op;
  std::size_t begin;
  std::size_t size;
};

// The operator-precedence evaluation on two stacks: no recursion, however deep the
// parentheses.
class TEvaluator final : public TTokenSink {
 public:
  TEvaluator(std::string_view text, TReadingReport* report) : text_(text), report_(report) {}

  bool Operand(std::size_t begin, std::size_t end) override {
    if (!expect_operand_) {
      throw TExpressionError(TExpressionFault::MissingOperator, begin, end - begin);
    }
    values_.push_back(Read(begin, end));
    Bound(values_.back().value, begin, end - begin);
    expect_operand_ = false;
    last_ = {TOperator::Open, begin, end - begin};
    return true;
  }

  bool Operator(TOperator op, std::size_t begin, std::size_t size) override {
    const bool prefix = op == TOperator::Negate || op == TOperator::Keep || op == TOperator::Open;
    if (prefix && !expect_operand_) {
      throw TExpressionError(TExpressionFault::MissingOperator, begin, size);
    }
    if (!prefix) {
      if (expect_operand_) throw TExpressionError(TExpressionFault::NoOperandBefore, begin, size);
      // Left to right within a group: an operator of the same group applies first.
      while (!operators_.empty() && operators_.back().op != TOperator::Open &&
             Precedence(operators_.back().op) >= Precedence(op)) {
        Apply();
      }
    }
    operators_.push_back({op, begin, size});
    last_ = operators_.back();
    expect_operand_ = true;
    return true;
  }

  bool Close(std::size_t begin, std::size_t size) override {
    if (expect_operand_) {
      // ‹()›, ‹(1 +)›: what the parenthesis closes has no last operand; ‹)› at the start
      // follows nothing at all.
      if (last_.size == 0) throw TExpressionError(TExpressionFault::NoOperandBefore, begin, size);
      throw TExpressionError(TExpressionFault::NoOperandAfter, last_.begin, last_.size);
    }
    while (!operators_.empty() && operators_.back().op != TOperator::Open) Apply();
    if (operators_.empty()) {
      throw TExpressionError(TExpressionFault::UnopenedParenthesis, begin, size);
    }
    operators_.pop_back();
    last_ = {TOperator::Open, begin, size};
    return true;
  }

  TOperand Finish() {
    if (expect_operand_) {
      throw TExpressionError(TExpressionFault::NoOperandAfter, last_.begin, last_.size);
    }
    while (!operators_.empty()) {
      if (operators_.back().op == TOperator::Open) {
        const TPendingOperator& open = operators_.back();
        throw TExpressionError(TExpressionFault::UnclosedParenthesis, open.begin, open.size);
      }
      Apply();
    }
    return std::move(values_.back());
  }

 private:
  // One operand: a plain number, or a length as convert reads it. A plain number is read with
  // a millimetre unit behind it, so that its fraction bar divides (‹1/2› is a half, where to-mm
  // would read a lone 2).
  TOperand Read(std::size_t begin, std::size_t end) {
    const std::string_view piece = text_.substr(begin, end - begin);
    bool plain = false;
    bool digit = false;
    for (std::size_t i = 0; i < piece.size();) {
      const std::size_t n = ReaderCharLength(piece, i);
      const TCharAt c{i, piece.substr(i, n)};
      plain = IsPlainNumberChar(c);
      if (!plain) break;
      digit = digit || c.IsDigit();
      i += n;
    }
    plain = plain && digit;
    TReadingReport piece_report;
    TReadingReport* r = report_ != nullptr ? &piece_report : nullptr;
    TExactLength length;
    if (plain) {
      std::string with_unit(piece);
      with_unit += "mm";
      length = ReadExactLengthText(with_unit, r);
    } else {
      length = ReadExactLengthText(piece, r);
    }
    if (r != nullptr && !piece_report.clean()) {
      // The piece's first problem at its place in the whole text, and the others counted.
      const std::size_t at = std::min(piece_report.begin, piece.size());
      report_->Note(piece_report.issue, begin + at, std::min(piece_report.size, piece.size() - at));
      const int more = piece_report.count - 1;
      report_->count = report_->count > TReadingReport::kMaxCount - more ? TReadingReport::kMaxCount
                                                                         : report_->count + more;
    }
    return {length.negative ? -length.mm : std::move(length.mm), plain};
  }

  static void Bound(const TExact& v, std::size_t begin, std::size_t size) {
    if (v.Bits() > kMaxExpressionBits) {
      throw TExpressionError(TExpressionFault::TooLarge, begin, size);
    }
  }

  void Apply() {
    const TPendingOperator o = operators_.back();
    operators_.pop_back();
    if (o.op == TOperator::Negate || o.op == TOperator::Keep) {
      if (o.op == TOperator::Negate) values_.back().value = -values_.back().value;
      return;
    }
    TOperand b = std::move(values_.back());
    values_.pop_back();
    TOperand& a = values_.back();
    switch (o.op) {
      case TOperator::Add:
        a.value = a.value + b.value;
        a.plain = a.plain && b.plain;
        break;
      case TOperator::Subtract:
        a.value = a.value - b.value;
        a.plain = a.plain && b.plain;
        break;
      case TOperator::Multiply:
        if (!a.plain && !b.plain) {
          throw TExpressionError(TExpressionFault::LengthTimesLength, o.begin, o.size);
        }
        a.value = a.value * b.value;
        a.plain = a.plain && b.plain;
        break;
      case TOperator::Divide:
        if (a.plain && !b.plain) {
          throw TExpressionError(TExpressionFault::PlainByLength, o.begin, o.size);
        }
        if (b.value.IsZero()) {
          throw TExpressionError(TExpressionFault::DivisionByZero, o.begin, o.size);
        }
        a.value = a.value / b.value;
        a.plain = a.plain == b.plain;  // a count of lengths, or a count divided
        break;
      default:
        break;
    }
    Bound(a.value, o.begin, o.size);
  }

  std::string_view text_;
  TReadingReport* report_;
  std::vector<TOperand> values_;
  std::vector<TPendingOperator> operators_;
  bool expect_operand_ = true;
  TPendingOperator last_{TOperator::Open, 0, 0};  // the last token, for the messages
};

}  // namespace

bool EvaluateLengthExpression(std::string_view cp932_text, TExpressionValue& value,
                              TReadingReport* report) {
  TOperatorFinder finder;
  Scan(cp932_text, finder);
  if (!finder.found) return false;

  TReadingReport line_report;
  TEvaluator evaluator(cp932_text, report != nullptr ? &line_report : nullptr);
  Scan(cp932_text, evaluator);
  TOperand result = evaluator.Finish();
  value.negative = result.value.Sign() < 0;
  value.magnitude = value.negative ? -result.value : std::move(result.value);
  value.plain = result.plain;
  if (report != nullptr) *report = line_report;
  return true;
}

TExact ExactMillimetres(std::string_view cp932_text, TReadingReport* report) {
  TExpressionValue value;
  if (EvaluateLengthExpression(cp932_text, value, report)) {
    return value.negative ? -value.magnitude : std::move(value.magnitude);
  }
  TExactLength length = ReadExactLengthText(cp932_text, report);
  return length.negative ? -length.mm : std::move(length.mm);
}

}  // namespace kedrow
