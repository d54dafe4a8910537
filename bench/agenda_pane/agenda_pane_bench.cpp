// The Today view's agenda pane on the shared calendar corpus, its week holding 500 events with tags
// and links, resized through a cycle of widths: each frame the resize, the rows measured again for
// the new width and a synchronous paint. Beside it a word-wrapping QListView of the same rows' texts
// resized through the same widths (see README.md).
// Usage: qrvl_bench_agenda_pane [rounds] (default 15).

#include "bench/common/bench_database.h"
#include "bench/common/calendar_corpus.h"

#include "modules/calendar/agenda/agenda_tree_view.h"
#include "modules/calendar/agenda/tasks_sub_form.h"

#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/tree_model.h"
#include "db/db_connection.h"
#include "items/modules/base_task.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "ui/common/main_window_services.h"
#include "ui/common/view_load_threads.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QRandomGenerator>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int benchItems = 500;
constexpr int benchDays = 7;
constexpr int paneHeight = 900;
// Up and back down in 50 px steps: twelve frames a cycle, seven widths.
const int benchWidths[] = {300, 350, 400, 450, 500, 550, 600, 550, 500, 450, 400, 350};
constexpr int framesPerCycle = int(std::size(benchWidths));

const char *const titleWords[] = {"Meeting",  "Call",   "Review", "Lunch",  "Dentist", "Workshop",
                                  "Planning", "Report", "Visit",  "Budget", "Standup", "Interview"};
const char *const phraseWords[] = {"with",     "the",    "team",     "about",   "quarterly", "numbers",
                                   "and",      "next",   "steps",    "for",     "customer",  "rollout",
                                   "bring",    "laptop", "printed",  "slides",  "room",      "moved",
                                   "upstairs", "agenda", "attached", "minutes", "follow-up", "contract"};
const char *const tagNames[] = {"work",    "home",   "urgent", "travel",  "family",
                                "finance", "health", "apollo", "errands", "review"};

[[noreturn]] void fail(const QString &What)
{
    std::fprintf(stderr, "agenda_pane: %s\n", qPrintable(What));
    std::exit(1);
}

double median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V.size() % 2 ? V[V.size() / 2] : (V[V.size() / 2 - 1] + V[V.size() / 2]) / 2;
}

// A title of one to fourteen words with a link, the link at the end or in the middle.
QString benchTitle(QRandomGenerator &Rng, int N)
{
    QStringList words{QLatin1String(titleWords[Rng.bounded(int(std::size(titleWords)))]), QString::number(N)};
    const int phrase = Rng.bounded(13);
    for (int k = 0; k < phrase; ++k)
        words << QLatin1String(phraseWords[Rng.bounded(int(std::size(phraseWords)))]);
    const QString link = N % 3 == 0 ? QStringLiteral("https://intranet.example.com/projects/%1/plan").arg(N)
                                    : QStringLiteral("https://example.org/agenda/%1").arg(N);
    words.insert(N % 2 ? words.size() : std::min<qsizetype>(2, words.size()), link);
    return words.join(u' ');
}

// The corpus's calendar is switched off in this copy and the pane's days get a calendar of their
// own with benchItems events, each with one to three tags and a link in its title: the week lists
// exactly those, whatever the corpus holds on the days the clock makes this week.
void addWeek(TDB &DB, qint32 CorpusCalendar, TDateTime FirstDay)
{
    TCalendarList calendars(&DB);
    calendars.LoadAll();
    for (int i = 0; i < calendars.Count(); ++i)
        if (calendars.Get(i)->idCalendar() == CorpusCalendar)
            calendars.Get(i)->SetSelected(false);
    TCalendar *week = calendars.AddNew();
    week->SetName(QStringLiteral("Agenda week"));
    calendars.Store(false);
    const qint32 own = week->idCalendar();

    QRandomGenerator rng(20261217);
    TTaskList list(&DB, false);
    for (int i = 0; i < benchItems; ++i) {
        TTask *event = list.AddNew();
        event->SetidCalendar(own);
        event->SetTitle(benchTitle(rng, i));
        QStringList tags;
        const int tagCount = 1 + rng.bounded(3);
        for (int t = 0; t < tagCount; ++t)
            tags << QLatin1String(tagNames[(i + 3 * t) % int(std::size(tagNames))]);
        event->SetTags(tags.join(u','));
        const TDateTime day = FirstDay + i * benchDays / benchItems;
        if (i % 20 == 7) {
            event->SetAllDay(true);
            event->SetStartTime(day);
            event->SetEndTime(day + 1);
        } else {
            // 7:00 to 20:45 in quarter hours, a quarter to an hour and a half long: inside the day.
            const TDateTime start = day + qrvl::EncodeTime(7, 0) + rng.bounded(56) / 96.0;
            event->SetStartTime(start);
            event->SetEndTime(start + (1 + rng.bounded(6)) / 96.0);
        }
    }
    list.Store(false);
}

// Runs Action and waits until the pane merged a load and no load runs any more.
void runUntilMerged(TTasksSubForm &Pane, const std::function<void()> &Action)
{
    int merges = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&Pane, &TTasksSubForm::dataMerged, [&merges] { ++merges; });
    QTimer heartbeat; // wakes the wait so that its deadline is checked
    heartbeat.start(20);
    Action();
    QElapsedTimer deadline;
    deadline.start();
    while (!(merges > 0 && ViewLoadThreadCount() == 0 && !Pane.Loading())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (deadline.elapsed() > 180000)
            fail(QStringLiteral("the pane merged no load within three minutes"));
    }
    QCoreApplication::processEvents();
    QObject::disconnect(counted);
}

// The item rows of the pane's list: the children of its day rows.
int listedItemRows(const TTasksSubForm &Pane)
{
    const TTreeNode *root = Pane.TasksModel->root();
    int rows = 0;
    for (int i = 0; i < root->childCount(); ++i)
        rows += root->child(i)->childCount();
    return rows;
}

// The pane's item rows, each its item's time text and plain title as the peer lists them.
QStringList peerTexts(const TTasksSubForm &Pane)
{
    QStringList texts;
    const QString timeFormat = ProgramShortTimeFormat();
    const Agenda::TAgendaRows &rows = Pane.Rows();
    for (int r = 0; r < rows.Rows.size(); ++r) {
        if (rows.Rows[r].Kind != Agenda::arkItem)
            continue;
        TBaseTask *item = Pane.ItemOfRow(r);
        if (!item)
            fail(QStringLiteral("item row %1 has no item").arg(r));
        const QString time =
            Agenda::AgendaTimeText({item->AllDay(), false, item->StartTime(), item->EndTime()},
                                   Pane.DateOfRow(r), false, Settings::Tasks.ShowTimesType, timeFormat);
        texts << time + QStringLiteral("  ") + item->Title();
    }
    return texts;
}

// The pane lists the week's events once each, every one with tags and a link in its title.
void checkPane(TTasksSubForm &Pane, const char *When)
{
    const QLatin1String when(When);
    int itemRows = 0;
    for (int r = 0; r < Pane.Rows().Rows.size(); ++r) {
        if (Pane.Rows().Rows[r].Kind != Agenda::arkItem)
            continue;
        ++itemRows;
        TBaseTask *item = Pane.ItemOfRow(r);
        if (!item || item->Tags().isEmpty() || !item->TitleHTML().contains(QLatin1String("<a ")))
            fail(QStringLiteral("%1: item row %2 lacks its tags or its link").arg(when).arg(r));
    }
    if (itemRows != benchItems || listedItemRows(Pane) != benchItems)
        fail(QStringLiteral("%1: the pane has %2 item rows, its list %3; the week holds %4 events")
                 .arg(when)
                 .arg(itemRows)
                 .arg(listedItemRows(Pane))
                 .arg(benchItems));
}

void checkPeer(const QListView &List, const char *When)
{
    const QAbstractItemModel *model = List.model();
    if (model->rowCount() != benchItems)
        fail(QStringLiteral("%1: the QListView has %2 rows").arg(QLatin1String(When)).arg(model->rowCount()));
    if (List.visualRect(model->index(benchItems - 1, 0)).isEmpty())
        fail(QStringLiteral("%1: the QListView's last row was not laid out").arg(QLatin1String(When)));
}

// The bottom of the last row with the list at its top: the height of all rows.
int contentHeight(QAbstractItemView &View)
{
    View.scrollToTop();
    const QAbstractItemModel *model = View.model();
    return View.visualRect(model->index(model->rowCount() - 1, 0)).bottom();
}

struct TSide
{
    const char *Name;
    std::function<void(int Width)> Frame;
    QAbstractItemView *View;
    std::vector<double> Rounds; // frames per second of each cycle
    std::vector<double> Frames; // seconds of each frame
};

void runCycle(TSide &Side)
{
    double seconds = 0;
    for (int width : benchWidths) {
        QElapsedTimer clock;
        clock.start();
        Side.Frame(width);
        const double frame = clock.nsecsElapsed() / 1e9;
        Side.Frames.push_back(frame);
        seconds += frame;
        QCoreApplication::processEvents();
    }
    Side.Rounds.push_back(framesPerCycle / seconds);
}

// Widths none of the cycle's (303, 308, … 598 px), each used once: what a drag through widths the
// pane has not laid out yet costs, without the width caches. Printed, not in the ratio.
std::vector<double> freshFrames(TSide &Side)
{
    std::vector<double> frames;
    for (int width = 303; width < 600; width += 5) {
        QElapsedTimer clock;
        clock.start();
        Side.Frame(width);
        frames.push_back(clock.nsecsElapsed() / 1e9);
        QCoreApplication::processEvents();
    }
    return frames;
}

// Titles wrap: all rows together must be taller at the narrowest width than at the widest.
void checkWrapping(TSide &Side, const char *When)
{
    Side.Frame(benchWidths[0]);
    const int narrow = contentHeight(*Side.View);
    Side.Frame(600);
    const int wide = contentHeight(*Side.View);
    if (narrow <= wide)
        fail(QStringLiteral("%1: %2's rows are %3 px high at 300 px and %4 px at 600 px: nothing wrapped")
                 .arg(QLatin1String(When), QLatin1String(Side.Name))
                 .arg(narrow)
                 .arg(wide));
    std::printf("%s %s: all rows %d px high at 300 px wide, %d px at 600 px\n", When, Side.Name, narrow,
                wide);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    CalendarCorpus::PrepareWindowProcess(home.path());
    QApplication app(argc, argv);
    UseEnglishTexts();
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;

    TBenchDatabase bench;
    const CalendarCorpus::TInfo corpus = CalendarCorpus::Open(bench);
    TDB &db = bench.DB();
    std::printf("corpus: %d events (%d series), %lld live rows%s\n", CalendarCorpus::EventCount,
                CalendarCorpus::SeriesCount, static_cast<long long>(corpus.Rows),
                corpus.MadeSeconds > 0
                    ? qPrintable(QStringLiteral(", made in %1 s").arg(corpus.MadeSeconds, 0, 'f', 1))
                    : "");

    ResetSettings();
    Settings::Today.TasksPreview = benchDays;
    Settings::Today.TasksPreviewPrior = 0;
    Settings::Today.TasksHideCompl = false;
    Settings::Tasks.ShowOnlyWorkDays = false;
    MainWindowServices() = {};
    MainWindowServices().Database = [&db] { return &db; };

    // The Today view's pane in a plain host as high as the pane.
    QWidget paneHost;
    paneHost.resize(benchWidths[6], paneHeight);
    auto pane = std::make_unique<TTasksSubForm>(&db, TAgendaHost::Today, &paneHost);
    pane->setGeometry(0, 0, benchWidths[0], paneHeight);
    const Agenda::TAgendaRange range = pane->Range();
    if (range.VisibleDaysCount() != benchDays || range.LoadTo - range.LoadFrom != benchDays)
        fail(QStringLiteral("the pane shows %1 days from %2 to %3; %4 were set")
                 .arg(range.VisibleDaysCount())
                 .arg(range.LoadFrom)
                 .arg(range.LoadTo)
                 .arg(benchDays));
    qint64 corpusInWeek = 0;
    {
        TTaskList corpusWeek(&db, false);
        corpusWeek.LoadTimeInterval(range.LoadFrom, range.LoadTo, ScheduleItems);
        corpusInWeek = corpusWeek.Count();
    }
    addWeek(db, corpus.idCalendar, range.LoadFrom);
    std::printf("week %s to %s: %d events with tags and links in a calendar of their own; the corpus's "
                "%lld events there are loaded but not listed (their calendar switched off)\n",
                qPrintable(qrvl::DateOf(range.LoadFrom).toString(Qt::ISODate)),
                qPrintable(qrvl::DateOf(range.LoadTo - 1).toString(Qt::ISODate)), benchItems,
                static_cast<long long>(corpusInWeek));

    runUntilMerged(*pane, [&] {
        pane->UpdateData();
        paneHost.show();
    });
    checkPane(*pane, "after the load");

    // The peer: the same rows' texts, word-wrapped, every row measured.
    QWidget peerHost;
    peerHost.resize(benchWidths[6], paneHeight);
    QStringListModel peerModel(peerTexts(*pane));
    QListView list(&peerHost);
    QStyledItemDelegate delegate;
    list.setItemDelegate(&delegate);
    list.setWordWrap(true);
    list.setUniformItemSizes(false);
    list.setModel(&peerModel);
    list.setGeometry(0, 0, benchWidths[0], paneHeight);
    peerHost.show();
    QCoreApplication::processEvents();
    checkPeer(list, "before");

    TSide ours{"ours",
               [&](int Width) {
                   pane->resize(Width, paneHeight);
                   pane->TasksVT->viewport()->repaint();
               },
               pane->TasksVT,
               {},
               {}};
    // With word wrap a resize only schedules the layout; the frame lays out at once.
    TSide peer{"QListView",
               [&](int Width) {
                   list.resize(Width, paneHeight);
                   list.doItemsLayout();
                   list.viewport()->repaint();
               },
               &list,
               {},
               {}};
    checkWrapping(ours, "before");
    checkWrapping(peer, "before");

    for (int round = 0; round < rounds; ++round) {
        // Alternating who goes first spreads the machine's drift over both.
        if (round % 2 == 0) {
            runCycle(ours);
            runCycle(peer);
        } else {
            runCycle(peer);
            runCycle(ours);
        }
    }

    const std::vector<double> oursFresh = freshFrames(ours), peerFresh = freshFrames(peer);

    checkPane(*pane, "after the frames");
    checkPeer(list, "after");
    checkWrapping(ours, "after");
    checkWrapping(peer, "after");

    for (const TSide *side : {&ours, &peer}) {
        std::printf("%s: %d rounds of %d frames (widths 300 to 600 px and back, %d px high): best %.1f "
                    "frames/s, median %.1f frames/s; one frame median %.2f ms, slowest %.2f ms\n",
                    side->Name, rounds, framesPerCycle, paneHeight,
                    *std::max_element(side->Rounds.begin(), side->Rounds.end()), median(side->Rounds),
                    median(side->Frames) * 1e3,
                    *std::max_element(side->Frames.begin(), side->Frames.end()) * 1e3);
        // Where in the cycle the time goes: a width seen a few frames before may cost less.
        QStringList byWidth;
        for (int k = 0; k < framesPerCycle; ++k) {
            std::vector<double> at;
            for (size_t f = size_t(k); f < side->Frames.size(); f += framesPerCycle)
                at.push_back(side->Frames[f]);
            byWidth << QStringLiteral("%1:%2").arg(benchWidths[k]).arg(median(at) * 1e3, 0, 'f', 1);
        }
        std::printf("%s: median ms per frame of the cycle (width:ms) %s\n", side->Name,
                    qPrintable(byWidth.join(u' ')));
    }

    std::printf("widths seen once (303 to 598 px in 5 px steps, %zu frames): ours median %.2f ms a frame "
                "(%.1f frames/s), QListView median %.2f ms (%.1f frames/s)\n",
                oursFresh.size(), median(oursFresh) * 1e3, 1 / median(oursFresh), median(peerFresh) * 1e3,
                1 / median(peerFresh));

    StopViewLoadThreads();
    WaitViewLoadThreadsIdle(60000);
    pane.reset();
    MainWindowServices() = {};
    const double oursFps = *std::max_element(ours.Rounds.begin(), ours.Rounds.end());
    const double peerFps = *std::max_element(peer.Rounds.begin(), peer.Rounds.end());
    std::printf("agenda_pane: ours %.1f frames/s, QListView %.1f frames/s, ratio %.2f\n", oursFps, peerFps,
                oursFps / peerFps);
    return 0;
}
