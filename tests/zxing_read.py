# SPDX-License-Identifier: MIT
# Prints the text of every barcode that ZXing (Debian's python3-zxing-cpp)
# reads in each 8-bit grey PGM image given, one line a code.
#
#   zxing_read.py IMAGE.pgm...
import sys

import zxingcpp

from sheet_labels import read_pgm

if __name__ == "__main__":
    for image in sys.argv[1:]:
        for result in zxingcpp.read_barcodes(read_pgm(image)):
            print(result.text)
