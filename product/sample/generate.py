#!/usr/bin/python3
"""Writes the sample product: its files, its manifest for pack_tess, and the files the
installer needs beside itself (logo and wave files).

The output depends only on this script and the renderer component given with --component, so
two runs give the same bytes and the same modification times.

    generate.py --out DIR [--component zylrend.ax] [--runtime-only]

DIR/files/...        the product's files, grouped by package
DIR/manifest.json    the manifest that pack_tess build reads
DIR/runtime/...      logotess.icn and the chime*.wav files
"""

import argparse
import json
import math
import os
import random
import shutil
import struct
import sys

# 2023-11-14 12:00:00 UTC: the build date the installer's menu shows.
BUILD_TIME = 1699963200
DAY = 86400

SLOT_DIRS = {
    1: "", 2: "sty", 3: "d_sty", 4: "dbase", 5: "d_dbase", 6: "qv5", 7: "d_qv5", 8: "d_qv5\\e",
    9: "aux1", 10: "aux2", 11: "spool", 12: "media", 13: "swp", 14: "tbl", 15: "doc",
    16: "dicom", 17: "dicom\\temp", 18: "dicom\\NM", 19: "dicom\\CT", 20: "dicom\\MR",
    21: "dicom\\US", 22: "dicom\\UM", 23: "dicom\\CR", 24: "dicom\\SC", 25: "dicom\\OV",
    26: "dicom\\CU", 27: "dicom\\LU", 28: "dicom\\VO", 29: "dicom\\XA", 30: "dicom\\UN",
    31: "dicom\\dexarch", 32: "dicom\\dexarch\\images",
}

ENGLISH_WORDS = (
    "volume render slice probe scan plane depth gain frame image study patient exam "
    "transducer sector linear convex surface opacity threshold rotate zoom measure distance "
    "area volume cursor preset anatomy fetal cardiac vascular abdominal obstetric "
    "gynecology report print archive export network storage calibration video capture "
    "the a of to and in for with on by from is are be this that each select press "
    "button menu window screen display keyboard mouse operator clinic workstation"
).split()
SPANISH_WORDS = (
    "volumen corte sonda plano profundidad ganancia imagen estudio paciente examen "
    "transductor sector lineal convexo superficie opacidad umbral rotar ampliar medir "
    "distancia area cursor ajuste anatomia fetal cardiaco vascular abdominal obstetrico "
    "ginecologia informe imprimir archivo exportar red almacenamiento calibracion video "
    "el la de los las en para con por desde es son ser este cada seleccione pulse boton "
    "menu ventana pantalla teclado raton operador clinica estacion"
).split()


def rng_for(name):
    return random.Random("tesselora sample:" + name)


def sentences(rng, words, count):
    pool = []
    for _ in range(count):
        chosen = rng.choices(words, k=rng.randint(5, 14))
        pool.append(" ".join(chosen).capitalize() + ".")
    return pool


SENTENCE_POOLS = {}


def text_bytes(name, size, language="en"):
    """Readable-looking CRLF text of exactly `size` bytes; compresses well."""
    if language not in SENTENCE_POOLS:
        words = ENGLISH_WORDS if language == "en" else SPANISH_WORDS
        SENTENCE_POOLS[language] = sentences(random.Random("pool:" + language), words, 1500)
    rng = rng_for(name)
    pool = SENTENCE_POOLS[language]
    parts = []
    length = 0
    while length < size:
        line = " ".join(rng.choices(pool, k=rng.randint(1, 3))) + "\r\n"
        parts.append(line)
        length += len(line)
    return "".join(parts).encode("ascii")[:size]


def config_bytes(name, size, language="en"):
    """An INI-like preset file of about `size` bytes."""
    rng = rng_for(name)
    words = ENGLISH_WORDS if language == "en" else SPANISH_WORDS
    lines = ["; " + name + " (" + ("factory default" if language == "en" else
                                   "valor de fabrica") + ")"]
    section = 0
    while sum(len(x) + 2 for x in lines) < size:
        if len(lines) % 12 == 1:
            section += 1
            lines.append("[%s%d]" % (rng.choice(words).capitalize(), section))
        lines.append("%s_%s=%d" % (rng.choice(words), rng.choice(words), rng.randint(0, 4095)))
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def program_bytes(name, size):
    """Machine-code-like bytes: repeated instruction patterns with varying operands."""
    rng = rng_for(name)
    header = b"MZ" + bytes(58) + struct.pack("<I", 128) + bytes(64) + b"PE\0\0"
    patterns = [rng.randbytes(rng.randint(3, 9)) for _ in range(64)]
    parts = [header]
    length = len(header)
    while length < size:
        piece = rng.choice(patterns) + rng.randbytes(rng.randint(0, 2))
        parts.append(piece)
        length += len(piece)
    return b"".join(parts)[:size]


def random_bytes(name, size):
    """Incompressible bytes (firmware images): the packer must store them."""
    return rng_for(name).randbytes(size)


def image_bytes(name, size):
    """A DICOM-like file: preamble, a text header, then smooth pixel rows with some noise."""
    rng = rng_for(name)
    head = bytes(128) + b"DICM" + text_bytes(name + ":header", 896)
    width = 512
    row = bytes((int(128 + 100 * math.sin(i / 23.0)) & 255) for i in range(width))
    noise = [rng.randbytes(16) for _ in range(32)]
    parts = [head]
    length = len(head)
    shift = 0
    while length < size:
        shift = (shift + rng.randint(0, 5)) % width
        line = row[shift:] + row[:shift]
        spot = rng.randrange(width - 16)
        line = line[:spot] + rng.choice(noise) + line[spot + 16:]
        parts.append(line)
        length += width
    return b"".join(parts)[:size]


class Product:
    """Collects files and manifest entries while it writes the sample tree."""

    def __init__(self, out_dir):
        self.out = out_dir
        self.files_dir = os.path.join(out_dir, "files")
        self.builtin = {str(n): [] for n in range(16)}
        self.package_files = {}
        self.count = 0

    def write(self, rel_path, data, mtime):
        path = os.path.join(self.files_dir, *rel_path.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (mtime, mtime))
        self.count += 1
        return "files/" + rel_path

    def file_time(self, name):
        # Days before the build date, fixed per name.
        return BUILD_TIME - rng_for("time:" + name).randint(0, 400) * DAY - 3600

    def add(self, package, slot, name, data, explicit_time=True):
        """A file entry: stored under files/<package>/<slot>/<name with slashes>."""
        rel = "%s/%d/%s" % (package, slot, name.replace("\\", "/"))
        mtime = self.file_time(package + ":" + name)
        source = self.write(rel, data, mtime)
        entry = {"source": source, "slot": slot, "name": name}
        if explicit_time:
            entry["time"] = mtime
        self.entries(package).append(entry)

    def add_folder(self, package, slot, folder, files, prefix=""):
        """A dir entry: every file below files/<package>/<folder>, times from the files."""
        for name, data in files:
            rel = "%s/%s/%s" % (package, folder, name.replace("\\", "/"))
            self.write(rel, data, self.file_time(package + ":" + folder + ":" + name))
        entry = {"dir": "files/%s/%s" % (package, folder), "slot": slot}
        if prefix:
            entry["prefix"] = prefix
        self.entries(package).append(entry)

    def entries(self, package):
        if package in self.builtin:
            return self.builtin[package]
        return self.package_files.setdefault(package, [])

    def manifest(self):
        return {"payload_size": 1048576, "builtin": self.builtin, "files": self.package_files}


def add_program_packages(p, component):
    # Package 0: the main program with the build date, and the renderer component.
    p.add("0", 1, "qvb.exe", program_bytes("qvb.exe", 1200000))
    p.entries("0")[-1]["time"] = BUILD_TIME
    if component:
        os.makedirs(os.path.join(p.files_dir, "0", "component"), exist_ok=True)
        target = os.path.join(p.files_dir, "0", "component", "zylrend.ax")
        shutil.copyfile(component, target)
        os.utime(target, (BUILD_TIME, BUILD_TIME))
        p.entries("0").append({"source": "files/0/component/zylrend.ax", "slot": 1,
                               "time": BUILD_TIME})
    else:
        p.add("0", 1, "zylrend.ax", b"placeholder renderer component\r\n")
    p.add("0", 1, "qvcore.dll", program_bytes("qvcore.dll", 500000))

    # Package 1: libraries in the root and the viewer's own folder.
    for name, size in (("qvimg.dll", 180000), ("qvnet.dll", 90000), ("qvdicom.dll", 150000)):
        p.add("1", 1, name, program_bytes(name, size))
    p.add_folder("1", 6, "qv5", [("qv5.exe", program_bytes("qv5.exe", 120000)),
                                 ("lang\\eng.txt", text_bytes("qv5eng", 9000)),
                                 ("lang\\spa.txt", text_bytes("qv5spa", 9500, "es"))])

    # Package 2: style templates and the demo study folder's index.
    p.add_folder("2", 2, "sty", [("templates\\t%02d.sty" % i, config_bytes("sty%d" % i, 1500))
                                 for i in range(12)], prefix="templates_old\\")
    p.add("2", 3, "studies.idx", text_bytes("studies.idx", 4000))

    # Package 3: database schemas.
    p.add("3", 4, "schema.sql", text_bytes("schema.sql", 30000))
    p.add("3", 5, "schema_demo.sql", text_bytes("schema_demo.sql", 12000))

    # Package 4: viewer data, with a subfolder slot of its own.
    p.add("4", 7, "palettes.bin", program_bytes("palettes.bin", 40000))
    p.add("4", 8, "effects.cfg", config_bytes("effects.cfg", 6000))

    # Package 5: auxiliary folders, with the longest name the format allows (128 characters).
    long_name = "plugins\\measurement_packages\\obstetric_growth_charts\\" + \
        "hadlock_biometry_reference_tables_for_estimated_fetal_weight_by_gestational_age"
    long_name = long_name[:124] + ".tbl"
    assert len(long_name) == 128
    p.add("5", 9, long_name, text_bytes("longname", 5000))
    p.add("5", 9, "plugins\\readme.txt", text_bytes("aux1readme", 2000))
    p.add("5", 10, "aux2.dat", program_bytes("aux2.dat", 20000))

    # Package 6: spool and swap folders start with empty files.
    p.add("6", 11, "queue.lck", b"")
    p.add("6", 11, "jobs\\pending.lst", b"")
    p.add("6", 13, "swap.hdr", program_bytes("swap.hdr", 4096))
    p.add("6", 13, "empty.swp", b"")

    # Package 7: media, and one entry the installer never copies (slot 0).
    p.add("7", 12, "splash.bmp", image_bytes("splash.bmp", 150000))
    p.add("7", 12, "sounds\\click.wav", tone_wave(880, 0.05))
    p.add("7", 0, "packing_notes.txt", text_bytes("packing_notes", 1200))

    # Package 8: lookup tables in subfolders.
    p.add_folder("8", 14, "tbl", [("%s\\%s.tbl" % (kind, n), text_bytes(kind + n, 3000 + 97 * i))
                                  for i, (kind, n) in enumerate(
                                      (k, "t%02d" % j) for k in ("ob", "gyn", "card")
                                      for j in range(6))])

    # Package 9: release notes in doc, and the DICOM root.
    p.add("9", 15, "release_notes.txt", text_bytes("release_notes", 25000))
    p.add("9", 16, "dicom.cfg", config_bytes("dicom.cfg", 3000))

    # Packages 10 and 11: one marker file in every DICOM modality folder.
    for slot in range(17, 25):
        p.add("10", slot, "modality.ini", config_bytes("modality%d" % slot, 400 + slot))
    for slot in range(25, 33):
        p.add("11", slot, "modality.ini", config_bytes("modality%d" % slot, 400 + slot))
    p.add("11", 32, "thumbs\\placeholder.bmp", image_bytes("thumb", 20000))

    # Package 12: firmware images, random bytes that do not compress.
    p.add("12", 6, "fw\\probe_fw.bin", random_bytes("probe_fw", 262144))
    p.add("12", 6, "fw\\fpga.bit", random_bytes("fpga", 131072))


SCANNER_PRESETS = ("scstdc.cnf", "scstds.cnf", "sctera.cnf", "sctrain.cnf")


def add_preset_packages(p):
    # Package 13: factory presets of every configuration (not the scanner preset itself).
    p.add("13", 1, "qvb.cnf", config_bytes("qvb.cnf", 1800))
    p.add("13", 1, "printer.cnf", config_bytes("printer.cnf", 700))
    p.add("13", 2, "measure.cnf", config_bytes("measure.cnf", 2200))
    p.add("13", 2, "colors\\default.cnf", config_bytes("colors", 900))
    p.add("13", 7, "render.cnf", config_bytes("render.cnf", 1600))
    p.add("13", 14, "units.cnf", config_bytes("units.cnf", 500))

    # Packages 14 and 15: Anatomy Deck and scanner presets, English and Spanish.
    for package, language, scale in (("14", "en", 1.0), ("15", "es", 1.15)):
        for i, name in enumerate(("anatreg3.cnf", "anatrel3.cnf") + SCANNER_PRESETS):
            size = int((2400 - 250 * i) * scale)
            p.add(package, 1, name, config_bytes(language + ":" + name, size, language))


def add_package_files(p):
    # Documentation: a few hundred small pages in slot 15, in subfolders, one set per language.
    for base, language, count in (("qvdoc_tess_eng", "en", 300), ("qvdoc_tess_spa", "es", 310)):
        pages = []
        for i in range(count):
            chapter = "manual\\ch%02d" % (i // 25)
            pages.append(("%s\\page%03d.htm" % (chapter, i),
                          text_bytes("%s:%d" % (base, i), 6000 + (i * 131) % 9000, language)))
            if i % 20 == 0:
                pages.append(("images\\fig%03d.bmp" % i, image_bytes("%s:fig%d" % (base, i),
                                                                     24000)))
        pages.append(("index.htm", text_bytes(base + ":index", 3000, language)))
        p.add_folder(base, 15, "doc", pages)

    # Demo database: a few large files, some larger than one payload.
    base = "qvdemodb_tess"
    p.add(base, 4, "demo.mdb", program_bytes("demo.mdb", 2500000))
    p.add(base, 5, "demo_index.mdb", program_bytes("demo_index.mdb", 900000))
    for study in range(3):
        for image in range(2):
            name = "1.2.840.99999.%d\\IM%04d.dcm" % (study + 1, image + 1)
            p.add(base, 21, name, image_bytes(base + name, 1300000 + 70000 * image))

    # Tutorial: a few large lesson files and their index.
    base = "qvtutor_tess"
    for lesson in range(4):
        p.add(base, 12, "tutorial\\lesson%d.avi" % (lesson + 1),
              image_bytes("%s:lesson%d" % (base, lesson), 1500000 + 100000 * lesson))
    p.add(base, 12, "tutorial\\lessons.htm", text_bytes(base + ":index", 8000))


def tone_wave(frequency, seconds, rate=22050):
    """A mono 16-bit PCM wave file of a sine tone that fades out."""
    count = int(rate * seconds)
    samples = bytearray()
    for i in range(count):
        fade = 1.0 - i / count
        value = int(12000 * fade * math.sin(2 * math.pi * frequency * i / rate))
        samples += struct.pack("<h", value)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + \
        b"data" + struct.pack("<I", len(samples)) + bytes(samples)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def logo_bitmap(width=400, height=100):
    """A 24-bit Windows BMP: a gradient band, a ring of discs and the product's name."""
    glyphs = {
        "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
        "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
        "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
        "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
        "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
        "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
        "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    }
    word = "TESSELORA"
    scale = 4
    text_left, text_top = 130, 36
    pixels = [[(0, 0, 0)] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            pixels[y][x] = (40 + (150 * x) // width, 30 + y // 2, 90)  # dark blue to violet
    for k in range(6):
        cx = 55 + int(28 * math.cos(k * math.pi / 3))
        cy = 50 + int(28 * math.sin(k * math.pi / 3))
        for y in range(cy - 9, cy + 10):
            for x in range(cx - 9, cx + 10):
                if (x - cx) ** 2 + (y - cy) ** 2 <= 81:
                    pixels[y][x] = (250, 200 - 20 * k, 60 + 30 * k)
    for index, letter in enumerate(word):
        for gy, bits in enumerate(glyphs[letter]):
            for gx, bit in enumerate(bits):
                if bit != "1":
                    continue
                for y in range(scale):
                    for x in range(scale):
                        px = text_left + index * 6 * scale + gx * scale + x
                        pixels[text_top + gy * scale + y][px] = (255, 255, 255)
    row_size = (width * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for r, g, b in pixels[y]:
            row += bytes((b, g, r))
        data += row + bytes(row_size - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835,
                         0, 0)
    file_header = b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0,
                                      14 + len(header))
    return file_header + header + bytes(data)


def write_runtime(out_dir):
    runtime = os.path.join(out_dir, "runtime")
    os.makedirs(runtime, exist_ok=True)
    items = {
        "logotess.icn": logo_bitmap(),
        "chime50.wav": tone_wave(660, 0.5),
        "chime10.wav": tone_wave(880, 0.10),
        "chime10r.wav": tone_wave(440, 0.10),
        "chime5.wav": tone_wave(1320, 0.05),
    }
    for name, data in items.items():
        with open(os.path.join(runtime, name), "wb") as f:
            f.write(data)
        os.utime(os.path.join(runtime, name), (BUILD_TIME, BUILD_TIME))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="folder that receives the sample product")
    parser.add_argument("--component", help="the built renderer component (zylrend.ax)")
    parser.add_argument("--runtime-only", action="store_true",
                        help="write only the logo and wave files (for another product)")
    args = parser.parse_args()

    if args.runtime_only:
        write_runtime(args.out)
        return

    if args.component and not os.path.isfile(args.component):
        sys.exit("generate.py: component %s does not exist" % args.component)
    p = Product(args.out)
    if os.path.isdir(p.files_dir):
        shutil.rmtree(p.files_dir)  # nothing stale may reach a dir entry
    add_program_packages(p, args.component)
    add_preset_packages(p)
    add_package_files(p)
    write_runtime(args.out)
    manifest_path = os.path.join(args.out, "manifest.json")
    with open(manifest_path + ".part", "w") as f:
        json.dump(p.manifest(), f, indent=1)
        f.write("\n")
    os.replace(manifest_path + ".part", manifest_path)


if __name__ == "__main__":
    main()
