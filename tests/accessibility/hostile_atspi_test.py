#!/usr/bin/python3
"""Uses the accessibility bus against the program: the calls that once killed, froze or fooled
it, each as a row of a table, each under a watchdog (an answer within a second, or the row
fails and nothing more is asked), the program alive after every one.

Runs the program under a display of its own with Qt's AT-SPI bridge on (see desktop_session).
After one Calculate (10 m/s at 45 degrees, the animation off) it asks:
- the colour list's table about cells it has not (past the last row, a second column, negative
  indices, an index of 2^31 - 1): no extent, not selected, no cell;
- every edit call on the two result fields and the help text: their texts stay as they were,
  and so does the plot's description of the history;
- InsertText with a length of 2^31 - 1 and at an offset of 2^31 - 1, GetRangeExtents over
  0 .. 2^31 - 1 and GetBoundedRanges on the speed field: each answered, soundly;
- every text, table, component and value call of every object of the window with the extreme
  arguments (-2^31, -3, -1, 0, 1, 2, 11, 2^31 - 1 in every place): each answered in time (a
  value or an error), the program alive;
- DoAction with an action the button has not: refused;
- DoAction on «Рассчитать!» with a speed of 0 and on the lesson menu's items that open a box or
  a dialog: answered before the box or dialog runs; then the box's «OK» and the dialogs' cancel
  buttons pressed through AT-SPI while their command runs close them.

Usage: hostile_atspi_test.py PATH/TO/Project1
"""

import os
import shutil
import subprocess
import tempfile
import time

from desktop_session import (Checks, controls_of, end_process, main, program_command,
                             program_window, start_window_manager, text_of)

WINDOW_NAME = "Полёт тела под углом к горизонту"
LIMIT = 1.0  # [s] the longest a screen reader may wait for an answer
HUGE = 2**31 - 1


class Unanswered(Exception):
    """The program gave no answer in time: it may be stuck or gone, so nothing more is asked."""


def inside(program):
    import pyatspi
    from gi.repository import Atspi

    checks = Checks()
    check, wait_for = checks.check, checks.wait_for
    # A call the program does not answer fails after five limits instead of D-Bus's 25 seconds.
    Atspi.set_timeout(int(LIMIT * 1000 * 5), -1)

    scratch = tempfile.mkdtemp(prefix="hostile-atspi-")
    manager = start_window_manager(checks, scratch)
    if manager is None:
        return checks.result()
    window_app = subprocess.Popen(program_command(program))
    try:
        window = program_window(checks, window_app, WINDOW_NAME)
        if window is None:
            return 1

        def timed(what, call):
            """Asks; the answer must come within the limit, with the program alive after it."""
            started = time.monotonic()
            try:
                answer = call()
            except Exception as error:  # no answer: the call timed out, failed, or it died
                check(False, f"{what}: no answer ({error})")
                raise Unanswered from error
            took = time.monotonic() - started
            check(took <= LIMIT, f"{what}: answered after {took:.2f} s")
            if not check(window_app.poll() is None, f"{what}: the program is gone"):
                raise Unanswered
            return answer

        shown = controls_of(window)
        edit1, checkbox, button1 = shown[3], shown[19], shown[7]
        edit3, edit4, memo, image, combo = shown[13], shown[14], shown[24], shown[0], shown[8]

        # One flight, drawn at once: the results to protect.
        checkbox.queryAction().doAction(0)
        wait_for(lambda: not checkbox.getState().contains(pyatspi.STATE_CHECKED), "unticked")
        button1.queryAction().doAction(0)
        wait_for(lambda: text_of(edit4) == "10.204", "the range 10.204")
        description = image.description

        try:
            # An action the button has not: refused at once (an error or false), never done.
            started = time.monotonic()
            try:
                done = button1.queryAction().doAction(99)
            except Exception:  # the refusal, as an error reply
                done = False
            check(time.monotonic() - started <= LIMIT, "DoAction 99: not answered in time")
            check(not done, "DoAction 99 on «Рассчитать!» was taken as done")
            attack_the_table(timed, check, combo)
            attack_read_only_texts(timed, check, (edit3, edit4, memo))
            check(text_of(edit3) == "2.551", f"the height now reads {text_of(edit3)!r}")
            check(text_of(edit4) == "10.204", f"the range now reads {text_of(edit4)!r}")
            check(image.description == description,
                  f"the plot's description changed: {image.description!r}")
            attack_the_field(timed, check, edit1)
            sweep_every_object(check, window, window_app)
            attack_through_actions(timed, check, wait_for, window_app, pyatspi)
        except Unanswered:
            pass  # counted already; nothing more is asked of a program that may be stuck
        check(window_app.poll() is None, "the program lives on after every attack")
    finally:
        end_process(window_app)
        end_process(manager)
        shutil.rmtree(scratch, ignore_errors=True)

    return checks.result()


def attack_the_table(timed, check, combo):
    """The cells the colour list's table has not, and two it has, as (call, arguments, answer)."""
    table = None
    for i in range(combo.childCount):
        try:
            table = combo.getChildAtIndex(i).queryTable()
            break
        except NotImplementedError:
            continue
    if not check(table is not None, "the colour list offers a table"):
        return
    rows, columns = table.nRows, table.nColumns
    check((rows, columns) == (11, 1), f"the colour list is {rows} x {columns}")
    cases = [
        # The seven questions that killed the program, and the index variants.
        ("row extent past the last row", lambda: table.getRowExtentAt(rows, 0), 0),
        ("row extent in a second column", lambda: table.getRowExtentAt(0, columns), 0),
        ("row extent at row -1", lambda: table.getRowExtentAt(-1, 0), 0),
        ("column extent past the last row", lambda: table.getColumnExtentAt(rows, 0), 0),
        ("selected past the last row", lambda: table.isSelected(rows, 0), False),
        ("selected at -1, -1", lambda: table.isSelected(-1, -1), False),
        ("extents at the index past the last",
         lambda: table.getRowColumnExtentsAtIndex(rows * columns)[0], False),
        ("extents at index -1", lambda: table.getRowColumnExtentsAtIndex(-1)[0], False),
        ("extents at index -3", lambda: table.getRowColumnExtentsAtIndex(-3)[0], False),
        ("extents at index 2^31 - 1", lambda: table.getRowColumnExtentsAtIndex(HUGE)[0], False),
        # A cell it has, for comparison: one row and one column, there.
        ("row extent of the first cell", lambda: table.getRowExtentAt(0, 0), 1),
        ("column extent of the last cell", lambda: table.getColumnExtentAt(rows - 1, 0), 1),
        ("extents at the last index",
         lambda: tuple(table.getRowColumnExtentsAtIndex(rows - 1))[:5],
         (True, rows - 1, 0, 1, 1)),
    ]
    for what, call, wanted in cases:
        got = timed(f"table: {what}", call)
        check(got == wanted, f"table: {what}: {got!r}, not {wanted!r}")


def attack_read_only_texts(timed, check, controls):
    """Every edit call on each read-only text; afterwards each reads as before."""
    for control in controls:
        before = text_of(control)
        edit = control.queryEditableText()
        calls = [
            ("SetTextContents", lambda: edit.setTextContents("99999")),
            ("InsertText", lambda: edit.insertText(0, "-2.551", 6)),
            ("InsertText of 2^31 - 1", lambda: edit.insertText(0, "abc", HUGE)),
            ("DeleteText", lambda: edit.deleteText(0, -1)),
            ("CutText", lambda: edit.cutText(0, 3)),
            ("PasteText", lambda: edit.pasteText(0)),
        ]
        for what, call in calls:
            timed(f"{control.name}: {what}", call)
            check(text_of(control) == before,
                  f"{control.name}: {what} changed it to {text_of(control)[:40]!r}")


def attack_the_field(timed, check, field):
    """Huge lengths, offsets and ranges on the speed field ("10"), and what they must give."""
    edit, text = field.queryEditableText(), field.queryText()
    timed("speed: InsertText of length 2^31 - 1", lambda: edit.insertText(0, "abc", HUGE))
    check(text_of(field) == "abc10", f"speed after the insert: {text_of(field)[:40]!r}")
    timed("speed: InsertText at 2^31 - 1", lambda: edit.insertText(HUGE, "7", 1))
    check(text_of(field) == "abc107", f"speed after the far insert: {text_of(field)[:40]!r}")
    timed("speed: DeleteText of 2^31 - 1", lambda: edit.deleteText(0, HUGE))
    check(text_of(field) == "", f"speed after the delete: {text_of(field)[:40]!r}")
    timed("speed: SetTextContents", lambda: edit.setTextContents("10"))
    whole = timed("speed: range extents 0 .. 2", lambda: text.getRangeExtents(0, 2, 0))
    far = timed("speed: range extents 0 .. 2^31 - 1", lambda: text.getRangeExtents(0, HUGE, 0))
    check(tuple(far) == tuple(whole) and tuple(whole)[2] > 0,
          f"the far range's extents {tuple(far)} are not the text's {tuple(whole)}")
    ranges = timed("speed: bounded ranges", lambda: text.getBoundedRanges(0, 0, 2000, 2000, 0, 0,
                                                                            0))
    check(list(ranges) == [], f"bounded ranges {ranges!r}")
    check(text_of(field) == "10", f"speed at the end: {text_of(field)!r}")


EXTREMES = (-2**31, -3, -1, 0, 1, 2, 11, HUGE)


def sweep_every_object(check, window, window_app):
    """Every call that takes numbers, with the extremes in every place, on every object of the
    window (its controls and their children): each answered within the limit, a value or an
    error reply; the program alive after each."""
    objects, pending = [], [(window, 0)]
    while pending:
        current, depth = pending.pop()
        objects.append(current)
        if depth < 3:
            pending.extend((current.getChildAtIndex(i), depth + 1)
                           for i in range(min(current.childCount, 40)))
    calls = []
    for o in objects:
        for kind, query in (("text", o.queryText), ("table", o.queryTable),
                            ("component", o.queryComponent), ("value", o.queryValue)):
            try:
                face = query()
            except NotImplementedError:
                continue
            if kind == "text":
                for a in EXTREMES:
                    calls += [(o, "GetCharacterExtents", lambda f=face, a=a: f.getCharacterExtents(a, 0)),
                              (o, "GetAttributeRun", lambda f=face, a=a: f.getAttributeRun(a, True)),
                              (o, "SetCaretOffset", lambda f=face, a=a: f.setCaretOffset(a)),
                              (o, "GetSelection", lambda f=face, a=a: f.getSelection(a)),
                              (o, "RemoveSelection", lambda f=face, a=a: f.removeSelection(a))]
                    for b in EXTREMES:
                        calls += [(o, "GetText", lambda f=face, a=a, b=b: f.getText(a, b)),
                                  (o, "GetRangeExtents",
                                   lambda f=face, a=a, b=b: f.getRangeExtents(a, b, 0)),
                                  (o, "AddSelection", lambda f=face, a=a, b=b: f.addSelection(a, b)),
                                  (o, "SetSelection",
                                   lambda f=face, a=a, b=b: f.setSelection(0, a, b)),
                                  (o, "GetTextAtOffset",
                                   lambda f=face, a=a, b=b: f.getTextAtOffset(a, b % 7))]
            elif kind == "table":
                for a in EXTREMES:
                    calls += [(o, "GetRowDescription", lambda f=face, a=a: f.getRowDescription(a)),
                              (o, "GetColumnHeader", lambda f=face, a=a: f.getColumnHeader(a)),
                              (o, "GetRowHeader", lambda f=face, a=a: f.getRowHeader(a)),
                              (o, "GetRowAtIndex", lambda f=face, a=a: f.getRowAtIndex(a)),
                              (o, "GetColumnAtIndex", lambda f=face, a=a: f.getColumnAtIndex(a)),
                              (o, "IsRowSelected", lambda f=face, a=a: f.isRowSelected(a))]
                    for b in EXTREMES:
                        calls += [(o, "GetAccessibleAt", lambda f=face, a=a, b=b: f.getAccessibleAt(a, b)),
                                  (o, "GetIndexAt", lambda f=face, a=a, b=b: f.getIndexAt(a, b)),
                                  (o, "GetRowExtentAt", lambda f=face, a=a, b=b: f.getRowExtentAt(a, b)),
                                  (o, "GetColumnExtentAt",
                                   lambda f=face, a=a, b=b: f.getColumnExtentAt(a, b)),
                                  (o, "IsSelected", lambda f=face, a=a, b=b: f.isSelected(a, b))]
            elif kind == "component":
                for a in EXTREMES:
                    calls += [(o, "GetAccessibleAtPoint",
                               lambda f=face, a=a: f.getAccessibleAtPoint(a, a, 0)),
                              (o, "Contains", lambda f=face, a=a: f.contains(a, a, 0))]
    slowest = 0.0
    for control, name, call in calls:
        started = time.monotonic()
        try:
            call()
        except Exception as error:  # an error reply is an answer; no reply is none
            if "reply" in str(error).lower() or window_app.poll() is not None:
                check(False, f"sweep: {name} on {control.name!r}: no answer ({error})")
                raise Unanswered from error
        took = time.monotonic() - started
        slowest = max(slowest, took)
        if not check(took <= LIMIT, f"sweep: {name} on {control.name!r}: {took:.2f} s"):
            raise Unanswered
    check(window_app.poll() is None, "sweep: the program is gone")
    print(f"sweep: {len(calls)} calls over {len(objects)} objects, the slowest {slowest:.3f} s")


def find(root, predicate, depth=0):
    """The first object under root (root itself included) for which predicate holds."""
    try:
        if predicate(root):
            return root
        if depth > 12:
            return None
        for i in range(root.childCount):
            found = find(root.getChildAtIndex(i), predicate, depth + 1)
            if found is not None:
                return found
    except Exception:  # an object that went while it was looked at
        return None
    return None


def open_lesson_menu(pid):
    """Shift+F10 as the user presses it, into the program's active window."""
    subprocess.run(["xdotool", "key", "--clearmodifiers", "shift+F10"], check=False)


def attack_through_actions(timed, check, wait_for, window_app, pyatspi):
    """DoAction on the lesson menu's items that open a box, the file dialog and the print dialog:
    each answered before what it opens runs; that box's or dialog's own button, pressed through
    AT-SPI, closes it while its command runs."""
    from gi.repository import GLib

    # What the program tells of as it shows, gets the focus or opens a menu.
    heard = []

    def hear(event):
        heard.append(event.source)

    for kind in ("object:state-changed:focused", "object:state-changed:showing",
                 "window:activate", "object:selection-changed"):
        pyatspi.Registry.registerEventListener(hear, kind)

    def pump():
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    desktop = pyatspi.Registry.getDesktop(0)
    app = find(desktop, lambda o: o.getRole() == pyatspi.ROLE_APPLICATION
               and o.get_process_id() == window_app.pid)
    window = find(app, lambda o: o.getRole() == pyatspi.ROLE_FRAME and o.childCount == 25)
    def menu_item(item_name):
        """The lesson menu's item, the menu opened by its key with the focus on a button (in a
        text field the key opens the field's own menu). A popup menu is no child of the
        application on the bus: it is found by the events it sends as it opens."""
        wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE), "the window active")
        help_button = window.getChildAtIndex(23)
        help_button.queryComponent().grabFocus()
        wait_for(lambda: help_button.getState().contains(pyatspi.STATE_FOCUSED),
                 "the focus on «О программе»")
        heard.clear()
        open_lesson_menu(window_app.pid)

        def shown_item():
            pump()
            for source in list(heard):
                menu = find(source, lambda o: o.getRole() == pyatspi.ROLE_POPUP_MENU) or \
                    find(source.parent, lambda o: o.getRole() == pyatspi.ROLE_POPUP_MENU)
                if menu is not None:
                    return find(menu, lambda o: o.getRole() == pyatspi.ROLE_MENU_ITEM
                                and o.name == item_name)
            return None

        return wait_for(shown_item, f"the menu item {item_name}")

    speed, calculate = window.getChildAtIndex(3), window.getChildAtIndex(7)

    def calculate_a_speed_of_zero():
        """«Рассчитать!» with a speed of 0, which it rejects with a box."""
        speed.queryEditableText().setTextContents("0")
        return calculate

    items = [
        ("«Рассчитать!» with a speed of 0", calculate_a_speed_of_zero, ("OK",)),
        ("«Команды графика»", lambda: menu_item("Команды графика"), ("OK",)),
        ("«Сохранить таблицу полётов…»", lambda: menu_item("Сохранить таблицу полётов…"),
         ("Cancel", "Отмена")),
        ("«Печать…»", lambda: menu_item("Печать…"), ("Cancel", "Отмена")),
    ]
    for label, find_item, closers in items:
        item = find_item()
        if item is None:
            continue
        timed(f"DoAction on {label}", lambda: item.queryAction().doAction(0))
        closer = wait_for(lambda: pump() or find(app, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                       and o.name.replace("&", "") in closers
                                       and o.getState().contains(pyatspi.STATE_SHOWING)),
                          f"the button {closers[0]} of what {label} opened")
        if closer is None:
            continue
        timed(f"press {closer.name} of {label}", lambda: closer.queryAction().doAction(0))
        gone = wait_for(lambda: not closer.getState().contains(pyatspi.STATE_SHOWING)
                        if closer.getState() is not None else True,
                        f"what {label} opened closed by its button")
        check(gone, f"{label}: its box or dialog still shows")
    speed.queryEditableText().setTextContents("10")


if __name__ == "__main__":
    main(__file__, inside, tools=(("xdotool", "xdotool"), ("openbox", "openbox")))
