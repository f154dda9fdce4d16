#!/usr/bin/python3
"""Install, Verify and pack_tess build against tar and bzip2, in one run, as ratios (ours / the
reference; below 1 is faster than the reference), on all cores and on two (taskset -c 0,1).

    bench/pipeline_bench.py BUILD_DIR [--baseline OTHER_BUILD_DIR]
        BUILD_DIR e.g. build/release (the `release` preset, TESS_BENCH=ON). --baseline also times
        another build's pack_tess and Install on the same products in the same run ("baseline
        pack" and "baseline install" rows), so a change to the packer or to the installer and the
        host it writes through is measured side by side with what it replaces.

This times the engine inside one process (bench/product_bench), from the menu choice, with
TESS_THREADS set, best of two: it reads two to three times more favourably than the program does.
It compares two builds of the engine (--baseline); bench/whole_process_bench.py measures the
program itself against the tools.

Products: the sample the build packed, the sample repeated 16 times, and a product of 30,000 small
documentation files. Install and Verify run the installer's own engine over the packed product
(bench/product_bench: packages 0-12 decoded ahead and written in order, then the documentation and
tutorial package files). References, over the same installed files: `tar -xjf` and
`tar -I lbzip2 -xf` for Install; `bzip2 -dc` of the archive and then `cmp` of every file, done by
one `diff -rq` of the two trees, for Verify; `tar -I lbzip2 -cf` of the product's files for
`pack_tess build`. Each time is the best of two runs. Install and Verify are timed from the
menu choice: packages 0-12 are decoded from start-up on (package 0 for the build stamp, while the
language is chosen), as in the program; the start-up time is printed beside.

Memory: the installer's peak heap (its anonymous resident memory, sampled by product_bench every
millisecond) apart from the built-in payloads, which product_bench maps from their file as the
program carries them mapped with its image; the peak RSS with them is printed beside. The heap is
checked against the decode-ahead budget (256 MiB) on all cores and on two, and, for the sample
and the x16 product, with TESS_THREADS=1 against the one-worker bound: the largest payload, the
largest content and 16 MiB.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

RUNS = 2
BUDGET_MIB = 256.0


def best(command, prepare=None, env=None):
    times = []
    for _ in range(RUNS):
        if prepare:
            prepare()
        start = time.monotonic()
        subprocess.run(command, shell=True, check=True, env=env, stdout=subprocess.DEVNULL)
        times.append(time.monotonic() - start)
    return min(times)


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)


def manifest_x16(sample_manifest, out_dir):
    """Every entry of the sample 16 times, each copy under its own folder name."""
    with open(sample_manifest) as f:
        manifest = json.load(f)
    base = os.path.dirname(os.path.abspath(sample_manifest))
    rel = os.path.relpath(base, out_dir)

    def expanded(entries):
        # dir entries as the files below them, in name order, so that each name can be changed
        result = []
        for entry in entries:
            if "dir" not in entry:
                result.append(entry)
                continue
            top = os.path.join(base, entry["dir"])
            found = []
            for root, _, names in os.walk(top):
                for name in names:
                    found.append(os.path.relpath(os.path.join(root, name), top))
            for relative in sorted(found):
                result.append({"source": os.path.join(entry["dir"], relative),
                               "slot": entry["slot"],
                               "name": entry.get("prefix", "") + relative.replace("/", "\\")})
        return result

    def copies(entries):
        result = []
        for copy in range(16):
            for entry in expanded(entries):
                e = dict(entry)
                prefix = "c%02d\\" % copy
                name = e.get("name", os.path.basename(entry["source"]))
                # A name at the length limit gives up its first characters to the prefix.
                e["name"] = prefix + name[max(0, len(prefix) + len(name) - 128):]
                e["source"] = os.path.join(rel, e["source"])
                result.append(e)
        return result

    manifest.pop("key_file", None)
    manifest["builtin"] = {k: copies(v) for k, v in manifest["builtin"].items()}
    manifest["files"] = {k: copies(v) for k, v in manifest["files"].items()}
    path = os.path.join(out_dir, "manifest.json")
    with open(path, "w") as f:
        json.dump(manifest, f)
    return path


def manifest_small(out_dir, count=30000):
    """One tiny file in each built-in package and `count` small pages of documentation."""
    files = os.path.join(out_dir, "files")
    words = "volume render slice probe gain image study patient press select menu the of".split()
    for n in range(16):
        os.makedirs(os.path.join(files, "b%d" % n), exist_ok=True)
        with open(os.path.join(files, "b%d" % n, "f%d.txt" % n), "w") as f:
            f.write("package %d\n" % n)
    for i in range(count):
        folder = os.path.join(files, "doc", "s%03d" % (i // 300))
        os.makedirs(folder, exist_ok=True)
        text = " ".join(words[(i * 7 + k * 3) % len(words)] for k in range(150 + i % 400))
        with open(os.path.join(folder, "p%05d.htm" % i), "w") as f:
            f.write(text)
    manifest = {
        "builtin": {str(n): [{"dir": "files/b%d" % n, "slot": 1, "prefix": "b%d\\" % n}]
                    for n in range(16)},
        "files": {"qvdoc_tess_eng": [{"dir": "files/doc", "slot": 15}]},
    }
    path = os.path.join(out_dir, "manifest.json")
    with open(path, "w") as f:
        json.dump(manifest, f)
    return path


def source_tree(manifest_path, work):
    """The files the manifest names, as one tree for tar (copies are real bytes, not links)."""
    tree = os.path.join(work, "tree")
    fresh(tree)
    with open(manifest_path) as f:
        manifest = json.load(f)
    base = os.path.dirname(manifest_path)
    groups = list(manifest["builtin"].items()) + list(manifest["files"].items())
    count = 0
    for _, entries in groups:
        for entry in entries:
            if "dir" in entry:
                src = os.path.normpath(os.path.join(base, entry["dir"]))
                for root, _, names in os.walk(src):
                    for name in names:
                        count += 1
                        shutil.copyfile(os.path.join(root, name), os.path.join(tree, "%d" % count))
            else:
                count += 1
                shutil.copyfile(os.path.normpath(os.path.join(base, entry["source"])),
                                os.path.join(tree, "%d" % count))
    return tree


def measure(build, name, manifest, work, env, taskset, baseline=None):
    pack_tess = os.path.join(build, "bin", "pack_tess")
    bench = os.path.join(build, "bench", "product_bench")
    packed = os.path.join(work, "packed")
    drive = os.path.join(work, "drive")
    extracted = os.path.join(work, "extracted")
    archive = os.path.join(work, "installed.tar.bz2")
    pre = "taskset -c 0,1 " if taskset else ""
    rows = []

    pack = best(pre + "%s build %s %s" % (pack_tess, manifest, packed),
                lambda: shutil.rmtree(packed, ignore_errors=True), env)
    tree = source_tree(manifest, work)
    tar_pack = best(pre + "tar -I lbzip2 -cf %s/tree.tar.bz2 -C %s ." % (work, tree), None, env)
    rows.append(("pack_tess build", pack, "tar -I lbzip2 -cf", tar_pack))
    if baseline:
        before = best(pre + "%s build %s %s" % (os.path.join(baseline, "bin", "pack_tess"),
                                                manifest, packed),
                      lambda: shutil.rmtree(packed, ignore_errors=True), env)
        rows.append(("baseline pack", before, "tar -I lbzip2 -cf", tar_pack))
        # The product the rest measures is this build's.
        shutil.rmtree(packed, ignore_errors=True)
        subprocess.run(pre + "%s build %s %s" % (pack_tess, manifest, packed), shell=True,
                       check=True, env=env, stdout=subprocess.DEVNULL)

    def install_once(program=bench):
        fresh(drive)
        return bench_run(pre, program, "install", packed, drive, env)

    baseline_install = None
    if baseline:
        # The same product installed by the other build's engine, before this build's own runs
        # so that the drive ends as this build wrote it.
        other = os.path.join(baseline, "bench", "product_bench")
        baseline_install = min(install_once(other)["seconds"] for _ in range(RUNS))
    installs = [install_once() for _ in range(RUNS)]
    install = min(r["seconds"] for r in installs)
    heap = max(r["heap"] for r in installs)
    rss = max(r["rss"] for r in installs)
    menu = min(r["menu"] for r in installs)
    mapped = installs[0]["mapped"]
    subprocess.run("tar -cjf %s -C %s vad" % (archive, drive), shell=True, check=True)
    files = int(subprocess.run("find %s/vad -type f | wc -l" % drive, shell=True, check=True,
                               capture_output=True, text=True).stdout)
    untar = best(pre + "tar -xjf %s -C %s" % (archive, extracted), lambda: fresh(extracted), env)
    unlbz = best(pre + "tar -I lbzip2 -xf %s -C %s" % (archive, extracted),
                 lambda: fresh(extracted), env)
    rows.append(("install", install, "tar -xjf", untar))
    rows.append(("install", install, "tar -I lbzip2 -xf", unlbz))
    if baseline_install is not None:
        rows.append(("baseline install", baseline_install, "tar -xjf", untar))

    verify_times = []
    for _ in range(RUNS):
        result = bench_run(pre, bench, "verify", packed, drive, env)
        verify_times.append(result["seconds"])
        heap = max(heap, result["heap"])
        rss = max(rss, result["rss"])
    verify = min(verify_times)
    reference = best(pre + "sh -c 'bzip2 -dc %s > /dev/null && diff -rq %s/vad %s/vad'" %
                     (archive, extracted, drive), None, env)
    rows.append(("verify", verify, "bzip2 -dc + cmp", reference))
    return {"name": name, "files": files, "rows": rows, "heap": heap, "rss": rss, "menu": menu,
            "mapped": mapped}


def bench_run(pre, bench, action, packed, drive, env):
    """One product_bench run: its seconds, peak heap, start-up, peak RSS, mapped payloads, bound."""
    out = subprocess.run(pre + "%s %s %s %s" % (bench, action, packed, drive), shell=True,
                         check=True, env=env, capture_output=True, text=True).stdout.split()
    keys = ("seconds", "heap", "menu", "rss", "mapped", "bound")
    return dict(zip(keys, (float(x) for x in out)))


def one_worker_memory(build, work):
    """Install then Verify of the product measure() packed, with TESS_THREADS=1: the peak heap
    of the two and the one-worker bound."""
    bench = os.path.join(build, "bench", "product_bench")
    packed = os.path.join(work, "packed")
    drive = os.path.join(work, "drive")
    env = dict(os.environ)
    env["TESS_THREADS"] = "1"
    fresh(drive)
    runs = [bench_run("", bench, action, packed, drive, env) for action in ("install", "verify")]
    return max(r["heap"] for r in runs), max(r["bound"] for r in runs)


def verdict(value, limit):
    return "within" if value <= limit else "OVER"


def main():
    if len(sys.argv) not in (2, 4) or (len(sys.argv) == 4 and sys.argv[2] != "--baseline"):
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    baseline = os.path.abspath(sys.argv[3]) if len(sys.argv) == 4 else None
    sample = os.path.join(build, "product", "sample", "manifest.json")
    root = tempfile.mkdtemp(prefix="tess-pipeline-bench-")
    try:
        products = []
        for name in ("sample", "sample x16", "30,000 small files"):
            work = os.path.join(root, name.replace(" ", "_").replace(",", ""))
            os.makedirs(work)
            if name == "sample":
                manifest = sample
            elif name == "sample x16":
                manifest = manifest_x16(sample, work)
            else:
                manifest = manifest_small(work)
            products.append((name, manifest, work))
        cores = os.cpu_count()
        results = {}
        for taskset in (False, True):
            env = dict(os.environ)
            env["TESS_THREADS"] = "2" if taskset else str(cores)
            for name, manifest, work in products:
                results[(name, taskset)] = measure(build, name, manifest, work, env, taskset,
                                                   baseline)
        single = {name: one_worker_memory(build, work) for name, _, work in products
                  if name in ("sample", "sample x16")}
        print("%-20s %-17s %-20s %24s %24s" %
              ("product", "ours", "reference", "all %d cores: s / s = ratio" % cores,
               "2 cores: s / s = ratio"))
        for name, _, _ in products:
            wide = results[(name, False)]
            narrow = results[(name, True)]
            label = "%s (%d files)" % (name, wide["files"])
            for (ours, a, ref, b), (_, c, _, d) in zip(wide["rows"], narrow["rows"]):
                print("%-20s %-17s %-20s %8.3f/%7.3f = %5.2f %8.3f/%7.3f = %5.2f" %
                      (label[:20], ours, ref, a, b, a / b, c, d, c / d))
                label = ""
            worst = max(wide["heap"], narrow["heap"])
            print("%-20s peak heap %.1f MiB (all cores), %.1f MiB (2 cores): %s the %.0f MiB "
                  "budget; peak RSS %.1f, %.1f MiB with the built-in payloads (%.1f MiB) mapped" %
                  ("", wide["heap"], narrow["heap"], verdict(worst, BUDGET_MIB), BUDGET_MIB,
                   wide["rss"], narrow["rss"], wide["mapped"]))
            if name in single:
                heap, bound = single[name]
                print("%-20s one worker: peak heap %.1f MiB: %s the %.1f MiB bound (largest "
                      "payload + largest content + 16 MiB)" %
                      ("", heap, verdict(heap, bound), bound))
            print("%-20s start-up to the menu (package 0 decoded) %.3f s, %.3f s" %
                  ("", wide["menu"], narrow["menu"]))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
