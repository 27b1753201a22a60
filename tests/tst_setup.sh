#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The set-up scripts in tools/ on the roads where things go wrong: missing
# packages without the rights to install them, a font registry that cannot be
# reached, a font file that is not the expected one (fetched or cached), a
# registry that never answers, and a clone that belongs to someone else.
# Needs no network and installs nothing: apt-get, sudo, dpkg-query, id,
# fc-match, cmake and npm are stubs on PATH (npm's unreachable registry is
# the real npm pointed at a closed port), and each case has its own HOME and
# TMPDIR, which must hold nothing the case did not ask for afterwards.
#
#   tst_setup.sh
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

src=$(realpath "$(dirname "$0")/..")
need_commands tar gzip sha256sum timeout stat
real_npm=$(command -v npm || true)
# The verified font from the build's own cache (TARNEK_FONT_DOWNLOAD, the
# folder tools/code128-font dir keeps it in), when there is one.
real_font=""
if [ -n "${TARNEK_FONT_DOWNLOAD:-}" ] && [ -f "$TARNEK_FONT_DOWNLOAD/libre-barcode-128.woff" ]; then
    real_font="$TARNEK_FONT_DOWNLOAD/libre-barcode-128.woff"
fi

stubs=$e2e_work/stubs
mkdir -p "$stubs"
# Every call of a stub is logged, one line each, to $STUB_LOG.
stub apt-get 'echo "apt-get $*" >>"$STUB_LOG"
case "$*" in *install*) [ -z "${STUB_APT_FAIL:-}" ] || { echo "E: Unable to locate package $STUB_APT_FAIL" >&2; exit 100; } ;; esac'
stub sudo 'echo "sudo $*" >>"$STUB_LOG"
[ "${STUB_SUDO:-}" = nopasswd ] || { echo "sudo: a password is required" >&2; exit 1; }
[ "$1" != -n ] || shift
[ "$1" != true ] || exit 0
exec "$@"'
# Installed unless named in $STUB_MISSING.
stub dpkg-query 'for p; do :; done
case " ${STUB_MISSING:-} " in *" $p "*) echo "dpkg-query: no packages found matching $p" >&2; exit 1 ;; esac
printf "ii "'
# $STUB_UID stands for the user id where the real one cannot show the case.
stub id 'if [ -n "${STUB_UID:-}" ]; then
    case "$1" in -u) echo "$STUB_UID"; exit 0 ;; -nu) echo "user$2"; exit 0 ;; esac
fi
exec /usr/bin/id "$@"'
# A barcode font answers only once one is in the user's fonts.
stub fc-match 'if [ -e "$HOME/.local/share/fonts/libre-barcode-128/LibreBarcode128-Regular.ttf" ]; then
    echo "Libre Barcode 128"; else echo "DejaVu Sans"; fi'
stub fc-cache ':'
# npm pack as a registry would answer: a package whose font file is not the
# expected one, the real font, no answer at all, or the real npm itself.
stub npm 'echo "npm $*" >>"$STUB_LOG"
pkg() { mkdir -p package/files; cp "$1" package/files/libre-barcode-128-latin-400-normal.woff
        echo "licence" >package/LICENSE; tar czf fontsource-libre-barcode-128-5.2.8.tgz package; rm -r package; }
case "$STUB_NPM" in
wrong) echo "not a font" >wrong.woff; pkg wrong.woff; rm wrong.woff ;;
real) pkg "$STUB_REAL_FONT" ;;
silent) exec sleep 120 ;;
registry) exec "$STUB_REAL_NPM" "$@" ;;
esac'
# cmake --install BUILD --prefix PREFIX installs a program that says where
# it was started from.
stub cmake 'echo "cmake $*" >>"$STUB_LOG"
case "$1" in --install) mkdir -p "$4/bin"; printf "#!/bin/sh\necho Tarnek opened: \$0\n" >"$4/bin/Tarnek"; chmod +x "$4/bin/Tarnek" ;; esac'
stub gtk-update-icon-cache 'echo "gtk-update-icon-cache $*" >>"$STUB_LOG"'
stub update-desktop-database 'echo "update-desktop-database $*" >>"$STUB_LOG"'

# A clone of the set-up scripts, to run them where they write nothing real.
make_clone() { # DIR
    mkdir -p "$1/tools"
    cp "$src"/tools/{packages,code128-font,setup-and-run,setup-and-test,setup-common.sh,uninstall} "$1/tools/"
}

# One case: its own folder with HOME, TMPDIR and the stubs' call log.
new_case() { # NAME
    dir="$e2e_work/case-$1"
    run_out=$dir/out
    mkdir -p "$dir/home" "$dir/tmp"
    : >"$dir/calls"
}
# Runs COMMAND with the case's environment (VAR=VALUE words first); sets
# $status, output in $dir/out. stdin is not a terminal, as in CI.
run() { # [VAR=VALUE...] COMMAND...
    status=0
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME \
        HOME="$dir/home" TMPDIR="$dir/tmp" PATH="$stubs:$PATH" STUB_LOG="$dir/calls" \
        STUB_REAL_NPM="$real_npm" STUB_REAL_FONT="$real_font" DISPLAY=:99 \
        "$@" >"$dir/out" 2>&1 </dev/null || status=$?
}

expect_calls() { # EXACT CALL LOG WHAT
    local got
    got=$(cat "$dir/calls")
    if [ "$got" = "$1" ]; then pass "$2"; else fail "$2: the calls were [$got], not [$1]"; fi
}
expect_called() { # ONE CALL WHAT
    if grep -q -x -F -- "$1" "$dir/calls"; then pass "$2"
    else fail "$2: no call [$1] among [$(cat "$dir/calls")]"; fi
}
expect_not_called() { # COMMAND WHAT
    if grep -q "^$1 " "$dir/calls"; then fail "$2: $(grep "^$1 " "$dir/calls" | head -n 1)"
    else pass "$2"; fi
}
expect_there() { # PATH WHAT
    if [ -e "$1" ]; then pass "$2"; else fail "$2: $1 is not there"; fi
}
expect_nothing_at() { # PATH WHAT
    if [ -e "$1" ]; then fail "$2: $1 is there"; else pass "$2"; fi
}
expect_empty_tmp() { # WHAT
    if [ -z "$(ls -A "$dir/tmp")" ]; then pass "$1: nothing left in TMPDIR"
    else fail "$1: left in TMPDIR: $(ls -A "$dir/tmp")"; fi
}
user_font=home/.local/share/fonts/libre-barcode-128
user_conf=home/.config/fontconfig/conf.d/60-code128.conf

# A registry that takes connections and never answers: the fetch must give
# up within 45 s. It runs while the other cases do.
new_case silent
clone="$dir/clone"
make_clone "$clone"
silent_dir=$dir
start_silent=$(date +%s)
(run STUB_NPM=silent "$clone/tools/code128-font" user; echo "$status" >"$silent_dir/status"; date +%s >"$silent_dir/end") &
e2e_track $!

# --- tools/packages ---

new_case packages-all-there
make_clone "$dir/clone"
run STUB_UID=1000 STUB_NPM=none "$dir/clone/tools/packages" test
expect_status 0 "all packages there, no sudo"
expect_said "are installed" "all packages there: says so"
expect_calls "" "all packages there: neither apt-get nor sudo is called"

new_case packages-no-sudo
make_clone "$dir/clone"
run STUB_UID=1000 STUB_NPM=none STUB_MISSING="xdotool zbar-tools" "$dir/clone/tools/packages" test
expect_status 1 "two packages missing, no sudo"
expect_said "apt-get install xdotool zbar-tools" "no sudo: names exactly the missing packages"
expect_said "Someone with root or sudo rights must install them" "no sudo: says who must install them"
expect_calls "sudo -n true" "no sudo: apt-get is never called"

new_case packages-root
make_clone "$dir/clone"
run STUB_UID=0 STUB_NPM=none STUB_MISSING="xdotool" "$dir/clone/tools/packages" test
expect_status 0 "one package missing, as root"
expect_said "Installing 1 packages with apt-get" "as root: says what it installs"
expect_calls "apt-get -o DPkg::Lock::Timeout=300 -q update
apt-get -o DPkg::Lock::Timeout=300 -q install -y --no-install-recommends xdotool" \
    "as root: apt-get installs only the missing package"

new_case packages-sudo
make_clone "$dir/clone"
run STUB_UID=1000 STUB_NPM=none STUB_SUDO=nopasswd STUB_MISSING="cmake" "$dir/clone/tools/packages"
expect_status 0 "one package missing, sudo without a password"
expect_said "Installed: cmake" "with sudo: says what it installed"
expect_calls "sudo -n true
sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -q update
apt-get -o DPkg::Lock::Timeout=300 -q update
sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -q install -y --no-install-recommends cmake
apt-get -o DPkg::Lock::Timeout=300 -q install -y --no-install-recommends cmake" \
    "with sudo: apt-get runs through sudo, for the missing package only"

new_case packages-apt-fails
make_clone "$dir/clone"
run STUB_UID=0 STUB_NPM=none STUB_MISSING="xdotool" STUB_APT_FAIL=xdotool "$dir/clone/tools/packages" test
expect_status 1 "apt-get fails"
expect_said "E: Unable to locate package xdotool" "apt-get fails: its error is shown"
expect_said "apt-get install failed" "apt-get fails: says that it failed"
expect_empty_tmp "apt-get fails"

# --- tools/code128-font ---

if [ -n "$real_npm" ]; then
    for mode in user dir; do
        new_case "font-unreachable-$mode"
        make_clone "$dir/clone"
        args=("$mode")
        [ "$mode" = user ] || args+=("$dir/home/cache/code128-font")
        start=$(date +%s)
        run STUB_NPM=registry npm_config_registry=http://127.0.0.1:9/ "$dir/clone/tools/code128-font" "${args[@]}"
        took=$(($(date +%s) - start))
        expect_status 1 "unreachable registry ($mode)"
        expect_said "no barcode font for Tarnek: fetching the Libre Barcode 128 font" "unreachable ($mode): names the font"
        expect_said "ECONNREFUSED" "unreachable ($mode): says what failed"
        expect_said "https_proxy" "unreachable ($mode): suggests a proxy"
        expect_said 'install any barcode font that answers to "Code 128"' "unreachable ($mode): suggests another font"
        if ((took <= 45)); then pass "unreachable ($mode): gave up in $took s"; else fail "unreachable ($mode): took $took s"; fi
        expect_nothing_at "$dir/$user_font" "unreachable ($mode): no font folder"
        expect_nothing_at "$dir/$user_conf" "unreachable ($mode): no fontconfig alias"
        expect_nothing_at "$dir/home/cache/code128-font" "unreachable ($mode): no cache folder"
        expect_empty_tmp "unreachable ($mode)"
    done
else
    echo "SKIP: the unreachable registry needs npm"
fi

new_case font-wrong-checksum
make_clone "$dir/clone"
run STUB_NPM=wrong "$dir/clone/tools/code128-font" user
expect_status 1 "a fetched font file that is not the expected one"
expect_said "not the expected d30904737792a4134f5ad57937738e0e328eb07422d4b149934b999ca4ed4517, so it was refused" \
    "wrong checksum: refused, naming the expected SHA-256"
expect_nothing_at "$dir/$user_font" "wrong checksum: nothing installed"
expect_nothing_at "$dir/$user_conf" "wrong checksum: no fontconfig alias"
expect_empty_tmp "wrong checksum"

# A tampered copy in the user's fonts, which fontconfig would load, and no
# registry to fetch a good one from.
new_case font-tampered-user
make_clone "$dir/clone"
mkdir -p "$dir/$user_font" "$(dirname "$dir/$user_conf")"
echo "tampered" >"$dir/$user_font/libre-barcode-128.woff"
echo "<fontconfig/>" >"$dir/$user_conf"
run STUB_NPM=wrong "$dir/clone/tools/code128-font" user
expect_status 1 "a tampered font in the user's fonts"
expect_said "is not the Libre Barcode 128 font this expects (its SHA-256 differs): removed it" "tampered: says it removed it"
expect_nothing_at "$dir/$user_font" "tampered: the font and its folder are gone"
expect_nothing_at "$dir/$user_conf" "tampered: the alias is gone"

# The WOFF file that an earlier set-up installed, which document programs
# cannot use: it is the source of the TrueType file that replaces it, with no
# registry to fetch from.
if [ -n "$real_font" ]; then
    new_case font-earlier-woff
    make_clone "$dir/clone"
    mkdir -p "$dir/$user_font" "$(dirname "$dir/$user_conf")"
    cp "$real_font" "$dir/$user_font/libre-barcode-128.woff"
    echo "licence" >"$dir/$user_font/LICENSE"
    echo "<fontconfig/>" >"$dir/$user_conf"
    run STUB_NPM=wrong "$dir/clone/tools/code128-font" user
    expect_status 0 "an earlier set-up's WOFF font"
    expect_said "Replacing the WOFF file of an earlier set-up" "earlier WOFF: says it replaces it"
    expect_not_called npm "earlier WOFF: nothing fetched"
    got=$(cd "$dir/$user_font" && ls -A | tr '\n' ' ')
    if [ "$got" = "LICENSE LibreBarcode128-Regular.ttf " ]; then pass "earlier WOFF: only the TrueType file and its licence are left"
    else fail "earlier WOFF: the font folder holds $got"; fi
    if grep -q -F "<dir>$dir/home/.local/share/fonts/libre-barcode-128</dir>" "$dir/$user_conf" &&
        grep -q -F "<string>Code 128</string>" "$dir/$user_conf"; then pass "earlier WOFF: the alias is written again"
    else fail "earlier WOFF: the alias file is $(cat "$dir/$user_conf")"; fi
    # The font is in place: a second run fetches nothing and keeps it.
    run STUB_NPM=wrong "$dir/clone/tools/code128-font" user
    expect_status 0 "a second run over the TrueType font"
    expect_said "The Libre Barcode 128 font is installed for this user" "second run: says it is installed"
    expect_not_called npm "second run: nothing fetched"
    expect_there "$dir/$user_font/LibreBarcode128-Regular.ttf" "second run: the TrueType file stays"
    expect_empty_tmp "earlier WOFF"
else
    echo "SKIP: replacing an earlier WOFF font needs the verified font (TARNEK_FONT_DOWNLOAD)"
fi

# A TrueType file in the user's fonts that is not the one made from the
# pinned font is removed, and no good one can be fetched.
new_case font-tampered-ttf
make_clone "$dir/clone"
mkdir -p "$dir/$user_font" "$(dirname "$dir/$user_conf")"
echo "tampered" >"$dir/$user_font/LibreBarcode128-Regular.ttf"
echo "licence" >"$dir/$user_font/LICENSE"
echo "<fontconfig/>" >"$dir/$user_conf"
run STUB_NPM=wrong "$dir/clone/tools/code128-font" user
expect_status 1 "a tampered TrueType font in the user's fonts"
expect_said "LibreBarcode128-Regular.ttf is not the Libre Barcode 128 font this expects (its SHA-256 differs): removed it" \
    "tampered TrueType file: says it removed it"
expect_nothing_at "$dir/$user_font" "tampered TrueType file: the font and its folder are gone"
expect_nothing_at "$dir/$user_conf" "tampered TrueType file: the alias is gone"

if [ -n "$real_font" ]; then
    new_case font-tampered-cache
    make_clone "$dir/clone"
    cache="$dir/home/cache/code128-font"
    mkdir -p "$cache"
    echo "tampered" >"$cache/libre-barcode-128.woff"
    run STUB_NPM=real "$dir/clone/tools/code128-font" dir "$cache"
    expect_status 0 "a tampered cached font, fetched again"
    if cmp -s "$cache/libre-barcode-128.woff" "$real_font"; then pass "tampered cache: replaced by the real font"
    else fail "tampered cache: the cached file is not the real font"; fi
    expect_said "$cache/fonts.conf" "tampered cache: prints the fontconfig file"
    expect_there "$cache/fonts/LibreBarcode128-Regular.ttf" "tampered cache: the TrueType file is made"
    if grep -q -x -F "  <dir>$cache/fonts</dir>" "$cache/fonts.conf" && ! grep -q -x -F "  <dir>$cache</dir>" "$cache/fonts.conf"
    then pass "tampered cache: fontconfig is given the TrueType folder, not the WOFF's"
    else fail "tampered cache: the fontconfig file's folders are $(grep '<dir>' "$cache/fonts.conf")"; fi
    expect_empty_tmp "tampered cache"
else
    echo "SKIP: fetching a tampered cache again needs the verified font (TARNEK_FONT_DOWNLOAD)"
fi

# --- tools/setup-and-run, tools/setup-and-test ---

new_case run-without-font
make_clone "$dir/clone"
run STUB_NPM=wrong "$dir/clone/tools/setup-and-run"
expect_status 0 "setup-and-run without the font"
expect_said "so it was refused" "setup-and-run without the font: says why"
expect_said "Tarnek opens, but its bars show as plain characters" "setup-and-run without the font: warns about the bars"
expect_said "Tarnek opened" "setup-and-run without the font: builds, installs and opens Tarnek"
expect_nothing_at "$dir/$user_font" "setup-and-run without the font: no font folder"
expect_empty_tmp "setup-and-run without the font"

new_case test-without-font
make_clone "$dir/clone"
run STUB_NPM=wrong "$dir/clone/tools/setup-and-test"
expect_status 1 "setup-and-test without the font"
expect_said "stopped before building: the tests need the barcode font" "setup-and-test without the font: says why it stops"
if grep -q '^cmake' "$dir/calls"; then fail "setup-and-test without the font: cmake ran"
else pass "setup-and-test without the font: builds nothing"; fi

# --- the user's install (tools/setup-and-run) and its removal (tools/uninstall) ---

data=home/.local/share
new_case run-installs
make_clone "$dir/clone"
run STUB_NPM=wrong "$dir/clone/tools/setup-and-run"
expect_status 0 "setup-and-run installs for the user"
expect_said "Installing Tarnek in $dir/home/.local: the program, a menu entry and icons (tools/uninstall removes them)" \
    "the install: says where and how to remove it"
expect_called "cmake --install build --prefix $dir/home/.local" "the install: cmake --install into ~/.local, no root"
expect_said "Tarnek opened: $dir/home/.local/bin/Tarnek" "the install: the installed program is the one opened"
expect_said "$dir/home/.local/bin is not on PATH here" "the install: says when ~/.local/bin is not on PATH"
expect_not_called gtk-update-icon-cache "the install: no icon cache where there was none"
expect_not_called update-desktop-database "the install: no menu cache where there was none"
expect_nothing_at "$dir/$data/icons/hicolor/icon-theme.cache" "the install: no icon cache made"
expect_empty_tmp "the install"

new_case run-refreshes-caches
make_clone "$dir/clone"
mkdir -p "$dir/$data/icons/hicolor" "$dir/$data/applications"
touch "$dir/$data/icons/hicolor/icon-theme.cache" "$dir/$data/applications/mimeinfo.cache"
run STUB_NPM=wrong PATH="$dir/home/.local/bin:$stubs:$PATH" "$dir/clone/tools/setup-and-run"
expect_status 0 "setup-and-run where the desktop keeps caches"
expect_called "gtk-update-icon-cache -q -t -f $dir/$data/icons/hicolor" "caches: the icon cache is refreshed"
expect_called "update-desktop-database -q $dir/$data/applications" "caches: the menu cache is refreshed"
if grep -q "is not on PATH" "$dir/out"; then fail "caches: a note about PATH, which holds ~/.local/bin"
else pass "caches: no note about PATH when ~/.local/bin is on it"; fi

new_case run-no-display
make_clone "$dir/clone"
run STUB_NPM=wrong XDG_DATA_HOME="$dir/data" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$dir/clone/tools/setup-and-run"
expect_status 1 "setup-and-run with no display"
expect_said "Tarnek is installed ($dir/home/.local/bin/Tarnek), but there is no display to open it on" \
    "no display: says it is installed, and where"
expect_called "cmake --install build --prefix $dir/home/.local" "no display: installed all the same"
expect_said "warning: XDG_DATA_HOME is $dir/data, where the desktop looks for menu entries instead of $dir/$data" \
    "another XDG data folder: warns that the menu entry is not where the desktop looks"

# An install of Tarnek's among other programs' files, in the layout of
# cmake --install (tests/e2e_launcher.sh removes a real one), and the font.
new_case uninstall
make_clone "$dir/clone"
icons=$dir/$data/icons/hicolor
ours=("$dir/home/.local/bin/Tarnek" "$dir/home/.local/bin/tarnek-codes" "$dir/$data/man/man1/tarnek-codes.1"
      "$dir/$data/applications/org.tarnek.Tarnek.desktop"
      "$dir/$data/metainfo/org.tarnek.Tarnek.metainfo.xml" "$icons/48x48/apps/org.tarnek.Tarnek.png"
      "$icons/512x512/apps/org.tarnek.Tarnek.png" "$icons/scalable/apps/org.tarnek.Tarnek.svg")
theirs=("$dir/home/.local/bin/other" "$dir/$data/applications/other.desktop" "$icons/48x48/apps/other.png"
        "$icons/icon-theme.cache" "$dir/$data/fonts/other.ttf")
for f in "${ours[@]}" "${theirs[@]}"; do mkdir -p "$(dirname "$f")"; touch "$f"; done
mkdir -p "$dir/$user_font" "$(dirname "$dir/$user_conf")"
# The TrueType file, and a WOFF file of an earlier set-up beside it.
touch "$dir/$user_font/LibreBarcode128-Regular.ttf" "$dir/$user_font/libre-barcode-128.woff" \
    "$dir/$user_font/LICENSE" "$dir/$user_conf"
run "$dir/clone/tools/uninstall"
expect_status 0 "tools/uninstall"
expect_said "Removing Tarnek from $dir/home/.local: the program, its menu entry and icons" "uninstall: says what it removes"
for f in "${ours[@]}"; do expect_nothing_at "$f" "uninstall: ${f#"$dir/home/"} removed"; done
for f in "${theirs[@]}"; do expect_there "$f" "uninstall: ${f#"$dir/home/"} stays"; done
expect_nothing_at "$icons/512x512" "uninstall: a folder that held only Tarnek's icon goes"
expect_nothing_at "$dir/$data/metainfo" "uninstall: the metainfo folder, empty, goes"
expect_called "gtk-update-icon-cache -q -t -f $icons" "uninstall: the icon cache there is refreshed"
expect_there "$dir/$user_font/LibreBarcode128-Regular.ttf" "uninstall: the barcode font stays"
expect_said "The Libre Barcode 128 font stays (documents set in it need it); to remove it too: $dir/clone/tools/uninstall --font" \
    "uninstall: says that the font stays, and the command that removes it"
run "$dir/clone/tools/uninstall" --font
expect_status 0 "tools/uninstall --font"
expect_said "Tarnek is not installed in $dir/home/.local: nothing to remove" "uninstall again: says there is nothing"
expect_said "Removed the Libre Barcode 128 font and its \"Code 128\" alias" "uninstall --font: says it removed the font"
expect_nothing_at "$dir/$user_font" "uninstall --font: the font's folder goes"
expect_nothing_at "$dir/$user_conf" "uninstall --font: its alias goes"
expect_there "$dir/$data/fonts/other.ttf" "uninstall --font: another font stays"
run "$dir/clone/tools/uninstall"
if grep -q "font stays" "$dir/out"; then fail "uninstall with no font: still speaks of the font"
else pass "uninstall with no font installed: says nothing of it"; fi
expect_empty_tmp "uninstall"

# Root in a clone of another user's. As root the clone is really handed to
# another user; otherwise the stub id plays root.
new_case foreign-clone
make_clone "$dir/clone"
as_root=(STUB_UID=0)
[ "$(id -u)" != 0 ] || { chown -R 65534:65534 "$dir/clone"; as_root=(); }
touch "$dir/before"
for command in setup-and-run setup-and-test; do
    run "${as_root[@]}" STUB_NPM=real "$dir/clone/tools/$command"
    expect_status 1 "root runs $command in another user's clone"
    expect_said "this clone belongs to" "root in another user's clone ($command): says whose it is"
    if [ -z "$(find "$dir/clone" -newer "$dir/before" -print -quit)" ] && [ ! -e "$dir/clone/build" ]; then
        pass "root in another user's clone ($command): writes nothing there"
    else
        fail "root in another user's clone ($command): wrote $(find "$dir/clone" -newer "$dir/before" | head -n 3)"
    fi
done
expect_calls "" "root in another user's clone: nothing is installed or built"

if [ "$(id -u)" = 0 ]; then
    new_case foreign-build
    make_clone "$dir/clone"
    mkdir "$dir/clone/build"
    chown 65534:65534 "$dir/clone/build"
    run STUB_NPM=real "$dir/clone/tools/setup-and-test"
    expect_status 1 "a build folder of another user's"
    expect_said "build/ belongs to" "a build folder of another user's: says so"
    expect_calls "" "a build folder of another user's: nothing is installed or built"
fi

# The silent registry, started first.
wait_for() { for _ in $(seq 600); do [ -s "$1" ] && return 0; sleep 0.1; done; return 1; }
dir=$silent_dir run_out=$silent_dir/out
if wait_for "$silent_dir/end"; then
    status=$(cat "$silent_dir/status")
    took=$(($(cat "$silent_dir/end") - start_silent))
    expect_status 1 "a registry that never answers"
    expect_said "npm had no answer from the registry within 30 seconds" "silent registry: says so"
    if ((took <= 45)); then pass "silent registry: gave up in $took s"; else fail "silent registry: took $took s"; fi
    expect_nothing_at "$dir/$user_font" "silent registry: no font folder"
    expect_empty_tmp "silent registry"
else
    fail "silent registry: the fetch did not end within a minute"
fi

e2e_finish
