#!/usr/bin/python3
"""Install, Verify and `pack_tess build` as whole processes, start to exit, against tar and the
bzip2 tools, interleaved in one run, as ratios (ours / the reference: below 1 is faster).

    bench/whole_process_bench.py [--products sample,mixed,small,big] [--scale F] [--runs N]
                                 [--cache DIR] [--source DIR] [--baseline DIR] [--skip-pack]

Products, packed by each product's own `pack_tess build` (the built-in packages are compiled into
the program, so each product has a Release build of its own, `<cache>/build-<product>/`,
configured with TESS_PRODUCT_MANIFEST and built for the targets setup_tess and pack_tess):
  sample  the sample product's own manifest (the generator's, in that build's tree)
  mixed   5,000 files, about 185 MB: text, low-entropy binary and random bytes, 1 KB to 480 KB,
          100 to a folder
  small   50,000 files of 1-8 KB, 250 to a folder
  big     four files of 100,000,000 bytes (packages 0 and 1 and the English documentation)
The generated sources, the products and the reference archives are kept in the cache (default
build/bench-cache) and made again only when missing; --scale (e.g. 0.05) makes every generated
product that much smaller, in its own cache folder, for a quick run. --source builds another
checkout instead of this one; --baseline builds another checkout (a `git archive` of an older
commit) beside it, in `<cache>/baseline-<product>/`, and times its Install and Verify in the same
rounds ("before" rows), so that a change is measured side by side with what it replaces.

Timed runs (best of --runs, default 3, each round running every command once, in turn):
  install  a scripted session (TESS_DISPLAY=script, the keys English, Install, the scanner
           chooser's first answer, Quit) into a fresh drive c:, with the program's default number
           of decoding workers (TESS_THREADS unset); against `tar -xjf`, `tar -I lbzip2 -xf` of the
           installed tree (and `tar -xf` of it uncompressed for the small product)
  verify   a scripted Verify of that tree; against `tar -jdf` and `tar -I lbzip2 -df`
  pack     `pack_tess build`; against `tar -I lbzip2 -cf` of the product's source files
on all the CPUs this process may use and under `taskset -c 0,1`.

Untimed runs beside them: the peak of the program's anonymous resident memory (RssAnon in
/proc/PID/status, sampled every 2 ms: its heap and stacks; the built-in payloads are part of its
image, file pages), its peak thread count, and the seconds from the start to the main menu's line
in the transcript; the same with TESS_THREADS=1 against the action's one-worker bound (the largest
payload and the largest content from the product's packages.json, libbz2's decoder state, the
action's file buffer and 16 MiB for the program's own); with --baseline, the baseline's too.
Peak resident memory (/usr/bin/time's, the process and what it waited
for) of pack_tess and of tar with lbzip2. System calls per installed file: strace -f -c of one Install of
the small product (and of `tar -xf`), divided by the files installed.
"""

import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

SCRIPT_DIR = os.path.dirname(os.path.abspath(__file__))
TEMP = tempfile.mkdtemp(prefix="tess-whole-process-bench-")
REPO = os.path.dirname(SCRIPT_DIR)
BUDGET_MIB = 256.0
MIB = 1024.0 * 1024.0

DESKTOP = "c:\\Users\\bench\\Desktop"
APPDATA = "c:\\Users\\bench\\AppData\\Roaming"
QUICK_LAUNCH = APPDATA + "\\Microsoft\\Internet Explorer\\Quick Launch"
MENU_LINE = "Installation Menu"
KEYS = {
    # English; the main menu's first item (Install); the scanner chooser's first answer; Quit.
    "install": "Enter\nEnter\nEnter\nEnd Enter\n",
    # English; the main menu's seventh item (Verify); Quit.
    "verify": "Enter\n" + "Down " * 6 + "Enter\nEnd Enter\n",
}

WORDS = ("volume render slice probe gain image study patient press select menu the of and "
         "measure frame depth doppler vessel archive rotate export print review").split()


# ---------------------------------------------------------------------------------------------
# Products


def text_pool(rng, size):
    out = []
    total = 0
    while total < size:
        word = rng.choice(WORDS)
        out.append(word)
        total += len(word) + 1
    return " ".join(out).encode()[:size]


class Pools:
    """Bytes of three kinds to cut files from: text (bzip2 takes it to about a quarter),
    low-entropy binary (a twelve-value alphabet in runs) and random bytes (incompressible)."""

    SIZE = 4 << 20

    def __init__(self, seed):
        rng = random.Random(seed)
        self.text = text_pool(rng, self.SIZE)
        alphabet = [bytes([b]) for b in b"\x00\x01\x02\x04\x08\x10\x20\x40\x80\xff\x7f\x3f"]
        self.binary = b"".join(rng.choice(alphabet) * rng.randint(1, 6)
                               for _ in range(self.SIZE // 3))[:self.SIZE]
        self.random = rng.randbytes(self.SIZE)

    def cut(self, kind, size, seed):
        pool = (self.text, self.binary, self.random)[kind]
        out = bytearray()
        start = (seed * 7919) % len(pool)
        while len(out) < size:
            piece = pool[start:start + size - len(out)]
            out += piece
            start = 0
        return bytes(out)


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def manifest_for(groups):
    """groups: package name ("0".."15" or a package file's name) -> [(folder, prefix, slot)]."""
    manifest = {"builtin": {}, "files": {}}
    for name, entries in groups.items():
        target = manifest["builtin"] if name.isdigit() else manifest["files"]
        target[name] = [{"dir": folder, "slot": slot, "prefix": prefix}
                        for folder, prefix, slot in entries]
    return manifest


PRESETS = ("anatreg3.cnf", "anatrel3.cnf", "scstdc.cnf", "scstds.cnf", "sctera.cnf",
           "sctrain.cnf")


def tiny_builtins(root, groups, first):
    """Every built-in package needs a file: one small file for those the product leaves empty
    below 14, and in 14 and 15 (the English and Spanish presets) the presets Install copies."""
    for n in range(first, 16):
        folder = os.path.join(root, "files", "b%d" % n)
        if n >= 14:
            for name in PRESETS:
                write_file(os.path.join(folder, name), b"preset %s, package %d\n" % (name.encode(), n))
            groups.setdefault(str(n), []).append(("files/b%d" % n, "", 1))
        else:
            write_file(os.path.join(folder, "p%d.txt" % n), b"package %d\n" % n)
            groups.setdefault(str(n), []).append(("files/b%d" % n, "b%d\\" % n, 1))


SPREAD = [str(n) for n in range(13)] + ["qvdoc_tess_eng"]


def spread(count):
    """Packages 0-12 and the English documentation in turn, as Install installs them."""
    return [SPREAD[i % len(SPREAD)] for i in range(count)]


def make_mixed(root, scale):
    pools = Pools(1)
    rng = random.Random(2)
    count = max(14, int(5000 * scale))
    groups = {}
    owners = spread(count)
    for i in range(count):
        # sizes spread over 1 KB to 480 KB, about 37.8 KB on average (189 MB in 5,000 files)
        size = int(min(480 * 1024, max(1024, rng.lognormvariate(9.82, 1.2))))
        folder = "files/m/%s/d%03d" % (owners[i], i // len(SPREAD) // 100)
        write_file(os.path.join(root, folder, "f%05d.bin" % i), pools.cut(i % 3, size, i))
    for owner in sorted(set(owners)):
        slot = 15 if owner == "qvdoc_tess_eng" else 1
        groups[owner] = [("files/m/%s" % owner, "m%s\\" % owner if slot == 1 else "m\\", slot)]
    tiny_builtins(root, groups, 13)
    return groups


def make_small(root, scale):
    pools = Pools(3)
    rng = random.Random(4)
    count = max(14, int(50000 * scale))
    groups = {}
    owners = spread(count)
    for i in range(count):
        size = rng.randint(1024, 8192)
        folder = "files/s/%s/d%03d" % (owners[i], i // len(SPREAD) // 250)
        write_file(os.path.join(root, folder, "p%05d.htm" % i), pools.cut(i % 2, size, i))
    for owner in sorted(set(owners)):
        slot = 15 if owner == "qvdoc_tess_eng" else 1
        groups[owner] = [("files/s/%s" % owner, "s%s\\" % owner if slot == 1 else "s\\", slot)]
    tiny_builtins(root, groups, 13)
    return groups


def make_big(root, scale):
    pools = Pools(5)
    size = max(1 << 20, int(100000000 * scale))
    groups = {}
    for i, owner in enumerate(("0", "1", "qvdoc_tess_eng", "qvdoc_tess_eng")):
        path = os.path.join(root, "files", "big", owner, "big%d.dat" % i)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            written = 0
            chunk = 0
            while written < size:
                # text, binary and random in turns of 1 MiB
                piece = pools.cut(chunk % 3, min(1 << 20, size - written), chunk + i)
                f.write(piece)
                written += len(piece)
                chunk += 1
        slot = 15 if owner == "qvdoc_tess_eng" else 1
        groups.setdefault(owner, [("files/big/%s" % owner, "big\\", slot)])
    tiny_builtins(root, groups, 2)
    return groups


MAKERS = {"mixed": make_mixed, "small": make_small, "big": make_big}


def product_source(cache, name, scale, component):
    """The manifest of a generated product, made once per scale. Install registers the
    product's component: the sample's, built for this machine, goes into package 0."""
    root = os.path.join(cache, "src-%s-%g" % (name, scale))
    manifest = os.path.join(root, "manifest.json")
    if not os.path.exists(manifest):
        shutil.rmtree(root, ignore_errors=True)
        groups = MAKERS[name](root, scale)
        os.makedirs(os.path.join(root, "files", "component"))
        shutil.copy(component, os.path.join(root, "files", "component"))
        groups["0"].append(("files/component", "", 1))
        with open(manifest + ".part", "w") as f:
            json.dump(manifest_for(groups), f, indent=1)
        os.rename(manifest + ".part", manifest)
    return manifest


def product_build(source, cache, name, manifest, folder="build"):
    """A Release build of setup_tess and pack_tess with this product compiled in."""
    build = os.path.join(cache, "%s-%s" % (folder, name))
    options = ["-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_C_COMPILER=clang",
               "-DCMAKE_CXX_COMPILER=clang++", "-DTESS_WERROR=ON"]
    if manifest:
        options.append("-DTESS_PRODUCT_MANIFEST=" + manifest)
    subprocess.run(["cmake", "-S", source, "-B", build, "-G", "Ninja"] + options, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j6", "--target", "setup_tess", "pack_tess"],
                   check=True, stdout=subprocess.DEVNULL)
    return build


# ---------------------------------------------------------------------------------------------
# Runs


def fresh_drive(drive):
    shutil.rmtree(drive, ignore_errors=True)
    for windows in (DESKTOP, QUICK_LAUNCH):
        os.makedirs(os.path.join(drive, *windows[3:].split("\\")))


def program_env(drive, work, action, threads=None):
    env = dict((k, v) for k, v in os.environ.items() if not k.startswith("TESS_"))
    keys = os.path.join(work, action + ".keys")
    with open(keys, "w") as f:
        f.write(KEYS[action])
    transcript = os.path.join(work, action + ".transcript")
    if os.path.exists(transcript):
        os.remove(transcript)
    env.update({"TESS_DISPLAY": "script", "TESS_DRIVE_C": drive, "TESS_DESKTOP_DIR": DESKTOP,
                "TESS_APPDATA_DIR": APPDATA, "TZ": "UTC", "TESS_KEYS": keys,
                "TESS_TRANSCRIPT": transcript})
    if threads is not None:
        env["TESS_THREADS"] = str(threads)
    return env, transcript


def timed(argv, env=None):
    """Seconds from the start to the exit, and the peak resident MiB of the process and of what
    it waited for. /usr/bin/time reads the peak: a child of this script would count the
    script's own memory, which the child has until it runs the program."""
    peak_file = os.path.join(TEMP, "peak")
    start = time.monotonic()
    result = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak_file] + argv, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.monotonic() - start
    if result.returncode != 0:
        raise RuntimeError("%s ended with %d" % (" ".join(argv), result.returncode))
    with open(peak_file) as f:
        return seconds, int(f.read().split()[-1]) / 1024.0


def watched(argv, env, transcript):
    """One untimed run: peak RssAnon MiB, peak thread count, seconds to the main menu's line."""
    process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    start = time.monotonic()
    anon = 0
    threads = 0
    menu = None
    status = "/proc/%d/status" % process.pid
    while process.poll() is None:
        try:
            with open(status) as f:
                for line in f:
                    if line.startswith("RssAnon:"):
                        anon = max(anon, int(line.split()[1]))
                    elif line.startswith("Threads:"):
                        threads = max(threads, int(line.split()[1]))
        except (FileNotFoundError, ProcessLookupError):
            pass
        if menu is None and os.path.exists(transcript):
            with open(transcript, errors="replace") as f:
                if MENU_LINE in f.read():
                    menu = time.monotonic() - start
        time.sleep(0.002)
    if process.returncode != 0:
        raise RuntimeError("%s ended with %d" % (argv[-1], process.returncode))
    with open(transcript, errors="replace") as f:
        lines = f.read().splitlines()
    if any(line.startswith("message") for line in lines):
        raise RuntimeError("%s showed a message box: see %s" % (argv[-1], transcript))
    if menu is None:
        menu = float("nan") if not any(MENU_LINE in line for line in lines) else \
            time.monotonic() - start
    return anon / 1024.0, threads, menu


# What one worker holds beside the payload and the content it decodes, from heaptrack's peaks at
# TESS_THREADS=1: libbz2's decoder state at the largest block size (4 bytes per byte of a
# 900,000-byte block, and its tables); per action, Install's write buffer of the file being written
# and Verify's piece of the installed file read back to compare; and the program's own (the
# display's canvas, the package tables, thread stacks, the C library's data), allowed 16 MiB.
BZIP2_DECODER_MIB = (4 * 900000 + 64 * 1024) / MIB
ACTION_BUFFER_MIB = {"install": 64 * 1024 / MIB, "verify": 1.0}
PROGRAM_MIB = 16.0


def one_worker_bound(packed, action):
    """The largest payload and the largest content of what Install and Verify decode (the
    built-in packages, the English documentation and the tutorial), the decoder's state, the
    action's file buffer and the program's own."""
    with open(os.path.join(packed, "packages.json")) as f:
        packages = json.load(f)
    descriptors = list(packages["builtin"])
    for name in ("qvdoc_tess_eng", "qvtutor_tess"):
        descriptors += packages["files"].get(name, [])
    payload = max(d["payloadSize"] for d in descriptors)
    content = max(d["unpackedSize"] for d in descriptors)
    return (payload + content) / MIB + BZIP2_DECODER_MIB + ACTION_BUFFER_MIB[action] + PROGRAM_MIB


def files_below(folder):
    return sum(len(names) for _, _, names in os.walk(folder))


def strace_calls(argv, env, out):
    """All system calls and the futex waits among them, of the process and its threads."""
    subprocess.run(["strace", "-f", "-c", "-o", out, "--"] + argv, env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    total = futex = 0
    with open(out) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 5 and fields[-1] == "total":
                total = int(fields[3])
            elif fields and fields[-1] == "futex":
                futex = int(fields[3])
    return total, futex


class Product:
    def __init__(self, name, build, manifest, work):
        self.name = name
        self.build = build
        self.manifest = manifest
        self.work = work
        self.program = os.path.join(build, "bin", "setup_tess")
        self.pack_tess = os.path.join(build, "bin", "pack_tess")
        self.packed = os.path.join(build, "product", "packed")
        self.drive = os.path.join(work, "drive")
        self.extracted = os.path.join(work, "extracted")
        self.archive = os.path.join(work, "installed.tar.bz2")
        self.plain = os.path.join(work, "installed.tar")
        self.before = None  # the baseline build's setup_tess, when there is one

    def references(self):
        """The installed tree as the references' archives, made once from a fresh Install."""
        if os.path.exists(self.archive) and os.path.exists(self.plain):
            return
        fresh_drive(self.drive)
        env, _ = program_env(self.drive, self.work, "install")
        timed([self.program], env)
        subprocess.run(["tar", "-I", "lbzip2", "-cf", self.archive + ".part", "-C", self.drive,
                        "vad"], check=True)
        os.rename(self.archive + ".part", self.archive)
        subprocess.run(["tar", "-cf", self.plain, "-C", self.drive, "vad"], check=True)

    def source_files(self):
        return os.path.dirname(self.manifest)


def measure(product, taskset, runs, pack):
    """Best-of times of ours and of every reference, interleaved round by round."""
    pre = ["taskset", "-c", "0,1"] if taskset else []
    p = product

    def clean(folder):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)

    commands = []  # (row, label, prepare, argv, env)
    commands.append(("install", "ours", lambda: None, None, None))
    if p.before:
        commands.append(("install", "before", lambda: None, None, None))
    commands.append(("install", "tar -xjf", lambda: clean(p.extracted),
                     pre + ["tar", "-xjf", p.archive, "-C", p.extracted], None))
    commands.append(("install", "tar -I lbzip2 -xf", lambda: clean(p.extracted),
                     pre + ["tar", "-I", "lbzip2", "-xf", p.archive, "-C", p.extracted], None))
    if p.name == "small":
        commands.append(("install", "tar -xf", lambda: clean(p.extracted),
                         pre + ["tar", "-xf", p.plain, "-C", p.extracted], None))
    commands.append(("verify", "ours", lambda: None, None, None))
    if p.before:
        commands.append(("verify", "before", lambda: None, None, None))
    commands.append(("verify", "tar -jdf", lambda: None,
                     pre + ["tar", "-jdf", p.archive, "-C", p.drive], None))
    commands.append(("verify", "tar -I lbzip2 -df", lambda: None,
                     pre + ["tar", "-I", "lbzip2", "-df", p.archive, "-C", p.drive], None))
    packed_again = os.path.join(p.work, "packed-again")
    source_tar = os.path.join(p.work, "source.tar.bz2")
    if pack:
        commands.append(("pack", "ours", lambda: shutil.rmtree(packed_again, ignore_errors=True),
                         pre + [p.pack_tess, "build", p.manifest, packed_again], None))
        commands.append(("pack", "tar -I lbzip2 -cf", lambda: None,
                         pre + ["tar", "-I", "lbzip2", "-cf", source_tar, "-C", p.source_files(),
                                "."], None))
    times = {}
    rss = {}
    for _ in range(runs):
        for row, label, prepare, argv, env in commands:
            if label in ("ours", "before") and row in ("install", "verify"):
                if row == "install":
                    fresh_drive(p.drive)
                env, _ = program_env(p.drive, p.work, row)
                argv = pre + [p.program if label == "ours" else p.before]
            prepare()
            seconds, peak = timed(argv, env)
            key = (row, label)
            times[key] = min(times.get(key, seconds), seconds)
            rss[key] = max(rss.get(key, 0.0), peak)
    # Untimed: memory, threads and the menu, with the default workers and with one.
    watch = {}
    programs = [("ours", p.program)] + ([("before", p.before)] if p.before else [])
    for threads in (None, 1):
        for who, program in programs:
            for row in ("install", "verify"):
                if row == "install":
                    fresh_drive(p.drive)
                env, transcript = program_env(p.drive, p.work, row, threads)
                watch[(who, row, threads)] = watched(pre + [program], env, transcript)
    return times, rss, watch


def syscalls_per_file(product, program):
    p = product
    fresh_drive(p.drive)
    env, _ = program_env(p.drive, p.work, "install")
    ours = strace_calls([program], env, os.path.join(p.work, os.path.basename(os.path.dirname(
        os.path.dirname(program))) + ".strace"))
    files = files_below(os.path.join(p.drive, "vad"))
    shutil.rmtree(p.extracted, ignore_errors=True)
    os.makedirs(p.extracted)
    tar = strace_calls(["tar", "-xf", p.plain, "-C", p.extracted],
                       None, os.path.join(p.work, "tar.strace"))
    return files, ours, tar


def ratio(a, b):
    return a / b if b > 0 else float("nan")


def report(name, files, results, packed, cores):
    print("\n%s (%d files installed)" % (name, files))
    print("  %-8s %-20s %28s %28s" % ("", "reference", "all %d CPUs: ours/ref = ratio" % cores,
                                      "taskset -c 0,1: ours/ref = ratio"))
    wide, narrow = results[False], results[True]
    for (row, label) in wide[0]:
        if label in ("ours", "before"):
            continue
        for who in ("ours", "before"):
            if (row, who) not in wide[0]:
                continue
            a, b = wide[0][(row, who)], wide[0][(row, label)]
            c, d = narrow[0][(row, who)], narrow[0][(row, label)]
            print("  %-8s %-20s %8.3f/%8.3f = %6.2f %8.3f/%8.3f = %6.2f" %
                  (row if who == "ours" else "  before", label, a, b, ratio(a, b), c, d,
                   ratio(c, d)))
    for taskset in (False, True):
        times, rss, watch = results[taskset]
        where = "taskset -c 0,1" if taskset else "all %d CPUs" % cores
        for row in ("install", "verify"):
            bound = one_worker_bound(packed, row)
            for who in ("ours", "before"):
                if (who, row, None) not in watch:
                    continue
                heap, threads, menu = watch[(who, row, None)]
                heap1, _, menu1 = watch[(who, row, 1)]
                print("  %-8s %s: peak heap %.1f MiB (%s the %.0f MiB budget), %d threads, menu "
                      "at %.3f s; one worker: %.1f MiB (%s the %.1f MiB bound), menu at %.3f s" %
                      (row if who == "ours" else "  before", where, heap,
                       "within" if heap <= BUDGET_MIB else "OVER", BUDGET_MIB, threads, menu,
                       heap1, "within" if heap1 <= bound else "OVER", bound, menu1))
        if ("pack", "ours") in rss:
            ours, ref = rss[("pack", "ours")], rss[("pack", "tar -I lbzip2 -cf")]
            print("  pack     %s: peak RSS %.0f MiB against lbzip2's %.0f MiB = %.2f" %
                  (where, ours, ref, ratio(ours, ref)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--products", default="sample,mixed,small,big")
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--cache", default=os.path.join(REPO, "build", "bench-cache"))
    parser.add_argument("--source", default=REPO)
    parser.add_argument("--baseline", default=None)
    parser.add_argument("--skip-pack", action="store_true")
    args = parser.parse_args()
    for tool in ("tar", "lbzip2", "bzip2", "strace", "taskset", "cmake", "/usr/bin/time"):
        if shutil.which(tool) is None:
            sys.exit("%s is missing: scripts/install-deps.sh installs it" % tool)
    cache = os.path.abspath(args.cache)
    source = os.path.abspath(args.source)
    os.makedirs(cache, exist_ok=True)
    cores = len(os.sched_getaffinity(0))
    products = []
    # The sample's build comes first: the generated products take its component.
    sample_build = product_build(source, cache, "sample", None)
    component = os.path.join(sample_build, "product", "sample", "files", "0", "component",
                             "zylrend.ax")
    for name in args.products.split(","):
        suffix = name if name == "sample" else "%s-%g" % (name, args.scale)
        if name == "sample":
            build = sample_build
            manifest = os.path.join(build, "product", "sample", "manifest.json")
        else:
            manifest = product_source(cache, name, args.scale, component)
            build = product_build(source, cache, suffix, manifest)
        work = os.path.join(cache, "work-" + suffix)
        os.makedirs(work, exist_ok=True)
        product = Product(name, build, manifest, work)
        if args.baseline:
            before = product_build(os.path.abspath(args.baseline), cache, suffix,
                                   None if name == "sample" else manifest, "baseline")
            product.before = os.path.join(before, "bin", "setup_tess")
        product.references()
        products.append(product)
    print("whole processes, best of %d, interleaved; %s; scale %g" %
          (args.runs, time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), args.scale))
    for product in products:
        results = {t: measure(product, t, args.runs, not args.skip_pack) for t in (False, True)}
        files = files_below(os.path.join(product.drive, "vad"))
        report(product.name, files, results, product.packed, cores)
        if product.name == "small":
            for who, program in (("ours", product.program), ("before", product.before)):
                if program is None:
                    continue
                files, ours, tar = syscalls_per_file(product, program)
                tar_files = files_below(product.extracted)
                print("  system calls per installed file, %s: %.1f (%.1f without futex waits); "
                      "tar -xf %.1f (%.1f)" %
                      (who, ours[0] / files, (ours[0] - ours[1]) / files, tar[0] / tar_files,
                       (tar[0] - tar[1]) / tar_files))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        shutil.rmtree(TEMP, ignore_errors=True)
