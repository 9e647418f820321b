#!/usr/bin/python3
"""Runs the file commands' tests on two small disks of their own: a 64 KiB tmpfs to be filled
to its last byte and a read-only one, mounted in a mount namespace of the test's own (unshare
-m), so that nothing of the machine is touched and both go when the test ends. Needs the right
to make a mount namespace (root, or a user namespace that allows it); exits 77 (a skip) where
it cannot have one.

Where FLIGHT_LAUNCHER names Wine's launcher (the Windows build under scripts/wine-run), the
tests run under Wine in a Wine prefix of their own, made in the namespace (so that its Wine
server sees the small disks and no shared prefix's server or registry is touched), and are given
the disks' folders as Windows paths (Z:...).

Usage: hostile_files.py PATH/TO/app_file_tests [GTEST ARGUMENTS...]
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def main():
    if len(sys.argv) < 2:
        print("usage: hostile_files.py PATH/TO/app_file_tests [ARGS...]", file=sys.stderr)
        return 2
    if not shutil.which("unshare"):
        print("SKIP: unshare is not installed (Debian package util-linux)")
        return SKIP
    tests = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="flight-small-disks-")
    full, read_only = os.path.join(root, "full"), os.path.join(root, "read-only")
    os.mkdir(full)
    os.mkdir(read_only)
    # The mounts live only in the new namespace, private to it; the folders are the test's own.
    launcher = shlex.split(os.environ.get("FLIGHT_LAUNCHER", ""))
    script = (
        'mount -t tmpfs -o size=64k,mode=0755 flight-full "$1" && '
        'mount -t tmpfs -o ro,size=64k,mode=0755 flight-read-only "$2" || exit 77; '
        'shift 2; '
    )
    env = dict(os.environ, FLIGHT_FULL_DISK=full, FLIGHT_READ_ONLY_DISK=read_only)
    if launcher:
        # A prefix of the test's own, made inside the namespace by its first Wine program.
        env.update(WINEPREFIX=os.path.join(root, "wine-prefix"), WINEDEBUG="-all",
                   FLIGHT_FULL_DISK="Z:" + full, FLIGHT_READ_ONLY_DISK="Z:" + read_only)
        script += '"$1" wineboot >/dev/null 2>&1; '
        # The prefix's Wine server is waited for, so that it ends inside the namespace.
        script += ('"$@"; code=$?; for server in /usr/lib/wine/wineserver64 '
                   '/usr/lib/wine/wineserver; do [ -x "$server" ] && "$server" -w && break; '
                   'done; exit $code')
    else:
        script += 'exec "$@"'

    try:
        probe = subprocess.run(["unshare", "-m", "--propagation", "private", "true"],
                               capture_output=True, text=True)
        if probe.returncode != 0:
            print(f"SKIP: no mount namespace may be made here: {probe.stderr.strip()}")
            return SKIP
        command = ["unshare", "-m", "--propagation", "private", "sh", "-c", script, "sh", full,
                   read_only, *launcher, tests, "--gtest_filter=*SmallDisk*", *sys.argv[2:]]
        code = subprocess.run(command, env=env).returncode
        if code == SKIP:
            print("SKIP: the small disks could not be mounted")
        return code
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
