# SPDX-License-Identifier: MIT
# The inputs of bench/bench_codes.sh, the same for the same arguments:
#   codes_data.py plain LINES   lines of data as stock lists hold them: item
#                               numbers, words with numbers, random printable
#                               ASCII (26 bytes a line on average)
#   codes_data.py csv ROWS      a table of three quoted columns (item number,
#                               description, quantity; 40 bytes a row), some
#                               descriptions with a comma or quotes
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
else:
    sys.exit("usage: codes_data.py plain|csv COUNT")
if batch:
    out.write("\n".join(batch) + "\n")
