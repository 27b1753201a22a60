# SPDX-License-Identifier: MIT
# The inputs of bench/bench_codes.sh, the same for the same arguments:
#   codes_data.py plain LINES   lines of data as stock lists hold them: item
#                               numbers, words with numbers, random printable
#                               ASCII (26 bytes a line on average)
#   codes_data.py csv ROWS      a table of three quoted columns (item number,
#                               description, quantity; 40 bytes a row), some
#                               descriptions with a comma or quotes
#   codes_data.py numeric LINES numbers as lists of them hold them: 6 to 20
#                               digits, GTIN-13s, SSCCs, serials (14 bytes a
#                               line on average)
#   codes_data.py gs1 LINES     GS1-128 data in the human-readable form, each
#                               check digit right: GTIN with expiry and batch,
#                               SSCC, GTIN with net weight, GTIN with serial
#                               (31 bytes a line on average)
import random
import sys

r = random.Random(30)
kind, count = sys.argv[1], int(sys.argv[2])
words = "stock item shelf box pallet order invoice asset tag pass card library book event seat row".split()
out = sys.stdout
batch = []


def emit(line):
    batch.append(line)
    if len(batch) == 10000:
        out.write("\n".join(batch) + "\n")
        batch.clear()


if kind == "plain":
    for i in range(count):
        k = i % 3
        if k == 0:
            emit("INV-%04d-%07d-%s%s%d" % (r.randrange(2000, 2100), r.randrange(10**7),
                                            r.choice("ABCDEFGH"), r.choice("XYZ"), r.randrange(10)))
        elif k == 1:
            emit(" ".join(r.choice(words) for _ in range(r.randrange(2, 5)))[:44] + " " + str(r.randrange(100000)))
        else:
            emit("".join(chr(r.randrange(32, 127)) for _ in range(r.randrange(23, 44))))
elif kind == "csv":
    emit('"code","description","quantity"')
    for i in range(count):
        desc = " ".join(r.choice(words) for _ in range(r.randrange(1, 4)))
        if i % 4 == 0:
            desc += ", large"
        if i % 50 == 0:
            desc += ' ""boxed""'
        emit('"INV-%04d-%06d","%s","%d"' % (r.randrange(2000, 2100), r.randrange(10**6), desc, r.randrange(1, 10000)))
elif kind == "numeric":
    for i in range(count):
        width = (6, 8, 12, 13, 13, 14, 18, 20)[i % 8]
        emit("%0*d" % (width, r.randrange(10**width)))
elif kind == "gs1":
    def checked(digits):
        total = sum(int(d) * (3 if i % 2 == 0 else 1) for i, d in enumerate(reversed(digits)))
        return digits + str((10 - total % 10) % 10)
    for i in range(count):
        gtin = checked("0%012d" % r.randrange(10**12))
        k = i % 4
        if k == 0:
            emit("(01)%s(17)%02d%02d%02d(10)L%d" % (gtin, r.randrange(100), r.randrange(1, 13), r.randrange(1, 29),
                                                  r.randrange(10**6)))
        elif k == 1:
            emit("(00)%s" % checked("%017d" % r.randrange(10**17)))
        elif k == 2:
            emit("(01)%s(3103)%06d" % (gtin, r.randrange(10**6)))
        else:
            emit("(01)%s(21)%s" % (gtin, "".join(r.choice("0123456789ABCDEFX-") for _ in range(r.randrange(4, 12)))))
else:
    sys.exit("usage: codes_data.py plain|csv|numeric|gs1 COUNT")
if batch:
    out.write("\n".join(batch) + "\n")
