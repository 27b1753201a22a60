#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: tools/screenshot makes the README's picture of the window from
# the program as it is built (it reads the bars in the picture back itself),
# and the picture in docs/ is still of that window: the same size. A window
# that grows or shrinks leaves the README showing another program until the
# picture is made again (tools/screenshot).
#
#   e2e_screenshot.sh PATH/TO/Tarnek
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
src=$(realpath "$(dirname "$0")/..")
need_commands Xvfb xdotool import zbarimg identify
need_barcode_font

if "$src/tools/screenshot" "$e2e_work/shot.png" "$exe" >"$e2e_work/out" 2>&1; then
    pass "tools/screenshot: $(tail -n 1 "$e2e_work/out")"
    made=$(identify -format '%wx%h' "$e2e_work/shot.png")
    kept=$(identify -format '%wx%h' "$src/docs/screenshot.png")
    if [ "$made" = "$kept" ]; then
        pass "docs/screenshot.png is the window's size, $kept"
    else
        fail "docs/screenshot.png is $kept, the window now $made: run tools/screenshot"
    fi
else
    fail "tools/screenshot: $(cat "$e2e_work/out")"
fi

e2e_finish
