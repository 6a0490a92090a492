#!/bin/sh
# Runs a command with a home folder of its own, removed afterwards, so that
# what a toolkit keeps of its user (Qt's file dialog history, a settings
# cache) is written in the test's folder, never in the user's.
#   tests/support/temp_home.sh COMMAND [ARGUMENT...]
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/quillorn-home-XXXXXX") || exit 1
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
    XDG_DATA_HOME=$home/.local/share "$@"
status=$?
rm -rf "$home"
exit $status
