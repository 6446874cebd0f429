// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text_contrast.h"

#include <algorithm>
#include <cmath>

namespace kedrow {
namespace {

// One sRGB channel, 0 to 1, made linear.
double Linear(double channel) {
  // Near black the curve is a straight line, above it a power: 0.5 gives (0.555 / 1.055)^2.4,
  // about 0.214.
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  // The weights sum to 1, so white gives 1 and black 0.
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextColour(const QColor& preferred, const QColor& background) {
  if (ContrastRatio(preferred, background) >= kReadableContrast) return preferred;
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  // Black and white tie at a luminance of about 0.179, where both reach about 4.58, so the
  // fallback meets kReadableContrast on every background.
  return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

}  // namespace kedrow
