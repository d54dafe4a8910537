#!/bin/sh
# Builds the cloud sync tests with ThreadSanitizer in a folder of their own and runs the contact
# groups runs: the groups thread shares the contacts worker's address book, lists and events, and
# must be done with them before they go. The libraries that are not built with the checker (Qt, the
# database engine, libcurl) are left to their own guarantees: their calls are not watched, and the
# engine's own lock orders are not judged. The tests start outside clients (curl, python3) after
# threads have started, which the checker allows here.
# Usage: tests/sync/cloud/tsan_contact_groups.sh [build folder] [jobs]
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
out=${1:-$root/build-tsan-groups}
jobs=${2:-4}
if [ ! -f "$out/build.ninja" ]; then
  cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_C_FLAGS="-fsanitize=thread" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread"
fi
ninja -C "$out" -j"$jobs" qrvl_sync_cloud_tests
TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 ignore_noninstrumented_modules=1 detect_deadlocks=0 suppressions=$root/tests/sync/cloud/tsan_cloud.supp" \
  "$out/bin/qrvl_sync_cloud_tests" --gtest_filter='CloudContactGroups.*'
