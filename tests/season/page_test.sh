#!/usr/bin/env bash
# The season page in a real browser: Debian's headless Chromium, driven by
# chromedriver through Selenium, loads season.html from a file URL, and
# check_page.py measures what it laid out (on a 1200-pixel screen, a
# 390-pixel phone and a printed page) and reads its DOM. The browser keeps
# its profile and everything else it writes in this test's own folder.
#
#   page_test.sh QUILLORN_CLI QUILLORN_GEN
# Exit status 77 (skipped) when chromium, chromedriver or Selenium is missing
# (apt-get install chromium chromium-driver python3-selenium).
set -euo pipefail
cli=$1 gen=$2
here=$(cd "$(dirname "$0")" && pwd)
browser=$(command -v chromium || command -v chromium-browser || true)
driver=$(command -v chromedriver || true)
# Debian's Python, which python3-selenium installs into.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
if [ -z "$browser" ] || [ -z "$driver" ] || ! "$python" -c 'import selenium' 2>/dev/null; then
    echo "SKIPPED: needs chromium, chromium-driver and python3-selenium"
    exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

"$gen" league --emulator nestopia --seed 2 --dir league
# Three games of a team of its own, so that its chart is far shorter than the
# others' (and must still be drawn on their scale); one under a name that
# holds a right-to-left override.
"$gen" state --emulator nestopia --seed 31 --team1 KC --team2 NYG "league/game41.st0"
"$gen" state --emulator nestopia --seed 32 --team1 DAL --team2 KC "league/game42.st0"
"$gen" state --emulator nestopia --seed 33 --team1 KC --team2 WAS \
    "league/game43"$'\xe2\x80\xae'"ts.st0"
printf '3,Pass attempts\n7,Passing yards\n18,Yards from scrimmage (all plays)\n25,Field goals\n' \
    > labels.txt
"$cli" season --emulator nestopia --title "Lakeside League, Season 3" --labels labels.txt \
    --output-dir book "$tmp"/league/*.st0 > /dev/null
inputs=$(ls league/*.st0 | wc -l)

export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_CACHE_HOME="$tmp/home/.cache"
mkdir -p "$HOME"
timeout 300 "$python" "$here/check_page.py" "$browser" "$driver" "$tmp/profile" \
    "$tmp/book/season.html" book/standings.csv book/games.csv "$inputs" \
    "Lakeside League, Season 3"
