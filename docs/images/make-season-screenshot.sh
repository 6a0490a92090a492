#!/usr/bin/env bash
# Renders docs/images/season.png: the season page of quillorn-gen's six-team
# league as Debian's headless Chromium draws it on a 1200-pixel screen.
#
#   bash docs/images/make-season-screenshot.sh build/bin
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
out=$(cd "$(dirname "$0")" && pwd)/season.png
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
"$bin/quillorn-gen" league --emulator nestopia --seed 2 --dir league > /dev/null
printf '3,Attempts\n4,Completions\n7,Passing yards\n18,Yards\n' > labels.txt
"$bin/quillorn-cli" season --emulator nestopia --title "Lakeside League" --labels labels.txt \
    --output-dir book league/*.st0 > /dev/null
export HOME="$tmp/home"
mkdir -p "$HOME"
# --no-sandbox: as root, Chromium's sandbox will not start.
chromium --headless=new --no-sandbox --disable-gpu --no-first-run --hide-scrollbars \
    --user-data-dir="$tmp/profile" --window-size=1200,1400 --screenshot="$out" \
    "file://$tmp/book/season.html" 2> /dev/null
echo "wrote $out"
