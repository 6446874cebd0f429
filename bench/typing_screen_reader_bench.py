#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Keys in a 1,000,000-line document with a real accessibility bus: the window's CPU time per key
typed, per Backspace and per arrow key at the end of the document, against the same keys at its
start in the same run. Once without accessibility (an X server alone), and twice with Qt's
accessibility on and Orca running (tests/app/screen_reader.py) on a desktop of its own (Xvfb,
D-Bus, the AT-SPI bus): as a user runs it, and with its debug log at every level, as the tests
run it, where Orca asks the window more of each event to log it; the three interleaved, round
after round.

    typing_screen_reader_bench.py [--against OTHER] KEDROW [lines] [keys] [rounds]
                                                                   (default 1000000, 20, 3)

With --against, another build of the window (the one before a change) runs beside KEDROW, in
the same rounds, interleaved with it: both tables, and KEDROW's figures as ratios of OTHER's.

The CPU time is the window process's, all its threads (/proc/PID/task/*/schedstat, in
nanoseconds), from the first key of a batch until it is idle again after the last; each batch's
keys are pressed one after another, each once the window is idle. Prints the median over the
rounds of the milliseconds per key, and the load (uptime).
"""
import glob
import json
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "app"))
from desktop_session import TDesktop, TIMEOUT, Failure  # noqa: E402
from screen_reader import TScreenReader  # noqa: E402


def cpu_ns(pid):
    total = 0
    for stat in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            with open(stat) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread gone
    return total


def idle(desktop, pid, quiet=0.3):
    """Waits until the process has used no CPU for `quiet` seconds."""
    deadline = time.monotonic() + TIMEOUT
    last, since = cpu_ns(pid), time.monotonic()
    while True:
        desktop.pump()
        time.sleep(0.05)
        now, used = time.monotonic(), cpu_ns(pid)
        if used - last > 1_000_000:  # more than 1 ms since
            last, since = used, now
        elif now - since >= quiet:
            return
        if now > deadline:
            raise Failure("the window never fell idle")


def per_key(desktop, pid, key, keys):
    idle(desktop, pid)
    start = cpu_ns(pid)
    for _ in range(keys):
        desktop.key(key)
        idle(desktop, pid, 0.15)
    # The idle waits themselves cost the window nothing; what it used is the keys'.
    return (cpu_ns(pid) - start) / keys / 1e6


def measure(desktop, pid, keys):
    figures = {}
    for place, go in (("start", "ctrl+Home"), ("end", "ctrl+End")):
        desktop.key(go)
        for name, key in (("type", "a"), ("Backspace", "BackSpace"), ("Left", "Left"),
                          ("Right", "Right"), ("Up", "Up")):
            figures[(place, name)] = per_key(desktop, pid, key, keys)
    return figures


def x_window(desktop, pid):
    def found():
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name",
                               "Kedrow"], stdout=subprocess.PIPE, text=True,
                              env=desktop.environment).stdout.split()
    return desktop.wait_for("the window on the X display", found)[0]


# Each mode's name and its heading.
MODES = (("none", "without accessibility:"),
         ("orca", "with Orca and accessibility on:"),
         ("orca-log", "with Orca logging everything, as the tests run it:"))


def run_mode(kedrow, document, keys, mode):
    # Without a screen reader, no accessibility bus either: the X server alone.
    screen_reader = mode != "none"
    with TDesktop(buses=screen_reader) as desktop:
        if screen_reader:
            with TScreenReader(desktop) as orca:
                window = desktop.start_window(kedrow, document)
                if mode == "orca":
                    orca.quiet()
                return run_keys(desktop, window.process.pid, keys)
        program = os.path.join(desktop.folder, "kedrow")
        import shutil
        shutil.copy(kedrow, program)
        process = desktop.spawn([program, document])
        return run_keys(desktop, process.pid, keys)


def prepare_editor(desktop, pid):
    """The window focused, its document loaded, and the keyboard in its editor."""
    window = x_window(desktop, pid)
    desktop.xdotool("windowfocus", "--sync", window)
    idle(desktop, pid, 1.0)  # the document loaded
    desktop.key("ctrl+Tab")  # to the editor's page, and a click into the editor
    idle(desktop, pid)
    desktop.xdotool("mousemove", "--window", window, "300", "200", "click", "1")
    idle(desktop, pid)


def run_keys(desktop, pid, keys):
    prepare_editor(desktop, pid)
    return measure(desktop, pid, keys)


def run_apart(kedrow, document, keys, mode):
    """run_mode in a process of its own: the AT-SPI client library keeps to the first
    accessibility bus it meets."""
    out = subprocess.run([sys.executable, os.path.abspath(__file__), "--mode", mode, kedrow,
                          document, str(keys)],
                         stdout=subprocess.PIPE, text=True, check=True).stdout
    return {tuple(k.split(" ")): v for k, v in json.loads(out).items()}


def main():
    if sys.argv[1] == "--mode":
        figures = run_mode(os.path.abspath(sys.argv[3]), sys.argv[4], int(sys.argv[5]),
                           sys.argv[2])
        print(json.dumps({" ".join(k): v for k, v in figures.items()}))
        return 0
    arguments = sys.argv[1:]
    builds = []
    if arguments[0] == "--against":
        builds.append(("OTHER", os.path.abspath(arguments[1])))
        arguments = arguments[2:]
    builds.insert(0, ("KEDROW", os.path.abspath(arguments[0])))
    lines = int(arguments[1]) if len(arguments) > 1 else 1000000
    keys = int(arguments[2]) if len(arguments) > 2 else 20
    rounds = int(arguments[3]) if len(arguments) > 3 else 3
    folder = os.path.join(os.environ.get("TMPDIR", "/tmp"), "kedrow-typing-bench-%d" % os.getpid())
    os.makedirs(folder)
    document = os.path.join(folder, "lines.txt")
    with open(document, "wb") as f:
        f.write(b"".join(b"%d\r\n" % i for i in range(lines)))
    print("%d lines, %d keys a batch, %d rounds; load: %s" % (
        lines, keys, rounds, subprocess.run(["uptime"], capture_output=True,
                                            text=True).stdout.strip()))
    results = {(build, mode): [] for build, _ in builds for mode, _ in MODES}
    try:
        for _ in range(rounds):  # the builds and the modes interleaved
            for build, kedrow in builds:
                for mode, _ in MODES:
                    results[(build, mode)].append(run_apart(kedrow, document, keys, mode))
    finally:
        os.remove(document)
        os.rmdir(folder)
    names = ("type", "Backspace", "Left", "Right", "Up")

    def median(build, mode, place, name):
        values = sorted(r[(place, name)] for r in results[(build, mode)])
        return values[len(values) // 2]

    for build, kedrow in builds:
        if len(builds) > 1:
            print("%s (%s):" % (build, kedrow))
        for mode, heading in MODES:
            print(heading)
            for place in ("start", "end"):
                cells = ["%s %7.2f ms" % (name, median(build, mode, place, name))
                         for name in names]
                print("  at the %-5s  %s" % (place, "  ".join(cells)))
    if len(builds) > 1:
        print("KEDROW / OTHER, medians:")
        for mode, heading in MODES:
            print(heading)
            for place in ("start", "end"):
                cells = ["%s %6.3f" % (name, median("KEDROW", mode, place, name) /
                                       median("OTHER", mode, place, name))
                         for name in names]
                print("  at the %-5s  %s" % (place, "  ".join(cells)))
    print("load after: " + subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())


if __name__ == "__main__":
    sys.exit(main())
