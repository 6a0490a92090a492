#!/usr/bin/env bash
# Prints the time that the packages take for their files: SOURCE_DATE_EPOCH
# when it is set, else midnight UTC of the date of the newest release in
# CHANGELOG.md (its first heading "## VERSION - YYYY-MM-DD"). It comes from the
# source tree alone, so a clone and a source export (git archive) of one commit
# build the same packages.
#   scripts/source-date-epoch.sh [CHANGELOG]   (default: the tree's CHANGELOG.md)
set -euo pipefail
changelog=${1:-$(dirname "$0")/../CHANGELOG.md}
if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
    echo "$SOURCE_DATE_EPOCH"
    exit 0
fi
day=$(sed -n 's/^## [^ ]* - \([0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\)[[:space:]]*$/\1/p' "$changelog" | head -n 1)
if [[ -z $day ]]; then
    echo "source-date-epoch: no heading \"## VERSION - YYYY-MM-DD\" in $changelog" >&2
    exit 1
fi
date -u -d "$day 00:00:00" +%s
