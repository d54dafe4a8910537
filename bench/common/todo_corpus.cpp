/*
 * Builds the to-do corpus and measures it. Make times store, which writes the lists and then their
 * to-dos in one transaction, and afterwards reads the figures back with SQL, so they describe what
 * the database holds. The choices come from one fixed-seed sequence, while the dates are relative
 * to today. IsqlLoadSeconds times a load select through isql for comparison.
 */
#include "bench/common/todo_corpus.h"

#include "bench/common/bench_database.h"
#include "bench/common/bench_times.h"

#include "app/core/datetime.h"
#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <QDate>

#include <array>

namespace ToDoCorpus {

namespace {

const char *const Words[] = {"answer", "Book",   "call", "Draft", "email", "Fix",  "gather",
                             "Hire",   "invite", "Join", "keep",  "Label", "mend", "Note"};
const int wordCount = int(sizeof Words / sizeof *Words);

void store(TDB &Db, bool Tracked)
{
    const QDate now = QDate::currentDate();
    const TDateTime today = qrvl::EncodeDate(now.year(), now.month(), now.day());
    Db.StartTransaction(1);
    TToDoListInfoList lists(&Db);
    for (int l = 0; l < ListCount; ++l) {
        TTreeInfo *list = lists.AddNew();
        list->SetName(QStringLiteral("List %1").arg(l + 1));
        list->SetidAccount(1);
        // The lists are stored before any to-do is made, because the to-dos below refer to them by
        // idTree.
        list->Store(true);
    }
    TToDoList toDos(&Db, false);
    quint32 seed = 20261217;
    const auto random = [&seed](int Below) {
        // Relies on unsigned wrap-around. The low eight bits are dropped because in such a
        // generator they repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(Below));
    };
    for (int l = 0; l < ListCount; ++l) {
        std::array<TToDo *, 2> heads = {nullptr, nullptr}; // the newest family head by depth
        for (int i = 0; i < ToDosPerList; ++i) {
            TToDo *toDo = toDos.AddNew();
            toDo->SetidList(qint32(lists.Items(l)->idTree()));
            toDo->SetTitle(
                QStringLiteral("%1 item %2").arg(QLatin1String(Words[random(wordCount)])).arg(random(1000)));
            toDo->SetPriority(random(3));
            if (i >= ToDosPerList / 2) {
                // In a family of ten: the head, then three times a sub-to-do with two below it.
                const int place = (i - ToDosPerList / 2) % 10;
                // Place 0 is the head, places 1, 4 and 7 are its sub-to-dos, and the two places
                // after each of those lie below it.
                const size_t depth = place == 0 ? 0 : ((place - 1) % 3 == 0 ? 1 : 2);
                // The parent is already set here: the first family starts at i = 50 with place 0,
                // and a head comes before its children.
                if (depth > 0)
                    toDo->LoadidParent(heads[depth - 1]->idItem());
                if (depth < 2)
                    heads[depth] = toDo;
            }
            if (random(2) == 0) {
                // Due dates run from 60 days back to 299 days ahead.
                TDateTime due = today - 60 + random(360);
                if (random(4) == 0)
                    due += qrvl::EncodeTime(8 + random(10), 0);
                // The start lies one to five days before the due date and keeps its time of day.
                if (random(3) == 0)
                    toDo->SetStartTime(due - 1 - random(5));
                toDo->SetDueDate(due);
            }
            if (random(7) == 0) {
                toDo->SetCompletion(100);
                toDo->SetCompleted(today - random(30));
            } else if (Tracked && random(5) == 0) {
                // The draw in the condition happens only when Tracked is set, so the two variants
                // take different random values from the first open to-do on and differ in more
                // than progress.
                toDo->SetCompletion(10 * random(10));
            }
        }
    }
    toDos.Store(true);
    Db.CommitTransaction(1);
}

} // namespace

TCounts Make(TDB &Db, bool Tracked)
{
    TCounts counts;
    // The measured time includes the commit.
    counts.MadeSeconds = SecondsOf([&] { store(Db, Tracked); });
    const auto count = [&Db](const char *Select) { return Db.ReadFieldAsInteger(QLatin1String(Select)); };
    counts.ToDos = count("select count(*) from ToDoEditView");
    counts.WithSubToDos = count("select count(*) from ToDoEditView T where exists "
                                "(select 1 from ToDoEditView C where C.idParent=T.idToDo)");
    counts.Dated = count("select count(*) from ToDoEditView where EndTime>'1900-01-01'");
    counts.Completed = count("select count(*) from ToDoEditView where Completion=100");
    counts.Tracked = count("select count(*) from ToDoEditView where Completion>=0 and Completion<100");
    counts.Lists = count("select count(*) from ToDoListEditView");
    return counts;
}

double IsqlLoadSeconds(const TBenchDatabase &Bench, const QString &OrderBy, int Rounds)
{
    // OrderBy goes into the statement as SQL text, without the words "order by".
    const QString select =
        QStringLiteral("select %1 from %2 where Status=0%3;\n")
            .arg(QLatin1String(ItemLoadFields[itToDo]), QLatin1String(ItemFullViews[itToDo]),
                 OrderBy.isEmpty() ? QString() : QStringLiteral(" order by ") + OrderBy);
    Bench.IsqlSeconds(select, 1);
    // Returns the mean of the rounds, so Rounds must be above zero; the run before it is not
    // counted.
    return Bench.IsqlSeconds(select, Rounds) / Rounds;
}

} // namespace ToDoCorpus
