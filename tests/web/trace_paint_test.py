#!/usr/bin/python3
"""During a trace in motion only the plot reaches the page's screen: a screenshot in the middle
of the trace of 10 m/s at 45° (7.3 s) shows every control as before Calculate, the result fields
still "0"; once the trace has ended the fields show the results. Keys as a user presses them:
Tab, Tab to «Рассчитать!», then Space.

Usage: trace_paint_test.py SITE OUTDIR
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_test import Keys, Page, crop, differing, serve  # noqa: E402

WINDOW = (0, 0, 1020, 600)
PLOT = (10, 60, 800, 450)
BUTTON1 = (820, 260, 175, 45)
EDIT4 = (930, 386, 60, 21)
WAIT = 60.0  # [s] the longest wait for a state of the page


def outside(shot, other, origin, hole):
    """The pixels that differ between two shots of the window, outside the rectangles `hole`."""
    count = 0
    x0, y0 = origin
    a = crop(shot, x0, y0, WINDOW[2], WINDOW[3])
    b = crop(other, x0, y0, WINDOW[2], WINDOW[3])
    for y, (ra, rb) in enumerate(zip(a, b)):
        if ra == rb:
            continue
        for x in range(len(ra) // 3):
            if any(l <= x < l + w and t <= y < t + h for l, t, w, h in hole):
                continue
            count += ra[x * 3:x * 3 + 3] != rb[x * 3:x * 3 + 3]
    return count


def main():
    site, outdir = sys.argv[1:3]
    os.makedirs(outdir, exist_ok=True)
    server = serve(site)
    page = Page('http://127.0.0.1:%d/' % server.server_port, 'en-US', outdir)
    try:
        page.load()
        page.keys(Keys.TAB, Keys.TAB)  # Edit1 → Edit2 → Button1
        time.sleep(0.5)  # the focus frame's frame
        before = page.screenshot('trace-before')
        page.keys(Keys.SPACE)
        x0, y0 = page.origin
        # The dot at the top of the flight, t = 0.72 s, half way through the trace: the
        # animation's repaints reach the screen.
        apex = (x0 + PLOT[0] + 389, y0 + PLOT[1] + 21)
        last_dot = (x0 + PLOT[0] + 768, y0 + PLOT[1] + 417)

        def pixel(shot, at):
            return tuple(shot[2][at[1]][at[0] * 3:at[0] * 3 + 3])

        deadline, middle = time.monotonic() + WAIT, None
        while time.monotonic() < deadline:
            shot = page.screenshot('trace-middle')
            if pixel(shot, apex) == (0, 255, 255):
                middle = shot
                break
        if middle is None:
            print('FAIL  the trace never showed its top dot')
            return 1
        if pixel(middle, last_dot) != (255, 255, 255):
            print('FAIL  the screenshot came after the trace')
            return 1
        changed = outside(middle, before, page.origin, [PLOT, BUTTON1])
        fields = differing(crop(middle, x0 + EDIT4[0], y0 + EDIT4[1], EDIT4[2], EDIT4[3]),
                           crop(before, x0 + EDIT4[0], y0 + EDIT4[1], EDIT4[2], EDIT4[3]))[0]
        print('%s  mid-trace: %d pixels outside the plot changed (%d in the range field)'
              % ('ok  ' if changed == 0 else 'FAIL', changed, fields))
        deadline, ended = time.monotonic() + WAIT, False
        while time.monotonic() < deadline and not ended:
            shot = page.screenshot('trace-end')
            ended = differing(crop(shot, x0 + EDIT4[0], y0 + EDIT4[1], EDIT4[2], EDIT4[3]),
                              crop(before, x0 + EDIT4[0], y0 + EDIT4[1], EDIT4[2], EDIT4[3]))[0]
        print('%s  after the trace the range field shows the result' % ('ok  ' if ended else 'FAIL'))
        return 0 if changed == 0 and ended else 1
    finally:
        page.quit()
        server.shutdown()


if __name__ == '__main__':
    sys.exit(main())
