#!/usr/bin/env bash
# Sets up, builds and runs every test. Tests run under AddressSanitizer and
# UndefinedBehaviorSanitizer; the few labelled `nosan` (they host the
# embedded browser) run afterwards in a plain build instead. The wire-reader
# fuzz targets get a short bounded run first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_init_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

scripts/build.sh build-sanitize -DQUORLAN_SANITIZE=ON
scripts/fuzz.sh

# The sanitizer suite runs first, so its verdict does not wait for a second
# build of the whole tree; the plain build exists only for the browser tests.
ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs" --label-exclude nosan

has_plain_tests=$(ctest --test-dir build-sanitize -N --label-regex nosan | sed -n 's/^Total Tests: //p')
if [ "$has_plain_tests" -gt 0 ]; then
    scripts/build.sh build
    ctest --test-dir build --output-on-failure --parallel "$jobs" --label-regex nosan
fi
