"""Screens as pixels: pictures captured from X and saved by the Linux build, compared in the
toolkit's own 5-6-5 pixels.

The toolkit draws 16-bit pixels (5 bits red, 6 green, 5 blue). Every way of showing them with 8
bits a channel (the Linux build's PNG repeats each channel's top bits into the bits below; X at 16
bits and ImageMagick scale them; a port may shift them) keeps a channel's top 5 or 6 bits, and
differs from the others only in the bits below: up to 7 in red and blue, up to 3 in green. So two
pictures show the same 16-bit screen exactly when their channels agree in those top bits, and
that also bounds every other channel difference by the rounding of the expansion."""
import subprocess

# A channel's top bits, as bytes.translate tables.
_TOP5 = bytes(v & 0xF8 for v in range(256))
_TOP6 = bytes(v & 0xFC for v in range(256))


class Picture:
    def __init__(self, width, height, rgb, path=None):
        self.width = width
        self.height = height
        self.rgb = rgb  # 8 bits a channel, row after row
        self.path = path

    def crop(self, left, top, width, height):
        if left < 0 or top < 0 or left + width > self.width or top + height > self.height:
            raise ValueError(f"{width}x{height}+{left}+{top} is not inside the "
                             f"{self.width}x{self.height} picture {self.path}")
        rows = []
        for y in range(top, top + height):
            start = (y * self.width + left) * 3
            rows.append(self.rgb[start:start + width * 3])
        return Picture(width, height, b"".join(rows), self.path)

    def pixel(self, x, y):
        start = (y * self.width + x) * 3
        return tuple(self.rgb[start:start + 3])

    def top_bits(self):
        """The 5-6-5 pixels the picture shows, channel by channel."""
        return (self.rgb[0::3].translate(_TOP5), self.rgb[1::3].translate(_TOP6),
                self.rgb[2::3].translate(_TOP5))


def load(path):
    size = subprocess.run(["identify", "-format", "%w %h", str(path)], capture_output=True,
                          check=True, timeout=30).stdout.split()
    rgb = subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], capture_output=True,
                         check=True, timeout=30).stdout
    width, height = int(size[0]), int(size[1])
    if len(rgb) != width * height * 3:
        raise ValueError(f"{path}: {len(rgb)} bytes of pixels for {width}x{height}")
    return Picture(width, height, rgb, path)


def differences(expected, actual, exact):
    """None when `actual` shows the screen `expected` shows (`exact`: to the last bit of every
    channel), else a description of where they differ."""
    if (expected.width, expected.height) != (actual.width, actual.height):
        return (f"size {actual.width}x{actual.height}, expected "
                f"{expected.width}x{expected.height}")
    if expected.rgb == actual.rgb:
        return None
    if not exact and expected.top_bits() == actual.top_bits():
        return None
    wrong = []
    for y in range(expected.height):
        for x in range(expected.width):
            e, a = expected.pixel(x, y), actual.pixel(x, y)
            same = e == a if exact else all(
                (ev & mask) == (av & mask) for ev, av, mask in zip(e, a, (0xF8, 0xFC, 0xF8)))
            if not same:
                wrong.append((x, y, e, a))
    xs = [w[0] for w in wrong]
    ys = [w[1] for w in wrong]
    first = ", ".join(f"({x},{y}) {a} for {e}" for x, y, e, a in wrong[:5])
    return (f"{len(wrong)} pixels differ{' in their top bits' if not exact else ''}, within "
            f"x {min(xs)}-{max(xs)}, y {min(ys)}-{max(ys)}; first: {first}")
