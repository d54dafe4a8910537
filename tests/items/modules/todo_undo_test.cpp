// Undo and redo of to-dos on a database made from the schema script: an edited to-do comes back
// with its reminders, and one deleted for good comes back from its copy.

#include "items/modules/event_undo.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/items/fresh_database.h"

#include "items/core/undo_database.h"

#include <gtest/gtest.h>

namespace {

// Runs to-dos through TItemUndoStack and judges the outcome by the title and reminder rows in the
// database. A test stores a to-do, loads it, hands the list to AddItems while it still holds the
// old state, stores the change and then calls Undo or Redo. The stack finds its to-do handling in
// a program-wide registry, so SetUp registers the kind and TearDown replaces it with an empty
// entry.
class ToDoUndo : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        RegisterToDoUndoKind();
    }
    void TearDown() override
    {
        RegisterUndoKind(itToDo, {});
        FreshDatabaseTest::TearDown();
    }
    qint64 storeToDo(const QString &Title, int Reminders)
    {
        TToDoList list(fresh.get(), false);
        TToDo *toDo = list.AddNew();
        toDo->SetTitle(Title);
        toDo->SetidList(EnsureDefaultToDoList(fresh.get(), 0, false));
        toDo->SetDueDate(qrvl::EncodeDate(2033, 5, 3));
        // Reminders fall on the day before the due date, an hour apart from 01:00 on, so no two
        // share a time.
        for (int i = 0; i < Reminders; ++i)
            toDo->Reminders().AddNew()->SetTime(qrvl::EncodeDate(2033, 5, 2) + (i + 1) / 24.0);
        toDo->Store(false);
        return toDo->idItem();
    }
    QString titleOf(qint64 ID)
    {
        return fresh->ReadFieldAsUTF8String(QStringLiteral("select Title from ToDoEditView where idToDo=:P0"),
                                            ID);
    }
    int remindersOf(qint64 ID)
    {
        return fresh->ReadFieldAsInteger(
            QStringLiteral("select count(*) from ReminderEditView where idTask=:P0"), ID);
    }
    std::unique_ptr<TToDoList> loaded(qint64 ID)
    {
        auto list = std::make_unique<TToDoList>(fresh.get(), false);
        list->Load(QString::number(ID));
        return list;
    }
};

TEST_F(ToDoUndo, AnEditedToDoComesBackWithItsRemindersAndGoesAgainOnRedo)
{
    const qint64 id = storeToDo(QStringLiteral("renew passport"), 2);
    ASSERT_EQ(remindersOf(id), 2);
    TItemUndoStack stack(fresh.get());
    auto list = loaded(id);
    ASSERT_EQ(list->Count(), 1);
    // The copy is taken before the edit; taken later, it would hold the new title and Undo would
    // bring back nothing.
    stack.AddItems(QString::number(id), *list, iaModify);
    TToDo *toDo = list->Get(0);
    toDo->SetTitle(QStringLiteral("renew passport and visa"));
    toDo->Reminders().Clear();
    toDo->Store(false);
    // Confirms that the reminder rows are gone, so the two found after Undo must have been written
    // anew.
    ASSERT_EQ(remindersOf(id), 0);

    stack.Undo();
    EXPECT_EQ(titleOf(id), QStringLiteral("renew passport"));
    EXPECT_EQ(remindersOf(id), 2) << "the copy's reminders are written back";
    ASSERT_TRUE(stack.CanRedo());
    stack.Redo();
    EXPECT_EQ(titleOf(id), QStringLiteral("renew passport and visa"));
    EXPECT_EQ(remindersOf(id), 0);
}

TEST_F(ToDoUndo, AToDoDeletedForGoodComesBackFromItsCopy)
{
    const qint64 id = storeToDo(QStringLiteral("water the plants"), 1);
    TItemUndoStack stack(fresh.get());
    auto list = loaded(id);
    ASSERT_EQ(list->Count(), 1);
    stack.AddItems(QString::number(id), *list, iaDelete);
    // The first false means past the trash, so Undo has no row left to revive and must insert one.
    list->DeleteItems(QString::number(id), false, false);
    // Without a row the reader gives an empty string.
    ASSERT_EQ(titleOf(id), QString()) << "the row is gone, not in the trash";

    stack.Undo();
    EXPECT_EQ(titleOf(id), QStringLiteral("water the plants"));
    EXPECT_EQ(remindersOf(id), 1);
}

} // namespace
