# SPDX-License-Identifier: MIT
"""ZXing's reading of one Code 128 symbol, the same on Debian 12 and 13.

ZXing 1.4 (Debian 12) gives the decoded bytes as its text; ZXing 2 (Debian
13) gives, unless asked for the plain text, the human-readable form: the
AIs in parentheses for GS1-128, "<SOH>" for a control character. read()
returns (symbology identifier, plain text, human-readable text or None when
this ZXing has no such form), or None when no symbol is read.
"""
import zxingcpp


def read(image):
    formats = zxingcpp.BarcodeFormat.Code128
    if not hasattr(zxingcpp, "TextMode"):
        result = zxingcpp.read_barcode(image, formats=formats)
        return (result.symbology_identifier, result.text, None) if result and result.valid else None
    plain = zxingcpp.read_barcode(image, formats=formats, text_mode=zxingcpp.TextMode.Plain)
    if not plain or not plain.valid:
        return None
    readable = zxingcpp.read_barcode(image, formats=formats, text_mode=zxingcpp.TextMode.HRI)
    return plain.symbology_identifier, plain.text, readable.text if readable else ""
