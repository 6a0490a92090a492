#!/usr/bin/env bash
# The man page of quillorn-cli describes every option of its commands' --help, and
# groff, where it is installed, reads it without a warning.
#   man_page_test.sh path/to/quillorn-cli path/to/quillorn-cli.1
set -uo pipefail
cli=$1
page=$2
failures=0
text=$(sed 's/\\-/-/g' "$page")
for option in $({ "$cli" extract --help; "$cli" season --help; } | grep -oE -- '--[a-z][a-z-]*' | sort -u) --version; do
    if ! grep -qE -- "(^|[^a-z-])${option}([^a-z-]|$)" <<<"$text"; then
        echo "FAIL $option is not in $page"
        failures=$((failures + 1))
    fi
done
if command -v groff >/dev/null; then
    warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
    if [[ -n $warnings ]]; then
        echo "FAIL groff: $warnings"
        failures=$((failures + 1))
    fi
fi
exit $((failures > 0))
