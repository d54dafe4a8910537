// Rebuilding the calendar window's event table on the shared calendar corpus (see README.md): the
// whole table rebuild with its first paint, and one search keystroke, beside sort(1) ordering the
// same rows by the same keys and grep(1) counting the search term in them.
// Usage: qrvl_bench_calendar_table [rounds] (default 15).

#include "bench/common/bench_database.h"
#include "bench/common/calendar_corpus.h"

#include "modules/calendar/tasks_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "db/db_connection.h"
#include "items/modules/base_task.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "modules/calendar/core/table_sections.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/common/filter_form.h"
#include "ui/common/main_window_services.h"
#include "ui/common/search_edit.h"
#include "ui/common/view_load_threads.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Titles of the corpus are a word and a number; this word starts one title in twelve.
const QString benchSearchTerm = QStringLiteral("dentist");

[[noreturn]] void fail(const QString &What)
{
    std::fprintf(stderr, "calendar_table: %s\n", qPrintable(What));
    std::exit(1);
}

double median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V.size() % 2 ? V[V.size() / 2] : (V[V.size() / 2 - 1] + V[V.size() / 2]) / 2;
}

double best(const std::vector<double> &V)
{
    return *std::min_element(V.begin(), V.end());
}

double secondsOf(const std::function<void()> &Work)
{
    QElapsedTimer clock;
    clock.start();
    Work();
    return clock.nsecsElapsed() / 1e9;
}

// Runs Action and waits until a load it caused was merged and no other load runs.
void runUntilMerged(TTasksForm &Form, const char *What, const std::function<void()> &Action)
{
    int merges = 0;
    const QMetaObject::Connection counted =
        QObject::connect(&Form, &TTasksForm::dataMerged, [&merges] { ++merges; });
    QTimer heartbeat; // wakes the wait so that its deadline is checked
    heartbeat.start(20);
    Action();
    QElapsedTimer deadline;
    deadline.start();
    while (!(merges > 0 && ViewLoadThreadCount() == 0 && !Form.Loading())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (deadline.elapsed() > 180000)
            fail(QStringLiteral("%1: no load merged within three minutes").arg(QLatin1String(What)));
    }
    QCoreApplication::processEvents();
    QObject::disconnect(counted);
}

// The event rows of the grid in tree order.
std::vector<const TTreeNode *> eventRows(const TTasksForm &Form)
{
    std::vector<const TTreeNode *> rows;
    const TTreeNode *root = Form.TasksModel->root();
    for (int i = 0; i < root->childCount(); ++i) {
        const TTreeNode *row = root->child(i);
        if (row->kind == rkItem)
            rows.push_back(row);
        for (int k = 0; k < row->childCount(); ++k)
            if (row->child(k)->kind == rkItem)
                rows.push_back(row->child(k));
    }
    return rows;
}

// Every event shows once, in sections, and each section runs by start time: what the timed rebuild
// must have made.
void checkTable(const TTasksForm &Form, int Events)
{
    const std::vector<const TTreeNode *> rows = eventRows(Form);
    if (int(rows.size()) != Events)
        fail(QStringLiteral("the table shows %1 event rows of %2 events").arg(rows.size()).arg(Events));
    int sections = 0;
    const TTreeNode *root = Form.TasksModel->root();
    for (int i = 0; i < root->childCount(); ++i) {
        const TTreeNode *section = root->child(i);
        if (CalendarView::SectionKindOfRow(section->kind) == CalendarView::tskNone)
            continue;
        ++sections;
        for (int k = 1; k < section->childCount(); ++k)
            if (Form.NodeTask(section->child(k))->StartTime() <
                Form.NodeTask(section->child(k - 1))->StartTime())
                fail(QStringLiteral("section %1 is out of start order at row %2").arg(i).arg(k));
    }
    if (sections < 2)
        fail(QStringLiteral("the table shows %1 date sections; grouping is on").arg(sections));
}

// The start column of the table: its pop-up groups the values by year, month and day.
constexpr qint32 benchDateField = 204;

// Ten column filter lines as a user leaves them: days, ends and titles of some events dropped,
// priorities and access states that hide a few more, a location nobody uses.
QStringList filterLinesFor(TTasksForm &Form)
{
    TTaskList &tasks = Form.Tasks();
    auto value = [&](int Index, qint32 Field) {
        return QString::number(Field) + u'=' + Form.FilterValueText(tasks.TBaseTaskList::Get(Index), Field);
    };
    const int n = tasks.Count();
    return {value(n / 7, 204),
            value(n / 3, 204),
            value(n / 2, 204),
            value(n / 5, 205),
            value(2 * n / 3, 205),
            value(n / 11, 206),
            value(n / 13, 206),
            QStringLiteral("202=") + LangTextPart(865, 6),
            QStringLiteral("210=") + LangTextPart(239, 2),
            QStringLiteral("211=nowhere at all")};
}

// ---- the peer

struct TPeerRun
{
    double Seconds = 0;
    QByteArray Output;
};

TPeerRun runTool(const QString &Program, const QStringList &Arguments, const QString &Locale, bool KeepOutput)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), Locale);
    tool.setProcessEnvironment(env);
    if (!KeepOutput)
        tool.setStandardOutputFile(QProcess::nullDevice());
    TPeerRun run;
    QElapsedTimer clock;
    clock.start();
    tool.start(Program, Arguments);
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit)
        fail(QStringLiteral("%1 did not run").arg(Program));
    run.Seconds = clock.nsecsElapsed() / 1e9;
    // grep -c ends with 1 when it found nothing; that is still a count.
    if (tool.exitCode() != 0 && !(Program == QLatin1String("grep") && tool.exitCode() == 1))
        fail(QStringLiteral("%1 failed: %2")
                 .arg(Program, QString::fromLocal8Bit(tool.readAllStandardError())));
    if (KeepOutput)
        run.Output = tool.readAllStandardOutput();
    return run;
}

// The rows as the sort keys of the view read them: the start as sortable text, then the title.
QString writeRows(const TTaskList &Tasks, const QString &Folder)
{
    QByteArray text;
    for (int i = 0; i < Tasks.Count(); ++i) {
        const TBaseTask *event = Tasks.TBaseTaskList::Get(i);
        text += qrvl::DateTimeToQDateTime(event->StartTime(), Qt::UTC)
                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                    .toUtf8();
        text += '\t';
        text += event->Title().toUtf8();
        text += '\n';
    }
    const QString path = Folder + QStringLiteral("/rows.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        fail(QStringLiteral("cannot write %1").arg(path));
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    CalendarCorpus::PrepareWindowProcess(home.path());
    QApplication app(argc, argv);
    UseEnglishTexts();
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    // The application has taken the locale of the environment; the peer runs under the same one.
    const QString locale = QString::fromLocal8Bit(std::setlocale(LC_COLLATE, nullptr));

    TBenchDatabase bench;
    const CalendarCorpus::TInfo corpus = CalendarCorpus::Open(bench);
    TDB &db = bench.DB();
    std::printf("corpus: %d events (%d series), %lld live rows%s\n", CalendarCorpus::EventCount,
                CalendarCorpus::SeriesCount, static_cast<long long>(corpus.Rows),
                corpus.MadeSeconds > 0
                    ? qPrintable(QStringLiteral(", made in %1 s").arg(corpus.MadeSeconds, 0, 'f', 1))
                    : "");
    std::printf("database: page size %d, forced writes %s; locale %s\n",
                db.ReadFieldAsInteger(QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")),
                db.ReadFieldAsInteger(QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")) ? "on"
                                                                                                    : "off",
                qPrintable(locale));

    ResetSettings();
    Settings::Tasks.FilterType = 0; // all dates
    Settings::Tasks.InGroups = true;
    MainWindowServices() = {};
    MainWindowServices().Database = [&db] { return &db; };
    CalendarCurrentDate = qrvl::EncodeDate(2026, 6, 15) + qrvl::EncodeTime(10, 0);
    auto window = std::make_unique<TTasksForm>(&db, nullptr);
    TTasksForm &form = *window;
    MainWindowServices().CurrentModuleWindow = [&form]() -> TSyncForm * { return &form; };
    form.resize(1600, 1000);
    form.show();
    runUntilMerged(form, "first load", [&] { form.UpdateData(); });
    const double opened = secondsOf([&] {
        runUntilMerged(form, "table", [&] { form.SwitchViewMode(TTasksForm::vmTable); });
        form.TasksVT->viewport()->repaint();
    });
    const int events = form.Tasks().Count();
    if (form.ViewMode() != TTasksForm::vmTable || events < CalendarCorpus::EventCount)
        fail(QStringLiteral("the table holds %1 events, the corpus %2").arg(events).arg(corpus.Rows));
    checkTable(form, events);
    std::printf("table opened with %d events in %.0f ms (load and merge); sort keys \"%s\"\n", events,
                opened * 1e3, qPrintable(form.View().SortFields().join(u',')));

    // ---- ours: the rebuild with its paint, and the keystroke
    std::vector<double> rebuilds, rebuildOnly, paints;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        form.RebuildView(false, false, QString(), false);
        const qint64 built = clock.nsecsElapsed();
        form.TasksVT->viewport()->repaint();
        const qint64 painted = clock.nsecsElapsed();
        rebuilds.push_back(painted / 1e9);
        rebuildOnly.push_back(built / 1e9);
        paints.push_back((painted - built) / 1e9);
        QCoreApplication::processEvents();
    }
    checkTable(form, events);

    std::vector<double> keystrokes;
    int found = 0;
    for (int round = 0; round < rounds; ++round) {
        keystrokes.push_back(secondsOf([&] {
            form.FindCB->setText(benchSearchTerm);
            form.TasksVT->viewport()->repaint();
        }));
        found = form.ShownItemCount(false);
        QCoreApplication::processEvents();
        form.FindCB->setText(QString());
        QCoreApplication::processEvents();
    }
    if (found <= 0)
        fail(QStringLiteral("the search for \"%1\" shows no event").arg(benchSearchTerm));
    if (found == events)
        std::printf("note: the search for \"%s\" keeps every row\n", qPrintable(benchSearchTerm));

    // ---- ours, filtered: ten column filter lines, the rebuild with its paint and the values of
    // the start column gathered for its filter pop-up
    std::vector<double> filtered, filteredRebuilds, gathers;
    const QStringList filterLines = filterLinesFor(form);
    form.SetColumnFilterLines(filterLines);
    const int filteredShown = form.ShownItemCount(false);
    if (filteredShown <= 0 || filteredShown >= events)
        fail(QStringLiteral("the filter lines keep %1 of %2 events").arg(filteredShown).arg(events));
    int offered = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        form.RebuildView(false, false, QString(), false);
        form.TasksVT->viewport()->repaint();
        const qint64 built = clock.nsecsElapsed();
        form.ShowColumnFilter(benchDateField);
        const qint64 gathered = clock.nsecsElapsed();
        // Right after a rebuild nothing changed: the pop-up takes the rebuild's verdicts.
        if (!form.FilterValuesReused())
            fail(QStringLiteral("the pop-up made a filter pass of its own after the rebuild"));
        filtered.push_back(gathered / 1e9);
        filteredRebuilds.push_back(built / 1e9);
        gathers.push_back((gathered - built) / 1e9);
        auto *popup = qobject_cast<TFilterForm *>(form.FilterPopup());
        if (!popup)
            fail(QStringLiteral("the start column's filter pop-up did not open"));
        offered = int(popup->Variants.Values().size());
        popup->CancelBtnClick();
        QCoreApplication::processEvents();
    }
    if (offered < 2)
        fail(QStringLiteral("the start column's pop-up offers %1 dates").arg(offered));
    if (form.ShownItemCount(false) != filteredShown)
        fail(QStringLiteral("the filtered rebuilds show %1 events, the first %2")
                 .arg(form.ShownItemCount(false))
                 .arg(filteredShown));
    form.FilterExecute(); // the filter row off again, its stored lines dropped

    // ---- the peer: sort and grep on the same rows
    QTemporaryDir folder;
    const QString rows = writeRows(form.Tasks(), folder.path());
    const QStringList sortArguments = {QStringLiteral("-t"), QStringLiteral("\t"), QStringLiteral("-k1,1"),
                                       QStringLiteral("-k2,2f"), rows};
    const TPeerRun sorted = runTool(QStringLiteral("sort"), sortArguments, locale, true);
    if (sorted.Output.count('\n') != events)
        fail(QStringLiteral("sort gave %1 lines of %2").arg(sorted.Output.count('\n')).arg(events));
    std::vector<double> sorts, greps;
    int grepCount = 0;
    for (int round = 0; round < rounds; ++round) {
        sorts.push_back(runTool(QStringLiteral("sort"), sortArguments, locale, false).Seconds);
        const TPeerRun grep =
            runTool(QStringLiteral("grep"),
                    {QStringLiteral("-i"), QStringLiteral("-c"), benchSearchTerm, rows}, locale, true);
        greps.push_back(grep.Seconds);
        grepCount = grep.Output.trimmed().toInt();
    }

    std::printf("rebuild of %d rows: median %.1f ms (rebuild %.1f, paint %.1f), best %.1f ms\n", events,
                median(rebuilds) * 1e3, median(rebuildOnly) * 1e3, median(paints) * 1e3,
                best(rebuilds) * 1e3);
    std::printf("sort of the same rows: median %.1f ms, best %.1f ms\n", median(sorts) * 1e3,
                best(sorts) * 1e3);
    std::printf("search keystroke \"%s\": ours median %.1f ms, best %.1f ms (%d rows shown); grep -i -c "
                "median %.1f ms, best %.1f ms (%d lines); ratio %.2f\n",
                qPrintable(benchSearchTerm), median(keystrokes) * 1e3, best(keystrokes) * 1e3, found,
                median(greps) * 1e3, best(greps) * 1e3, grepCount, best(greps) / best(keystrokes));

    std::printf(
        "filtered rebuild (%lld filter lines, %d of %d rows shown) with the start column's %d "
        "filter values gathered: median %.1f ms (rebuild and paint %.1f, values %.1f), best %.1f ms\n",
        static_cast<long long>(filterLines.size()), filteredShown, events, offered, median(filtered) * 1e3,
        median(filteredRebuilds) * 1e3, median(gathers) * 1e3, best(filtered) * 1e3);

    StopViewLoadThreads();
    WaitViewLoadThreadsIdle(60000);
    window.reset();
    TTasksForm::FreeCalendarUndoStack();
    MainWindowServices() = {};
    // The slower of the plain and the filtered rebuild stands for ours.
    const double slower = std::max(best(rebuilds), best(filtered));
    const double ours = 1 / slower, theirs = 1 / best(sorts);
    std::printf("ours: the slower of the plain and the filtered rebuild (goal: ratio >= 1.0)\n");
    std::printf("calendar_table: ours %.2f rebuilds/s, sort %.2f runs/s, ratio %.2f\n", ours, theirs,
                ours / theirs);
    return 0;
}
