#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Japanese typed into the window through an input method, as a Japanese user types it.

On a desktop of its own (desktop_session.py) it starts ibus with the Anthy engine in hiragana
mode, runs the window with Qt's ibus plugin, and types with xdotool:
1. `1` then `shaku` into 単位付きの長さ, converted: the candidate 尺 is chosen by its place in the list
   the engine shows (the order varies with the dictionary), committed, and the arrow button
   converts 1尺: 303 mm.
2. `12` into 長さ（mm）: the engine gives full-width digits, １２, committed as they are, and
   the unit list's Down converts them as the converter reads them.
It reads the boxes back through AT-SPI, and the candidates and the engine's input mode as ibus's
panel receives them (this script takes the panel's place): nothing is typed before the engine
says it is in hiragana mode.

    input_method_test.py KEDROW [--verbose]
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Failure, run_window_test, text_of  # noqa: E402

VERBOSE = "--verbose" in sys.argv[2:]


def say(*words):
    if VERBOSE:
        print(*words)


class TPanel:
    """The candidate list ibus shows the user, and the engine's properties (its input mode among
    them), received in the panel's place."""

    def __init__(self, bus):
        from gi.repository import IBus
        self.candidates = []
        self.cursor = -1
        # Each property's latest symbol and state, by key, as the engine registered or updated
        # it, and how many times each was updated.
        self.properties = {}
        self.updates = {}
        self.service = IBus.PanelService.new(bus.get_connection())
        self.service.connect("update-lookup-table", self._table)
        self.service.connect("register-properties", self._register)
        self.service.connect("update-property", self._update)
        if bus.request_name("org.freedesktop.IBus.Panel", 0) == 0:
            raise Failure("could not take ibus's panel")

    def _table(self, _, table, visible):
        self.candidates = [table.get_candidate(i).get_text()
                           for i in range(table.get_number_of_candidates())]
        self.cursor = table.get_cursor_pos() if visible else -1

    def _keep(self, prop):
        symbol = prop.get_symbol()
        self.properties[prop.get_key()] = (symbol.get_text() if symbol else "", prop.get_state())
        self._register(None, prop.get_sub_props())

    def _register(self, _, props):
        # A PropList tells no length: it answers None past its end.
        i = 0
        while props is not None and props.get(i) is not None:
            self._keep(props.get(i))
            i += 1

    def _update(self, _, prop):
        self._keep(prop)
        self.updates[prop.get_key()] = self.updates.get(prop.get_key(), 0) + 1


def run(desktop, kedrow):
    import gi
    gi.require_version("IBus", "1.0")
    from gi.repository import IBus

    desktop.spawn(["ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                   "--config=disable"])
    bus = desktop.wait_for("ibus-daemon",
                           lambda: IBus.Bus.new() if IBus.get_address() else None)
    desktop.wait_for("the connection to ibus-daemon", bus.is_connected)
    panel = TPanel(bus)

    window = desktop.start_window(kedrow, QT_IM_MODULE="ibus")
    window.take_keyboard()
    quantity = window.find("text", "単位付きの長さ")
    window.tab_to(quantity)
    # The number typed before the input method is on, as ASCII.
    desktop.key("ctrl+a")
    desktop.type("1")
    desktop.wait_for("1 in 単位付きの長さ", lambda: text_of(quantity) == "1")

    # The engine for the box that has the focus, in hiragana mode as a Japanese desktop starts it.
    if not bus.set_global_engine("anthy"):
        raise Failure("ibus has no Anthy engine")
    desktop.wait_for("the Anthy engine",
                     lambda: (bus.get_global_engine() or None) and
                     bus.get_global_engine().get_name() == "anthy")
    # ibus hands a mode change to the engine of the focused input context, and Anthy registers
    # its properties when it gets the focus: a change asked for before then is dropped. The mode
    # is asked for once the engine has them, and typed in once the engine says it switched (it
    # updates its InputMode property on every activation, to the mode's symbol), not sooner.
    desktop.wait_for("Anthy's input mode among the panel's properties",
                     lambda: "InputMode.Hiragana" in panel.properties)
    updated = panel.updates.get("InputMode", 0)
    panel.service.property_activate("InputMode.Hiragana", IBus.PropState.CHECKED)
    desktop.wait_for("Anthy in hiragana mode",
                     lambda: panel.updates.get("InputMode", 0) > updated and
                     panel.properties["InputMode"][0] == "あ")

    # 1. しゃく, converted, 尺 chosen from the candidates by its place.
    desktop.type("shaku")
    desktop.key("space")
    desktop.key("space")
    desktop.wait_for("the candidate list", lambda: "尺" in panel.candidates and panel.cursor >= 0)
    # Qt shows the preedit in the box itself; the panel sees the reading among the candidates.
    if "しゃく" not in panel.candidates:
        raise Failure("typed shaku, the candidates lack the reading しゃく: %r" % panel.candidates)
    say("candidates:", " ".join(panel.candidates), "cursor at", panel.cursor)
    target = panel.candidates.index("尺")
    for _ in range(len(panel.candidates)):
        if panel.cursor == target:
            break
        step = "Down" if panel.cursor < target else "Up"
        before = panel.cursor
        desktop.key(step)
        desktop.wait_for("the cursor to move", lambda: panel.cursor != before)
    if panel.cursor != target or panel.candidates[panel.cursor] != "尺":
        raise Failure("could not reach 尺 among %r" % panel.candidates)
    desktop.key("Return")
    desktop.wait_for("尺 committed into 単位付きの長さ", lambda: text_of(quantity) == "1尺")
    say("committed:", text_of(quantity))

    # The arrow button, reached with Tab, converts it.
    window.tab_to(window.find("push button", "mmに換算"))
    desktop.key("space")
    in_mm = window.find("text", "換算結果（mm）")
    desktop.wait_for("尺 in millimetres", lambda: text_of(in_mm) == "303")
    say("換算結果（mm）:", text_of(in_mm))

    # 2. Digits in kana mode into 長さ（mm）: full-width, committed as they are.
    millimetres = window.find("text", "長さ（mm）")
    window.tab_to(millimetres)
    desktop.key("End")
    for _ in range(3):
        desktop.key("BackSpace")
    desktop.wait_for("長さ（mm） emptied", lambda: text_of(millimetres) == "")
    desktop.type("12")
    desktop.key("Return")
    desktop.wait_for("１２ committed into 長さ（mm）", lambda: text_of(millimetres) == "１２")
    say("committed:", text_of(millimetres))
    window.tab_to(window.find("combo box", "換算先の単位"))
    desktop.key("Down")
    result = window.find("text", "換算結果")
    # The converter reads a number from ASCII digits only; full-width ones read as 0.
    desktop.wait_for("１２ converted to centimetres", lambda: text_of(result) == "0cm")
    say("換算結果:", text_of(result))


if __name__ == "__main__":
    sys.exit(run_window_test(run, "Japanese typed through ibus and Anthy: as expected"))
