#!/usr/bin/python3
"""The web program worked by the keyboard alone, as a user who cannot use a mouse works it.

Chromium (headless) gets every key through DevTools' input, as a keyboard gives it; the page is
never clicked. Where the focus is, is read from the page's accessibility mirror (the control the
program's canvas names as its active descendant), which follows the focus of the window. Checks:
- each message box (a refused input's, «Команды графика» from the plot's menu, the empty flights
  table's from its shortcut), closed in each way (Enter, Space, Esc): while it is open the focus
  is on its OK and stays there through Tab and Shift+Tab, with the page's focus still on the
  program; once it is closed the focus is back on the control that had it, and Tab and Shift+Tab
  move it on, as before the box;
- the plot's menu (Shift+F10) walked by Down, its items taking the focus one by one, and closed
  by Esc: the focus back where it was;
- after all the boxes a typed digit lands in the speed field; after a download of the plot and
  after the printed view the keyboard still works.

Usage: page_keyboard_test.py SITE OUTDIR
"""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_test import Page, serve  # noqa: E402

WAIT = 20.0  # [s] the longest the page may take to answer a key

REFUSED = ('Неверные значения скорости v и угла а! V - величина положительная а - угол '
           'первой четверти: 0<a<90')
EMPTY_TABLE = 'Таблица полётов пуста: ещё не рассчитано ни одного полёта.'
COMMANDS_START = 'Команды графика (меню по правой кнопке мыши на графике'
MENU = ['Копировать таблицу полётов', 'Сохранить таблицу полётов…', 'Копировать график',
        'Сохранить график…', 'Печать…', 'Команды графика']

# The controls as the mirror names them: (role, name).
SPEED = ('textbox', 'Начальная скорость, м/с')
ANGLE = ('textbox', 'Угол броска, градусы')
CALCULATE = ('button', 'Рассчитать!')
COLOUR = ('combobox', 'Цвет траектории')
OK = ('button', 'OK')

# DevTools' key descriptions: key, code, Windows key code, text.
KEYS = {
    'Tab': ('Tab', 'Tab', 9, ''), 'Enter': ('Enter', 'Enter', 13, '\r'),
    'Escape': ('Escape', 'Escape', 27, ''), 'Space': (' ', 'Space', 32, ' '),
    'Down': ('ArrowDown', 'ArrowDown', 40, ''), 'Up': ('ArrowUp', 'ArrowUp', 38, ''),
    'F10': ('F10', 'F10', 121, ''), 'c': ('c', 'KeyC', 67, 'c'), 's': ('s', 'KeyS', 83, 's'),
    'p': ('p', 'KeyP', 80, 'p'), 'Shift': ('Shift', 'ShiftLeft', 16, ''),
    'Control': ('Control', 'ControlLeft', 17, ''),
}
KEYS.update({str(d): (str(d), 'Digit%d' % d, 48 + d, str(d)) for d in range(10)})
MODIFIER_BITS = {'Shift': 8, 'Control': 2}

# What the page shows of the focus and the boxes, read from the mirror.
STATE = """
const canvas = document.querySelector('#screen canvas');
const id = canvas && canvas.getAttribute('aria-activedescendant');
const el = id && document.getElementById(id);
const role = el && (el.getAttribute('role') || (el.tagName === 'INPUT' ? 'textbox' : ''));
const name = el && (el.getAttribute('aria-label') || el.textContent);
const boxes = [...document.querySelectorAll('#mirror [role=dialog]')];
return {
  page: document.activeElement === canvas,
  focus: el ? [role, name, el.value === undefined ? null : el.value] : null,
  boxes: boxes.map(b => [b.getAttribute('aria-label'), b.textContent]),
  menu: !!document.querySelector('#mirror [role=menu]'),
  notice: document.getElementById('notices').textContent,
  fields: Object.fromEntries([...document.querySelectorAll('#mirror input')].map(
      f => [f.getAttribute('aria-label'), f.value])),
};
"""


class Keyboard:
    def __init__(self, page):
        self.page = page

    def _send(self, kind, name, modifiers):
        key, code, vk, text = KEYS[name]
        event = {'type': kind, 'key': key, 'code': code, 'windowsVirtualKeyCode': vk,
                 'nativeVirtualKeyCode': vk, 'modifiers': modifiers}
        if kind == 'keyDown' and text and not modifiers & MODIFIER_BITS['Control']:
            event['text'] = event['unmodifiedText'] = text
        self.page.driver.execute_cdp_cmd('Input.dispatchKeyEvent', event)

    def press(self, chord):
        """A key or a chord such as 'Shift+F10', pressed and released as a keyboard does."""
        names = chord.split('+')
        modifiers = 0
        for name in names[:-1]:
            modifiers |= MODIFIER_BITS[name]
            self._send('rawKeyDown', name, modifiers)
        self._send('keyDown', names[-1], modifiers)
        self._send('keyUp', names[-1], modifiers)
        for name in reversed(names[:-1]):
            modifiers &= ~MODIFIER_BITS[name]
            self._send('keyUp', name, modifiers)


class KeyboardTest:
    def __init__(self, page, keyboard):
        self.page, self.keyboard = page, keyboard
        self.count, self.failures = 0, []

    def state(self):
        return self.page.driver.execute_script(STATE)

    def check(self, condition, what):
        self.count += 1
        print(('ok    ' if condition else 'FAIL  ') + what, flush=True)
        if not condition:
            self.failures.append(what)
        return condition

    def wait(self, probe, wait=WAIT):
        """The first state that probe() accepts within the wait, or the last state seen."""
        deadline = time.monotonic() + wait
        while True:
            state = self.state()
            if probe(state) or time.monotonic() > deadline:
                return state
            time.sleep(0.02)

    def focus_is(self, control, value=None):
        def probe(state):
            focus = state['focus']
            return (focus is not None and tuple(focus[:2]) == control and
                    (value is None or focus[2] == value) and not state['boxes'])
        return probe

    def key(self, chord, probe, what):
        """Presses a key and waits until the page shows what it should; a check."""
        self.keyboard.press(chord)
        state = self.wait(probe)
        return self.check(probe(state), '%s (%s): %r' % (what, chord, state))

    def at(self, control, chord, what, value=None):
        return self.key(chord, self.focus_is(control, value), what)


def box_open(text_start):
    def probe(state):
        return (len(state['boxes']) == 1 and state['boxes'][0][0] == 'Project1' and
                state['boxes'][0][1].startswith(text_start) and state['focus'] is not None and
                tuple(state['focus'][:2]) == OK and state['page'])
    return probe


def run(url, outdir):
    downloads = os.path.join(outdir, 'keyboard-downloads')
    shutil.rmtree(downloads, ignore_errors=True)
    os.makedirs(downloads)
    page = Page(url, 'ru-RU', outdir)
    try:
        page.driver.execute_cdp_cmd('Browser.setDownloadBehavior', {
            'behavior': 'allow', 'downloadPath': downloads})
        page.driver.get(url)
        t = KeyboardTest(page, Keyboard(page))
        # The window comes up with the focus in the speed field, its 10 selected.
        start = t.wait(t.focus_is(SPEED, '10'), 60)
        if not t.check(t.focus_is(SPEED, '10')(start), 'the page starts with the focus in the '
                       'speed field: %r' % start):
            return t
        # A speed of 0 replaces the selected 10; on to Calculate, where every box starts.
        t.key('0', lambda s: s['focus'] and s['focus'][2] == '0', 'a speed of 0 typed')
        t.at(ANGLE, 'Tab', 'on to the angle')
        t.at(CALCULATE, 'Tab', 'on to Calculate')

        boxes = [
            ('the refused speed', ['Space'], REFUSED),
            # The plot's menu from the keyboard, down to its last item, «Команды графика».
            ('the plot\'s commands', ['Shift+F10'] + ['Down'] * len(MENU) + ['Enter'],
             COMMANDS_START),
            ('the empty flights table', ['Control+Shift+c'], EMPTY_TABLE),
        ]
        for what, opening, text in boxes:
            for closing in ('Enter', 'Space', 'Escape'):
                label = '%s, closed by %s' % (what, closing)
                for chord in opening[:-1]:
                    t.keyboard.press(chord)
                t.key(opening[-1], box_open(text), label + ': the box opens, its OK focused')
                t.key('Tab', box_open(text), label + ': Tab stays on OK')
                t.key('Shift+Tab', box_open(text), label + ': Shift+Tab stays on OK')
                t.at(CALCULATE, closing, label + ': the focus is back on Calculate')
                t.at(COLOUR, 'Tab', label + ': Tab goes on to the colour list')
                t.at(CALCULATE, 'Shift+Tab', label + ': Shift+Tab comes back')

        # The plot's menu walked by Down: its items take the focus one by one; Esc closes it.
        t.key('Shift+F10', lambda s: s['menu'], 'the plot\'s menu opens')
        for item in MENU:
            t.at(('menuitem', item), 'Down', 'the menu\'s item %s' % item)
        t.at(CALCULATE, 'Escape', 'Esc closes the menu, the focus back on Calculate')
        t.at(COLOUR, 'Tab', 'after the menu, Tab goes on')

        # Typing after all that: the speed field takes the digits.
        t.at(CALCULATE, 'Shift+Tab', 'back to Calculate')
        t.at(ANGLE, 'Shift+Tab', 'back to the angle')
        t.at(SPEED, 'Shift+Tab', 'back to the speed', '0')
        t.at(SPEED, '1', 'a 1 typed over the selected 0', '1')
        t.at(SPEED, '0', 'a 0 typed after it', '10')

        # A flight (the trace finished at once by Esc), then the plot downloaded and printed:
        # the keyboard still works after each.
        t.at(ANGLE, 'Tab', 'on to the angle')
        t.at(CALCULATE, 'Tab', 'on to Calculate')
        t.keyboard.press('Space')
        # Esc finishes the trace; the range of 10 m/s at 45 degrees is 100 / 9.8 = 10.204 m,
        # with the decimal comma of the browser's Russian. The notice comes as the command ends,
        # and with it the keys count again.
        t.key('Escape', lambda s: s['fields'].get('Дальность, м') == '10,204' and
              s['notice'].startswith('Полёт 1 из 1: дальность 10,204 м'),
              'Calculate, its trace finished by Esc')
        t.at(COLOUR, 'Tab', 'after Calculate, on to the colour list')
        t.keyboard.press('Control+s')
        saved = os.path.join(downloads, 'график.png')
        deadline = time.monotonic() + WAIT
        while not os.path.exists(saved) and time.monotonic() < deadline:
            time.sleep(0.05)
        t.check(os.path.exists(saved), 'Ctrl+S downloads график.png')
        t.at(('button', 'Очистить'), 'Tab', 'after the download, Tab goes on')
        t.keyboard.press('Control+p')
        printed = t.wait(lambda s: page.driver.execute_script(
            'return !!document.getElementById("print-view")'))
        t.check(page.driver.execute_script('return !!document.getElementById("print-view")'),
                'Ctrl+P puts the printed view into the page: %r' % printed)
        t.at(COLOUR, 'Shift+Tab', 'after the printed view, Shift+Tab goes back')
        return t
    finally:
        page.quit()


def main():
    site, outdir = sys.argv[1:3]
    os.makedirs(outdir, exist_ok=True)
    server = serve(site)
    t = run('http://127.0.0.1:%d/' % server.server_port, outdir)
    print('%d passed, %d failed' % (t.count - len(t.failures), len(t.failures)))
    sys.exit(1 if t.failures else 0)


if __name__ == '__main__':
    main()
