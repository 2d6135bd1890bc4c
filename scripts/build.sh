#!/usr/bin/env bash
# Configures and builds one build folder: build.sh <folder> [cmake options...]
# The folder is configured when it is new or when options are given (they are kept in its cache),
# so options added later reach a folder configured before.
set -euo pipefail
cd "$(dirname "$0")/.."

dir="$1"
shift
jobs="${EMBER_JOBS:-$(nproc)}"

# A new folder is made for Ninja when it is installed (it keeps every core busy across the targets); a
# folder keeps the generator it was made with. The compiler cache, when installed, serves rebuilds.
settings=()
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    settings+=(-G Ninja)
fi
if command -v ccache >/dev/null; then
    settings+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$dir/CMakeCache.txt" ] || [ $# -gt 0 ]; then
    cmake -S . -B "$dir" "${settings[@]}" "$@"
fi
# EMBER_TARGETS, when set, names the only targets to build (space-separated).
targets=()
for target in ${EMBER_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$dir" -j "$jobs" "${targets[@]}"
