#!/usr/bin/env bash
# Installs what is missing, builds Sorvel in release mode and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh
scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DSORVEL_BUILD_TESTS=OFF -DSORVEL_BUILD_BENCHMARKS=OFF
exec build-release/app/sorvel "$@"
