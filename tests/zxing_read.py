# SPDX-License-Identifier: MIT
# Prints the text of every barcode that ZXing (Debian's python3-zxing-cpp)
# reads in each binary PGM image given, one line a code.
#
#   zxing_read.py IMAGE.pgm...
import sys

import numpy
import zxingcpp


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P5" or int(fields[3]) > 255:
        sys.exit(f"{path}: not an 8-bit binary PGM")
    width, height = int(fields[1]), int(fields[2])
    pixels = numpy.frombuffer(data, numpy.uint8, width * height, pos + 1)
    return pixels.reshape(height, width)


if __name__ == "__main__":
    for image in sys.argv[1:]:
        for result in zxingcpp.read_barcodes(read_pgm(image)):
            print(result.text)
