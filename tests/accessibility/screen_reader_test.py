#!/usr/bin/python3
"""Reads the window as a screen reader does, through AT-SPI, and works it from there.

Starts a virtual X display (Xvfb) and a private D-Bus session, runs the program there with Qt's
AT-SPI bridge switched on, and checks every control's role, name, text and enabled state. Then it
unticks the animation box, types a speed and an angle, presses "Рассчитать!" through the action
interface and reads the new range and height, the plot's description and the buttons; at last it
opens the help. Exits 77 (a skip for CTest) with a message where the display or the screen-reader
interface cannot be had.

Usage: screen_reader_test.py PATH/TO/Project1
"""

import importlib.util
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
WAIT = 20.0  # [s] the longest wait for the program to show or answer


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


# --- outside the session: the display and the bus -------------------------------------------


def start_display():
    """Starts Xvfb on a free display number; returns (process, ":N"), or skips."""
    if not shutil.which("Xvfb"):
        skip("no display server: Xvfb is not installed (Debian package xvfb)")
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
        pass_fds=(write_end,),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + WAIT
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([read_end], [], [], 0.5)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        elif server.poll() is not None:
            break
    os.close(read_end)
    if not number.strip().isdigit():
        server.kill()
        server.wait()
        skip("no display server could be started (Xvfb gave no display number)")
    return server, ":" + number.strip().decode()


def outside(program):
    for tool, package in (("dbus-run-session", "dbus-daemon"),):
        if not shutil.which(tool):
            skip(f"{tool} is not installed (Debian package {package})")
    if importlib.util.find_spec("pyatspi") is None:
        skip(f"{sys.executable} has no pyatspi (Debian package python3-pyatspi)")
    if not any(
        os.path.exists(os.path.join(folder, "at-spi-bus-launcher"))
        for folder in ("/usr/libexec", "/usr/lib/at-spi2-core")
    ):
        skip("the AT-SPI bus launcher is missing (Debian package at-spi2-core)")

    server, display = start_display()
    runtime = tempfile.mkdtemp(prefix="a11y-runtime-")
    os.chmod(runtime, 0o700)
    env = dict(os.environ)
    env.update(
        DISPLAY=display,
        XDG_RUNTIME_DIR=runtime,
        QT_QPA_PLATFORM="xcb",
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        LC_ALL="C.UTF-8",  # "." as the decimal separator, whatever the machine's settings
    )
    if "ASAN_OPTIONS" in env:
        # libxcb copies length-delimited X strings with strndup, which the strict string check
        # of a sanitizer build takes for an overflow; the program's own strings are not at stake.
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("NO_AT_BRIDGE", None)
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    try:
        session = subprocess.run(
            ["dbus-run-session", "--", sys.executable, __file__, "--inside", program],
            env=env,
            timeout=150,
        )
        return session.returncode
    except subprocess.TimeoutExpired:
        print("FAIL: the screen-reader session did not end in time")
        return 1
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(runtime, ignore_errors=True)


# --- inside the session: the program as a screen reader sees it ------------------------------


def inside(program):
    import pyatspi
    from gi.repository import Atspi

    failures = []
    checks = 0

    def check(condition, what):
        nonlocal checks
        checks += 1
        if not condition:
            failures.append(what)
            print(f"FAIL: {what}")

    def wait_for(probe, what):
        """Polls probe() until it gives something true; returns it, or None after WAIT."""
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            try:
                found = probe()
            except Exception:  # the program may still be building its tree
                found = None
            if found:
                return found
            time.sleep(0.1)
        print(f"FAIL: timed out waiting for {what}")
        return None

    window_app = subprocess.Popen([program])
    try:

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                child = desktop.getChildAtIndex(i)
                if child is not None and child.get_process_id() == window_app.pid:
                    return child
            return None

        app = wait_for(application, "the program on the AT-SPI bus")
        if app is None:
            return 1
        # Read every value afresh from the program rather than from the client's cache.
        app.set_cache_mask(Atspi.Cache.NONE)

        def frame():
            for i in range(app.childCount):
                child = app.getChildAtIndex(i)
                if child.getRole() == pyatspi.ROLE_FRAME and child.childCount == 25:
                    return child
            return None

        window = wait_for(frame, "the window with its 25 controls")
        if window is None:
            return 1
        check(window.name == "Полёт тела под углом к горизонту", f"window name {window.name!r}")

        def controls():
            return [window.getChildAtIndex(i) for i in range(window.childCount)]

        def text_of(control):
            try:
                text = control.queryText()
            except NotImplementedError:
                return None
            return text.getText(0, -1)

        def has(control, state):
            return control.getState().contains(state)

        ROLE = {
            "image": pyatspi.ROLE_IMAGE,
            "label": pyatspi.ROLE_LABEL,
            "text": pyatspi.ROLE_TEXT,
            "button": pyatspi.ROLE_PUSH_BUTTON,
            "combo": pyatspi.ROLE_COMBO_BOX,
            "check": pyatspi.ROLE_CHECK_BOX,
        }
        # The controls in the layout's order at start: role, name, text (None: not read) and
        # whether they are enabled.
        expected = [
            ("image", "График траекторий", None, True),
            ("label", "Программа для расчета полета тела, брошеного под углом к горизонту", None, True),
            ("label", "Параметры полета:", None, True),
            ("text", "Начальная скорость, м/с", "10", True),
            ("text", "Угол броска, градусы", "45", True),
            ("label", "Нач. скорость,м/с", None, True),
            ("label", "Угол, градусы", None, True),
            ("button", "Рассчитать!", None, True),
            ("combo", "Бирюзовый", None, True),
            ("label", "Цвет траектории:", None, True),
            ("button", "Очистить", None, False),
            ("label", "Макс. высота, м", None, True),
            ("label", "Дальность, м", None, True),
            ("text", "Максимальная высота, м", "0", True),
            ("text", "Дальность, м", "0", True),
            ("button", "Предыдущая", None, False),
            ("button", "Следующая", None, False),
            ("label", "Масштабировать график по...", None, True),
            ("button", "По максимальной высоте", None, False),
            ("check", "Анимация полета", None, True),
            ("button", "По максимальной дальности", None, False),
            ("button", "Включить дополнительную разметку", None, False),
            ("button", "Отключить дополнительную разметку", None, False),
            ("button", "О программе", None, True),
            ("text", "Справка", None, True),
        ]
        shown = controls()
        for row, (control, (role, name, text, enabled)) in enumerate(zip(shown, expected), 1):
            label = f"control {row} ({name})"
            check(control.getRole() == ROLE[role], f"{label}: role {control.getRoleName()}")
            check(control.name == name, f"{label}: name {control.name!r}")
            if text is not None:
                check(text_of(control) == text, f"{label}: text {text_of(control)!r}")
            check(has(control, pyatspi.STATE_ENABLED) == enabled, f"{label}: enabled state")
            if role in ("text", "combo", "check", "image"):
                check(control.description != "", f"{label}: has a description")

        image, edit1, edit2, button1 = shown[0], shown[3], shown[4], shown[7]
        button2, edit3, edit4, button3 = shown[10], shown[13], shown[14], shown[15]
        checkbox, button7, button9, memo = shown[19], shown[21], shown[23], shown[24]
        check(image.description == "Пусто: траекторий нет.", f"plot at start {image.description!r}")
        check("Цвет траектории" in shown[8].description, "the colour list's description names it")
        for edit in (edit1, edit2):
            check(not has(edit, pyatspi.STATE_READ_ONLY), f"{edit.name}: not read-only")
        for edit in (edit3, edit4):
            check(has(edit, pyatspi.STATE_READ_ONLY), f"{edit.name}: read-only")
            check("Только для чтения" in edit.description, f"{edit.name}: described read-only")
        check(has(checkbox, pyatspi.STATE_CHECKED), "the animation box starts ticked")
        check(not has(memo, pyatspi.STATE_SHOWING), "the help starts hidden")
        check(text_of(memo).startswith("ОПИСАНИЕ РАБОТЫ ПРОГРАММЫ"), "the help's text")

        def act(control, action):
            actions = control.queryAction()
            names = [actions.getName(i) for i in range(actions.nActions)]
            check(action in names, f"{control.name}: offers {action} (has {names})")
            if action in names:
                actions.doAction(names.index(action))

        # Untick the animation, so that the press below draws at once.
        act(checkbox, "Toggle")
        wait_for(lambda: not has(checkbox, pyatspi.STATE_CHECKED), "the animation box unticked")

        # Type 20 m/s and 30 degrees, as a screen reader user would into the named fields.
        edit1.queryEditableText().setTextContents("20")
        edit2.queryEditableText().setTextContents("30")
        check(text_of(edit1) == "20" and text_of(edit2) == "30", "the typed speed and angle")

        act(button1, "Press")
        range_shown = wait_for(lambda: text_of(edit4) == "35.348", "the range 35.348")
        check(range_shown, f"range after Calculate {text_of(edit4)!r}")
        check(text_of(edit3) == "5.102", f"height after Calculate {text_of(edit3)!r}")
        wait_for(lambda: "35.348" in image.description, "the plot's new description")
        check(
            image.description == "Траекторий: 1. Выбрана траектория 1, цвет Бирюзовый: "
            "дальность 35.348 м, максимальная высота 5.102 м.",
            f"plot after Calculate {image.description!r}",
        )
        check(has(button2, pyatspi.STATE_ENABLED), "Очистить enabled after Calculate")
        check(has(button7, pyatspi.STATE_ENABLED), "markup on enabled after Calculate")
        check(not has(button3, pyatspi.STATE_ENABLED), "Предыдущая still disabled")

        # Open the help: the memo shows and the button reads "Назад".
        act(button9, "Press")
        wait_for(lambda: has(memo, pyatspi.STATE_SHOWING), "the help shown")
        check(has(memo, pyatspi.STATE_SHOWING), "the help is shown after О программе")
        check(button9.name == "Назад", f"help button's name {button9.name!r}")
    finally:
        window_app.terminate()
        try:
            window_app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            window_app.kill()
            window_app.wait()

    failed = len(failures)
    print(f"{checks - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--inside":
        sys.exit(inside(sys.argv[2]))
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        sys.exit(2)
    sys.exit(outside(os.path.abspath(sys.argv[1])))
