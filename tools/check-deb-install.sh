#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package into a fresh minimal Debian 12 root, as a user
# would on a new machine: debootstrap from the machine's own apt mirror, then
# `apt-get install ./zorvel_*.deb` in a chroot (as root), and `zorvel
# --version` and unattended listings there as an ordinary user, in a network
# namespace of their own and with CUPS_SERVER naming a socket that does not
# exist: no spooler is reachable, so a printer run fails with its message
# instead of printing on the machine's own default queue. Run as root;
# prints how long it took.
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
# The root of a system, open to its users (mktemp made it private).
chmod 0755 "$root"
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

# The listings run as this user, cut off from every spooler.
chroot "$root" useradd --create-home lister
as_lister() {
    unshare --net chroot --userspec=lister:lister "$root" \
        env -i PATH=/usr/bin:/bin HOME=/home/lister LANG=C.UTF-8 \
        CUPS_SERVER=/nonexistent/cups.sock "$@"
}

echo "== zorvel --version"
as_lister zorvel --version

echo "== unattended listings as the user lister"
mkdir -p "$root/tmp/tree/sub"
echo hello >"$root/tmp/tree/a.txt"
echo world >"$root/tmp/tree/sub/b.txt"
printf '[Zorvel 3.5]\nFormat=1\nFilterName=*.*\nPath=/tmp/tree\n' >"$root/tmp/listing.zvf"
as_lister sh -c 'cd /home/lister && zorvel /f /tmp/listing.zvf /t j /o listing.json /g'
grep -q '"b.txt"' "$root/home/lister/listing.json" || {
    echo "FAIL: the listing lacks b.txt"
    cat "$root/home/lister/listing.json"
    exit 1
}
as_lister sh -c 'cd /home/lister && zorvel /f /tmp/listing.zvf /t t /o listing.txt /g'
cat "$root/home/lister/listing.txt"
[[ $(chroot "$root" stat -c %U /home/lister/listing.txt) == lister ]] || {
    echo "FAIL: the listing was not written by the user lister"
    exit 1
}

echo "== a printer run reaches no spooler"
status=0
message=$(as_lister zorvel /f /tmp/listing.zvf /t p /g 2>&1) || status=$?
echo "$message (exit status $status)"
if ((status != 1)) || [[ $message != *"The printing system (CUPS) cannot be reached."* ]]; then
    echo "FAIL: a printer run without a spooler should fail with exit status 1 and say so"
    exit 1
fi

echo "== done in $((SECONDS - start)) s"
