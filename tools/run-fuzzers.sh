#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target of a ZORVEL_FUZZ build for a bounded time, all of
# them at once (each is one process on one core), each starting from its
# committed seed corpus (copied, so the committed one stays as it is). A crash, a hang (-timeout), a leak or a sanitizer report makes the
# target, and this script, fail; the input that did it is kept in the work
# folder. Prints the inputs each target ran.
#
# Usage: tools/run-fuzzers.sh BUILD_DIR [SECONDS_PER_TARGET] [WORK_DIR]
set -euo pipefail

# The folders are named relative to where the script is called from, and may
# be absolute; both are made absolute before the script moves to the top of
# the repository, and each target runs inside its own work folder.
build=$(realpath -m -- "${1:?usage: run-fuzzers.sh BUILD_DIR [SECONDS] [WORK_DIR]}")
seconds=${2:-60}
work=$(realpath -m -- "${3:-$build/fuzz-work}")
cd "$(dirname "$0")/.."
targets=(profile_reader filter_round_trip name_pattern command_line set_path path_bytes)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One target's run, in its own work folder; its exit status goes to a file,
# since the targets run side by side, each on a core of its own.
fuzz_one() {
    local target=$1 corpus=$work/$1/corpus status=0
    rm -rf "$work/$target"
    mkdir -p "$corpus"
    cp tests/fuzz/corpus/"$target"/* "$corpus"/
    # Inputs up to 8 kB, so that long names meet patterns of many stars; any
    # single input taking 10 s counts as a hang.
    (cd "$work/$target" &&
        "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 \
            -max_len=8192 -rss_limit_mb=2048 -print_final_stats=1 corpus) >"$work/$target/log.txt" 2>&1 ||
        status=$?
    echo "$status" >"$work/$target/status"
}

for target in "${targets[@]}"; do
    fuzz_one "$target" &
done
wait

failed=0
summary=()
for target in "${targets[@]}"; do
    log=$work/$target/log.txt
    status=$(cat "$work/$target/status" 2>/dev/null || echo '?')
    units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" 2>/dev/null)
    summary+=("$target: ${units:-?} inputs in ${seconds} s, exit status $status")
    if [[ $status != 0 ]]; then
        failed=1
        echo "== $target failed; the end of its log ($log):"
        tail -n 40 "$log"
    fi
done

printf '%s\n' "${summary[@]}"
exit "$failed"
