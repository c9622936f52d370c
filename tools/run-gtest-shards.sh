#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a GoogleTest program split into SHARDS processes side by side (the
# program's own sharding: GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX), so that
# tests that run slowly under a sanitizer share the machine's cores. Fails
# when any shard fails, and then prints that shard's output; prints each
# shard's tally either way.
#
#   tools/run-gtest-shards.sh SHARDS PROGRAM [ARGUMENT...]
set -euo pipefail

shards=${1:?usage: run-gtest-shards.sh SHARDS PROGRAM [ARGUMENT...]}
shift
(($# >= 1)) || { echo "usage: run-gtest-shards.sh SHARDS PROGRAM [ARGUMENT...]" >&2; exit 2; }
logs=$(mktemp -d "${TMPDIR:-/tmp}/zorvel-shards-XXXXXX")
trap 'rm -rf "$logs"' EXIT

pids=()
for ((index = 0; index < shards; ++index)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$index "$@" >"$logs/$index.log" 2>&1 &
    pids+=($!)
done

failed=0
for ((index = 0; index < shards; ++index)); do
    status=0
    wait "${pids[index]}" || status=$?
    tally=$(grep -E '^\[  (PASSED|FAILED)  \] [0-9]+ tests?[,.]' "$logs/$index.log" | tr '\n' ' ')
    echo "shard $((index + 1)) of $shards: exit status $status ${tally:-(no tally)}"
    if ((status != 0)); then
        failed=1
        echo "== the output of shard $((index + 1)):"
        cat "$logs/$index.log"
    fi
done
exit "$failed"
