#!/usr/bin/python3
"""The worst-case browsing command in the page, timed in headless Chromium: the page's folder is
served on 127.0.0.1, 101 flights of 7899 m/s at 89.9 degrees are calculated with the animation
off, and then Previous and Next are pressed in turn, each as a real click. Two times for each:
the processing time of the button's pointerup event (Event Timing: the program handles the
release there, the command and Qt's own work for the button), and the script time Chromium
counts for the page (its Performance domain's ScriptDuration) from just before the click until
the page is idle again, less what the same wait costs without a click (which also holds the
pointerdown, the repaints and the accessibility mirror's work). Prints both and their medians.
Usage: bench/page_worst_case.py SITE_FOLDER [ROUNDS]"""
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import page_test  # noqa: E402  (the page test's browser and server)

SETTLE = 0.4  # [s] after a click, far longer than a command takes


def script_seconds(page):
    metrics = page.driver.execute_cdp_cmd('Performance.getMetrics', {})['metrics']
    return next(m['value'] for m in metrics if m['name'] == 'ScriptDuration')


def open_worst_case(site):
    """The server and the page of SITE with 101 worst-case flights calculated by real clicks, the
    last one selected; the caller quits the page and shuts the server down."""
    server = page_test.serve(site)
    page = page_test.Page('http://127.0.0.1:%d/' % server.server_port, 'en-US',
                          tempfile.gettempdir())
    page.load()
    page.run('anim')
    page.type_into('Edit1', '7899')
    page.type_into('Edit2', '89.9')
    for _ in range(101):
        page.click('Button1')
    time.sleep(1)
    return server, page


def main():
    site = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    server, page = open_worst_case(site)
    try:
        page.driver.execute_cdp_cmd('Performance.enable', {})
        idle = []
        for _ in range(5):
            before = script_seconds(page)
            time.sleep(0.15 + SETTLE)
            idle.append(script_seconds(page) - before)
        base = statistics.median(idle)
        page.driver.execute_script(
            'window.flightEvents = [];'
            'new PerformanceObserver(list => { for (const e of list.getEntries())'
            '  window.flightEvents.push([e.name, e.processingEnd - e.processingStart]); })'
            '.observe({type: "event", durationThreshold: 16});')
        times = []
        for i in range(rounds):
            before = script_seconds(page)
            page.run('prev' if i % 2 == 0 else 'next')
            time.sleep(SETTLE)
            times.append((script_seconds(page) - before - base) * 1000)
        ups = [e[1] for e in page.driver.execute_script('return window.flightEvents')
               if e[0] == 'pointerup']
        print('idle script time per wait: %.3f ms' % (base * 1000))
        for name, values in (('pointerup processing', ups), ('script time', times)):
            print('%s [ms], Previous and Next in turn: %s' % (
                name, ' '.join('%.1f' % t for t in values)))
        print('worst-case command in the page: pointerup %.1f ms (Previous %.1f, Next %.1f), '
              'script time %.1f ms (medians)' % (
                  statistics.median(ups), statistics.median(ups[0::2]),
                  statistics.median(ups[1::2]), statistics.median(times)))
    finally:
        page.quit()
        server.shutdown()


if __name__ == '__main__':
    main()
