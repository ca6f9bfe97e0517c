#!/usr/bin/env bash
# Installs what the build needs: the Debian packages below when any is
# missing, and the npm assets pinned in package-lock.json. Does nothing when
# everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev clang-format clang-tidy python3
    qt6-base-dev qt6-svg-dev qt6-webengine-dev qcoro-qt6-dev
    nlohmann-json3-dev libsqlite3-dev libssl-dev libproxy-dev libcurl4-openssl-dev
    libx11-dev libxrandr-dev libxss-dev libxcb1-dev libxcb-res0-dev libsystemd-dev libxtst-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth openbox dbus-daemon nodejs npm
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
# nodejs and npm may come from outside Debian; a working npm is enough.
if command -v npm >/dev/null 2>&1; then
    missing=("${missing[@]/nodejs/}")
    missing=("${missing[@]/npm/}")
fi
missing=($(printf '%s\n' "${missing[@]}" | grep -v '^$' || true))

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci only when the installed tree is older than the lock file.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --ignore-scripts --no-audit --no-fund
fi
