#!/usr/bin/env bash
# A small season, worked out twice: by quillorn-cli season from a mix of save
# states, a team file of a game also given as a save state, and a combined
# file; and by expected_book.py from quillorn-gen's own rows of each game.
# Both must give the committed golden files, byte for byte (points read as
# the binary-coded decimal the game keeps them in). (Seed 2 gives two
# teams of one win percentage, told apart by their point difference.) The
# page, season.html, is compared with its golden copy as it stands.
#
#   golden_season_test.sh QUILLORN_CLI QUILLORN_GEN
set -euo pipefail
cli=$1 gen=$2
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

"$gen" league --emulator nestopia --seed 2 --dir league
# Games 28 to 30 only through a combined file, as extract writes it.
"$cli" extract --emulator nestopia --combined late league/game28.st0 league/game29.st0 \
    league/game30.st0 > /dev/null
states=(league/game0[1-9].st0 league/game1?.st0 league/game2[0-7].st0)

status=0
"$cli" season --emulator nestopia --output-dir book "${states[@]}" \
    league/expected/game04_team.txt late_player.txt late_team.txt > listed 2> told || status=$?
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$status" = 0 ] || { cat told >&2; fail "exit status $status"; }
[ ! -s told ] || { cat told >&2; fail "messages on standard error"; }
printf 'book/standings.csv\nbook/players.csv\nbook/games.csv\nbook/season.html\n' | cmp - listed ||
    fail "the paths listed"

mkdir worked
python3 "$here/expected_book.py" worked league/expected/*_player.txt league/expected/*_team.txt
for file in standings.csv players.csv games.csv; do
    cmp worked/$file "$here/golden/$file" || fail "$file worked out from the rows is not the golden one"
    cmp book/$file "$here/golden/$file" || {
        diff worked/$file book/$file >&2 || true
        fail "$file of quillorn-cli season"
    }
done
grep -q '30 games counted, from 30 files' book/season.html || fail "the page's count of games"
cmp book/season.html "$here/golden/season.html" || fail "season.html is not the golden one"
echo "golden season: standings.csv, players.csv and games.csv as worked out"
