#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: a plain run, an AddressSanitizer and
# UndefinedBehaviorSanitizer run, the threading tests under ThreadSanitizer, then every fuzz program
# for 30 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

export ALSOFT_DRIVERS=null
# No run may lean on a shader cache an earlier run left behind.
export MESA_SHADER_CACHE_DISABLE=true
jobs="${EMBER_JOBS:-$(nproc)}"
root="$(pwd)"

run_ctest() {
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$1" --output-on-failure -j "$jobs" "${@:2}"
}

echo "== Plain build =="
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMBER_WERROR=ON
run_ctest build

echo "== AddressSanitizer and UndefinedBehaviorSanitizer =="
# LeakSanitizer's own tracer now and then crashes at exit in a test that drew with the software GL
# driver under full load ("Tracer caught signal 11"), with the test itself passed; such a test is run
# again, up to twice, as on a busy machine the crash was seen twice in a row. A failure that repeats
# still fails the run, and the plain and TSan stages never retry.
./scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DEMBER_SANITIZE=address,undefined -DEMBER_BUILD_BENCH=OFF -DEMBER_WERROR=ON
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1" \
LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    run_ctest build-asan --repeat until-pass:3

echo "== ThreadSanitizer (threading tests) =="
# Only the test programs that hold threading suites are built here, from the files that hold them.
EMBER_TARGETS="LibCoreTests GameTests" \
    ./scripts/build.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMBER_SANITIZE=thread -DEMBER_BUILD_BENCH=OFF -DEMBER_WERROR=ON \
    -DEMBER_TESTS_THREADED_ONLY=ON
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp" \
    run_ctest build-tsan -L threading --no-tests=ignore

echo "== Fuzzing (30 seconds per program) =="
./scripts/fuzz.sh 30
