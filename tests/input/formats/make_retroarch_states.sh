#!/bin/sh
# Remakes RetroArch save states of a test cartridge with Debian's RetroArch
# 1.14 and its Nestopia core, run headless (null video, audio and input
# drivers; 120 frames, then RetroArch's own auto-save on exit):
#
#   ra-nestopia-raw.state.auto    save-state compression off: RASTATE around
#                                 the core's NST chunks
#   ra-nestopia-rzip.state.auto   compression on (RetroArch's default): RZIP
#                                 around the same
#
#   tests/input/formats/make_retroarch_states.sh [OUTPUT_FOLDER [CARTRIDGE [QUILLORN_CLI]]]
#
# CARTRIDGE is "pattern" (the default: assembled from cartridge/pattern.s, as
# make_real_states.sh does) or "plant" (states/today/planted/plant.nes, the
# cartridge of the committed states of today's emulators). Given a built
# quillorn-cli, each state made is extracted with --emulator auto and its
# files compared with the committed expected files of that cartridge
# (expected/nestopia_game21.nst_* or expected/today/ra-nestopia-*). Needs the
# Debian packages retroarch and libretro-nestopia, and cc65 for "pattern".
# The other states of today's emulators are committed as they were made (see
# docs/formats.md); the format tests never run this script.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-remade-states}
cartridge=${2:-pattern}
cli=${3:-}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

case $cartridge in
    pattern)
        ca65 -o "$work/pattern.o" "$here/cartridge/pattern.s"
        ld65 -C "$here/cartridge/pattern.cfg" -o "$work/game.nes" "$work/pattern.o"
        ;;
    plant) cp "$here/states/today/planted/plant.nes" "$work/game.nes" ;;
    *) echo "make_retroarch_states.sh: CARTRIDGE is pattern or plant" >&2; exit 2 ;;
esac

core=$(dpkg -L libretro-nestopia | grep '/nestopia_libretro\.so$' | head -n 1)
retroarch=$(command -v retroarch || echo /usr/games/retroarch)
for compression in raw rzip; do
    home=$work/home-$compression
    mkdir -p "$home/states"
    # The core's info file (libretro_directory and libretro_info_path) tells
    # RetroArch that the core can save states; without it nothing is saved.
    cat >"$home/retroarch.cfg" <<CFG
video_driver = "null"
audio_driver = "null"
input_driver = "null"
joypad_driver = "null"
menu_driver = "null"
audio_enable = "false"
config_save_on_exit = "false"
libretro_directory = "$(dirname "$core")"
libretro_info_path = "/usr/share/libretro/info"
savestate_directory = "$home/states"
savestate_auto_save = "true"
savestate_auto_load = "false"
savestate_file_compression = "$([ $compression = rzip ] && echo true || echo false)"
sort_savestates_enable = "false"
sort_savestates_by_content_enable = "false"
CFG
    HOME=$home DBUS_FATAL_WARNINGS=0 timeout 120 "$retroarch" --verbose \
        --config "$home/retroarch.cfg" -L "$core" "$work/game.nes" --max-frames=120 \
        >"$work/retroarch-$compression.log" 2>&1 || true
    if [ ! -f "$home/states/game.state.auto" ]; then
        echo "make_retroarch_states.sh: RetroArch saved no state ($compression):" >&2
        tail -20 "$work/retroarch-$compression.log" >&2
        exit 1
    fi
    cp "$home/states/game.state.auto" "$out/ra-nestopia-$compression.state.auto"
done

echo "RetroArch $("$retroarch" --version 2>&1 | grep -o '[0-9][0-9.]*' | head -n 1)," \
    "Nestopia core $(dpkg-query -W -f='${Version}' libretro-nestopia), cartridge $cartridge:"
ls -l "$out"/ra-nestopia-*.state.auto

[ -n "$cli" ] || exit 0
# shellcheck source=tests/input/formats/check_remade_states.sh
. "$here/check_remade_states.sh"
check_states "$out"/ra-nestopia-raw.state.auto "$out"/ra-nestopia-rzip.state.auto
