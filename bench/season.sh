#!/usr/bin/env bash
# Times quillorn-cli season over a season of synthetic save states beside cat
# of the same files, pair by pair, then over the same season with a copy of
# each game whose rows disagree (every game refused after it was counted, the
# cost of taking them back out), and measures its peak memory (maximum
# resident set) over a small and over a very large season.
#
#   bench/season.sh [BUILD_DIR]      (default: build-bench, cmake --preset bench)
#
#   COUNT     save states of the timed season (2000)
#   BIG       save states of the large season, for memory alone (100000, every
#             one a game of its own: quillorn-gen's 33 teams and the game
#             numbers 0 to 99 make up to 105,600 distinct games)
#   SITE_MEMORY  save states of the season with --site, for its memory (10000)
#   EMULATOR  the layout quillorn-gen writes and season reads (nestopia)
#   RUNS      timed rounds (10)
#   SIZES     the sizes of distinct games timed at the end (1000 10000 100000)
#   SIZE_RUNS timed rounds of each size and of the refused season ten times
#             COUNT (5)
#
# Two ways are timed apart, each against cat of the same files: a book made
# in a new folder (the folder removed before each run, untimed), and a book
# that replaces the one the last run made (its four files each replaced,
# which waits for each to reach the disk). Each round runs season and cat
# one after the other, the next round in the other order; the ratio is taken
# pair by pair, within the round, and its median and spread (least and most)
# are given against the aim of 1.2x. Every file is read once before the first
# timed run, so both commands read from the page cache. The book with a
# league file (16 teams in four divisions, 16 games still to play: every
# outcome of them tried for the playoff marks) is timed against the book
# replaced, with the aim of 1.3x, and its site (divisions, playoff picture,
# games to play) against that book, with the aim of 2x. The book with its website (--site: a page
# for each game and each team) is timed against the book alone, with the aim
# of 2x, twice: both made in new folders, and both replacing the last run's
# (every page replaced, each waiting for its bytes to reach the disk). The
# large season needs BIG * 13.6 kB of disk in the temporary folder, the
# refused season of ten times COUNT games and their copies 20 * COUNT * 13.6 kB.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/paired.sh"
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
[[ -x /usr/bin/time ]] || { echo "season.sh: GNU time (/usr/bin/time) is needed" >&2; exit 2; }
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

# The timed commands, each after the words it is given (the timer).
season_new() { "$@" "$cli" season --emulator "$emulator" --output-dir "$work/book" ./* >/dev/null; }
season_replace() { "$@" "$cli" season --emulator "$emulator" --output-dir "$work/book" ./* >/dev/null; }
cat_all() { "$@" sh -c 'cat ./* > /dev/null'; }
# The book and its website (--site), both in new folders (the folders removed
# before each run by fresh, untimed), against the book alone.
season_site() { "$@" "$cli" season --emulator "$emulator" --output-dir "$work/book" --site "$work/site" ./* >/dev/null; }
# The same replacing the last run's book and site (every page replaced: each
# waits for its bytes to reach the disk), against the book replaced alone.
season_site_replace() { "$@" "$cli" season --emulator "$emulator" --output-dir "$work/book" --site "$work/site" ./* >/dev/null; }
# The season with a league file (written below), against the book without it.
season_league() { "$@" "$cli" season --emulator "$emulator" --league "$work/league.toml" --output-dir "$work/league-book" ./* >/dev/null; }
# Its site too (the divisions, the picture, the games to play), against its book alone.
season_league_site() { "$@" "$cli" season --emulator "$emulator" --league "$work/league.toml" --output-dir "$work/league-book" --site "$work/league-site" ./* >/dev/null; }
# The season and a disagreeing copy of each game (status 1: every game refused).
season_refused() { "$@" "$cli" season --emulator "$emulator" --output-dir "$work/book" ./* ../other/* >/dev/null 2>&1 || [ $? -le 1 ]; }
cat_refused() { "$@" sh -c 'cat ./* ../other/* > /dev/null'; }

# fresh FN: before a timed run of FN, untimed, the folders it makes anew removed.
fresh() {
    case $1 in
        season_new) rm -rf "$work/book" ;;
        season_site) rm -rf "$work/book" "$work/site" ;;
        season_league_site) rm -rf "$work/league-site" ;;
    esac
}

# paired NAME FN [CAT]: RUNS rounds of FN and CAT (cat_all), then the
# table's row and the aim.
paired() {
    local name=$1 fn=$2 cat=${3:-cat_all} r wmin wmed cmed kmed pmed plo phi
    : >"$work/$fn.log"
    : >"$work/cat.$fn.log"
    fresh "$fn"
    "$fn"  # the warm-up: and for a replace, the book it replaces
    for ((r = 1; r <= runs; r++)); do
        if ((r % 2)); then
            fresh "$fn"
            timed_run "$work/$fn.log" "$fn"
            fresh "$cat"
            timed_run "$work/cat.$fn.log" "$cat"
        else
            fresh "$cat"
            timed_run "$work/cat.$fn.log" "$cat"
            fresh "$fn"
            timed_run "$work/$fn.log" "$fn"
        fi
    done
    read -r wmin wmed _ < <(log_stats "$work/$fn.log" 1)
    read -r _ cmed _ < <(log_stats "$work/$fn.log" 2)
    read -r _ kmed _ < <(log_stats "$work/cat.$fn.log" 1)
    read -r pmed plo phi < <(paired_ratios "$work/$fn.log" "$work/cat.$fn.log" 1)
    awk -v l="$name" -v a="$wmin" -v b="$wmed" -v c="$cmed" -v k="$kmed" -v m="$pmed" -v lo="$plo" -v hi="$phi" \
        'BEGIN {printf "| %-34s | %8.3fs | %8.3fs | %7.2fs | %8.3fs | %5.2fx (%4.2f-%4.2f) |\n", l, a, b, c, k, m, lo, hi}'
    echo "$pmed $plo $phi" >"$work/$fn.ratio"
}

echo "== $count save states ($emulator), one call of quillorn-cli season, $runs rounds against cat"
"$gen" season --emulator "$emulator" --count "$count" --dir "$work/season"
cd "$work/season"
cat ./* >/dev/null
echo
printf '| %-34s | %9s | %9s | %8s | %9s | %18s |\n' command "wall min" "wall med" "cpu med" "cat med" "/ cat (pairs)"
printf '| %-34s | %9s | %9s | %8s | %9s | %18s |\n' --- ---: ---: ---: ---: ---:
paired "season, book in a new folder" season_new
paired "season, book replaced" season_replace
# Another seed: the same games (numbers and teams), other rows.
"$gen" season --emulator "$emulator" --count "$count" --seed 2 --dir "$work/other"
paired "season and disagreeing copies" season_refused cat_refused
rm -rf "$work/other"
paired "season and its site (/ book)" season_site season_new
paired "site replaced (/ book replaced)" season_site_replace season_replace
# A league file: quillorn-gen's sixteen teams in two conferences of two
# divisions; the games of weeks 97 to 99 between teams that its first 2,000
# games never pair (16 of them) are still to play, every outcome tried.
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
paired "season with a league file" season_league season_replace
paired "league's season and its site" season_league_site season_league
echo
read -r m lo hi <"$work/season_new.ratio"
aim_line "season of $count games, new folder, against cat" "$m" "$lo" "$hi" 1.2
read -r m lo hi <"$work/season_replace.ratio"
aim_line "season of $count games, book replaced, against cat" "$m" "$lo" "$hi" 1.2
read -r m lo hi <"$work/season_refused.ratio"
aim_line "season of $count games and $count disagreeing copies, against cat" "$m" "$lo" "$hi" 1.2
read -r m lo hi <"$work/season_site.ratio"
aim_line "season of $count games with its site, against the book alone" "$m" "$lo" "$hi" 2
read -r m lo hi <"$work/season_site_replace.ratio"
aim_line "season of $count games with its site replaced, against the book replaced" "$m" "$lo" "$hi" 2
read -r m lo hi <"$work/season_league.ratio"
aim_line "season of $count games with a league file, against the book without" "$m" "$lo" "$hi" 1.3
read -r m lo hi <"$work/season_league_site.ratio"
aim_line "league's season of $count games with its site, against its book alone" "$m" "$lo" "$hi" 2
cd "$work"
small=$(peak "$work/season")
rm -rf "$work/season" "$work/book" "$work/site"

echo "== $big save states ($emulator): peak memory"
"$gen" season --emulator "$emulator" --count "$big" --teams 33 --dir "$work/big"
large=$(peak "$work/big")
(cd "$work/book" && wc -c standings.csv players.csv games.csv season.html)
site_memory=${SITE_MEMORY:-10000}
echo "== $site_memory save states ($emulator) with --site: peak memory"
"$gen" season --emulator "$emulator" --count "$site_memory" --teams 33 --dir "$work/sited"
sited=$(cd "$work/sited" && /usr/bin/time -f '%M' "$cli" season --emulator "$emulator" \
    --output-dir "$work/book" --site "$work/site" ./* 2>&1 >/dev/null | tail -1)
rm -rf "$work/sited" "$work/site"
awk -v p="$sited" -v n="$site_memory" 'BEGIN {
    printf "aim: the site of %d games under 128 MiB: %s (%.1f MiB)\n", n, (p < 128 * 1024 ? "yes" : "NO"), p / 1024 }'
awk -v s="$small" -v l="$large" -v c="$count" -v b="$big" 'BEGIN {
    printf "aim: season peak memory under 64 MiB: %s (%.1f MiB over %d save states, %.1f MiB over %d)\n",
        (l < 64 * 1024 ? "yes" : "NO"), s / 1024, c, l / 1024, b }'

# The season at each size of SIZES (distinct games: quillorn-gen's 33 teams),
# the book in a new folder against cat of the same files, pair by pair in
# SIZE_RUNS rounds, each against the aim of 1.2x; then the refused season at
# ten times COUNT (every game and a disagreeing copy of it) against cat, and
# its time per input against that of the refused season of COUNT above:
# refusals cost in proportion when it is no more than 1.2 times as much.
sizes=${SIZES:-1000 10000 100000}
size_runs=${SIZE_RUNS:-5}
echo "== the season at each size ($sizes distinct games), $size_runs rounds against cat"
echo
printf '| %-34s | %9s | %9s | %8s | %9s | %18s |\n' command "wall min" "wall med" "cpu med" "cat med" "/ cat (pairs)"
printf '| %-34s | %9s | %9s | %8s | %9s | %18s |\n' --- ---: ---: ---: ---: ---:
runs_before=$runs
runs=$size_runs
size_aims=()
for n in $sizes; do
    rm -rf "$work/season" "$work/book"
    "$gen" season --emulator "$emulator" --count "$n" --teams 33 --dir "$work/season"
    cd "$work/season"
    cat ./* >/dev/null
    paired "season of $n games, new folder" season_new
    read -r m lo hi <"$work/season_new.ratio"
    peak_kib=$(sort -g -k3 "$work/season_new.log" | tail -n 1 | cut -d' ' -f3)
    size_aims+=("$(aim_line "season of $n distinct games, new folder, against cat" "$m" "$lo" "$hi" 1.2)")
    size_aims+=("$(awk -v p="$peak_kib" -v n="$n" 'BEGIN {
        printf "aim: season of %d distinct games, peak memory under 64 MiB: %s (%.1f MiB)\n",
            n, (p < 64 * 1024 ? "yes" : "NO"), p / 1024 }')")
    cd "$work"
done
rm -rf "$work/season" "$work/book"
refused_small=$(log_stats "$work/season_refused.log" 1 | cut -d' ' -f2)
many=$((count * 10))
"$gen" season --emulator "$emulator" --count "$many" --teams 33 --dir "$work/season"
"$gen" season --emulator "$emulator" --count "$many" --teams 33 --seed 2 --dir "$work/other"
cd "$work/season"
cat ./* ../other/* >/dev/null
paired "$many games and disagreeing copies" season_refused cat_refused
cd "$work"
rm -rf "$work/season" "$work/other" "$work/book"
runs=$runs_before
echo
printf '%s\n' "${size_aims[@]}"
read -r m lo hi <"$work/season_refused.ratio"
aim_line "season of $many games and $many disagreeing copies, against cat" "$m" "$lo" "$hi" 1.2
refused_large=$(log_stats "$work/season_refused.log" 1 | cut -d' ' -f2)
awk -v s="$refused_small" -v l="$refused_large" -v a="$count" -v b="$many" 'BEGIN {
    r = (l / (2 * b)) / (s / (2 * a))
    printf "aim: refused games in proportion, the time per input of %d games and their copies within 1.2x of that of %d: %s (%.1f us against %.1f us, %.2fx)\n",
        b, a, (r <= 1.2 ? "yes" : "NO"), l / (2 * b) * 1e6, s / (2 * a) * 1e6, r }'
