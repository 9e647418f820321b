#!/usr/bin/python3
"""The real save and print dialogs, worked with real keys (xdotool) under a window manager, the
program given a home and XDG folders of its own: nothing is written but the files chosen.

Runs the program under a display of its own with Qt's AT-SPI bridge on (see desktop_session);
AT-SPI only reads what shows (and fills the print dialog's file name field). After a Calculate:
- Ctrl+Shift+S, a name typed, Enter: the CSV is written;
- Ctrl+Shift+S and Esc: nothing;
- Ctrl+Shift+S with a name holding a quote, with a name of 256 bytes, and with a named pipe: a
  box says why, the dialog stays open for another name, Esc closes it; no file, the pipe a pipe;
- Ctrl+P, a named pipe with no reader as the file to print into, Enter: a box says why at once
  (Qt's own check would wait for a reader for ever), the dialog stays; its «…» opens a file
  dialog, Esc closes it; then a PDF's name, Enter: the PDF is written;
- the window closed (Alt+F4), the program ends: its home and XDG folders hold the two files and
  the pipe, and nothing else (no QtProject.conf, no other settings).

Usage: real_dialogs_test.py PATH/TO/Project1
"""

import os
import shutil
import stat
import subprocess
import tempfile
import time

from desktop_session import (Checks, end_process, main, program_command, program_window,
                             start_window_manager, text_of)
from hostile_atspi_test import find

WINDOW_NAME = "Полёт тела под углом к горизонту"
BOX_WAIT = 5.0  # [s] for a box that must come at once; a wait for a pipe's reader never ends


def key(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)


def files_under(root):
    """Every file, folder entry and pipe under root, as paths relative to it."""
    found = []
    for folder, folders, files in os.walk(root):
        for name in folders + files:
            path = os.path.join(folder, name)
            if not os.path.isdir(path) or os.path.islink(path):
                found.append(os.path.relpath(path, root))
    return sorted(found)


def inside(program):
    import pyatspi

    checks = Checks()
    check, wait_for = checks.check, checks.wait_for
    scratch = tempfile.mkdtemp(prefix="real-dialogs-")
    root = os.path.join(scratch, "user")
    home = os.path.join(root, "home")
    folders = {name: os.path.join(root, name) for name in ("config", "data", "cache", "state")}
    for folder in (home, *folders.values()):
        os.makedirs(folder)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=folders["config"],
               XDG_DATA_HOME=folders["data"], XDG_CACHE_HOME=folders["cache"],
               XDG_STATE_HOME=folders["state"])
    table, pdf, pipe = (os.path.join(home, name) for name in ("lesson.csv", "lesson.pdf",
                                                              "pipe.pdf"))
    os.mkfifo(pipe)

    manager = start_window_manager(checks, scratch)
    if manager is None:
        return checks.result()
    window_app = subprocess.Popen(program_command(program), env=env)
    try:
        window = program_window(checks, window_app, WINDOW_NAME)
        if window is None:
            return 1
        app = window.parent
        shown = [window.getChildAtIndex(i) for i in range(window.childCount)]
        checkbox, button1, edit4 = shown[19], shown[7], shown[14]
        checkbox.queryAction().doAction(0)
        wait_for(lambda: not checkbox.getState().contains(pyatspi.STATE_CHECKED), "unticked")
        button1.queryAction().doAction(0)
        wait_for(lambda: text_of(edit4) == "10.204", "the range 10.204")

        def showing(o):
            return o.getState().contains(pyatspi.STATE_SHOWING)

        def dialogs():
            """The dialogs and boxes shown over the window."""
            found = []
            for i in range(app.childCount):
                child = app.getChildAtIndex(i)
                if child.getRole() != pyatspi.ROLE_FRAME or child.childCount != 25:
                    if showing(child):
                        found.append(child)
            return found

        def dialog():
            """The first dialog or box shown over the window, if any."""
            shown = dialogs()
            return shown[0] if shown else None

        def box_saying(words):
            def probe():
                return any(find(shown, lambda o: o.getRole() == pyatspi.ROLE_LABEL
                                and words in o.name) for shown in dialogs())
            return probe

        def window_active():
            return wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE),
                            "the window active again")

        def save_dialog():
            window_active()
            key("ctrl+shift+s")
            return wait_for(dialog, "the save dialog")

        # A name typed and Enter: the CSV written.
        if save_dialog():
            key("ctrl+a")
            type_text(table)
            key("Return")
            check(wait_for(lambda: os.path.exists(table), "the saved CSV"), "the CSV is saved")
            wait_for(lambda: dialog() is None, "the save dialog closed")
        # Esc: nothing.
        if save_dialog():
            key("Escape")
            wait_for(lambda: dialog() is None, "the save dialog closed by Esc")

        # A quote, and a 256-byte name: refused with a box; the dialog stays for another name.
        for what, name, words in (
            ("a quote", os.path.join(home, 'lesson "one".csv'), "кавычк"),
            ("256 bytes", os.path.join(home, "a" * 252 + ".csv"), "длиннее 255 байт"),
            ("a pipe", pipe, "не обычный файл"),
        ):
            opened = save_dialog()
            if not opened:
                continue
            key("ctrl+a")
            type_text(name)
            key("Return")
            started = time.monotonic()
            box = wait_for(box_saying(words), f"the box that refuses {what}", wait=BOX_WAIT)
            check(box, f"{what}: no box said why")
            if box:
                print(f"{what}: the box came after {time.monotonic() - started:.2f} s")
                key("Return")
                check(wait_for(lambda: len(dialogs()) == 1 and not box_saying(words)(),
                               f"the dialog back after {what}"), f"{what}: the dialog went")
            key("Escape")
            wait_for(lambda: dialog() is None, f"the dialog closed after {what}")
            if name == pipe:
                check(stat.S_ISFIFO(os.stat(pipe).st_mode), f"{what}: it is no longer a pipe")
            else:
                check(not os.path.exists(name), f"{what}: a file was written")

        # Printing into a pipe with no reader: refused at once; then into a PDF.
        window_active()
        key("ctrl+p")
        printing = wait_for(dialog, "the print dialog")
        if printing:
            field = wait_for(lambda: find(printing, lambda o: o.getRole() == pyatspi.ROLE_TEXT
                                          and showing(o) and text_of(o).endswith(".pdf")),
                             "the print dialog's file name field")
            if field:
                field.queryEditableText().setTextContents(pipe)
                key("Return")
                started = time.monotonic()
                box = wait_for(box_saying("не обычный файл"), "the box that refuses the pipe",
                               wait=BOX_WAIT)
                check(box, "printing into a pipe: no box said why")
                if box:
                    print(f"the pipe: the box came after {time.monotonic() - started:.2f} s")
                    key("Return")
                    wait_for(lambda: not box_saying("не обычный файл")(), "the box closed")
                # Its «…» asks in the program's own file dialog, which writes no settings.
                browse = find(printing, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON
                              and o.name == "..." and showing(o))
                if check(browse is not None, "the print dialog's «…» button"):
                    browse.queryAction().doAction(0)
                    asked = wait_for(lambda: any(d.name == "Печать в файл" for d in dialogs()),
                                     "the file dialog of «…»")
                    if asked:
                        key("Escape")
                        wait_for(lambda: not any(d.name == "Печать в файл" for d in dialogs()),
                                 "the file dialog of «…» closed")
                field.queryEditableText().setTextContents(pdf)
                key("Return")
                check(wait_for(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0,
                               "the printed PDF"), "the PDF is printed")
                with open(pdf, "rb") as printed:
                    check(printed.read(5) == b"%PDF-", "the printed file is a PDF")
            wait_for(lambda: dialog() is None, "the print dialog closed")
        check(window_app.poll() is None, "the program lives on")

        # Closed as the user closes it: the window manager's close key.
        window_active()
        key("alt+F4")
        try:
            window_app.wait(timeout=20)
        except subprocess.TimeoutExpired:
            check(False, "the program did not end when its window was closed")
    finally:
        end_process(window_app)
        end_process(manager)

    added = files_under(root)
    wanted = sorted(os.path.relpath(p, root) for p in (table, pdf, pipe))
    check(added == wanted, f"the program's folders hold {added}, not only {wanted}")
    shutil.rmtree(scratch, ignore_errors=True)
    return checks.result()


if __name__ == "__main__":
    main(__file__, inside, tools=(("xdotool", "xdotool"), ("openbox", "openbox")), timeout=240)
