"""A session of the Orca screen reader for the tests that check what it says: a silent speech
server (speech-dispatcher's dummy module), the Openbox window manager, Orca with braille off whose
debug output is read as it speaks, and the keys pressed through xdotool as a keyboard presses
them. Used inside a display and a D-Bus session of the test's own (see desktop_session).
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time

from desktop_session import WAIT, end_process

# An utterance in Orca's debug output: SPEECH OUTPUT: 'text', maybe followed by its voice.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(\{[^}]*\})?\s*$")
SELECTED = " selected."
# Orca's debug output as it takes up an event or a key (queues it, or begins one that was never
# queued) and as it has done with it.
WORK_BEGINS = re.compile(r" - EVENT MANAGER: Queueing |^vvvvv PROCESS ATSPI_KEY")
WORK_ENDS = re.compile(r" - EVENT MANAGER: Dequeued |^\^\^\^\^\^ PROCESS ATSPI_KEY")

SPEECH_CONFIG = """\
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "libao"
"""


class Transcript:
    """What Orca says, read as it says it.

    Orca writes its debug output through a buffered file, which it flushes line by line only to
    a terminal: so it gets a pseudo-terminal, whose other end is read here.
    """

    def __init__(self, log_path):
        self._main, self._other = os.openpty()
        self.path = os.ttyname(self._other)
        self._log = open(log_path, "wb")
        self._said = []
        self._working = 0  # events and keys Orca has queued or begun and not yet finished
        self._changed = threading.Condition()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._main, 65536)
            except OSError:  # every writer has closed its end
                chunk = b""
            if not chunk:
                break
            self._log.write(chunk)
            pending += chunk
            *lines, pending = pending.split(b"\n")
            texts = [line.decode(errors="replace").rstrip("\r") for line in lines]
            found = (SPOKEN.search(text) for text in texts)
            spoken = [match.group(1) for match in found if match]
            working = sum(WORK_BEGINS.search(text) is not None for text in texts) - \
                sum(WORK_ENDS.search(text) is not None for text in texts)
            if spoken or working:
                with self._changed:
                    self._said.extend(spoken)
                    self._working += working
                    self._changed.notify_all()

    def wait_idle(self, wait=WAIT):
        """Waits until Orca has dealt with every event and key it has had; True if it has.

        Qt's screen-reader bridge holds each key until Orca says it does not want it, and gives
        up waiting after a tenth of a second, after which its queue of held keys can lose one: so
        a key is pressed only while Orca is idle, as between a person's keys.
        """
        deadline = time.monotonic() + wait
        with self._changed:
            while self._working > 0:
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self._changed.wait(left)
            return True

    def mark(self):
        """The number of utterances so far: where the reply to the next key starts."""
        with self._changed:
            return len(self._said)

    def since(self, mark):
        with self._changed:
            return self._said[mark:]

    def wait_for(self, mark, expected, wait=WAIT):
        """Waits until the utterances after `mark` hold `expected` in order; True if they do."""
        deadline = time.monotonic() + wait
        with self._changed:
            while not contains_in_order(self._said[mark:], expected):
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self._changed.wait(left)
            return True

    def close(self):
        """Call once Orca has ended: reads what is left and closes the terminal."""
        os.close(self._other)
        self._reader.join(timeout=WAIT)
        os.close(self._main)
        self._log.close()


class Desynchronised(Exception):
    """Orca did not say what a step expects: the steps after it would not mean anything."""


def contains_in_order(said, expected):
    rest = iter(said)
    return all(any(line == wanted for line in rest) for wanted in expected)


def own_processes_only():
    """The command that starts Orca where it sees no process but its own, as far as can be had.

    Orca refuses to start while any other process of the same user on the machine is called
    "orca", whatever its session: another test's, or a person's. In a process-id namespace of its
    own (for root) it sees only itself; see end_isolated for its end.
    """
    if os.geteuid() != 0 or not shutil.which("unshare"):
        return []
    command = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child=SIGTERM"]
    if runs(command):
        return command
    # In a chroot whose root is no mount point (a fresh test root, say) unshare cannot make the
    # new mounts private; there it keeps their propagation, which is safe only where the proc
    # mount that the new one covers passes nothing on to other namespaces.
    unchanged = command + ["--propagation", "unchanged"]
    if not proc_mount_is_shared() and runs(unchanged):
        return unchanged
    return []


def runs(command):
    return subprocess.run(command + ["true"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def proc_mount_is_shared():
    """Whether /proc here is a mount that shares its submounts with another namespace."""
    try:
        with open("/proc/self/mountinfo") as mounts:
            for line in mounts:
                fields = line.split()
                if len(fields) > 6 and fields[4] == "/proc":
                    optional = fields[6:fields.index("-")]
                    return any(tag.startswith(("shared:", "master:")) for tag in optional)
    except (OSError, ValueError):
        return True
    return True  # no mount of its own: nothing is known, so nothing is risked


def children_of(process):
    """The ids of a process's children, while it runs."""
    try:
        with open(f"/proc/{process.pid}/task/{process.pid}/children") as children:
            return [int(child) for child in children.read().split()]
    except OSError:
        return []


def end_isolated(launcher):
    """Ends Orca started by own_processes_only(): Orca first, by its id, then its launcher.

    The launcher would pass the end on to Orca too (SIGTERM), but without waiting for it. As
    the first process of its namespace Orca ignores a SIGTERM it has no handler for, so where
    the polite end does not come, Orca is killed by its id before the launcher ends.
    """
    children = children_of(launcher)
    for signal_number in (signal.SIGTERM, signal.SIGKILL):
        try:
            for child in children:
                os.kill(child, signal_number)
            launcher.wait(timeout=WAIT / 4)
            break
        except OSError:
            break
        except subprocess.TimeoutExpired:
            continue
    end_process(launcher)


class OrcaSession:
    """What a test of Orca's speech runs in, and its keys; close() ends all it started.

    `announcement` matches a line of Orca's that names a control's role: the focus has come to
    a control. After each key the lines that announce a control must be exactly those expected.
    With FLIGHT_ORCA_VERBOSE set in the environment, what Orca said after each key is printed.
    """

    def __init__(self, checks, announcement):
        self.checks = checks
        self.announcement = announcement
        self.scratch = tempfile.mkdtemp(prefix="orca-test-")
        env = dict(os.environ)
        # A home of its own: Orca's settings start at their defaults, and the speech server reads
        # the configuration below, which speaks through the silent module (without it Orca waits
        # for ever at its first utterance).
        for name, folder in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"),
                             ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache")):
            env[name] = os.path.join(self.scratch, folder)
            os.makedirs(env[name])
        speechd = os.path.join(env["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(speechd)
        with open(os.path.join(speechd, "speechd.conf"), "w") as f:
            f.write(SPEECH_CONFIG)
        self.env = env
        self.started = []  # what this session started, ended in the reverse order
        self.speech = self.orca = self.transcript = None

    def log(self, name):
        return open(os.path.join(self.scratch, name), "wb")

    def start(self, command, env=None, log=None):
        """Starts a process of the test's, which close() ends."""
        process = subprocess.Popen(command, env=env or self.env,
                                   stdout=self.log(log) if log else None,
                                   stderr=subprocess.STDOUT if log else None)
        self.started.append(process)
        return process

    def start_desktop(self):
        """The speech server and the window manager; False (a failure) where one does not come."""
        # The speech server, in the foreground and never ending by itself, on the socket that
        # Orca looks for first.
        self.speech = self.start(["speech-dispatcher", "--run-single", "--timeout", "0"],
                                 log="speech.log")
        socket_path = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher",
                                   "speechd.sock")
        if not self.checks.wait_for(lambda: os.path.exists(socket_path), "the speech server"):
            return False
        ready = os.path.join(self.scratch, "window-manager-ready")
        self.start(["openbox", "--sm-disable", "--startup", f"touch {ready}"], log="openbox.log")
        return bool(self.checks.wait_for(lambda: os.path.exists(ready), "the window manager"))

    def start_orca(self):
        self.transcript = Transcript(os.path.join(self.scratch, "orca.debug"))
        launcher = own_processes_only()
        self.orca = self.start(
            launcher + ["orca", "--disable", "braille", "--disable", "braille-monitor",
                        "--debug-file", self.transcript.path], log="orca.log")
        self.orca.isolated = bool(launcher)

    def said(self, mark, expected, what, once=()):
        """Checks that Orca says `expected` after `mark`, names no other control, says each of
        `once` once only, and reads no field's line a character short."""
        heard = self.transcript.wait_for(mark, expected)
        spoken = self.transcript.since(mark)
        if os.environ.get("FLIGHT_ORCA_VERBOSE"):
            print(f"{what}: {spoken}", flush=True)  # the record of what Orca said
        named = [line for line in spoken if self.announcement.search(line)]
        wanted = [line for line in expected if self.announcement.search(line)]
        if not self.checks.check(heard and named == wanted, f"{what}: Orca said {spoken}"):
            raise Desynchronised
        for line in once:
            self.checks.check(spoken.count(line) == 1, f"{what}: Orca said {line!r} "
                              f"{spoken.count(line)} times")
        for line in expected:
            if line.endswith(SELECTED):
                short = (line[: -len(SELECTED)][:-1] + SELECTED).strip()
                self.checks.check(short not in spoken, f"{what}: Orca said {short!r} for {line!r}")

    def key(self, name, expected, what, once=()):
        """Presses a key as a keyboard does and checks what Orca says after it (said())."""
        self.checks.check(self.transcript.wait_idle(), f"{what}: Orca idle before {name}")
        mark = self.transcript.mark()
        pressed = subprocess.run(["xdotool", "key", name], env=self.env, capture_output=True)
        if not self.checks.check(pressed.returncode == 0,
                                 f"xdotool key {name}: {pressed.stderr!r}"):
            raise Desynchronised
        self.said(mark, expected, f"{what} ({name})", once)

    def close(self):
        for process in reversed(self.started):
            if process is self.speech:
                # The speech server may not end on SIGTERM, and it keeps nothing worth a clean
                # end: it and its speech modules are killed, each by its id.
                modules = children_of(process)
                process.kill()
                process.wait()
                for module in modules:
                    try:
                        os.kill(module, signal.SIGKILL)
                    except OSError:
                        pass  # it has ended with the server
            elif process is self.orca and self.orca.isolated:
                end_isolated(self.orca)
            else:
                end_process(process)
        if self.transcript is not None:
            self.transcript.close()
        if self.checks.failures:
            print(f"Orca's debug output and the logs are kept in {self.scratch}")
        else:
            shutil.rmtree(self.scratch, ignore_errors=True)
