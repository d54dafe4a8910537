// The copies between the app's to-do records and local to-do lists, custom fields and to-dos on a
// real database: every field both ways in a zone ahead of UTC, the notes and order of the app's
// sync versions, reminders trimmed and capped, the rule, the tree's ids, custom fields (emptied,
// the program's own never filled) and a to-do the user may not write.

#include "sync/android/android_tasks.h"

#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/core/task_fields.h"
#include "items/modules/item_containers.h"
#include "items/modules/recurrence.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/app/core/scoped_zone.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace android_task_copies {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Fixture for the copy functions alone, without an app or a sync run. To-dos are handed out as
// plain pointers, and the fixture keeps their lists so that they stay valid to the end of the
// test.
class AndroidToDoCopies : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        listId = EnsureDefaultToDoList(fresh.get(), 1, false);
    }
    // Not stored yet: a test that needs an id has to call Store first. Each to-do gets a list
    // object of its own, so storing one does not touch another.
    TToDo *newToDo()
    {
        lists.push_back(std::make_unique<TToDoList>(fresh.get(), false));
        TToDo *todo = lists.back()->AddNew();
        todo->SetidList(listId);
        return todo;
    }
    // Reads through a new list, so the values come from the database and not from the object that
    // was just written. Null if the id does not give exactly one to-do, so callers assert before
    // use.
    TToDo *reread(qint64 Id)
    {
        lists.push_back(std::make_unique<TToDoList>(fresh.get(), false));
        lists.back()->Load(QString::number(Id));
        EXPECT_EQ(lists.back()->Count(), 1);
        return lists.back()->Count() == 1 ? lists.back()->Get(0) : nullptr;
    }

    qint32 listId = 0;
    // Owns the lists behind all pointers handed out. Growing the vector moves the unique_ptrs and
    // not the lists, so earlier to-dos stay where they are.
    std::vector<std::unique_ptr<TToDoList>> lists;
};

// Phone to to-do, store, read again, and back into a second record. Each value is checked at both
// ends, so a fault in one direction cannot be hidden by the same fault in the other.
TEST_F(AndroidToDoCopies, ToDosGoToTheDatabaseAndBackFieldByField)
{
    // Berlin is one or two hours ahead of UTC, and the cases lie in March and June, so both
    // offsets occur. A time shifted by mistake would miss by 1/24 of a day or more, far over the
    // allowed 1e-6, which is less than a tenth of a second.
    qrvltest::ScopedZone zone("Europe/Berlin");
    // Priority is the phone's value and ProgramPriority the to-do's for the same record: 3 becomes
    // -3 and 1 becomes 2, so the two scales do not run in parallel.
    struct TCase
    {
        const char *Name;
        int SyncVersion;
        TDateTime Start, Due;
        int PhoneReminders, LocalReminders, KeptReminders;
        bool Rule;
        qint8 Priority;
        int ProgramPriority;
    };
    const TCase cases[] = {
        {"seven reminders against two, a rule, version 10", 10, EncodeDate(2030, 6, 3) + EncodeTime(9, 15),
         EncodeDate(2030, 6, 4) + EncodeTime(17, 0), 7, 2, 5, true, 3, -3},
        {"two reminders against one, a due date alone, version 9", 9, 0, EncodeDate(2030, 3, 5), 2, 1, 2,
         false, 1, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnSTask record(nullptr, nullptr);
        record.ID = 4242;
        record.Title = QStringLiteral("Zoë's review");
        record.Location = QStringLiteral("Room 7");
        // A newer app's notes are HTML.
        record.Notes = c.SyncVersion > 9 ? QStringLiteral("<b>agenda</b>") : QStringLiteral("agenda");
        record.StartTime = c.Start;
        record.DueTime = c.Due;
        record.Completion = 25;
        record.Priority = c.Priority;
        record.Expanded = false;
        record.ShowInCalendar = true;
        record.Tags = QStringLiteral("alpha");
        record.Index = 6;
        record.CategoryID = -1;
        // Reminders are counted back from the start, or from the due date where there is no start
        // (Start is 0 in the second case).
        const TDateTime anchor = c.Start ? c.Start : c.Due;
        for (int i = 0; i < c.PhoneReminders; ++i)
            record.Reminders.push_back(
                std::make_unique<TAnSQRVLReminder>(anchor - EncodeTime(0, 10 * (c.PhoneReminders - i))));
        // The rule belongs to the record once it is handed over, so its fields are filled through
        // record.RepeatInfo afterwards.
        if (c.Rule) {
            record.SetRepeatInfo(std::make_unique<TAnSRepeatInfo>());
            record.RepeatInfo->RepeatType = rtWeekly;
            record.RepeatInfo->RepeatEndType = retOccurrence;
            record.RepeatInfo->OccurCount = 6;
            record.RepeatInfo->Number = 1;
            record.RepeatInfo->WeekMask = 1;
        }

        TToDo *todo = newToDo();
        // Differs from the record's 6 to make the version visible: version 10 has to overwrite it,
        // version 9 has to leave the 2.
        todo->SetIndex(2);
        // Five hours before the anchor, a time none of the phone's reminders has. One that is left
        // over would fail the comparison below.
        for (int i = 0; i < c.LocalReminders; ++i)
            todo->Reminders().AddNew()->SetTime(anchor - EncodeTime(5, 0));
        {
            // Copy and Store share one transaction, which the test commits itself. It passes true
            // to Store here and false where it opens no transaction.
            TWriteTransaction transaction(*fresh, 1);
            ASSERT_TRUE(ToDoFromPhone(record, *todo, {}, c.SyncVersion));
            todo->Store(true);
            transaction.Commit();
        }
        TToDo *stored = reread(todo->idItem());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->Title(), record.Title);
        EXPECT_EQ(stored->Location(), record.Location);
        EXPECT_NEAR(stored->StartTime(), c.Start, 1e-6);
        EXPECT_NEAR(stored->EndTime(), c.Due, 1e-6);
        EXPECT_EQ(stored->Priority(), c.ProgramPriority);
        EXPECT_EQ(stored->Completion(), 25);
        EXPECT_FALSE(stored->Expanded());
        EXPECT_TRUE(stored->ShowInSchedule());
        EXPECT_EQ(stored->TagsRaw(), record.Tags);
        EXPECT_EQ(stored->Category().idCategory(), 0);
        EXPECT_EQ(stored->Index(), c.SyncVersion > 9 ? 6 : 2) << "only a newer app's order counts";
        EXPECT_TRUE(stored->Text().contains("agenda"));
        // Seven reminders from the phone end as five, the first five in the record's order; two
        // replace the single local one. The local count of before does not add to the result.
        ASSERT_EQ(stored->Reminders().Count(), c.KeptReminders);
        for (int i = 0; i < c.KeptReminders; ++i)
            EXPECT_NEAR(stored->Reminders().Get(i)->Time(), record.Reminders[size_t(i)]->Time, 1e-6) << i;
        EXPECT_EQ(stored->IsRepeating(), c.Rule);

        // Filled on purpose with nine reminders and a rule. The copy has to cut the reminders to
        // the to-do's number and drop the rule in the case without one, rather than just add to
        // what is there.
        TAnSTask back(nullptr, nullptr);
        back.ID = 777;
        for (int i = 0; i < 9; ++i)
            back.Reminders.push_back(std::make_unique<TAnSQRVLReminder>(0));
        back.SetRepeatInfo(std::make_unique<TAnSRepeatInfo>());
        ToDoToPhone(*stored, back, {}, c.SyncVersion);
        EXPECT_TRUE(back.Changed);
        EXPECT_EQ(back.Title, record.Title);
        EXPECT_EQ(back.Location, record.Location);
        EXPECT_NEAR(back.StartTime, c.Start, 1e-6);
        EXPECT_NEAR(back.DueTime, c.Due, 1e-6);
        EXPECT_EQ(back.Priority, c.Priority) << "the program's priority goes up as it came";
        EXPECT_EQ(back.Completion, 25);
        EXPECT_FALSE(back.Expanded);
        EXPECT_TRUE(back.ShowInCalendar);
        EXPECT_EQ(back.CategoryID, 0) << "no category";
        EXPECT_EQ(back.Tags, record.Tags);
        EXPECT_EQ(back.Index, stored->Index());
        EXPECT_TRUE(back.Notes.contains("agenda"));
        EXPECT_EQ(back.Notes.contains("<b>"), c.SyncVersion > 9) << "HTML notes only for a newer app";
        ASSERT_EQ(int(back.Reminders.size()), c.KeptReminders);
        for (int i = 0; i < c.KeptReminders; ++i)
            EXPECT_NEAR(back.Reminders[size_t(i)]->Time, stored->Reminders().Get(i)->Time(), 1e-6) << i;
        // Compared before the fields are read, as RepeatInfo is null when the to-do does not
        // repeat.
        ASSERT_EQ(bool(back.RepeatInfo), c.Rule) << "a rule the record held before goes";
        if (c.Rule) {
            EXPECT_EQ(back.RepeatInfo->RepeatType, rtWeekly);
            EXPECT_EQ(back.RepeatInfo->OccurCount, 6);
            EXPECT_EQ(back.RepeatInfo->WeekMask, 1);
        }
    }
}

// The record goes back into the same to-do, which still holds the priority it was made from. The
// seven values from -3 to 3 must stay as they are when the phone has changed nothing.
TEST_F(AndroidToDoCopies, EveryProgramPrioritySurvivesTheRoundTrip)
{
    TToDo *todo = newToDo();
    for (int program = -3; program <= 3; ++program) {
        todo->SetPriority(program);
        TAnSTask record(nullptr, nullptr);
        ToDoToPhone(*todo, record, {}, 10);
        ASSERT_TRUE(ToDoFromPhone(record, *todo, {}, 10));
        EXPECT_EQ(todo->Priority(), program) << program;
    }
    // A change on the phone still comes through.
    TAnSTask record(nullptr, nullptr);
    // Here the phone's value does not stem from the to-do: 2 turns the program's 1 into 3, so
    // keeping the old value must not go so far as to ignore a real change.
    record.Priority = 2;
    todo->SetPriority(1);
    ASSERT_TRUE(ToDoFromPhone(record, *todo, {}, 10));
    EXPECT_EQ(todo->Priority(), 3);
}

// A rule needs a first day. Without a start it is taken from the due date, and it has to disappear
// again when the phone drops the rule.
TEST_F(AndroidToDoCopies, RepeatingToDosWithoutAStartTakeTheirDueDay)
{
    TToDo *todo = newToDo();
    TAnSTask record(nullptr, nullptr);
    // Midnight at the start of 11 May is the end of 10 May, so the last day of the to-do, and the
    // first of its rule, is the 10th.
    record.DueTime = EncodeDate(2030, 5, 11);
    record.SetRepeatInfo(std::make_unique<TAnSRepeatInfo>());
    record.RepeatInfo->RepeatType = rtDaily;
    record.RepeatInfo->RepeatEndType = retDate;
    record.RepeatInfo->EndTime = EncodeDate(2030, 6, 1);
    {
        TWriteTransaction transaction(*fresh, 1);
        ASSERT_TRUE(ToDoFromPhone(record, *todo, {}, 10));
        todo->Store(true);
        transaction.Commit();
    }
    TToDo *stored = reread(todo->idItem());
    ASSERT_NE(stored, nullptr);
    // The rule is loaded by a call of its own before its dates are read.
    stored->RepeatInfo().Load(*fresh);
    EXPECT_EQ(stored->RepeatInfo().StartDate(), EncodeDate(2030, 5, 10)) << "the due day itself";
    EXPECT_EQ(stored->RepeatInfo().EndDate(), EncodeDate(2030, 6, 1));

    // The phone drops the rule: so does the to-do.
    record.SetRepeatInfo(nullptr);
    {
        // The same record, now without a rule, is written into the stored to-do, so the copy has
        // to remove something that is in the database.
        TWriteTransaction transaction(*fresh, 1);
        ASSERT_TRUE(ToDoFromPhone(record, *stored, {}, 10));
        stored->Store(true);
        transaction.Commit();
    }
    TToDo *plain = reread(todo->idItem());
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->IsRepeating());
    TAnSTask up(nullptr, nullptr);
    ToDoToPhone(*plain, up, {}, 10);
    EXPECT_FALSE(up.RepeatInfo) << "a to-do without a rule start sends none";
}

// The copies know no pairs themselves and ask the functions in ids. These set the result even when
// they return false, so code that went by the value and not by the answer would fail here.
TEST_F(AndroidToDoCopies, TheTreeListCategoryAndAssigneesGoThroughTheMappings)
{
    TToDo *parent = newToDo();
    parent->SetTitle(QStringLiteral("Parent"));
    // Stored first, because the mapping of phone to-do 30 has to return a real id.
    parent->Store(false);
    const qint64 parentId = parent->idItem();
    const qint32 list = listId;
    TAnSToDoIds ids;
    ids.LocalList = [list](qint64 Phone, qint64 &Local) {
        Local = list;
        return Phone == 31;
    };
    ids.PhoneList = [list](qint64 Local, qint64 &Phone) {
        Phone = 31;
        return Local == list;
    };
    ids.LocalToDo = [parentId](qint64 Phone, qint64 &Local) {
        Local = parentId;
        return Phone == 30;
    };
    // Contact 7 becomes 107. Contact 8 would become 108 but is answered with false, so it must be
    // left out.
    ids.LocalContact = [](qint64 Phone, qint64 &Local) {
        Local = Phone + 100;
        return Phone == 7;
    };
    ids.PhoneContact = [](qint64 Local, qint64 &Phone) {
        Phone = Local - 100;
        return Local == 107;
    };
    TAnSTask record(nullptr, nullptr);
    record.ListID = 31;
    record.ParentID = 30;
    record.AssigneeIDs = QStringList{"7", "8"};
    TToDo *child = newToDo();
    ASSERT_TRUE(ToDoFromPhone(record, *child, ids, 10));
    EXPECT_EQ(child->idParent(), parentId);
    EXPECT_EQ(child->idList(), listId);
    EXPECT_EQ(child->Assignees(), QStringList{"107"}) << "an unmapped contact is skipped";
    TAnSTask up(nullptr, nullptr);
    // A wrong list set beforehand: the mapped 31 has to replace it.
    up.ListID = 99;
    ToDoToPhone(*child, up, ids, 10);
    EXPECT_EQ(up.ListID, 31);
    EXPECT_EQ(up.ParentID, parentId) << "the program's id, until the sync maps it";
    EXPECT_EQ(up.AssigneeIDs, QStringList{"7"});
    // An unmapped parent makes a top-level to-do.
    record.ParentID = 55;
    // The child already sits under Parent from the first copy. The unmapped 55 must take it out
    // again, although the function still wrote Parent's id into its result.
    ASSERT_TRUE(ToDoFromPhone(record, *child, ids, 10));
    EXPECT_EQ(child->idParent(), 0);
}

TEST_F(AndroidToDoCopies, CustomFieldsFollowTheMappedTypes)
{
    // Puts the flag back in its destructor, so this also happens when a failed ASSERT leaves the
    // test early.
    struct TRestoreRights
    {
        bool ReadOnly;
        ~TRestoreRights() { ContactFieldsReadOnly = ReadOnly; }
    } restore{std::exchange(ContactFieldsReadOnly, false)};
    TToDo *todo = newToDo();
    // AddField returns the position used by SetField and GetField; the second argument is the id
    // that the mapping asks for. 500 lies below 1000, the other two above.
    TTaskFieldList &fields = todo->TaskList()->Fields();
    const int own = fields.AddField(QStringLiteral("Own"), 500);
    const int room = fields.AddField(QStringLiteral("Room"), 1001);
    const int floor = fields.AddField(QStringLiteral("Floor"), 1002);
    ASSERT_GE(own, 0);
    ASSERT_GE(room, 0);
    ASSERT_GE(floor, 0);
    todo->SetField(own, QStringLiteral("kept"));
    todo->SetField(floor, QStringLiteral("ground"));
    TAnSToDoIds ids;
    // Type 7 stands for field 500 and type 8 for 1001. Floor, 1002, gets false although Phone is
    // set to 8, so it must neither take Room's value nor be sent.
    ids.PhoneField = [](qint32 Local, qint64 &Phone) {
        Phone = Local == 500 ? 7 : 8;
        return Local == 500 || Local == 1001;
    };
    TAnSTask record(nullptr, nullptr);
    record.AddAdditionalField() = TAnSQRVLField{QStringLiteral("phone's own"), 7};
    record.AddAdditionalField() = TAnSQRVLField{QStringLiteral("Zimmer 2"), 8};
    ASSERT_TRUE(ToDoFromPhone(record, *todo, ids, 10));
    EXPECT_EQ(todo->GetField(own), "kept") << "a program field below 1000 is never filled";
    EXPECT_EQ(todo->GetField(room), "Zimmer 2");
    EXPECT_EQ(todo->GetField(floor), "ground") << "an unmapped field stays";

    todo->SetField(room, QString());
    // The record still holds both values from above. Type 7 now takes "kept" from the to-do, so a
    // field that is never filled from the phone is still sent to it.
    ToDoToPhone(*todo, record, ids, 10);
    ASSERT_EQ(record.AdditionalFieldCount(), 1) << "the emptied value is removed";
    EXPECT_EQ(record.GetAdditionalField(0).TypeID, 7);
    EXPECT_EQ(record.GetAdditionalField(0).Value, "kept");
    todo->SetField(room, QStringLiteral("Halle"));
    ToDoToPhone(*todo, record, ids, 10);
    // Room comes back as a new entry after type 7, which kept its place, so the order in the
    // record is that of the checks below.
    ASSERT_EQ(record.AdditionalFieldCount(), 2);
    EXPECT_EQ(record.GetAdditionalField(1).TypeID, 8);
    EXPECT_EQ(record.GetAdditionalField(1).Value, "Halle");

    // The definitions' names both ways.
    TAnSTaskFieldType type(nullptr, nullptr);
    type.Title = QStringLiteral("Raum");
    TaskFieldFromPhone(type, *fields.Get(room));
    EXPECT_EQ(fields.Get(room)->Name(), "Raum");
    // The copy raises the flag and does not lower it, so it is cleared by hand before the check.
    type.Changed = false;
    TaskFieldToPhone(*fields.Get(room), type);
    EXPECT_FALSE(type.Changed) << "an equal name is no change";
    TaskFieldToPhone(*fields.Get(floor), type);
    EXPECT_EQ(type.Title, "Floor");
    EXPECT_TRUE(type.Changed);
}

// The list's name and order both ways, then the case in which a copy is refused altogether.
TEST_F(AndroidToDoCopies, ListsAndAToDoTheUserMayNotWrite)
{
    TToDoListInfoList infos(fresh.get());
    infos.LoadAccount(1);
    ASSERT_GT(infos.Count(), 0);
    // The first list of the account; there is at least the default one made in SetUp.
    auto *info = static_cast<TTreeInfo *>(infos.Get(0));
    TAnSTaskList record(nullptr, nullptr);
    record.Title = QStringLiteral("Büro");
    record.Index = 3;
    ToDoListFromPhone(record, *info);
    EXPECT_EQ(info->Name(), "Büro");
    EXPECT_EQ(info->Index(), 3);
    // Cleared so that the next copy, with equal values, can show that it leaves the flag alone. A
    // flag set without need would send the list up in each run.
    record.Changed = false;
    ToDoListToPhone(*info, record);
    EXPECT_FALSE(record.Changed) << "nothing differs";
    info->SetName(QStringLiteral("Haus"));
    ToDoListToPhone(*info, record);
    EXPECT_EQ(record.Title, "Haus");
    EXPECT_TRUE(record.Changed);

    TToDo *todo = newToDo();
    todo->SetTitle(QStringLiteral("Mine"));
    // The title is set before the to-do is locked. The refused copy has to return false and leave
    // this title as it is, so the caller can tell that nothing was taken over.
    todo->SetStatusReadOnly(true);
    ASSERT_TRUE(todo->StatusReadOnly());
    TAnSTask task(nullptr, nullptr);
    task.Title = QStringLiteral("Phone's");
    EXPECT_FALSE(ToDoFromPhone(task, *todo, {}, 10));
    EXPECT_EQ(todo->Title(), "Mine");
}

} // namespace android_task_copies
