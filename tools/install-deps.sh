#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that Zorvel needs, in three groups:
#   build    building and running the program
#   test     the test suite and CI: sanitizers, the printing system, the
#            readers of the listings, fuzzing (includes build)
#   package  the Debian package and its checks (includes build)
# The test group also puts a pinned axe-core, the accessibility checker the
# browser tests inject into web pages, into $ZORVEL_AXE_DIR (default
# /usr/local/share/zorvel-tests); the program never uses it.
# With no group named, all three. Run as root; packages already present are
# left as they are. When another apt or dpkg holds the lock, it waits for it
# (up to ten minutes) instead of failing.
#
#   tools/install-deps.sh [build] [test] [package]
set -euo pipefail

build_packages=(
    cmake ninja-build g++ pkg-config git
    qt6-base-dev libqt6svg6 qt6-translations-l10n
    # The print preview shows its pages with Qt's PDF module.
    qt6-pdf-dev
    # The program's allocator.
    libjemalloc-dev
    # The font configuration, loaded at start under a limit of memory.
    libfontconfig-dev
    # Printing goes through libcups; "Courier New" is drawn with its metric
    # twin Liberation Mono.
    libcups2-dev fonts-liberation
    # Kept listings go into an SQLite catalogue or onto a PostgreSQL server,
    # with the label and UUID of their volume from libblkid.
    libsqlite3-dev libpq-dev libblkid-dev
    # The Type column reads content types with libmagic.
    libmagic-dev
    # Checksum columns: SHA-256, SHA-1 and MD5 from OpenSSL, XXH3 from
    # libxxhash.
    libssl-dev libxxhash-dev
    # Excel workbooks are written with libxlsxwriter.
    libxlsxwriter-dev
    # A Release build takes Debian's hardening flags from dpkg-buildflags.
    dpkg-dev
)

package_packages=(
    # The package's checker, hardening-check, the AppStream validator and
    # the manual page tools.
    lintian devscripts appstream groff-base man-db python3
)

test_packages=(
    libgtest-dev libgmock-dev
    clang-format
    # ThreadSanitizer and the fuzz targets.
    clang libclang-rt-14-dev
    chromium
    # Printing: a private CUPS spooler with its clients and IPP tool, the
    # fonts for every script (CJK, monochrome emoji), and PDF readers.
    cups cups-client cups-ipp-utils
    fonts-noto-cjk fonts-symbola poppler-utils qpdf
    desktop-file-utils xdg-utils
    # The catalogue's tests start a private PostgreSQL server.
    postgresql
    # CSV and JSON listings: read back by a headless LibreOffice Calc, by
    # Python's csv module and a JSON Schema validator, and by jq.
    libreoffice-calc-nogui python3 python3-jsonschema jq
    # The network-share benchmark: a FUSE file system, and gdu beside it.
    libfuse3-dev fuse3 gdu
    # The more columns are checked against file(1).
    file
    # Checksum columns are checked against xxhsum (coreutils has the rest).
    xxhash
    # The package check runs with the tests, and CI installs the package
    # into a minimal Debian root.
    "${package_packages[@]}" debootstrap
)

# npm fetches the pinned axe-core for the browser tests; an npm that came
# with another Node.js is used as it is.
command -v npm >/dev/null || test_packages+=(npm)

groups=("$@")
((${#groups[@]})) || groups=(build test package)
wanted=("${build_packages[@]}")
for group in "${groups[@]}"; do
    case $group in
    build) ;;
    test) wanted+=("${test_packages[@]}") ;;
    package) wanted+=("${package_packages[@]}") ;;
    *)
        echo "usage: $0 [build] [test] [package]" >&2
        exit 2
        ;;
    esac
done

missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
# axe-core from the npm registry, pinned, into a folder of its own.
install_axe() {
    [[ " ${groups[*]} " == *" test "* ]] || return 0
    local folder=${ZORVEL_AXE_DIR:-/usr/local/share/zorvel-tests}
    [[ -f $folder/node_modules/axe-core/axe.min.js ]] && return 0
    npm install --prefix "$folder" --no-save --ignore-scripts --no-audit --no-fund \
        axe-core@4.10.2
}
((${#missing[@]})) || {
    install_axe
    exit 0
}

# Another apt or dpkg may hold the locks: installing waits for the dpkg
# lock (DPkg::Lock::Timeout); apt-get update does not wait for the lock of
# the package lists, so it is tried again every 5 seconds while another one
# holds it.
apt=(apt-get -o Acquire::Retries=3 -o DPkg::Lock::Timeout=600)
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for ((waited = 0; ; waited += 5)); do
    "${apt[@]}" update >"$log" 2>&1 && break
    if ! grep -q 'Could not get lock' "$log" || ((waited >= 600)); then
        cat "$log" >&2
        exit 1
    fi
    ((waited > 0)) || echo "install-deps.sh: another apt holds the lock; waiting for it" >&2
    sleep 5
done
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
"${apt[@]}" install -y --no-install-recommends "${missing[@]}"
install_axe
