#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package into a fresh minimal Debian 12 root, as a user
# would on a new machine: debootstrap from the machine's own apt mirror, then
# `apt-get install ./zorvel_*.deb` in a chroot, `zorvel --version` and an
# unattended listing there. Run as root; prints how long it took.
# Usage: check-deb-install.sh [PACKAGE.deb]   (default: builds one with make-deb.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS

deb=${1:-$(tools/make-deb.sh | tail -n 1)}
deb=$(realpath "$deb")

# The first Debian mirror the machine's apt sources name.
mirror=$(grep -hoE '^(URIs:|deb)[[:space:]]+[^[:space:]]+' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
    2>/dev/null | awk '{print $2}' | grep -v security | head -n 1 || true)
mirror=${mirror:-http://deb.debian.org/debian}

root=$(mktemp -d /var/tmp/zorvel-root.XXXXXX)
cleanup() {
    umount "$root/proc" 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT

echo "== debootstrap bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 || {
    cat "$root.log"
    exit 1
}
rm -f "$root.log"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp "$deb" "$root/tmp/"

echo "== apt-get install ./$(basename "$deb")"
chroot "$root" env DEBIAN_FRONTEND=noninteractive \
    apt-get -o Acquire::Retries=3 install -y --no-install-recommends "./tmp/$(basename "$deb")" \
    >"$root/tmp/apt.log" 2>&1 || {
    cat "$root/tmp/apt.log"
    exit 1
}

echo "== zorvel --version"
chroot "$root" zorvel --version

echo "== unattended listing"
mkdir -p "$root/tmp/tree/sub"
echo hello >"$root/tmp/tree/a.txt"
echo world >"$root/tmp/tree/sub/b.txt"
printf '[Zorvel 3.5]\nFormat=1\nFilterName=*.*\nPath=/tmp/tree\n' >"$root/tmp/listing.zvf"
chroot "$root" env -u DISPLAY -u WAYLAND_DISPLAY HOME=/root \
    zorvel /f /tmp/listing.zvf /t j /o /tmp/listing.json /g
grep -q '"b.txt"' "$root/tmp/listing.json" || {
    echo "FAIL: the listing lacks b.txt"
    cat "$root/tmp/listing.json"
    exit 1
}
chroot "$root" zorvel /f /tmp/listing.zvf /t t /o /tmp/listing.txt /g
cat "$root/tmp/listing.txt"

echo "== done in $((SECONDS - start)) s"
