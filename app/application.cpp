// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include <QApplication>
#include <QIcon>

#include "app/window_font.h"

// Resources of a static library are registered by hand; the macro must stand outside namespaces.
static void RegisterResources() {
  Q_INIT_RESOURCE(kedrow);
}

namespace kedrow {

void UseDesignPixels() {
  if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  }
  // Sizes given in points (the editor's font, the message boxes') count 96 dots per inch, as the
  // design's pixels do.
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
}

void SetUpApplication() {
  RegisterResources();
  // The application name, not the display name: Qt appends a display name to every window
  // caption, and the window's caption is its own.
  QApplication::setApplicationName(QStringLiteral("Kedrow"));
  // Lets Wayland compositors tie the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kedrow.Kedrow"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/kedrow.xpm")));
  MapDesignFontFamily();
}

}  // namespace kedrow
