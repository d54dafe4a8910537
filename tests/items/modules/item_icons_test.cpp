// The access and series icons of list rows, for items read from a database made from the schema
// script.

#include "items/modules/calendar_list.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/item_icons.h"
#include "items/modules/notes.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/items/fresh_database.h"
#include "tests/items/modules/sql_rows.h"

#include "items/core/categories.h"
#include "items/core/item_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// A whole date without a time of day. Times are added as fractions of a day and later days as
// whole numbers.
const TDateTime Day = EncodeDate(2033, 5, 2);

// ItemUserRights() hands out shared state that the tests overwrite. The fixture keeps a copy and
// puts it back, so that the settings of one test do not reach the next.
class RowIcons : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, so the copy is taken after its setup. TearDown runs in the
        // opposite order.
        FreshDatabaseTest::SetUp();
        m_rights = ItemUserRights();
    }
    void TearDown() override
    {
        ItemUserRights() = m_rights;
        FreshDatabaseTest::TearDown();
    }
    qint64 insertNote(const QString &title, qint64 idParent)
    {
        // Writes the row with plain SQL instead of storing through a note list. An idParent of 0
        // gives a note at the top.
        const qint64 id = NewItemID(itNote);
        ExecRow(*fresh,
                QStringLiteral(
                    "insert into Notes (idNote,idParent,ReadAccess,WriteAccess,Status,idNoteTree,Title) "
                    "values(:P0,:P1,-1,-1,0,:P2,:P3)"),
                {id, idParent, TNoteList(fresh.get()).DefaultidTree(), title});
        return id;
    }
    // Makes a one-hour event on Day in the given list without storing it, so callers can still set
    // a category, a rule or another day first.
    TTask *event(TTaskList &list, const QString &title, int hour)
    {
        TTask *task = list.AddNew();
        task->SetTitle(title);
        task->SetStartTime(Day + EncodeTime(hour, 0));
        task->SetEndTime(Day + EncodeTime(hour + 1, 0));
        return task;
    }

    // The rights as they were before the test.
    TItemUserRights m_rights;
};

TEST_F(RowIcons, AccessIconFollowsPrivacyReadOnlyStateAndReadOnlyChildren)
{
    // Per kind: a stored item and, for kinds that nest, a child of it; and a list that reads them.
    const qint64 noteParent = insertNote(QStringLiteral("parent"), 0);
    const qint64 noteChild = insertNote(QStringLiteral("child"), noteParent);
    qint64 todoParent = 0, todoChild = 0, contact = 0;
    {
        // The lists live in a block of their own and only the ids leave it, so the cases below
        // work on items read from the database.
        TToDoList todos(fresh.get(), false);
        TToDo *p = todos.AddNew();
        p->SetTitle(QStringLiteral("parent"));
        TToDo *k = todos.AddNew();
        k->SetTitle(QStringLiteral("child"));
        // The parent's id is used before anything is stored, so this relies on a new item having
        // its final id from AddNew on.
        k->SetidParent(p->idItem());
        todos.Store(false);
        todoParent = p->idItem();
        todoChild = k->idItem();
        TContactList contacts(fresh.get(), false, false, false);
        TContact *c = contacts.AddNew();
        c->SetFieldByID(ContactField::FirstName, QStringLiteral("Zoë"));
        contacts.Store(false);
        contact = c->idItem();
    }
    // Each case gets a new list from the factory, because the case overwrites the access fields of
    // the loaded items. A child of 0 marks a kind that is tested without nesting.
    const struct
    {
        const char *name;
        qint64 parent, child;
        std::function<std::unique_ptr<TQRVLItemList>(TDB *)> list;
    } kinds[] = {
        {"note", noteParent, noteChild, [](TDB *db) { return std::make_unique<TNoteList>(db); }},
        {"to-do", todoParent, todoChild, [](TDB *db) { return std::make_unique<TToDoList>(db, false); }},
        {"contact", contact, 0,
         [](TDB *db) { return std::make_unique<TContactList>(db, false, false, false); }},
    };

    const qint32 me = fresh->UserID();
    // It only has to differ from the connected user's id.
    const qint32 other = me + 7;
    constexpr quint64 All = AccessEverybody;
    // A read-only child matters where the item itself is editable (-1 becomes 16), or where it is
    // shared, read-only and last edited by the user (15 becomes 16). Without network mode a
    // read-only item keeps 2 whatever its child is. With noChildCheck the child is ignored, which
    // gives -1 or 15 again.
    const struct
    {
        const char *name;
        bool network;
        quint64 read, write;
        qint32 editor;
        bool childReadOnly, noChildCheck;
        int expected;
    } cases[] = {
        {"public and editable", false, All, All, me, false, false, -1},
        {"a read-only child", false, All, All, me, true, false, 16},
        {"a read-only child, children not asked", false, All, All, me, true, true, -1},
        {"private", false, 0, All, me, false, false, 34},
        {"private and read-only", false, 0, 0, me, false, false, 3},
        {"read-only", false, All, 0, me, false, false, 2},
        {"read-only with a read-only child", false, All, 0, me, true, false, 2},
        {"shared: read-only but my own edit", true, All, 0, me, false, false, 15},
        {"shared: read-only, my own edit, read-only child", true, All, 0, me, true, false, 16},
        {"shared: same, children not asked", true, All, 0, me, true, true, 15},
        {"shared: read-only, another user's edit", true, All, 0, other, false, false, 2},
        {"shared: private and read-only", true, 0, 0, other, false, false, 3},
    };
    for (const auto &k : kinds) {
        for (const auto &c : cases) {
            // A contact has no child here, so it could not give the icon that such a case expects.
            if (c.childReadOnly && k.child == 0)
                continue;
            SCOPED_TRACE(std::string(k.name) + ": " + c.name);
            // The rights are set anew for each case, as they are shared and would otherwise carry
            // over from the case before.
            ItemUserRights().NetworkMode = c.network;
            ItemUserRights().FullAccess = !c.network;
            ItemUserRights().WriteMask = 2;
            auto list = k.list(fresh.get());
            // Parent and child are loaded into the same list, where both are looked up by id
            // afterwards.
            list->Load(k.child ? QStringLiteral("%1,%2").arg(k.parent).arg(k.child)
                               : QString::number(k.parent));
            TQRVLItem *p = list->FindItem(k.parent);
            ASSERT_NE(p, nullptr);
            // Changes the loaded item in memory only. The row keeps its access, so the next case
            // starts from the same data.
            p->LoadBaseFields(0, c.read, c.write, c.editor);
            if (k.child) {
                TQRVLItem *child = list->FindItem(k.child);
                ASSERT_NE(child, nullptr);
                // If the link were lost, the item would count as childless and the child cases
                // would test nothing.
                ASSERT_EQ(child->idParent(), k.parent);
                // The read-only child also gets another user as its editor, because an own edit
                // changes the icon of a shared read-only item, as the 15 and 2 in the table show.
                child->LoadBaseFields(k.parent, All, c.childReadOnly ? 0 : All, c.childReadOnly ? other : me);
            }
            EXPECT_EQ(AccessIconIndex(p, c.noChildCheck), c.expected);
        }
    }
    EXPECT_EQ(AccessIconIndex(nullptr, false), -1);
}

TEST_F(RowIcons, EventsOfReadOnlyCategoriesAndCalendarsShowNoAccessIcon)
{
    // The two category rows differ in id and name only, so the prefix in the name is what can mark
    // one of them as subscribed.
    constexpr qint32 feedCategory = 4711, ownCategory = 4712;
    ExecRow(*fresh, QStringLiteral("insert into Categories (idCategory,Name,Color) values(:P0,:P1,:P2)"),
            {feedCategory, QStringLiteral("_$subscription$_Holidays"), 255});
    ExecRow(*fresh, QStringLiteral("insert into Categories (idCategory,Name,Color) values(:P0,:P1,:P2)"),
            {ownCategory, QStringLiteral("Work"), 255});
    TCalendarList calendars(fresh.get());
    calendars.LoadAll();
    TCalendar *feed = calendars.AddNew();
    feed->SetCalendarType(ctSubscription);
    feed->Store(false);
    // The id is kept because the calendars are loaded again for each case. The pointer is not used
    // after this.
    const qint32 feedID = feed->idCalendar();

    // Each event is private, which gives 34 in the user's own category and calendar. One
    // subscribed side, category or calendar, is enough to take the icon away.
    const struct
    {
        const char *name;
        qint32 category;
        bool inFeedCalendar;
        int expected;
    } cases[] = {
        {"own category", ownCategory, false, 34},
        {"subscribed category", feedCategory, false, -1},
        {"subscribed calendar", ownCategory, true, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qint64 id = 0;
        {
            // The event is written through one list and read through another, so the icon rests on
            // what was stored.
            TTaskList list(fresh.get(), false);
            TTask *task = event(list, QString::fromUtf8(c.name), 9);
            task->Category().SetidCategory(c.category);
            // The calendar gives its access to the event: it comes first.
            if (c.inFeedCalendar)
                task->SetidCalendar(feedID);
            else
                task->idCalendar();
            task->SetStatus(isPrivate);
            task->Store(false);
            id = task->idItem();
        }
        calendars.LoadAll();
        TTaskList list(fresh.get(), false);
        list.SetCalendars(&calendars);
        list.Load(QString::number(id));
        ASSERT_EQ(list.Count(), 1);
        // Shows that the private status survived storing and loading. Without this, a -1 below
        // could come from a lost status instead of the subscription.
        ASSERT_EQ(list.Get(0)->Status(), isPrivate);
        EXPECT_EQ(AccessIconIndex(list.Get(0), false), c.expected);
        list.SetCalendars(nullptr);
    }
}

TEST_F(RowIcons, RecurrenceIconOfSeriesMembersAndRepeatingToDos)
{
    qint64 single = 0, head = 0;
    {
        TTaskList list(fresh.get(), false);
        TTask *one = event(list, QStringLiteral("single"), 8);
        one->Store(false);
        single = one->idItem();
        TTask *first = event(list, QStringLiteral("weekly"), 10);
        // RepeatInfo() returns a reference, so these settings change the rule of the event itself.
        // Storing the rule is the only store call here, and LoadSerie finds the four occurrences
        // afterwards.
        TTaskRepeatInfo &rule = first->RepeatInfo();
        rule.SetStartDate(Day);
        rule.SetRepeatType(rtWeekly);
        rule.SetOccurCount(4);
        rule.Store(*fresh, false);
        head = first->idItem();
    }
    TTaskList series(fresh.get(), false);
    series.LoadSerie(head);
    // A weekly rule with four occurrences falls on Day, Day + 7, Day + 14 and Day + 21.
    ASSERT_EQ(series.Count(), 4);
    // The third occurrence is moved: a changed member of its series.
    series.Get(2)->SetTitle(QStringLiteral("moved"));
    // Storing one member with a new title is enough to set it apart from the series: it gets 7
    // where an unchanged member gets 35.
    series.Get(2)->Store(false);

    qint64 once = 0, often = 0, plain = 0;
    {
        TToDoList todos(fresh.get(), false);
        // With 0 occurrences RepeatInfo() is not called at all, so the to-do stays without a rule.
        const auto add = [&](const char *title, int occurrences) {
            TToDo *todo = todos.AddNew();
            todo->SetTitle(QString::fromUtf8(title));
            todo->SetStartTime(Day);
            if (occurrences > 0) {
                todo->RepeatInfo().SetStartDate(Day);
                todo->RepeatInfo().SetRepeatType(rtDaily);
                todo->RepeatInfo().SetOccurCount(occurrences);
            }
            return todo;
        };
        TToDo *a = add("once", 1), *b = add("often", 5), *c = add("plain", 0);
        todos.Store(false);
        once = a->idItem();
        often = b->idItem();
        plain = c->idItem();
    }
    TTaskList reread(fresh.get(), false);
    reread.LoadSerie(head);
    // Load adds the single event to what LoadSerie read. The table below relies on the series
    // keeping places 0 to 3.
    reread.Load(QString::number(single));
    TToDoList todos(fresh.get(), false);
    todos.Load(QStringLiteral("%1,%2,%3").arg(once).arg(often).arg(plain));
    TNoteList notes(fresh.get());
    notes.Load(QString::number(insertNote(QStringLiteral("note"), 0)));

    // The rows hold bare pointers into the lists above, which must outlive the table. An
    // occurrence with more to come gives 35 and the last one 42, so a to-do that occurs once is
    // its own last occurrence and gives 42. A changed member gives 7.
    const struct
    {
        const char *name;
        TQRVLItem *item;
        int expected;
    } cases[] = {
        {"single event", reread.FindItem(single), -1},
        {"series head", reread.Get(0), 35},
        {"second occurrence", reread.Get(1), 35},
        {"moved occurrence", reread.Get(2), 7},
        {"last occurrence", reread.Get(3), 42},
        {"to-do repeating once", todos.FindItem(once), 42},
        {"to-do repeating five times", todos.FindItem(often), 35},
        {"to-do without rule", todos.FindItem(plain), -1},
        {"note", notes.Get(0), -1},
        {"nothing", nullptr, -1},
    };
    // A rebuild's series ends give the same icons, the one series read by one query.
    TSeriesEndDates ends(*fresh);
    // All items are announced before the first icon is asked for, so that one read can cover them.
    // Items without a series, and null, may be passed too.
    for (const auto &c : cases)
        ends.Want(c.item);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A failed lookup would also give null, and null gives -1, so the rows that expect -1
        // would pass without testing their item. Null is accepted in the row made for it and
        // nowhere else.
        ASSERT_EQ(c.item == nullptr, qstrcmp(c.name, "nothing") == 0);
        EXPECT_EQ(RecurrenceIconIndex(c.item), c.expected);
        EXPECT_EQ(RecurrenceIconIndex(c.item, &ends), c.expected);
    }
    EXPECT_EQ(ends.Queries(), 1);
}

TEST_F(RowIcons, SeriesEndsAreReadOnceForAWholeList)
{
    // Stored series: one ending on its third day, one ending on its fortieth, one open-ended.
    const auto storeSeries = [&](const char *title, TRepeatType type, int count) {
        TTaskList list(fresh.get(), false);
        TTask *first = event(list, QString::fromUtf8(title), 10);
        first->RepeatInfo().SetStartDate(Day);
        first->RepeatInfo().SetRepeatType(type);
        if (count > 0)
            first->RepeatInfo().SetOccurCount(count);
        first->RepeatInfo().Store(*fresh, false);
        return first->idItem();
    };
    const qint64 ending = storeSeries("ending", rtDaily, 3);
    const qint64 late = storeSeries("late", rtDaily, 40);
    const qint64 open = storeSeries("open", rtWeekly, 0);
    const auto endOf = [&](qint64 head) {
        return fresh->ReadFieldAsDateTime(QStringLiteral("select EndDate from RepeatInfo where idTask=:P0"),
                                          head);
    };
    // The first day counts: three daily occurrences fall on Day, Day + 1 and Day + 2, so the end
    // is Day + 2, and forty end on Day + 39. DateOf leaves the time of day out of the comparison.
    ASSERT_EQ(qrvl::DateOf(endOf(ending)), qrvl::DateOf(Day + 2));
    ASSERT_EQ(qrvl::DateOf(endOf(late)), qrvl::DateOf(Day + 39));

    // Occurrences of series without a rule row, on the first four days.
    TTaskList shown(fresh.get(), false);
    // Builds an occurrence in memory only. The parent id and the repeating mark tie it to a
    // series, and the times set here replace those on Day that event() gave it.
    const auto occurrence = [&](qint64 head, TDateTime day) {
        TTask *e = event(shown, QStringLiteral("occurrence"), 9);
        e->SetStartTime(day + 9.0 / 24);
        e->SetEndTime(day + 10.0 / 24);
        e->SetidParent(head);
        e->SetRepeating(1);
        return e;
    };
    // New ids that no RepeatInfo row belongs to, so no end can be found for them.
    QList<qint64> unruled;
    for (int i = 0; i < 150; ++i)
        unruled << NewItemID(itTask);

    // With the three stored series the cases note 23 and 153 series, one on each side of the batch
    // size.
    const struct
    {
        const char *name;
        int unruledSeries; // beyond one batch of ids the rules are read by their end dates
    } cases[] = {{"few series", 20}, {"many series", 150}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so the query count starts at 0 and no end is remembered from
        // the case before.
        TSeriesEndDates ends(*fresh);
        for (int i = 0; i < c.unruledSeries; ++i)
            for (int day = 0; day < 4; ++day)
                ends.Want(occurrence(unruled.at(i), Day + day));
        // The stored series as a view of their first days loads them.
        TTaskList series(fresh.get(), false);
        for (qint64 head : {ending, late, open})
            series.LoadSerie(head);
        QList<TTask *> firstDays;
        for (int i = 0; i < series.Count(); ++i)
            if (series.Get(i)->StartTime() < Day + 4)
                firstDays << series.Get(i);
        // The ending series has all its three days within the first four, the late one has four,
        // and the weekly one only its first.
        ASSERT_EQ(firstDays.size(), 3 + 4 + 1);
        for (TTask *e : firstDays)
            ends.Want(e);
        // Items that are no series occurrence are not read for.
        ends.Want(event(shown, QStringLiteral("single"), 8));
        // Null is accepted and ignored, as callers may have rows without an item.
        ends.Want(nullptr);
        EXPECT_EQ(ends.Queries(), 0) << "nothing is read before it is asked for";

        // Every noted occurrence gets the icon a read of its own would give, from one query.
        int lastOnes = 0;
        // The icon found with the shared ends must equal the one found without them.
        for (TTask *e : firstDays) {
            const int icon = RecurrenceIconIndex(e, &ends);
            EXPECT_EQ(icon, RecurrenceIconIndex(e)) << e->Title().toStdString();
            // Counting the last occurrences makes sure that the comparison above also covers a 42
            // and not just equal icons for running series.
            lastOnes += icon == 42 ? 1 : 0;
        }
        EXPECT_EQ(lastOnes, 1) << "the third day of the ending series";
        // A series without a rule row has no last day. The answer comes from the one read and does
        // not cause another.
        for (int i = 0; i < c.unruledSeries; ++i)
            EXPECT_FALSE(ends.EndsOn(unruled.at(i), Day + 1));
        EXPECT_TRUE(ends.EndsOn(ending, Day + 2));
        EXPECT_EQ(ends.Queries(), 1);

        // A day beyond the noted ones: a series whose end was read answers from it; one read by
        // the end dates whose end lay outside the noted days is read alone, once.
        EXPECT_FALSE(ends.EndsOn(ending, Day + 39));
        EXPECT_EQ(ends.Queries(), 1);
        EXPECT_TRUE(ends.EndsOn(late, Day + 39));
        EXPECT_FALSE(ends.EndsOn(late, Day + 38));
        EXPECT_FALSE(ends.EndsOn(unruled.first(), Day + 39));
        // With few series the one query read each rule by id, so the end of the late series is
        // already known. With many, only ends within the noted days were read, and Day + 39 lies
        // outside them: the late series and the first one without a rule cost a query each, which
        // makes 1 + 2 = 3. The question about Day + 38 uses the end just read.
        EXPECT_EQ(ends.Queries(), c.unruledSeries > 100 ? 3 : 1);
        // Asking again must be answered from memory, so the count stays the same.
        EXPECT_TRUE(ends.EndsOn(late, Day + 39));
        EXPECT_EQ(ends.Queries(), c.unruledSeries > 100 ? 3 : 1);
    }

    // A series not noted is read alone, once.
    TSeriesEndDates unnoted(*fresh);
    EXPECT_TRUE(unnoted.EndsOn(ending, Day + 2));
    EXPECT_FALSE(unnoted.EndsOn(ending, Day + 1));
    EXPECT_FALSE(unnoted.EndsOn(open, Day));
    // One query for the ending series, which answers both questions about it, and one for the open
    // series, whose missing end is not taken as ending on its first day.
    EXPECT_EQ(unnoted.Queries(), 2);
}

} // namespace
