#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: a sheet of GS1-128 labels from the built tarnek-codes --gs1,
# made from a table of every valid row of gs1_valid.tsv with a row that is
# not valid among them: that row is reported with its AI and gets no label;
# every other label, cut out of the sheet rendered at 300 dpi, reads with
# ZXing as GS1-128 (]C1) and with zbar as its element string, and prints its
# human-readable line under the bars (tests/sheet_gs1.py).
#
#   e2e_sheet_gs1.sh PATH/TO/tarnek-codes
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
tests=$(dirname "$(realpath "$0")")
work=$e2e_work

need_commands pdftoppm pdftotext zbarimg fc-match
need_barcode_font
need_python_modules numpy zxingcpp
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# The table: the data quoted (a field may hold a comma or a quote); the
# expected labels: the human-readable line and the element string. Rows that
# add a check digit are left out (the option would apply to every row).
table=$work/gs1.csv
expected=$work/gs1.expected
printf 'item,gs1\n' >"$table"
: >"$expected"
n=0
while IFS=$'\t' read -r tag data add readable elements; do
    case $tag in '#'*) continue ;; esac
    [ "$add" = 1 ] && continue
    n=$((n + 1))
    printf '%d,"%s"\n' "$n" "${data//\"/\"\"}" >>"$table"
    printf '%s\t%s\n' "$data" "$elements" >>"$expected"
    # The fourth row of the table is a GTIN one digit short.
    [ "$n" = 2 ] && printf 'bad,(01)0950110153000\n' >>"$table"
done <"$tests/gs1_valid.tsv"

# One label across an A4 page, five down, centred: 180 of 210 mm across
# (15 either side), 5 x 50 + 4 x 5 = 270 of 297 down (13.5 above and below).
status=0
"$exe" --gs1 --column gs1 --labels "cols=1,rows=5,label=180x50,page=a4,gap=0x5" --sheet "$work/gs1.pdf" \
    "$table" >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" = 1 ] && pass "tarnek-codes --gs1 --sheet: exit status 1 for the row not coded" ||
    fail "tarnek-codes --gs1 --sheet: exit status $status: $(cat "$work/stderr")"
grep -q -F "$table:4: GS1 (01): the field has 14 digits, not 13" "$work/stderr" &&
    pass "the GTIN one digit short is reported with its line and AI" ||
    fail "the short GTIN: $(cat "$work/stderr")"
grep -q -F "$n coded, 0 empty, 1 not codable" "$work/stderr" && pass "$n rows coded" ||
    fail "the summary: $(cat "$work/stderr")"
[ -s "$work/gs1.pdf" ] || { fail "no sheet written"; e2e_finish; exit 1; }
cd "$tests"
e2e_run_checks "$e2e_python" "$tests/sheet_gs1.py" "$work/gs1.pdf" 1,5,180,50,15,13.5,0,5 "$expected"
e2e_finish
