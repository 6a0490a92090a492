#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every test suite: native,
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzzers, and the Windows
# program under Wine. Every suite runs even when one before it fails.
#
# The logs go to build-logs/ (QUILLORN_LOG_DIR moves the folder):
#   SUITE-build.log  cmake's configure and build output; its end is shown when
#                    the build fails
#   SUITE-test.log   ctest's output, with that of each failed test
#   SUITE.xml        the suite's results as JUnit XML
#   fuzz.log         the fuzzers' build
# At the end each failed test is named with the first check that failed, and
# the last line reads "N passed, N failed"; the exit status is 0 only when
# every suite was built and every test passed.
#   QUILLORN_JOBS          parallel jobs (default: the number of processors)
#   QUILLORN_FUZZ_SECONDS  seconds per fuzz target (default 30)
set -uo pipefail
cd "$(dirname "$0")/.."
log_dir=${QUILLORN_LOG_DIR:-build-logs}
export QUILLORN_LOG_DIR=$log_dir
scripts/install-deps.sh all || exit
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
    if [[ ! -s $xml ]]; then
        echo "  ctest ended with status $status and no results; the end of $log:"
        tail -n 30 "$log" | sed 's/^/    /'
        broken+=("$name: ctest gave no results, see $log")
        suite_lines+=("$name: no results")
        return
    fi
    local p f s
    read -r p f s < <(scripts/test_summary.py count "$xml")
    passed=$((passed + p))
    failed=$((failed + f))
    skipped=$((skipped + s))
    results+=("$xml")
    # ctest's own summary, e.g. "100% tests passed, 0 tests failed out of 812".
    sed -n 's/^\([0-9]*% tests passed.*\)/  \1/p' "$log"
    if [[ $s -ne 0 ]]; then
        echo "  $s skipped, each with why:"
        scripts/test_summary.py skipped "$xml" | sed 's/^/  /'
    fi
    if [[ $status -ne 0 && $f -eq 0 ]]; then
        broken+=("$name: ctest ended with status $status, see $log")
    fi
    local line="$name: $p passed, $f failed"
    [[ $s -eq 0 ]] || line+=", $s skipped"
    suite_lines+=("$line")
}

suite native "Build and test (native)" default "$jobs" -DQUILLORN_TESTS=ON

suite sanitize "Build and test (AddressSanitizer and UndefinedBehaviorSanitizer)" sanitize "$jobs"

echo "== Fuzz (libFuzzer, $fuzz_seconds s per target)"
: >"$log_dir/fuzz.log"
echo "  building (output in $log_dir/fuzz.log)"
if logged "$log_dir/fuzz.log" cmake --preset fuzz &&
    logged "$log_dir/fuzz.log" cmake --build --preset fuzz -j"$jobs"; then
    # One line per target; a finding shows the end of that target's log.
    if tests/fuzz/run_fuzzers.sh "$fuzz_seconds" build-fuzz 2>&1 | sed 's/^/  /'; then
        suite_lines+=("fuzz: no finding")
    else
        broken+=("fuzz: a finding, see build-fuzz/fuzz/")
        suite_lines+=("fuzz: a finding")
    fi
else
    broken+=("fuzz: the build failed, see $log_dir/fuzz.log")
    suite_lines+=("fuzz: not built")
fi

# The Wine tests share one Wine session, so they run one at a time.
suite win32 "Build and test (Windows program, cross-built, run under Wine)" win32 1

echo "== Summary"
printf '  %s\n' "${suite_lines[@]}"
if [[ $failed -gt 0 ]]; then
    echo "Failed tests, each with its first failed check:"
    scripts/test_summary.py failures "${results[@]}"
fi
if [[ $skipped -gt 0 ]]; then
    echo "Skipped tests, each with why:"
    scripts/test_summary.py skipped "${results[@]}"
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
