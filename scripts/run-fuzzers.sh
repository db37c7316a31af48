#!/usr/bin/env bash
# Runs every libFuzzer target of a build tree for a bounded time over its seed corpus.
#   scripts/run-fuzzers.sh <build-dir> [seconds per target, default 60]
# A target named <name> (an executable ending in _fuzzer) takes its seeds from the source folder
# */fuzz/corpus/<name>/; new inputs go to a temporary folder, so the committed corpus stays as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:?usage: scripts/run-fuzzers.sh <build-dir> [seconds]}
seconds=${2:-${FUZZ_SECONDS:-60}}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

mapfile -t fuzzers < <(find "$build_dir" -type f -executable -name '*_fuzzer' | sort)
if [[ ${#fuzzers[@]} -eq 0 ]]; then
    echo "no fuzz targets in $build_dir (configure with clang and -DSORVEL_BUILD_FUZZERS=ON)"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for fuzzer in "${fuzzers[@]}"; do
    name=$(basename "$fuzzer")
    corpus="$work/$name"
    mkdir -p "$corpus" "$work/$name-artifacts"
    while IFS= read -r seeds; do
        cp -r "$seeds"/. "$corpus"/
    done < <(find . -path "./build*" -prune -o -type d -path "*/fuzz/corpus/$name" -print)
    echo "== $name ($seconds s)"
    set +e
    "$fuzzer" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$work/$name-artifacts/" -print_final_stats=1 2>&1 | tail -n 25
    status=${PIPESTATUS[0]}
    set -e
    if [[ $status -ne 0 ]]; then
        echo "$name failed; artifacts:"
        ls -l "$work/$name-artifacts"
        mkdir -p "$build_dir/fuzz-artifacts"
        cp -r "$work/$name-artifacts"/. "$build_dir/fuzz-artifacts/"
        exit "$status"
    fi
done
echo "== fuzzing passed"
