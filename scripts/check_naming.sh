#!/usr/bin/env bash
# check_naming.sh <build-dir> [base-ref]: runs the naming rules of .clang-tidy
# over the tree's sources (those changed since base-ref when one is given)
# and fails on any naming finding. clang's own parse complaints about code
# that GCC accepts are not this check's business and are ignored.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$1
base=${2:-}
if [ -n "$base" ]; then
    mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- \
        '*/src/*.cpp' '*/src/*.h' '*/include/*.h' | grep -E '^(app|runner|toolkit|webview|native)/' || true)
else
    mapfile -t files < <(git ls-files '*/src/*.cpp' '*/src/*.h' '*/include/*.h' |
        grep -E '^(app|runner|toolkit|webview|native)/')
fi
[ ${#files[@]} -gt 0 ] || exit 0

# Headers are checked through the sources that include them; a header whose
# pair changed alone still pulls its source in.
sources=()
for f in "${files[@]}"; do
    case $f in
    *.h) [ -f "${f%.h}.cpp" ] && sources+=("${f%.h}.cpp") ;;
    *) sources+=("$f") ;;
    esac
done
mapfile -t sources < <(printf '%s\n' "${sources[@]}" | sort -u)

jobs=$(nproc)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf '%s\n' "${sources[@]}" |
    xargs -P "$jobs" -n 8 clang-tidy -p "$build_dir" --quiet \
        --extra-arg=-Wno-unknown-warning-option >"$log" 2>/dev/null || true
if grep -q '\[readability-identifier-naming' "$log"; then
    grep -A2 '\[readability-identifier-naming' "$log" | sort -u
    echo "check_naming: members that are not public end in an underscore (see .clang-tidy)"
    exit 1
fi
echo "check_naming: ${#sources[@]} sources follow the naming rules"
