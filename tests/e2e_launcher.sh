#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: Tarnek installed for a user as tools/setup-and-run installs it,
# started from its menu entry, and removed again by tools/uninstall. The home
# folder is a scratch one whose name holds a space and a quote, as a user's
# may. The installed desktop file is valid and its Exec names the installed
# program; the icons are the project's; gtk-launch, which starts a desktop
# file by its id as a desktop's menu does, finds the entry through the XDG
# folders alone and starts the installed program in a real X server, whose
# window carries the WM_CLASS that StartupWMClass names (how an X desktop
# ties the window to the entry's name and icon). tools/uninstall then leaves
# nothing in the home folder, and the menu no longer has the entry.
#
#   e2e_launcher.sh PATH/TO/Tarnek      (Tarnek in its build folder)
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
build=$(dirname "$exe")
src=$(realpath "$(dirname "$0")/..")
need_commands cmake xdotool xprop xwininfo desktop-file-validate gtk-launch man
start_xvfb

home="$e2e_work/O'Neil home"
mkdir -p "$home" "$e2e_work/no-system-data"
# The user's environment: the scratch home, its XDG data folder, and no
# system folders, so that only this install can answer.
as_user=(env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u DBUS_SESSION_BUS_ADDRESS
         HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_DATA_DIRS="$e2e_work/no-system-data")

# The install step of tools/setup-and-run, on this build.
if "${as_user[@]}" sh -c '. "$1/tools/setup-common.sh" && install_for_user "$2"' sh "$src" "$build" \
    >"$e2e_work/install.out" 2>&1; then
    pass "installed for the user: $(head -n 1 "$e2e_work/install.out")"
else
    cat "$e2e_work/install.out" "$build/install.log"
    fail "the install failed"
    e2e_finish
    exit 1
fi
installed=$home/.local/bin/Tarnek
data=$home/.local/share
desktop=$data/applications/org.tarnek.Tarnek.desktop
[ -x "$installed" ] && pass "the program is $installed" || fail "no program at $installed"
[ -f "$desktop" ] || { fail "no $desktop installed"; e2e_finish; exit 1; }
# tarnek-codes beside it, with its manual page, where man finds it from PATH.
codes=$(printf 'BB\n' | "${as_user[@]}" "$home/.local/bin/tarnek-codes" 2>/dev/null | od -An -tx1 | tr -d ' \n') || true
[ "$codes" = c38c424220c38e0a ] && pass "tarnek-codes is installed beside it and codes \"BB\"" ||
    fail "tarnek-codes in $home/.local/bin: \"BB\" gave [$codes]"
if "${as_user[@]}" PATH="$home/.local/bin:/usr/bin:/bin" MANPATH= man -w tarnek-codes 2>/dev/null |
    grep -q -F "$data/man/man1/tarnek-codes.1"; then
    pass "man finds tarnek-codes's manual page in $data/man"
else
    fail "man -w tarnek-codes: $("${as_user[@]}" PATH="$home/.local/bin:/usr/bin:/bin" man -w tarnek-codes 2>&1)"
fi

# Clean: no error, warning or hint.
if desktop-file-validate "$desktop" >"$e2e_work/validate.log" 2>&1 && [ ! -s "$e2e_work/validate.log" ]; then
    pass "desktop-file-validate finds nothing to say of the desktop file"
else
    fail "desktop-file-validate: $(cat "$e2e_work/validate.log")"
fi

key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }

# The path holds a space and a quote, so the desktop entry format wants it
# in double quotes; the quote needs no backslash there.
want_exec="\"$installed\""
if [ "$(key Exec)" = "$want_exec" ]; then
    pass "Exec is the installed program's path, quoted: $want_exec"
else
    fail "Exec is [$(key Exec)], not [$want_exec]"
fi

icon=$(key Icon)
for size in 16 32 48 64 128 256; do
    if cmp -s "$data/icons/hicolor/${size}x$size/apps/$icon.png" "$src/desktop/icons/${size}x$size/tarnek.png"; then
        pass "the ${size}-pixel icon $icon.png is the project's"
    else
        fail "no ${size}-pixel icon $icon.png, or not the project's"
    fi
done
if cmp -s "$data/icons/hicolor/scalable/apps/$icon.svg" "$src/desktop/icons/tarnek.svg"; then
    pass "the scalable icon $icon.svg is the project's"
else
    fail "no scalable icon $icon.svg, or not the project's"
fi

# The menu entry started as a desktop's menu starts it. gtk-launch returns
# once it has started the program, which then belongs to no one here: its
# window tells its process.
if "${as_user[@]}" gtk-launch org.tarnek.Tarnek >"$e2e_work/launch.log" 2>&1; then
    pass "gtk-launch org.tarnek.Tarnek started it"
else
    fail "gtk-launch org.tarnek.Tarnek: $(cat "$e2e_work/launch.log")"
fi
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarnek-Barcode generator' | head -n 1 || true)
if [ -z "$window" ]; then
    fail "no Tarnek window within 20 s of gtk-launch"
else
    app_pid=$(xdotool getwindowpid "$window")
    e2e_track "$app_pid"
    if [ "$(readlink "/proc/$app_pid/exe")" = "$installed" ]; then
        pass "its window belongs to the installed program"
    else
        fail "its window belongs to $(readlink "/proc/$app_pid/exe"), not $installed"
    fi
    if xwininfo -id "$window" | grep -q 'Map State: IsViewable'; then
        pass "the window is on the screen: $(xwininfo -id "$window" | sed -n 's/^xwininfo: Window id: [^ ]* //p')"
    else
        fail "the window is not viewable"
    fi
    # WM_CLASS(STRING) = "instance", "class"
    wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"$/\2/p')
    if [ -n "$wm_class" ] && [ "$wm_class" = "$(key StartupWMClass)" ]; then
        pass "WM_CLASS \"$wm_class\" is the desktop file's StartupWMClass"
    else
        fail "WM_CLASS class \"$wm_class\", StartupWMClass \"$(key StartupWMClass)\""
    fi
    kill "$app_pid" 2>/dev/null || true
    for _ in $(seq 50); do [ -e "/proc/$app_pid" ] || break; sleep 0.1; done
fi

# Removed again: nothing of the install is left in the home folder (what the
# program itself keeps there, fontconfig's cache, is not the install's).
"${as_user[@]}" "$src/tools/uninstall" >"$e2e_work/uninstall.out" 2>&1 ||
    fail "tools/uninstall: $(cat "$e2e_work/uninstall.out")"
left=$(cd "$home" && find . -mindepth 1 -not -path './.cache' -not -path './.cache/*')
if [ -z "$left" ]; then
    pass "tools/uninstall leaves nothing behind: $(head -n 1 "$e2e_work/uninstall.out")"
else
    fail "tools/uninstall left: $(echo "$left" | tr '\n' ' ')"
fi
if "${as_user[@]}" gtk-launch org.tarnek.Tarnek >"$e2e_work/launch.log" 2>&1; then
    fail "gtk-launch still finds org.tarnek.Tarnek after tools/uninstall"
else
    pass "gtk-launch no longer finds the entry: $(head -n 1 "$e2e_work/launch.log")"
fi

e2e_finish
