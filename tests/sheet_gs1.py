# SPDX-License-Identifier: MIT
"""Reads a sheet of GS1-128 labels back as a GS1 scanner would, label by label.

    sheet_gs1.py PDF GEOMETRY EXPECTED

GEOMETRY as for sheet_labels.py. EXPECTED holds one line a label, in order:
the human-readable line that must be printed under the bars, a tab, and the
element string its bars must read as ("|" for the separator FNC1, GS). Each
label, cut out of the sheet rendered at 300 dpi, must read with ZXing as one
GS1-128 symbol (symbology identifier ]C1) of that element string (and, with
ZXing 2, of that human-readable line), and with
zbar as those bytes; the text of each label (pdftotext, cropped to the label)
must hold its human-readable line. Prints PASS:/FAIL: lines and DONE.
"""

import os
import subprocess
import sys
import tempfile

import zxing_text
from sheet_labels import DPI, px, read_pgm, write_pgm


def main():
    pdf, geometry, expected_file = sys.argv[1:4]
    columns, rows = (int(v) for v in geometry.split(",")[:2])
    width, height, left, top, gap_across, gap_down = (float(v) for v in geometry.split(",")[2:])
    with open(expected_file, encoding="utf-8") as f:
        expected = [line.split("\t") for line in f.read().splitlines()]
    per_page = columns * rows
    right = {"ZXing": 0, "zbar": 0, "text": 0}
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", pdf, os.path.join(work, "page")], check=True)
        pages = sorted(name for name in os.listdir(work) if name.endswith(".pgm"))
        for index, (readable, elements) in enumerate(expected):
            number, slot = divmod(index, per_page)
            column, row = slot % columns, slot // columns
            x = left + column * (width + gap_across)
            y = top + row * (height + gap_down)
            where = f"label {index + 1} ({readable})"
            if number >= len(pages):
                print(f"FAIL: {where}: the sheet has only {len(pages)} pages")
                continue
            label = read_pgm(os.path.join(work, pages[number]))[px(y):px(y + height), px(x):px(x + width)]
            want = elements.replace("|", "\x1d")
            # One symbol (read_barcodes, which would count them, trips an
            # assertion of Debian's ZXing 1.4 on some of these labels).
            got = zxing_text.read(label)
            if got is not None and got[:2] == ("]C1", want) and got[2] in (None, readable):
                right["ZXing"] += 1
            else:
                print(f"FAIL: {where}: ZXing read {got}, not (']C1', {want!r}, {readable!r})")
            path = os.path.join(work, f"label-{index}.pgm")
            write_pgm(path, label)
            zbar = subprocess.run(["zbarimg", "--quiet", "--raw", "-Sdisable", "-Scode128.enable", path],
                                  capture_output=True, check=False).stdout.decode("latin-1")
            if zbar == want + "\n":
                right["zbar"] += 1
            else:
                print(f"FAIL: {where}: zbar read {zbar!r}, not {want!r}")
            # pdftotext's crop is in points, 72 an inch.
            pt = 72 / 25.4
            text = subprocess.run(["pdftotext", "-f", str(number + 1), "-l", str(number + 1),
                                   "-x", str(int(x * pt)), "-y", str(int(y * pt)), "-W", str(int(width * pt) + 1),
                                   "-H", str(int(height * pt) + 1), pdf, "-"],
                                  capture_output=True, check=True).stdout.decode()
            if readable in text.split("\n"):
                right["text"] += 1
            else:
                print(f"FAIL: {where}: the label's text is {text!r}")
    for what, count in right.items():
        if count == len(expected):
            print(f"PASS: {what}: each of the {count} labels" +
                  (" prints its human-readable line" if what == "text" else " reads as its element string") +
                  (", symbology identifier ]C1" if what == "ZXing" else ""))
        else:
            print(f"FAIL: {what}: {count} of {len(expected)} labels right")
    print("DONE")


if __name__ == "__main__":
    main()
