#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a blind user hears from the window: Debian's screen reader, Orca, speaking the window as
keys are pressed, on a desktop of its own (desktop_session.py, screen_reader.py).

For each action, once Orca has fallen quiet, the words expected must have been spoken exactly
once: a result after Down on the closed unit list and after a pick from the open one, 1丈2尺3寸
converted by →, an overflow's message (once) and then the list with its unit, the note on a
full-width number, the line count and note after 選択部を変換, each list's name and current
entry as Tab reaches it, on 計算 each control's name, a typed expression's result and a fault,
once, and a digit typed, Backspace and Up at the end of the editor's text, a short one and one
of over 200,000 characters alike.

    orca_window_test.py KEDROW [--window-manager=openbox] [--dump]

--dump prints what Orca said after each action and goes on past a failed check; --log=FILE
keeps Orca's debug log.
"""
import os
import shutil
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Failure, run_window_test, text_of  # noqa: E402
from screen_reader import TScreenReader  # noqa: E402

DUMP = "--dump" in sys.argv[2:]
LOG = next((a.split("=", 1)[1] for a in sys.argv[2:] if a.startswith("--log=")), None)
WINDOW_MANAGER = next((a.split("=", 1)[1] for a in sys.argv[2:]
                       if a.startswith("--window-manager=")), None)

OVERFLOW = "浮動小数点数のオーバーフロー."
CALC_FAULT = "「*」で長さどうしを掛けています"
failures = []


def check(what, condition, said):
    if condition:
        return
    failures.append(what)
    if not DUMP:
        raise Failure("%s; Orca said %r" % (what, said))
    print("FAILED:", what)


def once(words, said):
    """How many utterances hold `words`."""
    return sum(1 for utterance in said if words in utterance)


class TSession:
    def __init__(self, desktop, orca, window):
        self.desktop, self.orca, self.window = desktop, orca, window

    def act(self, title, action, expected=()):
        """`action()`, then what Orca said of it, once it is quiet. Each of `expected` is waited
        for and must be said exactly once."""
        mark = self.orca.mark()
        action()
        said = self.orca.settle(
            mark, until=(lambda s: all(once(w, s) for w in expected)) if expected and not DUMP
            else None)
        if DUMP:
            print("== %s" % title)
            for utterance in said:
                print("   %r" % utterance)
        for words in expected:
            check("%s: %r spoken once" % (title, words), once(words, said) == 1, said)
        return said

    def key(self, name):
        return lambda: self.desktop.key(name)

    def tab(self):
        """Tab, waiting for the focus to move."""
        moves = self.window.focus_moves
        self.desktop.key("Tab")
        self.desktop.wait_for("the focus to move on Tab", lambda: self.window.focus_moves > moves)


def run(desktop, kedrow):
    if WINDOW_MANAGER:
        if not shutil.which(WINDOW_MANAGER):
            raise Failure("no window manager %s: scripts/install-deps installs it" %
                          WINDOW_MANAGER)
        desktop.spawn([WINDOW_MANAGER])
    with TScreenReader(desktop) as orca:
        window = desktop.start_window(kedrow)
        session = TSession(desktop, orca, window)
        start = mark = orca.mark()
        if WINDOW_MANAGER:  # which gives the new window the keyboard
            desktop.wait_for("a control of the window to take the focus",
                             lambda: window.focused)
        else:
            window.take_keyboard()
        orca.settle(mark)
        value = window.find("text", "長さ（mm）")
        result = window.find("text", "換算結果")
        window.tab_to(value)

        # Tab onto each list of the first page, in the tab order from 長さ（mm）: its name and
        # the entry it shows. None for a control between them.
        stops = [("換算先の単位", "　mm"), None, ("丸め　小数点以下桁数（mmから各種単位）", "0桁"),
                 ("すぐ下の桁を（mmから各種単位）", "切り捨て"), None, None, None,
                 ("丸め　小数点以下桁数（各種単位からmm）", "0桁"),
                 ("すぐ下の桁を（各種単位からmm）", "切り捨て")]
        for stop in stops:
            if stop is None:
                session.act("Tab", session.tab)
                continue
            name, entry = stop
            said = session.act("Tab onto %s" % name, session.tab, [name + " combo box"])
            check("Tab onto %s: its entry %r once" % (name, entry),
                  said.count(entry + ".") == 1, said)
        window.tab_to(value)

        # A value typed, a unit picked by Down on the closed list: the result.
        desktop.key("ctrl+a")
        session.act("161 typed", lambda: desktop.type("1610"))
        window.tab_to(units_of(window))
        session.act("Down on the closed unit list", session.key("Down"), ["換算結果：161cm"])
        desktop.wait_for("161cm", lambda: text_of(result) == "161cm")

        # Alt+Down opens the list, Down and Return pick the entry below: the result.
        session.act("Alt+Down on the unit list", session.key("alt+Down"))
        session.act("Down in the open unit list", session.key("Down"))
        session.act("Return in the open unit list", session.key("Return"), ["換算結果：16dm"])

        # 1丈2尺3寸 and →: 3727 mm.
        quantity = window.find("text", "単位付きの長さ")
        window.tab_to(quantity)
        desktop.key("ctrl+a")
        session.act("1丈2尺3寸 typed", lambda: desktop.type("1丈2尺3寸"))
        desktop.wait_for("1丈2尺3寸 in its box", lambda: text_of(quantity) == "1丈2尺3寸")
        window.tab_to(window.find("push button", "mmに換算"))
        session.act("Space on →", session.key("space"), ["換算結果（mm）：3727"])

        # An overflow: the message once, then the list and its unit.
        window.tab_to(value)
        desktop.key("ctrl+a")
        desktop.type("9" * 400)
        desktop.wait_for("400 nines", lambda: text_of(value) == "9" * 400)
        window.tab_to(units_of(window))
        for how, keys in (("Down on the closed list", ["Down"]),
                          ("Return in the open list", ["alt+Down", "Down", "Return"])):
            for k in keys[:-1]:
                session.act("%s: %s" % (how, k), session.key(k))
            said = session.act("overflow, %s" % how, session.key(keys[-1]), [OVERFLOW])
            after = session.act("the overflow's box dismissed", session.key("Return"),
                                ["換算先の単位 combo box"])
            check("the list's unit after the box", any(u.startswith("　") for u in after), after)
            check("no empty result after the box", "換算結果：" not in after, after)
            said += after
            check("no second box after %s" % how, once(OVERFLOW, said) == 1, said)
            if once(OVERFLOW, said) > 1:  # dumping: the second box goes too
                session.act("the second box dismissed", session.key("Return"))

        # Full-width １２: the note on the digits not read.
        window.tab_to(value)
        desktop.key("ctrl+a")
        desktop.type("１２")
        desktop.wait_for("１２ typed", lambda: text_of(value) == "１２")
        window.tab_to(units_of(window))
        session.act("Up over １２", session.key("Up"), ["「１２」の全角数字は読めない"])

        # 選択部を変換 over three lines, one misread: the line count and the note.
        desktop.key("ctrl+Tab")
        editor = window.find("text", "エディタ")
        window.tab_to(editor)
        desktop.type("1000\r2000\rx")
        desktop.wait_for("three lines", lambda: text_of(editor).count("\r\n") == 2)
        desktop.key("ctrl+a")
        session.act("選択部を変換 over three lines", session.key("alt+t"), ["行数：3", "（3 行目：「x」に数値がありません）"])
        # The editor read line by line as the caret moves, through its accessible text.
        lines = text_of(editor).split("\r\n")
        session.act("Ctrl+Home in the editor", session.key("ctrl+Home"))
        session.act("Down in the editor", session.key("Down"), [lines[1]])
        session.act("End in the editor", session.key("End"))
        session.act("Shift+Home in the editor", session.key("shift+Home"), [lines[1]])
        session.act("Ctrl+End in the editor", session.key("ctrl+End"))
        if lines[-1]:
            session.act("Return at the end of the editor", session.key("Return"))
            lines.append("")
        keys_at_the_end(session, "the short text", lines[-2])

        # 計算: each control by its name as Tab reaches it, a typed expression's result once the
        # typing pauses, and a fault said once on Enter.
        session.act("Ctrl+Tab to 計算", session.key("ctrl+Tab"))
        expression = window.find("text", "計算式")
        window.tab_to(expression)
        for name in ["計算結果の単位", "丸め　小数点以下桁数（計算）", "すぐ下の桁を（計算）", "計算結果",
                     "一覧（すべての単位での計算結果）", "行をコピー"]:
            session.act("Tab onto %s" % name, session.tab, [name])
        window.tab_to(expression)
        said = session.act("1in*3 typed", lambda: desktop.type("1in*3"), ["計算結果：76mm"])
        check("no fault of the half-typed expression said", "計算式：" not in " ".join(said), said)
        desktop.key("ctrl+a")
        desktop.type("1in*2in")
        said = session.act("Return on 1in*2in", session.key("Return"), [CALC_FAULT])
        check("the fault once", once(CALC_FAULT, said) == 1, said)

        # The same keys at the end of a text of over 200,000 characters, where a character typed
        # reaches Orca as the caret's move alone, in a window of its own: the same words.
        long_text = os.path.join(desktop.folder, "long.txt")
        with open(long_text, "wb") as f:
            f.write(b"".join(b"%d\r\n" % i for i in range(40000)) + b"12.5cm\r\n")
        window.process.terminate()
        window.process.wait()
        window = desktop.start_window(kedrow, long_text)
        session = TSession(desktop, orca, window)
        if WINDOW_MANAGER:
            desktop.wait_for("a control of the long text's window to take the focus",
                             lambda: window.focused)
        else:
            window.take_keyboard()
        desktop.key("ctrl+Tab")
        editor = window.find("text", "エディタ")
        window.tab_to(editor)
        desktop.wait_for("the long text in the editor",
                         lambda: editor.queryText().characterCount > 200000)
        keys_at_the_end(session, "the long text", "12.5cm")

        # The stack of pages is layout: nothing to say on the way into a page.
        check("no layered pane spoken", "layered pane" not in orca.spoken(start),
              [u for u in orca.spoken(start) if "pane" in u])
        check("no English names", not any("Scroll" in u for u in orca.spoken(start)),
              orca.spoken(start))
        # An arrow in a name would be read as "right arrow".
        check("no arrow in any name", not any("→" in u for u in orca.spoken(start)),
              [u for u in orca.spoken(start) if "→" in u])
        if LOG:
            shutil.copy(orca.log, LOG)
    if failures:
        raise Failure("; ".join(failures))


def keys_at_the_end(session, what, last_line):
    """At the end of a text whose last line is empty: a digit typed, Backspace, Up."""
    session.act("Ctrl+End in %s" % what, session.key("ctrl+End"))
    session.act("7 typed at the end of %s" % what, session.key("7"), ["7"])
    session.act("Backspace at the end of %s" % what, session.key("BackSpace"), ["backspace", "7"])
    session.act("Up at the end of %s" % what, session.key("Up"), [last_line])


def units_of(window):
    import pyatspi
    frame = window.frame()
    return pyatspi.findDescendant(
        frame, lambda n: n.getRoleName() == "combo box" and n.name == "換算先の単位")


if __name__ == "__main__":
    sys.exit(run_window_test(run, "dumped" if DUMP else "Orca speaks the window: as expected"))
