// SPDX-License-Identifier: GPL-3.0-or-later
// Converting a selection of many lines, against converting the same lines one by
// one without cutting or reassembly: the difference is what the cutting costs.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/convert_from_mm.h"
#include "lines/selection_convert.h"

namespace {

constexpr int kCentimetres = 1;
constexpr int kTwoDecimals = 2;
constexpr kedrow::TRoundMode kTruncate = kedrow::rmTruncate;

// Millimetre lines of varied length, CR LF after each, as a document selects them.
std::vector<std::string> MillimetreLines(int count) {
  std::vector<std::string> lines;
  lines.reserve(count);
  for (int i = 0; i < count; ++i) {
    lines.push_back(std::to_string(i * 37 % 100000) + "." + std::to_string(i % 1000));
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void BM_ConvertSelection(benchmark::State& state) {
  const std::string selection = Joined(MillimetreLines(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    kedrow::TSelectionConversion out =
        kedrow::ConvertSelection(selection, [](std::string_view piece, std::string& out) {
          kedrow::AppendConvertFromMm(out, piece, kCentimetres, kTwoDecimals, kTruncate);
        });
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(selection.size()));
}

// Baseline: the converter alone over the same lines, results appended.
void BM_ConvertLinesAlone(benchmark::State& state) {
  const std::vector<std::string> lines = MillimetreLines(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string out;
    for (const std::string& line : lines) {
      kedrow::AppendConvertFromMm(out, line, kCentimetres, kTwoDecimals, kTruncate);
      out += "\r\n";
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ConvertLinesAlone)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertSelection)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// What the reading report costs the selection conversion, which always asks for it: the same
// lines converted with and without it (range 0: 0 without, 1 with; range 1: 0 millimetres to
// centimetres, 1 lengths with units to millimetres). Clean lines, as most selections are.
void BM_AppendConvertWithReport(benchmark::State& state) {
  const bool with_report = state.range(0) != 0;
  const bool to_mm = state.range(1) != 0;
  static const char* const kUnits[] = {"m", "cm", "mm", "in", "ft"};
  std::vector<std::string> lines = MillimetreLines(100'000);
  if (to_mm) {
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] += kUnits[i % std::size(kUnits)];
  }
  const kedrow::TConversion conversion(
      to_mm ? kedrow::TDirection::ToMm : kedrow::TDirection::FromMm, kCentimetres, kTwoDecimals,
      kedrow::rmTruncate);
  kedrow::TReadingReport report;
  std::size_t misread = 0;
  for (auto _ : state) {
    std::string out;
    for (const std::string& line : lines) {
      kedrow::AppendConvert(out, conversion, line, with_report ? &report : nullptr);
      if (with_report && !report.clean()) ++misread;
      out += "\r\n";
    }
    benchmark::DoNotOptimize(out);
  }
  benchmark::DoNotOptimize(misread);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

BENCHMARK(BM_AppendConvertWithReport)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"report", "to_mm"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
