#!/bin/bash
# Builds the sync framework's tests and the app/core tests of its events and cancellable calls
# with ThreadSanitizer (clang, a build folder of its own) and runs them. Qt and the Firebird engine
# are not instrumented; what happens inside them is left to their own guarantees through the
# suppression file.
# Usage: tests/sync/framework/tsan_framework.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
out=${1:-$root/build-tsan}
if [ ! -f "$out/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
fi
cmake --build "$out" -j"${JOBS:-4}" --target qrvl_sync_framework_tests qrvl_app_core_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/sync/framework/tsan_framework.supp"
"$out/bin/qrvl_app_core_tests" --gtest_filter='ManualResetEvent*:WaitAny*:RunOnUiThreadUnlessCancelled*'
# One process per test: the checker's lock-order graph then holds one test's locks only (the
# registry's lock and the engine's are made anew at the same addresses test after test, which its
# deadlock detector takes for one lock still held).
for test in $("$out/bin/qrvl_sync_framework_tests" --gtest_list_tests | awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}'); do
    "$out/bin/qrvl_sync_framework_tests" --gtest_filter="$test"
done
