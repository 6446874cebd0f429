// SPDX-License-Identifier: GPL-3.0-or-later
// ConvertFromMm per call, against the plainest loop that does the same work with
// the standard library: read the number with std::from_chars, multiply, write it
// with std::to_chars. Both read the same millimetre lines; compare the two with
// the same digits (scripts/run-bench prints the ratios).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/convert_from_mm.h"
#include "core/rounding.h"

namespace {

// Millimetre texts as a user or a document holds them: up to seven integer digits
// and three decimals, spread evenly (a fixed generator, so every run reads the same).
const std::vector<std::string>& MillimetreLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> v;
    std::uint64_t x = 88172645463325252u;
    for (int i = 0; i < 4096; ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      const std::uint64_t thousandths = x % 10000000000u;
      v.push_back(std::to_string(thousandths / 1000) + "." +
                  std::to_string(1000 + thousandths % 1000).substr(1));
    }
    return v;
  }();
  return lines;
}

// Arguments: target index, decimal places.
void BM_ConvertFromMm(benchmark::State& state) {
  const auto& lines = MillimetreLines();
  const int target = static_cast<int>(state.range(0));
  const int digits = static_cast<int>(state.range(1));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kedrow::ConvertFromMm(lines[i], target, digits, kedrow::rmTruncate));
    i = (i + 1) % lines.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// Arguments: decimal places.
void BM_BaselineFromChars(benchmark::State& state) {
  const auto& lines = MillimetreLines();
  const int digits = static_cast<int>(state.range(0));
  constexpr double kFactor = 0.1;
  char out[400];
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& line = lines[i];
    double mm = 0;
    std::from_chars(line.data(), line.data() + line.size(), mm);
    char* end =
        std::to_chars(out, out + sizeof out - 2, mm * kFactor, std::chars_format::fixed, digits)
            .ptr;
    *end++ = 'c';
    *end++ = 'm';
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
    i = (i + 1) % lines.size();
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_ConvertFromMm)
    ->ArgNames({"target", "digits"})
    ->Args({0, 0})  // mm
    ->Args({0, 9})
    ->Args({13, 0})  // in
    ->Args({13, 3})
    ->Args({20, 3})  // yard-pound compound
    ->Args({26, 0})  // feet and inches to 1/16 inch
    ->Args({43, 3})  // ri down to mo
    ->Unit(benchmark::kNanosecond);

BENCHMARK(BM_BaselineFromChars)
    ->ArgName("digits")
    ->Arg(0)
    ->Arg(3)
    ->Arg(9)
    ->Unit(benchmark::kNanosecond);
