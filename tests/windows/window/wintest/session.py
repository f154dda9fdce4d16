"""setup_tess.exe started under Wine on an X display, as an operator starts it, with its
transcript read line by line from standard error while it runs."""
import os
import re
import signal
import subprocess
import threading
import time

from .xserver import ends_with_the_test

# The settings that change what the program shows: none leaks in from the caller.
_PROGRAM_SETTINGS = ("TESS_DISPLAY", "TESS_KEYS", "TESS_TRANSCRIPT", "TESS_SCREENSHOT",
                     "DDRAW_PIXBITS", "FULLSCREEN", "SYSTEMMEMORY", "FULLSCREENWINB",
                     "FULLSCREENWIN", "DDRAW_WIDTH", "DDRAW_HEIGHT", "USEGDI")


class Failure(Exception):
    """What the test saw go wrong, with what it needs to be understood."""


def matches(expected, line):
    """An exact line, or with a leading "~" a regular expression for the whole line."""
    if expected.startswith("~"):
        return re.fullmatch(expected[1:], line) is not None
    return line == expected


class WineProgram:
    def __init__(self, wine_run, program, settings, options):
        """`options`: wine-run's display options (--display=:N, --desktop=WxH, ...)."""
        self.command = [wine_run, *options, "--", program]
        self.env = {k: v for k, v in os.environ.items() if k not in _PROGRAM_SETTINGS}
        self.env.update({"TZ": "UTC", "TESS_TRANSCRIPT": "-"})
        # None: the variable stays unset, as on an operator's machine.
        self.env.update({k: v for k, v in settings.items() if v is not None})
        self.lines = []
        self.output = []
        self.code = None
        self._changed = threading.Condition()
        self.process = None

    def __enter__(self):
        # A session of its own, so that everything it starts can be stopped by its id.
        self.process = subprocess.Popen(self.command, env=self.env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        start_new_session=True, preexec_fn=ends_with_the_test)
        self._readers = [
            threading.Thread(target=self._read, args=(self.process.stderr, self.lines),
                             daemon=True),
            threading.Thread(target=self._read, args=(self.process.stdout, self.output),
                             daemon=True)]
        for reader in self._readers:
            reader.start()
        threading.Thread(target=self._reap, daemon=True).start()
        return self

    def __exit__(self, *exc):
        if self.process is None or self.code is not None:
            return
        # Asked first, so that wine-run takes down what it set up; then whatever is left.
        for stop, grace in ((signal.SIGTERM, 10), (signal.SIGKILL, 30)):
            try:
                os.killpg(self.process.pid, stop)
            except ProcessLookupError:
                return
            try:
                self.process.wait(timeout=grace)
                return
            except subprocess.TimeoutExpired:
                pass

    def _read(self, stream, into):
        for raw in stream:
            with self._changed:
                into.append(raw.decode("utf-8", errors="replace").rstrip("\r\n"))
                self._changed.notify_all()

    def _reap(self):
        code = self.process.wait()
        with self._changed:
            self.code = code
            self._changed.notify_all()

    def report(self):
        return ("command: " + " ".join(self.command) + f"\nexit code: {self.code}\n"
                "transcript and standard error:\n  " + "\n  ".join(self.lines) +
                "\nstandard output:\n  " + "\n  ".join(self.output))

    def wait_line(self, expected, after=0, timeout=60):
        """Index of the first transcript line from `after` on that matches; fails when the
        program ends or the time is up first."""
        deadline = time.monotonic() + timeout
        with self._changed:
            while True:
                for index in range(after, len(self.lines)):
                    if matches(expected, self.lines[index]):
                        return index
                left = deadline - time.monotonic()
                if self.code is not None or left <= 0:
                    state = "ended" if self.code is not None else f"still runs after {timeout} s"
                    raise Failure(f"no transcript line {expected!r} after line {after}: the "
                                  f"program {state}\n{self.report()}")
                self._changed.wait(left)

    def wait_exit(self, timeout=60):
        with self._changed:
            self._changed.wait_for(lambda: self.code is not None, timeout)
            if self.code is None:
                raise Failure(f"the program did not end within {timeout} s\n{self.report()}")
        # The last lines may still be in the pipes.
        for reader in self._readers:
            reader.join(timeout=10)
        return self.code

    def running(self):
        return self.code is None
