#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: the real program in a real X server (Xvfb), typed at with
# xdotool, photographed, and its bars read back by a barcode decoder (zbarimg).
# The decoded text must be the data, also while the bars are selected or have
# the keyboard focus; a long code widens the window to show its bars whole.
# Needs a font answering to "Code 128" (FONTCONFIG_FILE, see
# tools/code128-font).
#
#   e2e_scan.sh PATH/TO/Tarnek
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
work=$e2e_work
app_pid=""

need_commands xdotool import zbarimg xclip convert
need_utf8_locale
need_barcode_font
start_xvfb
# Set B cannot code "é"; the text gets keys of its own before the program starts.
uncodable="abé"
map_keys_for "$uncodable"

start() {
    "$exe" >"$work/app.log" 2>&1 &
    app_pid=$!
    e2e_track "$app_pid"
    window=$(xdotool search --sync --onlyvisible --name '^Tarnek-Barcode generator' | head -n 1)
    # There is no window manager: give the window the keyboard focus directly.
    xdotool windowfocus --sync "$window"
    sleep 0.5
}

# Replaces the field's text by typing, then presses Enter.
convert_text() {
    xdotool key --clearmodifiers ctrl+a BackSpace
    [ -n "$1" ] && xdotool type --delay 40 -- "$1"
    xdotool key Return
    sleep 0.4
}

expect_no_bars() { # WHAT
    local got
    got=$(scan_screen)
    if [ -z "$got" ]; then pass "$1 shows no bars"; else fail "$1: decoded \"$got\""; fi
}

# The decoder checks the check character: the font's text for PJJ123C with a
# wrong check character ("X" for "W") must not scan, the right one must.
font_file=$(fc-match -f '%{file}' "Code 128")
for text in "ÌPJJ123CXÎ" "ÌPJJ123CWÎ"; do
    convert -background white -fill black -font "$font_file" -pointsize 64 \
        label:"  $text  " "$work/probe.png"
    got=$(zbarimg --quiet --raw "$work/probe.png" 2>/dev/null || true)
    case "$text" in
    *X*) [ -z "$got" ] && pass "a wrong check character does not scan" ||
        fail "a wrong check character scanned as \"$got\"" ;;
    *) [ "$got" = "PJJ123C" ] && pass "the decoder reads the font" ||
        fail "the font's PJJ123C decoded as \"$got\"" ;;
    esac
done

start
eval "$(xdotool getwindowgeometry --shell "$window")"
tarnek_start_x=$X
expect_scan "Welcome!" "the window at start-up"

# Check characters beyond ASCII: "L9" has the check value 95 ("Ã"), "AA"
# 104 + 33 + 2*33 = 203, which is 100 modulo 103 ("È"), "AB" 102 ("Ê").
for data in "PJJ123C" "R&D" "%" "Hello World" "BB" "L9" "AA" "AB" "a~b{c}" "<b>x</b>"; do
    convert_text "$data"
    expect_scan "$data" "\"$data\" after Enter"
done

# A dropped "é" would leave "ab", which scans.
convert_text "$uncodable"
expect_no_bars "\"$uncodable\""
convert_text "PJJ123C"
expect_scan "PJJ123C" "a conversion after a failure"

# Selected bars are still bars: by a triple click (the pointer then moved
# off them), and reached by Tab (the focus shown, the whole text selected).
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 60)) $((Y + 230)) click --repeat 3 --delay 80 1
xdotool mousemove $((X + 300)) $((Y + 330))
sleep 0.3
expect_scan "PJJ123C" "the bars selected by a triple click"
xdotool mousemove $((X + 148)) $((Y + 99)) click 1
xdotool mousemove $((X + 300)) $((Y + 330))
xdotool key --delay 60 Tab Tab Tab Tab Tab
sleep 0.3
expect_scan "PJJ123C" "the bars reached by Tab, focused and selected"
xdotool mousemove $((X + 148)) $((Y + 99)) click 1

# A code too wide for the window: the window widens, keeping its place, and
# the whole code scans; it keeps that width for a shorter code. Once the
# user has resized the window, a longer code leaves it as the user made it.
window_width() { eval "$(xdotool getwindowgeometry --shell "$window")"; echo "$WIDTH"; }
forty="INV-2027-0001234-AB9INV-2027-0001234-AB9"
convert_text "$forty"
eval "$(xdotool getwindowgeometry --shell "$window")"
if [ "$WIDTH" -gt 425 ] && [ "$X" = "$tarnek_start_x" ]; then
    pass "a 40-character code widens the window to $WIDTH px, at its place"
else
    fail "a 40-character code: the window is $WIDTH px wide at x $X (started at $tarnek_start_x)"
fi
expect_scan "$forty" "the 40-character code"
wide=$WIDTH
convert_text "PJJ123C"
[ "$(window_width)" = "$wide" ] && pass "a shorter code keeps the width" ||
    fail "a shorter code: the window is $(window_width) px wide, not $wide"
xdotool windowsize "$window" 600 341
sleep 0.5
convert_text "${forty}-0123"
[ "$(window_width)" = 600 ] && pass "the width the user gave the window stays" ||
    fail "after the user's resize to 600 px, the window is $(window_width) px wide"

# A click on the tutorial address puts it on the clipboard, which another
# program reads while Tarnek runs; a message box says so, and Enter closes it.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 40)) $((Y + 51)) click 1
box=$(xdotool search --sync --onlyvisible --name '^Tarnek$' | head -n 1)
clip=$(xclip -o -selection clipboard 2>/dev/null || true)
if [ "$clip" = "https://graphicore.github.io/librebarcode/" ]; then
    pass "the address is on the clipboard"
else
    fail "the clipboard holds \"$clip\""
fi
xdotool windowfocus --sync "$box"
xdotool key Return
sleep 0.5
if xdotool search --onlyvisible --name '^Tarnek$' >/dev/null 2>&1; then
    fail "the message box is still open after Enter"
else
    pass "Enter closes the message box"
fi
xdotool windowfocus --sync "$window"
sleep 0.3

# Alt+Q ends the program with exit code 0.
xdotool key alt+q
if ended_with_zero; then pass "Alt+Q quits with exit code 0"; else fail "Alt+Q: exit code $?"; fi

# So does the quit button; leaving the field for it converts first.
start
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 40 "Quit"
geometry=$(xdotool getwindowgeometry --shell "$window")
eval "$geometry"
xdotool mousemove $((X + 360)) $((Y + 76)) mousedown 1
sleep 0.3
expect_scan "Quit" "the field's text on leaving it for the quit button"
xdotool mouseup 1
if ended_with_zero; then pass "the quit button quits with exit code 0"; else fail "quit button: exit code $?"; fi

e2e_finish
