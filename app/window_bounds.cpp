// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_bounds.h"

#include <QWidget>
#include <algorithm>

namespace kedrow {
namespace {

int Held(int value) {
  return std::clamp(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

}  // namespace

TOuterBounds OuterBounds(const QWidget& window) {
  // Qt's frame position is the left and top; the inside of a minimised window is that of the
  // ordinary window it will be again (normalGeometry), kept at the frame's offset.
  const QRect inside = window.isMinimized() ? window.normalGeometry() : window.geometry();
  const QPoint frame_offset = window.geometry().topLeft() - window.pos();
  const QPoint top_left = inside.topLeft() - frame_offset;
  return {top_left.x(), top_left.y(), inside.width() + kDesignFrame.left() + kDesignFrame.right(),
          inside.height() + kDesignFrame.top() + kDesignFrame.bottom()};
}

void SetOuterLeft(QWidget& window, int left) {
  window.move(Held(left), window.pos().y());
}

void SetOuterTop(QWidget& window, int top) {
  window.move(window.pos().x(), Held(top));
}

void SetOuterWidth(QWidget& window, int width) {
  window.resize(Held(width) - kDesignFrame.left() - kDesignFrame.right(), window.height());
}

void SetOuterHeight(QWidget& window, int height) {
  window.resize(window.width(), Held(height) - kDesignFrame.top() - kDesignFrame.bottom());
}

}  // namespace kedrow
