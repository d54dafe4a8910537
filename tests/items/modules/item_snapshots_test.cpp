// Snapshots of items in memory, taken and put back the way editors drop a change, for each kind
// as stored in and read from a database made from the schema script.

#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/items/fresh_database.h"

#include "items/core/item_snapshots.h"
#include "items/core/item_stream.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// A stored item read back into a list of its own, and how its caption is changed.
struct Subject
{
    // Owns the item below, so the two are kept together and handed on as one.
    std::unique_ptr<TQRVLItemList> list;
    // Points into the list. It is null when the reload did not give exactly one item, which the
    // tests check first.
    TQRVLItem *item = nullptr;
    std::function<void(TQRVLItem *, const QString &)> rename;
};

// The makers are public because the test takes their addresses through this class's name, which
// C++ does not allow for protected members, even in a derived test.
class ItemSnapshots : public FreshDatabaseTest
{
public:
    template <class List, class Item>
    Subject reread(std::unique_ptr<List> made, Item *item, std::unique_ptr<List> fresh,
                   std::function<void(TQRVLItem *, const QString &)> rename)
    {
        // The caption is set before storing, so the item read back already has one. The item
        // belongs to the list "made", which lives until this function returns. The parameter
        // "fresh" is the second list and hides the fixture's database of that name.
        rename(item, QStringLiteral("first"));
        made->Store(false);
        fresh->Load(QString::number(item->idItem()));
        Subject s{std::move(fresh), nullptr, rename};
        s.item = s.list->Count() == 1 ? s.list->Get(0) : nullptr;
        return s;
    }
    Subject contact()
    {
        auto list = std::make_unique<TContactList>(fresh.get(), false, false, false);
        auto *item = list->AddNew();
        return reread(std::move(list), item, std::make_unique<TContactList>(fresh.get(), false, false, false),
                      [](TQRVLItem *i, const QString &t) {
                          // The cast holds because each rename function is only given items from a
                          // list of its own kind.
                          static_cast<TContact *>(i)->SetFieldByID(ContactField::FirstName, t);
                      });
    }
    Subject note()
    {
        auto list = std::make_unique<TNoteList>(fresh.get());
        auto *item = list->AddNew();
        return reread(std::move(list), item, std::make_unique<TNoteList>(fresh.get()),
                      [](TQRVLItem *i, const QString &t) { static_cast<TNote *>(i)->SetTitle(t); });
    }
    Subject event()
    {
        auto list = std::make_unique<TTaskList>(fresh.get(), false);
        TTask *e = list->AddNew();
        // An event gets its start and end before it is stored, which the other kinds do without.
        e->SetStartTime(EncodeDate(2033, 7, 1) + EncodeTime(9, 0));
        e->SetEndTime(EncodeDate(2033, 7, 1) + EncodeTime(10, 0));
        return reread(std::move(list), e, std::make_unique<TTaskList>(fresh.get(), false),
                      [](TQRVLItem *i, const QString &t) { static_cast<TTask *>(i)->SetTitle(t); });
    }
    Subject todo()
    {
        auto list = std::make_unique<TToDoList>(fresh.get(), false);
        auto *item = list->AddNew();
        return reread(std::move(list), item, std::make_unique<TToDoList>(fresh.get(), false),
                      [](TQRVLItem *i, const QString &t) { static_cast<TToDo *>(i)->SetTitle(t); });
    }
    Subject entry()
    {
        auto list = std::make_unique<TPassEntryList>(fresh.get(), false);
        auto *item = list->AddNew();
        // Field 801 has to show up in Subject(), since the test sees a change through that alone.
        return reread(
            std::move(list), item, std::make_unique<TPassEntryList>(fresh.get(), false),
            [](TQRVLItem *i, const QString &t) { static_cast<TPassEntry *>(i)->SetFieldByID(801, t); });
    }
};

TEST_F(ItemSnapshots, RestoringPutsBackTheLastSnapshotOfEachKind)
{
    const struct
    {
        const char *name;
        std::function<Subject(ItemSnapshots *)> make;
    } kinds[] = {
        {"contact", &ItemSnapshots::contact},      {"note", &ItemSnapshots::note},
        {"event", &ItemSnapshots::event},          {"to-do", &ItemSnapshots::todo},
        {"password entry", &ItemSnapshots::entry},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.name);
        Subject s = k.make(this);
        ASSERT_NE(s.item, nullptr);
        // The caption is compared as the item reports it, not with the text that was set, so the
        // test does not depend on how a kind builds it.
        const QString first = s.item->Subject();
        ASSERT_FALSE(first.isEmpty());
        const qint64 id = s.item->idItem();

        // The buffer is neither opened nor rewound here. Taking and restoring a snapshot have to
        // see to its open mode and position themselves.
        QBuffer buffer;
        SnapshotItem(s.item, &buffer);
        const qint64 size = buffer.size();
        ASSERT_GT(size, 0);
        s.rename(s.item, QStringLiteral("second ✓"));
        // Without a visible change the restore below would prove nothing.
        ASSERT_NE(s.item->Subject(), first);
        RestoreItemSnapshot(s.item, &buffer);
        EXPECT_EQ(s.item->Subject(), first);
        EXPECT_EQ(s.item->idItem(), id);

        // A second snapshot replaces the first one instead of following it.
        s.rename(s.item, QStringLiteral("third"));
        const QString third = s.item->Subject();
        SnapshotItem(s.item, &buffer);
        // "first" and "third" are equally long, so the second record needs about the same room.
        // Two records in a row would take about twice the size.
        EXPECT_LE(buffer.size(), size + 16) << "the buffer holds one record";
        s.rename(s.item, QStringLiteral("fourth"));
        RestoreItemSnapshot(s.item, &buffer);
        EXPECT_EQ(s.item->Subject(), third);

        // Nothing given, nothing done.
        SnapshotItem(nullptr, &buffer);
        // A call without an item must leave the buffer as it is: the restore after it still reads
        // the snapshot of "third".
        RestoreItemSnapshot(s.item, nullptr);
        RestoreItemSnapshot(s.item, &buffer);
        EXPECT_EQ(s.item->Subject(), third);
    }
}

TEST_F(ItemSnapshots, ADamagedSnapshotRaisesAndLeavesTheItem)
{
    Subject s = note();
    ASSERT_NE(s.item, nullptr);
    QBuffer buffer;
    SnapshotItem(s.item, &buffer);
    // QBuffer ignores setData while it is open, so without closing it the snapshot would stay
    // whole.
    buffer.close();
    // Keeps the first 10 bytes, so the record breaks off early.
    buffer.setData(buffer.data().left(10));
    // Edited after the snapshot, so that a restore that changed the item before it raised would be
    // noticed.
    s.rename(s.item, QStringLiteral("edited"));
    EXPECT_THROW(RestoreItemSnapshot(s.item, &buffer), EItemStreamError);
    EXPECT_EQ(s.item->Subject(), QStringLiteral("edited"));
}

} // namespace
