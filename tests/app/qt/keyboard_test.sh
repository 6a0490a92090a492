#!/usr/bin/env bash
# quillorn from the keyboard alone, on a virtual X display and the real X11
# platform: Tab to a button and Enter, the file dialogs answered by typing and
# Enter, then Tab to Exit and Enter. Keys go through the X server (XTEST).
#   keyboard_test.sh path/to/quillorn path/to/golden/nesticle
# Needs xvfb (xvfb-run) and xdotool.
set -euo pipefail
if [[ -z ${QUILLORN_ON_XVFB:-} ]]; then
    QUILLORN_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
program=$1
golden=$2
work=$(mktemp -d)
app=
trap '[[ -n $app ]] && kill "$app" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/states"
cp "$golden/week03.sta" "$work/states/week03.sta"

# The one window of that name, once it is shown, with the keyboard focus.
focus() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
    [[ -n $id ]] || { echo "FAIL no window \"$1\""; exit 1; }
    timeout 10 xdotool windowfocus --sync "$id"
    sleep 0.5  # let the program take the focus in
}
keys() {
    xdotool key --delay 50 "$@"
    sleep 0.3
}

# A clean environment, but for the sanitizers' options of a sanitizer build.
(cd "$work" && exec env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work" DISPLAY="$DISPLAY" \
    XAUTHORITY="${XAUTHORITY:-}" ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" QT_QPA_PLATFORM=xcb "$program") &
app=$!

focus Quillorn
# The focus starts on the first button, "Extract from Nesticle"; three Tabs
# go down the first column to the "Partial" beside it.
keys Tab Tab Tab Return
focus "Open File"
xdotool type --delay 30 states/week03.sta
keys Return
# Both save dialogs open in the save state's folder, under the suggested names.
focus "Save As"
keys Return
focus "Save As"
keys Return
focus Quillorn
# From the Partial button three more Tabs reach "Exit".
keys Tab Tab Tab Return

status=0
timeout 20 tail --pid="$app" -f /dev/null || { echo "FAIL quillorn did not end"; exit 1; }
wait "$app" || status=$?
app=
failures=0
[[ $status -eq 0 ]] || { echo "FAIL exit status $status"; failures=1; }
for file in player team; do
    if cmp -s "$work/states/03_AAA-BBB_$file.txt" "$golden/partial/$file.txt"; then
        echo "ok   states/03_AAA-BBB_$file.txt"
    else
        echo "FAIL states/03_AAA-BBB_$file.txt differs or is missing; the folder holds:"
        ls -R "$work"
        failures=1
    fi
done
exit $failures
