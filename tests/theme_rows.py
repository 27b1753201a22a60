# SPDX-License-Identifier: MIT
"""Measures the text rows of a screenshot of Tarnek's window as it opens.

    theme_rows.py SHOT.png dark|light|notice DATA [NAME]

SHOT.png is the window's client area at 96 pixels per inch, showing the
conversion of DATA. For each row of text (a label's line, a button's
caption, the field's text) the ground is the colour most of the row's box
holds, and the text's colour the pixel that differs most from it (the core
of a stroke; in small text even that is a little mixed with the ground, so
the figure is what the eye gets, a little under the colour's own); their
contrast is WCAG 2's, from the relative luminance of each.

dark:  the window's ground is dark; every row reads (a contrast of 4.5:1 or
       more), and the bars are dark on light paper that reaches ten modules
       or more beyond them on either side (a symbol is 11 modules, Stop 13).
light: the design's colours exactly: black results and bars on the window's
       own ground, the address blue 0,0,255, "< click me!" navy 0,0,128 (each
       pixel of the row a mix of the ground and that colour, anti-aliased).
notice: no barcode font: in the bars' place one line that reads, and nothing
       drawn between it and the data line below.

Prints one "PASS: ..." or "FAIL: ..." line per check (NAME, the set-up's,
before each), a table of the rows, and DONE at the end. Reads the pixels through ImageMagick's convert.
"""
import subprocess
import sys
from collections import Counter

# Boxes (left, top, width, height) at 96 pixels per inch, each holding one
# row's text and nothing else, from the window's stored layout; the design
# colour where the row has one.
ROWS = [
    ("laTxtPrgmSrc", (16, 8, 200, 15), None),
    ("laTxtPrgmSrc1", (16, 24, 200, 15), None),
    ("laTxtLinkToTut", (16, 44, 266, 15), (0, 0, 255)),
    ("laClickMe", (282, 44, 80, 15), (0, 0, 128)),
    ("laTxtDataToGoIn", (16, 67, 220, 15), None),
    ("eDataToGoToBC", (20, 92, 128, 15), None),
    ("buReqs", (246, 18, 160, 17), None),
    ("buQuit", (318, 68, 88, 17), None),
    ("buDoIt", (22, 124, 179, 17), None),
    ("laSampleTxt1", (232, 120, 180, 15), None),
    ("laSampleTxt2", (232, 136, 180, 15), None),
    ("laTxtFullContents", (16, 152, 260, 15), None),
    ("laFullBCContents", (16, 168, 300, 25), (0, 0, 0)),
    ("laBarcode", (16, 200, 400, 63), (0, 0, 0)),
    ("laBCData", (16, 272, 130, 15), (0, 0, 0)),
    ("laChkChar", (150, 272, 120, 15), (0, 0, 0)),
    ("laTxtChkCodeData", (16, 296, 392, 15), None),
]
READABLE = 4.5
QUIET_MODULES = 10


def luminance(rgb):
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def load(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return width, height, raw


class Shot:
    def __init__(self, path):
        self.width, self.height, self.raw = load(path)

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.raw[i:i + 3])

    def box(self, left, top, width, height):
        return [self.pixel(x, y)
                for y in range(top, min(top + height, self.height))
                for x in range(left, min(left + width, self.width))]


def ground_and_text(pixels):
    ground = Counter(pixels).most_common(1)[0][0]
    text = max(pixels, key=lambda p: contrast(p, ground))
    return ground, text


def off_colour(pixels, ground, colour):
    """Why the pixels are not text in the colour on the ground, or "" when
    they are: every pixel a mix of the ground and the colour (as anti-aliased
    text in that colour is), and some pixel nearly all colour."""
    span = [c - g for c, g in zip(colour, ground)]
    length = sum(d * d for d in span)
    most = 0.0
    for p in pixels:
        share = sum((v - g) * d for v, g, d in zip(p, ground, span)) / length
        share = min(max(share, 0.0), 1.0)
        mix = [g + share * d for g, d in zip(ground, span)]
        if max(abs(v - m) for v, m in zip(p, mix)) > 2:
            return (f"a pixel {tuple(p)} is no mix of the ground {ground} and {colour} "
                    f"(nearest {tuple(round(m) for m in mix)})")
        most = max(most, share)
    return "" if most >= 0.9 else f"no pixel is nearly {colour} (at most {most:.0%} of it)"


def darker(pixel, ground):
    return luminance(pixel) < luminance(ground) and contrast(pixel, ground) >= 1.5


def bars_extent(shot, box, ground):
    """The bars' first and last column on a row through their middle, and how
    many columns of their ground (paper) lie beyond them on either side."""
    left, top, width, height = box
    # The bars hang from the top of the label: 20 pixels down is their middle.
    y = top + 20
    row = [shot.pixel(x, y) for x in range(shot.width)]
    # The box begins where the label does: on the paper, where it has one.
    right = min(left + width, shot.width) - 1
    first = left
    while first < right and not darker(row[first], ground):
        first += 1
    last = right
    while last > first and row[last] != ground:
        last -= 1
    while last > first and row[last] == ground:
        last -= 1
    if first >= last:
        return None
    before = 0
    while first - before - 1 >= 0 and row[first - before - 1] == ground:
        before += 1
    after = 0
    while last + after + 1 < shot.width and row[last + after + 1] == ground:
        after += 1
    return first, last, before, after


def notice(shot, window_ground, check):
    """The bars' place holds one line of text (the window's font: 11 pixels,
    a line of 13 to 15), and nothing lies between it and the data line."""
    ground, text = ground_and_text(shot.box(16, 200, 400, 16))
    ratio = contrast(ground, text)
    print(f"notice: {text} on {ground}, {ratio:.2f}:1")
    check(ground == window_ground and ratio >= READABLE,
          f"the notice reads on the window's ground: {ratio:.2f}:1",
          f"the notice: {text} on {ground}, {ratio:.2f}:1")
    band = shot.box(0, 216, shot.width, 272 - 216)
    drawn = sum(1 for p in band if p != window_ground)
    check(drawn == 0, "nothing drawn between the notice and the data line",
          f"{drawn} pixels drawn between the notice and the data line")


def main():
    path, mode, data = sys.argv[1], sys.argv[2], sys.argv[3]
    setup = sys.argv[4] + ": " if len(sys.argv) > 4 else ""

    def check(ok, passed, failed):
        print(f"PASS: {setup}{passed}" if ok else f"FAIL: {setup}{failed}")

    shot = Shot(path)
    window_ground = Counter(shot.box(0, 0, shot.width, shot.height)).most_common(1)[0][0]
    if mode == "notice":
        notice(shot, window_ground, check)
        print("DONE")
        return
    expect_dark = mode == "dark"
    check((luminance(window_ground) < 0.18) == expect_dark,
          f"the window's ground {window_ground} is {mode}",
          f"the window's ground {window_ground} is not {mode}")

    print(f"{'row':<18} {'ground':<16} {'text':<16} contrast")
    for name, box, design in ROWS:
        ground, text = ground_and_text(shot.box(*box))
        ratio = contrast(ground, text)
        print(f"{name:<18} {str(ground):<16} {str(text):<16} {ratio:5.2f}")
        if expect_dark:
            check(ratio >= READABLE, f"{name} reads: {ratio:.2f}:1",
                  f"{name}: contrast {ratio:.2f}:1, below {READABLE}:1")
        elif design is not None:
            why = off_colour(shot.box(*box), ground, design)
            check(not why, f"{name} in the design's colour {design}", f"{name}: {why}")

    # The bars: dark on their ground, and in a dark window on light paper.
    box = next(r[1] for r in ROWS if r[0] == "laBarcode")
    ground, _ = ground_and_text(shot.box(*box))
    extent = bars_extent(shot, box, ground)
    if extent is None:
        check(False, "", "no bars in the bars' row")
    else:
        first, last, before, after = extent
        modules = 11 * (len(data) + 2) + 13
        module = (last - first + 1) / modules
        quiet_before, quiet_after = before / module, after / module
        print(f"bars: x {first} to {last}, module {module:.2f} px, quiet zone "
              f"{quiet_before:.1f} and {quiet_after:.1f} modules on {ground}")
        if expect_dark:
            check(luminance(ground) > luminance(window_ground)
                  and contrast(ground, (0, 0, 0)) >= READABLE,
                  f"the bars stand on light paper {ground}",
                  f"the bars' ground {ground} is no light paper")
            check(min(quiet_before, quiet_after) >= QUIET_MODULES,
                  f"a quiet zone of {QUIET_MODULES} modules or more on either side",
                  f"quiet zone of {quiet_before:.1f} and {quiet_after:.1f} modules")
        else:
            check(ground == window_ground,
                  f"the bars stand on the window's own ground {ground}",
                  f"the bars stand on {ground}, not the window's ground {window_ground}")
    print("DONE")


if __name__ == "__main__":
    main()
