#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless through CTest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh --bench # the benchmarks are compiled (not run) with the tests
cmake --preset test >/dev/null
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j2
