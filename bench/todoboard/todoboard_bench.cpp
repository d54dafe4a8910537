// Opening the to-do window's board on 20,000 to-dos in 200 lists (see README.md): the window made,
// shown, its to-dos loaded in the background and merged, one card per to-do placed in its column,
// the columns sorted by the manual order and every card measured, and the board's first paint;
// beside isql-fb running the select the loader runs, again and again in one session. Before that,
// one drag of 100 cards from To do to In progress with its store.
// Usage: qrvl_bench_todoboard [rounds] (default 10).

#include "bench/common/bench_database.h"

#include "modules/todos/todos_form.h"

#include "app/core/datetime.h"
#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/kanban_rules.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/kanban_frame.h"
#include "ui/common/view_load_threads.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int lists = 200;
constexpr int perList = 100;
constexpr int total = lists * perList;
constexpr int dragged = 100;

[[noreturn]] void fail(const QString &What)
{
    std::fprintf(stderr, "todoboard: %s\n", qPrintable(What));
    std::exit(1);
}

double seconds(const std::function<void()> &Work)
{
    QElapsedTimer clock;
    clock.start();
    Work();
    return clock.nsecsElapsed() / 1e9;
}

double median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    const size_t half = V.size() / 2;
    return V.size() % 2 ? V[half] : (V[half - 1] + V[half]) / 2;
}

// The corpus of the to-do tree's benchmark in shape: 200 lists of 100 to-dos, the second half of
// each list in families of ten (one to-do, three below it, two below each of those); about half
// dated (some timed, some with a start), one in seven completed, some tracked from 0 to 90. One
// transaction.
void fillDatabase(TDB &Db)
{
    const QDate date = QDate::currentDate();
    const TDateTime today = qrvl::EncodeDate(date.year(), date.month(), date.day());
    static const std::array<const char *, 8> verbs = {"Pack", "call",  "Book",  "label",
                                                      "Move", "clean", "Order", "sort"};
    quint32 state = 17122026;
    const auto next = [&state](int Below) {
        state = state * 1103515245u + 12345u;
        return int((state >> 9) % quint32(Below));
    };
    Db.StartTransaction(1);
    TToDoListInfoList infos(&Db);
    TToDoList toDos(&Db, false);
    for (int l = 0; l < lists; ++l) {
        TTreeInfo *list = infos.AddNew();
        list->SetName(QStringLiteral("Board list %1").arg(l + 1));
        list->SetidAccount(1);
        list->Store(true);
        // The family heads of this list, by depth.
        std::array<TToDo *, 2> heads = {nullptr, nullptr};
        for (int i = 0; i < perList; ++i) {
            TToDo *toDo = toDos.AddNew();
            toDo->SetidList(qint32(list->idTree()));
            toDo->SetTitle(
                QStringLiteral("%1 the %2 boxes").arg(QLatin1String(verbs[size_t(next(8))])).arg(next(500)));
            toDo->SetPriority(next(3));
            const int inFamily = i - perList / 2;
            if (inFamily >= 0) {
                const int depth = inFamily % 10 == 0 ? 0 : ((inFamily % 10 - 1) % 3 == 0 ? 1 : 2);
                if (depth > 0)
                    toDo->LoadidParent(heads[size_t(depth - 1)]->idItem());
                if (depth < 2)
                    heads[size_t(depth)] = toDo;
            }
            if (next(2) == 0) {
                TDateTime due = today - 60 + next(360);
                if (next(4) == 0)
                    due += qrvl::EncodeTime(9 + next(8), 30);
                if (next(3) == 0)
                    toDo->SetStartTime(due - 1 - next(5));
                toDo->SetDueDate(due);
            }
            if (next(7) == 0)
                toDo->SetCompletion(100);
            else if (next(5) == 0)
                toDo->SetCompletion(10 * next(10));
        }
    }
    toDos.Store(true);
    Db.CommitTransaction(1);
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
    if (Form.KanbanFrame1->CardCount() != total)
        fail(QStringLiteral("%1: %2 cards of %3")
                 .arg(QLatin1String(What))
                 .arg(Form.KanbanFrame1->CardCount())
                 .arg(total));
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
    if (seen.size() != total)
        fail(QStringLiteral("%1: %2 to-dos have cards").arg(QLatin1String(What)).arg(seen.size()));
}

// The window as the main window opens it; returns once the load was merged, no load runs any
// more and the board was painted.
std::unique_ptr<TToDosForm> openBoard(TDB &Db)
{
    auto form = std::make_unique<TToDosForm>(&Db);
    int merges = 0;
    QObject::connect(form.get(), &TToDosForm::dataMerged, [&merges] { ++merges; });
    QTimer heartbeat; // wakes the wait so that its deadline is checked
    heartbeat.start(20);
    form->resize(1200, 800);
    form->UpdateData();
    form->show();
    QElapsedTimer deadline;
    deadline.start();
    while (!(merges > 0 && ViewLoadThreadCount() == 0 && !form->Loading())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (deadline.elapsed() > 120000)
            fail(QStringLiteral("the window's load was not merged within two minutes"));
    }
    if (!form->BoardShown() || !form->KanbanFrame1->isVisible())
        fail(QStringLiteral("the window did not show the board"));
    form->KanbanFrame1->repaint();
    return form;
}

void closeBoard(std::unique_ptr<TToDosForm> &Form)
{
    Form.reset();
    if (!WaitViewLoadThreadsIdle(60000))
        fail(QStringLiteral("a load thread did not end"));
    QCoreApplication::processEvents();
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
    const double spent = seconds([&] {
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
    QTemporaryDir home;
    PrepareWindowProcess(home.path());
    QApplication app(argc, argv);
    UseEnglishTexts();
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 10;

    TBenchDatabase bench;
    TDB &db = bench.DB();
    const double made = seconds([&] { fillDatabase(db); });
    std::printf(
        "database: %d to-dos (%d completed, %d tracked, %d dated) in %d lists, made in %.1f s\n",
        db.ReadFieldAsInteger(QStringLiteral("select count(*) from ToDoEditView")),
        db.ReadFieldAsInteger(QStringLiteral("select count(*) from ToDoEditView where Completion=100")),
        db.ReadFieldAsInteger(
            QStringLiteral("select count(*) from ToDoEditView where Completion>=0 and Completion<100")),
        db.ReadFieldAsInteger(QStringLiteral("select count(*) from ToDoEditView where EndTime>'1900-01-01'")),
        db.ReadFieldAsInteger(QStringLiteral("select count(*) from ToDoListEditView")), made);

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

    std::vector<double> opens;
    for (int round = 0; round < rounds; ++round) {
        std::unique_ptr<TToDosForm> form;
        opens.push_back(seconds([&] { form = openBoard(db); }));
        if (round == rounds - 1)
            checkBoard(*form, "open");
        closeBoard(form);
    }

    // The peer: the loader's select of the same rows, in one isql-fb session.
    const QString select =
        QStringLiteral("select %1 from %2 where Status=0;\n")
            .arg(QLatin1String(ItemLoadFields[itToDo]), QLatin1String(ItemFullViews[itToDo]));
    bench.IsqlSeconds(select, 1); // the same warm start as ours
    const double isql = bench.IsqlSeconds(select, rounds) / rounds;

    StopViewLoadThreads();
    WaitViewLoadThreadsIdle(60000);
    TToDosForm::FreeToDoUndoStack();

    std::printf(
        "drag of %d cards to In progress with its store: %.1f ms (the first, numbering all cards: %.1f ms)\n",
        dragged, drag * 1e3, firstDrag * 1e3);
    std::printf("open (load, merge, %d cards placed, sorted, measured, paint): median %.1f ms, best %.1f ms; "
                "isql-fb select %.1f ms\n",
                total, median(opens) * 1e3, *std::min_element(opens.begin(), opens.end()) * 1e3, isql * 1e3);
    const double ours = 1 / median(opens), peer = 1 / isql;
    std::printf("todoboard: ours %.2f opens/s, isql %.2f selects/s, ratio %.2f\n", ours, peer, ours / peer);
    return 0;
}
