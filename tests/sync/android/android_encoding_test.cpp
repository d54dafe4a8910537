// The wire encodings of the Android sync: dates, colours, free text and the command template.

#include "sync/android/android_encoding.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

// Parts missing at the end count as zero, so "2024-03-05 07" is seven o'clock sharp. Without a
// whole readable date, as in "2024-03" or "abcd-xx-yy", the result is the first of January 1900
// and no error.
TEST(AndroidEncodingTest, TextToDateTimeReadsEachLengthOfText)
{
    struct TCase
    {
        const char *Text;
        QDateTime Expected;
    };
    const TCase cases[] = {
        {"2024-03-05 07:08:09", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))},
        // Longer texts keep their time, to the millisecond.
        {"2024-03-05 07:08:09.123", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 123))},
        {"2024-03-05T07:08:09.5", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 500))},
        {"  2024-03-05 07:08:09  ", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))},
        {"2024-03-05", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"2024-03-05 07", QDateTime(QDate(2024, 3, 5), QTime(7, 0))},
        {"", QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {"2024-03", QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {"abcd-xx-yy", QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(qrvl::DateTimeToQDateTime(TextToDateTime(QString::fromLatin1(c.Text))), c.Expected);
    }
}

// Text with readable numbers that name no real day or time raises EConvertError, unlike unreadable
// text, which gives the 1900 date. Callers have to expect both.
TEST(AndroidEncodingTest, AnImpossibleDateOrTimeRaises)
{
    for (const char *text :
         {"2024-02-30 00:00:00", "2024-13-01", "2024-03-05 25:00:00", "2024-03-05 07:61:00"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TextToDateTime(QString::fromLatin1(text)), EConvertError);
    }
}

TEST(AndroidEncodingTest, DateTimeToTextIsReadBack)
{
    // The text ends at the seconds, so the value has no milliseconds that could get lost on the
    // way back.
    const TDateTime value = qrvl::DateTimeFromParts(QDate(2031, 12, 31), QTime(23, 59, 58));
    EXPECT_EQ(DateTimeToText(value), "2031-12-31 23:59:58");
    EXPECT_DOUBLE_EQ(TextToDateTime(DateTimeToText(value)), value);
}

TEST(AndroidEncodingTest, ColoursTravelAsRedGreenBlue)
{
    struct TCase
    {
        const char *Text;
        TAnSColor Color;
    };
    // Red sits in the lowest byte: "255:0:16" is 0x1000FF. A missing or empty third part makes the
    // whole colour 0, while a part that is no number counts as 0 by itself. In the last case 257,
    // 256 and 511 keep 1, 0 and 255.
    const TCase cases[] = {
        {"255:0:16", 255u | 0u << 8 | 16u << 16},
        {"1:2", 0},
        {"1:2:", 0},
        {"", 0},
        {"x:7:1", 0u | 7u << 8 | 1u << 16},
        // Only the low 8 bits of each part count.
        {"257:256:511", 1u | 0u << 8 | 255u << 16},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(TextToColor(QString::fromLatin1(c.Text)), c.Color);
    }
    EXPECT_EQ(ColorToText(TextToColor("255:0:16")), "255:0:16");
    // The lowest byte comes first: 0x30 is 48, 0x20 is 32 and 0x10 is 16.
    EXPECT_EQ(ColorToText(0x102030), "48:32:16");
}

TEST(AndroidEncodingTest, CleanXmlTextMakesControlsBlanksAndBreaksCrLf)
{
    struct TCase
    {
        QString Text;
        QString Expected;
    };
    // A lone CR or LF becomes CR LF and an existing pair stays one break, so "\r\r\n\n" is read as
    // CR, CR LF, LF and gives three. Tabs survive, but character 127 turns into a blank like the
    // controls.
    const TCase cases[] = {
        {QStringLiteral("a\fb\nc"), QStringLiteral("a b\r\nc")},
        {QStringLiteral("a\r\nb\rc"), QStringLiteral("a\r\nb\r\nc")},
        {QStringLiteral("\r\r\n\n"), QStringLiteral("\r\n\r\n\r\n")},
        {QStringLiteral("tab\tstays"), QStringLiteral("tab\tstays")},
        {QString(QChar(0)) + QChar(0x1F) + QChar(127) + QStringLiteral("é"), QStringLiteral("   é")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        EXPECT_EQ(CleanXmlText(c.Text), c.Expected);
    }
}

TEST(AndroidEncodingTest, TrimRawAndNumbers)
{
    // Control characters at the ends go as well as blanks.
    EXPECT_EQ(TrimRaw(QByteArray("\r\n\t <a/> \x01", 10)), "<a/>");
    EXPECT_EQ(TrimRaw("   "), "");
    EXPECT_EQ(AnSTextToInt(" 42 "), 42);
    // One wrong letter spoils the whole number; the leading 4 is not kept.
    EXPECT_EQ(AnSTextToInt("4x2"), 0);
    EXPECT_EQ(AnSTextToInt("", -1), -1);
    EXPECT_EQ(FromUtf8(ToUtf8(QStringLiteral("Zoë"))), QStringLiteral("Zoë"));
}

TEST(AndroidEncodingTest, TheCommandTemplateIsFiveLines)
{
    // The comparison is exact: CR LF between the lines and none after the last.
    EXPECT_EQ(
        AnSCommandTemplate(4, 7),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<command>\r\n  <type>4</type>\r\n  <id>7</id>\r\n"
        "</command>");
}

} // namespace
