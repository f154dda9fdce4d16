#!/usr/bin/python3
"""Readies a PE file for an Authenticode signature in place: pads it with zeros to a multiple of
8 bytes and writes its PE checksum. Signing then only appends the signature (and sets the
checksum again), so the signed exe with its signature removed is the unsigned one byte for byte.

    pe-pad-and-checksum.py FILE.exe
"""

import struct
import sys

import pefile


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = bytearray(f.read())
    data += bytes(-len(data) % 8)
    pe = pefile.PE(data=bytes(data))
    # CheckSum is the 17th field of the optional header, 64 bytes in, for PE32 and PE32+ alike.
    struct.pack_into("<I", data, pe.OPTIONAL_HEADER.get_file_offset() + 64, pe.generate_checksum())
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
