# SPDX-License-Identifier: MIT
"""Writes word-processor documents that set texts in the font "Code 128".

    barcode_document.py FONT DIR TEXT-FILE...

FONT is the barcode font as fetched (WOFF, which LibreOffice cannot load,
or TrueType/OpenType). It is written to DIR/fonts as TrueType, and DIR/fonts.conf
is a fontconfig file that knows no other fonts and lets that font answer to
"Code 128". Each TEXT-FILE holds one text as UTF-8 bytes, exactly as copied;
DIR/NAME.fodt (NAME from the text file's name) is a flat OpenDocument text
with that text as its one paragraph, in "Code 128" at 48 points.

Prints the font's PostScript name, which a PDF made from the documents names.
"""

import os
import re
import sys
from xml.sax.saxutils import escape

from fontTools.ttLib import TTFont

DOCUMENT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="Code 128" svg:font-family="&apos;Code 128&apos;"/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:style style:name="Barcode" style:family="paragraph">
   <style:text-properties style:font-name="Code 128" fo:font-size="48pt"/>
  </style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
   <text:p text:style-name="Barcode">{text}</text:p>
  </office:text>
 </office:body>
</office:document>
"""

FONTCONFIG = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>{fonts}</dir>
  <cachedir>{cache}</cachedir>
  <match target="pattern">
    <test name="family"><string>Code 128</string></test>
    <edit name="family" mode="assign" binding="strong"><string>{family}</string></edit>
  </match>
</fontconfig>
"""


def paragraph_text(text):
    """The text as OpenDocument paragraph content, every character kept:
    XML's special characters escaped, and each run of spaces after the first
    written as a space element, since a paragraph collapses runs of spaces."""
    def spaces(match):
        extra = len(match.group(0)) - 1
        return " " + (f'<text:s text:c="{extra}"/>' if extra > 1 else "<text:s/>")
    return re.sub(r"  +", spaces, escape(text))


def main():
    font_path, out_dir, *text_files = sys.argv[1:]
    out_dir = os.path.abspath(out_dir)
    fonts = os.path.join(out_dir, "fonts")
    os.makedirs(fonts, exist_ok=True)
    font = TTFont(font_path)
    font.flavor = None  # plain TrueType/OpenType, not WOFF
    font.save(os.path.join(fonts, "code128.ttf"))
    names = font["name"]
    family = names.getDebugName(1)
    with open(os.path.join(out_dir, "fonts.conf"), "w", encoding="utf-8") as f:
        f.write(FONTCONFIG.format(fonts=escape(fonts), cache=escape(os.path.join(out_dir, "cache")),
                                  family=escape(family)))
    for path in text_files:
        with open(path, "rb") as f:
            text = f.read().decode("utf-8")  # strict: bad bytes fail here
        name = os.path.splitext(os.path.basename(path))[0]
        with open(os.path.join(out_dir, name + ".fodt"), "w", encoding="utf-8") as f:
            f.write(DOCUMENT.format(text=paragraph_text(text)))
    print(names.getDebugName(6))


if __name__ == "__main__":
    main()
