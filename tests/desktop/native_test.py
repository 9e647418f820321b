#!/usr/bin/python3
"""The program on a real X display, driven as a user drives it: real key events (xdotool), the
window read back from outside (screenshots with ImageMagick's import, the clipboard with xclip).
The same script drives the Linux program (with Openbox) and the Windows one under Wine.

Modes:
  arguments  `Project1 -reverse -stylesheet FILE` opens the very window `Project1` opens, pixel
             for pixel: none of Qt's options (a mirrored layout, a style sheet read from a file)
             reaches the program.
  trace      a screenshot in the middle of a trace in motion shows every control as before
             Calculate (the result fields still "0"): only the plot has changed. Once the trace
             has ended, the fields show the results.
  menukeys   the Menu key and Shift+F10 in a text field open the field's own menu (its last
             item, «Выделить всё», chosen with Up and Enter, selects the text that typing then
             replaces); on a button they open the lesson's menu (its last item, «Команды
             графика», opens a box captioned "Project1").

Usage: native_test.py MODE PROGRAM [OUTDIR]. FLIGHT_LAUNCHER, where set, starts the program
(an emulator, or scripts/wine-run for Project1.exe; with it, WINEPREFIX names the prefix the
test may use alone). Screenshots go to OUTDIR where given. Exits 77 (a skip for CTest) where a
tool is missing.
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from own_display import NoDisplay, OwnDisplay  # noqa: E402

SKIP = 77
WAIT = 40.0  # [s] the longest wait for a window, a box or a text (Wine starts slowly)
TRACE = 60.0  # [s] the longest wait for a trace of 7.3 s to end on a loaded machine

# Places in the window's client area [px], from the layout.
PLOT = (10, 60, 800, 450)
BUTTON1 = (820, 260, 175, 45)
EDIT1 = (930, 120, 60, 21)
EDIT3 = (930, 351, 60, 21)
EDIT4 = (930, 386, 60, 21)


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


class Failed(Exception):
    pass


LOGS = []  # the programs' last output, shown with a failure


def wine():
    return "wine" in os.environ.get("FLIGHT_LAUNCHER", "")


class Session:
    """A display of the test's own, a window manager where the program is a Linux one, and the
    program started on it."""

    def __init__(self, program, arguments=(), outdir=None):
        self.outdir = outdir
        self.started = []
        self.program = None
        try:
            self.display = OwnDisplay("1280x1024x24")
        except NoDisplay as reason:
            skip(str(reason))
        self.runtime = tempfile.mkdtemp(prefix="native-test-")
        os.chmod(self.runtime, 0o700)
        self.env = dict(os.environ, DISPLAY=self.display.name, XDG_RUNTIME_DIR=self.runtime,
                        HOME=self.runtime, XDG_CONFIG_HOME=os.path.join(self.runtime, "config"),
                        LC_ALL="C.UTF-8", LANG="C.UTF-8")
        for name in ("WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM", "QT_QPA_FONTDIR"):
            self.env.pop(name, None)
        if "ASAN_OPTIONS" in self.env:
            # libxcb copies length-delimited X strings with strndup, which the strict string
            # check of a sanitizer build takes for an overflow; the program's own are not at stake.
            self.env["ASAN_OPTIONS"] += ":strict_string_checks=0"
        if wine():
            # Wine's own files stay in its prefix; HOME is the machine's for it. A prefix of the
            # test's own where one is named: Wine's desktop belongs to the server of a prefix and
            # is made for the first display that needs one.
            self.env["HOME"] = os.environ.get("HOME", self.runtime)
            if os.environ.get("FLIGHT_WINE_PREFIX_NAME"):
                cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(self.env["HOME"], ".cache")
                self.env["WINEPREFIX"] = os.path.join(cache, "flight-windows",
                                                      os.environ["FLIGHT_WINE_PREFIX_NAME"])
                os.makedirs(self.env["WINEPREFIX"], exist_ok=True)
        else:
            self.env["QT_QPA_PLATFORM"] = "xcb"
            self.start_window_manager()
        self.log = open(os.path.join(self.runtime, "program.log"), "w")
        command = shlex.split(os.environ.get("FLIGHT_LAUNCHER", "")) + [program, *arguments]
        self.program = subprocess.Popen(command, env=self.env, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        self.started.append(self.program)

    def start_window_manager(self):
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.started.append(manager)
        self.until(lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                   "Openbox on the display")

    def stop(self):
        if self.program is not None:
            self.log.flush()
            LOGS.append(self.program_log())
        for process in reversed(self.started):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if wine():
            server = shutil.which("wineserver") or "/usr/lib/wine/wineserver64"
            if os.path.exists(server):
                subprocess.run([server, "-k"], env=self.env, capture_output=True)
        self.display.stop()
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def program_log(self):
        with open(os.path.join(self.runtime, "program.log"), errors="replace") as log:
            return log.read()[-2000:]

    def x(self, *command, stdin=None):
        return subprocess.run(command, env=self.env, capture_output=True, text=True, input=stdin,
                              timeout=WAIT).stdout

    def until(self, probe, what, wait=WAIT):
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            found = probe()
            if found:
                return found
            if self.program is not None and self.program.poll() is not None:
                raise Failed(f"the program ended while waiting for {what}")
            time.sleep(0.05)
        raise Failed(f"timed out waiting for {what}")

    def window(self, title):
        """The id of the visible window with exactly this title, or None."""
        found = self.x("xdotool", "search", "--onlyvisible", "--name", f"^{title}$").split()
        return found[0] if found else None

    def shown_windows(self):
        """How many windows are mapped on the session's own display (a popup menu is one more);
        by display, not by process, as under Wine the windows belong to Wine's own process."""
        return len(self.x("xdotool", "search", "--onlyvisible", "--name", "").split())

    def keys(self, *names):
        for name in names:
            done = subprocess.run(["xdotool", "key", name], env=self.env, capture_output=True)
            if done.returncode != 0:
                raise Failed(f"xdotool key {name}: {done.stderr!r}")

    def type(self, text):
        subprocess.run(["xdotool", "type", text], env=self.env, check=True)

    def shot(self, window):
        """The window's client area as rows of (r, g, b)."""
        ppm = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=self.env,
                             capture_output=True, timeout=WAIT).stdout
        return Picture(ppm)

    def steady_shot(self, window, ignore=()):
        """A screenshot once two in a row agree (outside the areas ignored): the window has
        painted what it was asked to."""
        last = [None]

        def probe():
            picture = self.shot(window)
            # A window mapped but not painted yet is all black, and stays so for a while on an
            # emulated machine: not a picture of the window yet.
            if picture.data.count(0) == len(picture.data):
                return None
            same = last[0] is not None and picture.differences(last[0], ignore) == 0
            last[0] = picture
            return picture if same else None

        return self.until(probe, "the window to finish painting")

    def keep(self, picture, name):
        if self.outdir:
            os.makedirs(self.outdir, exist_ok=True)
            picture.save(os.path.join(self.outdir, name + ".ppm"))

    def text_of_focused_field(self):
        """The text of the focused field, copied (Ctrl+A, Ctrl+C) and read back by xclip."""
        # xclip stays behind to serve what it was given, with no output of its own to wait for.
        subprocess.run(["xclip", "-selection", "clipboard"], env=self.env, input="\x01",
                       text=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=WAIT)
        self.keys("ctrl+a", "ctrl+c")
        return self.until(
            lambda: (lambda t: t if t and t != "\x01" else None)(
                self.x("xclip", "-o", "-selection", "clipboard")),
            "the field's text on the clipboard")


class Picture:
    def __init__(self, ppm):
        if not ppm.startswith(b"P6"):
            raise Failed("import gave no picture")
        fields, at = [], 2
        while len(fields) < 3:
            while ppm[at:at + 1].isspace():
                at += 1
            start = at
            while not ppm[at:at + 1].isspace():
                at += 1
            fields.append(int(ppm[start:at]))
        self.width, self.height, depth = fields
        if depth != 255:
            raise Failed(f"import gave {depth + 1} levels a channel, not 256")
        self.data = ppm[at + 1:]
        self.raw = ppm

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def differences(self, other, ignore=(), only=None):
        """How many pixels differ, outside the rectangles `ignore`, inside `only` if given."""
        if (self.width, self.height) != (other.width, other.height):
            return self.width * self.height
        left, top, width, height = only or (0, 0, self.width, self.height)
        count = 0
        for y in range(top, top + height):
            segments = [(left, left + width)]
            for l, t, w, h in ignore:
                if t <= y < t + h:
                    segments = [piece for a, b in segments
                                for piece in ((a, min(b, l)), (max(a, l + w), b)) if piece[0] < piece[1]]
            for a, b in segments:
                start, end = 3 * (y * self.width + a), 3 * (y * self.width + b)
                if self.data[start:end] != other.data[start:end]:
                    count += sum(self.data[i:i + 3] != other.data[i:i + 3]
                                 for i in range(start, end, 3))
        return count

    def save(self, path):
        with open(path, "wb") as out:
            out.write(self.raw)


def main_window(session):
    return session.until(lambda: session.window("Form1"), 'the window "Form1"')


def check_arguments(program, outdir):
    """The window with Qt's options on the command line equals the window without them."""
    sheet = tempfile.NamedTemporaryFile("w", suffix=".qss", delete=False)
    sheet.write("* { background: #ff0000; color: #00ff00; font-size: 30px; }\n")
    sheet.close()
    pictures = []
    try:
        for arguments in ((), ("-reverse", "-stylesheet", sheet.name)):
            session = Session(program, arguments, outdir)
            try:
                window = main_window(session)
                # Edit1 has the focus, and its text cursor blinks.
                picture = session.steady_shot(window, ignore=[EDIT1])
                session.keep(picture, "arguments-" + ("none" if not arguments else "qt"))
                pictures.append(picture)
            finally:
                session.stop()
    finally:
        os.unlink(sheet.name)
    differ = pictures[0].differences(pictures[1], ignore=[EDIT1])
    print(f"-reverse -stylesheet: {differ} pixels differ from the window without them")
    if differ:
        raise Failed(f"{differ} pixels of the window change with -reverse -stylesheet FILE")


def check_trace(program, outdir):
    """Mid-trace, every control shows as before Calculate; at the end the results show."""
    session = Session(program, (), outdir)
    try:
        window = main_window(session)
        session.steady_shot(window, ignore=[EDIT1])
        # Edit1 → Edit2 → Button1; the animation box is ticked at start.
        session.keys("Tab", "Tab")
        before = session.steady_shot(window)
        session.keep(before, "trace-before")
        session.keys("space")
        # Half way through the trace its top dot, at t = 0.72 s, is on the screen: the
        # animation's repaints reach it.
        apex = (PLOT[0] + 389, PLOT[1] + 21)
        middle = session.until(
            lambda: (lambda p: p if p.pixel(*apex) == (0, 255, 255) else None)(
                session.shot(window)),
            "the trace's top dot on the screen")
        session.keep(middle, "trace-middle")
        # Still in motion: the last dot, at (768, 417) of the plot, is not drawn yet.
        last_dot = (PLOT[0] + 768, PLOT[1] + 417)
        if middle.pixel(*last_dot) != (255, 255, 255):
            raise Failed(f"the screenshot came after the trace (last dot {middle.pixel(*last_dot)})")
        # Everything but the plot as before; Button1's own pressed look is the platform's.
        changed = middle.differences(before, ignore=[PLOT, BUTTON1])
        fields = middle.differences(before, only=EDIT3) + middle.differences(before, only=EDIT4)
        print(f"mid-trace: {changed} pixels outside the plot changed, {fields} of them in the"
              " result fields")
        if changed:
            raise Failed(f"{changed} pixels outside the plot were repainted during the trace"
                         f" ({fields} in Edit3 and Edit4)")
        # Once the trace has ended the fields show the results.
        end = session.until(
            lambda: (lambda p: p if p.differences(before, only=EDIT4) else None)(
                session.shot(window)),
            "the results after the trace", TRACE)
        end = session.steady_shot(window)
        session.keep(end, "trace-end")
        if end.pixel(*last_dot) == (255, 255, 255):
            raise Failed("the trace's last dot is missing at the end")
        print("after the trace: the fields show the results, the last dot is drawn")
    finally:
        session.stop()


def check_menu_keys(program, outdir):
    session = Session(program, (), outdir)
    try:
        window = main_window(session)
        session.steady_shot(window, ignore=[EDIT1])
        # A text field: its own menu. End first, so that nothing is selected: only the menu's
        # «Выделить всё» selects the text that the typing then replaces.
        for key, typed in (("Menu", "25"), ("shift+F10", "30")):
            before = session.shown_windows()
            session.keys("End", key)
            # The menu is walked only once it is there (an emulated or loaded machine is slow).
            session.until(lambda: session.shown_windows() > before, f"the menu after {key}")
            session.keys("Up", "Return")
            session.until(lambda: session.shown_windows() == before, "the menu to close")
            session.type(typed)
            try:
                text = session.text_of_focused_field()
            except Failed:
                raise Failed(f"{key} in a text field, Up, Enter: the field's text could not be"
                             f" read (a box: {session.window('Project1')})")
            print(f"{key} in Edit1, Up, Enter, typing {typed}: the field reads {text!r}")
            if text != typed:
                raise Failed(f"{key} in a text field did not open its own menu (the field reads"
                             f" {text!r}; a box: {session.window('Project1')})")
            if session.window("Project1"):
                raise Failed(f"{key} in a text field opened a box")
        # A button: the lesson's menu, whose last item opens the box of the commands.
        session.keys("Tab", "Tab")  # Edit1 → Edit2 → Button1
        for key in ("Menu", "shift+F10"):
            before = session.shown_windows()
            session.keys(key)
            session.until(lambda: session.shown_windows() > before, f"the menu after {key}")
            session.keys("Up", "Return")
            box = session.until(lambda: session.window("Project1"),
                                f"the box of «Команды графика» after {key} on a button")
            session.keep(session.shot(box), "menu-box-" + key.replace("+", "-"))
            print(f"{key} on Button1, Up, Enter: the box «Команды графика» ({box})")
            session.keys("Return")
            session.until(lambda: session.window("Project1") is None, "the box to close")
    finally:
        session.stop()


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in ("arguments", "trace", "menukeys"):
        print(__doc__, file=sys.stderr)
        return 2
    tools = [("xdotool", "xdotool"), ("xclip", "xclip"), ("import", "imagemagick"),
             ("xprop", "x11-utils")]
    if not wine():
        tools.append(("openbox", "openbox"))
    for tool, package in tools:
        if not shutil.which(tool):
            skip(f"{tool} is not installed (Debian package {package})")
    mode, program = sys.argv[1], os.path.abspath(sys.argv[2])
    outdir = sys.argv[3] if len(sys.argv) == 4 else None
    try:
        {"arguments": check_arguments, "trace": check_trace,
         "menukeys": check_menu_keys}[mode](program, outdir)
    except Failed as failure:
        print(f"FAIL: {failure}")
        for log in LOGS:
            print(f"--- the program's output:\n{log}")
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
