// SPDX-License-Identifier: GPL-3.0-or-later
// Large blocks of the window's process on 2 MB pages where the kernel has them.
//
// Fresh memory costs a page fault per 4 KB page on first touch, about 10 µs each on some
// virtual machines. Converting a million selected lines makes the editor (QScintilla, whose
// buffers come from operator new) copy tens of megabytes into fresh buffers: that took
// longer than the conversion itself. Asking for 2 MB pages makes it a fault per 2 MB. The
// request is only a hint; where the kernel does not follow it, nothing changes.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

// Under AddressSanitizer its own operator new stays, with the checks it makes.
#if !defined(__SANITIZE_ADDRESS__)

namespace {

void* Allocate(std::size_t size) {
  void* const block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  if (size >= 2 * kHugePage) {
    // The whole 2 MB pages inside the block; the kernel takes the hint per page.
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
  return block;
}

}  // namespace

// operator delete stays the library's, which frees what malloc gave.
void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}

#endif
