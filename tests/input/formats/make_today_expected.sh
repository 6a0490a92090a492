#!/bin/sh
# Writes the expected player and team files of the save states in
# states/today/ from the bytes the test cartridge planted, independently of the
# format readers: a flat image laid out at Nesticle's fixed offsets (work RAM
# at 0, CPU RAM at 8192, the name tables' page 0 at 19719) holds the planted
# bytes and zeros elsewhere, and quillorn-gen's own printf renderer prints the
# files of that image as if it were read from each state's name (the name
# gives the game number).
#
#   tests/input/formats/make_today_expected.sh BUILD_DIR
set -eu

here=$(cd "$(dirname "$0")" && pwd)
gen=${1:?usage: make_today_expected.sh BUILD_DIR}/bin/quillorn-gen
planted=$here/states/today/planted
out=$here/expected/today
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

image=$work/planted.sta
head -c 26900 /dev/zero >"$image"
put() {  # put FILE OFFSET [SKIP COUNT]
    dd if="$1" of="$image" bs=1 seek="$2" skip="${3:-0}" ${4:+count=$4} conv=notrunc status=none
}
put "$planted/wram_6400.bin" $((0x400))
put "$planted/wram_7f80.bin" $((0x1F80))
put "$planted/ram_0390.bin" $((8192 + 0x390))
put "$planted/names.bin" $((19719 + 0x1A2)) 0 3
put "$planted/names.bin" $((19719 + 0x1C2)) 3 3

mkdir -p "$out"
for state in "$here"/states/today/*; do
    [ -f "$state" ] || continue
    name=$(basename "$state")
    "$gen" render --emulator nesticle --path "$name" --expect-dir "$work/e" "$image"
    cp "$work/e/player.txt" "$out/${name}_player.txt"
    cp "$work/e/team.txt" "$out/${name}_team.txt"
done
ls "$out"
