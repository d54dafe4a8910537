// A store that the database refuses half way ends the write transaction it started itself: the
// connection writes on at once, and nothing of the refused store stays behind.

#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/notes.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/items/fresh_database.h"

#include "app/core/exception.h"
#include "db/db_connection.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using qrvl::EncodeDate;

class RefusedStore : public FreshDatabaseTest
{
protected:
    // The schema refuses every write of a login without write rights.
    void setWriteRights(bool May)
    {
        // Written with plain SQL and not through an item, on the same connection that the items
        // store with. The update must get through while the rights are off, since the same
        // statement brings them back.
        fresh->ExecWriteSQL(1,
                            May ? QStringLiteral("update Users set FullAccess=1,WriteAccessMask=1 where "
                                                 "idUser=1 /*$NoCr*/")
                                : QStringLiteral("update Users set FullAccess=0,WriteAccessMask=0 where "
                                                 "idUser=1 /*$NoCr*/"),
                            false);
    }
};

TEST_F(RefusedStore, EachKindEndsTheTransactionItStarted)
{
    const TDateTime day = EncodeDate(2036, 2, 3);
    // What the shared loop needs to know of a kind. The list is handed out next to the item and
    // must outlive it, as the loop goes on using the bare pointer.
    struct Kind
    {
        const char *name;
        // Makes List and a new item of it, named Title; the item is returned, not stored.
        std::function<TQRVLItem *(TDB *, std::unique_ptr<TQRVLItemList> &)> make;
        // Changes the item in memory only; the row follows with the next Store.
        std::function<void(TQRVLItem &, const QString &)> rename;
        const char *select; // the stored name by id
    };
    // Shared by to-dos and events, which both derive from TBaseTask. The cast is unchecked, so a
    // kind with another base needs its own setter, as notes and contact groups have.
    const auto title = [](TQRVLItem &Item, const QString &Text) {
        static_cast<TBaseTask &>(Item).SetTitle(Text);
    };
    const Kind kinds[] = {
        {"note",
         [](TDB *DB, std::unique_ptr<TQRVLItemList> &List) -> TQRVLItem * {
             List = std::make_unique<TNoteList>(DB);
             return static_cast<TNoteList &>(*List).AddNew();
         },
         [](TQRVLItem &Item, const QString &Text) { static_cast<TNote &>(Item).SetTitle(Text); },
         "select Title from Notes where idNote=:P0"},
        {"to-do",
         [](TDB *DB, std::unique_ptr<TQRVLItemList> &List) -> TQRVLItem * {
             List = std::make_unique<TToDoList>(DB, false);
             return static_cast<TToDoList &>(*List).AddNew();
         },
         title, "select Title from ToDos where idToDo=:P0"},
        {"event",
         [day](TDB *DB, std::unique_ptr<TQRVLItemList> &List) -> TQRVLItem * {
             List = std::make_unique<TTaskList>(DB, false);
             TTask *event = static_cast<TTaskList &>(*List).AddNew();
             // The event runs from 09:36 to 12:00 on the test day (0.4 and 0.5 of a day).
             event->SetStartTime(day + 0.4);
             event->SetEndTime(day + 0.5);
             return event;
         },
         title, "select Title from Tasks where idTask=:P0"},
        {"contact group",
         [](TDB *DB, std::unique_ptr<TQRVLItemList> &List) -> TQRVLItem * {
             // A group's name is set as field 80 and read back as Subject from Groups, not as a
             // Title like the other kinds.
             List = std::make_unique<TContactList>(DB, true, false, false);
             return static_cast<TContactList &>(*List).AddNew();
         },
         [](TQRVLItem &Item, const QString &Text) { static_cast<TContact &>(Item).SetFieldByID(80, Text); },
         "select Subject from Groups where idContact=:P0"},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<TQRVLItemList> list;
        TQRVLItem *item = kind.make(fresh.get(), list);
        ASSERT_NE(item, nullptr);
        kind.rename(*item, QStringLiteral("kept"));
        // The first store is made with full rights, so the refused one further down is an update
        // of an existing row whose old name can still be read.
        item->Store(false);
        ASSERT_TRUE(item->IsStored());
        // Without this check a transaction left open by the first store would be blamed on the
        // refused one.
        ASSERT_FALSE(fresh->InTransaction(1));

        setWriteRights(false);
        kind.rename(*item, QStringLiteral("refused"));
        // The error has to reach the caller; a store that swallowed it would look like a success.
        EXPECT_THROW(item->Store(false), Exception);
        EXPECT_FALSE(fresh->InTransaction(1)) << "the refused store left its transaction open";
        // The connection writes on: here the rights back, in a transaction of its own.
        setWriteRights(true);
        // The database still has the old name, so no part of the refused update was kept.
        EXPECT_EQ(fresh->ReadFieldAsUTF8String(QLatin1String(kind.select), item->idItem()),
                  QStringLiteral("kept"));
        // No new rename is made here: the item must still hold its unsaved change after the
        // refusal, so that simply storing again writes it.
        item->Store(false);
        EXPECT_EQ(fresh->ReadFieldAsUTF8String(QLatin1String(kind.select), item->idItem()),
                  QStringLiteral("refused"));
    }
}

} // namespace
