#!/usr/bin/env bash
# quillorn where no window can be opened: one line on standard error, nothing
# on standard output, exit status 1 — with or without the X11 platform plugin;
# and --help and --version, which need no window.
#   no_display_test.sh path/to/quillorn
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy of the program whose qt.conf points at no plugins: Qt as it is
# without its X11 (xcb) platform plugin installed.
mkdir "$work/noplugins"
cp "$program" "$work/noplugins/quillorn"
printf '[Paths]\nPlugins=%s\n' "$work/nothing" >"$work/noplugins/qt.conf"

failures=0
check() {  # check NAME EXPECTED_LINE PROGRAM [VAR=VALUE...]
    local name=$1 expected=$2 run=$3
    shift 3
    env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work" "$@" "$run" \
        >"$work/out" 2>"$work/err" </dev/null
    local status=$?
    local err
    err=$(cat "$work/err")
    if [[ $status -ne 1 || -s $work/out || $(wc -l <"$work/err") -ne 1 || $err != "$expected" ]]; then
        echo "FAIL $name: status $status, stdout $(wc -c <"$work/out") bytes, stderr:"
        cat "$work/err"
        failures=$((failures + 1))
    else
        echo "ok   $name: $err"
    fi
}

no_display="quillorn: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)"
check "no display" "$no_display" "$program"
check "no display, no platform plugins" "$no_display" "$work/noplugins/quillorn"
check "no display, empty variables" "$no_display" "$program" DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM=
# Displays that no server answers on: a socket that is not there.
check "unreachable X display" "quillorn: cannot open a window on the display :$$" \
    "$program" DISPLAY=":$$"
check "unreachable X display, no platform plugins" \
    "quillorn: cannot open a window on the display :$$" "$work/noplugins/quillorn" DISPLAY=":$$"
check "unreachable Wayland display" "quillorn: cannot open a window on the display wayland-$$" \
    "$program" WAYLAND_DISPLAY="wayland-$$"
check "unknown platform" \
    "quillorn: cannot open a window with the Qt platform \"nosuch\" (QT_QPA_PLATFORM)" \
    "$program" QT_QPA_PLATFORM=nosuch
# --help and --version need no display either.
for case in "--help|^Usage: quillorn$" "--version|^quillorn [0-9]+\.[0-9]+\.[0-9]+$"; do
    option=${case%%|*}
    env -i PATH="$PATH" "$program" "$option" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    first=$(head -n 1 "$work/out")
    if [[ $status -ne 0 || -s $work/err ]] || ! grep -qE "${case#*|}" <<<"$first"; then
        echo "FAIL $option: status $status"
        cat "$work/out" "$work/err"
        failures=$((failures + 1))
    else
        echo "ok   $option: $first"
    fi
done
exit $((failures > 0))
