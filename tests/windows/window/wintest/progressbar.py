"""The progress bar at any percent, checked against the Linux build's picture of the full bar.

The bar is a box of two solid colours in a sunken frame: done from the inner left edge up to the
split, the rest after it, split = inner left + percent x inner width / 100 (whole pixels), and
the percentage written across its middle rows. The full bar's picture gives the inner box, the
done colour and the rows the text leaves free; the screen's background is the rest colour."""
from collections import Counter

# The bar lies in this many rows at the bottom of the screen.
_STRIP = 40


def _same(a, b, exact):
    if exact:
        return a == b
    return all((x & m) == (y & m) for x, y, m in zip(a, b, (0xF8, 0xFC, 0xF8)))


def geometry(full):
    """(left, right, top, bottom, free rows, done colour, rest colour) of the inner box, right
    and bottom exclusive; None when the picture shows no bar."""
    strip = range(full.height - _STRIP, full.height)
    colours = Counter(full.pixel(x, y) for y in strip for x in range(full.width))
    if len(colours) < 2:
        return None
    (rest, _), (done, _) = colours.most_common(2)
    xs, ys = [], []
    for y in strip:
        for x in range(full.width):
            if full.pixel(x, y) == done:
                xs.append(x)
                ys.append(y)
    left, right, top, bottom = min(xs), max(xs) + 1, min(ys), max(ys) + 1
    free = [y for y in range(top, bottom)
            if all(full.pixel(x, y) == done for x in range(left, right))]
    return left, right, top, bottom, free, done, rest


def differences(shown, full, percent, exact):
    """None when `shown` holds the bar at `percent` where `full` holds it full."""
    found = geometry(full)
    if found is None:
        return "the Linux build's picture shows no progress bar"
    left, right, top, bottom, free, done, rest = found
    split = left + percent * (right - left) // 100
    wrong = []
    for y in free:
        for x in range(left, right):
            expected = done if x < split else rest
            if not _same(shown.pixel(x, y), expected, exact):
                wrong.append((x, y, shown.pixel(x, y), expected))
    # The frame around the inner box does not depend on the percent.
    for y in (top - 1, bottom):
        for x in range(left - 1, right + 1):
            if not _same(shown.pixel(x, y), full.pixel(x, y), exact):
                wrong.append((x, y, shown.pixel(x, y), full.pixel(x, y)))
    if not free:
        return "the full bar's picture has no row free of its text"
    if wrong:
        first = ", ".join(f"({x},{y}) {a} for {e}" for x, y, a, e in wrong[:4])
        return (f"the bar at {percent} % (split at x {split} of {left}-{right}): {len(wrong)} "
                f"pixels differ; first: {first}")
    return None
