#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Debian's screen reader, Orca, on a desktop of desktop_session.py's: speaking through
speech-dispatcher and espeak-ng with the sound sent nowhere (libao's null driver), with a settings
folder of its own and English role words (the C locale), and what it spoke read from its debug
log, where every utterance is a line `SPEECH OUTPUT: '…'`.

    with TScreenReader(desktop) as orca:
        mark = orca.mark()
        desktop.key("Down")
        spoken = orca.settle(mark, until=lambda said: "換算結果：0cm" in said)

An action is followed by a wait for its speech to settle: for the words expected (or any speech),
then for the log to stay still, which it does only once Orca has handled every event the action
caused. Nothing is retried.

Orca writes its debug log through a buffer that reaches a file only in blocks of kilobytes, so
what it said would show up one action late. It is given a pseudo-terminal instead, which Python
writes line by line, and a thread here copies every line out as it comes.
"""
import os
import re
import signal
import threading
import time
import tty

from desktop_session import TIMEOUT, Failure

# How long the log must stay unchanged before Orca counts as done with an action. Orca writes
# a line for every event it takes from the bus, so a still log is an idle Orca.
QUIET = 2.0

# Orca with its log at every level. SIGUSR1 turns the log down to Orca's defaults: Orca then asks
# the window only what it asks a user's; the details it logs of each event (states, relations,
# attributes, the path from the desktop) are questions of its own.
LAUNCH = """
import signal
import sys
from gi.repository import GLib
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[2], "w")


def quiet():
    # Orca's own defaults, which log only severe failures.
    debug.debugLevel = debug.LEVEL_SEVERE
    debug.eventDebugLevel = debug.LEVEL_FINEST
    return GLib.SOURCE_REMOVE


GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGUSR1, quiet)
from orca import orca
manager = orca.getSettingsManager()
manager.activate(sys.argv[1], {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""

# A line of the log: its time, then the utterance in quotes, then the voice, if any, as a dict.
SPEECH = re.compile(r"^(?:[0-9:.]+ - )?SPEECH OUTPUT: '(.*?)'\s*(?:\{.*\})?\s*$")


class TScreenReader:
    def __init__(self, desktop):
        self.desktop = desktop
        self.log = os.path.join(desktop.folder, "orca.log")
        self.process = None
        self._text = bytearray()
        self._lock = threading.Lock()
        self._terminal = None

    def _copy(self, master):
        with open(self.log, "wb") as log:
            while True:
                try:
                    data = os.read(master, 65536)
                except OSError:  # closed
                    return
                if not data:
                    return
                with self._lock:
                    self._text += data
                log.write(data)
                log.flush()

    def __enter__(self):
        folder = self.desktop.folder
        config = os.path.join(folder, "config", "speech-dispatcher")
        os.makedirs(config, exist_ok=True)
        # speech-dispatcher, started by Orca's client library, finds its settings here, and
        # libao its driver in ~/.libao: espeak-ng speaks, into nothing.
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write('AudioOutputMethod "libao"\n'
                       'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                       'DefaultModule espeak-ng\n')
        with open(os.path.join(folder, ".libao"), "w") as conf:
            conf.write("default_driver=null\n")
        prefs = os.path.join(folder, "orca")
        os.makedirs(prefs, exist_ok=True)
        master, slave = os.openpty()
        tty.setraw(slave)  # the lines as written, no echo, no CR added
        self._terminal = (master, slave)
        threading.Thread(target=self._copy, args=(master,), daemon=True).start()
        # Orca's own launcher (/usr/bin/orca) refuses to start beside any other Orca of the user,
        # and with --replace kills them all, a user's own screen reader and another test's
        # included: Orca is started through its modules instead, as that launcher starts it,
        # under the interpreter's name, which no other Orca looks for.
        self.process = self.desktop.spawn(
            ["/usr/bin/python3", "-c", LAUNCH, prefs, os.ttyname(slave)],
            LANG="C.UTF-8", LANGUAGE="", LC_ALL="C.UTF-8")
        # Orca says so when it is ready; without speech there is no such line.
        deadline = time.monotonic() + TIMEOUT
        while "Screen reader on." not in self.spoken(0):
            if self.process.poll() is not None:
                raise Failure("Orca did not start (exit status %d); its log: %s" %
                              (self.process.returncode, self.tail()))
            if time.monotonic() > deadline:
                raise Failure("Orca did not say it is on within %d s; its log: %s" %
                              (TIMEOUT, self.tail()))
            time.sleep(0.2)
        if "SPEECH: Using speech server factory" not in self._read(0):
            raise Failure("Orca runs without speech: " + self.tail())
        self.settle(0)
        return self

    def __exit__(self, *_):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except Exception:
                self.process.kill()
        if self._terminal:
            for end in self._terminal:
                os.close(end)
        return False

    def quiet(self):
        """Orca's log down to its defaults, for good: no more speech is read from it."""
        self.process.send_signal(signal.SIGUSR1)

    def _read(self, start):
        with self._lock:
            return bytes(self._text[start:]).decode("utf-8", "replace")

    def tail(self):
        return self._read(0)[-3000:]

    def mark(self):
        """Where the log ends now: what is spoken after an action is read from here."""
        with self._lock:
            return len(self._text)

    def spoken(self, mark):
        """Every utterance since `mark`, in order."""
        said = []
        for line in self._read(mark).splitlines():
            match = SPEECH.match(line)
            if match:
                said.append(match.group(1))
        return said

    def log_since(self, mark):
        return self._read(mark)

    def settle(self, mark, until=None, timeout=TIMEOUT):
        """The utterances since `mark` once Orca is done: after `until(utterances)` holds (when
        given), the log unchanged for QUIET seconds. A Failure when that takes over `timeout`."""
        deadline = time.monotonic() + timeout
        if until is not None:
            while not until(self.spoken(mark)):
                self.desktop.pump()
                if time.monotonic() > deadline:
                    raise Failure("timed out waiting for Orca to say it; it said %r" %
                                  self.spoken(mark))
                time.sleep(0.1)
        size, still_since = -1, time.monotonic()
        while True:
            self.desktop.pump()
            now = time.monotonic()
            current = self.mark()
            if current != size:
                size, still_since = current, now
            elif now - still_since >= QUIET:
                return self.spoken(mark)
            if now > deadline:
                raise Failure("Orca never fell quiet; it said %r" % self.spoken(mark))
            time.sleep(0.1)
