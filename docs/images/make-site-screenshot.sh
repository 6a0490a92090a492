#!/usr/bin/env bash
# Renders docs/images/site.png: the index page of the website of a
# twelve-team league's season (quillorn-gen's weeks with the golden league's
# file, given two teams' colours and logos by tests/season/league_look.sh) as
# Debian's headless Chromium draws it on a 1200-pixel screen.
#
#   bash docs/images/make-site-screenshot.sh build/bin
set -euo pipefail
bin=$(cd "${1:-build/bin}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$here/site.png
look=$here/../../tests/season/league_look.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
"$bin/quillorn-gen" weeks --emulator nestopia --seed 3 --dir league > /dev/null
bash "$look" league
"$bin/quillorn-cli" season --emulator nestopia --league league/league.toml --output-dir book \
    --site site league/*.st0 > /dev/null 2>&1 || true  # a warning: the league enters a result
[ -f site/index.html ] || { echo "no site made" >&2; exit 1; }
export HOME="$tmp/home"
mkdir -p "$HOME"
# --no-sandbox: as root, Chromium's sandbox will not start.
chromium --headless=new --no-sandbox --disable-gpu --no-first-run --hide-scrollbars \
    --user-data-dir="$tmp/profile" --window-size=1200,1500 --screenshot="$out" \
    "file://$tmp/site/index.html" 2> /dev/null
echo "wrote $out"
