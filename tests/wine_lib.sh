# SPDX-License-Identifier: MIT
# Sourced by the end-to-end tests under Wine, after e2e_lib.sh and
# start_xvfb: a fresh Wine prefix that has what a Windows machine has.

# Makes a fresh prefix in $e2e_work/prefix and sets WINEPREFIX and drive_c.
# Wine finds fonts through fontconfig: its own (Tahoma and the others that
# Windows programs expect, in /usr/share/wine/fonts), and the Linux machine's,
# which no Windows machine has. The prefix is given only its own, besides
# those installed in the prefix, and Liberation Mono, which is made with the
# metrics of Courier New, a font of every Windows that Wine lacks: the prefix
# stands it in for Courier New (Wine's font replacements). Debian 12 keeps it
# under liberation2/, Debian 13 under liberation/. Wine is its own window
# manager (its X11 driver's Managed=N), as Windows is.
wine_fresh_prefix() {
    export WINEPREFIX=$e2e_work/prefix WINEDEBUG=-all
    # No offer to install Wine's .NET and HTML engines into the new prefix,
    # and no entries in the Linux desktop's menus for the prefix's Start menu
    # (Wine's winemenubuilder would write them into the user's real home).
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    local mono="" f
    for f in /usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf \
        /usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf; do
        [ -f "$f" ] && mono=$f && break
    done
    [ -n "$mono" ] || e2e_missing "there is no LiberationMono-Regular.ttf (fonts-liberation2)"
    mkdir "$e2e_work/fonts"
    cp "$mono" "$e2e_work/fonts/"
    cat >"$e2e_work/wine-fonts.conf" <<CONF
<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/wine/fonts</dir>
  <dir>$e2e_work/fonts</dir>
  <cachedir>$e2e_work/fontconfig</cachedir>
</fontconfig>
CONF
    export FONTCONFIG_FILE=$e2e_work/wine-fonts.conf
    trap 'wineserver -k 2>/dev/null || true; e2e_cleanup' EXIT

    local started=$SECONDS
    wineboot -i >"$e2e_work/wineboot.log" 2>&1 && wineserver -w || {
        echo "FAIL: wineboot could not make a Wine prefix:"
        tail -n 20 "$e2e_work/wineboot.log"
        exit 1
    }
    echo "a fresh Wine prefix in $((SECONDS - started)) s"
    drive_c=$WINEPREFIX/drive_c
    set_registry \
        '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' \
        '"Managed"="N"' \
        '' \
        '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
        '"Courier New"="Liberation Mono"'
}

# Registry values, from a .reg file.
set_registry() { # LINES...
    {
        printf 'REGEDIT4\r\n\r\n'
        printf '%s\r\n' "$@"
    } >"$e2e_work/settings.reg"
    wine regedit /S 'Z:'"$(printf '%s' "$e2e_work/settings.reg" | tr / '\\')"
    wineserver -w
}
