#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: the real program's window in a real X server (Xvfb) carries the
# program's icon for the desktop (_NET_WM_ICON, which task bars and window
# switchers read): the six pictures of desktop/icons, 16 to 256 pixels square.
#
#   e2e_icon.sh PATH/TO/Tarnek
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
icons=$(realpath "$(dirname "$0")/../desktop/icons")
work=$e2e_work

need_commands xdotool xprop convert od paste
start_xvfb

"$exe" >"$work/app.log" 2>&1 &
e2e_track $!
window=$(xdotool search --sync --onlyvisible --name '^Tarnek-Barcode generator' | head -n 1)

# The icon follows the window's first frame; give it five seconds.
for _ in $(seq 50); do
    xprop -len 4000000 -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON >"$work/icon.txt" 2>/dev/null || true
    grep -q '= ' "$work/icon.txt" && break
    sleep 0.1
done
# The property is width, height and width x height ARGB pixels, per picture.
sed 's/^[^=]*= //' "$work/icon.txt" | tr -d ' \n' | tr ',' '\n' >"$work/icon.num"
sizes=$(awk '{ v[NR] = $1 } END {
    for (n = 1; n + 1 <= NR; n += 2 + v[n] * v[n + 1]) printf "%sx%s\n", v[n], v[n + 1] }' \
    "$work/icon.num" | sort -n | tr '\n' ' ')
if [ "$sizes" = "16x16 32x32 48x48 64x64 128x128 256x256 " ]; then
    pass "the window's icon has the six sizes"
else
    fail "the window's icon has the sizes \"$sizes\""
fi

for size in 16 48 256; do
    # The picture of this size from the property, one ARGB number a line...
    awk -v s="$size" '{ v[NR] = $1 } END {
        for (n = 1; n + 1 <= NR; n += 2 + v[n] * v[n + 1])
            if (v[n] == s && v[n + 1] == s) for (i = n + 2; i < n + 2 + s * s; ++i) print v[i] }' \
        "$work/icon.num" >"$work/shown.num"
    # ...and the same from the PNG file, its RGBA bytes put together as ARGB.
    convert "$icons/${size}x$size/tarnek.png" -depth 8 rgba:- | od -An -v -tu1 |
        awk '{ for (i = 1; i <= NF; ++i) b[n++] = $i } END {
            for (p = 0; p < n; p += 4) printf "%.0f\n", b[p + 3] * 16777216 + b[p] * 65536 + b[p + 1] * 256 + b[p + 2] }' \
        >"$work/file.num"
    # Qt passes the pixels through premultiplied alpha, so a colour may be off
    # by a little where the picture is opaque and by more where it is faint:
    # alpha must agree exactly, colours within 2 where alpha is 128 or more.
    if [ -s "$work/shown.num" ] && [ "$(wc -l <"$work/shown.num")" = "$(wc -l <"$work/file.num")" ] &&
        paste "$work/shown.num" "$work/file.num" | awk '
            function a(v) { return int(v / 16777216) }
            function c(v, k) { return int(v / 256 ^ k) % 256 }
            a($1) != a($2) { bad = 1 }
            a($2) >= 128 { for (k = 0; k < 3; ++k) { d = c($1, k) - c($2, k); if (d > 2 || d < -2) bad = 1 } }
            END { exit bad }'; then
        pass "the ${size}-pixel picture is desktop/icons/${size}x$size/tarnek.png"
    else
        fail "the ${size}-pixel picture differs from desktop/icons/${size}x$size/tarnek.png"
    fi
done

e2e_finish
