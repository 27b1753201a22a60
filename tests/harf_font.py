# SPDX-License-Identifier: MIT
# Writes a copy of a font (DejaVu Sans, for tst_onelinetext) whose "liga"
# feature is named "HARF", one of the features HarfBuzz applies to every text
# of its own accord, and whose family is "Tarnek HARF":
#   harf_font.py SOURCE.ttf OUT.ttf
import sys

from fontTools.ttLib import TTFont

source, out = sys.argv[1], sys.argv[2]
font = TTFont(source)
renamed = 0
for record in font["GSUB"].table.FeatureList.FeatureRecord:
    if record.FeatureTag == "liga":
        record.FeatureTag = "HARF"
        renamed += 1
if not renamed:
    sys.exit(f"{source} has no liga feature")
for record in font["name"].names:
    if record.nameID in (1, 4, 16):
        record.string = "Tarnek HARF"
    elif record.nameID == 6:
        record.string = "TarnekHARF"
font.save(out)
