#!/usr/bin/env bash
# Sets up, builds and starts Quorlan on the built-in fixture backend.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DQUORLAN_API_BASE=fixture:
exec build/bin/Quorlan "$@"
