// Deleting and restoring events and series against a database made from the schema script.

#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "tests/items/fresh_database.h"

#include "items/core/item_services.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

const TDateTime Day = EncodeDate(2033, 3, 7);
// Row states after a deletion.
constexpr int Live = 0, Trashed = 1, Gone = -1;

// Results are read back with SQL, so the checks see what was stored rather than what a list in
// memory holds.
class EventDeletion : public FreshDatabaseTest
{
protected:
    void TearDown() override
    {
        // The setting is shared by the tests of the process, and a SeriesModes case may have
        // switched it off. Without the reset, later tests would delete rows for good where they
        // expect them in the trash.
        ItemModelSettings().TrashEnabled = true;
        FreshDatabaseTest::TearDown();
    }
    // A weekly series of five from Day 09:00; the ids of its rows in time order, the head first.
    std::vector<qint64> makeSeries()
    {
        // Storing the rule creates the other rows: with the head on 7 March they fall on 14, 21
        // and 28 March and 4 April. This list ends with the function, so tests load the series
        // into a list of their own.
        TTaskList list(fresh.get(), false);
        TTask *head = list.AddNew();
        head->SetTitle(QStringLiteral("review"));
        head->SetStartTime(Day + EncodeTime(9, 0));
        head->SetEndTime(Day + EncodeTime(10, 0));
        TTaskRepeatInfo &rule = head->RepeatInfo();
        rule.SetStartDate(Day);
        rule.SetRepeatType(rtWeekly);
        rule.SetOccurCount(5);
        rule.Store(*fresh, false);
        return seriesIDs(head->idItem());
    }
    // The head carries its own id in idParent, so one condition finds it together with its
    // occurrences. Sorting by StartTime gives the row indexes their meaning, whatever order the
    // ids were handed out in.
    std::vector<qint64> seriesIDs(qint64 head)
    {
        std::vector<qint64> ids;
        TSQL *sql = fresh->PrepareReadSQL(
            QStringLiteral("select idTask from Tasks where idParent=:P0 order by StartTime"));
        sql->Params()[0].SetAsInt64(head);
        sql->ExecQuery();
        while (!sql->Eof()) {
            ids.push_back(sql->Fields(0).AsInt64());
            sql->Next();
        }
        sql->Close();
        return ids;
    }
    // Without a row the read gives -1, which is Gone.
    int state(qint64 id)
    {
        return fresh->ReadFieldAsInteger(QStringLiteral("select Status from Tasks where idTask=:P0"), id);
    }
    qint64 parentOf(qint64 id)
    {
        return fresh->ReadFieldAsInt64(QStringLiteral("select idParent from Tasks where idTask=:P0"), id);
    }
    // Shows where the rule hangs: 1 on the row that heads the series, 0 on a row that has handed
    // it over.
    int ruleRows(qint64 id)
    {
        return fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from RepeatInfo where idTask=:P0"),
                                         id);
    }
    double lastChanged(qint64 id)
    {
        return fresh->ReadFieldAsDateTime(QStringLiteral("select LastChanged from Tasks where idTask=:P0"),
                                          id);
    }
    void setLastChanged(qint64 id, TDateTime value)
    {
        // Plain SQL stores exactly the given value, and the commit comes at once so that the reads
        // that follow see it.
        fresh->StartTransaction(1);
        TSQL *sql =
            fresh->PrepareWriteSQL(1, QStringLiteral("update Tasks set LastChanged=:P0 where idTask=:P1"));
        sql->Params()[0].SetAsDateTime(value);
        sql->Params()[1].SetAsInt64(id);
        sql->ExecQuery();
        fresh->CommitTransaction(1);
    }
};

// One deletion and the rows it should leave behind. Rows are named by their place in time order,
// so a case can be written down before the ids exist.
struct SeriesCase
{
    const char *name;
    int target; // row index in time order, 0 = head
    int mode;
    // Rows land in the trash when this and trashEnabled are both set. With one of them off, the
    // chosen rows are expected to be Gone.
    bool toTrash;
    bool trashEnabled;
    std::vector<int> states;
    // Row index that heads the series afterwards; -1 when no live row remains to head it.
    int newHead;
    // True asks for a newer LastChanged on row 0. False means that the stamp is not checked, not
    // that it has to stay the same.
    bool headTouched;
};

class SeriesModes : public EventDeletion, public ::testing::WithParamInterface<SeriesCase>
{
};

TEST_P(SeriesModes, TrashesOrDeletesTheRowsOfTheMode)
{
    const SeriesCase &c = GetParam();
    ItemModelSettings().TrashEnabled = c.trashEnabled;
    const std::vector<qint64> ids = makeSeries();
    ASSERT_EQ(ids.size(), 5u);
    // A stamp far in the past makes a new one compare as greater however fast the test runs. It is
    // read back so that the comparison uses the value as the database stores it.
    setLastChanged(ids[0], EncodeDate(2001, 1, 1));
    const double before = lastChanged(ids[0]);

    TTaskList list(fresh.get(), false);
    list.LoadSerie(ids[0]);
    ASSERT_EQ(list.Count(), 5);
    // The deletion takes an item of a loaded list, not an id, so the test stops here if the item
    // is missing.
    TTask *target = static_cast<TTask *>(list.FindItem(ids[size_t(c.target)]));
    ASSERT_NE(target, nullptr);
    DeleteTaskByMode(target, c.mode, c.toTrash, false);

    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(state(ids[i]), c.states[i]) << "row " << i;
    // With newHead 1, rows 1 to 4 must name row 1 as their parent, row 1 itself included, and row
    // 0 must have lost the rule whether it is trashed or gone.
    if (c.newHead > 0) {
        const qint64 head = ids[size_t(c.newHead)];
        for (size_t i = size_t(c.newHead); i < ids.size(); ++i)
            EXPECT_EQ(parentOf(ids[i]), head) << "row " << i;
        EXPECT_EQ(ruleRows(head), 1) << "the rule moved to the new head";
        EXPECT_EQ(ruleRows(ids[0]), 0);
    } else if (c.newHead == 0) {
        EXPECT_EQ(ruleRows(ids[0]), 1);
    }
    if (c.headTouched) {
        EXPECT_GT(lastChanged(ids[0]), before);
    }
}

// Deleting the head alone passes the series to row 1. Deleting later rows leaves the rule where it
// is. The whole-series mode takes the head too, whichever row was chosen (1 and 4 here).
// TrashDisabledDeletesForGood asks for the trash but finds it switched off. GoogleTest builds the
// test names from the first field, so it has to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeriesModes,
    ::testing::Values(
        SeriesCase{"HeadOnlyHandsTheSeriesOn",
                   0,
                   tdmThisEvent,
                   true,
                   true,
                   {Trashed, Live, Live, Live, Live},
                   1,
                   false},
        SeriesCase{"OneOccurrence", 3, tdmThisEvent, true, true, {Live, Live, Live, Trashed, Live}, 0, true},
        SeriesCase{"ThirdAndFollowing",
                   2,
                   tdmThisAndFollowing,
                   true,
                   true,
                   {Live, Live, Trashed, Trashed, Trashed},
                   0,
                   true},
        SeriesCase{"WholeSeriesFromAMember",
                   1,
                   tdmWholeSeries,
                   true,
                   true,
                   {Trashed, Trashed, Trashed, Trashed, Trashed},
                   -1,
                   false},
        SeriesCase{
            "OccurrenceForGood", 3, tdmThisEvent, false, true, {Live, Live, Live, Gone, Live}, 0, true},
        SeriesCase{
            "FollowingForGood", 2, tdmThisAndFollowing, false, true, {Live, Live, Gone, Gone, Gone}, 0, true},
        SeriesCase{
            "WholeSeriesForGood", 4, tdmWholeSeries, false, true, {Gone, Gone, Gone, Gone, Gone}, -1, false},
        SeriesCase{"TrashDisabledDeletesForGood",
                   2,
                   tdmThisAndFollowing,
                   true,
                   false,
                   {Live, Live, Gone, Gone, Gone},
                   0,
                   true},
        SeriesCase{"HeadForGoodHandsTheSeriesOn",
                   0,
                   tdmThisEvent,
                   false,
                   true,
                   {Gone, Live, Live, Live, Live},
                   1,
                   false}),
    [](const ::testing::TestParamInfo<SeriesCase> &info) { return std::string(info.param.name); });

TEST_F(EventDeletion, HeadWithoutLiveOccurrencesKeepsItsRule)
{
    const std::vector<qint64> ids = makeSeries();
    TTaskList list(fresh.get(), false);
    list.LoadSerie(ids[0]);
    // The occurrences go first. When the head follows, no live row is left to take over, so it
    // stays its own parent and the rule stays with it.
    for (size_t i = 1; i < ids.size(); ++i)
        DeleteTaskByMode(static_cast<TTask *>(list.FindItem(ids[i])), tdmThisEvent, true, false);
    DeleteTaskByMode(static_cast<TTask *>(list.FindItem(ids[0])), tdmThisEvent, true, false);
    EXPECT_EQ(state(ids[0]), Trashed);
    EXPECT_EQ(parentOf(ids[0]), ids[0]);
    EXPECT_EQ(ruleRows(ids[0]), 1);
}

// The head hand-over runs inside the caller's transaction: rolling it back undoes all of it.
TEST_F(EventDeletion, CallersTransactionStaysOpen)
{
    const std::vector<qint64> ids = makeSeries();
    TTaskList list(fresh.get(), false);
    list.LoadSerie(ids[0]);
    fresh->StartTransaction(1);
    // The last argument tells the call that the caller has transaction 1 open. Row 2 is trashed
    // first, then the head, which would hand the series to row 1.
    DeleteTaskByMode(static_cast<TTask *>(list.FindItem(ids[2])), tdmThisEvent, true, true);
    DeleteTaskByMode(static_cast<TTask *>(list.FindItem(ids[0])), tdmThisEvent, true, true);
    // Neither call may have committed. An ASSERT, because the rollback below needs the open
    // transaction.
    ASSERT_TRUE(fresh->InTransaction(1));
    fresh->RollbackTransaction(1);
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(state(ids[i]), Live) << i;
        EXPECT_EQ(parentOf(ids[i]), ids[0]) << i;
    }
    EXPECT_EQ(ruleRows(ids[0]), 1);
}

TEST_F(EventDeletion, ListNoticesCancelOnlyTheChosenOccurrence)
{
    const std::vector<qint64> ids = makeSeries();
    TTaskList list(fresh.get(), false);
    list.LoadSerie(ids[0]);
    std::vector<qint64> cancelled, deleted;
    // Two separate notices: OnDelete comes for the three removed events, OnCancel just for the one
    // that was chosen.
    list.OnCancel = [&](TQRVLItem *item) { cancelled.push_back(item->idItem()); };
    list.OnDelete = [&](TQRVLItem *item) { deleted.push_back(item->idItem()); };
    DeleteTaskByMode(static_cast<TTask *>(list.FindItem(ids[2])), tdmThisAndFollowing, true, false);
    EXPECT_EQ(cancelled, (std::vector<qint64>{ids[2]}));
    // The comparison also fixes the order: from the last occurrence back to the chosen one.
    EXPECT_EQ(deleted, (std::vector<qint64>{ids[4], ids[3], ids[2]}));
}

TEST_F(EventDeletion, ListOfIDsDeletesOccurrencesBeforeTheirHead)
{
    const std::vector<qint64> ids = makeSeries();
    // Head first in the id list: were it deleted first, the series would pass to row 1 and the
    // rule would move away from the trashed head.
    DeleteTasksOfList(*fresh, QStringLiteral("%1,%2,%3").arg(ids[0]).arg(ids[1]).arg(ids[2]), true);
    EXPECT_EQ(state(ids[0]), Trashed);
    EXPECT_EQ(state(ids[1]), Trashed);
    EXPECT_EQ(state(ids[2]), Trashed);
    EXPECT_EQ(state(ids[3]), Live);
    // Rows 1 and 2 are in the trash by the time the head is handled, so the series passes over
    // them to row 3, and the rule goes with it.
    EXPECT_EQ(parentOf(ids[3]), ids[3]) << "the earliest live row heads the rest";
    EXPECT_EQ(ruleRows(ids[3]), 1);
}

TEST_F(EventDeletion, ListOfIDsRefusesTextThatIsNoID)
{
    const std::vector<qint64> ids = makeSeries();
    // Inside the brackets of an SQL in (...) list, this text would close the list and add a
    // condition that is true for every row. The call has to throw instead, and the valid id at the
    // front must not be left deleted either.
    EXPECT_ANY_THROW(
        DeleteTasksOfList(*fresh, QString::number(ids[1]) + QStringLiteral(",1) or (1=1"), true));
    for (qint64 id : ids)
        EXPECT_EQ(state(id), Live);
}

TEST_F(EventDeletion, ByIDsTakesTheEventsOfTheList)
{
    const std::vector<qint64> ids = makeSeries();
    TTaskList list(fresh.get(), false);
    list.LoadSerie(ids[0]);
    // The list holds no event with the id 123, and the call gets past it. Deleting changes the
    // database, not the list, so five items remain although two of them have no row any more.
    DeleteTasksByIDs(list, QStringLiteral("%1,%2,123").arg(ids[1]).arg(ids[4]), false);
    EXPECT_EQ(state(ids[1]), Gone);
    EXPECT_EQ(state(ids[4]), Gone);
    EXPECT_EQ(state(ids[2]), Live);
    EXPECT_EQ(list.Count(), 5) << "the events stay in the list";
}

TEST_F(EventDeletion, RestoringAHeadBringsItsSeriesBackIntoALiveCalendar)
{
    const std::vector<qint64> ids = makeSeries();
    TTaskList list(fresh.get(), false);
    list.LoadSerie(ids[0]);
    DeleteTaskByMode(list.Get(0), tdmWholeSeries, true, false);
    // The calendar went away while the series lay in the trash.
    fresh->StartTransaction(1);
    // Plain SQL gives the trashed rows a calendar id with no calendar behind it, so the restore
    // has to choose another one.
    TSQL *sql = fresh->PrepareWriteSQL(1, QStringLiteral("update Tasks set Calendar=:P0 where idParent=:P1"));
    sql->Params()[0].SetAsInteger(987654);
    sql->Params()[1].SetAsInt64(ids[0]);
    sql->ExecQuery();
    fresh->CommitTransaction(1);

    // Just the head's id is passed; the loop at the end expects the four occurrences to come back
    // with it.
    RestoreTasks(*fresh, QString::number(ids[0]), 0);
    const qint32 calendar =
        fresh->ReadFieldAsInteger(QStringLiteral("select Calendar from Tasks where idTask=:P0"), ids[0]);
    // A different number is not enough, since a missing row would read as -1. The view therefore
    // has to list the chosen calendar exactly once.
    EXPECT_NE(calendar, 987654);
    EXPECT_EQ(fresh->ReadFieldAsInteger(
                  QStringLiteral("select count(*) from CalendarEditView where idCalendar=:P0"), calendar),
              1);
    // The occurrences must land in the same calendar as the head; a row that kept the old id would
    // be cut off from its series.
    for (qint64 id : ids) {
        EXPECT_EQ(state(id), Live);
        EXPECT_EQ(
            fresh->ReadFieldAsInteger(QStringLiteral("select Calendar from Tasks where idTask=:P0"), id),
            calendar);
    }
}

} // namespace
