// Replays the sample inputs of tests/fixtures/mail/mime through the fuzz entry points' code, so the
// inputs that once broke a reader keep running on every build, with or without clang.

#include "mime_fuzz_targets.h"

#include "tests/common/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(MimeFuzzReplayTest, EveryFixtureRunsThroughItsReader)
{
    const QDir root(qrvltest::fixturePath(QStringLiteral("mail/mime")));
    ASSERT_TRUE(root.exists());
    int files = 0;
    for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        MimeFuzzTarget target;
        ASSERT_TRUE(MimeFuzzTargetByName(folder, target)) << folder.toStdString();
        const QDir dir(root.filePath(folder));
        for (const QString &name : dir.entryList(QDir::Files)) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            RunMimeFuzzInput(target, file.readAll());
            ++files;
        }
    }
    EXPECT_GE(files, 8);
}

} // namespace
