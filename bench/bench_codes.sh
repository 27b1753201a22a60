#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tarnek-codes beside the tools people would use instead, in one run, the
# two alternating round by round (medians of ROUNDS rounds; the ratio is the
# median of each round's ratio):
#   plain   3,000,000 lines (78 MB) to a file, beside awk '{print "x" $0 "y"}'
#           (Debian's awk)
#   csv     1,000,000 rows of three quoted columns (40 MB) to a file, beside
#           Miller adding one column (mlr --icsv --ocsv put)
#   memory  peak RSS on the 78 MB file beside that on a 1 KB file
#   sets    --shortest on 3,000,000 numbers beside --set B on them, and --gs1
#           on 3,000,000 lines of GS1 data beside --set B on the same lines
# (The sheet of labels has its own, bench/bench_sheet.sh.)
#
#   bench_codes.sh PATH/TO/tarnek-codes [ROUNDS]
set -euo pipefail
exe=$(realpath "$1")
rounds=${2:-5}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/codes_data.py" plain 3000000 >"$work/lines.txt"
python3 "$here/codes_data.py" csv 1000000 >"$work/table.csv"
head -c 1000 "$work/lines.txt" | head -n -1 >"$work/small.txt"
python3 "$here/codes_data.py" numeric 3000000 >"$work/numbers.txt"
python3 "$here/codes_data.py" gs1 3000000 >"$work/gs1.txt"
printf 'plain: %s lines, %s bytes; csv: %s rows, %s bytes; small: %s bytes\n' \
    "$(wc -l <"$work/lines.txt")" "$(stat -c %s "$work/lines.txt")" \
    "$(($(wc -l <"$work/table.csv") - 1))" "$(stat -c %s "$work/table.csv")" "$(stat -c %s "$work/small.txt")"

# Wall-clock seconds of a command, its output to a file.
seconds() { # OUT COMMAND...
    local out=$1 t0 t1
    shift
    t0=$(date +%s%N)
    "$@" >"$out" 2>/dev/null || [ $? = 1 ]
    t1=$(date +%s%N)
    echo "scale=4; ($t1 - $t0) / 1000000000" | bc
}
# Peak resident memory in KB.
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/plain"; : >"$work/csv"; : >"$work/memory"; : >"$work/shortest"; : >"$work/gs1"
for round in $(seq "$rounds"); do
    a=$(seconds "$work/awk.out" awk '{print "x" $0 "y"}' "$work/lines.txt")
    c=$(seconds /dev/null "$exe" "$work/lines.txt" -o "$work/codes.out")
    echo "$c $a $(echo "scale=4; $c / $a" | bc)" >>"$work/plain"
    m=$(seconds "$work/mlr.out" mlr --icsv --ocsv put '$code128 = "x" . $code . "y"' "$work/table.csv")
    c=$(seconds /dev/null "$exe" "$work/table.csv" -o "$work/table-codes.csv")
    echo "$c $m $(echo "scale=4; $c / $m" | bc)" >>"$work/csv"
    big=$(peak_kb "$exe" "$work/lines.txt" -o "$work/codes.out")
    small=$(peak_kb "$exe" "$work/small.txt" -o "$work/small.out")
    echo "$big $small $(echo "scale=4; $big / $small" | bc)" >>"$work/memory"
    b=$(seconds /dev/null "$exe" --set B "$work/numbers.txt" -o "$work/numbers-b.out")
    c=$(seconds /dev/null "$exe" --shortest "$work/numbers.txt" -o "$work/numbers-shortest.out")
    echo "$c $b $(echo "scale=4; $c / $b" | bc)" >>"$work/shortest"
    b=$(seconds /dev/null "$exe" --set B "$work/gs1.txt" -o "$work/gs1-b.out")
    c=$(seconds /dev/null "$exe" --gs1 "$work/gs1.txt" -o "$work/gs1.out")
    echo "$c $b $(echo "scale=4; $c / $b" | bc)" >>"$work/gs1"
    echo "round $round: plain $(tail -n 1 "$work/plain"); csv $(tail -n 1 "$work/csv"); memory $(tail -n 1 "$work/memory");" \
        "shortest $(tail -n 1 "$work/shortest"); gs1 $(tail -n 1 "$work/gs1")"
done
# The outputs are whole: a line for each line, a row for each row.
[ "$(wc -l <"$work/codes.out")" = "$(wc -l <"$work/lines.txt")" ] || { echo "plain output incomplete" >&2; exit 1; }
[ "$(wc -l <"$work/table-codes.csv")" = "$(wc -l <"$work/table.csv")" ] || { echo "csv output incomplete" >&2; exit 1; }
for out in numbers-shortest numbers-b gs1; do
    # Every line coded: as many lines, none empty.
    [ "$(grep -c . "$work/$out.out")" = 3000000 ] || { echo "$out output incomplete" >&2; exit 1; }
done
# The symbols saved: bytes of the texts less the line ends (a symbol is a
# byte, or two for the font's letters beyond ASCII; few in either).
echo "numbers: set B $(($(wc -c <"$work/numbers-b.out") - 3000000)) bytes of code text, shortest" \
    "$(($(wc -c <"$work/numbers-shortest.out") - 3000000))"

col() { awk -v c="$2" '{ print $c }' "$work/$1" | median; }
echo
echo "| what | tarnek-codes | beside | ratio (target) |"
echo "|---|---|---|---|"
echo "| plain, 3,000,000 lines | $(col plain 1) s | awk $(col plain 2) s | $(col plain 3) (at most 0.6) |"
echo "| CSV, 1,000,000 rows | $(col csv 1) s | mlr $(col csv 2) s | $(col csv 3) (at most 0.2) |"
echo "| peak RSS, 78 MB beside 1 KB | $(col memory 1) KB | $(col memory 2) KB | $(col memory 3) (at most 1.2) |"
echo "| --shortest, 3,000,000 numbers | $(col shortest 1) s | --set B $(col shortest 2) s | $(col shortest 3) (at most 1.5) |"
echo "| --gs1, 3,000,000 GS1 lines | $(col gs1 1) s | --set B $(col gs1 2) s | $(col gs1 3) (at most 2) |"
