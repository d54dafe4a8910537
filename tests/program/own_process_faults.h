#pragma once

// For the program's tests whose set-up fills program-wide hooks (the install, the main window that
// start-up makes), which the other tests of this program set up for themselves: the faults are
// collected in a process of their own, so that no later test sees those fills.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace qrvltest {

// Fails the test with the lines Faults returns, run in a child process.
inline void expectNoFaultsInOwnProcess(const std::function<QStringList()> &Faults)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const QStringList faults = Faults();
            for (const QString &fault : faults)
                std::fprintf(stderr, "%s\n", qPrintable(fault));
            std::fflush(stderr);
            std::_Exit(faults.isEmpty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace qrvltest
