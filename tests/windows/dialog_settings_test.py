#!/usr/bin/python3
"""The Windows program's real save and print dialogs under Wine write nothing to the registry or
the disk but the file chosen.

In a Wine prefix of its own on a display of its own, Project1.exe runs twice: once only opened
and closed (what Wine itself writes for any program), once with the dialogs worked by real keys
(xdotool): Ctrl+S, a name typed, Enter (the plot saved); Ctrl+S and Esc. (A Wine prefix has no
printer, so Wine opens no print dialog; Qt's print dialog on Windows reads and writes no
settings of its own.) After
each run the prefix's server is waited for, so that its registry is on the disk. The second run
must add no registry key and no file in the prefix beyond the first's, no key of QtProject
anywhere, and the chosen file must be there. The one key it may add is the system dialog's own record of
the last folder (ComDlg32), which the system keeps for every program that uses its dialog.

Usage: dialog_settings_test.py WINE_RUN PROJECT1_EXE
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from own_display import NoDisplay, OwnDisplay  # noqa: E402

SKIP = 77
WAIT = 60.0  # [s] the longest wait for a window under Wine on a loaded machine
WINESERVER = next((p for p in ("/usr/lib/wine/wineserver64", "/usr/lib/wine/wineserver")
                   if os.path.exists(p)), None)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}")
    return condition


def wait_for(probe, what, wait=WAIT):
    deadline = time.monotonic() + wait
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    check(False, f"timed out waiting for {what}")
    return None


def window_named(env, title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                           env=env, capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def key(env, window, *names):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, capture_output=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], env=env, check=True)


def registry_keys(prefix):
    """The keys of the prefix's registry files, as their names."""
    keys = set()
    for hive in ("system.reg", "user.reg", "userdef.reg"):
        path = os.path.join(prefix, hive)
        if os.path.exists(path):
            with open(path, encoding="utf-8", errors="replace") as text:
                keys.update(f"{hive}:{m.group(1)}" for m in re.finditer(r"^\[(.+?)\]", text.read(),
                                                                         re.M))
    return keys


def files_of(prefix):
    found = set()
    for folder, _, files in os.walk(os.path.join(prefix, "drive_c")):
        for name in files:
            found.add(os.path.relpath(os.path.join(folder, name), prefix))
    return found


def run(env, wine_run, exe, work):
    """One run of the program; `work(form)` does what is to be done with its window."""
    program = subprocess.Popen([wine_run, exe], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        form = wait_for(lambda: window_named(env, "Form1"), "the window Form1")
        if form:
            work(form)
            key(env, form, "alt+F4")
            try:
                program.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                check(False, "the program did not end when its window was closed")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        subprocess.run([WINESERVER, "-w"], env=env)


def main():
    if len(sys.argv) != 3:
        print("usage: dialog_settings_test.py WINE_RUN PROJECT1_EXE", file=sys.stderr)
        return 2
    wine_run, exe = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    for tool in ("xdotool", "Xvfb"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed")
            return SKIP
    if WINESERVER is None:
        print("SKIP: no Wine server")
        return SKIP
    scratch = tempfile.mkdtemp(prefix="dialog-settings-")
    try:
        display = OwnDisplay("1280x800x24")
    except NoDisplay as reason:
        print(f"SKIP: {reason}")
        return SKIP
    try:
        prefix = os.path.join(scratch, "prefix")
        env = dict(os.environ, DISPLAY=display.name, WINEPREFIX=prefix, WINEDEBUG="-all",
                   LC_ALL="C.UTF-8", LANG="C.UTF-8")
        for name in ("QT_QPA_PLATFORM", "QT_QPA_FONTDIR"):
            env.pop(name, None)
        subprocess.run([wine_run, "wineboot", "-i"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        subprocess.run([WINESERVER, "-w"], env=env)

        # Opened and closed: what Wine and the program write without any dialog.
        run(env, wine_run, exe, lambda form: None)
        keys, files = registry_keys(prefix), files_of(prefix)

        chosen = os.path.join(scratch, "plot.png")

        def click(form, x, y):
            subprocess.run(["xdotool", "mousemove", "--sync", "--window", form, str(x), str(y),
                            "click", "1"], env=env, check=True)

        def dialogs(form):
            # A flight to print, drawn at once: CheckBox1 (550, 520, 260 x 25) unticked, then
            # Button1 (820, 260, 175 x 45) pressed.
            click(form, 560, 532)
            click(form, 907, 282)
            key(env, form, "ctrl+s")
            dialog = wait_for(lambda: window_named(env, "Сохранить"), "the save dialog")
            if dialog:
                key(env, dialog, "ctrl+a")
                subprocess.run(["xdotool", "type", "--delay", "20", "Z:" + chosen.replace("/", "\\")], env=env,
                               check=True)
                key(env, dialog, "Return")
                wait_for(lambda: os.path.exists(chosen), "the saved plot")
                wait_for(lambda: not window_named(env, "Сохранить"), "the save dialog closed")
            key(env, form, "ctrl+s")
            dialog = wait_for(lambda: window_named(env, "Сохранить"), "the save dialog again")
            if dialog:
                key(env, dialog, "Escape")
                wait_for(lambda: not window_named(env, "Сохранить"), "the save dialog closed")

        run(env, wine_run, exe, dialogs)
        check(os.path.exists(chosen), "the plot was not saved where it was asked")
        # The system's own save dialog keeps the last folder of every program that uses it, in
        # its own key: the one key the dialogs may add, and nothing of the program's.
        system_dialog = "Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\ComDlg32"
        added_keys = sorted(k for k in registry_keys(prefix) - keys if system_dialog not in k)
        added_files = sorted(files_of(prefix) - files)
        check(not added_keys, f"the dialogs added registry keys: {added_keys}")
        check(not added_files, f"the dialogs added files: {added_files}")
        qt = sorted(k for k in registry_keys(prefix) if "QtProject" in k)
        check(not qt, f"QtProject keys: {qt}")
    finally:
        display.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{'FAILED' if failures else 'PASSED'}: {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
