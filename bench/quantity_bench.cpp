// SPDX-License-Identifier: GPL-3.0-or-later
// EvaluateQuantityText on the kinds of entry users type, and on long entries to show
// the time grows linearly with the length.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/quantity_text.h"

namespace kedrow {
namespace {

// ‹123.4mm›, ‹5′-3 1/2″›, ‹1丈2尺3寸› in CP932.
const std::string kSimple = "123.4mm";
const std::string kFeetInch = "5\x81\x8C-3 1/2\x81\x8D";
const std::string kJapanese =
    "1\x8F\xE4"
    "2\x8E\xDA"
    "3\x90\xA1";

void BM_QuantitySimple(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EvaluateQuantityText(kSimple, 2, rmHalfUp));
}
BENCHMARK(BM_QuantitySimple);

void BM_QuantityFeetInch(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EvaluateQuantityText(kFeetInch, 2, rmHalfUp));
}
BENCHMARK(BM_QuantityFeetInch);

void BM_QuantityJapanese(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EvaluateQuantityText(kJapanese, 2, rmHalfUp));
}
BENCHMARK(BM_QuantityJapanese);

// The three in turn, as the editor meets them line after line.
void BM_QuantityMixedCorpus(benchmark::State& state) {
  const std::string* corpus[] = {&kSimple, &kFeetInch, &kJapanese};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(EvaluateQuantityText(*corpus[i], 2, rmHalfUp));
    i = i == 2 ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuantityMixedCorpus);

// Baseline for the ratios: the C library reading the bare number of the simple entry.
void BM_BaselineStrtod(benchmark::State& state) {
  const std::string number = "123.4";
  for (auto _ : state) benchmark::DoNotOptimize(std::strtod(number.c_str(), nullptr));
}
BENCHMARK(BM_BaselineStrtod);

// Long entries of each shape, 1 KB to 16 MB: the reported complexity must be O(N).
std::string Repeat(const std::string& piece, std::size_t size) {
  std::string text;
  text.reserve(size + piece.size());
  while (text.size() < size) text += piece;
  return text;
}

void LongEntry(benchmark::State& state, const std::string& piece) {
  const std::string entry = Repeat(piece, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(EvaluateQuantityText(entry, 2, rmHalfUp));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(entry.size()));
  state.SetComplexityN(static_cast<std::int64_t>(entry.size()));
}

void BM_QuantityLongMixed(benchmark::State& state) {
  LongEntry(state, kFeetInch + " " + kJapanese + " " + kSimple + " ");
}
void BM_QuantityLongUnitText(benchmark::State& state) {
  LongEntry(state, "xyz");  // one unit segment of the whole length
}
void BM_QuantityLongNumber(benchmark::State& state) {
  LongEntry(state, "0,");  // one number segment, commas dropped
}
BENCHMARK(BM_QuantityLongMixed)->RangeMultiplier(16)->Range(1 << 10, 1 << 24)->Complexity(benchmark::oN);
BENCHMARK(BM_QuantityLongUnitText)->RangeMultiplier(16)->Range(1 << 10, 1 << 24)->Complexity(benchmark::oN);
BENCHMARK(BM_QuantityLongNumber)->RangeMultiplier(16)->Range(1 << 10, 1 << 24)->Complexity(benchmark::oN);

}  // namespace
}  // namespace kedrow
