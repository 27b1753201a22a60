#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: sheets of labels from the built tarnek-codes, with no display
# (as on a server), read back as a scanner would: rendered at 300 dpi, every
# label cut out by its stock's published geometry and decoded with zbar and
# with ZXing (tests/sheet_labels.py). Each must be its input line, in order,
# over several pages, on both stocks and on a grid of the user's own; a code
# too long for its label is reported with its line and leaves the label
# blank; the barcode font is embedded in the PDF; without a barcode font
# nothing is written.
#
#   e2e_sheet.sh PATH/TO/tarnek-codes FONTS-WITHOUT-BARCODE.conf
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
no_barcode_font=$2
work=$e2e_work

need_commands pdftoppm pdffonts zbarimg fc-match
need_barcode_font
need_python_modules numpy zxingcpp
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_RUNTIME_DIR

# Runs tarnek-codes; sets status and the file run_out to its standard error.
run_out=$work/stderr
codes() {
    status=0
    "$exe" "$@" >"$work/stdout" 2>"$run_out" || status=$?
}

# The input lines, a line each, as the labels must read; a too-long line
# (one that must not print) given by number gets an empty expected line.
expected_of() { # INPUT TOO-LONG-LINE...
    local input=$1
    shift
    awk -v skip=" $* " 'index(skip, " " NR " ") { print ""; next } { print }' "$input"
}

# One sheet: made, then read back label by label.
check_sheet() { # WHAT STOCK GEOMETRY INPUT WANT-STATUS TOO-LONG-LINE...
    local what=$1 stock=$2 geometry=$3 input=$4 want=$5
    shift 5
    local pdf="$work/$what.pdf"
    codes --labels "$stock" --sheet "$pdf" "$input"
    expect_status "$want" "$what: tarnek-codes --labels $stock --sheet"
    [ -s "$pdf" ] || { fail "$what: no sheet written"; return; }
    expected_of "$input" "$@" >"$work/$what.expected"
    e2e_run_checks "$e2e_python" "$(dirname "$0")/sheet_labels.py" "$pdf" "$geometry" "$work/$what.expected"
}

# Check characters beyond ASCII: "L9" has the check value 95 ("Ã"), "AA"
# 100 ("È"), "AB" 102 ("Ê"); "ABe" 104 + 33 + 2 x 34 + 3 x 69 = 412 = 4 x
# 103, value 0, a space. 17 characters need 11 x 17 + 35 + 20 = 242 modules,
# 60.5 mm at 0.25 mm, where the A4 label prints 63.5 - 2 x 2 = 59.5 mm; 16
# take 231 x 0.25 = 57.75 mm.
a4=$work/a4.txt
for i in $(seq 1 50); do printf 'ITEM-%05d\n' "$i"; done >"$a4"
sed -i -e '3s/.*/L9/' -e '4s/.*/AA/' -e '5s/.*/AB/' -e '6s/.*/ABe/' -e '7s/.*/a~b{c}/' \
    -e '8s/.*/R\&D <x> "q"/' -e '9s/.*/Hello World/' -e '23s/.*/SEVENTEEN-CHARS17/' \
    -e '24s/.*/SIXTEEN-CHARS-16/' "$a4"
check_sheet a4-21 a4-21 3,7,63.5,38.1,7.25,15.15,2.5,0 "$a4" 1 23
expect_said "$a4:23: needs 60.5 mm, the label has 59.5 mm" "a4-21: the too-long line 23 is reported with the width it needs"
[ "$(grep -c 'needs' "$run_out")" = 1 ] && pass "a4-21: one code reported" ||
    fail "a4-21: other codes reported: $(cat "$run_out")"
# The summary is the last line and counts the code left off the sheet; on a
# server's bare environment (no XDG_RUNTIME_DIR) nothing else of Qt's shows.
last=$(tail -n 1 "$run_out")
[ "$last" = "50 coded, 0 empty, 0 not codable, 1 too large for the sheet" ] &&
    pass "a4-21: the summary, last, counts the code left off" || fail "a4-21: the last line is \"$last\""
if grep -v -e '^/' -e ' coded, ' "$run_out" >/dev/null; then
    fail "a4-21: standard error holds more than the program's own lines: $(cat "$run_out")"
else
    pass "a4-21: standard error holds the program's own lines alone"
fi

# 2.625 in = 66.675 mm, 62.675 printed: 17 characters take 11 x 17 + 35 +
# 20 = 242 modules, 60.5 mm; 18 need 253 x 0.25 = 63.25 mm.
letter=$work/letter.txt
for i in $(seq 1 70); do printf 'L%08d\n' $((i * 7919)); done >"$letter"
sed -i -e '1s/.*/SEVENTEEN-CHARS-1/' -e '40s/.*/EIGHTEEN-CHARS-040/' "$letter"
check_sheet letter-30 letter-30 3,10,66.675,25.4,4.7625,12.7,3.175,0 "$letter" 1 40
expect_said "$letter:40: needs 63.3 mm, the label has 62.7 mm" "letter-30: the too-long line 40 is reported with the width it needs"

# A grid of the user's own, centred on A4: 2 x 90 + 5 = 185 of 210 mm
# across, 12.5 mm either side; 4 x 60 + 3 x 5 = 255 of 297 down, 21 mm
# above and below.
custom=$work/custom.txt
for i in $(seq 1 20); do printf 'Asset tag #%04d\n' $((i * 37)); done >"$custom"
check_sheet custom "cols=2,rows=4,label=90x60,page=a4,gap=5x5" 2,4,90,60,12.5,21,5,5 "$custom" 0

# The barcode font is in the PDF itself, so that it prints where the font
# is not installed.
font_name=$(fc-match -f '%{postscriptname}' "Code 128")
emb=$(pdffonts "$work/a4-21.pdf" | awk -v name="$font_name" '
    { n = $1; sub(/^[A-Z]{6}\+/, "", n) } n == name { print $(NF - 4) }')
[ "$emb" = yes ] && pass "pdffonts: $font_name is embedded" ||
    fail "pdffonts: $font_name embedded \"$emb\": $(pdffonts "$work/a4-21.pdf")"

# An unknown stock is a usage error, and writes nothing.
codes --labels a4-24 --sheet "$work/unknown.pdf" "$custom"
expect_status 2 "an unknown stock"
expect_said "unknown label stock \"a4-24\"" "an unknown stock is named"
[ ! -e "$work/unknown.pdf" ] && pass "an unknown stock writes no sheet" || fail "an unknown stock wrote a sheet"

# Without a barcode font: said, nothing written, a sheet already there kept.
printf 'the old sheet' >"$work/old.pdf"
for target in new old; do
    status=0
    FONTCONFIG_FILE=$no_barcode_font "$exe" --sheet "$work/$target.pdf" "$custom" >"$work/stdout" 2>"$run_out" ||
        status=$?
    expect_status 2 "no barcode font ($target.pdf)"
    expect_said "no barcode font" "no barcode font ($target.pdf) is said"
done
[ ! -e "$work/new.pdf" ] && pass "no barcode font: no sheet written" || fail "no barcode font: a sheet was written"
[ "$(cat "$work/old.pdf")" = "the old sheet" ] && pass "no barcode font: the sheet there is kept" ||
    fail "no barcode font: the sheet there was changed"
leftovers=$(ls -A "$work" | grep -v -E '\.(pdf|txt|expected)$|^(stdout|stderr)$' || true)
[ -z "$leftovers" ] && pass "no temporary files left beside the sheets" || fail "left beside the sheets: $leftovers"

e2e_finish
