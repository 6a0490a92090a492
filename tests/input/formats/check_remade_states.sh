# shellcheck shell=sh disable=SC2154
# Sourced by the scripts that remake real save states, with here, work,
# cartridge and cli set: check_states STATE... extracts each state with
# --emulator auto and compares its files with the expected files of the
# cartridge; it returns 1 when any state does not give them.
check_states() {
    status=0
    for state in "$@"; do
        name=$(basename "$state")
        if [ "$cartridge" = pattern ]; then
            as=game21.nst  # the game number of the expected files
            expected=$here/expected/nestopia_game21.nst
        else
            as=$name
            expected=$here/expected/today/$name
        fi
        mkdir -p "$work/check"
        cp "$state" "$work/check/$as"
        if "$cli" extract --emulator auto --player-file "$work/check/player.txt" \
            --team-file "$work/check/team.txt" "$work/check/$as" >/dev/null &&
            cmp -s "$work/check/player.txt" "${expected}_player.txt" &&
            cmp -s "$work/check/team.txt" "${expected}_team.txt"; then
            echo "$name: gives the expected files"
        else
            echo "$name: does NOT give the expected files" >&2
            status=1
        fi
    done
    return $status
}
