#!/usr/bin/python3
"""`pack_tess build` against `tar -I lbzip2 -cf` of the same files: wall time as a ratio (ours /
tar's, below 1 is faster) and peak RSS of each, from /usr/bin/time -v. Runs alternate between the
two, best of RUNS each, so a busy machine weighs on both alike. By hand, not CI.

    bench/pack_tess_bench.py PACK_TESS PRODUCT_DIR... [--runs N] [--baseline OTHER_PACK_TESS]...

PRODUCT_DIR holds manifest.json and, in files/, every source it names (bench/make_products.py
writes such folders, as does product/sample/generate.py --out DIR); tar archives files/. --baseline times another pack_tess in the same rounds
(repeat it for more) and checks that all write the same bytes for the same key file.
"""

import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile


def timed(command, cwd=None):
    """Wall seconds and peak RSS (MiB) of one run of `command`."""
    result = subprocess.run(["/usr/bin/time", "-v"] + command, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit(f"{command[0]} failed:\n{result.stderr}")
    wall = re.search(r"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)", result.stderr)
    hours, minutes, seconds = wall.groups()
    rss = re.search(r"Maximum resident set size \(kbytes\): (\d+)", result.stderr)
    return (int(hours or 0) * 3600 + int(minutes) * 60 + float(seconds), int(rss.group(1)) / 1024)


def digests(folder):
    return {name: hashlib.sha256(open(os.path.join(folder, name), "rb").read()).hexdigest()
            for name in sorted(os.listdir(folder))}


def key_file(scratch):
    """A fixed key file, so that two packers' bytes can be compared."""
    key = os.path.join(scratch, "keys.bin")
    with open(key, "wb") as out:
        out.write(bytes(range(40)))
    return key


def bench(product, packers, runs, scratch):
    manifest = os.path.join(product, "manifest.json")
    key = key_file(scratch)
    out = os.path.join(scratch, "out")
    archive = os.path.join(scratch, "product.tar.bz2")
    commands = {"tar -I lbzip2": ["tar", "-I", "lbzip2", "-cf", archive, "files"]}
    for label, packer in packers.items():
        commands[label] = [packer, "build", manifest, out, "--key-file", key]
    best = {label: (float("inf"), 0.0) for label in commands}
    for _ in range(runs):
        for label, command in commands.items():
            shutil.rmtree(out, ignore_errors=True)
            wall, rss = timed(command, cwd=product)
            if label != "tar -I lbzip2":
                # Every packer writes to the same OUTDIR: its path is in builtin_payloads.S.
                shutil.rmtree(os.path.join(scratch, label), ignore_errors=True)
                os.rename(out, os.path.join(scratch, label))
            best[label] = (min(best[label][0], wall), max(best[label][1], rss))
    outputs = [digests(os.path.join(scratch, label)) for label in packers]
    same = all(output == outputs[0] for output in outputs)
    tar_wall, tar_rss = best["tar -I lbzip2"]
    print(f"{os.path.basename(product.rstrip('/'))}:")
    for label, (wall, rss) in best.items():
        print(f"  {label:14} {wall:7.2f} s  x{wall / tar_wall:5.2f}  peak {rss:7.1f} MiB"
              f"  x{rss / tar_rss:5.2f}")
    if len(packers) > 1:
        print("  outputs identical" if same else "  OUTPUTS DIFFER")
    return same


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pack_tess")
    parser.add_argument("products", nargs="+")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--baseline", action="append", default=[],
                        help="another pack_tess to time in the same rounds (may be repeated)")
    args = parser.parse_args()
    packers = {"pack_tess": os.path.abspath(args.pack_tess)}
    for i, other in enumerate(args.baseline):
        packers["baseline" if i == 0 else f"baseline {i + 1}"] = os.path.abspath(other)
    same = True
    for product in args.products:
        with tempfile.TemporaryDirectory() as scratch:
            same = bench(os.path.abspath(product), packers, args.runs, scratch) and same
    sys.exit(0 if same else 1)


if __name__ == "__main__":
    main()
