// SPDX-License-Identifier: GPL-3.0-or-later
// The window's operator new (app/large_allocations.cpp), linked into this test alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace {

int handler_calls = 0;

// Gives up after being asked twice: the operator must then throw.
void CountingHandler() {
  if (++handler_calls == 2) std::set_new_handler(nullptr);
}

// A request malloc cannot meet calls the new-handler until it has none, then throws bad_alloc.
TEST(LargeAllocations, HonoursTheNewHandler) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps its own operator new, which reports such a request";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer keeps its own operator new, which reports such a request";
#endif
#endif
  std::set_new_handler(CountingHandler);
  // More than any system gives; volatile, so that the compiler keeps the call.
  volatile std::size_t too_much = std::size_t{1} << 62;
  EXPECT_THROW(::operator delete(::operator new(too_much)), std::bad_alloc);
  EXPECT_EQ(handler_calls, 2);
  EXPECT_EQ(std::get_new_handler(), nullptr);
}

// A large block is usable whole: the hint for 2 MB pages changes nothing of its bytes.
TEST(LargeAllocations, LargeBlocksHoldTheirBytes) {
  constexpr std::size_t kSize = std::size_t{9} << 20;
  char* const block = new char[kSize];
  std::memset(block, 0x5A, kSize);
  EXPECT_EQ(block[0], 0x5A);
  EXPECT_EQ(block[kSize - 1], 0x5A);
  delete[] block;
  int* const small = new int(7);
  EXPECT_EQ(*small, 7);
  delete small;
}

}  // namespace
