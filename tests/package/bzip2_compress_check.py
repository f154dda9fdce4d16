#!/usr/bin/python3
"""Holds the block-parallel bzip2 compressor against Python's bz2 (its output decompresses to the
input) and against libbz2's one-shot BZ2_bzBuffToBuffCompress called through ctypes (its output
is that stream, byte for byte), for inputs of several blocks.

Usage: bzip2_compress_check.py PATH_TO_bzip2_compress_tool
"""

import bz2
import ctypes
import ctypes.util
import random
import subprocess
import sys

BLOCK = 9 * 100000 - 19  # run-length coded bytes after which a level 9 block closes

rng = random.Random(20261218)


def no_runs(size):
    """Bytes with no four equal in a row, so that each codes as one byte."""
    out = bytearray(rng.randbytes(size))
    for i in range(3, size):
        if out[i] == out[i - 1] == out[i - 2] == out[i - 3]:
            out[i] ^= 1
    return bytes(out)


def cases():
    text = b"".join(b"%d: the operator chose language %d\r\n" % (i, i % 7) for i in range(120000))
    yield "text", text
    yield "zeros", bytes(50_000_000)
    for blocks in (1, 2, 3):
        yield "%d blocks + 2" % blocks, no_runs(blocks * BLOCK + 2)
    mixed = bytearray()
    while len(mixed) < 3 * BLOCK:
        mixed += bytes([rng.randrange(4)]) * rng.choice([1, 2, 3, 4, 5, 250, 255, 256, 300])
    yield "runs", bytes(mixed)
    yield "run at the boundary", no_runs(BLOCK - 2) + b"\x07" * 258 + no_runs(5000)


def one_shot(libbz2, data):
    capacity = len(data) + len(data) // 100 + 600
    out = ctypes.create_string_buffer(capacity)
    length = ctypes.c_uint(capacity)
    rc = libbz2.BZ2_bzBuffToBuffCompress(out, ctypes.byref(length), data, len(data), 9, 0, 0)
    if rc != 0:
        raise RuntimeError("libbz2 answered %d" % rc)
    return out.raw[:length.value]


def main():
    libbz2 = ctypes.CDLL(ctypes.util.find_library("bz2") or "libbz2.so.1.0")
    failures = 0
    count = 0
    for name, data in cases():
        for threads in ("1", "5"):
            count += 1
            stream = subprocess.run([sys.argv[1], threads], input=data, capture_output=True,
                                    check=True).stdout
            if bz2.decompress(stream) != data:
                failures += 1
                print("MISMATCH: bz2 does not give back %s (%s threads)" % (name, threads))
            elif stream != one_shot(libbz2, data):
                failures += 1
                print("MISMATCH: %s differs from libbz2's one-shot stream (%s threads)"
                      % (name, threads))
    print("%d cases, %d mismatches" % (count, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
