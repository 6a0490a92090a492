#!/usr/bin/env bash
# Writes DIR/league.toml, the golden league's file (golden_league/league.toml)
# with team colours (one written #rgb) and logos added, and the logos beside
# it in DIR/logos/ (a PNG and an SVG from league_logos/): the league file of
# the golden league's site and of its test in the browser.
#
#   league_look.sh DIR
set -euo pipefail
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$dir/logos"
cp "$here/league_logos/nyg.png" "$here/league_logos/chi.svg" "$dir/logos/"
sed -e '/^\[teams\.NYG\]$/a color = "#003594"\nlogo = "logos/nyg.png"' \
    -e '/^\[teams\.CHI\]$/a color = "#0B162A"\nlogo = "logos/chi.svg"' \
    "$here/golden_league/league.toml" > "$dir/league.toml"
printf '\n[teams.DAL]\ncolor = "#869"\n' >> "$dir/league.toml"
