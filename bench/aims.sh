#!/usr/bin/env bash
# Every figure of bench/ against its aim, in one run: the batches of
# batch.sh on disk (the temporary folder's file system) and in memory
# (tmpfs, /dev/shm), then season.sh, then web_bench.py where the page is
# built; their tables as they go, and at the end every "aim:" line of them
# together.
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
# The page, where it is built (scripts/build-web.sh) beside quillorn-gen.
page=$here/../build-web/quillorn.html
gen=$here/../build/bin/quillorn-gen
if [[ -f $page && -x $gen ]]; then
    echo "=== the page"
    /usr/bin/python3 "$here/web_bench.py" --page "$page" --gen "$gen" \
        --core-bench "$build/bin/quillorn_core_bench" | tee -a "$log"
else
    echo "no build-web/quillorn.html or build/bin/quillorn-gen: the page is left out" | tee -a "$log"
fi

echo
echo "=== every aim ($(nproc) processors, $(uname -sr))"
grep '^aim:' "$log"
