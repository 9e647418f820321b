#!/usr/bin/python3
"""The web program in headless Chromium, served from 127.0.0.1 as a static folder.

Checks, with the browser in English unless said:
- the page starts and shows the window; 10 m/s at 45 degrees with the animation off gives
  10.204 and 2.551, and in Russian 10,204 and 2,551 with the live region saying which flight
  is shown and its results;
- a rejected input opens the box captioned "Project1" with its text, as Chromium's
  accessibility tree shows it, and Enter closes it; so do Space on the button, a tap on it and
  an error report's box; Tab moves the focus of that tree from control to control, with their
  Russian names;
- the plot's 800 x 450 pixels after a handful of histories equal the Linux program's for the
  same commands (flight_plot_reference); a paced trace takes its real time, input during it
  changes nothing, and Esc finishes it; without WebGL the page says why the program cannot
  start;
- the point readout, in both languages: the tooltip's metres at three points of a known scale,
  nothing left of the vertical axis, nothing once the pointer has left the plot;
- the lesson's commands, in both languages: the plot's context menu (right-click, Shift+F10),
  the box of an empty history, the flights table copied as tab-separated rows and downloaded as
  CSV, the plot copied and downloaded as PNG equal to the Linux program's, the printed page
  (the view in the page, one page of PDF with the plot, the table and the date), the plot
  unchanged by them all; the boxes where the browser refuses or lacks a way out, each closed by
  Enter with the page alive after it (a calculation, no console error); the table copied
  without navigator.clipboard;
- with WebAssembly switched off the page says it is switched off;
- the screens a student holds (touch devices emulated): the whole window visible at its scale,
  a tap on a field selecting it under the page's typing input, text committed at once and by an
  input method's composition reaching the field whole, a calculation by touch, a touch held on
  the plot opening the lesson's menu, the mouse and the readout on a scaled window;
- the single-file page from file:// (its result and plot), index.html from file:// (its
  advice); a first load over an emulated school link (its time and bytes).
It waits on states, never for a fixed time: the page's tasks run and two frames drawn after an
input (Page.settle), the accessibility tree showing what is waited for (until).
Screenshots are kept in OUTDIR. FLIGHT_PAGE_ONLY=screens,one-file,link,readout,lesson runs only
those parts.

Usage: page_test.py SITE REFERENCE_TOOL OUTDIR
"""

import base64
import functools
import http.server
import io
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.keys import Keys

# Client-area places of the controls the test presses (the window's fixed layout): centres.
PLACES = {
    'Edit1': (960, 130), 'Edit2': (960, 170), 'Edit3': (960, 361), 'Edit4': (960, 396),
    'Button1': (907, 282), 'Button2': (907, 326), 'Button3': (862, 468), 'Button4': (952, 468),
    'Button5': (907, 507), 'Button6': (907, 537), 'Button7': (135, 532), 'Button8': (405, 532),
    'Button9': (930, 28), 'CheckBox1': (557, 532),
}
BUTTONS = {'prev': 'Button3', 'next': 'Button4', 'maxh': 'Button5', 'maxr': 'Button6',
           'clear': 'Button2', 'markup': 'Button7', 'nomarkup': 'Button8', 'help': 'Button9',
           'anim': 'CheckBox1'}
PLOT = (10, 60, 800, 450)  # Image1: left, top, width, height
# The message of a rejected input.
BOX_TEXT = ('Неверные значения скорости v и угла а! V - величина положительная а - угол '
            'первой четверти: 0<a<90')

# Histories of commands (flight_plot_reference's language); each `shot` compares the plot.
HISTORIES = {
    'several': ['anim', 'calc 10 45 0', 'calc 20 30 4', 'calc 15 60 7', 'shot several'],
    'maxima': ['anim', 'calc 10 45 0', 'calc 30 20 2', 'calc 25 70 4', 'calc 3 10 9',
               'maxh', 'shot max-height', 'maxr', 'shot max-range'],
    'next-labels': ['anim', 'calc 10 45 0', 'calc 40 45 4', 'calc 5 80 7', 'calc 60 15 10',
                    'markup', 'prev', 'prev', 'prev', 'next', 'shot next-labels'],
    'grid': ['anim', 'calc 12 50 3', 'markup', 'shot grid-on', 'calc 7 30 6', 'shot grid-calc',
             'nomarkup', 'shot grid-off'],
    'worst': ['anim', 'calc 7899 89.9 10', 'calc 1 45 4', 'prev', 'shot worst'],
}


def read_png(data):
    """(width, height, rows of RGB bytes) of an 8-bit RGB or RGBA PNG without interlacing."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    pos, idat = 8, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                      else corner)) & 255
        previous = line
        rows.append(bytes(line) if channels == 3 else
                    bytes(b for j in range(0, stride, 4) for b in line[j:j + 3]))
    return width, height, rows


def crop(image, left, top, width, height):
    return [row[left * 3:(left + width) * 3] for row in image[2][top:top + height]]


def differing(a, b):
    """The number of differing pixels of two equally sized crops, and the first one."""
    count, first = 0, None
    for y, (ra, rb) in enumerate(zip(a, b)):
        if ra != rb:
            for x in range(len(ra) // 3):
                if ra[x * 3:x * 3 + 3] != rb[x * 3:x * 3 + 3]:
                    count += 1
                    first = first or (x, y, tuple(ra[x * 3:x * 3 + 3]),
                                      tuple(rb[x * 3:x * 3 + 3]))
    return count, first


class Page:
    """One browser with the program's page, at device pixel ratio 1."""

    def __init__(self, url, language, outdir, extra=()):
        self.outdir = outdir
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
        self.profile = tempfile.mkdtemp(prefix='flight-chromium-')
        for argument in ['--headless=new', '--window-size=1280,800',
                         '--force-device-scale-factor=1', '--force-color-profile=srgb',
                         '--no-first-run', '--disable-background-networking',
                         '--disable-component-update', '--disable-sync',
                         '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                         '--lang=' + language, '--user-data-dir=' + self.profile, *extra]:
            options.add_argument(argument)
        options.add_experimental_option('prefs', {'intl.accept_languages': language})
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')  # Chromium refuses to run as root otherwise
        self.driver = webdriver.Chrome(
            service=Service(shutil.which('chromedriver') or '/usr/bin/chromedriver'),
            options=options)
        if url.startswith('http'):
            self.driver.execute_cdp_cmd('Browser.grantPermissions', {
                'origin': url.rstrip('/'),
                'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
        self.url = url
        self.origin, self.scale = (0, 0), 1.0

    def state(self):
        return self.driver.execute_script('return window.flightPage')

    def settle(self):
        """Waits until the page has run every task queued so far (the program's posted work among
        them) and drawn two frames since: what the input before did is on the screen."""
        self.driver.execute_async_script(
            'const done = arguments[arguments.length - 1];'
            'setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(() => done())), 0);')

    def errors(self):
        """The page's console messages of level error (uncaught exceptions among them) since the
        last call."""
        return [entry['message'] for entry in self.driver.get_log('browser')
                if entry['level'] == 'SEVERE']

    def started(self, seconds):
        """The page's start state once it has started or failed, within the time."""
        return until(lambda: (lambda state: state if state and (state['started'] or
                                                              state['failed']) else None)(
            self.state()), seconds) or self.state()

    def failure(self):
        """The page's message when the program cannot start, or None once it has started."""
        self.driver.get(self.url)
        state = self.started(30)
        return state and state['failed'] and \
            self.driver.execute_script('return document.getElementById("status").innerText')

    def load(self):
        start = time.monotonic()
        self.driver.get(self.url)
        state = self.started(60)
        assert state and state['started'], 'the page did not start: %r' % (state,)
        box = self.driver.execute_script(
            'const r = document.getElementById("screen").getBoundingClientRect();'
            'return [r.left, r.top, window.flightPage.scale];')
        # The window's place is in whole pixels (page.js places it so).
        self.origin, self.scale = (int(box[0]), int(box[1])), box[2]
        took = time.monotonic() - start
        self.settle()  # the window's first frame
        return state['loadMs'], took

    def at(self, x, y):
        """The page's point of a client-area point of the window, at the window's scale."""
        return self.origin[0] + x * self.scale, self.origin[1] + y * self.scale

    def click(self, name):
        x, y = self.at(*PLACES[name])
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(round(x)), int(round(y)))
        actions.pointer_action.click()
        actions.perform()
        self.settle()

    def touch(self, kind, x=None, y=None):
        """One touch event at a client-area point of the window (none for the end)."""
        points = [] if x is None else [dict(zip('xy', self.at(x, y)))]
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                    {'type': kind, 'touchPoints': points})

    def tap(self, name, emulated=True):
        """A finger's tap on a control, as on a tablet: touch events, no mouse."""
        touch = lambda enabled: self.driver.execute_cdp_cmd(
            'Emulation.setTouchEmulationEnabled', {'enabled': enabled, 'maxTouchPoints': 1})
        if emulated:
            touch(True)
        self.touch('touchStart', *PLACES[name])
        self.settle()
        self.touch('touchEnd')
        self.settle()
        if emulated:
            touch(False)

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()
        self.settle()

    def chord(self, modifier, key):
        ActionChains(self.driver).key_down(modifier).send_keys(key).key_up(modifier).perform()
        self.settle()

    def type_into(self, name, text):
        self.click(name)
        self.chord(Keys.CONTROL, 'a')
        self.keys(text)

    def clipboard_of(self, name):
        self.click(name)
        return self.copied(lambda: self.chord(Keys.CONTROL, 'a'))

    def copied(self, select):
        self.driver.execute_script('return navigator.clipboard.writeText("")')
        select()
        self.chord(Keys.CONTROL, 'c')
        return until(lambda: self.driver.execute_script('return navigator.clipboard.readText()'),
                     5)

    def run(self, command):
        words = command.split()
        if words[0] == 'calc':
            self.type_into('Edit1', words[1])
            self.type_into('Edit2', words[2])
            self.keys(Keys.TAB, Keys.TAB, Keys.HOME, *([Keys.DOWN] * int(words[3])))
            self.click('Button1')
        else:
            self.click(BUTTONS[words[0]])

    def ax_nodes(self):
        """The browser's accessibility tree as (role, name, value, focused) dictionaries."""
        nodes = []
        for node in self.driver.execute_cdp_cmd('Accessibility.getFullAXTree', {})['nodes']:
            if node.get('ignored'):
                continue
            value = lambda key: str(node.get(key, {}).get('value', ''))
            properties = {p['name']: p['value'] for p in node.get('properties', [])}
            active = properties.get('activedescendant', {}).get('relatedNodes', [{}])
            nodes.append({'role': value('role'), 'name': value('name'),
                          'value': value('value'),
                          'focused': bool(properties.get('focused', {}).get('value')),
                          'dom': node.get('backendDOMNodeId'),
                          'active': active[0].get('backendDOMNodeId')})
        return nodes

    def ax_value(self, name):
        """The value of the text box of that name in the browser's tree, once it has one."""
        def probe():
            values = [n['value'] for n in self.ax_nodes()
                      if n['role'] == 'textbox' and n['name'] == name]
            return values[0] if values and values[0] else None
        return until(probe, 5)

    def ax_focused(self, before=None):
        """(role, name, value) of what has the focus in the browser's tree: the focused node, or
        the active descendant it names, as a screen reader follows it; with `before`, once it
        is another than that (the mirror follows the window within a quarter of a second)."""
        return until(lambda: (lambda now: now if now and now != before else None)(
            self.ax_focused_now()), 5)

    def ax_focused_now(self):
        nodes = self.ax_nodes()
        focused = [n for n in nodes if n['focused']]
        if not focused:
            return None
        node = focused[-1]
        while node['active'] is not None:
            named = [n for n in nodes if n['dom'] == node['active']]
            if not named:
                break
            node = named[0]
        return node['role'], node['name'], node['value']

    def screenshot(self, name):
        path = os.path.join(self.outdir, name + '.png')
        self.driver.save_screenshot(path)
        with open(path, 'rb') as f:
            return read_png(f.read())

    def plot(self, name):
        image = self.screenshot(name)
        return crop(image, int(self.origin[0]) + PLOT[0], int(self.origin[1]) + PLOT[1], PLOT[2],
                    PLOT[3])

    def quit(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)


def live_notices(page):
    """The texts of the page's live regions as Chromium's accessibility tree holds them: for each
    region of the status role that is polite, the text below it; once one says something."""
    return until(lambda: (lambda regions: regions if any(regions) else None)(
        live_notices_now(page)), 5) or live_notices_now(page)


def live_notices_now(page):
    nodes = page.driver.execute_cdp_cmd('Accessibility.getFullAXTree', {})['nodes']
    by_id = {node['nodeId']: node for node in nodes}

    def text_below(node):
        if node.get('ignored'):
            return ''
        if node.get('role', {}).get('value') == 'StaticText':
            return str(node.get('name', {}).get('value', ''))
        return ''.join(text_below(by_id[child]) for child in node.get('childIds', [])
                       if child in by_id)

    regions = []
    for node in nodes:
        properties = {p['name']: p['value'].get('value') for p in node.get('properties', [])}
        if not node.get('ignored') and node.get('role', {}).get('value') == 'status' \
                and properties.get('live') == 'polite':
            regions.append(text_below(node))
    return regions


# The result fields' names in the browser's tree (the mirror), in the window's Russian.
SPEED, ANGLE, HEIGHT, RANGE = ('Начальная скорость, м/с', 'Угол броска, градусы',
                               'Максимальная высота, м', 'Дальность, м')

# The lesson's commands: a history of several flights (speed and angle as typed in English,
# the colour list's row), and the names of those rows as the colour list offers them.
LESSON_FLIGHTS = [('10', '45', 0), ('20', '30', 4), ('15.5', '60', 7), ('7', '30.6', 10)]
LESSON_COLOURS = {0: 'Бирюзовый', 4: 'Красный', 7: 'Синий', 10: 'Черный'}
LESSON_HEADER = ['№', 'Цвет', 'Скорость, м/с', 'Угол, °', 'Дальность, м', 'Высота, м',
                 'Время полёта, с']
LESSON_MENU = ['Копировать таблицу полётов', 'Сохранить таблицу полётов…', 'Копировать график',
               'Сохранить график…', 'Печать…', 'Команды графика']
EMPTY_TABLE = 'Таблица полётов пуста: ещё не рассчитано ни одного полёта.'


def lesson_rows(comma):
    """The flights table's fields, worked out here from the flights: L = V² sin 2α / g,
    H = V² sin² α / 2g, T = 2 V sin α / g with g = 9.8, rounded to three decimals without
    trailing zeros; the speed as typed, the angle in whole degrees."""
    def shown(value):
        text = '%.3f' % value
        # No value of the history sits on a rounding tie, where the ways of rounding differ.
        assert abs(value * 1000 % 1 - 0.5) > 0.01, value
        text = text.rstrip('0').rstrip('.')
        return text.replace('.', ',') if comma else text
    rows = [LESSON_HEADER]
    for number, (speed, angle, colour) in enumerate(LESSON_FLIGHTS, 1):
        v, a = float(speed), math.radians(float(angle))
        assert abs(float(angle) % 1 - 0.5) > 0.01
        rows.append([str(number), LESSON_COLOURS[colour], speed.replace('.', ',') if comma
                     else speed, str(round(float(angle))),
                     shown(v * v * math.sin(2 * a) / 9.8),
                     shown(v * v * math.sin(a) ** 2 / (2 * 9.8)),
                     shown(2 * v * math.sin(a) / 9.8)])
    return rows


def csv_text(rows, comma):
    """RFC 4180 with ';' between fields where the decimal separator is a comma, ',' otherwise,
    behind UTF-8's byte-order mark (which spreadsheets on Windows need to read it as UTF-8); a
    field with a comma, a semicolon or a tab quoted, as any of them may split it on import."""
    separator = ';' if comma else ','
    def field(text):
        if any(c in text for c in ',;\t"\r\n'):
            return '"' + text.replace('"', '""') + '"'
        return text
    return '\ufeff' + ''.join(separator.join(field(f) for f in row) + '\r\n' for row in rows)


def shortcut(page, *keys):
    """Presses the last key with the ones before it held."""
    chain = ActionChains(page.driver)
    for key in keys[:-1]:
        chain.key_down(key)
    chain.send_keys(keys[-1])
    for key in reversed(keys[:-1]):
        chain.key_up(key)
    chain.perform()
    page.settle()


def context_menu(page, name=None, again=False):
    """Right-clicks the plot and returns the menu's items as the accessibility tree shows
    them; with a name, chooses that item with the keyboard. With `again`, a right-click that
    opened no menu within 5 s is made once more, and said so: seen now and then on a loaded
    machine right after a download (not understood yet; the first right-click of the test is
    checked without it)."""
    def right_click():
        actions = ActionBuilder(page.driver)
        x, y = page.at(PLOT[0] + 400, PLOT[1] + 225)
        actions.pointer_action.move_to_location(int(round(x)), int(round(y)))
        actions.pointer_action.context_click()
        actions.perform()
        return menu_items(page)
    items = right_click()
    if not items and again:
        page.screenshot('menu-not-opened')
        print('note: a right-click on the plot opened no menu; once more', flush=True)
        items = right_click()
    if name is not None:
        page.settle()  # the menu drawn and taking keys
        page.keys(*([Keys.DOWN] * (items.index(name) + 1)), Keys.ENTER)
    return items


def menu_closed(page):
    """Waits until the lesson menu has gone from the browser's tree."""
    return until(lambda: not [n for n in page.ax_nodes() if n['name'] in LESSON_MENU], 5)


def menu_items(page):
    """The lesson menu's items in the browser's tree, once the menu is open (else [])."""
    return until(lambda: [n['name'] for n in page.ax_nodes() if n['name'] in LESSON_MENU], 5) \
        or []


def until(probe, seconds=10):
    """probe()'s first true value within the time, or its last value."""
    start, value = time.monotonic(), None
    while time.monotonic() - start < seconds:
        value = probe()
        if value:
            break
        time.sleep(0.1)
    return value


def downloaded(folder, name):
    """The bytes of a finished download, once the browser has written it."""
    path = os.path.join(folder, name)
    def probe():
        if os.path.exists(path) and not os.path.exists(path + '.crdownload'):
            with open(path, 'rb') as f:
                return f.read()
        return None
    return until(probe, 20)


def box_open(page):
    """The names of the boxes in the browser's tree once one is open (else [])."""
    return until(lambda: [n['name'] for n in page.ax_nodes() if n['role'] == 'dialog'],
                 5) or []


def box_closed(page):
    """Whether every box has gone from the browser's tree within a few seconds."""
    return bool(until(lambda: not [n for n in page.ax_nodes() if n['role'] == 'dialog'], 5))


def box_texts(page):
    """The texts of the page's tree while a box is open, from the accessibility tree (the box's
    message among them); None without a box."""
    nodes = page.ax_nodes()
    if not [n for n in nodes if n['role'] == 'dialog']:
        return None
    return [n['name'] for n in nodes if n['role'] == 'StaticText']


CLIPBOARD_IMAGE = """
return (async () => {
const items = await navigator.clipboard.read();
for (const item of items) {
  if (item.types.includes('image/png')) {
    const bytes = new Uint8Array(await (await item.getType('image/png')).arrayBuffer());
    let binary = '';
    for (let i = 0; i < bytes.length; i += 8192) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return btoa(binary);
  }
}
return null;
})();
"""

PRINT_VIEW = """
const view = document.getElementById('print-view');
if (!view) return null;
const picture = view.querySelector('img');
return {texts: Array.from(view.querySelectorAll('span'), span => span.textContent),
        image: picture && picture.naturalWidth + 'x' + picture.naturalHeight,
        printed: window.flightPrinted};
"""


def same_plot(png, reference):
    """Whether a PNG's pixels are the reference plot's, and how many differ."""
    image = read_png(png)
    if image[:2] != (PLOT[2], PLOT[3]):
        return False, 'size %dx%d' % image[:2]
    count, first = differing(image[2], reference)
    return count == 0, '%d pixels differ, first at %s' % (count, first)


def print_pdf(page, outdir, name, paper):
    """The page printed to PDF on A4 or Letter: (pages, the text's lines, the raster of its
    first page as read_png gives it); the raster is kept as OUTDIR/NAME.png."""
    width, height = {'A4': (8.27, 11.69), 'Letter': (8.5, 11)}[paper]
    data = page.driver.execute_cdp_cmd('Page.printToPDF', {
        'paperWidth': width, 'paperHeight': height, 'preferCSSPageSize': False})['data']
    pdf = os.path.join(outdir, name + '.pdf')
    with open(pdf, 'wb') as f:
        f.write(base64.b64decode(data))
    info = subprocess.run(['pdfinfo', pdf], capture_output=True, text=True, check=True).stdout
    pages = int(re.search(r'^Pages:\s+(\d+)', info, re.M).group(1))
    text = subprocess.run(['pdftotext', '-layout', pdf, '-'], capture_output=True, text=True,
                          check=True).stdout
    subprocess.run(['pdftoppm', '-r', '60', '-png', '-singlefile', pdf,
                    os.path.join(outdir, name)], check=True)
    with open(os.path.join(outdir, name + '.png'), 'rb') as f:
        raster = read_png(f.read())
    return pages, text.splitlines(), raster


def lesson_test(url, tool, outdir, check):
    """The lesson's commands in the page, with the browser in English and in Russian: the flights
    table copied to the clipboard and downloaded as CSV, the plot copied and downloaded as PNG,
    the printed page, reached by the shortcuts and by the plot's context menu; an empty history's
    box; the boxes where the browser refuses or lacks a way out."""
    today = time.strftime('%d.%m.%Y')
    for language, comma in (('en-US', False), ('ru-RU', True)):
        typed = [(s.replace('.', ',') if comma else s, a.replace('.', ',') if comma else a, c)
                 for s, a, c in LESSON_FLIGHTS]
        rows = lesson_rows(comma)
        tsv = ''.join('\t'.join(row) + '\n' for row in rows)
        # The Linux program's plot after the same history, in the same number form.
        shot = 'lesson-' + language
        history = os.path.join(outdir, shot + '.history')
        with open(history, 'w') as f:
            f.write('anim\n' + ''.join('calc %s %s %d\n' % flight for flight in typed) +
                    'shot %s\n' % shot)
        references = os.path.join(outdir, 'linux')
        subprocess.run([tool, history, references], check=True, env=dict(
            os.environ, QT_QPA_PLATFORM='offscreen',
            LC_ALL='ru_RU.UTF-8' if comma else 'C.UTF-8'))
        with open(os.path.join(references, shot + '.png'), 'rb') as f:
            reference = crop(read_png(f.read()), 0, 0, PLOT[2], PLOT[3])
        downloads = os.path.join(outdir, 'downloads-' + language)
        shutil.rmtree(downloads, ignore_errors=True)
        os.makedirs(downloads)

        page = Page(url, language, outdir)
        try:
            page.driver.execute_cdp_cmd('Browser.setDownloadBehavior', {
                'behavior': 'allow', 'downloadPath': downloads})
            page.load()
            # The empty history: the box, from the menu (English) or the shortcut (Russian).
            if comma:
                shortcut(page, Keys.CONTROL, Keys.SHIFT, 'c')
            else:
                menu = context_menu(page)
                page.screenshot('lesson-menu')
                check(menu == LESSON_MENU, 'a right-click on the plot opens the menu of the'
                      ' lesson\'s commands (%r)' % menu)
                page.keys(Keys.ESCAPE)
                menu_closed(page)
                # In a text field (Edit1 has the focus) Shift+F10 opens the field's own menu,
                # in Qt's Russian; from a button, the lesson's.
                shortcut(page, Keys.SHIFT, Keys.F10)

                def own_menu():
                    names = [n['name'] for n in page.ax_nodes()]
                    own = [n for n in names
                           if n.split(' Ctrl+')[0] in ('Копировать', 'Выделить всё')]
                    return (own, names) if len(own) == 2 else None
                own, names = until(own_menu, 5) or ([], [n['name'] for n in page.ax_nodes()])
                check(len(own) == 2 and not [n for n in names if n in LESSON_MENU],
                      'Shift+F10 in a field opens its own menu (%r)' % own)
                page.keys(Keys.ESCAPE)
                until(lambda: not own_menu(), 5)
                page.keys(Keys.TAB, Keys.TAB)  # Edit1 → Edit2 → Button1
                shortcut(page, Keys.SHIFT, Keys.F10)
                menu = menu_items(page)
                check(menu == LESSON_MENU, 'Shift+F10 on a button opens the same menu (%r)' % menu)
                page.keys(Keys.ESCAPE)
                menu_closed(page)
                context_menu(page, 'Копировать таблицу полётов')
            texts = until(lambda: box_texts(page), 3)
            check(EMPTY_TABLE in (texts or []), '%s: copying the empty table says so (%r)'
                  % (language, texts))
            page.keys(Keys.ENTER)
            until(lambda: box_texts(page) is None, 3)

            page.click('CheckBox1')
            for flight in typed:
                page.run('calc %s %s %d' % flight)
            # The routes: the shortcuts in English, the menu in Russian.
            route = ((lambda name, *keys: context_menu(page, name, again=True)) if comma
                     else (lambda name, *keys: shortcut(page, *keys)))

            page.driver.execute_script('return navigator.clipboard.writeText("")')
            route('Копировать таблицу полётов', Keys.CONTROL, Keys.SHIFT, 'c')
            copied = until(lambda: page.driver.execute_script(
                'return navigator.clipboard.readText()'), 5)
            check(copied == tsv, '%s: the table copied is the tab-separated rows (%r)'
                  % (language, copied))

            route('Сохранить таблицу полётов…', Keys.CONTROL, Keys.SHIFT, 's')
            csv = downloaded(downloads, 'полёты.csv')
            check(csv == csv_text(rows, comma).encode(), '%s: полёты.csv downloaded holds the'
                  ' rows (%r)' % (language, csv and csv.decode(errors='replace')))

            route('Сохранить график…', Keys.CONTROL, 's')
            png = downloaded(downloads, 'график.png')
            same, why = same_plot(png, reference) if png else (False, 'no file')
            check(same, '%s: график.png downloaded is the Linux program\'s plot (%s)'
                  % (language, why))

            page.driver.execute_script('return navigator.clipboard.writeText("")')
            route('Копировать график', Keys.CONTROL, Keys.SHIFT, 'g')
            image = until(lambda: page.driver.execute_script(CLIPBOARD_IMAGE), 5)
            same, why = (same_plot(base64.b64decode(image), reference) if image
                         else (False, 'no image/png on the clipboard'))
            check(same, '%s: the plot copied is the Linux program\'s plot (%s)'
                  % (language, why))

            # Printing: the view in the page and the browser asked to print it (the print
            # dialog stubbed), then the page printed to PDF as the browser prints it.
            page.driver.execute_script(
                'window.flightPrinted = 0; window.print = () => { window.flightPrinted += 1; };')
            route('Печать…', Keys.CONTROL, 'p')
            view = until(lambda: (page.driver.execute_script(PRINT_VIEW) or {}).get('printed')
                         and page.driver.execute_script(PRINT_VIEW), 5) or {}
            # The view is the handout the program painted (a picture of 180 × 250 mm at
            # 300 dpi) with its texts over it: every cell of the table and the date among them.
            # What the page shows is read by tests/web/page_print_test.py.
            texts = view.get('texts') or []
            check(view.get('printed') == 1 and view.get('image') == '2126x2953' and
                  all(cell in texts for row in rows for cell in row) and
                  today in texts,
                  '%s: printing puts the handout, its table and the date into the page and'
                  ' asks the browser to print once (%r)'
                  % (language, {k: v for k, v in view.items() if k != 'texts'}))
            paper = 'Letter' if comma else 'A4'
            pages, lines, raster = print_pdf(page, outdir, 'print-' + language, paper)
            table = [row for row in rows[1:] if row in [line.split() for line in lines]]
            # The trajectories' pen colours in the raster's upper half, where the plot is.
            top = raster[2][:len(raster[2]) // 2]
            # (Within a few levels: the browser's PDF passes the picture through its colour
            # management.)
            pens = {name: rgb for name, rgb in (('aqua', (0, 255, 255)), ('red', (255, 0, 0)),
                                                 ('blue', (0, 0, 255)))
                    if any(all(abs(row[i + c] - rgb[c]) < 24 for c in range(3)) for row in top
                           for i in range(0, len(row), 3))}
            check(pages == 1 and table == rows[1:] and len(pens) == 3 and today in '\n'.join(lines),
                  '%s: the page printed on %s is one page with the plot (%s), the table (%d of %d'
                  ' rows) and the date' % (language, paper, sorted(pens), len(table),
                                            len(rows) - 1))
            check(page.plot('lesson-after-' + language) == reference,
                  '%s: the commands leave the plot as it was' % language)
        finally:
            page.quit()

    # Where the browser refuses or lacks a way out, a box says so: each case set up in the page,
    # then its command by its shortcut.
    refusals = [
        ('window.print = undefined;', (Keys.CONTROL, 'p'), 'Этот браузер не печатает страницы.'),
        ('window.ClipboardItem = undefined;', (Keys.CONTROL, Keys.SHIFT, 'g'),
         'Этот браузер не даёт странице положить изображение в буфер обмена'),
        ('navigator.clipboard.write = () => Promise.reject(new DOMException("no",'
         ' "NotAllowedError"));', (Keys.CONTROL, Keys.SHIFT, 'g'),
         'Браузер не дал программе положить график в буфер обмена.'),
        ('navigator.clipboard.writeText = () => Promise.reject(new DOMException("no",'
         ' "NotAllowedError")); document.execCommand = () => false;',
         (Keys.CONTROL, Keys.SHIFT, 'c'),
         'Браузер не дал программе записать таблицу полётов в буфер обмена.'),
    ]
    page = Page(url, 'ru-RU', outdir)
    try:
        for setup, keys, start in refusals:
            page.load()
            page.errors()
            page.click('CheckBox1')
            page.run('calc 10 45 0')
            page.driver.execute_script(setup)
            shortcut(page, *keys)
            texts = until(lambda: box_texts(page), 5) or []
            check(any(text.startswith(start) for text in texts),
                  'refused: %r says so (%r)' % (setup, texts))
            # The page lives on: Enter closes the box, a calculation after it gives its result
            # (20 m/s at 30 degrees: L = V² sin 2α / g = 35.348 m), and nothing went wrong in
            # the page's console meanwhile.
            page.keys(Keys.ENTER)
            closed = box_closed(page)
            page.run('calc 20 30 4')
            distance = until(lambda: page.ax_value(RANGE) == '35,348' and '35,348', 5) or \
                page.ax_value(RANGE)
            errors = page.errors()
            check(closed and distance == '35,348' and not errors,
                  'refused: %r: Enter closes the box, and the page still calculates (%r) with'
                  ' no error in its console (%r)' % (setup, distance, errors))
        # A page served without https has no navigator.clipboard: the copy command carries the
        # table there (read back through the clipboard object kept aside).
        page.load()
        page.click('CheckBox1')
        page.run('calc 10 45 0')
        page.driver.execute_script(
            'window.keptClipboard = navigator.clipboard;'
            'Object.defineProperty(navigator, "clipboard", {value: undefined});'
            'return window.keptClipboard.writeText("")')
        shortcut(page, Keys.CONTROL, Keys.SHIFT, 'c')
        copied = until(lambda: page.driver.execute_script(
            'return window.keptClipboard.readText()'), 5)
        check(copied == '\t'.join(LESSON_HEADER) + '\n1\tБирюзовый\t10\t45\t10,204\t2,551\t1,443\n',
              'without navigator.clipboard the table is copied by the copy command (%r)' % copied)
    finally:
        page.quit()


# The point readout's flight and the plot pixels (on the plot image) it is read at: the landing
# column on the axis, the top row over the origin, and a pixel between.
READOUT_FLIGHT = (20.0, 30.0)  # [m/s], [degrees]
READOUT_PIXELS = [(770, 420), (10, 20), (257, 183)]


def readout_text(pixel, comma):
    """The readout at a plot pixel, worked out here: 20 m/s at 30 degrees reaches the range
    L = V² sin 2α / g = 35.348 m and the height H = V² sin² α / 2g = 5.102 m; the plot puts L on the 760
    columns right of the origin (column 10) and H on the 400 rows above it (row 420), and the
    pixel k columns right of the origin and j rows above it reads where it starts, k × L / 760
    and j × H / 400 metres, to three decimals."""
    v, a = READOUT_FLIGHT[0], math.radians(READOUT_FLIGHT[1])
    if pixel == (770, 420):
        # Beside the flight's last dot, at t = 2.04 s (column 10 + trunc(35.334 × 760 / L) = 769,
        # row 420): the readout gives that sample, x = V t cos α, y = V t sin α − g t² / 2,
        # vx = V cos α and vy = V sin α − g t.
        t = 2.04
        values = (v * t * math.cos(a), v * t * math.sin(a) - 9.8 * t * t / 2, v * math.cos(a),
                  v * math.sin(a) - 9.8 * t)
        text = ('Полёт 1: t = 2.04 с; x = %.3f м; y = %.3f м; vx = %.3f м/с; vy = %.3f м/с'
                % values)
        return text.replace('.', ',') if comma else text
    metres = ((pixel[0] - 10) * v * v * math.sin(2 * a) / 9.8 / 760,
              (420 - pixel[1]) * v * v * math.sin(a) ** 2 / (2 * 9.8) / 400)
    # None of READOUT_PIXELS reads a rounding tie, where the ways of rounding differ.
    assert all(abs(m * 1000 % 1 - 0.5) > 0.01 for m in metres), metres
    shown = ['%.3f' % m for m in metres]
    if comma:
        shown = [text.replace('.', ',') for text in shown]
    return 'x = %s м; y = %s м' % tuple(shown)


def readout_test(url, outdir, check):
    """The point readout over the plot with the browser in English and in Russian: the tooltip's
    text at the pixels of READOUT_PIXELS, nothing left of the vertical axis, nothing once the
    pointer has left the plot. Qt draws the tooltip into the canvas; its text is read where a
    screen reader finds it, in the accessibility tree of the page (the mirror), as a tooltip."""
    def hover(page, x, y):  # the pointer to a place of the client area
        actions = ActionBuilder(page.driver)
        actions.pointer_action.move_to_location(*(int(round(v)) for v in page.at(x, y)))
        actions.perform()

    def tooltips(page):
        return [n['name'] for n in page.ax_nodes() if n['role'] == 'tooltip']

    def gone_and_stays_away(page, before):
        """The tooltips seen after the pointer has moved to a place without a readout: first the
        tooltip of the place before may linger for as long as Qt keeps a tooltip after it is
        told to hide it (300 ms), and the mirror then takes up to a quarter of a second to follow
        (on a loaded machine longer: the check once raced that, seeing the old one); it must
        go within 5 s, and then none may show for 2 s, longer than Qt waits for a resting
        pointer before it asks for a tooltip. Returns what was seen that is not the old
        tooltip, and the old one if it stayed."""
        start = time.monotonic()
        lingering = until(lambda: tooltips(page) == [], 5)
        page.lingered = time.monotonic() - start
        seen = [] if lingering else tooltips(page)
        start = time.monotonic()
        while time.monotonic() - start < 2:
            seen += tooltips(page)
        return [text for text in seen if text != before] if lingering else seen

    for language, comma in (('en-US', False), ('ru-RU', True)):
        page = Page(url, language, outdir)
        try:
            page.load()
            page.click('CheckBox1')
            page.run('calc %g %g 0' % READOUT_FLIGHT)
            # The first pixel after a rest of the pointer, the others as it moves on.
            for pixel in READOUT_PIXELS:
                want = readout_text(pixel, comma)
                hover(page, PLOT[0] + pixel[0], PLOT[1] + pixel[1])
                until(lambda: tooltips(page) == [want], 3)
                shown = tooltips(page)
                check(shown == [want], '%s: the readout at plot pixel %s says %r (%r)'
                      % (language, pixel, want, shown))
            page.screenshot('readout-' + language)
            # Left of the vertical axis, where only the labels are.
            hover(page, PLOT[0] + 5, PLOT[1] + 200)
            seen = gone_and_stays_away(page, readout_text(READOUT_PIXELS[-1], comma))
            check(seen == [], '%s: no readout left of the vertical axis (%r; the one before'
                  ' gone after %.2f s)' % (language, seen, page.lingered))
            # Back on the plot it shows again; once the pointer is on the window's bare background
            # below the buttons, nothing.
            hover(page, PLOT[0] + READOUT_PIXELS[-1][0], PLOT[1] + READOUT_PIXELS[-1][1])
            back = until(lambda: tooltips(page), 3)
            hover(page, 900, 580)
            seen = gone_and_stays_away(page, readout_text(READOUT_PIXELS[-1], comma))
            check(back == [readout_text(READOUT_PIXELS[-1], comma)] and seen == [],
                  '%s: the readout shown on the plot (%r) goes once the pointer leaves it (%r)'
                  % (language, back, seen))
        finally:
            page.quit()


# The screens a student holds (width, height of the visible area [CSS px]): a laptop, a netbook
# with its browser's bars, a tablet upright, a tablet or small laptop, a phone.
VIEWPORTS = [(1366, 768), (1024, 510), (800, 1280), (1280, 800), (412, 915)]


def screens_test(url, outdir, check):
    """The window on every screen, with Chromium emulating a touch device of that size: the whole
    window visible without scrolling, at the largest scale up to 1 that fits (worked out here
    from the window's 1020 x 600); a tap on the speed field focuses it with its text selected,
    the page's typing input over it (what opens an on-screen keyboard) and in view; text
    committed at once, by insertText and by an input method's composition, reaches the field
    whole; a calculation by touch; a touch and hold on the plot opens the lesson's menu; the
    mouse and the readout where the window is scaled."""
    for width, height in VIEWPORTS:
        page = Page(url, 'ru-RU', outdir)
        name = '%dx%d' % (width, height)
        try:
            page.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': True})
            page.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled',
                                        {'enabled': True, 'maxTouchPoints': 5})
            page.load()
            page.screenshot('screen-' + name)
            want = min(1.0, width / 1020, height / 600)
            shown = page.driver.execute_script(
                'const r = document.getElementById("screen").getBoundingClientRect();'
                'const root = document.documentElement;'
                'return {left: r.left, top: r.top, right: r.right, bottom: r.bottom,'
                '        scrollWidth: root.scrollWidth, scrollHeight: root.scrollHeight,'
                '        innerWidth: innerWidth, innerHeight: innerHeight};')
            inside = (shown['left'] >= 0 and shown['top'] >= 0 and
                      shown['right'] <= width + 0.01 and shown['bottom'] <= height + 0.01)
            check(abs(page.scale - want) < 1e-6 and inside and
                  shown['scrollWidth'] <= width and shown['scrollHeight'] <= height and
                  abs((shown['right'] - shown['left']) - 1020 * want) < 0.5,
                  '%s: the whole window is visible at scale %.3f with nothing to scroll (%r,'
                  ' scale %.3f)' % (name, want, shown, page.scale))

            # A tap on the speed field: focused as Tab focuses it, the typing input over it.
            page.tap('Edit1', emulated=False)
            typing = page.driver.execute_script(
                'const t = document.getElementById("typing");'
                'return {focused: document.activeElement === t, hidden: t.hidden,'
                '        place: [t.offsetLeft, t.offsetTop, t.offsetWidth, t.offsetHeight],'
                '        scroll: [scrollX, scrollY]};')
            selected = page.copied(lambda: None)  # Ctrl+C copies what the tap selected
            check(typing['focused'] and not typing['hidden'] and
                  typing['place'] == [930, 120, 60, 21] and typing['scroll'] == [0, 0] and
                  selected == '10',
                  '%s: a tap on the speed field selects its text (%r) and focuses the typing'
                  ' input laid over it, the page unscrolled (%r)' % (name, selected, typing))
            # An on-screen keyboard that commits a word at once.
            page.driver.execute_cdp_cmd('Input.insertText', {'text': '25'})
            typed = until(lambda: page.ax_value(SPEED) == '25', 5)
            check(typed, '%s: «25» committed at once reaches the field whole (%r)'
                  % (name, page.ax_value(SPEED)))
            # An input method's composition, then its commit.
            page.tap('Edit1', emulated=False)
            for text in ('2', '25'):
                page.driver.execute_cdp_cmd('Input.imeSetComposition', {
                    'text': text, 'selectionStart': len(text), 'selectionEnd': len(text)})
            page.driver.execute_cdp_cmd('Input.insertText', {'text': '25'})
            composed = until(lambda: page.ax_value(SPEED) == '25', 5)
            check(composed, '%s: «25» composed by an input method reaches the field whole (%r)'
                  % (name, page.ax_value(SPEED)))

            # 20 m/s at 30 degrees by touch: L = V² sin 2α / g = 35.348 m.
            page.tap('CheckBox1', emulated=False)
            for field, text in (('Edit1', '20'), ('Edit2', '30')):
                page.tap(field, emulated=False)
                page.driver.execute_cdp_cmd('Input.insertText', {'text': text})
            page.tap('Button1', emulated=False)
            distance = until(lambda: page.ax_value(RANGE) == '35,348', 5)
            page.screenshot('touch-' + name)
            check(distance, '%s: 20 m/s at 30 degrees typed and calculated by touch gives'
                  ' 35,348 (%r)' % (name, page.ax_value(RANGE)))

            # A touch held on the plot: the lesson's menu, which stays once the finger lifts.
            page.touch('touchStart', PLOT[0] + 400, PLOT[1] + 225)
            held = menu_items(page)
            page.touch('touchEnd')
            page.settle()
            stays = [n['name'] for n in page.ax_nodes() if n['name'] in LESSON_MENU]
            page.screenshot('hold-' + name)
            check(held == LESSON_MENU and stays == LESSON_MENU,
                  '%s: a touch held on the plot opens the lesson\'s menu (%r; after the finger'
                  ' lifts %r)' % (name, held, stays))
            page.keys(Keys.ESCAPE)
            menu_closed(page)

            if (width, height) == (1024, 510):
                # The mouse where the window is scaled: a click on the angle field, keys. 20 m/s
                # at 45 degrees: L = V² / g = 40.816 m, H = V² / 4g = 10.204 m.
                page.type_into('Edit2', '45')
                page.click('Button1')
                check(until(lambda: page.ax_value(RANGE) == '40,816', 5),
                      '%s: by mouse and keys, 20 m/s at 45 degrees gives 40,816 (%r)'
                      % (name, page.ax_value(RANGE)))
                # The readout under the pointer: plot pixel (390, 220) is 380 of the 760 columns
                # right of the origin and 200 of the 400 rows above it, half of L and of H.
                x, y = page.at(PLOT[0] + 390, PLOT[1] + 220)
                actions = ActionBuilder(page.driver)
                actions.pointer_action.move_to_location(int(round(x)), int(round(y)))
                actions.perform()
                tips = until(lambda: [n['name'] for n in page.ax_nodes()
                                      if n['role'] == 'tooltip'], 5)
                check(tips == ['x = 20,408 м; y = 5,102 м'],
                      '%s: the readout under the pointer at the scale (%r)' % (name, tips))
            check(not page.errors(), '%s: no error in the page\'s console' % name)
        finally:
            page.quit()


def one_file_test(site, tool, outdir, check):
    """The single-file page opened from the disk computes 10,204 for 10 m/s at 45 degrees and
    draws the Linux program's plot; the normal page opened from the disk says to use that file
    or a web server."""
    history = os.path.join(outdir, 'one-file.history')
    with open(history, 'w') as f:
        f.write('anim\ncalc 10 45 0\nshot one-file\n')
    references = os.path.join(outdir, 'linux')
    subprocess.run([tool, history, references], check=True, env=dict(
        os.environ, QT_QPA_PLATFORM='offscreen', LC_ALL='ru_RU.UTF-8'))
    with open(os.path.join(references, 'one-file.png'), 'rb') as f:
        reference = crop(read_png(f.read()), 0, 0, PLOT[2], PLOT[3])
    folder = tempfile.mkdtemp(prefix='flight-one-file-')
    try:
        # Alone in a folder, as on a USB stick.
        shutil.copy(os.path.join(site, 'Project1.html'), folder)
        page = Page('file://' + os.path.join(folder, 'Project1.html'), 'ru-RU', outdir)
        try:
            page.load()
            page.click('CheckBox1')
            page.type_into('Edit1', '10')
            page.type_into('Edit2', '45')
            page.click('Button1')
            distance = until(lambda: page.ax_value(RANGE) == '10,204', 5)
            count, first = differing(page.plot('one-file'), reference)
            check(distance and count == 0 and not page.errors(),
                  'the single-file page from file:// gives %r and the Linux program\'s plot (%d'
                  ' pixels differ; first at %s)' % (page.ax_value(RANGE), count, first))
        finally:
            page.quit()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    page = Page('file://' + os.path.join(os.path.abspath(site), 'index.html'), 'ru-RU', outdir)
    try:
        message = page.failure()
        page.screenshot('index-from-file')
        check(bool(message) and 'Project1.html' in message and 'веб-сервер' in message,
              'the page opened from the disk says to open Project1.html or use a web server'
              ' (%r)' % message)
    finally:
        page.quit()


def link_test(site, outdir, check):
    """The first load over a school's link, emulated: 10 Mbit/s each way, 40 ms latency, served
    as a server with pre-compressed copies serves (brotli where the browser takes it, else
    gzip). Prints the bytes sent and the time to the window; the bytes must stay within the
    goal: 3.5 MB with brotli, 4 MB with gzip. (The time, under 4 s with brotli on a quiet
    machine, follows the machine's load, and is only printed: bench/README.md, Web.)"""
    for encoding, budget in (('br', 3.5e6), ('gzip', 4.0e6)):
        server = serve(site, encoding)
        page = Page('http://127.0.0.1:%d/' % server.server_port, 'ru-RU', outdir)
        try:
            page.driver.execute_cdp_cmd('Network.enable', {})
            page.driver.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
            page.driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
                'offline': False, 'latency': 40, 'downloadThroughput': 10e6 / 8,
                'uploadThroughput': 10e6 / 8})
            server.sent = 0
            _, took = page.load()
            progress = page.driver.execute_script('return window.flightPage.loaded')
            print('over 10 Mbit/s and 40 ms with %s: the window up %.2f s after navigation,'
                  ' %d bytes sent (%d bytes of code counted by the progress bar)'
                  % (encoding, took, server.sent, progress))
            check(server.sent <= budget, 'with %s the first load sends at most %.2f MB (%d bytes)'
                  % (encoding, budget / 1e6, server.sent))
        finally:
            page.quit()
            server.shutdown()


def serve(folder, precompressed=None):
    """A static server of the folder on 127.0.0.1; with an encoding ('br', 'gzip'), it sends a
    file's pre-compressed copy where one lies beside it, as nginx's brotli_static and
    gzip_static do. It counts the bytes it sends (server.sent)."""
    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def send_head(self):
            path = self.translate_path(self.path)
            ending = {'br': '.br', 'gzip': '.gz'}.get(precompressed)
            if ending and os.path.isfile(path + ending) and \
                    precompressed in self.headers.get('Accept-Encoding', ''):
                with open(path + ending, 'rb') as f:
                    body = f.read()
                self.send_response(200)
                self.send_header('Content-Type', self.guess_type(path))
                self.send_header('Content-Encoding', precompressed)
                self.send_header('Content-Length', str(len(body)))
                self.end_headers()
                return io.BytesIO(body)
            return super().send_head()

        def copyfile(self, source, destination):
            data = source.read()
            self.server.sent += len(data)
            destination.write(data)

    Handler.extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                                  **{'.wasm': 'application/wasm', '.js': 'text/javascript'})
    server = http.server.ThreadingHTTPServer(
        ('127.0.0.1', 0), functools.partial(Handler, directory=folder))
    server.sent = 0
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    site, tool, outdir = sys.argv[1:4]
    os.makedirs(outdir, exist_ok=True)
    server = serve(site)
    url = 'http://127.0.0.1:%d/' % server.server_port
    failures = []

    def check(condition, text):
        print(('ok    ' if condition else 'FAIL  ') + text, flush=True)
        if not condition:
            failures.append(text)

    # The Linux program's plots for the same histories.
    references = os.path.join(outdir, 'linux')
    for name, commands in HISTORIES.items():
        history = os.path.join(outdir, name + '.history')
        with open(history, 'w') as f:
            f.write('\n'.join(commands) + '\n')
        subprocess.run([tool, history, references], check=True,
                       env=dict(os.environ, QT_QPA_PLATFORM='offscreen', LC_ALL='C.UTF-8'))

    # While working on one part: FLIGHT_PAGE_ONLY=screens,one-file,... runs only those.
    parts = {'readout': lambda: readout_test(url, outdir, check),
             'lesson': lambda: lesson_test(url, tool, outdir, check),
             'screens': lambda: screens_test(url, outdir, check),
             'one-file': lambda: one_file_test(site, tool, outdir, check),
             'link': lambda: link_test(site, outdir, check)}
    only = [name for name in os.environ.get('FLIGHT_PAGE_ONLY', '').split(',') if name]
    if only:
        for name in only:
            parts[name]()
        server.shutdown()
        print('%d checks failed' % len(failures) if failures else 'the checks of %s passed'
              % ', '.join(only))
        return 1 if failures else 0

    # English: the window, the results, the box, the plots, the trace.
    page = Page(url, 'en-US', outdir)
    try:
        load_ms, load_s = page.load()
        print('page started in %d ms (%.2f s with the browser\'s load)' % (load_ms, load_s))
        page.screenshot('start')
        page.click('CheckBox1')  # the animation off
        page.type_into('Edit1', '10')
        page.type_into('Edit2', '45')
        page.click('Button1')
        height, distance = page.clipboard_of('Edit3'), page.clipboard_of('Edit4')
        page.screenshot('calculated')
        check((height, distance) == ('2.551', '10.204'),
              '10 m/s at 45 degrees shows height 2.551 and range 10.204 (got %s, %s)'
              % (height, distance))

        # The box of a rejected speed, as the browser's screen readers see it: its caption is
        # its name, its message its text.
        page.type_into('Edit1', '0')
        page.click('Button1')
        box_open(page)
        page.screenshot('box')
        boxes = [n for n in page.ax_nodes() if n['role'] == 'dialog']
        check([n['name'] for n in boxes] == ['Project1'],
              'a rejected speed opens one box captioned Project1 (%r)' % boxes)
        texts = [n['name'] for n in page.ax_nodes() if n['role'] == 'StaticText']
        check(BOX_TEXT in texts, 'the box says %r' % BOX_TEXT)
        page.keys(Keys.ENTER)
        box_closed(page)
        page.screenshot('box-closed')
        check(not [n for n in page.ax_nodes() if n['role'] == 'dialog'],
              'Enter closes the box')

        # Every way into a command that waits in a box: the program waits only along the
        # functions that asyncify instruments (cmake/WasmAsyncify.txt); a way that leaves one out
        # corrupts the stack while the box is open. The keys, a tap, the error report's box; the
        # program still computes afterwards.
        def box_opens_and_closes(open_box, what):
            open_box()
            boxes = box_open(page)
            page.screenshot('box-' + what.replace(' ', '-'))
            page.keys(Keys.ENTER)
            closed = box_closed(page)
            check(boxes == ['Project1'] and closed,
                  '%s opens the box captioned Project1 and Enter closes it (%r)' % (what, boxes))

        page.type_into('Edit1', '0')
        page.click('Edit2')
        box_opens_and_closes(lambda: page.keys(Keys.TAB, ' '), 'Space on Рассчитать!')
        box_opens_and_closes(lambda: page.tap('Button1'), 'a tap on Рассчитать!')
        page.type_into('Edit1', '1e-170')  # a range of 0 as a double: the division by zero
        box_opens_and_closes(lambda: page.click('Button1'), 'the error report')
        page.type_into('Edit1', '10')
        page.click('Button1')
        height, distance = page.clipboard_of('Edit3'), page.clipboard_of('Edit4')
        check((height, distance) == ('2.551', '10.204'),
              'after the boxes 10 m/s at 45 degrees still shows 2.551 and 10.204 (got %s, %s)'
              % (height, distance))

        # Focus as it moves: the focused node of the browser's tree is the focused control.
        page.load()
        focus = []
        for _ in range(4):
            focus.append(page.ax_focused(focus[-1] if focus else None))
            page.keys(Keys.TAB)
        check(focus[:3] == [('textbox', 'Начальная скорость, м/с', '10'),
                            ('textbox', 'Угол броска, градусы', '45'),
                            ('button', 'Рассчитать!', '')] and focus[3][0] == 'combobox',
              'Tab moves the focus in the accessibility tree: %r' % focus)

        for name, commands in HISTORIES.items():
            page.load()
            for command in commands:
                if command.startswith('shot '):
                    shot = command.split()[1]
                    page.settle()
                    web = page.plot(shot)
                    with open(os.path.join(references, shot + '.png'), 'rb') as f:
                        linux = crop(read_png(f.read()), 0, 0, PLOT[2], PLOT[3])
                    count, first = differing(web, linux)
                    check(count == 0, 'plot %s equals the Linux program\'s (%d pixels differ;'
                          ' first at %s)' % (shot, count, first))
                else:
                    page.run(command)

        # A paced trace: 10 m/s at 45 degrees flies 1.443 s, drawn at 50 ms per 0.01 s.
        page.load()
        page.type_into('Edit1', '10')
        page.type_into('Edit2', '45')
        final = os.path.join(outdir, 'paced.history')
        with open(final, 'w') as f:
            f.write('calc 10 45 0\nshot paced\ncalc 30 60 4\nshot hurried\n')
        subprocess.run([tool, final, references], check=True,
                       env=dict(os.environ, QT_QPA_PLATFORM='offscreen', LC_ALL='C.UTF-8'))
        with open(os.path.join(references, 'paced.png'), 'rb') as f:
            paced = crop(read_png(f.read()), 0, 0, PLOT[2], PLOT[3])
        with open(os.path.join(references, 'hurried.png'), 'rb') as f:
            hurried = crop(read_png(f.read()), 0, 0, PLOT[2], PLOT[3])
        start = time.monotonic()
        page.click('Button1')
        middle = None
        while time.monotonic() - start < 30:
            web = page.plot('paced-now')
            if middle is None and time.monotonic() - start > 3:
                middle = differing(web, paced)[0]
                page.screenshot('paced-middle')
                page.type_into('Edit1', '77')  # dropped: the window takes no input meanwhile
            if web == paced:
                break
        took = time.monotonic() - start
        check(middle is not None and middle > 0, 'half-way the trace is not finished yet')
        check(7.0 <= took <= 12.0, 'the 1.443 s flight is traced in its real time, 7.2 s'
              ' (took %.1f s)' % took)
        page.settle()
        typed = page.clipboard_of('Edit1')
        check(typed == '10', 'a click and keys during the trace change nothing (speed %r)' % typed)

        # Esc finishes a long trace (30 m/s at 60 degrees: 5.3 s of flight, 26.5 s traced).
        page.type_into('Edit1', '30')
        page.type_into('Edit2', '60')
        page.keys(Keys.TAB, Keys.TAB, Keys.HOME, Keys.DOWN * 4)
        before = page.plot('hurried-before')
        page.click('Button1')
        # Esc once the trace is under way: its first dots drawn.
        until(lambda: page.plot('hurried-started') != before, 10)
        start = time.monotonic()
        page.keys(Keys.ESCAPE)
        while time.monotonic() - start < 10:
            if page.plot('hurried-now') == hurried:
                break
        took = time.monotonic() - start
        page.screenshot('hurried')
        check(took < 5, 'Esc finishes a 26.5 s trace at once (the plot complete after %.1f s)'
              % took)
    finally:
        page.quit()

    # Russian: the decimal comma.
    page = Page(url, 'ru-RU', outdir)
    try:
        page.load()
        page.click('CheckBox1')
        page.type_into('Edit1', '10')
        page.type_into('Edit2', '45')
        page.click('Button1')
        height, distance = page.clipboard_of('Edit3'), page.clipboard_of('Edit4')
        page.screenshot('russian')
        check((height, distance) == ('2,551', '10,204'),
              'with the browser in Russian: 2,551 and 10,204 (got %s, %s)' % (height, distance))
        # The result told to a screen reader, in the page's live region, as the fields show it.
        notices = live_notices(page)
        check(notices == ['Полёт 1 из 1: дальность 10,204 м, высота 2,551 м'],
              'after Calculate the live region says which flight and its results (%r)' % notices)
    finally:
        page.quit()
    # A browser without WebGL gets a message, not a blank page.
    page = Page(url, 'ru-RU', outdir, ['--disable-3d-apis'])
    try:
        message = page.failure()
        page.screenshot('no-webgl')
        check(bool(message) and 'WebGL' in message,
              'without WebGL the page says why the program cannot start (%r)' % message)
    finally:
        page.quit()
    # With WebAssembly switched off (V8 without its compilers), the page says so, and not that
    # the browser is too old.
    page = Page(url, 'ru-RU', outdir, ['--js-flags=--jitless'])
    try:
        message = page.failure()
        page.screenshot('no-webassembly')
        check(bool(message) and 'выключен WebAssembly' in message,
              'with WebAssembly switched off the page says it is switched off (%r)' % message)
    finally:
        page.quit()
    for run in parts.values():
        run()
    server.shutdown()
    if failures:
        print('%d checks failed' % len(failures))
        return 1
    print('all checks passed; screenshots in %s' % outdir)
    return 0


if __name__ == '__main__':
    sys.exit(main())
