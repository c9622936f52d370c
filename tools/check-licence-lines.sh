#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file of the tree does not open with its licence line,
# "SPDX-License-Identifier: GPL-3.0-or-later" as a comment on its first line
# (its second after a "#!" line). Source files are C++ files and headers,
# CMake files, shell and Python scripts, .ci/run and the bash completion; in
# a git checkout only the files git knows (no build trees), elsewhere every
# such file below the folder. Names each file that lacks the line.
#
#   tools/check-licence-lines.sh TREE
set -euo pipefail

tree=${1:?usage: check-licence-lines.sh TREE}
cd "$tree"

list_files() {
    if git -c safe.directory='*' rev-parse --show-toplevel >/dev/null 2>&1; then
        git -c safe.directory='*' ls-files
    else
        find . -type f -printf '%P\n' | LC_ALL=C sort
    fi
}

is_source() {
    case $1 in
    *.cpp | *.h | *.cmake | CMakeLists.txt | */CMakeLists.txt | *.sh | *.py) return 0 ;;
    .ci/run | *bash-completion) return 0 ;;
    *) return 1 ;;
    esac
}

licence='SPDX-License-Identifier: GPL-3.0-or-later'
missing=0
checked=0
while IFS= read -r file; do
    is_source "$file" || continue
    checked=$((checked + 1))
    first=$(head -n 1 -- "$file")
    [[ $first == '#!'* ]] && first=$(sed -n 2p -- "$file")
    if [[ $first != "// $licence" && $first != "# $licence" ]]; then
        echo "$file: does not open with \"$licence\""
        missing=$((missing + 1))
    fi
done < <(list_files)

if ((missing > 0)); then
    echo "$missing of $checked source files lack their licence line"
    exit 1
fi
echo "all $checked source files open with their licence line"
