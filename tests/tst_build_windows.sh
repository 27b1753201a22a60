#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# tools/build-windows where things go wrong, and its cache of Qt: a mirror
# without Qt's source package, a Qt build that fails, and a zip that breaks
# off half-written each say which step failed and show its log, leave no
# deb-src entry and no half-built Qt behind, and never a zip; a failed
# installer leaves no installer; a Qt built once is used again, and a changed
# option builds it again; the installer's uninstaller removes exactly the
# zip's files and folders. Needs no network and builds nothing: apt-get,
# dpkg-source, cmake, zip, makensis and the other tools are stubs on PATH,
# and each case has its own HOME and clone.
#
#   tst_build_windows.sh
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

src=$(realpath "$(dirname "$0")/..")
need_commands flock sha256sum stat
stubs=$e2e_work/stubs
mkdir -p "$stubs"
# Every call of a stub is logged, one line each, to $STUB_LOG.
stub dpkg-query 'for p; do :; done
case $p in qt6-base-dev) echo 6.4.2+dfsg-10 ;; *) echo 1.0-1 ;; esac'
stub dpkg-architecture 'echo x86_64-linux-gnu'
# apt-get with its private source list: the list's path is logged, to see
# that it is gone afterwards. $STUB_SOURCE=missing: no source package.
stub apt-get 'for a; do case $a in Dir::Etc::SourceList=*) echo "source list ${a#*=}" >>"$STUB_LOG" ;; esac; done
case "$*" in
*indextargets*) echo "http://deb.example/debian/ bookworm main" ;;
*" source "*)
    echo "apt-get source" >>"$STUB_LOG"
    [ "${STUB_SOURCE:-}" != missing ] || { echo "E: Unable to find a source package for qt6-base" >&2; exit 100; }
    touch qt6-base_6.4.2+dfsg-10.dsc qt6-base_6.4.2+dfsg.orig.tar.xz ;;
esac'
stub dpkg-source 'for d; do :; done
mkdir -p "$d/LICENSES" "$d/src/3rdparty/zlib" "$d/src/3rdparty/harfbuzz-ng/src"
touch "$d/LICENSES/LGPL-3.0-only.txt" "$d/LICENSES/GPL-3.0-only.txt" "$d/src/3rdparty/zlib/LICENSE" \
    "$d/src/3rdparty/harfbuzz-ng/src/hb.h"
printf "{\n    \"Version\": \"4.2.1\",\n}\n" >"$d/src/3rdparty/harfbuzz-ng/qt_attribution.json"'
# cmake: Qt's build fails with $STUB_QT_BUILD=fail; installing Qt gives a
# qt-cmake that calls this stub, installing Tarnek an executable.
stub cmake 'echo "cmake $*" >>"$STUB_LOG"
case "$1" in
--build)
    case "$2" in */qt-build.*)
        if [ "${STUB_QT_BUILD:-}" = fail ]; then
            echo "[512/934] Building CXX object src/gui/qpainter.cpp.obj"
            echo "FAILED: src/gui/qpainter.cpp.obj"
            echo "cc1plus: out of memory"
            exit 1
        fi
        mkdir -p "$2/lib" && touch "$2/lib/libQt6BundledHarfbuzz.a" ;;
    esac ;;
--install)
    for p; do :; done
    mkdir -p "$p/bin"
    case "$2" in
    */qt-build.*) printf "#!/bin/sh\nexec cmake \"\$@\"\n" >"$p/bin/qt-cmake"; chmod +x "$p/bin/qt-cmake" ;;
    *) touch "$p/bin/Tarnek.exe" ;;
    esac ;;
esac'
# zip lists what it was given ($STUB_ZIP=partial: writes half a zip and fails).
stub zip 'for out; do case $out in *.part) break ;; esac; done
find Tarnek | sort >"$STUB_ZIP_LIST"
printf "PK\003\004" >"$out"
[ "${STUB_ZIP:-}" != partial ] || { echo "zip I/O error: No space left on device" >&2; exit 14; }
echo "whole" >>"$out"'
stub unzip 'exit 0'
# makensis keeps the uninstaller's file list ($STUB_NSIS=fail: fails).
stub makensis 'echo "makensis $*" >>"$STUB_LOG"
for a; do case $a in -DFILES=*) cp "${a#-DFILES=}" "$STUB_NSIS_FILES" ;; -DOUTFILE=*) out=${a#-DOUTFILE=} ;; esac; done
[ "${STUB_NSIS:-}" != fail ] || { echo "Error in script \"Tarnek-setup.nsi\" on line 42 -- aborting creation process" >&2; exit 1; }
echo "setup" >"$out"'
stub x86_64-w64-mingw32-objdump 'for f; do :; done; printf "\n%s:     file format pei-x86-64\n" "$f"'
cat >"$stubs/mingw-copyright" <<'EOF'
licence text
EOF

# A clone of what build-windows uses, its other tools stubs.
make_clone() { # DIR
    mkdir -p "$1/tools" "$1/cmake"
    cp "$src/tools/build-windows" "$src/tools/setup-common.sh" "$1/tools/"
    cp "$src/LICENSE" "$1/"
    mkdir -p "$1/debian" "$1/windows"
    cp "$src/debian/changelog" "$1/debian/"
    cp "$src/windows/Tarnek-setup.nsi" "$1/windows/"
    cp "$src/cmake/mingw-w64-x86_64.cmake" "$1/cmake/"
    printf '#!/bin/sh\necho "packages $*" >>"$STUB_LOG"\n' >"$1/tools/packages"
    printf '#!/bin/sh\nmkdir -p "$2" && touch "$2/LibreBarcode128-Regular.ttf" "$2/OFL.txt" && echo "$2/x.ttf"\n' \
        >"$1/tools/code128-font"
    chmod +x "$1/tools/packages" "$1/tools/code128-font"
    # The compiler's licences, which the real build takes from Debian's
    # MinGW-w64 packages.
    sed -i "s|/usr/share/doc/gcc-mingw-w64-base/copyright|$stubs/mingw-copyright|;
            s|/usr/share/doc/mingw-w64-common/copyright|$stubs/mingw-copyright|" "$1/tools/build-windows"
}

# One case: runs the clone's build-windows with HOME in the case's folder
# (VAR=VALUE words first); sets $status, output in $run_out.
home=$e2e_work/home
run_out=$e2e_work/out
clone=$e2e_work/clone
make_clone "$clone"
run() { # [VAR=VALUE...]
    : >"$e2e_work/calls"
    status=0
    env -u XDG_CACHE_HOME HOME="$home" PATH="$stubs:$PATH" STUB_LOG="$e2e_work/calls" \
        STUB_ZIP_LIST="$e2e_work/zipped" STUB_NSIS_FILES="$e2e_work/files.nsh" "$@" "$clone/tools/build-windows" >"$run_out" 2>&1 \
        </dev/null || status=$?
}
expect_called() { # PATTERN YES|NO WHAT
    local found=NO
    grep -q -E -- "$1" "$e2e_work/calls" && found=YES
    if [ "$found" = "$2" ]; then pass "$3"; else fail "$3: [$1] among the calls: $found"; fi
}
# No source list, no half-built Qt, no zip and no zip in the making.
expect_nothing_left() { # WHAT
    local list left=""
    list=$(sed -n 's/^source list //p' "$e2e_work/calls")
    [ -n "$list" ] || left="$left (apt was not given a source list)"
    for f in $list; do [ ! -e "$f" ] || left="$left $f"; done
    for f in "$home/.cache/tarnek"/qt-build.* "$home/.cache/tarnek"/*.part "$clone/build-windows"/zip.* \
        "$clone/build-windows/Tarnek-win64.zip"* "$clone/build-windows/Tarnek-setup.exe"*; do
        [ ! -e "$f" ] || left="$left $f"
    done
    if [ -z "$left" ]; then pass "$1: no source list, half-built Qt or zip left"
    else fail "$1: left behind:$left"; fi
}
# How many Qt installations the cache holds.
qt_installs() {
    local n=0 d
    for d in "$home/.cache/tarnek"/qt-*/; do
        case $d in */qt-build.*/) ;; *) [ ! -d "$d" ] || n=$((n + 1)) ;; esac
    done
    echo "$n"
}

# An earlier zip and installer go first: after a failure there is none.
mkdir -p "$clone/build-windows"
echo "an earlier zip" >"$clone/build-windows/Tarnek-win64.zip"
echo "an earlier installer" >"$clone/build-windows/Tarnek-setup.exe"
run STUB_SOURCE=missing
expect_status 1 "no source package"
expect_said "step \"Fetching Qt's source, Debian's qt6-base 6.4.2+dfsg-10, from the mirror\" failed" \
    "no source package: names the step"
expect_said "E: Unable to find a source package for qt6-base" "no source package: shows apt's words"
expect_nothing_left "no source package"

run STUB_QT_BUILD=fail
expect_status 1 "a failed Qt build"
expect_said "step \"Building Qt for Windows" "a failed Qt build: names the step"
expect_said "FAILED: src/gui/qpainter.cpp.obj" "a failed Qt build: shows the end of its log"
expect_nothing_left "a failed Qt build"
if [ "$(qt_installs)" = 0 ]; then pass "a failed Qt build: no Qt in the cache"
else fail "a failed Qt build: a Qt is in the cache"; fi

run STUB_ZIP=partial
expect_status 1 "a zip broken off"
expect_said "step \"Writing build-windows/Tarnek-win64.zip\" failed" "a zip broken off: names the step"
expect_said "No space left on device" "a zip broken off: shows zip's words"
expect_nothing_left "a zip broken off"
if [ "$(qt_installs)" = 1 ]; then pass "the Qt built on the way is kept"
else fail "$(qt_installs) Qt installations in the cache, not 1"; fi

echo "an earlier installer" >"$clone/build-windows/Tarnek-setup.exe"
run STUB_NSIS=fail
expect_status 1 "a failed installer"
expect_said "step \"Writing build-windows/Tarnek-setup.exe with makensis\" failed" "a failed installer: names the step"
expect_said "aborting creation process" "a failed installer: shows makensis's words"
left=$(ls "$clone/build-windows"/Tarnek-setup.exe* "$clone/build-windows"/zip.* 2>/dev/null || true)
if [ -z "$left" ]; then pass "a failed installer: no installer, whole or in part, left"
else fail "a failed installer: left behind: $left"; fi

for qt_dir in "$home/.cache/tarnek"/qt-*/; do
    case $qt_dir in */qt-build.*/) ;; *) break ;; esac
done
echo "Qt6_DIR:PATH=${qt_dir}lib/cmake/Qt6" >"$clone/build-windows/CMakeCache.txt"
run
expect_status 0 "a second run"
if [ -f "$clone/build-windows/CMakeCache.txt" ]; then pass "a second run keeps the build folder's configuration"
else fail "a second run removed the build folder's configuration"; fi
expect_said "built before" "a second run: says Qt was built before"
expect_called "^cmake --build .*/qt-build\." NO "a second run: does not build Qt"
expect_called "^apt-get source" NO "a second run: fetches no source"
if [ "$(cat "$clone/build-windows/Tarnek-win64.zip")" = "$(printf 'PK\003\004')whole" ]; then
    pass "a second run writes the whole zip"
else
    fail "the zip is not the one zip wrote"
fi
for f in Tarnek/Tarnek.exe Tarnek/README.txt Tarnek/font/LibreBarcode128-Regular.ttf Tarnek/font/OFL.txt \
    Tarnek/licenses/LGPL-3.0-only.txt Tarnek/licenses/GPL-3.0-only.txt Tarnek/licenses/qt-build.txt \
    Tarnek/licenses/3rdparty/zlib-LICENSE Tarnek/licenses/mingw-w64/gcc.txt Tarnek/licenses/Tarnek-LICENSE.txt; do
    if grep -q -x -F "$f" "$e2e_work/zipped"; then pass "the zip holds $f"; else fail "the zip lacks $f"; fi
done
if [ "$(cat "$clone/build-windows/Tarnek-setup.exe")" = setup ]; then pass "a second run writes the installer"
else fail "a second run wrote no installer"; fi
expect_called "^makensis .*-DVERSION=$(sed -n '1s/^tarnek (\([0-9.]*\)[-)].*/\1/p' "$src/debian/changelog") " YES \
    "the installer has the version of debian/changelog"
# The uninstaller removes each file that the zip holds, and each folder
# after the folders in it.
for f in Tarnek.exe font/LibreBarcode128-Regular.ttf licenses/3rdparty/zlib-LICENSE; do
    line="Delete \"\$INSTDIR\\${f//\//\\}\""
    if grep -q -x -F "$line" "$e2e_work/files.nsh"; then pass "the uninstaller removes $f"
    else fail "the uninstaller's list lacks: $line"; fi
done
inner=$(grep -n -x -F 'RMDir "$INSTDIR\licenses\3rdparty"' "$e2e_work/files.nsh" | cut -d : -f 1)
outer=$(grep -n -x -F 'RMDir "$INSTDIR\licenses"' "$e2e_work/files.nsh" | cut -d : -f 1)
if [ -n "$inner" ] && [ -n "$outer" ] && [ "$inner" -lt "$outer" ]; then
    pass "the uninstaller removes licenses\3rdparty before licenses"
else
    fail "the uninstaller's folders are not deepest first (3rdparty at line ${inner:-none}, licenses at ${outer:-none})"
fi
if grep -q -v -E '^(Delete|RMDir) "\$INSTDIR\\[^"]+"$' "$e2e_work/files.nsh"; then
    fail "the uninstaller's list has another line: $(grep -v -E '^(Delete|RMDir) ' "$e2e_work/files.nsh" | head -n 1)"
else
    pass "the uninstaller's list removes nothing outside the install folder"
fi
pc=$(find "$home/.cache/tarnek" -name harfbuzz.pc | head -n 1)
if [ -n "$pc" ] && grep -q -x "Version: 4.2.1" "$pc"; then pass "the Qt in the cache has Qt's HarfBuzz for pkg-config"
else fail "no harfbuzz.pc of Qt's HarfBuzz 4.2.1 in the cache"; fi
readme=$(find "$home/.cache/tarnek" -name qt-build.txt | head -n 1)
if grep -q -F -- "-DFEATURE_direct2d1_1=OFF" "$readme"; then pass "qt-build.txt gives Qt's options"
else fail "qt-build.txt lacks Qt's options"; fi

# Another option is another Qt.
sed -i 's/^-DFEATURE_calendarwidget=OFF$/&\n-DFEATURE_lcdnumber=OFF/' "$clone/tools/build-windows"
run
expect_status 0 "a changed option"
if [ ! -f "$clone/build-windows/CMakeCache.txt" ]; then pass "a changed option: Tarnek is configured afresh"
else fail "a changed option: the build folder keeps the configuration of the other Qt"; fi
expect_called "^cmake --build .*/qt-build\." YES "a changed option: builds Qt again"
if [ "$(qt_installs)" = 2 ]; then pass "a changed option: a Qt of its own in the cache"
else fail "a changed option: $(qt_installs) Qt installations in the cache, not 2"; fi

e2e_finish
