#!/bin/bash
# Renders docs/images/qt-dialog.png from the real program on a virtual X
# screen: bash docs/images/make-dialog-screenshot.sh [path/to/quillorn]
# Needs xvfb (xvfb-run), x11-utils (xwininfo), imagemagick (import) and a
# window manager for the title bar (openbox).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../../build/bin/quillorn}
out=$here/qt-dialog.png

if [[ -z ${QUILLORN_ON_XVFB:-} ]]; then
    QUILLORN_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 400x300x24" "$0" "$program"
fi

openbox >/dev/null 2>&1 &
wm=$!
QT_QPA_PLATFORM=xcb "$program" &
app=$!
trap 'kill $app $wm 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    xwininfo -name Quillorn >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1  # let the window manager frame it and the dialog paint
id=$(xwininfo -name Quillorn | awk '/Window id:/ {print $4}')
import -frame -window "$id" "$out"
echo "wrote $out"
