#!/usr/bin/python3
"""Checks that the screen-reader tests get a display of their own while an X server of another
root (a /tmp of its own, the same network) holds the number they would otherwise take.

Starts such a server: an Xvfb in a mount namespace with a private /tmp, which leaves no lock or
socket file in this /tmp. Then starts the tests' display from that server's number up and checks
that it has another number and that an X client reaches it there (by its screen size), not the
other server. Exits 77 (a skip for CTest) where no mount namespace can be made or a tool is
missing.

Usage: own_display_test.py
"""

import os
import select
import shutil
import subprocess
import sys

from desktop_session import Checks, end_process, skip, start_display

OURS = "1280x800x24"
THEIRS = "640x480x24"


def free_here(number):
    """Whether nothing of this /tmp and this network has display `number`: no lock file, no
    socket file, and no abstract socket of that name in the kernel's list of Unix sockets."""
    if os.path.lexists(f"/tmp/.X{number}-lock") or os.path.lexists(f"/tmp/.X11-unix/X{number}"):
        return False
    with open("/proc/net/unix") as sockets:
        return not any(line.split()[-1] == f"@/tmp/.X11-unix/X{number}"
                       for line in sockets if len(line.split()) > 7)


def listening_here(number):
    """Whether a server listens on the abstract socket of display `number` (its flags show it
    accepting connections), as opposed to a name merely held by a test's display helper."""
    with open("/proc/net/unix") as sockets:
        for line in sockets:
            fields = line.split()
            if len(fields) > 7 and fields[-1] == f"@/tmp/.X11-unix/X{number}":
                if int(fields[3], 16) & 0x10000:
                    return True
    return False


def start_other_server():
    """Starts the other root's Xvfb on a free number; returns it and its number.

    The other server, in a /tmp of its own, listens on that number's socket file there and on its
    abstract socket, which is all that this /tmp can notice of it. Where a test running beside
    this one takes the number first, the other server takes the next free one.
    """
    number = 100 + os.getpid() % 900
    for _ in range(20):
        while not free_here(number):
            number += 1
        read_end, write_end = os.pipe()
        command = ["unshare", "--mount", "--propagation", "private"]
        if os.geteuid() != 0:
            command.append("--map-root-user")
        command += ["sh", "-c", f"mount -t tmpfs tmpfs /tmp && exec Xvfb :{number} "
                    f"-displayfd {write_end} -screen 0 {THEIRS} -nolisten tcp"]
        server = subprocess.Popen(command, pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE)
        os.close(write_end)
        # The server writes its number and then a line end, in two writes, and ends itself where
        # the second finds the pipe closed: read the whole line before closing it.
        answer = b""
        while not answer.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], 20.0)
            piece = os.read(read_end, 16) if ready else b""
            if not piece:
                break
            answer += piece
        os.close(read_end)
        # A server whose abstract name was held by a test beside this one at its start listens
        # on its own /tmp's socket file alone, and no one here could notice it: another number.
        if answer.strip() == str(number).encode() and listening_here(number):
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
        # Ours would take the other's number first, were it not seen.
        with start_display(OURS, first=taken) as ours:
            print(f"the other server has :{taken}, ours {ours.name}")
            checks.check(ours.name != f":{taken}", f"our display {ours.name} is not the other's")
            size = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                  text=True, env=dict(os.environ, DISPLAY=ours.name))
            checks.check(size.stdout.split() == OURS.split("x")[:2],
                         f"a client of {ours.name} reaches our server: {size.stdout.strip()!r} "
                         f"{size.stderr.strip()!r}")
        checks.check(not os.path.exists(f"/tmp/.X11-unix/X{ours.number}"),
                     f"our display {ours.name} is gone once stopped")
    finally:
        end_process(other)
    return checks.result()


if __name__ == "__main__":
    sys.exit(main())
