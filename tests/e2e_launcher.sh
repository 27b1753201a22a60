#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: the installed program matches its installed launcher. The
# build is installed into a scratch prefix (cmake --install); the desktop file
# is valid, its Exec starts the installed program and its Icon is installed;
# the program so started, in a real X server, carries the WM_CLASS that the
# desktop file's StartupWMClass names, which is how an X desktop ties the
# running window to the launcher's name and icon.
#
#   e2e_launcher.sh PATH/TO/Tarnek      (Tarnek in its build folder)
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
need_commands cmake xdotool xprop desktop-file-validate
start_xvfb

prefix=$e2e_work/prefix
cmake --install "$(dirname "$exe")" --prefix "$prefix" >"$e2e_work/install.log" 2>&1 ||
    { cat "$e2e_work/install.log"; fail "cmake --install failed"; e2e_finish; exit 1; }
desktop=$prefix/share/applications/org.tarnek.Tarnek.desktop
[ -f "$desktop" ] || { fail "no $desktop installed"; e2e_finish; exit 1; }

if desktop-file-validate "$desktop" >"$e2e_work/validate.log" 2>&1 &&
    ! grep -q -E ' error: ' "$e2e_work/validate.log"; then
    pass "the desktop file is valid"
else
    fail "the desktop file: $(cat "$e2e_work/validate.log")"
fi

key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }

icon=$(key Icon)
if [ -n "$(find "$prefix/share/icons/hicolor" -name "$icon.png" -o -name "$icon.svg")" ]; then
    pass "its icon $icon is installed"
else
    fail "no icon $icon under $prefix/share/icons/hicolor"
fi

# Exec as a launcher runs it: its first word looked up on PATH.
read -r command _ <<<"$(key Exec)"
if [ "$(PATH="$prefix/bin" command -v "$command" || true)" = "$prefix/bin/$command" ]; then
    pass "Exec=$command is the installed program"
else
    fail "Exec=$command is not in $prefix/bin"
fi

PATH="$prefix/bin:$PATH" "$command" >"$e2e_work/app.log" 2>&1 &
app_pid=$!
e2e_track "$app_pid"
window=$(xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Tarnek-Barcode generator' |
    head -n 1)
# WM_CLASS(STRING) = "instance", "class"
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"$/\2/p')
wm_class_key=$(key StartupWMClass)
if [ -n "$wm_class" ] && [ "$wm_class" = "$wm_class_key" ]; then
    pass "WM_CLASS \"$wm_class\" is the desktop file's StartupWMClass"
else
    fail "WM_CLASS class \"$wm_class\", StartupWMClass \"$wm_class_key\""
fi

e2e_finish
