#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a build tree and checks it: the contents
# list, the control fields, lintian (errors fail, warnings are printed), the
# AppStream metadata and the manual page. A missing tool skips the check
# (exit 77, which CTest reports as skipped).
# Usage: check-package.sh BUILD_TREE SOURCE_TREE
set -euo pipefail
build=$1
source=$2

for tool in cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli groff; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (tools/install-deps.sh installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

echo "== manual page"
groff_warnings=$(groff -ww -z -man "$source/packaging/zorvel.1" 2>&1)
[[ -z $groff_warnings ]] || fail "groff warns: $groff_warnings"

echo "== AppStream metadata"
appstreamcli validate --no-net "$source/packaging/io.github.zorvel.Zorvel.metainfo.xml" ||
    fail "appstreamcli validate"

echo "== package"
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log"
    fail "cpack"
    exit 1
}
deb=$(ls "$work"/zorvel_*.deb)
echo "$deb"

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
grep -q '^ Depends: .*libqt6core6' <<<"$control" || fail "Depends lacks the Qt libraries"
grep -q '^ Depends: .*libc6' <<<"$control" || fail "Depends lacks libc6"
grep -q '^ Description: ..*' <<<"$control" || fail "Description field"

echo "== lintian"
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -q '^E:' "$work/lintian.log"; then
    fail "lintian reports errors"
fi

exit "$failed"
