#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: the text the user copies out of the real program (xdotool,
# xclip) is set in the font "Code 128" in a real document: LibreOffice Writer,
# headless, turns flat OpenDocument files into PDF, which pdftoppm renders and
# zbarimg reads back. Each barcode must decode to the data typed.
#
# LibreOffice cannot use the fetched WOFF font: barcode_document.py converts
# it to TrueType inside this test's scratch folder, where a private fontconfig
# file and a private LibreOffice profile keep the user's own fonts and
# settings out of it, and it out of them.
#
#   e2e_document.sh PATH/TO/Tarnek
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")
work=$e2e_work
here=$(dirname "$0")

need_commands xdotool xclip soffice pdftoppm pdffonts zbarimg
need_python_modules fontTools.ttLib
need_barcode_font
font_file=$(fc-match -f '%{file}' "Code 128")
start_xvfb

# The data, and a file name for each (the order is the documents' order).
data=("PJJ123C" "R&D" "BB" "L9" "%" "<b>x</b>")
names=(pjj123c ampersand space-check two-byte-check ampersand-check markup)

mkdir -p "$work/copied" "$work/doc" "$work/pdf"
tarnek_start "$exe"
for i in "${!data[@]}"; do
    tarnek_convert "${data[$i]}"
    tarnek_copy_text
    xclip -o -selection clipboard -t UTF8_STRING >"$work/copied/${names[$i]}.txt" 2>/dev/null || true
done
xdotool key alt+q

# A wrong check character ("X" for "W"): the decoder must refuse it, or a
# scan would prove nothing.
printf '\xc3\x8cPJJ123CX\xc3\x8e' >"$work/copied/wrong-check.txt"

if ! postscript_name=$("$e2e_python" "$here/barcode_document.py" "$font_file" "$work/doc" \
    "$work"/copied/*.txt); then
    fail "the documents could not be written"
    e2e_finish
fi

# One LibreOffice run converts every document: its start-up is the slow part.
export FONTCONFIG_FILE="$work/doc/fonts.conf"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
if ! timeout 240 soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
    --convert-to pdf --outdir "$work/pdf" "$work"/doc/*.fodt >"$work/soffice.log" 2>&1; then
    cat "$work/soffice.log"
    fail "LibreOffice did not convert the documents"
fi
unset FONTCONFIG_FILE

# What the decoder reads on the document's page; empty when no barcode.
scan_document() { # NAME
    local pdf="$work/pdf/$1.pdf"
    [ -s "$pdf" ] || return 0
    pdftoppm -r 150 -gray -png -singlefile "$pdf" "$work/pdf/$1"
    zbarimg --quiet --raw "$work/pdf/$1.png" 2>/dev/null || true
}

for i in "${!data[@]}"; do
    name=${names[$i]}
    if pdffonts "$work/pdf/$name.pdf" 2>/dev/null | grep -q -F "$postscript_name"; then
        pass "\"${data[$i]}\": the document is set in the barcode font ($postscript_name)"
    else
        fail "\"${data[$i]}\": the document does not use $postscript_name"
    fi
    got=$(scan_document "$name")
    if [ "$got" = "${data[$i]}" ]; then
        pass "\"${data[$i]}\": the copied text prints a barcode that scans as the data"
    else
        fail "\"${data[$i]}\": the document's barcode decoded as \"$got\""
    fi
done

if [ -s "$work/pdf/wrong-check.pdf" ] && [ -z "$(scan_document wrong-check)" ]; then
    pass "a wrong check character in a document does not scan"
else
    fail "the document with a wrong check character scanned, or was not made"
fi

e2e_finish
