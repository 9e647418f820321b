"""A virtual X display of one's own for a Python test: own-display beside this file, run as a
child that holds the display until it is stopped or the test's process ends.

    with OwnDisplay("1280x800x24") as display:
        env["DISPLAY"] = display.name
"""

import os
import subprocess
import tempfile

HELPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "own-display")
MISSING = 77  # the helper's status where Xvfb is not installed


class NoDisplay(Exception):
    """No display could be had; the message says why."""


class OwnDisplay:
    """A held display: `name` is ":N"; stop() ends its server. Raises NoDisplay."""

    def __init__(self, screen="1280x1024x24", first=None):
        self.log = tempfile.TemporaryFile()
        command = [HELPER, "--screen", screen, "--log", f"/proc/self/fd/{self.log.fileno()}"]
        if first is not None:
            command += ["--first", str(first)]
        self.holder = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       pass_fds=(self.log.fileno(),))
        self.name = self.holder.stdout.readline().decode().strip()
        self.holder.stdout.close()
        if not self.name.startswith(":"):
            self.holder.wait()
            said = self.holder.stderr.read().decode(errors="replace").strip()
            self.holder.stderr.close()
            self.log.close()
            if self.holder.returncode == MISSING:
                raise NoDisplay(said or "Xvfb is not installed")
            raise NoDisplay(f"no display server could be started: {said or self.holder.returncode}")
        self.number = int(self.name[1:])

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()

    def stop(self):
        """Ends the holder, which ends the server; waits for both."""
        if self.holder.poll() is None:
            self.holder.terminate()
            try:
                self.holder.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.holder.kill()  # its server follows it, by its parent-death signal
                self.holder.wait()
        self.holder.stderr.close()

    def describe(self):
        """How the display fared, for a run that failed: the holder, the socket file and what
        the server said."""
        state = "held" if self.holder.poll() is None else f"given up ({self.holder.returncode})"
        there = os.path.exists(f"/tmp/.X11-unix/X{self.number}")
        text = f"the display {self.name}: {state}, its socket file {'there' if there else 'gone'}"
        self.log.seek(0)
        said = self.log.read().decode(errors="replace").strip()
        return f"{text}\nits server said:\n{said[-2000:]}" if said else text
