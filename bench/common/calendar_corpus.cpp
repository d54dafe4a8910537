/*
 * Generates a repeatable calendar, keeps it as a database and an .ics in a cache, and gives
 * benchmarks a copy of it. Open is the way in: it makes the cache through corpusMake when one of
 * the two files is missing, then puts the cached database in place of the benchmark's own.
 * corpusMake stores single events, then series, then exports them, with one random generator
 * passed through the first two steps, so their order shapes the data. The changes made to series
 * are counted on the way and compared with the export. Failures print a message and end the
 * process.
 */
#include "bench/common/calendar_corpus.h"

#include "bench/common/bench_database.h"

#include "exchange/importexport/icalendar/ical_export.h"
#include "exchange/importexport/icalendar/ical_objects.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/recurrence.h"

#include "db/db_connection.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <vector>

namespace CalendarCorpus {

namespace {

// Two leap years and three common ones: 2 * 366 + 3 * 365 = 1827.
constexpr int corpusDays = 1827; // 2024-01-01 .. 2028-12-31
// The 48,000 single events take eight lists of this size; the 2,000 series take 40 transactions of
// 50.
constexpr int corpusSingleBatch = 6000;
constexpr int corpusSeriesBatch = 50;

const char *const corpusWords[] = {"Meeting",  "Call",   "Review", "Lunch",    "Dentist", "Workshop",
                                   "Planning", "Report", "Visit",  "Training", "Budget",  "Interview"};
const char *const corpusPlaces[] = {"Room 4", "Head office", "Online", "Cafe Lindner", "Site B"};

[[noreturn]] void corpusFail(const QString &What)
{
    std::fprintf(stderr, "calendar corpus: %s\n", qPrintable(What));
    std::exit(1);
}

// The path without its ending, shared by the database and the .ics. A raised Version changes the
// name, so older files are not found.
QString corpusCacheBase()
{
    return QStringLiteral(QRVL_BENCH_CACHE_DIR "/calendar_corpus_v%1").arg(Version);
}

// How many occurrences were changed and deleted: the .ics must carry as many.
struct TCorpusMade
{
    int Changed = 0;
    int Deleted = 0;
};

QString corpusTitle(QRandomGenerator &Rng, int N)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(corpusWords[Rng.bounded(12)])).arg(N);
}

// A day of the corpus whose day of month is at most 28: rules on such days give one date in every
// month and year on both sides.
TDateTime corpusRuleDay(QRandomGenerator &Rng, int Span)
{
    // An offset of 30 gives 31 January 2024, which moves back 3 days to the 28th. The move stays
    // within the month, so the result cannot fall before FirstDay.
    TDateTime day = FirstDay() + Rng.bounded(Span);
    const int dom = qrvl::DateOf(day).day();
    if (dom > 28)
        day -= dom - 28;
    return day;
}

// Several draws depend on the item's number or on an earlier draw, so adding or removing one
// shifts the values that follow. Such a change alters the corpus and calls for a new Version.
void corpusSingles(TDB &DB, qint32 Calendar, QRandomGenerator &Rng)
{
    const int singles = EventCount - SeriesCount;
    for (int done = 0; done < singles;) {
        TTaskList list(&DB, false);
        const int batch = std::min(corpusSingleBatch, singles - done);
        for (int i = 0; i < batch; ++i, ++done) {
            TTask *event = list.AddNew();
            event->SetidCalendar(Calendar);
            event->SetTitle(corpusTitle(Rng, done));
            if (done % 3 == 0)
                event->SetLocation(QLatin1String(corpusPlaces[Rng.bounded(5)]));
            if (done % 5 == 0)
                event->SetText(
                    QStringLiteral("Notes for item %1: agenda, people to ask, what to bring.").arg(done));
            const TDateTime day = FirstDay() + Rng.bounded(corpusDays);
            // Of a hundred events about 5 are whole days, 3 run over several days and 92 are
            // short.
            const int kind = Rng.bounded(100);
            if (kind < 5) {
                event->SetAllDay(true);
                event->SetStartTime(day);
                // The end is the midnight after the last day, so these events cover one to three
                // days.
                event->SetEndTime(day + 1 + Rng.bounded(3));
            } else if (kind < 8) {
                const TDateTime start = day + qrvl::EncodeTime(9 + Rng.bounded(8), 0);
                event->SetStartTime(start);
                event->SetEndTime(start + 1 + Rng.bounded(3) + Rng.bounded(8) / 24.0);
            } else {
                // A day has 96 quarter hours. The start lies 0 to 51 of them after 7:00, at 19:45
                // at the latest, and the length is 15 minutes to 3 hours, so the event ends on the
                // same day.
                const TDateTime start = day + qrvl::EncodeTime(7, 0) + Rng.bounded(52) / 96.0;
                event->SetStartTime(start);
                event->SetEndTime(start + (1 + Rng.bounded(12)) / 96.0);
            }
        }
        list.Store(false);
    }
}

// One series head with its rule; stored by the caller in its transaction.
void corpusRule(TTask &Head, int N, QRandomGenerator &Rng)
{
    // Whole days in every tenth series, and in some of those with a changed or a deleted date.
    const bool allDay = N % 10 == 9 || N % 40 == 13 || N % 40 == 17;
    const TDateTime day = corpusRuleDay(Rng, corpusDays - 60);
    if (allDay) {
        Head.SetAllDay(true);
        Head.SetStartTime(day);
        Head.SetEndTime(day + 1);
    } else {
        // Starts fall on half hours from 8:00 to 16:30, and lengths are 30, 60 or 90 minutes.
        const TDateTime start = day + qrvl::EncodeTime(8, 0) + Rng.bounded(18) / 48.0;
        Head.SetStartTime(start);
        Head.SetEndTime(start + (1 + Rng.bounded(3)) / 48.0);
    }
    TTaskRepeatInfo &rule = Head.RepeatInfo();
    rule.SetStartDate(day); // derives the day, weekday, week and month from the start
    rule.SetRepeatEndType(retOccurrence);
    // The series number picks the kind of rule, which gives 500 series of each of the four kinds.
    switch (N % 4) {
    case 0:
        rule.SetRepeatType(rtDaily);
        rule.SetNumber(quint8(1 + Rng.bounded(3)));
        rule.SetOccurCount(10 + Rng.bounded(31));
        break;
    case 1: {
        // On the start's weekday and up to two more; interval 1, where week starts cannot differ.
        rule.SetRepeatType(rtWeekly);
        // The draws are added to the start's own weekday, which SetStartDate put into the mask.
        // They may hit that day or each other, so one to three bits are set.
        rule.SetWeekMask(quint8(rule.WeekMask() | (1u << Rng.bounded(7)) | (1u << Rng.bounded(7))));
        // Every second weekly series ends on a date, 60 to 299 days after its start, instead of
        // after a number of occurrences. This overrides the end type set above the switch.
        if (N % 8 == 5) {
            rule.SetRepeatEndType(retDate);
            rule.SetEndDate(day + 60 + Rng.bounded(240));
        } else {
            rule.SetOccurCount(20 + Rng.bounded(41));
        }
        break;
    }
    case 2:
        rule.SetRepeatType(N % 8 == 2 ? rtMonthly1 : rtMonthly2);
        rule.SetOccurCount(12 + Rng.bounded(25));
        break;
    default:
        rule.SetRepeatType(rtYearly1);
        rule.SetOccurCount(5);
        break;
    }
}

// Works in two passes: the first stores all heads and keeps their ids, the second loads the rows
// of chosen series back from the database and changes or deletes one of them.
void corpusSeries(TDB &DB, qint32 Calendar, QRandomGenerator &Rng, TCorpusMade &Made)
{
    std::vector<qint64> heads;
    for (int done = 0; done < SeriesCount;) {
        TTaskList list(&DB, false);
        DB.StartTransaction(1);
        const int batch = std::min(corpusSeriesBatch, SeriesCount - done);
        for (int i = 0; i < batch; ++i, ++done) {
            TTask *head = list.AddNew();
            head->SetidCalendar(Calendar);
            head->SetTitle(QStringLiteral("Series: ") + corpusTitle(Rng, done));
            corpusRule(*head, done, Rng);
            head->RepeatInfo().Store(DB, true);
            heads.push_back(head->idItem());
        }
        DB.CommitTransaction(1);
    }
    // One occurrence changed in every tenth series, one deleted (to the trash) in another tenth.
    for (size_t n = 0; n < heads.size(); ++n) {
        // Series 3, 13, 23 and so on get a changed occurrence, series 7, 17, 27 and so on a
        // deleted one; the others stay as their rule made them.
        if (n % 10 != 3 && n % 10 != 7)
            continue;
        TTaskList rows(&DB, false);
        rows.LoadSerie(heads[n]);
        // Takes row 2 for a change and row 3 for a deletion, or the last row of a shorter series.
        // With a single row k is 0 and the series is skipped uncounted, so row 0 is not touched.
        const int k = std::min(n % 10 == 3 ? 2 : 3, rows.Count() - 1);
        if (k < 1)
            continue;
        TTask *row = rows.Get(k);
        const TDateTime ruleStart = row->StartTime();
        if (n % 10 == 3) {
            // Start and end move by the same amount, a whole day or two hours, so the length
            // stays, and a whole-day event still begins at midnight.
            const TDateTime shift = row->AllDay() ? 1.0 : 2.0 / 24;
            const TDateTime end = row->EndTime();
            row->SetStartTime(ruleStart + shift);
            row->SetEndTime(end + shift);
            row->SetTitle(row->Title() + QStringLiteral(" (moved)"));
            row->Store(false);
            ++Made.Changed;
        } else {
            DeleteTaskByMode(row, tdmThisEvent, true, false);
            ++Made.Deleted;
        }
    }
}

// The program's export of the calendar. It writes each changed occurrence as an overriding
// component and each deleted date as an EXDATE line of its series; the peer's count relies on both.
void corpusICal(TDB &DB, qint32 Calendar, const TCorpusMade &Made, const QString &Path)
{
    iCalObj::TCalendar document;
    {
        TTaskList events(&DB, false);
        events.LoadCalendar(Calendar);
        EventsToiCalendar(events, document);
    }
    document.Store(Path);

    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        corpusFail(QStringLiteral("cannot read %1").arg(Path));
    int overrides = 0, exdates = 0;
    // Only the beginning of a line is compared. iCalendar continues a long line with a leading
    // space, so such a continuation is not counted.
    for (const QByteArray &line : file.readAll().split('\n')) {
        overrides += line.startsWith("RECURRENCE-ID");
        exdates += line.startsWith("EXDATE");
    }
    // A mismatch ends the process while the export still has its .part name, so it does not become
    // a cache.
    if (overrides != Made.Changed || exdates != Made.Deleted)
        corpusFail(
            QStringLiteral("the export holds %1 overriding components and %2 EXDATE lines, not %3 and %4")
                .arg(overrides)
                .arg(exdates)
                .arg(Made.Changed)
                .arg(Made.Deleted));
}

void corpusMake(TBenchDatabase &Bench, const QString &Base)
{
    TDB &db = Bench.DB();
    // Rule dates end 20 years after today: a fixed today keeps the corpus the same every year.
    RepeatEnvironment().Today = [] { return qrvl::EncodeDate(2026, 6, 1); };
    // The fixed seed makes each run draw the same numbers.
    QRandomGenerator rng(20261216);
    const qint32 calendar = EnsureDefaultCalendar(db, 0, false);
    TCorpusMade made;
    QElapsedTimer clock;
    clock.start();
    corpusSingles(db, calendar, rng);
    std::printf("  single events stored in %.1f s\n", clock.nsecsElapsed() / 1e9);
    clock.restart();
    corpusSeries(db, calendar, rng, made);
    std::printf("  series stored, occurrences changed and deleted in %.1f s\n", clock.nsecsElapsed() / 1e9);
    clock.restart();
    const QString ics = Base + QStringLiteral(".ics.part");
    corpusICal(db, calendar, made, ics);
    std::printf("  exported to .ics in %.1f s\n", clock.nsecsElapsed() / 1e9);

    // The connection is closed first, so that the file copied below is complete and no longer in
    // use.
    db.CloseDataBase();
    const QString part = Base + QStringLiteral(".qrvl.part");
    // QFile::copy and QFile::rename do not replace an existing file, so leftovers of an
    // interrupted run have to go first.
    QFile::remove(part);
    if (!QFile::copy(Bench.Path(), part))
        corpusFail(QStringLiteral("cannot copy the database to %1").arg(part));
    // The .ics last: its presence marks a finished cache.
    QFile::remove(Base + QStringLiteral(".qrvl"));
    QFile::remove(Base + QStringLiteral(".ics"));
    if (!QFile::rename(part, Base + QStringLiteral(".qrvl")) ||
        !QFile::rename(ics, Base + QStringLiteral(".ics")))
        corpusFail(QStringLiteral("cannot keep the corpus under %1").arg(Base));
    // Corpora of other versions are never read again.
    QDir cache(QStringLiteral(QRVL_BENCH_CACHE_DIR));
    // The dot ends the version number: with "calendar_corpus_v3." the files of a version 30 do not
    // count as kept.
    const QString kept = QFileInfo(Base).fileName() + u'.';
    for (const QString &name : cache.entryList({QStringLiteral("calendar_corpus_v*")}, QDir::Files))
        if (!name.startsWith(kept))
            cache.remove(name);
}

} // namespace

TDateTime FirstDay()
{
    return qrvl::EncodeDate(2024, 1, 1);
}

TDateTime EndDay()
{
    return FirstDay() + corpusDays;
}

void UseUtcClock()
{
    qputenv("TZ", "UTC");
    // Makes the C library read the changed TZ.
    tzset();
}

// The call to the global function needs its leading colons; without them this function would call
// itself.
void PrepareWindowProcess(const QString &Home)
{
    UseUtcClock();
    ::PrepareWindowProcess(Home);
}

TInfo Open(TBenchDatabase &Bench)
{
    if (QDateTime::currentDateTime().offsetFromUtc() != 0)
        corpusFail(QStringLiteral("the clock is not on UTC: call UseUtcClock first"));
    TInfo info;
    const QString base = corpusCacheBase();
    info.ICalPath = base + QStringLiteral(".ics");
    TDB &db = Bench.DB();
    try {
        // Both files are required, as a run can stop between the two renames.
        if (!QFile::exists(info.ICalPath) || !QFile::exists(base + QStringLiteral(".qrvl"))) {
            QDir().mkpath(QStringLiteral(QRVL_BENCH_CACHE_DIR));
            std::printf("making the calendar corpus (once per build folder) ...\n");
            std::fflush(stdout);
            QElapsedTimer clock;
            clock.start();
            corpusMake(Bench, base);
            info.MadeSeconds = clock.nsecsElapsed() / 1e9;
        } else {
            // corpusMake closes the connection itself, so after either branch the file can be
            // replaced.
            db.CloseDataBase();
        }
        QFile::remove(Bench.Path());
        if (!QFile::copy(base + QStringLiteral(".qrvl"), Bench.Path()))
            corpusFail(QStringLiteral("cannot copy the corpus to %1").arg(Bench.Path()));
        // A copy takes over the permissions of its source; the benchmark needs to write to it
        // whatever the cached file allows.
        QFile::setPermissions(Bench.Path(), QFile::ReadOwner | QFile::WriteOwner);
        db.Open(Bench.Path());
        info.idCalendar = EnsureDefaultCalendar(db, 0, false);
        // The counts are read from the copy, so they are also there when the cache was made by an
        // earlier run.
        info.Rows = db.ReadFieldAsInt64(QStringLiteral("select count(*) from Tasks where Status=0"));
        info.ChangedOccurrences = int(
            db.ReadFieldAsInt64(QStringLiteral("select count(*) from Tasks where Status=0 and Repeating=2")));
        info.DeletedOccurrences =
            int(db.ReadFieldAsInt64(QStringLiteral("select count(*) from Tasks where Status<>0")));
    } catch (const std::exception &e) {
        corpusFail(QString::fromUtf8(e.what()));
    }
    return info;
}

} // namespace CalendarCorpus
