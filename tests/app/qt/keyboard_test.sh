#!/usr/bin/env bash
# quillorn from the keyboard alone, on a virtual X display and the real X11
# platform: Tab to a button and Enter, the file dialogs answered by typing and
# Enter; Alt+S for a season book of the files written, its dialogs answered
# the same way; then Tab to Exit and Enter. Keys go through the X server (XTEST).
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
cp "$golden/full/player.txt" "$work/states/week03_player.txt"
cp "$golden/full/team.txt" "$work/states/week03_team.txt"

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
# A season book of the game's full player and team files, into a folder of
# its own; the message box that tells of it is closed with Escape.
mkdir "$work/book"
keys alt+s
focus "Season Book: Open Files"
xdotool type --delay 30 '"week03_player.txt" "week03_team.txt"'
keys Return
# The title typed over the one offered; no labels file; Enter is OK.
focus "Season Book: Title and Labels"
keys ctrl+a
xdotool type --delay 30 "Keyboard League"
keys Return
focus "Season Book: Choose a Folder"
keys ctrl+a
xdotool type --delay 30 "$work/book"
keys Return
# The box that tells of the book, titled as the dialog, has the focus.
boxes=0
for _ in $(seq 40); do
    boxes=$(xdotool search --onlyvisible --name "^Quillorn\$" | wc -l)
    [[ $boxes -ge 2 ]] && break
    sleep 0.5
done
[[ $boxes -ge 2 ]] || { echo "FAIL no message box after the season book"; ls -R "$work"; exit 1; }
sleep 0.5
keys Escape
# From the Partial button four more Tabs reach "Exit", past "Season book".
keys Tab Tab Tab Tab Return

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
if grep -q "<title>Keyboard League</title>" "$work/book/season.html" 2>/dev/null; then
    echo "ok   book/season.html has the title typed"
else
    echo "FAIL book/season.html lacks the title typed"
    failures=1
fi
for file in standings.csv players.csv games.csv season.html; do
    if [[ -s $work/book/$file ]]; then
        echo "ok   book/$file"
    else
        echo "FAIL book/$file is missing or empty"
        failures=1
    fi
done
# The book counts the one game of the files.
if grep -q $'^3,[A-Z]*,[0-9]*,[A-Z]*,[0-9]*\r$' "$work/book/games.csv"; then
    echo "ok   book/games.csv holds game 3"
else
    echo "FAIL book/games.csv:"
    cat "$work/book/games.csv"
    failures=1
fi
exit $failures
