#!/usr/bin/python3
"""The bold captions drawn alike by the Linux program and by the page: their controls' pixels in
headless Chromium equal those of the Linux window rendered offscreen (flight_screenshot), at
start and, for «Очистить» enabled, after a flight. «Рассчитать!» and «Очистить» are bold italic in
a face without a bold cut (Z003), whose bold Qt synthesises; there the two FreeType builds (the
system's on Linux, Qt's own in the page) may round the edge of a synthesised stroke apart by one
level of 255 in a pixel or two, which is allowed; anything more is a fault (a medium caption
differs in some 600 to 1000 pixels).

Usage: captions_test.py SITE FLIGHT_SCREENSHOT OUTDIR
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_test import Page, crop, differing, read_png, serve  # noqa: E402

SYNTHESISED_SLACK = (4, 1)  # [pixels, levels of 255] the synthesised bold may differ by
BUTTON1 = (820, 260, 175, 45)
BUTTON2 = (820, 310, 175, 33)
PANEL1 = (10, 5, 850, 50)
BUTTON9 = (865, 8, 130, 41)
CHECKBOX1 = (550, 520, 260, 25)


def main():
    site, tool, outdir = sys.argv[1:4]
    os.makedirs(outdir, exist_ok=True)
    linux = os.path.join(outdir, 'linux-window')
    subprocess.run([tool, linux], check=True,
                   env=dict(os.environ, QT_QPA_PLATFORM='offscreen', LC_ALL='C.UTF-8'))

    def linux_shot(name):
        with open(os.path.join(linux, name), 'rb') as f:
            return read_png(f.read())

    server = serve(site)
    page = Page('http://127.0.0.1:%d/' % server.server_port, 'en-US', outdir)
    failures = 0
    try:
        page.load()
        start = page.screenshot('captions-start')
        page.click('CheckBox1')  # the animation off
        page.click('Button1')
        page.click('Button9')  # into the help and out again: the focus leaves Button1
        page.click('Button9')
        calculated = page.screenshot('captions-calculated')
        cases = [  # name, page's shot, Linux's, area, synthesised bold
            ('Рассчитать! at start', start, 'start.png', BUTTON1, True),
            ('Очистить disabled, at start', start, 'start.png', BUTTON2, True),
            ('Очистить enabled, after a flight', calculated, 'two-flights.png', BUTTON2, True),
            ('the title, bold italic', start, 'start.png', PANEL1, False),
            ('О программе, bold', start, 'start.png', BUTTON9, False),
            ('the animation box, bold', start, 'start.png', CHECKBOX1, False),
        ]
        for name, shot, reference, (x, y, w, h), synthesised in cases:
            drawn = crop(shot, page.origin[0] + x, page.origin[1] + y, w, h)
            expected = crop(linux_shot(reference), x, y, w, h)
            count, first = differing(drawn, expected)
            most = max((abs(a - b) for ra, rb in zip(drawn, expected) for a, b in zip(ra, rb)),
                       default=0)
            pixels, levels = SYNTHESISED_SLACK if synthesised else (0, 0)
            good = count <= pixels and most <= levels
            print('%s  %s: %d pixels differ, by up to %d levels%s' % (
                'ok  ' if good else 'FAIL', name, count, most,
                '' if first is None else ', first %r' % (first,)))
            failures += not good
    finally:
        page.quit()
        server.shutdown()
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
