#!/usr/bin/env bash
# Builds quillorn-cli and extracts the bundled example save states into out/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh core
cmake --preset default >/dev/null
cmake --build --preset default --target quillorn-cli -j"$(nproc)" >/dev/null
bin=build/bin/quillorn-cli
echo "Extracting examples/ into out/:"
status=0
"$bin" extract --emulator nesticle --output-dir out examples/week01.sta || status=1
"$bin" extract --emulator nestopia --output-dir out examples/week02.nst || status=1
"$bin" extract --emulator virtuanes --output-dir out examples/week03.st0 || status=1
"$bin" extract --emulator nesticle --combined out/season --no-team examples/week01.sta || status=1
echo
echo "First lines of out/01_NYG-DAL_player.txt:"
head -n 3 out/01_NYG-DAL_player.txt
echo "out/01_NYG-DAL_team.txt:"
cat out/01_NYG-DAL_team.txt
echo
exit $status
