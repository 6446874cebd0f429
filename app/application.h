// SPDX-License-Identifier: GPL-3.0-or-later
// What the process sets up around the window, before and after the application object exists.
#pragma once

namespace kedrow {

// Before the QApplication is made: the window is laid out in device pixels at 96 dpi, so high-dpi
// scaling stays off unless the user's own Qt environment asks for it.
void UseDesignPixels();

// Once the QApplication exists: the title "Kedrow" (the name the desktop lists and the caption of
// the error report), the icon, and a stand-in for the design font.
void SetUpApplication();

}  // namespace kedrow
