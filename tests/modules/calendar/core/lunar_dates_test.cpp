/*
 * Checks the table that maps each day from 1901 to 2100 to a Chinese lunar month and day, and the
 * texts made from it. A look-up finds the month and day, and the text is the month's name on its
 * first day and the day's name otherwise. The built-in table is tested with known days, by the
 * continuity of its rows, and against a Python module when that is installed. Small hand-written
 * tables then show where building stops, and the last test follows the life of the shared instance
 * as the setting changes.
 */
#include "modules/calendar/core/lunar_dates.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

namespace {

TDateTime lunarDay(int year, int month, int day)
{
    return qrvl::EncodeDate(year, month, day);
}

QString lunarText(TChineseLunarDates &dates, TDateTime date)
{
    // A text left from the previous day must not survive a look-up that finds nothing.
    QString text = QStringLiteral("stale");
    dates.GetDateText(nullptr, date, text);
    return text;
}

} // namespace

TEST(LunarDates, DayTextsFollowTheMonthAndDayRules)
{
    // A month above 50 carries the leap flag: 54 is 50 + 4, the leap fourth month. The flag shows
    // on day 1 alone, so 54-2 reads the same as 4-2. Numbers out of range do not fail: month 13
    // gives the bare word for month, and day 31 is still spelled out.
    const struct
    {
        int month, day;
        const char *text;
    } cases[] = {
        {1, 1, "正月"},    {2, 1, "二月"},      {10, 1, "十月"}, {11, 1, "十一月"}, {12, 1, "十二月"},
        {54, 1, "闰四月"}, {62, 1, "闰十二月"}, {13, 1, "月"},   {63, 1, "闰月"},   {4, 2, "初二"},
        {4, 9, "初九"},    {4, 10, "初十"},     {4, 11, "十一"}, {4, 19, "十九"},   {4, 20, "二十"},
        {4, 21, "二十一"}, {4, 29, "二十九"},   {4, 30, "三十"}, {54, 2, "初二"},   {4, 31, "三十一"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TChineseLunarDates::DayText(c.month, c.day), QString::fromUtf8(c.text))
            << c.month << "-" << c.day;
}

TEST(LunarDates, BuiltInTableGivesTheTextsOfItsDays)
{
    TChineseLunarDates dates;
    const struct
    {
        int year, month, day;
        const char *text;
    } cases[] = {
        {2024, 2, 9, "三十"},
        {2024, 2, 10, "正月"},
        {2024, 2, 11, "初二"},
        {2024, 2, 19, "初十"},
        {2024, 2, 24, "十五"},
        {2024, 2, 29, "二十"},
        {2024, 3, 1, "二十一"},
        {2024, 3, 10, "二月"},
        {2024, 4, 8, "三十"},
        {2024, 1, 11, "十二月"},
        {2000, 2, 5, "正月"},
        {1901, 1, 1, "十一"},
        {2100, 12, 31, "十二月"},
        {1900, 12, 31, ""},
        {2101, 1, 1, ""},
        // The fifth month of 1903 and its leap month, which repeats the month's number.
        {1903, 5, 27, "五月"},
        {1903, 6, 25, "五月"},
        {1903, 6, 26, "初二"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lunarText(dates, lunarDay(c.year, c.month, c.day)), QString::fromUtf8(c.text))
            << c.year << "-" << c.month << "-" << c.day;
    // 200 years of 365 days are 73000, plus 49 leap days: 50 years are divisible by four, and 2100
    // is not a leap year.
    EXPECT_EQ(dates.DayCount(), 73049) << "one line per day from 1901-01-01 to 2100-12-31";
    int month = 0, day = 0;
    ASSERT_TRUE(dates.GetLunarDate(lunarDay(1903, 6, 25), month, day));
    EXPECT_EQ(month, 5) << "the table never sets the leap flag";
    EXPECT_EQ(day, 1);
}

// Every day of the table follows the one before it: the next lunar day, or the first day of the
// next month after a 29th or 30th, the month number advancing or repeated once for a leap month.
// This also covers 2100, which the cross-check below cannot reach.
TEST(LunarDates, EveryDayOfTheTableFollowsTheDayBefore)
{
    TChineseLunarDates dates;
    const TDateTime first = lunarDay(1901, 1, 1), last = lunarDay(2100, 12, 31);
    int prevMonth = 0, prevDay = 0, repeats = 0;
    bool prevRepeat = false;
    for (TDateTime date = first; date <= last; date += 1) {
        int month = 0, day = 0;
        // ASSERT ends the test at the first bad day; going on would compare later days with a
        // wrong predecessor and bury the real fault.
        ASSERT_TRUE(dates.GetLunarDate(date, month, day))
            << qrvl::DateOf(date).toString(Qt::ISODate).toStdString();
        ASSERT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 30)
            << qrvl::DateOf(date).toString(Qt::ISODate).toStdString();
        if (date > first) {
            const std::string at = qrvl::DateOf(date).toString(Qt::ISODate).toStdString();
            if (day == 1) {
                ASSERT_TRUE(prevDay == 29 || prevDay == 30) << at;
                // A leap month has no flag in the table, so it is recognised by a first day whose
                // month number equals that of the day before, as on 25 June 1903.
                const bool repeat = month == prevMonth;
                // The remainder wraps the year: after month 12 comes 12 % 12 + 1 = 1, and after 11
                // comes 12.
                ASSERT_TRUE(repeat || month == prevMonth % 12 + 1) << at;
                ASSERT_FALSE(repeat && prevRepeat) << "two leap months in a row at " << at;
                if (repeat)
                    ++repeats;
                // Set at month starts alone, so it still describes the current month when the next
                // one begins.
                prevRepeat = repeat;
            } else {
                ASSERT_EQ(month, prevMonth) << at;
                ASSERT_EQ(day, prevDay + 1) << at;
            }
        }
        prevMonth = month;
        prevDay = day;
    }
    // The loop accepts a table without any repeated month, so the total is needed to notice
    // missing leap months.
    EXPECT_EQ(repeats, 73) << "leap months from 1901 to 2100";
}

// Compares every day python3-lunardate knows, 1901 to 2099, with the table: one Python process
// writes all of them.
TEST(LunarDates, TableAgreesWithPythonLunardate)
{
    // Exit code 3 is kept for the missing module, which skips the test; another Python error ends
    // with a different code and fails it. The script prints the month without its leap state, as
    // the table does not record it either.
    const char *script = R"(
import datetime, sys
try:
    import lunardate
except ImportError:
    sys.exit(3)
day, end = datetime.date(1901, 1, 1), datetime.date(2099, 12, 31)
out = []
while day <= end:
    lunar = lunardate.LunarDate.fromSolarDate(day.year, day.month, day.day)
    out.append("%d %d %d %d %d" % (day.year, day.month, day.day, lunar.month, lunar.day))
    day += datetime.timedelta(days=1)
sys.stdout.write("\n".join(out) + "\n")
)";
    // The distribution's interpreter: the module is a Debian package.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromUtf8(script)});
    ASSERT_TRUE(process.waitForStarted(30000)) << "python3 does not start";
    ASSERT_TRUE(process.waitForFinished(300000)) << "python3 did not finish within five minutes";
    // The exit code means something only after a normal exit, so this has to be checked first.
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    if (process.exitCode() == 3)
        GTEST_SKIP() << "python3-lunardate is not installed (tools/debian-packages.txt lists it)";
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    TChineseLunarDates dates;
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    int compared = 0, differing = 0;
    for (const QByteArray &line : lines) {
        // The output ends in a newline, so the split leaves an empty last piece.
        if (line.isEmpty())
            continue;
        const QList<QByteArray> f = line.split(' ');
        ASSERT_EQ(f.size(), 5) << line.toStdString();
        const TDateTime date = lunarDay(f[0].toInt(), f[1].toInt(), f[2].toInt());
        const int wantMonth = f[3].toInt(), wantDay = f[4].toInt();
        int month = 0, day = 0;
        const bool found = dates.GetLunarDate(date, month, day);
        ++compared;
        if (!found || month != wantMonth || day != wantDay ||
            lunarText(dates, date) != TChineseLunarDates::DayText(wantMonth, wantDay)) {
            // Reports the first ten differences in detail and merely counts the rest, as a shifted
            // table could differ on tens of thousands of days.
            if (++differing <= 10)
                ADD_FAILURE() << line.toStdString() << ": table " << month << "-" << day;
        }
    }
    EXPECT_EQ(differing, 0);
    // Without this check, output that is empty or cut short would pass with no differences. The
    // subtraction leaves out one end of the range, hence the added 1.
    EXPECT_EQ(compared, int(lunarDay(2099, 12, 31) - lunarDay(1901, 1, 1)) + 1);
}

TEST(LunarDates, BuildingStopsAtALineWithoutLunarMonthOrDay)
{
    // Building keeps the days before the first unusable line and ignores what follows: in the zero
    // month case the valid fourth line is lost too. Both line endings work, and the last line
    // needs none. The order of lunar days is not checked, as 54-10 directly after 54-02 is
    // accepted.
    const struct
    {
        const char *name;
        const char *table;
        int days;
        const char *texts[4]; // 1st to 4th of February 2024
    } cases[] = {
        {"zero month",
         "2024-02-01=12-22\r\n2024-02-02=12-23\r\n2024-02-03=00-24\r\n2024-02-04=12-25\r\n",
         2,
         {"二十二", "二十三", "", ""}},
        {"letters for the day",
         "2024-02-01=12-22\r\n2024-02-02=12-x3\r\n2024-02-03=12-24\r\n",
         1,
         {"二十二", "", "", ""}},
        {"cut line", "2024-02-01=12-29\r\n2024-02-02=01\r\n", 1, {"二十九", "", "", ""}},
        {"leap flag, LF endings",
         "2024-02-01=54-01\n2024-02-02=54-02\n2024-02-03=54-10",
         3,
         {"闰四月", "初二", "初十", ""}},
        {"empty", "", 0, {"", "", "", ""}},
    };
    for (const auto &c : cases) {
        TChineseLunarDates dates;
        dates.BuildTable(QByteArray(c.table));
        // Has to come before any look-up, which would fill an empty table and change the count.
        EXPECT_EQ(dates.DayCount(), c.days) << c.name;
        if (c.days == 0)
            continue; // an empty table is built again from the resource at the next look-up
        for (int d = 0; d < 4; ++d)
            EXPECT_EQ(lunarText(dates, lunarDay(2024, 2, d + 1)), QString::fromUtf8(c.texts[d]))
                << c.name << ", day " << d + 1;
        EXPECT_EQ(lunarText(dates, lunarDay(2024, 3, 1)), QString())
            << c.name << ": a month not in the table";
    }
}

TEST(LunarDates, SharedTableFollowsTheSetting)
{
    const TDateTime newYear = lunarDay(2024, 2, 10);
    const struct
    {
        int setting;
        const char *text;
        bool kept;
    } cases[] = {{1, "正月", true}, {0, "", false}, {1, "正月", true}, {2, "", false}, {0, "", false}};
    for (const auto &c : cases) {
        // A weak pointer watches the instance without keeping it alive; holding a shared one here
        // would stop expired() from ever becoming true. The call also creates a new instance after
        // a case that freed the last one.
        const std::weak_ptr<TChineseLunarDates> before = SharedLunarDates();
        EXPECT_EQ(LunarDateText(newYear, c.setting), QString::fromUtf8(c.text)) << c.setting;
        EXPECT_EQ(before.expired(), !c.kept) << c.setting;
        if (c.kept) {
            // The look-up went through the shared instance: its table is built now.
            EXPECT_EQ(SharedLunarDates(), before.lock());
            EXPECT_EQ(SharedLunarDates()->DayCount(), 73049);
        }
    }
    // Leaves no shared table to later tests, even when a check above has failed, since EXPECT does
    // not end the test.
    FreeSharedLunarDates();
}
