#!/usr/bin/env bash
# Builds the wire-reader fuzz targets with clang and libFuzzer in build-fuzz/
# and runs each one briefly from its committed seeds. New inputs found go to
# build-fuzz/corpus/, never into the tree. QUORLAN_FUZZ_SECONDS sets the time
# per target (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${QUORLAN_FUZZ_SECONDS:-20}
fuzz_dir=app/tests/core/models/fuzz

CC=clang CXX=clang++ cmake -S "$fuzz_dir" -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build-fuzz

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for reader in exam_bundle home_response api_error_body; do
    found=build-fuzz/corpus/$reader
    log=build-fuzz/$reader.log
    mkdir -p "$found"
    if ! build-fuzz/${reader}_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=16384 -artifact_prefix="build-fuzz/$reader-" "$found" "$fuzz_dir/corpus/$reader" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz: $reader failed; the input is saved as build-fuzz/$reader-crash-* (see $log)" >&2
        exit 1
    fi
    echo "fuzz: $reader: $(grep -E '^Done' "$log")"
done
