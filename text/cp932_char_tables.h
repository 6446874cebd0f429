// CP932 <-> UTF-8 one character at a time, through tables that iconv fills.
//
// CP932 is stateless, so a text converts character by character exactly as it does
// whole. Each table entry is asked of iconv the first time its character is met and
// kept, so a text of a few kinds of characters costs a few iconv calls, not one per
// line. The tables belong to a thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kedrow {

// The UTF-8 of one CP932 character: one byte (`trail` < 0, 0x80-0xFF) or a lead byte
// and its trail byte. None when CP932 does not define it.
std::optional<std::string_view> Cp932CharAsUtf8(unsigned char first, int trail);

// The CP932 bytes of one character (U+0080 or above): 1 or 2 bytes, or none at all
// for a character iconv drops (the tag characters); no value when CP932 has no such
// character.
std::optional<std::string_view> CharAsCp932(char32_t character);

}  // namespace kedrow
