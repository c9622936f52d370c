#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package zorvel_VERSION_ARCH.deb from a Release build in
# build-deb/ (or the folder given), and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZORVEL_BUILD_TESTS=OFF -DZORVEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"${ZORVEL_JOBS:-8}" --target package >/dev/null
ls "$PWD/$build"/zorvel_*.deb
