#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (the wire readers,
# the standard message codec, the island path resolver, page-message
# decoding, the calculator's expression language) and runs them.
#
#   scripts/fuzz.sh            replays every committed corpus once, input by
#                              input: the same runs every time (what the
#                              test command does)
#   scripts/fuzz.sh --explore  explores from the committed seeds for
#                              QUORLAN_FUZZ_SECONDS per target (default 60);
#                              new inputs go to build-fuzz/corpus/<target>,
#                              never into the tree
#
# A failing input is saved as build-fuzz/<target>-crash-*; commit it to the
# target's corpus once its fault is mended, so that the replay keeps it.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=replay
case "${1:-}" in
'') ;;
--explore) mode=explore ;;
*)
    echo "usage: scripts/fuzz.sh [--explore]" >&2
    exit 2
    ;;
esac
seconds=${QUORLAN_FUZZ_SECONDS:-60}

# Each target: its name, the stand-alone project that builds it, and its
# committed corpus.
models=app/tests/core/models/fuzz
targets=(
    "exam_bundle $models $models/corpus/exam_bundle"
    "home_response $models $models/corpus/home_response"
    "api_error_body $models $models/corpus/api_error_body"
    "message_codec toolkit/tests/messaging/fuzz toolkit/tests/messaging/fuzz/corpus/message_codec"
    "island_path webview/tests/fuzz webview/tests/fuzz/corpus/island_path"
    "island_message app/tests/island/fuzz app/tests/island/fuzz/corpus/island_message"
    "expression app/tests/exam/tools/fuzz app/tests/exam/tools/fuzz/corpus/expression"
)

declare -A built=()
for target in "${targets[@]}"; do
    read -r _ project _ <<<"$target"
    [ -n "${built[$project]:-}" ] && continue
    build=build-fuzz/${project//\//-}
    CC=clang CXX=clang++ cmake -S "$project" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    ninja -C "$build" -j "${QUORLAN_FUZZ_JOBS:-4}"
    built[$project]=$build
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for target in "${targets[@]}"; do
    read -r name project corpus <<<"$target"
    fuzzer=${built[$project]}/${name}_fuzzer
    log=build-fuzz/$name.log
    common=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="build-fuzz/$name-")
    if [ "$mode" = replay ]; then
        # -runs=0: every corpus input once, nothing mutated.
        run=("$fuzzer" "${common[@]}" -runs=0 "$corpus")
    else
        found=build-fuzz/corpus/$name
        mkdir -p "$found"
        run=("$fuzzer" "${common[@]}" -max_total_time="$seconds" -max_len=16384 "$found" "$corpus")
    fi
    if ! "${run[@]}" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz: $name failed; the input is saved as build-fuzz/$name-crash-* (see $log)" >&2
        exit 1
    fi
    if [ "$mode" = replay ]; then
        echo "fuzz: $name: replayed $(find "$corpus" -type f | wc -l) inputs"
    else
        echo "fuzz: $name: $(grep -E '^Done' "$log")"
    fi
done
