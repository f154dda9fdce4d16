"""The window tests. Each drives setup_tess.exe through its window with keys and clicks, waiting
for the transcript line of every screen (never for a fixed time), and compares the screens it
names with the Linux build's rendering of the same screens.

No window manager runs on the tests' X servers, so Wine is asked to manage the windows itself
(X11 driver setting "Managed" off, for setup_tess.exe only): it draws their frames and captions as
Windows does, and closing a window does not wait 2 seconds for a window manager's answer. Each
Wine window stays an X top-level window of its own, which xdotool, xwininfo and import find by
its title, holding the whole window: caption, close button and client area. A Wine virtual
desktop draws the frames too, but it shows every window inside one X window, which X tools
cannot tell apart: only the colour refusal, which needs a display-mode change, runs in one."""
import concurrent.futures
import os
import shutil
import signal
import subprocess
from pathlib import Path

from . import picture, progressbar, reference
from .product import LINKS, Prefix
from .session import Failure, WineProgram, matches
from .window import Probe, Window
from .xserver import XDisplay, Xvfb

LANGUAGE = ("choose  Select Language/Elegir Idioma |  English/Inglés |  Spanish/Castellano |  "
            "Quit/Salir")
MENU = r"~choose  Tesselora Installation Menu \(Build [0-9.]+\) \|  Install TESSELORA \|.*"
class Step:
    """Keys sent to the window, then the transcript line that shows they were taken (None: no
    line, the screen itself is waited for), then the screen compared (`shot`) and a check.
    `native` are the keys that lead the Linux build to the same point, when they differ.
    `erase`: text typed into a field; when the screen does not show it, the field is erased
    with that many Backspaces and the text typed again, twice at most. xdotool types a
    character outside the keymap ("í") by mapping a spare key just before pressing it, and a
    loaded Wine can read the press before the new mapping, which loses the character; the
    program has nothing to do with it, and a third miss still fails the test."""

    def __init__(self, keys, line, shot=None, check=None, native=None, erase=0):
        self.keys = keys
        self.line = line
        self.shot = shot
        self.check = check
        self.native = keys if native is None else native
        self.erase = erase


class Context:
    def __init__(self, args):
        self.args = args
        self.work = Path(args.work)
        self.work.mkdir(parents=True, exist_ok=True)
        self.exact = args.depth != 16  # at 16 bits X and ImageMagick widen the pixels their way
        self.reg = None

    def settings(self, **more):
        display = None if self.args.display_setting == "default" else self.args.display_setting
        return {"TESS_DISPLAY": display, **more}

    def program(self, xvfb, settings, desktop=None):
        options = [f"--display={xvfb.display}"] + ([f"--desktop={desktop}"] if desktop else [])
        return self.wine_program(settings, options)

    def wine_program(self, settings, options, own_window_setting=True):
        self.wine_manages_windows(own_window_setting)
        return WineProgram(self.args.wine_run, self.args.program, settings, options)

    def probe(self, xvfb):
        return Probe(self.args.wine_run, self.args.probe, xvfb.display)

    def wine_manages_windows(self, own=True):
        """Wine draws setup_tess.exe's frames itself; `own` False: the program's own setting is
        removed, so that the prefix's, which wine-run makes, decides."""
        key = "HKCU\\Software\\Wine\\AppDefaults\\setup_tess.exe\\X11 Driver"
        if self.reg is None:
            drive = subprocess.run([self.args.wine_run, "--drive-c"], capture_output=True,
                                   text=True, timeout=300)
            self.reg = str(Path(drive.stdout.strip(), "windows/system32/reg.exe"))
        change = ["add", key, "/v", "Managed", "/d", "N", "/f"] if own else \
            ["delete", key, "/f"]
        result = subprocess.run([self.args.wine_run, self.reg, *change], capture_output=True,
                                text=True, timeout=120)
        if result.returncode != 0 and own:
            raise Failure(f"cannot set {key}: {result.stdout}{result.stderr}")


def references(context, steps, prepare=None):
    """The Linux build's picture of every screen the steps name, made side by side."""
    jobs = {}
    keys = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for step in steps:
            keys = keys + step.native
            if step.shot:
                jobs[step.shot] = pool.submit(reference.render, context.args.native, list(keys),
                                              context.work / f"linux-{step.shot}", prepare)
        return {name: job.result() for name, job in jobs.items()}


def started(program):
    """Waits for the language chooser, the first screen."""
    return program.wait_line(LANGUAGE)


def drive(program, window, steps, shots, position=0):
    for step in steps:
        if step.keys:
            window.send(step.keys)
        if step.line is not None:
            position = program.wait_line(step.line, after=position) + 1
        if step.shot:
            for _ in range(2 if step.erase else 0):
                try:
                    window.expect_screen(step.shot, shots[step.shot][0], timeout=5)
                    break
                except Failure:
                    window.send(["Backspace"] * step.erase + step.keys)
            window.expect_screen(step.shot, shots[step.shot][0])
        if step.check:
            step.check(position)
    return position


def same_product(program, shots):
    """The Linux pictures show the build the window shows: the same menu title, stamp and all."""
    ours = [line for line in program.lines if matches(MENU, line)]
    theirs = [line for _, lines in shots.values() for line in lines if matches(MENU, line)]
    if not ours or not theirs or any(line != ours[0] for line in theirs):
        raise Failure(f"the Linux build shows another product, or no menu:\n  window: "
                      f"{ours[:1]}\n  Linux build: {sorted(set(theirs))}")


def expect_exit(program, code):
    got = program.wait_exit()
    if got != code:
        raise Failure(f"exit code {got}, expected {code}\n{program.report()}")


def window_for(context, xvfb, program):
    """The program's window, focused, capturing its client area; with the probe's report."""
    window = Window(xvfb, context.work, context.exact)
    window.find()
    found = context.probe(xvfb).window()
    if found is None or not found["visible"]:
        raise Failure(f"window_probe finds no visible window: {found}\n{program.report()}")
    window.use_client_area(found)
    window.focus()
    return window, found


def screens(context):
    """The language chooser and the main menu; Alt+F4 leaves the window open, whether the
    program takes it as a key or the system turns it into the close command."""
    probe = []

    def close_command(_position):
        """What Alt+F4 becomes where the system takes it before the window: the close command,
        which reaches the window's WM_CLOSE. The Enter after it must still find the chooser."""
        if probe[0].run("sysclose").returncode != 0:
            raise Failure("window_probe could not send the close command")

    steps = [Step([], LANGUAGE, "language"),
             Step(["alt+F4"], None, check=close_command, native=[]),
             # Taken after Alt+F4 and the close command: the chooser still answers.
             Step(["Enter"], "chosen 0"),
             Step([], MENU, "menu"),
             Step(["End", "Enter"], "chosen 8")]
    shots = references(context, steps)
    with Xvfb(depth=context.args.depth) as xvfb, \
            context.program(xvfb, context.settings()) as program:
        started(program)
        window, _ = window_for(context, xvfb, program)
        probe.append(context.probe(xvfb))
        drive(program, window, steps, shots)
        same_product(program, shots)
        expect_exit(program, 0)


def last_band_changed(before, after):
    """The middle pixel row of the lowest run of rows in which two pictures of one size
    differ."""
    rows = [y for y in range(before.height)
            if before.rgb[y * before.width * 3:(y + 1) * before.width * 3] !=
            after.rgb[y * after.width * 3:(y + 1) * after.width * 3]]
    if not rows:
        raise Failure(f"{before.path} and {after.path} show the same screen")
    first = len(rows) - 1
    while first > 0 and rows[first - 1] == rows[first] - 1:
        first -= 1
    return (rows[first] + rows[-1]) // 2


WS_CAPTION = 0x00C00000
WS_THICKFRAME = 0x00040000
WS_POPUP = 0x80000000


def settings(context):
    """A click on a row of the chooser chooses it; the display variables a support engineer
    sets (the system-memory image, the GDI refresh, the two popup styles, DDRAW_HEIGHT) each
    shows the same language chooser in a window of the shape they ask for, and the program
    still takes its keys there."""
    steps = [Step([], LANGUAGE, "language"), Step(["Down"], None, "language-spanish")]
    shots = references(context, steps)
    language = shots["language"][0]
    # Down moves the highlight from English to Spanish: the rows that change are those two,
    # Spanish the lower. A click in its middle chooses it.
    spanish_y = last_band_changed(language, shots["language-spanish"][0])
    spanish_x = language.width // 2

    def default(found):
        if found["style"] & WS_CAPTION != WS_CAPTION:
            return f"the window has no caption: style {found['style']:#x}"
        return None

    def popup_with_border(found):
        style = found["style"]
        if style & WS_POPUP == 0 or style & WS_CAPTION or style & WS_THICKFRAME == 0:
            return f"not a popup with a sizing border: style {style:#x}"
        if found["close"][0] >= 0:
            return f"a close button at {found['close']}"
        if found["window"] == found["client"]:
            return f"no border around the client area {found['client']}"
        return None

    def bare_popup(found):
        style = found["style"]
        if style & WS_POPUP == 0 or style & (WS_CAPTION | WS_THICKFRAME):
            return f"not a bare popup: style {style:#x}"
        if found["window"] != found["client"]:
            return f"the window {found['window']} is more than its client area {found['client']}"
        return None

    def bottom_at(edge):
        def check(found):
            if found["window"][3] != edge:
                return f"the window's bottom edge is at {found['window'][3]}, not {edge}"
            return None
        return check

    runs = [
        ("a click", {}, default, True),
        ("SYSTEMMEMORY", {"SYSTEMMEMORY": "1"}, default, False),
        ("USEGDI", {"USEGDI": "1"}, default, False),
        ("FULLSCREENWINB", {"FULLSCREENWINB": "1"}, popup_with_border, False),
        ("FULLSCREENWIN", {"FULLSCREENWIN": "1"}, bare_popup, False),
        ("DDRAW_HEIGHT", {"DDRAW_HEIGHT": "700"}, bottom_at(700), False),
    ]
    for name, more, shape, click in runs:
        with Xvfb(depth=context.args.depth) as xvfb, \
                context.program(xvfb, context.settings(**more)) as program:
            started(program)
            window, found = window_for(context, xvfb, program)
            problem = shape(found)
            if problem:
                raise Failure(f"{name}: {problem}\n{program.report()}")
            window.expect_screen(f"language-{name.lower().replace(' ', '-')}", language)
            if click:
                left, top_edge = found["client"][0:2]
                window.click(left + spanish_x, top_edge + spanish_y)
                position = program.wait_line("chosen 1") + 1
                program.wait_line("~choose  Menú de instalación de Tesselora .*", after=position)
                window.send(["End", "Enter"])
                program.wait_line("chosen 8", after=position)
            else:
                window.send(["Down", "Down", "Enter"])
                program.wait_line("chosen 2")
            expect_exit(program, 0)


def lifecycle(context):
    """Install, the clinic name, Verify and Uninstall through the window, with the files checked
    from outside; the progress bar (behind the box that a blocked Quick Launch link brings up
    when the bar has reached 100 %), the clinic-name form and a "Setup Error" box compared. The
    bar's split is checked where Verify waits at a changed file's box, at the percent the
    transcript gave: the Linux build's percent there differs, its component is another file."""
    prefix = Prefix(context.args.wine_run, context.args.clsid)
    blocked = LINKS[3]

    def block_link(_drive_c, host):
        host(reference.QUICK_LAUNCH + "\\Shortcut to D_STY.lnk").mkdir()

    def clinic_saved(_position):
        saved = (prefix.root / "clinic.cnf").read_bytes()
        if saved != b"Cl\xa1nica Sol\r\n":
            raise Failure(f"clinic.cnf holds {saved!r}")

    def no_box_since(start):
        def check(position):
            boxes = [line for line in program.lines[start[0]:position]
                     if line.startswith("message ")]
            if boxes:
                raise Failure(f"Verify of a whole installation showed {boxes}")
        return check

    verify_start = [0]

    def mark_verify(position):
        verify_start[0] = position

    def change_one_byte(_position):
        """Size and time kept: only the content comparison can see it."""
        victim = prefix.root / "qvcore.dll"
        stamp = victim.stat()
        data = bytearray(victim.read_bytes())
        data[10] = 0x58 if data[10] != 0x58 else 0x59
        victim.write_bytes(bytes(data))
        os.utime(victim, ns=(stamp.st_atime_ns, stamp.st_mtime_ns))

    def one_compare_box(position):
        boxes = [line for line in program.lines[verify_start[0]:position]
                 if line.startswith("message ")]
        if boxes != ["message Compare Error | File c:\\vad\\qvcore.dll compare error"]:
            raise Failure(f"one changed file, and the boxes {boxes}")

    live = {}

    def bar_behind_box(position):
        """The bar where Verify stopped at the box: at the last percent the transcript gave."""
        percent = [int(line.split()[1]) for line in program.lines[verify_start[0]:position]
                   if line.startswith("progress ")][-1]
        if not 0 < percent < 100:
            raise Failure(f"the changed file's box comes with the bar at {percent} %: the "
                          f"bar's split cannot be seen there")
        full = shots["install-progress"][0]
        live["window"].expect("compare-error", lambda shown: progressbar.differences(
            shown, full, percent, context.exact))

    down = lambda n: ["Down"] * n  # noqa: E731
    steps = [
        Step([], LANGUAGE),
        Step(["Enter"], MENU),
        Step(["Enter"], r"~choose Select Ultrasound Scanner Preset \|.*"),
        Step(["Enter"], "message  | Error creating Quick Launch shortcut(s)",
             shot="install-progress"),
        Step(["Enter"], MENU, check=lambda _: prefix.expect_installed(blocked)),
        Step(down(5) + ["Enter"], "form Edit Clinic Name | "),
        Step(['"Clínica Sol"'], None, shot="clinic-name", erase=len("Clínica Sol")),
        Step(["Tab", "Enter"], "form-end 2 | Clínica Sol", check=clinic_saved),
        Step([], MENU),
        Step(down(6) + ["Enter"], "choose  Verifying Tesselora Installation ...",
             check=mark_verify),
        Step([], MENU, check=no_box_since(verify_start)),
        # The Linux build verifies an unchanged installation here and shows no box to close.
        Step([], None, check=change_one_byte),
        Step(down(6) + ["Enter"], "choose  Verifying Tesselora Installation ...",
             check=mark_verify),
        # Keys typed while Verify works are dropped: the box is waited for first.
        Step([], r"message Compare Error | File c:\vad\qvcore.dll compare error",
             check=bar_behind_box),
        Step(["Enter"], MENU, check=one_compare_box, native=[]),
        Step(down(7) + ["Enter"],
             "choose  Warning: This procedure will erase all programs |  Continue |  "
             "Return to menu"),
        Step(["Up", "Enter"],
             "choose  Do you really want to erase all programs? |  Continue |  Return to menu"),
        Step(["Up", "Enter"], "choose Uninstalling Tesselora ..."),
        Step([], MENU, check=lambda _: prefix.expect_uninstalled(blocked)),
        Step(down(6) + ["Enter"], r"message Setup Error | Error verifying directory c:\vad\spool",
             shot="setup-error"),
        Step(["Enter"], MENU),
        Step(["End", "Enter"], "chosen 8"),
    ]
    shots = references(context, steps, block_link)
    prefix.reset()
    prefix.link(blocked).mkdir(parents=True)
    try:
        with Xvfb(depth=context.args.depth) as xvfb, \
                context.program(xvfb, context.settings()) as program:
            started(program)
            window, _ = window_for(context, xvfb, program)
            live["window"] = window
            drive(program, window, steps, shots)
            same_product(program, shots)
            # The failure left by the last Verify.
            expect_exit(program, 1)
    finally:
        prefix.link(blocked).rmdir()


def close_button(context):
    """A click on the close button of the caption Wine draws, and a WM_CLOSE that another
    program sends, leave the window open and the program answering."""
    steps = [Step([], LANGUAGE, "language"), Step(["Enter"], MENU, "menu")]
    shots = references(context, steps)
    with Xvfb(depth=context.args.depth) as xvfb, \
            context.program(xvfb, context.settings()) as program:
        started(program)
        window, found = window_for(context, xvfb, program)
        if found["close"][0] < 0:
            raise Failure(f"the window has no close button: {found}")
        window.expect_screen("language", shots["language"][0])
        window.click(*found["close"])
        if context.probe(xvfb).run("close").returncode != 0:
            raise Failure("window_probe could not send WM_CLOSE")
        # Taken after the click and the message: the chooser still answers.
        window.send(["Enter"])
        program.wait_line("chosen 0")
        program.wait_line(MENU)
        after = context.probe(xvfb).window()
        if after is None or not after["visible"]:
            raise Failure(f"the window is gone after the close button and WM_CLOSE: {after}")
        window.expect_screen("menu", shots["menu"][0])
        # The whole window as an operator sees it, frame and caption drawn by Wine.
        area = window.area
        window.area = None
        window.capture("window-main-menu")
        window.area = area
        window.send(["End", "Enter"])
        program.wait_line("chosen 8")
        same_product(program, shots)
        expect_exit(program, 0)


def colour_refusal(context):
    """DDRAW_PIXBITS=8: the port goes full screen at 8 bits and the colour check refuses to go
    on. Xvfb cannot change its depth and Wine's display-mode change fails on it ("DirectDraw Init
    FAILED"), so this runs in a Wine virtual desktop, which takes the 8-bit mode as Windows does."""
    size = "1024x768"
    with Xvfb(width=1024, height=768, depth=context.args.depth) as xvfb, \
            context.program(xvfb, context.settings(DDRAW_PIXBITS="8"), desktop=size) as program:
        line = program.wait_line("message  | Please set display to Hi-Color (16 bits)")
        desktop = Window(xvfb, context.work, context.exact)
        desktop.find(title=" - Wine desktop$")
        desktop.focus()
        desktop.send(["Enter"])
        expect_exit(program, 1)
        if any(text.startswith(("choose ", "message ")) for text in program.lines[line + 1:]):
            raise Failure(f"the program went on after the refusal\n{program.report()}")


def width(context):
    """DDRAW_WIDTH below 320 is ignored; 1024 puts the window's right edge at 1024."""
    measured = {}
    for value in (None, "300", "1024"):
        with Xvfb(depth=context.args.depth) as xvfb, \
                context.program(xvfb, context.settings(DDRAW_WIDTH=value)) as program:
            started(program)
            window, found = window_for(context, xvfb, program)
            measured[value] = (window.geometry(), found["window"])
            window.send(["Down", "Down", "Enter"])
            expect_exit(program, 0)
    # xwininfo sees the whole window, the frame Wine draws included.
    x, y, w, h = measured[None][0]
    if measured["300"][0] != measured[None][0]:
        raise Failure(f"DDRAW_WIDTH=300 changed the window: {measured['300']} for {measured[None]}")
    x1, y1, w1, h1 = measured["1024"][0]
    if (x1, y1, h1) != (x, y, h) or x1 + w1 != 1024 or w1 <= w:
        raise Failure(f"DDRAW_WIDTH=1024 should put the window's right edge at 1024 and change "
                      f"nothing else: {measured['1024']} for {measured[None]}")
    if measured["1024"][1][2] != 1024:
        raise Failure(f"window_probe: the right edge is not at 1024: {measured['1024']}")


def caption_drawn(window, found):
    """No window manager runs on wine-run's Xvfb: the window has its caption only when Wine
    draws it, and its close button shows a cross (Wine's Marlett font), which looks the same
    mirrored left to right, where without the font it is the letter "r"."""
    area = window.area
    window.area = None
    whole = window.capture("window-caption")
    window.area = area
    x, y, _, _ = window.geometry()
    left, top = found["client"][0:2]
    if top - y <= 0 or whole.height <= found["client"][3] - top:
        raise Failure(f"the window has no caption: its X window starts at {(x, y)}, the client "
                      f"area at {(left, top)}\n  window: {whole.path}")
    cx, cy = found["close"][0] - x, found["close"][1] - y
    if found["close"][0] < 0:
        raise Failure(f"the window has no close button: {found}")
    size = 4
    glyph = [[sum(whole.pixel(cx + dx, cy + dy)) < 200 for dx in range(-size, size + 1)]
             for dy in range(-size, size + 1)]
    dark = {(dx, dy) for dy, row in enumerate(glyph) for dx, on in enumerate(row) if on}
    columns = [dx for dx, _ in dark] or [0]
    mirrored = {(min(columns) + max(columns) - dx, dy) for dx, dy in dark} == dark
    if len(dark) < 6 or not mirrored:
        shown = "\n".join("".join("#" if p else "." for p in row) for row in glyph)
        raise Failure(f"the close button shows no cross ({len(dark)} dark pixels):\n{shown}\n"
                      f"  window: {whole.path}")


def wine_run(context):
    """What a support engineer uses to watch the window: a private Xvfb that wine-run names, a
    screenshot on USR1, and the exit code through a virtual desktop."""
    # 1024x768 like every other test's screen: Wine keeps the size of the last desktop it
    # showed for the prefix's next program, on whatever display that runs.
    for expected in (0, 3, 255):
        result = subprocess.run([context.args.wine_run, "--desktop=1024x768", "--",
                                 context.args.exit_code_probe, str(expected)],
                                capture_output=True, text=True, timeout=120)
        if result.returncode != expected:
            raise Failure(f"through a virtual desktop the program exited with {expected}, "
                          f"wine-run with {result.returncode}: {result.stderr}")
    steps = [Step([], LANGUAGE, "language")]
    shots = references(context, steps)
    shot = context.work / "wine-run-screenshot.png"
    shot.unlink(missing_ok=True)
    # As the README shows it: the prefix as wine-run makes it decides how the window is drawn.
    with context.wine_program(context.settings(), ["--xvfb", f"--screenshot={shot}"],
                              own_window_setting=False) as program:
        said = program.wait_line(r"~wine-run: Xvfb on display :[0-9]+")
        display = program.lines[said].rsplit(" ", 1)[1]
        asked = program.wait_line(r"~wine-run: kill -USR1 [0-9]+ saves the display to .*")
        pid = int(program.lines[asked].split()[3])
        started(program)

        window, found = window_for(context, XDisplay(display), program)
        window.expect_screen("language", shots["language"][0])
        caption_drawn(window, found)
        os.kill(pid, signal.SIGUSR1)
        program.wait_line(f"wine-run: saved {shot}")
        left, top, right, bottom = found["client"]
        saved = picture.load(shot)
        if (saved.width, saved.height) != (1024, 768):
            raise Failure(f"{shot} is {saved.width}x{saved.height}, not the display's 1024x768")
        problem = picture.differences(shots["language"][0],
                                      saved.crop(left, top, right - left, bottom - top), True)
        if problem:
            raise Failure(f"the screenshot does not show the language chooser: {problem}")
        window.send(["Down", "Down"])
        # Quit ends the program and wine-run stops its Xvfb at once, maybe before the key's
        # release reaches it.
        XDisplay(display).run("xdotool", "key", "Return", check=False)
        expect_exit(program, 0)
    gone = subprocess.run(["xdpyinfo", "-display", display], capture_output=True, timeout=30)
    if gone.returncode == 0:
        raise Failure(f"wine-run left its Xvfb {display} running")


def swapped_root(context):
    """c:\\vad renamed aside and a link to a folder outside put in its place while a screen waits
    for the operator: Install's scanner question (the product's folders are made and checked
    before it) and Uninstall's last confirmation. The action that follows must refuse with a
    folder's error and leave the folder outside exactly as it was; between the two, a plain
    Install with the root back in place. The folder outside holds the product's own names, with
    other bytes, so that a write or a deletion through the link would show."""
    prefix = Prefix(context.args.wine_run, context.args.clsid)
    blocked = LINKS[3]
    outside = prefix.drive_c.parent / "swapped-root-target"
    aside = prefix.drive_c / "vad-aside"
    kept = {}

    def contents(folder):
        return {str(path.relative_to(folder)): None if path.is_dir() else path.read_bytes()
                for path in sorted(folder.rglob("*"))}

    def swap(names_from):
        def check(_position):
            shutil.rmtree(outside, ignore_errors=True)
            outside.mkdir()
            for path in sorted(names_from.rglob("*")) if names_from.is_dir() else []:
                target = outside / path.relative_to(names_from)
                if path.is_dir():
                    target.mkdir()
                else:
                    target.write_bytes(b"not the product's")
            subprocess.run(["chmod", "-R", "a+rwX", str(outside)], check=True)
            kept["outside"] = contents(outside)
            prefix.root.rename(aside)
            prefix.root.symlink_to(outside, target_is_directory=True)
        return check

    def untouched_then_back(what):
        def check(position):
            print(f"{what}, the root swapped while a screen waited: {program.lines[position - 1]}")
            try:
                after = contents(outside)
                if after != kept["outside"]:
                    changed = sorted(name for name in set(after) | set(kept["outside"])
                                     if after.get(name, 0) != kept["outside"].get(name, 0))
                    raise Failure(f"{what} through the link changed the folder outside: "
                                  f"{changed[:20]} ({len(changed)} entries)")
            finally:
                prefix.root.unlink()
                aside.rename(prefix.root)
        return check

    down = lambda n: ["Down"] * n  # noqa: E731
    refused = r"~message Setup Error \| Error .*"
    steps = [
        Step([], LANGUAGE),
        Step(["Enter"], MENU),
        Step(["Enter"], r"~choose Select Ultrasound Scanner Preset \|.*",
             check=swap(Path("/nonexistent"))),
        Step(["Enter"], refused, check=untouched_then_back("Install")),
        Step(["Enter"], MENU),
        Step(["Enter"], r"~choose Select Ultrasound Scanner Preset \|.*"),
        Step(["Enter"], "message  | Error creating Quick Launch shortcut(s)"),
        Step(["Enter"], MENU, check=lambda _: prefix.expect_installed(blocked)),
        Step(down(7) + ["Enter"],
             "choose  Warning: This procedure will erase all programs |  Continue |  "
             "Return to menu"),
        Step(["Up", "Enter"],
             "choose  Do you really want to erase all programs? |  Continue |  Return to menu",
             check=swap(prefix.root)),
        Step(["Up", "Enter"], refused, check=untouched_then_back("Uninstall")),
        Step(["Enter"], MENU, check=lambda _: prefix.expect_installed(blocked)),
        Step(["End", "Enter"], "chosen 8"),
    ]
    prefix.reset()
    prefix.link(blocked).mkdir(parents=True)
    try:
        with Xvfb(depth=context.args.depth) as xvfb, \
                context.program(xvfb, context.settings()) as program:
            started(program)
            window, _ = window_for(context, xvfb, program)
            drive(program, window, steps, {})
            expect_exit(program, 1)
    finally:
        if prefix.root.is_symlink():
            prefix.root.unlink()
        if aside.is_dir():
            aside.rename(prefix.root)
        shutil.rmtree(outside, ignore_errors=True)
        prefix.link(blocked).rmdir()


CASES = {"screens": screens, "settings": settings, "lifecycle": lifecycle,
         "close_button": close_button,
         "colour_refusal": colour_refusal, "width": width, "wine_run": wine_run,
         "swapped_root": swapped_root}


def run(case, args):
    try:
        CASES[case](Context(args))
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    print("passed")
    return 0
