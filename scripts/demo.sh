#!/usr/bin/env bash
# Builds quillorn-cli and extracts the bundled example save states into out/.
# What apt and cmake say goes to build-logs/ (QUILLORN_LOG_DIR moves it); the
# end of a log is shown when its step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
log_dir=${QUILLORN_LOG_DIR:-build-logs}
export QUILLORN_LOG_DIR=$log_dir
mkdir -p "$log_dir"
log=$log_dir/demo-build.log
: >"$log"

. scripts/quietly.sh

echo "Quillorn demo: builds quillorn-cli, then extracts the example save states."
scripts/install-deps.sh core
echo "Building quillorn-cli (cmake's output in $log)"
quietly cmake --preset default
quietly cmake --build --preset default --target quillorn-cli -j"${QUILLORN_JOBS:-$(nproc)}"
echo
bin=build/bin/quillorn-cli
status=0
run() {
    echo "\$ quillorn-cli $*"
    "$bin" "$@" || status=1
    echo
}
echo "Extracting examples/ into out/ (each file written is printed):"
echo
# No --emulator: auto finds the game's memory in the real Nestopia 1.52 state
# by its format, and reads the three states of no signature (Nesticle's and
# the old Nestopia's and VirtuaNES's) at the one emulator's fixed offsets
# where their game makes sense, saying which.
run extract --output-dir out examples/week01.sta examples/week02.nst examples/week03.st0 \
    examples/week21.nst
run extract --combined out/season --no-team examples/week01.sta
# The season book of the files just written: standings, results, totals and a
# page. (Week 21's state holds its total score as 0x0E, which no game screen
# shows: the game keeps scores in binary-coded decimal, so the book would
# leave that game out of the standings.)
run season --title "Demo League" --output-dir out/book out/0*_team.txt out/0*_player.txt

echo "First lines of out/01_NYG-DAL_player.txt:"
head -n 3 out/01_NYG-DAL_player.txt
echo
echo "out/01_NYG-DAL_team.txt:"
cat out/01_NYG-DAL_team.txt
echo
echo
echo "out/book/standings.csv:"
cat out/book/standings.csv
echo
echo "The files are in $(pwd)/out (open out/book/season.html in a browser):"
ls out out/book
exit $status
