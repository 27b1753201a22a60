# SPDX-License-Identifier: MIT
"""Word-processor documents of barcode texts, and the page's measures.

    barcode_document.py write OUT.fodt FONT-FILE FAMILY POINTS TEXT-FILE...
    barcode_document.py longest FONT-FILE POINTS
    barcode_document.py module IMAGE.pgm DPI DATA-LENGTH

write: OUT.fodt is a flat OpenDocument text on an A4 page with margins of
2 cm, each text its own paragraph in the font FAMILY at POINTS, with an empty
paragraph between them. Each TEXT-FILE holds one text as UTF-8 bytes, exactly
as copied. Fails when a text is wider than the line, measured with the
advances of the barcode font FONT-FILE.

longest: the most data characters whose barcode (Start, data, check
character, Stop) fits one line of that page at POINTS, from the font's
advance widths.

module: the width of one bar module in millimetres, measured in a grey
image of the page at DPI whose first ink is a barcode of DATA-LENGTH data
characters: the span from its first bar to its last is 11 modules for each
of Start, the data and the check character and 13 for Stop.
"""

import math
import re
import sys
from xml.sax.saxutils import escape, quoteattr

PAGE_WIDTH_MM = 210.0
MARGIN_MM = 20.0
LINE_MM = PAGE_WIDTH_MM - 2 * MARGIN_MM

DOCUMENT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name={family} svg:font-family={quoted_family}/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:style style:name="Barcode" style:family="paragraph">
   <style:text-properties style:font-name={family} fo:font-size="{points}pt"/>
  </style:style>
  <style:page-layout style:name="Page">
   <style:page-layout-properties fo:page-width="{page}mm" fo:page-height="297mm"
    fo:margin-top="{margin}mm" fo:margin-bottom="{margin}mm"
    fo:margin-left="{margin}mm" fo:margin-right="{margin}mm"/>
  </style:page-layout>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Standard" style:page-layout-name="Page"/>
 </office:master-styles>
 <office:body>
  <office:text>
{paragraphs}
  </office:text>
 </office:body>
</office:document>
"""


def paragraph_text(text):
    """The text as OpenDocument paragraph content, every character kept:
    XML's special characters escaped, and each run of spaces after the first
    written as a space element, since a paragraph collapses runs of spaces."""
    def spaces(match):
        extra = len(match.group(0)) - 1
        return " " + (f'<text:s text:c="{extra}"/>' if extra > 1 else "<text:s/>")
    return re.sub(r"  +", spaces, escape(text))


def advances(font_file):
    """The font's advance of each character, in em."""
    from fontTools.ttLib import TTFont
    font = TTFont(font_file)
    per_em = font["head"].unitsPerEm
    metrics = font["hmtx"]
    return {chr(code): metrics[glyph][0] / per_em for code, glyph in font.getBestCmap().items()}


def width_mm(text, advance, points):
    return sum(advance[ch] for ch in text) * points * 25.4 / 72


def write(out, font_file, family, points, text_files):
    advance = advances(font_file)
    paragraphs = []
    for path in text_files:
        with open(path, "rb") as f:
            text = f.read().decode("utf-8")  # strict: bad bytes fail here
        width = width_mm(text, advance, float(points))
        if width > LINE_MM:
            sys.exit(f"{path}: {width:.1f} mm wide at {points} pt, wider than the line ({LINE_MM} mm)")
        paragraphs.append(f'   <text:p text:style-name="Barcode">{paragraph_text(text)}</text:p>')
    with open(out, "w", encoding="utf-8") as f:
        f.write(DOCUMENT.format(family=quoteattr(family), quoted_family=quoteattr(f"'{family}'"),
                                points=points, page=PAGE_WIDTH_MM, margin=MARGIN_MM,
                                paragraphs='\n   <text:p text:style-name="Barcode"/>\n'.join(paragraphs)))


def longest(font_file, points):
    advance = advances(font_file)
    # Start B, the check character (any value: they are all as wide as a
    # data character) and Stop.
    frame = width_mm("\u00cc" + "A" + "\u00ce", advance, points)
    print(math.floor((LINE_MM - frame) / width_mm("A", advance, points)))


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    if fields[0] != b"P5" or int(fields[3]) != 255:
        sys.exit(f"{path}: not an 8-bit grey PGM image")
    width, height = int(fields[1]), int(fields[2])
    pixels = fields[4]
    return width, height, [pixels[y * width:(y + 1) * width] for y in range(height)]


def module(image, dpi, data_length):
    width, height, rows = read_pgm(image)
    dark = [[x for x in range(width) if row[x] < 128] for row in rows]
    first = next((y for y in range(height) if dark[y]), None)
    if first is None:
        sys.exit(f"{image}: no ink")
    last = first
    while last + 1 < height and dark[last + 1]:
        last += 1
    middle = dark[(first + last) // 2]
    span_px = middle[-1] - middle[0] + 1
    modules = 11 * (data_length + 2) + 13
    print(f"{span_px / modules * 25.4 / dpi:.3f}")


def main():
    command, *args = sys.argv[1:]
    if command == "write":
        write(args[0], args[1], args[2], args[3], args[4:])
    elif command == "longest":
        longest(args[0], float(args[1]))
    elif command == "module":
        module(args[0], float(args[1]), int(args[2]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
