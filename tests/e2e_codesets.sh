#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Codes in sets A, B and C, the shortest texts (the exhaustive test's alphabet
# among them) and every valid GS1-128 row of gs1_valid.tsv, drawn in the
# barcode font by Qt and read back by ZXing and by zbar: each gives its data
# exactly, control characters included; a GS1-128 code gives the symbology
# identifier ]C1 and its AIs and fields as given.
#
#   e2e_codesets.sh PATH/TO/code128_render
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

render=$(realpath "$1")
need_commands zbarimg
need_python_modules zxingcpp numpy
need_barcode_font
mkdir -p "$e2e_work/codes"
QT_QPA_PLATFORM=offscreen e2e_run_checks "$e2e_python" "$(dirname "$0")/codesets_decode.py" \
    "$render" "$e2e_work/codes" "$(dirname "$(realpath "$0")")"
e2e_finish
