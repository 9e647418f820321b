#!/usr/bin/python3
"""The window's commands timed in the page, for builds of the web program side by side: each
site (a folder made by scripts/build-web, built with other flags) is loaded in headless Chromium
in turn, round after round, and each command is timed inside the page, from the moment the
browser hands the click to the window to the moment the window's handler has returned (the
handler runs within the browser's event). Prints the median of every command per site, and each
site's ratio to the first.

The commands: the 101st typical flight (100 flights of 20 m/s at 30 degrees drawn, then
Calculate), the worst-case Calculate (the 101st flight of 7899 m/s at 89.9 degrees), both maximum
commands and Next over the worst case.

Usage: page_commands.py ROUNDS SITE...
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests',
                                'web'))
import page_test  # noqa: E402  (the page's driver)

TIMER = """
window.flightTimes = [];
let began = 0;
window.addEventListener('pointerup', () => { began = performance.now(); }, true);
window.addEventListener('pointerup', () => { window.flightTimes.push(performance.now() - began); });
"""


def timed(page, name):
    page.driver.execute_script('window.flightTimes = [];')
    page.click(name)
    return page.driver.execute_script('return window.flightTimes[0]')


def one_round(page):
    times = {}
    page.load()
    page.driver.execute_script(TIMER)
    page.click('CheckBox1')
    page.type_into('Edit1', '20')
    page.type_into('Edit2', '30')
    for _ in range(100):
        page.click('Button1')
    times['101st typical flight'] = timed(page, 'Button1')
    page.click('Button2')  # Очистить
    page.type_into('Edit1', '7899')
    page.type_into('Edit2', '89.9')
    for _ in range(100):
        page.click('Button1')
    times['worst-case Calculate'] = timed(page, 'Button1')
    times['by the maximum height'] = timed(page, 'Button5')
    times['by the maximum range'] = timed(page, 'Button6')
    page.click('Button3')
    times['Next'] = timed(page, 'Button4')
    return times


def main():
    rounds, sites = int(sys.argv[1]), sys.argv[2:]
    servers = [page_test.serve(site) for site in sites]
    results = [{} for _ in sites]
    for _ in range(rounds):
        for index, server in enumerate(servers):
            page = page_test.Page('http://127.0.0.1:%d/' % server.server_port, 'en-US',
                                  '/tmp' if not os.environ.get('OUTDIR') else os.environ['OUTDIR'])
            try:
                for command, ms in one_round(page).items():
                    results[index].setdefault(command, []).append(ms)
            finally:
                page.quit()
    for command in results[0]:
        medians = [statistics.median(result[command]) for result in results]
        print('%-24s ' % command + '  '.join('%7.2f ms (%.2f)' % (m, m / medians[0])
                                              for m in medians))
    for server in servers:
        server.shutdown()


if __name__ == '__main__':
    main()
