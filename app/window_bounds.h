// SPDX-License-Identifier: GPL-3.0-or-later
// A top-level window's outer bounds, read and set one value at a time, as the settings file
// keeps them.
//
// The left and top are those of the frame. The width and height are the inside's plus the frame
// the window was designed with (8 x 27: outside 657 x 369, inside 649 x 342) rather than the
// frame a window manager happens to draw, which Qt learns only after the window is shown and
// which differs from desktop to desktop: counted that way, a size read back at close is the size
// that was set at start, and a window never creeps from one run to the next.
#pragma once

#include <QMargins>

class QWidget;

namespace kedrow {

inline constexpr QMargins kDesignFrame{4, 23, 4, 4};  // 8 wide, 27 high in all

struct TOuterBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The bounds as they are; for a maximised window its maximised bounds, for a minimised one the
// bounds it had before.
TOuterBounds OuterBounds(const QWidget& window);

// Each sets one value and leaves the other three as they are. Values beyond +-16,777,215 (Qt's
// largest widget size) are held to it, so that no arithmetic on them overflows; a size below
// the window's least size gives that least size.
void SetOuterLeft(QWidget& window, int left);
void SetOuterTop(QWidget& window, int top);
void SetOuterWidth(QWidget& window, int width);
void SetOuterHeight(QWidget& window, int height);

}  // namespace kedrow
