// CP932 <-> UTF-8 one character at a time, through tables that iconv fills.
//
// CP932 is stateless, so a text converts character by character exactly as it does
// whole. Each table entry is asked of iconv the first time its character is met and
// kept, so a text of a few kinds of characters costs a few iconv calls, not one per
// line, and a long text costs no more per byte than a short one. The tables belong
// to a thread.
#pragma once

#include <string>
#include <string_view>

namespace kedrow {

// Cp932ToUtf8 (text/cp932_best_fit.h), appended to `out`.
void AppendCp932ToUtf8(std::string& out, std::string_view cp932);

// Utf8ToCp932 (text/cp932_best_fit.h), appended to `out`.
void AppendUtf8ToCp932(std::string& out, std::string_view utf8, bool* lossy = nullptr);

}  // namespace kedrow
