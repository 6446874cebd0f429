// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kedrow {
namespace {

// Decides whether a remembered window rectangle can be kept, and otherwise shrinks and shifts it.
// The screen nearest to the window's top-left corner sets the size limit and is the target of a
// move. The grab test, in contrast, accepts a strip of the top edge on any of the screens.
std::int64_t SquaredDistance(const QPoint& p, const QRect& r) {
  const std::int64_t dx = std::max({r.left() - p.x(), 0, p.x() - r.right()});
  const std::int64_t dy = std::max({r.top() - p.y(), 0, p.y() - r.bottom()});
  // Squared in 64 bits: a corner 100000 pixels away already gives 10^10, too much for an int.
  return dx * dx + dy * dy;
}

bool Grabbable(const QRect& window, const QRect& screen) {
  const QRect top(window.left(), window.top(), window.width(),
                  std::min(kGrabbableSize, window.height()));
  const QRect seen = top & screen;
  // A window narrower than kGrabbableSize needs only its own width visible.
  return seen.width() >= std::min(kGrabbableSize, window.width()) && seen.height() >= top.height();
}

}  // namespace

QRect PlaceOnScreens(const QRect& window, const QList<QRect>& screens) {
  if (screens.isEmpty()) return window;
  const QRect* nearest = &screens.front();
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (const QRect& screen : screens) {
    const std::int64_t d = SquaredDistance(window.topLeft(), screen);
    if (d < best) {
      best = d;
      nearest = &screen;
    }
  }
  const bool fits = window.width() <= nearest->width() && window.height() <= nearest->height();
  if (fits && std::any_of(screens.begin(), screens.end(),
                          [&](const QRect& screen) { return Grabbable(window, screen); }))
    return window;

  const int width = std::min(window.width(), nearest->width());
  const int height = std::min(window.height(), nearest->height());
  // QRect::right() is left + width - 1, hence the + 1: on a 1920 wide screen at 0, a 649 wide
  // window goes no further right than 1271. Capping the width first keeps the upper bound from
  // falling below the lower, which std::clamp requires.
  const int left = std::clamp(window.left(), nearest->left(), nearest->right() + 1 - width);
  const int top = std::clamp(window.top(), nearest->top(), nearest->bottom() + 1 - height);
  return {left, top, width, height};
}

}  // namespace kedrow
