#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up to the first shown window and peak memory (VmHWM) of Tarnek beside
# a minimal Qt Widgets program, in alternating runs under Xvfb.
#   startup.sh TARNEK MINIMAL [RUNS]
set -euo pipefail
tarnek=$(realpath "$1"); minimal=$(realpath "$2"); runs=${3:-20}
work=$(mktemp -d)
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
unset QT_QPA_PLATFORM

one() { # EXE -> "milliseconds kilobytes"
    local start end pid
    start=$(date +%s%N)
    "$1" >/dev/null 2>&1 &
    pid=$!
    # Mapped and viewable: the window has been shown for its first paint.
    until xwininfo -root -children 2>/dev/null | grep -q '425x341+140+100'; do sleep 0.002; done
    end=$(date +%s%N)
    sleep 0.3
    local hwm
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo "$(( (end - start) / 1000000 )) $hwm"
}

for i in $(seq "$runs"); do
    echo "tarnek $(one "$tarnek")" >>"$work/runs"
    echo "minimal $(one "$minimal")" >>"$work/runs"
done
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
for what in tarnek minimal; do
    ms=$(awk -v w=$what '$1 == w {print $2}' "$work/runs" | median)
    kb=$(awk -v w=$what '$1 == w {print $3}' "$work/runs" | median)
    echo "$what: start-up ${ms} ms, peak memory ${kb} KiB (medians of $runs runs)"
    eval "${what}_ms=$ms ${what}_kb=$kb"
done
awk -v a="$tarnek_ms" -v b="$minimal_ms" -v c="$tarnek_kb" -v d="$minimal_kb" \
    'BEGIN {printf "ratios: start-up %.2f, peak memory %.2f\n", a / b, c / d}'
