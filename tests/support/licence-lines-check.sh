#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/check-licence-lines.sh on a small tree that is no git checkout: it
# must name exactly the source files without the licence line on their
# first line (second after "#!"), and leave other files alone.
#
#   tests/support/licence-lines-check.sh REPOSITORY
set -euo pipefail

repo=${1:?usage: licence-lines-check.sh REPOSITORY}
tree=$(mktemp -d "${TMPDIR:-/tmp}/zorvel-licence-check-XXXXXX")
trap 'rm -rf "$tree"' EXIT
line='SPDX-License-Identifier: GPL-3.0-or-later'

mkdir -p "$tree/src" "$tree/tools" "$tree/.ci"
printf '// %s\nint kept;\n' "$line" >"$tree/src/good.cpp"
printf 'int bare;\n' >"$tree/src/bare.h"
printf '#!/bin/sh\n# %s\n' "$line" >"$tree/tools/shebang.sh"
printf '#!/bin/sh\necho first\n# %s\n' "$line" >"$tree/tools/late.sh"
printf '# SPDX-License-Identifier: MIT\n' >"$tree/tools/other.py"
printf 'project(x)\n' >"$tree/src/CMakeLists.txt"
printf '#!/bin/sh\n' >"$tree/.ci/run"
printf 'no licence line, and no source file\n' >"$tree/notes.txt"

status=0
output=$("$repo/tools/check-licence-lines.sh" "$tree") || status=$?
expected="\
.ci/run: does not open with \"$line\"
src/CMakeLists.txt: does not open with \"$line\"
src/bare.h: does not open with \"$line\"
tools/late.sh: does not open with \"$line\"
tools/other.py: does not open with \"$line\"
5 of 7 source files lack their licence line"
if ((status != 1)) || [[ $output != "$expected" ]]; then
    echo "check-licence-lines.sh exited with $status and printed:" >&2
    printf '%s\n' "$output" >&2
    echo "expected status 1 and:" >&2
    printf '%s\n' "$expected" >&2
    exit 1
fi
