"""An independent reader of pack_tess output, written from the format alone: hashlib checks
the digests, pycryptodome deciphers, bz2 decompresses, and the records are parsed here.

    pack_oracle.py OUTDIR MANIFEST   checks every payload against the manifest's source files
"""

import bz2
import hashlib
import json
import os
import struct
import sys

try:
    from Cryptodome.Cipher import Blowfish  # Debian's python3-pycryptodome
except ImportError:  # pragma: no cover - the upstream package name
    from Crypto.Cipher import Blowfish

PACKAGE_FILES = ("qvdoc_tess_eng", "qvdoc_tess_spa", "qvdemodb_tess", "qvtutor_tess")


class FormatError(Exception):
    pass


def swap_words(data):
    """The format packs each 32-bit word little-endian; pycryptodome packs big-endian."""
    count = len(data) // 4
    return struct.pack(">%dI" % count, *struct.unpack("<%dI" % count, data))


def decode_payload(payload, desc):
    """Plain content of one payload, and whether it was stored rather than compressed."""
    stream = payload_stream(payload, desc)
    stored = len(stream) == desc["unpackedSize"]
    content = stream if stored else bz2.decompress(stream)
    if len(content) != desc["unpackedSize"]:
        raise FormatError("content has %d bytes, descriptor says %d"
                          % (len(content), desc["unpackedSize"]))
    return content, stored


def payload_stream(payload, desc):
    """The bzip2 stream (or the stored content) inside one payload."""
    if len(payload) != desc["payloadSize"]:
        raise FormatError("payload has %d bytes, descriptor says %d"
                          % (len(payload), desc["payloadSize"]))
    if hashlib.md5(payload).hexdigest() != desc["digest"]:
        raise FormatError("digest mismatch")
    if len(payload) == 0 or len(payload) % 8:
        raise FormatError("payload length %d is not a positive multiple of 8" % len(payload))
    cipher = Blowfish.new(bytes.fromhex(desc["key"]), Blowfish.MODE_CBC,
                          iv=swap_words(bytes.fromhex(desc["iv"])))
    plain = swap_words(cipher.decrypt(swap_words(payload)))
    (stream_length,) = struct.unpack("<I", plain[-4:])
    padding = len(plain) - 4 - stream_length
    if padding < 0 or padding > 7:
        raise FormatError("stream length %d does not fit the payload" % stream_length)
    return plain[:stream_length]


def encode_payload(content, key, iv, compress=True):
    """A payload and its packages.json descriptor, made the way the format describes."""
    stream = bz2.compress(content, 9) if compress else content
    if compress and len(stream) == len(content):
        raise FormatError("a compressed stream as long as the content would read as stored")
    framed = stream + bytes((-(len(stream) + 4)) % 8) + struct.pack("<I", len(stream))
    cipher = Blowfish.new(key, Blowfish.MODE_CBC, iv=swap_words(iv))
    payload = swap_words(cipher.encrypt(swap_words(framed)))
    return payload, {"payloadSize": len(payload), "digest": hashlib.md5(payload).hexdigest(),
                     "key": key.hex(), "iv": iv.hex(), "unpackedSize": len(content)}


def record(name, slot, time, data):
    raw = name.encode("latin-1") + b"\0"
    return struct.pack("<IIB", 10 + len(raw) - 1 + len(data), time, slot) + raw + data


def parse_records(content):
    """[(name, slot, time, bytes)] of a content, checking the record framing."""
    records = []
    pos = 0
    while pos < len(content):
        if pos + 10 > len(content):
            raise FormatError("record header at %d runs past the end" % pos)
        length, time, slot = struct.unpack_from("<IIB", content, pos)
        end_of_name = content.index(b"\0", pos + 9)
        name = content[pos + 9:end_of_name].decode("latin-1")
        if not 1 <= len(name) <= 128:
            raise FormatError("name of %d characters at %d" % (len(name), pos))
        data_start = end_of_name + 1
        if data_start > pos + length or pos + length > len(content):
            raise FormatError("record at %d has a bad length %d" % (pos, length))
        records.append((name, slot, time, content[data_start:pos + length]))
        pos += length
    return records


def read_index(out_dir):
    with open(os.path.join(out_dir, "packages.json")) as f:
        return json.load(f)


def payloads(out_dir, index):
    """(label, descriptor, payload bytes) for every payload, built-ins first."""
    with open(os.path.join(out_dir, "builtin_payloads.bin"), "rb") as f:
        blob = f.read()
    for desc in index["builtin"]:
        yield ("package %d" % desc["number"], desc,
               blob[desc["offset"]:desc["offset"] + desc["payloadSize"]])
    for base, table in index["files"].items():
        with open(os.path.join(out_dir, base + ".dat"), "rb") as f:
            data = f.read()
        offset = 0
        for i, desc in enumerate(table):
            if desc["offset"] != offset:
                raise FormatError("%s payload %d at %d, expected %d"
                                  % (base, i, desc["offset"], offset))
            offset += desc["payloadSize"]
            yield ("%s payload %d" % (base, i), desc,
                   data[desc["offset"]:desc["offset"] + desc["payloadSize"]])


def expected_entries(manifest_path, entries):
    """[(name, slot, time, bytes)] that a manifest's entry list stands for."""
    base = os.path.dirname(os.path.abspath(manifest_path))
    result = []
    for entry in entries:
        if "source" in entry:
            source = os.path.join(base, entry["source"])
            name = entry.get("name", os.path.basename(source))
            sources = [(name, source)]
        else:
            folder = os.path.join(base, entry["dir"])
            found = []
            for root, _, names in os.walk(folder):
                for n in names:
                    rel = os.path.relpath(os.path.join(root, n), folder)
                    found.append((tuple(rel.split(os.sep)), os.path.join(root, n)))
            found.sort()
            sources = [(entry.get("prefix", "") + "\\".join(parts), path)
                       for parts, path in found]
        for name, source in sources:
            with open(source, "rb") as f:
                data = f.read()
            time = entry.get("time", int(os.stat(source).st_mtime))
            result.append((name, entry["slot"], time, data))
    return result


def check(out_dir, manifest_path):
    """Problems found (empty when the output matches the manifest)."""
    with open(manifest_path) as f:
        manifest = json.load(f)
    index = read_index(out_dir)
    problems = []
    decoded = {}
    for label, desc, payload in payloads(out_dir, index):
        try:
            content, _ = decode_payload(payload, desc)
            decoded.setdefault(label.split(" payload")[0], []).extend(parse_records(content))
        except (FormatError, OSError, ValueError) as e:
            problems.append("%s: %s" % (label, e))
    wanted = {"package %s" % n: entries for n, entries in manifest["builtin"].items()}
    wanted.update(manifest.get("files", {}))
    for package, entries in wanted.items():
        expected = expected_entries(manifest_path, entries)
        got = decoded.get(package, [])
        if got != expected:
            names = [e[0] for e in expected][:5]
            problems.append("%s: %d entries decoded, %d expected (first expected: %s)"
                            % (package, len(got), len(expected), names))
    extra = set(index["files"]) - set(manifest.get("files", {}))
    if extra:
        problems.append("package files not in the manifest: %s" % sorted(extra))
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    problems = check(sys.argv[1], sys.argv[2])
    for problem in problems:
        print(problem)
    print("%d problems" % len(problems))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
