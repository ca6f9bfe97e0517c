#!/usr/bin/env bash
# build.sh <build-dir> [cmake options...]: configures the folder when it is
# new or when options are given (an existing folder takes them on), then
# builds everything.
#
# The job count is the smaller of the cores and the memory free right now
# divided by what one compile may take (about 1.5 GB with the sanitizers on),
# so a machine with little memory per core is not driven into the kernel's
# out-of-memory killer. QUORLAN_JOBS overrides it; the build folder's own
# ceiling (one job per 1.5 GB of the machine's memory) still holds.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly kib_per_job=$((1536 * 1024))

# Memory free for new work in KiB: the kernel's estimate, lowered to what the
# cgroup still allows when this runs inside a limited container.
available_kib() {
    local free
    free=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)
    if [ -r /sys/fs/cgroup/memory.max ] && [ -r /sys/fs/cgroup/memory.current ]; then
        local limit used
        limit=$(cat /sys/fs/cgroup/memory.max)
        used=$(cat /sys/fs/cgroup/memory.current)
        if [ "$limit" != max ]; then
            local left=$(((limit - used) / 1024))
            [ "$left" -lt "$free" ] && free=$left
        fi
    fi
    echo "$free"
}

job_count() {
    if [ -n "${QUORLAN_JOBS:-}" ]; then
        if ! [[ "$QUORLAN_JOBS" =~ ^[1-9][0-9]*$ ]]; then
            echo "build: QUORLAN_JOBS must be a positive whole number, not '$QUORLAN_JOBS'" >&2
            exit 2
        fi
        echo "$QUORLAN_JOBS"
        return
    fi
    local cores by_memory
    cores=$(nproc)
    by_memory=$(($(available_kib) / kib_per_job))
    [ "$by_memory" -lt 1 ] && by_memory=1
    echo $((cores < by_memory ? cores : by_memory))
}

if [ $# -lt 1 ]; then
    echo "usage: scripts/build.sh <build-dir> [cmake options...]" >&2
    exit 2
fi
build_dir=$1
shift
jobs=$(job_count)

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
    # The cache keeps earlier settings; the ones given now replace theirs.
    cmake -S . -B "$build_dir" "$@"
fi

echo "build: $build_dir with $jobs parallel jobs"
cmake --build "$build_dir" --parallel "$jobs"
