#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the layering of the sources. The layers, bottom to top, are
#   util -> settings -> scan -> output -> run -> ui
# one folder each under SOURCES; a file of a layer includes only files of its
# own layer and the layers below it, and only ui includes Qt Widgets. The
# files at the top of SOURCES (the program's main) stand above every layer.
#
#   tools/check-layers.sh SOURCES WIDGETS_HEADERS
#       WIDGETS_HEADERS is Qt's QtWidgets include folder, which names every
#       header of Qt Widgets. Prints FILE:LINE: and what is wrong for each
#       offending include and fails when there is any.
set -euo pipefail

usage() {
    echo "usage: $0 SOURCES WIDGETS_HEADERS" >&2
    exit 2
}

(($# == 2)) || usage
[[ -d $1 ]] || {
    echo "$0: no source folder $1" >&2
    exit 2
}
[[ -f $2/QWidget ]] || {
    echo "$0: $2 is not Qt's QtWidgets include folder" >&2
    exit 2
}
sources=$(cd "$1" && pwd)
widgets=$2
layers=(util settings scan output run ui)
top=${#layers[@]}
order="util -> settings -> scan -> output -> run -> ui"

# The height of the layer that holds a file (its path inside SOURCES): the
# index in layers, top for the files at the top, nothing for other folders.
height() {
    local path=$1 i
    [[ $path == */* ]] || {
        echo "$top"
        return
    }
    for i in "${!layers[@]}"; do
        [[ ${path%%/*} == "${layers[i]}" ]] && {
            echo "$i"
            return
        }
    done
    return 0
}

name_of() {
    if (($1 == top)); then echo "the program"; else echo "${layers[$1]}"; fi
}

# The file a quoted include names as the compiler finds it: beside the file,
# then from the top of SOURCES; its path inside SOURCES, or nothing.
resolve() {
    local from=$1 name=$2 candidate
    for candidate in "$(dirname "$sources/$from")/$name" "$sources/$name"; do
        if [[ -f $candidate ]]; then
            candidate=$(realpath "$candidate")
            [[ $candidate == "$sources"/* ]] && echo "${candidate#"$sources"/}"
            return 0
        fi
    done
    return 0
}

is_widgets() {
    local name=$1
    [[ $name == QtWidgets || $name == QtWidgets/* || -f $widgets/$name ]]
}

# An include line: its opening bracket or quote, and the name.
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'
problems=0
checked=0
report() {
    echo "$1"
    problems=$((problems + 1))
}

while IFS= read -r -d '' file; do
    path=${file#"$sources"/}
    checked=$((checked + 1))
    own=$(height "$path")
    if [[ -z $own ]]; then
        report "$path: is in no layer ($order)"
        continue
    fi
    while IFS=: read -r line text; do
        [[ $text =~ $include ]] || continue
        name=${BASH_REMATCH[2]}
        if [[ ${BASH_REMATCH[1]} == '<' ]]; then
            if is_widgets "$name" && ((own < top)) && [[ ${layers[own]} != ui ]]; then
                report "$path:$line: includes <$name>, which is Qt Widgets: only ui may"
            fi
            continue
        fi
        target=$(resolve "$path" "$name")
        [[ -n $target ]] || continue
        theirs=$(height "$target")
        [[ -n $theirs ]] || continue  # reported as a file of its own
        if ((theirs > own)); then
            report "$path:$line: includes \"$name\" of $(name_of "$theirs"), above $(name_of "$own")"
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "$sources" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if ((checked == 0)); then
    echo "$0: no source files in $sources" >&2
    exit 2
fi
if ((problems > 0)); then
    echo "$problems against the layers ($order)"
    exit 1
fi
echo "$checked files keep to the layers ($order)"
