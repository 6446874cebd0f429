// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says about the window: a name for every control a user reaches with the
// keyboard, a description where the name alone leaves the control's purpose open, and an
// announcement when a converter writes its result.
#pragma once

class QLineEdit;

namespace kedrow {

class TForm1;

// Names each edit box, list, button, radio button and the editor after its caption or the label
// beside it, unique on its page: the two converters' lists of decimals and rules say which
// converter they belong to.
void NameControlsForScreenReaders(TForm1& form);

// Tells the user of a screen reader the result `result_box` now shows, where the keyboard is. A
// screen reader follows the focused control, and hears nothing of a change in a box elsewhere: the
// focused control (the list just turned, the arrow button) describes itself with the result, as
// 「換算結果：0cm」, and gets its own description back when the focus leaves it. A focused result
// box is read as its text changes. (Qt 6.4 has no announcement event, which comes with Qt 6.8 as
// QAccessibleAnnouncementEvent, and passes nothing on for a value change of a line edit; a change
// of description it does pass on over AT-SPI.)
void AnnounceResult(QLineEdit* result_box);

}  // namespace kedrow
