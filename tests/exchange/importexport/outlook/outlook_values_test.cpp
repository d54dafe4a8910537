#include "exchange/importexport/outlook/outlook_values.h"

#include <gtest/gtest.h>

namespace {

TEST(OutlookValues, HexOfBinariesAndStrings)
{
    EXPECT_EQ(BinaryToHex(QByteArray("\x0A\xFF", 2)), QStringLiteral("0AFF"));
    EXPECT_EQ(BinaryToHex(QByteArray()), QString());
    struct Case
    {
        const char *hex;
        QString text;
    } const Table[] = {
        {"410042000000", QStringLiteral("AB") + QChar(0)}, // UTF-16: digits 3-4 are 00
        {"4142", QStringLiteral("AB")},
        {"E9", QString(QChar(0xE9))},        // 8-bit text is the code page
        {"410042004", QStringLiteral("AB")}, // a short trailing group is dropped
        {"41g2", QStringLiteral("A\x02")},   // a stray letter counts as 0
        {"", QString()},
    };
    for (const Case &C : Table)
        EXPECT_EQ(HexToText(QLatin1String(C.hex)), C.text) << C.hex;
    EXPECT_EQ(HexToAnsiText(QStringLiteral("4142")), QByteArray("AB"));
    EXPECT_EQ(HexToAnsiText(QStringLiteral("E9002001")), QByteArray("\xE9?"));
}

TEST(OutlookValues, HexDigitValues)
{
    const struct
    {
        char16_t c;
        int value;
    } Table[] = {{u'0', 0}, {u'9', 9}, {u'A', 10}, {u'f', 15},
                 {u'g', 0}, {u'G', 0}, {u' ', 0},  {u'\u0661', 0}};
    for (const auto &C : Table)
        EXPECT_EQ(HexDigitValue(QChar(C.c)), C.value) << int(C.c);
}

TEST(OutlookValues, TextAndTimeRules)
{
    EXPECT_EQ(PropTextValue(QStringLiteral("a\r\n\r\n")), QStringLiteral("a\r\n"));
    EXPECT_EQ(PropTextValue(QStringLiteral("a\n")), QStringLiteral("a\n"));
    EXPECT_EQ(PropTimeValue(QDateTime(QDate(3001, 1, 1), QTime(12, 0), Qt::UTC)), 0.0);
    const QDateTime Utc(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(PropTimeValue(Utc), qrvl::QDateTimeToDateTime(Utc.toLocalTime()));
}

TEST(OutlookValues, StoreFileFromEntryIdentifier)
{
    // A provider header, two zero bytes, then the path and its terminator, in each width.
    const QString Narrow = QStringLiteral("38A1BB1005E5101AA1BB08002B2A56C20000") +
                           BinaryToHex(QByteArray("/home/u/a.pst", 13)) + QStringLiteral("00");
    EXPECT_EQ(StoreFileFromEntryID(Narrow), QStringLiteral("/home/u/a.pst"));
    QByteArray Wide;
    for (QChar c : QStringLiteral("b.pst"))
        Wide.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    const QString WideHex = QStringLiteral("38A1BB100000") + BinaryToHex(Wide) + QStringLiteral("0000");
    EXPECT_EQ(StoreFileFromEntryID(WideHex), QStringLiteral("b.pst"));
    EXPECT_EQ(StoreFileFromEntryID(QStringLiteral("4142")), QString());
}

} // namespace
