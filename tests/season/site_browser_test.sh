#!/usr/bin/env bash
# The league's website in a real browser: Debian's headless Chromium, driven
# by chromedriver through Selenium, loads every page from file URLs, and
# check_site_page.py measures it (1280 and 390 pixels, dark, printed) with a
# league's own heading and colour. The browser keeps its profile and
# everything else it writes in this test's own folder.
#
#   site_browser_test.sh QUILLORN_CLI QUILLORN_GEN
# Exit status 77 (skipped) when chromium, chromedriver or Selenium is missing.
set -euo pipefail
cli=$1 gen=$2
here=$(cd "$(dirname "$0")" && pwd)
browser=$(command -v chromium || command -v chromium-browser || true)
driver=$(command -v chromedriver || true)
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
if [ -z "$browser" ] || [ -z "$driver" ] || ! "$python" -c 'import selenium' 2>/dev/null; then
    echo "SKIPPED: needs chromium, chromium-driver and python3-selenium"
    exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

"$gen" league --emulator nestopia --seed 2 --dir league > /dev/null
"$gen" state --emulator nestopia --seed 7 --team1 '<s>' --team2 '../' league/game07.st0
mkdir own
sed 's|<h1>{{title}}|<h1>Our league: {{title}}|' "$here/../../resources/site/index.mustache" \
    > own/index.mustache
sed 's|--accent: #1d4f91;|--accent: #003594;|' "$here/../../resources/site/style.css" > own/style.css
"$cli" season --emulator nestopia --title "Lakeside League" --output-dir book --site site \
    --templates own league/*.st0 > /dev/null 2>&1

export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_CACHE_HOME="$tmp/home/.cache"
mkdir -p "$HOME"
timeout 300 "$python" "$here/check_site_page.py" "$browser" "$driver" "$tmp/profile" \
    "$tmp/site" "#003594" "Our league: Lakeside League"

# The golden league's site with its teams' colours and logos (a PNG, an SVG):
# the playoff picture, the games to play, the logos shown and the colours as
# stripes, at every width and printed.
"$gen" weeks --emulator nestopia --seed 3 --dir weeks > /dev/null
bash "$here/league_look.sh" look
"$cli" season --emulator nestopia --league look/league.toml --output-dir book2 --site site2 \
    weeks/*.st0 > /dev/null 2>&1
timeout 300 "$python" "$here/check_site_page.py" "$browser" "$driver" "$tmp/profile" \
    "$tmp/site2" "#1d4f91" "Bayou League" "New York"
