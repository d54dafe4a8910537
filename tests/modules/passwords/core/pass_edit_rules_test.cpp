/*
 * These tables pin the rules of the entry editor's field grid: which definitions get a row, where
 * the special rows sit, which buttons work, how Tab walks, and what a save writes. TPassEditRows
 * is the state shared between them. It is computed from the row ids, has to be adjusted after each
 * delete or move, and then steers the Tab order. A position that is not updated would send the
 * focus to the wrong row.
 */
#include "modules/passwords/core/pass_edit_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace Passwords;
using S = TPassEditStop;

TEST(PassEditRows, NotesNeverARowAndSpecialRowsFound)
{
    // 899 is the notes field; it gets no grid row, and the other ids keep their order.
    const std::vector<qint32> rows = PassEditFieldRows({801, 802, 803, 805, 899, 10001});
    EXPECT_EQ(rows, (std::vector<qint32>{801, 802, 803, 805, 10001}));
    const TPassEditRows at = PassEditRowsOf(rows);
    // The fifth number is not the row of field 10001, which is 4. It is the groups row right after
    // the fields, so it equals the number of field rows: 5 here, 2 for two fields and 0 for none.
    EXPECT_EQ(at, (TPassEditRows{0, 1, 2, 3, 5}));
    EXPECT_EQ(PassEditRowsOf({10001, 803}), (TPassEditRows{passNoRow, passNoRow, 1, passNoRow, 2}));
    EXPECT_EQ(PassEditRowsOf({}), (TPassEditRows{passNoRow, passNoRow, passNoRow, passNoRow, 0}));
}

TEST(PassEditRows, AfterDeleteAndMove)
{
    const TPassEditRows start{0, 1, 2, 3, 5}; // title, user, password, URL, a field of its own
    // Every case starts again from start. Positions above the deleted row stay and those below
    // drop by one: deleting row 1 turns 2, 3 and 5 into 1, 2 and 4. Even when the last field goes,
    // the groups row moves from 5 to 4.
    const struct
    {
        const char *name;
        int row;
        qint32 id;
        TPassEditRows expected;
    } deletes[] = {
        {"user name: gone, those below move up", 1, 802, {0, passNoRow, 1, 2, 4}},
        {"URL: gone", 3, 805, {0, 1, 2, passNoRow, 4}},
        {"own field below all: nothing moves", 4, 10001, {0, 1, 2, 3, 4}},
    };
    for (const auto &c : deletes)
        EXPECT_EQ(PassEditRowsAfterDelete(start, c.row, c.id), c.expected) << c.name;
    // The user-name row moved below the password still is the user-name row.
    const TPassEditRows moved = PassEditRowsAfterMove(start, 1, 2);
    // The two rows trade places: user name 1 to 2, password 2 to 1. The next check goes on from
    // this result, so the user name trades with the URL, and the groups row stays at 5.
    EXPECT_EQ(moved, (TPassEditRows{0, 2, 1, 3, 5}));
    EXPECT_EQ(PassEditRowsAfterMove(moved, 2, 3), (TPassEditRows{0, 3, 1, 2, 5}));
}

TEST(PassEditButtons, Table)
{
    // A state holds the row, its definition id, the number of field rows, the locked and read-only
    // marks, and the row texts. The third flag goes off from the last field row on (row 4 of 5),
    // and the fourth only when all texts are empty. The last two go off for locked definitions and
    // read-only entries; on the groups row, which has no definition, only the last does.
    const struct
    {
        const char *name;
        TPassEditButtonState state;
        TPassEditButtons expected;
    } cases[] = {
        {"title row, empty entry",
         {0, 801, 5, false, false, {"", "", "", "", "", ""}},
         {false, false, true, false, true, true}},
        {"password row with a value",
         {2, 803, 5, false, false, {"", "", "x", "", "", ""}},
         {false, true, true, true, true, true}},
        {"user name row",
         {1, 802, 5, false, false, {"", "bob", "", "", "", ""}},
         {true, true, true, true, true, true}},
        {"last field row",
         {4, 10001, 5, false, false, {"", "", "", "", "", "Group"}},
         {true, true, false, true, true, true}},
        {"groups row: no definition", {5, 0, 5, false, false, {"a"}}, {true, true, false, true, true, false}},
        {"locked definitions", {1, 802, 5, true, false, {"a"}}, {false, true, true, true, false, false}},
        {"read-only entry", {1, 802, 5, false, true, {"a"}}, {true, true, true, true, false, false}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PassEditButtonsOf(c.state), c.expected) << c.name;
}

TEST(PassEditUserNames, CacheAndSuggestions)
{
    // BOB is dropped because bob is already there, so the first spelling wins, and blank names are
    // skipped. The leading space puts carol first.
    QStringList cache;
    for (const char *name : {"bob", "  ", "Alice", "BOB", "", " carol", "alice2"})
        AddUserNameToCache(cache, QString::fromLatin1(name));
    // Kept as stored (untrimmed), sorted without regard to case.
    EXPECT_EQ(cache, (QStringList{" carol", "Alice", "alice2", "bob"}));
    // Suggestions match the start of the name without regard to case, and a complete name still
    // suggests itself. The last row uses the cache as its expected value, so the cache must be
    // filled before this table is built.
    const struct
    {
        const char *typed;
        QStringList expected;
    } cases[] = {
        {"al", {"Alice", "alice2"}}, {"ALICE2", {"alice2"}}, {"B", {"bob"}}, {"x", {}}, {"", cache},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UserNameSuggestions(cache, QString::fromLatin1(c.typed)), c.expected) << c.typed;
}

TEST(PassEditCellText, TenBullets)
{
    // The count is fixed at ten for one character as for forty, so the cell does not give away the
    // length of a secret. An empty masked value shows no bullets and can be told from a filled
    // one.
    const QString ten(10, QChar(0x2022));
    const struct
    {
        const char *value;
        bool masked;
        bool show;
        QString expected;
    } cases[] = {
        {"1", true, false, ten},        {"a very long secret of many characters", true, false, ten},
        {"", true, false, QString()},   {"1234", true, true, "1234"},
        {"1234", false, false, "1234"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PassEditCellText(QString::fromLatin1(c.value), c.masked, c.show), c.expected) << c.value;
}

TEST(PassEditValueLink, MailWebAndNone)
{
    const struct
    {
        const char *value;
        bool masked;
        const char *link;
    } cases[] = {
        {"ann@example.org", false, "mailto:ann@example.org"},
        {"www.example.org", false, "http://www.example.org"},
        {"https://bank.example.org/login", false, "https://bank.example.org/login"},
        {"HTTP://EXAMPLE.ORG", false, "HTTP://EXAMPLE.ORG"},
        {"www.example.org", true, ""},
        {"plain words", false, ""},
        {"", false, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PassEditValueLink(QString::fromLatin1(c.value), c.masked), QString::fromLatin1(c.link))
            << c.value;
}

TEST(PassEditTabOrder, Walk)
{
    const TPassEditRows rows{0, 1, 2, 3, 5};
    const auto row = [](int Row) { return TPassEditPlace{S::Row, Row}; };
    // Stops outside the grid carry -1 as their row, and the comparison covers both members.
    const auto stop = [](S Stop) { return TPassEditPlace{Stop, -1}; };
    // The walk is not its own mirror. Tab from row 4 skips the groups row and goes to membership,
    // and back from membership lands on row 4 as well, so the groups row is no Tab target in
    // either direction. S::Other means the rule makes no choice of its own.
    const struct
    {
        const char *name;
        TPassEditPlace from;
        bool back;
        TPassEditPlace expected;
    } cases[] = {
        {"title to icon button", row(0), false, stop(S::PickIcon)},
        {"icon button to the row below the title", stop(S::PickIcon), false, row(1)},
        {"user name to password", row(1), false, row(2)},
        {"password to generator", row(2), false, stop(S::PassGen)},
        {"generator to the row below", stop(S::PassGen), false, row(3)},
        {"last field row to membership", row(4), false, stop(S::Membersh)},
        {"groups row to membership", row(5), false, stop(S::Membersh)},
        {"membership to notes", stop(S::Membersh), false, stop(S::Notes)},
        {"read-only to OK", stop(S::ReadOnly), false, stop(S::OK)},
        {"Cancel into the grid", stop(S::Cancel), false, row(0)},
        {"OK keeps the standard", stop(S::OK), false, stop(S::Other)},
        {"back: below the title to the icon", row(1), true, stop(S::PickIcon)},
        {"back: icon to title", stop(S::PickIcon), true, row(0)},
        {"back: below the password to the generator", row(3), true, stop(S::PassGen)},
        {"back: generator to password", stop(S::PassGen), true, row(2)},
        {"back: first row to notes", row(0), true, stop(S::Notes)},
        {"back: membership to the last field row", stop(S::Membersh), true, row(4)},
        {"back: tab strip to membership", stop(S::Tabs), true, stop(S::Membersh)},
        {"back: notes to Cancel", stop(S::Notes), true, stop(S::Cancel)},
        {"back: a plain row", row(5), true, row(4)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PassEditTabTarget(c.from, c.back, rows), c.expected) << c.name;
    // Without a title row nothing leads to the icon button.
    EXPECT_EQ(PassEditTabTarget(row(0), true, TPassEditRows{passNoRow, 0, 1, passNoRow, 2}), stop(S::Notes));
}

TEST(PassEditSavePlan, DeletesAddsAndOrder)
{
    // The flag tells whether the definition is shown: 10002 is stored but hidden. Among the rows
    // below, id 0 marks a definition that is not stored yet.
    const std::vector<TPassEditStoredDef> stored{{801, true}, {802, true},   {803, true},   {805, true},
                                                 {899, true}, {10001, true}, {10002, false}};
    const std::vector<TPassEditRowDef> rows{
        {801, "Title", false}, {803, "Password", true}, {10002, "Back", false}, {0, "PIN", true}};
    // A plan lists the ids to delete, whether values get lost, the row indexes to add, the rows
    // and the order flag. Deletes run from the last stored definition to the first. Indexes 2 and
    // 3 are the returning 10002 and the new PIN. Holding 805 means a loss because 805 is deleted;
    // holding 801 does not, since it stays.
    const struct
    {
        const char *name;
        std::set<qint32> held;
        bool fields;
        bool order;
        TPassEditSavePlan expected;
    } cases[] = {
        {"nothing changed", {802}, false, false, {}},
        {"order only", {}, false, true, {{}, false, {}, rows, true}},
        {"user name, URL and an own field go; a hidden one comes back; a new one",
         {805},
         true,
         false,
         {{10001, 805, 802}, true, {2, 3}, rows, false}},
        {"no value lost", {801}, true, true, {{10001, 805, 802}, false, {2, 3}, rows, true}},
    };
    // 802, 805 and 10001 are stored but absent here, which makes them the deletes. 899 has to be
    // in the set: it has no grid row and would otherwise count as deleted.
    const std::set<qint32> working{801, 803, 899, 10002};
    for (const auto &c : cases)
        EXPECT_EQ(PassEditSavePlanOf(stored, working, rows, c.held, c.fields, c.order), c.expected) << c.name;
}

} // namespace
