# SPDX-License-Identifier: MIT
# Shared by the end-to-end tests (sourced, not run): a scratch folder that is
# removed on exit, PASS/FAIL bookkeeping, prerequisites that skip or fail,
# and a private X server.
#
# A test whose prerequisites are missing exits with 77, which CTest reports
# as skipped, unless TARNEK_E2E_REQUIRED=1 (set when the build was given a
# barcode font, as the set-up and CI do): then a missing prerequisite fails.

e2e_work=$(mktemp -d)
e2e_pids=()
failures=0
passes=0

e2e_cleanup() {
    local pid
    for pid in "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${e2e_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$e2e_work"
}
trap e2e_cleanup EXIT

# Remembers a background process to end on exit.
e2e_track() { e2e_pids+=("$1"); }

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; passes=$((passes + 1)); }

# Ends the test: 0 when every check passed.
e2e_finish() {
    echo "$passes passed, $failures failed"
    [ "$failures" -eq 0 ] && [ "$passes" -gt 0 ]
}

# Skips (exit 77) or, when required, fails with the reason.
e2e_missing() { # REASON
    if [ "${TARNEK_E2E_REQUIRED:-}" = 1 ]; then
        echo "FAIL: $1 (required by this build)"
        exit 1
    fi
    echo "SKIP: $1"
    exit 77
}

need_commands() { # COMMAND...
    local c
    for c in "$@"; do
        command -v "$c" >/dev/null 2>&1 || e2e_missing "$c is not installed"
    done
}

# fc-match always names some font; only a barcode font counts.
need_barcode_font() {
    need_commands fc-match
    fc-match -f '%{family}\n' "Code 128" | grep -q -i -E 'code 128|barcode 128' ||
        e2e_missing "no font answers to \"Code 128\" (see tools/code128-font)"
}

# Text outside ASCII needs a UTF-8 locale (xdotool type refuses "é" in the C
# locale); a bare environment (cron, su -, a container) has none set.
# C.UTF-8 is always there on Debian.
need_utf8_locale() {
    [ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8
}

# Starts Xvfb on a free display and exports DISPLAY. Extra arguments go to
# Xvfb (for instance -dpi 144). The server keeps its state (the keyboard map)
# when the last client leaves.
start_xvfb() { # [XVFB ARGS...]
    need_commands Xvfb
    exec 5>"$e2e_work/display"
    Xvfb -displayfd 5 -noreset -screen 0 1280x800x24 -nolisten tcp "$@" >"$e2e_work/xvfb.log" 2>&1 &
    e2e_track $!
    local _
    for _ in $(seq 100); do [ -s "$e2e_work/display" ] && break; sleep 0.1; done
    exec 5>&-
    [ -s "$e2e_work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$e2e_work/xvfb.log"; exit 1; }
    export DISPLAY=":$(head -n 1 "$e2e_work/display")"
    unset QT_QPA_PLATFORM
}

# Sets the X resource Xft.dpi, which Qt reads at start-up as the screen's
# resolution. Needs a server started with -noreset: an X server that resets
# when its last client (here xrdb itself) leaves drops its resources.
set_xft_dpi() { # DPI
    need_commands xrdb
    echo "Xft.dpi: $1" | xrdb -nocpp -merge
}

# Starts the program (further arguments are set in its environment, as with
# env) and waits for its window; sets app_pid and window, and gives the
# window the keyboard focus, as there is no window manager to do so.
start_tarnek() { # EXE [NAME=VALUE...]
    local exe=$1
    shift
    env "$@" "$exe" >>"$e2e_work/app.log" 2>&1 &
    app_pid=$!
    e2e_track "$app_pid"
    window=$(xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Tarnek-Barcode generator' |
        head -n 1)
    xdotool windowfocus --sync "$window"
    sleep 0.5
}

# Ends the program started last.
stop_tarnek() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

# The text a barcode decoder reads on the whole screen, empty if none.
scan_screen() {
    import -window root "$e2e_work/screen.png"
    zbarimg --quiet --raw "$e2e_work/screen.png" 2>/dev/null || true
}

expect_scan() { # DATA WHAT
    local got
    got=$(scan_screen)
    if [ "$got" = "$1" ]; then pass "$2 scans as \"$1\""; else fail "$2: decoded \"$got\", not \"$1\""; fi
}

# The clipboard's bytes as another program reads them (xclip).
hex() { od -An -tx1 | tr -s ' \n' ' '; }

# Bytes from backslash escapes, e.g. bytes '\xc3\x8c'.
bytes() { printf '%b' "$1"; }

clipboard() { # [SELECTION]
    xclip -o -selection "${1:-clipboard}" -t UTF8_STRING 2>/dev/null || true
}

# Puts another program's text on the clipboard, which a copy must replace.
leave_alone() {
    printf 'left alone' | xclip -i -selection clipboard
    sleep 0.2
}

expect_clipboard() { # PRINTF-BYTES WHAT [SELECTION]
    local want got
    want=$(bytes "$1" | hex)
    got=$(clipboard "${3:-clipboard}" | hex)
    if [ "$got" = "$want" ]; then pass "$2: $want"; else fail "$2: got $got, not $want"; fi
}

# The tests of the set-up tools run them on stand-ins of the commands they
# call: stub NAME BODY writes the script $stubs/NAME. The expectations read
# the last run's exit code, $status, and its output, the file $run_out.
stub() { # NAME BODY
    printf '#!/bin/sh\n%s\n' "$2" >"$stubs/$1"
    chmod +x "$stubs/$1"
}
expect_status() { # WANT WHAT
    if [ "$status" = "$1" ]; then pass "$2: exit code $1"
    else fail "$2: exit code $status, not $1"; sed 's/^/    /' "$run_out"; fi
}
expect_said() { # TEXT WHAT
    if grep -q -F -- "$1" "$run_out"; then pass "$2"
    else fail "$2: the output lacks \"$1\""; sed 's/^/    /' "$run_out"; fi
}

# Lines of text in an image of a message box: runs of pixel rows with dark ink
# in its left two fifths, which hold the start of every line and none of the
# OK button (Qt's styles set it at the right).
text_lines() { # IMAGE
    local width
    width=$(identify -format '%w' "$1")
    convert "$1" -crop "$((width * 2 / 5))x+0+0" +repage -colorspace Gray -threshold 50% \
        -negate -scale '1x!' -depth 8 txt:- |
        awk 'NR > 1 { ink = $0 !~ /gray\(0\)/; if (ink && !band) n++; band = ink }
             END { print n + 0 }'
}

# Debian's own Python, which has the modules of Debian's packages (python3-gi,
# python3-fonttools), whatever python3 comes first on PATH.
e2e_python=/usr/bin/python3

need_python_modules() { # MODULE...
    [ -x "$e2e_python" ] || e2e_missing "$e2e_python is not installed"
    local m
    for m in "$@"; do
        "$e2e_python" -c "import $m" >/dev/null 2>&1 || e2e_missing "Python module $m is not installed"
    done
}

# Runs a command whose output carries "PASS: ..." and "FAIL: ..." lines,
# counting them as this test's own; other lines are shown as they are. The
# command must end by printing DONE, or the run counts as failed.
e2e_run_checks() { # COMMAND...
    local line done=0
    while IFS= read -r line; do
        case "$line" in
        "PASS: "*) pass "${line#PASS: }" ;;
        "FAIL: "*) fail "${line#FAIL: }" ;;
        DONE*) done=1; echo "$line" ;;
        *) echo "$line" ;;
        esac
    done < <("$@" 2>&1)
    [ "$done" = 1 ] || fail "$1 did not finish"
}

# Waits up to ten seconds for the program started last ($app_pid) to end; true when it ended with 0.
ended_with_zero() {
    local code
    for _ in $(seq 100); do
        if ! kill -0 "$app_pid" 2>/dev/null; then
            wait "$app_pid" && code=0 || code=$?
            app_pid=""
            return "$code"
        fi
        sleep 0.1
    done
    return 124
}

# Waits up to five seconds for a message box ("Tarnek"); sets box.
wait_for_box() {
    box=""
    for _ in $(seq 50); do
        box=$(xdotool search --onlyvisible --name '^Tarnek$' 2>/dev/null | head -n 1) || true
        [ -n "$box" ] && break
        sleep 0.1
    done
    sleep 0.3
    [ -n "$box" ]
}

# Starts the program ($1) as start_tarnek does, and also sets tarnek_pid,
# tarnek_window and the window's origin tarnek_x, tarnek_y.
tarnek_start() { # EXE [NAME=VALUE...]
    start_tarnek "$@"
    tarnek_pid=$app_pid
    tarnek_window=$window
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$tarnek_window")"
    tarnek_x=$X
    tarnek_y=$Y
}

# Clicks into the field's end, replaces its text by typing (ASCII only) and
# presses Enter.
tarnek_convert() { # DATA
    xdotool mousemove $((tarnek_x + 148)) $((tarnek_y + 99)) click 1
    xdotool key --clearmodifiers ctrl+a BackSpace
    [ -n "$1" ] && xdotool type --delay 30 -- "$1"
    xdotool key Return
    sleep 0.4
}

triple_click() { # X Y
    xdotool mousemove "$1" "$2" click --repeat 3 --delay 80 1
    sleep 0.2
}

# Selects the whole barcode text with a triple click at its start and copies
# it with Ctrl+C, as the user does.
tarnek_copy_text() {
    triple_click $((tarnek_x + 17)) $((tarnek_y + 180))
    xdotool key ctrl+c
    sleep 0.2
}

# Gives every character of the texts that no key carries a key of its own, as
# a keyboard with those letters would. Call it after start_xvfb and before
# the program starts. Otherwise xdotool types such a character by remapping a
# spare key for a moment, and the program now and then reads that key with
# the old map and loses the letter.
map_keys_for() { # TEXT...
    need_commands xmodmap locale
    need_utf8_locale
    local text ch code keysym i
    local -a spare
    mapfile -t spare < <(xmodmap -pke | awk 'NF == 3 && $3 == "=" && $2 > 8 { print $2 }')
    for text in "$@"; do
        for ((i = 0; i < ${#text}; i++)); do
            ch=${text:i:1}
            printf -v code '%d' "'$ch"
            ((code > 126)) || continue
            # X's keysym for a character: Latin-1 as it is, the rest above 0x1000000.
            if ((code < 256)); then printf -v keysym '0x%04x' "$code"
            else printf -v keysym '0x%x' $((code + 0x1000000)); fi
            xmodmap -pk | grep -q -w -F "$keysym" && continue
            ((${#spare[@]} > 0)) || { echo "FAIL: no spare key left for \"$ch\""; exit 1; }
            printf -v keysym 'U%04X' "$code"
            xmodmap -e "keycode ${spare[0]} = $keysym $keysym"
            spare=("${spare[@]:1}")
        done
    done
}
