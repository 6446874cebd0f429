// Build tool: writes the window's own 16 x 16 icon, kept as XPM source, as the PNG
// that icon themes and software centres read. Pixel for pixel, no scaling.
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: kedrow_icon_png ICON.xpm OUT.png\n", stderr);
    return 2;
  }
  const QImage image(QString::fromLocal8Bit(argv[1]), "XPM");
  if (image.isNull()) {
    std::fprintf(stderr, "kedrow_icon_png: cannot read %s\n", argv[1]);
    return 1;
  }
  if (!image.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "kedrow_icon_png: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
