// SPDX-License-Identifier: GPL-3.0-or-later
// One glibc iconv conversion descriptor, opened once and closed with the object.
//
// Opening a descriptor costs far more than converting a short text, so callers keep theirs; a
// descriptor must not be shared between threads.
#pragma once

#include <iconv.h>

#include <cstddef>

namespace kedrow {

class TIconv {
 public:
  // Throws std::runtime_error when iconv cannot convert `from` into `to`.
  TIconv(const char* to, const char* from);
  ~TIconv();
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  // Converts as much of [*in, *in + *in_left) as it can into [*out, *out + *out_left), starting
  // from the initial state, and returns errno of the stop (0 when all input was consumed).
  int Convert(const char** in, std::size_t* in_left, char** out, std::size_t* out_left);

 private:
  iconv_t cd_;
};

}  // namespace kedrow
