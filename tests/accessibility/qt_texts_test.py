#!/usr/bin/python3
"""Qt's own windows speak Russian, read as a screen reader reads them, through AT-SPI.

The program runs under a display of its own with Openbox and Qt's AT-SPI bridge (see
desktop_session); the keys are real key events (xdotool). The save dialog (Ctrl+S), the print
dialog (Ctrl+P, after a Calculate) and a field's context menu (the Menu key in Edit1) are read
whole: their texts must hold Qt's Russian words and none of its English ones. The three boxes of
rejected input keep exactly their own texts, the caption "Project1" and the button "OK".

Usage: qt_texts_test.py PATH/TO/Project1
"""

import os
import shutil
import subprocess
import tempfile
import time

from desktop_session import (Checks, end_process, main, program_command, program_window,
                             start_window_manager, text_of)

WINDOW_NAME = "Полёт тела под углом к горизонту"

# What each window of Qt's must and must not say (Qt's Russian translation, and its English).
DIALOGS = {
    "the save dialog": ("ctrl+s", ["Сохранить", "Отмена", "Имя файла:", "Перейти к:"],
                        ["Save", "Cancel", "File name:", "Look in:", "Files of type:", "Folder",
                         "Detail View", "Parent Directory"]),
    "the print dialog": ("ctrl+p", ["Печать", "Отмена", "Принтер"],
                         ["Print", "Cancel", "Printer", "Properties"]),
}
FIELD_MENU = (["Копировать", "Вставить", "Выделить всё"],
              ["Undo", "Cut", "Copy", "Paste", "Select All", "Delete"])
BOXES = [
    ("0", "45", "Неверные значения скорости v и угла а! V - величина положительная а - угол первой"
                " четверти: 0<a<90"),
    ("7900", "45", "7900 м/сек - это первая космическая скорость для предметов на Земле! При"
                   " бо'льшей скорости он покинет нашу планету."),
    ("abc", "45", "Неправильный ввод данных"),
]


def texts_of(node, depth=0):
    """Every name and text below an accessible node (its own included)."""
    found = []
    try:
        if node.name:
            # A menu item's name ends with its shortcut after a tab.
            found.append(node.name.replace("&", "").split("\t")[0])
        text = text_of(node)
        if text:
            found.append(text)
        if depth < 12:
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child is not None:
                    found.extend(texts_of(child, depth + 1))
    except Exception:  # a node may go while it is read
        pass
    return found


def inside(program):
    import pyatspi

    checks = Checks()
    check, wait_for = checks.check, checks.wait_for
    env = dict(os.environ)
    # Openbox ready before the window maps: a window it finds at its own start it frames but
    # does not make active, and then the keys below would reach nothing.
    scratch = tempfile.mkdtemp(prefix="qt-texts-")
    manager = start_window_manager(checks, scratch)
    if manager is None:
        shutil.rmtree(scratch, ignore_errors=True)
        return checks.result()
    window_app = subprocess.Popen(program_command(program))
    try:
        window = program_window(checks, window_app, WINDOW_NAME)
        if window is None:
            return 1
        from gi.repository import Atspi

        def find_app():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                child = desktop.getChildAtIndex(i)
                if child is not None and child.get_process_id() == window_app.pid:
                    return child
            return None

        app = find_app()
        # Every question answered afresh by the program, not from the client's cache.
        app.set_cache_mask(Atspi.Cache.NONE)

        def keys(*names):
            for name in names:
                subprocess.run(["xdotool", "key", name], env=env, check=True)

        def other_window(roles):
            """A window of the program besides the main one, of one of these roles."""
            for i in range(app.childCount):
                child = app.getChildAtIndex(i)
                if child is not None and child.getRole() in roles and child.name != WINDOW_NAME:
                    return child
            return None

        # A popup menu is no window of the application's on the bus; it is met through the
        # focus events of its items, which a screen reader follows too.
        from gi.repository import GLib

        focused = []

        def on_focus(event):
            if event.detail1 == 1:
                focused.append(event.source)

        listener = Atspi.EventListener.new(on_focus)
        listener.register("object:state-changed:focused")

        def popup_menu():
            while GLib.MainContext.default().iteration(False):
                pass
            for source in reversed(focused):
                try:
                    if source.getRole() == pyatspi.ROLE_MENU_ITEM:
                        return source.parent
                except Exception:  # gone with its menu
                    pass
            return None

        dialog_roles = (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FILE_CHOOSER, pyatspi.ROLE_FRAME,
                        pyatspi.ROLE_ALERT, pyatspi.ROLE_WINDOW)
        edit1, edit2, edit4 = (window.getChildAtIndex(i) for i in (3, 4, 14))

        def window_active():
            # Keys go to the active window: on a loaded machine the window manager may activate
            # the window (or give it back after a dialog) a while after it is mapped.
            return wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE),
                            "the window active")

        def read_dialog(what, key, russian, english):
            window_active()
            keys(key)
            dialog = wait_for(lambda: other_window(dialog_roles), what)
            if dialog is None:
                shown = [(app.getChildAtIndex(i).getRoleName(), app.getChildAtIndex(i).name)
                         for i in range(app.childCount)]
                print(f"the program's windows: {shown}")
                return
            said = wait_for(lambda: (lambda t: t if all(w in t for w in russian) else None)(
                texts_of(dialog)), f"{what} in Russian")
            said = said or texts_of(dialog)
            print(f"{what}: {sorted(set(said))[:30]}")
            for word in russian:
                check(word in said, f"{what} says {word!r}")
            for word in english:
                check(word not in said, f"{what} says no {word!r}")
            keys("Escape")
            wait_for(lambda: other_window(dialog_roles) is None, f"{what} closed")

        key, russian, english = DIALOGS["the save dialog"]
        read_dialog("the save dialog", key, russian, english)

        # A flight to print: 10 m/s at 45°, traced; Edit1 → Edit2 → Button1.
        window_active()
        keys("Tab", "Tab", "space")
        # The fields take the results before the trace; «Очистить» is enabled once it has ended.
        wait_for(lambda: text_of(edit4) == "10.204", "the range 10.204", wait=60)
        wait_for(lambda: window.getChildAtIndex(10).getState().contains(pyatspi.STATE_ENABLED),
                 "the end of the trace", wait=60)
        key, russian, english = DIALOGS["the print dialog"]
        read_dialog("the print dialog", key, russian, english)

        # A field's own menu: the Menu key in Edit1 (Button1 → Edit2 → Edit1).
        keys("shift+Tab", "shift+Tab")
        wait_for(lambda: edit1.getState().contains(pyatspi.STATE_FOCUSED), "the focus in Edit1")
        keys("Menu", "Down")  # Down: the first item takes the focus
        menu = wait_for(popup_menu, "the field's context menu")
        if menu is not None:
            said = texts_of(menu)
            print(f"the field's menu: {said}")
            for word in FIELD_MENU[0]:
                check(word in said, f"the field's menu says {word!r}")
            for word in FIELD_MENU[1]:
                check(word not in said, f"the field's menu says no {word!r}")
            keys("Escape")
        focused.clear()
        wait_for(lambda: edit1.getState().contains(pyatspi.STATE_FOCUSED),
                 "the focus back in Edit1")

        # The three boxes of rejected input, exactly as they are: caption, text, "OK".
        for speed, angle, text in BOXES:
            edit1.queryEditableText().setTextContents(speed)
            edit2.queryEditableText().setTextContents(angle)
            keys("Tab", "Tab")  # Edit1 → Edit2 → Button1
            wait_for(lambda: window.getChildAtIndex(7).getState().contains(pyatspi.STATE_FOCUSED),
                     "the focus on Рассчитать!")
            keys("space")
            box = wait_for(lambda: other_window(dialog_roles), f"the box for {speed!r}")
            if box is None:
                continue
            said = texts_of(box)
            check(box.name == "Project1", f"the box's caption {box.name!r}")
            check(text in said, f"the box says {text!r} (it says {said})")
            buttons = []

            def collect(node, depth=0):
                if node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                    buttons.append(node.name)
                if depth < 6:
                    for i in range(node.childCount):
                        collect(node.getChildAtIndex(i), depth + 1)
            collect(box)
            check(buttons == ["OK"], f"the box's buttons {buttons}")
            keys("Return")
            wait_for(lambda: other_window(dialog_roles) is None, "the box closed")
            keys("shift+Tab", "shift+Tab")  # back to Edit1
        return checks.result()
    finally:
        end_process(window_app)
        end_process(manager)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main(__file__, inside, tools=(("openbox", "openbox"), ("xdotool", "xdotool")), timeout=240)
