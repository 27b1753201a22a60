#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows installer that tools/build-windows writes, in a fresh Wine
# prefix under Xvfb, as an administrator runs it (Wine's user is one):
# installed silently with /S (twice, as an update installs over it), its
# files compared with the zip's, its Start
# menu shortcut started (the shortcut itself, as the Start menu starts it),
# Tarnek's bars read back with the font that the installer installed; while
# that Tarnek runs, the installer and the uninstaller must refuse (exit
# status 2) and change nothing; then it is uninstalled silently with the
# command that the list of installed programs runs. Afterwards the prefix
# must hold no file, folder, shortcut or registry entry of the installer's.
# Then once more with /CurrentUser into a folder of the user's choosing
# (/D=, whose parents the installer makes), updated by a run without /D,
# which must find that folder: one copy, the font for this user registered
# by its full path, the icons and the version resources of the one version;
# one uninstall leaves the prefix as it was. Every check looks at what is
# there: a Wine that cannot run the installer still exits with 0.
#
#   e2e_installer.sh PATH/TO/Tarnek-setup.exe PATH/TO/Tarnek-win64.zip VERSION
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/wine_lib.sh"

setup=$(realpath -m "$1")
zip=$(realpath -m "$2")
version=$3
[ -f "$setup" ] || e2e_missing "there is no $setup (tools/build-windows writes it)"
[ -f "$zip" ] || e2e_missing "there is no $zip (tools/build-windows writes it)"
need_commands wine wineboot wineserver winepath unzip xdotool import zbarimg x86_64-w64-mingw32-objdump \
    wrestool icotool
need_python_modules struct
start_xvfb
wine_fresh_prefix

if x86_64-w64-mingw32-objdump -f "$setup" | grep -q 'file format pei-x86-64'; then
    pass "the installer is a 64-bit Windows program"
else
    fail "the installer is not a 64-bit Windows program: $(x86_64-w64-mingw32-objdump -f "$setup" | grep format)"
fi

winuser=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
profile=$drive_c/users/$winuser
instdir=$profile/AppData/Local/Programs/Tarnek
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tarnek.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarnek'
fonts_key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
font_name='Libre Barcode 128 (TrueType)'

# The prefix's files, links and folders, but the temporary folders'.
snapshot() {
    (cd "$drive_c" && find . -mindepth 1 \( -type d -printf '%p/\n' -o -print \) | sort |
        grep -v -E '^\./(users/[^/]+/AppData/Local/Temp|users/[^/]+/Temp|windows/temp)/' || true)
}
# What a refused run must leave as it was: the files and the installer's
# registry keys, as reg.exe reads them (wineserver -w would wait for the
# running Tarnek).
state() {
    snapshot
    local key
    for key in 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
        'HKCU\Software\Microsoft\Windows NT\CurrentVersion\Fonts' 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'; do
        wine reg query "$key" /s 2>/dev/null | tr -d '\r' | grep -i -E 'tarnek|libre barcode' || true
    done
}
# The registry's lines that name the installer's things.
registry_lines() {
    wineserver -w
    grep -h -i -E 'tarnek|libre barcode' "$WINEPREFIX"/*.reg || true
}
# One value of a registry key, as reg.exe prints it.
reg_value() { # KEY NAME
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        awk -v name="$2" '{ sub(/^[ \t]+/, ""); rest = substr($0, length(name) + 1) }
            index($0, name) == 1 && rest ~ /^[ \t]+REG_/ { sub(/^[ \t]+REG_[A-Z_]+[ \t]*/, "", rest); print rest }' ||
        true
}
# The list of installed programs' key, which a fresh prefix has not.
uninstall_parent() { wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>&1 | tr -d '\r' || true; }
files_before=$(snapshot)
all_before=$(cd "$drive_c" && find . -type f | sort)
registry_before=$(registry_lines)
uninstall_parent_before=$(uninstall_parent)

# --- Installing ------------------------------------------------------------------

started=$SECONDS
wine "$setup" /S >"$e2e_work/setup.log" 2>&1 || true
wineserver -w
echo "the silent install took $((SECONDS - started)) s"
# Installed again over itself, as an update is: what the uninstaller
# removes must still be all of it, the font included.
wine "$setup" /S >>"$e2e_work/setup.log" 2>&1 || true
wineserver -w

# The installed folder is the zip's folder, file for file, with the
# uninstaller besides.
mkdir "$e2e_work/zip"
unzip -q "$zip" -d "$e2e_work/zip"
if [ ! -f "$instdir/Tarnek.exe" ]; then
    fail "nothing installed in $instdir: $(ls "$profile/AppData/Local" 2>&1 | tr '\n' ' ')"
elif differences=$(diff -r -x Uninstall.exe "$e2e_work/zip/Tarnek" "$instdir" 2>&1); then
    pass "installed in %LOCALAPPDATA%\\Programs\\Tarnek: the zip's $(find "$instdir" -type f | grep -c -v /Uninstall.exe$) files, byte for byte"
else
    fail "the installed folder differs from the zip's: $(echo "$differences" | head -n 5)"
fi
[ -f "$instdir/Uninstall.exe" ] && pass "the uninstaller is there" || fail "no Uninstall.exe in $instdir"

# The list of installed programs shows what the uninstall key says.
for pair in "DisplayName=Tarnek" "DisplayVersion=$version" "Publisher=The Tarnek developers" \
    "UninstallString=\"C:\\users\\$winuser\\AppData\\Local\\Programs\\Tarnek\\Uninstall.exe\"" \
    "QuietUninstallString=\"C:\\users\\$winuser\\AppData\\Local\\Programs\\Tarnek\\Uninstall.exe\" /S"; do
    name=${pair%%=*} want=${pair#*=}
    got=$(reg_value "$uninstall_key" "$name")
    if [ "${got,,}" = "${want,,}" ]; then pass "the uninstall key's $name is $got"
    else fail "the uninstall key's $name is \"$got\", not \"$want\""; fi
done

# The font, for all users: Windows's Fonts folder, registered by file name.
if cmp -s "$e2e_work/zip/Tarnek/font/LibreBarcode128-Regular.ttf" "$drive_c/windows/Fonts/LibreBarcode128-Regular.ttf" &&
    [ "$(reg_value "$fonts_key" "$font_name")" = LibreBarcode128-Regular.ttf ]; then
    pass "the barcode font is installed for all users and registered as \"$font_name\""
else
    fail "the barcode font is not installed for all users: $(ls "$drive_c/windows/Fonts" | grep -i barcode || echo 'no file'), registry \"$(reg_value "$fonts_key" "$font_name")\""
fi

# The Start menu shortcut, and the program it names: the local path in its
# link information.
link_target() { # FILE.lnk
    "$e2e_python" - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 0x14)[0]
at = 0x4C
if flags & 1:  # a target ID list comes first
    at += 2 + struct.unpack_from("<H", data, at)[0]
if not flags & 2:
    sys.exit("no link information")
base = at + struct.unpack_from("<I", data, at + 16)[0]
print(data[base:data.index(b"\0", base)].decode("cp1252"))
PY
}
if [ -f "$shortcut" ]; then
    target=$(link_target "$shortcut" 2>&1 || true)
    if [ "${target,,}" = "c:\\users\\${winuser,,}\\appdata\\local\\programs\\tarnek\\tarnek.exe" ]; then
        pass "the Start menu has Tarnek.lnk, to $target"
    else
        fail "the Start menu's Tarnek.lnk leads to \"$target\""
    fi
else
    fail "no Tarnek.lnk in the Start menu ($(ls "$(dirname "$shortcut")" 2>&1 | tr '\n' ' '))"
fi

# --- Starting it from the Start menu ---------------------------------------------

# The shortcut opened as the Start menu opens it (the shell's ShellExecute).
# Without one, Wine's start would wait on its error box.
window=""
if [ -f "$shortcut" ]; then
    timeout 90 wine start /unix "$shortcut" >"$e2e_work/app.log" 2>&1 &
    e2e_track $!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tarnek-Barcode generator' | head -n 1 || true)
fi
if [ -n "$window" ]; then
    sleep 2
    if grep -a -q -i 'Programs\\Tarnek\\Tarnek.exe' /proc/[0-9]*/cmdline 2>/dev/null; then
        pass "the shortcut started the installed Tarnek.exe"
    else
        fail "the window is not of the installed Tarnek.exe"
    fi
    expect_scan "Welcome!" "the window started from the shortcut, in the installed font,"
    # The field holds the start-up text, unselected.
    xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers ctrl+a BackSpace
    xdotool type --delay 40 PJJ123C
    xdotool key Return
    sleep 1
    expect_scan "PJJ123C" "\"PJJ123C\" typed"

    # --- While Tarnek runs ----------------------------------------------------
    # (wineserver -w would wait for Tarnek: each run is waited for alone.)
    running_before=$(state)
    status=0
    wine "$setup" /S >>"$e2e_work/setup.log" 2>&1 || status=$?
    if [ "$status" = 2 ]; then pass "the installer run silently while Tarnek runs: exit status 2"
    else fail "the installer run silently while Tarnek runs: exit status $status, not 2"; fi
    # As a script runs the uninstaller to wait for it (_?= keeps it from
    # running from a copy of itself, whose exit status nobody sees).
    status=0
    wine "$instdir/Uninstall.exe" /S "_?=C:\\users\\$winuser\\AppData\\Local\\Programs\\Tarnek" \
        >"$e2e_work/uninstall-running.log" 2>&1 || status=$?
    if [ "$status" = 2 ]; then pass "the uninstaller run silently while Tarnek runs: exit status 2"
    else
        fail "the uninstaller run silently while Tarnek runs: exit status $status, not 2 ($(tail -n 3 "$e2e_work/uninstall-running.log" | tr '\n' ' '))"
    fi
    # As the list of installed programs runs it: from its copy.
    wine "$instdir/Uninstall.exe" /S >>"$e2e_work/uninstall.log" 2>&1 || true
    for _ in $(seq 100); do
        grep -a -q -i -E 'Un_?A?\.exe|~nsu' /proc/[0-9]*/cmdline 2>/dev/null || break
        sleep 0.2
    done
    if [ "$(state)" = "$running_before" ]; then
        pass "while Tarnek runs, the installer and the uninstaller change no file or registry entry"
    else
        fail "while Tarnek runs, they changed: $(diff <(echo "$running_before") <(state) | grep '^[<>]' | head -n 8 | tr '\n' ' ')"
    fi
    if [ -f "$instdir/Tarnek.exe" ] && xdotool search --onlyvisible --name '^Tarnek-Barcode generator' >/dev/null 2>&1; then
        pass "Tarnek still runs, installed"
    else
        fail "Tarnek's window or its program is gone"
    fi
    xdotool windowfocus --sync "$window"
    xdotool key alt+q
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^Tarnek-Barcode generator' >/dev/null 2>&1 || break
        sleep 0.1
    done
else
    fail "the shortcut opened no Tarnek window: $(tail -n 3 "$e2e_work/app.log" 2>/dev/null)"
fi
wineserver -w

# --- Uninstalling ------------------------------------------------------------------

# As the list of installed programs runs it, silently.
quiet=$(reg_value "$uninstall_key" QuietUninstallString)
uninstaller=$(winepath -u "$(echo "$quiet" | sed -n 's/^"\([^"]*\)".*/\1/p')" 2>/dev/null || true)
if [ -n "$uninstaller" ] && [ -f "$uninstaller" ]; then
    wine "$uninstaller" /S >"$e2e_work/uninstall.log" 2>&1 || true
    # The uninstaller runs from a copy of itself in the temporary folder.
    wineserver -w
else
    fail "no uninstaller where the uninstall key says: \"$quiet\""
fi

left=$(diff <(echo "$files_before") <(snapshot) | sed -n 's/^> //p' || true)
if [ -z "$left" ]; then
    pass "after uninstalling, the prefix has the files it had before installing"
else
    fail "left after uninstalling: $(echo "$left" | head -n 10 | tr '\n' ' ')"
fi
if [ -d "$instdir" ]; then fail "$instdir is still there"; else pass "the install folder is gone"; fi
if [ -d "$(dirname "$instdir")" ]; then fail "$(dirname "$instdir"), which the installer made, is still there"
else pass "the Programs folder, which the installer made, is gone"; fi
registry_after=$(registry_lines)
if [ "$registry_after" = "$registry_before" ]; then
    pass "after uninstalling, the registry names Tarnek and its font as before installing (${registry_before:-nowhere})"
else
    fail "left in the registry: $(diff <(echo "$registry_before") <(echo "$registry_after") | sed -n 's/^> //p' | head -n 5)"
fi
got=$(uninstall_parent)
if [ "$got" = "$uninstall_parent_before" ]; then
    pass "after uninstalling, the Uninstall key is as before installing ($uninstall_parent_before)"
else
    fail "after uninstalling, the Uninstall key is \"$got\", not as before: \"$uninstall_parent_before\""
fi
# The uninstaller ran from a copy of itself, which Windows removes when it
# restarts (NSIS asks it to: a running program cannot remove itself); Wine's
# restart does the same.
temp_left=$(diff <(echo "$all_before") <(cd "$drive_c" && find . -type f | sort) | sed -n 's/^> //p' || true)
echo "new in the temporary folders before a restart: ${temp_left:-nothing}"
wineboot -r >/dev/null 2>&1 || true
wineserver -w
temp_left=$(diff <(echo "$all_before") <(cd "$drive_c" && find . -type f | sort) | sed -n 's/^> //p' || true)
if [ -z "$temp_left" ]; then
    pass "after a restart, the temporary folders have no file of the installer's either"
else
    fail "left in the temporary folders after a restart: $(echo "$temp_left" | tr '\n' ' ')"
fi

# --- For this user, in a folder of the user's choosing, then updated --------

# The version of the top entry of debian/changelog in the four numbers of a
# version resource.
want_version=$(IFS=.; set -- $version 0 0 0; echo "$1.$2.$3.$4")
# The fixed part of FILE's version resource: "FILEVERSION PRODUCTVERSION".
pe_version() { # FILE
    wrestool -x --raw -t 16 "$1" 2>/dev/null | "$e2e_python" -c '
import struct, sys
data = sys.stdin.buffer.read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    sys.exit("no version resource")
fms, fls, pms, pls = struct.unpack_from("<4I", data, at + 8)
v = lambda ms, ls: f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
print(v(fms, fls), v(pms, pls))' 2>&1 || true
}
# The sizes of FILE's first icon group, as icotool lists them.
pe_icons() { # FILE
    rm -f "$e2e_work/group.ico"
    wrestool -x -t 14 "$1" >"$e2e_work/group.ico" 2>/dev/null || true
    icotool -l "$e2e_work/group.ico" 2>/dev/null |
        sed -E 's/.*--width=([0-9]+) --height=([0-9]+) --bit-depth=([0-9]+).*/\1x\2@\3/' | tr '\n' ' '
}
icons_want="256x256@32 128x128@32 64x64@32 48x48@32 32x32@32 16x16@32 "

before_user=$(snapshot)
registry_before_user=$(registry_lines)
uninstall_keys_before=$(uninstall_parent)
# NSIS reads /D= only last and unquoted, so the folder has no space.
chosen='C:\TarnekTest\Apps\Tarnek'
chosen_unix=$drive_c/TarnekTest/Apps/Tarnek
wine "$setup" /S /CurrentUser "/D=$chosen" >>"$e2e_work/setup.log" 2>&1 || true
wineserver -w
# The update, with no folder given.
wine "$setup" /S >>"$e2e_work/setup.log" 2>&1 || true
wineserver -w
if [ ! -f "$chosen_unix/Tarnek.exe" ]; then
    fail "nothing installed in $chosen: $(ls "$drive_c" | tr '\n' ' ')"
elif differences=$(diff -r -x Uninstall.exe "$e2e_work/zip/Tarnek" "$chosen_unix" 2>&1); then
    pass "installed in $chosen and updated there: the zip's files, byte for byte"
else
    fail "the folder installed in and updated differs from the zip's: $(echo "$differences" | head -n 5)"
fi
if [ -e "$instdir" ]; then fail "the update installed a second copy in $instdir"
else pass "the update made no second copy in %LOCALAPPDATA%\\Programs\\Tarnek"; fi
got=$(reg_value "$uninstall_key" InstallLocation)
if [ "${got,,}" = "${chosen,,}" ]; then pass "the uninstall key's InstallLocation is $got"
else fail "the uninstall key's InstallLocation is \"$got\", not \"$chosen\""; fi

# The font for this user alone: in the user's fonts folder, registered by
# its full path, and not for all users.
user_fonts_key='HKCU\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
user_font_file="C:\\users\\$winuser\\AppData\\Local\\Microsoft\\Windows\\Fonts\\LibreBarcode128-Regular.ttf"
got=$(reg_value "$user_fonts_key" "$font_name")
if [ "${got,,}" = "${user_font_file,,}" ] &&
    cmp -s "$e2e_work/zip/Tarnek/font/LibreBarcode128-Regular.ttf" "$(winepath -u "$got" 2>/dev/null)"; then
    pass "/CurrentUser: the font is the user's, registered by its full path ($got)"
else
    fail "/CurrentUser: the user's font is registered as \"$got\", not the file \"$user_font_file\""
fi
if [ -z "$(reg_value "$fonts_key" "$font_name")" ] && [ ! -e "$drive_c/windows/Fonts/LibreBarcode128-Regular.ttf" ]; then
    pass "/CurrentUser: the font is not installed for all users"
else
    fail "/CurrentUser: the font is installed for all users too"
fi

# Tarnek's icon and the one version on all three programs.
for exe in "$setup" "$chosen_unix/Tarnek.exe" "$chosen_unix/Uninstall.exe"; do
    name=$(basename "$exe")
    got=$(pe_version "$exe")
    if [ "$got" = "$want_version $want_version" ]; then pass "$name's version resource says $want_version"
    else fail "$name's version resource says \"$got\", not $want_version"; fi
done
for exe in "$setup" "$chosen_unix/Uninstall.exe"; do
    got=$(pe_icons "$exe")
    if [ "$got" = "$icons_want" ]; then pass "$(basename "$exe") has Tarnek's icon in $got"
    else fail "$(basename "$exe")'s icon holds \"$got\", not \"$icons_want\""; fi
done

quiet=$(reg_value "$uninstall_key" QuietUninstallString)
uninstaller=$(winepath -u "$(echo "$quiet" | sed -n 's/^"\([^"]*\)".*/\1/p')" 2>/dev/null || true)
if [ -n "$uninstaller" ] && [ -f "$uninstaller" ]; then
    wine "$uninstaller" /S >>"$e2e_work/uninstall.log" 2>&1 || true
    wineserver -w
else
    fail "no uninstaller where the uninstall key says: \"$quiet\""
fi
left=$(diff <(echo "$before_user") <(snapshot) | grep '^[<>]' || true)
if [ -z "$left" ]; then
    pass "after one uninstall, the prefix has the files and folders it had before (C:\\TarnekTest and the user's fonts folder gone)"
else
    fail "after uninstalling what /CurrentUser installed, changed: $(echo "$left" | head -n 10 | tr '\n' ' ')"
fi
if [ "$(registry_lines)" = "$registry_before_user" ] &&
    [ "$(uninstall_parent)" = "$uninstall_keys_before" ]; then
    pass "after one uninstall, the registry is as before (the Uninstall key as it was: ${uninstall_keys_before:-none})"
else
    fail "left in the registry: $(diff <(echo "$registry_before_user") <(registry_lines) | sed -n 's/^> //p' | head -n 5)"
fi

e2e_finish
