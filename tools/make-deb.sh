#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package zorvel_VERSION_ARCH.deb from a hardened Release
# build in build-deb/ (or the folder given), and prints its path. The time
# stamps in the package are those of the last commit (SOURCE_DATE_EPOCH;
# outside a git checkout, the date of the newest changelog entry), so two
# builds of one commit give the same package byte for byte. When a step
# fails, its output is printed and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}

if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
        dpkg-parsechangelog -l packaging/changelog -S Timestamp)
fi
export SOURCE_DATE_EPOCH

log=$(mktemp)
trap 'rm -f "$log"' EXIT
step() {
    "$@" >"$log" 2>&1 || {
        cat "$log" >&2
        echo "make-deb.sh: this step failed: $*" >&2
        exit 1
    }
}
step cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZORVEL_BUILD_TESTS=OFF -DZORVEL_BUILD_BENCH=OFF
step cmake --build "$build" -j"${ZORVEL_JOBS:-8}" --target package
ls "$(realpath "$build")"/zorvel_*.deb
