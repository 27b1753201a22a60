#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What can be proved of the Windows resources on Linux: src/Tarnek.rc
# compiles with MinGW's windres, the compiled resources hold the icon group in
# six sizes at 32 bits and the manifest byte for byte, the .ico holds the six
# desktop icons pixel for pixel, and the manifest says what the loader reads:
# no elevation, common controls 6, Windows Vista to 10, aware of each
# monitor's resolution, each in the namespace Windows looks for it in.
#
#   tst_windows_resources.sh
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

src=$(realpath "$(dirname "$0")/..")
windres=x86_64-w64-mingw32-windres
need_commands "$windres" cpp icotool compare xmllint
work=$e2e_work
ico=$src/desktop/icons/tarnek.ico
manifest=$src/src/Tarnek.manifest

# As CMake compiles it for a MinGW build, with the host's C preprocessor in
# place of MinGW's compiler, which is not needed here, and the version of
# debian/changelog's top entry (1.0 of "tarnek (1.0-1)").
version=$(sed -n '1s/^tarnek (\([0-9.]*\)[-)].*/\1/p' "$src/debian/changelog")
IFS=. read -r major minor patch <<<"$version"
patch=${patch:-0}
rc() { "$windres" --preprocessor=cpp -I "$src/src" -DTARNEK_VERSION_MAJOR="$major" \
    -DTARNEK_VERSION_MINOR="$minor" -DTARNEK_VERSION_PATCH="$patch" "$@"; }
if rc -O coff "$src/src/Tarnek.rc" "$work/tarnek_rc.o" 2>"$work/windres.log"; then
    pass "Tarnek.rc compiles with $windres"
else
    fail "Tarnek.rc does not compile: $(cat "$work/windres.log")"
fi

# The compiled resources, written back as text.
rc -i "$src/src/Tarnek.rc" -O res -o "$work/tarnek.res" 2>/dev/null &&
    "$windres" -i "$work/tarnek.res" -O rc -o "$work/dump.rc" || : >"$work/dump.rc"
# The group's element lines: "width height colors pad", planes, bits; a
# width of 0 stands for 256.
sizes=$(awk '/"IDI_ICON1" 14/ { g = 1 } g && /Element no/ { print }' "$work/dump.rc" |
    sed -E 's/^ *"\\([0-7]{3})\\([0-7]{3}).*", *1, *([0-9]+),.*/\1 \2 \3/' |
    while read -r w h bits; do echo "$((8#$w == 0 ? 256 : 8#$w))x$((8#$h == 0 ? 256 : 8#$h))@$bits"; done |
    tr '\n' ' ')
want="256x256@32 128x128@32 64x64@32 48x48@32 32x32@32 16x16@32 "
if [ "$sizes" = "$want" ]; then pass "the icon IDI_ICON1 holds $want"
else fail "the icon IDI_ICON1 holds \"$sizes\", not \"$want\""; fi
awk '/^1 24 / { m = 1; next } m && /^BEGIN/ { next } m && /^END/ { exit }
     m { s = $0; sub(/^ *"/, "", s); sub(/"$/, "", s); gsub(/""/, "\"", s); gsub(/\\n/, "\n", s); printf "%s", s }' \
    "$work/dump.rc" >"$work/manifest.xml"
if cmp -s "$work/manifest.xml" "$manifest"; then pass "resource 1 of type 24 (RT_MANIFEST) is Tarnek.manifest"
else fail "the compiled manifest resource differs from Tarnek.manifest"; fi

# The version resource (VS_VERSION_INFO, type 16) with that version.
if grep -q -x -F " FILEVERSION $major, $minor, $patch, 0" "$work/dump.rc" &&
    grep -q -x -F " PRODUCTVERSION $major, $minor, $patch, 0" "$work/dump.rc" &&
    grep -q -x -F "      VALUE \"ProductVersion\", \"$major.$minor.$patch\"" "$work/dump.rc" &&
    grep -q -x -F "      VALUE \"FileVersion\", \"$major.$minor.$patch\"" "$work/dump.rc"; then
    pass "the version resource says $major.$minor.$patch, the version of debian/changelog"
else
    fail "the version resource does not say $major.$minor.$patch: $(grep -E 'VERSION|Version' "$work/dump.rc" | tr '\n' ' ')"
fi

# The .ico, as icotool lists it, and its pictures against the desktop icons.
listed=$(icotool -l "$ico" | sed -E 's/.*--width=([0-9]+) --height=([0-9]+) --bit-depth=([0-9]+).*/\1x\2@\3/' | tr '\n' ' ')
if [ "$listed" = "$want" ]; then pass "icotool lists $want"
else fail "icotool lists \"$listed\", not \"$want\""; fi
icotool -x -o "$work" "$ico"
for size in 256 128 64 48 32 16; do
    extracted=("$work"/tarnek_*_"${size}x${size}x32.png")
    differ=$(compare -metric AE "${extracted[0]}" "$src/desktop/icons/${size}x${size}/tarnek.png" null: 2>&1 || true)
    if [ "$differ" = 0 ]; then pass "the ${size}-pixel picture is desktop/icons/${size}x${size}/tarnek.png"
    else fail "the ${size}-pixel picture differs from the PNG in $differ pixels (tools/windows-icon remakes the .ico)"; fi
done

# The manifest.
if xmllint --noout "$manifest" 2>"$work/xmllint.log"; then pass "the manifest is well-formed XML"
else fail "the manifest is not well-formed: $(cat "$work/xmllint.log")"; fi
el() { # NAMESPACE NAME: an XPath step
    echo "*[local-name()='$2' and namespace-uri()='$1']"
}
asm1=urn:schemas-microsoft-com:asm.v1
asm3=urn:schemas-microsoft-com:asm.v3
compat=urn:schemas-microsoft-com:compatibility.v1
root="/$(el $asm1 assembly)"
expect_xpath() { # XPATH WANT WHAT
    local got
    got=$(xmllint --xpath "$1" "$manifest" 2>/dev/null || true)
    if [ "$got" = "$2" ]; then pass "$3"; else fail "$3: \"$got\", not \"$2\""; fi
}
execution="$root/$(el $asm3 trustInfo)/$(el $asm3 security)/$(el $asm3 requestedPrivileges)/$(el $asm3 requestedExecutionLevel)"
expect_xpath "concat(string($execution/@level), ' ', string($execution/@uiAccess))" \
    "asInvoker false" "runs as the invoking user, no elevation"
controls="$root/$(el $asm1 dependency)/$(el $asm1 dependentAssembly)/$(el $asm1 assemblyIdentity)"
expect_xpath "concat(string($controls/@name), ' ', string($controls/@version), ' ', string($controls/@publicKeyToken))" \
    "Microsoft.Windows.Common-Controls 6.0.0.0 6595b64144ccf1df" "common controls version 6"
# Microsoft's ids of Windows Vista, 7, 8, 8.1 and 10.
os="$root/$(el $compat compatibility)/$(el $compat application)/$(el $compat supportedOS)"
ids=$(xmllint --xpath "$os/@Id" "$manifest" 2>/dev/null | sed -E 's/ *Id="([^"]*)"/\1 /g' | tr -d '\n')
want_ids="{e2011457-1546-43c5-a5fe-008deee3d3f0} {35138b9a-5d96-4fbd-8e2d-a2440225f93a} {4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38} {1f676c76-80e1-4239-95bb-83d0f6d0da78} {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a} "
if [ "$ids" = "$want_ids" ]; then pass "compatible with Windows Vista, 7, 8, 8.1 and 10"
else fail "supportedOS ids \"$ids\", not \"$want_ids\""; fi
settings="$root/$(el $asm3 application)/$(el $asm3 windowsSettings)"
expect_xpath "string($settings/$(el http://schemas.microsoft.com/SMI/2016/WindowsSettings dpiAwareness))" \
    "PerMonitorV2, PerMonitor" "Windows 10: aware of each monitor's resolution, as Qt asks"
expect_xpath "string($settings/$(el http://schemas.microsoft.com/SMI/2005/WindowsSettings dpiAware))" \
    "true/pm" "before Windows 10: resolution aware"

e2e_finish
