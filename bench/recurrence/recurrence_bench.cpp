// Expands 1,000 series over one year (daily, weekly, monthly and yearly rules in turn) and prints
// the time beside the calendar-standard expander of python3-dateutil doing the same rules, with
// the ratio ours/theirs. Also times the rebuild of one daily series without end (4,000 dates),
// which runs after every edit of such a series.

#include "items/modules/recurrence.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

namespace {

// Expands the same set of repeat rules through TRepeatInfo in OursMs and through a Python child
// process in TheirsMs, then compares speed and the number of dates. Both pick the rule by series
// index and take the start from StartOf, which keeps the two sides in step. A separate loop then
// times reloading one endless daily rule. The exit code is 0 only if both times are positive and
// both date totals agree.
constexpr int SeriesCount = 1000;

struct Rule
{
    TRepeatType type;
    const char *rrule;
};

// Each row states one rule in both notations, and OursMs fills in the details the type alone
// lacks. Changing one side only makes the totals differ. %1 is the day of the month and %2 the
// month.
const Rule Rules[] = {
    {rtDaily, "FREQ=DAILY"},
    {rtWeekly, "FREQ=WEEKLY;BYDAY=MO,WE,FR;WKST=MO"},
    {rtMonthly1, "FREQ=MONTHLY;BYMONTHDAY=%1"},
    {rtMonthly2, "FREQ=MONTHLY;BYDAY=+2TU"},
    {rtYearly1, "FREQ=YEARLY;BYMONTH=%2;BYMONTHDAY=%1"},
};

// Spreads the starts over 2026 and wraps after a year: series 0 and 365 both start on 1 January.
TDateTime StartOf(int i)
{
    return qrvl::EncodeDate(2026, 1, 1) + i % 365;
}

double OursMs(long &dates)
{
    QElapsedTimer timer;
    timer.start();
    dates = 0;
    for (int i = 0; i < SeriesCount; ++i) {
        const Rule &r = Rules[i % std::size(Rules)];
        const QDate start = qrvl::DateOf(StartOf(i));
        TRepeatInfo rule(nullptr);
        TRepeatInfo::TRow row;
        row.StartDate = StartOf(i);
        row.RepeatType = r.type;
        row.RepeatEndType = retDate;
        row.EndDate = StartOf(i) + 365;
        row.Number = 1;
        // Capped at 28 so that every month has the day: a start on 31 January repeats on the 28th.
        // TheirsMs applies the same cap.
        row.Day = start.day() > 28 ? 28 : start.day();
        // Bits 0, 2 and 4 are Monday, Wednesday and Friday, matching BYDAY in the weekly rule.
        row.WeekMask = 1 | 4 | 16;
        row.WeekNumber = 2;
        row.WeekDay = 2;
        row.Month = start.month();
        rule.LoadFromRow(row);
        dates += rule.DateCount();
    }
    return timer.nsecsElapsed() / 1e6;
}

// The same rules expanded by python3-dateutil; its own clock, so start-up is not counted.
double TheirsMs(long &dates)
{
    QString rules;
    for (int i = 0; i < SeriesCount; ++i) {
        const Rule &r = Rules[i % std::size(Rules)];
        const QDate start = qrvl::DateOf(StartOf(i));
        QString rrule = QString::fromLatin1(r.rrule);
        rrule = rrule.replace(QStringLiteral("%1"), QString::number(start.day() > 28 ? 28 : start.day()))
                    .replace(QStringLiteral("%2"), QString::number(start.month()));
        // Series 0 becomes "20260101 FREQ=DAILY;UNTIL=20270101". UNTIL is inclusive, so this one
        // yields 366 dates.
        rules += start.toString(QStringLiteral("yyyyMMdd")) + u' ' + rrule + QStringLiteral(";UNTIL=") +
                 qrvl::DateOf(StartOf(i) + 365).toString(QStringLiteral("yyyyMMdd")) + u'\n';
    }
    // The raw string passes \n on as two characters, which Python then turns into the line break
    // between DTSTART and RRULE. list() forces the lazy rule to produce its dates.
    const char *script = R"(
import sys, time
from dateutil.rrule import rrulestr
lines = [l.split(' ', 1) for l in sys.stdin.read().splitlines() if l]
t = time.perf_counter()
n = 0
for start, rule in lines:
    n += len(list(rrulestr('DTSTART:' + start + '\nRRULE:' + rule)))
print((time.perf_counter() - t) * 1000, n)
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
    python.write(rules.toUtf8());
    // The script reads to the end of its input, so it would wait forever if this channel stayed
    // open.
    python.closeWriteChannel();
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        std::fprintf(stderr, "python3-dateutil not available: %s\n",
                     python.readAllStandardError().constData());
        // A negative time marks failure; main tests for it before dividing.
        return -1;
    }
    const QStringList out = QString::fromUtf8(python.readAllStandardOutput()).split(u' ');
    dates = out.value(1).trimmed().toLong();
    return out.value(0).toDouble();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    long ours = 0, theirs = 0;
    // OursMs sets its counter back to 0, so the second call replaces this total instead of adding
    // to it.
    OursMs(ours); // warm-up
    const double oursMs = OursMs(ours);
    const double theirsMs = TheirsMs(theirs);
    std::printf(
        "expand %d series over a year: ours %.2f ms (%ld dates), python3-dateutil %.2f ms (%ld dates), "
        "ratio ours/theirs %.3f\n",
        SeriesCount, oursMs, ours, theirsMs, theirs, theirsMs > 0 ? oursMs / theirsMs : 0.0);

    QElapsedTimer timer;
    timer.start();
    TRepeatInfo daily(nullptr);
    TRepeatInfo::TRow row;
    row.StartDate = qrvl::EncodeDate(2026, 1, 1);
    row.RepeatType = rtDaily;
    row.RepeatEndType = retNoEnd;
    row.Number = 1;
    constexpr int Rebuilds = 100;
    for (int i = 0; i < Rebuilds; ++i)
        daily.LoadFromRow(row);
    std::printf("rebuild a daily series without end (%d dates): %.3f ms each\n", daily.DateCount(),
                timer.nsecsElapsed() / 1e6 / Rebuilds);
    // Guards the divisions below; the rebuild time has already been printed by then.
    if (theirsMs <= 0 || oursMs <= 0)
        return 1;
    std::printf("recurrence: ours %.0f dates/s, dateutil %.0f dates/s, ratio %.2f\n", ours * 1e3 / oursMs,
                theirs * 1e3 / theirsMs, (ours * 1e3 / oursMs) / (theirs * 1e3 / theirsMs));
    return ours == theirs ? 0 : 1;
}
