#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tarnek-codes's tables as a user opens them: LibreOffice Calc reads the
# CSV that tarnek-codes wrote (soffice --headless with the CSV import
# filter, in UTF-8 and in Windows-1252) and saves the sheet as CSV again;
# Python's own csv module reads that back, and the "Code 128" and "Check
# character" cells must be the hand-worked texts, byte for byte.
#
#   e2e_codes_calc.sh PATH/TO/tarnek-codes
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
work=$e2e_work
need_commands soffice
need_python_modules csv
need_utf8_locale

# The data, and the codes worked by hand (tests/tst_codes.cpp shows the
# sums): check characters that a CSV must quote (a quote, a comma), a
# space, and Ã and È beyond ASCII; a row that cannot be coded; an empty one.
cat >"$work/items.csv" <<'TABLE'
id,data,note
1,PJJ123C,"plain, with a comma"
2,BB,space check
3,!,"quote ""check"""
4,+,comma check
5,"a,b",comma in the data
6,"x""y",quote in the data
7,L9,check 95
8,AA,check 100
9,abé,not codable
10,,empty
TABLE
S=$'\xc3\x8c' T=$'\xc3\x8e'
want_codes=("${S}PJJ123CW${T}" "${S}BB ${T}" "${S}!\"${T}" "${S}+,${T}" "${S}a,br${T}" "${S}x\"yS${T}"
            "${S}L9Ã${T}" "${S}AAÈ${T}" "" "")
want_checks=("W" " " "\"" "," "r" "S" "Ã" "È" "" "")

"$exe" --column data "$work/items.csv" -o "$work/codes.csv" 2>"$work/codes.err" && status=0 || status=$?
[ "$status" = 1 ] && pass "tarnek-codes: exit status 1 (one row not codable)" || fail "tarnek-codes: exit status $status"
# The same table in Windows-1252, as a spreadsheet on Windows saves it.
iconv -f UTF-8 -t WINDOWS-1252 "$work/items.csv" >"$work/items-1252.csv"
"$exe" --column data --encoding windows-1252 "$work/items-1252.csv" -o "$work/codes-1252.csv" 2>/dev/null || true

export HOME=$work/home
mkdir -p "$HOME" "$work/ods" "$work/back"
# Calc's CSV filter options: separator 44 (comma), text delimiter 34 (quote),
# character set (76 UTF-8, 1 Windows-1252), from line 1.
calc() { # FILTER-OPTIONS IN OUT-DIR FORMAT
    timeout 180 soffice --headless --norestore --infilter="CSV:$1" --convert-to "$4" --outdir "$3" "$2" \
        >>"$work/soffice.log" 2>&1
}
calc 44,34,76,1 "$work/codes.csv" "$work/ods" ods || fail "Calc did not open the UTF-8 table"
calc 44,34,1,1 "$work/codes-1252.csv" "$work/ods" ods || fail "Calc did not open the Windows-1252 table"
for name in codes codes-1252; do
    timeout 180 soffice --headless --norestore \
        --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir "$work/back" "$work/ods/$name.ods" \
        >>"$work/soffice.log" 2>&1 || fail "Calc did not save $name.ods as CSV"
done

check_table() { # CSV WHAT
    [ -s "$1" ] || { fail "$2: no table"; cat "$work/soffice.log"; return; }
    local i=0 kind got_code got_check
    # Fields apart by the unit separator, which no cell holds (a tab, being
    # white space to read, would merge empty fields).
    while IFS=$'\x1f' read -r kind got_code got_check; do
        if [ "$kind" = header ]; then
            [ "$got_code|$got_check" = "Code 128|Check character" ] && pass "$2: the header cells" ||
                fail "$2: header cells \"$got_code\", \"$got_check\""
            continue
        fi
        if [ "$got_code" = "${want_codes[$i]}" ] && [ "$got_check" = "${want_checks[$i]}" ]; then
            pass "$2, row $((i + 1)): \"${want_codes[$i]}\" \"${want_checks[$i]}\""
        else
            fail "$2, row $((i + 1)): \"$got_code\" \"$got_check\", not \"${want_codes[$i]}\" \"${want_checks[$i]}\""
        fi
        i=$((i + 1))
    done < <("$e2e_python" -c '
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))
header = rows[0]
code, check = header.index("Code 128"), header.index("Check character")
print("header", header[code], header[check], sep="\x1f")
for row in rows[1:]:
    row += [""] * (len(header) - len(row))
    print("row", row[code], row[check], sep="\x1f")
' "$1")
    [ "$i" = "${#want_codes[@]}" ] && pass "$2: all ${#want_codes[@]} rows" || fail "$2: $i rows, not ${#want_codes[@]}"
}
check_table "$work/back/codes.csv" "Calc, the UTF-8 table"
check_table "$work/back/codes-1252.csv" "Calc, the Windows-1252 table"

e2e_finish
