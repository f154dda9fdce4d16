#!/usr/bin/python3
"""Checks what Windows reads from setup_tess.exe before it runs it, with Debian's PE reader
pefile (no Windows code):

    exe_resources.py SETUP_TESS.exe VERSION MANIFEST.json

- the subsystem: a windowed program, for which Windows opens no console;
- the manifest (RT_MANIFEST 1): requireAdministrator without uiAccess, no common-controls
  dependency, not DPI-aware, supportedOS for Windows 7, 8, 8.1 and 10/11;
- the icon group "APPICON" with 16, 32 and 48 pixel images that exist;
- the version (RT_VERSION 1): numbers and strings from VERSION, and the product's build stamp,
  worked out here from the product manifest's qvb.exe in package 0.
"""

import datetime
import json
import os
import struct
import sys
import xml.etree.ElementTree as ET

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}
problems = []


def expect(condition, text):
    if not condition:
        problems.append(text)
    return condition


class Pe:
    """The resources of a PE file as Debian's pefile reads them."""

    def __init__(self, path):
        self.pe = pefile.PE(path)
        self.subsystem = self.pe.OPTIONAL_HEADER.Subsystem

    def resource(self, kind, name):
        """The bytes of the first language of resource `name` of type `kind`, or None."""
        if not hasattr(self.pe, "DIRECTORY_ENTRY_RESOURCE"):
            return None
        for type_entry in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if type_entry.id != kind:
                continue
            for item in type_entry.directory.entries:
                item_name = str(item.name) if item.name is not None else item.id
                if item_name != name:
                    continue
                for language in item.directory.entries:
                    data = language.data.struct
                    return self.pe.get_data(data.OffsetToData, data.Size)
        return None


def check_manifest(pe):
    text = pe.resource(RT_MANIFEST, 1)
    if not expect(text is not None, "no manifest (RT_MANIFEST 1)"):
        return
    root = ET.fromstring(text)
    v3 = "{urn:schemas-microsoft-com:asm.v3}"
    levels = root.findall(".//%srequestedExecutionLevel" % v3)
    expect(len(levels) == 1, "one requestedExecutionLevel wanted, found %d" % len(levels))
    for level in levels:
        expect(level.get("level") == "requireAdministrator",
               "execution level %s" % level.get("level"))
        expect(level.get("uiAccess") == "false", "uiAccess %s" % level.get("uiAccess"))
    expect(b"Common-Controls" not in text, "the manifest asks for the common controls")
    expect(root.find(".//{urn:schemas-microsoft-com:asm.v1}dependency") is None,
           "the manifest names a dependency")
    aware = [e.text for e in root.iter() if e.tag.endswith("}dpiAware") or
             e.tag.endswith("}dpiAwareness")]
    expect(all(value.strip().lower() == "false" for value in aware),
           "DPI awareness %s: Windows would not scale the window" % aware)
    ids = {e.get("Id").lower() for e in root.iter()
           if e.tag == "{urn:schemas-microsoft-com:compatibility.v1}supportedOS"}
    for guid, system in SUPPORTED_OS.items():
        expect(guid in ids, "no supportedOS for %s" % system)


def check_icon(pe):
    group = pe.resource(RT_GROUP_ICON, "APPICON")
    if not expect(group is not None, "no icon group APPICON"):
        return
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    expect(kind == 1, "APPICON is not an icon group")
    sizes = []
    for i in range(count):
        width, height, _, _, _, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group,
                                                                          6 + 14 * i)
        width = width or 256
        sizes.append(width)
        image = pe.resource(RT_ICON, icon_id)
        if not expect(image is not None and len(image) == size,
                      "icon %d (%d pixels) missing or of the wrong size" % (icon_id, width)):
            continue
        header, w, h = struct.unpack_from("<Iii", image, 0)
        expect(header == 40 and w == width and h == 2 * height,
               "icon %d is not a %d pixel bitmap" % (icon_id, width))
    expect(sorted(sizes) == [16, 32, 48], "APPICON sizes %s, wanted 16, 32, 48" % sizes)


def version_strings(block):
    """{key: value} of every String of a VS_VERSIONINFO, walking its nested blocks."""
    found = {}

    def walk(at, end, depth):
        while at + 6 <= end:
            length, value_length, is_text = struct.unpack_from("<HHH", block, at)
            if length == 0:
                break
            key_end = at + 6
            while block[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = block[at + 6:key_end].decode("utf-16-le")
            value_at = (key_end + 2 + 3) & ~3
            if depth == 3 and is_text:
                raw = block[value_at:value_at + 2 * value_length]
                found[key] = raw.decode("utf-16-le").rstrip("\0")
            elif depth < 3 and key != "VarFileInfo":
                children = value_at + (value_length if not is_text else 2 * value_length)
                walk((children + 3) & ~3, at + length, depth + 1)
            at = (at + length + 3) & ~3

    walk(0, len(block), 0)
    return found


def expected_stamp(manifest_path):
    with open(manifest_path) as f:
        manifest = json.load(f)
    folder = os.path.dirname(manifest_path)
    for entry in manifest["builtin"]["0"]:
        if "dir" in entry:
            # Only a file right in the folder, with no prefix, is named "qvb.exe".
            top = os.path.join(folder, entry["dir"])
            names = [] if entry.get("prefix") else sorted(os.listdir(top))
            found = [n for n in names if n.lower() == "qvb.exe" and
                     os.path.isfile(os.path.join(top, n))]
            if not found:
                continue
            time = int(os.stat(os.path.join(top, found[0])).st_mtime)
        else:
            name = entry.get("name", os.path.basename(entry["source"]))
            if name.lower() != "qvb.exe":
                continue
            time = entry.get("time", int(os.stat(os.path.join(folder, entry["source"])).st_mtime))
        day = datetime.datetime.fromtimestamp(time, datetime.timezone.utc)
        return day.strftime(" (Build %Y.%m.%d)")
    return ""


def check_version(pe, version, stamp):
    block = pe.resource(RT_VERSION, 1)
    if not expect(block is not None, "no version resource (RT_VERSION 1)"):
        return
    fixed = block.find(struct.pack("<I", 0xFEEF04BD))
    if expect(fixed >= 0, "no VS_FIXEDFILEINFO"):
        ms, ls = struct.unpack_from("<II", block, fixed + 8)
        numbers = "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        expect(numbers == version + ".0", "file version numbers %s" % numbers)
    strings = version_strings(block)
    wanted = {
        "ProductName": "Tesselora",
        "FileDescription": "Tesselora Installer",
        "CompanyName": "Tesselora",
        "FileVersion": version,
        "ProductVersion": version + stamp,
        "OriginalFilename": "setup_tess.exe",
    }
    for key, value in wanted.items():
        expect(strings.get(key) == value, "%s is %r, wanted %r" % (key, strings.get(key), value))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    pe = Pe(sys.argv[1])
    expect(pe.subsystem == 2, "subsystem %d, not a windowed program (2)" % pe.subsystem)
    check_manifest(pe)
    check_icon(pe)
    check_version(pe, sys.argv[2], expected_stamp(sys.argv[3]))
    for problem in problems:
        print("exe_resources.py: %s" % problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
