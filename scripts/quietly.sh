# Sourced by the scripts that build: `quietly CMD...` runs a step with its
# output appended to $log; when it fails, it shows the log's end and exits
# with the step's status.
quietly() {
    echo "\$ $*" >>"$log"
    "$@" >>"$log" 2>&1 || {
        local status=$? name=${0##*/}
        echo "${name%.sh}: '$*' failed (status $status); the end of $log:" >&2
        tail -n 30 "$log" >&2
        exit "$status"
    }
}
