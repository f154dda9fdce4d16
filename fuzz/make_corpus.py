#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/, one file per seed named by
its SHA-1, from the record and frame formats themselves (struct, bz2), so the seeds do not come
from the code they test. Run from this folder: ./make_corpus.py
Seeds already in a folder are kept; a seed this script no longer makes is removed by hand.
"""

import bz2
import hashlib
import os
import struct


def record(name, data=b"", when=1262304000, slot=1):
    return struct.pack("<IIB", 10 + len(name) + len(data), when, slot) + name + b"\0" + data


def contents():
    text = b"".join(b"line %d of the manual\r\n" % i for i in range(200))
    yield record(b"a")
    yield record(b"qvb.exe", b"MZ" + bytes(60), 1699963200) + record(b"zylrend.ax", bytes(range(256)))
    yield record(b"doc\\manual\\chapter1.txt", text, slot=15) + record(b"DOC\\INDEX.HTM", b"<html>")
    yield record(b"n" * 128, b"x") + record(b"empty.cnf", b"", slot=0)
    yield record(b"..\\escape.txt", b"bad")
    yield record(b"c:\\vad\\abs.txt", b"bad")
    yield record(b"ok.txt", b"data")[:-1]  # a byte short
    yield record(b"ok.txt", b"data") + b"\0"  # a byte long
    yield struct.pack("<IIB", 5, 0, 1) + b"short\0"  # record length below its header


def frame(stream, unpacked):
    padding = (8 - (len(stream) + 4) % 8) % 8
    return struct.pack("<I", unpacked) + stream + bytes(padding) + struct.pack("<I", len(stream))


def payloads(all_contents):
    for content in all_contents[:4]:
        yield frame(bz2.compress(content, 9), len(content))
        yield frame(content, len(content))  # stored
    content = all_contents[2]
    stream = bz2.compress(content, 9)
    yield frame(stream, len(content) + 1)  # unpacks short
    yield frame(stream[: len(stream) // 2], len(content))  # truncated stream
    yield struct.pack("<I", 100) + bytes(12) + struct.pack("<I", 0xFFFFFFF0)  # frame too long
    yield struct.pack("<I", 3) + b"abc" + bytes(9) + struct.pack("<I", 3)  # 9 bytes of padding
    yield struct.pack("<I", 8) + bytes(7)  # not a whole block


def encoder_inputs():
    """Raw inputs for the bzip2 encoder: each is also read as (byte, count) pairs by the target."""
    yield b""
    yield b"x"
    yield bytes(range(256))
    yield b"ab" * 300  # periodic as it is
    yield b"\x00\xff" * 40  # read as pairs: a run of 10,240 zeros, periodic after the first stage
    yield b"a\x03b\x04c\xfe" * 20  # runs of 4, 5 and 255 as pairs
    yield b"".join(b"%d: the operator chose language %d\r\n" % (i, i % 7) for i in range(300))
    yield bytes((i * 37 + (i >> 5)) & 255 for i in range(3000))  # about 3000 values: six tables


def write(folder, seeds):
    # Adds the seeds beside what is there: a folder also keeps the inputs a fuzzing run found and
    # that were committed as replays, which this script cannot make again.
    os.makedirs(folder, exist_ok=True)
    for seed in seeds:
        with open(os.path.join(folder, hashlib.sha1(seed).hexdigest()), "wb") as f:
            f.write(seed)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    all_contents = list(contents())
    write(os.path.join(here, "corpus", "content_walk"), all_contents)
    write(os.path.join(here, "corpus", "payload_decode"), list(payloads(all_contents)))
    write(os.path.join(here, "corpus", "bzip2_encode"), list(encoder_inputs()))


if __name__ == "__main__":
    main()
