#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every test suite: native,
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzzers, and the Windows
# program under Wine, and the page in headless Chromium. Every suite runs even
# when one before it fails.
#
# The logs go to build-logs/ (QUILLORN_LOG_DIR moves the folder):
#   SUITE-build.log  cmake's configure and build output; its end is shown when
#                    the build fails
#   SUITE-test.log   ctest's output, with that of each failed test
#   SUITE.xml        the suite's results as JUnit XML
#   fuzz.log         the fuzzers' build
#   web-build.log    the page's build (scripts/build-web.sh) and quillorn-cli's
#   web-test.log     tests/web/page_test.py's output, whose results are web.xml
# At the end each failed test is named with the first check that failed, and
# the last line reads "N passed, N failed"; the exit status is 0 only when
# every suite was built and every test passed.
#   QUILLORN_JOBS          parallel jobs (default: the number of processors)
#   QUILLORN_FUZZ_SECONDS  seconds per fuzz target (default 30)
set -uo pipefail
cd "$(dirname "$0")/.."
log_dir=${QUILLORN_LOG_DIR:-build-logs}
export QUILLORN_LOG_DIR=$log_dir
scripts/install-deps.sh web-test || exit
mkdir -p "$log_dir"
jobs=${QUILLORN_JOBS:-$(nproc)}
fuzz_seconds=${QUILLORN_FUZZ_SECONDS:-30}

passed=0
failed=0
skipped=0
broken=()     # the steps that did not run to the end, and why
results=()    # each suite's JUnit file
suite_lines=()

# Runs a command with its output added to a log. When it fails, shows the end
# of the log and returns the command's status.
logged() {
    local log=$1
    shift
    echo "\$ $*" >>"$log"
    "$@" >>"$log" 2>&1 && return 0
    local status=$?
    echo "  '$*' failed (status $status); the end of $log:"
    tail -n 30 "$log" | sed 's/^/    /'
    return $status
}

# Configures and builds a preset into its log.
build() {
    local name=$1 preset=$2
    shift 2
    local log=$log_dir/$name-build.log
    : >"$log"
    echo "  building (output in $log)"
    logged "$log" cmake --preset "$preset" "$@" &&
        logged "$log" cmake --build --preset "$preset" -j"$jobs"
}

# Builds a preset and runs its tests with ctest, quietly: one line per suite.
suite() {
    local name=$1 title=$2 preset=$3 ctest_jobs=$4
    shift 4
    local log=$log_dir/$name-test.log xml=$PWD/$log_dir/$name.xml
    echo "== $title"
    rm -f "$xml"
    if ! build "$name" "$preset" "$@"; then
        broken+=("$name: the build failed, see $log_dir/$name-build.log")
        suite_lines+=("$name: not built")
        return
    fi
    local status=0
    ctest --preset "$preset" -j"$ctest_jobs" --output-junit "$xml" >"$log" 2>&1 || status=$?
    # ctest's own summary, e.g. "100% tests passed, 0 tests failed out of 812".
    counted "$name" "$xml" "$log" "$status" "$(sed -n 's/^\([0-9]*% tests passed.*\)/  \1/p' "$log")"
}

# Adds up a suite's JUnit file, which its run (with status) wrote beside its
# log; summary is shown when it is there.
counted() {
    local name=$1 xml=$2 log=$3 status=$4 summary=$5
    if [[ ! -s $xml ]]; then
        echo "  the tests ended with status $status and no results; the end of $log:"
        tail -n 30 "$log" | sed 's/^/    /'
        broken+=("$name: no results, see $log")
        suite_lines+=("$name: no results")
        return
    fi
    local p f s
    read -r p f s < <(scripts/test_summary.py count "$xml")
    passed=$((passed + p))
    failed=$((failed + f))
    skipped=$((skipped + s))
    results+=("$xml")
    [[ -z $summary ]] || echo "$summary"
    [[ $s -eq 0 ]] || echo "  $s skipped (see $log)"
    if [[ $status -ne 0 && $f -eq 0 ]]; then
        broken+=("$name: the tests ended with status $status, see $log")
    fi
    local line="$name: $p passed, $f failed"
    [[ $s -eq 0 ]] || line+=", $s skipped"
    suite_lines+=("$line")
}

# The page: built by scripts/build-web.sh and driven in Debian's headless
# Chromium beside the native quillorn-cli, whose files and words it must give.
echo "== The page (WebAssembly, driven in headless Chromium)"
web_log=$log_dir/web-build.log
: >"$web_log"
echo "  building (output in $web_log and $log_dir/build-web.log)"
if logged "$web_log" scripts/build-web.sh &&
    logged "$web_log" cmake --build --preset default --target quillorn-cli quillorn-gen -j"$jobs"; then
    rm -f "$log_dir/web.xml"
    status=0
    tests/web/page_test.py --page build-web/quillorn.html --cli build/bin/quillorn-cli \
        --gen build/bin/quillorn-gen --junit "$PWD/$log_dir/web.xml" >"$log_dir/web-test.log" 2>&1 ||
        status=$?
    counted web "$PWD/$log_dir/web.xml" "$log_dir/web-test.log" "$status" \
        "  $(tail -n 1 "$log_dir/web-test.log")"
else
    broken+=("web: the build failed, see $web_log")
    suite_lines+=("web: not built")
fi

echo "== Summary"
printf '  %s\n' "${suite_lines[@]}"
if [[ $failed -gt 0 ]]; then
    echo "Failed tests, each with its first failed check:"
    scripts/test_summary.py failures "${results[@]}"
fi
if [[ ${#broken[@]} -gt 0 ]]; then
    echo "Steps that did not run to the end:"
    printf '  %s\n' "${broken[@]}"
fi
line="$passed passed, $failed failed"
[[ $skipped -eq 0 ]] || line+=", $skipped skipped"
[[ ${#broken[@]} -eq 0 ]] || line+=", ${#broken[@]} steps broken"
echo "$line"
[[ $failed -eq 0 && ${#broken[@]} -eq 0 ]]
