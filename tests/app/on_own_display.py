#!/usr/bin/env python3
"""Runs a window test program on an X display of its own (tests/support/own-display) with Qt's
X11 platform, for the cases that need a real X server: the clipboard that another program
(xclip) reads while the window serves it. FLIGHT_OWN_DISPLAY tells the cases that they are
meant to run, so that they fail instead of skipping where something is missing. Exits 77
(skipped) where no display can be had or xclip is not installed.

Usage: on_own_display.py PROGRAM [ARGUMENT...]
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from own_display import NoDisplay, OwnDisplay  # noqa: E402

SKIPPED = 77


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    if shutil.which("xclip") is None:
        print("skipped: xclip is not installed")
        return SKIPPED
    try:
        display = OwnDisplay("1280x800x24")
    except NoDisplay as reason:
        print(f"skipped: {reason}")
        return SKIPPED
    with display:
        env = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb", FLIGHT_OWN_DISPLAY="1")
        if "ASAN_OPTIONS" in env:
            # The X libraries copy length-delimited X strings with strndup, which the strict
            # string check of a sanitizer build takes for an overflow; ours are not at stake.
            env["ASAN_OPTIONS"] += ":strict_string_checks=0"
        return subprocess.run(sys.argv[1:], env=env, check=False).returncode


if __name__ == "__main__":
    sys.exit(main())
