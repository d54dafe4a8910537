// Storing many series must not read the whole event table once per series: the rows of a series
// are found by their head, which the schema indexes. Counted by the engine's own record statistics
// of this connection, not by the clock.

#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/items/fresh_database.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

const TDateTime SeriesDay = EncodeDate(2034, 5, 1);

class SeriesStoreReads : public FreshDatabaseTest
{
protected:
    // Rows of Table this connection has read in table order, so far. Each call ends its own
    // transaction, so that the engine takes a new snapshot of its statistics.
    qint64 sequentialReads(const char *Table)
    {
        TWriteTransaction transaction(*fresh, 2);
        TSQL *sql = fresh->PrepareWriteSQL(
            2, QStringLiteral("select coalesce(sum(R.MON$RECORD_SEQ_READS),0) from MON$ATTACHMENTS A "
                              "join MON$TABLE_STATS T on T.MON$STAT_ID=A.MON$STAT_ID "
                              "join MON$RECORD_STATS R on R.MON$STAT_ID=T.MON$RECORD_STAT_ID "
                              "where A.MON$ATTACHMENT_ID=current_connection and T.MON$TABLE_NAME=:P0 "
                              "/*$NoCr*/"));
        sql->Params()[0].SetAsString(QLatin1String(Table));
        sql->ExecQuery();
        const qint64 reads = sql->Fields(0).AsInt64();
        sql->Close();
        transaction.Commit();
        return reads;
    }
    qint64 rows(const char *Table)
    {
        return fresh->ReadFieldAsInt64(QStringLiteral("select count(*) from %1").arg(QLatin1String(Table)));
    }
};

TEST_F(SeriesStoreReads, SeriesAreWrittenWithoutReadingTheEventTableThrough)
{
    constexpr int Series = 300;
    const qint64 before = sequentialReads("TASKS");
    for (int i = 0; i < Series; ++i) {
        TTaskList list(fresh.get(), false);
        TTask *head = list.AddNew();
        head->SetTitle(QStringLiteral("weekly %1").arg(i));
        head->SetStartTime(SeriesDay + i + EncodeTime(9, 0));
        head->SetEndTime(SeriesDay + i + EncodeTime(10, 0));
        TTaskRepeatInfo &rule = head->RepeatInfo();
        rule.SetStartDate(SeriesDay + i);
        rule.SetRepeatType(rtWeekly);
        rule.SetOccurCount(4);
        rule.Store(*fresh, false);
    }
    const qint64 read = sequentialReads("TASKS") - before;
    const qint64 stored = rows("TASKS");
    ASSERT_GE(stored, Series * 4);
    // One full pass over the table costs as many reads as it has rows; the index leaves none.
    EXPECT_LT(read, stored);
}

TEST_F(SeriesStoreReads, ToDosOfAListAreFoundWithoutReadingTheTableThrough)
{
    const qint32 first = EnsureDefaultToDoList(fresh.get(), 0, false);
    TToDoList toDos(fresh.get(), false);
    for (int i = 0; i < 400; ++i) {
        TToDo *toDo = toDos.AddNew();
        toDo->SetTitle(QStringLiteral("to-do %1").arg(i));
        toDo->SetidList(first);
    }
    toDos.Store(false);
    const qint64 stored = rows("TODOS");
    ASSERT_GE(stored, 400);
    const qint64 before = sequentialReads("TODOS");
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(fresh->ReadFieldAsInteger(
                      QStringLiteral("select count(*) from ToDoEditView where idList=:P0"), first + 1000 + i),
                  0);
    EXPECT_LT(sequentialReads("TODOS") - before, stored);
}

} // namespace
