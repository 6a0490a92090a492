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
#   EMULATOR  the layout quillorn-gen writes and season reads (nestopia)
#   RUNS      timed runs of each command (10)
#
# The same season is then timed with a league file (16 teams in two
# conferences of two divisions, 16 games still to play: every outcome of
# them tried for the playoff marks) beside the book without it.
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

echo "== the same $count save states with a league file, beside the book without it"
# quillorn-gen's sixteen teams; the games of weeks 97 to 99 between teams that
# its first 2,000 games never pair are still to play.
cat > "$work/league.toml" <<'TOML'
name = "Bench League"
playoff_teams = 4
[[conference]]
name = "East"
  [[conference.division]]
  teams = ["NYG", "DAL", "PHI", "WAS"]
  [[conference.division]]
  teams = ["CHI", "DET", "GB", "MIN"]
[[conference]]
name = "West"
  [[conference.division]]
  teams = ["SF", "LA", "NO", "ATL"]
  [[conference.division]]
  teams = ["BUF", "MIA", "NE", "NYJ"]
[[week]]
number = 97
games = [["PHI", "WAS"], ["CHI", "DET"], ["GB", "MIN"], ["SF", "LA"], ["NO", "ATL"],
         ["BUF", "MIA"], ["NE", "NYJ"]]
[[week]]
number = 98
games = [["PHI", "CHI"], ["WAS", "DET"], ["GB", "SF"], ["MIN", "LA"], ["NO", "BUF"],
         ["ATL", "MIA"], ["NE", "NYJ"]]
[[week]]
number = 99
games = [["PHI", "MIN"], ["WAS", "GB"]]
TOML
without="'$cli' season --emulator $emulator --output-dir '$work/book' ./* > /dev/null"
with="'$cli' season --emulator $emulator --league '$work/league.toml' --output-dir '$work/league-book' ./* > /dev/null"
if command -v farm-bench > /dev/null; then
    (cd "$work/season" && farm-bench -n "$runs" --vs "sh -c \"$without\"" -- sh -c "$with")
else
    for i in $(seq "$runs"); do
        (cd "$work/season" &&
            /usr/bin/time -f "league  %e s wall, %U s user, %S s system" sh -c "$with" &&
            /usr/bin/time -f "without %e s wall, %U s user, %S s system" sh -c "$without")
    done
fi
rm -rf "$work/season" "$work/book" "$work/league-book"

echo "== $big save states ($emulator): peak memory"
"$gen" season --emulator "$emulator" --count "$big" --teams 33 --dir "$work/big"
echo "peak memory over $big save states: $(peak "$work/big") KiB"
(cd "$work/book" && wc -c standings.csv players.csv games.csv season.html)
