#!/usr/bin/env bash
# Builds the benchmarks in release mode and prints their figures.
#   scripts/run-benchmarks.sh [benchmark filter regex]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVEL_BUILD_TESTS=OFF -DSORVEL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build-bench --target benchmarks sorvel --parallel "$(nproc)"
filter=${1:-.}
for benchmark in build-bench/bench/*; do
    [[ -x $benchmark && -f $benchmark ]] || continue
    echo "== $(basename "$benchmark")"
    "$benchmark" --benchmark_filter="$filter" --benchmark_counters_tabular=true
done
echo "== whole program (bench/process/run.sh)"
bench/process/run.sh build-bench
