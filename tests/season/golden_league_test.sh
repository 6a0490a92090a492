#!/usr/bin/env bash
# A league's season, worked out twice: by quillorn-cli season --league from
# the 83 save states of a twelve-team league's 14 weeks (the save state of a
# week-14 game left out: the league file enters its result, and a forfeit
# in place of a counted week-7 game), and by expected_book.py --league from
# quillorn-gen's own rows of each game. Both must give the committed golden
# files, byte for byte: the standings by division with the tie-breakers,
# seeds, marks from every outcome of the 12 games still to play, streaks
# and last fives; the players, the results (with the entered ones) and the
# leaders. The page, season.html, is compared with its golden copy as it
# stands.
#
#   golden_league_test.sh QUILLORN_CLI QUILLORN_GEN
set -euo pipefail
cli=$1 gen=$2
here=$(cd "$(dirname "$0")" && pwd)
golden=$here/golden_league
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

"$gen" weeks --emulator nestopia --seed 3 --dir league
states=()
rows=()
for state in league/*.st0; do
    name=$(basename "$state" .st0)
    [ "$name" = LA-GB_wk14 ] && continue
    states+=("$state")
    rows+=("league/expected/${name}_player.txt" "league/expected/${name}_team.txt")
done
[ ${#states[@]} = 83 ] || { echo "FAIL: ${#states[@]} save states made" >&2; exit 1; }

status=0
"$cli" season --emulator nestopia --league "$golden/league.toml" --output-dir book \
    "${states[@]}" > listed 2> told || status=$?
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$status" = 0 ] || { cat told >&2; fail "exit status $status"; }
printf '%s\n' "quillorn-cli: warning: game 7 PHI-NO: the result the league file enters (forfeit) takes the place of the one counted" |
    cmp - told || { cat told >&2; fail "the messages on standard error"; }
printf 'book/standings.csv\nbook/players.csv\nbook/games.csv\nbook/leaders.csv\nbook/season.html\n' |
    cmp - listed || fail "the paths listed"

mkdir worked
python3 "$here/expected_book.py" worked --league "$golden/league.toml" "${rows[@]}"
for file in standings.csv players.csv games.csv leaders.csv; do
    cmp worked/$file "$golden/$file" || fail "$file worked out from the rows is not the golden one"
    cmp book/$file "$golden/$file" || {
        diff worked/$file book/$file >&2 || true
        fail "$file of quillorn-cli season --league"
    }
done
page=book/season.html
grep -q '<title>Bayou League 2026</title>' $page || fail "the page's title"
grep -q 'Through week 14\.' $page || fail "the week the page is through"
grep -q 'entered by the league: forfeit' $page || fail "the forfeit on the page"
grep -q 'Found from every way the games still to play can end' $page || fail "how the marks were found"
for id in standings playoffs weeks leaders charts totals; do
    grep -q "<section id=\"$id\">" $page || fail "the page's $id"
done
cmp $page "$golden/season.html" || fail "season.html is not the golden one"
echo "golden league: standings.csv, players.csv, games.csv and leaders.csv as worked out"
