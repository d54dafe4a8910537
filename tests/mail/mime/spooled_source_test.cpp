// A source whose size shows only at its end: in memory up to the threshold, in a file of
// TempFolder above it, byte for byte either way, and no file left behind.

#include "mail/mime/spooled_source.h"

#include "app/core/program_folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>

namespace {

// Sends writes of known sizes through a device with a small threshold and checks the source it
// hands over. The first test compares size, bytes and a fresh reader with what was written; the
// second watches who removes the file. Both rely on the fixture pointing the global TempFolder at
// a private directory, so a listing of that directory shows exactly the files the device made.
class SpoolDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_saved = TempFolder;
        // The closing slash matters: the test below compares this value with a file's directory
        // plus a slash.
        TempFolder = m_dir.path() + QStringLiteral("/");
    }
    void TearDown() override { TempFolder = m_saved; }
    static QStringList Files() { return QDir(TempFolder).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_dir;
    QString m_saved;
};

TEST_F(SpoolDeviceTest, SmallSourcesStayInMemoryBigOnesMoveToAFile)
{
    struct Case
    {
        const char *Name;
        QList<qint64> Writes; // the sizes of the writes, in order
        bool Spooled;
    };
    const qint64 threshold = 100;
    // The total decides, not a single write: 60 + 40 = 100 stays in memory, 60 + 41 = 101 moves to
    // a file.
    const Case cases[] = {
        {"nothing", {}, false},
        {"just the threshold", {60, 40}, false},
        {"one byte over in the second write", {60, 41}, true},
        {"one big write", {250}, true},
        {"writes after the move", {99, 2, 1, 300}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray expected;
        TSpooledSource source;
        {
            // The device ends with this block, so the checks below prove that the source lives on
            // without it.
            TSpoolDevice device(threshold);
            for (qint64 size : c.Writes) {
                QByteArray block(size, Qt::Uninitialized);
                // Each byte depends on its position in the whole stream, so a lost or swapped
                // block shows up. Position 36, for example, gives 252 % 251 = 1.
                for (qint64 i = 0; i < size; ++i)
                    block[i] = char((expected.size() + i) * 7 % 251);
                ASSERT_EQ(device.write(block), size);
                expected += block;
            }
            source = device.Finish();
        }
        EXPECT_EQ(source.IsSpooled(), c.Spooled);
        EXPECT_EQ(source.Size(), expected.size());
        EXPECT_EQ(source.Bytes(), expected);
        const std::unique_ptr<QIODevice> reader = source.OpenRead();
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->readAll(), expected);
        if (c.Spooled) {
            EXPECT_EQ(QFileInfo(source.FileName()).absolutePath() + QLatin1Char('/'), TempFolder);
            EXPECT_EQ(QFile::permissions(source.FileName()) &
                          (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                      QFileDevice::Permissions())
                << "only this user reads a received message";
        }
        source.Release();
        EXPECT_EQ(Files(), QStringList());
    }
}

TEST_F(SpoolDeviceTest, FileGoesWithAnUnfinishedDeviceAndWithItsSource)
{
    {
        // Fifty bytes exceed the threshold of 10, so the file exists before Finish is called.
        TSpoolDevice device(10);
        ASSERT_EQ(device.write(QByteArray(50, 'x')), 50);
        EXPECT_EQ(Files().size(), 1);
    }
    EXPECT_EQ(Files(), QStringList()) << "a message cut off leaves no file";
    {
        TSpoolDevice device(10);
        device.write(QByteArray(50, 'y'));
        TSpooledSource first = device.Finish();
        TSpooledSource moved = std::move(first);
        // The move hands over the file, so the emptied source has none to remove.
        EXPECT_FALSE(first.IsSpooled());
        EXPECT_EQ(moved.Bytes(), QByteArray(50, 'y'));
        EXPECT_EQ(Files().size(), 1);
    }
    EXPECT_EQ(Files(), QStringList()) << "the file goes with the source that owns it";
}

} // namespace
