// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/iconv_converter.h"

#include <cerrno>
#include <stdexcept>
#include <string>

namespace kedrow {

// iconv_open reports failure as (iconv_t)-1, not null. Throwing here means the destructor does not
// run, so iconv_close never receives that value.
TIconv::TIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
  if (cd_ == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
  }
}

TIconv::~TIconv() {
  iconv_close(cd_);
}

int TIconv::Convert(const char** in, std::size_t* in_left, char** out, std::size_t* out_left) {
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  char* src = const_cast<char*>(*in);              // iconv's signature; it does not write
  const std::size_t r = iconv(cd_, &src, in_left, out, out_left);
  *in = src;
  // Any other result counts irreversible conversions and is a success, so 0 is returned.
  return r == static_cast<std::size_t>(-1) ? errno : 0;
}

}  // namespace kedrow
