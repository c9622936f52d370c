#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the desktop entry alone into an empty XDG data folder and asks
# xdg-mime which application opens folders, as a desktop without a
# preference set would: an entry that declares inode/directory would be
# that default wherever nothing else is, so the answer must be none.
#
#   tests/support/desktop-entry-not-default.sh DESKTOP_ENTRY
set -euo pipefail

(($# == 1)) || {
    echo "usage: $0 DESKTOP_ENTRY" >&2
    exit 2
}
root=$(mktemp -d "${TMPDIR:-/tmp}/zorvel-xdg-XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/data/applications" "$root/config" "$root/system"
cp "$1" "$root/data/applications/"
update-desktop-database "$root/data/applications"
for desktop in "" GNOME KDE XFCE; do
    default=$(env -i PATH="$PATH" HOME="$root" XDG_CURRENT_DESKTOP="$desktop" \
        XDG_DATA_HOME="$root/data" XDG_DATA_DIRS="$root/system" \
        XDG_CONFIG_HOME="$root/config" XDG_CONFIG_DIRS="$root/system" \
        xdg-mime query default inode/directory)
    if [[ -n $default ]]; then
        echo "folders open with $default on desktop '${desktop:-none}'" >&2
        exit 1
    fi
done
echo "no default folder handler"
