// SPDX-License-Identifier: GPL-3.0-or-later
// A block's conversion that runs out of memory at any allocation goes on from where it stopped
// with the very results and messages of one that never stopped: what -j relies on when a thread
// runs short. This program's operator new fails on command, once, at the N-th allocation, for
// every N a block's conversion makes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/line_converter.h"
#include "cli/line_filter.h"

namespace {

// The allocations left before the one that fails; negative: none fails.
std::atomic<long> allocations_before_failure{-1};
std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1);
  if (allocations_before_failure.fetch_sub(1) == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size > 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
// GCC takes the malloc above for another allocator's memory.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace kedrow::cli {
namespace {

struct TResult {
  std::string out;
  std::vector<TLineMessage> messages;
  long long lines = 0;
  bool failed = false;
};

// Converts `text` as one block of -j's, the allocation `fail_at` failing (none when negative),
// and goes on after it as the reading thread does.
TResult ConvertFailingAt(const TParsedCommandLine& parsed, std::string text, long fail_at) {
  TResult r;
  r.out.reserve(16);
  TLineConverter converter(parsed.options, -1);
  converter.RestartNumbering(true);
  converter.CollectMessages(&r.messages);
  TBlockProgress progress;
  const std::atomic<bool> stop = false;
  allocations_before_failure = fail_at;
  for (;;) {
    try {
      ConvertBlock(std::span<char>(text.data(), text.size()), converter, r.out, progress, stop);
      break;
    } catch (const std::bad_alloc&) {
      allocations_before_failure = -1;
      while (!r.messages.empty() && r.messages.back().line == converter.lines()) {
        r.messages.pop_back();
      }
    }
  }
  allocations_before_failure = -1;
  r.lines = converter.lines();
  r.failed = converter.failed();
  return r;
}

TEST(ConvertBlock, GoesOnAfterAnyFailedAllocationAsIfNoneFailed) {
  // Lines crossed into CP932 in place (尺, µ), with '?' (½) and with messages; all three breaks;
  // an overflowing line; a header under --header.
  const std::string text = "5 furlongs\n1\u5C3A2\u5BF8\r\n\u00BDin\r3\u00B5m\n\nbanana\n" +
                           std::string(320, '9') + "m\n1.2.3\r\n12 ft 3 in\n\u4E08\u5C3A\n";
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"to-mm", "-d", "2"},
        std::vector<const char*>{"to-mm", "--strict", "--header"},
        std::vector<const char*>{"convert", "-t", "shaku-mo", "-d", "3"},
        std::vector<const char*>{"from-mm", "-t", "ft-in-1/16", "-q"}}) {
    const TParsedCommandLine parsed = ParseCommandLine(args);
    ASSERT_EQ(parsed.error, "");
    const long before = allocations.load();
    const TResult whole = ConvertFailingAt(parsed, text, -1);
    const long count = allocations.load() - before;
    ASSERT_GT(count, 5) << args[0];
    for (long n = 0; n < count; ++n) {
      const TResult resumed = ConvertFailingAt(parsed, text, n);
      ASSERT_EQ(resumed.out, whole.out) << args[0] << ", allocation " << n;
      ASSERT_EQ(resumed.messages.size(), whole.messages.size()) << args[0] << ", allocation " << n;
      for (std::size_t i = 0; i < whole.messages.size(); ++i) {
        EXPECT_EQ(resumed.messages[i].line, whole.messages[i].line);
        EXPECT_EQ(resumed.messages[i].what, whole.messages[i].what);
      }
      EXPECT_EQ(resumed.lines, whole.lines);
      EXPECT_EQ(resumed.failed, whole.failed);
    }
  }
}

}  // namespace
}  // namespace kedrow::cli
