# SPDX-License-Identifier: MIT
"""Codes in sets A, B and C, the shortest texts and GS1-128, drawn in the
barcode font (code128_render) and read back by ZXing (zxingcpp) and zbar
(zbarimg). Each must give the data exactly, control characters included, and
the symbology identifier ]C0; a GS1-128 code ]C1 and the element string, AIs
and fields as given, with GS (29) where FNC1 separates them (zbar gives the
same bytes, without an identifier). ZXing 2 (Debian 13) also gives the
human-readable form of a GS1-128 code, which must be the line printed under
its bars.

    codesets_decode.py RENDER_TOOL WORKDIR TESTS_DIR

Prints PASS/FAIL lines and DONE at the end (e2e_lib.sh counts them).
"""
import itertools
import random
import subprocess
import sys

render, work, tests_dir = sys.argv[1:4]
sys.path.insert(0, tests_dir)
import zxing_text  # noqa: E402 (found in the tests' folder)
from zxing_read import read_pgm  # noqa: E402

# (way, data, expected element string or None for the data itself, name)
samples = []


def add(way, data, name, expected=None):
    samples.append((way, data, expected, name))


for data in ["PJJ123C", "HELLO WORLD", "A\tB\r\n", "\x00\x01\x1f", "_^]\\[@ !", "\x1bK\x1b[0"]:
    add("A", data, "set A %r" % data)
for data in ["PJJ123C", "Welcome!", "a~b{c}", "Hello World", "L9", "AB"]:
    add("B", data, "set B %r" % data)
for data in ["12", "123456", "00", "99", "0000000000", "12345678901234567890"]:
    add("C", data, "set C %r" % data)
for data in ["1", "12", "1234", "12345", "AB12345678", "1234ab", "a1234", "a\tb", "\t\tA",
             "abc\x01", "\x7f", "PJJ123C", "INV-2027-0001234-AB9", "ab\t12345678ab\t12345678",
             "0123456789012", "Line 1\r\nLine 2\r\n"]:
    add("S", data, "shortest %r" % data)
# The exhaustive test's alphabet: every text of one to three characters, and
# 150 of four to six drawn at random (the same every run).
alphabet = "12Aa\t"
for length in (1, 2, 3):
    for chars in itertools.product(alphabet, repeat=length):
        add("S", "".join(chars), "shortest %r" % "".join(chars))
rng = random.Random(31)
for _ in range(150):
    data = "".join(rng.choice(alphabet) for _ in range(rng.randint(4, 6)))
    add("S", data, "shortest %r" % data)
with open(tests_dir + "/gs1_valid.tsv", encoding="utf-8") as rows:
    for line in rows:
        if line.startswith("#"):
            continue
        tag, data, add_check, _, elements = line.rstrip("\n").split("\t")
        add("g" if add_check == "1" else "G", data, "GS1 " + tag, elements.replace("|", "\x1d"))

lines = "".join("%s\t%s\n" % (way, data.encode("latin-1").hex()) for way, data, _, _ in samples)
run = subprocess.run([render, work], input=lines.encode(), capture_output=True)
if run.returncode != 0:
    print("FAIL: code128_render exited with %d: %s%s" % (run.returncode, run.stdout.decode(),
                                                      run.stderr.decode()))
    print("DONE")
    sys.exit(0)
answers = run.stdout.decode().splitlines()
if len(answers) != len(samples):
    print("FAIL: code128_render answered %d lines for %d samples" % (len(answers), len(samples)))


counts = {"zxing": 0, "zbar": 0}
for (way, data, expected, name), answer in zip(samples, answers):
    number, status, rest = (answer.split("\t", 2) + [""])[:3]
    if status != "ok":
        print("FAIL: %s: not coded: %s" % (name, rest))
        continue
    want = data if expected is None else expected
    image = "%s/%s.pgm" % (work, number)
    result = zxing_text.read(read_pgm(image))
    identifier = "]C1" if expected is not None else "]C0"
    # ZXing 2 also parses the AIs: its human-readable form must be the line
    # printed under the bars.
    readable = bytes.fromhex(rest).decode() if expected is not None else None
    if result is None:
        print("FAIL: %s: ZXing read nothing" % name)
    elif result[:2] != (identifier, want):
        print("FAIL: %s: ZXing read %r %s, not %r %s" % (name, result[1], result[0], want, identifier))
    elif readable is not None and result[2] is not None and result[2] != readable:
        print("FAIL: %s: ZXing's human-readable text is %r, not %r" % (name, result[2], readable))
    else:
        counts["zxing"] += 1
    zbar = subprocess.run(["zbarimg", "--quiet", "--raw", "-Scode128.enable", image], capture_output=True)
    got = zbar.stdout.decode("latin-1")
    if got.endswith("\n"):
        got = got[:-1]
    if zbar.returncode != 0:
        print("FAIL: %s: zbar read nothing" % name)
    elif got != want:
        print("FAIL: %s: zbar read %r, not %r" % (name, got, want))
    else:
        counts["zbar"] += 1

total = len(samples)
gs1 = sum(1 for s in samples if s[2] is not None)
for decoder in ("zxing", "zbar"):
    if counts[decoder] == total:
        print("PASS: %s read all %d codes (%d of them GS1-128) as their data" % (decoder, total, gs1))
    else:
        print("FAIL: %s read %d of %d codes as their data" % (decoder, counts[decoder], total))
print("DONE")
