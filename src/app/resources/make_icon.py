#!/usr/bin/python3
"""Makes the installer's window and file icon from its logo.

    make_icon.py LOGO.bmp OUT.ico [--square LEFT TOP SIDE]

LOGO is the logo beside the program (logotess.icn, an uncompressed 24- or 32-bit Windows
bitmap). A square of it (by default its left end, as wide as the logo is high) is scaled down by
averaging to 16, 32 and 48 pixels and written as one icon file with the three images, each a
32-bit bitmap with an opaque mask, which every Windows from XP on reads.
"""

import argparse
import os
import struct
import sys

SIZES = (16, 32, 48)


def read_bmp(data):
    """Rows of (r, g, b) tuples, top row first."""
    if data[:2] != b"BM" or len(data) < 54:
        raise ValueError("not a Windows bitmap")
    offset = struct.unpack_from("<I", data, 10)[0]
    header_size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if header_size < 40 or planes != 1 or bits not in (24, 32) or compression != 0:
        raise ValueError("only uncompressed 24- and 32-bit bitmaps are read")
    if width <= 0 or height == 0:
        raise ValueError("empty bitmap")
    top_down = height < 0
    height = abs(height)
    step = bits // 8
    row_size = (width * step + 3) // 4 * 4
    if offset + row_size * height > len(data):
        raise ValueError("bitmap shorter than its header says")
    rows = []
    for y in range(height):
        start = offset + row_size * (y if top_down else height - 1 - y)
        row = data[start:start + width * step]
        rows.append([(row[x + 2], row[x + 1], row[x]) for x in range(0, width * step, step)])
    return rows


def crop(rows, left, top, side):
    if left < 0 or top < 0 or top + side > len(rows) or left + side > len(rows[0]):
        raise ValueError("the square %d,%d,%d lies outside the %dx%d logo"
                         % (left, top, side, len(rows[0]), len(rows)))
    return [row[left:left + side] for row in rows[top:top + side]]


def scale(square, size):
    """Each target pixel is the area-weighted mean of the source pixels it covers."""
    side = len(square)
    ratio = side / size
    out = []
    for ty in range(size):
        y0, y1 = ty * ratio, (ty + 1) * ratio
        row = []
        for tx in range(size):
            x0, x1 = tx * ratio, (tx + 1) * ratio
            total = [0.0, 0.0, 0.0]
            weight = 0.0
            for sy in range(int(y0), min(side, int(y1 + 0.999999))):
                wy = min(y1, sy + 1) - max(y0, sy)
                for sx in range(int(x0), min(side, int(x1 + 0.999999))):
                    w = wy * (min(x1, sx + 1) - max(x0, sx))
                    if w <= 0:
                        continue
                    pixel = square[sy][sx]
                    for c in range(3):
                        total[c] += pixel[c] * w
                    weight += w
            row.append(tuple(int(round(t / weight)) for t in total))
        out.append(row)
    return out


def icon_image(pixels):
    """BITMAPINFOHEADER (twice the height: colour rows, then the mask), bottom-up BGRA rows,
    then an all-zero (opaque) 1-bit mask padded to 32-bit rows."""
    size = len(pixels)
    colour = bytearray()
    for row in reversed(pixels):
        for r, g, b in row:
            colour += bytes((b, g, r, 255))
    mask_row = (size + 31) // 32 * 4
    mask = bytes(mask_row * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask),
                         0, 0, 0, 0)
    return header + bytes(colour) + mask


def icon_file(images):
    """ICONDIR, one ICONDIRENTRY per image, then the images."""
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, image in images:
        data += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
        body += image
    return data + body


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("logo")
    parser.add_argument("out")
    parser.add_argument("--square", type=int, nargs=3, metavar=("LEFT", "TOP", "SIDE"))
    args = parser.parse_args()
    try:
        with open(args.logo, "rb") as f:
            rows = read_bmp(f.read())
        left, top, side = args.square or (0, 0, min(len(rows), len(rows[0])))
        square = crop(rows, left, top, side)
    except (OSError, ValueError) as problem:
        sys.exit("make_icon.py: %s: %s" % (args.logo, problem))
    images = [(size, icon_image(scale(square, size))) for size in SIZES]
    with open(args.out + ".part", "wb") as f:
        f.write(icon_file(images))
    os.replace(args.out + ".part", args.out)


if __name__ == "__main__":
    main()
