#!/bin/sh
# Remakes the save states of EmulatorJS's emscripten builds of RetroArch with
# the FCEUmm and Nestopia cores (the npm packages @emulatorjs/core-fceumm and
# @emulatorjs/core-nestopia), run under node by emulatorjs_host.cjs:
#
#   ejs-fceumm.state     RASTATE around the FCEUmm core's FCS sections
#   ejs-nestopia.state   RASTATE around the Nestopia core's NST chunks and the
#                        8 bytes the core has appended to them since 2024
#
#   tests/input/formats/make_emulatorjs_states.sh [OUTPUT_FOLDER [CARTRIDGE [QUILLORN_CLI]]]
#
# CARTRIDGE is "plant" (the default: states/today/planted/plant.nes, the
# cartridge of the committed states) or "pattern" (assembled from
# cartridge/pattern.s; needs cc65). Given a built quillorn-cli, each state is
# extracted with --emulator auto and its files compared with the expected
# files of that cartridge. Needs node, npm (network access to the registry),
# and 7zz (Debian's 7zip) for the packages' archives. The version is
# EMULATORJS_VERSION (4.2.3).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-remade-states}
cartridge=${2:-plant}
cli=${3:-}
version=${EMULATORJS_VERSION:-4.2.3}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

case $cartridge in
    plant) cp "$here/states/today/planted/plant.nes" "$work/game.nes" ;;
    pattern)
        ca65 -o "$work/pattern.o" "$here/cartridge/pattern.s"
        ld65 -C "$here/cartridge/pattern.cfg" -o "$work/game.nes" "$work/pattern.o"
        ;;
    *) echo "make_emulatorjs_states.sh: CARTRIDGE is plant or pattern" >&2; exit 2 ;;
esac

for core in fceumm nestopia; do
    mkdir -p "$work/$core"
    (cd "$work/$core" && npm pack --silent "@emulatorjs/core-$core@$version" >/dev/null &&
        tar xzf "emulatorjs-core-$core-$version.tgz" &&
        7zz x -y "package/$core-wasm.data" >/dev/null)
    node "$here/emulatorjs_host.cjs" "$work/$core/${core}_libretro.js" "$work/game.nes" \
        "$out/ejs-$core.state" 120
done

echo "EmulatorJS $version (RetroArch for the web) with FCEUmm and Nestopia, cartridge $cartridge:"
ls -l "$out"/ejs-*.state

[ -n "$cli" ] || exit 0
# shellcheck source=tests/input/formats/check_remade_states.sh
. "$here/check_remade_states.sh"
check_states "$out"/ejs-fceumm.state "$out"/ejs-nestopia.state
