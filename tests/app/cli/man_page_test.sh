#!/usr/bin/env bash
# The man page of quillorn-cli describes every option of its commands' --help
# and every name of --help's --emulator paragraph (a new format's name goes in
# the page's --emulator paragraph), and groff, where it is installed, reads it
# without a warning.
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
emulators=$("$cli" extract --help | sed -n '/--emulator NAME/,/^  -/{/^  -/d;p;}' |
    sed 's/([^)]*)//g' | tr ',' '\n' | grep -oxE ' *[a-z][a-z0-9]* *')
[[ -n $emulators ]] || { echo "FAIL no emulator names in --help"; failures=$((failures + 1)); }
for name in $emulators; do
    if ! grep -qE -- "(^|[^a-z0-9-])${name}([^a-z0-9-]|$)" <<<"$text"; then
        echo "FAIL the emulator $name of --help is not in $page: name it in the --emulator paragraph of docs/man/$(basename "$page")"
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
