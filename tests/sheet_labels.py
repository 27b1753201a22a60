# SPDX-License-Identifier: MIT
"""Reads a PDF sheet of labels back as a scanner would, label by label.

    sheet_labels.py PDF GEOMETRY EXPECTED

GEOMETRY is the stock as its maker gives it, in millimetres:
COLUMNS,ROWS,WIDTH,HEIGHT,LEFT,TOP,GAP-ACROSS,GAP-DOWN (the first label LEFT
from the page's left edge and TOP from its top; labels in rows from the top
left, page after page). EXPECTED holds one line a label, in order: the data
its barcode must read as, or an empty line for a label that must hold no ink
at all.

The sheet is rendered at 300 dpi in grey (pdftoppm), every label cut out by
the geometry alone and decoded with zbar (zbarimg) and with ZXing (Debian's
python3-zxing-cpp, its read functions). A label passes when each decoder reads
exactly one Code 128 symbol on it and that is its data; the labels after the
last expected one must be blank. Prints PASS:/FAIL: lines, the decoders'
counts, and DONE.
"""

import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

import numpy
import zxingcpp

import barcode_document

DPI = 300


def px(mm):
    return round(mm * DPI / 25.4)


def read_pgm(path):
    width, height, rows = barcode_document.read_pgm(path)
    return numpy.frombuffer(b"".join(rows), dtype=numpy.uint8).reshape(height, width)


def write_pgm(path, image):
    with open(path, "wb") as f:
        f.write(b"P5 %d %d 255\n" % (image.shape[1], image.shape[0]))
        f.write(image.tobytes())


def zbar_reads(paths):
    """Each image's Code 128 texts as zbarimg reads them, by path."""
    run = subprocess.run(["zbarimg", "--xml", "--quiet", "-Sdisable", "-Scode128.enable"] + paths,
                         capture_output=True, check=False)
    # 4: some image had no symbol, which the checks below report.
    if run.returncode not in (0, 4):
        sys.exit(f"zbarimg failed ({run.returncode}): {run.stderr.decode(errors='replace')}")
    reads = {path: [] for path in paths}
    namespace = {"z": "http://zbar.sourceforge.net/2008/barcode"}
    for source in ElementTree.fromstring(run.stdout).findall("z:source", namespace):
        for symbol in source.iter("{http://zbar.sourceforge.net/2008/barcode}symbol"):
            data = symbol.find("z:data", namespace)
            reads[source.get("href")].append(data.text if data is not None and data.text else "")
    return reads


def zxing_reads(image):
    return [r.text for r in zxingcpp.read_barcodes(image, formats=zxingcpp.BarcodeFormat.Code128)]


def main():
    pdf, geometry, expected_file = sys.argv[1:4]
    columns, rows = (int(v) for v in geometry.split(",")[:2])
    width, height, left, top, gap_across, gap_down = (float(v) for v in geometry.split(",")[2:])
    with open(expected_file, encoding="utf-8") as f:
        expected = f.read().split("\n")
    if expected and expected[-1] == "":
        expected.pop()
    per_page = columns * rows

    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", pdf, os.path.join(work, "page")], check=True)
        pages = sorted(name for name in os.listdir(work) if name.endswith(".pgm"))
        want_pages = (len(expected) + per_page - 1) // per_page
        if len(pages) == want_pages:
            print(f"PASS: {len(pages)} pages for {len(expected)} labels of {per_page} a page")
        else:
            print(f"FAIL: {len(pages)} pages for {len(expected)} labels of {per_page} a page, not {want_pages}")

        cuts, blanks = [], []
        for number, name in enumerate(pages):
            page = read_pgm(os.path.join(work, name))
            for slot in range(per_page):
                index = number * per_page + slot
                column, row = slot % columns, slot // columns
                x = left + column * (width + gap_across)
                y = top + row * (height + gap_down)
                label = page[px(y):px(y + height), px(x):px(x + width)]
                where = f"page {number + 1}, label {slot + 1}"
                if index >= len(expected) or expected[index] == "":
                    blanks.append((where, index, int((label < 128).sum())))
                    continue
                path = os.path.join(work, f"label-{index:05d}.pgm")
                write_pgm(path, label)
                cuts.append((where, index, path, label))

        zbar = zbar_reads([path for _, _, path, _ in cuts])
        zbar_right = zxing_right = 0
        for where, index, path, label in cuts:
            want = expected[index]
            by_zbar = zbar[path]
            by_zxing = zxing_reads(label)
            if by_zbar == [want]:
                zbar_right += 1
            else:
                print(f"FAIL: {where} (line {index + 1}): zbar read {by_zbar}, not [{want!r}]")
            if by_zxing == [want]:
                zxing_right += 1
            else:
                print(f"FAIL: {where} (line {index + 1}): ZXing read {by_zxing}, not [{want!r}]")
        print(f"zbar decoded {zbar_right} of {len(cuts)} labels, ZXing {zxing_right} of {len(cuts)}")
        if cuts and zbar_right == len(cuts):
            print(f"PASS: zbar reads each of the {len(cuts)} labels as its line, in order")
        if cuts and zxing_right == len(cuts):
            print(f"PASS: ZXing reads each of the {len(cuts)} labels as its line, in order")

        inked = [(where, index, dark) for where, index, dark in blanks if dark]
        for where, index, dark in inked:
            print(f"FAIL: {where} should be blank, but has {dark} dark pixels")
        reported = sum(1 for _, index, _ in blanks if index < len(expected))
        if not inked:
            print(f"PASS: no ink on the labels of the {reported} codes not printed, "
                  f"nor on the {len(blanks) - reported} after the last")
    print("DONE")


if __name__ == "__main__":
    main()
