"""The toolkit's own rendering of a screen: the Linux build's setup_tess with the script display,
the keys that lead to the screen, and TESS_SCREENSHOT, which saves the screen at every wait for a
key. The keys run out at the screen, so the picture left is that screen."""
import os
import shutil
import subprocess
from pathlib import Path

from . import picture
from .session import Failure

# The simulated machine's profile folders; a test may prepare them before the run.
DESKTOP = "c:\\profile\\Desktop"
APPDATA = "c:\\profile\\AppData"
QUICK_LAUNCH = APPDATA + "\\Microsoft\\Internet Explorer\\Quick Launch"


def host_path(drive_c, windows_path):
    """The host folder of a path on the simulated drive c:."""
    return Path(drive_c, *windows_path[3:].split("\\"))


def prepare_machine(folder):
    drive_c = Path(folder, "c")
    for windows_path in (DESKTOP, QUICK_LAUNCH):
        host_path(drive_c, windows_path).mkdir(parents=True, exist_ok=True)
    return drive_c


def render(native, keys, folder, prepare=None):
    """The picture of the screen the keys end at, and the run's transcript lines."""
    folder = Path(folder)
    shutil.rmtree(folder, ignore_errors=True)  # a fresh machine for every run
    folder.mkdir(parents=True)
    drive_c = prepare_machine(folder)
    if prepare is not None:
        prepare(drive_c, lambda windows_path: host_path(drive_c, windows_path))
    shot = folder / "screen.png"
    transcript = folder / "transcript"
    env = {k: v for k, v in os.environ.items() if not k.startswith(("TESS_", "DDRAW_"))}
    env.update({"TESS_DISPLAY": "script", "TESS_KEYS": " ".join(keys),
                "TESS_SCREENSHOT": str(shot), "TESS_TRANSCRIPT": str(transcript),
                "TESS_DRIVE_C": str(drive_c), "TESS_DESKTOP_DIR": DESKTOP,
                "TESS_APPDATA_DIR": APPDATA, "TZ": "UTC"})
    result = subprocess.run([native], env=env, cwd=folder, capture_output=True, timeout=120)
    lines = transcript.read_text(encoding="utf-8").splitlines() if transcript.exists() else []
    if result.returncode != 3 or not lines or lines[-1] != "end of keys" or not shot.exists():
        raise Failure(f"the Linux build did not stop at the screen ({native}, exit code "
                      f"{result.returncode}, keys {' '.join(keys)}):\n  " + "\n  ".join(lines) +
                      "\n" + result.stderr.decode(errors="replace"))
    return picture.load(shot), lines
