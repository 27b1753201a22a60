#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: the real program under Xvfb in the desktop's theme, its window
# photographed and measured (tests/theme_rows.py) and its bars read back by a
# barcode decoder:
# - the light default: the design's colours exactly;
# - three dark set-ups (GTK's Adwaita dark through Qt's GTK platform theme,
#   the same under the Fusion style, and the Adwaita-Dark style of
#   adwaita-qt6): every row of text readable, the bars on light paper with
#   their quiet zone, and they scan;
# - the pointer over the tutorial address: a pointing hand, the X server says;
# - the fonts: with the stock font under its own name and no alias the bars
#   scan; with no barcode font a line in the bars' place says so and nothing
#   runs into the rows below.
# The screenshots are kept in SHOTS, if given.
#
#   e2e_theme.sh PATH/TO/Tarnek [SHOTS]
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
shots=${2:-}
here=$(dirname "$(realpath "$0")")
work=$e2e_work

need_commands xdotool import zbarimg convert identify fc-match
need_python_modules ctypes
need_utf8_locale
need_barcode_font
# The set-ups' own parts: Qt's GTK platform theme and the Adwaita styles.
plugins=$(/usr/lib/qt6/bin/qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || true)
[ -f "$plugins/platformthemes/libqgtk3.so" ] ||
    e2e_missing "Qt's GTK platform theme is not installed (qt6-gtk-platformtheme)"
[ -f "$plugins/styles/adwaita.so" ] || e2e_missing "the Adwaita style for Qt 6 is not installed (adwaita-qt6)"
[ -z "$shots" ] || mkdir -p "$shots"
start_xvfb

# Photographs the window as NAME.png (kept in SHOTS too); sets shot.
photograph() { # NAME
    shot="$work/$1.png"
    import -window "$window" "$shot"
    [ -z "$shots" ] || cp "$shot" "$shots/$1.png"
}

expect_scan() { # DATA WHAT
    local got
    got=$(zbarimg --quiet --raw "$shot" 2>/dev/null || true)
    if [ "$got" = "$1" ]; then pass "$2: the bars scan as \"$1\""; else fail "$2: decoded \"$got\", not \"$1\""; fi
}

# The pointer's shape over a point of the window, by the cursor theme's name.
pointer_over() { # X Y
    xdotool mousemove $((tarnek_x + $1)) $((tarnek_y + $2))
    sleep 0.3
    "$e2e_python" "$here/pointer_name.py"
}

# Each set-up: its name, light or dark, and its environment.
setups=(
    "light-default|light|"
    "gtk3-adwaita-dark|dark|QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark"
    "gtk3-adwaita-dark-fusion|dark|QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark QT_STYLE_OVERRIDE=Fusion"
    "adwaita-qt6-dark|dark|QT_STYLE_OVERRIDE=Adwaita-Dark"
)
for setup in "${setups[@]}"; do
    IFS='|' read -r name mode environment <<<"$setup"
    # shellcheck disable=SC2086 # the environment is split into its entries
    tarnek_start "$exe" $environment
    photograph "$name"
    expect_scan "Welcome!" "$name"
    e2e_run_checks "$e2e_python" "$here/theme_rows.py" "$shot" "$mode" "Welcome!" "$name"
    tarnek_convert "PJJ123C"
    # Enter selected the field's text; End leaves it unselected, to be measured
    # on the field's own ground.
    xdotool key End
    sleep 0.2
    photograph "$name-PJJ123C"
    expect_scan "PJJ123C" "$name, PJJ123C"
    e2e_run_checks "$e2e_python" "$here/theme_rows.py" "$shot" "$mode" "PJJ123C" "$name, PJJ123C"
    # The pointer: a pointing hand over the address only.
    arrow=$(pointer_over 420 336)
    hand=$(pointer_over 40 51)
    beside=$(pointer_over 310 51)
    case "$hand" in
    pointing_hand | pointer | hand1 | hand2) pass "$name: a pointing hand ($hand) over the address" ;;
    *) fail "$name: the pointer over the address is \"$hand\"" ;;
    esac
    if [ "$beside" = "$arrow" ]; then
        pass "$name: over \"< click me!\" the pointer stays the arrow ($arrow)"
    else
        fail "$name: over \"< click me!\" the pointer is \"$beside\", not \"$arrow\""
    fi
    stop_tarnek
done

# The fonts. The barcode font's folder, as fontconfig finds it for the tests.
font_dir=$(dirname "$(fc-match -f '%{file}' "Code 128")")
fonts_conf() { # FILE BODY
    {
        echo '<?xml version="1.0"?>'
        echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
        echo "<fontconfig>$2<cachedir>$work/fontconfig</cachedir></fontconfig>"
    } >"$1"
}

# The stock font under its own family, and no alias to "Code 128".
fonts_conf "$work/stock.conf" "<dir>/usr/share/fonts/truetype/dejavu</dir><dir>$font_dir</dir>"
if FONTCONFIG_FILE="$work/stock.conf" fc-match -f '%{family}' "Code 128" | grep -q -i barcode; then
    fail "the stock font's set-up answers to \"Code 128\": it has an alias"
else
    tarnek_start "$exe" FONTCONFIG_FILE="$work/stock.conf"
    photograph "stock-font-no-alias"
    expect_scan "Welcome!" "the stock font without an alias"
    stop_tarnek
fi

# No barcode font: either family is refused.
fonts_conf "$work/none.conf" "<include ignore_missing=\"yes\">${FONTCONFIG_FILE:-/etc/fonts/fonts.conf}</include>
  <selectfont><rejectfont>
    <pattern><patelt name=\"family\"><string>Code 128</string></patelt></pattern>
    <pattern><patelt name=\"family\"><string>Libre Barcode 128</string></patelt></pattern>
  </rejectfont></selectfont>"
for mode in light dark; do
    environment=""
    [ "$mode" = dark ] && environment="QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark"
    # shellcheck disable=SC2086
    tarnek_start "$exe" FONTCONFIG_FILE="$work/none.conf" $environment
    photograph "no-barcode-font-$mode"
    expect_none=$(zbarimg --quiet --raw "$shot" 2>/dev/null || true)
    [ -z "$expect_none" ] && pass "no barcode font, $mode: no bars" ||
        fail "no barcode font, $mode: decoded \"$expect_none\""
    e2e_run_checks "$e2e_python" "$here/theme_rows.py" "$shot" notice "Welcome!" "no barcode font, $mode"
    stop_tarnek
done

e2e_finish
