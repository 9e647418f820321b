"""The keys that the Orca tests press, on the desktop program and on its web page alike, and what
Orca must say after each, in the words of the platform's speech forms (DesktopSpeech here, the
page's in tests/web/page_orca_test.py).

From the start, with the focus in the speed field: Tab once round the window, every focusable
control read with its name, role and state, a field with its value; the animation unticked with
Space, "Рассчитать!" pressed with Space and the results read in the height and range fields, with
the decimal comma of the Russian number form; 8,61 typed and read back in full; a second flight
(20 m/s at 30 degrees), Previous and Next, each of which disables itself and so moves the focus,
and Clear, after each of which Orca must say the result notice once and where the focus went.
Then the colour list opened and walked, the box of a refused speed opened and closed by Enter
(its text said once) and the typing going on after it, the plot's menu opened by Shift+F10,
walked by Down and closed by Esc, from a button. Where the platform has them, last the help's toggle and the
help text read line by line.
"""

import re

WINDOW_NAME = "Полёт тела под углом к горизонту"
REFUSED = ("Неверные значения скорости v и угла а! V - величина положительная а - угол первой "
           "четверти: 0<a<90")


class DesktopSpeech:
    """How Orca speaks the desktop program (Qt through AT-SPI)."""

    # A line that names a role: the focus has come to a control (or to the window).
    announcement = re.compile(r" (frame|text|push button|combo box|check box( not)? checked)\.$")
    start = [f"{WINDOW_NAME} frame.", "Начальная скорость, м/с text."]

    def field(self, name, value, read_only=False):
        """A field as the focus comes to it, which selects its whole text: the value, the name
        and role, the line with the whole value, selected."""
        return [value, f"{name} {'read only text' if read_only else 'text'}.", f"{value} selected."]

    def menu_closed(self, focused):
        """The control that gets the focus back as a menu closes, the window named first."""
        return focused

    def colour_list(self, colour):
        return [f"{colour} combo box."]  # Qt names a drop-down list on Linux by its item

    def list_opened(self, items, colour):
        return [f"List with {items} items."]

    def box(self, caption, text):
        return [f"alert {caption}.", f"{text}.", "OK push button."]

    def box_closed(self, focused):
        return [f"{WINDOW_NAME} frame."] + focused

    menu_opened = []
    # A character typed over a field's selected text: Orca says that the selection went.
    typed_over_selection = ["Selection deleted."]

    def notice(self, text):
        """A result notice: the role and the notice's text, with a full stop."""
        return f"notification {text}."

    help_reading = True


def button(name):
    return [f"{name} push button."]


def run_sequence(key, s):
    """Presses the keys; `key(name, expected, what, once)` presses one and checks what Orca
    says after it, `s` is the platform's speech forms."""
    announcement = s.announcement

    def announced(expected):
        return next(line for line in expected if announcement.search(line))

    speed = lambda value: s.field("Начальная скорость, м/с", value)  # noqa: E731
    angle = lambda value: s.field("Угол броска, градусы", value)  # noqa: E731
    height = lambda value: s.field("Максимальная высота, м", value, True)  # noqa: E731
    range_ = lambda value: s.field("Дальность, м", value, True)  # noqa: E731
    calculate = button("Рассчитать!")
    colour = s.colour_list("Бирюзовый")
    animation = lambda ticked: [  # noqa: E731
        f"Анимация полета check box {'checked' if ticked else 'not checked'}."]
    previous, next_ = button("Предыдущая"), button("Следующая")
    by_height, by_range = button("По максимальной высоте"), button("По максимальной дальности")
    markup_on, clear, help_ = (button("Включить дополнительную разметку"), button("Очистить"),
                               button("О программе"))

    def notice(text):
        line = s.notice(text)
        return [line], [line]

    # Tab once round: the disabled buttons take no focus, so none of them is said.
    tab_round = [angle("45"), calculate, colour, height("0"), range_("0"), animation(True),
                 help_, speed("10")]
    for expected in tab_round:
        key("Tab", expected, f"Tab round: {announced(expected)}")

    # Untick the animation, so that Calculate draws at once.
    for expected in tab_round[:5]:
        key("Tab", expected, f"on to the animation box: {announced(expected)}")
    key("Tab", animation(True), "the animation box")
    key("space", ["not checked"], "the animation box unticked")
    for expected in (help_, speed("10"), angle("45"), calculate):
        key("Tab", expected, f"back to Calculate: {announced(expected)}")
    # 10 m/s at 45 degrees: range v² sin 2a / g = 100 / 9.8 = 10.204 m, height v² sin² a / 2g =
    # 50 / 19.6 = 2.551 m, each with the decimal comma. After Calculate, «Очистить» is enabled
    # and so takes the focus on the way.
    said, once = notice("Полёт 1 из 1: дальность 10,204 м, высота 2,551 м")
    key("space", said, "Calculate", once)
    key("Tab", colour, "after Calculate")
    key("Tab", clear, "after Calculate, the enabled Clear")
    key("Tab", height("2,551"), "the new height")
    key("Tab", range_("10,204"), "the new range")

    # After a second flight (20 m/s at 30 degrees: range 400 sin 60° / 9.8 = 35.348 m, height
    # 400 sin² 30° / 19.6 = 5.102 m), Previous and Next, each of which disables itself here, and
    # Clear, the notice says where the focus went: a disabled focused button hands the focus to
    # the next enabled control in the tab order (the maximum-height button after Previous and
    # after Next, the height field after Clear), which Orca announces by itself.
    for expected in (by_height, animation(False), by_range, markup_on, help_, speed("10")):
        key("Tab", expected, f"on to the speed field: {announced(expected)}")
    # A value typed in full is read in full when the focus comes back to it.
    for name in ("8", "comma", "6", "1"):
        key(name, [], f"typing 8,61: {name}")
    key("Tab", angle("45"), "from 8,61 to the angle")
    key("shift+Tab", speed("8,61"), "back to 8,61")
    for name in ("2", "0"):
        key(name, [], f"typing 20: {name}")
    key("Tab", angle("45"), "to the angle")
    for name in ("3", "0"):
        key(name, [], f"typing 30: {name}")
    key("Tab", calculate, "to Calculate")
    said, once = notice("Полёт 2 из 2: дальность 35,348 м, высота 5,102 м")
    key("space", said, "the second flight", once)
    for expected in (colour, clear, height("5,102"), range_("35,348"), previous):
        key("Tab", expected, f"on to Previous: {announced(expected)}")
    said, once = notice("Полёт 1 из 2: дальность 10,204 м, высота 2,551 м. "
                        "Фокус перешёл на кнопку По максимальной высоте")
    key("space", by_height + said, "Previous to the first flight", once)
    key("shift+Tab", next_, "back to Next")
    said, once = notice("Полёт 2 из 2: дальность 35,348 м, высота 5,102 м. "
                        "Фокус перешёл на кнопку По максимальной высоте")
    key("space", by_height + said, "Next to the last flight", once)
    for expected in (previous, range_("35,348"), height("5,102"), clear):
        key("shift+Tab", expected, f"back to Clear: {announced(expected)}")
    said, once = notice("График очищен: полётов нет. Фокус перешёл на поле Максимальная высота, м")
    key("space", height("5,102") + said, "Clear", once)

    # The colour list opened from the keyboard and walked: Orca says how many colours it has,
    # then each colour the highlight comes to (sorted: «Бирюзовый», «Зелено-голубой»,
    # «Зеленый»); Esc closes it and keeps the colour chosen before.
    key("shift+Tab", colour, "back to the colour list")
    key("alt+Down", s.list_opened(11, "Бирюзовый"), "the colour list opened")
    key("Down", ["Зелено-голубой."], "the colour list walked")
    key("Down", ["Зеленый."], "the colour list walked further")
    key("Escape", colour, "the colour list closed")
    # A refused input: its box is spoken once, with its caption, its text and its button; Enter
    # closes it and the focus is back on Calculate, where Tab and typing go on.
    for expected in (calculate, angle("30"), speed("20")):
        key("shift+Tab", expected, f"back to the speed field: {announced(expected)}")
    key("0", [], "a speed of 0")
    for expected in (angle("30"), calculate):
        key("Tab", expected, f"on to Calculate: {announced(expected)}")
    box = s.box("Project1", REFUSED)
    key("space", box, "the refused input's box", once=box)
    key("Return", s.box_closed(calculate), "the box closed by Enter")
    for expected in (angle("30"), speed("0")):
        key("shift+Tab", expected, f"after the box: {announced(expected)}")
    key("5", s.typed_over_selection, "typing after the box")
    for expected in (angle("30"), calculate):
        key("Tab", expected, f"on to Calculate again: {announced(expected)}")
    # The plot's menu (a text field's Shift+F10 opens the field's own menu, so from a button):
    # Shift+F10 opens it with no item chosen, Down walks its items one by one, Esc closes it and
    # gives the focus back to the button.
    key("shift+F10", s.menu_opened, "the plot's menu opened")
    key("Down", ["Копировать таблицу полётов."], "the menu's first item")
    key("Down", ["Сохранить таблицу полётов…"], "the menu's second item")
    key("Escape", s.menu_closed(calculate), "the menu closed")
    if not s.help_reading:
        return
    # The help toggle says what it did; the help text is read line by line by Down and Up (its
    # first line, an empty one, the heading of its first section, the empty one again).
    for expected in (angle("30"), speed("5")):
        key("shift+Tab", expected, f"back to the speed field: {announced(expected)}")
    key("shift+Tab", help_, "back to the help toggle")
    said, once = notice("Справка открыта поверх графика. Кнопка Назад закрывает её")
    key("space", said, "the help opened", once)
    key("Tab", ["Справка read only text.", "ОПИСАНИЕ РАБОТЫ ПРОГРАММЫ И ПРАВИЛА ИСПОЛЬЗОВАНИЯ."],
        "the help text")
    key("Down", ["blank"], "the help's second line")
    key("Down", ["1. Общая информация"], "the help's third line")
    key("Up", ["blank"], "back to the help's second line")
    key("shift+Tab", button("Назад"), "back to the toggle")
    said, once = notice("Справка закрыта, виден график")
    key("space", said, "the help closed", once)
