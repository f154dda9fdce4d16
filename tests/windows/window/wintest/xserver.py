"""X displays: a private Xvfb for one test, on a display number the server picks itself, or one
that someone else started."""
import ctypes
import os
import select
import signal
import subprocess

_PR_SET_PDEATHSIG = 1


def ends_with_the_test():
    """For Popen's preexec_fn: the child gets SIGTERM when the test's process ends, however it
    ends (a killed test must not leave its X server, and with it the program, running)."""
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


class XDisplay:
    def __init__(self, display=None):
        self.display = display  # ":N"

    def env(self):
        environment = dict(os.environ)
        environment["DISPLAY"] = self.display
        return environment

    def run(self, *command, check=True):
        """Runs an X client (xdotool, xwininfo, import) on this display; its standard output."""
        result = subprocess.run(command, env=self.env(), capture_output=True, timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(command)} failed ({result.returncode}): "
                               f"{result.stderr.decode(errors='replace')}")
        return result.stdout.decode(errors="replace")


class Xvfb(XDisplay):
    def __init__(self, width=1024, height=768, depth=24):
        super().__init__()
        self.screen = f"{width}x{height}x{depth}"
        self.process = None

    def __enter__(self):
        # -displayfd: the server writes its display number to the pipe once it accepts clients,
        # so parallel tests never race for a number. -ac: the Wine user may connect.
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-nolisten", "tcp",
             "-ac"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=ends_with_the_test)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], 20)
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.__exit__(None, None, None)
            raise RuntimeError(f"Xvfb {self.screen} did not start")
        self.display = ":" + number.strip().decode()
        return self

    def __exit__(self, *exc):
        if self.process is not None:
            self.process.terminate()
            self.process.wait(timeout=20)
            self.process = None

