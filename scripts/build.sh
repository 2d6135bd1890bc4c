#!/usr/bin/env bash
# Configures and builds one build folder: build.sh <folder> [cmake options...]
# The folder is configured when it is new or when options are given (they are kept in its cache),
# so options added later reach a folder configured before.
set -euo pipefail
cd "$(dirname "$0")/.."

dir="$1"
shift
jobs="${EMBER_JOBS:-$(nproc)}"

if [ ! -f "$dir/CMakeCache.txt" ] || [ $# -gt 0 ]; then
    cmake -S . -B "$dir" "$@"
fi
# EMBER_TARGETS, when set, names the only targets to build (space-separated).
targets=()
for target in ${EMBER_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$dir" -j "$jobs" "${targets[@]}"
