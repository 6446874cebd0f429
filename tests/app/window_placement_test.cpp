// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <QDebug>

namespace kedrow {
namespace {

// Checks that PlaceOnScreens leaves a window alone while enough of its top edge is on a screen,
// and otherwise moves or shrinks it onto the nearest one, with a table of rectangles run through a
// single loop.
struct TPlacementCase {
  const char* why;
  QRect window;
  QList<QRect> screens;
  QRect expected;
};

const QRect kFullHd(0, 0, 1920, 1040);  // below a 40-pixel panel
// Its right edge is x = 3200, so a 649-pixel-wide window pushed back inside it lands at 3200 - 649
// = 2551.
const QRect kRightOfIt(1920, 0, 1280, 1024);

TEST(PlaceOnScreens, KeepsWhatFitsAndBringsTheRestOntoTheNearestScreen) {
  // The rows pin the limit from both sides: x = 1872 leaves 1920 - 1872 = 48 pixels visible and
  // stays, while 1873 leaves 47 and moves to 1920 - 649 = 1271. With an empty screen list the
  // window must come back unchanged.
  const TPlacementCase cases[] = {
      {"the designed placement", {192, 107, 649, 342}, {kFullHd}, {192, 107, 649, 342}},
      {"on the second screen", {2000, 100, 649, 342}, {kFullHd, kRightOfIt}, {2000, 100, 649, 342}},
      {"across both screens", {1800, 100, 649, 342}, {kFullHd, kRightOfIt}, {1800, 100, 649, 342}},
      {"48 pixels of the top on the screen",
       {1872, 992, 649, 342},
       {kFullHd},
       {1872, 992, 649, 342}},
      {"47 pixels across", {1873, 100, 649, 342}, {kFullHd}, {1271, 100, 649, 342}},
      {"47 pixels down", {100, 993, 649, 342}, {kFullHd}, {100, 698, 649, 342}},
      {"title above the screen", {100, -1, 649, 342}, {kFullHd}, {100, 0, 649, 342}},
      {"far to the left", {-100000, 107, 649, 342}, {kFullHd}, {0, 107, 649, 342}},
      {"where an unplugged screen was",
       {3500, 500, 649, 342},
       {kFullHd, kRightOfIt},
       {2551, 500, 649, 342}},
      {"nearer the second screen",
       {4000, -5000, 649, 342},
       {kFullHd, kRightOfIt},
       {2551, 0, 649, 342}},
      {"larger than the screen", {0, 0, 32767, 32767}, {kFullHd}, {0, 0, 1920, 1040}},
      {"held to the largest widget",
       {-16777215, -16777215, 16777215, 16777215},
       {kFullHd},
       {0, 0, 1920, 1040}},
      {"taller only, kept in place otherwise",
       {192, 107, 649, 2000},
       {kFullHd},
       {192, 0, 649, 1040}},
      {"no screen at all", {-100000, 107, 649, 342}, {}, {-100000, 107, 649, 342}},
  };
  for (const TPlacementCase& c : cases) {
    const QRect placed = PlaceOnScreens(c.window, c.screens);
    // EXPECT rather than ASSERT, so a failing row does not hide those after it.
    EXPECT_EQ(placed, c.expected) << c.why << ": " << qPrintable(QDebug::toString(placed));
  }
}

}  // namespace
}  // namespace kedrow
