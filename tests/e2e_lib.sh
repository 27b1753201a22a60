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

# Starts Xvfb on a free display and exports DISPLAY. Extra arguments go to
# Xvfb (for instance -dpi 144).
start_xvfb() { # [XVFB ARGS...]
    need_commands Xvfb
    exec 5>"$e2e_work/display"
    Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp "$@" >"$e2e_work/xvfb.log" 2>&1 &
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
