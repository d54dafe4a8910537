#include "app/core/language.h"
#include "app/widgets/exception_report.h"
#include "tests/common/private_home.h"
#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

// Widget tests: an offscreen QApplication and a private HOME, as in the console main.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    qrvltest::usePrivateHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The browser engine refuses to start its sandbox as root, which CI is.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QRVL_SCREENSHOT_DIR"))
        qputenv("QRVL_SCREENSHOT_DIR", QRVL_SCREENSHOT_DIR_DEFAULT);
    // The program's own application object, so tests see what users see when a handler throws.
    TQRVLApplication app(argc, argv);
    // Windows show their English texts, as a user with the default language sees them.
    ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
