#!/usr/bin/python3
"""Checks that the screen-reader tests get a display of their own while an X server of another
root (a /tmp of its own, the same network) holds the number they would otherwise take.

Starts such a server: an Xvfb in a mount namespace with a private /tmp, on the number the tests
would take, which leaves no lock or socket file in this /tmp. Then starts the tests' display and checks that it has another number and that an X client
reaches it there (by its screen size), not the other server. Exits 77 (a skip for CTest) where
no mount namespace can be made or a tool is missing.

Usage: own_display_test.py
"""

import os
import select
import shutil
import subprocess
import sys

from desktop_session import (FIRST_DISPLAY, Checks, claim_display_number, end_process, skip,
                             start_display)

OURS = "1280x800x24"
THEIRS = "640x480x24"


def start_other_server():
    """Starts the other root's Xvfb on the number the tests would take; returns it and its number.

    The other server, in a /tmp of its own, listens on that number's socket file there and on its
    abstract socket, which is all that this /tmp can notice of it. Where a test running beside
    this one takes the number first, the other server takes the next free one.
    """
    number = FIRST_DISPLAY
    for _ in range(20):
        while (claim := claim_display_number(number)) is None:
            number += 1
        claim.close()
        read_end, write_end = os.pipe()
        command = ["unshare", "--mount", "--propagation", "private"]
        if os.geteuid() != 0:
            command.append("--map-root-user")
        command += ["sh", "-c", f"mount -t tmpfs tmpfs /tmp && exec Xvfb :{number} "
                    f"-displayfd {write_end} -screen 0 {THEIRS} -nolisten tcp"]
        server = subprocess.Popen(command, pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE)
        os.close(write_end)
        ready, _, _ = select.select([read_end], [], [], 20.0)
        answer = os.read(read_end, 16) if ready else b""
        os.close(read_end)
        if answer.strip() == str(number).encode():
            return server, number
        end_process(server)
        error = server.stderr.read().decode(errors="replace")
        if "unshare:" in error or "mount:" in error:
            skip(f"no mount namespace with a /tmp of its own: {error.strip()[-300:]}")
        number += 1
    skip("the other server could not be started")


def main():
    for tool, package in (("unshare", "util-linux"), ("Xvfb", "xvfb"), ("xdotool", "xdotool")):
        if not shutil.which(tool):
            skip(f"{tool} is not installed (Debian package {package})")
    checks = Checks()
    other, taken = start_other_server()
    try:
        checks.check(not os.path.exists(f"/tmp/.X11-unix/X{taken}"),
                     f"the other server's :{taken} leaves no socket file here")
        ours, display, claim = start_display(OURS)
        try:
            print(f"the other server has :{taken}, ours {display}")
            checks.check(display != f":{taken}", f"our display {display} is not the other's")
            size = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                  text=True, env=dict(os.environ, DISPLAY=display))
            checks.check(size.stdout.split() == OURS.split("x")[:2],
                         f"a client of {display} reaches our server: {size.stdout.strip()!r} "
                         f"{size.stderr.strip()!r}")
        finally:
            end_process(ours)
            claim.close()
    finally:
        end_process(other)
    return checks.result()


if __name__ == "__main__":
    sys.exit(main())
