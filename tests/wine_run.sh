#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine: CTest's emulator for the test programs
# of a Windows build (CMAKE_CROSSCOMPILING_EMULATOR), exiting with the
# program's exit code.
#
#   wine_run.sh PROGRAM.exe [ARGUMENTS...]
#
# WINEPREFIX names the Wine prefix, made on first use (one run at a time
# makes it; the others wait). TARNEK_WINE_DLL_DIRS, folders separated by
# colons, go on Windows's search path for DLLs. Wine hides every QT_*
# variable from Windows programs, but passes WINEQT_* on as QT_*: each QT_*
# variable is passed that way.
set -eu
: "${WINEPREFIX:?wine_run.sh: WINEPREFIX names the Wine prefix}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# No offer to install Wine's .NET and HTML engines into a new prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i && wineserver -w; }' \
        >/dev/null 2>&1 || { echo "wine_run.sh: wineboot could not make the prefix $WINEPREFIX" >&2; exit 1; }
fi

# Unix folders as Wine's drive Z: shows them (all of / in a new prefix).
path=""
IFS=:
for dir in ${TARNEK_WINE_DLL_DIRS:-}; do
    path="$path${path:+;}Z:$(printf '%s' "$dir" | tr / '\\')"
done
unset IFS
[ -z "$path" ] || export WINEPATH="$path${WINEPATH:+;$WINEPATH}"

# Without a console, Qt on Windows writes its messages, and Qt Test its
# results, to the debugger's channel; they are wanted on stdout and stderr.
export QT_FORCE_STDERR_LOGGING="${QT_FORCE_STDERR_LOGGING:-1}"
for var in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$var=\"\$$var\""
done
exec wine "$@"
