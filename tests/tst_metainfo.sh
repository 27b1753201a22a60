#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The metainfo file, as software centres read it: appstreamcli validate
# (offline) finds nothing wrong in it but what cannot be mended. Tarnek has
# no public home page, so AppStream 1.0's url-homepage-missing warning is the
# one finding allowed; any other warning or error fails.
#
#   tst_metainfo.sh
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

src=$(realpath "$(dirname "$0")/..")
need_commands appstreamcli
metainfo=$src/desktop/org.tarnek.Tarnek.metainfo.xml

status=0
appstreamcli validate --no-net "$metainfo" >"$e2e_work/validate.txt" 2>&1 || status=$?
sed 's/^/  /' "$e2e_work/validate.txt"
findings=$(grep -E '^[EW]: ' "$e2e_work/validate.txt" | grep -v -E '^W: [^ ]+ url-homepage-missing$' || true)
if [ -z "$findings" ]; then
    pass "appstreamcli $(appstreamcli --version | sed -n 's/^AppStream version: //p') finds no error or warning but url-homepage-missing (exit $status)"
else
    fail "appstreamcli finds: $(echo "$findings" | tr '\n' ' ')"
fi
if [ "$status" != 0 ] && ! grep -q -E '^W: [^ ]+ url-homepage-missing$' "$e2e_work/validate.txt"; then
    fail "appstreamcli validate exits with $status and names no finding"
fi

e2e_finish
