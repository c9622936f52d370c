#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as it ships (tools/make-deb.sh: a hardened
# Release build) twice, in two build folders, and checks it: both packages
# are the same byte for byte; the contents list; the control fields and the
# package relations; the licence (the machine-readable copyright file, the
# licence text, the AppStream licences); hardening-check on the program;
# lintian --pedantic without a tag; the AppStream metadata with its
# screenshot; the translations of the desktop entry and the AppStream data
# into every shipped language; the manual page. A missing tool skips the
# check (exit 77, which CTest reports as skipped).
#
# The packages stay in BUILD_TREE/package-check/first and .../second, so
# that CI installs the one checked here into a fresh Debian root.
#
# Usage: check-package.sh BUILD_TREE SOURCE_TREE
set -euo pipefail
build=$(realpath -- "$1")
source=$(realpath -- "$2")

for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-buildflags lintian appstreamcli groff \
    hardening-check python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (tools/install-deps.sh package installs it)"
        exit 77
    fi
done

work=$build/package-check
mkdir -p "$work"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# The languages the program ships, by the Qt locale their files name.
mapfile -t languages < <(sed -n 's/^Locale=\([a-z_A-Z]*\).*/\1/p' "$source"/data/*.ini | sort -u)
echo "== shipped languages: ${languages[*]}"

echo "== manual page"
groff_warnings=$(groff -ww -z -man "$source/packaging/zorvel.1" 2>&1)
[[ -z $groff_warnings ]] || fail "groff warns: $groff_warnings"

echo "== AppStream metadata"
metainfo=$source/packaging/io.github.zorvel.Zorvel.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"
python3 - "$metainfo" "$source" "${languages[@]}" <<'PYTHON' || fail "AppStream metadata"
import sys
import xml.etree.ElementTree as ET

path, source, languages = sys.argv[1], sys.argv[2], sys.argv[3:]
lang = "{http://www.w3.org/XML/1998/namespace}lang"
root = ET.parse(path).getroot()
problems = []
if root.findtext("project_license") != "GPL-3.0-or-later":
    problems.append("project_license is not GPL-3.0-or-later")
if root.findtext("metadata_license") not in ("FSFAP", "CC0-1.0"):
    problems.append("metadata_license is neither FSFAP nor CC0-1.0")
prefix = "https://raw.githubusercontent.com/zorvel/zorvel/main/"
images = [image.text.strip() for image in root.iter("image")]
if not images:
    problems.append("no screenshot")
for image in images:
    if not image.startswith(prefix):
        problems.append(f"screenshot {image} is not a file of the repository")
        continue
    try:
        with open(f"{source}/{image[len(prefix):]}", "rb") as picture:
            if picture.read(8) != b"\x89PNG\r\n\x1a\n":
                problems.append(f"screenshot {image} is no PNG picture")
    except OSError as error:
        problems.append(f"screenshot {image}: {error.strerror}")
for language in languages:
    for element in ("summary", "description/p", "screenshots/screenshot/caption"):
        if not root.findall(f"{element}[@{lang}='{language}']"):
            problems.append(f"no {element} in {language}")
print("\n".join(problems))
sys.exit(1 if problems else 0)
PYTHON

echo "== desktop entry"
desktop=$source/data/desktop/zorvel.desktop
for language in "${languages[@]}"; do
    for key in GenericName Comment Keywords; do
        grep -q "^$key\[$language\]=." "$desktop" || fail "the desktop entry lacks $key[$language]"
    done
done

echo "== licence"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$source/packaging/copyright" || fail "the copyright file is not machine-readable"
grep -qx 'License: GPL-3+' "$source/packaging/copyright" || fail "the copyright file's licence"
grep -q '/usr/share/common-licenses/GPL-3' "$source/packaging/copyright" ||
    fail "the copyright file does not point at the GPL-3 text"
if [[ -f /usr/share/common-licenses/GPL-3 ]]; then
    cmp -s /usr/share/common-licenses/GPL-3 "$source/LICENSE" ||
        fail "LICENSE is not the text of the GPL version 3"
fi

echo "== package, built twice"
for copy in first second; do
    rm -f "$work/$copy"/zorvel_*.deb
    "$source/tools/make-deb.sh" "$work/$copy" >/dev/null || {
        fail "make-deb.sh $work/$copy"
        exit 1
    }
done
deb=$(ls "$work"/first/zorvel_*.deb)
echo "$deb"
cmp "$deb" "$work"/second/zorvel_*.deb ||
    fail "two builds of one source give different packages"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/zorvel \
    ./usr/share/zorvel/english.ini ./usr/share/zorvel/english.html \
    ./usr/share/zorvel/zorvel35.html ./usr/share/zorvel/zorvel.svg \
    ./usr/share/zorvel/zorvel-listing.schema.json \
    ./usr/share/applications/zorvel.desktop \
    ./usr/share/icons/hicolor/scalable/apps/zorvel.svg \
    ./usr/share/man/man1/zorvel.1.gz \
    ./usr/share/metainfo/io.github.zorvel.Zorvel.metainfo.xml \
    ./usr/share/bash-completion/completions/zorvel \
    ./usr/share/doc/zorvel/copyright ./usr/share/doc/zorvel/changelog.gz; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
for language in "$source"/data/*.ini; do
    path=./usr/share/zorvel/$(basename "$language")
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done

control=$(dpkg-deb -I "$deb")
echo "$control"
grep -qx ' Package: zorvel' <<<"$control" || fail "Package field"
grep -qx ' Section: utils' <<<"$control" || fail "Section field"
grep -q '^ Description: ..*' <<<"$control" || fail "Description field"
relation() { sed -n "s/^ $1: //p" <<<"$control" | tr -d ' ' | tr ',' '\n'; }
for package in libc6 libqt6core6 qt6-qpa-plugins libqt6svg6 fonts-liberation libmagic1 libblkid1; do
    relation Depends | grep -q "^$package\\b" || fail "Depends lacks $package"
done
for package in fonts-noto-cjk fonts-symbola xdg-utils; do
    relation Recommends | grep -qx "$package" || fail "Recommends lacks $package"
done
relation Suggests | grep -qx qt6-translations-l10n || fail "Suggests lacks qt6-translations-l10n"
# The program talks to CUPS through libcups; it never runs a CUPS command.
relation Recommends | grep -q '^cups' && fail "Recommends names a CUPS client it never runs"

dpkg-deb -x "$deb" "$scratch/root"
cmp -s "$source/packaging/copyright" "$scratch/root/usr/share/doc/zorvel/copyright" ||
    fail "the package's copyright file is not packaging/copyright"

echo "== hardening-check"
# Control-flow integrity needs every object linked to carry its note, which
# Debian 12's C library start files do not: no binary of Debian 12 has it.
hardening-check --nocfprotection "$scratch/root/usr/bin/zorvel" || fail "hardening-check"

echo "== lintian --pedantic"
lintian --pedantic --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
cat "$scratch/lintian.log"
grep -qE '^[EWIPX]: ' "$scratch/lintian.log" && fail "lintian reports tags"

exit "$failed"
