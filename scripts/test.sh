#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh all
jobs=$(nproc)

echo "== Build and test (native)"
cmake --preset default -DQUILLORN_TESTS=ON
cmake --build --preset default -j"$jobs"
ctest --preset default -j"$jobs"

echo "== Build and test (AddressSanitizer and UndefinedBehaviorSanitizer)"
cmake --preset sanitize
cmake --build --preset sanitize -j"$jobs"
ctest --preset sanitize -j"$jobs"

echo "== Fuzz (libFuzzer, ${QUILLORN_FUZZ_SECONDS:-30} s per target)"
cmake --preset fuzz
cmake --build --preset fuzz -j"$jobs"
tests/fuzz/run_fuzzers.sh "${QUILLORN_FUZZ_SECONDS:-30}" build-fuzz

echo "== Build and test (Windows program, cross-built, run under Wine)"
cmake --preset win32
cmake --build --preset win32 -j"$jobs"
ctest --preset win32
