// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says about the window: a name for every control a user reaches with the
// keyboard, a description where the name alone leaves the control's purpose open, and an
// announcement when a converter writes its result.
#pragma once

class QLineEdit;

namespace kedrow {

class TForm1;

// The stack of pages of a tab widget made from now on is read as layout, not as a layered pane.
void ReadPageStackAsLayout();

// Names each edit box, list, button, radio button and the editor after its caption or the label
// beside it, unique on its page: the two converters' lists of decimals and rules say which
// converter they belong to.
void NameControlsForScreenReaders(TForm1& form);

// Tells the user of a screen reader the result `result_box` now shows, wherever the keyboard is,
// as 「換算結果：0cm」 (announcer.h).
void AnnounceResult(QLineEdit* result_box);

}  // namespace kedrow
