#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end under a real Wayland compositor: weston, nested in Xvfb through
# its X11 backend, at output scale 1 and 2, with Tarnek on Qt's native Wayland
# platform. The root window's screenshot shows weston's output; its bars are
# read back by a barcode decoder at start-up and after data typed on the X
# side (weston passes the keys on). At scale 2 Qt draws at twice the pixels
# and the program does not scale itself on top: the window keeps its size in
# Wayland's logical pixels and covers four times the screen pixels. Its
# app_id names the desktop file, so that the compositor finds the launcher.
#
#   e2e_wayland.sh PATH/TO/Tarnek
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
desktop_dir=$(realpath "$(dirname "$0")/../desktop")
need_commands weston xdotool xwininfo import zbarimg convert
need_barcode_font
qt_core=$(ldd "$exe" | awk '/libQt6Core/ { print $3 }')
[ -e "$(dirname "$qt_core")/qt6/plugins/platforms/libqwayland-generic.so" ] ||
    e2e_missing "Qt's Wayland platform (qt6-wayland) is not installed"
# Room for weston's 800 x 600 output at scale 2.
start_xvfb -screen 0 1600x1200x24

export XDG_RUNTIME_DIR=$e2e_work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston_pid=""

start_weston() { # SCALE
    local socket=tarnek-$1
    weston --backend=x11-backend.so --use-pixman --width=800 --height=600 --scale="$1" \
        --socket="$socket" --no-config --log="$e2e_work/weston-$1.log" &
    weston_pid=$!
    e2e_track "$weston_pid"
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
    [ -S "$XDG_RUNTIME_DIR/$socket" ] || return 1
    export WAYLAND_DISPLAY=$socket
    # Its X window takes the keys typed on the X side.
    local output
    output=$(xwininfo -root -children | awk '/"Weston Compositor/ { print $1; exit }')
    xdotool windowfocus --sync "$output"
    # The desktop shell's panel and background come up after the socket.
    sleep 1.5
}

stop() { # PID
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# Pixels of the window's background colour on the screen: its area, drawn.
window_area() {
    import -window root "$e2e_work/area.png"
    convert "$e2e_work/area.png" -fill black +opaque '#EFEFEF' -fill white -opaque '#EFEFEF' \
        -format '%[fx:round(mean*w*h)]' info:
}

declare -A geometry area
for scale in 1 2; do
    what="weston at scale $scale"
    if ! start_weston "$scale"; then
        fail "$what did not start: $(tail -n 5 "$e2e_work/weston-$scale.log")"
        continue
    fi
    log=$e2e_work/wayland-$scale.log
    # The platform is left to Qt, as a Wayland session leaves it: native
    # Wayland unless the user says otherwise. Scale 1 runs so; scale 2 names
    # the platform, as the user may.
    platform=()
    if [ "$scale" = 1 ]; then
        platform=(XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=weston)
    else
        platform=(QT_QPA_PLATFORM=wayland)
    fi
    env -u QT_QPA_PLATFORM "${platform[@]}" WAYLAND_DEBUG=client "$exe" >"$log" 2>&1 &
    app_pid=$!
    e2e_track "$app_pid"
    got=""
    for _ in $(seq 20); do
        sleep 0.5
        got=$(scan_screen)
        [ -n "$got" ] && break
    done
    [ "$got" = "Welcome!" ] && pass "$what: the start-up bars scan" ||
        fail "$what: at start-up the bars read \"$got\""

    if grep -q 'xdg_toplevel[@#][0-9]*\.set_app_id' "$log"; then
        pass "$what: the program runs on native Wayland"
    else
        fail "$what: no Wayland toplevel (not on native Wayland?)"
    fi
    app_id=$(sed -n 's/.*xdg_toplevel[@#][0-9]*\.set_app_id("\(.*\)").*/\1/p' "$log" | head -n 1)
    if [ -n "$app_id" ] && [ -f "$desktop_dir/$app_id.desktop.in" ]; then
        pass "$what: app_id \"$app_id\" names the desktop file"
    else
        fail "$what: app_id \"$app_id\" names no desktop file in desktop/ (its template, $app_id.desktop.in)"
    fi
    # The window's size in logical pixels, as the program tells the compositor.
    geometry[$scale]=$(sed -n 's/.*xdg_surface[@#][0-9]*\.set_window_geometry(\(.*\))/\1/p' "$log" |
        tail -n 1)
    area[$scale]=$(window_area)

    xdotool key --clearmodifiers ctrl+a BackSpace
    xdotool type --delay 60 "PJJ123C"
    xdotool key Return
    sleep 1
    got=$(scan_screen)
    [ "$got" = "PJJ123C" ] && pass "$what: typed \"PJJ123C\" scans" ||
        fail "$what: after typing \"PJJ123C\" the bars read \"$got\""
    stop "$app_pid"
    stop "$weston_pid"
done

if [ -n "${geometry[1]:-}" ] && [ "${geometry[1]}" = "${geometry[2]:-}" ]; then
    pass "the window's logical geometry is ${geometry[1]} at scale 1 and 2"
else
    fail "the window's logical geometry: \"${geometry[1]:-}\" at scale 1, \"${geometry[2]:-}\" at 2"
fi
if grep -q 'set_buffer_scale(2)' "$e2e_work/wayland-2.log"; then
    pass "at scale 2 Qt draws at twice the pixels"
else
    fail "at scale 2 Qt does not draw at buffer scale 2"
fi
# Four times the area at scale 2 (sixteen if scaled twice); the text covers a
# little more or less of the background.
if [ -n "${area[1]:-}" ] && [ -n "${area[2]:-}" ] &&
    [ $((area[2] * 10)) -ge $((area[1] * 36)) ] && [ $((area[2] * 10)) -le $((area[1] * 44)) ]; then
    pass "the window covers ${area[2]} screen pixels at scale 2, ${area[1]} at scale 1"
else
    fail "the window covers \"${area[2]:-}\" screen pixels at scale 2, \"${area[1]:-}\" at scale 1"
fi

e2e_finish
