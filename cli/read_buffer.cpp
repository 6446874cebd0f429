// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/read_buffer.h"

#include <sys/mman.h>

#include <cerrno>
#include <new>

namespace kedrow::cli {
namespace {

constexpr std::size_t kHugePageHint = std::size_t{4} << 20;

}  // namespace

TReadBuffer::TReadBuffer(std::size_t capacity) : capacity_(capacity) {
  void* p = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<char*>(p);
}

TReadBuffer::~TReadBuffer() {
  munmap(data_, capacity_);
}

bool TReadBuffer::Grow(bool only_twice) {
  if (capacity_ > static_cast<std::size_t>(-1) / 2) {
    errno = ENOMEM;
    return false;
  }
  // Twice the size; when the system refuses that, an eighth more, so that a line that fits in
  // the memory left is still read.
  void* p = mremap(data_, capacity_, capacity_ * 2, MREMAP_MAYMOVE);
  std::size_t capacity = capacity_ * 2;
  if (p == MAP_FAILED && errno == ENOMEM && capacity_ >= kHugePageHint && !only_twice) {
    capacity = capacity_ + capacity_ / 8;
    p = mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
  }
  if (p == MAP_FAILED) return false;
  data_ = static_cast<char*>(p);
  capacity_ = capacity;
  // A long line: 2 MB pages where the kernel has them, a page fault per 2 MB read rather
  // than per 4 KB (about 10 µs each on some virtual machines). Only a hint.
  if (capacity_ >= kHugePageHint) madvise(data_, capacity_, MADV_HUGEPAGE);
  return true;
}

}  // namespace kedrow::cli
