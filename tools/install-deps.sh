#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that building and testing Zorvel need.
# Run as root; packages already present are left as they are.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config git
    qt6-base-dev libqt6svg6 qt6-translations-l10n
    # The print preview shows its pages with Qt's PDF module.
    qt6-pdf-dev
    # The program's allocator.
    libjemalloc-dev
    libgtest-dev libgmock-dev
    clang-format
    clang libclang-rt-14-dev
    chromium
    # Printing: libcups to build against, a CUPS spooler with its clients and
    # IPP tool for the tests, a font with fixed metrics, and PDF readers.
    libcups2-dev cups cups-client cups-ipp-utils
    fonts-liberation poppler-utils
    desktop-file-utils xdg-utils
    # CSV and JSON listings: read back by a headless LibreOffice Calc, by
    # Python's csv module and a JSON Schema validator, and by jq.
    libreoffice-calc-nogui python3 python3-jsonschema jq
    # The Debian package: its checker, the AppStream validator, the manual
    # page tools, and a minimal Debian root to install it into.
    lintian appstream groff-base man-db debootstrap
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done

if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o Acquire::Retries=3 update
    apt-get -o Acquire::Retries=3 install -y --no-install-recommends "${missing[@]}"
fi
