#!/usr/bin/env bash
# Every figure of bench/ against its aim, in one run: the batches of
# batch.sh on disk (the temporary folder's file system) and in memory
# (tmpfs, /dev/shm), then season.sh (its sizes, refusals and memory), then
# the page's figures by web_bench.py where the page is built and Chromium is
# there; their tables as they go, and at the end every "aim:" line of them
# together, with the machine's load before and after.
#
#   bench/aims.sh [BUILD_DIR]        (default build-bench)
#
# The environment of batch.sh and season.sh (RUNS, COUNT, REAL_COUNT, CASES,
# BIG, SIZES...) passes through; SHM the folder in memory (/dev/shm); PAGE
# the built page (build-web/quillorn.html, made by scripts/build-web.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
shm=${SHM:-/dev/shm}
page=${PAGE:-$(cd "$here/.." && pwd)/build-web/quillorn.html}
log=$(mktemp)
trap 'rm -rf "$log" "$shm/quillorn-aims.$$"' EXIT
load() { cut -d' ' -f1-3 /proc/loadavg; }
load_before=$(load)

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

# The page: only where it is built and Debian's Chromium, its driver and
# Selenium are there; said so where they are not.
missing=""
[[ -f $page ]] || missing="no built page ($page: scripts/build-web.sh)"
if [[ -z $missing ]]; then
    command -v chromium >/dev/null && command -v chromedriver >/dev/null ||
        missing="no chromium or chromedriver"
fi
# (Debian's python3-selenium is the system Python's, which another python3
# first on PATH may not see.)
py=/usr/bin/python3
[[ -x $py ]] || py=python3
if [[ -z $missing ]]; then
    "$py" -c 'import selenium' 2>/dev/null || missing="no python3-selenium"
fi
echo "=== the page"
if [[ -z $missing ]]; then
    web_log=$(mktemp)
    "$py" "$here/web_bench.py" --page "$page" --gen "$build/bin/quillorn-gen" \
        --core-bench "$build/bin/quillorn_core_bench" | tee "$web_log"
    cat "$web_log" >>"$log"
    grep -q '^aim:' "$web_log" ||
        echo "aim: the page's figures: in web_bench.py's tables above, which give no aim: lines" |
        tee -a "$log"
    rm -f "$web_log"
else
    echo "aim: the page's figures: not measured, $missing" | tee -a "$log"
fi

echo
echo "=== every aim ($(nproc) processors, $(uname -sr); load average $load_before before, $(load) after)"
grep '^aim:' "$log"
