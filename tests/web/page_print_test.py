#!/usr/bin/env python3
"""The handout printed from the page in headless Chromium, checked as the desktop's is.

For each lesson of tests/app/handout_check.py (six flights; a full history of 101) the flights
are calculated through the page as a user does (typed into the fields, the colour chosen with
the keys, «Рассчитать!» clicked, the animation off), Ctrl+P puts the print view into the page
and asks the browser to print (the dialog stubbed, counted), and the page is printed to PDF on
A4 and on Letter as the browser prints it (DevTools' Page.printToPDF). Each PDF is then read by
handout_check.py: one page with the title, the conditions, the date, every row and every
flight's number, the dots where the formulas put them at 300 dpi, and the numbers in grey.

Usage: page_print_test.py SITE OUTDIR [LESSON…]
"""

import os
import base64
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', 'app'))

import handout_check  # noqa: E402
from page_test import Page, serve, shortcut, until  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

# The colour list's order (it is sorted), for choosing a colour with the keys.
COLOUR_LIST = ['Бирюзовый', 'Зелено-голубой', 'Зеленый', 'Каштановый', 'Красный', 'Оливковый',
               'Салатовый', 'Синий', 'Темно-синий', 'Фиолетовый', 'Черный']
PAPERS = {'A4': (8.27, 11.69), 'Letter': (8.5, 11)}


def typed(value):
    """A speed or angle as a user types it with the comma of the Russian page."""
    return ('%g' % value).replace('.', ',')


def main():
    site, outdir = sys.argv[1:3]
    lessons = sys.argv[3:] or list(handout_check.LESSONS)
    os.makedirs(outdir, exist_ok=True)
    server = serve(site)
    url = 'http://127.0.0.1:%d/' % server.server_port
    for lesson in lessons:
        flights = handout_check.LESSONS[lesson]
        page = Page(url, 'ru-RU', outdir)
        try:
            page.load()
            page.click('CheckBox1')  # the animation off
            for speed, degrees, colour in flights:
                page.run('calc %s %s %d' % (typed(speed), typed(degrees),
                                            COLOUR_LIST.index(colour)))
            for paper, (width, height) in PAPERS.items():
                # The view goes once the browser has printed: Ctrl+P again for each paper.
                page.driver.execute_script('window.flightPrinted = 0;'
                                           'window.print = () => { window.flightPrinted += 1; };')
                shortcut(page, Keys.CONTROL, 'p')
                printed = until(lambda: page.driver.execute_script(
                    'return window.flightPrinted === 1 &&'
                    ' !!document.getElementById("print-view")'), 30)
                if not printed:
                    raise SystemExit(f'{lesson}: Ctrl+P put no print view into the page')
                folder = os.path.join(outdir, f'{lesson}-{paper}')
                os.makedirs(folder, exist_ok=True)
                data = page.driver.execute_cdp_cmd('Page.printToPDF', {
                    'paperWidth': width, 'paperHeight': height, 'preferCSSPageSize': False})
                with open(os.path.join(folder, 'page.pdf'), 'wb') as f:
                    f.write(base64.b64decode(data['data']))
                print(f'{lesson} on {paper}:', flush=True)
                handout_check.check(folder, lesson)
                subprocess.run(['pdftoppm', '-r', '60', '-png', '-singlefile',
                                os.path.join(folder, 'page.pdf'), os.path.join(folder, 'page')],
                               check=True)
        finally:
            page.quit()
    if handout_check.failures:
        raise SystemExit(f'{len(handout_check.failures)} checks of the printed handout failed')
    print('the page prints the handout the program paints, on A4 and on Letter')


if __name__ == '__main__':
    main()
