/*
 * Runs the dialog's background loader on the built-in picture set and on a damaged one, then
 * checks name parsing and scaled drawing. StartLoading creates a thread that Loader() returns
 * until it has ended, and OnLoaded reports a complete set. The tests wait with qWaitFor, which
 * keeps events running meanwhile.
 */
#include "ui/richtext/dialogs/emoji_list.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The set's code points in their display order.
const uint ExpectedCodePoints[] = {
    0x1F600, 0x1F601, 0x1F602, 0x1F605, 0x1F606, 0x1F607, 0x1F609, 0x1F610, 0x1F611, 0x1F615,
    0x1F616, 0x1F618, 0x1F620, 0x1F622, 0x1F624, 0x1F626, 0x1F631, 0x1F632, 0x1F633, 0x1F634,
    0x1F636, 0x1F637, 0x1F641, 0x1F642, 0x1F973, 0x1F44F, 0x1F91D, 0x1F44D, 0x1F44E, 0x1F44C,
    0x1F4AA, 0x1F34E, 0x1F3B5, 0x1F3C6, 0x1F3C0, 0x1F47D, 0x1F9E1, 0x1F6AB, 0x1F4A1, 0x1F4AF,
};

// The loader pointer returns to null when the thread is finished, whether or not the set was
// loaded; the limit is 20 seconds.
bool waitForLoaderEnd(TEmojiDialog &D)
{
    return QTest::qWaitFor([&D] { return D.Loader() == nullptr; }, 20000);
}

} // namespace

TEST(EmojiList, LoadsTheSetOnceInDisplayOrder)
{
    TEmojiDialog d;
    int calls = 0;
    TEmojiDialog *sender = nullptr;
    d.OnLoaded = [&](TEmojiDialog &Sender) {
        ++calls;
        sender = &Sender;
    };
    EXPECT_FALSE(d.Loading());
    d.StartLoading();
    QThread *first = d.Loader();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(d.Loading());
    d.StartLoading(); // a second call while the first runs starts nothing
    EXPECT_EQ(d.Loader(), first);
    ASSERT_TRUE(QTest::qWaitFor([&d] { return d.Loaded(); }, 20000));
    // Loaded() can turn true before the thread is gone, so its end is awaited separately.
    ASSERT_TRUE(waitForLoaderEnd(d));
    EXPECT_FALSE(d.Loading());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, &d);
    ASSERT_EQ(d.Count(), 40);
    for (int i = 0; i < d.Count(); ++i) {
        const TEmoji &e = d.Emoji(i);
        // Names begin with the position counted from 1 and padded to four digits: index 24 needs
        // "0025_".
        EXPECT_EQ(e.Name.left(5), QStringLiteral("%1_").arg(i + 1, 4, 10, QLatin1Char('0'))) << i;
        EXPECT_EQ(EmojiCodePoint(e.Name), ExpectedCodePoints[i]) << e.Name.toStdString();
        EXPECT_FALSE(e.Picture.isNull()) << i;
        EXPECT_EQ(e.Picture.width(), e.Picture.height()) << i;
        // Every picture shows something: a good part of it is opaque.
        int opaque = 0;
        for (int y = 0; y < e.Picture.height(); ++y)
            for (int x = 0; x < e.Picture.width(); ++x)
                opaque += qAlpha(e.Picture.pixel(x, y)) > 128 ? 1 : 0;
        // More than a fifth of the pixels must be over half opaque, which a blank or nearly blank
        // picture fails.
        EXPECT_GT(opaque, e.Picture.width() * e.Picture.height() / 5) << i;
    }
    EXPECT_EQ(d.Emoji(24).Name, QStringLiteral("0025_1f973"));
    // Once loaded, asking again starts no new load and keeps the list as it is.
    d.StartLoading();
    EXPECT_EQ(d.Loader(), nullptr);
    EXPECT_EQ(d.Count(), 40);
}

// The hexadecimal part after the underscore is the code point; a name without a valid one gives 0
// and no error.
TEST(EmojiList, CodePointOfAnEntryName)
{
    const struct
    {
        const char *name;
        uint code;
    } cases[] = {
        {"0026_1f44f", 128079}, // odd digit count read with a leading 0
        {"0001_1f600", 0x1F600},
        {"0039_1f4a1", 0x1F4A1},
        {"0001_a9", 0xA9},
        {"0001_zz", 0},
        {"0001", 0},
        {"0001_", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EmojiCodePoint(QString::fromLatin1(c.name)), c.code) << c.name;
}

TEST(EmojiList, ADamagedSetStaysLoadingWithoutCompletion)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One good picture comes first, so the count of 0 below shows that a partly read set is not
    // published.
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/emoji/0001_1f600.png"), dir.filePath(QStringLiteral("0001_1f600.png"))));
    QFile bad(dir.filePath(QStringLiteral("0002_1f601.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();

    TEmojiDialog d;
    // The folder has to be set before StartLoading, which begins reading.
    d.Folder = dir.path();
    bool called = false;
    d.OnLoaded = [&called](TEmojiDialog &) { called = true; };
    d.StartLoading();
    ASSERT_NE(d.Loader(), nullptr);
    ASSERT_TRUE(waitForLoaderEnd(d));
    QCoreApplication::processEvents(); // a queued completion, if any, would run here
    EXPECT_FALSE(called);
    EXPECT_TRUE(d.Loading());
    EXPECT_FALSE(d.Loaded());
    EXPECT_EQ(d.Count(), 0);
    d.StartLoading(); // no second attempt in this process
    EXPECT_EQ(d.Loader(), nullptr);
}

TEST(EmojiList, DrawsThePictureScaledIntoTheTarget)
{
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QImage canvas(40, 40, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        DrawEmojiSmooth(p, picture, QRect(10, 10, 20, 20));
    }
    // The target covers pixels 10 to 29 in both directions, since 10 + 20 - 1 is 29; 9 and 30 must
    // stay white.
    EXPECT_EQ(canvas.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(29, 29), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(9, 20), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(30, 20), QColor(Qt::white));
}
