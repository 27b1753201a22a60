#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: the user copies the barcode text out of the real program under
# Xvfb with the real mouse and keyboard (xdotool): drag (also from a few
# pixels into the text, or from left of it), double and triple click, Ctrl+C
# with and without a selection, and the labels' context menu. Another program
# (xclip) then reads the clipboard and the primary selection, which must hold
# the whole text's UTF-8 bytes and nothing else; a plain click leaves the
# primary selection as it was.
#
#   e2e_copy.sh PATH/TO/Tarnek
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")

need_commands xdotool xclip od
start_xvfb

tarnek_start "$exe"
wx=$tarnek_x
wy=$tarnek_y

# Places in the window, from the stored description: the start of the whole
# text (16, 168, 25 high), the bars (16, 200, 63 high), the field (16, 88).
text_x=$((wx + 17)) text_y=$((wy + 180))
bars_x=$((wx + 40)) bars_y=$((wy + 230))
field_end_x=$((wx + 148)) field_y=$((wy + 99))

# Only plain text is offered: no rich-text form of the label's font.
expect_plain_text_only() { # WHAT
    local targets
    targets=$(xclip -o -selection clipboard -t TARGETS 2>/dev/null || true)
    if grep -q -E 'UTF8_STRING' <<<"$targets" && ! grep -q -v -E \
        '^(TARGETS|MULTIPLE|TIMESTAMP|SAVE_TARGETS|UTF8_STRING|STRING|TEXT|COMPOUND_TEXT|text/plain.*)$' \
        <<<"$targets"; then
        pass "$1: offered as plain text only"
    else
        fail "$1: offered as $(tr '\n' ' ' <<<"$targets")"
    fi
}

drag() { # FROM-X TO-X Y
    xdotool mousemove "$1" "$3" mousedown 1
    local x
    for x in $(seq "$1" 40 "$2"); do xdotool mousemove "$x" "$3"; done
    xdotool mousemove "$2" "$3" mouseup 1
    sleep 0.2
}

# The menu the right click opened: its geometry as MX MY MW MH, empty when
# none opened.
menu_geometry() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$tarnek_pid" 2>/dev/null); do
        [ "$id" = "$tarnek_window" ] && continue
        eval "$(xdotool getwindowgeometry --shell "$id")"
        echo "$X $Y $WIDTH $HEIGHT"
        return
    done
}

# Right click at X Y, then a click on the menu's entry number N of COUNT
# (counted from 1); false when no menu opened.
menu_choose() { # X Y N COUNT
    xdotool mousemove "$1" "$2" click 3
    sleep 0.4
    local geometry
    geometry=$(menu_geometry)
    [ -n "$geometry" ] || return 1
    read -r mx my mw mh <<<"$geometry"
    xdotool mousemove $((mx + mw / 2)) $((my + mh * (2 * $3 - 1) / (2 * $4))) click 1
    sleep 0.3
}

# Start-up: drag across the whole text (overshooting its end), Ctrl+C.
leave_alone
drag "$text_x" $((wx + 380)) "$text_y"
expect_clipboard 'left alone' "selecting alone leaves the clipboard"
expect_clipboard '\xc3\x8cWelcome!q\xc3\x8e' "the drag offers the primary selection" primary
xdotool key ctrl+c
sleep 0.2
expect_clipboard '\xc3\x8cWelcome!q\xc3\x8e' "drag and Ctrl+C copy the whole text"
expect_plain_text_only "drag and Ctrl+C"

# Drags that start a few pixels into the Start character, or left of the
# text in the window's margin, start at the text's beginning.
for from in 19 6; do
    leave_alone
    drag $((wx + from)) $((wx + 380)) "$text_y"
    xdotool key ctrl+c
    sleep 0.2
    expect_clipboard '\xc3\x8cWelcome!q\xc3\x8e' "a drag from x $from (the text starts at 16) copies the whole text"
done

# A double click takes the whole text, not the "word" up to the hyphen; so
# does a short drag on the bars.
tarnek_convert "INV-2027-000123"
leave_alone
xdotool mousemove $((wx + 60)) "$text_y" click --repeat 2 --delay 80 1
sleep 0.2
expect_clipboard '\xc3\x8cINV-2027-000123t\xc3\x8e' "a double click offers the whole text as the primary selection" primary
xdotool key ctrl+c
sleep 0.2
expect_clipboard '\xc3\x8cINV-2027-000123t\xc3\x8e' "a double click and Ctrl+C copy the whole text"
leave_alone
drag "$bars_x" $((bars_x + 30)) "$bars_y"
xdotool key ctrl+c
sleep 0.2
expect_clipboard '\xc3\x8cINV-2027-000123t\xc3\x8e' "a short drag on the bars and Ctrl+C copy the whole text"

# A plain click selects nothing and leaves the primary selection as it was;
# Ctrl+C then copies the whole text, as the menu's Copy does.
printf 'left alone' | xclip -i -selection primary
leave_alone
xdotool mousemove $((wx + 60)) "$text_y" click 1
sleep 0.3
expect_clipboard 'left alone' "a plain click leaves the primary selection" primary
xdotool key ctrl+c
sleep 0.2
expect_clipboard '\xc3\x8cINV-2027-000123t\xc3\x8e' "a plain click and Ctrl+C copy the whole text"

# An ampersand in the data, a triple click on the bars, the menu's Copy.
tarnek_convert "R&D"
leave_alone
triple_click "$bars_x" "$bars_y"
if menu_choose "$bars_x" "$bars_y" 1 2; then
    expect_clipboard '\xc3\x8cR&Dd\xc3\x8e' "triple click on the bars and the menu's Copy"
    expect_plain_text_only "the menu's Copy"
else
    fail "a right click on the bars opens no menu"
fi

# A space as the check character; only the context menu: Select All, Copy.
tarnek_convert "BB"
leave_alone
if menu_choose "$text_x" "$text_y" 2 2 && menu_choose "$text_x" "$text_y" 1 2; then
    expect_clipboard '\xc3\x8cBB \xc3\x8e' "the menu's Select All, then its Copy"
else
    fail "a right click on the text opens no menu"
fi

# A two-byte check character; triple click, Ctrl+C.
tarnek_convert "L9"
leave_alone
tarnek_copy_text
expect_clipboard '\xc3\x8cL9\xc3\x83\xc3\x8e' "triple click and Ctrl+C with a two-byte check character"

# A click on the label is editing done: the typed text is converted, and
# copied; back in the field, Enter converts again.
xdotool mousemove "$field_end_x" "$field_y" click 1
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 30 "PJJ123C"
leave_alone
tarnek_copy_text
expect_clipboard '\xc3\x8cPJJ123CW\xc3\x8e' "leaving the field for the label converts what was typed"
tarnek_convert "%"
tarnek_copy_text
expect_clipboard '\xc3\x8c%&\xc3\x8e' "Enter converts after a click back into the field"

# The failure picture has nothing to copy. The "é" is pasted: a keysym that
# xdotool must first map to a key can be lost on its first use.
printf 'é' | xclip -i -selection clipboard
xdotool mousemove "$field_end_x" "$field_y" click 1
xdotool key --clearmodifiers ctrl+a ctrl+v Return
sleep 0.4
xdotool mousemove "$field_end_x" "$field_y" click 1 key End
leave_alone
drag "$text_x" $((wx + 380)) "$text_y"
xdotool key ctrl+c
triple_click "$bars_x" "$bars_y"
xdotool key ctrl+c
sleep 0.2
xdotool mousemove "$text_x" "$text_y" click 1
xdotool key ctrl+c
xdotool mousemove "$text_x" "$text_y" click 3
sleep 0.3
xdotool key Escape
expect_clipboard 'left alone' "the failure picture copies nothing"

xdotool key alt+q
for _ in $(seq 50); do kill -0 "$tarnek_pid" 2>/dev/null || break; sleep 0.1; done

e2e_finish
