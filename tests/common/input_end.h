#pragma once

// For a test program run again as a helper process: runs the event loop until the test that
// started it closes the helper's standard input (or Done says so, or Ms pass).

#include <QSocketNotifier>
#include <QTest>

#include <functional>

#include <unistd.h>

namespace qrvltest {

inline void serveUntilInputEnds(int Ms, const std::function<bool()> &Done = {})
{
    bool closed = false;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(0, buffer, sizeof buffer) <= 0) {
            closed = true;
            input.setEnabled(false);
        }
    });
    (void)QTest::qWaitFor([&] { return closed || (Done && Done()); }, Ms);
}

} // namespace qrvltest
