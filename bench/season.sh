#!/usr/bin/env bash
# Times quillorn-cli season over a season of synthetic save states beside cat
# of the same files, and measures its peak memory (maximum resident set) over
# a small and over a very large season.
#
#   bench/season.sh [BUILD_DIR]      (default: build-bench, cmake --preset bench)
#
#   COUNT     save states of the timed season (2000)
#   BIG       save states of the large season, for memory alone (100000, every
#             one a game of its own: quillorn-gen's 33 teams and the game
#             numbers 0 to 99 make up to 105,600 distinct games)
#   SITE_MEMORY  save states of the season with --site, for its memory (10000)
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

echo "== $count save states ($emulator), one call of quillorn-cli season"
"$gen" season --emulator "$emulator" --count "$count" --dir "$work/season"
cat "$work"/season/* > /dev/null
if command -v farm-bench > /dev/null; then
    (cd "$work/season" && farm-bench -n "$runs" --vs "sh -c 'cat ./* > /dev/null'" -- \
        sh -c "'$cli' season --emulator $emulator --output-dir '$work/book' ./* > /dev/null")
else
    for i in $(seq "$runs"); do
        (cd "$work/season" &&
            /usr/bin/time -f "season %e s wall, %U s user, %S s system" \
                "$cli" season --emulator "$emulator" --output-dir "$work/book" ./* > /dev/null &&
            /usr/bin/time -f "cat    %e s wall, %U s user, %S s system" \
                sh -c 'cat ./* > /dev/null')
    done
fi
echo "peak memory over $count save states: $(peak "$work/season") KiB"

# The book with its website (--site, a new folder each run) against the book
# alone, in turns, pair by pair.
echo "== $count save states: the book and its site (--site) against the book alone"
if command -v farm-bench > /dev/null; then
    (cd "$work/season" && farm-bench -n "$runs" \
        --vs "sh -c '\"$cli\" season --emulator $emulator --output-dir \"$work/book\" ./* > /dev/null'" -- \
        sh -c "rm -rf '$work/site' && '$cli' season --emulator $emulator --output-dir '$work/book' --site '$work/site' ./* > /dev/null")
else
    for i in $(seq "$runs"); do
        rm -rf "$work/site"
        (cd "$work/season" &&
            /usr/bin/time -f "site  %e s wall, %U s user, %S s system" \
                "$cli" season --emulator "$emulator" --output-dir "$work/book" --site "$work/site" \
                ./* > /dev/null &&
            /usr/bin/time -f "book  %e s wall, %U s user, %S s system" \
                "$cli" season --emulator "$emulator" --output-dir "$work/book" ./* > /dev/null)
    done
fi
rm -rf "$work/season" "$work/book" "$work/site"

# SITE_MEMORY games (10000) with --site: the box scores kept, the pages made
# one at a time.
site_memory=${SITE_MEMORY:-10000}
echo "== $site_memory save states with --site: peak memory"
"$gen" season --emulator "$emulator" --count "$site_memory" --teams 33 --dir "$work/sited"
n=$(cd "$work/sited" && /usr/bin/time -f '%M' "$cli" season --emulator "$emulator" \
    --output-dir "$work/book" --site "$work/site" ./* 2>&1 >/dev/null | tail -1)
echo "peak memory over $site_memory save states with --site: $n KiB"
rm -rf "$work/sited" "$work/book" "$work/site"

echo "== $big save states ($emulator): peak memory"
"$gen" season --emulator "$emulator" --count "$big" --teams 33 --dir "$work/big"
echo "peak memory over $big save states: $(peak "$work/big") KiB"
(cd "$work/book" && wc -c standings.csv players.csv games.csv season.html)
