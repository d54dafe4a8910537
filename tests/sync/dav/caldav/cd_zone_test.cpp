// The zone texts from the system tzdata, the computer's zone, colours and GUIDs.

#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_lines.h"

#include "tests/sync/dav/caldav/cd_test_support.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <thread>
#include <vector>

namespace {

QString czTZID(const QString &text)
{
    for (const QString &line : UnfoldICalLines(text))
        if (line.startsWith(QLatin1StringView("TZID:")))
            return line.mid(5);
    return QString();
}

TEST(CdZones, VTimeZoneTexts)
{
    const QString berlin = VTimeZoneText(QStringLiteral("Europe/Berlin"));
    EXPECT_TRUE(berlin.startsWith(QLatin1StringView("BEGIN:VTIMEZONE")));
    EXPECT_TRUE(berlin.endsWith(QLatin1StringView("END:VTIMEZONE\r\n")));
    // "/origin/revision/zone", the revision naming the tzdata release.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/[^/]+/\\d{8}_\\d{4}[a-z]/Europe/Berlin$"))
                    .match(czTZID(berlin))
                    .hasMatch())
        << czTZID(berlin).toStdString();
    EXPECT_EQ(VTimeZoneText(QStringLiteral("Mars/Olympus_Mons")), QString());
    EXPECT_EQ(VTimeZoneText(QStringLiteral("../../etc/passwd")), QString());
    EXPECT_EQ(VTimeZoneText(QString()), QString());
    EXPECT_TRUE(TCDCalendar::HasVTimeZone(QStringLiteral("Asia/Tokyo")));
    EXPECT_FALSE(TCDCalendar::HasVTimeZone(QStringLiteral("Nowhere/Special")));

    // A link name gives its target's whole component, never a stub.
    const QString link = VTimeZoneText(QStringLiteral("US/Eastern"));
    EXPECT_TRUE(link.startsWith(QLatin1StringView("BEGIN:VTIMEZONE")));
    EXPECT_TRUE(czTZID(link).endsWith(QLatin1StringView("/America/New_York")));
    EXPECT_TRUE(link.contains(QLatin1StringView("BEGIN:DAYLIGHT")));
    EXPECT_FALSE(link.contains(QLatin1StringView("Link:")));
    EXPECT_EQ(CdtLibicalProblems(QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//T//EN\r\n") +
                                 berlin + QStringLiteral("END:VCALENDAR\r\n")),
              QString());
}

TEST(CdZones, SameTextFromManyThreads)
{
    const QString expected = VTimeZoneText(QStringLiteral("Europe/Paris"));
    const QStringList ids = {QStringLiteral("America/Chicago"), QStringLiteral("Europe/Paris"),
                             QStringLiteral("Australia/Sydney"), QStringLiteral("Africa/Cairo")};
    std::vector<QString> results(16);
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] { results[size_t(i)] = VTimeZoneText(ids[i % ids.size()]); });
    for (std::thread &t : threads)
        t.join();
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(czTZID(results[size_t(i)]).endsWith(u'/' + ids[i % ids.size()]));
        if (ids[i % ids.size()] == QLatin1StringView("Europe/Paris")) {
            EXPECT_EQ(results[size_t(i)], expected);
        }
    }
}

TEST(CdZones, ComputerZoneFollowsTZ)
{
    EXPECT_EQ(QString::fromUtf8(TCDCalendar::FindTimeZone().id()), QStringLiteral("Europe/Zurich"));
}

TEST(CdColors, HexTexts)
{
    struct Case
    {
        QString text;
        TCDColor color;
    } cases[] = {
        {QStringLiteral("#00FF00"), 0x00FF00}, {QStringLiteral("#FF0000"), 0x0000FF},
        {QStringLiteral("#0000FF"), 0xFF0000}, {QStringLiteral("#FF0000FF"), 0x0000FF},
        {QStringLiteral("#12aB9c"), 0x9CAB12}, {QStringLiteral("00FF00"), clNone},
        {QStringLiteral("#GG0000"), clNone},   {QString(), clNone},
        {QStringLiteral("#"), clNone},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HexTextToColor(c.text), c.color) << c.text.toStdString();
    EXPECT_EQ(ColorToHexText(0x0000FF), QStringLiteral("#FF0000"));
    EXPECT_EQ(ColorToHexText(0x9CAB12), QStringLiteral("#12AB9C"));
}

TEST(CdColors, GuidText)
{
    const QString a = NewGUIDText(), b = NewGUIDText();
    const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}

} // namespace
