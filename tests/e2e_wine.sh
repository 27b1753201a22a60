#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end on Windows, as far as Wine shows it: the zip that
# tools/build-windows writes, unpacked into a fresh Wine prefix under Xvfb,
# with the barcode font from the zip installed under its own name, as a user
# installs it, and no other fonts than Wine's own (a Windows machine has none
# of Linux's). Tarnek.exe is started, typed at with xdotool, photographed and
# its bars read back with zbarimg; the window's place and size, and the
# clipboard, are read inside Wine by a Windows program (wine_probe.exe).
#
# The window's frame: wine_probe reads the window's rectangle inside Wine
# (GetWindowRect). Windows 10 and later draw no resize border at its left,
# right and bottom: Qt places the frame that shows where it is asked to, the
# rectangle's left that border's width (SM_CXSIZEFRAME + SM_CXPADDEDBORDER)
# further left. Wine reckons the same border but draws it, 4 pixels at 96
# pixels per inch, so on its screen the frame's outer edge is that much
# further left. There is no window manager: Wine is its own here, as
# Windows is (its X11 driver's Managed=N). It draws each window's frame
# itself, gives a new window the keyboard focus, and the X window it creates
# is the whole rectangle, frame included: its place on the X screen
# (xwininfo) shows the rectangle that Wine reports.
#
#   e2e_wine.sh PATH/TO/Tarnek-win64.zip PATH/TO/wine_probe.exe
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/wine_lib.sh"

zip=$(realpath -m "$1")
probe_exe=$(realpath -m "$2")
[ -f "$zip" ] || e2e_missing "there is no $zip (tools/build-windows writes it)"
need_commands wine wineboot wineserver unzip xdotool xwininfo import zbarimg convert identify x86_64-w64-mingw32-objdump
need_python_modules fontTools numpy zxingcpp
need_commands pdftoppm
start_xvfb

wine_fresh_prefix

# The user's part: the zip unpacked; the font is installed further on.
unzip -q "$zip" -d "$drive_c/users/Public"
app='C:\Users\Public\Tarnek\Tarnek.exe'
cp "$probe_exe" "$drive_c/wine_probe.exe"
probe() { wine 'C:\wine_probe.exe' "$@"; }

# Starts Tarnek.exe and waits for its window; sets app_pid, window (the X
# window), the window's rectangle frame_x, frame_y, frame_w, frame_h, the
# invisible border's width border, the place of the frame that Windows 10
# shows, shown_x and shown_y, client_w, client_h, dpi and the client area's
# origin on the screen, client_x and client_y.
start_app() {
    local started=$SECONDS
    wine "$app" >"$e2e_work/app.log" 2>&1 &
    app_pid=$!
    e2e_track "$app_pid"
    window=$(xdotool search --sync --onlyvisible --name '^Tarnek-Barcode generator' | head -n 1)
    echo "the window opened in $((SECONDS - started)) s"
    sleep 1
    read -r _ frame_x frame_y frame_w frame_h _ client_w client_h _ dpi _ border \
        < <(probe window "Tarnek-Barcode generator. Vers:1 Sept 20b")
    shown_x=$((frame_x + border))
    shown_y=$frame_y
    # The frame's sides and bottom are equally wide; the title bar is on top.
    local side=$(((frame_w - client_w) / 2))
    client_x=$((frame_x + side))
    client_y=$((frame_y + frame_h - client_h - side))
}

# Clicks at a point of the client area given in design pixels (96 per inch).
click_at() { # X Y
    xdotool mousemove $((client_x + $1 * dpi / 96)) $((client_y + $2 * dpi / 96)) click 1
}

# Replaces the entry field's text by typing, then presses Enter.
convert_text() { # DATA
    click_at 148 99
    xdotool key --clearmodifiers ctrl+a BackSpace
    [ -n "$1" ] && xdotool type --delay 40 -- "$1"
    xdotool key Return
    sleep 0.5
}

# True when the message box is still open after five seconds.
box_stays_open() {
    local waited
    for waited in $(seq 50); do
        xdotool search --onlyvisible --name '^Tarnek$' >/dev/null 2>&1 || {
            echo "the box closed after $((waited / 10)).$((waited % 10)) s"
            return 1
        }
        sleep 0.1
    done
}

# The first and last columns of an image with ink darker than THRESHOLD:
# sets ink_first, ink_last (empty when there is none).
ink_columns() { # IMAGE THRESHOLD
    read -r ink_first ink_last < <(convert "$1" -colorspace Gray -threshold "$2" \
        -negate -scale 'x1!' -depth 8 txt:- |
        awk -F'[,:]' 'NR > 1 && $0 !~ /gray\(0\)/ { if (first == "") first = $1; last = $1 }
                      END { print first, last }') || true
}

# The columns with the dark ink of a button's caption, within the button's
# frame: sets ink_first, ink_last (empty when there is none) and inner_w.
button_ink() { # LEFT TOP WIDTH HEIGHT (design pixels)
    local x=$((client_x + $1 * dpi / 96)) y=$((client_y + $2 * dpi / 96))
    local w=$(($3 * dpi / 96)) h=$(($4 * dpi / 96))
    inner_w=$((w - 2))
    import -window root -crop "${inner_w}x$((h - 6))+$((x + 1))+$((y + 3))" +repage "$e2e_work/button.png"
    ink_columns "$e2e_work/button.png" 40%
}

# A caption fits its button when its ink keeps clear of the button's sides:
# Qt centres it and cuts off what is too wide at both ends.
caption_fits() { # LEFT TOP WIDTH HEIGHT (design pixels) WHAT
    button_ink "$1" "$2" "$3" "$4"
    if [ -z "$ink_first" ]; then
        fail "$5: no caption on the button"
    elif [ "$ink_first" -ge 4 ] && [ "$ink_last" -le $((inner_w - 5)) ]; then
        pass "$5: the caption fits its button (ink from $ink_first to $ink_last of $inner_w px)"
    else
        fail "$5: the caption is cut off (ink from $ink_first to $ink_last of $inner_w px)"
        cp "$e2e_work/button.png" "/tmp/tarnek-wine-button-$2.png" 2>/dev/null || true
    fi
}

# The width of TEXT in Tahoma at PIXELS: its characters' advances.
tahoma_width() { # TEXT PIXELS
    "$e2e_python" - "$1" "$2" <<'PY'
import sys
from fontTools.ttLib import TTFont
font = TTFont("/usr/share/wine/fonts/tahoma.ttf")
cmap, advances = font.getBestCmap(), font["hmtx"]
text, pixels = sys.argv[1], int(sys.argv[2])
print(round(sum(advances[cmap[ord(c)]][0] for c in text) * pixels / font["head"].unitsPerEm))
PY
}

# The font that Windows has in the place of the window's own (Wine has no
# Segoe UI): the caption's ink is as wide as the caption's characters are
# in Tahoma at that size (their advances, read with fontTools), within 10 %
# for the rounding of each advance to whole pixels.
caption_in_tahoma() { # LEFT TOP WIDTH HEIGHT (design pixels) CAPTION PIXELS
    button_ink "$1" "$2" "$3" "$4"
    local want got=$((${ink_last:-0} - ${ink_first:-0} + 1))
    want=$(tahoma_width "$5" "$6")
    if [ -n "$ink_first" ] && [ $((got * 100)) -ge $((want * 90)) ] && [ $((got * 100)) -le $((want * 110)) ]; then
        pass "\"$5\" is set in Tahoma, $6 px ($got px of ink, $want px of advances)"
    else
        fail "\"$5\" is not set in Tahoma, $6 px: $got px of ink, not about $want"
    fi
}

# The width of the ink of the data line (laBCData, 40,272 at 96 pixels per
# inch, one line of 14), up to the gap of 65 pixels before the check
# character.
data_ink_width() {
    local x=$((client_x + 40 * dpi / 96)) y=$((client_y + 272 * dpi / 96))
    import -window root -crop "$((360 * dpi / 96))x$((14 * dpi / 96))+$x+$y" +repage "$e2e_work/data.png"
    convert "$e2e_work/data.png" -colorspace Gray -threshold 50% -negate -scale 'x1!' -depth 8 txt:- |
        awk -F'[,:]' 'NR > 1 && !gap && $0 !~ /gray\(0\)/ {
                          if (first == "") first = $1; else if ($1 - last > 30) gap = 1
                          if (!gap) last = $1 }
                      END { print (first == "" ? 0 : last - first + 1) }'
}

# --- At 96 pixels per inch ---

# Without a barcode font: no bars, and the notice in their place (16,200, one
# line) fits the window, in the window's font.
notice='No barcode font: install "Libre Barcode 128" (see Program requirements)'
start_app
if [ -z "$(scan_screen)" ]; then pass "without the barcode font: no bars"
else fail "without the barcode font the screen scans as \"$(scan_screen)\""; fi
import -window root -crop "${client_w}x14+$client_x+$((client_y + 200))" +repage "$e2e_work/notice.png"
ink_columns "$e2e_work/notice.png" 50%
want=$(tahoma_width "$notice" 11)
got=$((${ink_last:-0} - ${ink_first:-0} + 1))
if [ -n "$ink_first" ] && [ "$ink_first" -ge 15 ] && [ "$ink_last" -lt $((client_w - 2)) ] &&
    [ $((got * 100)) -ge $((want * 90)) ] && [ $((got * 100)) -le $((want * 110)) ]; then
    pass "without the barcode font: the notice fits the window (ink from $ink_first to $ink_last of $client_w px, Tahoma's $want)"
else
    fail "without the barcode font: the notice's ink runs from ${ink_first:-none} to ${ink_last:-none} of $client_w px (Tahoma's width: $want px)"
fi
xdotool key alt+q
ended_with_zero || fail "without the barcode font: Alt+Q: exit code $?"

# The font installed as a user installs it for all users: the file in
# Windows's Fonts folder, registered under its name.
font_file=$(cd "$drive_c/users/Public/Tarnek/font" && ls ./*.ttf)
font_file=${font_file#./}
cp "$drive_c/users/Public/Tarnek/font/$font_file" "$drive_c/windows/Fonts/"
set_registry '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts]' \
    "\"Libre Barcode 128 (TrueType)\"=\"$font_file\""

start_app
if [ "$shown_x,$shown_y" = "140,100" ]; then
    pass "the window's frame stands at 140,100 (its rectangle at $frame_x,$frame_y, border $border)"
else
    fail "the window's frame stands at $shown_x,$shown_y, not 140,100 (its rectangle at $frame_x,$frame_y, border $border)"
fi
eval "$(xwininfo -id "$window" | awk -F: '/Absolute upper-left X/ { gsub(/ /, "", $2); print "x_x=" $2 }
    /Absolute upper-left Y/ { gsub(/ /, "", $2); print "x_y=" $2 }
    /Width/ { gsub(/ /, "", $2); print "x_w=" $2 } /Height/ { gsub(/ /, "", $2); print "x_h=" $2 }')"
if [ "$x_x,$x_y ${x_w}x$x_h" = "$frame_x,$frame_y ${frame_w}x$frame_h" ]; then
    pass "the X screen shows the frame there too (${x_w}x$x_h)"
else
    fail "the X window is at $x_x,$x_y ${x_w}x$x_h, the frame at $frame_x,$frame_y ${frame_w}x$frame_h"
fi
if [ "${client_w}x$client_h dpi $dpi" = "425x341 dpi 96" ]; then
    pass "the client area is 425x341 at 96 ppi"
else
    fail "the client area is ${client_w}x$client_h at $dpi ppi, not 425x341 at 96"
fi

expect_scan "Welcome!" "the window at start-up"
# The check characters, worked by hand: "AA" 104 + 33 + 2 * 33 = 203, 100
# modulo 103: "È"; "BB" 0: a space; "L9" 95: "Ã"; "%" 6: "&".
for data in "PJJ123C" "AA" "BB" "L9" "%" "R&D" "Hello World"; do
    convert_text "$data"
    expect_scan "$data" "\"$data\" typed"
done

# In a fixed-pitch font eight "i" take the room of eight "M"; their ink
# differs by less than one character's width (the bearings of the first and
# the last), in Tahoma by several.
convert_text "iiiiiiii"
narrow=$(data_ink_width)
convert_text "MMMMMMMM"
wide=$(data_ink_width)
if [ "$narrow" -gt 0 ] && [ $((wide - narrow)) -lt $((wide / 8)) ]; then
    pass "the data line is set in a fixed-pitch font (ink of 8 i: $narrow px, of 8 M: $wide px)"
else
    fail "the data line is not in a fixed-pitch font (ink of 8 i: $narrow px, of 8 M: $wide px)"
fi

caption_in_tahoma 16 120 191 25 "Convert to Code 128 (B) barcode" 11
caption_fits 16 120 191 25 "\"Convert to Code 128 (B) barcode\""
caption_fits 240 14 172 25 "\"Program requirements\""
caption_fits 312 64 100 25 "\"Quit\""

# The requirements box: its text (the box's client area, without the title
# bar that Wine draws) stands on three lines, and Enter closes the box.
click_at 326 26
if wait_for_box; then
    read -r _ _ _ box_w box_h _ box_cw box_ch _ < <(probe window "Tarnek")
    side=$(((box_w - box_cw) / 2))
    import -window "$box" -crop "${box_cw}x$box_ch+$side+$((box_h - box_ch - side))" +repage "$e2e_work/box.png"
    lines=$(text_lines "$e2e_work/box.png")
    if [ "$lines" = 3 ]; then
        pass "the requirements note stands on 3 lines"
    else
        fail "the requirements note shows $lines lines"
        cp "$e2e_work/box.png" /tmp/tarnek-wine-box.png 2>/dev/null || true
    fi
    xdotool key Return
    if box_stays_open; then fail "Enter leaves the requirements box open"; else pass "Enter closes the requirements box"; fi
else
    fail "no message box for \"Program requirements\""
fi

# The tutorial address replaces what was on the Windows clipboard, as another
# Windows program reads it, while Tarnek runs and after it has ended.
address="https://graphicore.github.io/librebarcode/"
probe put "something else"
click_at 40 51
if wait_for_box; then
    clip=$(probe clipboard || true)
    if [ "$clip" = "$address" ]; then pass "the address is on the Windows clipboard"
    else fail "the Windows clipboard holds \"$clip\", not \"$address\""; fi
    xdotool key Return
    if box_stays_open; then fail "Enter leaves the clipboard's message box open"; else pass "Enter closes the clipboard's message box"; fi
else
    fail "no message box after a click on the tutorial address"
fi

xdotool key alt+q
if ended_with_zero; then pass "Alt+Q ends Tarnek with exit code 0"; else fail "Alt+Q: exit code $?"; fi
clip=$(probe clipboard || true)
if [ "$clip" = "$address" ]; then pass "the address stays on the clipboard after Tarnek ended"
else fail "after Tarnek ended the clipboard holds \"$clip\""; fi

# --- At 144 pixels per inch (Windows's display setting, 150 %) ---

set_registry '[HKEY_CURRENT_USER\Control Panel\Desktop]' '"LogPixels"=dword:00000090'
wineserver -k || true
wineserver -w
start_app
if [ "$shown_x,$shown_y" = "140,100" ]; then
    pass "144 ppi: the window's frame stands at 140,100 (its rectangle at $frame_x,$frame_y, border $border)"
else
    fail "144 ppi: the window's frame stands at $shown_x,$shown_y, not 140,100 (its rectangle at $frame_x,$frame_y, border $border)"
fi
# 425 x 1.5 = 637.5 and 341 x 1.5 = 511.5, rounded.
if [ "${client_w}x$client_h dpi $dpi" = "638x512 dpi 144" ]; then
    pass "144 ppi: the client area is 638x512, 1.5 times its design size"
else
    fail "144 ppi: the client area is ${client_w}x$client_h at $dpi ppi, not 638x512 at 144"
fi
expect_scan "Welcome!" "144 ppi: the window at start-up"
convert_text "AA"
expect_scan "AA" "144 ppi: \"AA\" typed"
# The window's 11 px, times 1.5, rounded.
caption_in_tahoma 16 120 191 25 "Convert to Code 128 (B) barcode" 17
caption_fits 16 120 191 25 "144 ppi: \"Convert to Code 128 (B) barcode\""
xdotool key alt+q
if ended_with_zero; then pass "144 ppi: Alt+Q ends Tarnek with exit code 0"; else fail "144 ppi: Alt+Q: exit code $?"; fi

# --- tarnek-codes.exe, the zip's console program ---

# The same table as the Linux build's tests (tests/tst_codes.cpp runs all of
# them under Wine too), here from the zip's own folder in the user's fresh
# prefix: the bytes must be the hand-worked ones, which the Linux build
# writes.
codes_exe='C:\Users\Public\Tarnek\tarnek-codes.exe'
subsystem=$(x86_64-w64-mingw32-objdump -p "$drive_c/users/Public/Tarnek/tarnek-codes.exe" 2>/dev/null |
    sed -n 's/^Subsystem[[:space:]]*//p')
case $subsystem in
*"Windows CUI"*) pass "tarnek-codes.exe is in the zip, a console program ($subsystem)" ;;
*) fail "tarnek-codes.exe in the zip: subsystem [$subsystem], not a console program" ;;
esac
printf 'id,data\r\n1,PJJ123C\r\n2,"a,b"\r\n3,!\r\n4,caf\xe9\r\n5,\r\n6,AA' >"$drive_c/items.csv"
S=$'\xcc' T=$'\xce'
want=$(printf '%s' "id,data,Code 128,Check character"$'\r\n'"1,PJJ123C,${S}PJJ123CW${T},W"$'\r\n' \
    "2,\"a,b\",\"${S}a,br${T}\",r"$'\r\n'"3,!,\"${S}!\"\"${T}\",\"\"\"\""$'\r\n'"4,caf"$'\xe9'",,"$'\r\n' \
    "5,,,"$'\r\n'"6,AA,${S}AA"$'\xc8'"${T},"$'\xc8' | od -An -tx1)
status=0
wine "$codes_exe" --column data --encoding windows-1252 'C:\items.csv' >"$e2e_work/codes.out" \
    2>"$e2e_work/codes.err" || status=$?
got=$(od -An -tx1 <"$e2e_work/codes.out")
if [ "$got" = "$want" ]; then pass "tarnek-codes.exe: the Windows-1252 table's bytes, as the Linux build writes them"
else fail "tarnek-codes.exe wrote [$got], not [$want]; standard error: $(cat "$e2e_work/codes.err")"; fi
[ "$status" = 1 ] && pass "tarnek-codes.exe: exit status 1 (row 4 not codable)" ||
    fail "tarnek-codes.exe: exit status $status, not 1"
grep -q -F 'C:\items.csv:5: Code 128 (scheme B) cannot put one of those characters in a barcode' "$e2e_work/codes.err" &&
    grep -q -F '4 coded, 1 empty, 1 not codable' "$e2e_work/codes.err" &&
    pass "tarnek-codes.exe: the message of row 4 (line 5) and the summary" ||
    fail "tarnek-codes.exe's messages: $(cat "$e2e_work/codes.err")"

# Its sheet of labels, drawn by Windows's Qt (the zip's platform plugin) in
# the font installed above, read back label by label by zbar and ZXing as
# on Linux (tests/sheet_labels.py): 30 codes over two pages of a4-21.
for i in $(seq 1 30); do printf 'ITEM-%05d\r\n' $((i * 13)); done >"$drive_c/labels.txt"
tr -d '\r' <"$drive_c/labels.txt" >"$e2e_work/labels.expected"
status=0
wine "$codes_exe" --sheet 'C:\labels.pdf' --labels a4-21 'C:\labels.txt' >"$e2e_work/sheet.out" \
    2>"$e2e_work/sheet.err" || status=$?
if [ "$status" = 0 ] && [ -s "$drive_c/labels.pdf" ]; then
    pass "tarnek-codes.exe --sheet: a PDF, exit status 0"
    e2e_run_checks "$e2e_python" "$(dirname "$0")/sheet_labels.py" "$drive_c/labels.pdf" \
        3,7,63.5,38.1,7.25,15.15,2.5,0 "$e2e_work/labels.expected"
else
    fail "tarnek-codes.exe --sheet: exit status $status, $(cat "$e2e_work/sheet.err")"
fi

e2e_finish
