#!/usr/bin/python3
"""Reads the window as a screen reader does, through AT-SPI, and works it from there.

Runs the program under a display of its own with Qt's AT-SPI bridge switched on (see
desktop_session), and checks every control's role, name, text and enabled state. Then it unticks
the animation box, types a speed and an angle, presses "Рассчитать!" through the action interface
and reads the new range and height, the plot's description and the buttons, and opens the help.
At last, with the animation ticked, it presses "Очистить" and "Рассчитать!" while a Calculate
traces its flight: afterwards everything is as after that one Calculate.

Usage: screen_reader_test.py PATH/TO/Project1
"""

import subprocess

from desktop_session import Checks, controls_of, end_process, main, program_window, text_of

WINDOW_NAME = "Полёт тела под углом к горизонту"


def inside(program):
    import pyatspi

    checks = Checks()
    check, wait_for = checks.check, checks.wait_for

    window_app = subprocess.Popen([program])
    try:
        window = program_window(checks, window_app, WINDOW_NAME)
        if window is None:
            return 1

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
        shown = controls_of(window)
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

        # One command at a time: «Очистить» and «Рассчитать!» pressed through AT-SPI while a
        # traced Calculate runs are dropped. Back from the help, with one flight stored, the
        # animation ticked again, and 10 m/s at 45 degrees, a flight of 1.44 s traced in about 7 s.
        act(button9, "Press")
        wait_for(lambda: not has(memo, pyatspi.STATE_SHOWING), "the help hidden")
        act(checkbox, "Toggle")
        wait_for(lambda: has(checkbox, pyatspi.STATE_CHECKED), "the animation box ticked")
        edit1.queryEditableText().setTextContents("10")
        edit2.queryEditableText().setTextContents("45")
        act(button1, "Press")
        # The fields are written before the trace, «Предыдущая» only after it: in between, the
        # trace runs.
        wait_for(lambda: text_of(edit4) == "10.204", "the range 10.204 as the trace starts")
        check(not has(button3, pyatspi.STATE_ENABLED), "the trace runs when the presses come")
        act(button2, "Press")
        act(button1, "Press")
        # A press reaches its button as a click once the button has been shown down; both have
        # come and gone while the trace still runs.
        wait_for(
            lambda: not any(has(b, pyatspi.STATE_PRESSED) for b in (button1, button2)),
            "the pressed buttons up again",
        )
        check(not has(button3, pyatspi.STATE_ENABLED), "the trace still runs after the presses")
        wait_for(lambda: has(button3, pyatspi.STATE_ENABLED), "the end of the trace", wait=60)
        after_one = (
            "Траекторий: 2. Выбрана траектория 2, цвет Бирюзовый: "
            "дальность 10.204 м, максимальная высота 2.551 м."
        )
        wait_for(lambda: image.description == after_one, "the plot's description after the trace")
        check(image.description == after_one, f"plot after the trace {image.description!r}")
        # As after one Calculate with 10 and 45: the fields, and the buttons of two stored flights
        # with the newest selected (Next stays as it was, disabled).
        fields = {edit1: "10", edit2: "45", edit3: "2.551", edit4: "10.204"}
        for edit, text in fields.items():
            check(text_of(edit) == text, f"{edit.name} after the trace: {text_of(edit)!r}")
        enabled_after = [True, True, True, False, True, True, True, False, True]
        buttons = [shown[i] for i in (7, 10, 15, 16, 18, 20, 21, 22, 23)]
        for button, enabled in zip(buttons, enabled_after):
            check(
                has(button, pyatspi.STATE_ENABLED) == enabled,
                f"{button.name} {'enabled' if enabled else 'disabled'} after the trace",
            )
        # The history holds the two flights in order: the one before is the 20 m/s at 30 degrees.
        act(button3, "Press")
        wait_for(lambda: text_of(edit1) == "20", "the earlier flight selected")
        check(
            image.description == "Траекторий: 2. Выбрана траектория 1, цвет Бирюзовый: "
            "дальность 35.348 м, максимальная высота 5.102 м.",
            f"plot after Previous {image.description!r}",
        )
        check(text_of(edit2) == "30", f"angle after Previous {text_of(edit2)!r}")
    finally:
        end_process(window_app)

    return checks.result()


if __name__ == "__main__":
    main(__file__, inside)
