// SPDX-License-Identifier: GPL-3.0-or-later
// Buffered writing to a file descriptor: one write(2) per large block, not per line.
#pragma once

#include <string>
#include <string_view>

namespace kedrow::cli {

class TOutput {
 public:
  explicit TOutput(int fd) : fd_(fd) { buffer_.reserve(kBlock * 2); }
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;

  // A text of a block or more is written as it is, after what is buffered: not copied into a
  // buffer that would have to grow for it.
  void Append(std::string_view s) {
    if (s.size() >= kBlock) {
      Write(s);
      return;
    }
    buffer_.append(s);
    FlushIfFull();
  }

  // The pending bytes, for a writer that appends in place (sparing a copy per
  // line); call FlushIfFull() after appending.
  std::string& pending() { return buffer_; }
  void FlushIfFull() {
    if (buffer_.size() >= kBlock) Flush();
  }

  // Writes out what is buffered. False once any write has failed (errno tells why);
  // after a failure the output is dropped.
  bool Flush();

  bool failed() const { return failed_; }
  int error() const { return error_; }

 private:
  void Write(std::string_view s);

  static constexpr std::size_t kBlock = 1 << 16;
  int fd_;
  std::string buffer_;
  bool failed_ = false;
  int error_ = 0;
};

// Writes a whole message to the file descriptor at once, unbuffered (for standard
// error, whose messages must not wait for standard output), in the terminal's character set
// (messages::ForTerminal). A message that cannot be written goes unsaid: there is nowhere left
// to say so.
void WriteMessage(int fd, std::string_view s);

}  // namespace kedrow::cli
