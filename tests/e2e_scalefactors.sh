#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: the real program in a real X server under the scale settings
# that desktops and users set: Xft.dpi (xrdb), QT_SCALE_FACTOR,
# QT_SCREEN_SCALE_FACTORS (KDE Plasma sets it with Xft.dpi), GDK_SCALE, and
# Qt's own scaling by the resolution. Measured in screen pixels with
# xwininfo, the window's top-left stands at 140,100 and its size is the design
# size, 425 x 341, times the resolution Qt reports over 96 times Qt's factor;
# its bars still scan.
#
#   e2e_scalefactors.sh PATH/TO/Tarnek
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
need_commands xdotool xwininfo import zbarimg
need_barcode_font
start_xvfb -noreset

# Xft.dpi, the environment, and the geometry worked by hand.
cases=(
    "96||140 100 425 341"
    "144||140 100 638 512"             # 637.5 x 511.5
    "96|QT_SCALE_FACTOR=2|140 100 850 682"
    # Qt then reports 96 ppi and scales by 2; nothing is scaled twice.
    "192|QT_SCREEN_SCALE_FACTORS=2|140 100 850 682"
    # KDE's form: by screen name (Xvfb's one output is "screen"); 140,100 is
    # 112,80 to Qt.
    "120|QT_SCREEN_SCALE_FACTORS=screen=1.25;|140 100 531 426"
    # GDK_SCALE is for GTK; Qt takes the resolution from Xft.dpi.
    "192|GDK_SCALE=2|140 100 850 682"
    # Qt's own scaling, by 1.5: no position of Qt's maps to the screen's row
    # 100 (66 gives 99, 67 gives 100.5), so the nearest, 101, stands.
    "144|QT_ENABLE_HIGHDPI_SCALING=1|140 101 638 512"
)

for case in "${cases[@]}"; do
    IFS='|' read -r dpi setting want <<<"$case"
    what="Xft.dpi $dpi${setting:+, $setting}"
    set_xft_dpi "$dpi"
    env=()
    [ -n "$setting" ] && env=("$setting")
    start_tarnek "$exe" "${env[@]}"
    info=$(xwininfo -id "$window")
    got=$(awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
               /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }' <<<"$info")
    if [ "$got" = "$want" ]; then
        read -r x y w h <<<"$want"
        pass "$what: the window is ${w}x$h screen pixels at $x,$y"
    else
        fail "$what: left, top, width, height are $got, not $want"
    fi
    got=$(scan_screen)
    [ "$got" = "Welcome!" ] && pass "$what: the bars scan" || fail "$what: the bars read \"$got\""
    stop_tarnek
done

e2e_finish
