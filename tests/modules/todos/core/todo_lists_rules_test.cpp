// The to-do window's lists pane against a database made from the schema script: its rows, counts,
// commands, renaming, order, deleting and the drop of to-dos on a list.

#include "modules/todos/core/todo_lists_rules.h"

#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include "items/core/accounts.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/core/sync_profiles.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <gtest/gtest.h>

#include <map>

// Inside the pane's namespace rather than a using-directive: the test files share one translation
// unit in the unity build.
namespace ToDoListsPane {
namespace {

// Drives the lists pane's rules without a window. The helpers write accounts, lists and to-dos to
// the database through list objects of their own, and a test then loads a separate set, so what it
// sees has passed through storage. The expected results are compared as short texts: rowsText
// writes out the rows of a fill and orderText the accounts with their lists. SetUp leaves the list
// table empty, so the rows a test expects are just the ones it made.
class ToDoListsPaneTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // The setting outlives a single test, so its old value is kept here and put back in
        // TearDown. With the trash on, a plain delete leaves a to-do with Status 1, which the
        // deleting test counts on.
        savedTrash = ItemModelSettings().TrashEnabled;
        ItemModelSettings().TrashEnabled = true;
        // The schema's own lists would show among the test's.
        TToDoListInfoList lists(fresh.get());
        lists.Load();
        // GetID names the lists loaded just before, so without the Load there would be nothing to
        // delete. The test of a database without lists also starts from this emptied table.
        lists.DeleteItems(lists.GetID(), false, false);
    }
    void TearDown() override
    {
        // Put back before the base class tears down, so a later test doesn't inherit the
        // switched-on trash.
        ItemModelSettings().TrashEnabled = savedTrash;
        FreshDatabaseTest::TearDown();
    }

    // The caller picks the number, which lets a test give an account the same id as a list. That
    // is the very clash the count and delete tests look for.
    qint32 account(qint32 id, const QString &name, bool collapsed = false)
    {
        TAccountList accounts(fresh.get(), itToDo);
        TAccount *a = accounts.AddNew();
        a->SetidAccount(id);
        a->SetName(name);
        a->SetCollapsed(collapsed);
        a->Store(false);
        return id;
    }
    // Accounts made within one clock tick would come back in no fixed order.
    void orderAccounts(const QList<qint32> &order)
    {
        // The position in `order` becomes the account's index: {7, 1, 8} gives account 7 index 0
        // and account 1 index 1. Every id must already be stored, because the result of
        // FindAccount is used without a null check.
        TAccountList accounts(fresh.get(), itToDo);
        accounts.Load();
        for (int i = 0; i < order.size(); ++i)
            accounts.FindAccount(order[i])->SetIndex(i);
        accounts.StoreIndex();
    }
    // The account id isn't checked, so a list can be put under an account that doesn't exist, as
    // "Orphan" is with account 9.
    qint32 list(const QString &name, qint32 idAccount, bool readOnly = false, bool priv = false)
    {
        TToDoListInfoList lists(fresh.get());
        lists.Load();
        TTreeInfo *l = lists.AddNew();
        l->SetName(name);
        l->SetidAccount(idAccount);
        if (priv)
            l->SetStatus(isPrivate);
        if (readOnly)
            l->SetStatusReadOnly(true);
        l->Store(false);
        // listKey looks lists up here by name. A second list of the same name would replace the
        // first entry, so names must differ within a test.
        ids[name] = qint32(l->idTree());
        return qint32(l->idTree());
    }
    qint64 todo(qint32 idList, const QString &title, bool readOnly = false)
    {
        TToDoList todos(fresh.get(), false);
        TToDo *t = todos.AddNew();
        t->SetTitle(title);
        t->SetidList(idList);
        if (readOnly)
            t->SetStatusReadOnly(true);
        todos.Store(false);
        return t->idItem();
    }
    // Counts Status 0 only, so a to-do in the trash no longer belongs to the list's number.
    int liveIn(qint32 idList)
    {
        return fresh->ReadFieldAsInteger(
            QStringLiteral("select count(*) from ToDos where Status=0 and idList=:P0"), idList);
    }
    // -1 gone, 0 live, 1 in the trash.
    int status(qint64 idToDo)
    {
        // Nothing here turns a missing row into -1: that is the value ReadFieldAsInteger gives
        // when the query finds no row.
        return fresh->ReadFieldAsInteger(QStringLiteral("select Status from ToDos where idToDo=:P0"), idToDo);
    }

    // "[7-]" an account row (folded), a list by its name, "+" the add row.
    static QString rowsText(const TListsFill &fill)
    {
        QStringList parts;
        for (const TListsRow &row : fill.Rows) {
            switch (row.Kind) {
            case TRowKind::Account:
                // A fold mark doesn't mean the lists are missing: a folded account still has its
                // list rows in the fill, as in "[7-] Reports". Folding is a state of the row, not
                // a filter.
                parts << QStringLiteral("[%1%2]")
                             .arg(row.idAccount())
                             .arg(row.Expanded ? QString() : QStringLiteral("-"));
                break;
            case TRowKind::List:
                parts << row.List->Name();
                break;
            case TRowKind::AddRow:
                parts << QStringLiteral("+");
                break;
            }
        }
        return parts.join(u' ');
    }
    // "1:A,B 5:C": each account of the order with its lists.
    static QString orderText(const TPaneOrder &order)
    {
        QStringList parts;
        for (const TPaneAccount &a : order) {
            QStringList names;
            for (TTreeInfo *l : a.Containers) {
                names << l->Name();
                // A list has to carry the id of the account it stands under. A move that changed
                // only the pane's order and left the list's own account alone would give the right
                // text, but fail here.
                EXPECT_EQ(l->idAccount(), a.Account->idAccount()) << l->Name().toStdString();
            }
            parts << QStringLiteral("%1:%2").arg(a.Account->idAccount()).arg(names.join(u','));
        }
        return parts.join(u' ');
    }
    // `at` throws for a name that was never made, so a typo in a case table stops the test instead
    // of quietly yielding id 0.
    TRowKey listKey(const char *name) { return {TRowKind::List, ids.at(QString::fromLatin1(name))}; }
    static TRowKey accountKey(qint32 id) { return {TRowKind::Account, id}; }

    std::map<QString, qint32> ids;
    bool savedTrash = true;
};

// Account 8 has no lists and "Orphan" names an account that isn't there. Neither may show up in
// any of the row texts below.
TEST_F(ToDoListsPaneTest, FillGroupsShownListsUnderTheirAccountsAndChoosesTheRows)
{
    account(7, QStringLiteral("Work"), true);
    account(8, QStringLiteral("Empty"));
    // Account 7 goes before account 1, so the first list in the pane is Reports, not the Home list
    // that was made first.
    orderAccounts({7, 1, 8});
    list(QStringLiteral("Home"), 1);
    list(QStringLiteral("Shop"), 1, false, true);
    list(QStringLiteral("Reports"), 7);
    list(QStringLiteral("Orphan"), 9);
    // A null pointer to hits means no search is on, while an empty set means a search that found
    // nothing. The second leaves only the add row, as the case "no hit at all" shows.
    const QSet<qint64> onlyHome{ids["Home"]};
    const QSet<qint64> none;

    const struct
    {
        const char *name;
        bool hidePrivate;
        const QSet<qint64> *hits;
        // Rows to select again after a refill. They win over focusedBefore: with account 1 and
        // Shop wanted and Reports focused before, the selection is rows 2 and 4 and the focus goes
        // to row 2, the upper one.
        QList<TRowKey> wanted;
        qint64 focusedBefore;
        bool allLists;
        QString rows;
        // Indexes into the fill's rows, account rows included. In "[7-] Reports [1] Home Shop +"
        // Reports is 1, Home 3 and Shop 4. With nothing wanted and no earlier focus, the first
        // list is taken, so row 1 and not the account at row 0.
        QList<int> selected;
        int focused;
        // Has a value even when no row is focused: the first account's id if there is one (7 in
        // the all-lists case), else LocalAccountID (when only the add row is left).
        qint32 focusedAccount;
    } cases[] = {
        {"first list chosen", false, nullptr, {}, 0, false, "[7-] Reports [1] Home Shop +", {1}, 1, 7},
        {"private hidden", true, nullptr, {}, 0, false, "[7-] Reports [1] Home +", {1}, 1, 7},
        {"search hits only", false, &onlyHome, {}, 0, false, "[1] Home +", {1}, 1, 1},
        {"no hit at all", false, &none, {}, 0, false, "+", {}, -1, LocalAccountID},
        {"wanted rows in the user's order",
         false,
         nullptr,
         {accountKey(1), listKey("Shop")},
         ids["Reports"],
         false,
         "[7-] Reports [1] Home Shop +",
         {2, 4},
         2,
         1},
        {"the list focused before",
         false,
         nullptr,
         {},
         ids["Home"],
         false,
         "[7-] Reports [1] Home Shop +",
         {3},
         3,
         1},
        {"a wanted list hidden by the search",
         false,
         &onlyHome,
         {listKey("Reports")},
         0,
         false,
         "[1] Home +",
         {1},
         1,
         1},
        {"all lists in one tree", false, nullptr, {}, 0, true, "[7-] Reports [1] Home Shop +", {}, -1, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TAccountList accounts(fresh.get(), itToDo);
        TToDoListInfoList lists(fresh.get());
        // Loaded anew for each case, because hidePrivate is given to the load as well as to the
        // fill and the two must agree.
        LoadListsPaneData(accounts, lists, c.hidePrivate);
        TListsFillInput input;
        input.HidePrivate = c.hidePrivate;
        input.ListsWithHits = c.hits;
        input.Wanted.Rows = c.wanted;
        input.FocusedListBefore = c.focusedBefore;
        input.AllListsView = c.allLists;
        const TListsFill fill = FillListsPane(accounts, lists, input);
        EXPECT_EQ(rowsText(fill), c.rows);
        EXPECT_EQ(fill.Selected, c.selected);
        EXPECT_EQ(fill.Focused, c.focused);
        EXPECT_EQ(fill.FocusedAccountID(), c.focusedAccount);
        // Whatever the filter or view, the add row comes last, even when it is the only row.
        EXPECT_EQ(fill.Rows.back().KindByte(), AddRowKind);
    }

    EnglishTexts english;
    TAccountList accounts(fresh.get(), itToDo);
    TToDoListInfoList lists(fresh.get());
    LoadListsPaneData(accounts, lists, false);
    const TListsFill fill = FillListsPane(accounts, lists, {});
    EXPECT_EQ(RowText(fill.Rows[0]), QStringLiteral("Work"));
    EXPECT_EQ(RowText(fill.Rows[1]), QStringLiteral("Reports"));
    EXPECT_EQ(RowText(fill.Rows.back()), QStringLiteral(" +  New list"));
}

// SetUp has removed every list, so the load itself must create one and store it. The pane then
// never opens without a list to put to-dos in.
TEST_F(ToDoListsPaneTest, ADatabaseWithoutListsGetsOneAndNewListsWaitForTheirDialog)
{
    TAccountList accounts(fresh.get(), itToDo);
    TToDoListInfoList lists(fresh.get());
    LoadListsPaneData(accounts, lists, false);
    ASSERT_EQ(lists.Count(), 1);
    // Reads through a list object of its own, so it tells what is in the database and not what
    // `lists` holds in memory.
    const auto storedIDs = [this] {
        TToDoListInfoList stored(fresh.get());
        stored.Load();
        return stored.GetID();
    };
    // With a single list the id text is just its number; a second stored list would make the two
    // differ.
    EXPECT_EQ(storedIDs(), QString::number(lists.Items(0)->idTree()));

    account(4, QStringLiteral("Four"));
    // The new list exists only in `lists` until its dialog is accepted. That is why the count
    // rises to 2 and falls back to 1 on discarding, while the stored ids stay the same throughout.
    TTreeInfo *added = AddNewList(lists, 4);
    EXPECT_EQ(lists.Count(), 2);
    EXPECT_EQ(added->idAccount(), 4);
    EXPECT_FALSE(added->Name().isEmpty());
    EXPECT_NE(added->Name(), lists.Items(0)->Name());
    DiscardNewList(lists, added);
    EXPECT_EQ(lists.Count(), 1);
    EXPECT_EQ(storedIDs(), QString::number(lists.Items(0)->idTree())) << "a cancelled list was never stored";

    // Folding is the user's and survives a refill.
    accounts.Load();
    StoreAccountFolded(*accounts.FindAccount(LocalAccountID), true);
    TAccountList again(fresh.get(), itToDo);
    LoadListsPaneData(again, lists, false);
    // Only the first five characters, "[1-] ", are compared. They hold the fold mark, read back
    // into a new account list, and leave out the list name, which the program chose.
    EXPECT_EQ(rowsText(FillListsPane(again, lists, {})).left(5), QStringLiteral("[1-] "));

    EXPECT_FALSE(RowFocusable(TListsRow{}));
    const struct
    {
        int viewMode, wantedMode;
        bool changed;
    } focus[] = {{0, 0, false}, {1, 1, false}, {2, 1, true}, {3, 3, false}};
    for (const auto &f : focus) {
        // Focusing a list moves view mode 2 to 1 and reports the change; modes 0, 1 and 3 stay as
        // they are. FilterType comes back as -1 for each of them.
        const TListFocusEffects e = ListFocusEffects(f.viewMode);
        EXPECT_EQ(e.FilterType, -1);
        EXPECT_EQ(e.ViewMode, f.wantedMode) << f.viewMode;
        EXPECT_EQ(e.ViewModeChanged, f.changed) << f.viewMode;
    }
}

// All counts read at once agree with the counts read row by row, keep an account and a list of the
// same number apart, and are read again only after a clear.
TEST_F(ToDoListsPaneTest, AllCountsAtOnceMatchTheCountsOfEachRow)
{
    const qint32 shared = list(QStringLiteral("Left"), 1);
    // The account takes the number of the list "Left". That list holds 2 to-dos and the account
    // holds 3, through "Right", so a cache keyed by the number alone would answer one of them
    // wrongly.
    account(shared, QStringLiteral("Twin"));
    orderAccounts({1, shared});
    const qint32 right = list(QStringLiteral("Right"), shared);
    const qint32 idle = list(QStringLiteral("Idle"), 1);
    for (int i = 0; i < 2; ++i)
        todo(shared, QStringLiteral("left %1").arg(i));
    for (int i = 0; i < 3; ++i)
        todo(right, QStringLiteral("right %1").arg(i));

    int reads = 0;
    const TListCounts::TAllCounter all = TListCounts::DatabaseAllCounter(*fresh);
    // Wraps the real reader to count how often the database is read. The cache is meant to call it
    // on the first Count and again only after Clear.
    TListCounts counts(TListCounts::TAllCounter([&] {
        ++reads;
        return all();
    }));
    const TListCounts::TCounter each = TListCounts::DatabaseCounter(*fresh);
    // "Idle" holds nothing, yet asking for it may not start another read: the check of `reads`
    // after the loop covers that row too. Account 1 gets 2, the sum of "Left" and "Idle".
    for (const TRowKey &key : {TRowKey{TRowKind::List, shared}, TRowKey{TRowKind::List, right},
                               TRowKey{TRowKind::List, idle}, accountKey(shared), accountKey(1)})
        EXPECT_EQ(counts.Count(key), each(key)) << int(key.Kind) << " " << key.ID;
    EXPECT_EQ(counts.Count({TRowKind::List, shared}), 2);
    EXPECT_EQ(counts.Count(accountKey(shared)), 3);
    EXPECT_EQ(reads, 1) << "one read fills every row";

    todo(idle, QStringLiteral("late"));
    EXPECT_EQ(counts.Count({TRowKind::List, idle}), 0) << "still cached";
    counts.Clear();
    EXPECT_EQ(counts.Count({TRowKind::List, idle}), 1);
    EXPECT_EQ(reads, 2);
}

// An account and a list of the same number have counts of their own.
TEST_F(ToDoListsPaneTest, CountsOfAnAccountAndAListOfTheSameIdStayApart)
{
    const qint32 shared = list(QStringLiteral("Left"), 1);
    account(shared, QStringLiteral("Twin"));
    orderAccounts({1, shared});
    const qint32 right = list(QStringLiteral("Right"), shared);
    list(QStringLiteral("Idle"), 1);
    for (int i = 0; i < 2; ++i)
        todo(shared, QStringLiteral("left %1").arg(i));
    for (int i = 0; i < 3; ++i)
        todo(right, QStringLiteral("right %1").arg(i));

    int asked = 0;
    const TListCounts::TCounter fromDatabase = TListCounts::DatabaseCounter(*fresh);
    // This counter is asked for one row at a time, so `asked` grows with each row that isn't
    // cached yet.
    const auto counter = [&](const TRowKey &key) {
        ++asked;
        return fromDatabase(key);
    };
    // Both orders are tried because the first answer is the one a mixed-up cache would hand out
    // for the other kind: 3 for the list when the account came first, 2 for the account when the
    // list did.
    for (bool accountFirst : {true, false}) {
        SCOPED_TRACE(accountFirst ? "account first" : "list first");
        TListCounts counts(counter);
        if (accountFirst)
            EXPECT_EQ(counts.Count(accountKey(shared)), 3);
        EXPECT_EQ(counts.Count({TRowKind::List, shared}), 2);
        EXPECT_EQ(counts.Count(accountKey(shared)), 3);
    }

    TAccountList accounts(fresh.get(), itToDo);
    TToDoListInfoList lists(fresh.get());
    LoadListsPaneData(accounts, lists, false);
    const TListsFill fill = FillListsPane(accounts, lists, {});
    ASSERT_EQ(rowsText(fill), QStringLiteral("[1] Left Idle [%1] Right +").arg(shared));
    TListCounts counts(counter);
    asked = 0;
    // One text per row of "[1] Left Idle [n] Right +". A count of zero is shown as an empty text,
    // so Idle looks like the add row here, though Idle is asked and the add row isn't.
    const QStringList shown{QStringLiteral("2"), QStringLiteral("2"), QString(),
                            QStringLiteral("3"), QStringLiteral("3"), QString()};
    for (size_t r = 0; r < fill.Rows.size(); ++r)
        EXPECT_EQ(CountText(counts, fill.Rows[r], true), shown[int(r)]) << r;
    EXPECT_EQ(asked, 5) << "the add row asks nothing";
    for (const TListsRow &row : fill.Rows)
        CountText(counts, row, true);
    // The zero of Idle has to be cached like any other number. If zero were taken for "not known
    // yet", this second round would ask for it again.
    EXPECT_EQ(asked, 5) << "asked once per row until cleared";

    todo(shared, QStringLiteral("one more"));
    EXPECT_EQ(CountText(counts, fill.Rows[1], true), QStringLiteral("2")) << "still cached";
    counts.Clear();
    EXPECT_EQ(CountText(counts, fill.Rows[1], true), QStringLiteral("3"));
    // The cache is emptied first, so that a count that was wrongly looked up would have to go to
    // the counter and show in `asked`.
    counts.Clear();
    asked = 0;
    for (const TListsRow &row : fill.Rows)
        EXPECT_TRUE(CountText(counts, row, false).isEmpty());
    EXPECT_EQ(asked, 0) << "counts switched off ask nothing";
    EXPECT_TRUE(CountHint(false, true).isEmpty());
    EXPECT_TRUE(CountHint(true, false).isEmpty());
    EnglishTexts english;
    EXPECT_EQ(CountHint(true, true), QStringLiteral("The number of items it holds"));
}

// The rows are 0 for account 1, 1 for A, 2 for read-only B, 3 for account 5, 4 for C and 5 for the
// add row. The indexes in the cases below refer to these.
TEST_F(ToDoListsPaneTest, CommandsFollowTheFocusedRowAndTheSelection)
{
    account(5, QStringLiteral("Team"));
    orderAccounts({1, 5});
    list(QStringLiteral("A"), 1);
    list(QStringLiteral("B"), 1, true);
    list(QStringLiteral("C"), 5);
    TAccountList accounts(fresh.get(), itToDo);
    TToDoListInfoList lists(fresh.get());
    LoadListsPaneData(accounts, lists, false);
    // Not const, since each case puts its own focus and selection into this one fill.
    TListsFill fill = FillListsPane(accounts, lists, {});
    ASSERT_EQ(rowsText(fill), QStringLiteral("[1] A B [5] C +"));
    ASSERT_EQ(WritableListCount(lists), 2);

    const struct
    {
        const char *name;
        int focused;
        QList<int> selected;
        bool editing;
        // Passed in rather than counted from the lists, so "the last writable list" can be tried
        // with 1 while the database still holds two writable lists.
        int writable;
        // edit, colour, rename, up, down, delete
        const char *states;
    } cases[] = {
        {"writable list", 1, {1}, false, 2, "ECR-DX"},
        {"read-only list", 2, {2}, false, 2, "E--U--"},
        {"two rows chosen", 1, {1, 4}, false, 2, "-----X"},
        {"while renaming", 1, {1}, true, 2, "ECR-D-"},
        {"the last writable list", 4, {4}, false, 1, "ECR---"},
        {"account 1", 0, {0}, false, 2, "----D-"},
        {"another account: the add row is no sibling", 3, {3}, false, 2, "--RU--"},
        {"nothing focused", -1, {}, false, 2, "------"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fill.Focused = c.focused;
        fill.Selected = c.selected;
        const TListMenuStates s = ListMenuStates(fill);
        QString got;
        got += s.Edit ? u'E' : u'-';
        got += s.Color ? u'C' : u'-';
        got += s.Rename ? u'R' : u'-';
        got += s.MoveUp ? u'U' : u'-';
        got += s.MoveDown ? u'D' : u'-';
        // Deleting is asked separately because it also depends on the open rename editor and on
        // how many writable lists are left, which the fill alone doesn't decide.
        got += ListDeleteEnabled(fill, c.editing, c.writable) ? u'X' : u'-';
        EXPECT_EQ(got, QString::fromLatin1(c.states));
    }
    EXPECT_FALSE(ListAddEnabled(2));
    EXPECT_TRUE(ListAddEnabled(1));

    const TListsRow *listRow = &fill.Rows[1];
    const TListsRow *accountRow = &fill.Rows[0];
    const struct
    {
        // A click less than 1000 after `last` is ignored before the row is looked at: 5000 - 4100
        // = 900 is ignored, 5000 - 4000 = 1000 counts. A `last` of -1 means there is nothing to
        // wait for, so 200 with -1 passes although the plain difference is only 201.
        qint64 now, last;
        bool onRow;
        const TListsRow *focused;
        TDblClickAction action;
    } clicks[] = {
        {5000, 4100, true, listRow, TDblClickAction::Ignore},
        {5000, 4100, false, nullptr, TDblClickAction::Ignore},
        {5000, 4000, true, listRow, TDblClickAction::EditList},
        {5000, -1, true, accountRow, TDblClickAction::Nothing},
        {200, -1, false, listRow, TDblClickAction::AddList},
    };
    for (const auto &c : clicks)
        EXPECT_EQ(ListsDblClickAction(c.now, c.last, c.onRow, c.focused), c.action) << c.now << " " << c.last;

    // Only a writable list takes to-dos. The null pointer stands for a place with no row and must
    // be refused without being read.
    EXPECT_TRUE(ToDosDropAllowed(listRow));
    EXPECT_FALSE(ToDosDropAllowed(&fill.Rows[2])) << "read-only list";
    EXPECT_FALSE(ToDosDropAllowed(accountRow));
    EXPECT_FALSE(ToDosDropAllowed(&fill.Rows.back()));
    EXPECT_FALSE(ToDosDropAllowed(nullptr));
}

TEST_F(ToDoListsPaneTest, RenamesAndColoursAreStoredWhereAllowed)
{
    account(5, QStringLiteral("Team"));
    orderAccounts({1, 5});
    list(QStringLiteral("Open"), 1);
    list(QStringLiteral("Locked"), 1, true);
    qint32 feed = 0;
    {
        TToDoListInfoList lists(fresh.get());
        lists.Load();
        // Makes a subscribed list together with its sync profile. The list is stored first,
        // because the profile points at it by id in its "TreeID=" parameter and the id must be
        // known by then.
        TTreeInfo *l = lists.AddNew();
        l->SetName(QStringLiteral("Feed"));
        l->SetidAccount(5);
        l->SetIsSubscription(true);
        l->Store(false);
        feed = qint32(l->idTree());
        TThreadParamList profiles(fresh.get());
        TThreadParam *p = profiles.AddNew();
        p->SetSyncType(stiCalFeed);
        p->SetName(QStringLiteral("Feed"));
        p->SetURL(QStringLiteral("https://feeds.example.org/feed"));
        p->Params().SetText(QStringLiteral("TreeID=%1").arg(feed));
        p->Store(false);
    }
    // The test relies on no list having this colour beforehand: for the locked list, its absence
    // is the proof that nothing was stored.
    constexpr qint32 Teal = 0x808000;

    TAccountList accounts(fresh.get(), itToDo);
    TToDoListInfoList lists(fresh.get());
    LoadListsPaneData(accounts, lists, false);
    const TListsFill fill = FillListsPane(accounts, lists, {});
    ASSERT_EQ(rowsText(fill), QStringLiteral("[1] Open Locked [5] Feed +"));

    const struct
    {
        int row;
        bool renamable;
        // Kept apart from `renamable` because the two differ for the feed: the pane offers no
        // renaming there, yet RenameRow and SetListColor still get through to storage.
        bool stored; // the new name and colour reach the database
    } cases[] = {
        {0, false, false}, // account 1 keeps the program's name
        {1, true, true},
        {2, false, false},
        {3, true, true},
        // A subscription is read-only here, yet its sync profile takes a name and colour.
        {4, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        const TListsRow &row = fill.Rows[size_t(c.row)];
        EXPECT_EQ(RowRenamable(row), c.renamable);
        // Taken before renaming, as it is the name that must still be stored when the change is
        // refused.
        const QString before = RowText(row);
        // Called for rows that can't be renamed too, so the refusal has to come from RenameRow
        // itself and not from a caller that checked RowRenamable first.
        RenameRow(*fresh, row, QStringLiteral("Renamed %1").arg(c.row));
        if (row.Kind == TRowKind::Account) {
            TAccountList stored(fresh.get(), itToDo);
            stored.Load();
            EXPECT_EQ(stored.FindAccount(row.idAccount())->Name(),
                      c.stored ? QStringLiteral("Renamed %1").arg(c.row) : before);
            continue;
        }
        // A subscription's new name reaches the window by a refill: colour the list as refilled.
        TToDoListInfoList refilled(fresh.get());
        refilled.Load(QString::number(row.idList()));
        ASSERT_EQ(refilled.Count(), 1);
        SetListColor(*fresh, *refilled.Items(0), Teal);
        TToDoListInfoList stored(fresh.get());
        stored.Load(QString::number(row.idList()));
        ASSERT_EQ(stored.Count(), 1);
        EXPECT_EQ(stored.Items(0)->Name(), c.stored ? QStringLiteral("Renamed %1").arg(c.row) : before);
        EXPECT_EQ(stored.Items(0)->Color() == Teal, c.stored);
    }
    // Only "Open" counts: the locked list and the subscription are both left out.
    EXPECT_EQ(WritableListCount(lists), 1);
}

// The cases change the order in memory and store nothing, so each one loads the same starting
// order again. Only the last part writes an order and reads it back.
TEST_F(ToDoListsPaneTest, RowsMoveAndDropAsThePaneAllows)
{
    account(5, QStringLiteral("Five"));
    account(6, QStringLiteral("Six"));
    orderAccounts({1, 5, 6});
    for (const char *name : {"A", "B", "C"})
        list(QString::fromLatin1(name), 1);
    list(QStringLiteral("D"), 5);
    list(QStringLiteral("E"), 6);
    const QString start = QStringLiteral("1:A,B,C 5:D 6:E");

    enum TOp { Up, Down, Drop, CopyDrop };
    const struct
    {
        const char *name;
        TOp op;
        QList<TRowKey> rows;
        // Target and position matter to the drops only; the up and down cases leave them at a
        // default. Dropped rows land in the order they are given, not in pane order: C and A below
        // D give "D,C,A".
        TRowKey target;
        TDropPos pos;
        QString result; // empty: refused, nothing changes
    } cases[] = {
        {"list up", Up, {listKey("B")}, {}, TDropPos::On, "1:B,A,C 5:D 6:E"},
        {"first list up", Up, {listKey("A")}, {}, TDropPos::On, ""},
        {"last list of an account down", Down, {listKey("C")}, {}, TDropPos::On, ""},
        {"account up", Up, {accountKey(6)}, {}, TDropPos::On, "1:A,B,C 6:E 5:D"},
        {"list on another account", Drop, {listKey("A")}, accountKey(5), TDropPos::On, "1:B,C 5:D,A 6:E"},
        {"lists above a list keep their order",
         Drop,
         {listKey("A"), listKey("C")},
         listKey("D"),
         TDropPos::Above,
         "1:B 5:A,C,D 6:E"},
        {"lists below a list keep their order",
         Drop,
         {listKey("C"), listKey("A")},
         listKey("D"),
         TDropPos::Below,
         "1:B 5:D,C,A 6:E"},
        {"within the account", Drop, {listKey("A")}, listKey("C"), TDropPos::Below, "1:B,C,A 5:D 6:E"},
        {"a copy lands, the list stays",
         CopyDrop,
         {listKey("A")},
         accountKey(6),
         TDropPos::On,
         "1:A,B,C 5:D 6:E,A"},
        {"accounts above an account",
         Drop,
         {accountKey(6), accountKey(1)},
         accountKey(5),
         TDropPos::Above,
         "6:E 1:A,B,C 5:D"},
        {"account on an account", Drop, {accountKey(5)}, accountKey(1), TDropPos::On, ""},
        {"account beside a list", Drop, {accountKey(5)}, listKey("A"), TDropPos::Below, ""},
        {"list beside an account", Drop, {listKey("A")}, accountKey(5), TDropPos::Above, ""},
        {"list on a list", Drop, {listKey("A")}, listKey("D"), TDropPos::On, ""},
        {"accounts and lists at once",
         Drop,
         {accountKey(5), listKey("A")},
         accountKey(1),
         TDropPos::Above,
         ""},
        {"a row on itself", Drop, {listKey("A")}, listKey("A"), TDropPos::Above, ""},
        {"on the add row", Drop, {listKey("A")}, {TRowKind::AddRow, 0}, TDropPos::Above, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TAccountList accounts(fresh.get(), itToDo);
        TToDoListInfoList lists(fresh.get());
        LoadListsPaneData(accounts, lists, false);
        // The order holds pointers to the accounts and lists loaded above, so both must outlive it
        // and can't be reloaded while it is in use.
        TPaneOrder order = PaneOrder(FillListsPane(accounts, lists, {}));
        ASSERT_EQ(orderText(order), start);
        const int listsBefore = lists.Count();
        bool done = false;
        switch (c.op) {
        case Up:
        case Down:
            // A list moves only among its account's lists, so C can't go down into account 5. An
            // account takes its lists along: 6 going up gives "6:E 5:D".
            done = MoveRow(order, c.rows.first(), c.op == Up ? -1 : 1);
            break;
        case Drop:
        case CopyDrop:
            // The answer given while dragging has to match what the drop then does, or the pointer
            // would promise a drop that is refused. It is asked first, because DropRows changes
            // the order.
            EXPECT_EQ(RowsDropAllowed(c.rows, c.target, c.pos), !c.result.isEmpty());
            done = DropRows(order, lists, c.rows, c.target, c.pos, c.op == CopyDrop);
            break;
        }
        EXPECT_EQ(done, !c.result.isEmpty());
        EXPECT_EQ(orderText(order), c.result.isEmpty() ? start : c.result);
        // A copy adds one list to `lists`; a move or a refused drop must leave the number alone.
        EXPECT_EQ(lists.Count(), listsBefore + (c.op == CopyDrop ? 1 : 0));
    }

    // Stored, the order comes back from the database.
    TAccountList accounts(fresh.get(), itToDo);
    TToDoListInfoList lists(fresh.get());
    LoadListsPaneData(accounts, lists, false);
    TPaneOrder order = PaneOrder(FillListsPane(accounts, lists, {}));
    // From "1:A,B,C 5:D 6:E", account 6 goes above 5, then C and A go above E, which leaves "1:B
    // 6:C,A,E 5:D". Copying D onto account 1 appends it there, and the five lists become six.
    ASSERT_TRUE(MoveRow(order, accountKey(6), -1));
    ASSERT_TRUE(DropRows(order, lists, {listKey("C"), listKey("A")}, listKey("E"), TDropPos::Above, false));
    ASSERT_TRUE(DropRows(order, lists, {listKey("D")}, accountKey(1), TDropPos::On, true));
    const QString moved = QStringLiteral("1:B,D 6:C,A,E 5:D");
    ASSERT_EQ(orderText(order), moved);
    StorePaneOrder(order, lists, accounts);

    TAccountList storedAccounts(fresh.get(), itToDo);
    TToDoListInfoList storedLists(fresh.get());
    LoadListsPaneData(storedAccounts, storedLists, false);
    EXPECT_EQ(orderText(PaneOrder(FillListsPane(storedAccounts, storedLists, {}))), moved);
    EXPECT_EQ(storedLists.Count(), 6);
}

TEST_F(ToDoListsPaneTest, DeletingTakesOnlyTheChosenWritableLists)
{
    const qint32 keep = list(QStringLiteral("Keep"), 1);
    // Choosing this account's row must not touch the list with the same number, so "Keep" and its
    // to-do are expected to survive.
    account(keep, QStringLiteral("Same number as Keep"));
    const qint32 trashed = list(QStringLiteral("Trashed"), 1);
    const qint32 locked = list(QStringLiteral("Locked"), 1, true);
    const qint32 gone = list(QStringLiteral("Gone"), 1);
    const qint64 inKeep = todo(keep, QStringLiteral("stays"));
    const qint64 inTrashed = todo(trashed, QStringLiteral("to the trash"));
    const qint64 inLocked = todo(locked, QStringLiteral("locked"));
    const qint64 inGone = todo(gone, QStringLiteral("for good"));

    TToDoListInfoList lists(fresh.get());
    lists.Load();
    TListsSelection chosen;
    // The locked list is chosen on purpose: it is part of the selection's ids, but
    // DeleteChosenLists has to pass over it and still delete the writable one beside it.
    chosen.Rows = {accountKey(keep), {TRowKind::List, trashed}, {TRowKind::List, locked}};
    EXPECT_EQ(chosen.ListIDsText(), QStringLiteral("%1,%2").arg(trashed).arg(locked));
    EXPECT_TRUE(chosen.HasAccount(keep));
    EXPECT_FALSE(chosen.HasList(keep)) << "the account row of the same number chooses no list";
    EXPECT_EQ(chosen.ListIDs(), (QSet<qint32>{trashed, locked}));
    EXPECT_EQ(chosen.AccountIDs(), QSet<qint32>{keep});
    // The last argument decides what becomes of the to-dos: false sends them to the trash (Status
    // 1), true removes their rows altogether.
    DeleteChosenLists(lists, chosen, false);
    TListsSelection goneOnly;
    goneOnly.Rows << TRowKey{TRowKind::List, gone};
    DeleteChosenLists(lists, goneOnly, true);

    TToDoListInfoList stored(fresh.get());
    stored.Load();
    QStringList names;
    for (int i = 0; i < stored.Count(); ++i)
        names << stored.Items(i)->Name();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Keep"), QStringLiteral("Locked")}));
    EXPECT_EQ(status(inKeep), 0);
    EXPECT_EQ(status(inTrashed), 1);
    EXPECT_EQ(status(inLocked), 0);
    EXPECT_EQ(status(inGone), -1) << "Shift deletes for good";

    EnglishTexts english;
    // The name check above fixes the positions: item 1 is "Locked" and item 0 is "Keep". The
    // read-only list gets a refusal to show, the other a question to confirm.
    const TDeleteQuestion refuse = ListDeleteQuestion(*stored.Items(1));
    EXPECT_TRUE(refuse.Refuse);
    EXPECT_EQ(refuse.Text, QStringLiteral("Some of the selected items are read-only. Nothing was deleted."));
    EXPECT_EQ(refuse.Title, QStringLiteral("Warning"));
    const TDeleteQuestion ask = ListDeleteQuestion(*stored.Items(0));
    EXPECT_FALSE(ask.Refuse);
    EXPECT_EQ(ask.Text, QStringLiteral("Delete it and everything it holds?"));
    EXPECT_EQ(ask.Title, QStringLiteral("Please confirm"));
}

TEST_F(ToDoListsPaneTest, DroppedToDosMoveOrCopyIntoTheList)
{
    const qint32 from = list(QStringLiteral("From"), 1);
    const qint32 to = list(QStringLiteral("To"), 1);
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        const qint64 free = todo(from, QStringLiteral("free"));
        const qint64 fixed = todo(from, QStringLiteral("fixed"), true);
        // The second pass runs on what the first left behind, so the counts are compared with
        // these and not with fixed numbers. Moving takes "From" from 2 to 1; the copy pass then
        // starts at 3 and stays there, while "To" goes from 1 to 2.
        const int fromBefore = liveIn(from), toBefore = liveIn(to);

        TToDoList loaded(fresh.get(), false);
        loaded.LoadAll();
        const QList<qint64> landed = DropToDosOnList(loaded, {free, fixed, 12345}, to, copy);
        ASSERT_EQ(landed.size(), 1) << "the read-only to-do and an unknown id stay out";
        // A moved to-do keeps its id, whereas a copy lands under a new one and the original stays
        // in its list.
        EXPECT_EQ(landed.first() == free, !copy);
        EXPECT_EQ(liveIn(from), fromBefore - (copy ? 0 : 1));
        EXPECT_EQ(liveIn(to), toBefore + 1);

        // Read back into a second list object, so the checks are on what was stored and not on the
        // items that DropToDosOnList changed in memory.
        TToDoList stored(fresh.get(), false);
        stored.LoadAll();
        auto *landedToDo = static_cast<TToDo *>(stored.FindItem(landed.first()));
        ASSERT_NE(landedToDo, nullptr);
        EXPECT_EQ(landedToDo->idList(), to);
        EXPECT_EQ(landedToDo->Title(), QStringLiteral("free"));
        EXPECT_EQ(static_cast<TToDo *>(stored.FindItem(fixed))->idList(), from);
        EXPECT_EQ(static_cast<TToDo *>(stored.FindItem(free))->idList(), copy ? from : to);
    }
}

TEST_F(ToDoListsPaneTest, SearchHitsAreFoundPerListInOnePass)
{
    // Nothing is stored here. The search works on the loaded to-dos and their list numbers alone,
    // so lists 1 to 3 needn't exist.
    TToDoList loaded(fresh.get(), false);
    const struct
    {
        qint32 list;
        const char *title;
    } todos[] = {{1, "x"}, {1, "hit a"}, {1, "hit b"}, {2, "x"}, {3, "hit c"}, {3, "x"}};
    for (const auto &t : todos) {
        TToDo *item = loaded.AddNew();
        item->SetTitle(QString::fromLatin1(t.title));
        item->SetidList(t.list);
    }
    QStringList asked;
    // Records each title the filter is asked about. List 1 is asked "x" and then "hit a", and "hit
    // b" is skipped; list 2 has only "x" and no hit; list 3 is settled by "hit c", so its "x" is
    // skipped.
    const QSet<qint64> hits = ListsWithSearchHits(loaded, [&](TToDo &t) {
        asked << t.Title();
        return t.Title().startsWith(QLatin1String("hit"));
    });
    EXPECT_EQ(hits, (QSet<qint64>{1, 3}));
    EXPECT_EQ(asked.join(u'|'), QStringLiteral("x|hit a|x|hit c")) << "a list with a hit is not asked again";
    // With no to-dos the result is empty, even under a filter that accepts everything.
    EXPECT_TRUE(ListsWithSearchHits(TToDoList(fresh.get(), false), [](TToDo &) { return true; }).isEmpty());
}

} // namespace
} // namespace ToDoListsPane
