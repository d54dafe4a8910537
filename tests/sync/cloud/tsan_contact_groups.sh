#!/bin/sh
# Builds the cloud sync tests with ThreadSanitizer in a folder of their own and runs the contact
# groups runs: the groups thread shares the contacts worker's address book, lists and events, and
# must be done with them before they go. Qt's own library is not instrumented; what happens inside
# it is left to its own guarantees through the suppression file.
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
TSAN_OPTIONS="halt_on_error=1 suppressions=$root/tests/ui/main/tsan_qt.supp" \
  "$out/bin/qrvl_sync_cloud_tests" --gtest_filter='CloudContactGroups.*'
