#!/usr/bin/python3
"""Works the window with the keyboard under a real screen reader, Orca, and checks what it says.

Runs the program under a display of its own (see desktop_session) with the Openbox window
manager, a silent speech server (speech-dispatcher's dummy module) and Orca with braille off,
which writes each utterance into its debug output as "SPEECH OUTPUT: '...'". Tabs once round the
window and checks what Orca says of every focusable control: its name, role and state, and the
value of a field, in full. Then it unticks the animation box with Space, presses "Рассчитать!"
with Space, and Tabs on to the height and range fields, whose new values Orca must read out in
full, with the decimal comma of the Russian locale the program runs under. It types 8,61 into the
speed field, which Orca must read in full as the focus comes back, calculates a second flight and
presses Previous, Next and "Очистить": after each command Orca must speak the result notice (which
flight of how many, its range and height; the plot cleared) and where the focus went as the
focused button disabled itself. Then it opens the colour list and walks it, opens and closes
by Enter the box of a refused speed and types on, walks the plot's menu (Shift+F10, Down, Esc),
and opens the help, whose toggle must say what it did and whose text Orca must read line by line
(Down, Up). Exits 77 (a skip for
CTest) with a message where Orca, or the display and the screen-reader interface, cannot be had.

Usage: orca_test.py PATH/TO/Project1
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time

from desktop_session import (WAIT, Checks, end_process, main, program_command, program_window,
                             text_of)

WINDOW_NAME = "Полёт тела под углом к горизонту"



def field(value, name):
    """What Orca says as the focus comes to a field, whose whole text the focus selects: the
    value, then the field's name and role, then its line, the whole value, selected."""
    return [value, name, f"{value} selected."]


# What Orca says as the focus comes to a control, the focusable ones in tab order: a field as
# above ("read only" for a field the user cannot change); a button's name and role; the colour
# list's selected item; the check box's name, role and state. The disabled buttons take no focus,
# so none of them is said.
SPEED = field("10", "Начальная скорость, м/с text.")
ANGLE = field("45", "Угол броска, градусы text.")
CALCULATE = ["Рассчитать! push button."]
COLOUR = ["Бирюзовый combo box."]
HEIGHT = "Максимальная высота, м read only text."
RANGE = "Дальность, м read only text."
HEIGHT_AT_START = field("0", HEIGHT)
RANGE_AT_START = field("0", RANGE)
SELECTED = " selected."
ANIMATION = ["Анимация полета check box checked."]
PREVIOUS = ["Предыдущая push button."]
NEXT = ["Следующая push button."]
BY_HEIGHT = ["По максимальной высоте push button."]
BY_RANGE = ["По максимальной дальности push button."]
MARKUP_ON = ["Включить дополнительную разметку push button."]
CLEAR = ["Очистить push button."]
HELP = ["О программе push button."]
HELP_TEXT = ["Справка read only text.", "ОПИСАНИЕ РАБОТЫ ПРОГРАММЫ И ПРАВИЛА ИСПОЛЬЗОВАНИЯ."]
# The box of a refused input: captioned with the program's name, its text, its one button.
REFUSED = ["alert Project1.",
           "Неверные значения скорости v и угла а! V - величина положительная а - угол первой "
           "четверти: 0<a<90.", "OK push button."]
TAB_ROUND = [ANGLE, CALCULATE, COLOUR, HEIGHT_AT_START, RANGE_AT_START, ANIMATION, HELP, SPEED]

# A line of Orca's that names a role: the focus has come to a control (or to the window).
ANNOUNCEMENT = re.compile(r" (frame|text|push button|combo box|check box( not)? checked)\.$")
# An utterance in Orca's debug output: SPEECH OUTPUT: 'text', maybe followed by its voice.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(\{[^}]*\})?\s*$")

SPEECH_CONFIG = """\
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "libao"
"""


class Transcript:
    """What Orca says, read as it says it.

    Orca writes its debug output through a buffered file, which it flushes line by line only to
    a terminal: so it gets a pseudo-terminal, whose other end is read here.
    """

    def __init__(self, log_path):
        self._main, self._other = os.openpty()
        self.path = os.ttyname(self._other)
        self._log = open(log_path, "wb")
        self._said = []
        self._changed = threading.Condition()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._main, 65536)
            except OSError:  # every writer has closed its end
                chunk = b""
            if not chunk:
                break
            self._log.write(chunk)
            pending += chunk
            *lines, pending = pending.split(b"\n")
            found = (SPOKEN.search(line.decode(errors="replace").rstrip("\r")) for line in lines)
            spoken = [match.group(1) for match in found if match]
            if spoken:
                with self._changed:
                    self._said.extend(spoken)
                    self._changed.notify_all()

    def mark(self):
        """The number of utterances so far: where the reply to the next key starts."""
        with self._changed:
            return len(self._said)

    def since(self, mark):
        with self._changed:
            return self._said[mark:]

    def wait_for(self, mark, expected, wait=WAIT):
        """Waits until the utterances after `mark` hold `expected` in order; True if they do."""
        deadline = time.monotonic() + wait
        with self._changed:
            while not contains_in_order(self._said[mark:], expected):
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self._changed.wait(left)
            return True

    def close(self):
        """Call once Orca has ended: reads what is left and closes the terminal."""
        os.close(self._other)
        self._reader.join(timeout=WAIT)
        os.close(self._main)
        self._log.close()


class Desynchronised(Exception):
    """Orca did not say what a step expects: the steps after it would not mean anything."""


def notice(text):
    """What Orca says of a result notice: the role and the notice's text, with a full stop."""
    return f"notification {text}."


def announced(expected):
    """The control that `expected` announces: its line with the name and role."""
    return next(line for line in expected if ANNOUNCEMENT.search(line))


def contains_in_order(said, expected):
    rest = iter(said)
    return all(any(line == wanted for line in rest) for wanted in expected)


def own_processes_only():
    """The command that starts Orca where it sees no process but its own, as far as can be had.

    Orca refuses to start while any other process of the same user on the machine is called
    "orca", whatever its session: another test's, or a person's. In a process-id namespace of its
    own (for root) it sees only itself; see end_isolated for its end.
    """
    if os.geteuid() != 0 or not shutil.which("unshare"):
        return []
    command = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child=SIGTERM"]
    if runs(command):
        return command
    # In a chroot whose root is no mount point (a fresh test root, say) unshare cannot make the
    # new mounts private; there it keeps their propagation, which is safe only where the proc
    # mount that the new one covers passes nothing on to other namespaces.
    unchanged = command + ["--propagation", "unchanged"]
    if not proc_mount_is_shared() and runs(unchanged):
        return unchanged
    return []


def runs(command):
    return subprocess.run(command + ["true"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def proc_mount_is_shared():
    """Whether /proc here is a mount that shares its submounts with another namespace."""
    try:
        with open("/proc/self/mountinfo") as mounts:
            for line in mounts:
                fields = line.split()
                if len(fields) > 6 and fields[4] == "/proc":
                    optional = fields[6:fields.index("-")]
                    return any(tag.startswith(("shared:", "master:")) for tag in optional)
    except (OSError, ValueError):
        return True
    return True  # no mount of its own: nothing is known, so nothing is risked


def children_of(process):
    """The ids of a process's children, while it runs."""
    try:
        with open(f"/proc/{process.pid}/task/{process.pid}/children") as children:
            return [int(child) for child in children.read().split()]
    except OSError:
        return []


def end_isolated(launcher):
    """Ends Orca started by own_processes_only(): Orca first, by its id, then its launcher.

    The launcher would pass the end on to Orca too (SIGTERM), but without waiting for it. As
    the first process of its namespace Orca ignores a SIGTERM it has no handler for, so where
    the polite end does not come, Orca is killed by its id before the launcher ends.
    """
    children = children_of(launcher)
    for signal_number in (signal.SIGTERM, signal.SIGKILL):
        try:
            for child in children:
                os.kill(child, signal_number)
            launcher.wait(timeout=WAIT / 4)
            break
        except OSError:
            break
        except subprocess.TimeoutExpired:
            continue
    end_process(launcher)


def inside(program):
    import pyatspi

    checks = Checks()
    scratch = tempfile.mkdtemp(prefix="orca-test-")
    env = dict(os.environ)
    # A home of its own: Orca's settings start at their defaults, and the speech server reads
    # the configuration below, which speaks through the silent module (without it Orca waits
    # for ever at its first utterance).
    for name, folder in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"),
                         ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache")):
        env[name] = os.path.join(scratch, folder)
        os.makedirs(env[name])
    os.makedirs(os.path.join(env["XDG_CONFIG_HOME"], "speech-dispatcher"))
    with open(os.path.join(env["XDG_CONFIG_HOME"], "speech-dispatcher", "speechd.conf"), "w") as f:
        f.write(SPEECH_CONFIG)

    def log(name):
        return open(os.path.join(scratch, name), "wb")

    started = []  # what this test started, ended in the reverse order
    speech = orca = transcript = None
    try:
        # The speech server, in the foreground and never ending by itself, on the socket that
        # Orca looks for first.
        speech = subprocess.Popen(
            ["speech-dispatcher", "--run-single", "--timeout", "0"],
            env=env, stdout=log("speech.log"), stderr=subprocess.STDOUT,
        )
        started.append(speech)
        socket_path = os.path.join(env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        if not checks.wait_for(lambda: os.path.exists(socket_path), "the speech server"):
            return checks.result()

        ready = os.path.join(scratch, "window-manager-ready")
        started.append(subprocess.Popen(
            ["openbox", "--sm-disable", "--startup", f"touch {ready}"],
            env=env, stdout=log("openbox.log"), stderr=subprocess.STDOUT,
        ))
        if not checks.wait_for(lambda: os.path.exists(ready), "the window manager"):
            return checks.result()

        # The program under a Russian locale for numbers, so that it writes the decimal comma (Qt
        # takes the locale from the environment, installed or not); Orca keeps its English.
        program_env = dict(env, LANG="C.UTF-8", LC_NUMERIC="ru_RU.UTF-8")
        program_env.pop("LC_ALL", None)
        window_app = subprocess.Popen(program_command(program), env=program_env)
        started.append(window_app)
        window = program_window(checks, window_app, WINDOW_NAME)
        if window is None:
            return checks.result()
        shown = [window.getChildAtIndex(i) for i in range(window.childCount)]
        edit1, edit3, edit4 = shown[3], shown[13], shown[14]
        # The window manager has made the window active, so the speed field has the focus.
        checks.wait_for(lambda: edit1.getState().contains(pyatspi.STATE_FOCUSED),
                        "the focus in the speed field")

        transcript = Transcript(os.path.join(scratch, "orca.debug"))
        launcher = own_processes_only()
        orca = subprocess.Popen(
            launcher + ["orca", "--disable", "braille", "--disable", "braille-monitor",
                        "--debug-file", transcript.path],
            env=env, stdout=log("orca.log"), stderr=subprocess.STDOUT,
        )
        orca.isolated = bool(launcher)
        started.append(orca)

        def said(mark, expected, what):
            """Checks that Orca says `expected` after `mark`, names no other control, and reads
            no field's line a character short."""
            heard = transcript.wait_for(mark, expected)
            spoken = transcript.since(mark)
            named = [line for line in spoken if ANNOUNCEMENT.search(line)]
            wanted = [line for line in expected if ANNOUNCEMENT.search(line)]
            if not checks.check(heard and named == wanted, f"{what}: Orca said {spoken}"):
                raise Desynchronised
            for line in expected:
                if line.endswith(SELECTED):
                    short = (line[: -len(SELECTED)][:-1] + SELECTED).strip()
                    checks.check(short not in spoken, f"{what}: Orca said {short!r} for {line!r}")

        # Orca starts by reading the window and the control that has the focus.
        said(0, ["Полёт тела под углом к горизонту frame.", SPEED[1]], "Orca's start")

        def key(name, expected, what):
            mark = transcript.mark()
            pressed = subprocess.run(["xdotool", "key", name], env=env, capture_output=True)
            if not checks.check(pressed.returncode == 0, f"xdotool key {name}: {pressed.stderr!r}"):
                raise Desynchronised
            said(mark, expected, f"{what} ({name})")

        for expected in TAB_ROUND:
            key("Tab", expected, f"Tab round: {announced(expected)}")

        # Untick the animation, so that Calculate draws at once.
        for expected in TAB_ROUND[:5]:
            key("Tab", expected, f"on to the animation box: {announced(expected)}")
        key("Tab", ANIMATION, "the animation box")
        key("space", ["not checked"], "the animation box unticked")
        for expected in (HELP, SPEED, ANGLE, CALCULATE):
            key("Tab", expected, f"back to Calculate: {announced(expected)}")
        key("space", [notice("Полёт 1 из 1: дальность 10,204 м, высота 2,551 м")], "Calculate")
        checks.wait_for(lambda: text_of(edit4) == "10,204", "the range shown")
        # The fields show 10 m/s at 45 degrees: range v² sin 2a / g = 100 / 9.8 = 10.204 m,
        # height v² sin² a / 2g = 50 / 19.6 = 2.551 m, each with the locale's decimal separator
        # ("," here). After Calculate, «Очистить» is enabled and so takes the focus on the way.
        key("Tab", COLOUR, "after Calculate")
        key("Tab", ["Очистить push button."], "after Calculate, the enabled Clear")
        key("Tab", field("2,551", HEIGHT), "the new height")
        key("Tab", field("10,204", RANGE), "the new range")
        checks.check(text_of(edit3) == "2,551", f"height field {text_of(edit3)!r}")

        # Orca speaks a notice as "notification" and its text, with a full stop: after a second
        # flight (20 m/s at 30 degrees: range 400 sin 60° / 9.8 = 35.348 m, height 400 sin² 30° /
        # 19.6 = 5.102 m), after Previous and Next, each of which disables itself here, and after
        # Clear. A disabled focused button hands the focus to the next enabled control in the tab
        # order, which Orca announces by itself: after Previous and after Next that is the
        # maximum-height button (Next is still disabled when Previous disables itself), after
        # Clear the height field.
        for expected in (BY_HEIGHT, ["Анимация полета check box not checked."], BY_RANGE,
                         MARKUP_ON, HELP, SPEED):
            key("Tab", expected, f"on to the speed field: {announced(expected)}")
        # A value typed in full is read in full when the focus comes back to it.
        for name in ("8", "comma", "6", "1"):
            key(name, [], f"typing 8,61: {name}")
        key("Tab", ANGLE, "from 8,61 to the angle")
        key("shift+Tab", field("8,61", SPEED[1]), "back to 8,61")
        for name in ("2", "0"):
            key(name, [], f"typing 20: {name}")
        key("Tab", ANGLE, "to the angle")
        for name in ("3", "0"):
            key(name, [], f"typing 30: {name}")
        key("Tab", CALCULATE, "to Calculate")
        key("space", [notice("Полёт 2 из 2: дальность 35,348 м, высота 5,102 м")],
            "the second flight")
        for expected in (COLOUR, CLEAR, field("5,102", HEIGHT), field("35,348", RANGE), PREVIOUS):
            key("Tab", expected, f"on to Previous: {announced(expected)}")
        key("space", BY_HEIGHT + [notice("Полёт 1 из 2: дальность 10,204 м, высота 2,551 м. "
                                         "Фокус перешёл на кнопку По максимальной высоте")],
            "Previous to the first flight")
        key("shift+Tab", NEXT, "back to Next")
        key("space", BY_HEIGHT + [notice("Полёт 2 из 2: дальность 35,348 м, высота 5,102 м. "
                                         "Фокус перешёл на кнопку По максимальной высоте")],
            "Next to the last flight")
        for expected in (PREVIOUS, field("35,348", RANGE), field("5,102", HEIGHT), CLEAR):
            key("shift+Tab", expected, f"back to Clear: {announced(expected)}")
        key("space", field("5,102", HEIGHT) + [notice("График очищен: полётов нет. Фокус перешёл "
                                                      "на поле Максимальная высота, м")],
            "Clear")

        # The colour list opened from the keyboard and walked: Orca says how many colours it
        # has, then each colour the highlight comes to (they are sorted: «Бирюзовый», then
        # «Зелено-голубой», «Зеленый»); Esc closes it and keeps the colour chosen before.
        key("shift+Tab", COLOUR, "back to the colour list")
        key("alt+Down", ["List with 11 items."], "the colour list opened")
        key("Down", ["Зелено-голубой."], "the colour list walked")
        key("Down", ["Зеленый."], "the colour list walked further")
        key("Escape", COLOUR, "the colour list closed")
        # A refused input: its box is spoken once, as an alert with its text and its button;
        # Enter closes it and the focus is back on Calculate, where Tab and typing go on.
        for expected in (CALCULATE, field("30", ANGLE[1]), field("20", SPEED[1])):
            key("shift+Tab", expected, f"back to the speed field: {announced(expected)}")
        key("0", [], "a speed of 0")
        for expected in (field("30", ANGLE[1]), CALCULATE):
            key("Tab", expected, f"on to Calculate: {announced(expected)}")
        key("space", REFUSED, "the refused input's box")
        key("Return", [f"{WINDOW_NAME} frame.", CALCULATE[0]], "the box closed by Enter")
        for expected in (field("30", ANGLE[1]), field("0", SPEED[1])):
            key("shift+Tab", expected, f"after the box: {announced(expected)}")
        key("5", [], "typing after the box")
        # The plot's menu: Shift+F10 opens it with no item chosen, Down walks its items one by
        # one, Esc closes it and gives the focus back to the field, read with its new text.
        key("shift+F10", [], "the plot's menu opened")
        key("Down", ["Копировать таблицу полётов."], "the menu's first item")
        key("Down", ["Сохранить таблицу полётов…"], "the menu's second item")
        key("Escape", [SPEED[1], "5."], "the menu closed")
        # The help toggle says what it did; the help text is read line by line by Down and Up
        # (its first line, an empty one, the heading of its first section, the empty one again).
        key("shift+Tab", HELP, "back to the help toggle")
        key("space", [notice("Справка открыта поверх графика. Кнопка Назад закрывает её")],
            "the help opened")
        key("Tab", HELP_TEXT, "the help text")
        key("Down", ["blank"], "the help's second line")
        key("Down", ["1. Общая информация"], "the help's third line")
        key("Up", ["blank"], "back to the help's second line")
        key("shift+Tab", ["Назад push button."], "back to the toggle")
        key("space", [notice("Справка закрыта, виден график")], "the help closed")
    except Desynchronised:
        pass  # already counted as a failure
    finally:
        for process in reversed(started):
            if process is speech:
                # The speech server may not end on SIGTERM, and it keeps nothing worth a clean
                # end: it and its speech modules are killed, each by its id.
                modules = children_of(process)
                process.kill()
                process.wait()
                for module in modules:
                    try:
                        os.kill(module, signal.SIGKILL)
                    except OSError:
                        pass  # it has ended with the server
            elif process is orca and orca.isolated:
                end_isolated(orca)
            else:
                end_process(process)
        if transcript is not None:
            transcript.close()
        if checks.failures:
            print(f"Orca's debug output and the logs are kept in {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)

    return checks.result()


if __name__ == "__main__":
    main(
        __file__,
        inside,
        tools=(("orca", "orca"), ("openbox", "openbox"), ("xdotool", "xdotool"),
               ("speech-dispatcher", "speech-dispatcher")),
        timeout=240,
    )
