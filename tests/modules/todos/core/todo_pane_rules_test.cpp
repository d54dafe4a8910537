/*
 * Table-driven tests pin the rules of the to-do pane by calling them directly with plain values.
 * Most tests hold a local array of named cases, run them through one rule in a loop and print the
 * case name when a result differs. Where a case needs a longer input, a valid default is built
 * first and the case changes a field or two, so a failure points at that change. Rules that depend
 * on time get it from outside, either as a day number or through a clock lambda that the test
 * moves by hand. Captions depend on language texts, so their test loads its own before asking for
 * them.
 */
#include "modules/todos/core/todo_pane_rules.h"

#include "modules/todos/core/todo_value_rules.h"
#include "todo_rules_test_language.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace ToDos;

namespace {

TEST(ToDoPaneRulesTest, EachKindReadsItsOwnSettings)
{
    const auto &side = ToDoPaneSettings(TToDoPaneKind::SideBar);
    const auto &today = ToDoPaneSettings(TToDoPaneKind::Today);
    const struct
    {
        const char *Case;
        // Expected section and key for the two pane kinds, side by side, so that a setting read
        // from the other pane's place fails by name.
        TPaneSettingKey Side, Today;
    } keys[] = {
        {"date mode", {"Tasks", "ToDosDateMode"}, {"Today", "ToDosDateMode"}},
        {"hide completed (side bar: the view's flag)", {"", ""}, {"Today", "HideCompl"}},
        {"view mode", {"ToDos", "SubViewMode"}, {"Today", "ToDosViewMode"}},
        {"date and time", {"ToDos", "SubShowDateTime"}, {"Today", "ToDosShowDateTime"}},
        {"grid lines", {"Options", "TasksToDosShowGridLines"}, {"Options", "TodayToDosShowGridLines"}},
        {"alternate lines",
         {"Options", "TasksToDosShowAlternateLines"},
         {"Options", "TodayToDosShowAlternateLines"}},
        {"search bar (side bar: per resolution)",
         {"", "SubFormToDosShowSearch"},
         {"Options", "TodayToDosShowSearch"}},
        {"small font (Today: never)", {"", "SubFormSmallFont"}, {"", ""}},
    };
    // Pointers to members let one loop visit the settings. The order must follow the rows of keys,
    // since index 2 pairs the "view mode" row with ViewMode. The loop is bounded by keys, so a row
    // added there without a member here would read past the end of this array.
    const TPaneSettingKey TToDoPaneSettings::*members[] = {
        &TToDoPaneSettings::DateMode,    &TToDoPaneSettings::HideCompleted,
        &TToDoPaneSettings::ViewMode,    &TToDoPaneSettings::ShowDateTime,
        &TToDoPaneSettings::GridLines,   &TToDoPaneSettings::AlternateLines,
        &TToDoPaneSettings::SearchShown, &TToDoPaneSettings::SmallFont,
    };
    for (size_t i = 0; i < std::size(keys); ++i) {
        // The conversion to QString makes the check compare characters; EXPECT_EQ on two C strings
        // would compare their addresses.
        EXPECT_EQ(QString::fromLatin1((side.*members[i]).Section), QString::fromLatin1(keys[i].Side.Section))
            << keys[i].Case;
        EXPECT_EQ(QString::fromLatin1((side.*members[i]).Key), QString::fromLatin1(keys[i].Side.Key))
            << keys[i].Case;
        EXPECT_EQ(QString::fromLatin1((today.*members[i]).Section),
                  QString::fromLatin1(keys[i].Today.Section))
            << keys[i].Case;
        EXPECT_EQ(QString::fromLatin1((today.*members[i]).Key), QString::fromLatin1(keys[i].Today.Key))
            << keys[i].Case;
    }
    EXPECT_EQ(side.ViewID, 18);
    EXPECT_EQ(today.ViewID, 19);
    EXPECT_STREQ(side.ArrangeParameter, "ToDosSubArrangeBy");
    EXPECT_STREQ(today.ArrangeParameter, "TodayToDosArrangeBy");
    EXPECT_TRUE(side.AddNewRow);
    EXPECT_FALSE(today.AddNewRow);
    EXPECT_FALSE(side.ExtraSpaceOnWrap);
    EXPECT_TRUE(today.ExtraSpaceOnWrap);
    EXPECT_TRUE(today.TellsHostAfterRebuild);
    // These defaults are the same for both panes, so a change made for one kind alone fails here.
    for (const auto *s : {&side, &today}) {
        EXPECT_EQ(s->DefaultViewMode, tpvTree);
        EXPECT_TRUE(s->DefaultShowDateTime);
        EXPECT_EQ(s->DefaultArrange, PaneArrangeAsWindow);
        EXPECT_FALSE(s->DefaultGridLines);
        EXPECT_FALSE(s->DefaultAlternateLines);
        EXPECT_FALSE(s->DefaultSearchShown);
    }
    EXPECT_TRUE(side.DefaultSmallFont);
    // The screen size is part of the section name, so settings stored there are kept apart per
    // resolution.
    EXPECT_EQ(PaneResolutionSection(1920, 1080), QStringLiteral("MainForm 1920x1080"));

    // The small font needs both the side bar and the flag. Then the normal pair 10 and 24 gives
    // way to 8 and 20, where 20 is the last argument and 8 comes from the rule itself. With the
    // flag off, or in the Today pane, 10 and 24 pass through unchanged.
    EXPECT_EQ(PaneFont(TToDoPaneKind::SideBar, true, 10, 24, 20), (TPaneFont{8, 20}));
    EXPECT_EQ(PaneFont(TToDoPaneKind::SideBar, false, 10, 24, 20), (TPaneFont{10, 24}));
    EXPECT_EQ(PaneFont(TToDoPaneKind::Today, true, 10, 24, 20), (TPaneFont{10, 24}));
}

TEST(ToDoPaneRulesTest, WhichToDosGetARow)
{
    // Context and to-do agree on list 7 and no filter is set, so the unchanged pair gets a row.
    // That makes the change in a case the sole reason for a hidden row.
    const auto base = [] {
        TToDoPaneShownContext c;
        c.ListID = 7;
        c.ViewMode = tpvTree;
        return c;
    };
    const auto toDo = [] {
        TToDoShownFacts f;
        f.ListID = 7;
        f.CategoryID = 3;
        f.Completion = 50;
        return f;
    };
    const struct
    {
        const char *Case;
        // Plain function pointers are enough because the lambdas in the table capture nothing; a
        // capturing lambda would not convert to this type.
        void (*Context)(TToDoPaneShownContext &);
        void (*ToDo)(TToDoShownFacts &);
        // The answer the column filters would give. It counts only while ColumnFiltersOn is set:
        // with the filters off, a false here still leaves the to-do shown.
        bool ColumnsPass;
        bool Shown;
    } cases[] = {
        {"plain", [](TToDoPaneShownContext &) {}, [](TToDoShownFacts &) {}, true, true},
        {"completed shown", [](TToDoPaneShownContext &) {}, [](TToDoShownFacts &f) { f.Completion = 100; },
         true, true},
        {"completed, hidden", [](TToDoPaneShownContext &c) { c.HideCompleted = true; },
         [](TToDoShownFacts &f) { f.Completion = 100; }, true, false},
        {"completed, deleted at once", [](TToDoPaneShownContext &c) { c.DeleteCompletedDaysAfter = 0; },
         [](TToDoShownFacts &f) { f.Completion = 100; }, true, false},
        {"open while completed hidden", [](TToDoPaneShownContext &c) { c.HideCompleted = true; },
         [](TToDoShownFacts &) {}, true, true},
        {"private, hidden", [](TToDoPaneShownContext &c) { c.HidePrivate = true; },
         [](TToDoShownFacts &f) { f.Private = true; }, true, false},
        {"other list", [](TToDoPaneShownContext &) {}, [](TToDoShownFacts &f) { f.ListID = 8; }, true, false},
        {"other list in the flat mode", [](TToDoPaneShownContext &c) { c.ViewMode = tpvFlat; },
         [](TToDoShownFacts &f) { f.ListID = 8; }, true, false},
        {"other list, all lists", [](TToDoPaneShownContext &c) { c.ViewMode = tpvAllLists; },
         [](TToDoShownFacts &f) { f.ListID = 8; }, true, true},
        {"category in the filter",
         [](TToDoPaneShownContext &c) {
             // The filter holds category IDs as text, and the to-do's category 3 is found as "3".
             c.ShownCategories = {"1", "3"};
         },
         [](TToDoShownFacts &) {}, true, true},
        {"category not in the filter",
         [](TToDoPaneShownContext &c) {
             // Entries must match as a whole: "33" contains the digit 3 but does not let category
             // 3 through.
             c.ShownCategories = {"1", "33"};
         },
         [](TToDoShownFacts &) {}, true, false},
        {"column filters fail", [](TToDoPaneShownContext &c) { c.ColumnFiltersOn = true; },
         [](TToDoShownFacts &) {}, false, false},
        {"column filters off: not asked", [](TToDoPaneShownContext &) {}, [](TToDoShownFacts &) {}, false,
         true},
        {"search matches in any case",
         [](TToDoPaneShownContext &c) {
             c.SearchShown = true;
             c.SearchText = QStringLiteral("MILK");
         },
         [](TToDoShownFacts &) {}, true, true},
        {"search fails",
         [](TToDoPaneShownContext &c) {
             // The text filters only together with SearchShown. The last case sets the same
             // "bread" without the flag, and "Buy milk" keeps its row.
             c.SearchShown = true;
             c.SearchText = QStringLiteral("bread");
         },
         [](TToDoShownFacts &) {}, true, false},
        // A trailing blank typed after the last word still finds the title ending in it.
        {"search text trimmed",
         [](TToDoPaneShownContext &c) {
             c.SearchShown = true;
             c.SearchText = QStringLiteral("milk ");
         },
         [](TToDoShownFacts &) {}, true, true},
        {"hidden search bar does not filter",
         [](TToDoPaneShownContext &c) { c.SearchText = QStringLiteral("bread"); }, [](TToDoShownFacts &) {},
         true, true},
    };
    const TToDoPaneShownRule rule;
    const QString title = QStringLiteral("Buy milk");
    for (const auto &c : cases) {
        // A fresh context and to-do for each case keep the changes of one case from reaching the
        // next.
        TToDoPaneShownContext context = base();
        c.Context(context);
        TToDoShownFacts facts = toDo();
        c.ToDo(facts);
        const bool pass = c.ColumnsPass;
        // The column filters go in as a callback, so their answer is computed when the rule asks
        // for it and not before the call.
        EXPECT_EQ(rule.Shown(context, facts, title, [pass] { return pass; }), c.Shown) << c.Case;
    }
}

// The Today window's pane replaces the test; whoever holds the base rule gets the override.
class TOnlyHighPriority : public TToDoPaneShownRule
{
public:
    // The override does not call the base rule, so list, completion, category and search stop
    // counting and the priority alone decides.
    bool Shown(const TToDoPaneShownContext &, const TToDoShownFacts &ToDo, const QString &,
               const std::function<bool()> &) const override
    {
        return ToDo.Priority > 0;
    }
};

TEST(ToDoPaneRulesTest, ASubclassReplacesTheVisibilityTest)
{
    const TOnlyHighPriority today;
    // Calling through a reference to the base type checks that the call is dispatched virtually,
    // as it must be for code that knows only the base rule.
    const TToDoPaneShownRule &rule = today;
    TToDoPaneShownContext context;
    context.ListID = 1;
    TToDoShownFacts otherList;
    otherList.ListID = 2;
    otherList.Priority = 1;
    // The to-do is in list 2 while the context shows list 1, and priority 1 still gets it a row.
    // The empty std::function would throw if called, so this also shows that the override never
    // asks the column filters.
    EXPECT_TRUE(rule.Shown(context, otherList, QString(), {}));
    otherList.Priority = 0;
    EXPECT_FALSE(rule.Shown(context, otherList, QString(), {}));
}

TEST(ToDoPaneRulesTest, ArrangeCaptionAndMenu)
{
    QTemporaryDir dir;
    // The three texts differ from each other, so a caption taken from the wrong text number shows
    // up in the comparisons below.
    activateToDoRulesLanguage(dir, "533=Manual order\n529=As in to-dos\n538=All lists\n");
    const QString glyph = QStringLiteral("  \u2807");
    const struct
    {
        // The sign is the direction and the magnitude the field: 306 gives the up arrow and -306
        // the down arrow. 0 and 300 have no direction, so 300 and -300 share one caption.
        int Arrange;
        QString Caption;
    } captions[] = {
        {0, QStringLiteral("Manual order") + glyph},    {300, QStringLiteral("As in to-dos") + glyph},
        {-300, QStringLiteral("As in to-dos") + glyph}, {306, QStringLiteral("Title \u2191") + glyph},
        {-306, QStringLiteral("Title \u2193") + glyph},
    };
    // The field name "Title" is passed in each case but shows up only for 306 and -306; the other
    // captions come from the language texts.
    for (const auto &c : captions)
        EXPECT_EQ(PaneArrangeCaption(c.Arrange, QStringLiteral("Title")), c.Caption) << c.Arrange;
    EXPECT_EQ(PaneListCaption(tpvAllLists, QStringLiteral("Home")), QStringLiteral("All lists"));
    EXPECT_EQ(PaneListCaption(tpvFlat, QStringLiteral("Home")), QStringLiteral("Home"));

    // 4 pixels at 96 dpi of room beyond the text; 8 at 192 dpi.
    EXPECT_TRUE(PaneArrangeCaptionFits(200, 100, 96, 96));
    // 200 less 100 leaves 100 pixels. At 96 dpi a text of 96 plus 4 fills them exactly and 97 is
    // one too many. At 192 dpi 96 plus 8 makes 104 and fails, while 92 plus 8 fits again, so an
    // exact fit is accepted.
    EXPECT_FALSE(PaneArrangeCaptionFits(200, 100, 97, 96));
    EXPECT_FALSE(PaneArrangeCaptionFits(200, 100, 96, 192));
    EXPECT_TRUE(PaneArrangeCaptionFits(200, 100, 92, 192));

    const struct
    {
        // Current value, clicked menu entry and resulting value. Entries are never negative; the
        // rule adds the sign when the same field is clicked again.
        int Arrange, Entry, After;
    } clicks[] = {
        {300, 305, 305},               // another field: ascending
        {305, 305, -305},              // the same field: turned round
        {-305, 305, 305},              // and back
        {-305, 302, 302}, {305, 0, 0}, // manual order
        {0, 0, 0},                     // manual order again: no direction to turn
        {300, 300, 300},               // the window's order again: no direction to turn
        {-300, 300, 300},
    };
    for (const auto &c : clicks)
        EXPECT_EQ(PaneArrangeAfterClick(c.Arrange, c.Entry), c.After) << c.Arrange << " " << c.Entry;
    // The check mark ignores the direction, so -305 still marks entry 305.
    EXPECT_TRUE(PaneArrangeEntryChecked(-305, 305));
    EXPECT_FALSE(PaneArrangeEntryChecked(305, 304));
    EXPECT_TRUE(PaneArrangeEntryChecked(0, 0));
}

TEST(ToDoPaneRulesTest, CompletionSubmenuChecksTheLowerStep)
{
    // ASSERT ends the test here on a wrong size, because the loop below indexes the table with the
    // returned entry.
    ASSERT_EQ(std::size(PaneCompletionEntries), 6u);
    EXPECT_EQ(PaneCompletionEntries[0].Value, -1);
    EXPECT_EQ(PaneCompletionEntries[0].TextID, 899);
    // The checked entry is the last one whose value does not exceed the completion: 74 stays on
    // entry 3 and 75 moves to entry 4. The value -1 has an entry of its own, apart from 0 percent.
    const struct
    {
        int Completion, Entry;
    } cases[] = {{-1, 0}, {0, 1}, {24, 1}, {25, 2}, {30, 2}, {50, 3}, {74, 3}, {75, 4}, {99, 4}, {100, 5}};
    for (const auto &c : cases) {
        const int entry = PaneCompletionEntryChecked(c.Completion);
        EXPECT_EQ(entry, c.Entry) << c.Completion;
        // Ties the returned index to the table itself, so reordered entries fail even if the
        // expected index still matches.
        EXPECT_LE(PaneCompletionEntries[entry].Value, c.Completion) << c.Completion;
    }
}

TEST(ToDoPaneRulesTest, ClicksRightAfterAToggleDoNothing)
{
    qint64 now = 100000;
    // The clock is captured by reference, so adding to now moves the gate's time without any
    // waiting.
    TPaneClickGate gate([&now] { return now; });
    EXPECT_TRUE(gate.ClickActs()) << "no toggle yet";
    gate.Toggled();
    now += 499;
    // A single click is refused at 499 ms and acts from exactly 500 ms after the toggle.
    EXPECT_FALSE(gate.ClickActs());
    now += 1;
    EXPECT_TRUE(gate.ClickActs());
    EXPECT_FALSE(gate.DoubleClickActs()) << "500 ms";
    now += 500;
    // The limit for a double click is exclusive: 1000 ms is still refused and 1001 ms acts. The
    // single click that acted at 500 ms did not restart the time, or only 501 ms would have passed
    // at the last step.
    EXPECT_FALSE(gate.DoubleClickActs()) << "1000 ms";
    now += 1;
    EXPECT_TRUE(gate.DoubleClickActs());
    // The double click that acted counts as a toggle.
    now += 300;
    // Without the restart 1301 ms would have passed since the first toggle and both calls would
    // act. Counted from the double click it is 300 ms, too early for either.
    EXPECT_FALSE(gate.ClickActs());
    EXPECT_FALSE(gate.DoubleClickActs());

    using A = TPaneDblClickAction;
    using R = TPaneRowKind;
    const struct
    {
        const char *Case;
        R Row;
        // Add-new and section rows act even 10 ms after a toggle, so their cases bypass the gate.
        // For a to-do 1000 ms is still too soon, in line with the exclusive limit above.
        qint64 SinceToggle;
        bool OnCheckBox, ListReadOnly;
        A Action;
    } cases[] = {
        {"add-new row, even right after a toggle", R::AddNew, 10, false, false, A::OpenAddNewEditor},
        {"section", R::Section, 10, false, false, A::Fold},
        {"to-do", R::ToDo, 5000, false, false, A::Edit},
        {"to-do right after a toggle", R::ToDo, 1000, false, false, A::Nothing},
        {"check box", R::ToDo, 5000, true, false, A::Nothing},
        {"empty space", R::None, 5000, false, false, A::Add},
        {"empty space, read-only list", R::None, 5000, false, true, A::Nothing},
    };
    for (const auto &c : cases) {
        qint64 clock = 100000;
        // A new gate per case is needed because a double click that acts counts as a toggle and
        // would hold back the next case.
        TPaneClickGate g([&clock] { return clock; });
        g.Toggled();
        clock += c.SinceToggle;
        EXPECT_EQ(PaneDblClickAction(c.Row, g, c.OnCheckBox, c.ListReadOnly), c.Action) << c.Case;
    }
}

TEST(ToDoPaneRulesTest, DragsTheTreeTakes)
{
    using K = TPaneDragKind;
    // A drag without a source counts as mail only when the mail window is the origin and is also
    // dragging; with either flag missing it is refused. The event table is known by its control
    // name, so "NotesVT" gives no kind.
    const struct
    {
        const char *Case;
        TPaneDragSource Source;
        K Kind;
    } sources[] = {
        {"own rows", {true, false, false, false, {}, false}, K::OwnRows},
        {"mail tree", {false, true, true, true, {}, false}, K::Mail},
        {"no source, mail window not dragging", {false, true, true, false, {}, false}, K::None},
        {"no source, other window", {false, true, false, true, {}, false}, K::None},
        {"event table", {false, false, false, false, QStringLiteral("TasksVT"), false}, K::EventTable},
        {"planner", {false, false, false, false, QStringLiteral("Planner1"), true}, K::Planner},
        {"another control", {false, false, false, false, QStringLiteral("NotesVT"), false}, K::None},
    };
    for (const auto &s : sources)
        EXPECT_EQ(PaneDragKind(s.Source), s.Kind) << s.Case;

    using R = TPaneRowKind;
    using M = TPaneDropMode;
    using C = TPaneDragCursor;
    const struct
    {
        const char *Case;
        void (*Change)(TPaneDragOverInput &);
        // The last part is the cursor and the first tells whether the drop is taken. The middle
        // flag is set in one case only, an empty own selection, which sets it apart from an
        // ordinary refusal.
        TPaneDragOver Result;
    } cases[] = {
        {"own rows onto a to-do", [](TPaneDragOverInput &) {}, {true, false, C::Move}},
        {"own rows with Ctrl", [](TPaneDragOverInput &i) { i.Ctrl = true; }, {true, false, C::Copy}},
        {"onto a dragged row",
         [](TPaneDragOverInput &i) { i.TargetInDraggedBranch = true; },
         {false, false, C::None}},
        {"onto a dragged row with Ctrl (copy)",
         [](TPaneDragOverInput &i) {
             // Moving a branch into itself is refused, but with Ctrl the rows stay where they are
             // and a copy is added, so the same target is accepted.
             i.TargetInDraggedBranch = true;
             i.Ctrl = true;
         },
         {true, false, C::Copy}},
        {"nothing selected",
         [](TPaneDragOverInput &i) { i.OwnSelectionEmpty = true; },
         {false, true, C::None}},
        {"section row", [](TPaneDragOverInput &i) { i.Target = R::Section; }, {false, false, C::None}},
        {"add-new row", [](TPaneDragOverInput &i) { i.Target = R::AddNew; }, {false, false, C::None}},
        {"empty space",
         [](TPaneDragOverInput &i) {
             // Empty space has no row to drop on, so the target None goes together with the mode
             // Nowhere.
             i.Target = R::None;
             i.Mode = M::Nowhere;
         },
         {true, false, C::Move}},
        {"onto a read-only category",
         [](TPaneDragOverInput &i) { i.TargetCategoryReadOnly = true; },
         {false, false, C::None}},
        {"beside a read-only category",
         [](TPaneDragOverInput &i) {
             // A read-only category blocks a drop onto the row itself; a drop beside the row is
             // still taken.
             i.TargetCategoryReadOnly = true;
             i.Mode = M::Below;
         },
         {true, false, C::Move}},
        {"mail", [](TPaneDragOverInput &i) { i.Kind = K::Mail; }, {true, false, C::Copy}},
        {"planner", [](TPaneDragOverInput &i) { i.Kind = K::Planner; }, {true, false, C::Copy}},
        {"planner leaving",
         [](TPaneDragOverInput &i) {
             // The planner copies by default and moves once the drag is leaving. Ctrl turns even
             // the leaving drag back into a copy, and the event table follows the same default and
             // leaving rules.
             i.Kind = K::Planner;
             i.Leaving = true;
         },
         {true, false, C::Move}},
        {"planner leaving with Ctrl",
         [](TPaneDragOverInput &i) {
             i.Kind = K::Planner;
             i.Leaving = true;
             i.Ctrl = true;
         },
         {true, false, C::Copy}},
        {"event table", [](TPaneDragOverInput &i) { i.Kind = K::EventTable; }, {true, false, C::Copy}},
        {"event table leaving",
         [](TPaneDragOverInput &i) {
             i.Kind = K::EventTable;
             i.Leaving = true;
         },
         {true, false, C::Move}},
        {"unknown drag", [](TPaneDragOverInput &i) { i.Kind = K::None; }, {false, false, C::None}},
    };
    for (const auto &c : cases) {
        TPaneDragOverInput in;
        // The starting input is an accepted move of own rows onto a to-do. It must be set before
        // Change runs, or it would overwrite what the case altered.
        in.Kind = K::OwnRows;
        in.Target = R::ToDo;
        in.Mode = M::On;
        c.Change(in);
        EXPECT_EQ(PaneDragOver(in), c.Result) << c.Case;
    }

    // Bands of one row height (at most a third of the tree) scroll up and down.
    EXPECT_EQ(PaneDragScroll(false, 50, 300, 24), 0);
    // Both edges belong to their band: with a height of 300 and rows of 24, 24 scrolls up (1) and
    // 276 scrolls down (2).
    EXPECT_EQ(PaneDragScroll(false, 24, 300, 24), 1);
    EXPECT_EQ(PaneDragScroll(false, 276, 300, 24), 2);
    // Position 290 lies in the lower band, so the result 0 comes from the first argument alone.
    EXPECT_EQ(PaneDragScroll(true, 290, 300, 24), 0);
    // A third of 30 is 10, less than the row height of 24, so the band shrinks to 10. Position 10
    // still scrolls, while 15 does not, though it would with a band of 24.
    EXPECT_EQ(PaneDragScroll(false, 10, 30, 24), 1);
    EXPECT_EQ(PaneDragScroll(false, 15, 30, 24), 0);
}

TEST(ToDoPaneRulesTest, DroppedItemTitlesCannotAddMarkup)
{
    // Quote, tags and ampersand check that the result equals that of EventTitleLinkingTo. The two
    // checks after it look at the text itself: the tag from the title must not survive, while the
    // link around it must.
    EXPECT_EQ(PaneDroppedItemTitle(QStringLiteral("qrvl://mail/1\"x"), QStringLiteral("<b>Hi</b> & bye")),
              EventTitleLinkingTo(QStringLiteral("qrvl://mail/1\"x"), QStringLiteral("<b>Hi</b> & bye")));
    const QString title = PaneDroppedItemTitle(QStringLiteral("qrvl://mail/1"), QStringLiteral("<b>Hi</b>"));
    EXPECT_FALSE(title.contains(QStringLiteral("<b>"))) << title.toStdString();
    EXPECT_TRUE(title.startsWith(QStringLiteral("<a href="))) << title.toStdString();
}

TEST(ToDoPaneRulesTest, ARowDroppedOnASlot)
{
    const TDateTime today = 46000.75; // now, late on day 46000
    // Dates are day numbers with the time as a fraction, so this is 9:00 on day 46010, or
    // 46010.375.
    const TDateTime slot = 46010 + 9.0 / 24;
    const TDateTime minute = 1.0 / 1440;
    const struct
    {
        const char *Case;
        // Start, due and the all-day flag, where 0 stands for a missing date. A Date of 0 in the
        // same way means a drop without a date.
        TPaneToDoDates ToDo;
        TDateTime Date;
        // The scale picks the length given to a to-do without a due date: 5 minutes for 0, 15 for
        // 2, 30 for 4, and an hour for -1, when no planner is involved.
        int Scale;
        // New start, new due and the shift for reminders. A to-do from 46005.5 to 46005.75 keeps
        // its quarter day: dropped on 46010.375 it ends at 46010.625 and its reminders move by
        // 4.875 days. Without an earlier start the shift stays 0.
        TPaneDateMove Move;
    } cases[] = {
        {"no dates, scale 2", {0, 0, false}, slot, 2, {slot, slot + 15 * minute, 0}},
        {"no dates, scale 0", {0, 0, false}, slot, 0, {slot, slot + 5 * minute, 0}},
        {"no dates, scale 4", {0, 0, false}, slot, 4, {slot, slot + 30 * minute, 0}},
        {"no dates, no planner", {0, 0, false}, slot, -1, {slot, slot + 60 * minute, 0}},
        {"all day, no due", {0, 0, true}, 46010, 2, {46010, 46011, 0}},
        {"no date: today to its end", {0, 0, false}, 0, 2, {46000, 46001, 0}},
        {"no date, a start: due at its day's end", {46005.5, 0, false}, 0, 2, {46005.5, 46006, 0}},
        {"start and due keep their duration",
         {46005.5, 46005.75, false},
         slot,
         2,
         {slot, slot + 0.25, slot - 46005.5}},
        {"a start moves the reminders",
         {46005.5, 0, false},
         slot,
         2,
         {slot, slot + 15 * minute, slot - 46005.5}},
        {"a due alone stays", {0, 46020, false}, slot, 2, {slot, 46020, 0}},
        {"no date, due alone: starts today", {0, 46020, false}, 0, 2, {46000, 46020, 0}},
    };
    for (const auto &c : cases) {
        const TPaneDateMove move = PaneMoveToDate(c.ToDo, c.Date, c.Scale, today);
        EXPECT_DOUBLE_EQ(move.Start, c.Move.Start) << c.Case;
        // Sums of day fractions carry rounding errors, so due and shift get a tolerance of 1e-9
        // days, under a tenth of a millisecond.
        EXPECT_NEAR(move.Due, c.Move.Due, 1e-9) << c.Case;
        EXPECT_NEAR(move.ReminderShift, c.Move.ReminderShift, 1e-9) << c.Case;
    }
}

TEST(ToDoPaneRulesTest, WhatASingleClickDoes)
{
    using A = TPaneClickAction;
    using R = TPaneRowKind;
    const struct
    {
        const char *Case;
        // The cases fix an order of precedence. The typing row acts even 10 ms after a toggle,
        // then the gate reduces a click to CommitOnly, Alt included, and after that Alt goes to
        // the item. Removing a follow-up needs both a follow-up to-do and a click on its icon;
        // with one of them missing the click opens the link.
        TPaneClickInput In;
        qint64 SinceToggle;
        A Action;
    } cases[] = {
        {"typing row, right after a toggle",
         {true, false, R::AddNew, false, false, false},
         10,
         A::ActivateAddNew},
        {"to-do right after a toggle", {false, false, R::ToDo, false, false, false}, 499, A::CommitOnly},
        {"Alt right after a toggle", {false, true, R::ToDo, false, false, false}, 10, A::CommitOnly},
        {"Alt", {false, true, R::ToDo, false, false, false}, 500, A::GoToItem},
        {"empty space", {false, false, R::None, false, false, false}, 5000, A::Nothing},
        {"hidden add-new twin", {false, false, R::AddNew, false, false, false}, 5000, A::Nothing},
        {"section fold box", {false, false, R::Section, true, false, false}, 5000, A::Fold},
        {"section caption", {false, false, R::Section, false, false, false}, 5000, A::Nothing},
        {"follow-up icon", {false, false, R::ToDo, false, true, true}, 5000, A::RemoveFollowUp},
        {"follow-up to-do's text", {false, false, R::ToDo, false, true, false}, 5000, A::OpenLink},
        {"icon place of a plain to-do", {false, false, R::ToDo, false, false, true}, 5000, A::OpenLink},
    };
    for (const auto &c : cases) {
        qint64 clock = 100000;
        TPaneClickGate gate([&clock] { return clock; });
        gate.Toggled();
        clock += c.SinceToggle;
        EXPECT_EQ(PaneClickAction(c.In, gate), c.Action) << c.Case;
    }
}

TEST(ToDoPaneRulesTest, DropsListsAndTheSearchBox)
{
    using M = TPaneDropMode;
    // An order by field 305 would put a row dropped between others back in its sorted place, so
    // such a drop turns the order manual. A drop onto a row, or into another section, leaves the
    // order as it is.
    EXPECT_TRUE(PaneDropMakesOrderManual(M::Below, 305, false));
    EXPECT_TRUE(PaneDropMakesOrderManual(M::Nowhere, 305, false));
    EXPECT_FALSE(PaneDropMakesOrderManual(M::On, 305, false));
    EXPECT_FALSE(PaneDropMakesOrderManual(M::Above, 0, false)) << "already manual";
    EXPECT_FALSE(PaneDropMakesOrderManual(M::Above, 305, true)) << "into another section";
    EXPECT_TRUE(PaneDropSwitchesToTree(M::On, tpvFlat));
    EXPECT_FALSE(PaneDropSwitchesToTree(M::Below, tpvFlat));
    EXPECT_FALSE(PaneDropSwitchesToTree(M::On, tpvAllLists));
    // The upper limit lies between 4 and 5; zero opens nothing, and with the first argument false
    // even 3 does not.
    EXPECT_TRUE(PaneDropOpensEditors(true, 3));
    EXPECT_TRUE(PaneDropOpensEditors(true, 4));
    EXPECT_FALSE(PaneDropOpensEditors(true, 5));
    EXPECT_FALSE(PaneDropOpensEditors(true, 0));
    EXPECT_FALSE(PaneDropOpensEditors(false, 3));

    // The first flag says that the list exists, the second that it is read-only.
    const TPaneListFacts writable{true, false}, readOnly{true, true}, gone{false, false};
    EXPECT_EQ(PaneCurrentListID(tpvTree, 7, writable), 7);
    EXPECT_EQ(PaneCurrentListID(tpvFlat, 7, readOnly), 7);
    // 0 stands for "no single list", both when all lists are shown and when the selected one is
    // gone. A read-only list stays current.
    EXPECT_EQ(PaneCurrentListID(tpvAllLists, 7, writable), 0);
    EXPECT_EQ(PaneCurrentListID(tpvTree, 7, gone), 0);
    EXPECT_TRUE(PaneCurrentListReadOnly(readOnly));
    EXPECT_FALSE(PaneCurrentListReadOnly(gone));
    EXPECT_EQ(PaneListForNewToDo(7, writable, 1), 7);
    // A new to-do needs a list that exists and can be written to; otherwise the fallback in the
    // last argument, 1, takes its place.
    EXPECT_EQ(PaneListForNewToDo(7, readOnly, 1), 1);
    EXPECT_EQ(PaneListForNewToDo(7, gone, 1), 1);
    EXPECT_EQ(PaneSelectedListAfterRefresh(7, true, 2), 7);
    EXPECT_EQ(PaneSelectedListAfterRefresh(7, false, 2), 2);
    // Choosing one list has to leave the all-lists mode, which would go on showing the others; the
    // flat mode can stay.
    EXPECT_EQ(PaneViewModeAfterListChoice(tpvAllLists), tpvTree);
    EXPECT_EQ(PaneViewModeAfterListChoice(tpvFlat), tpvFlat);

    EXPECT_TRUE(PaneSearchBoxRed(QStringLiteral("x"), 0));
    EXPECT_FALSE(PaneSearchBoxRed(QStringLiteral("x"), 1));
    // A text of blanks counts as no search, so zero matches do not turn the box red.
    EXPECT_FALSE(PaneSearchBoxRed(QStringLiteral("  "), 0));
}

TEST(ToDoPaneRulesTest, TreeLookAndReloads)
{
    EXPECT_FALSE(PaneShowsRootButtons(tpvFlat));
    EXPECT_TRUE(PaneShowsRootButtons(tpvTree));
    EXPECT_TRUE(PaneShowsRootButtons(tpvAllLists));
    EXPECT_EQ(PaneTreeIndent(tpvFlat, true, 96), 0);
    EXPECT_EQ(PaneTreeIndent(tpvFlat, false, 96), 15);
    // The indent of 15 grows with the resolution: 15 * 144 / 96 is 22.5, rounded up to 23. The
    // second argument removes the indent in the flat mode but not in the tree.
    EXPECT_EQ(PaneTreeIndent(tpvTree, true, 144), 23);

    // Each kind looks at its own flag only.
    const TPaneDirtyFlags sideBarDirty{true, false, false, false};
    EXPECT_TRUE(PaneReloadsOnShow(TToDoPaneKind::SideBar, sideBarDirty));
    EXPECT_FALSE(PaneReloadsOnShow(TToDoPaneKind::Today, sideBarDirty));
    EXPECT_TRUE(PaneReloadsOnShow(TToDoPaneKind::Today, {false, true, false, false}));

    using A = TPaneEventAction;
    const struct
    {
        const char *Name;
        bool Visible;
        // The flags are set whether or not the pane is visible, so a hidden pane still knows on
        // its next show that it must reload. Visibility decides only the immediate action, and
        // "CATEGORY" rebuilds even while hidden.
        TPaneEventEffect Effect;
    } events[] = {
        {"TODO", true, {{true, true, false, false}, A::Reload}},
        {"TODO", false, {{true, true, false, false}, A::Nothing}},
        {"TODOLIST", true, {{}, A::RefreshLists}},
        {"TODOLIST", false, {{}, A::Nothing}},
        {"CATEGORY", false, {{false, false, true, true}, A::Rebuild}},
        {"NOTE", true, {{}, A::Nothing}},
    };
    for (const auto &e : events)
        EXPECT_EQ(PaneEngineEvent(QString::fromLatin1(e.Name), e.Visible), e.Effect) << e.Name << e.Visible;
}

} // namespace
