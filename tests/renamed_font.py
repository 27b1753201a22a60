# SPDX-License-Identifier: MIT
# Writes a copy of a font under another family name (for the test of a
# barcode font that answers to "Code 128" only through an alias):
#   renamed_font.py SOURCE.ttf OUT.ttf FAMILY
import sys

from fontTools.ttLib import TTFont

source, out, family = sys.argv[1], sys.argv[2], sys.argv[3]
font = TTFont(source)
for record in font["name"].names:
    if record.nameID in (1, 4, 16):
        record.string = family
    elif record.nameID == 6:
        record.string = family.replace(" ", "")
font.save(out)
