#include "cli/line_filter.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kedrow::cli {
namespace {

// The bytes read and not yet converted. Grown with realloc and never zero-filled, so
// a long line costs its own pages only (large blocks grow in place).
class TReadBuffer {
 public:
  TReadBuffer() : data_(Allocate(nullptr, kInitial)), capacity_(kInitial) {}
  ~TReadBuffer() { std::free(data_); }
  TReadBuffer(const TReadBuffer&) = delete;
  TReadBuffer& operator=(const TReadBuffer&) = delete;

  char* data() { return data_; }
  std::size_t capacity() const { return capacity_; }
  void Grow() {
    // By half again: the bytes held are at least two thirds of what is allocated.
    const std::size_t capacity = capacity_ + capacity_ / 2;
    data_ = Allocate(data_, capacity);
    capacity_ = capacity;
  }

 private:
  static constexpr std::size_t kInitial = 1 << 16;
  static char* Allocate(char* old, std::size_t n) {
    void* p = std::realloc(old, n);
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<char*>(p);
  }
  char* data_;
  std::size_t capacity_;
};

}  // namespace

void ConvertBlock(std::string_view block, bool last, TLineConverter& converter, std::string& out) {
  std::size_t begin = 0;
  while (begin < block.size()) {
    const void* lf = std::memchr(block.data() + begin, '\n', block.size() - begin);
    if (lf == nullptr) {
      // A last line without a line break keeps none.
      if (last) converter.ConvertLine(block.substr(begin), out);
      return;
    }
    const auto stop = static_cast<std::size_t>(static_cast<const char*>(lf) - block.data());
    const bool crlf = stop > begin && block[stop - 1] == '\r';
    converter.ConvertLine(block.substr(begin, stop - begin - (crlf ? 1 : 0)), out);
    out += crlf ? "\r\n" : "\n";
    begin = stop + 1;
  }
}

bool FilterLines(int in_fd, TLineConverter& converter, TOutput& out) {
  TReadBuffer buffer;
  std::size_t end = 0;      // end of the bytes read; the buffer starts with an unfinished line
  std::size_t scanned = 0;  // bytes before this hold no line break

  for (;;) {
    // Step 1: convert the complete lines, up to the last line break among the bytes
    // just read; the bytes before `scanned` are known to hold none.
    const void* lf = memrchr(buffer.data() + scanned, '\n', end - scanned);
    if (lf != nullptr) {
      const auto block = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer.data()) + 1;
      ConvertBlock(std::string_view(buffer.data(), block), false, converter, out.pending());
      out.FlushIfFull();
      // Step 2: keep the unfinished line at the front.
      std::memmove(buffer.data(), buffer.data() + block, end - block);
      end -= block;
    }
    scanned = end;
    if (end == buffer.capacity()) buffer.Grow();

    // Step 3: nothing more to convert until the next read, so let the results out
    // before waiting for it.
    if (!out.Flush()) return true;  // the caller reports the write error

    ssize_t n;
    do {
      n = read(in_fd, buffer.data() + end, buffer.capacity() - end);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return false;
    if (n == 0) break;
    end += static_cast<std::size_t>(n);
  }

  ConvertBlock(std::string_view(buffer.data(), end), true, converter, out.pending());
  return true;
}

}  // namespace kedrow::cli
