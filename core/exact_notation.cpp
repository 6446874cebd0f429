// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/exact_notation.h"

#include <array>
#include <cfloat>
#include <cstdint>

#include "core/float_store.h"
#include "core/integer_text.h"
#include "core/suffix_factor.h"
#include "core/target_units.h"
#include "core/unit_chain.h"

namespace kedrow {

namespace {

using TUint = TExactUint128;

constexpr std::string_view kFullWidthSpace = "\x81\x40";
constexpr std::string_view kInch = "in";
constexpr std::string_view kFeetMark = "\x81\x8C-";  // ′-
constexpr std::string_view kInchMark = "\x81\x8D";   // ″

TExact SizeOf(std::string_view suffix) {
  const TSuffixLookup unit = LookUpSuffix(suffix);
  return TExact::Fraction(unit.size.numerator, unit.size.denominator);
}

// Every decimal digit of n, in order.
void AppendWhole(std::string& out, TUint n) {
  constexpr std::uint64_t kChunk = 10000000000000000000ULL;  // 10^19
  if (n <= UINT64_MAX) {
    char digits[20];
    out.append(digits, WriteDigits(digits, static_cast<std::uint64_t>(n)));
    return;
  }
  AppendWhole(out, n / kChunk);
  const std::string low = std::to_string(static_cast<std::uint64_t>(n % kChunk));
  out.append(19 - low.size(), '0');
  out += low;
}
void AppendWhole(std::string& out, const TBigInt& n) {
  out += n.str();
}

template <class TInt>
std::string WholeText(const TInt& n) {
  std::string text;
  AppendWhole(text, n);
  return text;
}

// The integer W holding `d` decimals, written with all of them: below 10^15 in fixed form
// (‹0.05› for 5 at d 2), from 10^15 up in the E form with 15 significant digits, half up.
template <class TInt>
void AppendScaled(std::string& out, const TInt& w, int d, std::string_view separator) {
  const std::string digits = WholeText(w);
  const std::size_t decimals = static_cast<std::size_t>(d);
  if (digits.size() <= decimals + 15) {
    const std::string padded = digits.size() <= decimals
                                   ? std::string(decimals + 1 - digits.size(), '0') + digits
                                   : digits;
    out.append(padded, 0, padded.size() - decimals);
    if (decimals > 0) {
      out += separator;
      out.append(padded, padded.size() - decimals, decimals);
    }
    return;
  }
  // The E form: 16 or more integer digits, kept to 15 half up on the exact digits.
  long exponent = static_cast<long>(digits.size() - decimals);  // integer digits
  std::string kept = digits.substr(0, 15);
  if (digits[15] >= '5') {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0) {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++exponent;
    } else {
      ++kept[i - 1];
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
  out += kept[0];
  if (kept.size() > 1) {
    out += separator;
    out.append(kept, 1);
  }
  out += 'E';
  AppendInteger(out, exponent - 1);
}

// A whole count as FormatGeneral writes it.
template <class TInt>
void AppendCount(std::string& out, const TInt& n, std::string_view separator) {
  AppendScaled(out, n, 0, separator);
}

TExact PowerOfTen(int d) {
  return TExact::PowerOfTen(d);
}

TExact RuleConstant(TRoundMode rule) {
  switch (rule) {
    case rmRoundUp:  // the first dropped digit 1 or more raises the last kept one
      return TExact::Fraction(9, 10);
    case rmHalfUp:
      return TExact::Fraction(1, 2);
    default:
      return TExact();
  }
}

// floor(v × scale + constant), the one place the value is rounded, handed to `write` as the
// fast integer when it fits and as cpp_int otherwise.
template <class F>
void WithFloor(const TExact& v, F&& write) {
  if (TUint whole; v.FloorFits(whole)) {
    write(whole);
  } else {
    write(v.Floor());
  }
}

bool BeyondDoubles(const TExact& v) {
  static const TExact kLargest = TExact::Integer(TBigInt(DBL_MAX));
  return v.general() && v > kLargest;
}

template <class TInt>
void AppendChain(std::string& out, TInt w, int d, const TUnitChain& chain,
                 std::string_view separator) {
  TInt scale = 1;
  for (int i = 0; i < d; ++i) scale *= 10;
  for (const TChainStep& step : chain.Steps) {
    const TInt unit = TInt(static_cast<std::uint64_t>(step.Size)) * scale;
    const TInt count = w / unit;
    if (count == 0) continue;
    AppendCount(out, count, separator);
    out += step.Suffix;
    w -= count * unit;
  }
  if (w != 0) {
    AppendScaled(out, w, d, separator);
    out += chain.LastSuffix;
  }
}

template <class TInt>
void AppendFeetInchFraction(std::string& out, const TInt& w, int denominator,
                            std::string_view separator) {
  const TInt per_foot = TInt(12 * static_cast<std::uint64_t>(denominator));
  const TInt feet = w / per_foot;
  const TInt rest = w - feet * per_foot;
  const TInt inches = rest / denominator;
  AppendCount(out, feet, separator);
  out += kFeetMark;
  AppendCount(out, inches, separator);
  if (denominator > 1) {
    auto n = static_cast<std::uint64_t>(rest - inches * denominator);
    auto e = static_cast<std::uint64_t>(denominator);
    if (n >= 1) {
      while (n % 2 == 0 && n > 1) {
        n /= 2;
        e /= 2;
      }
      out += ' ';
      AppendInteger(out, static_cast<long long>(n));
      out += '/';
      AppendInteger(out, static_cast<long long>(e));
    }
  }
  out += kInchMark;
}

}  // namespace

TExact ExactTargetUnitMm(int target) {
  const TTargetUnit& unit = TargetUnits()[static_cast<std::size_t>(target)];
  switch (unit.kind) {
    case TTargetKind::Single:
      return SizeOf(unit.label.substr(kFullWidthSpace.size()));
    case TTargetKind::FeetInchDecimal:
    case TTargetKind::FeetInchFraction:
      return SizeOf(kInch);
    case TTargetKind::YardPound:
    case TTargetKind::Japanese: {
      std::string_view last = unit.chain->LastSuffix;  // "in", "毛", "尺 "
      if (last.ends_with(' ')) last.remove_suffix(1);
      return SizeOf(last);
    }
  }
  return TExact::Integer(1);
}

void AppendExactInTarget(std::string& out, const TExact& mm, int target, int d, TRoundMode rule,
                         std::string_view separator) {
  const TTargetUnit& unit = TargetUnits()[static_cast<std::size_t>(target)];
  const TExact x = mm / ExactTargetUnitMm(target);  // in the target's (base) unit
  if (BeyondDoubles(mm) || BeyondDoubles(x)) throw FloatOverflow();
  const std::size_t size = out.size();
  try {
    switch (unit.kind) {
      case TTargetKind::Single:
        WithFloor(x * PowerOfTen(d) + RuleConstant(rule),
                  [&](const auto& w) { AppendScaled(out, w, d, separator); });
        out += unit.label.substr(kFullWidthSpace.size());
        return;
      case TTargetKind::YardPound:
      case TTargetKind::Japanese:
        WithFloor(x * PowerOfTen(d) + RuleConstant(rule),
                  [&](const auto& w) { AppendChain(out, w, d, *unit.chain, separator); });
        return;
      case TTargetKind::FeetInchDecimal: {
        // The whole feet first, the inch remainder rounded afterwards: it may read 12.
        const TExact foot = TExact::Integer(12);
        TExact feet = TExact::Integer((x / foot).Floor());
        WithFloor(feet, [&](const auto& f) { AppendCount(out, f, separator); });
        out += kFeetMark;
        WithFloor((x - feet * foot) * PowerOfTen(d) + RuleConstant(rule),
                  [&](const auto& w) { AppendScaled(out, w, d, separator); });
        out += kInchMark;
        return;
      }
      case TTargetKind::FeetInchFraction:
        WithFloor(
            x * TExact::Integer(static_cast<std::uint64_t>(unit.denominator)) +
                TExact::Fraction(1, 2),
            [&](const auto& w) { AppendFeetInchFraction(out, w, unit.denominator, separator); });
        return;
    }
  } catch (...) {
    out.resize(size);
    throw;
  }
}

std::string FormatExactInTarget(const TExact& mm, int target, int d, TRoundMode rule,
                                std::string_view separator) {
  std::string text;
  AppendExactInTarget(text, mm, target, d, rule, separator);
  return text;
}

}  // namespace kedrow
