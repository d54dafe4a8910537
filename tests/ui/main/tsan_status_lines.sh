#!/bin/sh
# Builds the status-line tests with ThreadSanitizer and runs them: workers report from four threads
# while the tick picks and clears. Qt's own library is not instrumented, so what happens inside it
# (reference counts of shared strings) is left to its own guarantees through the suppression file.
# Usage: tests/ui/main/tsan_status_lines.sh [build folder]
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
out=${1:-$root/build/tsan-status-lines}
mkdir -p "$out"
qt=$(pkg-config --variable=includedir Qt6Core 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
g++ -std=c++20 -g -O1 -fsanitize=thread -I"$root" -I"$qt" -I"$qt/QtCore" \
    "$root/ui/main/status_bar_logic.cpp" "$root/tests/ui/main/status_bar_logic_test.cpp" \
    -lgtest -lgtest_main -lQt6Core -lpthread -o "$out/status_bar_logic_tsan"
TSAN_OPTIONS="halt_on_error=1 suppressions=$root/tests/ui/main/tsan_qt.supp" "$out/status_bar_logic_tsan"
