#!/usr/bin/env bash
# Configures (once) and builds one build folder: build.sh <folder> [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

dir="$1"
shift
jobs="${EMBER_JOBS:-$(nproc)}"

if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" "$@"
fi
cmake --build "$dir" -j "$jobs"
