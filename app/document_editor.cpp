// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/document_editor.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace kedrow {

bool TDocumentEditor::event(QEvent* event) {
  // QScintilla takes Tab for itself before QWidget would move the focus, and refuses to move it;
  // the scroll area underneath moves it as any control does.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain =
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
      QAbstractScrollArea::focusNextPrevChild(forward);
      return true;
    }
  }
  return TLimitedEditor::event(event);
}

void TDocumentEditor::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_I && event->modifiers() == Qt::ControlModifier) {
    // Typed as an input method commits text: in place of every selection, within the limit. A
    // Tab key would indent the lines of a selection instead.
    QInputMethodEvent tab;
    tab.setCommitString(QStringLiteral("\t"));
    inputMethodEvent(&tab);
    event->accept();
    return;
  }
  TLimitedEditor::keyPressEvent(event);
}

}  // namespace kedrow
