#!/bin/sh
# The packages' date and changelog come from CHANGELOG.md: the date of the
# newest release as SOURCE_DATE_EPOCH, and each release as an entry of the
# Debian changelog.
#   package_dates_test.sh SOURCE_DIR
set -u
src=$1
here=$src/tests/package
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The date of the newest release, as seconds since 1970: one case a line,
# "expected-output expected-status SOURCE_DATE_EPOCH changelog", - for none.
printf '## 3.0.0 - 2030-06-15\n\n## 2.0.0 - 2029-01-01\n' >"$tmp/two.md"
printf '## Unreleased\n\n## 1.0.0 - 2026-12-23  \n' >"$tmp/unreleased.md"
printf '# Changelog\n\nNo release yet.\n' >"$tmp/none.md"
while read -r expected status epoch changelog; do
    [ "$epoch" = - ] && epoch=
    [ "$expected" = - ] && expected=
    out=$(SOURCE_DATE_EPOCH=$epoch "$src/scripts/source-date-epoch.sh" "$changelog" 2>"$tmp/err")
    got=$?
    [ "$got" = "$status" ] || fail "source-date-epoch $changelog: status $got, not $status ($(cat "$tmp/err"))"
    [ "$out" = "$expected" ] || fail "source-date-epoch $changelog: '$out', not '$expected'"
done <<CASES
1835395200 0 - $here/CHANGELOG.md
1907712000 0 - $tmp/two.md
1797984000 0 - $tmp/unreleased.md
12345 0 12345 $tmp/none.md
- 1 - $tmp/none.md
CASES
grep -q 'no heading' "$tmp/err" || fail "source-date-epoch without a release does not say why"

# The Debian changelog of the fixture, line by line.
awk -v package=quillorn -v maintainer="Someone <someone@quillorn.invalid>" \
    -f "$src/cmake/debian-changelog.awk" "$here/CHANGELOG.md" >"$tmp/changelog" ||
    fail "debian-changelog.awk ended with an error"
diff -u "$here/changelog.expected" "$tmp/changelog" || fail "the Debian changelog differs"

# The tree's own changelog: one entry per release heading, newest first.
headings=$(grep -c '^## [^ ]* - [0-9-]*$' "$src/CHANGELOG.md")
awk -v package=quillorn -v maintainer="Someone <someone@quillorn.invalid>" \
    -f "$src/cmake/debian-changelog.awk" "$src/CHANGELOG.md" >"$tmp/tree"
entries=$(grep -c '^quillorn (' "$tmp/tree")
[ "$entries" = "$headings" ] || fail "$entries changelog entries for $headings releases"
newest=$(sed -n 's/^## \([^ ]*\) - .*/\1/p' "$src/CHANGELOG.md" | head -n 1)
first=$(sed -n '1s/^quillorn (\(.*\)) unstable; urgency=medium$/\1/p' "$tmp/tree")
[ "$first" = "$newest" ] || fail "the first changelog entry is '$first', not '$newest'"

[ "$failures" -eq 0 ] && echo "all package date checks passed"
[ "$failures" -eq 0 ]
