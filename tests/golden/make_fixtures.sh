#!/usr/bin/env bash
# Remakes the golden save states and their expected files, and the examples.
#   tests/golden/make_fixtures.sh [path/to/quillorn-gen]
# Each case: a save state made by quillorn-gen, and beside it, for the full
# and the partial profile, the exact player.txt and team.txt it must give.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
gen=${1:-$top/build/bin/quillorn-gen}

# name emulator file size seed team1 team2
make_case() {
    local name=$1 emulator=$2 file=$3 size=$4 seed=$5 team1=$6 team2=$7
    local dir=$here/$name
    rm -rf "$dir"
    mkdir -p "$dir"
    for variant in full partial; do
        local flag=
        [ "$variant" = partial ] && flag=--partial
        "$gen" state --emulator "$emulator" $flag --size "$size" --seed "$seed" \
            --team1 "$team1" --team2 "$team2" --expect-dir "$dir/$variant" "$dir/$file"
    done
}

make_case nesticle nesticle week03.sta 26900 3 NYG DAL
make_case nestopia nestopia week12.nst 13600 12 'SF' 'LA\x00X'
make_case virtuanes virtuanes game07.st0 25444 7 BUF MIA
# A cartridge without battery: VirtuaNES keeps the data elsewhere.
make_case virtuanes-17252 virtuanes game09.st1 17252 9 KC DEN
# Ends inside team 2's statistics: the rest reads as missing bytes.
make_case truncated nestopia week05.nst 6142 5 CHI GB

# The bundled examples: one save state per emulator.
mkdir -p "$top/examples"
"$gen" state --emulator nesticle --seed 101 --team1 NYG --team2 DAL "$top/examples/week01.sta"
"$gen" state --emulator nestopia --seed 102 --team1 SF --team2 CHI "$top/examples/week02.nst"
"$gen" state --emulator virtuanes --seed 103 --team1 BUF --team2 MIA "$top/examples/week03.st0"
