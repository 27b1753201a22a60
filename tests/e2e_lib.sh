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
