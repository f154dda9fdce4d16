#!/usr/bin/python3
"""Checks a release folder of scripts/release.sh from outside, with Debian's pefile, hashlib, zlib
and binutils' objdump rather than the project's own code:

    check_release.py OUTDIR EPOCH [--forbid TEXT ...]

- SHA256SUMS and symbols/SHA256SUMS name every file there and hold their digests;
- setup_tess.exe is stripped (no DWARF section, no COFF symbols) and its debug link names
  symbols/setup_tess.exe.debug with that file's CRC-32; both carry the same build id;
- the PE flags a binary scanner reads: ASLR with its relocations, DEP, terminal-server aware,
  no SEH (and no code that registers a handler), and stack cookies checked in many functions;
- the PE time stamp is EPOCH; no TEXT (paths of the build machine) in any file of the release;
- the checksum is right and the file is padded for a signature;
- the manifest (asking for an administrator), version and icon resources are still there.
Prints what it finds wrong and exits 1, else prints the flags it read and exits 0.
"""

import argparse
import hashlib
import os
import re
import struct
import subprocess
import sys
import zlib

import pefile

OBJDUMP = "i686-w64-mingw32-objdump"
NM = "i686-w64-mingw32-nm"
DLL = pefile.DLL_CHARACTERISTICS
WANTED_FLAGS = ["IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE", "IMAGE_DLLCHARACTERISTICS_NX_COMPAT",
                "IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE",
                "IMAGE_DLLCHARACTERISTICS_NO_SEH"]
# The release checks a cookie in about 250 functions; a build without the flag in none.
MIN_STACK_CHECKS = 100
problems = []


def expect(condition, text):
    if not condition:
        problems.append(text)
    return condition


def read(path):
    with open(path, "rb") as f:
        return f.read()


def check_sums(folder):
    sums = os.path.join(folder, "SHA256SUMS")
    if not expect(os.path.isfile(sums), "%s is missing" % sums):
        return
    listed = set()
    for line in open(sums):
        digest, name = line.rstrip("\n").split("  ", 1)
        listed.add(name)
        path = os.path.join(folder, name)
        if expect(os.path.isfile(path), "%s names %s, which is missing" % (sums, name)):
            expect(hashlib.sha256(read(path)).hexdigest() == digest,
                   "%s: the digest in %s is wrong" % (name, sums))
    present = {n for n in os.listdir(folder)
               if os.path.isfile(os.path.join(folder, n)) and n != "SHA256SUMS"}
    expect(present == listed, "%s lists %s, the folder holds %s" % (sums, sorted(listed),
                                                                    sorted(present)))


def section_names(path):
    """Section names as objdump reads them (long names resolved through the string table)."""
    out = subprocess.run([OBJDUMP, "-h", path], capture_output=True, text=True, check=True).stdout
    return re.findall(r"^\s*\d+\s+(\S+)", out, re.M)


def debug_link(pe, exe):
    names = section_names(exe)
    if not expect(".gnu_debuglink" in names, "no .gnu_debuglink section"):
        return None, None
    section = pe.sections[names.index(".gnu_debuglink")]
    data = section.get_data()[:section.Misc_VirtualSize]
    name = data[:data.index(b"\0")].decode()
    crc = struct.unpack_from("<I", data, (len(name) + 4) & ~3)[0]
    return name, crc


def build_id(pe):
    for entry in getattr(pe, "DIRECTORY_ENTRY_DEBUG", []):
        if entry.struct.Type == 2 and entry.entry is not None:  # IMAGE_DEBUG_TYPE_CODEVIEW
            e = entry.entry
            return (e.Signature_Data1, e.Signature_Data2, e.Signature_Data3,
                    bytes(e.Signature_Data4) if isinstance(e.Signature_Data4, bytes)
                    else e.Signature_Data4, e.Age)
    return None


def check_symbols(pe, exe, symbols):
    names = section_names(exe)
    expect(not [n for n in names if n.startswith(".debug")],
           "the shipped exe still holds DWARF sections")
    expect(pe.FILE_HEADER.NumberOfSymbols == 0, "the shipped exe still holds COFF symbols")
    name, crc = debug_link(pe, exe)
    if name is not None:
        expect(name == "setup_tess.exe.debug", "the debug link names %s" % name)
        expect(crc == zlib.crc32(read(symbols)) & 0xFFFFFFFF,
               "the debug link's CRC is not that of symbols/setup_tess.exe.debug")
    expect(".debug_info" in section_names(symbols), "the symbols file holds no .debug_info")
    shipped = build_id(pe)
    expect(shipped is not None, "the exe has no CodeView build id")
    expect(shipped == build_id(pefile.PE(symbols)),
           "the exe and its symbols file carry different build ids")


def symbol_address(symbols, name):
    out = subprocess.run([NM, symbols], capture_output=True, text=True, check=True).stdout
    found = re.search(r"^([0-9a-f]+) T %s$" % re.escape(name), out, re.M)
    return int(found.group(1), 16) if found else None


def check_code(exe, symbols):
    """What the disassembly shows: stack cookies checked, and no SEH handler registered (a
    write to fs:0, the head of the thread's handler chain)."""
    code = subprocess.run([OBJDUMP, "-d", exe], capture_output=True, text=True, check=True).stdout
    writes = [line for line in code.splitlines()
              if re.search(r"%fs:(0x0)?\(|%fs:0x0\b|,%fs:", line)]
    expect(not writes, "code that writes fs:0 (registers an SEH handler):\n  " +
           "\n  ".join(writes[:5]))
    fail = symbol_address(symbols, "___stack_chk_fail")
    if expect(fail is not None, "no __stack_chk_fail: built without the stack protector"):
        calls = len(re.findall(r"\tcall\s+0x%x\b" % fail, code))
        expect(calls >= MIN_STACK_CHECKS,
               "%d functions check a stack cookie, wanted at least %d" % (calls,
                                                                           MIN_STACK_CHECKS))
        return calls
    return 0


def check_headers(pe, data, epoch):
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    for flag in WANTED_FLAGS:
        expect(flags & DLL[flag], "%s is not set" % flag)
    expect(not pe.FILE_HEADER.Characteristics & pefile.IMAGE_CHARACTERISTICS[
        "IMAGE_FILE_RELOCS_STRIPPED"], "relocations stripped: ASLR cannot move the exe")
    relocs = pe.OPTIONAL_HEADER.DATA_DIRECTORY[5]
    expect(relocs.Size > 0, "no base relocations: ASLR cannot move the exe")
    expect(pe.FILE_HEADER.TimeDateStamp == epoch,
           "PE time stamp %d, wanted SOURCE_DATE_EPOCH %d" % (pe.FILE_HEADER.TimeDateStamp, epoch))
    security = pe.OPTIONAL_HEADER.DATA_DIRECTORY[4]
    end = security.VirtualAddress if security.Size else len(data)
    expect(end % 8 == 0, "the exe is not padded to 8 bytes before its signature")
    expect(pe.OPTIONAL_HEADER.CheckSum == pe.generate_checksum(), "the PE checksum is wrong")
    names = [name for name in WANTED_FLAGS + ["IMAGE_DLLCHARACTERISTICS_GUARD_CF",
                                              "IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA"]
             if flags & DLL[name]]
    load_config = pe.OPTIONAL_HEADER.DATA_DIRECTORY[10].Size
    return names, load_config


def check_resources(pe):
    """The stripping keeps what Windows reads before it starts the exe (tests/windows reads the
    resources of the build in full)."""
    types = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    found = {entry.id: entry for entry in types.entries} if types else {}
    for kind, name in ((24, "manifest"), (16, "version"), (14, "icon group")):
        expect(kind in found, "the exe has no %s resource" % name)
    if 24 in found:
        leaf = found[24].directory.entries[0].directory.entries[0].data.struct
        expect(b'level="requireAdministrator"' in pe.get_data(leaf.OffsetToData, leaf.Size),
               "the manifest does not ask for an administrator")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("outdir")
    parser.add_argument("epoch", type=int)
    parser.add_argument("--forbid", action="append", default=[])
    args = parser.parse_args()
    exe = os.path.join(args.outdir, "setup_tess.exe")
    symbols = os.path.join(args.outdir, "symbols", "setup_tess.exe.debug")
    check_sums(args.outdir)
    check_sums(os.path.join(args.outdir, "symbols"))
    if not expect(os.path.isfile(exe) and os.path.isfile(symbols), "no exe or no symbols file"):
        return report()
    data = read(exe)
    pe = pefile.PE(data=data)
    flags, load_config = check_headers(pe, data, args.epoch)
    check_symbols(pe, exe, symbols)
    check_resources(pe)
    calls = check_code(exe, symbols)
    for folder, _, files in os.walk(args.outdir):
        for name in files:
            content = read(os.path.join(folder, name))
            for text in args.forbid:
                expect(text.encode() not in content, "%s holds %s" % (name, text))
    print("check_release.py: %s; %d calls of __stack_chk_fail; load configuration directory: %s"
          % (", ".join(flags), calls, "%d bytes" % load_config if load_config else "none"))
    return report()


def report():
    for problem in problems:
        print("check_release.py: %s" % problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
