#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A sheet of 10,000 labels from tarnek-codes beside LibreOffice Writer
# converting a document that holds the same 10,000 barcode texts in the
# barcode font to PDF (soffice --headless --convert-to pdf), in one run, the
# two alternating round by round: medians of ROUNDS rounds, the ratio the
# median of each round's ratio. Both run with no display, as on a server.
#
#   bench_sheet.sh PATH/TO/tarnek-codes [ROUNDS]
#
# Needs LibreOffice Writer, poppler-utils and bc; the barcode font from
# tools/code128-font (FONTCONFIG_FILE, by default the set-up's cache).
set -euo pipefail
exe=$(realpath "$1")
rounds=${2:-5}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export FONTCONFIG_FILE=${FONTCONFIG_FILE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarnek/code128-font/fonts.conf}
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# 10,000 codes as a column of labels holds them, the same each run: item
# numbers, words with a number, and random printable ASCII, 4 to 16
# characters (16 is the most an A4 label of 63.5 mm holds).
/usr/bin/python3 - "$work/codes.txt" <<'EOF'
import random
import sys

r = random.Random(30)
words = "stock item shelf box pallet asset tag pass card book seat row".split()
with open(sys.argv[1], "w") as out:
    for i in range(10000):
        k = i % 3
        if k == 0:
            line = "ITM-%06d" % r.randrange(10**6)
        elif k == 1:
            line = "%s %d" % (r.choice(words), r.randrange(10000))
        else:
            line = "".join(chr(r.randrange(32, 127)) for _ in range(r.randrange(4, 17))).strip() or "x"
        out.write(line + "\n")
EOF

# The Writer document: the barcode text of every code (tarnek-codes's own
# output, a line each) a paragraph of its own in the font at 24 pt.
"$exe" "$work/codes.txt" -o "$work/texts.txt" 2>/dev/null
mkdir "$work/texts"
/usr/bin/python3 - "$work/texts.txt" "$work/texts" <<'EOF'
import os
import sys

with open(sys.argv[1], encoding="utf-8", newline="") as f:
    for i, line in enumerate(f.read().split("\n")[:-1]):
        with open(os.path.join(sys.argv[2], "%05d.txt" % i), "w", encoding="utf-8", newline="") as out:
            out.write(line)
EOF
font_file=$(fc-match -f '%{file}' "Code 128")
/usr/bin/python3 "$here/../tests/barcode_document.py" write "$work/codes.fodt" "$font_file" "Code 128" 24 \
    "$work"/texts/*.txt
printf '%s codes, %s bytes; the document %s bytes\n' "$(wc -l <"$work/codes.txt")" \
    "$(stat -c %s "$work/codes.txt")" "$(stat -c %s "$work/codes.fodt")"

# LibreOffice as a user has it: its profile made once, before the rounds.
profile="file://$work/profile"
writer() {
    soffice "-env:UserInstallation=$profile" --headless --norestore --convert-to pdf \
        --outdir "$work/writer" "$work/codes.fodt"
}
writer >/dev/null 2>&1

# Wall-clock seconds of a command (exit status 1, some codes not printed,
# is still a sheet).
seconds() { # COMMAND...
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || [ $? = 1 ]
    t1=$(date +%s%N)
    echo "scale=4; ($t1 - $t0) / 1000000000" | bc
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/times"
for round in $(seq "$rounds"); do
    w=$(seconds writer)
    s=$(seconds "$exe" --labels a4-21 --sheet "$work/sheet.pdf" "$work/codes.txt")
    echo "$s $w $(echo "scale=4; $s / $w" | bc)" >>"$work/times"
    echo "round $round: sheet, Writer, ratio: $(tail -n 1 "$work/times")"
done

# Both PDFs whole: a label for each code (21 a page), the codes in Writer's.
pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
sheet_pages=$(pages "$work/sheet.pdf")
[ "$sheet_pages" = $(((10000 + 20) / 21)) ] || { echo "the sheet has $sheet_pages pages" >&2; exit 1; }
pdffonts "$work/writer/codes.pdf" | grep -q 'LibreBarcode128.* yes ' ||
    { echo "Writer's PDF lacks the barcode font" >&2; exit 1; }

col() { awk -v c="$1" '{ print $c }' "$work/times" | median | awk '{ printf "%.3f", $1 }'; }
echo
echo "| what | tarnek-codes | beside | ratio (target) |"
echo "|---|---|---|---|"
echo "| sheet, 10,000 labels ($sheet_pages pages) | $(col 1) s | Writer $(col 2) s ($(pages "$work/writer/codes.pdf") pages) | $(col 3) (at most 0.15) |"
