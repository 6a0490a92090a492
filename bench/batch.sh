#!/usr/bin/env bash
# Times quillorn-cli over batches of save states, side by side with what the
# same work costs at the least:
#
#   one call   quillorn-cli extract over all the save states in one process
#   cat        cat of the same files to /dev/null: the cost of reading them at all
#   floor      quillorn-floor: open and read each save state once, then make,
#              write and name two files of the usual sizes with fixed bytes
#   per file   one quillorn-cli process per save state, as a shell loop calls it
#              (the synthetic season only: it is slow)
#
# The batches (CASES, all six by default):
#
#   synthetic  COUNT synthetic save states of EMULATOR's layout (quillorn-gen),
#              read at that emulator's fixed offsets (--emulator EMULATOR)
#   nestopia   REAL_COUNT copies of the real Nestopia 1.52 state of the tests,
#              with --emulator auto: walked by its format
#   fceux      REAL_COUNT copies of the real zlib FCEUX state of the tests,
#              with --emulator auto: walked and inflated
#   fceux_raw  the same for the real raw FCEUX state: walked, nothing inflated,
#              so that the two tell what inflating costs
#   retroarch  REAL_COUNT copies of the real compressed RetroArch states of
#              the tests (RZIP around RASTATE; the FCEUmm, Mesen, Nestopia and
#              QuickNES cores in turn), with --emulator auto: unwrapped,
#              inflated and walked
#   retroarch_raw  the same for the raw RetroArch states (RASTATE, no RZIP)
#
# The copies of a real state are a season's games: vary_teams.py names them
# with game numbers 00 to 99 and gives every hundred another first team,
# repacked as the emulator packs it, so that every copy has files of its own.
#
# Each is run RUNS times, in rounds (one call, cat, floor, per file; the next
# round in the reverse order, so that none always comes first), after one
# warm-up run each; the table gives the minimum and the median of the
# wall-clock and CPU (user + system) seconds, and each command's time as a
# ratio to the floor's and to cat's of the same round, pair by pair: the
# median of those ratios and their spread (the least and the most). Then the
# peak memory (maximum resident set) of one call over 10 save states and over
# all of them.
#
# Every command writes into its own output folder, the floor to the very same
# names as quillorn-cli. With OUTPUTS=new (the default) the folders are emptied
# before each timed run (untimed), so every run creates new files; with
# OUTPUTS=replace they keep the files of the warm-up run, so every timed run
# replaces existing files, and the floor waits for each file to reach the disk
# (fsync) before it is named, as quillorn-cli does before a replace.
#
# Each batch is to stay within 1.2x of the floor's wall-clock time (the median
# of the paired ratios) and under 32 MiB of peak memory; the "aim:" lines
# after its table say whether it did.
#
#   bench/batch.sh [BUILD_DIR]        (default build-bench)
#
# Environment: OUTPUTS (new or replace), CASES (synthetic nestopia fceux fceux_raw retroarch
# retroarch_raw), COUNT synthetic save states
# (10000), REAL_COUNT copies of each real state (2000), RUNS (5), EACH_RUNS
# runs of the per-file loop (3), EMULATOR (nesticle), WORK the folder to work
# in (a new folder under ${TMPDIR:-/tmp}, removed at the end; give WORK to
# choose the file system, e.g. WORK=/dev/shm/quillorn-batch for memory).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/bench/paired.sh"
build=$(cd "${1:-$here/build-bench}" && pwd)
bin=$build/bin
count=${COUNT:-10000}
real_count=${REAL_COUNT:-2000}
runs=${RUNS:-5}
each_runs=${EACH_RUNS:-3}
emulator=${EMULATOR:-nesticle}
cases=${CASES:-synthetic nestopia fceux fceux_raw retroarch retroarch_raw}
outputs=${OUTPUTS:-new}
[[ $outputs == new || $outputs == replace ]] || { echo "batch.sh: OUTPUTS is new or replace" >&2; exit 2; }
floor_sync=()
[[ $outputs == replace ]] && floor_sync=(--fsync)
real_states=$here/tests/input/formats/states
for tool in quillorn-cli quillorn-gen quillorn-floor; do
    [[ -x $bin/$tool ]] || { echo "batch.sh: $bin/$tool is missing: build the bench preset" >&2; exit 2; }
done
[[ -x /usr/bin/time ]] || { echo "batch.sh: GNU time (/usr/bin/time) is needed" >&2; exit 2; }
command -v python3 >/dev/null || { echo "batch.sh: python3 is needed for the copies of real states" >&2; exit 2; }

# A batch of 100,000 save states is one command line of a few MB: a larger
# stack lets the system take argument lists of up to 6 MB.
ulimit -s 65536 2>/dev/null || true

if [[ -n ${WORK:-} ]]; then
    work=$WORK
    keep=1
    mkdir -p "$work"
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/quillorn-batch.XXXXXX")
    keep=0
fi
cleanup() { [[ $keep == 1 ]] || rm -rf "$work"; }
trap cleanup EXIT
cd "$work"

# One batch: its save states in states/, timed with the command line given.
run_case() {
    local label=$1 per_file_runs=$2
    shift 2
    cli=("$bin/quillorn-cli" extract "$@")
    states=(states/*)

    rm -rf out-one out-floor out-each
    # The names and sizes the floor writes: quillorn-cli's own, from a first run.
    # (Save states whose names an earlier one took are read and refused, and
    # the floor then writes as many files: the messages are counted, not shown.)
    "${cli[@]}" --output-dir out-one "${states[@]}" >paths.txt 2>refused.txt || true
    sed 's|^out-one/|out-floor/|' paths.txt >floor-names.txt
    mkdir -p out-floor
    player_bytes=$(find out-one -name '*_player.txt' -printf '%s\n' | awk '{s+=$1} END {printf "%d", s/NR}')
    team_bytes=$(find out-one -name '*_team.txt' -printf '%s\n' | awk '{s+=$1} END {printf "%d", s/NR}')

    local names=(one_call cat_all floor)
    local labels=("quillorn-cli, one call" "cat to /dev/null" "floor program")
    if ((per_file_runs > 0)); then
        names+=(per_file)
        labels+=("quillorn-cli, one per file")
    fi
    local fn r i log wmin wmed cmin cmed order
    for fn in "${names[@]}"; do
        : >"$fn.log"
        "$fn"  # the warm-up: files into the page cache, output folders filled
    done
    for ((r = 1; r <= runs; r++)); do
        order=("${names[@]}")
        ((r % 2 == 0)) && order=($(printf '%s\n' "${names[@]}" | tac))
        for fn in "${order[@]}"; do
            [[ $fn == per_file && $r -gt $per_file_runs ]] && continue
            empty_outputs
            timed_run "$fn.log" "$fn"
        done
    done

    echo
    echo "$label: ${#states[@]} save states ($(du -sh states | cut -f1)), ${cli[*]:2}, output files of $player_bytes and $team_bytes bytes on average;"
    local loops=""
    ((per_file_runs > 0)) && loops=" ($per_file_runs of the per-file loop)"
    (($(wc -l <refused.txt) > 0)) && echo "$(wc -l <refused.txt) files refused: their names were taken by earlier save states"
    echo "file system of $work: $(df -T . | awk 'NR == 2 {print $2}'); $runs runs each$loops, warm page cache;"
    echo "every timed run $([[ $outputs == new ]] && echo "creates new files" || echo "replaces existing files, with fsync")"
    echo
    printf '| %-26s | %9s | %9s | %8s | %8s | %21s | %21s |\n' command "wall min" "wall med" "cpu min" "cpu med" "/ floor (pairs)" "/ cat (pairs)"
    printf '| %-26s | %9s | %9s | %8s | %8s | %21s | %21s |\n' --- ---: ---: ---: ---: ---: ---:
    local fmed fmin fmax kmed kmin kmax
    for i in "${!names[@]}"; do
        log=${names[$i]}.log
        read -r wmin wmed _ < <(log_stats "$log" 1)
        read -r cmin cmed _ < <(log_stats "$log" 2)
        read -r fmed fmin fmax < <(paired_ratios "$log" floor.log 1)
        read -r kmed kmin kmax < <(paired_ratios "$log" cat_all.log 1)
        awk -v l="${labels[$i]}" -v a="$wmin" -v b="$wmed" -v c="$cmin" -v d="$cmed" \
            -v f="$fmed" -v f1="$fmin" -v f2="$fmax" -v k="$kmed" -v k1="$kmin" -v k2="$kmax" \
            'BEGIN {printf "| %-26s | %8.3fs | %8.3fs | %7.2fs | %7.2fs | %5.2fx (%5.2f-%5.2f) | %5.2fx (%5.2f-%5.2f) |\n",
                l, a, b, c, d, f, f1, f2, k, k1, k2}'
    done
    echo
    read -r fmed fmin fmax < <(paired_ratios one_call.log floor.log 2)
    awk -v m="$fmed" -v lo="$fmin" -v hi="$fmax" 'BEGIN {
        printf "ratios are of the wall-clock times of one round, pair by pair: their median (least-most); "
        printf "the one call'"'"'s CPU time is %.2fx the floor'"'"'s (%.2f-%.2f)\n", m, lo, hi }'


    # Peak memory of one call: 10 save states against all of them.
    /usr/bin/time -f '%M' -o peak10.out "${cli[@]}" --output-dir out-one "${states[@]:0:10}" >/dev/null 2>&1 || true
    /usr/bin/time -f '%M' -o peakall.out "${cli[@]}" --output-dir out-one "${states[@]}" >/dev/null 2>&1 || true
    echo "peak memory of one call: $(tail -n 1 peak10.out | awk '{printf "%.1f MiB", $1 / 1024}') for 10 save states," \
        "$(tail -n 1 peakall.out | awk '{printf "%.1f MiB", $1 / 1024}') for ${#states[@]}"
    read -r fmed fmin fmax < <(paired_ratios one_call.log floor.log 1)
    aim_line "$label on $(df -T . | awk 'NR == 2 {print $2}'), one call against the floor" \
        "$fmed" "$fmin" "$fmax" 1.2
    awk -v l="$label" -v m="$(tail -n 1 peakall.out)" 'BEGIN {
        printf "aim: %s, peak memory under 32 MiB: %s (%.1f MiB)\n", l, (m < 32 * 1024 ? "yes" : "NO"), m / 1024 }'
}

# Before a timed run of new files: no output file left from the last one.
empty_outputs() {
    [[ $outputs == new ]] || return 0
    rm -rf out-one out-floor out-each
    mkdir -p out-floor
}

# Each runs its command, after the words it is given (a timer, or none).
one_call() { "$@" "${cli[@]}" --output-dir out-one "${states[@]}" >/dev/null 2>&1 || true; }
cat_all() { "$@" cat -- "${states[@]}" >/dev/null; }
floor() {
    "$@" "$bin/quillorn-floor" --names floor-names.txt --player-bytes "$player_bytes" \
        --team-bytes "$team_bytes" "${floor_sync[@]}" "${states[@]}"
}
per_file() {
    printf '%s\0' "${states[@]}" | "$@" xargs -0 -n1 "${cli[@]}" --output-dir out-each >/dev/null
}


# REAL_COUNT copies of real states (taken in turn) as a season's games, with
# file names that end in EXT.
copies_of() {
    local ext=$1 team
    shift
    # The first team's abbreviation, column 31 of the first player line.
    team=$("$bin/quillorn-cli" extract --no-team --player-file - "$1" | head -n 1 | cut -d, -f31)
    python3 "$here/bench/vary_teams.py" "$team" "$real_count" states "$ext" "$@"
}

for case_name in $cases; do
    rm -rf states
    mkdir -p states
    case $case_name in
        synthetic)
            rm -rf states
            "$bin/quillorn-gen" season --emulator "$emulator" --count "$count" --dir states
            run_case "synthetic $emulator season" "$each_runs" --emulator "$emulator"
            ;;
        nestopia)
            copies_of nst "$real_states/nestopia_game21.nst"
            run_case "real Nestopia 1.52 state" 0 --emulator auto
            ;;
        fceux)
            copies_of fc1 "$real_states/fceux-zlib_game14.fc1"
            run_case "real zlib FCEUX state" 0 --emulator auto
            ;;
        fceux_raw)
            copies_of fc2 "$real_states/fceux-raw_game15.fc2"
            run_case "real raw FCEUX state" 0 --emulator auto
            ;;
        retroarch)
            # RetroArch's .state names carry no game number: the copies take a slot's
            copies_of st0 "$real_states"/today/ra-*-rzip.state.auto
            run_case "real RetroArch RZIP states" 0 --emulator auto
            ;;
        retroarch_raw)
            copies_of st0 "$real_states"/today/ra-*-raw.state.auto
            run_case "real raw RetroArch states" 0 --emulator auto
            ;;
        *)
            echo "batch.sh: unknown case $case_name (synthetic, nestopia, fceux, fceux_raw, retroarch or retroarch_raw)" >&2
            exit 2
            ;;
    esac
done
