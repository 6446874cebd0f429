#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window as a screen reader meets it, read by a real AT-SPI client.

Runs the window on a desktop of its own (desktop_session.py) with Qt's accessibility on and
reads what pyatspi reads: the tree of controls, the status bar's name and text, and the events
that reach the client as a user presses keys.

    atspi_window_test.py KEDROW [--dump]

--dump prints the tree and the events seen, and reports a failed check and goes on, to see all
of what arrives.
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Failure, description_of, name_of, run_window_test, text_of  # noqa: E402

DUMP = "--dump" in sys.argv[2:]


def check(what, condition, seen):
    if condition:
        return
    if not DUMP:
        raise Failure("%s (seen: %r)" % (what, seen))
    print("FAILED: %s (seen: %r)" % (what, seen))


def wait(desktop, what, condition):
    """As desktop.wait_for; when dumping, a few seconds and on."""
    if not DUMP:
        return desktop.wait_for(what, condition)
    value = desktop.wait_for(what, condition, 3.0, False)
    if not value:
        print("NOT SEEN:", what)
    return value


def run(desktop, kedrow):
    import pyatspi

    # A document that does not exist yet: the status bar says so at start.
    window = desktop.start_window(kedrow, os.path.join(desktop.folder, "新しい文書.txt"))
    if DUMP:
        print("== tree")
        print_tree(window.frame(), 0)

    # 1. The status bar is named by what it shows, and has it as its text.
    bar = window.find("status bar")
    note = name_of(bar)
    check("the status bar names the note on the new document", note.startswith("新しいファイル"),
          note)
    check("the status bar's text is its note", text_of(bar) == note, text_of(bar))

    events = []

    def listen(event):
        data = event.any_data
        try:
            role, name = event.source.getRoleName(), event.source.name
            if event.type.endswith("accessible-description"):
                # Qt 6.4 sends the object in place of the new description: a client reads it.
                data = description_of(event.source)
        except Exception:  # the source may be gone already
            role, name = "?", "?"
        events.append((event.type, role, name, data))

    kinds = ["object:property-change:accessible-name",
             "object:property-change:accessible-description", "object:text-changed:insert",
             "object:text-changed:delete", "object:state-changed:focused",
             "object:state-changed:showing", "object:value-changed"]
    pyatspi.Registry.registerEventListener(listen, *kinds)

    def seen(kind, role, data):
        return [e for e in events if e[0] == kind and e[1] == role and e[3] == data]

    # 2. The focus on the unit list, then Down: the list shows "　cm" and is named by its own name,
    # 換算結果 "0cm", and the notification in the status bar, shown again, says so.
    window.take_keyboard()
    units = window.find("combo box", "換算先の単位")
    window.tab_to(units)
    events.clear()
    desktop.key("Down")
    result = window.find("text", "換算結果")
    desktop.wait_for("the result 0cm", lambda: text_of(result) == "0cm")
    check("the list named by its name", name_of(units) == "換算先の単位", name_of(units))
    check("the list's entry as its text", text_of(units) == "　cm", text_of(units))
    announcer = window.find("notification")
    wait(desktop, "the result announced",
         lambda: [e for e in events if e[0] == "object:state-changed:showing" and
                  e[1] == "notification" and e[2] == "換算結果：0cm"])
    if DUMP:
        print("== events: Down on the unit list")
        print_events(events)

    # 3. Ctrl+Tab on the list turns to the editor's page; the list describes itself as before.
    events.clear()
    desktop.key("ctrl+Tab")
    pages = window.find("page tab list")
    wait(desktop, "the editor's page after Ctrl+Tab on the unit list",
         lambda: name_of(pages) == "エディタから変換")
    check("the list's own description back", description_of(units).startswith("換算先の単位"),
          description_of(units))
    if DUMP:
        print("== events: Ctrl+Tab on the unit list")
        print_events(events)
        if name_of(pages) != "エディタから変換":
            return

    # 4. A line converted on the editor's page: the status bar's name and text follow 行数：1, and
    # the notification says it.
    editor = window.find("text", "エディタ")
    window.tab_to(editor)
    desktop.type("25.4")  # in cm, as the unit list now says: 2cm
    desktop.wait_for("the typed line", lambda: text_of(editor) == "25.4")
    events.clear()
    desktop.key("ctrl+a")
    desktop.key("alt+t")
    if not desktop.wait_for("the converted line", lambda: text_of(editor) == "2cm\r\n",
                            required=False):
        raise Failure("Alt+T converted 25.4 into %r" % text_of(editor))
    wait(desktop, "行数：1 as the status bar's name", lambda: name_of(bar) == "行数：1")
    check("the status bar's text is 行数：1", text_of(bar) == "行数：1", text_of(bar))
    wait(desktop, "行数：1 inserted into the status bar's text",
         lambda: seen("object:text-changed:insert", "status bar", "行数：1"))
    wait(desktop, "行数：1 announced", lambda: name_of(announcer) == "行数：1")
    if DUMP:
        print("== events: Ctrl+A, Alt+T in the editor")
        print_events(events)

    # 5. Ctrl+Tab on to 計算: every control by its name, a typed expression's result in the box
    # and in 一覧, said on Enter; a fault empties both and is said in the status bar.
    desktop.key("ctrl+Tab")
    wait(desktop, "計算 after Ctrl+Tab in the editor", lambda: name_of(pages) == "計算")
    expression = window.find("text", "計算式")
    for role, name in [("combo box", "計算結果の単位"), ("combo box", "丸め　小数点以下桁数（計算）"),
                       ("combo box", "すぐ下の桁を（計算）"), ("text", "計算結果"),
                       ("tree", "一覧（すべての単位での計算結果）"), ("push button", "行をコピー")]:
        control = window.find(role, name)
        check("%s described" % name, description_of(control) != "", description_of(control))
    window.tab_to(expression)
    desktop.type("1in*3")
    calculated = window.find("text", "計算結果")
    desktop.wait_for("the result as typed", lambda: text_of(calculated) == "76mm")
    listing = window.find("tree", "一覧（すべての単位での計算結果）").queryTable()
    check("一覧 holds every target, the 鯨 ones too", listing.nRows == 47, listing.nRows)
    rows = {listing.getAccessibleAt(r, 0).name: listing.getAccessibleAt(r, 1).name
            for r in range(listing.nRows)}
    check("一覧's lines", rows.get("in") == "3in" and rows.get("cm") == "7cm" and
          rows.get("鯨寸") == "2鯨寸", rows)
    events.clear()
    desktop.key("Return")
    wait(desktop, "the result said on Enter", lambda: name_of(announcer) == "計算結果：76mm")
    desktop.key("ctrl+a")
    desktop.type("1in*2in")
    desktop.key("Return")
    fault = "計算式：「*」で長さどうしを掛けています（面積は長さではありません）"
    wait(desktop, "the fault in the status bar", lambda: name_of(bar) == fault)
    check("no result for it", text_of(calculated) == "" and listing.nRows == 0, text_of(calculated))
    wait(desktop, "the fault said", lambda: name_of(announcer) == fault)
    if DUMP:
        print("== events: 計算")
        print_events(events)
    pyatspi.Registry.deregisterEventListener(listen, *kinds)
    window.process.terminate()
    window.process.wait()
    restart_on_calc(desktop, kedrow)


def restart_on_calc(desktop, kedrow):
    """A session on 計算 alone, closed by Alt+X and started again: its choices and expression come
    back from calc.ini, and Kedrow.ini holds the bytes it had."""
    kedrow_ini = os.path.join(desktop.folder, "Kedrow.ini")
    calc_ini = os.path.join(desktop.folder, "calc.ini")
    stored = (b"[Form]\r\nF1_X=192\r\nF1_Y=107\r\nF1_W=657\r\nF1_H=369\r\n"
              b"[Comb]\r\nC1=3\r\nC2=2\r\nC3=1\r\nC4=2\r\nC5=2\r\n")
    with open(kedrow_ini, "wb") as f:
        f.write(stored)
    window = desktop.start_window(kedrow)
    window.take_keyboard()
    pages = window.find("page tab list")
    desktop.key("ctrl+shift+Tab")
    wait(desktop, "計算 after Ctrl+Shift+Tab", lambda: name_of(pages) == "計算")
    window.tab_to(window.find("combo box", "計算結果の単位"))
    desktop.key("Down")
    expression = window.find("text", "計算式")
    window.tab_to(expression)
    desktop.type("1in*3")
    calculated = window.find("text", "計算結果")
    desktop.wait_for("3in in cm", lambda: text_of(calculated) == "7cm")
    desktop.key("ctrl+Tab")
    wait(desktop, "the first page again", lambda: name_of(pages) == "入力から変換")
    desktop.key("alt+x")
    window.process.wait(30)
    with open(kedrow_ini, "rb") as f:
        check("Kedrow.ini byte for byte after a session on 計算", f.read() == stored, stored)
    with open(calc_ini, "rb") as f:
        kept = f.read()
    check("calc.ini keeps 計算's choices", kept ==
          b"[Calc]\nTarget=1\nDigits=0\nRule=0\nExpression=1in*3\n", kept)

    window = desktop.start_window(kedrow)
    units = window.find("combo box", "計算結果の単位")
    check("the unit back from calc.ini", text_of(units) == "　cm", text_of(units))
    check("the expression back", text_of(window.find("text", "計算式")) == "1in*3",
          text_of(window.find("text", "計算式")))
    check("its result at start", text_of(window.find("text", "計算結果")) == "7cm",
          text_of(window.find("text", "計算結果")))


def print_tree(node, depth):
    line = "  " * depth + "%s %r" % (node.getRoleName(), node.name)
    if node.description:
        line += " description=%r" % node.description
    text = text_of(node)
    if text is not None:
        line += " text=%r" % text
    print(line)
    if node.getRoleName() == "list":  # the lists' entries, shown once in the window already
        print("  " * (depth + 1) + "(%d list items)" % node.childCount)
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            print_tree(child, depth + 1)


def print_events(events):
    for kind, role, name, data in events:
        if not isinstance(data, (str, int)):
            data = type(data).__name__
        print("  %s  %s %r  %r" % (kind, role, name, data))


if __name__ == "__main__":
    sys.exit(run_window_test(
        run, "dumped" if DUMP else "the window as an AT-SPI client reads it: as expected"))
