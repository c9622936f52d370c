#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/run-fuzzers.sh called from outside the repository, with an absolute
# and with a relative build folder: it must find and run every fuzz target.
# The targets are stand-ins that check they run in their work folder with a
# copy of their corpus and report a number of inputs as libFuzzer does.
#
#   tests/support/run-fuzzers-check.sh REPOSITORY
set -euo pipefail

repo=${1:?usage: run-fuzzers-check.sh REPOSITORY}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zorvel-fuzz-check-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

read -ra targets < <(sed -n 's/^targets=(\(.*\))$/\1/p' "$repo/tools/run-fuzzers.sh")
((${#targets[@]} > 0)) || { echo "no targets found in the script" >&2; exit 1; }
mkdir -p "$scratch/build/tests/fuzz"
for target in "${targets[@]}"; do
    stand_in=$scratch/build/tests/fuzz/${target}_fuzz
    printf '%s\n' '#!/bin/sh' \
        '[ -d corpus ] && [ -n "$(ls corpus)" ] || { echo "no corpus in $PWD" >&2; exit 9; }' \
        'echo "stat::number_of_executed_units: 7" >&2' >"$stand_in"
    chmod +x "$stand_in"
done

cd "$scratch"
for build in "$scratch/build" build; do
    output=$("$repo/tools/run-fuzzers.sh" "$build" 1) || {
        echo "run-fuzzers.sh $build failed:" >&2
        printf '%s\n' "$output" >&2
        exit 1
    }
    for target in "${targets[@]}"; do
        grep -qx "$target: 7 inputs in 1 s, exit status 0" <<<"$output" || {
            echo "run-fuzzers.sh $build did not run $target:" >&2
            printf '%s\n' "$output" >&2
            exit 1
        }
    done
done

# A target that fails fails the script and shows its log, while the others,
# run beside it, still report their inputs.
broken=${targets[0]}
printf '%s\n' '#!/bin/sh' 'echo "stat::number_of_executed_units: 3" >&2' \
    'echo "==1== ERROR: a stand-in crash" >&2' 'exit 70' >"$scratch/build/tests/fuzz/${broken}_fuzz"
status=0
output=$("$repo/tools/run-fuzzers.sh" build 1) || status=$?
expected=("$broken: 3 inputs in 1 s, exit status 70")
for target in "${targets[@]:1}"; do
    expected+=("$target: 7 inputs in 1 s, exit status 0")
done
if ((status != 1)) || ! grep -q 'a stand-in crash' <<<"$output" ||
    [[ $(tail -n ${#targets[@]} <<<"$output") != "$(printf '%s\n' "${expected[@]}")" ]]; then
    echo "run-fuzzers.sh with a failing $broken exited with $status and printed:" >&2
    printf '%s\n' "$output" >&2
    exit 1
fi
echo "every target ran with an absolute and with a relative build folder, and a failing one failed the run"
