/*
 * Checks the rules behind a tree picker for choosing a parent: which candidates are offered, how a
 * search turns them into rows, which row gets the focus, and where the picker opens and how it
 * resizes. Everything runs on plain values without a window; even the clock of the reopen guard is
 * supplied by the test. Pruning returns positions in the candidate list, while rows refer to a
 * candidate by its position and to their parent by row number, so small helpers translate both
 * into ids and captions before comparing. Most tests are tables whose expected values mark the
 * exact limits of a rule.
 */
#include "ui/common/tree_form_logic.h"

#include "app/start/settings.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// A candidate list written as "id:parent" with a trailing "*" for a completed entry.
QList<TPickCandidate> pickCandidates(const QStringList &Specs)
{
    QList<TPickCandidate> out;
    for (QString spec : Specs) {
        TPickCandidate c;
        // The star is removed before the split; left in place, it would make the last number
        // unreadable and turn it into 0.
        c.Completed = spec.endsWith(u'*');
        if (c.Completed)
            spec.chop(1);
        const QStringList parts = spec.split(u':');
        c.ID = parts[0].toLongLong();
        // value(1) gives an empty string when there is no colon, which converts to 0, so "4" is an
        // entry without a parent.
        c.ParentID = parts.value(1).toLongLong();
        // Gives each candidate a distinct text to search for; the search test replaces these with
        // its own.
        c.Text = QStringLiteral("Item %1").arg(c.ID);
        out << c;
    }
    return out;
}

// Pruning reports positions, and the tables list ids. In the first case the positions 0, 3 and 4
// become the ids 1, 4 and 5.
QList<qint64> pickKeptIDs(const QList<TPickCandidate> &All, const QList<int> &Kept)
{
    QList<qint64> ids;
    for (int i : Kept)
        ids << All[i].ID;
    return ids;
}

TEST(TreeFormRules, PruningDropsTheItemItsSubtreeAndHiddenCompletedBranches)
{
    struct Case
    {
        const char *name;
        QStringList list;
        qint64 item;
        bool hideCompleted;
        QList<qint64> kept;
    };
    // In the hidden-completed case 1 takes its child 2 with it and 4 takes 5, which leaves 3
    // although its own child is gone. Item 9 is in none of the lists, so those cases show the
    // effect of the parent ids alone.
    const Case cases[] = {
        {"the item and its children", {"1", "2:1", "3:2", "4", "5:4"}, 2, false, {1, 4, 5}},
        // A grandchild listed before its parent goes in a later pass.
        {"descendants in any order", {"3:2", "1", "2:1", "4:3"}, 1, false, {}},
        {"a new item prunes nothing", {"1", "2:1"}, 0, false, {1, 2}},
        {"completed entries stay while shown", {"1*", "2:1", "3"}, 3, false, {1, 2}},
        {"hidden completed entries take their children", {"1*", "2:1", "3", "4:3*", "5:4"}, 0, true, {3}},
        // Ids 0 down to -999 stand for no parent.
        {"stored no-parent ids", {"1:0", "2:-1", "3:-999"}, 9, false, {1, 2, 3}},
        {"a parent outside the list", {"1", "2:77"}, 9, false, {1}},
    };
    for (const Case &c : cases) {
        const QList<TPickCandidate> all = pickCandidates(c.list);
        EXPECT_EQ(pickKeptIDs(all, PrunedCandidates(all, c.item, c.hideCompleted)), c.kept) << c.name;
    }
}

// The rows as "text/parent text" lines; "-" for the no-parent entry and the top level.
QStringList pickRowLines(const QList<TPickCandidate> &All, const QList<TPickRow> &Rows)
{
    QStringList lines;
    // A negative row means the top level and a negative candidate the no-parent entry; both are
    // tested before they could be used as an index.
    const auto textOf = [&](int row) {
        if (row < 0)
            return QStringLiteral("-");
        return Rows[row].Candidate < 0 ? QStringLiteral("(none)") : All[Rows[row].Candidate].Text;
    };
    for (int r = 0; r < Rows.size(); ++r)
        lines << textOf(r) + u'/' + textOf(Rows[r].ParentRow);
    return lines;
}

TEST(TreeFormRules, SearchDropsTheNoParentEntryAndLiftsChildrenOfHiddenParents)
{
    // Entries 1, 2 and 3 form a chain and 4 stands alone, so a search can hide a parent while its
    // child still matches.
    QList<TPickCandidate> all = pickCandidates({"1", "2:1", "3:2", "4"});
    all[0].Text = QStringLiteral("Projects");
    all[1].Text = QStringLiteral("Plans");
    all[2].Text = QStringLiteral("Weekly plan");
    all[3].Text = QStringLiteral("Archive");
    struct Case
    {
        QString search;
        QStringList rows;
    };
    // The search ignores case. "week" finds only "Weekly plan", whose parent "Plans" is not shown,
    // so the row moves to the top level. An empty search adds the no-parent entry as the first
    // row.
    const Case cases[] = {
        {QString(), {"(none)/-", "Projects/-", "Plans/Projects", "Weekly plan/Plans", "Archive/-"}},
        {QStringLiteral("PLAN"), {"Plans/-", "Weekly plan/Plans"}},
        {QStringLiteral("week"), {"Weekly plan/-"}},
        {QStringLiteral("r"), {"Projects/-", "Archive/-"}},
        {QStringLiteral("nothing"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pickRowLines(all, PickerRows(all, c.search)), c.rows) << c.search.toStdString();
}

TEST(TreeFormRules, FocusFallsOnTheChosenParentElseTheFirstRow)
{
    const QList<TPickCandidate> all = pickCandidates({"1", "2:1", "3"});
    // Row 0 is the no-parent entry, so in this unfiltered list the ids 1 to 3 stand in the rows of
    // the same number.
    const QList<TPickRow> rows = PickerRows(all, QString());
    EXPECT_EQ(PickerFocusRow(rows, all, 2), 2);
    EXPECT_EQ(PickerFocusRow(rows, all, 0), 0);
    EXPECT_EQ(PickerFocusRow(rows, all, 99), 0);
    // Without any rows there is nothing to focus, and -1 says so.
    EXPECT_EQ(PickerFocusRow({}, all, 2), -1);
    const QList<TPickRow> found = PickerRows(all, QStringLiteral("Item 3"));
    // The chosen parent 2 is filtered out by the search, so the focus falls back to the first
    // remaining row.
    EXPECT_EQ(PickerFocusRow(found, all, 2), 0);
}

TEST(TreeFormRules, StartParentOnlyFromTheOfferedListExceptPasswordGroups)
{
    struct Case
    {
        TTreeFormKind kind;
        qint64 parent;
        // The parent counts only when the item's own list is the list being offered: 7 and 7 keep
        // parent 5, while 7 and 8 give 0. Password groups skip this comparison.
        qint32 itemList, listID;
        qint64 start;
    };
    const Case cases[] = {
        {TTreeFormKind::Note, 5, 7, 7, 5},      {TTreeFormKind::Note, 5, 7, 8, 0},
        {TTreeFormKind::ToDo, 5, 3, 3, 5},      {TTreeFormKind::ToDo, 5, 3, 4, 0},
        {TTreeFormKind::PassGroup, 5, 0, 9, 5}, {TTreeFormKind::Note, 0, 7, 7, 0},
        {TTreeFormKind::ToDo, -1, 3, 3, 0},     {TTreeFormKind::None, 5, 7, 7, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PickerStartParent(c.kind, c.parent, c.itemList, c.listID), c.start)
            << int(c.kind) << " " << c.parent << " " << c.itemList << " " << c.listID;
}

TEST(TreeFormRules, PlacementBelowElseAboveKeptOnTheScreen)
{
    struct Case
    {
        const char *name;
        QRect anchor;
        QSize size;
        QRect screen;
        QPoint topLeft;
        bool above;
    };
    const QRect screen(0, 0, 1920, 1080);
    // This screen starts at x = 1920, which shows that positions are limited by the screen's own
    // edges and not by zero.
    const QRect right(1920, 0, 1280, 1024);
    // With its top at 794 the picker reaches 794 + 285 = 1079 and stays below. One pixel lower the
    // sum is 1080, so it goes above, at 771 - 285 = 486. On the right the limit is the same kind:
    // 1919 - 201 = 1718. If neither side has room, the top is held at the screen's edge, here 0
    // instead of -185.
    const Case cases[] = {
        {"below", {100, 200, 80, 24}, {201, 285}, screen, {100, 224}, false},
        {"just fits below", {100, 770, 80, 24}, {201, 285}, screen, {100, 794}, false},
        {"one pixel short: above", {100, 771, 80, 24}, {201, 285}, screen, {100, 486}, true},
        {"pulled in from the right", {1800, 200, 80, 24}, {201, 285}, screen, {1718, 224}, false},
        {"pulled in from the left", {-40, 200, 80, 24}, {201, 285}, screen, {0, 224}, false},
        {"second screen", {3100, 990, 80, 24}, {201, 285}, right, {2998, 705}, true},
        {"too short for either side", {100, 100, 80, 24}, {201, 285}, {0, 0, 800, 300}, {100, 0}, true},
    };
    for (const Case &c : cases) {
        const TPickerPlacement p = PlacePicker(c.anchor, c.size, c.screen);
        EXPECT_EQ(p.TopLeft, c.topLeft) << c.name;
        EXPECT_EQ(p.Above, c.above) << c.name;
    }
}

// The picker is attached to its anchor at the top when it opens below and at the bottom when it
// opens above, so the opposite edge is the free one. The left edge never resizes.
TEST(TreeFormRules, ResizeEdgesAreTheRightAndTheFreeOne)
{
    const QSize size(201, 285);
    struct Case
    {
        QPoint pos;
        bool above;
        Qt::Edges edges;
    };
    // The grip is six pixels wide: for a size of 201 by 285 it covers x from 195 to 200 and y from
    // 279 to 284, or y from 0 to 5 when the picker is above. Where two strips meet, both edges are
    // returned.
    const Case cases[] = {
        {{200, 284}, false, Qt::RightEdge | Qt::BottomEdge},
        {{195, 279}, false, Qt::RightEdge | Qt::BottomEdge},
        {{194, 279}, false, Qt::BottomEdge},
        {{195, 278}, false, Qt::RightEdge},
        {{100, 284}, false, Qt::BottomEdge},
        {{100, 0}, false, {}}, // the anchor's side
        {{0, 100}, false, {}},
        {{100, 100}, false, {}},
        {{200, 0}, true, Qt::RightEdge | Qt::TopEdge},
        {{100, 5}, true, Qt::TopEdge},
        {{100, 6}, true, {}},
        {{100, 284}, true, {}},
        {{200, 100}, true, Qt::RightEdge},
        {{201, 100}, false, {}}, // outside
        {{100, -1}, true, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PickerResizeEdges(c.pos, size, c.above), c.edges)
            << c.pos.x() << "," << c.pos.y() << (c.above ? " above" : " below");
}

TEST(TreeFormRules, ManualResizeKeepsTheAnchoredSidesAndTheMinimum)
{
    // The rectangle covers y from 300 to 584; row 584 has to stay put when the top edge is
    // dragged.
    const QRect g(100, 300, 201, 285);
    struct Case
    {
        Qt::Edges edges;
        QPoint mouse;
        QRect result;
    };
    // The mouse pixel belongs to the result, so x = 400 gives a width of 400 - 100 + 1 = 301.
    // Dragging the top to 500 would leave a height of 85; the minimum of 160 applies and the top
    // stops at 425, keeping the bottom in place. A coordinate is ignored when its edge is not
    // being dragged.
    const Case cases[] = {
        {Qt::RightEdge | Qt::BottomEdge, {400, 700}, {100, 300, 301, 401}},
        {Qt::RightEdge, {150, 700}, {100, 300, 200, 285}},
        {Qt::TopEdge, {0, 200}, {100, 200, 201, 385}},
        {Qt::TopEdge, {0, 500}, {100, 425, 201, 160}},
        {Qt::BottomEdge, {0, 310}, {100, 300, 201, 160}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PickerResized(g, c.edges, c.mouse, PickerMinimumSize), c.result) << int(c.edges);
}

TEST(TreeFormRules, EachItemClassKeepsItsOwnSize)
{
    using S = Settings::TMainFormSection;
    struct Case
    {
        TTreeFormKind kind;
        // Pointers to members name the settings field itself, so the test notices a mixed-up field
        // even if two fields hold equal numbers.
        int S::*width;
        int S::*height;
    };
    const Case cases[] = {
        {TTreeFormKind::ToDo, &S::ToDoTreeFormWidth, &S::ToDoTreeFormHeight},
        {TTreeFormKind::Note, &S::NoteTreeFormWidth, &S::NoteTreeFormHeight},
        {TTreeFormKind::PassGroup, &S::PassTreeFormWidth, &S::PassTreeFormHeight},
    };
    for (const Case &c : cases) {
        const TPickerSizeKeys keys = PickerSizeKeys(c.kind);
        EXPECT_EQ(keys.Width, c.width) << int(c.kind);
        EXPECT_EQ(keys.Height, c.height) << int(c.kind);
    }
    // Kind None has no stored size, which a caller must recognise by the null pointer before using
    // it on the settings.
    EXPECT_EQ(PickerSizeKeys(TTreeFormKind::None).Width, nullptr);
}

TEST(TreeFormRules, ReopenGuardIgnoresClicksForHalfASecondAfterClosing)
{
    qint64 now = 10000;
    // The guard asks this function for the time, so the test moves the clock by changing the
    // variable instead of waiting.
    TPickerReopenGuard guard([&] { return now; });
    // Before anything has been closed there is no interval to wait for.
    EXPECT_TRUE(guard.MayOpen());
    guard.Closed();
    struct Step
    {
        qint64 at;
        bool mayOpen;
    };
    // The limit itself counts as over: 499 milliseconds after closing is still refused, 500 is
    // allowed.
    for (const Step s : {Step{10000, false}, Step{10499, false}, Step{10500, true}, Step{12000, true}}) {
        now = s.at;
        EXPECT_EQ(guard.MayOpen(), s.mayOpen) << s.at;
    }
    // The clock stands at 12000 after the last step, so closing again starts a new interval and
    // 12100 lies only 100 milliseconds into it.
    guard.Closed();
    now = 12100;
    EXPECT_FALSE(guard.MayOpen());
}

} // namespace
