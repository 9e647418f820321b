#!/usr/bin/env python3
"""The Windows program's printed handout, checked on the host with poppler's tools.

Under Wine the window tests that print to PDF cannot start pdftoppm or pdftotext, so each keeps
its page (page.pdf) and the printer's paint area (area.txt: left, top, width, height [in]) in the
folder FLIGHT_PRINTED_PAGE names. This runs those cases under Wine and reads the pages here with
the same check as on Linux (tests/app/handout_check.py: the text, the dots' places at 300 dpi,
the numbers in grey), and checks that the paint area is the A4 page less margins of 15 mm.

Usage: printed_page_test.py WINE_RUN APP_TESTS_EXE OUTDIR
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "app", "handout_check.py")
MM = 1 / 25.4  # [in]


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    wine_run, exe, out = sys.argv[1:]
    # The Windows program reaches the host's folder through Wine's drive Z:.
    done = subprocess.run([sys.executable, CHECK, "--emulator", wine_run, "--drive", "Z:", exe,
                           out], timeout=600)
    if done.returncode != 0:
        raise SystemExit(f"the handout's check failed ({done.returncode})")
    # The paint area: the page less its margins of 15 mm, give or take the printer's rounding
    # (Qt's PDF page is A4 in whole points, 595 × 842, and its margins come out 15.2 mm).
    with open(os.path.join(out, "six", "area.txt")) as file:
        left, top, width, _ = (float(field) for field in file.read().split())
    failed = False
    for name, value, expected in (("left", left, 15 * MM), ("top", top, 15 * MM),
                                  ("width", width, 180 * MM)):
        if abs(value - expected) > 0.5 * MM:
            print(f"FAIL: the paint area's {name} is {value / MM:.2f} mm, not "
                  f"{expected / MM:.0f} mm", file=sys.stderr)
            failed = True
    if failed:
        raise SystemExit("the paint area is not the page less its margins")
    print("the printed handout of the Windows program: as on Linux, within margins of 15 mm")


if __name__ == "__main__":
    main()
