// Opening the to-do window's board on 20,000 to-dos in 200 lists (see README.md): the window made,
// shown, its to-dos loaded in the background and merged, one card per to-do placed in its column,
// the columns sorted by the manual order and every card measured, and the board's first paint;
// beside isql-fb running the select the loader runs, again and again in one session. Before that,
// one drag of 100 cards from To do to In progress with its store.
// Usage: qrvl_bench_todoboard [rounds] (default 10).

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
#include "modules/todos/core/kanban_rules.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/kanban_frame.h"
#include "ui/common/view_load_threads.h"

#include <QSet>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using ToDoCorpus::ToDoCount;
constexpr int dragged = 100;

[[noreturn]] void fail(const QString &What)
{
    std::fprintf(stderr, "todoboard: %s\n", qPrintable(What));
    std::exit(1);
}

// The cards of a column, top to bottom.
std::vector<TToDo *> columnToDos(const TToDosForm &Form, ToDos::TBoardColumn Column)
{
    std::vector<TToDo *> toDos;
    for (const auto &card : Form.KanbanFrame1->ColumnModel(int(Column))->root()->children)
        toDos.push_back(TKanbanFrame::CardToDo(card.get()));
    return toDos;
}

// Every loaded to-do has one card, in the column its state calls for, and each column runs by the
// manual order: what an open must have made.
void checkBoard(const TToDosForm &Form, const char *What)
{
    if (Form.KanbanFrame1->CardCount() != ToDoCount)
        fail(QStringLiteral("%1: %2 cards of %3")
                 .arg(QLatin1String(What))
                 .arg(Form.KanbanFrame1->CardCount())
                 .arg(ToDoCount));
    QSet<qint64> seen;
    const TDateTime now = Form.KanbanFrame1->now();
    for (int c = 0; c < 3; ++c) {
        int previous = -1;
        for (TToDo *toDo : columnToDos(Form, ToDos::TBoardColumn(c))) {
            seen.insert(toDo->idItem());
            if (int(ToDos::BoardColumnOf(TKanbanFrame::BoardFacts(*toDo), now)) != c)
                fail(QStringLiteral("%1: \"%2\" stands in column %3")
                         .arg(QLatin1String(What), toDo->Title())
                         .arg(c));
            if (toDo->Index() < previous)
                fail(QStringLiteral("%1: column %2 out of order").arg(QLatin1String(What)).arg(c));
            previous = toDo->Index();
        }
    }
    if (seen.size() != ToDoCount)
        fail(QStringLiteral("%1: %2 to-dos have cards").arg(QLatin1String(What)).arg(seen.size()));
}

// The window as the main window opens it; returns once the load was merged, no load runs any
// more and the board was painted.
std::unique_ptr<TToDosForm> openBoard(TDB &Db)
{
    auto form = OpenLoaded(Db, &TToDosForm::dataMerged);
    if (!form)
        fail(QStringLiteral("the window's load was not merged within two minutes"));
    if (!form->BoardShown() || !form->KanbanFrame1->isVisible())
        fail(QStringLiteral("the window did not show the board"));
    form->KanbanFrame1->repaint();
    return form;
}

void closeBoard(std::unique_ptr<TToDosForm> &Form)
{
    if (!CloseWindow(Form))
        fail(QStringLiteral("a load thread did not end"));
}

// The first 100 cards of To do dragged below the first card of In progress, stored.
double dragHundred(TToDosForm &Form, TDB &Db)
{
    const std::vector<TToDo *> toDo = columnToDos(Form, ToDos::TBoardColumn::ToDo);
    if (toDo.size() < size_t(dragged))
        fail(QStringLiteral("only %1 cards to do").arg(toDo.size()));
    QStringList ids;
    for (int i = 0; i < dragged; ++i)
        ids << QString::number(toDo[size_t(i)]->idItem());
    TListTreeView *target = Form.KanbanFrame1->InProgressVT;
    const QModelIndex first = target->model()->index(0, 0);
    const QPoint at = target->visualRect(first).center() + QPoint(0, 4);
    const int before = int(columnToDos(Form, ToDos::TBoardColumn::InProgress).size());
    const double spent = SecondsOf([&] {
        Form.KanbanFrame1->SelectToDos(ids);
        Form.BoardStartDrag();
        Form.BoardDrop(target, at, false);
        Form.BoardEndDrag();
        Form.KanbanFrame1->repaint();
    });
    if (int(columnToDos(Form, ToDos::TBoardColumn::InProgress).size()) != before + dragged)
        fail(QStringLiteral("the drag left %1 cards in progress, not %2")
                 .arg(columnToDos(Form, ToDos::TBoardColumn::InProgress).size())
                 .arg(before + dragged));
    const int stored = Db.ReadFieldAsInteger(
        QStringLiteral("select count(*) from ToDoEditView where Completion=0 and idToDo in (%1)")
            .arg(ids.join(u',')));
    if (stored != dragged)
        fail(QStringLiteral("%1 of the dragged to-dos were stored in progress").arg(stored));
    return spent;
}

} // namespace

int main(int argc, char **argv)
{
    TWindowBench bench(argc, argv);
    const int rounds = bench.Rounds();
    TDB &db = bench.DB();
    const ToDoCorpus::TCounts counts = ToDoCorpus::Make(db, true);
    std::printf("database: %d to-dos (%d completed, %d tracked, %d dated) in %d lists, made in %.1f s\n",
                counts.ToDos, counts.Completed, counts.Tracked, counts.Dated, counts.Lists,
                counts.MadeSeconds);

    // The board of every to-do: the quick filter of all to-dos, nothing hidden.
    ResetSettings();
    Settings::ToDos.FilterType = ToDos::tqfAll;
    {
        TToDoView view(&db, TToDoView::ModuleView);
        view.Load(0);
        view.SetViewMode(ToDos::tvmKanban);
        view.SetHideCompleted(false);
        view.SortFields().clear();
        view.Store();
    }

    // One drag of 100 cards with its store, on a warm window.
    // The first drag numbers every card anew (stored to-dos start without an order); the second
    // changes only what moved.
    double firstDrag = 0, drag = 0;
    {
        auto form = openBoard(db);
        checkBoard(*form, "first open");
        firstDrag = dragHundred(*form, db);
        drag = dragHundred(*form, db);
        closeBoard(form);
    }

    const std::vector<double> opens = TimedOpens(
        rounds, [&db] { return openBoard(db); }, [](const TToDosForm &Form) { checkBoard(Form, "open"); },
        closeBoard);

    // The peer: the loader's select of the same rows, in one isql-fb session.
    const double isql = ToDoCorpus::IsqlLoadSeconds(bench.Database(), QString(), rounds);

    StopViewLoadThreads();
    WaitViewLoadThreadsIdle(60000);
    TToDosForm::FreeToDoUndoStack();

    std::printf(
        "drag of %d cards to In progress with its store: %.1f ms (the first, numbering all cards: %.1f ms)\n",
        dragged, drag * 1e3, firstDrag * 1e3);
    std::printf("open (load, merge, %d cards placed, sorted, measured, paint): median %.1f ms, best %.1f ms; "
                "isql-fb select %.1f ms\n",
                ToDoCount, Median(opens) * 1e3, Best(opens) * 1e3, isql * 1e3);
    const double ours = 1 / Median(opens), peer = 1 / isql;
    std::printf("todoboard: ours %.2f opens/s, isql %.2f selects/s, ratio %.2f\n", ours, peer, ours / peer);
    return 0;
}
