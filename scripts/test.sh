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
