#!/bin/sh
# Remakes the real save states of the test cartridge with real emulators:
# FCEUX (a zlib and a raw state, through its Lua interface under a virtual X
# display) and the libretro Nestopia core (through our own minimal libretro
# host). Needs the Debian packages cc65, fceux, libretro-nestopia, xvfb, xauth
# and a C compiler.
#
#   tests/input/formats/make_real_states.sh [OUTPUT_FOLDER]
#
# The default folder is tests/input/formats/states, where the committed
# states live. After remaking them, check them against the pattern in
# cartridge/pattern.s before updating the expected files.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/states}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

ca65 -o "$work/pattern.o" "$here/cartridge/pattern.s"
ld65 -C "$here/cartridge/pattern.cfg" -o "$work/pattern.nes" "$work/pattern.o"

fceux=$(command -v fceux || echo /usr/games/fceux)
mkdir -p "$work/home"
HOME="$work/home" timeout 120 xvfb-run -a "$fceux" --no-config 1 --sound 0 --savestate 1 \
    --loadlua "$here/fceux_save.lua" "$work/pattern.nes" >"$work/fceux.log" 2>&1 || {
    cat "$work/fceux.log" >&2
    exit 1
}
cp "$work/home/.fceux/fcs/pattern.fc1" "$out/fceux-zlib_game14.fc1"
cp "$work/home/.fceux/fcs/pattern.fc2" "$out/fceux-raw_game15.fc2"

core=$(dpkg -L libretro-nestopia | grep '/nestopia_libretro\.so$' | head -n 1)
${CC:-cc} -std=c11 -O1 -o "$work/libretro_host" "$here/libretro_host.c" -ldl
(cd "$work" && ./libretro_host "$core" "$work/pattern.nes" 60 "$out/nestopia_game21.nst")

ls -l "$out"
