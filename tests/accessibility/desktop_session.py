"""What the screen-reader tests share: a virtual X display of their own, a private D-Bus session
with the AT-SPI bus in it, and the bookkeeping of their checks.

A test script runs twice. Outside, run_session() starts the display and runs the script again,
with "--inside", in a private D-Bus session, with Qt's AT-SPI bridge switched on for the program.
Inside, the script starts the program and reads or works it there. Either side exits 77 (a skip
for CTest) with a message where the display or the screen-reader interface cannot be had.
"""

import importlib.util
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from own_display import NoDisplay, OwnDisplay  # noqa: E402

SKIP = 77
WAIT = 20.0  # [s] the longest wait for the program, or a screen reader, to show or answer


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


def program_command(program):
    """The command that starts the program: through FLIGHT_LAUNCHER where CTest sets it (the
    user-mode emulator of a cross build, which runs the program in its own process, so the
    process id is still the program's)."""
    return shlex.split(os.environ.get("FLIGHT_LAUNCHER", "")) + [program]


# --- outside the session: the display and the bus -------------------------------------------


def start_display(screen="1280x800x24", first=None):
    """A display of the test's own (see tests/support/own-display), or a skip."""
    try:
        return OwnDisplay(screen, first)
    except NoDisplay as reason:
        skip(str(reason))


def run_session(script, program, tools=(), timeout=150):
    """Runs `script --inside program` under a display of its own in a private D-Bus session.

    `tools` are (command, Debian package) pairs the inside needs besides the bus; a missing one
    is a skip. Returns the inside's exit code.
    """
    for tool, package in (("dbus-run-session", "dbus-daemon"), *tools):
        if not shutil.which(tool):
            skip(f"{tool} is not installed (Debian package {package})")
    if importlib.util.find_spec("pyatspi") is None:
        skip(f"{sys.executable} has no pyatspi (Debian package python3-pyatspi)")
    if not any(
        os.path.exists(os.path.join(folder, "at-spi-bus-launcher"))
        for folder in ("/usr/libexec", "/usr/lib/at-spi2-core")
    ):
        skip("the AT-SPI bus launcher is missing (Debian package at-spi2-core)")

    display = start_display()
    print(f"display {display.name}")
    runtime = tempfile.mkdtemp(prefix="a11y-runtime-")
    os.chmod(runtime, 0o700)
    env = dict(os.environ)
    env.update(
        DISPLAY=display.name,
        XDG_RUNTIME_DIR=runtime,
        QT_QPA_PLATFORM="xcb",
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        LC_ALL="C.UTF-8",  # "." as the decimal separator, whatever the machine's settings
    )
    if "ASAN_OPTIONS" in env:
        # libxcb copies length-delimited X strings with strndup, which the strict string check
        # of a sanitizer build takes for an overflow; the program's own strings are not at stake.
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    for name in ("WAYLAND_DISPLAY", "NO_AT_BRIDGE", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY"):
        env.pop(name, None)
    session = subprocess.Popen(
        ["dbus-run-session", "--", sys.executable, script, "--inside", program], env=env
    )
    try:
        code = session.wait(timeout=timeout)
        if code not in (0, SKIP):
            print(display.describe())
        return code
    except subprocess.TimeoutExpired:
        print("FAIL: the screen-reader session did not end in time")
        kill_tree(session.pid)
        session.wait()
        return 1
    finally:
        display.stop()
        shutil.rmtree(runtime, ignore_errors=True)


def kill_tree(root):
    """Kills process `root` and every process below it, each by its id, the lowest first."""
    children = {}
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as stat:
                # The parent's id is the second field after the command's closing parenthesis.
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(parent, []).append(int(entry))
    order, pending = [], [root]
    while pending:
        pid = pending.pop()
        order.append(pid)
        pending.extend(children.get(pid, []))
    for pid in reversed(order):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


def main(script, inside, tools=(), timeout=150):
    """The command line of a test script: PATH/TO/Project1 outside, --inside PATH inside."""
    if len(sys.argv) == 3 and sys.argv[1] == "--inside":
        sys.exit(inside(sys.argv[2]))
    if len(sys.argv) != 2:
        print(f"usage: {os.path.basename(script)} PATH/TO/Project1", file=sys.stderr)
        sys.exit(2)
    sys.exit(run_session(os.path.abspath(script), os.path.abspath(sys.argv[1]), tools, timeout))


# --- inside the session ------------------------------------------------------------------------


def end_process(process, grace=10.0):
    """Asks a process started here to end (SIGTERM), kills it if it does not, and reaps it."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=grace)
            return
        except subprocess.TimeoutExpired:
            process.kill()
    process.wait()


class Checks:
    """Counts the checks and keeps the failed ones; each failure is printed as it happens."""

    def __init__(self):
        self.count = 0
        self.failures = []

    def check(self, condition, what):
        self.count += 1
        if not condition:
            self.failures.append(what)
            print(f"FAIL: {what}")
        return bool(condition)

    def wait_for(self, probe, what, wait=WAIT):
        """Polls probe() until it gives something true; returns it, or None (a failure)."""
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            try:
                found = probe()
            except Exception:  # the program may still be building its tree
                found = None
            if found:
                return found
            time.sleep(0.05)
        self.check(False, f"timed out waiting for {what}")
        return None

    def result(self):
        """Prints the tally and gives the exit code: 0 where every check passed."""
        failed = len(self.failures)
        print(f"{self.count - failed} passed, {failed} failed")
        return 1 if failed else 0


def start_window_manager(checks, scratch, env=None):
    """Openbox on the test's display, which makes the program's window active (so that keys
    reach it) and frames its boxes; None (a failure) where it does not start."""
    ready = os.path.join(scratch, "window-manager-ready")
    manager = subprocess.Popen(["openbox", "--sm-disable", "--startup", f"touch {ready}"],
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not checks.wait_for(lambda: os.path.exists(ready), "the window manager"):
        end_process(manager)
        return None
    return manager


def program_window(checks, process, window_name):
    """The program's main frame on the AT-SPI bus, once it shows its 25 controls; or None."""
    import pyatspi
    from gi.repository import Atspi

    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            child = desktop.getChildAtIndex(i)
            if child is not None and child.get_process_id() == process.pid:
                return child
        return None

    app = checks.wait_for(application, "the program on the AT-SPI bus")
    if app is None:
        return None
    # Read every value afresh from the program rather than from the client's cache.
    app.set_cache_mask(Atspi.Cache.NONE)

    def frame():
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            if child.getRole() == pyatspi.ROLE_FRAME and child.childCount == 25:
                return child
        return None

    window = checks.wait_for(frame, "the window with its 25 controls")
    if window is not None:
        checks.check(window.name == window_name, f"window name {window.name!r}")
    return window


def controls_of(window):
    return [window.getChildAtIndex(i) for i in range(window.childCount)]


def text_of(control):
    """The whole text of a control with a text interface, or None."""
    try:
        text = control.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)
