#!/usr/bin/env bash
# The bash completion of quillorn-cli, asked as bash asks it.
#   completion_test.sh path/to/quillorn-cli path/to/quillorn-cli.bash-completion
set -uo pipefail
cli=$1
source "$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && mkdir saves stats && touch saves/week01.sta week02.nst

failures=0
# expect "WORDS BEFORE THE CURSOR|WORD AT THE CURSOR" "EXPECTED REPLIES, SORTED"
expect() {
    local line=$1 expected=$2
    read -ra COMP_WORDS <<<"${line%%|*}"
    COMP_WORDS=("$cli" "${COMP_WORDS[@]}" "${line#*|}")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quillorn_cli 2>/dev/null
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
    if [[ $got != "$expected" ]]; then
        echo "FAIL '$line': got '$got', expected '$expected'"
        failures=$((failures + 1))
    else
        echo "ok   '$line': $got"
    fi
}

expect "|" "--help --version extract season"
expect "|ex" "extract"
# season: its own options, emulators and files.
expect "|se" "season"
expect "season|--" "$("$cli" season --help | grep -oE -- '--[a-z][a-z-]*' | sort -u | xargs)"
expect "season|--o" "--offsets --output-dir"
expect "season|--st" "--strict"
expect "extract|--st" "--strict"
expect "season --emulator|nest" "nesticle nestopia"
expect "season --output-dir|" "saves stats"
expect "season|--f" "--files-from"
expect "season --files-from|saves/" "saves/week01.sta"
expect "extract --files-from|week" "week02.nst"
expect "season --emulator nestopia|saves/" "saves/week01.sta"
expect "extract|--emu" "--emulator"
expect "extract|--no-" "--no-clobber --no-player --no-team"
expect "extract|--o" "--offsets --output-dir"
expect "extract --emulator|nest" "nesticle nestopia"
expect "extract --emulator|NESTO" ""
expect "extract --emulator =|a" "auto"
expect "extract --output-dir|" "saves stats"
expect "extract --offsets|" ""
expect "extract|--ga" "--game"
expect "extract --game|" ""
expect "extract --game =|" ""
expect "extract --game 12|sav" "saves"
expect "--help|ex" "extract"
expect "extract --emulator auto|sav" "saves"
expect "extract --emulator auto|saves/" "saves/week01.sta"

# Every option of the program's help is offered.
help_options=$("$cli" extract --help | grep -oE -- '--[a-z][a-z-]*' | sort -u | xargs)
expect "extract|--" "$help_options"
# The emulators offered (read from the program's --help by the completion,
# so that a new format needs no change to it) are exactly those the program
# takes (2 is a usage error): every word of the help's --emulator paragraph
# is tried. A failure here is mended in resources/quillorn-cli.bash-completion.
read -ra COMP_WORDS <<<"extract --emulator"
COMP_WORDS=("$cli" "${COMP_WORDS[@]}" "")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMPREPLY=()
_quillorn_cli 2>/dev/null
offered=" $(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs) "
echo "offered emulators:$offered"
for name in auto nesticle nestopia virtuanes fceux; do
    if [[ $offered != *" $name "* ]]; then
        echo "FAIL emulator $name is not offered"
        failures=$((failures + 1))
    fi
done
help_words=$("$cli" extract --help | sed -n '/--emulator NAME/,/--offsets/p' | grep -oE '\b[a-z][a-z0-9]*\b' | sort -u)
for name in $offered $help_words; do
    "$cli" extract --emulator "$name" --output-dir out saves/week01.sta >/dev/null 2>&1
    taken=$(($? != 2))
    if [[ $taken -eq 0 && $offered == *" $name "* ]]; then
        echo "FAIL emulator $name is offered but not taken (resources/quillorn-cli.bash-completion)"
        failures=$((failures + 1))
    elif [[ $taken -eq 1 && $offered != *" $name "* ]]; then
        echo "FAIL emulator $name is taken but not offered (resources/quillorn-cli.bash-completion)"
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
