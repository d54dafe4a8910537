// Sorts the to-dos of a list in tree mode, where a to-do sorts under its parent and the creation
// and change columns count the newest time of a whole subtree. The view computes every sort value
// once per sort. For the title, the same order is also built by comparing two to-dos at a time
// (collation keys made again for every comparison), with the ratio of the two; done that way the
// subtree columns would walk the list for every comparison and take minutes.
// Usage: qrvl_bench_views_todos [to-dos] (default 5000).

#include "items/views/todo_view.h"

#include "items/core/item_types.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include "db/db_connection.h"
#include "bench/common/bench_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

const char *const Words[] = {"call",  "Review", "order", "Plan", "fix",
                             "Write", "book",   "Clean", "pay",  "Send"};

// Roots with three children each and two grandchildren under every child: ten to-dos a family.
void fill(TToDoView &View, int Count)
{
    TToDoList &list = View.ToDos();
    const TDateTime start = qrvl::EncodeDate(2024, 1, 1);
    TToDo *root = nullptr;
    TToDo *child = nullptr;
    for (int i = 0; i < Count; ++i) {
        TToDo *todo = list.AddNew();
        todo->SetTitle(
            QStringLiteral("%1 item %2").arg(QLatin1String(Words[RandomBelow(10)])).arg(RandomBelow(1000)));
        todo->SetCreated(start + double(RandomBelow(365 * 24 * 60)) / (24 * 60));
        todo->SetLastChanged(todo->Created() + double(RandomBelow(30)));
        const int place = i % 10;
        if (place == 0) {
            root = todo;
        } else if (place == 1 || place == 4 || place == 7) {
            todo->LoadidParent(root->idItem());
            child = todo;
        } else {
            todo->LoadidParent(child->idItem());
        }
    }
}

double timeMs(const std::function<void()> &Work)
{
    QElapsedTimer timer;
    timer.start();
    Work();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(10, std::atoi(argv[1])) : 5000;

    SeedRandom64(20240101);
    TBenchDatabase bench;
    TDB &db = bench.DB();

    TToDoView view(&db, TToDoView::ModuleView);
    fill(view, count);
    view.SetViewMode(1);
    std::printf("%d to-dos in families of ten, tree mode\n", count);

    struct Run
    {
        const char *name;
        const char *key;
        bool reference;
    };
    double titleOurs = 0, titlePairwise = 0;
    bool sameOrder = true;
    for (const Run &run :
         {Run{"created (subtree newest)", "313", false},
          Run{"changed (subtree newest), descending", "-314", false}, Run{"title", "306", true}}) {
        view.SortFields() = QStringList{QString::fromLatin1(run.key)};
        const double ours = timeMs([&] { view.Sort(); });
        std::printf("%-40s view sort %9.1f ms", run.name, ours);
        if (run.reference) {
            std::vector<TToDo *> items;
            for (int i = 0; i < view.ToDos().Count(); ++i)
                items.push_back(view.ToDos().Get(i));
            std::reverse(items.begin(), items.end());
            const double pairwise = timeMs([&] {
                std::stable_sort(items.begin(), items.end(),
                                 [&](TToDo *a, TToDo *b) { return view.CompareItem(a, b) < 0; });
            });
            bool same = true;
            for (int i = 0; i < view.ToDos().Count() && same; ++i)
                same = items[size_t(i)] == view.ToDos().Get(i);
            std::printf("   pairwise %10.1f ms   ratio %6.1f%s", pairwise, pairwise / std::max(ours, 0.001),
                        same ? "" : "   (orders differ!)");
            titleOurs = ours;
            titlePairwise = pairwise;
            sameOrder = same;
        }
        std::printf("\n");
    }
    // The title sort beside sorting the same to-dos by comparing each pair anew.
    std::printf("views_todos: ours %.0f rows/s, pairwise %.0f rows/s, ratio %.2f\n",
                count * 1e3 / std::max(titleOurs, 0.001), count * 1e3 / std::max(titlePairwise, 0.001),
                titlePairwise / std::max(titleOurs, 0.001));
    return sameOrder ? 0 : 1;
}
