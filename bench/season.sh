#!/usr/bin/env bash
# Times quillorn-cli season over a season of synthetic save states beside cat
# of the same files, then over the same season with a copy of each game
# whose rows disagree (every game refused after it was counted, the cost of
# taking them back out), and measures its peak memory (maximum resident set)
# over a small and over a very large season.
#
#   bench/season.sh [BUILD_DIR]      (default: build-bench, cmake --preset bench)
#
#   COUNT     save states of the timed season (2000)
#   BIG       save states of the large season, for memory alone (100000, every
#             one a game of its own: quillorn-gen's 33 teams and the game
#             numbers 0 to 99 make up to 105,600 distinct games)
#   EMULATOR  the layout quillorn-gen writes and season reads (nestopia)
#   RUNS      timed runs of each command (10)
#
# The timing uses farm-bench when it is installed (season and cat in turn,
# with their ratio pair by pair), else /usr/bin/time. Every file is read once
# before the first timed run, so both commands read from the page cache. The
# large season needs BIG * 13.6 kB of disk in the temporary folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
cli=$build/bin/quillorn-cli
gen=$build/bin/quillorn-gen
count=${COUNT:-2000}
big=${BIG:-100000}
emulator=${EMULATOR:-nestopia}
runs=${RUNS:-10}
[ -x "$cli" ] && [ -x "$gen" ] || {
    echo "no $cli or $gen: cmake --preset bench && cmake --build --preset bench" >&2
    exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A season's paths on one command line: more room for them than the usual 2 MB.
ulimit -s 65536 2>/dev/null || true

peak() {  # the peak memory of one call of season over the files of folder $1
    local dir=$1 n
    n=$(cd "$dir" && /usr/bin/time -f '%M' "$cli" season --emulator "$emulator" \
        --output-dir "$work/book" ./* 2>&1 >/dev/null | tail -1)
    echo "$n"
}

# Times season over the files of the folders given (relative to $work),
# beside cat of the same files; a book that refuses games (status 1) is timed
# as any other.
timed() {
    local files=("${@/#/./}")
    files=("${files[@]/%//*}")
    (cd "$work" && cat ${files[*]} > /dev/null)
    if command -v farm-bench > /dev/null; then
        (cd "$work" && farm-bench -n "$runs" --vs "sh -c 'cat ${files[*]} > /dev/null'" -- \
            sh -c "'$cli' season --emulator $emulator --output-dir '$work/book' ${files[*]} > /dev/null 2>&1; test \$? -le 1")
    else
        for i in $(seq "$runs"); do
            (cd "$work" &&
                /usr/bin/time -f "season %e s wall, %U s user, %S s system" \
                    sh -c "'$cli' season --emulator $emulator --output-dir '$work/book' ${files[*]} > /dev/null 2>&1; test \$? -le 1" &&
                /usr/bin/time -f "cat    %e s wall, %U s user, %S s system" \
                    sh -c "cat ${files[*]} > /dev/null")
        done
    fi
}

echo "== $count save states ($emulator), one call of quillorn-cli season"
"$gen" season --emulator "$emulator" --count "$count" --dir "$work/season"
timed season
echo "== the same $count and a copy of each game whose rows disagree (every game refused)"
# Another seed: the same games (numbers and teams), other rows.
"$gen" season --emulator "$emulator" --count "$count" --seed 2 --dir "$work/other"
timed season other
rm -rf "$work/other"
echo "peak memory over $count save states: $(peak "$work/season") KiB"
rm -rf "$work/season" "$work/book"

echo "== $big save states ($emulator): peak memory"
"$gen" season --emulator "$emulator" --count "$big" --teams 33 --dir "$work/big"
echo "peak memory over $big save states: $(peak "$work/big") KiB"
(cd "$work/book" && wc -c standings.csv players.csv games.csv season.html)
