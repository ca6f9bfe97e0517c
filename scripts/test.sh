#!/usr/bin/env bash
# Sets up, checks the layers and the format, builds and runs every test.
# Tests run under AddressSanitizer and UndefinedBehaviorSanitizer; the few
# labelled `nosan` (they host the embedded browser) run in a plain build
# instead. The fuzz targets first replay their committed corpora (a fixed
# set of runs); exploring is left to scripts/fuzz.sh --explore, run by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# The tree's shape first; these take seconds and need no build: no include
# up the layer table of docs/architecture.md or around a loop, no temporary
# built inside a co_await, and every C and C++ file as clang-format leaves it.
python3 scripts/check_layers.py
python3 scripts/check_co_await_temporaries_test.py
python3 scripts/check_co_await_temporaries.py
git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' | xargs -0 clang-format --dry-run -Werror

jobs=$(nproc)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_init_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

scripts/build.sh build-sanitize -DQUORLAN_SANITIZE=ON
# The naming rules of .clang-tidy read the build's compile commands.
scripts/check_naming.sh build-sanitize
scripts/fuzz.sh

# The sanitizer suite runs first, so its verdict does not wait for a second
# build of the whole tree; the plain build exists only for the browser tests.
ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs" --label-exclude nosan

has_plain_tests=$(ctest --test-dir build-sanitize -N --label-regex nosan | sed -n 's/^Total Tests: //p')
if [ "$has_plain_tests" -gt 0 ]; then
    scripts/build.sh build
    ctest --test-dir build --output-on-failure --parallel "$jobs" --label-regex nosan
fi
