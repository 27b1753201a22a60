#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: the message boxes of the real program in a real X server at 96,
# 120, 144 and 192 pixels per inch (Xft.dpi, as desktops set it), and with
# Qt's own factor of 2. Photographed, the requirements note stands on its
# three lines, in a box that grows with the resolution; and data typed without
# Enter is converted by the Enter that closes a message box, as its bars, read
# back by a barcode decoder, show.
#
#   e2e_messagebox.sh PATH/TO/Tarnek
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
need_commands xdotool import zbarimg convert identify
need_barcode_font
start_xvfb -noreset

# Clicks at X,Y and waits up to five seconds for a message box; sets box.
open_box() { # X Y
    xdotool mousemove "$1" "$2" click 1
    wait_for_box
}

box_is_open() { xdotool search --onlyvisible --name '^Tarnek$' >/dev/null 2>&1; }

# A person's Enter: down, and up a moment later. The box closes on the press,
# so the release comes to the window's entry field.
press_enter() {
    xdotool keydown Return
    sleep 0.15
    xdotool keyup Return
    sleep 0.5
}

reqs_width=""
for case in "96 1" "120 1" "144 1" "192 1" "96 2"; do
    read -r dpi qt_factor <<<"$case"
    what="$dpi ppi"
    env=()
    if [ "$qt_factor" != 1 ]; then
        what="$what, QT_SCALE_FACTOR=$qt_factor"
        env=(QT_SCALE_FACTOR="$qt_factor")
    fi
    # Screen pixels per design pixel.
    scale=$((dpi * qt_factor))
    set_xft_dpi "$dpi"
    start_tarnek "$exe" "${env[@]}"
    eval "$(xdotool getwindowgeometry --shell "$window")"

    # "Program requirements": 240,14 172x25 at 96 ppi; its centre.
    if open_box $((X + 326 * scale / 96)) $((Y + 26 * scale / 96)); then
        import -window "$box" "$e2e_work/box.png"
        lines=$(text_lines "$e2e_work/box.png")
        if [ "$lines" = 3 ]; then
            pass "$what: the requirements note stands on 3 lines"
        else
            fail "$what: the requirements note shows $lines lines"
            cp "$e2e_work/box.png" "/tmp/tarnek-e2e-box-$dpi-$qt_factor.png" 2>/dev/null || true
        fi
        # Its width grows with the scale (within 5 % for the font's hinting).
        width=$(identify -format '%w' "$e2e_work/box.png")
        if [ -z "$reqs_width" ]; then
            reqs_width=$width
        else
            want=$((reqs_width * scale / 96))
            if [ $((width * 100)) -ge $((want * 95)) ] && [ $((width * 100)) -le $((want * 105)) ]; then
                pass "$what: the box is $width px wide, $reqs_width at 96 ppi"
            else
                fail "$what: the box is $width px wide, not about $want"
            fi
        fi
        press_enter
        if box_is_open; then fail "$what: Enter leaves the box open"; else pass "$what: Enter closes the box"; fi
    else
        fail "$what: no message box for \"Program requirements\""
    fi

    # The click gave the button the focus. Click into the entry field (16,88
    # 136x23 at 96 ppi), type "ABC" without Enter, click the tutorial address
    # (16,44), close its box with Enter: the bars say "ABC".
    xdotool windowfocus --sync "$window"
    xdotool mousemove $((X + 84 * scale / 96)) $((Y + 99 * scale / 96)) click 1
    xdotool key --clearmodifiers ctrl+a BackSpace
    xdotool type --delay 40 "ABC"
    if open_box $((X + 40 * scale / 96)) $((Y + 51 * scale / 96)); then
        press_enter
        got=$(scan_screen)
        if [ "$got" = ABC ]; then
            pass "$what: the Enter that closed the box converted \"ABC\""
        else
            fail "$what: after Enter closed the box the bars read \"$got\", not \"ABC\""
        fi
    else
        fail "$what: no message box for the tutorial address"
    fi
    stop_tarnek
done

e2e_finish
