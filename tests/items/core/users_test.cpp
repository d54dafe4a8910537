// Users and their access bits against a real Users table, and the item info lists.

#include "items/core/item_info_list.h"
#include "items/core/users.h"

#include "bookkeeping_rows.h"
#include "tests/items/schema_database.h"

#include "app/core/exception.h"

#include <gtest/gtest.h>

namespace {

using bookkeeping::exec;

TDateTime EncodeDateTimeForTest(int y, int m, int d, int h)
{
    return qrvl::EncodeDate(y, m, d) + qrvl::EncodeTime(h, 0);
}

class Users : public SchemaDatabaseTest
{
protected:
    void TearDown() override
    {
        // Leave the database with its creating user only, for the other suites.
        exec(*db, QStringLiteral("delete from Users where idUser<>1 /*$NoCr*/"), {});
        SchemaDatabaseTest::TearDown();
    }
    // Adds an active user to the list and leaves it unstored, so a test can change more fields
    // first. The caller has to finish with Store on the user or on the whole list.
    TUser *newUser(TUserList &list, const QString &name)
    {
        TUser *user = list.AddNew();
        user->SetName(name);
        user->SetActive(1);
        return user;
    }
};

TEST_F(Users, NewUsersTakeTheLowestFreeBit)
{
    TUserList list(db.get());
    list.Load();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0)->Mask(), 1); // the creating user
    // Users holding bits 1 and 3 besides: the next one gets bit 2, then 4.
    exec(*db,
         QStringLiteral("insert into Users (Name,UserMask,ReadAccessMask,WriteAccessMask,UserActive) values"
                        "('bit1',2,2,2,1) /*$NoCr*/"),
         {});
    exec(*db,
         QStringLiteral("insert into Users (Name,UserMask,ReadAccessMask,WriteAccessMask,UserActive) values"
                        "('bit3',8,8,8,1) /*$NoCr*/"),
         {});
    // The two rows went in by plain SQL, past the list, so only a second load tells it that their
    // bits are taken.
    list.Load();
    TUser *carol = newUser(list, QStringLiteral("carol"));
    carol->SetFullName(QStringLiteral("Carol Ünal"));
    carol->SetEditCategory(true);
    carol->Store(false);
    // Taken are 1, 2 and 8, so 4 is the lowest free bit, and the new user's read and write masks
    // start as that bit alone. Then 1+2+4+8 = 15 is full and the next one is 16.
    EXPECT_EQ(carol->Mask(), 4);
    EXPECT_EQ(carol->ReadAccessMask(), 4);
    EXPECT_EQ(carol->WriteAccessMask(), 4);
    EXPECT_EQ(list.NextFreeMask(), 16);

    TUserList again(db.get());
    again.Load();
    TUser *stored = again.FindUserByName(QStringLiteral("carol"));
    ASSERT_NE(stored, nullptr);
    EXPECT_GT(stored->idUser(), 1);
    EXPECT_EQ(stored->FullName(), "Carol Ünal");
    EXPECT_TRUE(stored->EditCategory());
    EXPECT_FALSE(stored->EditNoteIcon());
    EXPECT_EQ(again.FindUserByMask(4), stored);
    EXPECT_EQ(again.FindUser(stored->idUser()), stored);
    EXPECT_FALSE(stored->Modified());
}

// The masks are 64 bits wide with one bit for each user, so the user already there and 63 more use
// them up.
TEST_F(Users, SixtyFourUsersFillTheMaskAndTheNextGetsNone)
{
    TUserList list(db.get());
    list.Load();
    db->StartTransaction(1);
    // Store(true) is used while the transaction opened above is running; the tests that open none
    // pass false.
    for (int i = 1; i < 64; ++i)
        newUser(list, QStringLiteral("user%1").arg(i))->Store(true);
    db->CommitTransaction(1);

    TUser *extra = newUser(list, QStringLiteral("user64"));
    // With no bit left, NextFreeMask gives 0 and Store throws, so user64 gets no row and is gone
    // after the next load.
    EXPECT_THROW(extra->Store(false), Exception);
    EXPECT_EQ(list.NextFreeMask(), 0);

    list.Load();
    ASSERT_EQ(list.Count(), 64);
    quint64 all = 0;
    for (int i = 0; i < list.Count(); ++i) {
        // Mask is signed and one user holds the sign bit, so the bits are counted and combined
        // unsigned.
        const quint64 mask = quint64(list.Get(i)->Mask());
        ASSERT_EQ(qPopulationCount(mask), 1) << i;
        EXPECT_EQ(all & mask, 0u) << "bit handed out twice";
        all |= mask;
    }
    EXPECT_EQ(all, ~quint64(0));
    EXPECT_EQ(list.NextFreeMask(), 0); // also from a freshly loaded list
}

TEST_F(Users, ReadOnlyAndWriteMaskFollowTheReadMask)
{
    TUserList list(db.get());
    list.Load();
    TUser *user = newUser(list, QStringLiteral("reader"));
    // The read-only mark is set before the first store, which must then leave the write mask at 0
    // instead of giving the user's own bit as it did for carol.
    user->SetReadOnly(true);
    EXPECT_TRUE(user->ReadOnly());
    user->Store(false);
    EXPECT_EQ(user->WriteAccessMask(), 0); // stays read-only
    // Bit 1 joins the read mask while the user is read-only; lifting that brings the write mask up
    // to the whole read mask, the added bit included.
    user->SetReadAccessMask(user->ReadAccessMask() | 1);
    user->SetReadOnly(false);
    EXPECT_EQ(user->WriteAccessMask(), user->ReadAccessMask());

    TUser *writer = newUser(list, QStringLiteral("writer"));
    // A write mask set by hand isn't kept for a new user: 0x40 gives way to the read mask on
    // Store.
    writer->SetWriteAccessMask(0x40);
    writer->Store(false);
    EXPECT_EQ(writer->WriteAccessMask(), writer->ReadAccessMask());
}

TEST_F(Users, DeleteUserRemovesRowAndBitButNeverTheFirstUser)
{
    TUserList list(db.get());
    list.Load();
    newUser(list, QStringLiteral("leaver"))->Store(false);
    list.Load();
    TUser *leaver = list.FindUserByName(QStringLiteral("leaver"));
    ASSERT_NE(leaver, nullptr);
    // Copied now, because DeleteUser takes the user out of the list. The bit is 2 here, so the
    // contact starts with read access 1|2 = 3 and must end with 1.
    const qint64 bit = leaver->Mask();
    const qint64 shared = bookkeeping::contact(*db, QStringLiteral("Shared"), 1 | bit);

    // The first user and an unknown id are passed over without an exception, and the count stays
    // at 2.
    list.DeleteUser(1);
    list.DeleteUser(999);
    EXPECT_EQ(list.Count(), 2);
    list.DeleteUser(leaver->idUser());
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(
        db->ReadFieldAsInt64(QStringLiteral("select ReadAccess from Contacts where idContact=:P0"), shared),
        1);
    TUserList again(db.get());
    again.Load();
    EXPECT_EQ(again.Count(), 1);
}

TEST_F(Users, UserInfoListShowsActiveOthersByFullOrLoginName)
{
    TUserList list(db.get());
    list.Load();
    newUser(list, QStringLiteral("dave"))->SetFullName(QStringLiteral("Dave Smith"));
    newUser(list, QStringLiteral("erin"));
    newUser(list, QStringLiteral("gone"))->SetActive(0);
    list.Store();

    // erin has no full name, so the login name stands in for it; gone is inactive, and the
    // creating user is left out too.
    TUserInfoList infos;
    infos.Load(db.get());
    QStringList shown;
    for (const auto &info : infos)
        shown << info->Name + u'=' + info->FullName;
    shown.sort();
    EXPECT_EQ(shown, QStringList({"dave=Dave Smith", "erin=erin"}));
}

TEST_F(Users, ItemInfoListsIndexEveryId)
{
    TQRVLItemInfoList infos;
    EXPECT_EQ(infos.IndexOfItem(5), -1);
    const qint64 note = bookkeeping::note(*db, QStringLiteral("Info"));
    QList<qint64> pages;
    for (int i = 0; i < 40; ++i)
        pages << bookkeeping::notePage(*db, note, QStringLiteral("p%1").arg(i));
    infos.Load(db.get(), itNoteTab, QStringLiteral("idNote=%1").arg(note), false);
    ASSERT_EQ(infos.Count(), 40);
    // The second round asks for the same ids again, so a lookup must not spoil the index for later
    // ones.
    for (int round = 0; round < 2; ++round)
        for (qint64 id : pages) {
            const int i = infos.IndexOfItem(id);
            ASSERT_GE(i, 0);
            EXPECT_EQ(infos.Get(i)->idItem, id);
            EXPECT_EQ(infos.Get(i)->idParent, note);
        }
    EXPECT_EQ(infos.IndexOfItem(note), -1);

    const qint64 person = bookkeeping::contact(*db, QStringLiteral("No parent"));
    infos.Load(db.get(), itContact, QStringLiteral("idContact=%1").arg(person), false);
    ASSERT_EQ(infos.Count(), 1);
    EXPECT_EQ(infos.Get(0)->idParent, 0);
    EXPECT_GT(infos.Get(0)->LastChanged, 0);
    EXPECT_EQ(infos.IndexOfItem(pages[0]), -1); // the index went with the old records
}

TEST_F(Users, ToDoInfoCarriesTheFirstReminderOnlyFromTheFullView)
{
    const qint64 list = NewItemID(itToDoList);
    exec(*db,
         QStringLiteral(
             "insert into ToDoListEditView (idToDoList,idAccount,ReadAccess,WriteAccess,Name,LastChanged) "
             "values(:P0,1,-1,-1,'Errands',current_timestamp)"),
         {list});
    const qint64 todo = NewItemID(itToDo);
    exec(*db,
         QStringLiteral(
             "insert into ToDoEditView (idToDo,idList,ReadAccess,WriteAccess,Created,LastChanged,Title) "
             "values(:P0,:P1,-1,-1,current_timestamp,current_timestamp,'Buy milk')"),
         {todo, list});
    const TDateTime early = EncodeDateTimeForTest(2030, 5, 1, 9), late = EncodeDateTimeForTest(2030, 5, 2, 9);
    // The later reminder goes in first, so taking the first inserted row would give the wrong
    // time.
    for (TDateTime when : {late, early})
        exec(*db,
             QStringLiteral(
                 "insert into Reminders (idReminder,idTask,ItemType,ShowTime) values(:P0,:P1,4,:P2)"),
             {NewItemID(itToDo), todo, when});

    const QString only = QStringLiteral("idToDo=%1").arg(todo);
    TQRVLItemInfoList infos;
    infos.Load(db.get(), itToDo, only, true);
    ASSERT_EQ(infos.Count(), 1);
    EXPECT_DOUBLE_EQ(infos.Get(0)->ReminderTime, early);
    // A to-do reports no parent here, although its row names a list in idList.
    EXPECT_EQ(infos.Get(0)->idParent, 0);
    // The same to-do loaded with false has its reminder time left at 0, so callers that need it
    // must pass true.
    infos.Load(db.get(), itToDo, only, false);
    ASSERT_EQ(infos.Count(), 1);
    EXPECT_EQ(infos.Get(0)->ReminderTime, 0);
}

} // namespace
