// To-dos against a database made from the schema script: their time rules, the completion
// cascade through sub-to-dos, trees with assignees in lists, repetition on completion and the
// purge of completed to-dos.

#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/items/fresh_database.h"

#include "items/core/item_rows_by_id.h"
#include "items/core/item_services.h"
#include "items/core/templates.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>

#include <cmath>
#include <map>
#include <string>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Settings and the clock are program-wide: each test leaves them as it found them.
class ToDos : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        savedSettings = ToDoSettings();
        savedTrash = ItemModelSettings().TrashEnabled;
        // Today is a function, so a copy of it is kept; tests replace it with one that returns a
        // fixed day.
        savedToday = RepeatEnvironment().Today;
    }
    void TearDown() override
    {
        ToDoSettings() = savedSettings;
        ItemModelSettings().TrashEnabled = savedTrash;
        RepeatEnvironment().Today = savedToday;
        FreshDatabaseTest::TearDown();
    }

    // The to-do has an id at once, which sub-to-dos can name as their parent, but no row until the
    // list is stored. The list owns it.
    TToDo *add(TToDoList &list, const QString &title, TToDo *parent = nullptr)
    {
        TToDo *item = list.AddNew();
        item->SetTitle(title);
        if (parent)
            item->SetidParent(parent->idItem());
        return item;
    }

    // Assignees refer to contacts by id and show the contact's Subject as their name. The row is
    // committed in its own write transaction before the id is used.
    qint64 contact(const char *name)
    {
        const qint64 id = NewItemID(itContact);
        fresh->StartTransaction(1);
        TSQL *sql = fresh->PrepareWriteSQL(
            1,
            QStringLiteral("insert into ContactEditView (idContact,Subject,ReadAccess,WriteAccess,idAccount) "
                           "values(:P0,:P1,-1,-1,1)"));
        sql->Params()[0].SetAsInt64(id);
        sql->Params()[1].SetAsUTF8String(QString::fromLatin1(name));
        sql->ExecQuery();
        fresh->CommitTransaction(1);
        return id;
    }

    // 0 live, 1 in the trash, -1 gone.
    int status(qint64 id)
    {
        return fresh->ReadFieldAsInteger(QStringLiteral("select Status from ToDos where idToDo=:P0"), id);
    }

    // To-dos in the trash keep their list id, so the status has to be part of the condition.
    int liveCount(qint32 idList)
    {
        return fresh->ReadFieldAsInteger(
            QStringLiteral("select count(*) from ToDoEditView where Status=0 and idList=:P0"), idList);
    }

    TToDoSettings savedSettings;
    bool savedTrash = true;
    std::function<TDateTime()> savedToday;
};

// Times count in days: adding 1 gives the next day, and EncodeTime adds the fraction for a time of
// day. A value without a fraction stands for a whole date.
const TDateTime March10 = EncodeDate(2031, 3, 10);

// --- times ---

struct TimeCase
{
    const char *name;
    TDateTime start;
    TDateTime end;
    TDateTime wantStart;
    TDateTime wantEnd;
};

// The start is set first, because the end is corrected against it. A whole-date end on 10 March
// means midnight, before a start at 09:00, so it moves to 11 March; a timed end at 08:00 is raised
// to 09:00, which leaves no duration. A start of 0 means none, and then the end is kept as given.
TEST_F(ToDos, EndsStayAfterTheStart)
{
    const TimeCase cases[] = {
        {"whole-date end on the start's day moves to the next day", March10 + EncodeTime(9, 0), March10,
         March10 + EncodeTime(9, 0), March10 + 1},
        {"timed end before the start moves to the start", March10 + EncodeTime(9, 0),
         March10 + EncodeTime(8, 0), March10 + EncodeTime(9, 0), March10 + EncodeTime(9, 0)},
        {"later whole-date end stays", March10 + EncodeTime(9, 0), March10 + 3, March10 + EncodeTime(9, 0),
         March10 + 3},
        {"end without start stays", 0, March10 + EncodeTime(17, 0), 0, March10 + EncodeTime(17, 0)},
    };
    for (const TimeCase &c : cases) {
        TToDoList list(fresh.get(), false);
        TToDo *item = list.AddNew();
        item->SetStartTime(c.start);
        item->SetEndTime(c.end);
        EXPECT_DOUBLE_EQ(item->StartTime(), c.wantStart) << c.name;
        EXPECT_DOUBLE_EQ(item->EndTime(), c.wantEnd) << c.name;
    }
}

TEST_F(ToDos, DueDateIsTheDayBeforeAWholeDateEnd)
{
    TToDoList list(fresh.get(), false);
    TToDo *item = list.AddNew();
    item->SetDueDate(March10);
    // A due date of 10 March includes that whole day, so the end is stored as midnight on 11 March
    // and DueDate takes the day off again.
    EXPECT_DOUBLE_EQ(item->EndTime(), March10 + 1);
    EXPECT_DOUBLE_EQ(item->DueDate(), March10);
    item->SetDueDate(March10 + EncodeTime(17, 0));
    EXPECT_DOUBLE_EQ(item->EndTime(), March10 + EncodeTime(17, 0)) << "a timed due date is the end itself";

    item->SetShowInSchedule(true);
    item->SetFloating(true);
    EXPECT_TRUE(item->ShowInSchedule());
    // Only the end was set in this test, so clearing it leaves the to-do with no time, and both
    // flags fall with it.
    item->SetEndTime(0);
    EXPECT_FALSE(item->ShowInSchedule()) << "no times left";
    EXPECT_FALSE(item->Floating()) << "nothing to float";
    item->SetShowInSchedule(true);
    EXPECT_FALSE(item->ShowInSchedule()) << "refused without times";
}

TEST_F(ToDos, FloatingToDosMoveToToday)
{
    const TDateTime today = March10;
    // The clock is set before any to-do floats, because SetFloating moves overdue ones at once.
    RepeatEnvironment().Today = [=] { return today; };
    TToDoList list(fresh.get(), false);
    TToDo *both = add(list, QStringLiteral("both"));
    // The end, 7 March 10:00, needs three days to reach today; the start moves by the same three,
    // from 5 to 8 March, so the length is kept.
    both->SetStartTime(today - 5 + EncodeTime(9, 0));
    both->SetEndTime(today - 3 + EncodeTime(10, 0));
    TToDo *due = add(list, QStringLiteral("due only"));
    due->SetDueDate(today - 3 + EncodeTime(17, 30));
    TToDo *done = add(list, QStringLiteral("done"));
    done->SetDueDate(today - 3);
    // Completed before it is made floating; in the other order it would be moved while still open.
    done->SetCompletion(100);
    TToDo *future = add(list, QStringLiteral("future"));
    future->SetDueDate(today + 2);
    for (TToDo *item : {both, due, done, future})
        item->SetFloating(true);

    EXPECT_DOUBLE_EQ(both->StartTime(), today - 2 + EncodeTime(9, 0)) << "moved by the three days";
    EXPECT_DOUBLE_EQ(both->EndTime(), today + EncodeTime(10, 0));
    EXPECT_DOUBLE_EQ(due->EndTime(), today + EncodeTime(17, 30)) << "today, keeping its time";
    EXPECT_DOUBLE_EQ(done->DueDate(), today - 3) << "done to-dos stay";
    EXPECT_DOUBLE_EQ(future->DueDate(), today + 2);

    // A day later the stored floating to-dos move again when advanced from the database.
    list.Store(false);
    RepeatEnvironment().Today = [=] { return today + 1; };
    // This works on the rows, so the list above keeps its old times and the results are read by
    // SQL.
    AdvanceFloatingToDos(fresh.get());
    EXPECT_DOUBLE_EQ(fresh->ReadFieldAsDateTime(
                         QStringLiteral("select EndTime from ToDoEditView where idToDo=:P0"), due->idItem()),
                     today + 1 + EncodeTime(17, 30));
    // Due on 7 March means an end at midnight on 8 March, which is today minus 2, so the completed
    // row did not move.
    EXPECT_DOUBLE_EQ(fresh->ReadFieldAsDateTime(
                         QStringLiteral("select EndTime from ToDoEditView where idToDo=:P0"), done->idItem()),
                     today - 2);
}

// --- completion through the tree A{B{D},C} ---

struct CascadeCase
{
    const char *name;
    // The value of CalcParentCompletion for the tested step: with -1 parents keep their value,
    // with 1 they take the mean of their children.
    int calcParent;
    std::map<std::string, int> before; // set in name order, without parent recomputation
    std::string node;
    int value;
    // The completion expected of the four to-dos, including those that must not change.
    std::map<std::string, int> after;
};

// The values 100, 0 and -1 pass down to the whole subtree, while a part value such as 60 stays
// where it was set. Upwards, an untracked child counts as 0: B at -1 and C at 50 give A 25. D done
// gives B 100, as D is its only child, and then A (100 + 0) / 2 = 50.
TEST_F(ToDos, CompletionCascadesThroughSubToDos)
{
    const CascadeCase cases[] = {
        {"completing the root completes the subtree",
         -1,
         {{"D", -1}, {"B", -1}, {"C", -1}, {"A", -1}},
         "A",
         100,
         {{"A", 100}, {"B", 100}, {"C", 100}, {"D", 100}}},
        {"a part value stays with the to-do",
         -1,
         {{"D", 30}, {"B", 30}, {"C", 30}, {"A", 30}},
         "A",
         60,
         {{"A", 60}, {"B", 30}, {"C", 30}, {"D", 30}}},
        {"reopening goes down, not up",
         -1,
         {{"A", 100}},
         "B",
         0,
         {{"A", 100}, {"B", 0}, {"C", 100}, {"D", 0}}},
        {"not tracked goes down",
         -1,
         {{"D", 40}, {"B", 40}, {"C", 40}, {"A", 40}},
         "B",
         -1,
         {{"A", 40}, {"B", -1}, {"C", 40}, {"D", -1}}},
        {"the parent takes the mean of its children",
         1,
         {},
         "C",
         50,
         {{"A", 25}, {"B", -1}, {"C", 50}, {"D", -1}}},
        {"a completed leaf completes its parent, the root takes the mean",
         1,
         {},
         "D",
         100,
         {{"A", 50}, {"B", 100}, {"C", -1}, {"D", 100}}},
    };
    for (const CascadeCase &c : cases) {
        // Parents are kept from following while the tree is prepared, or the starting values would
        // change one another.
        ToDoSettings().CalcParentCompletion = -1;
        TToDoList list(fresh.get(), false);
        std::map<std::string, TToDo *> node;
        node["A"] = add(list, QStringLiteral("A"));
        node["B"] = add(list, QStringLiteral("B"), node["A"]);
        node["C"] = add(list, QStringLiteral("C"), node["A"]);
        node["D"] = add(list, QStringLiteral("D"), node["B"]);
        // The map runs in name order, so a parent is set before its children. A value that passes
        // down is then overwritten by the child's own entry instead of replacing it.
        for (const auto &[name, value] : c.before)
            node[name]->SetCompletion(value);
        ToDoSettings().CalcParentCompletion = c.calcParent;
        node[c.node]->SetCompletion(c.value);
        for (const auto &[name, value] : c.after)
            EXPECT_EQ(node[name]->Completion(), value) << c.name << ": " << name;
    }
}

TEST_F(ToDos, AnOpenToDoReopensTheCompletedParentItJoins)
{
    TToDoList list(fresh.get(), false);
    TToDo *parent = add(list, QStringLiteral("parent"));
    parent->SetCompletion(100);
    // A new to-do starts at -1, which counts as open for the parent it joins.
    TToDo *child = add(list, QStringLiteral("child"));
    child->SetidParent(parent->idItem());
    // The parent goes to 0, not to -1: it stays tracked but is no longer done.
    EXPECT_EQ(parent->Completion(), 0);
    EXPECT_EQ(parent->ItemCount(), 1);
    EXPECT_EQ(parent->Get(0), child);
    // An index past the last child gives null and no failure.
    EXPECT_EQ(parent->Get(1), nullptr);
}

// --- lists ---

TEST_F(ToDos, TreesInListsRoundTripWithAssignees)
{
    // Real contacts are needed, because the names are checked as well as the ids.
    const qint64 ann = contact("Ann");
    const qint64 bob = contact("Bob");

    TToDoList list(fresh.get(), false);
    // The first call makes the default list and stores it; the second must find that one instead
    // of making another.
    const qint32 idList = list.DefaultidList();
    ASSERT_GT(idList, 0) << "made on first use";
    EXPECT_EQ(list.DefaultidList(), idList) << "found again";
    TToDo *root = add(list, QStringLiteral("Move house"));
    TToDo *pack = add(list, QStringLiteral("Pack"), root);
    TToDo *books = add(list, QStringLiteral("Books"), pack);
    root->SetAssignees({QString::number(ann), QString::number(bob)});
    books->SetAssignees({QString::number(bob)});
    // The number is arbitrary; LoadFollowUpFor below must find this to-do by it and nothing by
    // 4243.
    books->SetFollowUpID(4242);
    books->SetCompletion(100);
    list.Store(false);
    // No list was set on pack, so the store filled it in, also on the object in memory.
    EXPECT_EQ(pack->idList(), idList) << "a stored to-do gets the default list";

    TToDoList loaded(fresh.get(), false);
    loaded.LoadList(idList);
    ASSERT_EQ(loaded.Count(), 3);
    auto *r = static_cast<TToDo *>(loaded.FindItem(root->idItem()));
    auto *p = static_cast<TToDo *>(loaded.FindItem(pack->idItem()));
    auto *b = static_cast<TToDo *>(loaded.FindItem(books->idItem()));
    ASSERT_TRUE(r && p && b);
    EXPECT_EQ(p->idParent(), r->idItem());
    EXPECT_EQ(b->idParent(), p->idItem());
    // The order in which assignees come back is not fixed, so both sides are sorted before they
    // are compared.
    QStringList assignees = r->Assignees();
    assignees.sort();
    QStringList want{QString::number(ann), QString::number(bob)};
    want.sort();
    EXPECT_EQ(assignees, want);
    EXPECT_TRUE(r->AssignedNames() == QStringLiteral("Ann, Bob") ||
                r->AssignedNames() == QStringLiteral("Bob, Ann"))
        << r->AssignedNames().toStdString();
    EXPECT_EQ(b->AssignedNames(), QStringLiteral("Bob"));
    EXPECT_TRUE(p->Assignees().isEmpty());
    EXPECT_TRUE(r->FullText().contains(QStringLiteral("Ann, Bob")));

    TToDoList followUps(fresh.get(), false);
    followUps.LoadFollowUpFor(4242);
    ASSERT_EQ(followUps.Count(), 1);
    followUps.LoadFollowUpFor(4243);
    EXPECT_EQ(followUps.Count(), 0);

    // Clearing the assignees removes their rows.
    r->SetAssignees({});
    // An empty set has to delete the old rows; merely inserting the new set would leave both
    // contacts assigned.
    r->Store(false);
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from Assignees where idTask=:P0"),
                                        root->idItem()),
              0);
    // Rows written elsewhere show after the list forgets what it read.
    StoreTaskAssignees(*fresh, root->idItem(), {QString::number(ann)}, false);
    EXPECT_TRUE(r->Assignees().isEmpty()) << "still what was read";
    // Assignees are read once and then remembered, so rows written past the list stay unseen until
    // this call drops what was read.
    loaded.ClearAssigneesLoaded();
    EXPECT_EQ(r->Assignees(), QStringList{QString::number(ann)});

    // Deleting the list sends its to-dos to the trash.
    TToDoListInfoList lists(fresh.get());
    lists.Load();
    ASSERT_NE(lists.FindItem(idList), nullptr);
    // The true sends the to-dos to the trash: their rows stay with Status 1 and still name the
    // deleted list.
    lists.DeleteItem(qint64(idList), true, false);
    EXPECT_EQ(liveCount(idList), 0);
    EXPECT_EQ(fresh->ReadFieldAsInteger(
                  QStringLiteral("select count(*) from ToDos where Status=1 and idList=:P0"), idList),
              3);

    // Restored, they go to a live list; the completed one reopens.
    TToDoList trashed(fresh.get(), true);
    // The true given to the constructor makes this a list of the trash, which must hold the whole
    // tree.
    trashed.LoadAll();
    EXPECT_EQ(trashed.Count(), 3);
    // The root is left out on purpose, to show what becomes of a to-do whose parent is not
    // restored.
    const QString ids = QStringLiteral("%1,%2").arg(books->idItem()).arg(pack->idItem());
    RestoreToDos(fresh.get(), ids, 0);
    TToDoList restored(fresh.get(), false);
    restored.LoadAll();
    ASSERT_EQ(restored.Count(), 2);
    auto *rp = static_cast<TToDo *>(restored.FindItem(pack->idItem()));
    ASSERT_NE(rp, nullptr);
    EXPECT_EQ(rp->idParent(), 0) << "its parent stays in the trash";
    auto *rb = static_cast<TToDo *>(restored.FindItem(books->idItem()));
    ASSERT_NE(rb, nullptr);
    // Both ends of this link were restored, so it is kept, unlike the one from pack to the root.
    EXPECT_EQ(rb->idParent(), pack->idItem());
    EXPECT_EQ(rb->Completion(), 0) << "a restored completed to-do reopens";
    // Their former list is gone, so the restored to-dos must land in another one, and both in the
    // same.
    EXPECT_NE(rp->idList(), idList);
    EXPECT_EQ(liveCount(rp->idList()), 2);
}

// A copy pasted into the database it came from becomes new to-dos; the tree keeps its shape where
// the parent came along.
TEST_F(ToDos, PastedToDosGetNewIdsAndKeepTheirTree)
{
    const qint64 cat = contact("Cat");
    TToDoList list(fresh.get(), false);
    TToDo *root = add(list, QStringLiteral("root"));
    TToDo *first = add(list, QStringLiteral("first"), root);
    TToDo *second = add(list, QStringLiteral("second"), root);
    root->SetAssignees({QString::number(cat)});
    root->SetFollowUpID(77);
    root->SetStartTime(March10 + EncodeTime(9, 0));
    root->Reminders().AddNew()->SetTime(March10 + EncodeTime(8, 0));
    root->RepeatInfo().SetStartDate(March10);
    list.Store(false);

    // Makes a copy the way a paste does: loads the to-dos by id, writes them to a stream and reads
    // that into a second list. The result is not stored yet, and the caller owns it.
    const auto copy = [&](const QString &ids) {
        TToDoList source(fresh.get(), false);
        source.Load(ids);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        source.StoreToStream(buffer);
        // Writing leaves the position at the end, where nothing would be read.
        buffer.seek(0);
        auto pasted = std::make_unique<TToDoList>(fresh.get(), false);
        pasted->LoadFromStream(buffer);
        return pasted;
    };

    const QString all =
        QStringLiteral("%1,%2,%3").arg(root->idItem()).arg(first->idItem()).arg(second->idItem());
    std::unique_ptr<TToDoList> pasted = copy(all);
    ASSERT_EQ(pasted->Count(), 3);
    TToDo *newRoot = nullptr;
    // The ids are new, so the copied root is known by its title; none of the copies may carry one
    // of the three original ids.
    for (int i = 0; i < pasted->Count(); ++i) {
        TToDo *item = pasted->Get(i);
        EXPECT_FALSE(QStringList({QString::number(root->idItem()), QString::number(first->idItem()),
                                  QString::number(second->idItem())})
                         .contains(QString::number(item->idItem())))
            << "a new id for " << item->Title().toStdString();
        if (item->Title() == QStringLiteral("root"))
            newRoot = item;
    }
    ASSERT_NE(newRoot, nullptr);
    EXPECT_EQ(newRoot->ItemCount(), 2) << "the sub-to-dos follow the new id";
    // Assignees, the follow-up id and the rule must travel in the stream, since the copy has no
    // rows under its new id yet.
    EXPECT_EQ(newRoot->Assignees(), QStringList{QString::number(cat)});
    EXPECT_EQ(newRoot->FollowUpID(), 77);
    EXPECT_DOUBLE_EQ(newRoot->RepeatInfo().StartDate(), March10);
    pasted->Store(false);
    // Three originals and three copies, in the same list.
    EXPECT_EQ(liveCount(root->idList()), 6);
    for (qint64 id : {root->idItem(), newRoot->idItem()})
        EXPECT_EQ(
            fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from Reminders where idTask=:P0"), id),
            1)
            << "the copy has a reminder of its own and the original keeps its";

    std::unique_ptr<TToDoList> subs =
        copy(QStringLiteral("%1,%2").arg(first->idItem()).arg(second->idItem()));
    ASSERT_EQ(subs->Count(), 2);
    // The root still exists in the database, but it was not in the stream, so the copies must not
    // hang themselves under the original.
    for (int i = 0; i < subs->Count(); ++i)
        EXPECT_EQ(subs->Get(i)->idParent(), 0) << "the parent did not come along";
}

// --- repetition ---

struct RepeatCase
{
    const char *name;
    TRepeatType type;
    // The interval in units of the type: 3 with a daily rule is every third day.
    int number;
    // Above 0, the next to-do comes this many days after completion instead of by the rule's own
    // dates; 0 switches that off.
    int regenerate;
    TRepeatEndType endType;
    int occurrences;
    // Timed to-dos get a start and an end; the others have only a whole-date due date.
    bool timed;
    // The day of the next to-do counted from the rule's start (or from today when regenerating);
    // -1: no next to-do.
    int nextDay;
    // Whether the next to-do carries the rule on; the last occurrence does not.
    bool nextRepeats;
};

TEST_F(ToDos, CompletingARepeatingToDoMakesTheNextOne)
{
    // 2031-05-05 is a Monday.
    const TDateTime monday = EncodeDate(2031, 5, 5);
    ASSERT_EQ(qrvl::DateOf(monday).dayOfWeek(), 1);
    // The real date is used because regeneration counts from the day of completion, which this
    // test does not fix.
    const TDateTime today = std::floor(NowDateTime());
    // Monthly gives 31 because 5 May to 5 June is 31 days. With two occurrences the completed
    // to-do was the first, so the next is the last and stops repeating; with none left, no to-do
    // is made. The -2 stands for two days after today.
    const RepeatCase cases[] = {
        {"every third day", rtDaily, 3, 0, retNoEnd, 0, true, 3, true},
        {"weekly on its weekday", rtWeekly, 1, 0, retNoEnd, 0, true, 7, true},
        {"monthly", rtMonthly1, 1, 0, retNoEnd, 0, true, 31, true},
        {"due dates only", rtDaily, 2, 0, retNoEnd, 0, false, 2, true},
        {"two days after completion", rtDaily, 1, 2, retNoEnd, 0, true, -2, true},
        {"the last of two occurrences", rtDaily, 1, 0, retOccurrence, 2, true, 1, false},
        {"no occurrence left", rtDaily, 1, 0, retOccurrence, 0, true, -1, false},
    };
    for (const RepeatCase &c : cases) {
        // The rounds share one database, and the counts below hold only when earlier to-dos are
        // gone.
        fresh->ExecWriteSQL(1, QStringLiteral("delete from ToDos"), false);
        TToDoList list(fresh.get(), false);
        TToDo *item = add(list, QString::fromLatin1(c.name));
        if (c.timed) {
            item->SetStartTime(monday + EncodeTime(10, 0));
            item->SetEndTime(monday + EncodeTime(11, 30));
        } else {
            item->SetDueDate(monday);
        }
        TReminder *reminder = item->Reminders().AddNew();
        reminder->SetTime(monday + EncodeTime(9, 0));
        TToDoRepeatInfo &rule = item->RepeatInfo();
        rule.SetStartDate(monday);
        rule.SetRepeatType(c.type);
        rule.SetNumber(quint8(c.number));
        // No end type is set in this branch, so setting the count has to make the rule end by
        // occurrences.
        if (c.endType == retOccurrence)
            rule.SetOccurCount(c.occurrences);
        else
            rule.SetRepeatEndType(c.endType);
        rule.SetRegenerate(c.regenerate);
        TToDo *sub = add(list, QStringLiteral("sub"), item);
        list.Store(false);
        ASSERT_TRUE(ItemHasRecurrence(*fresh, item->idItem())) << c.name;

        // Completion is set on a freshly loaded copy, so the rule, the reminder and the sub-to-do
        // have to come from their rows.
        TToDoList again(fresh.get(), false);
        again.LoadList(item->idList());
        auto *loaded = static_cast<TToDo *>(again.FindItem(item->idItem()));
        ASSERT_NE(loaded, nullptr) << c.name;
        loaded->SetCompletion(100);
        again.Store(false);

        // The rule leaves the completed to-do; otherwise completing it again would make a second
        // next one.
        EXPECT_FALSE(ItemHasRecurrence(*fresh, item->idItem())) << c.name << ": the completed one stops";
        TToDoList after(fresh.get(), false);
        after.LoadList(item->idList());
        TToDo *next = nullptr;
        // The completed original stands at 100, so it is passed over; the title check below
        // confirms that the one found is the next occurrence.
        for (int i = 0; i < after.Count(); ++i)
            if (after.Get(i)->Completion() != 100)
                next = after.Get(i);
        if (c.nextDay == -1) {
            // Just the completed to-do and its sub-to-do remain.
            EXPECT_EQ(after.Count(), 2) << c.name;
            EXPECT_EQ(next, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(next, nullptr) << c.name;
        ASSERT_EQ(after.Count(), 3) << c.name;
        // Subtracting a negative offset adds it: -2 gives today plus 2. Other offsets count from
        // the rule's start.
        const TDateTime day = c.nextDay < 0 ? today - c.nextDay : monday + c.nextDay;
        if (c.timed) {
            EXPECT_DOUBLE_EQ(next->StartTime(), day + EncodeTime(10, 0)) << c.name;
            EXPECT_DOUBLE_EQ(next->EndTime(), day + EncodeTime(11, 30)) << c.name;
        } else {
            EXPECT_DOUBLE_EQ(next->DueDate(), day) << c.name;
        }
        EXPECT_EQ(next->Title(), QString::fromLatin1(c.name));
        // The next to-do starts untracked and does not take over the 100.
        EXPECT_EQ(next->Completion(), -1) << c.name;
        EXPECT_EQ(ItemHasRecurrence(*fresh, next->idItem()), c.nextRepeats) << c.name;
        auto *movedSub = after.FindItem(sub->idItem());
        ASSERT_NE(movedSub, nullptr);
        EXPECT_EQ(movedSub->idParent(), next->idItem()) << c.name << ": the sub-to-do moves on";
        TReminderList reminders(next);
        reminders.Load(*fresh, next->idItem(), true);
        ASSERT_EQ(reminders.Count(), 1) << c.name;
        // The reminder was set for 09:00. A timed to-do starts at 10:00, an hour later; a due date
        // ends at the following midnight, 15 hours later.
        const TDateTime lead = c.timed ? EncodeTime(1, 0) : EncodeTime(15, 0);
        // Adding fractions of days rounds, so a difference of up to a millionth of a day, under a
        // tenth of a second, is accepted.
        EXPECT_NEAR(reminders.Get(0)->Time(), day + (c.timed ? EncodeTime(10, 0) : 1) - lead, 1e-6)
            << c.name << ": the reminder keeps its lead";
    }
}

TEST_F(ToDos, ABlockingListMakesNoNextOccurrence)
{
    TToDoList list(fresh.get(), false);
    TToDo *item = add(list, QStringLiteral("weekly"));
    item->SetDueDate(March10);
    item->RepeatInfo().SetStartDate(March10);
    item->RepeatInfo().SetRepeatType(rtWeekly);
    list.Store(false);
    // Blocking starts after the rule is stored and before completion, so it is the completion
    // alone that is affected.
    list.SetBlockRepeat(true);
    item->SetCompletion(100);
    list.Store(false);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(liveCount(item->idList()), 1);
    // No next to-do took the rule over, so it stays with the completed one.
    EXPECT_TRUE(ItemHasRecurrence(*fresh, item->idItem()));
}

// --- templates ---

struct TemplateCase
{
    const char *name;
    QStringList lines;
    TDateTime start; // minutes-free: offsets from today
    TDateTime end;
    QList<TDateTime> reminders;
};

TEST_F(ToDos, TemplatesSetTimesAndRemindersFromToday)
{
    const TDateTime today = March10;
    // Templates hold times of day only, and the date they are placed on comes from this clock.
    RepeatEnvironment().Today = [=] { return today; };
    const auto at = [](int h, int m = 0) { return EncodeTime(h, m); };
    // Times are minutes after midnight: 540 is 09:00, and a duration of 60 ends it at 10:00.
    // EndTime counts only without a StartTime. Reminders are minutes before the time, so 600 less
    // 15 is 09:45; as Reminder2 is missing, Reminder3 is never reached.
    const TemplateCase cases[] = {
        {"start and duration", {"StartTime=540", "Duration=60"}, today + at(9), today + at(10), {}},
        {"a whole day", {"StartTime=0", "Duration=1440"}, today, today + 1, {}},
        {"due only", {"EndTime=1020"}, 0, today + at(17), {}},
        {"end ignored with a start", {"StartTime=600", "EndTime=1020"}, today + at(10), 0, {}},
        {"reminders run until the first missing key",
         {"StartTime=600", "Reminder=15", "Reminder1=60", "Reminder3=5"},
         today + at(10),
         0,
         {today + at(9, 45), today + at(9)}},
        {"reminders need a time", {"Reminder=15"}, 0, 0, {}},
    };
    for (const TemplateCase &c : cases) {
        TToDoList list(fresh.get(), false);
        TToDo *item = add(list, QStringLiteral("before"));
        // The to-do starts with a time and a reminder of its own, so the cases also show that a
        // template clears what it does not name.
        item->SetStartTime(today - 3);
        item->Reminders().AddNew()->SetTime(today - 4);
        TTemplateList templates(fresh.get());
        TTemplate *t = templates.AddNew();
        t->SetText(c.lines);
        item->Assign(*t);
        EXPECT_DOUBLE_EQ(item->StartTime(), c.start) << c.name;
        EXPECT_DOUBLE_EQ(item->EndTime(), c.end) << c.name;
        EXPECT_TRUE(item->Title().isEmpty()) << c.name;
        ASSERT_EQ(item->Reminders().Count(), c.reminders.size()) << c.name;
        for (int i = 0; i < c.reminders.size(); ++i)
            EXPECT_NEAR(item->Reminders().Get(i)->Time(), c.reminders[i], 1e-6) << c.name;
    }
}

TEST_F(ToDos, TemplatesFillTextStatusAndRule)
{
    TToDoList list(fresh.get(), false);
    TToDo *item = add(list, QStringLiteral("before"));
    // Set to something other than the default to tell two outcomes apart: an invalid status in the
    // template leaves this one, while the priority, which the template does not name, goes back to
    // 0.
    item->SetStatus(isPrivate);
    item->SetPriority(2);
    TTemplateList templates(fresh.get());
    TTemplate *t = templates.AddNew();
    t->SetText({QStringLiteral("title=Water plants"), QStringLiteral("Text=a<br>b"),
                QStringLiteral("Status=2"), QStringLiteral("Completion=x"), QStringLiteral("Floating=TRUE"),
                QStringLiteral("EndTime=600"), QStringLiteral("RepeatInfo.RepeatType=1"),
                QStringLiteral("RepeatInfo.StartDate=62000"), QStringLiteral("RepeatInfo.RepeatEndType=2"),
                QStringLiteral("RepeatInfo.Number=2"), QStringLiteral("RepeatInfo.WeekMask=5"),
                QStringLiteral("Tags=garden")});
    item->Assign(*t);
    EXPECT_EQ(item->Title(), QStringLiteral("Water plants")) << "keys are matched in any case";
    // The line break tag in the template becomes a carriage return and line feed.
    EXPECT_EQ(item->Text(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(item->Status(), isPrivate) << "status 2 is no status";
    EXPECT_EQ(item->Priority(), 0);
    EXPECT_EQ(item->Completion(), -1) << "no number gives the default";
    EXPECT_TRUE(item->Floating());
    EXPECT_EQ(item->RepeatInfo().RepeatType(), rtWeekly);
    EXPECT_DOUBLE_EQ(item->RepeatInfo().StartDate(), 62000);
    EXPECT_EQ(item->RepeatInfo().RepeatEndType(), retNoEnd);
    EXPECT_EQ(item->RepeatInfo().Number(), 2);
    EXPECT_EQ(item->RepeatInfo().WeekMask(), 5);
    EXPECT_EQ(item->Tags(), QStringLiteral("garden"));
}

// --- purge ---

TEST_F(ToDos, PurgeRemovesWhatWasCompletedLongEnoughAgo)
{
    // Both ways of purging are tried: moving to the trash and deleting for good.
    for (bool trash : {true, false}) {
        ItemModelSettings().TrashEnabled = trash;
        // The limit lies between the two completed to-dos, 6 and 8 days old, so exactly one is
        // due.
        ToDoSettings().DeleteCompletedDaysAfter = 7;
        TToDoList list(fresh.get(), false);
        TToDo *recent = add(list, QStringLiteral("six days"));
        TToDo *old = add(list, QStringLiteral("eight days"));
        TToDo *open = add(list, QStringLiteral("open"));
        open->SetCompletion(50);
        recent->SetCompletion(100);
        // The completion time is moved back after SetCompletion, so the age under test is the one
        // that gets stored.
        recent->SetCompleted(NowDateTime() - 6);
        old->SetCompletion(100);
        old->SetCompleted(NowDateTime() - 8);
        list.Store(false);

        // The call gives true with the trash on and false with it off, though the old to-do goes
        // in both cases; false therefore does not mean that nothing was removed.
        EXPECT_EQ(PurgeCompletedToDos(fresh.get(), false), trash) << "trash " << trash;
        EXPECT_EQ(status(recent->idItem()), 0) << "trash " << trash;
        EXPECT_EQ(status(open->idItem()), 0) << "trash " << trash;
        EXPECT_EQ(status(old->idItem()), trash ? 1 : -1) << "trash " << trash;

        // A limit of -1 switches the purge off, and the call then reports false.
        ToDoSettings().DeleteCompletedDaysAfter = -1;
        EXPECT_FALSE(PurgeCompletedToDos(fresh.get(), false));
        // Clears the to-dos still live, so the second round does not start with those of the
        // first.
        DeleteToDosByIDs(fresh.get(), QStringLiteral("%1,%2").arg(recent->idItem()).arg(open->idItem()),
                         false);
    }
}

} // namespace
