// SPDX-License-Identifier: GPL-3.0-or-later
// Kanji numerals and 半 spelled in the digits and units the length reader takes, for convert and
// calc (the window's reader, and so to-mm, leaves them unread).
#pragma once

#include <string>
#include <string_view>

namespace kedrow {

// Writes `cp932` into `out` with
//  - each kanji numeral below 10^8 as its digits: positional (‹三十五› -> ‹35›, ‹二千五百› ->
//    ‹2500›, ‹一万二千› -> ‹12000›) or digit by digit (‹三五› -> ‹35›, ‹二〇› -> ‹20›), so that it
//    reads as those digits would (‹三尺五› as ‹3尺5›). A numeral next to an Arabic digit or a
//    full stop is not one (the two do not mix within one number: ‹1五分› stays), and neither is
//    a run that is no well-formed numeral (‹十十›);
//  - 半 directly after a unit as half of that unit more (‹2間半› -> ‹2間0.5間›), and before a unit
//    with no number as half of one (‹半間› -> ‹0.5間›); elsewhere it stays (‹5半›).
// Returns false, leaving `out` alone, when nothing changes. Linear in the text.
bool SpellJapaneseNumerals(std::string_view cp932, std::string& out);

}  // namespace kedrow
