#!/usr/bin/env bash
# Every figure of bench/ against its aim, in one run: the batches of
# batch.sh on disk (the temporary folder's file system) and in memory
# (tmpfs, /dev/shm), then season.sh; their tables as they go, and at the end
# every "aim:" line of them together.
#
#   bench/aims.sh [BUILD_DIR]        (default build-bench)
#
# The environment of batch.sh and season.sh (RUNS, COUNT, REAL_COUNT, CASES,
# BIG...) passes through; SHM the folder in memory (/dev/shm).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
shm=${SHM:-/dev/shm}
log=$(mktemp)
trap 'rm -rf "$log" "$shm/quillorn-aims.$$"' EXIT

echo "=== batches on disk"
"$here/batch.sh" "$build" | tee -a "$log"
if [[ -d $shm && -w $shm ]]; then
    echo "=== batches in memory ($shm)"
    WORK=$shm/quillorn-aims.$$ "$here/batch.sh" "$build" | tee -a "$log"
else
    echo "no writable $shm: the batches in memory are left out" | tee -a "$log"
fi
echo "=== the season book"
"$here/season.sh" "$build" | tee -a "$log"

echo
echo "=== every aim ($(nproc) processors, $(uname -sr))"
grep '^aim:' "$log"
