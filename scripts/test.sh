#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the regular build (warnings are errors): unit tests, then the x11 tests under Xvfb and openbox;
#   2. the sanitizer build (clang, address + undefined): the same tests again;
#   3. the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh

# The two build trees take about 6 GB together (the compiler cache more besides). A full disk shows up as compile
# steps failing mid-build, so say up front when the room is short.
free_kb=$(df --output=avail -k . | tail -1)
echo "== $((free_kb / 1024 / 1024)) GB free on the disk of $PWD"
if ((free_kb < 8 * 1024 * 1024)); then
    echo "warning: less than 8 GB free; the build may fail for want of disk space" >&2
fi

jobs=$(nproc)
export CTEST_PARALLEL_LEVEL=$jobs
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/sanitizer-suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "== regular build"
scripts/build.sh build -DCMAKE_BUILD_TYPE=Debug -DSORVEL_WARNINGS_AS_ERRORS=ON -DSORVEL_BUILD_BENCHMARKS=ON
ctest --test-dir build -L unit --output-on-failure
scripts/run-x11-tests.sh build

echo "== sanitizer build"
scripts/build.sh build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DSORVEL_SANITIZE=ON \
    -DSORVEL_WARNINGS_AS_ERRORS=ON -DSORVEL_BUILD_BENCHMARKS=OFF -DSORVEL_BUILD_FUZZERS=ON
ctest --test-dir build-sanitize -L unit --output-on-failure
scripts/run-x11-tests.sh build-sanitize

if [[ -x scripts/run-fuzzers.sh ]]; then
    echo "== fuzzing"
    scripts/run-fuzzers.sh build-sanitize
fi
echo "== all tests passed"
