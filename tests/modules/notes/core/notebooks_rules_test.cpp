// The notes window's notebooks pane against a database made from the schema script: its rows,
// counts, commands, renaming, colours, order, adding and deleting notebooks and the drop of notes
// on a notebook.

#include "modules/notes/core/notebooks_rules.h"

#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include "items/core/accounts.h"
#include "items/core/item_services.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <gtest/gtest.h>

#include <map>

// Inside the pane's namespace rather than a using-directive: the test files share one translation
// unit in the unity build.
namespace NotebooksPane {
namespace {

// Each test starts with the trash switched on and without notebooks. The helpers below store
// through short-lived lists of their own, so a list that a test loaded earlier does not see their
// rows until it is loaded again.
class NotebooksPaneTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // The setting lives outside the fixture and outlasts the test, so its value is kept here
        // and put back in TearDown. Without that, a later test would run with whatever this one
        // left behind.
        savedTrash = ItemModelSettings().TrashEnabled;
        ItemModelSettings().TrashEnabled = true;
        // The schema's own notebooks would show among the test's.
        TNoteTreeInfoList notebooks(fresh.get());
        notebooks.Load();
        // The second argument decides about the trash: false removes the notebooks for good, while
        // the tests below pass true to leave a note with Status 1.
        notebooks.DeleteItems(notebooks.GetID(), false, false);
    }
    void TearDown() override
    {
        ItemModelSettings().TrashEnabled = savedTrash;
        FreshDatabaseTest::TearDown();
    }

    // The caller chooses the number, which lets a test give an account the number of an existing
    // notebook. Account 1 is not made by the tests; it is already in the database and can be named
    // in orderAccounts straight away.
    qint32 account(qint32 id, const QString &name, bool collapsed = false)
    {
        TAccountList accounts(fresh.get(), itNote);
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
        TAccountList accounts(fresh.get(), itNote);
        accounts.Load();
        // Each number in the order must belong to a stored account, because the result of
        // FindAccount is used without a check. The order should name all accounts, since one left
        // out gets no place of its own here.
        for (int i = 0; i < order.size(); ++i)
            accounts.FindAccount(order[i])->SetIndex(i);
        accounts.StoreIndex();
    }
    qint32 notebook(const QString &name, qint32 idAccount, bool readOnly = false, bool priv = false)
    {
        TNoteTreeInfoList notebooks(fresh.get());
        // The stored notebooks are loaded before the new one is added, so it joins the full list.
        // The tests count on notebooks of one account coming back in the order they were made.
        notebooks.Load();
        TTreeInfo *n = notebooks.AddNew();
        n->SetName(name);
        n->SetidAccount(idAccount);
        if (priv)
            n->SetStatus(isPrivate);
        if (readOnly)
            n->SetStatusReadOnly(true);
        n->Store(false);
        // The number is remembered under the name for bookKey. A second notebook of the same name
        // would replace the first one's entry, so names must be unique within a test that uses
        // keys.
        ids[name] = qint32(n->idTree());
        return qint32(n->idTree());
    }
    qint64 note(qint32 idTree, const QString &title, qint64 idParent = 0, bool readOnly = false,
                const QStringList &pages = {})
    {
        TNoteList notes(fresh.get());
        TNote *n = notes.AddNew();
        n->SetTitle(title);
        n->SetidTree(idTree);
        n->SetidParent(idParent);
        for (const QString &text : pages) {
            // A page gets plain and formatted text, so a test can check that a copied note takes
            // both along.
            TNoteTab *page = n->Tabs().AddNew();
            page->SetText(text);
            page->SetFormatedText("{\\rtf1 " + text.toUtf8() + "}");
        }
        if (readOnly)
            n->SetStatusReadOnly(true);
        // The note belongs to the local list, so its number has to be read while the list is still
        // alive, and callers get the number instead of the note.
        notes.Store(false);
        return n->idItem();
    }
    int liveIn(qint32 idTree)
    {
        // The count is a statement of its own and uses none of the pane's counting code, so it can
        // serve as an independent check. Status=0 leaves out notes in the trash.
        return fresh->ReadFieldAsInteger(
            QStringLiteral("select count(*) from Notes where Status=0 and idNoteTree=:P0"), idTree);
    }
    // -1 gone, 0 live, 1 in the trash.
    int status(qint64 idNote)
    {
        return fresh->ReadFieldAsInteger(QStringLiteral("select Status from Notes where idNote=:P0"), idNote);
    }
    qint64 readField(const char *column, qint64 idNote)
    {
        // A bound parameter can stand for a value but not for a column, so the column name is put
        // into the text and the note number is bound.
        return fresh->ReadFieldAsInt64(
            QStringLiteral("select %1 from Notes where idNote=:P0").arg(QLatin1String(column)), idNote);
    }

    // "[7-]" an account row (folded), a notebook by its name, "+" the add row.
    static QString rowsText(const TNotebooksFill &fill)
    {
        QStringList parts;
        for (const TNotebooksRow &row : fill.Rows) {
            switch (row.Kind) {
            case TRowKind::Account:
                parts << QStringLiteral("[%1%2]")
                             .arg(row.idAccount())
                             .arg(row.Expanded ? QString() : QStringLiteral("-"));
                break;
            case TRowKind::Notebook:
                parts << row.Notebook->Name();
                break;
            case TRowKind::AddRow:
                parts << QStringLiteral("+");
                break;
            }
        }
        return parts.join(u' ');
    }
    // "1:A,B 5:C": each account of the order with its notebooks.
    static QString orderText(const TPaneOrder &order)
    {
        QStringList parts;
        for (const TPaneAccount &a : order) {
            QStringList names;
            for (TTreeInfo *n : a.Containers) {
                names << n->Name();
                // Every comparison of an order also checks that a notebook's own account agrees
                // with the account it is listed under. A move that changed the grouping but not
                // the notebook would fail here, even though the text looks right.
                EXPECT_EQ(n->idAccount(), a.Account->idAccount()) << n->Name().toStdString();
            }
            parts << QStringLiteral("%1:%2").arg(a.Account->idAccount()).arg(names.join(u','));
        }
        return parts.join(u' ');
    }
    // The rows of a fill point to the accounts and notebooks in the two lists. The caller
    // therefore owns the lists and must keep them alive and loaded for as long as it uses the
    // fill.
    TNotebooksFill loadFill(TAccountList &accounts, TNoteTreeInfoList &notebooks,
                            const TNotebooksFillInput &in = {})
    {
        LoadNotebooksPaneData(accounts, notebooks, in.HidePrivate);
        return FillNotebooksPane(accounts, notebooks, in);
    }
    QStringList storedNames()
    {
        // A new list is read from the database, so notebooks that exist merely in a test's own
        // list do not appear. An entry reads like "Home@1", the name followed by the account
        // number.
        TNoteTreeInfoList stored(fresh.get());
        stored.Load();
        QStringList names;
        for (int i = 0; i < stored.Count(); ++i)
            names << QStringLiteral("%1@%2").arg(stored.Items(i)->Name()).arg(stored.Items(i)->idAccount());
        return names;
    }
    // A name that notebook() has not made throws from at(), so a mistyped name ends the test
    // instead of giving a key with number 0. Tables that use keys must be set up after their
    // notebooks.
    TRowKey bookKey(const char *name) { return {TRowKind::Notebook, ids.at(QString::fromLatin1(name))}; }
    static TRowKey accountKey(qint32 id) { return {TRowKind::Account, id}; }

    std::map<QString, qint32> ids;
    bool savedTrash = true;
};

TEST_F(NotebooksPaneTest, FillGroupsShownNotebooksUnderTheirAccountsAndChoosesTheRows)
{
    // The account is made folded, and its notebook is still expected among the rows, as in "[7-]
    // Reports". Folding changes the account row's flag and not the list of rows.
    account(7, QStringLiteral("Work"), true);
    account(8, QStringLiteral("Empty"));
    orderAccounts({7, 1, 8});
    notebook(QStringLiteral("Home"), 1);
    notebook(QStringLiteral("Diary"), 1, false, true);
    notebook(QStringLiteral("Reports"), 7);
    // No account 9 exists, so this notebook has no group to stand in and is missing from all the
    // expected rows.
    notebook(QStringLiteral("Orphan"), 9);
    const QSet<qint64> onlyHome{ids["Home"]};
    // An empty set is not the same as no set. A null pointer means that no search is on and shows
    // every notebook, while an empty set is a search without hits and leaves just the add row.
    const QSet<qint64> none;

    const struct
    {
        const char *name;
        bool hidePrivate;
        const QSet<qint64> *hits;
        QList<TRowKey> wanted;
        qint64 focusedBefore;
        bool notebookMode;
        QString rows;
        // Positions count account rows as well. In "[7-] Reports [1] Home Diary +", account 1 is
        // row 2 and Diary is row 4, so wanting these two selects {2, 4} and focuses the first of
        // them. The notebook focused before counts when no row is wanted.
        QList<int> selected;
        int focused;
        // A focus of -1 still has to yield an account, because new notebooks need one. The table
        // expects 7, the first account in the pane, and LocalAccountID when the search leaves no
        // account at all.
        qint32 focusedAccount;
    } cases[] = {
        {"first notebook chosen", false, nullptr, {}, 0, true, "[7-] Reports [1] Home Diary +", {1}, 1, 7},
        {"private hidden", true, nullptr, {}, 0, true, "[7-] Reports [1] Home +", {1}, 1, 7},
        {"search hits only", false, &onlyHome, {}, 0, true, "[1] Home +", {1}, 1, 1},
        {"no hit at all", false, &none, {}, 0, true, "+", {}, -1, LocalAccountID},
        {"wanted rows in the user's order",
         false,
         nullptr,
         {accountKey(1), bookKey("Diary")},
         ids["Reports"],
         true,
         "[7-] Reports [1] Home Diary +",
         {2, 4},
         2,
         1},
        {"the notebook focused before",
         false,
         nullptr,
         {},
         ids["Home"],
         true,
         "[7-] Reports [1] Home Diary +",
         {3},
         3,
         1},
        {"a wanted notebook hidden by the search",
         false,
         &onlyHome,
         {bookKey("Reports")},
         0,
         true,
         "[1] Home +",
         {1},
         1,
         1},
        // An account row is chosen by the account's id, never by a notebook of the same number.
        {"a wanted account",
         false,
         nullptr,
         {accountKey(7)},
         0,
         true,
         "[7-] Reports [1] Home Diary +",
         {0},
         0,
         7},
        {"a quick filter chooses nothing",
         false,
         nullptr,
         {},
         0,
         false,
         "[7-] Reports [1] Home Diary +",
         {},
         -1,
         7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case loads lists of its own, so no choice or hidden row from the case before can
        // carry over.
        TAccountList accounts(fresh.get(), itNote);
        TNoteTreeInfoList notebooks(fresh.get());
        TNotebooksFillInput input;
        input.HidePrivate = c.hidePrivate;
        input.NotebooksWithHits = c.hits;
        input.Wanted.Rows = c.wanted;
        input.FocusedNotebookBefore = c.focusedBefore;
        input.NotebookMode = c.notebookMode;
        const TNotebooksFill fill = loadFill(accounts, notebooks, input);
        EXPECT_EQ(rowsText(fill), c.rows);
        EXPECT_EQ(fill.Selected, c.selected);
        EXPECT_EQ(fill.Focused, c.focused);
        EXPECT_EQ(fill.FocusedAccountID(), c.focusedAccount);
        // The add row comes last in every case, even when the search has hidden everything else.
        EXPECT_EQ(fill.Rows.back().KindByte(), AddRowKind);
    }

    // The English texts must be in place before the add row's text is read, since that text is the
    // program's and not a stored name.
    EnglishTexts english;
    TAccountList accounts(fresh.get(), itNote);
    TNoteTreeInfoList notebooks(fresh.get());
    TNotebooksFill fill = loadFill(accounts, notebooks);
    EXPECT_EQ(RowText(fill.Rows[0]), QStringLiteral("Work"));
    EXPECT_EQ(RowText(fill.Rows[1]), QStringLiteral("Reports"));
    EXPECT_EQ(RowText(fill.Rows.back()), QStringLiteral(" +  New list"));
    // FocusedAccountID and FocusedNotebookID read Focused when they are called, so setting it by
    // hand is enough and no new fill is needed.
    fill.Focused = int(fill.Rows.size()) - 1;
    EXPECT_EQ(fill.FocusedAccountID(), LocalAccountID) << "the add row is no account's";
    fill.Focused = 2;
    EXPECT_EQ(fill.FocusedAccountID(), 1);
    EXPECT_EQ(fill.FocusedNotebookID(), 0) << "an account row is focused";
}

TEST_F(NotebooksPaneTest, SearchHitsAreFoundPerNotebookInOnePass)
{
    // These notes live in memory and are not stored. The search looks at the loaded list, so no
    // notebook with these numbers has to exist.
    TNoteList loaded(fresh.get());
    const struct
    {
        qint32 notebook;
        const char *title;
    } notes[] = {{1, "x"}, {1, "hit a"}, {1, "hit b"}, {2, "x"}, {3, "hit c"}, {3, "x"}};
    for (const auto &n : notes) {
        TNote *item = loaded.AddNew();
        item->SetTitle(QString::fromLatin1(n.title));
        item->SetidTree(n.notebook);
    }
    QStringList asked;
    // The notes are asked in list order until their notebook has a hit. In notebook 1, "x" fails
    // and "hit a" succeeds, so "hit b" is skipped; in notebook 3, "hit c" comes first and the "x"
    // after it is skipped.
    const QSet<qint64> hits = NotebooksWithSearchHits(loaded, [&](TNote &n) {
        asked << n.Title();
        return n.Title().startsWith(QLatin1String("hit"));
    });
    EXPECT_EQ(hits, (QSet<qint64>{1, 3}));
    EXPECT_EQ(asked.join(u'|'), QStringLiteral("x|hit a|x|hit c"))
        << "a notebook with a hit is not asked again";
}

TEST_F(NotebooksPaneTest, TheAddRowAddsToTheLocalAccountAndTheMenuToTheFocusedOne)
{
    TAccountList accounts(fresh.get(), itNote);
    TNoteTreeInfoList notebooks(fresh.get());
    // Loading the pane's data also writes here: it finds no notebooks and stores one, so the pane
    // has something to show. Later counts in this test include that notebook.
    LoadNotebooksPaneData(accounts, notebooks, false);
    ASSERT_EQ(notebooks.Count(), 1) << "a database without notebooks gets one";
    const QString first = storedNames().value(0);
    EXPECT_EQ(storedNames().size(), 1);

    account(4, QStringLiteral("Four"));
    orderAccounts({1, 4});
    notebook(QStringLiteral("Shared"), 4);
    // The account and the notebook were stored through the helpers' own lists, so both lists must
    // be loaded again before the fill can show them.
    accounts.Load();
    notebooks.Load();
    TNotebooksFill fill = FillNotebooksPane(accounts, notebooks, {});
    ASSERT_TRUE(rowsText(fill).endsWith(QStringLiteral(" [4] Shared +"))) << rowsText(fill).toStdString();
    fill.Focused = 3; // the notebook of account 4
    ASSERT_EQ(fill.FocusedAccountID(), 4);

    // Asking for the name leaves the list unchanged. It is kept to compare with the name that
    // AddNewNotebook chooses further down.
    const QString suggested = NewNotebookName(notebooks);
    EXPECT_FALSE(suggested.isEmpty());
    EXPECT_EQ(notebooks.Count(), 2) << "the editor's name adds nothing";

    // An empty name gives a null pointer and stores nothing, so callers have to check the result
    // before using the notebook.
    EXPECT_EQ(AddNotebookFromAddRow(notebooks, QString()), nullptr);
    EXPECT_EQ(storedNames().size(), 2) << "an empty name adds nothing";
    // The focus is still on account 4 here, and the typed notebook goes to the local account all
    // the same.
    TTreeInfo *typed = AddNotebookFromAddRow(notebooks, TypedName(QStringLiteral("ideas"), true));
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->idAccount(), LocalAccountID) << "whichever account is focused";
    EXPECT_TRUE(storedNames().contains(QStringLiteral("Ideas@1")));

    // The new notebook is in the list but not yet in the database. The list holds four: the first
    // one, Shared, Ideas and this one; three of them are stored.
    TTreeInfo *added = AddNewNotebook(notebooks, fill.FocusedAccountID());
    EXPECT_EQ(added->idAccount(), 4);
    EXPECT_EQ(added->Name(), suggested) << "the same default name as the add row's editor";
    EXPECT_EQ(notebooks.Count(), 4);
    // Discarding takes the notebook out of the list again. The database needs no change, because
    // nothing was written for it.
    DiscardNewNotebook(notebooks, added);
    EXPECT_EQ(notebooks.Count(), 3);
    EXPECT_EQ(storedNames().size(), 3) << "a cancelled notebook was never stored";
    EXPECT_TRUE(storedNames().contains(first));

    // Just the first letter changes, and a digit in that place is left alone. The accented case
    // shows that a letter outside ASCII is raised too, which is why the texts are read as UTF-8.
    const struct
    {
        const char *typed;
        bool capitalize;
        const char *name;
    } names[] = {{"ideas", true, "Ideas"},
                 {"ideas", false, "ideas"},
                 {"", true, ""},
                 {"élan", true, "Élan"},
                 {"9 lives", true, "9 lives"}};
    for (const auto &n : names)
        EXPECT_EQ(TypedName(QString::fromUtf8(n.typed), n.capitalize), QString::fromUtf8(n.name)) << n.typed;

    // Folding is the user's and survives a refill.
    StoreAccountFolded(*accounts.FindAccount(LocalAccountID), true);
    // A list of its own reads the accounts again, so the folded mark can only have come from the
    // database.
    TAccountList again(fresh.get(), itNote);
    EXPECT_EQ(rowsText(loadFill(again, notebooks)).left(5), QStringLiteral("[1-] "));
}

// All counts read at once agree with the counts read row by row, keep an account and a notebook of
// the same number apart, and are read again only after a clear.
TEST_F(NotebooksPaneTest, AllCountsAtOnceMatchTheCountsOfEachRow)
{
    // The notebook's number is used again for the account below. A count looked up by number alone
    // would mix up the notebook's two notes with the account's three.
    const qint32 shared = notebook(QStringLiteral("Left"), 1);
    account(shared, QStringLiteral("Twin"));
    orderAccounts({1, shared});
    const qint32 right = notebook(QStringLiteral("Right"), shared);
    const qint32 idle = notebook(QStringLiteral("Idle"), 1);
    for (int i = 0; i < 2; ++i)
        note(shared, QStringLiteral("left %1").arg(i));
    for (int i = 0; i < 3; ++i)
        note(right, QStringLiteral("right %1").arg(i));
    // The trashed note keeps its row and its notebook. If the trash were counted, Right would have
    // 4 notes and not 3.
    const qint64 trashed = note(right, QStringLiteral("trashed"));
    {
        TNoteList notes(fresh.get());
        notes.Load(QString::number(trashed));
        notes.DeleteItems(QString::number(trashed), true, false);
    }
    ASSERT_EQ(status(trashed), 1);

    int reads = 0;
    const TNotebookCounts::TAllCounter all = TNotebookCounts::DatabaseAllCounter(*fresh);
    // The wrapper counts how often the whole table is read. Naming the type TAllCounter picks the
    // constructor that takes all counts at once and not the one that asks row by row.
    TNotebookCounts counts(TNotebookCounts::TAllCounter([&] {
        ++reads;
        return all();
    }));
    const TNotebookCounts::TCounter each = TNotebookCounts::DatabaseCounter(*fresh);
    // The live notes as the window loads them count the same without a statement.
    TNoteList loaded(fresh.get());
    loaded.LoadAll();
    TNoteTreeInfoList loadedNotebooks(fresh.get());
    loadedNotebooks.Load();
    // The third way of counting uses the loaded lists alone. It is read below with a default of 0,
    // so a notebook without notes may be missing from the hash.
    const QHash<TRowKey, int> inMemory = TNotebookCounts::ListCounts(loaded, loadedNotebooks);
    // An account's count is the sum of its notebooks: account 1 has Left with 2 and Idle with 0,
    // which makes 2. The other account has just Right with 3.
    const struct
    {
        TRowKey key;
        int count;
    } cases[] = {
        {{TRowKind::Notebook, shared}, 2},
        {{TRowKind::Notebook, right}, 3},
        {{TRowKind::Notebook, idle}, 0},
        {accountKey(shared), 3},
        {accountKey(1), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.key.Kind)).arg(c.key.ID).toStdString());
        EXPECT_EQ(counts.Count(c.key), c.count);
        EXPECT_EQ(each(c.key), c.count);
        EXPECT_EQ(inMemory.value(c.key, 0), c.count);
    }
    EXPECT_EQ(reads, 1) << "one read fills every row";

    note(idle, QStringLiteral("late"));
    // The counts do not notice a stored note by themselves. Code that adds, moves or deletes notes
    // has to call Clear, or the pane goes on showing the old number.
    EXPECT_EQ(counts.Count({TRowKind::Notebook, idle}), 0) << "still cached";
    counts.Clear();
    EXPECT_EQ(counts.Count({TRowKind::Notebook, idle}), 1);
    EXPECT_EQ(reads, 2);
}

// The shown counts: an account and a notebook of the same number have counts of their own, each
// row is asked once, 0 shows nothing, and counts switched off ask nothing.
TEST_F(NotebooksPaneTest, CountTextsKeepTheKindsApartAndAskOncePerRow)
{
    const qint32 shared = notebook(QStringLiteral("Left"), 1);
    account(shared, QStringLiteral("Twin"));
    orderAccounts({1, shared});
    const qint32 right = notebook(QStringLiteral("Right"), shared);
    notebook(QStringLiteral("Idle"), 1);
    for (int i = 0; i < 2; ++i)
        note(shared, QStringLiteral("left %1").arg(i));
    for (int i = 0; i < 3; ++i)
        note(right, QStringLiteral("right %1").arg(i));

    int asked = 0;
    const TNotebookCounts::TCounter fromDatabase = TNotebookCounts::DatabaseCounter(*fresh);
    // The wrapper counts the questions for single rows. The grouped counter does not pass through
    // it, which is why the grouped round below expects 0.
    const auto counter = [&](const TRowKey &key) {
        ++asked;
        return fromDatabase(key);
    };
    // Both orders are tried because a cache that ignored the kind would give the second row the
    // first one's number. Such a fault would show as 3 for the notebook in one round or as 2 for
    // the account in the other.
    for (bool accountFirst : {true, false}) {
        SCOPED_TRACE(accountFirst ? "account first" : "notebook first");
        TNotebookCounts counts(counter);
        if (accountFirst)
            EXPECT_EQ(counts.Count(accountKey(shared)), 3);
        EXPECT_EQ(counts.Count({TRowKind::Notebook, shared}), 2);
        EXPECT_EQ(counts.Count(accountKey(shared)), 3);
    }

    TAccountList accounts(fresh.get(), itNote);
    TNoteTreeInfoList notebooks(fresh.get());
    const TNotebooksFill fill = loadFill(accounts, notebooks);
    ASSERT_EQ(rowsText(fill), QStringLiteral("[1] Left Idle [%1] Right +").arg(shared));
    for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "row by row");
        TNotebookCounts counts = grouped ? TNotebookCounts(TNotebookCounts::DatabaseAllCounter(*fresh))
                                         : TNotebookCounts(TNotebookCounts::TCounter(counter));
        // Earlier questions are dropped, so the numbers below belong to this round alone.
        asked = 0;
        // One text for each of the rows [1], Left, Idle, the twin account, Right and the add row.
        // Idle holds 0 notes and shows an empty text, the same as the add row, which has no count.
        const QStringList shown{QStringLiteral("2"), QStringLiteral("2"), QString(),
                                QStringLiteral("3"), QStringLiteral("3"), QString()};
        for (size_t r = 0; r < fill.Rows.size(); ++r)
            EXPECT_EQ(CountText(counts, fill.Rows[r], true), shown[int(r)]) << r;
        // Five of the six rows ask. Idle is among them, because its 0 is known only after asking.
        EXPECT_EQ(asked, grouped ? 0 : 5) << "the add row asks nothing";
        for (const TNotebooksRow &row : fill.Rows)
            CountText(counts, row, true);
        EXPECT_EQ(asked, grouped ? 0 : 5) << "asked once per row until cleared";
        const qint64 extra = note(shared, QStringLiteral("one more"));
        EXPECT_EQ(CountText(counts, fill.Rows[1], true), QStringLiteral("2")) << "still cached";
        // One Clear drops both counts that the extra note changes: its notebook and that
        // notebook's account go from 2 to 3.
        counts.Clear();
        EXPECT_EQ(CountText(counts, fill.Rows[1], true), QStringLiteral("3"));
        EXPECT_EQ(CountText(counts, fill.Rows[0], true), QStringLiteral("3"));
        TNoteList extraNotes(fresh.get());
        extraNotes.Load(QString::number(extra));
        // The extra note is removed for good, so the second round starts from the same counts as
        // the first.
        extraNotes.DeleteItems(QString::number(extra), false, false);
    }

    TNotebookCounts counts(counter);
    asked = 0;
    for (const TNotebooksRow &row : fill.Rows)
        EXPECT_TRUE(CountText(counts, row, false).isEmpty());
    EXPECT_EQ(asked, 0) << "counts switched off ask nothing";
    // The hint needs both arguments to be true; either one being false gives an empty text.
    EXPECT_TRUE(CountHint(false, true).isEmpty());
    EXPECT_TRUE(CountHint(true, false).isEmpty());
    EnglishTexts english;
    EXPECT_EQ(CountHint(true, true), QStringLiteral("The number of items it holds"));
}

TEST_F(NotebooksPaneTest, CommandsFollowTheFocusedRowAndTheSelection)
{
    account(5, QStringLiteral("Team"));
    orderAccounts({1, 5});
    notebook(QStringLiteral("A"), 1);
    // B is the read-only one. Together with A and C it gives the rows 0 [1], 1 A, 2 B, 3 [5], 4 C
    // and 5 for the add row, the positions used throughout this test.
    notebook(QStringLiteral("B"), 1, true);
    notebook(QStringLiteral("C"), 5);
    TAccountList accounts(fresh.get(), itNote);
    TNoteTreeInfoList notebooks(fresh.get());
    TNotebooksFill fill = loadFill(accounts, notebooks);
    ASSERT_EQ(rowsText(fill), QStringLiteral("[1] A B [5] C +"));
    ASSERT_EQ(WritableNotebookCount(notebooks), 2);

    const struct
    {
        const char *name;
        int focused;
        QList<int> selected;
        bool editing;
        // The number is handed in and not taken from the pane, which has two writable notebooks.
        // This lets one case play the last writable notebook, where deleting must be off.
        int writable;
        // edit, colour, rename, up, down, delete
        const char *states;
    } cases[] = {
        {"writable notebook", 1, {1}, false, 2, "ECR-DX"},
        {"read-only notebook", 2, {2}, false, 2, "E--U--"},
        {"two rows chosen", 1, {1, 4}, false, 2, "--R--X"},
        {"while renaming", 1, {1}, true, 2, "ECR-D-"},
        {"the last writable notebook", 4, {4}, false, 1, "ECR---"},
        {"account 1", 0, {0}, false, 2, "------"},
        {"another account: moved only by dragging", 3, {3}, false, 2, "--R---"},
        {"nothing focused", -1, {}, false, 2, "------"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fill.Focused = c.focused;
        fill.Selected = c.selected;
        const TNotebookMenuStates s = NotebookMenuStates(fill);
        QString got;
        got += s.Edit ? u'E' : u'-';
        got += s.Color ? u'C' : u'-';
        got += s.Rename ? u'R' : u'-';
        got += s.MoveUp ? u'U' : u'-';
        got += s.MoveDown ? u'D' : u'-';
        got += NotebookDeleteEnabled(fill, c.editing, c.writable) ? u'X' : u'-';
        EXPECT_EQ(got, QString::fromLatin1(c.states));
    }

    fill.Focused = 1;
    // Row 3 is selected but not focused, while row 1 is both. The clicks below need this
    // difference.
    fill.Selected = {1, 3};
    // The focus decides, not the selection: a click on row 3 only chooses it although it is
    // already selected, while a click on the focused row 1 does more. The add row, a pane being
    // filled and positions outside the rows, such as -1 and 6, give false.
    const struct
    {
        int row;
        bool filling;
        bool choosesOnly;
    } rowClicks[] = {{3, false, true}, {0, false, true},   {1, false, false}, {5, false, false},
                     {3, true, false}, {-1, false, false}, {6, false, false}};
    for (const auto &c : rowClicks)
        EXPECT_EQ(ClickChoosesOnly(fill, c.row, c.filling), c.choosesOnly) << c.row << " " << c.filling;

    const TNotebooksRow *bookRow = &fill.Rows[1];
    const TNotebooksRow *accountRow = &fill.Rows[0];
    const TNotebooksRow *addRow = &fill.Rows.back();
    EXPECT_TRUE(RowEditable(*addRow)) << "the add row is typed into";
    // A double click within 1000 of the last time is ignored: 5000 - 4100 is 900 and too soon,
    // while 5000 - 4000 is exactly 1000 and counts. A last of -1 means there was none, so a click
    // at 200 is accepted although the plain difference is 201. Away from the rows, the focused
    // notebook does not matter and a notebook is added.
    const struct
    {
        qint64 now, last;
        bool onRow;
        const TNotebooksRow *focused;
        TDblClickAction action;
    } clicks[] = {
        {5000, 4100, true, bookRow, TDblClickAction::Ignore},
        {5000, 4100, false, nullptr, TDblClickAction::Ignore},
        {5000, 4000, true, bookRow, TDblClickAction::EditNotebook},
        {5000, -1, true, accountRow, TDblClickAction::Nothing},
        {200, -1, false, bookRow, TDblClickAction::AddNotebook},
    };
    for (const auto &c : clicks)
        EXPECT_EQ(NotebooksDblClickAction(c.now, c.last, c.onRow, c.focused), c.action)
            << c.now << " " << c.last;

    // The add row takes the focus from the left button and not otherwise, so moving by keyboard
    // does not land on it, and its focus shows no notes. During a fill the focus shows no notes
    // either, even on a notebook row.
    const struct
    {
        const TNotebooksRow *row;
        bool leftButton;
        bool focusable;
        bool filling;
        bool showsNotes;
        int cursor;
    } focus[] = {
        {bookRow, false, true, false, true, 0},    {accountRow, false, true, false, true, 0},
        {addRow, false, false, false, false, 101}, {addRow, true, true, false, false, 101},
        {bookRow, false, true, true, false, 0},
    };
    for (const auto &f : focus) {
        SCOPED_TRACE(int(f.row->Kind));
        EXPECT_EQ(RowFocusable(*f.row, f.leftButton), f.focusable);
        EXPECT_EQ(FocusShowsNotes(f.row, f.filling), f.showsNotes);
        EXPECT_EQ(PaneCursor(f.row), f.cursor);
    }
    EXPECT_EQ(PaneCursor(nullptr), 0);
    EXPECT_EQ(RowDragCursor(false), 2);
    EXPECT_EQ(RowDragCursor(true), 3);

    EXPECT_TRUE(NotesDropAllowed(bookRow));
    EXPECT_FALSE(NotesDropAllowed(&fill.Rows[2])) << "read-only notebook";
    EXPECT_FALSE(NotesDropAllowed(accountRow));
    EXPECT_FALSE(NotesDropAllowed(addRow));
    // No row under the mouse is a valid question with the answer no, so callers need no check of
    // their own.
    EXPECT_FALSE(NotesDropAllowed(nullptr));
}

TEST_F(NotebooksPaneTest, RenamesAndColoursAreStoredWhereAllowed)
{
    account(5, QStringLiteral("Team"));
    orderAccounts({1, 5});
    notebook(QStringLiteral("Open"), 1);
    notebook(QStringLiteral("Locked"), 1, true);
    notebook(QStringLiteral("Other"), 5);
    // The place in the table matters later, where the menu for this colour must have entry 5
    // checked.
    const qint32 teal = NotebookColors[5];

    TAccountList accounts(fresh.get(), itNote);
    TNoteTreeInfoList notebooks(fresh.get());
    const TNotebooksFill fill = loadFill(accounts, notebooks);
    ASSERT_EQ(rowsText(fill), QStringLiteral("[1] Open Locked [5] Other +"));

    // The cases run in order on the same rows and build on each other. The last one types an empty
    // name into row 4 and has to find "Renamed 4" from the case before, not the original "Other".
    const struct
    {
        int row;
        const char *typed;
        bool editable;
        bool stored;
    } cases[] = {
        {0, "Renamed", false, false}, // account 1 keeps the program's name
        {1, "Renamed", true, true},   {2, "Renamed", false, false}, {3, "Renamed", true, true},
        {4, "Renamed", true, true},   {4, "", true, false}, // an empty name keeps the old one
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(c.row).arg(QLatin1String(c.typed)).toStdString());
        const TNotebooksRow &row = fill.Rows[size_t(c.row)];
        EXPECT_EQ(RowEditable(row), c.editable);
        // The old name is read anew for each case, because an earlier case may have changed the
        // row.
        const QString before = RowText(row);
        // The row number becomes part of the name, as in "Renamed 1", so a name stored on the
        // wrong row would be noticed. The empty case must stay empty and gets no number.
        const QString typed =
            c.typed[0] ? QStringLiteral("%1 %2").arg(QLatin1String(c.typed)).arg(c.row) : QString();
        // RenameRow is called for rows that may not be edited as well, so it has to refuse by
        // itself and cannot count on RowEditable having been asked.
        RenameRow(row, typed);
        if (row.Kind == TRowKind::Account) {
            TAccountList stored(fresh.get(), itNote);
            stored.Load();
            EXPECT_EQ(stored.FindAccount(row.idAccount())->Name(), c.stored ? typed : before);
            continue;
        }
        SetNotebookColor(*row.Notebook, c.stored ? teal : NoColor);
        TNoteTreeInfoList stored(fresh.get());
        // The notebook is read again into another list, since the row's own object would show the
        // new name even if nothing had been stored.
        stored.Load(QString::number(row.idNotebook()));
        ASSERT_EQ(stored.Count(), 1);
        EXPECT_EQ(stored.Items(0)->Name(), c.stored ? typed : before);
        if (c.typed[0])
            EXPECT_EQ(stored.Items(0)->Color() == teal, c.stored);
    }

    // The colour menu: the table with the notebook's colour checked, the no-colour entry named, and
    // a last entry for any colour showing the notebook's own.
    EnglishTexts english;
    const struct
    {
        // The last colour is not in the table, so no entry is checked, but the entry for more
        // colours still carries it. NoColor counts as a choice of its own and checks entry 16.
        qint32 color;
        int checked; // -1: none
    } menus[] = {{NotebookColors[0], 0}, {teal, 5}, {NoColor, 16}, {0x123456, -1}};
    for (const auto &m : menus) {
        SCOPED_TRACE(m.color);
        const std::vector<TColorMenuEntry> entries = NotebookColorMenu(m.color);
        ASSERT_EQ(entries.size(), size_t(NotebookColorCount + 1));
        for (int e = 0; e < int(entries.size()); ++e)
            EXPECT_EQ(entries[size_t(e)].Checked, e == m.checked) << e;
        EXPECT_EQ(entries[16].Text, QStringLiteral("None"));
        EXPECT_EQ(entries[16].Color, NoColor);
        EXPECT_TRUE(entries[3].Text.isEmpty());
        EXPECT_EQ(entries[MoreColorsEntry].Text, QStringLiteral("More..."));
        EXPECT_EQ(entries[MoreColorsEntry].Color, m.color);
    }
    EXPECT_EQ(ColorOfMenuEntry(0), qint32(0xE6C09A));
    EXPECT_EQ(ColorOfMenuEntry(15), qint32(0xCFC9C3));
    // No colour is a real answer and differs from having no answer. The entry for more colours and
    // a position outside the menu return an empty optional, so the caller has to test it before
    // using the colour.
    EXPECT_EQ(ColorOfMenuEntry(16), NoColor);
    EXPECT_FALSE(ColorOfMenuEntry(MoreColorsEntry).has_value()) << "the colour dialog decides";
    EXPECT_FALSE(ColorOfMenuEntry(-1).has_value());
}

TEST_F(NotebooksPaneTest, RowsMoveAndDropAsThePaneAllows)
{
    account(5, QStringLiteral("Five"));
    account(6, QStringLiteral("Six"));
    orderAccounts({1, 5, 6});
    for (const char *name : {"A", "B", "C"})
        notebook(QString::fromLatin1(name), 1);
    notebook(QStringLiteral("D"), 5);
    notebook(QStringLiteral("E"), 6);
    const QString start = QStringLiteral("1:A,B,C 5:D 6:E");

    enum TOp { Up, Down, Drop, CopyDrop };
    const struct
    {
        const char *name;
        TOp op;
        QList<TRowKey> rows;
        // The moves up and down ignore the target and the position, so those cases leave the key
        // empty.
        TRowKey target;
        TDropPos pos;
        // The expected order is written as orderText gives it: "1:B,C 5:D,A 6:E" means that A has
        // left account 1 and now stands last in account 5.
        QString result; // empty: refused, nothing changes
    } cases[] = {
        {"notebook up", Up, {bookKey("B")}, {}, TDropPos::On, "1:B,A,C 5:D 6:E"},
        {"first notebook up", Up, {bookKey("A")}, {}, TDropPos::On, ""},
        {"last notebook of an account down", Down, {bookKey("C")}, {}, TDropPos::On, ""},
        {"account up", Up, {accountKey(6)}, {}, TDropPos::On, "1:A,B,C 6:E 5:D"},
        {"notebook on another account", Drop, {bookKey("A")}, accountKey(5), TDropPos::On, "1:B,C 5:D,A 6:E"},
        {"notebooks above a notebook keep their order",
         Drop,
         {bookKey("A"), bookKey("C")},
         bookKey("D"),
         TDropPos::Above,
         "1:B 5:A,C,D 6:E"},
        {"notebooks below a notebook keep their order",
         Drop,
         {bookKey("C"), bookKey("A")},
         bookKey("D"),
         TDropPos::Below,
         "1:B 5:D,C,A 6:E"},
        {"within the account", Drop, {bookKey("A")}, bookKey("C"), TDropPos::Below, "1:B,C,A 5:D 6:E"},
        {"a twin lands, the notebook stays",
         CopyDrop,
         {bookKey("A")},
         accountKey(6),
         TDropPos::On,
         "1:A,B,C 5:D 6:E,A"},
        {"accounts above an account",
         Drop,
         {accountKey(6), accountKey(1)},
         accountKey(5),
         TDropPos::Above,
         "6:E 1:A,B,C 5:D"},
        {"account below an account",
         Drop,
         {accountKey(1)},
         accountKey(6),
         TDropPos::Below,
         "5:D 6:E 1:A,B,C"},
        {"account on an account", Drop, {accountKey(5)}, accountKey(1), TDropPos::On, ""},
        {"account beside a notebook", Drop, {accountKey(5)}, bookKey("A"), TDropPos::Below, ""},
        {"notebook beside an account", Drop, {bookKey("A")}, accountKey(5), TDropPos::Above, ""},
        {"notebook on a notebook", Drop, {bookKey("A")}, bookKey("D"), TDropPos::On, ""},
        {"accounts and notebooks at once",
         Drop,
         {accountKey(5), bookKey("A")},
         accountKey(1),
         TDropPos::Above,
         ""},
        {"a row on itself", Drop, {bookKey("A")}, bookKey("A"), TDropPos::Above, ""},
        {"on the add row", Drop, {bookKey("A")}, {TRowKind::AddRow, 0}, TDropPos::Above, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TAccountList accounts(fresh.get(), itNote);
        TNoteTreeInfoList notebooks(fresh.get());
        // The moves change the order in memory and store nothing, so each case loads the same
        // start again. The assertion after this would catch a move that wrote to the database.
        TPaneOrder order = PaneOrder(loadFill(accounts, notebooks));
        ASSERT_EQ(orderText(order), start);
        const int notebooksBefore = notebooks.Count();
        bool done = false;
        switch (c.op) {
        case Up:
        case Down:
            // A notebook moves within its own account. C is last in account 1, so moving it down
            // is refused and does not push it into account 5.
            done = MoveRow(order, c.rows.first(), c.op == Up ? -1 : 1);
            break;
        case Drop:
        case CopyDrop:
            // The question asked while dragging and the drop itself must agree. If they differed,
            // the pane would offer a place where the drop then does nothing, or refuse one that
            // works.
            EXPECT_EQ(RowsDropAllowed(c.rows, c.target, c.pos), !c.result.isEmpty());
            // Several rows land in the order of the dragged list, not in their order in the pane.
            // Dropping {C, A} below D gives D,C,A, and dropping accounts {6, 1} above 5 gives 6,
            // 1, 5.
            done = DropRows(order, notebooks, c.rows, c.target, c.pos, c.op == CopyDrop);
            break;
        }
        EXPECT_EQ(done, !c.result.isEmpty());
        EXPECT_EQ(orderText(order), c.result.isEmpty() ? start : c.result);
        // Copying adds one notebook to the list for the twin. A plain move, and any refusal,
        // leaves the number as it was.
        EXPECT_EQ(notebooks.Count(), notebooksBefore + (c.op == CopyDrop ? 1 : 0));
    }

    // Stored, the order comes back from the database; a Ctrl-dragged twin is empty and keeps the
    // name and colour.
    const qint64 inD = note(ids["D"], QStringLiteral("stays in D"));
    {
        TNoteTreeInfoList notebooks(fresh.get());
        notebooks.Load(QString::number(ids["D"]));
        // The colour must be stored before the lists below are loaded, since the twin takes its
        // colour from the notebook loaded there.
        SetNotebookColor(*notebooks.Items(0), NotebookColors[2]);
    }
    TAccountList accounts(fresh.get(), itNote);
    TNoteTreeInfoList notebooks(fresh.get());
    TPaneOrder order = PaneOrder(loadFill(accounts, notebooks));
    // The three steps build on each other. Account 6 moves up to give 1:A,B,C 6:E 5:D, then C and
    // A go above E for 1:B 6:C,A,E 5:D, and then a twin of D joins account 1.
    ASSERT_TRUE(MoveRow(order, accountKey(6), -1));
    ASSERT_TRUE(
        DropRows(order, notebooks, {bookKey("C"), bookKey("A")}, bookKey("E"), TDropPos::Above, false));
    ASSERT_TRUE(DropRows(order, notebooks, {bookKey("D")}, accountKey(1), TDropPos::On, true));
    const QString moved = QStringLiteral("1:B,D 6:C,A,E 5:D");
    ASSERT_EQ(orderText(order), moved);
    // Until this call, the new order and the twin exist in memory alone. The three objects belong
    // together: the order points to the accounts and notebooks in the two lists.
    StorePaneOrder(order, notebooks, accounts);

    TAccountList storedAccounts(fresh.get(), itNote);
    TNoteTreeInfoList storedNotebooks(fresh.get());
    EXPECT_EQ(orderText(PaneOrder(loadFill(storedAccounts, storedNotebooks))), moved);
    ASSERT_EQ(storedNotebooks.Count(), 6);
    const TTreeInfo *twin = nullptr;
    // The twin has the same name as its original, so the name cannot identify it. It is the
    // notebook of account 1 that is neither the original D nor B.
    for (int i = 0; i < storedNotebooks.Count(); ++i)
        if (storedNotebooks.Items(i)->idAccount() == 1 && storedNotebooks.Items(i)->idTree() != ids["D"] &&
            storedNotebooks.Items(i)->Name() != QStringLiteral("B"))
            twin = storedNotebooks.Items(i);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->Name(), QStringLiteral("D"));
    EXPECT_EQ(twin->Color(), NotebookColors[2]);
    EXPECT_EQ(liveIn(qint32(twin->idTree())), 0) << "the notes stay behind";
    // The note's notebook is still the original and not the twin.
    EXPECT_EQ(readField("idNoteTree", inD), ids["D"]);
}

TEST_F(NotebooksPaneTest, DeletingTakesOnlyTheChosenWritableNotebooks)
{
    const qint32 keep = notebook(QStringLiteral("Keep"), 1);
    // The account gets the number of the notebook Keep. Choosing this account's row must not
    // delete that notebook.
    account(keep, QStringLiteral("Same number as Keep"));
    const qint32 trashed = notebook(QStringLiteral("Trashed"), 1);
    const qint32 locked = notebook(QStringLiteral("Locked"), 1, true);
    const qint32 gone = notebook(QStringLiteral("Gone"), 1);
    const qint64 inKeep = note(keep, QStringLiteral("stays"));
    const qint64 inTrashed = note(trashed, QStringLiteral("to the trash"));
    const qint64 inLocked = note(locked, QStringLiteral("locked"));
    const qint64 inGone = note(gone, QStringLiteral("for good"));

    TNoteTreeInfoList notebooks(fresh.get());
    notebooks.Load();
    TNotebooksSelection chosen;
    // The selection mixes an account, a writable notebook and a read-only one. The read-only
    // notebook counts as chosen in the questions below, and it is the deletion that passes over
    // it.
    chosen.Rows = {accountKey(keep), {TRowKind::Notebook, trashed}, {TRowKind::Notebook, locked}};
    EXPECT_EQ(chosen.NotebookIDsText(), QStringLiteral("%1,%2").arg(trashed).arg(locked));
    EXPECT_TRUE(chosen.HasAccount(keep));
    EXPECT_FALSE(chosen.HasNotebook(keep)) << "the account row of the same number chooses no notebook";
    EXPECT_EQ(chosen.NotebookIDs(), (QSet<qint32>{trashed, locked}));
    EXPECT_EQ(chosen.AccountIDs(), QSet<qint32>{keep});
    // With false, the notebook goes and its notes end in the trash. The second call, with true,
    // removes the note together with its notebook.
    DeleteChosenNotebooks(notebooks, chosen, false);
    TNotebooksSelection goneOnly;
    goneOnly.Rows << TRowKey{TRowKind::Notebook, gone};
    // A second selection is used because the flag applies to everything chosen in one call.
    DeleteChosenNotebooks(notebooks, goneOnly, true);

    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Keep@1"), QStringLiteral("Locked@1")}));
    EXPECT_EQ(status(inKeep), 0);
    EXPECT_EQ(status(inTrashed), 1);
    EXPECT_EQ(status(inLocked), 0);
    EXPECT_EQ(status(inGone), -1) << "Shift deletes for good";

    TNoteTreeInfoList stored(fresh.get());
    stored.Load();
    ASSERT_EQ(stored.Count(), 2);
    EnglishTexts english;
    // The stored order was checked above, so item 1 is Locked and item 0 is Keep. For a read-only
    // notebook the question turns into a refusal with a text of its own, and the caller must look
    // at Refuse before offering to delete.
    const TDeleteQuestion refuse = NotebookDeleteQuestion(*stored.Items(1));
    EXPECT_TRUE(refuse.Refuse);
    EXPECT_EQ(refuse.Text, QStringLiteral("Some of the selected items are read-only. Nothing was deleted."));
    EXPECT_EQ(refuse.Title, QStringLiteral("Warning"));
    const TDeleteQuestion ask = NotebookDeleteQuestion(*stored.Items(0));
    EXPECT_FALSE(ask.Refuse);
    EXPECT_EQ(ask.Text, QStringLiteral("Delete it and everything it holds?"));
    EXPECT_EQ(ask.Title, QStringLiteral("Please confirm"));
}

TEST_F(NotebooksPaneTest, DroppedNotesMoveOrCopyIntoTheNotebook)
{
    const qint32 from = notebook(QStringLiteral("From"), 1);
    const qint32 to = notebook(QStringLiteral("To"), 1);
    // Both rounds use the same two notebooks, and the notes of the first round stay there. The
    // numbers are therefore compared with those taken just before the drop and not with fixed
    // ones.
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        const qint64 free = note(from, QStringLiteral("free"), 0, false,
                                 {QStringLiteral("page one"), QStringLiteral("page two")});
        const qint64 child = note(from, QStringLiteral("child"), free);
        const qint64 fixed = note(from, QStringLiteral("fixed"), 0, true);
        const qint64 sub = note(from, QStringLiteral("sub"), fixed);
        const int fromBefore = liveIn(from), toBefore = liveIn(to);

        TNoteList loaded(fresh.get());
        loaded.LoadTree(from);
        // Four numbers go in and two notes land. The note fixed is read-only and 12345 is not
        // loaded, so the result holds free and sub, in the order they were dragged. A move returns
        // the same numbers, a copy returns new ones.
        const QList<qint64> landed = DropNotesOnNotebook(loaded, {free, fixed, sub, 12345}, to, copy);
        ASSERT_EQ(landed.size(), 2) << "the read-only note and an unknown id stay out";
        EXPECT_EQ(landed.first() == free, !copy);
        EXPECT_EQ(landed.last() == sub, !copy);
        EXPECT_EQ(liveIn(from), fromBefore - (copy ? 0 : 2));
        EXPECT_EQ(liveIn(to), toBefore + 2);

        EXPECT_EQ(readField("idNoteTree", child), from) << "a sub-note not dragged keeps its notebook";
        // A move takes free away, and child must not keep a parent in another notebook, so it
        // becomes a top-level note. After a copy free is still there and child stays under it.
        EXPECT_EQ(readField("idParent", child), copy ? free : 0)
            << "and is a root note there once its parent left";
        EXPECT_EQ(readField("idNoteTree", fixed), from);
        EXPECT_EQ(readField("idNoteTree", landed.first()), to);
        EXPECT_EQ(readField("idNoteTree", landed.last()), to);
        // The note sub landed without fixed, so it stands at the top level of the new notebook in
        // both rounds.
        EXPECT_EQ(readField("idParent", landed.last()), 0) << "its parent stayed behind";
        EXPECT_EQ(readField("idNoteTree", free), copy ? from : to);
        EXPECT_EQ(readField("idNoteTree", sub), copy ? from : to);

        TNoteList stored(fresh.get());
        // In the move round the two numbers are equal and both pointers below name the same note.
        // In the copy round they are two notes, and their pages are compared.
        stored.Load(QStringLiteral("%1,%2").arg(free).arg(landed.first()));
        auto *original = static_cast<TNote *>(stored.FindItem(free));
        auto *arrived = static_cast<TNote *>(stored.FindItem(landed.first()));
        ASSERT_NE(original, nullptr);
        ASSERT_NE(arrived, nullptr);
        EXPECT_EQ(arrived->Title(), QStringLiteral("free"));
        arrived->LoadTabs(true);
        original->LoadTabs(true);
        ASSERT_EQ(arrived->Tabs().Count(), 2) << "a copy takes the pages along";
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(arrived->Tabs().Items(p)->Text(), original->Tabs().Items(p)->Text());
            EXPECT_FALSE(arrived->Tabs().Items(p)->FormatedText().isEmpty());
            EXPECT_EQ(arrived->Tabs().Items(p)->FormatedText(), original->Tabs().Items(p)->FormatedText());
        }
        // The copied pages have numbers of their own, so the copy does not share page rows with
        // the original.
        if (copy)
            EXPECT_NE(arrived->Tabs().Items(0)->idItem(), original->Tabs().Items(0)->idItem());
    }
}

// A child dragged with its parent still hangs under it (the copy under the parent's copy).
TEST_F(NotebooksPaneTest, ANoteDraggedWithItsParentStaysUnderIt)
{
    const qint32 from = notebook(QStringLiteral("From"), 1);
    const qint32 to = notebook(QStringLiteral("To"), 1);
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        const qint64 parent = note(from, QStringLiteral("parent"));
        const qint64 child = note(from, QStringLiteral("child"), parent);
        // Both notes have to be in the loaded list, because the drop works on that list and passes
        // over numbers it cannot find there.
        TNoteList loaded(fresh.get());
        loaded.LoadTree(from);
        // The child first: the order the user chose must not matter.
        const QList<qint64> landed = DropNotesOnNotebook(loaded, {child, parent}, to, copy);
        ASSERT_EQ(landed.size(), 2);
        // The result follows the dragged order, so landed[0] is the child and landed[1] the
        // parent. The child's parent number has to be the landed parent's, although the parent
        // comes later in the list.
        EXPECT_EQ(readField("idParent", landed[0]), landed[1]);
        EXPECT_EQ(readField("idNoteTree", landed[0]), to);
        EXPECT_EQ(readField("idNoteTree", landed[1]), to);
        // In the copy round this shows that the original child still hangs under the original
        // parent and was not redirected to the copy. In the move round the numbers stay the same,
        // and so does the link.
        EXPECT_EQ(readField("idParent", child), parent) << "the original keeps its place";
    }
}

} // namespace
} // namespace NotebooksPane
