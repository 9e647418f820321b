#!/usr/bin/python3
"""The window on a real X display: where its frame lands, and what it tells the desktop.

Each run starts its own virtual display (tests/support/own-display, so that it never meets
another X server on the machine), a window manager (Openbox) where asked, and the program; then
it reads the window from outside with xwininfo and xprop, as the desktop sees it.

Usage:
  desktop_test.py PROJECT1 BOX_PROBE window WxH [SCALE]   the main window's frame
  desktop_test.py PROJECT1 BOX_PROBE identity WxH         its class and icon
  desktop_test.py PROJECT1 BOX_PROBE box WxH openbox|none a message box's frame

Exits 77 (a skip for CTest) with a message where Xvfb, Openbox or the X utilities are missing.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from own_display import NoDisplay, OwnDisplay  # noqa: E402

SKIP = 77
WAIT = 20.0  # [s] the longest wait for a server, the window manager or a window


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


LOGS = []  # the programs' own output, shown with a failure


def fail(reason):
    print(f"FAIL: {reason}")
    for log in LOGS:
        with open(log, encoding="utf-8", errors="replace") as output:
            print(f"--- {os.path.basename(log)}:\n{output.read()[-2000:]}")
    sys.exit(1)


def need(program, package):
    if not shutil.which(program):
        skip(f"{program} is not installed (Debian package {package})")


def x(env, *command):
    return subprocess.run(command, env=env, capture_output=True, text=True, timeout=WAIT).stdout


def start_window_manager(env, started):
    log = os.path.join(env["XDG_RUNTIME_DIR"], "openbox.log")
    LOGS.append(log)
    # A server that has just told its number may still turn a first client away; Openbox then
    # ends at once, and is started again.
    for _ in range(3):
        with open(log, "a") as output:
            manager = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=output,
                                       stderr=subprocess.STDOUT)
        started.append(manager)
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline and manager.poll() is None:
            if "window id" in x(env, "xprop", "-root", "_NET_SUPPORTING_WM_CHECK"):
                return
            time.sleep(0.1)
        if manager.poll() is None:
            break
    fail("Openbox did not take the display")


def find_window(env, title):
    """The id of the mapped top-level client window with this title, once there is one."""
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        for line in x(env, "xwininfo", "-root", "-tree").splitlines():
            found = re.match(r'\s*(0x[0-9a-f]+) "(.*?)"', line)
            if found and found.group(2) == title:
                info = x(env, "xwininfo", "-id", found.group(1))
                if "IsViewable" in info:
                    return found.group(1)
        time.sleep(0.1)
    fail(f'no window "{title}" was shown')


def geometry(text):
    """(x, y, width, height) from xwininfo's report; None while it has none (the window is
    being reparented)."""
    keys = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
    found = [re.search(rf"{key}:\s+(-?\d+)", text) for key in keys]
    return tuple(int(f.group(1)) for f in found) if all(found) else None


def frame_of(env, window, framed):
    """The outer frame (x, y, width, height): the client area grown by the frame's extents that
    the window manager announces, once it has reparented the window; None until then."""
    client = geometry(x(env, "xwininfo", "-id", window))
    if client is None or not framed:
        return client
    if "(the root window)" in x(env, "xwininfo", "-tree", "-id", window).split("Parent", 1)[-1]:
        return None
    extents = re.search(r"_NET_FRAME_EXTENTS\(CARDINAL\) = (\d+), (\d+), (\d+), (\d+)",
                        x(env, "xprop", "-id", window, "_NET_FRAME_EXTENTS"))
    if extents is None:
        return None
    left, right, top, bottom = (int(n) for n in extents.groups())
    return (client[0] - left, client[1] - top, client[2] + left + right,
            client[3] + top + bottom)


def settled_frame(env, window, framed):
    """The window's outer frame once the window manager (if any) has framed it and it has
    stopped moving."""
    last = None
    steady = 0
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        frame = frame_of(env, window, framed)
        if frame is not None and frame == last:
            steady += 1
            if steady >= 10:
                return frame
        else:
            steady = 0
        last = frame
        time.sleep(0.1)
    fail(f"the frame did not settle: last seen {last}")


def run_program(command, env, started, extra=None):
    program_env = dict(env, QT_QPA_PLATFORM="xcb", **(extra or {}))
    log = os.path.join(env["XDG_RUNTIME_DIR"], os.path.basename(command[0]) + ".log")
    LOGS.append(log)
    # Through FLIGHT_LAUNCHER where CTest sets it: the user-mode emulator of a cross build.
    launcher = shlex.split(os.environ.get("FLIGHT_LAUNCHER", ""))
    with open(log, "w") as output:
        started.append(subprocess.Popen(launcher + command, env=program_env, stdout=output,
                                        stderr=subprocess.STDOUT))


# The outer frame, title bar included, where the main window must open (in screen pixels):
# at (88, 93), 1020 × 600, where that fits; moved left and up just enough where it does not;
# at the top-left corner where even its size cannot fit. A scale factor that would make even
# the size too large is cut to the largest, in thousandths, at which it fits; one that cannot
# scale is not used.
EXPECTED_WINDOW = {
    ("1280x1024", None): (88, 93, 1020, 600),
    ("1024x768", None): (4, 93, 1020, 600),  # 1024 − 1020 = 4; 93 + 600 = 693 fits below 768
    ("800x600", None): (0, 0, 1020, 600),
    # At 2 the screen is 960 × 540 of the window's pixels: 2 × min(960/1020, 540/600) = 1.8.
    # Then it is 1920/1.8 = 1066.7, rounded 1067, of them wide: x = 1067 − 1020 = 47, that is
    # 84.6, 85 screen pixels; 1080/1.8 = 600 high: y = 0; the size 1836 × 1080.
    ("1920x1080", "2"): (85, 0, 1836, 1080),
    # At 3 the screen is 341 × 256 of them: 3 × min(341/1020, 256/600) = 1.00294, cut to 1.002.
    # Then 1024/1.002 = 1022 wide: x = 2; 768/1.002 = 766 high, room below 93 + 600: y = 93;
    # the size 1022 × 601.
    ("1024x768", "3"): (2, 93, 1022, 601),
    # A factor of 0 cannot scale (Qt would divide by it): the window as without one.
    ("1024x768", "0"): (4, 93, 1020, 600),
}


def check_window(env, project1, size, scale, started):
    start_window_manager(env, started)
    run_program([project1], env, started, {"QT_SCALE_FACTOR": scale} if scale else None)
    frame = settled_frame(env, find_window(env, "Form1"), framed=True)
    want = EXPECTED_WINDOW[(size, scale)]
    # At scale 2 the window manager's frame is in screen pixels and the window's client area in
    # its own: the frame's half-pixel margins round, and its size may differ from twice the
    # outer size by one of the window's pixels, two screen pixels.
    slack = 2 if scale else 0
    if frame[:2] != want[:2] or any(abs(a - b) > slack for a, b in zip(frame[2:], want[2:])):
        fail(f"on {size} (scale {scale or 1}) the frame is at {frame[:2]}, {frame[2]} x "
             f"{frame[3]}; expected {want[:2]}, {want[2]} x {want[3]}")
    print(f"PASS: on {size} (scale {scale or 1}) the frame is at {frame[:2]}, "
          f"{frame[2]} x {frame[3]}")


def check_identity(env, project1, started):
    start_window_manager(env, started)
    run_program([project1], env, started)
    window = find_window(env, "Form1")
    settled_frame(env, window, framed=True)
    props = x(env, "xprop", "-id", window, "WM_CLASS", "_NET_WM_ICON")
    if 'WM_CLASS(STRING) = "Project1", "Project1"' not in props:
        fail(f"the window class is not Project1: {props.splitlines()[:1]}")
    sizes = set(re.findall(r"Icon \((\d+) x \d+\)", props))
    if not {"16", "32", "48"} <= sizes:
        fail(f"the window carries no icon of 16, 32 and 48 px: sizes {sorted(sizes)}")
    print(f"PASS: class Project1, icon sizes {sorted(sizes, key=int)}")


def check_box(env, probe, size, manager, started):
    if manager == "openbox":
        start_window_manager(env, started)
    run_program([probe], env, started)
    frame = settled_frame(env, find_window(env, "flight_box_probe"), framed=manager == "openbox")
    width, height = (int(n) for n in size.split("x"))
    # The frame's middle pixel lies on the screen's middle, to the pixel that an odd size
    # leaves over.
    centre = (frame[0] + frame[2] / 2, frame[1] + frame[3] / 2)
    if abs(centre[0] - width / 2) > 1 or abs(centre[1] - height / 2) > 1:
        fail(f"with {manager} the box's frame {frame} is centred on {centre}, not on the "
             f"screen's middle {(width / 2, height / 2)}")
    print(f"PASS: with {manager} the box's frame {frame} is centred on the screen")


def main():
    if len(sys.argv) < 5:
        print(__doc__)
        sys.exit(2)
    project1, probe, case, size = sys.argv[1:5]
    rest = sys.argv[5:]
    need("Xvfb", "xvfb")
    need("xwininfo", "x11-utils")
    need("xprop", "x11-utils")
    if case != "box" or rest[:1] == ["openbox"]:
        need("openbox", "openbox")
    started = []
    display = None
    runtime = tempfile.mkdtemp(prefix="flight-desktop-")
    try:
        try:
            display = OwnDisplay(f"{size}x24")
        except NoDisplay as reason:
            skip(str(reason))
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": display.name,
               "HOME": runtime, "XDG_RUNTIME_DIR": runtime, "LANG": "C.UTF-8"}
        if case == "window":
            check_window(env, project1, size, rest[0] if rest else None, started)
        elif case == "identity":
            check_identity(env, project1, started)
        elif case == "box":
            check_box(env, probe, size, rest[0], started)
        else:
            print(__doc__)
            sys.exit(2)
    finally:
        for process in reversed(started):
            process.kill()
            process.wait()
        if display is not None:
            display.stop()
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    main()
