#pragma once

// Waits, with the event loop running, until a condition holds. For GoogleTest tests: Qt's QTRY_
// macros report to a QtTest run that is not there, so their failures would pass unseen.

#include <QDeadlineTimer>
#include <QTest>

namespace qrvltest {

// True as soon as condition() holds; false when it still does not after ms milliseconds.
template <class Condition> bool waitUntil(Condition &&condition, int ms = 20000)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace qrvltest
