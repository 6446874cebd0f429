// SPDX-License-Identifier: GPL-3.0-or-later
// Large blocks of the window's process on 2 MB pages where the kernel has them.
//
// Fresh memory costs a page fault per 4 KB page on first touch, about 10 µs each on some
// virtual machines. Converting a million selected lines makes the editor (QScintilla, whose
// buffers come from operator new) copy tens of megabytes into fresh buffers: that took
// longer than the conversion itself. Asking for 2 MB pages makes it a fault per 2 MB. The
// request is only a hint; where the kernel does not follow it, nothing changes.
//
// This replaces the process's operator new, so it is linked on purpose into the program
// `kedrow` (and the benchmarks that time the window as it runs), never through a library
// where the archive rule would slip it into every test and tool.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

// Under a sanitizer its own operator new stays, with the checks it makes (and its operator
// delete, which must see its own allocations). GCC says so with __SANITIZE_ADDRESS__ and
// __SANITIZE_THREAD__; clang only through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer) || __has_feature(hwaddress_sanitizer)
#define KEDROW_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KEDROW_SANITIZED_ALLOCATOR 1
#endif

#if !defined(KEDROW_SANITIZED_ALLOCATOR)

namespace {

void* Allocate(std::size_t size) {
  void* block;
  // As the standard's operator new: while malloc fails, the new-handler, when there is one,
  // may free memory (or throw); without one, bad_alloc.
  while ((block = std::malloc(size == 0 ? 1 : size)) == nullptr) {
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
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
