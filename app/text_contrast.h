// SPDX-License-Identifier: GPL-3.0-or-later
// How readable a text colour is on a background, by the relative luminance of sRGB colours that
// accessibility guidelines use (WCAG 2): 1:1 for equal colours up to 21:1 for black on white.
#pragma once

#include <QColor>

namespace kedrow {

// The least contrast ratio ordinary text needs to be read by people with moderately low vision.
inline constexpr double kReadableContrast = 4.5;

// (L1 + 0.05) / (L2 + 0.05) with L1 the luminance of the lighter colour; the order of the
// arguments does not matter and alpha is ignored.
//   ContrastRatio(Qt::black, Qt::white)              -> 21
//   ContrastRatio(Qt::black, QColor(166, 202, 240))  -> 12.3 (the headings' sky blue)
//   ContrastRatio(Qt::white, QColor(166, 202, 240))  -> 1.7
double ContrastRatio(const QColor& a, const QColor& b);

// `preferred` when it reaches kReadableContrast on `background`; otherwise black or white,
// whichever contrasts more (black on any light background).
QColor ReadableTextColour(const QColor& preferred, const QColor& background);

}  // namespace kedrow
