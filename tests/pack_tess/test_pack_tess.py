"""pack_tess's commands, checked from outside: each test packs a small product in a temporary
folder and reads the result with pack_oracle (hashlib, pycryptodome, bz2), or runs list, verify
and extract on it.

    PACK_TESS=<build>/bin/pack_tess test_pack_tess.py
"""

import ctypes
import ctypes.util
import json
import os
import random
import resource
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pack_oracle  # noqa: E402

PACK_TESS = os.environ.get("PACK_TESS", "pack_tess")
TEXT = b"".join(b"line %d of a text that compresses\r\n" % i for i in range(2000))


def one_shot_bzip2(libbz2, data):
    """libbz2's BZ2_bzBuffToBuffCompress(..., 9, 0, 0) of `data`, through ctypes."""
    capacity = len(data) + len(data) // 100 + 600
    out = ctypes.create_string_buffer(capacity)
    length = ctypes.c_uint(capacity)
    if libbz2.BZ2_bzBuffToBuffCompress(out, ctypes.byref(length), data, len(data), 9, 0, 0) != 0:
        raise RuntimeError("libbz2 failed")
    return out.raw[:length.value]


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def read_text(path):
    with open(path) as f:
        return f.read()


def load_json(path):
    with open(path) as f:
        return json.load(f)


def run(*args, timeout=None):
    return subprocess.run([PACK_TESS, *args], capture_output=True, text=True, timeout=timeout)


class Product:
    """A product folder: files under src/, a manifest, and OUTDIR out/."""

    def __init__(self, root):
        self.root = root
        self.out = os.path.join(root, "out")
        self.manifest_path = os.path.join(root, "manifest.json")

    def file(self, rel, data, mtime=1600000000):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (mtime, mtime))
        return rel

    def manifest(self, manifest):
        with open(self.manifest_path, "w") as f:
            json.dump(manifest, f)

    def basic(self, **extra):
        """Every built-in package with one small file; `extra` adds or replaces manifest keys."""
        a = self.file("src/a.txt", b"a file\r\n")
        manifest = {"builtin": {str(n): [{"source": a, "slot": 1}] for n in range(16)}}
        manifest.update(extra)
        self.manifest(manifest)
        return manifest

    def build(self, timeout=None):
        return run("build", self.manifest_path, self.out, timeout=timeout)

    def index(self):
        return pack_oracle.read_index(self.out)


class PackTessCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="pack_tess_test.")
        self.p = Product(self.tmp)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def build_ok(self):
        result = self.p.build()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(pack_oracle.check(self.p.out, self.p.manifest_path), [])
        return result

    def build_with_workers(self, workers):
        """Builds with TESS_THREADS=`workers`, checks the output with the oracle and returns
        every output file's bytes by name."""
        result = subprocess.run([PACK_TESS, "build", self.p.manifest_path, self.p.out],
                                capture_output=True, text=True,
                                env=dict(os.environ, TESS_THREADS=workers))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(pack_oracle.check(self.p.out, self.p.manifest_path), [], workers)
        return {name: read_bytes(os.path.join(self.p.out, name))
                for name in sorted(os.listdir(self.p.out))}


class BuildTest(PackTessCase):
    def test_entry_forms_names_times_and_folders(self):
        p = self.p
        p.file("src/tree/b.txt", b"b", 1500000000)
        p.file("src/tree/sub dir/c.bin", bytes(range(256)) * 4, 1500000100)
        p.file("src/tree/a-first.txt", b"", 1500000200)
        p.file("src/tree/sub dir/deeper/d.txt", TEXT, 1500000300)
        p.basic()
        manifest = load_json(p.manifest_path)
        manifest["builtin"]["0"] = [
            {"source": p.file("src/qvb.exe", b"MZ" * 100), "slot": 1, "time": 1699963200},
            {"source": "src/a.txt", "name": "renamed\\x.txt", "slot": 0},
            {"dir": "src/tree", "slot": 2, "prefix": "cfg\\"},
            {"dir": "src/tree", "slot": 3},
        ]
        p.manifest(manifest)
        self.build_ok()
        listing = run("list", p.out).stdout
        self.assertIn("2023-11-14 12:00:00  qvb.exe", listing)
        # The Windows version resource names the same build as the menu.
        self.assertIn('#define TESS_BUILD_STAMP " (Build 2023.11.14)"',
                      read_text(os.path.join(p.out, "build_stamp.h")))
        # Folder entries: name order part by part, backslashes, the prefix before each name.
        _, desc, payload = next(pack_oracle.payloads(p.out, p.index()))  # package 0
        content, _ = pack_oracle.decode_payload(payload, desc)
        names = [r[0] for r in pack_oracle.parse_records(content)]
        self.assertEqual(names[2:6], ["cfg\\a-first.txt", "cfg\\b.txt", "cfg\\sub dir\\c.bin",
                                      "cfg\\sub dir\\deeper\\d.txt"])
        self.assertEqual(names[6], "a-first.txt")

    def test_progress_totals_and_tables_in_generated_sources(self):
        p = self.p
        p.basic(files={"qvtutor_tess": [{"source": p.file("src/t.txt", TEXT), "slot": 12}]})
        p.manifest(load_json(p.manifest_path))
        self.build_ok()
        index = p.index()
        common = sum(d["unpackedSize"] for d in index["builtin"][:14])
        store = read_text(os.path.join(p.out, "product_store.cpp"))
        self.assertIn("{%du, %du},\n    kPackage0HasNoStamp}"
                      % (common + index["builtin"][14]["unpackedSize"],
                         common + index["builtin"][15]["unpackedSize"]), store)
        tutor = index["files"]["qvtutor_tess"]
        self.assertIn('{"qvtutor_tess", product::kFileTable3, %du, %du}'
                      % (len(tutor), sum(d["unpackedSize"] for d in tutor)), store)
        self.assertIn('{"qvdoc_tess_eng", nullptr, 0u, 0u}', store)
        # No qvb.exe in package 0: no build stamp, as the menu shows none.
        self.assertIn('#define TESS_BUILD_STAMP ""',
                      read_text(os.path.join(p.out, "build_stamp.h")))
        self.assertFalse(os.path.exists(os.path.join(p.out, "qvdoc_tess_eng.dat")))
        self.assertEqual(sorted(index["files"]), ["qvtutor_tess"])
        source = read_text(os.path.join(p.out, "builtin_descriptors.cpp"))
        self.assertEqual(source.count("alignas(8) const PackageDescriptor kBuiltin"), 16)

    def test_payload_cutting_never_splits_a_file(self):
        p = self.p
        sizes = [300, 300, 300, 2000, 100, 100, 900]  # payload_size 1000 below
        entries = [{"source": p.file("src/f%d.bin" % i, bytes([i]) * s), "slot": 4}
                   for i, s in enumerate(sizes)]
        p.basic(payload_size=1000, files={"qvdemodb_tess": entries})
        self.build_ok()
        table = p.index()["files"]["qvdemodb_tess"]
        groups = []
        for label, desc, payload in pack_oracle.payloads(p.out, p.index()):
            if label.startswith("qvdemodb_tess"):
                content, _ = pack_oracle.decode_payload(payload, desc)
                records = pack_oracle.parse_records(content)
                groups.append([r[0] for r in records])
                self.assertTrue(len(content) <= 1000 or len(records) == 1, label)
        # Records are 10 bytes + name ("fN.bin", 6) + NUL... 317 each for 300-byte files.
        self.assertEqual(groups, [["f0.bin", "f1.bin", "f2.bin"], ["f3.bin"],
                                  ["f4.bin", "f5.bin"], ["f6.bin"]])
        self.assertEqual(len(table), 4)

    def test_random_bytes_are_stored_and_text_is_compressed(self):
        p = self.p
        noise = random.Random(7).randbytes(50000)
        p.basic(files={"qvtutor_tess": [{"source": p.file("src/noise.bin", noise), "slot": 1}],
                       "qvdoc_tess_eng": [{"source": p.file("src/t.txt", TEXT), "slot": 15}]})
        self.build_ok()
        stored = {}
        for label, desc, payload in pack_oracle.payloads(p.out, p.index()):
            stored[label] = pack_oracle.decode_payload(payload, desc)[1]
            self.assertEqual(desc["payloadSize"] % 8, 0)
        self.assertTrue(stored["qvtutor_tess payload 0"])
        self.assertFalse(stored["qvdoc_tess_eng payload 0"])
        tutor = p.index()["files"]["qvtutor_tess"][0]
        self.assertLess(tutor["payloadSize"] - tutor["unpackedSize"], 16)

    def test_key_file_pairs_and_random_pairs(self):
        p = self.p
        key = bytes(range(40))
        p.file("keys.bin", key)
        p.basic(key_file="keys.bin",
                files={"qvtutor_tess": [{"source": p.file("src/t.txt", TEXT), "slot": 1}]})
        self.assertNotIn("random", self.build_ok().stdout)
        every = p.index()["builtin"] + p.index()["files"]["qvtutor_tess"]
        self.assertEqual({(d["key"], d["iv"]) for d in every}, {(key[:32].hex(), key[32:].hex())})
        first = read_bytes(os.path.join(p.out, "builtin_payloads.bin"))
        self.build_ok()  # a key file makes the build reproducible
        self.assertEqual(read_bytes(os.path.join(p.out, "builtin_payloads.bin")), first)

        p.basic(files={"qvtutor_tess": [{"source": "src/t.txt", "slot": 1}]})
        # Random keys tie the package files to this build: the build says so.
        self.assertIn("keys drawn at random", self.build_ok().stdout)
        self.assertIn("work only with the installer of this build", self.build_ok().stdout)
        pairs = [(d["key"], d["iv"]) for d in p.index()["builtin"]]
        self.assertEqual(len(set(pairs)), 16)  # one fresh pair per built-in package

    def test_key_file_option_replaces_the_manifests(self):
        p = self.p
        key = bytes(range(60, 100))
        p.file("release.keys", key)
        p.file("manifest.keys", bytes(40))
        files = {"qvtutor_tess": [{"source": p.file("src/t.txt", TEXT), "slot": 1}]}
        release_keys = os.path.join(self.tmp, "release.keys")
        depfile = os.path.join(self.tmp, "pack.d")
        for manifest_keys in (None, "manifest.keys"):
            with self.subTest(manifest_keys=manifest_keys):
                extra = {"key_file": manifest_keys} if manifest_keys else {}
                p.basic(files=files, **extra)
                outputs = []
                for options in (["--key-file", release_keys, "--depfile", depfile],
                                ["--depfile", depfile, "--key-file", release_keys]):
                    result = run("build", p.manifest_path, p.out, *options)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertNotIn("random", result.stdout)
                    self.assertEqual(pack_oracle.check(p.out, p.manifest_path), [])
                    every = p.index()["builtin"] + p.index()["files"]["qvtutor_tess"]
                    self.assertEqual({(d["key"], d["iv"]) for d in every},
                                     {(key[:32].hex(), key[32:].hex())})
                    self.assertIn(release_keys, read_text(depfile))
                    outputs.append({name: read_bytes(os.path.join(p.out, name))
                                    for name in ("builtin_payloads.bin", "qvtutor_tess.dat")})
                self.assertEqual(outputs[0], outputs[1])

    def test_key_file_option_is_checked_like_the_manifests(self):
        p = self.p
        p.basic()
        p.file("keys39.bin", bytes(39))
        cases = [
            (["--key-file", os.path.join(self.tmp, "keys39.bin")], 1),
            (["--key-file", os.path.join(self.tmp, "absent.bin")], 1),
            (["--key-file"], 2),
            (["--key-file", ""], 2),
            (["--key-file", "a", "--key-file", "b"], 2),
            (["--depfile", "a", "--depfile", "b"], 2),
            (["--keys", "a"], 2),
        ]
        for options, code in cases:
            with self.subTest(options=options):
                result = run("build", p.manifest_path, p.out, *options)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertFalse(os.path.exists(p.out))

    def test_any_number_of_workers_packs_the_same_bytes(self):
        p = self.p
        p.file("keys.bin", bytes(range(100, 140)))
        rng = random.Random(11)

        def entries(prefix, count):
            # text and noise of varied sizes, so payloads finish out of order on the workers
            return [{"source": p.file("src/%s%d.bin" % (prefix, i),
                                      TEXT[:rng.randrange(1, len(TEXT))] if i % 3
                                      else rng.randbytes(rng.randrange(1, 30000))),
                     "slot": 1 + i % 15} for i in range(count)]

        p.manifest({"key_file": "keys.bin", "payload_size": 20000,
                    "builtin": {str(n): entries("b%d_" % n, 1 + n % 4) for n in range(16)},
                    "files": {"qvdoc_tess_eng": entries("e", 25), "qvdemodb_tess": entries("d", 40),
                              "qvtutor_tess": entries("t", 9)}})
        outputs = [self.build_with_workers(workers) for workers in ("1", "3", "16")]
        self.assertGreater(len(p.index()["files"]["qvdemodb_tess"]), 32)
        self.assertEqual(outputs[1], outputs[0])
        self.assertEqual(outputs[2], outputs[0])

    def test_payloads_of_many_blocks_are_libbz2s_one_shot_stream_whatever_the_workers(self):
        p = self.p
        p.file("keys.bin", bytes(range(40)))
        rng = random.Random(12)
        big = [p.file("src/text.txt", TEXT * 28),  # about 2 MB of text: three blocks
               p.file("src/noise.bin", rng.randbytes(300_000)),
               p.file("src/zeros.bin", bytes(3_000_000)),
               p.file("src/small.txt", TEXT[:5000])]
        entries = [{"source": name, "slot": 1} for name in big]
        p.manifest({"key_file": "keys.bin", "payload_size": 4_000_000,
                    "builtin": {str(n): entries if n in (0, 5) else entries[3:] for n in range(16)},
                    "files": {"qvdemodb_tess": entries + [dict(e, slot=2) for e in entries]}})
        libbz2 = ctypes.CDLL(ctypes.util.find_library("bz2") or "libbz2.so.1.0")
        outputs = [self.build_with_workers(workers) for workers in ("1", "8")]
        self.assertEqual(outputs[1], outputs[0])
        several = 0
        for label, desc, payload in pack_oracle.payloads(p.out, p.index()):
            content, stored = pack_oracle.decode_payload(payload, desc)
            if stored:
                continue
            stream = pack_oracle.payload_stream(payload, desc)
            several += len(content) > 2 * 900000  # with the text, more than two blocks
            self.assertEqual(stream, one_shot_bzip2(libbz2, content), label)
        self.assertGreater(several, 2)  # payloads of several blocks were compared

    @unittest.skipUnless(os.geteuid() == 0, "only root can run pack_tess as a user of its own")
    def test_threads_the_system_refuses_change_no_byte(self):
        """16 workers for a user allowed a few processes (its threads count), down to none to
        spare: the pack ends as with one worker, with the same bytes, never an abort."""
        p = self.p
        p.file("keys.bin", bytes(range(60, 100)))
        rng = random.Random(13)
        entries = [{"source": p.file("src/text.txt", TEXT * 28), "slot": 1}]  # several blocks
        entries += [{"source": p.file("src/t%d.txt" % i, TEXT[:rng.randrange(1, len(TEXT))]),
                     "slot": 2} for i in range(12)]
        p.manifest({"key_file": "keys.bin", "payload_size": 20000,
                    "builtin": {str(n): entries[1 + n % 4:3 + n % 4] for n in range(16)},
                    "files": {"qvdemodb_tess": entries}})
        expected = self.build_with_workers("1")
        # A user of this test's own, so that no other process's threads count against its limit.
        uid = 0x40000000 + os.getpid()
        for processes in (30, 4, 1):
            shutil.rmtree(p.out)
            for folder, dirs, files in os.walk(self.tmp):
                for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                    os.lchown(name, uid, uid)

            def limited(processes=processes):
                resource.setrlimit(resource.RLIMIT_NPROC, (processes, processes))
                os.setgroups([])
                os.setgid(uid)
                os.setuid(uid)

            env = dict(os.environ, TESS_THREADS="16")
            if processes == 1:
                # AddressSanitizer's leak check needs a thread of its own at exit.
                env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
            result = subprocess.run([PACK_TESS, "build", p.manifest_path, p.out],
                                    capture_output=True, text=True, env=env, preexec_fn=limited)
            self.assertEqual(result.returncode, 0, "%d processes: %s" % (processes, result.stderr))
            self.assertEqual(result.stderr, "", processes)
            outputs = {name: read_bytes(os.path.join(p.out, name))
                       for name in sorted(os.listdir(p.out))}
            self.assertEqual(outputs, expected, processes)

    def test_oracle_notices_a_difference_from_the_manifest(self):
        p = self.p
        p.basic()
        self.build_ok()
        p.file("src/a.txt", b"a file\r\n", 1600000001)  # same bytes, another time
        self.assertEqual(len(pack_oracle.check(p.out, p.manifest_path)), 16)
        p.file("src/a.txt", b"A file\r\n")
        self.assertEqual(len(pack_oracle.check(p.out, p.manifest_path)), 16)

    def test_depfile_names_every_input(self):
        p = self.p
        p.file("src/tree/x.txt", b"x")
        p.basic()
        manifest = load_json(p.manifest_path)
        manifest["builtin"]["3"].append({"dir": "src/tree", "slot": 2})
        p.manifest(manifest)
        depfile = os.path.join(self.tmp, "pack.d")
        result = run("build", p.manifest_path, p.out, "--depfile", depfile)
        self.assertEqual(result.returncode, 0, result.stderr)
        text = read_text(depfile)
        for path in ("manifest.json", "src/a.txt", "src/tree", "src/tree/x.txt"):
            self.assertIn(os.path.join(self.tmp, path), text)

    def test_failed_build_keeps_the_previous_output(self):
        p = self.p
        p.basic()
        self.build_ok()
        before = read_text(os.path.join(p.out, "packages.json"))
        manifest = load_json(p.manifest_path)
        manifest["builtin"]["15"] = [{"source": "src/missing.txt", "slot": 1}]
        p.manifest(manifest)
        self.assertEqual(p.build().returncode, 1)
        self.assertEqual(read_text(os.path.join(p.out, "packages.json")), before)
        self.assertEqual([n for n in os.listdir(p.out) if n.endswith(".part")], [])


class ManifestErrorTest(PackTessCase):
    def test_a_folder_holding_a_device_name_is_refused(self):
        # Linux lets such a file exist; on Windows it would be written to the serial port.
        self.p.file("src/tree/com1.log", b"data")
        manifest = self.p.basic()
        manifest["builtin"]["2"] = [{"dir": "src/tree", "slot": 1}]
        self.p.manifest(manifest)
        result = self.p.build()
        self.assertEqual(result.returncode, 1)
        self.assertIn("device (\"com1.log\")", result.stderr)

    def test_links_in_sources_are_refused(self):
        # A link packs what it points to: any file of the build machine would ship in the product.
        secret = b"a file of the build machine"
        target = os.path.join(self.tmp, self.p.file("outside/secret.txt", secret))
        outside = os.path.dirname(target)
        self.p.file("src/tree/b.txt", b"b")
        self.p.file("src/tree/sub/c.txt", b"c")
        cases = [
            # (the link below the product folder, what it points to, package 2's entries)
            ("src/tree/a.txt", target, [{"dir": "src/tree", "slot": 1}]),
            ("src/tree/sub/deep/x.cnf", target, [{"dir": "src/tree", "slot": 1}]),
            ("src/tree/docs", outside, [{"dir": "src/tree", "slot": 1}]),
            ("src/tree/gone.txt", os.path.join(outside, "none"), [{"dir": "src/tree", "slot": 1}]),
            ("src/link.txt", target, [{"source": "src/link.txt", "slot": 1}]),
            ("src/link.txt", target, [{"source": "src/link.txt", "name": "a.cnf", "slot": 1}]),
        ]
        for link, points_to, entries in cases:
            with self.subTest(link=link, entries=entries):
                path = os.path.join(self.tmp, link)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                os.symlink(points_to, path)
                manifest = self.p.basic()
                manifest["builtin"]["2"] = entries
                self.p.manifest(manifest)
                result = self.p.build()
                os.remove(path)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("builtin package 2 entry 0: ", result.stderr)
                self.assertIn(path + " is a symbolic link", result.stderr)
                self.assertFalse(os.path.exists(self.p.out))

    def test_key_files_that_are_no_plain_file_of_40_bytes_are_refused(self):
        p = self.p
        os.mkfifo(os.path.join(self.tmp, "keys.fifo"))  # nobody writes: reading it would wait
        os.makedirs(os.path.join(self.tmp, "keys.dir"))
        p.file("keys39.bin", bytes(39))
        p.file("keys41.bin", bytes(41))
        p.file("keys.big", bytes(1 << 20))
        cases = [
            ("keys.fifo", "is not a plain file"),
            ("keys.dir", "is not a plain file"),
            ("/dev/zero", "is not a plain file"),  # would never end
            ("keys39.bin", "has 39 bytes; it must hold 40"),
            ("keys41.bin", "has more than 40 bytes; it must hold 40"),
            ("keys.big", "has more than 40 bytes; it must hold 40"),
        ]
        for key_file, words in cases:
            with self.subTest(key_file=key_file):
                p.basic(key_file=key_file)
                result = p.build(timeout=30)  # a read that waits fails here instead of hanging
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("key file " + os.path.join(self.tmp, key_file) + " ", result.stderr)
                self.assertIn(words, result.stderr)
                self.assertFalse(os.path.exists(p.out))

    def test_refused_manifests(self):
        long = "n" * 129
        cases = [
            # (what the manifest's package 5 entry list becomes, words the message must hold)
            ([{"source": "src/none.txt", "slot": 1}], "missing source"),
            ([{"source": "src/a.txt", "name": "", "slot": 1}], "is empty"),
            ([{"source": "src/a.txt", "name": long, "slot": 1}], "more than 128"),
            ([{"source": "src/a.txt", "name": "c:x", "slot": 1}], "not relative"),
            ([{"source": "src/a.txt", "name": "\\x", "slot": 1}], "leading backslash"),
            ([{"source": "src/a.txt", "name": "a\\..\\..\\x", "slot": 1}], "\"..\" part"),
            ([{"source": "src/a.txt", "name": ".\\x", "slot": 1}], "\".\" part"),
            ([{"source": "src/a.txt", "name": "a/x", "slot": 1}], "not relative"),
            ([{"source": "src/a.txt", "name": "a\\\\x", "slot": 1}], "empty part"),
            ([{"source": "src/a.txt", "name": "doc\\Nul.txt", "slot": 1}], "device (\"Nul.txt\")"),
            ([{"source": "src/a.txt", "name": "LPT1\\x", "slot": 1}], "device (\"LPT1\")"),
            ([{"source": "src/a.txt", "name": "CONIN$", "slot": 1}], "device (\"CONIN$\")"),
            ([{"source": "src/a.txt", "name": "log\\conout$.txt", "slot": 1}],
             "device (\"conout$.txt\")"),
            ([{"source": "src/a.txt", "slot": 256}], "outside 0..255"),
            ([{"source": "src/a.txt", "slot": -1}], "outside 0..255"),
            ([{"source": "src/a.txt", "slot": "1"}], "\"slot\" must be an integer"),
            ([{"source": "src/a.txt"}], "\"slot\" is missing"),
            ([{"source": 5, "slot": 1}], "\"source\" must be a string"),
            ([{"source": "src/a.txt", "slot": 1, "time": 2 ** 32}], "\"time\" is outside"),
            ([{"source": "src/a.txt", "slot": 1, "colour": 1}], "unknown key \"colour\""),
            ([{"source": "src/a.txt", "dir": "src", "slot": 1}], "either \"source\" or \"dir\""),
            ([{"dir": "src/nowhere", "slot": 1}], "missing folder"),
            ([], "package 5: has no files"),
            ({"source": "src/a.txt"}, "must be a list"),
            ([{"source": "src/a.txt", "slot": 1}, {"source": "src/a.txt", "name": "A.TXT",
                                                   "slot": 1}], "appears twice"),
        ]
        for entries, words in cases:
            with self.subTest(words=words):
                manifest = self.p.basic()
                manifest["builtin"]["5"] = entries
                self.p.manifest(manifest)
                result = self.p.build()
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(words, result.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.p.out, "packages.json")))

    def test_refused_manifest_shapes(self):
        cases = [
            (lambda m: m["builtin"].pop("15"), "builtin package 15: is missing"),
            (lambda m: m["builtin"].update({"16": m["builtin"]["0"]}), "outside 0..15"),
            (lambda m: m["builtin"].update({"03": m["builtin"]["0"]}), "outside 0..15"),
            (lambda m: m.update({"files": {"qvdoc": []}}), "not one of qvdoc_tess_eng"),
            (lambda m: m.update({"payload_size": 0}), "payload_size"),
            (lambda m: m.update({"key_file": "src/a.txt"}), "must hold 40"),
            (lambda m: m.update({"builtin": []}), "\"builtin\" must be an object"),
            (lambda m: m.update({"files": []}), "\"files\" must be an object"),
            (lambda m: m.update({"key_file": 3}), "\"key_file\" must be a string"),
            (lambda m: m.update({"key_file": "none.bin"}), "cannot open key file"),
            (lambda m: m.update({"payload_size": 1.5}), "must be an integer"),
            (lambda m: m.update({"packages": {}}), "unknown key \"packages\""),
            (lambda m: m.update({"files": {"qvtutor_tess": []}}), "qvtutor_tess: has no files"),
        ]
        for change, words in cases:
            with self.subTest(words=words):
                manifest = self.p.basic()
                change(manifest)
                self.p.manifest(manifest)
                result = self.p.build()
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(words, result.stderr)

    def test_bad_json_and_oversized_file(self):
        self.p.basic()
        with open(self.p.manifest_path, "w") as f:
            f.write('{"builtin": {')
        result = self.p.build()
        self.assertEqual(result.returncode, 1)
        self.assertIn("not valid JSON", result.stderr)

        manifest = self.p.basic()
        big = os.path.join(self.tmp, "src/big.bin")
        with open(big, "wb") as f:
            f.truncate(100000001)  # sparse: no 100 MB written
        manifest["builtin"]["2"] = [{"source": "src/big.bin", "slot": 1}]
        self.p.manifest(manifest)
        result = self.p.build()
        self.assertEqual(result.returncode, 1)
        self.assertIn("more than 100000000", result.stderr)


class UsageTest(unittest.TestCase):
    def test_exit_codes(self):
        for args, code in ((["--help"], 0), (["build", "--help"], 0), (["list", "--help"], 0),
                           (["verify", "--help"], 0), (["extract", "--help"], 0), ([], 2),
                           (["pack"], 2), (["build", "m.json"], 2), (["list"], 2),
                           (["verify", "a", "b"], 2), (["extract", "a"], 2)):
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertIn("usage: pack_tess", result.stdout if code == 0 else result.stderr)


class VerifyAndExtractTest(PackTessCase):
    def setUp(self):
        super().setUp()
        p = self.p
        p.basic(payload_size=4000,
                files={"qvtutor_tess": [{"source": p.file("src/t%d.txt" % i, TEXT[:3000 + i]),
                                         "slot": 12, "name": "tut\\t%d.txt" % i}
                                        for i in range(3)]})
        self.build_ok()
        self.table = p.index()["files"]["qvtutor_tess"]
        self.dat = os.path.join(p.out, "qvtutor_tess.dat")

    def test_verify_good_output(self):
        result = run("verify", self.p.out)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("19 payloads verified", result.stdout)

    def test_verify_reports_a_flipped_byte_with_package_and_offset(self):
        last = self.table[-1]
        with open(self.dat, "r+b") as f:
            f.seek(last["offset"] + 5)
            byte = f.read(1)
            f.seek(last["offset"] + 5)
            f.write(bytes([byte[0] ^ 1]))
        result = run("verify", self.p.out)
        self.assertEqual(result.returncode, 1)
        self.assertIn("qvtutor_tess payload 2 (qvtutor_tess.dat offset %d): Data checksum error"
                      % last["offset"], result.stderr)
        self.assertEqual(result.stderr.count("Data checksum error"), 1)

    def test_verify_reports_a_truncated_file(self):
        last = self.table[-1]
        with open(self.dat, "r+b") as f:
            f.truncate(os.path.getsize(self.dat) - 1)
        result = run("verify", self.p.out)
        self.assertEqual(result.returncode, 1)
        self.assertIn("qvtutor_tess payload 2 (qvtutor_tess.dat offset %d): "
                      "Error reading file (pos:%d size:%d)"
                      % (last["offset"], last["offset"], last["payloadSize"]), result.stderr)

    def test_verify_checks_a_doctored_size_against_the_file_before_allocating(self):
        # packages.json is outside input: a size of 4 GB that the file cannot hold is a read
        # failure, found before a buffer of that size is taken. The run's peak memory is
        # measured by a Python of its own, so that no earlier child counts.
        index_path = os.path.join(self.p.out, "packages.json")
        index = load_json(index_path)
        last = index["files"]["qvtutor_tess"][-1]
        last["payloadSize"] = 0xFFFFFFF8
        with open(index_path, "w") as f:
            json.dump(index, f)
        measure = ("import resource, subprocess, sys\n"
                   "r = subprocess.run(sys.argv[1:], capture_output=True, text=True)\n"
                   "sys.stderr.write(r.stderr)\n"
                   "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n"
                   "sys.exit(r.returncode)\n")
        result = subprocess.run([sys.executable, "-c", measure, PACK_TESS, "verify", self.p.out],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("qvtutor_tess payload 2 (qvtutor_tess.dat offset %d): "
                      "Error reading file (pos:%d size:%d)"
                      % (last["offset"], last["offset"], 0xFFFFFFF8), result.stderr)
        peak_kib = int(result.stdout.split()[-1])
        self.assertLess(peak_kib, 1024 * 1024, "pack_tess took %d MiB" % (peak_kib // 1024))

    def test_verify_reports_a_missing_package_file(self):
        os.remove(self.dat)
        result = run("verify", self.p.out)
        self.assertEqual(result.returncode, 1)
        self.assertIn("qvtutor_tess payload 0 (qvtutor_tess.dat offset 0): "
                      "File qvtutor_tess couldn't be opened", result.stderr)
        self.assertIn("%d of 19 payloads failed" % len(self.table), result.stderr)

    def test_verify_reports_a_corrupted_builtin_payload(self):
        package = self.p.index()["builtin"][7]
        blob = os.path.join(self.p.out, "builtin_payloads.bin")
        with open(blob, "r+b") as f:
            f.seek(package["offset"])
            f.write(b"\0" * 8 if f.read(8) != b"\0" * 8 else b"\1" * 8)
        result = run("verify", self.p.out)
        self.assertEqual(result.returncode, 1)
        self.assertIn("package 7 (builtin_payloads.bin offset %d): Data checksum error"
                      % package["offset"], result.stderr)

    def test_extract_round_trip(self):
        dest = os.path.join(self.tmp, "dest")
        result = run("extract", self.p.out, dest)
        self.assertEqual(result.returncode, 0, result.stderr)
        for i in range(3):
            path = os.path.join(dest, "12", "tut", "t%d.txt" % i)
            self.assertEqual(read_bytes(path), TEXT[:3000 + i])
            self.assertEqual(int(os.stat(path).st_mtime), 1600000000)
        self.assertEqual(read_bytes(os.path.join(dest, "1", "a.txt")), b"a file\r\n")

        only = os.path.join(self.tmp, "only")
        self.assertEqual(run("extract", self.p.out, only, "qvtutor_tess").returncode, 0)
        self.assertEqual(sorted(os.listdir(only)), ["12"])
        self.assertEqual(run("extract", self.p.out, only, "16").returncode, 2)
        self.assertEqual(run("extract", self.p.out, only, "qvdemodb_tess").returncode, 1)


class ForeignOutputTest(unittest.TestCase):
    """OUTDIRs made by the Python encoder, not by pack_tess: the program's decoder must read
    them, and refuse a package whose names would leave the destination."""

    KEY = bytes(range(100, 132))
    IV = b"\x01\x02\x03\x04\x05\x06\x07\x08"

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="pack_tess_foreign.")
        self.out = os.path.join(self.tmp, "out")
        os.makedirs(self.out)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def write_outdir(self, contents):
        blob = b""
        builtin = []
        for number, content in enumerate(contents):
            payload, desc = pack_oracle.encode_payload(content, self.KEY, self.IV,
                                                       compress=number % 2 == 0)
            builtin.append(dict(number=number, offset=len(blob), **desc))
            blob += payload
        with open(os.path.join(self.out, "builtin_payloads.bin"), "wb") as f:
            f.write(blob)
        with open(os.path.join(self.out, "packages.json"), "w") as f:
            json.dump({"builtin": builtin, "files": {}}, f)

    def test_program_decoder_reads_independently_encoded_payloads(self):
        contents = [pack_oracle.record("p%d\\f.txt" % n, n + 1, 1700000000 + n,
                                       TEXT[:100 * n]) for n in range(16)]
        self.write_outdir(contents)
        self.assertEqual(run("verify", self.out).returncode, 0)
        listing = run("list", self.out).stdout
        self.assertIn("   16       1500  2023-11-14 22:13:35  p15\\f.txt", listing)
        dest = os.path.join(self.tmp, "dest")
        self.assertEqual(run("extract", self.out, dest, "7").returncode, 0)
        self.assertEqual(read_bytes(os.path.join(dest, "8", "p7", "f.txt")), TEXT[:700])

    def test_names_that_leave_the_destination_are_refused(self):
        good = pack_oracle.record("ok.txt", 1, 0, b"ok")
        contents = [good] * 16
        contents[3] = pack_oracle.record("..\\..\\escaped.txt", 1, 0, b"bad")
        contents[4] = pack_oracle.record("c:\\escaped.txt", 1, 0, b"bad")
        self.write_outdir(contents)
        dest = os.path.join(self.tmp, "deep", "dest")
        result = run("extract", self.out, dest)
        self.assertEqual(result.returncode, 1)
        self.assertIn("package 3", result.stderr)
        self.assertIn("package 4", result.stderr)
        found = [os.path.join(root, n) for root, _, names in os.walk(self.tmp) for n in names]
        self.assertEqual([f for f in found if "escaped" in f], [])
        self.assertTrue(os.path.exists(os.path.join(dest, "1", "ok.txt")))


if __name__ == "__main__":
    unittest.main()
