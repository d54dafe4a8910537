// Undo and redo of calendar events on a database made from the schema script: copies of edited
// events with their reminders, and the recurrence rule of a series head, which lives in a table of
// its own and must follow the head back and forth.

#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/event_undo.h"
#include "items/modules/reminders.h"
#include "tests/items/fresh_database.h"

#include "items/core/undo_database.h"

#include <gtest/gtest.h>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

const TDateTime undoDay = EncodeDate(2033, 5, 2);

// The stack's AddItems must run before a change is stored, because the state at that moment is
// what Undo writes back. The helpers below read the tables directly, so they show what undo and
// redo really wrote.
class EventUndo : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // The handler for events is registered outside the fixture, so it would outlast the test
        // if TearDown did not replace it.
        RegisterEventUndoKind();
    }
    void TearDown() override
    {
        // Puts an empty entry in place of the event handler, before the base class clears up: the
        // reverse order of SetUp.
        RegisterUndoKind(itTask, {});
        FreshDatabaseTest::TearDown();
    }
    // Reminder i is set i + 1 hours before the start: with two of them, 08:00 and 07:00 for the
    // event at 09:00. The divisor 24.0 keeps the fraction of a day.
    qint64 storeEvent(const QString &Title, int Reminders)
    {
        TTaskList list(fresh.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetStartTime(undoDay + EncodeTime(9, 0));
        event->SetEndTime(undoDay + EncodeTime(10, 0));
        for (int i = 0; i < Reminders; ++i)
            event->Reminders().AddNew()->SetTime(event->StartTime() - (i + 1) / 24.0);
        event->Store(false);
        return event->idItem();
    }
    // A weekly series of Count from undoDay 09:00; the head's id.
    qint64 storeSeries(int Count)
    {
        TTaskList list(fresh.get(), false);
        TTask *head = list.AddNew();
        head->SetTitle(QStringLiteral("stand-up"));
        head->SetStartTime(undoDay + EncodeTime(9, 0));
        head->SetEndTime(undoDay + EncodeTime(9, 15));
        TTaskRepeatInfo &rule = head->RepeatInfo();
        rule.SetStartDate(undoDay);
        rule.SetRepeatType(rtWeekly);
        rule.SetOccurCount(Count);
        // Writes the head together with the rule and the occurrences, so the head's id can be
        // returned without another Store.
        rule.Store(*fresh, false);
        return head->idItem();
    }
    // Gives an empty text when the row does not exist, which the last test uses to see that the
    // head is gone.
    QString titleOf(qint64 ID)
    {
        return fresh->ReadFieldAsUTF8String(QStringLiteral("select Title from TaskEditView where idTask=:P0"),
                                            ID);
    }
    int remindersOf(qint64 ID)
    {
        return fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from Reminders where idTask=:P0"),
                                         ID);
    }
    // Gives -1 when there is no rule for this head, so a missing rule differs from any real count.
    int occurCountOf(qint64 Head)
    {
        return fresh->ReadFieldAsInteger(QStringLiteral("select OccurCount from RepeatInfo where idTask=:P0"),
                                         Head);
    }
    // The head counts too, as it is its own parent: a series of 4 gives 4. Rows in the trash have
    // another Status and drop out.
    int liveRowsOf(qint64 Head)
    {
        return fresh->ReadFieldAsInteger(
            QStringLiteral("select count(*) from Tasks where idParent=:P0 and Status=0"), Head);
    }
};

TEST_F(EventUndo, AnEditedEventComesBackWithItsRemindersAndGoesAgainOnRedo)
{
    const qint64 id = storeEvent(QStringLiteral("dentist"), 2);
    TItemUndoStack stack(fresh.get());
    TTaskList list(fresh.get(), false);
    list.Load(QString::number(id));
    ASSERT_EQ(list.Count(), 1);
    // The copy is taken from the list while it still holds the old title and both reminders.
    stack.AddItems(QString::number(id), list, iaModify);
    TTask *event = list.Get(0);
    event->SetTitle(QStringLiteral("dentist, moved"));
    // Clears the reminders in memory; the rows go when the event is stored.
    event->Reminders().Clear();
    event->Store(false);
    ASSERT_EQ(remindersOf(id), 0);

    stack.Undo();
    EXPECT_EQ(titleOf(id), QStringLiteral("dentist"));
    EXPECT_EQ(remindersOf(id), 2) << "the copy's reminders are written back";
    ASSERT_TRUE(stack.CanRedo());
    // The test hands over no second copy: Undo itself has kept the state it replaced, with the new
    // title and no reminders.
    stack.Redo();
    EXPECT_EQ(titleOf(id), QStringLiteral("dentist, moved"));
    EXPECT_EQ(remindersOf(id), 0) << "a copy without reminders deletes the ones the undo brought back";
}

TEST_F(EventUndo, ARuleChangeOfASeriesHeadIsUndoneWithTheHead)
{
    const qint64 head = storeSeries(5);
    ASSERT_EQ(occurCountOf(head), 5);
    TItemUndoStack stack(fresh.get());
    TTaskList list(fresh.get(), false);
    list.Load(QString::number(head));
    ASSERT_EQ(list.Count(), 1);
    ASSERT_EQ(list.Get(0)->RepeatInfo().StartDate(), 0) << "the rule is not read by a plain load";
    // The event in the list carries no rule at this point, so the copy has to get the rule from
    // the database.
    stack.AddItems(QString::number(head), list, iaModify);
    TTask *event = list.Get(0);
    // The rule must be read before it is changed; setting the count alone would leave its
    // StartDate at 0.
    event->RepeatInfo().Load(*fresh);
    event->RepeatInfo().SetOccurCount(3);
    // Stores the rule and not the event, so the change to be undone is one in the rule's own
    // table.
    event->RepeatInfo().Store(*fresh, false);
    ASSERT_EQ(occurCountOf(head), 3);

    stack.Undo();
    EXPECT_EQ(occurCountOf(head), 5) << "the copy took the rule as it was before the change";
    stack.Redo();
    EXPECT_EQ(occurCountOf(head), 3);
}

TEST_F(EventUndo, ASeriesDeletedToTheTrashComesBackWithItsRuleAndRows)
{
    const qint64 head = storeSeries(4);
    ASSERT_EQ(liveRowsOf(head), 4);
    TItemUndoStack stack(fresh.get());
    TTaskList list(fresh.get(), false);
    list.Load(QString::number(head));
    ASSERT_EQ(list.Count(), 1);
    stack.AddItems(QString::number(head), list, iaDelete);
    // With true the rows stay in Tasks under another Status, so the live count falls from 4 to 0.
    DeleteTaskByMode(list.Get(0), tdmWholeSeries, true, false);
    ASSERT_EQ(liveRowsOf(head), 0);

    stack.Undo();
    EXPECT_EQ(occurCountOf(head), 4);
    EXPECT_EQ(liveRowsOf(head), 4) << "storing the rule again makes the occurrences again";
    EXPECT_EQ(titleOf(head), QStringLiteral("stand-up"));
}

TEST_F(EventUndo, ASeriesDeletedForGoodComesBackFromItsCopy)
{
    const qint64 head = storeSeries(3);
    TItemUndoStack stack(fresh.get());
    TTaskList list(fresh.get(), false);
    list.Load(QString::number(head));
    ASSERT_EQ(list.Count(), 1);
    stack.AddItems(QString::number(head), list, iaDelete);
    // With false the rows themselves are removed, so Undo has nothing but its copy to rebuild the
    // series from.
    DeleteTaskByMode(list.Get(0), tdmWholeSeries, false, false);
    ASSERT_EQ(titleOf(head), QString()) << "the rows are gone, not in the trash";
    ASSERT_EQ(occurCountOf(head), -1);

    // The rule is stored first, which writes the head's row; the copy is then written over it.
    stack.Undo();
    EXPECT_EQ(titleOf(head), QStringLiteral("stand-up"));
    EXPECT_EQ(occurCountOf(head), 3);
    EXPECT_EQ(liveRowsOf(head), 3);
}

} // namespace
