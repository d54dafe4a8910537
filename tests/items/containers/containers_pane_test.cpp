// The pane of accounts and containers that the module windows share: row heights and the colour
// bar, the count cache, the double-click pause, and moving, dropping and storing rows against a
// database made from the schema script.

#include "items/containers/containers_pane.h"

#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include "items/core/accounts.h"
#include "items/core/item.h"
#include "items/modules/item_containers.h"

#include <gtest/gtest.h>

#include <map>

// Inside the pane's namespace rather than a using-directive: the test files share one translation
// unit in the unity build.
namespace ContainersPane {
namespace {

TEST(ContainersPaneLayout, RowHeightsAndTheColourBar)
{
    // The first row gains 2 pixels and the add row 8, so 21 with both gives 31. The text line sits
    // at half the height, rounded down, and moves down by 2 only in the first row: 21 / 2 + 2 =
    // 12. The 8 pixels of the add row do not shift it.
    const struct
    {
        int height;
        bool first, add;
        int wantHeight, wantAlign;
    } rows[] = {
        {20, false, false, 20, 10}, {20, true, false, 22, 12}, {20, false, true, 28, 10},
        {21, true, true, 31, 12},   {0, false, false, 0, 0},
    };
    for (const auto &r : rows) {
        const TRowMetrics m = RowMetrics(r.height, r.first, r.add);
        EXPECT_EQ(m.Height, r.wantHeight) << r.height << r.first << r.add;
        EXPECT_EQ(m.LineAlign, r.wantAlign) << r.height << r.first << r.add;
    }
    // A 20 pixel text rectangle at x 40: the bar starts 17 to the left, 4 down (centred, one low).
    EXPECT_EQ(ColorBar(QRect(40, 100, 120, 20)), QRect(23, 104, 6, 13));
    // A rectangle as high as the bar leaves nothing to centre, so only the one pixel down remains:
    // 100 + 0 + 1 = 101. With a height of 20 the centring adds (20 - 13) / 2 = 3.
    EXPECT_EQ(ColorBar(QRect(40, 100, 120, 13)), QRect(23, 101, 6, 13));
}

TEST(ContainersPaneCounts, EachKeyIsAskedOnceUntilCleared)
{
    const TRowKey account{TRowKind::Account, 7};
    const TRowKey container{TRowKind::Container, 7};
    // Records each question in order, which shows both how often the counter ran and for which
    // key. It is declared before the cache because the counter refers to it.
    QList<TRowKey> asked;
    // The explicit TCounter chooses the cache that asks for one key at a time; the next test uses
    // TAllCounter for the other way.
    TCountCache<TRowKey> counts(TCountCache<TRowKey>::TCounter([&](const TRowKey &Key) {
        asked << Key;
        return Key.Kind == TRowKind::Account ? 12 : 3;
    }));

    EXPECT_EQ(counts.Count(account), 12);
    EXPECT_EQ(counts.Count(container), 3) << "an account and a container of the same id stay apart";
    EXPECT_EQ(counts.Count(account), 12);
    EXPECT_EQ(counts.Count(container), 3);
    // Four counts led to two questions, so the repeated ones came from the cache.
    EXPECT_EQ(asked, (QList<TRowKey>{account, container}));
    EXPECT_EQ(counts.CachedCount(), 2);

    counts.Clear();
    EXPECT_EQ(counts.CachedCount(), 0);
    // After clearing, only the key that is wanted again is asked for; the account stays unread
    // until someone counts it.
    EXPECT_EQ(counts.Count(container), 3);
    EXPECT_EQ(asked, (QList<TRowKey>{account, container, container}));
}

TEST(ContainersPaneCounts, AllAtOnceIsAskedOnceAndLeavesOthersAtNone)
{
    const TRowKey account{TRowKind::Account, 7};
    const TRowKey container{TRowKind::Container, 7};
    int calls = 0;
    // This counter returns all counts in one go, so a key missing from its answer is known to have
    // none and must not cause another call. Container 8 below gives 0 while calls stays at 1.
    TCountCache<TRowKey> counts(TCountCache<TRowKey>::TAllCounter([&] {
        ++calls;
        return QHash<TRowKey, int>{{account, 12}, {container, 3}};
    }));

    EXPECT_EQ(calls, 0) << "nothing is read before the first count";
    EXPECT_EQ(counts.Count(container), 3);
    EXPECT_EQ(counts.Count(account), 12);
    EXPECT_EQ(counts.Count(TRowKey{TRowKind::Container, 8}), 0);
    EXPECT_EQ(calls, 1);

    // Clearing drops the whole answer, so the next count, whichever key it is for, reads
    // everything once more.
    counts.Clear();
    EXPECT_EQ(counts.Count(account), 12);
    EXPECT_EQ(calls, 2);
}

TEST(ContainersPaneCounts, TextsAndHint)
{
    // Must stay alive through the comparisons below, as the hint is compared with its English
    // text.
    const EnglishTexts english;
    // A count of zero shows no text at all, and larger ones have no thousands separator.
    EXPECT_EQ(CountText(0), QString());
    EXPECT_EQ(CountText(1), QStringLiteral("1"));
    EXPECT_EQ(CountText(1234), QStringLiteral("1234"));
    // The hint needs both flags; either one alone gives an empty text.
    const struct
    {
        bool show, over;
        QString hint;
    } hints[] = {
        {true, true, QStringLiteral("The number of items it holds")},
        {true, false, QString()},
        {false, true, QString()},
        {false, false, QString()},
    };
    for (const auto &h : hints)
        EXPECT_EQ(CountHint(h.show, h.over), h.hint) << h.show << h.over;
}

TEST(ContainersPaneClicks, DoubleClicksWithinASecondAreIgnored)
{
    // A last click of -1 means there was none, so nothing is ignored, while 0 is a real time. The
    // limit is exclusive: 5000 - 4001 = 999 is ignored, 5000 - 4000 = 1000 is not.
    const struct
    {
        qint64 now, last;
        bool ignored;
    } cases[] = {
        {5000, -1, false}, {5000, 4001, true}, {5000, 4000, false}, {5000, 5000, true}, {0, 0, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DblClickIgnored(c.now, c.last), c.ignored) << c.now << " " << c.last;
}

// "A" an account row, "c" a container row, "+" the add row.
TRowKinds kindsOf(const char *Shape)
{
    TRowKinds kinds;
    // Any character other than "A" and "c" becomes the add row, and an empty shape gives no rows.
    for (const char *c = Shape; *c; ++c)
        kinds.push_back(*c == 'A' ? TRowKind::Account : *c == 'c' ? TRowKind::Container : TRowKind::AddRow);
    return kinds;
}

TEST(ContainersPaneShape, SiblingsStayUnderTheirParentAndNeverPassTheAddRow)
{
    // Siblings are rows of the same kind under the same parent. In "AcAc+" the account in row 0
    // skips its container and finds row 2, while the container in row 1 finds nothing, as the
    // account in row 2 ends its group. The add row is no sibling, and a row outside the list, such
    // as -1 or 4 in "Acc+", gives -1 both ways.
    const struct
    {
        const char *shape;
        int row, previous, next;
    } cases[] = {
        {"Acc+", 1, -1, 2},   {"Acc+", 2, 1, -1},   {"AcAc+", 1, -1, -1}, {"AcAc+", 0, -1, 2},
        {"AcAc+", 2, 0, -1},  {"AcAcc+", 3, -1, 4}, {"AcAcc+", 4, 3, -1}, {"+", 0, -1, -1},
        {"Acc+", -1, -1, -1}, {"Acc+", 4, -1, -1},  {"AccAc+", 2, 1, -1},
    };
    for (const auto &c : cases) {
        const TRowKinds kinds = kindsOf(c.shape);
        EXPECT_EQ(PreviousSibling(kinds, c.row), c.previous) << c.shape << " row " << c.row;
        EXPECT_EQ(NextSibling(kinds, c.row), c.next) << c.shape << " row " << c.row;
    }
}

TEST(ContainersPaneShape, TheAccountAboveARow)
{
    // The flag changes more than the add row. Without it, row -1 gives a leading account, the add
    // row belongs to the last account, and a list that does not begin with an account gives -1, as
    // "cAc+" does for row 2. With it, the same row 2 finds the account in row 1, and asking from
    // the add row gives -1.
    const struct
    {
        const char *shape;
        int row;
        bool stopAtAddRow;
        int account;
    } cases[] = {
        {"AcAc+", 3, false, 2}, {"AcAc+", 3, true, 2},  {"AcAc+", 1, false, 0}, {"AcAc+", -1, false, 0},
        {"AcAc+", 4, false, 2}, {"AcAc+", 4, true, -1}, {"+", 0, false, -1},    {"+", -1, true, -1},
        {"", -1, false, -1},    {"cAc+", 2, false, -1}, {"cAc+", 2, true, 1},   {"cAc+", 0, true, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AccountRowAbove(kindsOf(c.shape), c.row, c.stopAtAddRow), c.account)
            << c.shape << " row " << c.row << " stop " << c.stopAtAddRow;
}

TEST(ContainersPaneKeys, IDTextsAndSetsKeepTheKindsApart)
{
    // The id 9 occurs as both a container and an account, and must turn up once in each set. The
    // add row's 0 belongs to neither.
    const QList<TRowKey> keys{{TRowKind::Container, 9},
                              {TRowKind::Account, 9},
                              {TRowKind::Container, 4},
                              {TRowKind::AddRow, 0},
                              {TRowKind::Account, 5}};
    // The text keeps the order of the keys, so 9 comes before 4.
    EXPECT_EQ(ContainerIDsText(keys), QStringLiteral("9,4"));
    EXPECT_EQ(ContainerIDsText({{TRowKind::Account, 1}}), QString());
    EXPECT_EQ(IDsOf(keys, TRowKind::Container), (QSet<qint32>{9, 4}));
    EXPECT_EQ(IDsOf(keys, TRowKind::Account), (QSet<qint32>{9, 5}));
    TRowKey account{TRowKind::Account, 9}, container{TRowKind::Container, 9};
    EXPECT_FALSE(account == container);
}

// A module's own row kinds, key, row and fill, in the shared order.
enum class TBoxKind { Account, Box, AddRow };
// The member names Kind and ID are what the shared key conversion is given to work with; only the
// type of the kind differs from the shared key.
struct TBoxKey
{
    TBoxKind Kind = TBoxKind::Box;
    qint64 ID = 0;
};
// Has the members of a shared row in the same order, although the third is called Box here and
// Container there. Keep that order when adding to it: the tests fill these rows by position.
struct TBoxRow
{
    TBoxKind Kind = TBoxKind::AddRow;
    TAccount *Account = nullptr;
    TTreeInfo *Box = nullptr;
    bool Expanded = false;
};
// Names its members as the shared fill does, but holds rows of the module's own type.
struct TBoxFill
{
    std::vector<TBoxRow> Rows;
    QList<int> Selected;
    int Focused = -1;
};

TEST(ContainersPaneModules, AModulesKeysRowsAndFillConvert)
{
    EXPECT_EQ(SharedKey(TBoxKey{TBoxKind::Account, 4}), (TRowKey{TRowKind::Account, 4}));
    EXPECT_EQ(SharedKeys(QList<TBoxKey>{{TBoxKind::Box, 4}, {TBoxKind::AddRow, 0}}),
              (QList<TRowKey>{{TRowKind::Container, 4}, {TRowKind::AddRow, 0}}));
    // Only the kind is given, and the other members take their defaults, as the kinds alone matter
    // here.
    EXPECT_EQ(KindsOf(std::vector<TBoxRow>{{TBoxKind::Account}, {TBoxKind::Box}, {TBoxKind::AddRow}}),
              (TRowKinds{TRowKind::Account, TRowKind::Container, TRowKind::AddRow}));

    // These are made-up addresses that must never be dereferenced. They serve to show that the
    // conversion passes the pointers on without touching the objects.
    auto *account = reinterpret_cast<TAccount *>(quintptr(0x1000));
    auto *box = reinterpret_cast<TTreeInfo *>(quintptr(0x2000));
    TPaneFill shared;
    shared.Rows = {{TRowKind::Account, account, nullptr, true},
                   {TRowKind::Container, account, box, false},
                   {TRowKind::AddRow, nullptr, nullptr, false}};
    // The choice is deliberately not in row order, since the conversion must keep the order in
    // which rows were chosen.
    shared.Selected = {1, 0};
    shared.Focused = 1;
    const TBoxFill fill = ModuleFill<TBoxFill>(shared);
    ASSERT_EQ(fill.Rows.size(), size_t(3));
    EXPECT_EQ(fill.Rows[0].Kind, TBoxKind::Account);
    EXPECT_EQ(fill.Rows[0].Account, account);
    EXPECT_TRUE(fill.Rows[0].Expanded);
    EXPECT_EQ(fill.Rows[1].Kind, TBoxKind::Box);
    EXPECT_EQ(fill.Rows[1].Box, box);
    EXPECT_FALSE(fill.Rows[1].Expanded);
    EXPECT_EQ(fill.Rows[2].Kind, TBoxKind::AddRow);
    EXPECT_EQ(fill.Selected, (QList<int>{1, 0}));
    EXPECT_EQ(fill.Focused, 1);
}

class ContainersPaneTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        // Has to come first, because the database used below belongs to the base fixture.
        FreshDatabaseTest::SetUp();
        // The schema's own notebooks would show among the test's.
        TNoteTreeInfoList containers(fresh.get());
        containers.Load();
        // Only containers are removed. Account 1, which the tests use without creating it, comes
        // with the database and stays.
        containers.DeleteItems(containers.GetID(), false, false);
    }

    // The caller picks the id, so tests can name accounts by number in their expected texts; index
    // decides the place among the accounts.
    void account(qint32 id, const QString &name, int index)
    {
        TAccountList accounts(fresh.get(), itNote);
        TAccount *a = accounts.AddNew();
        a->SetidAccount(id);
        a->SetName(name);
        a->SetIndex(index);
        a->Store(false);
    }
    void container(const QString &name, qint32 idAccount)
    {
        TNoteTreeInfoList containers(fresh.get());
        containers.Load();
        TTreeInfo *c = containers.AddNew();
        c->SetName(name);
        c->SetidAccount(idAccount);
        // The count grows with each stored container, so every new one gets a higher index and
        // containers load in the order they were created.
        c->SetIndex(containers.Count());
        c->Store(false);
        // The database's id is kept under the name for key() to find. A name used twice in one
        // test would lose the first id.
        ids[name] = c->idTree();
    }
    // Leaves the starting order "1:A,B,C 5:D 6:E" that the move and store tests rely on.
    void threeAccounts()
    {
        account(5, QStringLiteral("Five"), 1);
        account(6, QStringLiteral("Six"), 2);
        for (const char *name : {"A", "B", "C"})
            container(QString::fromLatin1(name), 1);
        container(QStringLiteral("D"), 5);
        container(QStringLiteral("E"), 6);
    }
    // The stored accounts in their order, each with its containers in theirs.
    static TPaneOrder orderOf(const TAccountList &accounts, const TTreeInfoList &containers)
    {
        // The order holds pointers to the items of both lists, so the lists must outlive it. A
        // container whose account is not in the list finds no place.
        TPaneOrder order;
        for (int a = 0; a < accounts.Count(); ++a) {
            TPaneAccount account{accounts.Get(a), {}};
            for (int c = 0; c < containers.Count(); ++c)
                if (containers.Items(c)->idAccount() == account.Account->idAccount())
                    account.Containers.push_back(containers.Items(c));
            // Accounts without containers are left out, as they are in the pane.
            if (!account.Containers.empty())
                order.push_back(std::move(account));
        }
        return order;
    }
    // "1:A,B 5:C": each account of the order with its containers.
    static QString orderText(const TPaneOrder &order)
    {
        QStringList parts;
        for (const TPaneAccount &a : order) {
            QStringList names;
            for (TTreeInfo *c : a.Containers) {
                names << c->Name();
                // Checks more than it prints: a container that was moved in the order but kept its
                // old account id fails here, even when the text looks right.
                EXPECT_EQ(c->idAccount(), a.Account->idAccount()) << c->Name().toStdString();
            }
            parts << QStringLiteral("%1:%2").arg(a.Account->idAccount()).arg(names.join(u','));
        }
        return parts.join(u' ');
    }
    // The lookup with at() throws for a name that was never added, instead of quietly making a key
    // with id 0.
    TRowKey key(const char *name) { return {TRowKind::Container, ids.at(QString::fromLatin1(name))}; }
    static TRowKey accountKey(qint32 id) { return {TRowKind::Account, id}; }

    std::map<QString, qint64> ids;
};

TEST_F(ContainersPaneTest, FillGroupsShownContainersUnderTheirAccountsAndChoosesTheRows)
{
    account(5, QStringLiteral("Five"), 1);
    account(6, QStringLiteral("Six"), 2);
    account(7, QStringLiteral("Seven"), 3);
    container(QStringLiteral("A"), 1);
    container(QStringLiteral("B"), 5);
    container(QStringLiteral("C"), 1);
    container(QStringLiteral("P"), 6);
    container(QStringLiteral("X"), 99); // no such account
    {
        // The private status is stored through a list of its own, and the lists loaded further
        // down read it from the database.
        TNoteTreeInfoList containers(fresh.get());
        containers.Load();
        for (int i = 0; i < containers.Count(); ++i)
            if (containers.Items(i)->Name() == QLatin1String("P")) {
                containers.Items(i)->SetStatus(isPrivate);
                containers.Items(i)->Store(false);
            }
    }
    TAccountList accounts(fresh.get(), itNote);
    accounts.Load();
    // Folded in memory only. The fill must take the state from the list it is given, and it still
    // lists B below the folded account: hiding the rows is not its job.
    accounts.FindAccount(5)->SetCollapsed(true);
    TNoteTreeInfoList containers(fresh.get());
    containers.Load();

    // "[5-]" an account row (folded), a container by its name, "+" the add row; "*" marks the
    // focused row, then the chosen rows in order.
    const auto text = [](const TPaneFill &fill) {
        QStringList parts;
        // The rows are numbered from 0 with the accounts counted, so in the full list A is row 1
        // and B is row 4.
        for (int r = 0; r < int(fill.Rows.size()); ++r) {
            const TPaneRow &row = fill.Rows[size_t(r)];
            QString part =
                row.Kind == TRowKind::Account
                    ? QStringLiteral("[%1%2]").arg(row.Account->idAccount()).arg(row.Expanded ? "" : "-")
                : row.Kind == TRowKind::Container ? row.Container->Name()
                                                  : QStringLiteral("+");
            if (r == fill.Focused)
                part += u'*';
            parts << part;
        }
        QStringList chosen;
        // Kept in the order of the fill and not sorted, so a wrong order of choice shows in the
        // text.
        for (int r : fill.Selected)
            chosen << QString::number(r);
        return parts.join(u' ') + QStringLiteral(" | ") + chosen.join(u',');
    };
    // The inputs below hold only a pointer to this set, so it has to exist as long as the cases
    // do.
    const QSet<qint64> hitsInB{ids.at(QStringLiteral("B"))};
    // The input goes by position: hide private containers, the search hits, the wanted rows, the
    // container focused before, and whether to fall back to the first container. The wanted C is
    // row 2 and account 5 is row 3, giving "2,3" with the focus on the first wanted row; the
    // repeated C counts once, and no container has the id 5. Account 7 has no containers and so no
    // row, which leaves the fallback to A. Container X, whose account does not exist, never shows.
    const struct
    {
        const char *name;
        TPaneFillInput input;
        QString rows;
    } cases[] = {
        {"the first container is chosen", {}, "[1] A* C [5-] B [6] P + | 1"},
        {"nothing chosen for the user", {false, nullptr, {}, 0, false}, "[1] A C [5-] B [6] P + | "},
        {"private ones hidden, their account too", {true, nullptr, {}, 0, true}, "[1] A* C [5-] B + | 1"},
        {"search hits only", {false, &hitsInB, {}, 0, true}, "[5-] B* + | 1"},
        {"the wanted rows in their order, an account of a container's id apart",
         {false,
          nullptr,
          {{TRowKind::Container, ids.at(QStringLiteral("C"))},
           {TRowKind::Account, 5},
           {TRowKind::Container, 5},
           {TRowKind::Container, ids.at(QStringLiteral("C"))}},
          0,
          true},
         "[1] A C* [5-] B [6] P + | 2,3"},
        {"the focused container before",
         {false, nullptr, {}, ids.at(QStringLiteral("B")), true},
         "[1] A C [5-] B* [6] P + | 4"},
        {"a wanted row that is gone",
         {false, nullptr, {{TRowKind::Account, 7}}, 0, true},
         "[1] A* C [5-] B [6] P + | 1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(FillPane(accounts, containers, c.input)), c.rows) << c.name;

    // The filled rows as the tree the moves work on, their keys and texts.
    const EnglishTexts english;
    const TPaneFill fill = FillPane(accounts, containers, {});
    // Turning the rows back into an order drops the add row and keeps the folded account's
    // container.
    EXPECT_EQ(orderText(PaneOrderOf(fill.Rows)), QStringLiteral("1:A,C 5:B 6:P"));
    QStringList keys, texts;
    for (const TPaneRow &row : fill.Rows) {
        const TRowKey key = KeyOf(row);
        // The kinds print as numbers: 0 for an account, 1 for a container and 2 for the add row,
        // whose id is 0.
        keys << QStringLiteral("%1:%2").arg(int(key.Kind)).arg(key.ID);
        texts << RowText(row);
    }
    EXPECT_EQ(keys, (QStringList{"0:1", QStringLiteral("1:%1").arg(ids.at(QStringLiteral("A"))),
                                 QStringLiteral("1:%1").arg(ids.at(QStringLiteral("C"))), "0:5",
                                 QStringLiteral("1:%1").arg(ids.at(QStringLiteral("B"))), "0:6",
                                 QStringLiteral("1:%1").arg(ids.at(QStringLiteral("P"))), "2:0"}));
    EXPECT_EQ(texts.mid(1, 2), (QStringList{"A", "C"}));
    EXPECT_EQ(texts.at(3), QStringLiteral("Five"));
    EXPECT_EQ(texts.last(), QStringLiteral(" +  New list"));
    // A row that lost its objects keeps its kind and names nothing.
    EXPECT_EQ(KeyOf(TPaneRow{TRowKind::Container, nullptr, nullptr, false}),
              (TRowKey{TRowKind::Container, 0}));
    // An account row without its account object takes the account id from its container.
    EXPECT_EQ(KeyOf(TPaneRow{TRowKind::Account, nullptr, containers.Items(0), false}),
              (TRowKey{TRowKind::Account, containers.Items(0)->idAccount()}));
    EXPECT_EQ(RowText(TPaneRow{TRowKind::Account, nullptr, nullptr, true}), QString());
}

TEST_F(ContainersPaneTest, RowsMoveAndDropAsThePaneAllows)
{
    threeAccounts(); // 1:A,B,C 5:D 6:E
    const QString start = QStringLiteral("1:A,B,C 5:D 6:E");

    enum TOp { Move, Drop, CopyDrop };
    // A single step moves a row among its siblings, and a step of two is refused. Containers can
    // be dropped on an account, where they go last, or beside another container; accounts only
    // beside accounts. Several rows keep the dragged order on both sides of the target: C and A
    // below D give "D,C,A", not "D,A,C". Mixed kinds, the add row, unknown ids and a row dropped
    // on itself are refused.
    const struct
    {
        const char *name;
        TOp op;
        int step; // moves only
        QList<TRowKey> rows;
        TRowKey target;
        TDropPos pos;
        QString result; // empty: refused, nothing changes
    } cases[] = {
        {"container up", Move, -1, {key("B")}, {}, TDropPos::On, "1:B,A,C 5:D 6:E"},
        {"first container up", Move, -1, {key("A")}, {}, TDropPos::On, ""},
        {"last container of an account down", Move, 1, {key("C")}, {}, TDropPos::On, ""},
        {"account up", Move, -1, {accountKey(6)}, {}, TDropPos::On, "1:A,B,C 6:E 5:D"},
        {"first account up", Move, -1, {accountKey(1)}, {}, TDropPos::On, ""},
        {"a step of two", Move, -2, {key("C")}, {}, TDropPos::On, ""},
        {"container on another account", Drop, 0, {key("A")}, accountKey(5), TDropPos::On, "1:B,C 5:D,A 6:E"},
        {"above a container, in the dragged order",
         Drop,
         0,
         {key("A"), key("C")},
         key("D"),
         TDropPos::Above,
         "1:B 5:A,C,D 6:E"},
        {"below a container, in the dragged order",
         Drop,
         0,
         {key("C"), key("A")},
         key("D"),
         TDropPos::Below,
         "1:B 5:D,C,A 6:E"},
        {"within the account", Drop, 0, {key("A")}, key("C"), TDropPos::Below, "1:B,C,A 5:D 6:E"},
        {"a copy lands, the container stays",
         CopyDrop,
         0,
         {key("A")},
         accountKey(6),
         TDropPos::On,
         "1:A,B,C 5:D 6:E,A"},
        {"accounts above an account",
         Drop,
         0,
         {accountKey(6), accountKey(1)},
         accountKey(5),
         TDropPos::Above,
         "6:E 1:A,B,C 5:D"},
        {"account below an account",
         Drop,
         0,
         {accountKey(1)},
         accountKey(6),
         TDropPos::Below,
         "5:D 6:E 1:A,B,C"},
        {"account on an account", Drop, 0, {accountKey(5)}, accountKey(1), TDropPos::On, ""},
        {"account beside a container", Drop, 0, {accountKey(5)}, key("A"), TDropPos::Below, ""},
        {"container beside an account", Drop, 0, {key("A")}, accountKey(5), TDropPos::Above, ""},
        {"container on a container", Drop, 0, {key("A")}, key("D"), TDropPos::On, ""},
        {"accounts and containers at once",
         Drop,
         0,
         {accountKey(5), key("A")},
         accountKey(1),
         TDropPos::Above,
         ""},
        {"a row on itself", Drop, 0, {key("A")}, key("A"), TDropPos::Above, ""},
        {"on the add row", Drop, 0, {key("A")}, {TRowKind::AddRow, 0}, TDropPos::Above, ""},
        {"the add row dragged", Drop, 0, {{TRowKind::AddRow, 0}}, key("A"), TDropPos::Above, ""},
        {"nothing dragged", Drop, 0, {}, key("A"), TDropPos::Above, ""},
        {"an unknown container", Drop, 0, {{TRowKind::Container, 999999}}, key("A"), TDropPos::Above, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is stored in this loop, so loading again brings back the starting order even
        // after a case that moved or copied rows. The assertion on start guards this.
        TAccountList accounts(fresh.get(), itNote);
        accounts.Load();
        TNoteTreeInfoList containers(fresh.get());
        containers.Load();
        TPaneOrder order = orderOf(accounts, containers);
        ASSERT_EQ(orderText(order), start);
        // Counted before the operation, because a copy adds its new container to this same list.
        const int before = containers.Count();
        bool done = false;
        switch (c.op) {
        case Move:
            // A move takes a single row, so only the first key is used.
            done = MoveRow(order, c.rows.first(), c.step);
            break;
        case Drop:
        case CopyDrop:
            done = DropRows(order, containers, c.rows, c.target, c.pos, c.op == CopyDrop);
            break;
        }
        EXPECT_EQ(done, !c.result.isEmpty());
        // A refusal must leave the order as it was, with no row moved halfway.
        EXPECT_EQ(orderText(order), c.result.isEmpty() ? start : c.result);
        // Only a copy that was accepted adds a container; a plain drop moves the existing one.
        EXPECT_EQ(containers.Count(), before + (c.op == CopyDrop && done ? 1 : 0));
    }
}

TEST_F(ContainersPaneTest, AnAccountAndAContainerOfTheSameIdStayApart)
{
    account(5, QStringLiteral("Five"), 1);
    container(QStringLiteral("A"), 1);
    container(QStringLiteral("B"), 1);
    container(QStringLiteral("C"), 5);
    TAccountList accounts(fresh.get(), itNote);
    accounts.Load();
    TNoteTreeInfoList containers(fresh.get());
    containers.Load();
    TPaneOrder order = orderOf(accounts, containers);
    ASSERT_EQ(orderText(order), QStringLiteral("1:A,B 5:C"));

    // An account key that carries container B's id moves an account (or nothing), never B.
    const TRowKey sameIdAccount{TRowKind::Account, ids.at(QStringLiteral("B"))};
    // Moving container B up would be allowed, as A stands above it. The refusal therefore shows
    // that the kind is compared and not just the id.
    EXPECT_FALSE(MoveRow(order, sameIdAccount, -1));
    EXPECT_EQ(orderText(order), QStringLiteral("1:A,B 5:C"));
    // And the account whose id a container carries is not that container.
    EXPECT_TRUE(RowsDropAllowed({accountKey(5)}, accountKey(1), TDropPos::Above));
    // Accounts may stand above an account, but a container may only be dropped on one. The same id
    // 5 is thus accepted as one kind and refused as the other.
    EXPECT_FALSE(RowsDropAllowed({TRowKey{TRowKind::Container, 5}}, accountKey(1), TDropPos::Above));
}

TEST_F(ContainersPaneTest, TheStoredOrderComesBack)
{
    threeAccounts(); // 1:A,B,C 5:D 6:E

    TAccountList accounts(fresh.get(), itNote);
    accounts.Load();
    TNoteTreeInfoList containers(fresh.get());
    containers.Load();
    TPaneOrder order = orderOf(accounts, containers);
    // Account 6 moves up first, giving "1:A,B,C 6:E 5:D". Dropping C and A above E then gives "1:B
    // 6:C,A,E 5:D", and the copy of D on account 1 adds it at the end there while the original
    // stays under 5.
    ASSERT_TRUE(MoveRow(order, accountKey(6), -1));
    ASSERT_TRUE(DropRows(order, containers, {key("C"), key("A")}, key("E"), TDropPos::Above, false));
    ASSERT_TRUE(DropRows(order, containers, {key("D")}, accountKey(1), TDropPos::On, true));
    const QString moved = QStringLiteral("1:B,D 6:C,A,E 5:D");
    ASSERT_EQ(orderText(order), moved);
    // Needs all three: the order to write, and the two lists whose accounts and containers it
    // rearranges.
    StorePaneOrder(order, containers, accounts);

    // New lists read the order back from the database, so the check does not depend on what is
    // still in memory.
    TAccountList storedAccounts(fresh.get(), itNote);
    storedAccounts.Load();
    TNoteTreeInfoList storedContainers(fresh.get());
    storedContainers.Load();
    EXPECT_EQ(orderText(orderOf(storedAccounts, storedContainers)), moved);
    // The five containers and the copy of D, which must have been stored as a container of its
    // own.
    EXPECT_EQ(storedContainers.Count(), 6);
}

TEST_F(ContainersPaneTest, DeletingAReadOnlyContainerIsRefusedAndOthersAsk)
{
    const EnglishTexts english;
    container(QStringLiteral("A"), 1);
    container(QStringLiteral("B"), 1);
    container(QStringLiteral("C"), 1);
    TNoteTreeInfoList containers(fresh.get());
    containers.Load();
    // The second container in creation order is B. Its read-only status is stored as well, so it
    // is in the database before the deletion.
    TTreeInfo *locked = containers.Items(1);
    locked->SetStatusReadOnly(true);
    locked->Store(false);

    // The question only decides and words the message, deleting nothing. Refuse tells a plain
    // warning from a question to confirm.
    const TDeleteQuestion refused = DeleteQuestion(*locked);
    EXPECT_TRUE(refused.Refuse);
    EXPECT_EQ(refused.Text, QStringLiteral("Some of the selected items are read-only. Nothing was deleted."));
    EXPECT_EQ(refused.Title, QStringLiteral("Warning"));
    const TDeleteQuestion asked = DeleteQuestion(*containers.Items(0));
    EXPECT_FALSE(asked.Refuse);
    EXPECT_EQ(asked.Text, QStringLiteral("Delete it and everything it holds?"));
    EXPECT_EQ(asked.Title, QStringLiteral("Please confirm"));

    // The read-only one stays; an empty list deletes nothing.
    DeleteContainers(containers, QString(), true);
    // Names A together with the read-only B: A has to go although B cannot, so one protected
    // container does not stop the rest.
    DeleteContainers(containers,
                     QStringLiteral("%1,%2").arg(ids.at(QStringLiteral("A"))).arg(locked->idTree()), true);
    TNoteTreeInfoList stored(fresh.get());
    stored.Load();
    QStringList names;
    for (int i = 0; i < stored.Count(); ++i)
        names << stored.Items(i)->Name();
    // C was never named and is still there, which also shows that the empty list before did not
    // mean all of them.
    EXPECT_EQ(names, (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
}

TEST_F(ContainersPaneTest, NewContainersWaitAndOnlyWritableOnesCount)
{
    container(QStringLiteral("A"), 1);
    container(QStringLiteral("B"), 1);
    TNoteTreeInfoList containers(fresh.get());
    containers.Load();
    ASSERT_EQ(containers.Count(), 2);
    EXPECT_EQ(WritableCount(containers), 2);
    // Changed in memory without storing; the count goes by the list as it stands.
    containers.Items(1)->SetStatusReadOnly(true);
    EXPECT_EQ(WritableCount(containers), 1);

    // The new container is added to the list with its account set but is not stored. The account
    // need not exist: this test never creates an account 5.
    TTreeInfo *fresh5 = AddNew(containers, 5);
    EXPECT_EQ(fresh5->idAccount(), 5);
    EXPECT_EQ(containers.Count(), 3);
    // Takes the container out of the list again; the pointer is not used after this.
    DiscardNew(containers, fresh5);
    EXPECT_EQ(containers.Count(), 2);
    // A null pointer is accepted and leaves the list alone.
    DiscardNew(containers, nullptr);
    EXPECT_EQ(containers.Count(), 2);

    // Reads the database itself, where neither adding nor discarding may have left a trace.
    TNoteTreeInfoList stored(fresh.get());
    stored.Load();
    EXPECT_EQ(stored.Count(), 2) << "a new container is stored by its dialog only";
}

} // namespace
} // namespace ContainersPane
