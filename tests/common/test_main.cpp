#include "tests/common/private_home.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>

// Console tests: a QCoreApplication for event loops and a private HOME and XDG folders, so that
// nothing a test does lands in the real user's settings or data.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    qrvltest::usePrivateHome(home);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
