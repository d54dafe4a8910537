// Opening the calendar window's month and year views on the shared calendar corpus (see README.md):
// from the view switch to the finished paint, then paging through a year in the month view, beside
// libical parsing the corpus's .ics and expanding its series over the same range. The load alone is
// timed beside isql-fb running the same select. The occurrence counts of both sides must agree.
// Usage: qrvl_bench_calendar_views [rounds] (default 5).

#include "bench/common/bench_database.h"
#include "bench/common/calendar_corpus.h"

#include "modules/calendar/tasks_form.h"

#include "app/start/settings.h"
#include "controls/planner/base_planner.h"
#include "controls/planner/plan_source.h"
#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/modules/base_task_list.h"
#include "items/modules/event_list.h"
#include "ui/common/main_window_services.h"
#include "ui/common/view_load_threads.h"

#include <libical/ical.h>

#include <malloc.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

[[noreturn]] void fail(const char *What)
{
    std::fprintf(stderr, "calendar_views: %s\n", What);
    std::exit(1);
}

qint64 unixSeconds(TDateTime Value)
{
    return qrvl::DateTimeToQDateTime(Value, Qt::UTC).toSecsSinceEpoch();
}

QString sqlTime(TDateTime Value)
{
    return qrvl::DateTimeToQDateTime(Value, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

double median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V.size() % 2 ? V[V.size() / 2] : (V[V.size() / 2 - 1] + V[V.size() / 2]) / 2;
}

// ---- the peer: libical on the .ics

// What the window loads for [From, To): events ending after From (or without length at From) and
// starting before To.
bool inRange(qint64 Start, qint64 End, qint64 From, qint64 To)
{
    return (End > From || (End == From && End == Start)) && Start < To;
}

// The events and occurrences of the parsed calendar in [From, To): single events, each series'
// dates less its EXDATEs and the dates overridden by RECURRENCE-ID components, and the overriding
// components at their own times.
// Lines, where given, gets "start summary" of each occurrence counted.
long peerCount(icalcomponent *Calendar, qint64 From, qint64 To, std::vector<std::string> *Lines = nullptr)
{
    std::unordered_map<std::string, std::unordered_set<qint64>> overridden;
    for (icalcomponent *event = icalcomponent_get_first_component(Calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(Calendar, ICAL_VEVENT_COMPONENT)) {
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
            overridden[icalcomponent_get_uid(event)].insert(
                icaltime_as_timet(icalcomponent_get_recurrenceid(event)));
    }
    long count = 0;
    for (icalcomponent *event = icalcomponent_get_first_component(Calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(Calendar, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype dtstart = icalcomponent_get_dtstart(event);
        const qint64 start = icaltime_as_timet(dtstart);
        const qint64 end = icaltime_as_timet(icalcomponent_get_dtend(event));
        icalproperty *rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        const auto counted = [&](qint64 Start) {
            ++count;
            if (Lines)
                Lines->push_back(std::to_string(Start) + ' ' + icalcomponent_get_summary(event));
        };
        if (!rrule || icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            if (inRange(start, end, From, To))
                counted(start);
            continue;
        }
        if (start >= To)
            continue;
        std::unordered_set<qint64> skip;
        for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
            skip.insert(icaltime_as_timet(icalproperty_get_exdate(p)));
        const auto found = overridden.find(icalcomponent_get_uid(event));
        if (found != overridden.end())
            skip.insert(found->second.begin(), found->second.end());
        const qint64 length = end - start;
        icalrecur_iterator *it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), dtstart);
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
             t = icalrecur_iterator_next(it)) {
            const qint64 s = icaltime_as_timet(t);
            if (s >= To)
                break;
            if (!skip.count(s) && inRange(s, s + length, From, To))
                counted(s);
        }
        icalrecur_iterator_free(it);
    }
    return count;
}

// One open of the peer: the whole file parsed, the range counted.
long peerOpen(const QByteArray &Text, qint64 From, qint64 To)
{
    icalcomponent *calendar = icalparser_parse_string(Text.constData());
    if (!calendar)
        fail("libical cannot parse the .ics");
    const long count = peerCount(calendar, From, To);
    icalcomponent_free(calendar);
    return count;
}

// ---- ours: the window

struct TOpened
{
    double Seconds = 0;
    // Where the time went: the switch or key itself, the background load until its result was
    // taken up, the merge with the planner's rebuild, the paint.
    double Action = 0, Background = 0, Merge = 0, Paint = 0;
    TDateTime From = 0;
    TDateTime To = 0;
    int Shown = 0;
    std::vector<std::string> Lines; // "start title" of each shown occurrence
};

// Notes when a load result reaches the window, before the window handles it.
class TArrivalFilter : public QObject
{
public:
    explicit TArrivalFilter(const QElapsedTimer &Clock) : m_clock(Clock) {}
    qint64 arrived = 0;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == WM_DATACHANGED)
            arrived = m_clock.nsecsElapsed();
        return QObject::eventFilter(Watched, Event);
    }

private:
    const QElapsedTimer &m_clock;
};

class TWindowDriver
{
public:
    TWindowDriver(TDB &DB) : m_form(&DB, nullptr), m_arrivals(m_clock)
    {
        m_clock.start();
        m_form.installEventFilter(&m_arrivals);
        QObject::connect(&m_form, &TTasksForm::dataMerged, [this] {
            ++m_merges;
            m_mergedAt = m_clock.nsecsElapsed();
            m_arrivedAt = m_arrivals.arrived;
        });
        m_heartbeat.setInterval(20);
        m_heartbeat.start();
        m_form.resize(1600, 1000);
        m_form.show();
    }
    TTasksForm &form() { return m_form; }

    // Runs Action and waits until a load it caused was merged and no other runs, then paints.
    TOpened run(const char *What, const std::function<void()> &Action)
    {
        const int merges = m_merges;
        const qint64 start = m_clock.nsecsElapsed();
        Action();
        const qint64 acted = m_clock.nsecsElapsed();
        QElapsedTimer deadline;
        deadline.start();
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            if (m_merges > merges && ViewLoadThreadCount() == 0) {
                QCoreApplication::processEvents();
                if (ViewLoadThreadCount() == 0)
                    break;
            }
            if (deadline.elapsed() > 120000) {
                std::fprintf(
                    stderr,
                    "calendar_views: %s: no load merged within two minutes (load threads %d, window %s)\n",
                    What, ViewLoadThreadCount(), m_form.Loading() ? "loading" : "idle");
                std::exit(1);
            }
        }
        const qint64 idle = m_clock.nsecsElapsed();
        const QPixmap painted = m_form.grab();
        const qint64 end = m_clock.nsecsElapsed();
        TOpened opened;
        opened.Seconds = (end - start) / 1e9;
        opened.Action = (acted - start) / 1e9;
        opened.Background = std::max<qint64>(0, m_arrivedAt - acted) / 1e9;
        opened.Merge = (m_mergedAt - std::max(m_arrivedAt, acted)) / 1e9;
        opened.Paint = (end - idle) / 1e9;
        if (painted.isNull())
            fail("the window did not paint");
        opened.From = LoadedFrom;
        opened.To = LoadedTo;
        opened.Shown = m_form.TasksSource->Count();
        for (int i = 0; i < opened.Shown; ++i) {
            const TSPPlanItem *task = m_form.TasksSource->Items(i);
            opened.Lines.push_back(std::to_string(unixSeconds(task->StartTime())) + ' ' +
                                   task->Title().toStdString());
        }
        return opened;
    }
    TOpened open(int Mode)
    {
        return run(Mode == TTasksForm::vmYear ? "year view" : "month view",
                   [&] { m_form.SwitchViewMode(Mode); });
    }

private:
    QElapsedTimer m_clock;
    TTasksForm m_form;
    TArrivalFilter m_arrivals;
    qint64 m_arrivedAt = 0;
    qint64 m_mergedAt = 0;
    QTimer m_heartbeat; // wakes the wait so that its deadline is checked
    int m_merges = 0;
};

// Both sides must count the same occurrences; ends the run when not, with the occurrences only one
// side has.
void checkCount(const char *What, const TOpened &Ours, icalcomponent *Parsed)
{
    std::vector<std::string> theirs;
    peerCount(Parsed, unixSeconds(Ours.From), unixSeconds(Ours.To), &theirs);
    std::printf("%-22s %s .. %s: window %d, libical %zu\n", What, qPrintable(sqlTime(Ours.From)),
                qPrintable(sqlTime(Ours.To)), Ours.Shown, theirs.size());
    std::vector<std::string> ours = Ours.Lines;
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    if (ours == theirs)
        return;
    std::vector<std::string> onlyOurs, onlyTheirs;
    std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(), std::back_inserter(onlyOurs));
    std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(),
                        std::back_inserter(onlyTheirs));
    for (const std::string &line : onlyOurs)
        std::printf("  only the window: %s\n", line.c_str());
    for (const std::string &line : onlyTheirs)
        std::printf("  only libical:    %s\n", line.c_str());
    std::fprintf(stderr, "calendar_views: the window and libical disagree on the occurrences of %s\n", What);
    std::exit(1);
}

// ---- the load alone beside isql-fb

void loadBesideIsql(TBenchDatabase &Bench, const char *What, TDateTime From, TDateTime To, int Repeats)
{
    TTaskList list(&Bench.DB(), false);
    list.LoadTimeInterval(From, To,
                          ScheduleItems); // statements prepared, pages cached, as for isql-fb's runs
    std::vector<double> times;
    for (int i = 0; i < Repeats; ++i) {
        QElapsedTimer clock;
        clock.start();
        list.LoadTimeInterval(From, To, ScheduleItems);
        times.push_back(clock.nsecsElapsed() / 1e9);
    }
    const QString from = sqlTime(From);
    const QString script =
        QStringLiteral(
            "select %1 from %2 where (EndTime>'%3' or EndTime='%3' and EndTime=StartTime) and "
            "StartTime<'%4' and Status=0;\n"
            "select %5 from %6 where (EndTime>'%3' or EndTime='1899-12-30 00:00:00') and StartTime<'%4' and "
            "Status=0 and ShowInSch=1;\n")
            .arg(QLatin1String(ItemLoadFields[itTask]), QLatin1String(ItemFullViews[itTask]), from,
                 sqlTime(To), QLatin1String(ItemLoadFields[itToDo]), QLatin1String(ItemFullViews[itToDo]));
    const double session = Bench.IsqlSeconds(script, Repeats, 1) / Repeats;
    const double perProcess = Bench.IsqlSeconds(script, 1, Repeats) / Repeats;
    const double ours = median(times);
    std::printf("%-10s load alone (%d rows): %.1f ms; isql-fb same select %.1f ms in one session, %.1f ms "
                "with its own attach; ratio %.2f\n",
                What, list.Count(), ours * 1e3, session * 1e3, perProcess * 1e3, session / ours);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    CalendarCorpus::PrepareWindowProcess(home.path());
    QApplication app(argc, argv);
    UseEnglishTexts();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    TBenchDatabase bench;
    const CalendarCorpus::TInfo corpus = CalendarCorpus::Open(bench);
    TDB &db = bench.DB();
    QFile icsFile(corpus.ICalPath);
    if (!icsFile.open(QIODevice::ReadOnly))
        fail("cannot read the corpus's .ics");
    const QByteArray ics = icsFile.readAll();
    std::printf(
        "corpus: %d events (%d series), %lld live rows, %d changed and %d deleted occurrences, .ics %lld "
        "bytes%s\n",
        CalendarCorpus::EventCount, CalendarCorpus::SeriesCount, static_cast<long long>(corpus.Rows),
        corpus.ChangedOccurrences, corpus.DeletedOccurrences, static_cast<long long>(ics.size()),
        corpus.MadeSeconds > 0
            ? qPrintable(QStringLiteral(", made in %1 s").arg(corpus.MadeSeconds, 0, 'f', 1))
            : "");
    std::printf("database: page size %d, forced writes %s\n",
                db.ReadFieldAsInteger(QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")),
                db.ReadFieldAsInteger(QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")) ? "on"
                                                                                                    : "off");

    ResetSettings();
    MainWindowServices() = {};
    MainWindowServices().Database = [&db] { return &db; };
    CalendarCurrentDate = qrvl::EncodeDate(2026, 6, 15) + qrvl::EncodeTime(10, 0);
    auto window = std::make_unique<TWindowDriver>(db);
    TWindowDriver &driver = *window;
    MainWindowServices().CurrentModuleWindow = [&driver]() -> TSyncForm * { return &driver.form(); };
    TTasksForm &form = driver.form();
    driver.run("first load", [&] { form.UpdateData(); });

    // Opens alternate between the views, so every open loads its range anew.
    struct TView
    {
        const char *name;
        int mode;
        std::vector<double> ours, theirs;
        TOpened last;
    };
    TView views[] = {{"month view", TTasksForm::vmMonth, {}, {}, {}},
                     {"year view", TTasksForm::vmYear, {}, {}, {}}};
    for (int round = 0; round < rounds; ++round) {
        for (TView &view : views) {
            view.last = driver.open(view.mode);
            view.ours.push_back(view.last.Seconds);
            QElapsedTimer clock;
            clock.start();
            peerOpen(ics, unixSeconds(view.last.From), unixSeconds(view.last.To));
            view.theirs.push_back(clock.nsecsElapsed() / 1e9);
            // The peer frees its parsed file in many small blocks; untidied they would make our next
            // open pay for sorting out the allocator's free lists. Tidied here, outside both clocks.
            malloc_trim(0);
            std::printf(
                "round %d %-10s ours %.1f ms (switch %.1f, background load %.1f, merge and rebuild %.1f, "
                "paint %.1f), libical %.1f ms\n",
                round + 1, view.name, view.ours.back() * 1e3, view.last.Action * 1e3,
                view.last.Background * 1e3, view.last.Merge * 1e3, view.last.Paint * 1e3,
                view.theirs.back() * 1e3);
            if (round == 0) {
                icalcomponent *parsed = icalparser_parse_string(ics.constData());
                checkCount(view.name, view.last, parsed);
                icalcomponent_free(parsed);
                malloc_trim(0);
            }
        }
    }

    // A year paged through in the month view, each page to its painted end.
    driver.open(TTasksForm::vmMonth);
    // The keys go to the planner as when the user works in it (not to the search box).
    form.activateWindow();
    form.ActivePlanner()->setFocus();
    icalcomponent *parsed = icalparser_parse_string(ics.constData());
    std::vector<double> pages;
    for (int page = 1; page <= 12; ++page) {
        const TOpened opened = driver.run("page down", [&] {
            const TDateTime before = CalendarCurrentDate;
            if (!form.FormKeyDown(&form, Qt::Key_PageDown, {}) || CalendarCurrentDate == before)
                fail("Page Down did not move the month view");
        });
        pages.push_back(opened.Seconds);
        checkCount(qPrintable(QStringLiteral("month page %1").arg(page)), opened, parsed);
    }
    icalcomponent_free(parsed);
    std::printf("page down in the month view: median %.1f ms a page, slowest %.1f ms\n", median(pages) * 1e3,
                *std::max_element(pages.begin(), pages.end()) * 1e3);

    for (const TView &view : views)
        loadBesideIsql(bench, view.name, view.last.From, view.last.To, rounds);

    const TView *slower = nullptr;
    for (const TView &view : views) {
        const double ours = 1 / median(view.ours), theirs = 1 / median(view.theirs);
        std::printf(
            "%-10s %d occurrences: ours %.1f ms (%.2f opens/s), libical %.1f ms (%.2f opens/s), ratio %.2f\n",
            view.name, view.last.Shown, 1e3 / ours, ours, 1e3 / theirs, theirs, ours / theirs);
        if (!slower || median(view.ours) > median(slower->ours))
            slower = &view;
    }
    const double ours = 1 / median(slower->ours), theirs = 1 / median(slower->theirs);
    // The window and the module's undo stack go before the database they use.
    StopViewLoadThreads();
    WaitViewLoadThreadsIdle(60000);
    window.reset();
    TTasksForm::FreeCalendarUndoStack();
    MainWindowServices() = {};
    std::printf("calendar_views: ours %.2f opens/s, libical %.2f opens/s, ratio %.2f\n", ours, theirs,
                ours / theirs);
    return 0;
}
