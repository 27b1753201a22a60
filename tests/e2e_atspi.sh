#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: the real program under Xvfb as a screen reader meets it. In a
# private D-Bus session, an AT-SPI client (atspi_client.py) switches
# accessibility on, starts the program, reads the window's role, the field's
# name and text, the buttons and the results, and converts "PJJ123C" by
# setting the field's text and pressing the convert button through AT-SPI
# alone.
#
#   e2e_atspi.sh PATH/TO/Tarnek
set -euo pipefail
source "$(dirname "$0")/e2e_lib.sh"

exe=$(realpath "$1")

need_commands dbus-run-session xdotool
[ -x /usr/libexec/at-spi-bus-launcher ] || e2e_missing "at-spi2-core is not installed"
need_python_modules gi
"$e2e_python" -c 'import gi; gi.require_version("Atspi", "2.0")' >/dev/null 2>&1 ||
    e2e_missing "the AT-SPI bindings (gir1.2-atspi-2.0) are not installed"
start_xvfb

# The session's own folders, so that nothing of the user's is read or kept.
export XDG_RUNTIME_DIR="$e2e_work/runtime" XDG_CONFIG_HOME="$e2e_work/config"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
e2e_run_checks dbus-run-session -- "$e2e_python" "$(dirname "$0")/atspi_client.py" "$exe"

e2e_finish
