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
# The embedded database engine holds more nested locks than the checker's deadlock detector can
# follow (it stops on its own internal check), so these run with races checked and lock order not.
TSAN_OPTIONS="$TSAN_OPTIONS detect_deadlocks=0" "$out/bin/qrvl_sync_framework_tests"
