#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: the user copies the barcode text out of the real program under
# Xvfb with the keyboard alone (xdotool keys): Tab to the whole text or the
# bars, Ctrl+C; the Menu key and Shift+F10, which open the menu with Copy
# ready for Return; Return and keypad Enter on the buttons. Another
# program (xclip) then reads the clipboard, which must hold the whole text's
# UTF-8 bytes and nothing else. Then text with a line end is pasted into the
# field with Ctrl+V and with the middle button (the primary selection): the
# line end is dropped; last, a million characters go the same way.
#
#   e2e_keyboard.sh PATH/TO/Tarnek
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")

need_commands xdotool xclip od
start_xvfb

tarnek_start "$exe"
field_x=$((tarnek_x + 148)) field_y=$((tarnek_y + 99))

keys() { # KEY...
    xdotool key --delay 60 "$@"
    sleep 0.3
}

# The program's windows on the screen besides its main window: the menus.
menus() {
    local id n=0
    for id in $(xdotool search --onlyvisible --pid "$tarnek_pid" 2>/dev/null); do
        [ "$id" = "$tarnek_window" ] || n=$((n + 1))
    done
    echo "$n"
}

# The focus starts in the field. Four Tabs: Convert, Quit, Program
# requirements, the whole text.
leave_alone
keys Tab Tab Tab Tab
expect_clipboard 'left alone' "reaching the text alone leaves the clipboard"
keys ctrl+c
expect_clipboard '\xc3\x8cWelcome!q\xc3\x8e' "Tab four times, Ctrl+C copies the whole text"

# One more: the bars.
leave_alone
keys Tab ctrl+c
expect_clipboard '\xc3\x8cWelcome!q\xc3\x8e' "Tab once more, Ctrl+C copies the bars' text"

# Tab wraps to the field. New data typed there, not converted: Shift+Tab
# leaves the field (which converts it) for the bars.
keys Tab ctrl+a BackSpace
xdotool type --delay 30 "PJJ123C"
leave_alone
keys shift+Tab ctrl+c
expect_clipboard '\xc3\x8cPJJ123CW\xc3\x8e' "typed, Shift+Tab to the bars, Ctrl+C copies it"

# The Menu key opens the bars' menu, once, Copy highlighted: Return copies.
leave_alone
keys Menu
n=$(menus)
if [ "$n" = 1 ]; then
    pass "the Menu key opens one menu"
else
    fail "the Menu key opens $n menus"
fi
keys Return
expect_clipboard '\xc3\x8cPJJ123CW\xc3\x8e' "the Menu key, Return: the menu's Copy"

# Shift+Tab to the text; Shift+F10 opens its menu.
leave_alone
keys shift+Tab shift+F10
n=$(menus)
if [ "$n" = 1 ]; then
    pass "Shift+F10 opens one menu"
else
    fail "Shift+F10 opens $n menus"
fi
keys Return
expect_clipboard '\xc3\x8cPJJ123CW\xc3\x8e' "Shift+F10, Return: the menu's Copy"

# Back to the field (Shift+Tab four times: Program requirements, Quit,
# Convert, the field); a line copied with its line end, pasted, Enter.
printf 'L9\n' | xclip -i -selection clipboard
keys shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a ctrl+v Return
leave_alone
keys Tab Tab Tab Tab ctrl+c
expect_clipboard '\xc3\x8cL9\xc3\x83\xc3\x8e' "a pasted line end (LF) is dropped"

# The primary selection, with a Windows line end, pasted with the middle
# button into the emptied field.
keys Tab Tab ctrl+a BackSpace
printf '%%\r\n' | xclip -i -selection primary
xdotool mousemove "$field_x" "$field_y" click 2
sleep 0.3
keys Return
leave_alone
keys Tab Tab Tab Tab ctrl+c
expect_clipboard '\xc3\x8c%&\xc3\x8e' "the middle button's paste drops its line end (CR LF)"

# A million characters with a line end, pasted; Tab to the whole text,
# Ctrl+C: the clipboard holds Start B, the data, the check character "|"
# (104 + 88 * (1 + ... + 1000000) is 92 modulo 103) and Stop, and nothing else.
keys Tab Tab
head -c 1000000 /dev/zero | tr '\0' x | sed 's/$/\n/' | xclip -i -selection clipboard
keys ctrl+a ctrl+v Return
sleep 2
leave_alone
start=$(date +%s%N)
keys Tab Tab Tab Tab ctrl+c
for _ in $(seq 100); do
    [ "$(clipboard | head -c 10)" = "left alone" ] || break
    sleep 0.1
done
ms=$((($(date +%s%N) - start) / 1000000))
clipboard >"$e2e_work/long"
if [ "$(head -c 2 "$e2e_work/long" | hex)" = "$(bytes '\xc3\x8c' | hex)" ] &&
    [ "$(tail -c 3 "$e2e_work/long" | hex)" = "$(bytes '|\xc3\x8e' | hex)" ] &&
    [ "$(tr -cd x <"$e2e_work/long" | wc -c)" = 1000000 ] &&
    [ "$(wc -c <"$e2e_work/long")" = 1000005 ]; then
    pass "a million characters and a line end pasted; Tab, Ctrl+C copy it all (${ms} ms)"
else
    fail "a million characters: $(wc -c <"$e2e_work/long") bytes, $(head -c 8 "$e2e_work/long" | hex)"
fi

# Enter presses the focused button: keypad Enter on Program requirements
# opens its box (whose OK Return presses), Return on Quit ends Tarnek with
# exit status 0.
keys shift+Tab KP_Enter
if wait_for_box; then
    pass "keypad Enter on Program requirements opens its box"
    xdotool windowfocus --sync "$box"
    keys Return
    xdotool windowfocus --sync "$tarnek_window"
    sleep 0.3
else
    fail "keypad Enter on Program requirements opened no box"
fi
keys shift+Tab Return
if ended_with_zero; then pass "Return on Quit ends Tarnek with exit status 0"
else fail "Return on Quit: Tarnek did not end with 0 ($?)"; fi

e2e_finish
