#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader asks the window after each key: with Orca running as a user runs it, at
the end of a document of `lines` lines, the AT-SPI calls that reach the window's accessible
objects after one key typed, one Backspace and one of each arrow key, counted by method (and by
property, for Properties.Get), and the events the window sent for that key. Each D-Bus question
costs the window about as much as any other (the thread hops of Qt's AT-SPI bridge), so the
counts say where a key's time goes and what a change of the events saves.

    screen_reader_questions.py KEDROW [lines] [keys]     (default 1000000, "a BackSpace Left Up")

Read from dbus-monitor on the accessibility bus, one key at a time, once the window is idle.
"""
import collections
import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "app"))
from desktop_session import TDesktop  # noqa: E402
from screen_reader import TScreenReader  # noqa: E402
from typing_screen_reader_bench import cpu_ns, idle, prepare_editor  # noqa: E402

# The first line of a message in dbus-monitor's output, and its first argument's line.
HEADER = re.compile(r"^(method call|signal) .*?path=(\S+); interface=(\S+); member=(\S+)")
ARGUMENT = re.compile(r'^\s+string "([^"]*)"')
ACCESSIBLE = "/org/a11y/atspi/accessible/"


def count(log):
    """The calls to the window's accessible objects and the events it sent, from a monitor's
    log."""
    calls, events = collections.Counter(), []
    with open(log, errors="replace") as f:
        lines = f.readlines()
    for i, line in enumerate(lines):
        found = HEADER.match(line)
        if not found or not found.group(2).startswith(ACCESSIBLE):
            continue
        kind, _, interface, member = found.groups()
        if kind == "signal":
            events.append(member)
            continue
        name = member
        if interface == "org.freedesktop.DBus.Properties" and member == "Get":
            # Get's arguments: the interface, then the property.
            arguments = [ARGUMENT.match(l) for l in lines[i + 1:i + 3]]
            if all(arguments):
                name = "Get " + arguments[1].group(1)
        calls[name] += 1
    return calls, events


def main():
    kedrow = os.path.abspath(sys.argv[1])
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    keys = sys.argv[3].split() if len(sys.argv) > 3 else ["a", "BackSpace", "Left", "Up"]
    folder = os.path.join(os.environ.get("TMPDIR", "/tmp"),
                          "kedrow-screen-reader-questions-%d" % os.getpid())
    os.makedirs(folder)
    document = os.path.join(folder, "lines.txt")
    with open(document, "wb") as f:
        f.write(b"".join(b"%d\r\n" % i for i in range(lines)))
    log = os.path.join(folder, "monitor.txt")
    try:
        with TDesktop(buses=True) as desktop:
            with TScreenReader(desktop) as orca:
                window = desktop.start_window(kedrow, document)
                orca.quiet()
                pid = window.process.pid
                prepare_editor(desktop, pid)
                desktop.key("ctrl+End")
                idle(desktop, pid)
                for key in keys:
                    with open(log, "w") as out:
                        monitor = subprocess.Popen(
                            ["dbus-monitor", "--address", os.environ["AT_SPI_BUS_ADDRESS"]],
                            stdout=out, stderr=subprocess.DEVNULL)
                        time.sleep(1.0)  # the monitor in place
                        start = cpu_ns(pid)
                        desktop.key(key)
                        idle(desktop, pid, 0.5)
                        used = (cpu_ns(pid) - start) / 1e6
                        monitor.terminate()
                        monitor.wait()
                    calls, events = count(log)
                    print("%s: %d calls, %.2f ms of the window's CPU with the monitor listening"
                          % (key, sum(calls.values()), used))
                    print("  events sent: %s" % " ".join(events))
                    for name, n in calls.most_common():
                        print("  %4d  %s" % (n, name))
    finally:
        for name in (document, log):
            if os.path.exists(name):
                os.remove(name)
        os.rmdir(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
