// The zone texts from the system tzdata, the computer's zone, colours, GUIDs and the URL settings.

#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_lines.h"

#include "tests/sync/dav/caldav/cd_test_support.h"

#include <gtest/gtest.h>

#include <libical/ical.h>

#include <QProcess>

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

QString czCalendar(const QString &zones)
{
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//T//EN\r\n") + zones +
           QStringLiteral("END:VCALENDAR\r\n");
}

// The mid-month moments of the years whose offset after libical's reading of the text differs
// from the system zone's, as "year-month: ours, system's"; the text not read gives one entry.
QStringList czWrongOffsets(const QString &text, const QByteArray &id, int firstYear, int lastYear)
{
    icalcomponent *component = icalparser_parse_string(text.toUtf8().constData());
    icaltimezone *zone = icaltimezone_new();
    if (!component || !icaltimezone_set_component(zone, component)) {
        icaltimezone_free(zone, 1);
        return {QStringLiteral("not read")};
    }
    const QTimeZone system(id);
    QStringList wrong;
    for (int year = firstYear; year <= lastYear; ++year)
        for (int month : {1, 4, 7, 10}) {
            const QDateTime utc(QDate(year, month, 15), QTime(12, 0), Qt::UTC);
            struct icaltimetype moment = icaltime_from_timet_with_zone(utc.toSecsSinceEpoch(), 0, nullptr);
            moment.zone = icaltimezone_get_utc_timezone();
            int daylight = 0;
            const int ours = icaltimezone_get_utc_offset_of_utc_time(zone, &moment, &daylight);
            if (ours != system.offsetFromUtc(utc))
                wrong.append(QStringLiteral("%1-%2: %3, %4")
                                 .arg(year)
                                 .arg(month)
                                 .arg(ours)
                                 .arg(system.offsetFromUtc(utc)));
        }
    icaltimezone_free(zone, 1);
    return wrong;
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
    EXPECT_EQ(CdtLibicalProblems(czCalendar(berlin)), QString());
}

// Our texts give the offsets the system tzdata gives, from the First World War to 2040, and they
// carry no RRULE with UNTIL (readers built on python3-icalendar refuse those). London, Tehran and
// Sao Paulo have the irregular years that libical's own rules get wrong; Tokyo keeps no rule.
TEST(CdZones, OffsetsMatchTheSystemZones)
{
    for (const char *id :
         {"Europe/Zurich", "Europe/Berlin", "America/New_York", "Australia/Sydney", "Europe/London",
          "Asia/Tehran", "America/Sao_Paulo", "Asia/Tokyo", "Africa/Casablanca"}) {
        SCOPED_TRACE(id);
        const QString text = VTimeZoneText(QString::fromLatin1(id));
        ASSERT_FALSE(text.isEmpty());
        for (const QString &line : UnfoldICalLines(text))
            EXPECT_FALSE(line.startsWith(QLatin1StringView("RRULE")) &&
                         line.contains(QLatin1StringView("UNTIL=")))
                << line.toStdString();
        EXPECT_EQ(czWrongOffsets(text, id, 1916, 2040), QStringList());
    }
}

TEST(CdZones, PythonIcalendarReadsOurZones)
{
    QString zones;
    for (const char *id : {"Europe/Zurich", "America/New_York", "Asia/Tokyo", "Pacific/Auckland"})
        zones += VTimeZoneText(QString::fromLatin1(id));
    const QString calendar = czCalendar(zones);
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QStringLiteral("import sys, icalendar\n"
                                              "c = icalendar.Calendar.from_ical(sys.stdin.buffer.read())\n"
                                              "print(len([z.to_tz() for z in c.walk('VTIMEZONE')]))\n")});
    python.write(calendar.toUtf8());
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), QByteArray("4"));
}

// Every zone of the system tzdata: a component libical accepts, with the system's offsets from
// 1970 to 2040 (the years items are made for).
TEST(CdZones, EveryZoneOfTheSystem)
{
    int zones = 0;
    for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) {
        // Qt's own fixed-offset names ("UTC+05:30") are not tzdata zones.
        if (!id.contains('/'))
            continue;
        SCOPED_TRACE(id.constData());
        const QString text = VTimeZoneText(QString::fromUtf8(id));
        ASSERT_FALSE(text.isEmpty());
        ++zones;
        EXPECT_EQ(CdtLibicalProblems(czCalendar(text)), QString());
        EXPECT_EQ(czWrongOffsets(text, id, 1970, 2040), QStringList());
    }
    EXPECT_GT(zones, 300);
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

TEST(CdSettings, URLFormsAndLoginMode)
{
    struct Case
    {
        QString url, stored;
        bool preemptive;
    } cases[] = {
        {QStringLiteral("https://dav.example.org/cal"), QStringLiteral("https://dav.example.org/cal/"),
         false},
        {QStringLiteral("https://dav.example.org/a%20b/"), QStringLiteral("https://dav.example.org/a%20b/"),
         false},
        {QStringLiteral("https://dav.example.org/a b"), QStringLiteral("https://dav.example.org/a%20b/"),
         false},
        // With a "%" the URL counts as encoded already, space and all.
        {QStringLiteral("https://dav.example.org/50% c"), QStringLiteral("https://dav.example.org/50% c/"),
         false},
        // The host is kept in lower case.
        {QStringLiteral("https://P01-Caldav.ICloud.example/1/"),
         QStringLiteral("https://p01-caldav.icloud.example/1/"), true},
        {QStringLiteral("https://sync.cloud.example/dav"), QStringLiteral("https://sync.cloud.example/dav/"),
         true},
        // The domain must end the host: a longer host is another server.
        {QStringLiteral("https://icloud.example.net/"), QStringLiteral("https://icloud.example.net/"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        TCDCalendar calendar;
        calendar.ICloudDomain = QStringLiteral("icloud.example");
        calendar.CloudServiceHost = QStringLiteral("sync.cloud.example");
        calendar.SetURL(c.url);
        EXPECT_EQ(calendar.URL(), c.stored);
        EXPECT_EQ(calendar.HTTP().PreemptiveBasic(), c.preemptive);
        // Without pre-emptive Basic the server's challenge chooses the scheme.
        EXPECT_EQ(calendar.HTTP().InProcessAuthentication(), !c.preemptive);
    }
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
