// SPDX-License-Identifier: GPL-3.0-or-later
// The editor of the second page as a control of a dialog-like page: Tab and Shift+Tab move the
// focus on to the next and previous control instead of typing; Ctrl+I types a tab character.
#pragma once

#include <cstdint>

#include "app/limited_editor.h"

namespace kedrow {

// TLimitedEditor, one stop in the page's tab order. Ctrl+Tab and Ctrl+Shift+Tab are left to the
// pages, which they switch. A tab character is still typed with Ctrl+I (the tab's control code),
// in place of the selection, within the text limit, like any other character.
class TDocumentEditor : public TLimitedEditor {
  Q_OBJECT

 public:
  using TLimitedEditor::TLimitedEditor;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kedrow
