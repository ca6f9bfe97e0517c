#!/usr/bin/env bash
# build.sh <build-dir> [cmake options...]: configures once, then builds everything.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$1
shift
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$build_dir" --parallel "$(nproc)"
