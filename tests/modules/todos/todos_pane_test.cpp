// The side bar's to-do pane on a real database: which rows it shows per view mode, list and
// search, the arrange order, the changes of another connection merged by id, the selection a host
// asks for, and the host's undo stack hearing of its edits.

#include "tests/modules/todos/todos_pane_fixture.h"

#include "db/db_connection.h"
#include "app/core/language.h"
#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"
#include "items/core/undo_database.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QApplication>

namespace {

// Drives the to-do pane over a real database and compares the rows it shows with what was stored.
// A test usually stores its lists and to-dos first, opens the pane on one list, calls a handler of
// the pane or changes the data behind its back, and reads the rows back through the fixture's
// helpers. Changes made through a second connection arrive later, so those tests wait for a merge
// or for the dirty flag before they look. Settings, pane services and dirty flags live outside the
// pane, so a test can set or read them without going through it.
class ToDosPaneFormTest : public ToDosPaneTest
{
};

// A title read back with two leading spaces belongs to a child row, so the same two to-dos of Home
// tell the tree from the flat list: "  buy paint" in one, "buy paint" in the other.
TEST_F(ToDosPaneFormTest, ShowsTheListsToDosByViewMode)
{
    const qint64 home = makeList("Home");
    const qint64 work = makeList("Work");
    const qint64 parent = storeToDo(home, "paint the fence");
    storeToDo(home, "buy paint", -1, parent);
    storeToDo(work, "write report");
    ASSERT_NO_FATAL_FAILURE(openPane(home));

    // Each case gives the mode to switch to, the titles expected in any order, and the caption.
    // The to-do of Work may appear in the all-lists case alone.
    const struct
    {
        int Mode;
        QStringList Titles;
        QString Caption;
    } cases[] = {
        {ToDos::tpvTree, {"paint the fence", "  buy paint"}, "Home"},
        {ToDos::tpvFlat, {"paint the fence", "buy paint"}, "Home"},
        {ToDos::tpvAllLists, {"paint the fence", "  buy paint", "write report"}, LangText(ToDos::PaneAllListsText)},
    };
    for (const auto &c : cases) {
        pane->ViewModeMIClick(c.Mode);
        // Both lists are sorted before they are compared, as the order of rows is not the subject
        // here. The leading spaces survive the sort, so the depth of a row is still checked.
        QStringList titles = paneTitles();
        titles.sort();
        QStringList expected = c.Titles;
        expected.sort();
        EXPECT_EQ(titles, expected) << c.Mode;
        EXPECT_EQ(pane->ListCaption(), c.Caption) << c.Mode;
        // With all lists shown no single list is current, which the pane reports as id 0.
        EXPECT_EQ(pane->CurrentListID(), c.Mode == ToDos::tpvAllLists ? 0 : home) << c.Mode;
    }
    // Choosing a list leaves the all-lists mode for the tree.
    pane->ListMIClick(work);
    // The loop ended in the all-lists mode, so finding the tree here proves that the click changed
    // the mode and not just the list.
    EXPECT_EQ(Settings::ToDos.SubViewMode, ToDos::tpvTree);
    EXPECT_EQ(paneTitles(), QStringList({"write report"}));
    EXPECT_EQ(pane->ListCaption(), "Work");
}

// The search matches inside words and ignores case: "paint" finds "Paint the fence" and "repaint
// shed", but neither "water plants" nor "garden", the parent of the second hit.
TEST_F(ToDosPaneFormTest, ASearchKeepsTitlesHoldingItInAnyCaseAndTurnsRedWithoutHits)
{
    const qint64 home = makeList("Home");
    storeToDo(home, "Paint the fence");
    storeToDo(home, "water plants");
    const qint64 parent = storeToDo(home, "garden");
    storeToDo(home, "repaint shed", -1, parent);
    ASSERT_NO_FATAL_FAILURE(openPane(home));

    // A hidden search bar keeps its text out of the rows.
    pane->SearchCB->setText(QStringLiteral("paint"));
    // All four rows are still there although the text is already in the edit.
    EXPECT_EQ(paneTitles().size(), 4);

    // Showing the bar is enough to apply the text typed before; it is not entered again.
    pane->SearchMIClick();
    ASSERT_TRUE(pane->SearchPan->isVisible());
    QStringList titles = paneTitles();
    titles.sort();
    // A hit whose parent is left out stands at the top level.
    EXPECT_EQ(titles, QStringList({"Paint the fence", "repaint shed"}));
    EXPECT_TRUE(pane->SearchCB->styleSheet().isEmpty());

    // With the bar visible, setting the text filters at once, without a further click.
    pane->SearchCB->setText(QStringLiteral("nothing like it"));
    EXPECT_TRUE(paneTitles().isEmpty());
    EXPECT_TRUE(pane->SearchCB->styleSheet().contains(QStringLiteral("red")));
    // Blanks alone count as no search: all four rows return and the red goes with them.
    pane->SearchCB->setText(QStringLiteral("  "));
    EXPECT_EQ(paneTitles().size(), 4);
    EXPECT_TRUE(pane->SearchCB->styleSheet().isEmpty());
}

// The sign of the arrange value holds the direction. A first click on the title stores tfTitle for
// ascending order, a second click on the same field stores -tfTitle for descending.
TEST_F(ToDosPaneFormTest, ArrangingByAFieldSortsAndASecondClickTurnsTheOrderRound)
{
    const qint64 home = makeList("Home");
    // The user's own order: the rows' positions.
    storeToDo(home, "b second", -1, 0, [](TToDo &t) { t.SetIndex(0); });
    // The positions 0, 1, 2 belong to b, c, a, which is neither alphabetical order nor its
    // reverse, so the three orders checked below cannot be mistaken for one another.
    storeToDo(home, "c third", -1, 0, [](TToDo &t) { t.SetIndex(1); });
    storeToDo(home, "a first", -1, 0, [](TToDo &t) { t.SetIndex(2); });
    ASSERT_NO_FATAL_FAILURE(openPane(home));
    EXPECT_EQ(paneTitles(), QStringList({"b second", "c third", "a first"}));
    EXPECT_EQ(pane->ArrangeCaption(), LangText(ToDos::PaneArrangeManualText) + QStringLiteral("  \u2807"));

    pane->ArrangeMIClick(ToDos::tfTitle);
    EXPECT_EQ(arrange, ToDos::tfTitle);
    EXPECT_EQ(paneTitles(), QStringList({"a first", "b second", "c third"}));
    // The caption carries an arrow up for ascending and an arrow down for descending order, in
    // place of the dots of the manual order.
    EXPECT_TRUE(pane->ArrangeCaption().contains(QStringLiteral(" \u2191")));

    pane->ArrangeMIClick(ToDos::tfTitle);
    EXPECT_EQ(arrange, -ToDos::tfTitle);
    EXPECT_EQ(paneTitles(), QStringList({"c third", "b second", "a first"}));
    EXPECT_TRUE(pane->ArrangeCaption().contains(QStringLiteral(" \u2193")));
}

// Covers both kinds of outside change: a new to-do has to gain a row, while a deletion has to take
// its row out of the existing tree.
TEST_F(ToDosPaneFormTest, ChangesOfAnotherConnectionAreMergedAndDeletionsOnlyDropRows)
{
    const qint64 home = makeList("Home");
    const qint64 first = storeToDo(home, "first");
    const qint64 second = storeToDo(home, "second");
    ASSERT_NO_FATAL_FAILURE(openPane(home));
    // The second connection works on the same database, so its changes reach the pane from outside
    // and not through the pane's own objects.
    auto other = CloneDBConnection(*db);

    qint64 third = 0;
    ASSERT_NO_FATAL_FAILURE(afterMerge([&] { third = storeToDoOn(*other, home, "third"); }));
    EXPECT_EQ(paneTitles(), QStringList({"first", "second", "third"}));
    EXPECT_NE(paneRow(third), nullptr);

    // A deletion alone drops the row without a rebuild.
    const int rebuilds = paneRebuilds;
    ASSERT_NO_FATAL_FAILURE(afterMerge([&] { DeleteToDosByIDs(other.get(), QString::number(second), false); }));
    EXPECT_EQ(paneTitles(), QStringList({"first", "third"}));
    // An unchanged rebuild count shows that the row was taken out in place; the right titles alone
    // would also result from building the whole tree again.
    EXPECT_EQ(paneRebuilds, rebuilds);
    // The to-do must leave the pane's loaded list too, not just the tree.
    EXPECT_EQ(pane->ToDos().FindItem(second), nullptr);
    EXPECT_NE(paneRow(first), nullptr);
    // Once the merge is done no reload may be left pending, or the pane would load the same change
    // again.
    EXPECT_FALSE(PaneDirty.SideBarToDos);
}

// While hidden, the pane does not merge; the change just raises its dirty flag. The old rows stay
// until the pane is shown, and that brings the reload.
TEST_F(ToDosPaneFormTest, AHiddenPaneReloadsWhenItShowsAgain)
{
    const qint64 home = makeList("Home");
    storeToDo(home, "first");
    ASSERT_NO_FATAL_FAILURE(openPane(home));
    pane->hide();
    auto other = CloneDBConnection(*db);
    storeToDoOn(*other, home, "made while hidden");
    // Waiting for the flag proves that news of the change has arrived, so the old rows below are
    // stale on purpose and not just early.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return PaneDirty.SideBarToDos; }));
    EXPECT_EQ(paneTitles(), QStringList({"first"}));

    // The count is taken before show(), so a merge that happens during the call is noticed as
    // well.
    const int merged = paneMerges;
    pane->show();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneMerges > merged; }));
    EXPECT_EQ(paneTitles(), QStringList({"first", "made while hidden"}));
}

// Ids are passed and returned as text separated by commas. A request replaces the selection unless
// the rows it names are all selected already.
TEST_F(ToDosPaneFormTest, SelectRecordsSelectsExactlyTheListedRowsUnlessTheyAreSelected)
{
    const qint64 home = makeList("Home");
    const qint64 a = storeToDo(home, "a");
    const qint64 b = storeToDo(home, "b");
    const qint64 c = storeToDo(home, "c");
    ASSERT_NO_FATAL_FAILURE(openPane(home));
    QStringList told;
    ToDoPaneServices().SelectionChanged = [&](const QString &IDs) { told << IDs; };

    const QString ab = QStringLiteral("%1,%2").arg(a).arg(b);
    pane->SelectRecords(ab);
    EXPECT_EQ(SelectedIDsText(pane->ToDosVT, false, false), ab);
    // Shows that the hook does report a change, without which its silence further down would prove
    // nothing.
    ASSERT_FALSE(told.isEmpty());

    // All listed rows selected already (an id without a row skipped): nothing changes.
    told.clear();
    pane->SelectRecords(QStringLiteral("%1,999999").arg(b));
    // Only b was asked for, yet a stays selected: with b selected already, the call leaves the
    // whole selection as it is.
    EXPECT_EQ(SelectedIDsText(pane->ToDosVT, false, false), ab);
    EXPECT_TRUE(told.isEmpty());

    pane->SelectRecords(QString::number(c));
    // c was not selected, so this time the selection is replaced and a and b drop out.
    EXPECT_EQ(SelectedIDsText(pane->ToDosVT, false, false), QString::number(c));
}

// An edit made through the pane's own to-do object has to land on the attached stack, and undoing
// it has to reach the database.
TEST_F(ToDosPaneFormTest, TheAttachedUndoStackHearsOfEditsAndADetachedOneNoLonger)
{
    const qint64 home = makeList("Home");
    const qint64 id = storeToDo(home, "before");
    ASSERT_NO_FATAL_FAILURE(openPane(home));
    TItemUndoStack stack(db.get());
    pane->AttachUndoStack(&stack);
    TToDo *toDo = static_cast<TToDo *>(pane->ToDos().FindItem(id));
    ASSERT_NE(toDo, nullptr);
    toDo->SetTitle(QStringLiteral("after"));
    toDo->Store(false);
    ASSERT_TRUE(stack.CanUndo());
    stack.Undo();
    // A fresh list loads the to-do from the database, so the title compared is the stored one and
    // not what the pane still holds in memory.
    TToDoList check(db.get(), false);
    check.Load(QString::number(id));
    ASSERT_EQ(check.Count(), 1);
    EXPECT_EQ(check.Get(0)->Title(), "before");

    pane->AttachUndoStack(nullptr);
    TItemUndoStack later(db.get());
    toDo = static_cast<TToDo *>(pane->ToDos().FindItem(id));
    toDo->SetTitle(QStringLiteral("again"));
    toDo->Store(false);
    EXPECT_FALSE(later.CanUndo());
}

// SaveData remembers b for the list. Afterwards GetSelection(false) falls back on that to-do when
// the tree has no selection, while GetSelection(true) stays with what is really selected and
// returns nothing.
TEST_F(ToDosPaneFormTest, WithNothingSelectedTheListsRememberedToDoIsTheSelection)
{
    const qint64 home = makeList("Home");
    storeToDo(home, "a");
    const qint64 b = storeToDo(home, "b");
    ASSERT_NO_FATAL_FAILURE(openPane(home));
    pane->SelectRecords(QString::number(b));
    pane->SaveData();
    pane->ToDosVT->selectionModel()->clear();
    pane->ToDosVT->setCurrentIndex(QModelIndex());
    EXPECT_EQ(pane->GetSelection(false), QString::number(b));
    EXPECT_TRUE(pane->GetSelection(true).isEmpty());
}

// Section rows are nodes of the same tree as the to-dos, told apart by their kind, so the test
// walks all nodes and counts them.
TEST_F(ToDosPaneFormTest, DateModesGroupTheRowsUnderSections)
{
    const qint64 home = makeList("Home");
    storeToDo(home, "no date");
    // A due date in 2001 is past on whatever day the test runs, so the grouping does not depend on
    // the clock.
    storeToDo(home, "due long ago", -1, 0, [](TToDo &t) { t.SetEndTime(qrvl::EncodeDate(2001, 1, 2)); });
    ASSERT_NO_FATAL_FAILURE(openPane(home));
    pane->DateModeExecute(pane->ByDueDate);
    int sections = 0;
    for (const TTreeNode *node : pane->ToDosModel->allNodes())
        if (TToDosSubForm::RowKind(node) == ToDos::TPaneRowKind::Section) {
            ++sections;
            EXPECT_EQ(node->parent, pane->ToDosModel->root());
        }
    // One section holds the to-do without a date, the other the one long overdue. The sections
    // themselves do not count among the titles below.
    EXPECT_EQ(sections, 2);
    EXPECT_EQ(paneTitles().size(), 2);
    pane->DateModeExecute(pane->ByNone);
    for (const TTreeNode *node : pane->ToDosModel->allNodes())
        EXPECT_NE(TToDosSubForm::RowKind(node), ToDos::TPaneRowKind::Section);
}

} // namespace

namespace {

// The Today window's pane replaces only the visibility test; here: to-dos whose title starts
// with "today".
class TTodayTestPane : public TToDosSubForm
{
public:
    explicit TTodayTestPane(TDB *DB) : TToDosSubForm(DB, nullptr, ToDos::TToDoPaneKind::Today) {}
    // The two numbers handed in are ignored. The comparison heeds case, so a title starting with
    // "Today" would be left out.
    bool ToDoIsShown(TToDo &ToDo, qint32, qint32) override { return ToDo.Title().startsWith(u"today"); }
};

// Checks that the kind given to the constructor decides which settings the pane reads and writes,
// and that the overridden test decides its rows.
TEST_F(ToDosPaneFormTest, TheTodayPaneKeepsItsOwnSettingsAndDecidesItsRowsThroughItsOwnTest)
{
    const qint64 home = makeList("Home");
    storeToDo(home, "today: call the plumber");
    storeToDo(home, "some day: learn the flute");
    // The settings of the two panes are given opposite values, so a read from the wrong group
    // shows up as a wrong result.
    Settings::Today.ToDosViewMode = ToDos::tpvFlat;
    Settings::Today.ToDosShowDateTime = true;
    Settings::ToDos.SubViewMode = ToDos::tpvAllLists;
    Settings::ToDos.SubShowDateTime = false;
    Settings::Options.TodayToDosShowSearch = true;
    Settings::MainForm.SubFormToDosShowSearch = false;
    int sideBarArrange = ToDos::PaneArrangeAsWindow, todayArrange = ToDos::tfTitle;
    // The hook hands out pointers to the two local numbers, and the pane reads and writes through
    // them. They are declared before the pane and so outlive it.
    ToDoPaneServices().ArrangeSetting = [&](ToDos::TToDoPaneKind Kind) {
        return Kind == ToDos::TToDoPaneKind::Today ? &todayArrange : &sideBarArrange;
    };

    TTodayTestPane today(db.get());
    EXPECT_EQ(today.View().idView(), TToDoView::TodayView);
    EXPECT_EQ(today.ViewModeSetting(), ToDos::tpvFlat);
    EXPECT_TRUE(today.ShowDateTimeSetting());
    EXPECT_EQ(today.ArrangeSetting(), ToDos::tfTitle);
    EXPECT_FALSE(today.SmallFontSetting());
    today.resize(paneSize);
    today.UpdateData();
    const bool merged = [&] {
        bool done = false;
        QObject::connect(&today, &TToDosSubForm::dataMerged, [&] { done = true; });
        today.show();
        return qrvltest::waitUntil([&] { return done; });
    }();
    ASSERT_TRUE(merged);
    // The side bar's own switch for the search is off, so the visible bar follows the Today
    // setting.
    EXPECT_TRUE(today.SearchPan->isVisible());
    // No typing row in the Today window.
    EXPECT_FALSE(today.ToDosAddNewVT->isVisible());
    EXPECT_EQ(today.BlankToDo(), nullptr);
    // The rows are gathered by hand because this pane is a local object and not the one the
    // fixture's helpers read. Nodes without a to-do give null and are skipped.
    QStringList titles;
    for (const TTreeNode *node : today.ToDosModel->allNodes())
        if (TToDo *toDo = TToDosSubForm::NodeToDo(node))
            titles << toDo->Title();
    EXPECT_EQ(titles, QStringList({"today: call the plumber"}));
    // Its changes stay its own: the side bar's settings are untouched.
    today.SetViewModeSetting(ToDos::tpvTree);
    EXPECT_EQ(Settings::Today.ToDosViewMode, ToDos::tpvTree);
    EXPECT_EQ(Settings::ToDos.SubViewMode, ToDos::tpvAllLists);
    today.SetArrangeSetting(0);
    // The new value was written through the pointer of the Today kind, and the side bar's number
    // kept its own.
    EXPECT_EQ(todayArrange, 0);
    EXPECT_EQ(sideBarArrange, ToDos::PaneArrangeAsWindow);
    today.hide();
}

} // namespace

namespace {

TEST_F(ToDosPaneFormTest, TheTreeTakingTheFocusLeavesTheTypingRowIdle)
{
    const qint64 home = makeList("Home");
    storeToDo(home, "a");
    ASSERT_NO_FATAL_FAILURE(openPane(home));
    pane->activateWindow();
    QApplication::setActiveWindow(pane.get());
    // No row may be current beforehand, or the wait below would be met without the tree having
    // done anything.
    ASSERT_FALSE(pane->ToDosVT->currentIndex().isValid());
    pane->ToDosVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->ToDosVT->hasFocus(); }));
    // The tree made a row current as it took the focus; whatever comes of it has come once the
    // queued events have run.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->ToDosVT->currentIndex().isValid(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane->ToDosAddNewVT->IsEditing());
    // The typing row is the first child in a model of its own; its kind tells whether it is idle
    // or being edited.
    EXPECT_EQ(pane->AddNewModel->root()->child(0)->kind, ToDos::rkAddNewIdle);
    EXPECT_TRUE(pane->ToDosVT->hasFocus());
}

} // namespace

namespace {

// How each view mode looks: the flat list, the tree and every list in one tree, light and dark.
TEST_F(ToDosPaneFormTest, EachViewModeOnScreen)
{
    // Home holds three to-dos and Work one, which gives three rows in the flat list and the tree
    // and four with all lists. The completed one counts too.
    const qint64 home = makeList("Home");
    const qint64 work = makeList("Work");
    const qint64 fence = storeToDo(home, "Paint the fence", -1, 0, [](TToDo &t) { t.SetPriority(2); });
    storeToDo(home, "Buy brushes", -1, fence);
    storeToDo(home, "Sand the boards", 100, fence);
    storeToDo(work, "Write the report", -1, 0, [](TToDo &t) { t.SetEndTime(qrvl::EncodeDate(2026, 12, 21)); });
    ASSERT_NO_FATAL_FAILURE(openPane(home));
    const struct
    {
        int Mode;
        const char *Name;
        int ToDoRows;
    } modes[] = {
        {ToDos::tpvFlat, "flat", 3},
        {ToDos::tpvTree, "tree", 3},
        {ToDos::tpvAllLists, "all_lists", 4},
    };
    for (const bool dark : {false, true}) {
        // The look and the theme setting are changed together, here and at the end, so that code
        // reading either one finds the same answer.
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
        for (const auto &m : modes) {
            pane->ViewModeMIClick(m.Mode);
            EXPECT_EQ(paneTitles().size(), m.ToDoRows) << m.Name;
            pane->repaint();
            qrvltest::saveScreenshot(pane.get(), QStringLiteral("todo_pane_mode_%1%2")
                                                     .arg(QLatin1String(m.Name))
                                                     .arg(dark ? QStringLiteral("_dark") : QString()));
        }
    }
    // Both belong to the program and not to this pane, so they go back to light for whatever runs
    // next.
    ApplyProgramLook(false);
    Settings::Options.Theme = 0;
}

} // namespace
