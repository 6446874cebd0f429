// SPDX-License-Identifier: GPL-3.0-or-later
// Long inputs at 1 MB and 10 MB: a single-line millimetre text, a quantity text and a
// selection of up to a million lines. Time per byte must not grow with the length;
// the baseline is counting the line feeds of the same bytes, one pass and no more.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/convert_from_mm.h"
#include "core/float_store.h"
#include "core/quantity_text.h"
#include "lines/selection_convert.h"

namespace kedrow {
namespace {

constexpr std::int64_t kMegabyte = 1 << 20;

std::string Repeat(std::string_view piece, std::int64_t size) {
  std::string text;
  text.reserve(static_cast<std::size_t>(size) + piece.size());
  while (static_cast<std::int64_t>(text.size()) < size) text += piece;
  return text;
}

void Sized(benchmark::State& state, const std::string& text) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Calls `f` and swallows the FloatOverflow a text of millions of digits ends in.
template <typename F>
void Run(F&& f) {
  try {
    benchmark::DoNotOptimize(f());
  } catch (const FloatOverflow&) {
  }
}

void BM_LongBaselineCountLines(benchmark::State& state) {
  const std::string text = Repeat("12.5mm\r\n", state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '\n'));
  Sized(state, text);
}

// ConvertFromMm: only digits (the value leaves the double range: overflow), a point and
// zeros (read to the end: 0), and a line of words and numbers whose points make it no number.
void BM_LongMmDigits(benchmark::State& state) {
  const std::string text = Repeat("1234567890", state.range(0));
  for (auto _ : state) Run([&] { return ConvertFromMm(text, 1, 2, rmHalfUp); });
  Sized(state, text);
}
void BM_LongMmZeros(benchmark::State& state) {
  const std::string text = "0." + Repeat("0", state.range(0));
  for (auto _ : state) Run([&] { return ConvertFromMm(text, 43, 3, rmHalfUp); });
  Sized(state, text);
}
void BM_LongMmWords(benchmark::State& state) {
  const std::string text = Repeat("12.5 mm, \x82\x50\x82\x51 ", state.range(0));  // "１２"
  for (auto _ : state) Run([&] { return ConvertFromMm(text, 13, 9, rmRoundUp); });
  Sized(state, text);
}

// EvaluateQuantityText: many short segments of every kind, and one number of millions of digits.
void BM_LongQuantityPieces(benchmark::State& state) {
  const std::string text =
      Repeat("1m50cm 5\x81\x8C-3 1/2\x81\x8D 1\x8F\xE4 2\x8E\xDA \x82\x54\x81\x44\x82\x54 ",
             state.range(0));
  for (auto _ : state) Run([&] { return EvaluateQuantityText(text, 2, rmHalfUp); });
  Sized(state, text);
}
void BM_LongQuantityNumber(benchmark::State& state) {
  const std::string text = "0." + Repeat("1234567890", state.range(0)) + "mm";
  for (auto _ : state) Run([&] { return EvaluateQuantityText(text, 2, rmHalfUp); });
  Sized(state, text);
}

// ConvertSelection: lines of about 10 bytes, so 1 MB is about 100,000 lines and 10 MB about
// a million; converted by ConvertFromMm as the editor does, or only cut and put back.
void BM_LongSelectionConverted(benchmark::State& state) {
  const std::string text = Repeat("12345.678\r\n", state.range(0));
  for (auto _ : state) {
    Run([&] {
      return ConvertSelection(text, [](std::string_view piece, std::string& out) {
        AppendConvertFromMm(out, piece, 1, 2, rmTruncate);
      });
    });
  }
  Sized(state, text);
}
void BM_LongSelectionCutOnly(benchmark::State& state) {
  const std::string text = Repeat("12345.678\r\n\r\n", state.range(0));
  for (auto _ : state) {
    Run([&] { return ConvertSelection(text, [](std::string_view, std::string&) {}); });
  }
  Sized(state, text);
}
// No CR LF at all, only lone CRs and LFs: one piece of the whole length.
void BM_LongSelectionOnePiece(benchmark::State& state) {
  const std::string text = Repeat("\n\r12", state.range(0));
  for (auto _ : state) {
    Run([&] { return ConvertSelection(text, [](std::string_view, std::string&) {}); });
  }
  Sized(state, text);
}

#define KEDROW_LONG(name) \
  BENCHMARK(name)->Arg(kMegabyte)->Arg(10 * kMegabyte)->Unit(benchmark::kMillisecond)
KEDROW_LONG(BM_LongBaselineCountLines);
KEDROW_LONG(BM_LongMmDigits);
KEDROW_LONG(BM_LongMmZeros);
KEDROW_LONG(BM_LongMmWords);
KEDROW_LONG(BM_LongQuantityPieces);
KEDROW_LONG(BM_LongQuantityNumber);
KEDROW_LONG(BM_LongSelectionConverted);
KEDROW_LONG(BM_LongSelectionCutOnly);
KEDROW_LONG(BM_LongSelectionOnePiece);

}  // namespace
}  // namespace kedrow
