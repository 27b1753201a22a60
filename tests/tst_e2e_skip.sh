#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The end-to-end test's missing prerequisites: without Xvfb or without a font
# answering to "Code 128" it is skipped with the reason (exit 77), unless the
# build asked for it, where it fails. Then the same through CTest: a plain
# build of the project reports it skipped and passes, a build given a
# fontconfig file fails. Runs nothing but the checks: the program is never
# started.
#
#   tst_e2e_skip.sh
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

src=$(realpath "$(dirname "$0")/..")
need_commands cmake ctest fc-match
work=$e2e_work

# A fontconfig set-up with ordinary fonts only.
cat >"$work/plain-fonts.conf" <<EOF
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$work/fc-cache</cachedir>
</fontconfig>
EOF
# The same commands as the machine's, but no Xvfb.
mkdir -p "$work/no-xvfb"
for f in /usr/local/bin/* /usr/bin/*; do
    [ "$(basename "$f")" = Xvfb ] || ln -sf "$f" "$work/no-xvfb/"
done
# A barcode font answers, whatever is installed.
mkdir -p "$work/font"
printf '#!/bin/sh\necho "Libre Barcode 128"\n' >"$work/font/fc-match"
chmod +x "$work/font/fc-match"

run_scan() { # VAR=VALUE... ; sets $status, output in $work/out
    status=0
    env -u TARNEK_E2E_REQUIRED "$@" bash "$src/tests/e2e_scan.sh" "$work/Tarnek" >"$work/out" 2>&1 || status=$?
}
expect() { # STATUS TEXT WHAT
    if [ "$status" = "$1" ] && grep -q -F -- "$2" "$work/out"; then
        pass "$3: exit code $1, \"$2\""
    else
        fail "$3: exit code $status; output:"
        sed 's/^/    /' "$work/out"
    fi
}

run_scan PATH="$work/font:$work/no-xvfb"
expect 77 "SKIP: Xvfb is not installed" "no Xvfb"
run_scan PATH="$work/font:$work/no-xvfb" TARNEK_E2E_REQUIRED=1
expect 1 "FAIL: Xvfb is not installed (required by this build)" "no Xvfb, required"
run_scan FONTCONFIG_FILE="$work/plain-fonts.conf"
expect 77 "SKIP: no font answers to \"Code 128\"" "no barcode font"
run_scan FONTCONFIG_FILE="$work/plain-fonts.conf" TARNEK_E2E_REQUIRED=1
expect 1 "FAIL: no font answers to \"Code 128\"" "no barcode font, required"

# Through CTest: only configured, since the test stops before it would start
# the program.
ctest_scan() { # BUILD DIR, CMAKE OPTIONS... ; sets $status, output in $work/out
    local dir=$1
    shift
    status=0
    if ! cmake -S "$src" -B "$dir" -DBUILD_TESTING=ON "$@" >"$work/out" 2>&1; then
        status=configure
        return
    fi
    env -u TARNEK_E2E_REQUIRED FONTCONFIG_FILE="$work/plain-fonts.conf" \
        ctest --test-dir "$dir" -R '^e2e_scan$' --output-on-failure >"$work/out" 2>&1 || status=$?
}
ctest_scan "$work/plain-build"
expect 0 "e2e_scan (Skipped)" "a plain build without a barcode font"
ctest_scan "$work/asked-build" -DTARNEK_FONTCONFIG_FILE="$work/plain-fonts.conf"
expect 8 "e2e_scan (Failed)" "a build given a fontconfig file without a barcode font"

e2e_finish
