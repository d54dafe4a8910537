// The quick filters of the to-do window's panel: what each kind takes and counts (private to-dos
// while hidden, the view's category filter, completed ones while the view hides them), the rows
// the panel lists, and its menu's effect on the settings.

#include "modules/todos/core/todo_quick_filter.h"

#include "tests/modules/todos/core/todo_rules_test_language.h"

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

// Builds a to-do from the facts the filters look at. A completion of -1 is an open to-do, and a
// follow-up ID other than 0 makes it flagged.
TToDoShownFacts facts(int Completion, int Priority = 0, qint64 FollowUp = 0, bool Private = false,
                      qint32 Category = 0)
{
    TToDoShownFacts f;
    f.Completion = Completion;
    f.Priority = Priority;
    f.FollowUpID = FollowUp;
    f.Private = Private;
    f.CategoryID = Category;
    return f;
}

struct FitsCase
{
    const char *Name;
    TToDoShownFacts ToDo;
    bool HideCompleted;
    std::array<bool, QuickFilterKinds> Fits; // all, important, flagged, completed
};

TEST(ToDoQuickFilter, EachKindTakesItsToDos)
{
    // Important starts at priority 2. Completion 100 takes a to-do out of important and flagged,
    // while 99 still counts as open. Hiding completed ones removes them from the first kind but
    // not from the completed kind.
    const FitsCase cases[] = {
        {"open, no priority", facts(-1), false, {true, false, false, false}},
        {"half done, priority 1 is not important", facts(50, 1), false, {true, false, false, false}},
        {"priority 2 is important", facts(0, 2), false, {true, true, false, false}},
        {"priority 3 at 99 percent", facts(99, 3), false, {true, true, false, false}},
        {"completed important is only completed", facts(100, 3), false, {true, false, false, true}},
        {"flagged open", facts(-1, 0, 7), false, {true, false, true, false}},
        {"flagged completed", facts(100, 0, 7), false, {true, false, false, true}},
        {"completed while the view hides them", facts(100), true, {false, false, false, true}},
        {"open while the view hides completed", facts(10, 2, 3), true, {true, true, true, false}},
    };
    // Checking the four kinds for each to-do also catches one that is taken by a kind too many.
    for (const FitsCase &c : cases)
        for (int kind = 0; kind < QuickFilterKinds; ++kind)
            EXPECT_EQ(ToDoFitsQuickFilter(kind, c.ToDo, c.HideCompleted), c.Fits[size_t(kind)])
                << c.Name << ", kind " << kind;
    EXPECT_FALSE(ToDoFitsQuickFilter(tqfNone, facts(-1), false)) << "no kind takes nothing";
}

// A hiding state and the counts it must give for one shared list of to-dos, in the order all,
// important, flagged, completed.
struct CountCase
{
    const char *Name;
    TQuickFilterCountState State;
    TQuickFilterCounts Counts;
};

TEST(ToDoQuickFilter, CountsSkipWhatTheWindowHides)
{
    const std::vector<TToDoShownFacts> loaded{
        facts(-1, 2, 0, false, 5),  // important, category 5
        facts(100, 0, 0, false, 5), // completed, category 5
        facts(20, 0, 9, true, 6),   // flagged, private, category 6
        facts(100, 3, 9, true, 0),  // completed, private, no category
        facts(-1, 0, 0, false, 0),  // plain
    };
    TQuickFilterCountState plain;
    TQuickFilterCountState hidePrivate;
    hidePrivate.HidePrivate = true;
    TQuickFilterCountState category5;
    category5.ShownCategories = {QStringLiteral("5")};
    TQuickFilterCountState noCategoryOr6;
    // "0" selects to-dos without a category. Together with "6" it keeps the last three: the
    // private flagged one, the completed one and the plain one, giving 3, 0, 1, 1.
    noCategoryOr6.ShownCategories = {QStringLiteral("0"), QStringLiteral("6")};
    TQuickFilterCountState hideCompleted;
    // The first count drops from 5 to 3, while the completed count stays at 2, so the panel can
    // still offer them.
    hideCompleted.HideCompleted = true;
    TQuickFilterCountState everything;
    everything.HideCompleted = true;
    everything.HidePrivate = true;
    // The sole to-do in category 6 is private, so the two filters together leave nothing to count.
    everything.ShownCategories = {QStringLiteral("6")};

    const CountCase cases[] = {
        {"nothing hidden", plain, {5, 1, 1, 2}},
        {"private hidden", hidePrivate, {3, 1, 0, 1}},
        {"category filter", category5, {2, 1, 0, 1}},
        {"no category and category 6", noCategoryOr6, {3, 0, 1, 1}},
        {"completed hidden: only the all count loses them", hideCompleted, {3, 1, 1, 2}},
        {"private hidden and only category 6", everything, {0, 0, 0, 0}},
    };
    for (const CountCase &c : cases)
        EXPECT_EQ(QuickFilterCounts(c.State, loaded), c.Counts) << c.Name;
    EXPECT_EQ(QuickFilterCounts(plain, {}), (TQuickFilterCounts{0, 0, 0, 0})) << "nothing loaded";
}

TEST(ToDoQuickFilter, RowsLeaveOutHiddenAndWithAutoHideEmptyKinds)
{
    const TQuickFilterCounts counts{4, 0, 2, 0};
    struct
    {
        const char *Name;
        // A bit mask in which bit n hides kind n. The expected rows pair a kind with its count and
        // stay in the order of the kinds.
        int Hidden;
        bool AutoHide;
        std::vector<TQuickFilterRow> Rows;
    } const cases[] = {
        {"all four", 0, false, {{0, 4}, {1, 0}, {2, 2}, {3, 0}}},
        {"flagged hidden", 1 << tqfFlagged, false, {{0, 4}, {1, 0}, {3, 0}}},
        {"auto-hide drops the empty kinds", 0, true, {{0, 4}, {2, 2}}},
        {"all hidden", AllQuickFiltersHidden, false, {}},
        {"all hidden but important, which auto-hide drops",
         AllQuickFiltersHidden & ~(1 << tqfImportant),
         true,
         {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuickFilterRows(counts, c.Hidden, c.AutoHide), c.Rows) << c.Name;
}

TEST(ToDoQuickFilter, TreeHeightFollowsTheFold)
{
    // One heading row plus the listed rows while unfolded: 22 * (1 + 4) is 110. Folded, or with no
    // rows, the heading alone remains.
    EXPECT_EQ(QuickFilterTreeHeight(22, 4, true), 110);
    EXPECT_EQ(QuickFilterTreeHeight(22, 2, true), 66);
    EXPECT_EQ(QuickFilterTreeHeight(22, 4, false), 22);
    EXPECT_EQ(QuickFilterTreeHeight(18, 0, true), 18);
}

TEST(ToDoQuickFilter, MenuAndViewCommandChangeTheSettings)
{
    using S = TQuickFilterPanelState;
    struct
    {
        const char *Name;
        // The panel's on flag and the mask of hidden kinds. Hiding kind 3 on top of mask 7 gives
        // 15, and with nothing left to show the panel goes off. Kind 4 has no bit among the four,
        // so the state stays as it was.
        S Before;
        int Kind;
        S After;
    } const toggles[] = {
        {"hide important", {true, 0}, tqfImportant, {true, 2}},
        {"show important again", {true, 2}, tqfImportant, {true, 0}},
        {"hide the last shown kind", {true, 7}, tqfCompleted, {false, 15}},
        {"a kind outside the four", {true, 3}, 4, {true, 3}},
    };
    for (const auto &t : toggles)
        EXPECT_EQ(ToggleQuickFilterHidden(t.Before, t.Kind), t.After) << t.Name;

    EXPECT_EQ(SwitchQuickFilterPanel({true, 5}), (S{false, 5})) << "off keeps the hidden kinds";
    EXPECT_EQ(SwitchQuickFilterPanel({false, 5}), (S{true, 5})) << "on keeps the hidden kinds";
    // Keeping mask 15 would switch on a panel without a single row, so the mask is cleared in this
    // case.
    EXPECT_EQ(SwitchQuickFilterPanel({false, 15}), (S{true, 0})) << "on after all were hidden shows all";
}

TEST(ToDoQuickFilter, CaptionsAndPictures)
{
    QTemporaryDir dir;
    // A fatal failure inside the helper returns only from the helper; this macro ends the test as
    // well. Text 855 holds the four captions in the order of the kinds, split at the bars.
    ASSERT_NO_FATAL_FAILURE(activateToDoRulesLanguage(dir, "855=Every|Big|Flag|Done\n3258=Quick\n"));
    const char *captions[] = {"Every", "Big", "Flag", "Done"};
    const int pictures[] = {22, 9, 44, 45};
    for (int kind = 0; kind < QuickFilterKinds; ++kind) {
        EXPECT_EQ(QuickFilterCaption(kind), QLatin1String(captions[kind]));
        EXPECT_EQ(QuickFilterImage(kind), pictures[kind]);
    }
    EXPECT_EQ(QuickFilterHeading(), QStringLiteral("Quick"));
    EXPECT_EQ(QuickFilterImage(tqfNone), -1);
    // The language texts are shared beyond this test, so they are reset to keep later tests from
    // seeing them.
    ResetLanguages();
}

} // namespace
