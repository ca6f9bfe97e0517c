#!/usr/bin/env bash
# Builds every benchmark in bench/ in the plain (unsanitised) build and runs
# each one. QUORLAN_BUILD_JOBS caps the compile jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

build_dir=build
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" --parallel "${QUORLAN_BUILD_JOBS:-$(nproc)}" --target benchmarks

status=0
for bench in "$build_dir"/bin/bench/*; do
    [ -x "$bench" ] || continue
    echo "bench: $(basename "$bench")"
    "$bench" || status=1
done
exit $status
