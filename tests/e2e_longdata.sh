#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: very long data pasted into the real program under Xvfb stays
# on one line. The window below the field, photographed after 400,000 and
# 1,000,000 pasted characters, must be the very picture it shows for the
# data's first 80 characters, which already run past the window's edge: the
# data line shows data, the bars their start, and the line below them is
# untouched.
#
#   e2e_longdata.sh PATH/TO/Tarnek
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
need_commands xdotool import xclip convert compare
need_barcode_font
start_xvfb
start_tarnek "$exe"

unit="PJJ123C "
repeat() { # COUNT: the unit repeated to COUNT characters
    local text=$unit
    while [ "${#text}" -lt "$1" ]; do text=$text$text; done
    printf '%s' "${text:0:$1}"
}

# The client area from the top of "Below: ..." to the bottom, 425 x 191.
below_field() { # FILE
    import -window "$window" "$e2e_work/window.png"
    convert "$e2e_work/window.png" -crop 425x191+0+150 +repage "$1"
}

same_picture() { # A B
    [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]
}

# The reference: the first 80 characters, typed.
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 20 -- "$(repeat 80)"
xdotool key Return
sleep 0.5
below_field "$e2e_work/reference.png"

for size in 400000 1000000; do
    # Another picture first, so that only the long data's own conversion
    # can bring the reference back.
    xdotool key --clearmodifiers ctrl+a BackSpace
    xdotool type -- "x"
    xdotool key Return
    sleep 0.5
    below_field "$e2e_work/other.png"
    same_picture "$e2e_work/reference.png" "$e2e_work/other.png" &&
        fail "the picture for \"x\" looks like the reference"
    # Pasted, as a user pastes a large text: another program holds it on
    # the clipboard.
    repeat "$size" | xclip -selection clipboard -i
    xdotool key --clearmodifiers ctrl+a ctrl+v Return
    # The conversion takes a few seconds at this size: wait for the picture
    # to come back, up to half a minute.
    got="$e2e_work/got-$size.png"
    for _ in $(seq 60); do
        sleep 0.5
        below_field "$got"
        same_picture "$e2e_work/reference.png" "$got" && break
    done
    if same_picture "$e2e_work/reference.png" "$got"; then
        pass "$size characters: one line each, the line below untouched"
    else
        fail "$size characters: the window below the field differs from the picture for 80"
        cp "$got" "/tmp/tarnek-e2e-longdata-$size.png" 2>/dev/null || true
    fi
done

# The field holds all that was pasted: select all and copy it back.
xdotool key --clearmodifiers ctrl+a ctrl+c
sleep 0.5
copied=$(xclip -o -selection clipboard | wc -c)
if [ "$copied" = 1000000 ]; then
    pass "the field holds all 1,000,000 pasted characters"
else
    fail "the field gave back $copied characters"
fi

stop_tarnek
e2e_finish
