// SPDX-License-Identifier: GPL-3.0-or-later
// An iconv_open that always fails, preloaded into kedrow-cli by check_no_iconv.sh: a system
// without glibc's converters (a slim container, musl), where kedrow-cli once aborted.
#include <iconv.h>

#include <cerrno>

extern "C" iconv_t iconv_open(const char*, const char*) {
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}
