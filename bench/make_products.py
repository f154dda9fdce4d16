#!/usr/bin/python3
"""Writes a synthetic product for timing pack_tess: its files and a pack_tess manifest.

    bench/make_products.py KIND OUTDIR [--scale S] [--seed N]

KIND:
    mixed  5,000 files of 1 kB to 150 kB, about 180 MB in all, text, random and low-entropy bytes
    small  50,000 files of 1 to 8 kB
    big    four files of 100,000,000 bytes, each a run of 1 MB pieces of the three kinds

--scale multiplies the file count (the sizes of `big`'s files instead). OUTDIR gets files/ (what
to time `tar -cf` on) and manifest.json: every built-in package 0-15 gets one file of its own, the
rest go round-robin to the four package files. The same seed gives the same bytes.
"""

import argparse
import json
import os
import random

PACKAGE_FILES = ["qvdoc_tess_eng", "qvdoc_tess_spa", "qvdemodb_tess", "qvtutor_tess"]
WORDS = (b"the of and install setup file folder window program data value table index read "
         b"write open close option user system version update help tutorial demo record "
         b"page chapter section figure example note warning error message button menu").split()
TIME = 1699963200


class Content:
    """Pieces of three kinds, so a payload's blocks compress anywhere from 1:1 to about 1:8."""

    def __init__(self, rng):
        self.rng = rng
        text = bytearray()
        while len(text) < 4 << 20:
            line = b" ".join(rng.choice(WORDS) for _ in range(rng.randint(4, 14)))
            text += line.capitalize() + b".\r\n"
        self.text = bytes(text)

    def piece(self, size):
        kind = self.rng.randrange(3)
        if kind == 0:
            start = self.rng.randrange(len(self.text) - size)
            return self.text[start:start + size]
        if kind == 1:
            return self.rng.randbytes(size)
        alphabet = self.rng.randbytes(16)
        return self.rng.randbytes(size).translate(bytes(alphabet[i & 15] for i in range(256)))

    def file(self, size, piece=1 << 20):
        return b"".join(self.piece(min(piece, size - at)) for at in range(0, size, piece))


def sizes(kind, scale, rng):
    if kind == "big":
        return [int(100_000_000 * scale)] * 4
    if kind == "small":
        return [rng.randint(1024, 8192) for _ in range(int(50_000 * scale))]
    # Mixed: most files small, a tail of larger ones; about 180 MB at scale 1.
    return [int(rng.paretovariate(1.2) * 14_200) % 150_000 + 1024 for _ in range(int(5_000 * scale))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=["mixed", "small", "big"])
    parser.add_argument("outdir")
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    content = Content(rng)
    files_dir = os.path.join(args.outdir, "files")
    os.makedirs(files_dir, exist_ok=True)
    builtin = {str(n): [] for n in range(16)}
    packages = {name: [] for name in PACKAGE_FILES}
    for n in range(16):
        # The built-in packages are small in every product, as the installer carries them.
        sizes_list = [rng.randint(2048, 65536)]
        name = f"builtin{n:02}.bin"
        with open(os.path.join(files_dir, name), "wb") as out:
            out.write(content.file(sizes_list[0]))
        builtin[str(n)].append({"source": "files/" + name, "slot": 1, "time": TIME})
    for index, size in enumerate(sizes(args.kind, args.scale, rng)):
        name = f"f{index:06}.dat"
        with open(os.path.join(files_dir, name), "wb") as out:
            out.write(content.file(size))
        entry = {"source": "files/" + name, "name": f"doc\\{name}", "slot": 3, "time": TIME}
        packages[PACKAGE_FILES[index % len(PACKAGE_FILES)]].append(entry)
    manifest = {"builtin": builtin, "files": {k: v for k, v in packages.items() if v}}
    with open(os.path.join(args.outdir, "manifest.json"), "w") as out:
        json.dump(manifest, out, indent=1)


if __name__ == "__main__":
    main()
