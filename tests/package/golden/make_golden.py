#!/usr/bin/python3
"""Makes the golden package files of this folder: one good package file packed by pack_tess with
fixed keys and times, and damaged ones, each showing one fault that the installer must refuse
with its own failure text. The damaged payloads are sealed here with hashlib, pycryptodome and
bz2 alone, and every file is checked with them before it is written, so the set does not rest
on the code it tests. Running it again gives the same bytes.

Usage: make_golden.py PACK_TESS OUTDIR
         OUTDIR receives the .dat files and descriptors.txt (see README.md)
       make_golden.py --check PACK_TESS DIR
         makes them again and fails unless DIR holds exactly those bytes
"""

import bz2
import hashlib
import json
import os
import struct
import subprocess
import sys
import tempfile

try:
    from Cryptodome.Cipher import Blowfish  # Debian's python3-pycryptodome
except ImportError:  # pragma: no cover - the upstream package name
    from Crypto.Cipher import Blowfish

# Test keys, fixed so that the output is reproducible; they protect nothing.
KEY = bytes((0x5A ^ (i * 37)) & 0xFF for i in range(32))
IV = b"golden\x00\x01"
TIME = 1700000000  # 2023-11-14T22:13:20Z

INTRO = b"Welcome to the tutorial. Each lesson takes ten minutes.\r\n" * 6
STEPS = b"".join(b"step %d: open the study, then press F%d\r\n" % (n, n) for n in range(1, 9))
MARK = bytes((n * 73 + 19) & 0xFF for n in range(24))  # does not compress: stored

# The good file: three payloads, two compressed and one stored (payload_size keeps them apart).
GOOD_FILES = [("tutor\\intro.txt", 3, TIME, INTRO),
              ("tutor\\steps.txt", 3, TIME + 60, STEPS),
              ("tutor\\mark.bin", 4, TIME + 120, MARK)]


class GoldenError(Exception):
    pass


def swap_words(data):
    """The format packs each 32-bit half little-endian; pycryptodome packs big-endian."""
    count = len(data) // 4
    return struct.pack(">%dI" % count, *struct.unpack("<%dI" % count, data))


def blowfish(encrypt, key, iv, data):
    cipher = Blowfish.new(key, Blowfish.MODE_CBC, iv=swap_words(iv))
    return swap_words((cipher.encrypt if encrypt else cipher.decrypt)(swap_words(data)))


def record(name, slot, when, data):
    return struct.pack("<IIB", 10 + len(name) + len(data), when, slot) + name + b"\0" + data


def seal(stream, key=KEY, iv=IV, length_field=None):
    """A payload holding `stream` in its frame; `length_field` overrides the frame's length."""
    framed = len(stream) + 4
    plain = stream + bytes((8 - framed % 8) % 8)
    plain += struct.pack("<I", len(stream) if length_field is None else length_field)
    return blowfish(True, key, iv, plain)


def descriptor(payload, unpacked, key=KEY, iv=IV):
    return {"payloadSize": len(payload), "digest": hashlib.md5(payload).hexdigest(),
            "key": key.hex(), "iv": iv.hex(), "unpackedSize": unpacked}


def frame_of(payload, desc):
    """The deciphered frame's stream, or the reason the frame is refused."""
    plain = blowfish(False, bytes.fromhex(desc["key"]), bytes.fromhex(desc["iv"]), payload)
    (length,) = struct.unpack("<I", plain[-4:])
    if length > len(plain) - 4 or len(plain) - 4 - length > 7:
        return None, "frame"
    return plain[:length], None


def records_of(content):
    """The (name, slot, time, size) of each record, or the rule the content breaks."""
    out, at = [], 0
    while at < len(content):
        if len(content) - at < 11:
            return None, "short record"
        length, when, slot = struct.unpack("<IIB", content[at:at + 9])
        if length < 11 or length > len(content) - at:
            return None, "record overrun"
        end = content.find(b"\0", at + 9, at + length)
        if end < 0:
            return None, "name without end"
        name = content[at + 9:end]
        parts = name.split(b"\\")
        devices = {b"CON", b"PRN", b"AUX", b"NUL", b"CONIN$", b"CONOUT$"} | {
            b"COM%d" % n for n in range(1, 10)} | {b"LPT%d" % n for n in range(1, 10)}
        for part in parts:
            if not part or part.strip(b". ") == b"" and b"." in part:
                return None, "path escape"
            if part.endswith((b".", b" ")):
                return None, "another name"
            if part.split(b".")[0].rstrip(b" ").upper() in devices:
                return None, "device name"
        out.append((name.decode("ascii"), slot, when, length - 10 - len(name)))
        at += length
    return out, None


def decode(payload, desc):
    """What an independent reader makes of one payload: (records, None) or (None, fault)."""
    if len(payload) != desc["payloadSize"]:
        return None, "read"
    if hashlib.md5(payload).hexdigest() != desc["digest"]:
        return None, "digest"
    if len(payload) < 8 or len(payload) % 8:
        return None, "blocks"
    stream, fault = frame_of(payload, desc)
    if fault:
        return None, fault
    if len(stream) == desc["unpackedSize"]:
        content = stream
    else:
        try:
            content = bz2.decompress(stream)
        except (OSError, ValueError, EOFError):
            return None, "bzip2"
        if len(content) != desc["unpackedSize"]:
            return None, "bzip2"
    return records_of(content)


def pack_good(pack_tess, work):
    """good.dat and its descriptors, from pack_tess with the fixed key file and times."""
    with open(os.path.join(work, "keys.bin"), "wb") as out:
        out.write(KEY + IV)
    files = os.path.join(work, "files")
    os.mkdir(files)
    builtin = {}
    for number in range(16):  # pack_tess wants every built-in package; only the .dat is kept
        source = "p%d.txt" % number
        with open(os.path.join(files, source), "wb") as out:
            out.write(b"package %d\r\n" % number)
        builtin[str(number)] = [{"source": "files/" + source, "slot": 1, "time": TIME}]
    tutor = []
    for name, slot, when, data in GOOD_FILES:
        source = name.split("\\")[-1]
        with open(os.path.join(files, source), "wb") as out:
            out.write(data)
        tutor.append({"source": "files/" + source, "name": name, "slot": slot, "time": when})
    manifest = {"key_file": "keys.bin", "payload_size": 200, "builtin": builtin,
                "files": {"qvtutor_tess": tutor}}
    with open(os.path.join(work, "manifest.json"), "w") as out:
        json.dump(manifest, out)
    out_dir = os.path.join(work, "out")
    subprocess.run([pack_tess, "build", os.path.join(work, "manifest.json"), out_dir], check=True,
                   stdout=subprocess.DEVNULL, env=dict(os.environ, TESS_THREADS="1"))
    with open(os.path.join(out_dir, "qvtutor_tess.dat"), "rb") as f:
        data = f.read()
    with open(os.path.join(out_dir, "packages.json")) as f:
        table = json.load(f)["files"]["qvtutor_tess"]
    descs = [{k: d[k] for k in ("payloadSize", "digest", "key", "iv", "unpackedSize")}
             for d in table]
    return data, descs


def payloads_of(data, descs):
    at = 0
    for desc in descs:
        yield data[at:at + desc["payloadSize"]], desc
        at += desc["payloadSize"]


def expect(name, data, descs, faults):
    """Checks what an independent reader finds in each payload: `faults` lists, in payload
    order, None for a payload that decodes and the fault of the one where reading stops."""
    found = []
    for payload, desc in payloads_of(data, descs):
        records, fault = decode(payload, desc)
        found.append(fault)
        if fault:
            break
    if found != faults:
        raise GoldenError("%s: an independent reader finds %s, not %s" % (name, found, faults))


def single(content, compress=True, **seal_args):
    stream = bz2.compress(content, 9) if compress else content
    payload = seal(stream, **seal_args)
    return payload, [descriptor(payload, len(content))]


def make_cases(pack_tess, work):
    good, good_descs = pack_good(pack_tess, work)
    decoded = [decode(p, d)[0] for p, d in payloads_of(good, good_descs)]
    wanted = [[(n, s, t, len(b))] for n, s, t, b in GOOD_FILES]
    if decoded != wanted:
        raise GoldenError("pack_tess's good.dat reads as %s, not %s" % (decoded, wanted))
    stored = [frame_of(p, d)[0] for p, d in payloads_of(good, good_descs)]
    if [len(s) == d["unpackedSize"] for s, d in zip(stored, good_descs)] != [False, False, True]:
        raise GoldenError("good.dat should hold two compressed payloads and one stored")

    first, second = good_descs[0]["payloadSize"], good_descs[1]["payloadSize"]
    cases = []  # (case, file name, bytes, descriptors, faults an independent reader finds)
    cases.append(("good", "good.dat", good, good_descs, [None, None, None]))

    damaged = bytearray(good)
    damaged[first + 5] ^= 0x01  # one bit of the second payload
    cases.append(("digest_mismatch", "digest_mismatch.dat", bytes(damaged), good_descs,
                  [None, "digest"]))

    # The file ends 3 bytes before the third payload does.
    cases.append(("truncated_file", "truncated_file.dat", good[:len(good) - 3], good_descs,
                  [None, None, "read"]))
    # A fourth payload the table lists but the file never got.
    cases.append(("offset_beyond_file", "good.dat", good, good_descs + [good_descs[2]],
                  [None, None, None, "read"]))

    wrong = bytearray(KEY)
    wrong[0] ^= 0x80
    cases.append(("wrong_key", "good.dat", good,
                  [dict(d, key=bytes(wrong).hex()) for d in good_descs], ["frame"]))

    # The first payload cut by half a block, its digest taken again: no whole blocks.
    cut = good[:first - 4]
    cases.append(("truncated_payload", "truncated_payload.dat", cut,
                  [dict(good_descs[0], payloadSize=len(cut),
                        digest=hashlib.md5(cut).hexdigest())], ["blocks"]))

    content = record(b"tutor\\intro.txt", 3, TIME, INTRO)
    stream_length = len(bz2.compress(content, 9))
    payload, descs = single(content, length_field=stream_length + 16)
    cases.append(("length_beyond_payload", "length_beyond_payload.dat", payload, descs,
                  ["frame"]))
    payload, descs = single(content, length_field=stream_length - 8)
    cases.append(("padding_too_long", "padding_too_long.dat", payload, descs, ["frame"]))

    stream = bytearray(bz2.compress(content, 9))
    stream[len(stream) // 2] ^= 0x10
    payload = seal(bytes(stream))
    cases.append(("bad_bzip2", "bad_bzip2.dat", payload, [descriptor(payload, len(content))],
                  ["bzip2"]))
    # The first payload of good.dat, its descriptor asking for one byte more than it holds.
    cases.append(("unpacked_size_mismatch", "good.dat", good,
                  [dict(good_descs[0], unpackedSize=good_descs[0]["unpackedSize"] + 1)],
                  ["bzip2"]))

    overrun = record(b"tutor\\a.txt", 3, TIME, b"first") + record(b"tutor\\b.txt", 3, TIME, b"x" * 40)
    overrun = overrun[:-8]  # the last record says 8 bytes more than the content holds
    payload, descs = single(overrun, compress=False)
    cases.append(("record_overrun", "record_overrun.dat", payload, descs, ["record overrun"]))

    payload, descs = single(record(b"tutor\\nul.txt", 3, TIME, b"to the device"), compress=False)
    cases.append(("device_name", "device_name.dat", payload, descs, ["device name"]))
    payload, descs = single(record(b"tutor\\..\\..\\escape.txt", 3, TIME, b"climbs out"),
                            compress=False)
    cases.append(("path_escape", "path_escape.dat", payload, descs, ["path escape"]))

    for case, _, data, descs, faults in cases:
        expect(case, data, descs, faults)
    return cases


def write_set(cases, out_dir):
    lines = ["# case file payloadSize digest key iv unpackedSize: one line a payload, in the",
             "# order of the case's descriptor table; the payloads lie back to back in the file."]
    written = {}
    for case, file_name, data, descs, _ in cases:
        if written.setdefault(file_name, data) != data:
            raise GoldenError("two contents for " + file_name)
        for d in descs:
            lines.append("%s %s %d %s %s %s %d" % (case, file_name, d["payloadSize"], d["digest"],
                                                   d["key"], d["iv"], d["unpackedSize"]))
    for file_name, data in written.items():
        with open(os.path.join(out_dir, file_name), "wb") as out:
            out.write(data)
    with open(os.path.join(out_dir, "descriptors.txt"), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def compare_sets(made, kept):
    """The differences between the set just made and the one kept, as lines."""
    ours = {"README.md", os.path.basename(__file__)}
    kept_names = set(os.listdir(kept)) - ours
    problems = ["%s: not made by the recipe" % n for n in sorted(kept_names - set(os.listdir(made)))]
    for name in sorted(os.listdir(made)):
        path = os.path.join(kept, name)
        if not os.path.exists(path):
            problems.append("%s: made by the recipe but not kept" % name)
            continue
        with open(path, "rb") as a, open(os.path.join(made, name), "rb") as b:
            if a.read() != b.read():
                problems.append("%s: the recipe makes other bytes" % name)
    return problems


def main():
    args = sys.argv[1:]
    check = args[:1] == ["--check"]
    if check:
        args = args[1:]
    if len(args) != 2:
        print(__doc__.split("Usage:")[1].rstrip(), file=sys.stderr)
        return 2
    pack_tess, out_dir = os.path.abspath(args[0]), args[1]
    with tempfile.TemporaryDirectory() as work:
        try:
            cases = make_cases(pack_tess, work)
            if not check:
                os.makedirs(out_dir, exist_ok=True)
                write_set(cases, out_dir)
                return 0
            made = os.path.join(work, "made")
            os.mkdir(made)
            write_set(cases, made)
            problems = compare_sets(made, out_dir)
        except GoldenError as error:
            print("make_golden: %s" % error, file=sys.stderr)
            return 1
    for problem in problems:
        print("make_golden: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
