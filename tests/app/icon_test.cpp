// SPDX-License-Identifier: GPL-3.0-or-later
// The application icon as menus show it: at 16 pixels the window's own picture, pixel for pixel,
// sharp at every size, with no pixel half covered, and in the same colours at every size.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSet>
#include <QString>

namespace {

QImage Rendered(int size) {
  return QImage(QStringLiteral(KEDROW_ICON_DIR "/%1x%1/io.github.kedrow.Kedrow.png").arg(size))
      .convertToFormat(QImage::Format_ARGB32);
}

TEST(Icon, SixteenPixelsAreTheWindowsOwnPicture) {
  const QImage window = QImage(QStringLiteral(KEDROW_SOURCE_DIR "/app/icons/kedrow.xpm"))
                            .convertToFormat(QImage::Format_ARGB32);
  const QImage menu = Rendered(16);
  ASSERT_EQ(window.size(), QSize(16, 16));
  ASSERT_EQ(menu.size(), QSize(16, 16));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(QColor::fromRgba(menu.pixel(x, y)).name(QColor::HexArgb),
                QColor::fromRgba(window.pixel(x, y)).name(QColor::HexArgb))
          << "pixel " << x << ", " << y;
    }
  }
}

// The colours of the opaque pixels.
QSet<QRgb> Colours(const QImage& icon) {
  QSet<QRgb> colours;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      if (qAlpha(icon.pixel(x, y)) == 255) colours.insert(icon.pixel(x, y));
    }
  }
  return colours;
}

TEST(Icon, EverySizeHasTheSameColours) {
  const QSet<QRgb> large = Colours(Rendered(128));
  EXPECT_EQ(large.size(), 4);  // shadow, outline and marks, face, edge
  for (const int size : {16, 24, 32, 48, 64, 256}) {
    EXPECT_EQ(Colours(Rendered(size)), large) << size << " px";
  }
}

TEST(Icon, EverySizeHasNoBlurredPixel) {
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const QImage icon = Rendered(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    int opaque = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const int alpha = qAlpha(icon.pixel(x, y));
        EXPECT_TRUE(alpha == 0 || alpha == 255)
            << size << " px, pixel " << x << ", " << y << ": alpha " << alpha;
        opaque += alpha == 255;
      }
    }
    // The ruler fills about half the square, as at every size.
    EXPECT_GT(opaque, size * size * 2 / 5) << size << " px";
  }
}

}  // namespace
