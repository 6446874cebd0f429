// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window placed by an earlier run opens on the screens there are now.
#pragma once

#include <QList>
#include <QRect>

namespace kedrow {

// How much of the window's top, in pixels each way, must lie on one screen for the user to be
// able to grab the window and move it.
inline constexpr int kGrabbableSize = 48;

// `window` as it is when it fits: no larger than the screen its top-left corner is nearest to,
// and a 48 x 48 piece of its top edge on some screen. Otherwise it is brought onto that nearest
// screen, as desktop programs do after a monitor has been unplugged: held to the screen's size
// and moved just as far as it must. `screens` are the areas windows may take; with none, `window`
// stays as it is.
//   PlaceOnScreens({192, 107, 649, 342}, {{0, 0, 1920, 1080}})     -> {192, 107, 649, 342}
//   PlaceOnScreens({-100000, 107, 649, 342}, {{0, 0, 1920, 1080}}) -> {0, 107, 649, 342}
//   PlaceOnScreens({0, 0, 32767, 32767}, {{0, 0, 1920, 1080}})     -> {0, 0, 1920, 1080}
QRect PlaceOnScreens(const QRect& window, const QList<QRect>& screens);

}  // namespace kedrow
