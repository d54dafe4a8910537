// The to-do tree's decisions: the row order per view mode (sub-to-dos, ties, sections, the
// quick-add row) with keys made once, the same order as comparing the to-dos pair by pair;
// check states of parents and children; which rows stay under their parents; cells, badges and
// captions.

#include "modules/todos/core/todo_tree_rules.h"

#include "tests/modules/todos/core/todo_rules_test_language.h"

#include "modules/todos/core/todo_date_sections.h"

#include "items/views/view.h"

#include "app/utils/date_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

using namespace ToDos;

namespace {

constexpr int kindSection = rkSectionBase; // a section row of kind 0
constexpr int kindDateSection = rkDateSection;
constexpr int kindQuickAdd = rkAddNewIdle;

// Rows given as (parent, kind, item); keys by item.
std::vector<int> treeSortedRows(int ViewMode, const std::vector<TToDoRow> &Rows,
                                const std::vector<qint64> &Keys)
{
    return TToDoRowOrder(ViewMode, Rows, Keys).SortedRows();
}

// One fill of a tree with sub-to-dos. Keys (the view's one-level order): B 1, C 2, A 3, A2 0,
// A1 5, B1 4. A2 sorts before every to-do by its own key, but in the tree its parent A decides.
const std::vector<TToDoRow> treeHierarchy = {
    {-1, kindQuickAdd, -1}, // 0 quick-add row, pinned first
    {-1, 0, 0},             // 1 A
    {1, 0, 1},              // 2 A1
    {1, 0, 2},              // 3 A2
    {-1, 0, 3},             // 4 B
    {4, 0, 4},              // 5 B1
    {-1, 0, 5},             // 6 C
};
const std::vector<qint64> treeHierarchyKeys = {3, 5, 0, 1, 4, 2};

TEST(ToDoRowOrderTest, TreeModesOrderSubToDosUnderTheirParents)
{
    for (int mode : {1, 2}) {
        EXPECT_EQ(treeSortedRows(mode, treeHierarchy, treeHierarchyKeys),
                  (std::vector<int>{0, 4, 5, 6, 1, 3, 2}))
            << mode;
        const TToDoRowOrder order(mode, treeHierarchy, treeHierarchyKeys);
        // Rows of different branches: the ancestors at the top level decide, not the rows' own keys.
        EXPECT_GT(order.Compare(3, 4), 0) << mode; // A2 (0) under A (3) after B (1)
        EXPECT_LT(order.Compare(5, 3), 0) << mode; // B1 under B before A2 under A
        // A row and its own sub-to-do: the shallower first.
        EXPECT_LT(order.Compare(1, 2), 0) << mode;
        EXPECT_GT(order.Compare(2, 1), 0) << mode;
        EXPECT_EQ(order.Compare(0, 0), 0) << mode;
    }
}

TEST(ToDoRowOrderTest, TableAndBoardCompareTheRowsOwnKeys)
{
    // The table's rows stand at one level; compared by their own keys.
    const std::vector<TToDoRow> flat = {
        {-1, 0, 0}, {-1, 0, 1}, {-1, kindQuickAdd, -1}, {-1, 0, 2}, {-1, 0, 3}};
    EXPECT_EQ(treeSortedRows(0, flat, {3, 5, 0, 1}), (std::vector<int>{2, 3, 4, 0, 1}));
    const TToDoRowOrder table(0, treeHierarchy, treeHierarchyKeys);
    EXPECT_LT(table.Compare(3, 4), 0); // A2 (0) before B (1) by its own key
    // The board's keys are the manual positions, which tie often: tied cards keep their order.
    EXPECT_EQ(treeSortedRows(3, flat, {1, 0, 1, 0}), (std::vector<int>{2, 1, 4, 0, 3}));
}

TEST(ToDoRowOrderTest, TiesDecideOnTheNextLevelAndKeepTheFillOrder)
{
    // X and Y tie; their sub-to-dos still compare (X1 after Y1), the tied siblings keep their order.
    const std::vector<TToDoRow> rows = {{-1, 0, 0}, {0, 0, 1}, {-1, 0, 2}, {2, 0, 3}};
    const std::vector<qint64> keys = {7, 1, 7, 0};
    const TToDoRowOrder order(1, rows, keys);
    EXPECT_GT(order.Compare(1, 3), 0);
    EXPECT_EQ(order.Compare(0, 2), 0);
    EXPECT_EQ(order.SortedRows(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(ToDoRowOrderTest, SectionsStayPutAndDoNotCountAsALevel)
{
    // Top level: the quick-add row, two sections with to-dos under them, and two to-dos left
    // outside every section after them (completed ones in a detailed mode).
    const std::vector<TToDoRow> rows = {
        {-1, kindSection, -1},     // 0 section
        {0, 0, 0},                 // 1 P (9)
        {1, 0, 1},                 // 2 P1 (0), sub-to-do of P in the same section
        {0, 0, 2},                 // 3 R (4)
        {-1, kindDateSection, -1}, // 4 date section
        {4, 0, 3},                 // 5 V (2)
        {-1, 0, 4},                // 6 T (8)
        {-1, 0, 5},                // 7 U (6)
        {-1, kindQuickAdd, -1},    // 8 quick-add row
    };
    const std::vector<qint64> keys = {9, 0, 4, 2, 8, 6};
    const TToDoRowOrder order(1, rows, keys);
    EXPECT_EQ(order.SortedRows(), (std::vector<int>{8, 0, 3, 1, 2, 4, 5, 7, 6}));
    EXPECT_EQ(order.Compare(0, 6), 0); // a section and a to-do
    EXPECT_LT(order.Compare(8, 0), 0); // the quick-add row before a section
    // P1 lies at depth 1 under P at depth 0 (the section not counted): P decides against V.
    EXPECT_GT(order.Compare(2, 5), 0);
}

// A view of plain rows: column 1 the priority, 2 the title (case-insensitive), 3 the id; ties
// of the sort key go to the title, then the id.
struct TreeSortRow
{
    QString title;
    int priority;
    int id;
    int parent; // position, -1 top
};

class TreeSortRowsView : public TView
{
public:
    explicit TreeSortRowsView(std::vector<TreeSortRow> Rows) : TView(nullptr, 0), rows(std::move(Rows))
    {
        FTieBreaks = {2, 3};
    }
    QString GetFieldName(qint32 idField) override { return QString::number(idField); }
    int DataCount() const override { return int(rows.size()); }
    void *DataItem(int Index) const override { return const_cast<TreeSortRow *>(&rows[size_t(Index)]); }
    void ReorderData(const std::vector<int> &) override {}

    std::vector<TreeSortRow> rows;

protected:
    TSortValue SortValue(void *Item, qint32 idField) override
    {
        const TreeSortRow &row = *static_cast<TreeSortRow *>(Item);
        if (idField == 1)
            return TSortValue::Number(row.priority);
        if (idField == 2)
            return TSortValue::Text(row.title);
        return TSortValue::Number(row.id);
    }
};

// Keys made once from the view give the order of comparing the rows pair by pair, walking the
// ancestors level by level with the view's comparison at each step, as the tree's sort asks.
TEST(ToDoRowOrderTest, KeysFromTheViewGiveTheOrderOfThePairwiseWalk)
{
    const char *titles[] = {"kiwi",  "apple", "Banana", "cherry", "date",  "apple", "fig",    "grape",
                            "Apple", "lemon", "mango",  "nut",    "olive", "pear",  "quince", "rye"};
    const int parents[] = {-1, 0, 0, 1, -1, 4, 4, 4, -1, 8, 9, 9, 3, -1, 13, 13};
    const int priorities[] = {1, 0, 0, 2, 1, 1, -1, 1, 1, 0, 0, 3, 0, 0, 2, 2};
    std::vector<TreeSortRow> data;
    for (int i = 0; i < int(std::size(titles)); ++i)
        data.push_back({QString::fromLatin1(titles[i]), priorities[i], 100 - i, parents[i]});
    TreeSortRowsView view(data);
    view.SetSortField(-1); // priority descending, ties to the title and the id
    std::vector<void *> items;
    std::vector<TToDoRow> rows;
    for (int i = 0; i < view.DataCount(); ++i) {
        items.push_back(view.DataItem(i));
        rows.push_back({parents[i], 0, i});
    }
    auto chain = [&](int Row) {
        std::vector<int> up;
        for (int r = Row; r >= 0; r = parents[r])
            up.insert(up.begin(), r);
        return up;
    };
    auto walk = [&](int A, int B) {
        const std::vector<int> a = chain(A), b = chain(B);
        for (size_t level = 0; level < std::min(a.size(), b.size()); ++level)
            if (const int r = a[level] == b[level]
                                  ? 0
                                  : view.CompareItem(items[size_t(a[level])], items[size_t(b[level])]))
                return r;
        return int(a.size()) - int(b.size());
    };
    std::vector<int> expected(items.size());
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) { return walk(a, b) < 0; });

    const TToDoRowOrder order(1, rows, ToDoRowKeys(view, 1, items));
    EXPECT_EQ(order.SortedRows(), expected);
    for (int a = 0; a < int(rows.size()); ++a)
        for (int b = 0; b < int(rows.size()); ++b)
            EXPECT_EQ(order.Compare(a, b) < 0, walk(a, b) < 0) << a << " " << b;
}

TEST(ToDoCheckStatesTest, ParentsFollowTheirChildren)
{
    // Parent, completed, read-only, greyed before.
    const std::vector<TToDoCheckRow> rows = {
        {-1, true, false, false, true},   // 0 open, a done grandchild below: mixed, keeps its grey
        {0, true, false, true, false},    // 1 open, read-only, a done child: mixed, keeps ungreyed
        {1, true, true, false, false},    // 2 done
        {-1, true, true, true, false},    // 3 done with an open child: checked, greyed
        {3, true, false, false, true},    // 4 open leaf: unchecked, grey cleared
        {-1, false, false, false, false}, // 5 a section: no box
        {5, true, false, false, false},   // 6 open, its child is mixed: mixed
        {6, true, false, false, false},   // 7 open, a done child: mixed
        {7, true, true, false, false},    // 8 done
        {-1, true, false, true, false},   // 9 open, read-only leaf: unchecked, greyed
    };
    const std::vector<TToDoCheckState> expected = {
        {tcMixed, true}, {tcMixed, false}, {tcChecked, false}, {tcChecked, true},  {tcUnchecked, false},
        {tcNone, false}, {tcMixed, false}, {tcMixed, false},   {tcChecked, false}, {tcUnchecked, true},
    };
    EXPECT_EQ(ToDoCheckStates(rows), expected);
}

TEST(ToDoFillTest, SubToDosStayUnderShownParentsInTheTreeModesOnly)
{
    // Loaded parents first: 0 top; 1 under 0; 2 under 1 (1 hidden); 3 under an unloaded parent;
    // 4 under 0 but hidden; 5 under 4.
    const std::vector<int> parent = {-1, 0, 1, -1, 0, 4};
    const std::vector<char> shown = {1, 1, 1, 1, 0, 1};
    const std::vector<char> hiddenMiddle = {1, 0, 1, 1, 0, 1};
    EXPECT_EQ(ToDoRowParents(1, parent, shown), (std::vector<int>{-1, 0, 1, -1, -1, -1}));
    EXPECT_EQ(ToDoRowParents(2, parent, hiddenMiddle), (std::vector<int>{-1, -1, -1, -1, -1, -1}));
    for (int flat : {0, 3})
        EXPECT_EQ(ToDoRowParents(flat, parent, shown), std::vector<int>(6, -1)) << flat;
    // A parent met after its child (the fill sorts by level, so only broken data does this) has
    // no row yet.
    EXPECT_EQ(ToDoRowParents(1, {1, -1}, {1, 1}), (std::vector<int>{-1, -1}));
}

TEST(ToDoFillTest, IndentAndTitleOffsets)
{
    const struct
    {
        int ViewMode, DateMode, Level;
        bool AddNew;
        bool RootLines;
        int Indent, Left;
    } cases[] = {
        {0, 0, 0, false, false, 18, 26}, {0, 1, 0, false, false, 0, 26}, {1, 0, 0, false, true, 18, 44},
        {1, 0, 2, false, true, 18, 80},  {1, 2, 1, false, true, 18, 44}, {2, 3, 3, false, true, 18, 80},
        {1, 0, 3, true, true, 18, 44},   {3, 0, 0, false, true, 18, 44},
    };
    for (const auto &c : cases) {
        const int indent = ToDoTreeIndent(c.ViewMode, c.DateMode);
        EXPECT_EQ(indent, c.Indent) << c.ViewMode << " " << c.DateMode;
        EXPECT_EQ(ToDoTreeShowsRootLines(c.ViewMode), c.RootLines) << c.ViewMode;
        EXPECT_EQ(ToDoTitleTextLeft(c.ViewMode, c.DateMode, c.Level, indent, c.AddNew), c.Left)
            << c.ViewMode << " " << c.DateMode << " " << c.Level;
    }
    EXPECT_TRUE(ToDoListColumnDropped(1, true));
    EXPECT_TRUE(ToDoListColumnDropped(0, true));
    EXPECT_FALSE(ToDoListColumnDropped(2, true));
    EXPECT_FALSE(ToDoListColumnDropped(1, false));
}

TEST(ToDoCellsTest, WhatEachColumnShows)
{
    const struct
    {
        qint32 Field;
        int HeaderImage;
        bool ShowsText;
        bool TagText;
        int Width; // for a text 50 wide
    } cases[] = {
        {302, 5, false, false, 20}, {303, -1, true, false, 20}, {304, -1, true, false, 56},
        {306, -1, true, true, 56},  {307, -1, true, false, 56}, {309, 0, false, false, 20},
        {310, 1, false, false, 20}, {316, 14, true, false, 20}, {317, 6, false, false, 20},
        {320, -1, true, true, 56},  {397, 46, true, false, 56}, {399, -1, true, true, 56},
        {1000, -1, true, true, 56},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ToDoHeaderImage(c.Field), c.HeaderImage) << c.Field;
        EXPECT_EQ(ToDoCellShowsText(c.Field), c.ShowsText) << c.Field;
        EXPECT_EQ(ToDoCellIsTagText(c.Field, true), c.TagText) << c.Field;
        EXPECT_EQ(ToDoCellContentWidth(c.Field, 50), c.Width) << c.Field;
    }
    EXPECT_FALSE(ToDoCellIsTagText(1001, false)); // a custom field of another kind

    EXPECT_EQ(ToDoCompletionText(-1), QString());
    EXPECT_EQ(ToDoCompletionText(0), QStringLiteral("0%"));
    EXPECT_EQ(ToDoCompletionText(100), QStringLiteral("100%"));
    EXPECT_EQ(ToDoNotesCellText(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("a b c d"));
    EXPECT_EQ(ToDoTitleCellText(QStringLiteral("Call"), false, false), QStringLiteral("Call"));
    EXPECT_EQ(ToDoTitleCellText(QStringLiteral("Call"), true, false), QStringLiteral(" "));
    EXPECT_EQ(ToDoTitleCellText(QStringLiteral("Call"), false, true), QStringLiteral(" "));
    EXPECT_EQ(ToDoFollowUpImage(false), 44);
    EXPECT_EQ(ToDoFollowUpImage(true), 45);

    // The search marks: all fields, the field itself, or the field of the chosen menu entry.
    EXPECT_TRUE(ToDoCellMarksSearch(0, 311, 0));
    EXPECT_TRUE(ToDoCellMarksSearch(311, 311, 0));
    EXPECT_FALSE(ToDoCellMarksSearch(306, 311, 0));
    EXPECT_TRUE(ToDoCellMarksSearch(-2, 311, 311));
    EXPECT_FALSE(ToDoCellMarksSearch(-2, 311, 306));
    EXPECT_FALSE(ToDoCellMarksSearch(1000, 311, 311));
}

TEST(ToDoCellsTest, ReminderTimesShowTheDateOncePerDay)
{
    using qrvl::EncodeDate;
    using qrvl::EncodeTime;
    const TDateTime day = EncodeDate(2026, 3, 9);
    const std::vector<TDateTime> times = {day + EncodeTime(9, 0), day + EncodeTime(17, 30),
                                          day + 1 + EncodeTime(9, 0)};
    auto date = [](TDateTime T) { return FormatDateTimePicture(ProgramShortDateFormat(), T); };
    auto time = [](TDateTime T) { return FormatDateTimePicture(ProgramShortTimeFormat(), T); };
    EXPECT_EQ(ToDoReminderTimesText(times), date(times[0]) + u' ' + time(times[0]) + QStringLiteral(", ") +
                                                time(times[1]) + QStringLiteral(", ") + date(times[2]) +
                                                u' ' + time(times[2]));
    EXPECT_EQ(ToDoReminderTimesText({}), QString());
}

TEST(ToDoCellsTest, TextLookAndFill)
{
    using I = TToDoTextLookInput;
    const TColor amber = ColorFromRGB(255, 160, 0);
    const struct
    {
        const char *Name;
        I In;
        bool DontStrike;
        TToDoTextLook Expected;
    } cases[] = {
        {"completed", {true}, false, {ttcFixed, 0x808080, true}},
        {"completed, not struck", {true}, true, {ttcFixed, 0x808080, false}},
        {"completed, highlighted", {true, true, true}, false, {ttcHighlightText, clNone, true}},
        {"completed and overdue", {true, false, false, true}, false, {ttcFixed, 0x808080, true}},
        {"overdue, light", {false, false, false, true, clDefault, false}, false, {ttcFixed, clRed, false}},
        {"overdue, dark",
         {false, false, false, true, clDefault, true, 0.1f},
         false,
         {ttcFixed, 0x8E8EFF, false}},
        {"overdue, own colour", {false, false, false, true, amber}, false, {ttcFixed, amber, false}},
        {"overdue, colour off",
         {false, false, false, true, clNone, false, 1},
         false,
         {ttcWindowText, clNone, false}},
        {"overdue, highlighted", {false, true, true, true}, false, {ttcHighlightText, clNone, false}},
        {"light row, dark look",
         {false, false, false, false, clDefault, true, 0.8f},
         false,
         {ttcFixed, clBlack, false}},
        {"dark row, light look",
         {false, false, false, false, clDefault, false, 0.2f},
         false,
         {ttcFixed, clWhite, false}},
        {"dark row, selected unfocused", {false, false, true, false, clDefault, false, 0.2f}, false, {}},
        {"plain, light look", {false, false, false, false, clDefault, false, 1}, false, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoTextLook(c.In, c.DontStrike), c.Expected) << c.Name;

    const TColor green = ColorFromRGB(0, 128, 0);
    EXPECT_EQ(ToDoCellFill(true, green, false, false, true), tcfWindow);
    EXPECT_EQ(ToDoCellFill(false, clNone, false, false, true), tcfKeep);
    EXPECT_EQ(ToDoCellFill(false, green, false, false, true), tcfItemColor);
    EXPECT_EQ(ToDoCellFill(false, green, true, false, true), tcfKeep);
    EXPECT_EQ(ToDoCellFill(false, green, true, true, true), tcfKeep);
    EXPECT_EQ(ToDoCellFill(false, green, true, true, false), tcfItemColor);
    EXPECT_EQ(ToDoCellFill(false, green, true, false, false), tcfKeep);
}

TEST(ToDoBadgesTest, CountsAndColours)
{
    const struct
    {
        bool ShowSubCount;
        int Descendants, Checked;
        bool DateMode, CompletedHidden, Dark;
        TToDoBadges Expected;
    } cases[] = {
        {false, 3, 1, false, false, false, {}},
        {true, 0, 0, false, false, false, {}},
        {true, 3, 1, false, false, false, {true, 3, 1, 0x747779}},
        {true, 3, 1, false, false, true, {true, 3, 1, 0x505050}},
        {true, 3, 3, false, false, false, {true, 3, 3, 0x4B8F35}},
        {true, 3, 3, false, false, true, {true, 3, 3, 0x508D4D}},
        // Completed rows hidden or scattered into sections: the descendant count alone, grey.
        {true, 3, 3, true, false, false, {true, 3, -1, 0x747779}},
        {true, 2, 0, false, true, true, {true, 2, -1, 0x505050}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            ToDoTitleBadges(c.ShowSubCount, c.Descendants, c.Checked, c.DateMode, c.CompletedHidden, c.Dark),
            c.Expected)
            << c.Descendants << " " << c.Checked << " " << c.DateMode << c.CompletedHidden << c.Dark;
}

TEST(ToDoBadgesTest, BranchCountsInOnePass)
{
    // 0 ─ 1 (checked) ─ 2 (checked); 0 ─ 3; 4 (checked) alone; 5 ─ 6 ─ 7 (checked).
    const std::vector<int> parent = {-1, 0, 1, 0, -1, -1, 5, 6};
    const std::vector<char> checked = {0, 1, 1, 0, 1, 0, 0, 1};
    const std::vector<TToDoBranchCount> expected = {{3, 2}, {1, 1}, {0, 0}, {0, 0},
                                                    {0, 0}, {2, 1}, {1, 1}, {0, 0}};
    EXPECT_EQ(ToDoBranchCounts(parent, checked), expected);
}

TEST(ToDoHeaderClickTest, FilterButtonOrSort)
{
    using C = TToDoHeaderClick;
    // Column 306 spans 100 … 200 in the content; the header is scrolled by 30.
    auto click = [](int X) {
        TToDoHeaderClickInput in;
        in.ColumnFiltering = true;
        in.ClickX = X;
        in.ScrollOffset = 30;
        in.ColumnRight = 200;
        in.FieldID = 306;
        in.NowMs = 10000;
        return in;
    };
    const struct
    {
        const char *Name;
        std::function<void(TToDoHeaderClickInput &)> Change;
        TToDoHeaderClick Expected;
    } cases[] = {
        {"on the button", [](auto &) {}, {C::FilterButton, false}},
        {"left of the button", [](auto &in) { in.ClickX = 152; }, {C::Sort, false}},
        {"button's left edge", [](auto &in) { in.ClickX = 153; }, {C::FilterButton, false}},
        {"filtering off", [](auto &in) { in.ColumnFiltering = false; }, {C::Sort, false}},
        {"just closed its drop-down", [](auto &in) { in.PopupClosedAtMs = 9500, in.PopupField = 306; }, {}},
        {"closed a while ago",
         [](auto &in) { in.PopupClosedAtMs = 9499, in.PopupField = 306; },
         {C::FilterButton, false}},
        {"another column's drop-down",
         [](auto &in) { in.PopupClosedAtMs = 9900, in.PopupField = 305; },
         {C::FilterButton, false}},
        {"right button", [](auto &in) { in.LeftButton = false; }, {}},
        {"no column", [](auto &in) { in.ColumnHit = false; }, {}},
        {"back to manual order",
         [](auto &in) { in.ClickX = 50, in.ManualOrder = true, in.SortField = -306; },
         {C::Sort, true}},
        {"ascending in manual order",
         [](auto &in) { in.ClickX = 50, in.ManualOrder = true, in.SortField = 306; },
         {C::Sort, false}},
        {"descending, sorted before",
         [](auto &in) { in.ClickX = 50, in.SortField = -306; },
         {C::Sort, false}},
    };
    for (const auto &c : cases) {
        TToDoHeaderClickInput in = click(160);
        c.Change(in);
        EXPECT_EQ(ToDoHeaderClick(in), c.Expected) << c.Name;
    }
}

TEST(ToDoCaptionsTest, ModesActionsAndHints)
{
    QTemporaryDir dir;
    activateToDoRulesLanguage(dir, "1946=Table\n420=Tree\n1947=All lists\n1970=Board\n"
                                   "1968=Card left\n1969=Card right\n11968=Left hint\n11969=Right hint\n"
                                   "1923=Outdent\n1922=Indent\n11923=Outdent hint\n11922=Indent hint\n"
                                   "2320=Column \"%s\"\n1900=Add a to-do\n188=by\n");
    const QString modes[] = {QStringLiteral("Table"), QStringLiteral("Tree"), QStringLiteral("All lists"),
                             QStringLiteral("Board")};
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_EQ(ToDoViewModeCaption(mode), modes[mode]);
    EXPECT_EQ(ToDoViewModeCaption(4), QString());

    const QStringList entries = {QStringLiteral("None"), QStringLiteral("Due"), QStringLiteral("Start")};
    const QString groupBy[] = {QStringLiteral("Group: None"), QStringLiteral("Group: Due"),
                               QStringLiteral("Group: Due"), QStringLiteral("Group: Start"),
                               QStringLiteral("Group: Start")};
    for (int dateMode = 0; dateMode <= 4; ++dateMode)
        EXPECT_EQ(ToDoGroupByCaption(QStringLiteral("Group"), entries, dateMode), groupBy[dateMode]);

    const TToDoSideActions board = ToDoSideActions(true);
    EXPECT_EQ(board, (TToDoSideActions{-1968, -1969, QStringLiteral("Card left"), QStringLiteral("Left hint"),
                                       QStringLiteral("Card right"), QStringLiteral("Right hint")}));
    const TToDoSideActions tree = ToDoSideActions(false);
    EXPECT_EQ(tree, (TToDoSideActions{-1923, -1922, QStringLiteral("Outdent"), QStringLiteral("Outdent hint"),
                                      QStringLiteral("Indent"), QStringLiteral("Indent hint")}));
    EXPECT_EQ(ToDoColumnHint(QStringLiteral("Due")), QStringLiteral("Column \"Due\""));
    EXPECT_EQ(ToDoQuickAddPrompt(), QStringLiteral("Add a to-do"));

    const QString stamp = QStringLiteral("3/9/2026 9:00");
    const QString byAnn = stamp + QStringLiteral(" by Ann");
    const struct
    {
        const char *Name;
        bool MultiUser;
        QString User;
        int CellWidth;
        QString Text;
    } stamps[] = {
        {"room", true, QStringLiteral("Ann"), 106, byAnn},
        {"no room", true, QStringLiteral("Ann"), 105, stamp},
        {"one user", false, QStringLiteral("Ann"), 300, stamp},
        {"no name", true, QString(), 300, stamp},
    };
    for (const auto &c : stamps)
        EXPECT_EQ(ToDoStampCellText(stamp, c.User, c.MultiUser, c.CellWidth, 100), c.Text) << c.Name;
    EXPECT_TRUE(ToDoAccessShowsReaders(true, 27, 16));
    EXPECT_FALSE(ToDoAccessShowsReaders(true, 26, 16));
    EXPECT_FALSE(ToDoAccessShowsReaders(false, 200, 16));
    EXPECT_EQ(ToDoAccessReadersLeft(true), 25);
    EXPECT_EQ(ToDoAccessReadersLeft(false), 6);
}

} // namespace
