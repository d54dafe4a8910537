// Opening the to-do window on a database of 20,000 to-dos in 200 lists (see README.md): the window
// made, shown, its to-dos loaded in the background and merged into the tree of all lists sorted by
// due date, and its first paint; beside isql-fb running the select the loader runs, ordered by due
// date, again and again in one session. Before that, the tree rebuilt with date sections and
// re-sorted by title, the latter beside a sorting proxy model over the same titles.
// Usage: qrvl_bench_todotree [rounds] (default 10).

#include "bench/common/bench_times.h"
#include "bench/common/todo_corpus.h"
#include "bench/common/window_bench.h"

#include "modules/todos/todos_form.h"

#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/modules/todo.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "ui/common/view_load_threads.h"

#include <QCoreApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using ToDoCorpus::ToDoCount;

[[noreturn]] void fail(const QString &What)
{
    std::fprintf(stderr, "todotree: %s\n", qPrintable(What));
    std::exit(1);
}

std::vector<const TTreeNode *> toDoRows(const TToDosForm &Form)
{
    std::vector<const TTreeNode *> rows;
    for (const TTreeNode *node : Form.ToDosModel->allNodes())
        if (TToDosForm::NodeToDo(node))
            rows.push_back(node);
    return rows;
}

int sectionRows(const TToDosForm &Form)
{
    int sections = 0;
    for (const TTreeNode *node : Form.ToDosModel->allNodes())
        sections += ToDos::ToDoRowIsSection(node->kind) ? 1 : 0;
    return sections;
}

// Every to-do shows once, and under each row (and at the top) the dated to-dos run by due date, a
// whole day's due date counting as the day's end (or the titles by their first word): what a timed
// rebuild must have made.
void checkTree(const TToDosForm &Form, bool ByTitle, const char *What)
{
    const std::vector<const TTreeNode *> rows = toDoRows(Form);
    if (int(rows.size()) != ToDoCount)
        fail(QStringLiteral("%1: the tree shows %2 to-do rows of %3")
                 .arg(QLatin1String(What))
                 .arg(rows.size())
                 .arg(ToDoCount));
    int nested = 0;
    std::vector<const TTreeNode *> parents = {Form.ToDosModel->root()};
    for (const TTreeNode *node : Form.ToDosModel->allNodes())
        parents.push_back(node);
    for (const TTreeNode *parent : parents) {
        TToDo *previous = nullptr;
        for (int c = 0; c < parent->childCount(); ++c) {
            TToDo *toDo = TToDosForm::NodeToDo(parent->child(c));
            if (!toDo)
                continue;
            nested += TToDosForm::NodeToDo(parent) ? 1 : 0;
            if (ByTitle) {
                if (previous && previous->Title()
                                        .section(u' ', 0, 0)
                                        .compare(toDo->Title().section(u' ', 0, 0), Qt::CaseInsensitive) > 0)
                    fail(QStringLiteral("%1: \"%2\" before \"%3\"")
                             .arg(QLatin1String(What), previous->Title(), toDo->Title()));
                previous = toDo;
            } else if (toDo->EndTime() != 0) {
                if (previous && previous->EndTime() > toDo->EndTime())
                    fail(QStringLiteral("%1: due %2 before due %3")
                             .arg(QLatin1String(What))
                             .arg(previous->EndTime())
                             .arg(toDo->EndTime()));
                previous = toDo;
            }
        }
    }
    if (nested == 0)
        fail(QStringLiteral("%1: no sub-to-do shows under its to-do").arg(QLatin1String(What)));
}

// The window as the main window opens it; returns once its background load was merged, no load
// runs any more and the tree was painted.
std::unique_ptr<TToDosForm> openWindow(TDB &Db)
{
    auto form = OpenLoaded(Db, &TToDosForm::dataMerged);
    if (!form)
        fail(QStringLiteral("the window's load was not merged within two minutes"));
    form->ToDosVT->viewport()->repaint();
    return form;
}

void closeWindow(std::unique_ptr<TToDosForm> &Form)
{
    if (!CloseWindow(Form))
        fail(QStringLiteral("a load thread did not end"));
}

std::vector<double> timedRebuilds(TToDosForm &Form, int Rounds)
{
    std::vector<double> times;
    for (int round = 0; round < Rounds; ++round) {
        times.push_back(SecondsOf([&] {
            Form.RebuildTree(false, QString());
            Form.ToDosVT->viewport()->repaint();
        }));
        QCoreApplication::processEvents();
    }
    return times;
}

struct TRebuilds
{
    std::vector<double> ByDue, Sectioned, ByTitle;
    int Sections = 0;
};

// On the open window: rebuilds by due date, in date mode 2, and re-sorts from due date to title,
// each with its paint; the window is left sorted by title without date sections.
TRebuilds measureRebuilds(TToDosForm &Form, int Rounds)
{
    TRebuilds result;
    Form.View().SortFields() = QStringList{QString::number(ToDos::tfDue)};
    result.ByDue = timedRebuilds(Form, Rounds);
    checkTree(Form, false, "rebuild by due date");

    Form.View().SetDateMode(ToDos::dmByDueDetailed);
    result.Sectioned = timedRebuilds(Form, Rounds);
    checkTree(Form, false, "date sections");
    result.Sections = sectionRows(Form);
    if (result.Sections < 2)
        fail(QStringLiteral("date mode 2 made %1 section rows").arg(result.Sections));
    Form.View().SetDateMode(ToDos::dmNone);

    for (int round = 0; round < Rounds; ++round) {
        Form.View().SortFields() = QStringList{QString::number(ToDos::tfDue)};
        Form.RebuildTree(false, QString());
        QCoreApplication::processEvents();
        Form.View().SortFields() = QStringList{QString::number(ToDos::tfTitle)};
        result.ByTitle.push_back(SecondsOf([&] {
            Form.RebuildTree(false, QString());
            Form.ToDosVT->viewport()->repaint();
        }));
        QCoreApplication::processEvents();
    }
    checkTree(Form, true, "re-sort by title");
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    TWindowBench bench(argc, argv);
    const int rounds = bench.Rounds();
    TDB &db = bench.DB();
    const ToDoCorpus::TCounts counts = ToDoCorpus::Make(db, false);
    std::printf(
        "database: %d to-dos (%d with sub-to-dos, %d dated, %d completed) in %d lists, made in %.1f s; "
        "page size %d, forced writes %s\n",
        counts.ToDos, counts.WithSubToDos, counts.Dated, counts.Completed, counts.Lists, counts.MadeSeconds,
        db.ReadFieldAsInteger(QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")),
        db.ReadFieldAsInteger(QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")) ? "on" : "off");

    // Every list in one tree, sorted by due date, no date sections: the window loads every to-do.
    ResetSettings();
    {
        TToDoView view(&db, TToDoView::ModuleView);
        view.Load(0);
        view.SetViewMode(ToDos::tvmAllLists);
        view.SetDateMode(ToDos::dmNone);
        view.SortFields() = QStringList{QString::number(ToDos::tfDue)};
        view.Store();
    }

    // ---- ours: opening the window
    {
        auto warm = openWindow(db); // the engine's pages and the statements warmed, as for isql-fb
        checkTree(*warm, false, "first open");
        closeWindow(warm);
    }
    const auto open = [&db] { return openWindow(db); };
    const std::vector<double> opens = TimedOpens(
        rounds, open, [](const TToDosForm &Form) { checkTree(Form, false, "open"); }, closeWindow);

    // Where an open's time goes: the same opens with the lists pane's counts off.
    Settings::ToDos.ShowCount = false;
    const std::vector<double> opensUncounted = TimedOpens(
        rounds, open, [](const TToDosForm &) {}, closeWindow);
    Settings::ToDos.ShowCount = true;

    // ---- ours on one open window: rebuilds by due date, with date sections, and by title
    auto form = openWindow(db);
    if (form->View().ViewMode() != ToDos::tvmAllLists ||
        form->View().SortFields().value(0) != QStringLiteral("305"))
        fail(QStringLiteral("the window took view mode %1 sorted by \"%2\"")
                 .arg(form->View().ViewMode())
                 .arg(form->View().SortFields().join(u',')));
    const TRebuilds counted = measureRebuilds(*form, rounds);
    Settings::ToDos.ShowCount = false;
    const TRebuilds uncounted = measureRebuilds(*form, rounds);
    Settings::ToDos.ShowCount = true;

    // The same titles in a plain model under a sorting proxy, in a tree view of the same size.
    QStandardItemModel titles(0, 1);
    for (const TTreeNode *node : toDoRows(*form))
        titles.appendRow(new QStandardItem(TToDosForm::NodeToDo(node)->Title()));
    QSortFilterProxyModel proxy;
    proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
    proxy.setSortLocaleAware(true);
    proxy.setSourceModel(&titles);
    QTreeView plain;
    plain.setUniformRowHeights(true);
    plain.setModel(&proxy);
    plain.resize(form->ToDosVT->size());
    plain.show();
    std::vector<double> proxySorts;
    for (int round = 0; round < rounds; ++round) {
        proxy.sort(-1);
        plain.viewport()->repaint();
        QCoreApplication::processEvents();
        proxySorts.push_back(SecondsOf([&] {
            proxy.sort(0, Qt::AscendingOrder);
            plain.viewport()->repaint();
        }));
    }
    for (int r = 1; r < proxy.rowCount(); ++r)
        if (proxy.index(r - 1, 0).data().toString().localeAwareCompare(proxy.index(r, 0).data().toString()) >
                0 &&
            proxy.index(r - 1, 0).data().toString().compare(proxy.index(r, 0).data().toString(),
                                                            Qt::CaseInsensitive) > 0)
            fail(QStringLiteral("the proxy did not sort the titles"));
    closeWindow(form);

    // ---- the peer: the loader's select, ordered by due date, in one isql-fb session
    const double isql = ToDoCorpus::IsqlLoadSeconds(bench.Database(), QStringLiteral("EndTime"), rounds);

    StopViewLoadThreads();
    WaitViewLoadThreadsIdle(60000);
    TToDosForm::FreeToDoUndoStack();

    std::printf(
        "rebuild by due date (%d to-do rows): median %.1f ms, best %.1f ms (counts off: median %.1f ms)\n",
        ToDoCount, Median(counted.ByDue) * 1e3, Best(counted.ByDue) * 1e3, Median(uncounted.ByDue) * 1e3);
    std::printf("rebuild in date mode 2 (%d section rows): median %.1f ms, best %.1f ms (counts off: median "
                "%.1f ms)\n",
                counted.Sections, Median(counted.Sectioned) * 1e3, Best(counted.Sectioned) * 1e3,
                Median(uncounted.Sectioned) * 1e3);
    std::printf(
        "re-sort by title: ours median %.1f ms, best %.1f ms (counts off: median %.1f ms, best %.1f ms); "
        "sorting proxy median %.1f ms, best %.1f ms; ratio %.2f\n",
        Median(counted.ByTitle) * 1e3, Best(counted.ByTitle) * 1e3, Median(uncounted.ByTitle) * 1e3,
        Best(uncounted.ByTitle) * 1e3, Median(proxySorts) * 1e3, Best(proxySorts) * 1e3,
        Best(proxySorts) / Best(counted.ByTitle));
    std::printf("open with the lists pane's counts off: median %.1f ms, best %.1f ms\n",
                Median(opensUncounted) * 1e3, Best(opensUncounted) * 1e3);
    std::printf(
        "open (load, merge, tree by due date, paint): median %.1f ms, best %.1f ms; isql-fb select %.1f ms\n",
        Median(opens) * 1e3, Best(opens) * 1e3, isql * 1e3);
    const double ours = 1 / Median(opens), peer = 1 / isql;
    std::printf("todotree: ours %.2f opens/s, isql %.2f selects/s, ratio %.2f\n", ours, peer, ours / peer);
    return 0;
}
