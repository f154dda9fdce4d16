"""The product on the Wine prefix's drive c:, read from outside the program as the scripted
lifecycle test reads it: files on the host, shell links with lnkinfo, the component's
registration with Wine's reg.exe."""
import getpass
import re
import shutil
import subprocess
from pathlib import Path

from .session import Failure

LINKS = ("Desktop/TESSELORA.lnk", "Desktop/TESSELORA Solo 3D.lnk",
         "AppData/Roaming/Microsoft/Internet Explorer/Quick Launch/Shortcut to MEDIA.lnk",
         "AppData/Roaming/Microsoft/Internet Explorer/Quick Launch/Shortcut to D_STY.lnk")
INSTALLED = ("qvb.exe", "zylrend.ax", "stygrab1.cnf", "dbase", "dicom", "media", "sty", "d_sty")
PROGRAMS = ("qvb.exe", "zylrend.ax")
DATA = ("dbase", "d_dbase", "dicom", "media", "sty", "d_sty")


class Prefix:
    def __init__(self, wine_run, clsid):
        self.wine_run = wine_run
        self.clsid = clsid
        drive = subprocess.run([wine_run, "--drive-c"], capture_output=True, text=True,
                               timeout=300)
        self.drive_c = Path(drive.stdout.strip())
        if drive.returncode != 0 or not self.drive_c.is_dir():
            raise Failure(f"no Wine prefix: {drive.stdout}{drive.stderr}")
        login = getpass.getuser()
        self.profile = self.drive_c / "users" / ("tess-wine" if login == "root" else login)
        self.root = self.drive_c / "vad"

    def link(self, relative):
        return self.profile / relative

    def reset(self):
        """What an earlier run left must not answer for this one."""
        shutil.rmtree(self.root, ignore_errors=True)
        for relative in LINKS:
            path = self.link(relative)
            if path.is_dir() and not path.is_symlink():
                path.rmdir()
            elif path.exists():
                path.unlink()
        self.reg("delete", f"HKCR\\CLSID\\{self.clsid}", "/f")

    def reg(self, *arguments):
        return subprocess.run([self.wine_run, str(self.drive_c / "windows/system32/reg.exe"),
                               *arguments], capture_output=True, text=True, timeout=120)

    def registered_server(self):
        result = self.reg("query", f"HKCR\\CLSID\\{self.clsid}\\InprocServer32", "/ve")
        found = re.search(r"REG_SZ +([^\r\n]*)", result.stdout)
        return found.group(1) if result.returncode == 0 and found else ""

    def expect_link(self, relative, **fields):
        path = self.link(relative)
        if not path.is_file():
            raise Failure(f"missing shell link {path}")
        info = subprocess.run(["lnkinfo", str(path)], capture_output=True, text=True,
                              timeout=60)
        if info.returncode != 0:
            raise Failure(f"lnkinfo cannot read {path}:\n{info.stdout}{info.stderr}")
        for label, value in fields.items():
            label = label.replace("_", " ").capitalize()
            found = re.search(rf"\n[ \t]*{label}[ \t]*: ([^\n]*)\n", info.stdout)
            if not found or found.group(1) != value:
                raise Failure(f"{path}: {label} should be {value!r}\n{info.stdout}")

    def expect_installed(self, blocked_link):
        for name in INSTALLED:
            if not (self.root / name).exists():
                raise Failure(f"Install left no {self.root / name}")
        self.expect_link(LINKS[0], local_path="c:\\vad\\qvb.exe", working_directory="c:\\vad",
                         description="Tesselora 3D Ultrasound Software")
        self.expect_link(LINKS[1], local_path="c:\\vad\\qvb.exe",
                         command_line_arguments="-light",
                         description="Tesselora Solo 3D Ultrasound Software")
        self.expect_link(LINKS[2], local_path="c:\\vad\\media",
                         description="Open Tesselora Media folder")
        if not self.link(blocked_link).is_dir():
            raise Failure(f"the folder that blocks {blocked_link} is gone")
        server = self.registered_server()
        if server != "c:\\vad\\zylrend.ax":
            raise Failure(f"zylrend.ax is not registered as the server of {self.clsid} "
                          f"({server!r})")

    def expect_uninstalled(self, blocked_link):
        for relative in LINKS:
            if relative != blocked_link and self.link(relative).exists():
                raise Failure(f"Uninstall left {self.link(relative)}")
        for name in PROGRAMS:
            if (self.root / name).exists():
                raise Failure(f"Uninstall left {self.root / name}")
        for name in DATA:
            if not (self.root / name).is_dir():
                raise Failure(f"Uninstall removed the data folder {self.root / name}")
        server = self.registered_server()
        if server:
            raise Failure(f"Uninstall left the registration of {self.clsid} ({server!r})")
