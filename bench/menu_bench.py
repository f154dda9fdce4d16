#!/usr/bin/env python3
"""Start-up against a baseline build: the seconds from the start to the main menu's line, and
to the exit of a Quit at the language question, interleaved.

Each product's Release build of this checkout and of `--baseline` (a checkout of the code it
replaces) are run one after the other, round after round, on all the CPUs the process may use
and under `taskset -c 0,1`; the best and the median of `--runs` rounds are printed, each with the
ratio of ours to the baseline's (a Quit that comes before the workers start is a lucky best). The products and their builds are whole_process_bench.py's, in the same cache.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import whole_process_bench as whole  # noqa: E402

# English, then the menu's last item (Quit); and Quit at the language question itself.
SESSIONS = {"menu": "Enter\nEnd Enter\n", "quit": "End Enter\n"}


def session_env(drive, work, session):
    env, transcript = whole.program_env(drive, work, "install")
    keys = os.path.join(work, session + ".keys")
    with open(keys, "w") as f:
        f.write(SESSIONS[session])
    env["TESS_KEYS"] = keys
    return env, transcript


def menu_seconds(argv, env, transcript):
    """Seconds from the start to the menu's line in the transcript (polled every 2 ms)."""
    process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    start = time.monotonic()
    menu = None
    while process.poll() is None:
        if menu is None and os.path.exists(transcript):
            with open(transcript, errors="replace") as f:
                if whole.MENU_LINE in f.read():
                    menu = time.monotonic() - start
        time.sleep(0.002)
    if process.returncode != 0:
        raise RuntimeError("%s ended with %d" % (argv[-1], process.returncode))
    if menu is None:
        with open(transcript, errors="replace") as f:
            if whole.MENU_LINE not in f.read():
                raise RuntimeError("%s showed no menu: see %s" % (argv[-1], transcript))
        menu = time.monotonic() - start
    return menu


def exit_seconds(argv, env):
    start = time.monotonic()
    result = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if result.returncode != 0:
        raise RuntimeError("%s ended with %d" % (argv[-1], result.returncode))
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--products", default="sample,mixed,big")
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cache", default=os.path.join(whole.REPO, "build", "bench-cache"))
    parser.add_argument("--baseline", required=True)
    args = parser.parse_args()
    cache = os.path.abspath(args.cache)
    os.makedirs(cache, exist_ok=True)
    sample_build = whole.product_build(whole.REPO, cache, "sample", None)
    component = os.path.join(sample_build, "product", "sample", "files", "0", "component",
                             "zylrend.ax")
    programs = []
    for name in args.products.split(","):
        suffix = name if name == "sample" else "%s-%g" % (name, args.scale)
        manifest = None if name == "sample" else whole.product_source(cache, name, args.scale,
                                                                        component)
        ours = sample_build if name == "sample" else whole.product_build(
            whole.REPO, cache, suffix, manifest)
        before = whole.product_build(os.path.abspath(args.baseline), cache, suffix, manifest,
                                     "baseline")
        work = os.path.join(cache, "menu-work-" + suffix)
        os.makedirs(work, exist_ok=True)
        programs.append((name, work, [os.path.join(b, "bin", "setup_tess") for b in (ours,
                                                                                     before)]))
    print("start-up, %d rounds, interleaved; %s; scale %g" %
          (args.runs, time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), args.scale))
    for name, work, pair in programs:
        drive = os.path.join(work, "drive")
        times = {}
        for _ in range(args.runs):
            for cpus in ("all", "0,1"):
                prefix = [] if cpus == "all" else ["taskset", "-c", cpus]
                for session in SESSIONS:
                    for who, program in zip(("ours", "before"), pair):
                        whole.fresh_drive(drive)
                        env, transcript = session_env(drive, work, session)
                        argv = prefix + [program]
                        seconds = (menu_seconds(argv, env, transcript) if session == "menu"
                                   else exit_seconds(argv, env))
                        key = (cpus, session, who)
                        times.setdefault(key, []).append(seconds)
        for cpus in ("all", "0,1"):
            for session, what in (("menu", "to the menu"), ("quit", "Quit at the language")):
                ours, before = times[(cpus, session, "ours")], times[(cpus, session, "before")]
                print("  %-6s cpus %-3s %-21s best: ours %.3f s, before %.3f s, ratio %.2f; "
                      "median: ours %.3f s, before %.3f s, ratio %.2f" %
                      (name, cpus, what, min(ours), min(before), min(ours) / min(before),
                       statistics.median(ours), statistics.median(before),
                       statistics.median(ours) / statistics.median(before)))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        whole.shutil.rmtree(whole.TEMP, ignore_errors=True)
