#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end, the road from the window to paper as a user walks it. In a
# fresh home folder the barcode font is installed by tools/code128-font user,
# as tools/setup-and-run installs it; everything after that runs on that
# user's own fontconfig set-up (no FONTCONFIG_FILE, no font or configuration
# of this test's own). The real program converts each data; the text is
# taken from the clipboard (xdotool, xclip), set in LibreOffice Writer
# documents in "Code 128" and in "Libre Barcode 128" at 24 and 48 pt on an A4
# page, turned into PDF by LibreOffice, checked to embed the barcode font
# (pdffonts), rendered (pdftoppm) and read back by zbarimg: every code must
# decode to the data typed. The same texts drawn by Pango (pango-view), as
# GTK programs draw them, must scan too. The width of a bar module is
# measured on the PDF's pages.
#
#   e2e_document.sh PATH/TO/Tarnek
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
here=$(dirname "$0")
src=$(realpath "$here/..")
work=$e2e_work
doc=$here/barcode_document.py

need_commands xdotool xclip soffice pdftoppm pdffonts zbarimg pango-view fc-list fc-match
need_python_modules fontTools.ttLib
need_utf8_locale

# The checked download that tools/setup-and-test keeps (in
# TARNEK_FONT_DOWNLOAD) saves tools/code128-font a fetch, as it does on a
# user's machine where the set-up ran before; without it the font is fetched.
download_cache=""
cache_dir=${TARNEK_FONT_DOWNLOAD:-}
if [ "${cache_dir##*/}" = code128-font ] && [ "$(basename "$(dirname "$cache_dir")")" = tarnek ] &&
    [ -f "$cache_dir/libre-barcode-128.woff" ]; then
    download_cache=$(dirname "$(dirname "$cache_dir")")
fi

# The user's environment from here on: the fresh home and its XDG folders,
# the system's fontconfig set-up and the user's own.
home=$work/home
mkdir -p "$home"
unset FONTCONFIG_FILE FONTCONFIG_PATH FONTCONFIG_SYSROOT XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
export HOME=$home

if env ${download_cache:+XDG_CACHE_HOME="$download_cache"} "$src/tools/code128-font" user \
    >"$work/font.out" 2>&1; then
    pass "tools/code128-font user: $(tail -n 1 "$work/font.out")"
else
    cat "$work/font.out"
    fail "tools/code128-font user failed"
    e2e_finish
    exit 1
fi
listed=$(fc-list : family file | grep -F "Libre Barcode 128" || true)
echo "fc-list: $listed"
case $listed in
"$home"/*.ttf:*) pass "fc-list lists Libre Barcode 128 from a TrueType file in the user's fonts" ;;
*) fail "fc-list does not list Libre Barcode 128 from a .ttf in the user's fonts: [$listed]" ;;
esac
if find "$home" -name '*.woff' | grep -q .; then fail "a WOFF file was installed: $(find "$home" -name '*.woff')"
else pass "no WOFF file installed"; fi
font_file=$(fc-match -f '%{file}' "Code 128")
postscript_name=$(fc-match -f '%{postscriptname}' "Code 128")
echo "\"Code 128\" is $font_file ($postscript_name)"

start_xvfb

# The data (each with the check character its code must carry) and a name
# for each, in the documents' order: a space as check character, each check
# value from 95 to 102, punctuation and XML's special characters, and the
# longest codes that fit the line at 24 and at 48 pt.
long24=$("$e2e_python" "$doc" longest "$font_file" 24)
long48=$("$e2e_python" "$doc" longest "$font_file" 48)
long_data() { # LENGTH
    local s="" i=0
    while ((${#s} < $1)); do s+="L$((i++ % 10))"; done
    printf '%s' "${s:0:$1}"
}
data=("PJJ123C" "BB" "L9" "M9" "N9" "O9" "P9" "AA" "BA" "AB" "R&D" "Lib:0042/a~b" "<b>x</b>"
      "$(long_data "$long48")" "$(long_data "$long24")")
checks=('W' ' ' '\xc3\x83' '\xc3\x84' '\xc3\x85' '\xc3\x86' '\xc3\x87' '\xc3\x88' '\xc3\x89' '\xc3\x8a'
        '' '' '' '' '')
names=(pjj123c space-check check95 check96 check97 check98 check99 check100 check101 check102
       ampersand colon-slash-tilde markup longest48 longest24)
echo "The longest data on one line: $long24 characters at 24 pt, $long48 at 48 pt"

mkdir -p "$work/copied" "$work/pdf" "$work/pango"
tarnek_start "$exe"
tarnek_convert "${data[0]}"
expect_scan "${data[0]}" "the window's bars, drawn with the font as the user has it,"
for i in "${!data[@]}"; do
    tarnek_convert "${data[$i]}"
    tarnek_copy_text
    clipboard >"$work/copied/${names[$i]}.txt"
    copied=$(cat "$work/copied/${names[$i]}.txt")
    want="\xc3\x8c${data[$i]}"
    if [ -n "${checks[$i]}" ] && [ "$(bytes "$want${checks[$i]}\xc3\x8e" | hex)" != "$(hex <"$work/copied/${names[$i]}.txt")" ]; then
        fail "\"${data[$i]}\": copied $(hex <"$work/copied/${names[$i]}.txt"), not the code with check character ${checks[$i]}"
    elif [ "${copied:0:$((${#data[$i]} + 1))}" != "$(bytes "$want")" ]; then
        fail "\"${data[$i]}\": copied \"$copied\""
    fi
done
xdotool key alt+q

# A wrong check character ("X" for "W"): the decoder must refuse it, or a
# scan would prove nothing.
bytes '\xc3\x8cPJJ123CX\xc3\x8e' >"$work/wrong-check.txt"

# The texts for a size: the long code of 24 pt does not fit the line at 48.
texts_for() { # POINTS
    local name
    for name in "${names[@]}"; do
        [ "$1" = 48 ] && [ "$name" = longest24 ] && continue
        printf '%s\n' "$work/copied/$name.txt"
    done
}
data_for() { # POINTS
    local i
    for i in "${!data[@]}"; do
        [ "$1" = 48 ] && [ "${names[$i]}" = longest24 ] && continue
        printf '%s\n' "${data[$i]}"
    done
}

families=("Code 128" "Libre Barcode 128")
for family in "${families[@]}"; do
    for points in 24 48; do
        name="${family// /-}-$points"
        mapfile -t files < <(texts_for "$points")
        "$e2e_python" "$doc" write "$work/$name.fodt" "$font_file" "$family" "$points" "${files[@]}" ||
            fail "the document $name could not be written"
    done
done
"$e2e_python" "$doc" write "$work/wrong-check.fodt" "$font_file" "Code 128" 48 "$work/wrong-check.txt"

# One LibreOffice run converts every document: its start-up is the slow part.
# It runs as the user would, with its profile made afresh in the home folder.
if ! timeout 240 soffice --headless --norestore --convert-to pdf --outdir "$work/pdf" \
    "$work"/*.fodt >"$work/soffice.log" 2>&1; then
    cat "$work/soffice.log"
    fail "LibreOffice did not convert the documents"
fi

# Every code a decoder reads on the pages of a PDF or an image, sorted.
decoded() { # FILE
    local pages
    case $1 in
    *.pdf)
        rm -rf "$work/pages"
        mkdir -p "$work/pages"
        pdftoppm -r 300 -gray -png "$1" "$work/pages/page"
        pages=("$work/pages"/page*.png)
        ;;
    *) pages=("$1") ;;
    esac
    zbarimg --quiet --raw "${pages[@]}" 2>/dev/null | LC_ALL=C sort || true
}

for family in "${families[@]}"; do
    for points in 24 48; do
        name="${family// /-}-$points"
        pdf="$work/pdf/$name.pdf"
        what="Writer, \"$family\" at $points pt"
        [ -s "$pdf" ] || { fail "$what: no PDF"; continue; }
        fonts=$(pdffonts "$pdf" 2>/dev/null | grep -F "$postscript_name" || true)
        echo "pdffonts $name.pdf: $fonts"
        if [ -n "$fonts" ] && awk '{ if ($(NF - 4) != "yes") bad = 1 } END { exit bad }' <<<"$fonts"; then
            pass "$what: the PDF embeds the barcode font ($postscript_name)"
        else
            fail "$what: the PDF does not embed $postscript_name: $(pdffonts "$pdf" 2>&1 | tail -n +3)"
        fi
        want=$(data_for "$points" | LC_ALL=C sort)
        got=$(decoded "$pdf")
        if [ "$got" = "$want" ]; then
            pass "$what: all $(wc -l <<<"$want") codes scan as their data"
        else
            fail "$what: decoded [$(paste -s -d '|' <<<"$got")], not [$(paste -s -d '|' <<<"$want")]"
        fi
        # The bar module on paper, measured at 600 dpi on the first code.
        pdftoppm -r 600 -gray -f 1 -l 1 -singlefile "$pdf" "$work/module"
        module=$("$e2e_python" "$doc" module "$work/module.pgm" 600 "${#data[0]}")
        nominal=$(awk -v p="$points" 'BEGIN { printf "%.3f", p * 25.4 / 72 * 0.030 }')
        echo "$what: a bar module is $module mm"
        if awk -v m="$module" -v n="$nominal" 'BEGIN { exit !(m > n - 0.03 && m < n + 0.03) }'; then
            pass "$what: bar module $module mm, as the font's 0.030 em at $points pt ($nominal mm)"
        else
            fail "$what: bar module $module mm, not about $nominal mm"
        fi
    done
done

if [ -s "$work/pdf/wrong-check.pdf" ] && [ -z "$(decoded "$work/pdf/wrong-check.pdf")" ]; then
    pass "a wrong check character in a document does not scan"
else
    fail "the document with a wrong check character scanned, or was not made"
fi

# Pango, as GTK programs draw text: each text on a line of its own, with
# blank lines between and a margin as quiet zone, at 300 dpi.
for family in "${families[@]}"; do
    for points in 24 48; do
        name="${family// /-}-$points"
        what="Pango, \"$family\" at $points pt"
        mapfile -t files < <(texts_for "$points")
        for f in "${files[@]}"; do cat "$f"; printf '\n\n'; done >"$work/pango/$name.txt"
        if ! pango-view --no-display --dpi=300 --margin=80 --font="$family $points" \
            --output="$work/pango/$name.png" "$work/pango/$name.txt" >"$work/pango/$name.log" 2>&1; then
            fail "$what: pango-view failed: $(tail -n 3 "$work/pango/$name.log")"
            continue
        fi
        want=$(data_for "$points" | LC_ALL=C sort)
        got=$(decoded "$work/pango/$name.png")
        if [ "$got" = "$want" ]; then pass "$what: all $(wc -l <<<"$want") codes scan as their data"
        else fail "$what: decoded [$(paste -s -d '|' <<<"$got")], not [$(paste -s -d '|' <<<"$want")]"; fi
    done
done
pango-view --no-display --dpi=300 --margin=80 --font="Code 128 48" \
    --output="$work/pango/wrong-check.png" "$work/wrong-check.txt" >/dev/null 2>&1 || true
if [ -s "$work/pango/wrong-check.png" ] && [ -z "$(decoded "$work/pango/wrong-check.png")" ]; then
    pass "a wrong check character drawn by Pango does not scan"
else
    fail "the wrong check character drawn by Pango scanned, or was not drawn"
fi

e2e_finish
