#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time each, all at once,
# from seeds made of the examples, the golden and the format test save states.
# Fails on any finding; the input that caused it is kept beside the log.
#   tests/fuzz/run_fuzzers.sh [SECONDS_PER_TARGET] [BUILD_DIR]
# New inputs that reach new code are kept in BUILD_DIR/fuzz/corpus-TARGET and
# are used again by the next run.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-30}
build=${2:-build-fuzz}
work=$build/fuzz
rm -rf "$work/seeds"
mkdir -p "$work/seeds"

byte() { printf "\\x$(printf %02x "$1")"; }

# fuzz_extract: profile, path length and path, where a copy is cut short, the state.
seeds=$work/seeds/fuzz_extract
mkdir -p "$seeds"
for state in examples/* tests/golden/*/*.st* tests/golden/*/*.nst tests/golden/*/*.sta; do
    case "$state" in
        *.sta) profile=0 ;;
        *.nst) profile=2 ;;
        *) profile=4 ;;
    esac
    name=$(basename "$state")
    for partial in 0 1; do
        { byte $((profile + partial)); byte ${#name}; printf %s "$name"
          byte 170; cat "$state"; } \
            > "$seeds/$(basename "$(dirname "$state")")-$name-$partial"
    done
done
# Offsets of one's own (profile 6): T=0x4EA9, P=0x406, S=0x2395, E=0x68E.
{ byte 6; printf '\xa9\x4e\x00\x00\x06\x04\x00\x00\x95\x23\x00\x00\x8e\x06\x00\x00'
  byte 10; printf week03.sta; byte 255
  cat tests/golden/nesticle/week03.sta; } > "$seeds/offsets-week03"

# fuzz_cli_args: argument lines, NUL between arguments.
seeds=$work/seeds/fuzz_cli_args
mkdir -p "$seeds"
line() { local out=$1; shift; local IFS=$'\x01'; printf %s "$*" | tr '\001' '\000' > "$seeds/$out"; }
line extract extract --emulator nesticle week01.sta
line partial extract --emulator VirtuaNES --partial --output-dir out a.st0 b.st0
line offsets extract --offsets 0xC0F,5781,0x3cd,6429 --player-file p.txt --team-file t.txt x.nst
line combined extract --emulator nestopia --combined season --no-team a.nst b.nst
line no-player extract --emulator nesticle --no-player --team-file t.txt a.sta
line help extract --help
line version --version

# fuzz_formats: format choice 0 (by signature), then the state; today's real
# states also with their own format named (RetroArch's containers around them
# are unwrapped either way).
seeds=$work/seeds/fuzz_formats
mkdir -p "$seeds"
for state in tests/input/formats/states/* tests/input/formats/states/today/* examples/*; do
    [ -f "$state" ] || continue
    { byte 0; cat "$state"; } > "$seeds/$(basename "$state")"
    case "$(basename "$state")" in
        *fceumm*) choice=4 ;;
        *quicknes*) choice=5 ;;
        *mesen2*) choice=7 ;;
        *mesen*) choice=6 ;;
        *) continue ;;
    esac
    { byte $choice; cat "$state"; } > "$seeds/named-$(basename "$state")"
done

# fuzz_season: one input (count byte 0), a save state or a game's files; two
# (count byte 1, the first's length in four bytes) a save state and its team file.
seeds=$work/seeds/fuzz_season
mkdir -p "$seeds"
for file in examples/week02.nst tests/golden/nestopia/week12.nst tests/golden/nestopia/full/*; do
    [ -f "$file" ] || continue
    { byte 0; cat "$file"; } > "$seeds/$(basename "$(dirname "$file")")-$(basename "$file")"
done
state=tests/golden/nestopia/week12.nst
n=$(stat -c %s "$state")
{ byte 1; byte $((n & 255)); byte $((n >> 8 & 255)); byte $((n >> 16 & 255)); byte 0
  cat "$state" tests/golden/nestopia/full/*team*; } > "$seeds/pair-week12"

pids=()
targets=()
# fuzz_league: the golden league's file.
mkdir -p "$work/seeds/fuzz_league"
cp tests/season/golden_league/league.toml "$work/seeds/fuzz_league/"

for target in fuzz_extract fuzz_cli_args fuzz_formats fuzz_season fuzz_league; do
    bin=$build/bin/$target
    [ -x "$bin" ] || continue
    corpus=$work/corpus-$target
    mkdir -p "$corpus"
    extra=(-timeout=10)
    [ "$target" = fuzz_cli_args ] && extra+=(-dict=tests/fuzz/cli_args.dict)
    # States of up to 128 KiB, each walked within a second: a walk that is
    # not linear in the file's size times out.
    [ "$target" = fuzz_formats ] && extra=(-max_len=131072 -timeout=1)
    "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/$target-" "${extra[@]}" "$corpus" "$work/seeds/$target" \
        > "$work/$target.log" 2>&1 &
    pids+=($!)
    targets+=("$target")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/bin" >&2; exit 1; }

failed=0
for i in "${!pids[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$' || true)
        echo "$target: no finding in ${seconds}s (${runs:-?} runs)"
    else
        failed=1
        echo "$target: FINDING (log: $work/$target.log)" >&2
        tail -40 "$work/$target.log" >&2
    fi
done
exit $failed
