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
  unchanged by them all; the boxes where the browser refuses or lacks a way out; the table copied
  without navigator.clipboard.
Screenshots are kept in OUTDIR.

Usage: page_test.py SITE REFERENCE_TOOL OUTDIR
"""

import base64
import functools
import http.server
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
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')  # Chromium refuses to run as root otherwise
        self.driver = webdriver.Chrome(
            service=Service(shutil.which('chromedriver') or '/usr/bin/chromedriver'),
            options=options)
        self.driver.execute_cdp_cmd('Browser.grantPermissions', {
            'origin': url.rstrip('/'),
            'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
        self.url = url

    def failure(self):
        """The page's message when the program cannot start, or None once it has started."""
        self.driver.get(self.url)
        start, state = time.monotonic(), None
        while time.monotonic() - start < 30:
            state = self.driver.execute_script('return window.flightPage')
            if state and (state['started'] or state['failed']):
                break
            time.sleep(0.05)
        return state and state['failed'] and \
            self.driver.execute_script('return document.getElementById("status").innerText')

    def load(self):
        start = time.monotonic()
        self.driver.get(self.url)
        state = None
        while time.monotonic() - start < 60:
            state = self.driver.execute_script('return window.flightPage')
            if state and (state['started'] or state['failed']):
                break
            time.sleep(0.05)
        assert state and state['started'], 'the page did not start: %r' % (state,)
        box = self.driver.execute_script(
            'const r = document.getElementById("screen").getBoundingClientRect();'
            'return [r.left, r.top];')
        self.origin = (int(box[0]), int(box[1]))
        took = time.monotonic() - start
        time.sleep(0.5)  # the window's first frame
        return state['loadMs'], took

    def click(self, name):
        x, y = PLACES[name]
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(self.origin[0] + x, self.origin[1] + y)
        actions.pointer_action.click()
        actions.perform()
        time.sleep(0.15)

    def tap(self, name):
        """A finger's tap on a control, as on a tablet: touch events, no mouse."""
        x, y = PLACES[name]
        point = {'x': self.origin[0] + x, 'y': self.origin[1] + y}
        touch = lambda enabled: self.driver.execute_cdp_cmd(
            'Emulation.setTouchEmulationEnabled', {'enabled': enabled, 'maxTouchPoints': 1})
        touch(True)
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                    {'type': 'touchStart', 'touchPoints': [point]})
        time.sleep(0.1)
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                    {'type': 'touchEnd', 'touchPoints': []})
        time.sleep(0.15)
        touch(False)

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()
        time.sleep(0.1)

    def chord(self, modifier, key):
        ActionChains(self.driver).key_down(modifier).send_keys(key).key_up(modifier).perform()
        time.sleep(0.1)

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
        time.sleep(0.2)
        return self.driver.execute_script('return navigator.clipboard.readText()')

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

    def ax_focused(self):
        """(role, name, value) of what has the focus in the browser's tree: the focused node, or
        the active descendant it names, as a screen reader follows it."""
        time.sleep(0.6)  # the mirror follows the window within a quarter of a second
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
        return crop(image, self.origin[0] + PLOT[0], self.origin[1] + PLOT[1], PLOT[2], PLOT[3])

    def quit(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)


def live_notices(page):
    """The texts of the page's live regions as Chromium's accessibility tree holds them: for each
    region of the status role that is polite, the text below it."""
    time.sleep(0.5)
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
    time.sleep(0.2)


def context_menu(page, name=None):
    """Right-clicks the plot and returns the menu's items as the accessibility tree shows
    them; with a name, chooses that item with the keyboard."""
    actions = ActionBuilder(page.driver)
    actions.pointer_action.move_to_location(page.origin[0] + PLOT[0] + 400,
                                            page.origin[1] + PLOT[1] + 225)
    actions.pointer_action.context_click()
    actions.perform()
    time.sleep(0.6)  # the menu's first frame, and the mirror's look
    items = [n['name'] for n in page.ax_nodes() if n['name'] in LESSON_MENU]
    if name is not None:
        page.keys(*([Keys.DOWN] * (items.index(name) + 1)), Keys.ENTER)
        time.sleep(0.3)
    return items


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
    return until(probe)


def box_texts(page):
    """The texts of the page's tree while a box is open, from the accessibility tree (the box's
    message among them); None without a box."""
    nodes = page.ax_nodes()
    if not [n for n in nodes if n['role'] == 'alertdialog']:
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
return {rows: Array.from(view.querySelectorAll('tr'),
                         tr => Array.from(tr.cells, cell => cell.textContent)),
        image: picture && picture.naturalWidth + 'x' + picture.naturalHeight,
        png: picture && picture.src.replace(/^data:image\\/png;base64,/, ''),
        date: view.querySelector('p') && view.querySelector('p').textContent,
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
                time.sleep(0.3)
                # In a text field (Edit1 has the focus) Shift+F10 opens the field's own menu,
                # in Qt's Russian; from a button, the lesson's.
                shortcut(page, Keys.SHIFT, Keys.F10)
                time.sleep(0.6)
                names = [n['name'] for n in page.ax_nodes()]
                own = [n for n in names if n.split(' Ctrl+')[0] in ('Копировать', 'Выделить всё')]
                check(len(own) == 2 and not [n for n in names if n in LESSON_MENU],
                      'Shift+F10 in a field opens its own menu (%r)' % own)
                page.keys(Keys.ESCAPE)
                time.sleep(0.3)
                page.keys(Keys.TAB, Keys.TAB)  # Edit1 → Edit2 → Button1
                shortcut(page, Keys.SHIFT, Keys.F10)
                time.sleep(0.6)
                menu = [n['name'] for n in page.ax_nodes() if n['name'] in LESSON_MENU]
                check(menu == LESSON_MENU, 'Shift+F10 on a button opens the same menu (%r)' % menu)
                page.keys(Keys.ESCAPE)
                context_menu(page, 'Копировать таблицу полётов')
            texts = until(lambda: box_texts(page), 3)
            check(EMPTY_TABLE in (texts or []), '%s: copying the empty table says so (%r)'
                  % (language, texts))
            page.keys(Keys.ENTER)
            until(lambda: box_texts(page) is None, 3)

            page.click('CheckBox1')
            for flight in typed:
                page.run('calc %s %s %d' % flight)
            time.sleep(0.3)
            # The routes: the shortcuts in English, the menu in Russian.
            route = ((lambda name, *keys: context_menu(page, name)) if comma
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
            same, why = (same_plot(base64.b64decode(view['png']), reference) if view.get('png')
                         else (False, 'no picture'))
            check(view.get('printed') == 1 and view.get('rows') == rows and same and
                  view.get('date') in (today, time.strftime('%d.%m.%Y')),
                  '%s: printing puts the plot (%s), the table and the date into the page and'
                  ' asks the browser to print once (%r)'
                  % (language, why, {k: v for k, v in view.items() if k != 'png'}))
            paper = 'Letter' if comma else 'A4'
            pages, lines, raster = print_pdf(page, outdir, 'print-' + language, paper)
            table = [row for row in rows[1:] if row in [line.split() for line in lines]]
            # The trajectories' pen colours in the raster's upper half, where the plot is.
            top = raster[2][:len(raster[2]) // 2]
            pens = {name: rgb for name, rgb in (('aqua', (0, 255, 255)), ('red', (255, 0, 0)),
                                                 ('blue', (0, 0, 255)))
                    if any(bytes(rgb) in bytes(row[i:i + 3]) for row in top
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
            page.click('CheckBox1')
            page.run('calc 10 45 0')
            page.driver.execute_script(setup)
            shortcut(page, *keys)
            texts = until(lambda: box_texts(page), 5) or []
            check(any(text.startswith(start) for text in texts),
                  'refused: %r says so (%r)' % (setup, texts))
            page.keys(Keys.ENTER)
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
        actions.pointer_action.move_to_location(page.origin[0] + x, page.origin[1] + y)
        actions.perform()

    def tooltips(page):
        return [n['name'] for n in page.ax_nodes() if n['role'] == 'tooltip']

    def seen_for_a_while(page):
        """The tooltips seen over 2 s: longer than Qt waits for a resting pointer before it asks
        for a tooltip, and than the mirror takes to follow the window."""
        seen = []
        for _ in range(8):
            time.sleep(0.25)
            seen += tooltips(page)
        return seen

    for language, comma in (('en-US', False), ('ru-RU', True)):
        page = Page(url, language, outdir)
        try:
            page.load()
            page.click('CheckBox1')
            page.run('calc %g %g 0' % READOUT_FLIGHT)
            time.sleep(0.3)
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
            seen = seen_for_a_while(page)
            check(seen == [], '%s: no readout left of the vertical axis (%r)' % (language, seen))
            # Back on the plot it shows again; once the pointer is on the window's bare background
            # below the buttons, nothing.
            hover(page, PLOT[0] + READOUT_PIXELS[-1][0], PLOT[1] + READOUT_PIXELS[-1][1])
            back = until(lambda: tooltips(page), 3)
            hover(page, 900, 580)
            seen = seen_for_a_while(page)
            check(back == [readout_text(READOUT_PIXELS[-1], comma)] and seen == [],
                  '%s: the readout shown on the plot (%r) goes once the pointer leaves it (%r)'
                  % (language, back, seen))
        finally:
            page.quit()


def serve(folder):
    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass
    server = http.server.ThreadingHTTPServer(
        ('127.0.0.1', 0), functools.partial(Handler, directory=folder))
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
        time.sleep(0.5)
        page.screenshot('box')
        boxes = [n for n in page.ax_nodes() if n['role'] == 'alertdialog']
        check([n['name'] for n in boxes] == ['Project1'],
              'a rejected speed opens one box captioned Project1 (%r)' % boxes)
        texts = [n['name'] for n in page.ax_nodes() if n['role'] == 'StaticText']
        check(BOX_TEXT in texts, 'the box says %r' % BOX_TEXT)
        page.keys(Keys.ENTER)
        time.sleep(0.5)
        page.screenshot('box-closed')
        check(not [n for n in page.ax_nodes() if n['role'] == 'alertdialog'],
              'Enter closes the box')

        # Every way into a command that waits in a box: the program waits only along the
        # functions that asyncify instruments (cmake/WasmAsyncify.txt); a way that leaves one out
        # corrupts the stack while the box is open. The keys, a tap, the error report's box; the
        # program still computes afterwards.
        def box_opens_and_closes(open_box, what):
            open_box()
            time.sleep(0.6)
            boxes = [n['name'] for n in page.ax_nodes() if n['role'] == 'alertdialog']
            page.screenshot('box-' + what.replace(' ', '-'))
            page.keys(Keys.ENTER)
            time.sleep(0.5)
            closed = not [n for n in page.ax_nodes() if n['role'] == 'alertdialog']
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
            focus.append(page.ax_focused())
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
                    time.sleep(0.3)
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
        time.sleep(0.5)
        typed = page.clipboard_of('Edit1')
        check(typed == '10', 'a click and keys during the trace change nothing (speed %r)' % typed)

        # Esc finishes a long trace (30 m/s at 60 degrees: 5.3 s of flight, 26.5 s traced).
        page.type_into('Edit1', '30')
        page.type_into('Edit2', '60')
        page.keys(Keys.TAB, Keys.TAB, Keys.HOME, Keys.DOWN * 4)
        page.click('Button1')
        time.sleep(1.5)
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
    readout_test(url, outdir, check)
    lesson_test(url, tool, outdir, check)
    server.shutdown()
    if failures:
        print('%d checks failed' % len(failures))
        return 1
    print('all checks passed; screenshots in %s' % outdir)
    return 0


if __name__ == '__main__':
    sys.exit(main())
