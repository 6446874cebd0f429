// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/float_store.h"

namespace kedrow {

// "浮動小数点数のオーバーフロー" in CP932.
FloatOverflow::FloatOverflow()
    : std::overflow_error(
          "\x95\x82\x93\xae\x8f\xac\x90\x94\x93\x5f\x90\x94\x82\xcc\x83\x49\x81\x5b\x83\x6f\x81"
          "\x5b\x83\x74\x83\x8d\x81\x5b") {}

}  // namespace kedrow
