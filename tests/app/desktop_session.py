#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A desktop of its own for a test of the running window: an X server (Xvfb, no window manager),
a D-Bus session bus and the accessibility bus, with an AT-SPI client (pyatspi) to find the
window's controls, read them and hear their events, and xdotool to press keys as a user does.

    def run(desktop, kedrow):
        window = desktop.start_window(kedrow)
        field = window.find("text", "長さ（mm）")

    sys.exit(run_window_test(run, "what was checked: as expected"))

Everything it starts is stopped, and its folder removed, when the `with` block ends, however it
ends. Every wait is for a condition, bounded by TIMEOUT, so that a loaded machine is only slower.

Run as a program, it runs a command on the X server alone (no buses), through Qt's xcb platform,
for a window test that needs what the offscreen platform does not show: which window the X
server gives the keyboard.

    desktop_session.py [--buses] COMMAND [ARGUMENT...]

With --buses, the D-Bus session and the accessibility bus too, and Qt's accessibility on: for a
test of what the window reports to screen readers.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TIMEOUT = 90.0  # seconds for anything to appear on a loaded machine

# The children run Debian's programs; an interpreter earlier on PATH may lack their modules.
SYSTEM_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"


class Failure(Exception):
    pass


class TDesktop:
    def __init__(self, buses=True):
        """With `buses` false, the X server alone, in this process's environment."""
        self.buses = buses
        self.processes = []
        self.logs = []  # (file in the folder, process) for diagnosis()
        self.folder = None
        self.environment = None

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="kedrow-desktop-")
        try:
            display = self._start_x_server()
            if not self.buses:
                self.environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                                        XDG_RUNTIME_DIR=self.folder)
                return self
            bus = self._start_session_bus()
            environment = {k: v for k, v in os.environ.items()
                           if k not in ("AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                        "QT_IM_MODULE", "IBUS_ADDRESS", "XMODIFIERS")}
            environment.update(DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=bus, PATH=SYSTEM_PATH,
                               HOME=self.folder, XDG_RUNTIME_DIR=self.folder,
                               XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                               XDG_CACHE_HOME=os.path.join(self.folder, "cache"),
                               GSETTINGS_BACKEND="memory", LANG="C.UTF-8")
            self.environment = environment
            # The client in this process finds the buses through these.
            os.environ.clear()
            os.environ.update(environment)
            import gi
            gi.require_version("Atspi", "2.0")
            from gi.repository import GLib
            self._context = GLib.MainContext.default()
            self.launcher = self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                       log="at-spi-bus-launcher.log")
            # No client starts before that launcher owns org.a11y.Bus. It writes the bus's
            # address on the root window first, and a Qt 6.4 window that starts in between finds
            # the address there, connects, and signals itself that accessibility is on before its
            # bridge listens; the name's arrival later changes nothing, so the window stays off
            # the bus. A client asking for the name before then would also have the session bus
            # start a second launcher (/usr/share/dbus-1/services), and the loser quits.
            address = self._accessibility_bus(bus)
            # Only the client in this process is pinned to that bus by the variable: a Qt 6.4
            # window given it takes the same early path and loses the same signal.
            os.environ["AT_SPI_BUS_ADDRESS"] = address
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *_):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes.clear()
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
        return False

    def spawn(self, command, log=None, **environment):
        """With `log`, the process's output goes to that file in the desktop's folder, for the
        failure message (diagnosis)."""
        output = subprocess.DEVNULL
        if log:
            output = open(os.path.join(self.folder, log), "wb")
        try:
            process = subprocess.Popen(command, env=dict(self.environment, **environment),
                                       stdout=output, stderr=subprocess.STDOUT if log else output)
        finally:
            if log:
                output.close()
        if log:
            self.logs.append((log, process))
        self.processes.append(process)
        return process

    def diagnosis(self):
        """Whether each logged process still runs, and its output's last lines: what a failure
        message needs when a process died or was stuck out of sight."""
        parts = []
        for log, process in self.logs:
            status = process.poll()
            state = "still running" if status is None else "exited with status %d" % status
            try:
                with open(os.path.join(self.folder, log), "rb") as file:
                    lines = file.read().decode("utf-8", "replace").splitlines()[-20:]
            except OSError as error:
                lines = ["(no log: %s)" % error]
            end = "\n".join("  " + line for line in lines) or "  (none)"
            parts.append("\n%s (pid %d) %s; its output's end:\n%s" % (log, process.pid, state, end))
        return "".join(parts)

    def _start_x_server(self):
        read_end, write_end = os.pipe()
        # -noreset: the server otherwise resets when its last client leaves, as
        # at-spi-bus-launcher does right after writing the accessibility bus's address on the
        # root window. The reset clears that property and drops a client that connects in the
        # meantime: the window then aborts, "could not connect to display".
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", "-noreset"], pass_fds=[write_end], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        return ":" + number

    def _start_session_bus(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.processes.append(bus)
        address = bus.stdout.readline().strip()
        if not address:
            raise Failure("dbus-daemon did not start")
        return address

    def _accessibility_bus(self, bus):
        """The address of the accessibility bus of self.launcher, once it owns org.a11y.Bus on the
        session bus `bus`."""
        from gi.repository import Gio, GLib
        connection = Gio.DBusConnection.new_for_address_sync(
            bus, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        milliseconds = int(TIMEOUT * 1000)

        def call(name, path, interface, method, arguments, reply):
            # No auto-start: asking must never be what starts a launcher.
            return connection.call_sync(name, path, interface, method, arguments,
                                        GLib.VariantType(reply), Gio.DBusCallFlags.NO_AUTO_START,
                                        milliseconds, None).unpack()[0]

        def owner():
            if self.launcher.poll() is not None:
                raise Failure("at-spi-bus-launcher exited with status %d" %
                              self.launcher.returncode + self.diagnosis())
            try:
                return call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                            "GetNameOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), "(s)")
            except GLib.Error:  # not owned yet
                return None
        try:
            name = self.wait_for("at-spi-bus-launcher to own org.a11y.Bus", owner)
            pid = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                       "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)), "(u)")
            if pid != self.launcher.pid:
                raise Failure("org.a11y.Bus is owned by process %d, not by the launcher started "
                              "(%d)" % (pid, self.launcher.pid))
            address = call(name, "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, "(s)")
        except GLib.Error as error:
            raise Failure("the accessibility bus's address: " + error.message + self.diagnosis())
        finally:
            connection.close_sync(None)
        if not address:
            raise Failure("at-spi-bus-launcher gave no accessibility bus" + self.diagnosis())
        return address

    def pump(self):
        """Delivers what the buses have sent to this process."""
        if not self.buses:
            return
        while self._context.iteration(False):
            pass

    def wait_for(self, what, condition, timeout=TIMEOUT, required=True):
        """`condition`'s first true value; a Failure, or None when not `required`, after
        `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            self.pump()
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                if required:
                    raise Failure("timed out waiting for " + what)
                return None
            time.sleep(0.05)

    def start_window(self, kedrow, *arguments, **environment):
        """The window, from a folder of its own (its settings file is written beside it), with
        Qt's accessibility on; returns it once the accessibility bus lists it."""
        program = os.path.join(self.folder, "kedrow")
        shutil.copy(kedrow, program)
        # The focus listener is on the registry before the window starts: Qt 6.4 reads the
        # registry's listeners once, when it joins the bus, and only then subscribes to news of
        # more, so a listener registered in between is never sent an event.
        window = TWindow(self)
        self.wait_for("the focus listener on the accessibility registry",
                      lambda: "focused" in self._registered_events().lower())
        window.process = self.spawn([program, *arguments], log="kedrow.log",
                                    QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                    QT_QPA_PLATFORM="xcb", **environment)
        self.wait_for("the window on the accessibility bus", window.frame)
        return window

    def _registered_events(self):
        """The event kinds the accessibility registry lists listeners for, in one string."""
        from gi.repository import Gio, GLib
        connection = Gio.DBusConnection.new_for_address_sync(
            os.environ["AT_SPI_BUS_ADDRESS"], Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        try:
            events = connection.call_sync(
                "org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
                "GetRegisteredEvents", None, None, Gio.DBusCallFlags.NONE, int(TIMEOUT * 1000),
                None).unpack()[0]
        except GLib.Error as error:
            raise Failure("the accessibility registry's listeners: " + error.message)
        finally:
            connection.close_sync(None)
        return " ".join(str(event) for event in events)

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], check=True, stdout=subprocess.PIPE,
                              text=True, env=self.environment).stdout

    def key(self, name):
        self.xdotool("key", "--clearmodifiers", name)

    def type(self, text):
        self.xdotool("type", "--delay", "80", text)


class TWindow:
    def __init__(self, desktop, process=None):
        import pyatspi
        self.desktop = desktop
        self.process = process  # set by start_window once the listener is in place
        self._frame = None
        # The control that last took the focus, as the window reported it: a key that moves the
        # focus is waited for until this changes, so that no key is pressed ahead of the window.
        self.focused = None
        self.focus_moves = 0
        pyatspi.Registry.registerEventListener(self._focus_event, "object:state-changed:focused")

    def _focus_event(self, event):
        if not event.detail1:
            return
        try:
            where = (event.source.getRoleName(), event.source.name,
                     event.source.getIndexInParent())
        except Exception:  # gone already
            return
        if where != self.focused:
            self.focused = where
            self.focus_moves += 1

    def frame(self):
        import pyatspi
        if self._frame is None:
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == self.process.pid and app.childCount:
                    self._frame = app.getChildAtIndex(0)
        return self._frame

    def find(self, role, name=None):
        import pyatspi

        def matches(node):
            return node.getRoleName() == role and (name is None or node.name == name)
        node = pyatspi.findDescendant(self.frame(), matches, breadth_first=True)
        if node is None:
            raise Failure("no %s %r in the window" % (role, name))
        return node

    def take_keyboard(self):
        """Without a window manager the window has the keyboard only when it is given it."""
        found = self.desktop.wait_for(
            "the window on the X display",
            lambda: self.desktop.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid),
                                         "--name", "Kedrow").split())
        moves = self.focus_moves
        self.desktop.xdotool("windowfocus", "--sync", found[0])
        self.desktop.wait_for("a control of the window to take the focus",
                              lambda: self.focus_moves > moves)

    def tab_to(self, node):
        """Tab, as a user does, until `node` has the focus (Qt 6.4 does not let a client grab
        it). Each Tab waits for the focus to move, however long a loaded machine takes."""
        for _ in range(16):
            if has_focus(node):
                return
            moves = self.focus_moves
            self.desktop.key("Tab")
            self.desktop.wait_for("the focus to move on Tab", lambda: self.focus_moves > moves)
        raise Failure("Tab never reached %s %r" % (node.getRoleName(), node.name))


def has_focus(node):
    import pyatspi
    node.clear_cache()
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def text_of(node):
    """The text interface's whole text, or None for a node without one."""
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, text.characterCount)


def name_of(node):
    node.clear_cache()
    return node.name


def description_of(node):
    node.clear_cache()
    return node.description


def run_window_test(run, passed):
    """A window test's whole run: `run(desktop, kedrow)` on a desktop of its own, with the window
    program the script's first argument names. 0 and `passed` printed when it returns; 1 and the
    failure printed when it raises a Failure."""
    kedrow = os.path.abspath(sys.argv[1])
    try:
        with TDesktop() as desktop:
            try:
                run(desktop, kedrow)
            except Failure as failure:
                # Read before the desktop's folder, with the logs, goes.
                raise Failure(str(failure) + desktop.diagnosis()) from None
    except Failure as failure:
        print("FAIL:", failure, file=sys.stderr)
        return 1
    print(passed)
    return 0


def run_on_display(command, buses=False):
    """`command`'s exit status, run on an X server of its own (with `buses`, also a D-Bus session
    and the accessibility bus, and Qt's accessibility on) that is stopped however it ends."""
    # ctest stops a test that runs too long with SIGTERM: the display goes with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    with TDesktop(buses=buses) as desktop:
        environment = dict(desktop.environment, QT_QPA_PLATFORM="xcb")
        if buses:
            environment.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                               PATH=os.environ.get("PATH", SYSTEM_PATH))
        return subprocess.run(command, env=environment).returncode


if __name__ == "__main__":
    buses = sys.argv[1:2] == ["--buses"]
    command = sys.argv[2:] if buses else sys.argv[1:]
    if not command:
        sys.exit("usage: desktop_session.py [--buses] COMMAND [ARGUMENT...]")
    sys.exit(run_on_display(command, buses))
