#!/usr/bin/env bash
# Builds the libFuzzer programs of fuzz/ with clang 14 in build-fuzz/ and runs them all in parallel,
# each from a temporary copy of its seed corpus fuzz/corpus/<Name>/:
#   fuzz.sh [seconds] [runs]
# seconds: run time of each program (default 60; 0 = no time limit); runs: optional count of inputs per
# program. Any crash, leak or sanitizer finding fails the run; the inputs that caused one are kept in
# fuzz/artifacts/<Name>/ (replay one with: build-fuzz/bin/<Name> fuzz/artifacts/<Name>/<file>).
set -euo pipefail
cd "$(dirname "$0")/.."

# Programs that build a battle need a display and an audio device: one virtual display serves them all.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export ALSOFT_DRIVERS=null

seconds="${1:-60}"
runs="${2:-}"
root="$(pwd)"

./scripts/setup.sh

if [ ! -f build-fuzz/CMakeCache.txt ]; then
    EMBER_TARGETS=ember_fuzz ./scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DEMBER_FUZZ=ON -DEMBER_BUILD_TESTS=OFF -DEMBER_BUILD_BENCH=OFF
else
    EMBER_TARGETS=ember_fuzz ./scripts/build.sh build-fuzz
fi

shopt -s nullglob
sources=(fuzz/*.cpp)
if [ ${#sources[@]} -eq 0 ]; then
    echo "No fuzz programs in fuzz/"
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

names=()
pids=()
for src in "${sources[@]}"; do
    name="$(basename "$src" .cpp)"
    mkdir -p "$work/$name/corpus" "fuzz/artifacts/$name"
    if [ -d "fuzz/corpus/$name" ]; then
        cp -R "fuzz/corpus/$name/." "$work/$name/corpus/"
    fi
    args=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$root/fuzz/artifacts/$name/")
    if [ -n "$runs" ]; then
        args+=(-runs="$runs")
    fi
    # Leaks are findings, but for those of the graphics and audio drivers; the sanitizers stop at the first error.
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0" \
        "build-fuzz/bin/$name" "${args[@]}" "$work/$name/corpus" > "$work/$name/log" 2>&1 &
    names+=("$name")
    pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
    name="${names[$i]}"
    log="$work/$name/log"
    if wait "${pids[$i]}"; then
        status="ok"
    else
        status="FAILED"
        failed=1
    fi
    executed="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
    echo "$name: $status, ${executed:-?} inputs, ${rate:-?} executions per second"
    if [ "$status" != "ok" ]; then
        tail -n 60 "$log"
        echo "Inputs that failed are kept in fuzz/artifacts/$name/"
    fi
done
exit "$failed"
