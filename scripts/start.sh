#!/usr/bin/env bash
# Installs what is missing, builds Sorvel in release mode and starts it. Once built, a start installs nothing and
# configures nothing: Ninja alone decides whether anything changed (and reruns CMake itself when a CMakeLists did).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh
build_dir=build-release
if [[ -f $build_dir/build.ninja ]]; then
    cmake --build "$build_dir" --parallel "$(nproc)"
else
    scripts/build.sh "$build_dir" -DCMAKE_BUILD_TYPE=Release -DSORVEL_BUILD_TESTS=OFF -DSORVEL_BUILD_BENCHMARKS=OFF
fi
exec "$build_dir/app/sorvel" "$@"
