#!/bin/bash
# Builds the CalDAV and CardDAV client tests with ThreadSanitizer (clang, a build folder of its
# own) and runs their server tests: workers of parallel runs, aborts from another thread, and
# clients destroyed after an aborted run. The peers are started here and handed to the tests
# (QRVL_PEER_FACTS): the sanitizer's runtime cannot follow a fork of the test process. Qt and
# libcurl are not instrumented; what happens inside them is left to their own guarantees through
# the suppression file.
# Usage: tests/sync/dav/tsan_dav.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
out=${1:-$root/build-tsan}
if [ ! -f "$out/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
fi
cmake --build "$out" -j"${JOBS:-8}" --target qrvl_sync_dav_caldav_tests qrvl_sync_dav_carddav_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/sync/dav/tsan_dav.supp"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the command with a fresh set of peers, which end when their standard input closes.
with_peers() {
    local dir
    dir=$(mktemp -d -p "$work")
    mkfifo "$dir/in"
    /usr/bin/python3 "$root/tests/servers/dav_peers.py" --caldav "$dir/peers" cal-user 'C4l:pa55-9e2b' \
        <"$dir/in" >"$dir/facts" &
    local peers=$!
    exec 3>"$dir/in"
    local waited=0
    until [ -s "$dir/facts" ] || [ $waited -ge 600 ]; do
        kill -0 $peers 2>/dev/null || break
        sleep 0.1
        waited=$((waited + 1))
    done
    local status=0
    (cd "$dir" && QRVL_PEER_FACTS=$(head -n 1 "$dir/facts") "$@") || status=$?
    exec 3>&-
    wait $peers || true
    return $status
}

with_peers "$out/bin/qrvl_sync_dav_carddav_tests"
with_peers "$out/bin/qrvl_sync_dav_caldav_tests" --gtest_filter='CdTransfer*:*/CdTransferStoreRun.*:-*items300'
