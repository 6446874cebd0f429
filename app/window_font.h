// SPDX-License-Identifier: GPL-3.0-or-later
// The window's one typeface at the three sizes it is drawn in.
#pragma once

#include <QFont>

namespace kedrow {

// The family the window is designed in. Its half-width characters advance 8 pixels and its
// full-width ones 16 at 16 pixels, and the pixel layout relies on exactly that.
inline constexpr char16_t kDesignFontFamily[] = u"ＭＳ ゴシック";

// Where the design family is not installed, lets IPAGothic (same advances) stand in for it.
// A real installation of the design family still wins. Affects the whole process.
void MapDesignFontFamily();

// The design family at a character height in pixels: 16 for the window, 24 for the headings,
// 13 for the note under the first converter. Pixels, not points, so the layout holds at any dpi.
QFont DesignFont(int pixel_size);

}  // namespace kedrow
