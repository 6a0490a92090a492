#!/usr/bin/env bash
# The season page in a real browser: headless Chromium loads season.html from
# a file URL, and check_page.py reads the DOM it rendered. The browser keeps
# its profile and everything else it writes in this test's own folder.
#
#   page_test.sh QUILLORN_CLI QUILLORN_GEN
# Exit status 77 (skipped) when no chromium is installed.
set -euo pipefail
cli=$1 gen=$2
here=$(cd "$(dirname "$0")" && pwd)
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
    echo "SKIPPED: chromium is not installed (apt-get install chromium)"
    exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"

"$gen" league --emulator nestopia --seed 2 --dir league
"$cli" season --emulator nestopia --output-dir book league/*.st0 > /dev/null

export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_CACHE_HOME="$tmp/home/.cache"
mkdir -p "$HOME"
# --no-sandbox: the tests run as root, where Chromium's sandbox will not start.
timeout 120 "$browser" --headless --no-sandbox --disable-gpu --no-first-run \
    --user-data-dir="$tmp/profile" --dump-dom "file://$tmp/book/season.html" \
    > dom.html 2> browser.log || { cat browser.log >&2; echo "FAIL: chromium" >&2; exit 1; }
[ -s dom.html ] || { cat browser.log >&2; echo "FAIL: no DOM from chromium" >&2; exit 1; }
python3 "$here/check_page.py" dom.html book/standings.csv 30
