#!/usr/bin/env bash
# Remakes the bitmap fixtures of the BMP loader tests. The good files are written by
# ImageMagick, an independent BMP writer; the damaged ones are cut or patched from them.
# The picture is 5x3 (an odd width, so 24-bit rows carry padding), its colours listed in
# BmpLoaderTest.cpp.
set -euo pipefail
cd "$(dirname "$0")"
cat > /tmp/tess_fixture.ppm <<'PPM'
P3
5 3
255
255 0 0   0 255 0   0 0 255   255 255 255   0 0 0
255 255 0   0 255 255   255 0 255   128 64 32   8 16 248
0 0 0   0 0 0   255 255 255   255 255 255   255 0 0
PPM
convert /tmp/tess_fixture.ppm -type TrueColor BMP3:rgb24.bmp
convert /tmp/tess_fixture.ppm -type Palette -colors 256 BMP3:palette4.bmp
convert /tmp/tess_fixture.ppm -alpha set -define bmp:format=bmp4 -type TrueColorAlpha BMP:argb32.bmp
rm /tmp/tess_fixture.ppm
/usr/bin/python3 - <<'PY'
import struct
data = bytearray(open("rgb24.bmp", "rb").read())
offset = struct.unpack_from("<I", data, 10)[0]
width, height = struct.unpack_from("<ii", data, 18)
stride = (width * 3 + 3) // 4 * 4
rows = [data[offset + i * stride:offset + (i + 1) * stride] for i in range(height)]
top_down = bytearray(data[:offset]) + b"".join(reversed(rows))
struct.pack_into("<i", top_down, 22, -height)
open("topdown24.bmp", "wb").write(top_down)
open("truncated24.bmp", "wb").write(data[:len(data) - 5])
open("truncated_header.bmp", "wb").write(data[:30])
huge = bytearray(data)
struct.pack_into("<ii", huge, 18, 0x7FFFFFFF, 0x7FFFFFFF)
open("absurd_size.bmp", "wb").write(huge)
offset_past_end = bytearray(data)
struct.pack_into("<I", offset_past_end, 10, 0xFFFFFFF0)
open("offset_past_end.bmp", "wb").write(offset_past_end)
# ImageMagick writes 4 bits per pixel for so few colours; the 8-bit file widens its indexes.
pal4 = open("palette4.bmp", "rb").read()
p_offset = struct.unpack_from("<I", pal4, 10)[0]
p_width, p_height = struct.unpack_from("<ii", pal4, 18)
stride4 = (p_width * 4 + 31) // 32 * 4
stride8 = (p_width * 8 + 31) // 32 * 4
pixels = bytearray()
for row in range(p_height):
    line = pal4[p_offset + row * stride4:p_offset + (row + 1) * stride4]
    indexes = [(line[x // 2] >> (4 if x % 2 == 0 else 0)) & 15 for x in range(p_width)]
    pixels += bytes(indexes) + bytes(stride8 - p_width)
pal = bytearray(pal4[:p_offset]) + pixels
struct.pack_into("<H", pal, 28, 8)
struct.pack_into("<I", pal, 2, len(pal))
struct.pack_into("<I", pal, 34, len(pixels))
open("palette8.bmp", "wb").write(pal)
struct.pack_into("<I", pal, 46, 100000)  # colours used far beyond 256
open("absurd_palette.bmp", "wb").write(pal)
PY
