"""Screen-reader checks on the real accessibility bus.

A check runs as

    dbus-run-session -- /usr/bin/python3 CHECK.py ...

so the session bus is its own. AccessibilitySession starts an X server (Xvfb) and the accessibility
bus on that session bus, starts the program on them with Qt's AT-SPI bridge on, and finds its
objects as a screen reader does: by walking the tree down from the desktop. Every wait polls for a
bounded time and fails with what it waited for; none is an assertion about speed.

The X server is started here rather than by xvfb-run -a: the server picks a free display number
itself (-displayfd), where xvfb-run guesses one from lock files that two runs can both find free,
and each check waits for its server to end, where xvfb-run leaves it dying.

A new check is a script that opens an AccessibilitySession and raises CheckFailed (check, wait_for)
on what it sees, registered in CMakeLists.txt with varnosk_atspi_check.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

try:
    import pyatspi
except ImportError:
    sys.exit("pyatspi is missing: scripts/install-deps installs python3-pyatspi")

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# Generous, for sanitizer builds on a busy machine; a wait ends as soon as its condition holds.
WAIT_SECONDS = 60
POLL_SECONDS = 0.05


class CheckFailed(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def wait_for(what, probe, seconds=WAIT_SECONDS):
    """Calls probe until it returns something true, and returns that; fails after seconds."""
    deadline = time.monotonic() + seconds
    last_error = None
    while True:
        try:
            found = probe()
            if found:
                return found
        except CheckFailed:
            raise
        except Exception as error:  # the tree changes under the walk: an object went away
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise CheckFailed(f"waited {seconds} s for {what}{detail}")
        time.sleep(POLL_SECONDS)


def role_name(node):
    return pyatspi.Accessible.getRoleName(node)


def is_showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def find_all(root, role, name=None, showing=None):
    """The objects under root (root included) of that role, and that name and showing state
    where given, in the order of a walk down the tree."""
    found = []
    pending = [root]
    while pending:
        node = pending.pop(0)
        if node is None:
            continue
        if (node.getRole() == role and (name is None or node.name == name) and
                (showing is None or is_showing(node) == showing)):
            found.append(node)
        pending.extend(children(node))
    return found


def find_one(root, role, name=None, showing=None):
    """The single object that matches, or None while there is none; two are a failure."""
    found = find_all(root, role, name, showing)
    check(len(found) <= 1, f"{len(found)} objects of role {role} named {name!r}")
    return found[0] if found else None


def do_default_action(node):
    """Does the object's first action, the one a screen reader's activate key does."""
    action = node.queryAction()
    check(action.nActions > 0, f"{role_name(node)} {node.name!r} has no action")
    check(action.doAction(0), f"{role_name(node)} {node.name!r} refused {action.getName(0)!r}")


class AccessibilitySession:
    """An X server, the accessibility bus and one program on them; all end with the session."""

    def __init__(self, program, arguments=()):
        self.program = program
        self.arguments = list(arguments)
        self.home = tempfile.mkdtemp(prefix="atspi-home-")
        self.x_server = None
        self.display = None
        self.bus_launcher = None
        self.process = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _start(self):
        check("DBUS_SESSION_BUS_ADDRESS" in os.environ, "no session bus: run under dbus-run-session")
        check(shutil.which("Xvfb"), "Xvfb is missing: install xvfb")
        check(os.access(BUS_LAUNCHER, os.X_OK), f"{BUS_LAUNCHER} is missing: install at-spi2-core")
        self._start_x_server()
        self.bus_launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"],
                                             stdout=subprocess.DEVNULL, env=self._display_env())
        wait_for("the accessibility bus", self._bus_is_up)
        self.process = subprocess.Popen([self.program] + self.arguments, env=self._program_env())

    def _start_x_server(self):
        """Xvfb on a display number of its own choosing, which it writes once it takes clients.
        An X server resets when its last client leaves, refusing clients meanwhile; the bus
        launcher is a client that comes and goes, so this one never resets."""
        read_end, write_end = os.pipe()
        self.x_server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp", "-screen", "0",
             "1280x1024x24"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()  # empty when the server ended instead
        check(number.isdigit(), f"Xvfb did not start (exit code {self.x_server.poll()})")
        self.display = f":{number}"

    def _display_env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("XAUTHORITY", None)  # the server was started without one
        return env

    def __exit__(self, *exception):
        for process in (self.process, self.bus_launcher, self.x_server):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(WAIT_SECONDS)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.home, ignore_errors=True)
        return False

    @staticmethod
    def _bus_is_up():
        answer = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
            capture_output=True, text=True)
        return answer.returncode == 0 and "boolean true" in answer.stdout

    def _program_env(self):
        env = self._display_env()
        runtime = os.path.join(self.home, "runtime")
        os.makedirs(runtime, mode=0o700)
        env.update({
            # The bridge is on whether or not a screen reader has asked for it.
            "QT_QPA_PLATFORM": "xcb",
            "QT_ACCESSIBILITY": "1",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "SDL_AUDIODRIVER": "dummy",
            # A home of its own: no settings, trash or running window of anyone else.
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_RUNTIME_DIR": runtime,
        })
        return env

    def application(self):
        """The program's application object on the desktop, once it is there."""
        def registered():
            check(self.process.poll() is None,
                  f"{self.program} ended with exit code {self.process.returncode}")
            desktop = pyatspi.Registry.getDesktop(0)
            for app in children(desktop):
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            return None
        return wait_for(f"{os.path.basename(self.program)} on the accessibility bus", registered)


def run(check_function):
    """Runs a check and turns its failure into a message and exit code 1."""
    try:
        check_function()
    except CheckFailed as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print("PASS")
