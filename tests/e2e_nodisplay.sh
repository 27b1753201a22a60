#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program started where there is no desktop session: it says, on a
# line of its own, that it needs one and which variable is missing, and ends
# with status 1 (Qt alone would abort, telling the user to reinstall it).
#
#   e2e_nodisplay.sh PATH/TO/Tarnek
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
work=$e2e_work

run() { # WHAT VAR=VALUE... -- ARGS...
    local what=$1 vars=() status=0
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do vars+=("$1"); shift; done
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${vars[@]}" "$exe" "$@" \
        >"$work/out" 2>"$work/err" || status=$?
    said=$(cat "$work/err")
    lines=$(wc -l <"$work/err")
    if [ "$status" = 1 ] && [ "$lines" = 1 ] && [ ! -s "$work/out" ] && [ "$said" = "$expected" ]; then
        pass "$what: status 1, \"$said\""
    else
        fail "$what: status $status, $lines line(s) on stderr: $said"
    fi
}

expected="Tarnek needs a desktop session (X11 or Wayland): neither DISPLAY nor WAYLAND_DISPLAY is set."
run "no session at all" --
run "both variables empty" DISPLAY= WAYLAND_DISPLAY= --
run "X11 or Wayland asked for" "QT_QPA_PLATFORM=xcb;wayland" --
expected="Tarnek needs a desktop session (X11 or Wayland): DISPLAY is not set."
run "X11 asked for" QT_QPA_PLATFORM=xcb --
run "X11 asked for by -platform" -- -platform xcb
e2e_finish
