#!/usr/bin/env bash
# The league's website of a small season, every file byte for byte against
# tests/season/golden_site/ (and the same list of files); its links checked
# (check_site.py); a league's own templates (a changed heading, a changed
# colour, and the book's page's heading) taken by name, the rest built in; a
# template that is none refused with nothing written. One game is played by
# teams named "<s>" and "../": shown as text, and their pages named safely
# inside the site.
#
#   golden_site_test.sh QUILLORN_CLI QUILLORN_GEN [--update]
set -euo pipefail
cli=$1 gen=$2 update=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
golden=$here/golden_site
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$gen" league --emulator nestopia --seed 2 --dir league > /dev/null
"$gen" state --emulator nestopia --seed 7 --team1 '<s>' --team2 '../' league/game07.st0
states=(league/game0[1-7].st0)

"$cli" season --emulator nestopia --title "Lakeside League" --output-dir book --site site \
    "${states[@]}" > listed 2> told || fail "exit status $? ($(cat told))"
(cd site && find . -type f | sed 's|^\./||' | LC_ALL=C sort) > files
grep '^site/' listed | sed 's|^site/||' | LC_ALL=C sort | cmp - files ||
    fail "the site's files are not the ones listed"
[ "$(grep -c '^book/' listed)" = 4 ] || fail "the book's files are not listed"
[ -f site/teams/_s_.html ] && [ -f site/teams/.._.html ] && [ -f "site/games/07__s_-.._.html" ] ||
    fail "the pages of <s> and ../ are not named safely"
[ -z "$(find . -name '*.html' -not -path './site/*' -not -path './book/*')" ] ||
    fail "a page outside site/"

if [ "$update" = --update ]; then
    rm -rf "$golden" && cp -r site "$golden"
    echo "golden site updated"
fi
(cd "$golden" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) | cmp - files ||
    fail "the site's files are not the golden site's"
while read -r file; do
    cmp "site/$file" "$golden/$file" || fail "$file is not the golden one"
done < files
python3 "$here/check_site.py" site
grep -q '<bdi>&lt;s&gt;</bdi>' site/index.html || fail "the name <s> not shown as text"
! grep -q '<s>' site/index.html || fail "the name <s> in the page as markup"

# A league's own heading and colour: its index.mustache and style.css in
# place of the built-in ones, every other page as built in.
mkdir own
sed 's|<h1>{{title}}|<h1 class="own">Our league: {{title}}|' "$here/../../resources/site/index.mustache" \
    > own/index.mustache
sed 's|--accent: #1d4f91;|--accent: #003594;|' "$golden/style.css" > own/style.css
"$cli" season --emulator nestopia --title "Lakeside League" --output-dir book2 --site site2 \
    --templates own "${states[@]}" > /dev/null 2>&1 || fail "exit status $? with --templates"
grep -q '<h1 class="own">Our league: Lakeside League' site2/index.html ||
    fail "the league's own index.mustache not taken"
cmp own/style.css site2/style.css || fail "the league's own style.css not taken"
cmp site2/weeks.html "$golden/weeks.html" || fail "a missing template not the built-in one"
python3 "$here/check_site.py" site2

# A template that is no template: refused, its name said, nothing written.
printf '{{#teams}}unclosed' > own/team.mustache
status=0
"$cli" season --emulator nestopia --output-dir book3 --site site3 --templates own \
    "${states[@]}" > /dev/null 2> told || status=$?
[ "$status" = 2 ] || fail "a broken template: exit status $status"
grep -q 'own/team.mustache' told || fail "a broken template not named: $(cat told)"
[ ! -e site3 ] && [ ! -e book3/standings.csv ] || fail "files written despite a broken template"
# With a league file: its names (one holding markup and a right-to-left
# override, shown as text), its divisions on the index, its streaks, and its
# roster names on the team's page.
cat > league.toml <<'TOML'
name = "Bayou League"
season = "2026"
[teams."<s>"]
name = "<script>alert(1)</script>\u202Eevil"
players = { QB1 = "J. <b>Smith</b>" }
[[conference]]
name = "East"
  [[conference.division]]
  name = "North"
  teams = ["NYG", "DAL", "PHI", "<s>"]
  [[conference.division]]
  name = "South"
  teams = ["WAS", "CHI", "DET", "../"]
TOML
"$cli" season --emulator nestopia --league league.toml --output-dir book6 --site site6 \
    "${states[@]}" > /dev/null 2>&1 || fail "exit status $? with --league"
python3 "$here/check_site.py" site6
grep -q '<h1>Bayou League 2026</h1>' site6/index.html || fail "the league's name not the heading"
grep -q '<h3>North</h3>' site6/index.html && grep -q '<h3>South</h3>' site6/index.html ||
    fail "the league's divisions not on the index"
grep -q '&lt;script&gt;alert(1)&lt;/script&gt;&lt;U+202E&gt;evil' site6/index.html ||
    fail "the league's name of <s> not shown as text"
! grep -q -e '<script' -e $'\xe2\x80\xae' -e '<b>' site6/*.html site6/*/*.html ||
    fail "a name of the league file in a page as markup or a raw override"
grep -q 'J. &lt;b&gt;Smith&lt;/b&gt;' site6/teams/_s_.html || fail "the roster's name not on the team's page"
grep -q '<td>W1</td>' site6/index.html || fail "no streak with a league file"

# The book's page from the league's own season.mustache (a changed heading),
# with --site and without it (no site then); one that is no template refused
# before anything is written; a templates folder that is none: a usage error.
rm own/team.mustache
sed 's|<h1>{{title}}</h1>|<h1 class="own">Our book: {{title}}</h1>|' \
    "$here/../../resources/site/season.mustache" > own/season.mustache
"$cli" season --emulator nestopia --title "Lakeside League" --output-dir book7 --site site7 \
    --templates own "${states[@]}" > /dev/null 2>&1 || fail "exit status $? with season.mustache"
grep -q '<h1 class="own">Our book: Lakeside League</h1>' book7/season.html ||
    fail "the league's own season.mustache not taken with --site"
grep -q '<h1 class="own">Our league: Lakeside League' site7/index.html ||
    fail "the league's own index.mustache not taken beside season.mustache"
sed 's|<h1 class="own">Our book: |<h1>|' book7/season.html | cmp - book/season.html ||
    fail "season.html from the league's season.mustache differs elsewhere than its heading"
"$cli" season --emulator nestopia --title "Lakeside League" --output-dir book4 \
    --templates own "${states[@]}" > listed 2> told || fail "--templates without --site: $? $(cat told)"
grep -q '<h1 class="own">Our book: Lakeside League</h1>' book4/season.html ||
    fail "the league's own season.mustache not taken without --site"
! grep -q -v '^book4/' listed || fail "a site written without --site: $(cat listed)"
printf '<h1>{{title}</h1>' > own/season.mustache
status=0
"$cli" season --emulator nestopia --output-dir book8 --templates own "${states[@]}" \
    > /dev/null 2> told || status=$?
[ "$status" = 2 ] && grep -q 'own/season.mustache' told && [ ! -e book8/season.html ] ||
    fail "a broken season.mustache: exit status $status ($(cat told))"
status=0
"$cli" season --emulator nestopia --output-dir book5 --site site5 --templates files \
    "${states[@]}" > /dev/null 2> told || status=$?
[ "$status" = 2 ] && [ ! -e site5 ] || fail "a templates folder that is a file: exit status $status"
echo "golden site: $(wc -l < files) files as the golden ones, links checked, own templates taken"
