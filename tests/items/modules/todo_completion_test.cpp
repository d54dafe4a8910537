// Setting the completion of to-dos by id: parents working out their mean from the rows around the
// listed to-dos, children following a parent, the purge of old completed to-dos in the same
// transaction, and nothing written when nothing changes.

#include "items/modules/todo_completion.h"

#include "items/core/item_services.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/items/fresh_database.h"

#include "app/core/datetime.h"
#include "db/db_connection.h"

#include <gtest/gtest.h>

namespace {

class ToDoCompletion : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it makes the database that the commit hook below is attached
        // to.
        FreshDatabaseTest::SetUp();
        savedSettings = ToDoSettings();
        savedTrash = ItemModelSettings().TrashEnabled;
        // With -1 no purge runs, so tests can store old completed to-dos and set a limit only once
        // everything is in place.
        ToDoSettings().DeleteCompletedDaysAfter = -1;
        fresh->OnCommitTransaction = [this](TDB *) { ++commits; };
    }
    void TearDown() override
    {
        // The hook holds this fixture's pointer, so it is taken off before the base tears the
        // database down.
        fresh->OnCommitTransaction = nullptr;
        ToDoSettings() = savedSettings;
        ItemModelSettings().TrashEnabled = savedTrash;
        FreshDatabaseTest::TearDown();
    }

    // Stored at once, with its completion.
    qint64 add(const QString &Title, int Completion, qint64 Parent = 0)
    {
        TToDoList list(fresh.get(), false);
        if (Parent != 0)
            list.Load(QString::number(Parent));
        TToDo *item = list.AddNew();
        item->SetTitle(Title);
        if (Parent != 0)
            item->SetidParent(Parent);
        // The parent is already linked here, so with parents following this value would reach it:
        // a top at 20 that gains a single child at 50 would become 50.
        item->SetCompletion(Completion);
        list.Store(false);
        return item->idItem();
    }
    int completion(qint64 ID)
    {
        return fresh->ReadFieldAsInteger(QStringLiteral("select Completion from ToDos where idToDo=:P0"), ID);
    }
    int status(qint64 ID)
    {
        return fresh->ReadFieldAsInteger(QStringLiteral("select Status from ToDos where idToDo=:P0"), ID);
    }
    double lastChanged(qint64 ID)
    {
        return fresh->ReadFieldAsDateTime(QStringLiteral("select LastChanged from ToDos where idToDo=:P0"),
                                          ID);
    }
    void setCompletion(qint64 ID, int Completion, int Account = 1)
    {
        // Commits made while preparing the rows must not count; afterwards the counter tells of
        // this one call.
        commits = 0;
        SetToDosCompletion(*fresh, QString::number(ID), Completion, Account);
    }

    TToDoSettings savedSettings;
    bool savedTrash = false;
    int commits = 0;
};

TEST_F(ToDoCompletion, ASubToDoDoneMakesItsAncestorsWorkOutTheirMeanOverAllTheirChildren)
{
    ToDoSettings().CalcParentCompletion = 0;
    const qint64 top = add(QStringLiteral("move house"), 0);
    const qint64 packing = add(QStringLiteral("packing"), 0, top);
    const qint64 books = add(QStringLiteral("books"), 0, packing);
    const qint64 dishes = add(QStringLiteral("dishes"), 0, packing);
    const qint64 clothes = add(QStringLiteral("clothes"), 0, packing);
    const qint64 keys = add(QStringLiteral("hand over keys"), 0, top);
    const qint64 other = add(QStringLiteral("unrelated"), 40);
    // An unrelated to-do that is loaded but not changed must not be written, and an unchanged
    // LastChanged shows that.
    const double otherChanged = lastChanged(other);
    ToDoSettings().CalcParentCompletion = 1;

    setCompletion(books, 100);

    EXPECT_EQ(completion(books), 100);
    EXPECT_EQ(completion(dishes), 0);
    EXPECT_EQ(completion(clothes), 0);
    // Only books was listed, so the two siblings must be read from their rows; a mean over books
    // alone would be 100.
    EXPECT_EQ(completion(packing), 33); // (100 + 0 + 0) / 3
    EXPECT_EQ(completion(keys), 0);
    // The mean of packing has to be settled first, and halves are cut off: 16.5 becomes 16.
    EXPECT_EQ(completion(top), 16); // (33 + 0) / 2
    EXPECT_EQ(completion(other), 40);
    EXPECT_EQ(lastChanged(other), otherChanged);
    EXPECT_EQ(commits, 1);

    // A value that does not pass down: the parents still see every sibling.
    setCompletion(dishes, 50);
    EXPECT_EQ(completion(packing), 50); // (100 + 50 + 0) / 3
    EXPECT_EQ(completion(top), 25);     // (50 + 0) / 2
    EXPECT_EQ(completion(books), 100);
}

TEST_F(ToDoCompletion, WithoutParentsFollowingTheParentKeepsItsValue)
{
    ToDoSettings().CalcParentCompletion = 0;
    const qint64 top = add(QStringLiteral("top"), 10);
    const qint64 child = add(QStringLiteral("child"), 0, top);
    // This sibling makes a wrongly computed mean visible: (100 + 0) / 2 would give top 50 instead
    // of its 10.
    add(QStringLiteral("sibling"), 0, top);

    setCompletion(child, 100);

    EXPECT_EQ(completion(child), 100);
    EXPECT_EQ(completion(top), 10);
}

TEST_F(ToDoCompletion, CompletingAParentCompletesItsWholeSubtreeEitherWay)
{
    // The two modes load different sets of rows, and both must reach a grandchild that nobody
    // listed.
    for (int parentsFollow : {0, 1}) {
        ToDoSettings().CalcParentCompletion = 0;
        const qint64 top = add(QStringLiteral("top"), 20);
        const qint64 child = add(QStringLiteral("child"), 50, top);
        const qint64 grandChild = add(QStringLiteral("grandchild"), -1, child);
        ToDoSettings().CalcParentCompletion = parentsFollow;

        setCompletion(top, 100);

        EXPECT_EQ(completion(top), 100) << parentsFollow;
        EXPECT_EQ(completion(child), 100) << parentsFollow;
        EXPECT_EQ(completion(grandChild), 100) << parentsFollow;

        // A value between none and done stays with the listed to-do.
        setCompletion(top, 25);
        // The only child stands at 100, so a mean would give 100; the value set on the to-do
        // itself wins.
        EXPECT_EQ(completion(top), 25) << parentsFollow;
        EXPECT_EQ(completion(child), 100) << parentsFollow;
    }
}

TEST_F(ToDoCompletion, DoneGoesWithThePurgeOfOldCompletedToDosInOneTransaction)
{
    for (int parentsFollow : {0, 1}) {
        ToDoSettings().CalcParentCompletion = parentsFollow;
        ItemModelSettings().TrashEnabled = true;
        ToDoSettings().DeleteCompletedDaysAfter = -1;
        // The list owns the old to-do, so it must live until the status check at the end of the
        // round.
        TToDoList list(fresh.get(), false);
        TToDo *old = list.AddNew();
        old->SetTitle(QStringLiteral("done long ago"));
        old->SetCompletion(100);
        // Thirty days back is well past the limit of 7 set below.
        old->SetCompleted(NowDateTime() - 30);
        list.Store(false);
        const qint64 open = add(QStringLiteral("open"), 0);
        ToDoSettings().DeleteCompletedDaysAfter = 7;

        setCompletion(open, 100);

        EXPECT_EQ(completion(open), 100) << parentsFollow;
        EXPECT_EQ(status(open), 0) << parentsFollow;
        // A full load of the account purges every old one; a narrow load purges the listed only.
        EXPECT_EQ(status(old->idItem()), parentsFollow ? 1 : 0) << parentsFollow;
        // The completion and the purge share one transaction, so they take effect together or not
        // at all.
        EXPECT_EQ(commits, 1) << parentsFollow;
    }
}

TEST_F(ToDoCompletion, NothingIsWrittenWhenNothingChanges)
{
    ToDoSettings().CalcParentCompletion = 1;
    ItemModelSettings().TrashEnabled = true;
    const qint64 done = add(QStringLiteral("done"), 100);
    TToDoList list(fresh.get(), false);
    TToDo *old = list.AddNew();
    old->SetTitle(QStringLiteral("done long ago"));
    old->SetCompletion(100);
    old->SetCompleted(NowDateTime() - 30);
    list.Store(false);
    const double changed = lastChanged(done);
    // From here the old to-do is due for a purge, yet it must stay because the call below changes
    // nothing.
    ToDoSettings().DeleteCompletedDaysAfter = 7;

    setCompletion(done, 100);
    EXPECT_EQ(commits, 0);
    EXPECT_EQ(lastChanged(done), changed);
    EXPECT_EQ(status(old->idItem()), 0);

    // Ids of no live to-do and an empty list change nothing either.
    SetToDosCompletion(*fresh, QStringLiteral("999999999"), 50, 1);
    SetToDosCompletion(*fresh, QString(), 50, 1);
    EXPECT_EQ(commits, 0);
}

TEST_F(ToDoCompletion, AnotherAccountsToDoIsLeftAloneWhileParentsFollow)
{
    ToDoSettings().CalcParentCompletion = 1;
    const qint64 item = add(QStringLiteral("in account 1"), 0);

    // The to-do belongs to account 1, so a call for account 2 neither finds nor writes it.
    setCompletion(item, 50, 2);
    EXPECT_EQ(completion(item), 0);
    EXPECT_EQ(commits, 0);

    // Account 0 does not restrict the call, so the same to-do is found now.
    setCompletion(item, 50, 0);
    EXPECT_EQ(completion(item), 50);
}

} // namespace
