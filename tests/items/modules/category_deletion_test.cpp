// Deleting the events and to-dos of a category, against a database made from the schema script.

#include "items/modules/category_deletion.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/items/fresh_database.h"

#include "items/core/categories.h"
#include "items/core/item_services.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Both tests put their items on this date, an hour apart, so no two of them overlap.
const TDateTime Day = EncodeDate(2033, 6, 6);
// The ids are put straight on the items; no category row is made for them here. Doomed is the one
// handed to DeleteTasksOfCategory, and Kept must come through untouched.
constexpr qint32 Doomed = 301, Kept = 302;
// Row states after the deletion; a missing row reads as -1.
constexpr int Live = 0, Trashed = 1, Gone = -1;

// Reads item states straight from the tables rather than through a list, so that live, trashed and
// missing rows can be told apart by one number.
class CategoryDeletion : public FreshDatabaseTest
{
protected:
    // ItemModelSettings is shared state that outlives the fixture. A test that ends while the
    // trash is switched off would otherwise leave it off for the tests after it.
    void TearDown() override
    {
        ItemModelSettings().TrashEnabled = true;
        FreshDatabaseTest::TearDown();
    }
    int eventState(qint64 id)
    {
        return fresh->ReadFieldAsInteger(QStringLiteral("select Status from Tasks where idTask=:P0"), id);
    }
    int todoState(qint64 id)
    {
        return fresh->ReadFieldAsInteger(QStringLiteral("select Status from ToDos where idToDo=:P0"), id);
    }
};

// One table of items is played through three ways of deleting. The table says whether an item
// goes, the mode says what becomes of it.
TEST_F(CategoryDeletion, OnlyTheWritableItemsOfThatCategoryGo)
{
    // What each item is: its category, whether it is read-only, and whether it is an event.
    struct Item
    {
        const char *name;
        qint32 category;
        bool readOnly;
        bool isEvent;
        bool deleted;
    };
    // The rows vary category, read-only state and kind. An item goes when it has the doomed
    // category and is writable; category 0 stands for none and must not match.
    const Item items[] = {
        {"event of the category", Doomed, false, true, true},
        {"second event of the category", Doomed, false, true, true},
        {"read-only event of the category", Doomed, true, true, false},
        {"event of another category", Kept, false, true, false},
        {"event without category", 0, false, true, false},
        {"to-do of the category", Doomed, false, false, true},
        {"read-only to-do of the category", Doomed, true, false, false},
        {"to-do of another category", Kept, false, false, false},
    };
    // Asking for the trash is not enough: with TrashEnabled off, the third mode passes toTrash as
    // true and still expects the rows to be gone.
    const struct
    {
        const char *name;
        bool trashEnabled, toTrash;
        int deletedState;
    } modes[] = {
        {"to the trash", true, true, Trashed},
        {"for good", true, false, Gone},
        {"trash turned off", false, true, Gone},
    };
    for (const auto &mode : modes) {
        SCOPED_TRACE(mode.name);
        // Keyed by the address of the table row, which stays valid because the array outlives the
        // map.
        std::map<const Item *, qint64> ids;
        {
            // The lists live in an inner block, so they are destroyed before the deletion runs and
            // the checks see nothing but the database.
            TTaskList events(fresh.get(), false);
            TToDoList todos(fresh.get(), false);
            int hour = 8;
            for (const Item &item : items) {
                TBaseTask *task = item.isEvent ? static_cast<TBaseTask *>(events.AddNew()) : todos.AddNew();
                task->SetTitle(QString::fromUtf8(item.name));
                task->SetStartTime(Day + EncodeTime(hour, 0));
                // The increment moves the clock on for the next item: the first runs from 8 to 9,
                // the second from 9 to 10, the eighth from 15 to 16.
                task->SetEndTime(Day + EncodeTime(++hour, 0));
                task->Category().SetidCategory(item.category);
                // The calendar or list gives its access to the item: it comes first.
                if (item.isEvent)
                    task->idCalendar();
                else
                    static_cast<TToDo *>(task)->SetidList(todos.DefaultidList());
                task->SetStatusReadOnly(item.readOnly);
                // The id is taken before Store, so it must already be the one the row will get.
                ids[&item] = task->idItem();
            }
            events.Store(false);
            todos.Store(false);
        }
        ItemModelSettings().TrashEnabled = mode.trashEnabled;
        DeleteTasksOfCategory(*fresh, Doomed, mode.toTrash);
        // Switched back before the checks, so the next round again stores its items with the trash
        // on.
        ItemModelSettings().TrashEnabled = true;
        for (const Item &item : items) {
            SCOPED_TRACE(item.name);
            const qint64 id = ids[&item];
            EXPECT_EQ(item.isEvent ? eventState(id) : todoState(id), item.deleted ? mode.deletedState : Live);
        }
        // The next mode starts from none of this round's items.
        fresh->ExecWriteSQL(1, QStringLiteral("delete from Tasks"), false);
        fresh->ExecWriteSQL(1, QStringLiteral("delete from ToDos"), false);
    }
}

TEST_F(CategoryDeletion, ASeriesOfTheCategoryGoesWhole)
{
    qint64 head = 0, other = 0;
    {
        TTaskList list(fresh.get(), false);
        TTask *first = list.AddNew();
        first->SetTitle(QStringLiteral("weekly"));
        first->SetStartTime(Day + EncodeTime(9, 0));
        first->SetEndTime(Day + EncodeTime(10, 0));
        first->Category().SetidCategory(Doomed);
        TTaskRepeatInfo &rule = first->RepeatInfo();
        rule.SetStartDate(Day);
        rule.SetRepeatType(rtWeekly);
        rule.SetOccurCount(3);
        // The series reaches the database through its rule: first itself is never stored here, yet
        // the count below finds three rows under its id.
        rule.Store(*fresh, false);
        head = first->idItem();
        TTask *kept = list.AddNew();
        kept->SetTitle(QStringLiteral("kept"));
        kept->SetStartTime(Day + EncodeTime(11, 0));
        kept->SetEndTime(Day + EncodeTime(12, 0));
        kept->Category().SetidCategory(Kept);
        kept->Store(false);
        other = kept->idItem();
    }
    // A precondition: if the series had not been spread over three rows, the count after the
    // deletion would prove nothing about its occurrences.
    ASSERT_EQ(
        fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from Tasks where idParent=:P0"), head), 3);
    DeleteTasksOfCategory(*fresh, Doomed, true);
    // Counting by idParent covers the head as well as its occurrences, so a deletion that trashed
    // the head alone would give 1 here.
    EXPECT_EQ(fresh->ReadFieldAsInteger(
                  QStringLiteral("select count(*) from Tasks where idParent=:P0 and Status=1"), head),
              3);
    EXPECT_EQ(
        fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from RepeatInfo where idTask=:P0"), head),
        1)
        << "the rule stays with the trashed head";
    EXPECT_EQ(eventState(other), Live);
}

} // namespace
