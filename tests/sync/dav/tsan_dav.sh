#!/bin/sh
# Builds the CalDAV and CardDAV client tests with ThreadSanitizer (clang, a build folder of its
# own) and runs their server tests: workers of parallel runs, aborts, and clients destroyed after
# an aborted run. Qt and libcurl are not instrumented; what happens inside them is left to their
# own guarantees through the suppression file.
# Usage: tests/sync/dav/tsan_dav.sh [build folder]
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
out=${1:-$root/build-tsan}
if [ ! -f "$out/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
fi
cmake --build "$out" -j"${JOBS:-8}" --target qrvl_sync_dav_caldav_tests qrvl_sync_dav_carddav_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/sync/dav/tsan_dav.supp"
cd "$(mktemp -d)"
"$out/bin/qrvl_sync_dav_carddav_tests"
"$out/bin/qrvl_sync_dav_caldav_tests" --gtest_filter='CdTransfer*'
