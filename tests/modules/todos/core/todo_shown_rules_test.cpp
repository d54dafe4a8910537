// Which to-dos the to-do window shows (each rule, the order they are asked in, lists against
// accounts), the ancestors a search shows for context, and the status bar, found label and
// empty-tree texts.

#include "modules/todos/core/todo_shown_rules.h"

#include "tests/modules/todos/core/todo_rules_test_language.h"

#include "app/utils/date_texts.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ToDos;

namespace {

// Focused list 10; lists 10 and 11 and account 2 selected. Lists 10–12 belong to account 1,
// 20 and 21 to account 2, 2 (the same number as account 2) to account 3.
TToDoShownState shownBaseState()
{
    // The cases change this state one rule at a time, so on its own it must let an open to-do of
    // list 10 through.
    TToDoShownState state;
    state.ViewMode = tvmTree;
    state.FocusedListID = 10;
    state.SelectedListIDs = {10, 11};
    // Account 2 lets lists 20 and 21 through although neither is selected itself.
    state.SelectedAccountIDs = {2};
    // List 2 guards against mixing up the two kinds of id: its account is 3, which is not
    // selected, so its to-dos stay hidden even though 2 is among the selected accounts.
    state.ListAccounts = {{10, 1}, {11, 1}, {12, 1}, {20, 2}, {21, 2}, {2, 3}};
    return state;
}

TEST(ToDoIsShownTest, EachRule)
{
    // Completion is -1 here. Only 100 counts as completed in these cases; 50 still passes while
    // completed to-dos are hidden.
    const TToDoShownFacts open{-1, false, 10, 0, 0, 0};
    // The change is made on a copy, so open stays the same for the cases that follow.
    auto with = [&](auto Change) {
        TToDoShownFacts facts = open;
        Change(facts);
        return facts;
    };
    const TToDoShownFacts completed = with([](auto &f) { f.Completion = 100; });
    const struct
    {
        const char *Name;
        std::function<void(TToDoShownState &)> State;
        TToDoShownFacts ToDo;
        int Search;  // -1 no search, else whether it matches
        int Columns; // -1 column filtering off, else whether the lines pass
        bool Shown;
    } cases[] = {
        {"open in the focused list", [](auto &) {}, open, -1, -1, true},
        {"completed shown", [](auto &) {}, completed, -1, -1, true},
        {"completed hidden", [](auto &s) { s.HideCompleted = true; }, completed, -1, -1, false},
        {"half done while hiding completed", [](auto &s) { s.HideCompleted = true; },
         with([](auto &f) { f.Completion = 50; }), -1, -1, true},
        {"completed filter beats hiding",
         [](auto &s) { s.HideCompleted = true, s.QuickFilter = tqfCompleted; }, completed, -1, -1, true},
        {"purged at once: never",
         [](auto &s) { s.DeleteCompletedDaysAfter = 0, s.QuickFilter = tqfCompleted; }, completed, -1, -1,
         false},
        {"private hidden", [](auto &s) { s.HidePrivate = true; }, with([](auto &f) { f.Private = true; }), -1,
         -1, false},
        {"private shown", [](auto &) {}, with([](auto &f) { f.Private = true; }), -1, -1, true},
        {"another selected list", [](auto &) {}, with([](auto &f) { f.ListID = 11; }), -1, -1, true},
        {"a list of no selected row", [](auto &) {}, with([](auto &f) { f.ListID = 12; }), -1, -1, false},
        {"a list of a selected account", [](auto &) {}, with([](auto &f) { f.ListID = 21; }), -1, -1, true},
        {"a list numbered like a selected account", [](auto &) {}, with([](auto &f) { f.ListID = 2; }), -1,
         -1, false},
        {"a list of no account", [](auto &) {}, with([](auto &f) { f.ListID = 99; }), -1, -1, false},
        {"any list with a quick filter", [](auto &s) { s.QuickFilter = tqfAll; },
         with([](auto &f) { f.ListID = 12; }), -1, -1, true},
        {"any list in the all-lists tree", [](auto &s) { s.ViewMode = tvmAllLists; },
         with([](auto &f) { f.ListID = 12; }), -1, -1, true},
        {"category shown", [](auto &s) { s.ShownCategories = {QStringLiteral("5")}; },
         with([](auto &f) { f.CategoryID = 5; }), -1, -1, true},
        {"category not shown", [](auto &s) { s.ShownCategories = {QStringLiteral("5")}; }, open, -1, -1,
         false},
        {"no category shown",
         [](auto &s) {
             // A to-do without a category has id 0 and is looked up as the text "0". Open
             // therefore passes here but fails in the case before, where only "5" is shown. An
             // empty set, as in the base state, filters nothing.
             s.ShownCategories = {QStringLiteral("0"), QStringLiteral("5")};
         },
         open, -1, -1, true},
        {"search matches", [](auto &) {}, open, 1, -1, true},
        {"search misses", [](auto &) {}, open, 0, -1, false},
        {"column lines pass", [](auto &s) { s.ColumnFiltersOn = true; }, open, -1, 1, true},
        {"column lines fail", [](auto &s) { s.ColumnFiltersOn = true; }, open, -1, 0, false},
        {"important", [](auto &s) { s.QuickFilter = tqfImportant; }, with([](auto &f) { f.Priority = 2; }),
         -1, -1, true},
        {"not important enough", [](auto &s) { s.QuickFilter = tqfImportant; },
         with([](auto &f) { f.Priority = 1; }), -1, -1, false},
        {"important but done", [](auto &s) { s.QuickFilter = tqfImportant; },
         with([](auto &f) { f.Priority = 3, f.Completion = 100; }), -1, -1, false},
        {"flagged", [](auto &s) { s.QuickFilter = tqfFlagged; }, with([](auto &f) { f.FollowUpID = 7; }), -1,
         -1, true},
        {"not flagged", [](auto &s) { s.QuickFilter = tqfFlagged; }, open, -1, -1, false},
        {"flagged but done", [](auto &s) { s.QuickFilter = tqfFlagged; },
         with([](auto &f) { f.FollowUpID = 7, f.Completion = 100; }), -1, -1, false},
        {"open under the completed filter", [](auto &s) { s.QuickFilter = tqfCompleted; }, open, -1, -1,
         false},
    };
    for (const auto &c : cases) {
        // Each case starts from a fresh base state, so switches set by one case cannot reach the
        // next.
        TToDoShownState state = shownBaseState();
        c.State(state);
        int searched = 0, filtered = 0;
        // Both callbacks count their calls before they answer: the comma operator raises the
        // counter, then returns the comparison.
        const bool shown = ToDoIsShown(
            state, c.ToDo, c.Search >= 0, [&] { return ++searched, c.Search == 1; },
            [&] { return ++filtered, c.Columns == 1; });
        EXPECT_EQ(shown, c.Shown) << c.Name;
        // The two search cases use a to-do that passes the rules before the search, so exactly one
        // call is expected. Without a search the callback must not run at all.
        EXPECT_EQ(searched, c.Search >= 0 ? 1 : 0) << c.Name;
        // The column callback is expected only when the case gives an answer and the state has
        // column filters on. If it ran in any other case, the count of 1 would fail against the
        // expected 0.
        EXPECT_EQ(filtered, c.Columns >= 0 && state.ColumnFiltersOn ? 1 : 0) << c.Name;
    }
}

TEST(ToDoIsShownTest, AnEarlierRuleSparesTheSearchAndTheColumns)
{
    TToDoShownState state = shownBaseState();
    state.HideCompleted = true;
    state.ColumnFiltersOn = true;
    // One counter serves both calls below and is checked once at the end, so a needless question
    // in either call fails the test.
    int asked = 0;
    // The to-do is 100 percent complete while completed ones are hidden. Both callbacks would
    // answer true, so the result can only come from the earlier rule.
    EXPECT_FALSE(ToDoIsShown(
        state, TToDoShownFacts{100, false, 10, 0, 0, 0}, true, [&] { return ++asked, true; },
        [&] { return ++asked, true; }));
    // A search miss spares the column lines.
    EXPECT_FALSE(ToDoIsShown(
        state, TToDoShownFacts{}, true, [] { return false; }, [&] { return ++asked, true; }));
    EXPECT_EQ(asked, 0);
}

// In the broken-data case item 0 is the hit, and items 1 and 2 are each other's parent. The walk
// gives 1, then 2, and has to stop on meeting 1 again, or it would never end.
TEST(SearchContextParentsTest, NonMatchingAncestorsOfHitsOnce)
{
    // 0 ─ 1 (hit) ─ 2 (hit); 0 ─ 3 (hit); 4 (matches, not shown) ─ 5 (hit); 6 ─ 7 ─ 8 (hit);
    // 9 (never shown) ─ 10 (hit).
    const std::vector<int> parent = {-1, 0, 1, 0, -1, 4, -1, 6, 7, -1, 9};
    const std::vector<char> hit = {0, 1, 1, 1, 0, 1, 0, 0, 1, 0, 1};
    std::vector<int> asked;
    // The callback says whether an ancestor may be shown. It records the item before answering, so
    // refused ancestors appear in asked as well.
    const std::vector<int> parents = SearchContextParents(parent, hit, [&](int Item) {
        asked.push_back(Item);
        return Item != 4 && Item != 9;
    });
    // Ancestors come in the order of the hits, nearest first: hit 8 adds 7 and then 6. Item 0 is
    // above hits 1, 2 and 3 but is listed once; 4 and 9 are refused.
    EXPECT_EQ(parents, (std::vector<int>{0, 7, 6}));
    EXPECT_EQ(asked, (std::vector<int>{0, 4, 7, 6, 9})); // each ancestor once, hits never

    // Broken data: a parent cycle ends the walk.
    EXPECT_EQ(SearchContextParents({1, 2, 1}, {1, 0, 0}, [](int) { return true; }), (std::vector<int>{1, 2}));

    // Three conditions must hold together: the option is on, the search term is not empty, and the
    // mode is one of the two trees.
    EXPECT_TRUE(SearchShowsParents(true, QStringLiteral("x"), tvmTree));
    EXPECT_TRUE(SearchShowsParents(true, QStringLiteral("x"), tvmAllLists));
    EXPECT_FALSE(SearchShowsParents(true, QStringLiteral("x"), tvmTable));
    EXPECT_FALSE(SearchShowsParents(true, QStringLiteral("x"), tvmKanban));
    EXPECT_FALSE(SearchShowsParents(true, QString(), tvmTree));
    EXPECT_FALSE(SearchShowsParents(false, QStringLiteral("x"), tvmTree));
}

TEST(ToDoStatusTest, DurationsAndCounts)
{
    const struct
    {
        // A 0 means the date is not set. Without a start the duration is 0. The due date wins over
        // the completion date (3 - 1 = 2, not 9 - 1), which is used only when there is no due date
        // (2.25 - 1 = 1.25).
        TDateTime Start, Due, CompletedAt, Duration;
    } durations[] = {
        {0, 5, 4, 0}, {1, 3.5, 0, 2.5}, {1, 3, 9, 2}, {1, 0, 2.25, 1.25}, {1, 0, 0, 0},
    };
    for (const auto &d : durations)
        EXPECT_DOUBLE_EQ(ToDoDuration(d.Start, d.Due, d.CompletedAt), d.Duration) << d.Start << " " << d.Due;

    QTemporaryDir dir;
    activateToDoRulesLanguage(dir, "244=%d items\n1747=Matching\n838=Duration\n1725=Selected\n");
    // The expected spans come from DurationToText itself, so this test checks how the parts are
    // put together and not how a duration is written. 1.5 is the total, 0.25 that of the
    // selection.
    const QString longSpan = DurationToText(1.5, false);
    const QString shortSpan = DurationToText(0.25, false);
    const QString gap = QStringLiteral("      ");
    const struct
    {
        // With 5 items of which 2 do not match, the text says "Matching: 3"; with 0 that part is
        // left out. The selection and its duration appear from two selected to-dos on, so 1
        // selected adds nothing. Switching durations off removes both of them but keeps the
        // selected count.
        TToDoStatusCounts Counts;
        QString Text;
    } cases[] = {
        {{true, true, true, 5, 0, 0, 1, 0}, QStringLiteral("5 items")},
        {{true, true, true, 5, 2, 0, 0, 0}, QStringLiteral("5 items") + gap + QStringLiteral("Matching: 3")},
        {{true, true, true, 5, 0, 1.5, 1, 0.25},
         QStringLiteral("5 items") + gap + QStringLiteral("Duration: ") + longSpan},
        {{true, true, true, 5, 0, 1.5, 3, 0.25},
         QStringLiteral("5 items") + gap + QStringLiteral("Duration: ") + longSpan + gap +
             QStringLiteral("Selected: 3") + gap + QStringLiteral("Duration: ") + shortSpan},
        {{true, false, true, 5, 0, 1.5, 3, 0.25},
         QStringLiteral("5 items") + gap + QStringLiteral("Selected: 3")},
        {{false, false, true, 5, 2, 1.5, 2, 0}, QStringLiteral("Selected: 2")},
        {{false, true, false, 0, 0, 0, 4, 1}, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoStatusText(c.Counts), c.Text) << qPrintable(c.Text);
}

TEST(ToDoStatusTest, FoundLabelAndEmptyTree)
{
    QTemporaryDir dir;
    activateToDoRulesLanguage(dir, "8842=%d found\n8841=Not found\n8840=Nothing matches \"%s\".\n"
                                   "3259=All|Important|Flagged|Completed\n");
    // The text is filled in even when an empty search term keeps the label hidden.
    EXPECT_EQ(ToDoFoundLabel(QString(), false, 3),
              (TToDoFoundLabel{false, QStringLiteral("3 found"), false}));
    EXPECT_EQ(ToDoFoundLabel(QStringLiteral("x"), false, 3),
              (TToDoFoundLabel{true, QStringLiteral("3 found"), false}));
    EXPECT_EQ(ToDoFoundLabel(QStringLiteral("x"), false, 0),
              (TToDoFoundLabel{true, QStringLiteral("Not found"), true}));
    // While loading, zero hits may still change, so "Not found" is held back. Hits already found
    // are shown at once.
    EXPECT_FALSE(ToDoFoundLabel(QStringLiteral("x"), true, 0).Visible); // still loading
    EXPECT_TRUE(ToDoFoundLabel(QStringLiteral("x"), true, 2).Visible);
    EXPECT_TRUE(ToDoSearchBoxRed(QStringLiteral("x"), 0));
    // A term of blanks does not count as a search, so zero hits leave the box uncoloured.
    EXPECT_FALSE(ToDoSearchBoxRed(QStringLiteral("  "), 0));
    EXPECT_FALSE(ToDoSearchBoxRed(QStringLiteral("x"), 1));

    using E = TToDoEmptyText;
    const struct
    {
        const char *Search;
        int QuickFilter, Rows, ToDoRows;
        E Expected;
    } cases[] = {
        {"abc", tqfNone, 1, 0, {E::NothingMatches, QStringLiteral("Nothing matches \"abc\".")}},
        {"abc", tqfImportant, 3, 2, {}},
        {"", tqfFlagged, 0, 0, {E::QuickFilterEmpty, QStringLiteral("Flagged")}},
        {"", tqfFlagged, 1, 1, {}},
        {"", tqfImportant, 1, 0, {E::QuickFilterEmpty, QStringLiteral("Important")}},
        {"", tqfCompleted, 0, 0, {E::QuickFilterEmpty, QStringLiteral("Completed")}},
        {"", tqfImportant, 2, 1, {}},
        {"", tqfNone, 0, 0, {}},
        {"  ", tqfImportant, 0, 0, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoEmptyTreeText(QString::fromLatin1(c.Search), c.QuickFilter, c.Rows, c.ToDoRows),
                  c.Expected)
            << c.Search << " " << c.QuickFilter << " " << c.Rows;

    const QRect client(0, 0, 400, 300);
    // QRect made from two points includes both corners, so 10 to 389 leaves 10 pixels free on each
    // side of the 400, and 299 is the last line of the 300.
    EXPECT_EQ(ToDoEmptyTextRect(E::NothingMatches, client, 0, 20), QRect(QPoint(10, 20), QPoint(389, 299)));
    // The top is the sum of the last two arguments: 0 + 20 above, 25 + 20 = 45 here.
    EXPECT_EQ(ToDoEmptyTextRect(E::NothingMatches, client, 25, 20), QRect(QPoint(10, 45), QPoint(389, 299)));
    // This one is given as position and size: 20 + 360 leaves 20 pixels on the right, and 40 + 260
    // reaches the bottom at 300. For the same arguments it starts at 40, not 45.
    EXPECT_EQ(ToDoEmptyTextRect(E::QuickFilterEmpty, client, 25, 20), QRect(20, 40, 360, 260));
    EXPECT_EQ(ToDoEmptyTextRect(E::None, client, 25, 20), QRect());

    EXPECT_TRUE(ToDoQuickAddShown(tqfNone, tvmTree, false, true));
    // The completed filter keeps the quick-add row and the table may have it too, while the
    // flagged filter and the board each rule it out.
    EXPECT_TRUE(ToDoQuickAddShown(tqfCompleted, tvmTable, false, true));
    EXPECT_FALSE(ToDoQuickAddShown(tqfFlagged, tvmTree, false, true));
    EXPECT_FALSE(ToDoQuickAddShown(tqfNone, tvmKanban, false, true));
    // Either flag alone is enough to hide the row: the third argument being true, or the fourth
    // being false.
    EXPECT_FALSE(ToDoQuickAddShown(tqfNone, tvmTree, true, true));
    EXPECT_FALSE(ToDoQuickAddShown(tqfNone, tvmTree, false, false));
}

} // namespace
