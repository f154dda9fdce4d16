#!/usr/bin/python3
"""Holds our MD5, Blowfish-CBC and payload codec against independent implementations: hashlib,
bz2 and pycryptodome. pycryptodome packs each 32-bit half big-endian, the package format
little-endian, so every 4-byte word is byte-swapped on the way in and out.

Usage: oracle_check.py PATH_TO_package_oracle_tool
"""

import bz2
import hashlib
import random
import struct
import subprocess
import sys

from Cryptodome.Cipher import Blowfish

rng = random.Random(20231114)


def hexof(data):
    return data.hex() if data else "-"


def swap_words(data):
    return b"".join(data[i : i + 4][::-1] for i in range(0, len(data), 4))


def bf_cbc(encrypt, key, iv, data):
    cipher = Blowfish.new(key, Blowfish.MODE_CBC, iv=swap_words(iv))
    op = cipher.encrypt if encrypt else cipher.decrypt
    return swap_words(op(swap_words(data)))


def make_content(records):
    out = b""
    for name, slot, when, data in records:
        out += struct.pack("<IIB", 10 + len(name) + len(data), when, slot) + name + b"\0" + data
    return out


def random_content():
    records = []
    for i in range(rng.randint(1, 6)):
        name = b"dir%d\\file%d.txt" % (rng.randint(0, 9), i)
        if rng.random() < 0.5:
            data = b"line %d of text\r\n" % i * rng.randint(0, 200)
        else:
            data = bytes(rng.getrandbits(8) for _ in range(rng.randint(0, 300)))
        records.append((name, rng.randint(0, 255), rng.getrandbits(32), data))
    return make_content(records)


def python_encode(content, key, iv):
    stream = bz2.compress(content, 9)
    if len(stream) >= len(content):
        stream = content
    framed = len(stream) + 4
    padding = (8 - framed % 8) % 8
    plain = stream + bytes(rng.getrandbits(8) for _ in range(padding)) + struct.pack("<I", len(stream))
    payload = bf_cbc(True, key, iv, plain)
    return payload, hashlib.md5(payload).digest()


def python_decode(payload, digest, key, iv, unpacked):
    assert hashlib.md5(payload).digest() == digest, "digest"
    plain = bf_cbc(False, key, iv, payload)
    (n,) = struct.unpack("<I", plain[-4:])
    assert n <= len(plain) - 4 and len(plain) - 4 - n <= 7, "frame"
    return plain[:n] if n == unpacked else bz2.decompress(plain[:n])


def build_cases():
    cases = []  # (command line, check(answer) -> error text or None)
    for _ in range(200):
        data = bytes(rng.getrandbits(8) for _ in range(rng.randint(0, 3000)))
        want = hashlib.md5(data).hexdigest()
        cases.append(("md5 " + hexof(data), lambda a, w=want: None if a == w else "md5 " + w))
    for _ in range(200):
        key = bytes(rng.getrandbits(8) for _ in range(rng.choice([32, 32, 4, 8, 16, 56])))
        iv = bytes(rng.getrandbits(8) for _ in range(8))
        data = bytes(rng.getrandbits(8) for _ in range(8 * rng.randint(0, 200)))
        enc = bf_cbc(True, key, iv, data)
        cases.append(("bfenc %s %s %s" % (key.hex(), iv.hex(), hexof(data)),
                      lambda a, w=hexof(enc): None if a == w else "bfenc"))
        cases.append(("bfdec %s %s %s" % (key.hex(), iv.hex(), hexof(enc)),
                      lambda a, w=hexof(data): None if a == w else "bfdec"))
    for _ in range(60):
        key = bytes(rng.getrandbits(8) for _ in range(32))
        iv = bytes(rng.getrandbits(8) for _ in range(8))
        content = random_content()
        payload, digest = python_encode(content, key, iv)
        want = "ok %d %s" % (content_count(content), content.hex())
        cases.append(("decode %s %s %s %d %s" % (digest.hex(), key.hex(), iv.hex(), len(content),
                                                  payload.hex()),
                      lambda a, w=want: None if a == w else "decode of a Python payload"))

        def check_encode(answer, key=key, iv=iv, content=content):
            parts = answer.split()
            if len(parts) != 3:
                return "encode answered " + answer
            payload, digest = bytes.fromhex(parts[0]), bytes.fromhex(parts[1])
            if int(parts[2]) != len(content) or len(payload) % 8:
                return "encode sizes"
            if python_decode(payload, digest, key, iv, len(content)) != content:
                return "Python decode of our payload"
            return None

        cases.append(("encode %s %s %s" % (key.hex(), iv.hex(), content.hex()), check_encode))
    return cases


def text(size):
    words = [b"volume ", b"render ", b"slice ", b"probe ", b"gain ", b"\r\n", b"study "]
    out = b"".join(rng.choice(words) for _ in range(size // 5))
    return out[:size]


def python_streams():
    """Multi-block bzip2 streams from Python's encoder, whole and fed in pieces."""
    streams = []
    for level, size in ((1, 250000), (2, 450000), (1, 120000)):
        data = text(size)
        streams.append((data, bz2.compress(data, level)))
    data = bytes(rng.getrandbits(8) for _ in range(230000))
    streams.append((data, bz2.compress(data, 1)))
    data = b"".join(bytes([rng.randrange(4)]) * rng.randint(1, 300) for _ in range(30000))
    compressor = bz2.BZ2Compressor(1)
    pieces = [compressor.compress(data[i : i + 77777]) for i in range(0, len(data), 77777)]
    streams.append((data, b"".join(pieces) + compressor.flush()))
    return streams


def block_cases():
    cases = []
    for data, stream in python_streams():
        cases.append(("blocks %d %s" % (len(data), stream.hex()),
                      lambda a, w="apart " + data.hex(): None if a == w else "blocks apart"))
        # A payload of several blocks through the whole decode, as the installer loads it.
        key = bytes(rng.getrandbits(8) for _ in range(32))
        iv = bytes(rng.getrandbits(8) for _ in range(8))
        content = make_content([(b"big.bin", 1, 7, data)])
        payload, digest = python_encode(content, key, iv)
        want = "ok 1 " + content.hex()
        cases.append(("decode %s %s %s %d %s" % (digest.hex(), key.hex(), iv.hex(), len(content),
                                                  payload.hex()),
                      lambda a, w=want: None if a == w else "decode of a multi-block payload"))
    # One block only, and a damaged block: not taken apart (the one-shot decode answers).
    data = text(50000)
    cases.append(("blocks %d %s" % (len(data), bz2.compress(data, 1).hex()),
                  lambda a: None if a == "declined" else "one block taken apart"))
    data = text(250000)
    bad = bytearray(bz2.compress(data, 1))
    bad[len(bad) // 2] ^= 0x10
    cases.append(("blocks %d %s" % (len(data), bytes(bad).hex()),
                  lambda a: None if a == "declined" else "damaged stream taken apart"))
    return cases


def split_cases():
    """Payloads large enough to be deciphered and searched in chunks on several threads."""
    cases = []
    chunk = 256 * 1024
    for size, threads in ((2 * chunk + 8, 2), (5 * chunk - 40, 3), (9 * chunk + 24, 15)):
        key = rng.randbytes(32)
        iv = rng.randbytes(8)
        plain = rng.randbytes(size)
        enc = bf_cbc(True, key, iv, plain)
        cases.append(("bfdecon %d %s %s %s" % (threads, key.hex(), iv.hex(), enc.hex()),
                      lambda a, w=plain.hex(): None if a == w else "bfdecon"))
    magic = format(0x314159265359, "048b")
    streams = [bz2.compress(rng.randbytes(1300000), 1)]
    planted = bytearray(rng.randbytes(3 * chunk))
    bits = len(planted) * 8
    for _ in range(40):  # magics at random bit offsets, some across any chunk's edge
        at = rng.randrange(bits - 48)
        value = int.from_bytes(planted, "big")
        value &= ~(((1 << 48) - 1) << (bits - 48 - at))
        value |= 0x314159265359 << (bits - 48 - at)
        planted = bytearray(value.to_bytes(len(planted), "big"))
    streams.append(bytes(planted))
    for data in streams:
        text = format(int.from_bytes(data, "big"), "0%db" % (len(data) * 8))
        found, at = [], text.find(magic)
        while at >= 0:
            found.append(at)
            at = text.find(magic, at + 1)
        want = " ".join(map(str, found)) or "-"
        for threads in (2, 7, 15):
            cases.append(("magics %d %s" % (threads, data.hex()),
                          lambda a, w=want: None if a == w else "magics"))
    return cases


def lane_cases():
    """MD5 of every short length; deciphering, which takes several blocks at a time, at every
    length around those groups, and on ciphertexts off a 4-byte boundary in the tool's buffer."""
    cases = []
    lanes = random.Random(8)
    for length in range(0, 200):  # MD5 of every length over three blocks and their padding
        data = lanes.randbytes(length)
        want = hashlib.md5(data).hexdigest()
        cases.append(("md5 " + hexof(data), lambda a, w=want: None if a == w else "md5 " + w))
    for blocks in list(range(0, 18)) + [23, 24, 25, 31, 32, 33, 63, 64, 65]:
        key = lanes.randbytes(lanes.choice([32, 8, 56]))
        iv = lanes.randbytes(8)
        plain = lanes.randbytes(8 * blocks)
        enc = bf_cbc(True, key, iv, plain)
        cases.append(("bfdec %s %s %s" % (key.hex(), iv.hex(), hexof(enc)),
                      lambda a, w=hexof(plain): None if a == w else "bfdec"))
        cases.append(("bfdecat %d %s %s %s" % (blocks % 7 + 1, key.hex(), iv.hex(), hexof(enc)),
                      lambda a, w=hexof(plain): None if a == w else "bfdecat"))
    return cases


def content_count(content):
    count, at = 0, 0
    while at < len(content):
        (length,) = struct.unpack("<I", content[at : at + 4])
        at += length
        count += 1
    return count


def main():
    cases = build_cases() + block_cases() + split_cases() + lane_cases()
    tool = subprocess.run([sys.argv[1]], input="\n".join(c for c, _ in cases) + "\n",
                          capture_output=True, text=True, check=True)
    answers = tool.stdout.splitlines()
    if len(answers) != len(cases):
        print("expected %d answers, got %d" % (len(cases), len(answers)))
        return 1
    failures = 0
    for (command, check), answer in zip(cases, answers):
        problem = check(answer)
        if problem:
            failures += 1
            print("MISMATCH (%s): %s -> %s" % (problem, command[:80], answer[:80]))
    print("%d cases, %d mismatches" % (len(cases), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
