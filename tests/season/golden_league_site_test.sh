#!/usr/bin/env bash
# The website of the golden twelve-team league (golden_league_test.sh's 83
# save states and league file), with team colours and logos added to the
# league file: every file byte for byte against tests/season/golden_league_site/
# (and the same list of files), its links checked (check_site.py). It shows
# the divisions, the playoff picture and marks, the schedule's games still
# to play under their weeks and in each team's schedule, the results the
# league entered with their notes, the teams' colours, and their logos
# copied under the team's own name. Then a table of league files whose
# colour or logo is refused: each named with its reason, exit status 2,
# nothing written.
#
#   golden_league_site_test.sh QUILLORN_CLI QUILLORN_GEN [--update]
set -euo pipefail
cli=$1 gen=$2 update=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
golden=$here/golden_league_site
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$gen" weeks --emulator nestopia --seed 3 --dir league > /dev/null
states=()
for state in league/*.st0; do
    [ "$(basename "$state" .st0)" = LA-GB_wk14 ] || states+=("$state")
done
[ ${#states[@]} = 83 ] || fail "${#states[@]} save states made"

# The golden league's file, its teams given colours and logos beside it.
bash "$here/league_look.sh" look

"$cli" season --emulator nestopia --league look/league.toml --output-dir book --site site \
    "${states[@]}" > listed 2> told || fail "exit status $? ($(cat told))"
(cd site && find . -type f | sed 's|^\./||' | LC_ALL=C sort) > files
grep '^site/' listed | sed 's|^site/||' | LC_ALL=C sort | cmp - files ||
    fail "the site's files are not the ones listed"
if [ "$update" = --update ]; then
    rm -rf "$golden" && cp -r site "$golden"
    echo "golden league site updated"
fi
(cd "$golden" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) | cmp - files ||
    fail "the site's files are not the golden site's"
while read -r file; do
    cmp "site/$file" "$golden/$file" || fail "$file is not the golden one"
done < files
python3 "$here/check_site.py" site

# What the league's parts show, looked for where a reader finds them.
cmp site/logos/NYG.png look/logos/nyg.png && cmp site/logos/CHI.svg look/logos/chi.svg ||
    fail "the logos are not copied as they are, under the teams' names"
[ "$(ls site/logos)" = "$(printf 'CHI.svg\nNYG.png')" ] || fail "logos other than the two given"
grep -q '<img class="logo" src="../logos/NYG.png" alt="New York">' site/teams/NYG.html ||
    fail "the logo on its team's page"
grep -q 'style="--team: #003594"><a href="teams/NYG.html"><img class="logo" src="logos/NYG.png"' \
    site/index.html || fail "the colour and logo in the standings"
grep -q 'style="--team: #869"' site/teams/DAL.html || fail "a colour without a logo"
grep -q '<h2>Playoff picture</h2>' site/index.html || fail "no playoff picture"
[ "$(grep -c 'division winner' site/index.html)" = 4 ] || fail "not two division winners a conference"
grep -q 'Found from every way the games still to play can end' site/index.html ||
    fail "how the marks were found"
grep -q '<h2>Week 14</h2>' site/index.html || fail "the latest week is not week 14"
for week in 15 16; do
    sed -n "/<h2>Week $week<\/h2>/,/<h2>/p" site/weeks.html | grep -q '<h3>To play</h3>' ||
        fail "week $week's games to play"
done
[ "$(grep -c 'to play</td>' site/teams/NYG.html)" = 2 ] || fail "NYG's two games to play"
grep -q '(entered by the league: forfeit)' site/weeks.html || fail "the forfeit's note"
grep -q '(entered by the league: save state lost)' site/weeks.html ||
    fail "the entered result of a lost save state"
grep -q 'The result was entered by the league: forfeit.' site/games/07_NO-PHI.html ||
    fail "the forfeit's box score does not say it was entered"

# League files whose colour or logo is refused: each said with its reason,
# exit status 2, nothing written. Each case: its name, the league file's
# NYG lines, the file at logos/nyg.* when any, and what the message says.
big=$(head -c 1048577 /dev/zero | tr '\0' 'x')
while IFS='|' read -r name lines logo said; do
    rm -rf case && mkdir -p case/logos
    { printf '[teams.NYG]\n%b\n' "$lines"; sed -n '/^\[\[conference\]\]/,$p' "$here/golden_league/league.toml"; } \
        > case/league.toml
    case $logo in
        png) cp look/logos/nyg.png case/logos/nyg.png ;;
        gif) printf 'GIF89a' > case/logos/nyg.png ;;
        big) { cat look/logos/nyg.png; printf '%s' "$big"; } > case/logos/nyg.png ;;
        script) printf '<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>' \
                    > case/logos/nyg.svg ;;
        onload) printf '<svg xmlns="http://www.w3.org/2000/svg" onload="alert(1)"/>' \
                    > case/logos/nyg.svg ;;
        none) ;;
    esac
    status=0
    "$cli" season --emulator nestopia --league case/league.toml --output-dir case/book \
        --site case/site "${states[@]:0:3}" > /dev/null 2> told || status=$?
    [ "$status" = 2 ] || fail "$name: exit status $status"
    grep -qF -- "$said" told || fail "$name: the message is $(cat told)"
    [ ! -e case/site ] && [ ! -e case/book ] || fail "$name: files written"
done <<'CASES'
ColourNamed|color = "navy"|png|case/league.toml: line 2, column 9: the team's color "navy" is no CSS hex colour
ColourCarryingCss|color = "#039;background:url(x)"|png|line 2, column 9: the team's color "#039;background:url(x)" is no CSS hex colour
LogoClimbingOut|logo = "../look/logos/nyg.png"|png|line 2, column 8: the team's logo "../look/logos/nyg.png" is to name a file inside the league file's folder
LogoAbsolute|logo = "/etc/passwd.png"|png|line 2, column 8: the team's logo "/etc/passwd.png" is to be relative to the league file's folder
LogoOfAnotherKind|logo = "logos/nyg.gif"|png|line 2, column 8: the team's logo "logos/nyg.gif" is to be a .png or .svg file
LogoMissing|logo = "logos/nyg.png"|none|case/logos/nyg.png: No such file or directory
LogoNoPng|logo = "logos/nyg.png"|gif|case/logos/nyg.png: is no PNG file (it does not begin as one)
LogoTooLarge|logo = "logos/nyg.png"|big|case/logos/nyg.png: a logo is at most 1 MiB
SvgWithAScript|logo = "logos/nyg.svg"|script|case/logos/nyg.svg: is refused as a logo: it holds a <script> element
SvgWithAnEventAttribute|logo = "logos/nyg.svg"|onload|case/logos/nyg.svg: is refused as a logo: it holds an event attribute
CASES

# Without --site, the logos are not read: a league file naming a missing one
# still makes the book.
rm -rf case && mkdir case
{ printf '[teams.NYG]\nlogo = "logos/nyg.png"\n'; sed -n '/^\[\[conference\]\]/,$p' "$here/golden_league/league.toml"; } \
    > case/league.toml
"$cli" season --emulator nestopia --league case/league.toml --output-dir case/book \
    "${states[@]:0:3}" > /dev/null 2>&1 || fail "a book without a site read the logos: $?"
echo "golden league site: $(wc -l < files) files as the golden ones, links checked, colours and logos refused as they should be"
