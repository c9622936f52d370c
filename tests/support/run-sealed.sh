#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test's command sealed from the machine, as the test programs seal
# themselves: an empty home folder of its own, removed afterwards, so that
# nothing reads the user's ~/.cups/lpoptions or other per-user files, and no
# LPDEST or PRINTER naming another default printer.
#
#   tests/support/run-sealed.sh COMMAND [ARGUMENT...]
#       exits with the command's status
set -euo pipefail

(($# >= 1)) || {
    echo "usage: $0 COMMAND [ARGUMENT...]" >&2
    exit 2
}
home=$(mktemp -d "${TMPDIR:-/tmp}/zorvel-home-XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME=$home
unset LPDEST PRINTER XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME
status=0
"$@" || status=$?
exit "$status"
