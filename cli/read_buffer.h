// SPDX-License-Identifier: GPL-3.0-or-later
// A buffer for reading that grows without copying or zero-filling.
#pragma once

#include <cstddef>

namespace kedrow::cli {

// Anonymous memory that the kernel maps in page by page as it is written, enlarged in
// place (mremap): the memory a long line takes is what was read of it, not twice that
// while the buffer doubles, and no byte is written before read() writes it.
class TReadBuffer {
 public:
  // Throws std::bad_alloc when the system has no memory for `capacity` bytes.
  explicit TReadBuffer(std::size_t capacity);
  ~TReadBuffer();
  TReadBuffer(const TReadBuffer&) = delete;
  TReadBuffer& operator=(const TReadBuffer&) = delete;

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t capacity() const { return capacity_; }

  // Doubles the capacity, keeping the bytes; for a large buffer, an eighth more when the
  // system has no memory for twice, unless `only_twice`. False, the buffer unchanged, when the
  // system refuses (errno says why).
  bool Grow(bool only_twice = false);

 private:
  char* data_;
  std::size_t capacity_;
};

}  // namespace kedrow::cli
