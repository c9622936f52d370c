#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Shows that the printing tests do not depend on the printer settings of the
# user who runs them. The user's ~/.cups/lpoptions names another default
# printer and gives the tests' default queue options of its own, LPDEST names
# a queue that does not exist and PRINTER the queue that refuses every job.
# It first checks on the private spooler at SOCKET that each of these does
# change what libcups picks, then runs every test program given after a "--"
# with all of them in place, and fails when any of those fails.
#
#   tests/support/hostile-printer-settings.sh SOCKET -- PROGRAM [ARGUMENT...] [-- PROGRAM ...]
set -euo pipefail

usage() {
    echo "usage: $0 SOCKET -- PROGRAM [ARGUMENT...] [-- PROGRAM [ARGUMENT...]]..." >&2
    exit 2
}

(($# >= 3)) && [[ $2 == -- ]] || usage
export CUPS_SERVER=$1
shift 2

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvel-hostile-XXXXXX")
trap 'rm -rf "$work"' EXIT
hostile=$work/hostile
plain=$work/plain
mkdir -p "$hostile/.cups" "$plain"
cat >"$hostile/.cups/lpoptions" <<'LPOPTIONS'
Default Second
Dest Test copies=3 sides=two-sided-long-edge number-up=4 media=iso_a3_297x420mm
LPOPTIONS

# Each source alone, as a CUPS client sees it; a check that bites nothing
# would prove nothing.
expect() {
    local what=$1 pattern=$2 seen
    shift 2
    seen=$(env -u LPDEST -u PRINTER "$@" 2>&1 || true)
    if [[ $seen != *$pattern* ]]; then
        echo "the hostile $what has no effect here: '$*' gave: $seen" >&2
        exit 1
    fi
}
expect "default in lpoptions" "destination: Second" HOME="$hostile" lpstat -d
expect "options in lpoptions" "number-up=4" HOME="$hostile" lpoptions -p Test
expect LPDEST '"nosuchqueue"' HOME="$plain" LPDEST=nosuchqueue lpstat -d
expect PRINTER "destination: Closed" HOME="$plain" PRINTER=Closed lpstat -d

export HOME=$hostile LPDEST=nosuchqueue PRINTER=Closed
failed=0
while (($# > 0)); do
    command=()
    while (($# > 0)) && [[ $1 != -- ]]; do
        command+=("$1")
        shift
    done
    (($# == 0)) || shift
    ((${#command[@]} > 0)) || usage
    echo "== ${command[*]}"
    "${command[@]}" || failed=1
done
exit "$failed"
