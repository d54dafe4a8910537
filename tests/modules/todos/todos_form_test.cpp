// The to-do window on a real database: the lists pane of an empty database, the to-dos of the
// chosen list, changes by another connection merged by id, date sections and a screenshot.

#include "tests/modules/todos/todos_window_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/datetime.h"
#include "db/db_connection.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_filter_rules.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "ui/common/search_edit.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>

#include <algorithm>

namespace {

// Runs the to-do window on a real database and compares what its two panes show with what was
// stored. Most tests store lists and to-dos first, then call open and chooseList, and only then
// read shownTitles. The window follows many changes a moment later, so tests note the inherited
// rebuilds counter before an action and wait for it to grow, or wait for a row to appear. A second
// connection cloned from db plays another user, whose changes reach the form only through its own
// merging. The helpers here wrap the inherited fixture with due dates, edits on a given connection
// and the first load.
class ToDosFormTest : public ToDosWindowTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside the base SetUp only returns from that function, so the macro is
        // needed to stop this one as well.
        ASSERT_NO_FATAL_FAILURE(ToDosWindowTest::SetUp());
        windowSize = {1280, 420};
    }

    // On null: the test's own connection.
    qint64 storeToDo(qint64 List, const QString &Title, TDB *On = nullptr, qint64 Parent = 0,
                     TDateTime Due = 0)
    {
        // This name hides the inherited storeToDo, so in this class the third argument is a
        // connection and not a completion. A Due of 0 skips the setter and leaves the to-do
        // undated, which the section test relies on for its no-date row.
        return storeToDoOn(On ? *On : *db, List, Title, -1, Parent, [Due](TToDo &t) {
            if (Due != 0)
                t.SetDueDate(Due);
        });
    }
    // Works on a private list loaded through the given connection, so the form's own objects stay
    // untouched until the window merges the stored change. It returns void because the fatal
    // assertion inside needs that, and callers wrap it to notice a failure.
    void editToDo(TDB &On, qint64 ID, const QString &Title)
    {
        TToDoList list(&On, false);
        list.Load(QString::number(ID));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->SetTitle(Title);
        list.Get(0)->Store(false);
    }

    // Opens the window as the main window does on arrival; waits for the first load when the
    // database holds to-dos.
    void open(bool ExpectLoad)
    {
        // An empty database brings no merge to wait for, so that test passes false; waiting there
        // would run into the time limit.
        showWindow();
        if (ExpectLoad) {
            ASSERT_TRUE(waitMerges(1));
        }
    }
    bool waitMerges(int N)
    {
        // N is compared with the running total and not with an increase since the call. At least N
        // is enough, as several merges may arrive between two checks.
        return qrvltest::waitUntil([&] { return merges >= N; });
    }
};

TEST_F(ToDosFormTest, AnEmptyDatabaseGetsAListAndAQuickAddRow)
{
    // Checks the starting point: the count of 1 after opening proves that the window made the list
    // only if there was none before.
    ASSERT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from ToDoListEditView")), 0);
    ASSERT_NO_FATAL_FAILURE(open(false));
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from ToDoListEditView")), 1);
    EXPECT_EQ(form->Lists().Count(), 1);
    EXPECT_GT(form->FocusedListID(), 0);
    EXPECT_NE(listNode(form->FocusedListID()), nullptr);
    // With a single list, a new item has to go to the focused one.
    EXPECT_EQ(form->ListForNewItem(), form->FocusedListID());
    // Only the quick-add placeholder, mirrored by the tree laid over it.
    ASSERT_EQ(form->ToDosModel->root()->childCount(), 1);
    EXPECT_EQ(form->ToDosModel->root()->child(0)->kind, ToDos::rkAddNewIdle);
    EXPECT_EQ(form->AddNewModel->root()->childCount(), 1);
    EXPECT_TRUE(form->ToDosAddNewVT->isVisible());
    // The placeholder is a row of the model but no to-do, so the root has one child while the list
    // of titles is empty.
    EXPECT_TRUE(shownTitles().isEmpty());
}

TEST_F(ToDosFormTest, TheChosenListShowsItsToDos)
{
    const qint64 home = makeList("Home");
    const qint64 work = makeList("Work");
    storeToDo(home, "paint the door");
    storeToDo(home, "water plants");
    storeToDo(work, "write report");
    ASSERT_NO_FATAL_FAILURE(open(true));
    // Going to the other list first makes the choice of home a real change, whichever list the
    // window opened on.
    ASSERT_NO_FATAL_FAILURE(chooseList(work));
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    QStringList titles = shownTitles();
    // Sorting keeps the comparison independent of the order in which the view puts the rows.
    titles.sort();
    EXPECT_EQ(titles, QStringList({"paint the door", "water plants"}));
    EXPECT_EQ(form->FocusedListID(), home);
    ASSERT_NO_FATAL_FAILURE(chooseList(work));
    EXPECT_EQ(shownTitles(), QStringList({"write report"}));
    // The status text keeps the plural form for a single to-do.
    EXPECT_EQ(form->StatusText(), QStringLiteral("1 items"));
}

// The columns the view hides stay hidden through the rebuilds that refill the rows.
TEST_F(ToDosFormTest, HiddenColumnsStayHiddenAcrossRebuilds)
{
    const qint64 home = makeList("Home");
    storeToDo(home, "paint the door");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    // Collects the field numbers of the hidden columns. It uses the model's column index to look
    // into the view's fields, so both must have the same order. The numbers are sorted to compare
    // as a set, wherever the columns stand.
    const auto hiddenFields = [&] {
        QList<qint32> hidden;
        for (int c = 0; c < form->ToDosModel->columnCount(); ++c)
            if (form->ToDosVT->isColumnHidden(c))
                hidden << form->View().Fields().Get(c)->idField();
        std::sort(hidden.begin(), hidden.end());
        return hidden;
    };
    // A new database hides the assignees, the stamps, the tags, the notes and the path; one list
    // chosen, the list column goes too.
    const QList<qint32> expected{308, 313, 314, 315, 319, 320, 398, 399};
    EXPECT_EQ(hiddenFields(), expected);
    // Both values of the first argument are tried, and neither kind of rebuild may bring a hidden
    // column back.
    form->RebuildTree(false, QString());
    EXPECT_EQ(hiddenFields(), expected);
    form->RebuildTree(true, QString());
    EXPECT_EQ(hiddenFields(), expected);
}

// A column dragged to the front takes the quick-add row's cell with it, and the order is the
// view's once the window saves its data.
TEST_F(ToDosFormTest, ADraggedColumnMovesTheQuickAddRowsCellAndIsKept)
{
    const qint64 home = makeList("Home");
    storeToDo(home, "paint the door");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    QHeaderView *header = form->ToDosVT->header();
    ASSERT_TRUE(header->sectionsMovable());
    // This is the logical index, which stays the same when sections are dragged; only the visual
    // index changes. That is why it can be reused after the move and on the header of the
    // quick-add tree.
    const int due = form->ColumnOfField(ToDos::tfDue);
    // A due column already at the front would make the drag prove nothing. The check also catches
    // a column that was not found, since the visual index is then -1.
    ASSERT_GT(header->visualIndex(due), 0);
    // Walks the header from left to right by visual position, skips hidden sections and returns
    // the field of the first one shown. The result is 0 when every section is hidden.
    const auto firstShownField = [&](QHeaderView *Header) {
        for (int visual = 0; visual < Header->count(); ++visual)
            if (!Header->isSectionHidden(Header->logicalIndex(visual)))
                return form->ColumnField(Header->logicalIndex(visual));
        return 0;
    };

    // moveSection takes visual positions for both arguments, so the logical index is converted
    // first.
    header->moveSection(header->visualIndex(due), 0);
    EXPECT_EQ(firstShownField(header), ToDos::tfDue);
    EXPECT_EQ(form->ToDosAddNewVT->header()->visualIndex(due), 0) << "the quick-add row follows";

    // The order is saved before the flag is set and the tree rebuilt, so the last check reads a
    // header that has been through a rebuild and not just the one that was dragged.
    form->SaveData();
    ToDoFieldsDirty = true;
    form->RebuildTree(true, QString());
    EXPECT_EQ(firstShownField(form->ToDosVT->header()), ToDos::tfDue) << "the stored order";
}

// A refill of the pane (another connection's list change) between the user's click and the tree
// following it keeps the list the user just chose.
TEST_F(ToDosFormTest, ARefillRightAfterAClickKeepsTheNewChoice)
{
    const qint64 home = makeList("Home");
    const qint64 work = makeList("Work");
    storeToDo(home, "paint the door");
    storeToDo(work, "write report");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    // Read before the click, so that a rebuild following at once is counted too.
    const int before = rebuilds;
    // The current index is set directly, which hands control back while the timer is still
    // pending. The refill below has to fall into that gap.
    form->ListsVT->selectionModel()->setCurrentIndex(form->ListsModel->indexOf(listNode(work)),
                                                     QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(form->ShowToDosTimer->isActive()) << "the tree follows a moment later";
    form->LoadListsPane(QString());
    // At this point the timer has not yet shown the new list, so the choice can only be kept by
    // the lists pane itself.
    EXPECT_EQ(form->FocusedListID(), work) << "the refill keeps the click";
    // A rebuild alone is not enough to go on: while the timer runs, the tree may still be about to
    // change. Both conditions together mean that it has settled.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before && !form->ShowToDosTimer->isActive(); }));
    EXPECT_EQ(form->FocusedListID(), work);
    EXPECT_EQ(shownTitles(), QStringList({"write report"}));
}

// Completed to-dos kept no longer than the setting says leave when the window takes its settings.
TEST_F(ToDosFormTest, CompletedToDosPastTheirDaysLeaveWhenTheWindowOpens)
{
    const qint64 home = makeList("Home");
    storeToDo(home, "paint the door");
    const qint64 done = storeToDo(home, "water plants");
    {
        // The to-do is completed through a separate list before the window exists, so the window
        // meets it as an already completed one.
        TToDoList list(db.get(), false);
        list.Load(QString::number(done));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->SetCompletion(100);
        list.Get(0)->Store(false);
    }
    // The settings object outlives this function, so the old value is put back right after
    // opening, before an assertion can leave the test early. With 0 days to keep, a to-do
    // completed a moment ago is already due to go.
    const int keptDays = ToDoSettings().DeleteCompletedDaysAfter;
    ToDoSettings().DeleteCompletedDaysAfter = 0;
    open(true);
    ToDoSettings().DeleteCompletedDaysAfter = keptDays;
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    EXPECT_EQ(shownTitles(), QStringList({"paint the door"}));
    // A missing title could also mean a hidden row, so the database is asked whether the to-do
    // still has a row with Status 0.
    EXPECT_EQ(db->ReadFieldAsInteger(
                  QStringLiteral("select count(*) from ToDoEditView where Status=0 and idToDo=:P0"), done),
              0);
}

// Column filter lines leave out the values they name, or with "~INCLUDE~" keep only those; a
// whole-day due date counts as its own day; without lines the column does not filter.
TEST_F(ToDosFormTest, ColumnFiltersLeaveOutOrKeepTheNamedValues)
{
    const qint64 home = makeList("Home");
    // A fixed date keeps the filter value independent of the day the test runs. Adding 1 to a
    // TDateTime gives the next day.
    const TDateTime day = qrvl::EncodeDate(2031, 6, 2);
    storeToDo(home, "paint the door", nullptr, 0, day);
    storeToDo(home, "water plants", nullptr, 0, day + 1);
    storeToDo(home, "fix the bike");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    // The filter value is taken from the to-do itself through the function that makes such values,
    // so the test does not depend on how a date is written.
    const QString due = ToDos::ToDoColumnFilterValue(*TToDosForm::NodeToDo([&] {
        // Some nodes carry no to-do, such as the quick-add placeholder, so the pointer is tested
        // before the title is read.
        for (TTreeNode *node : form->ToDosModel->allNodes())
            if (TToDo *toDo = TToDosForm::NodeToDo(node); toDo && toDo->Title() == "paint the door")
                return node;
        return static_cast<TTreeNode *>(nullptr);
    }()),
                                                     ToDos::tfDue, [](qint32) { return QString(); });
    ASSERT_FALSE(due.isEmpty());
    // A filter line is the field number, an equals sign and the value; nothing after the sign
    // names the to-dos without a value. With the include marker, the line "305=" therefore keeps
    // only "fix the bike".
    const QString dueLine = QStringLiteral("305=") + due;
    const struct
    {
        // No value and an empty list are different inputs that must both show all three to-dos.
        // The due line alone drops "paint the door", and the same line after the include marker
        // keeps nothing else.
        std::optional<QStringList> Lines;
        // These titles must be written in sorted order, because the shown ones are sorted before
        // the comparison.
        QStringList Shown;
    } cases[] = {
        {std::nullopt, {"fix the bike", "paint the door", "water plants"}},
        {QStringList{dueLine}, {"fix the bike", "water plants"}},
        {QStringList{QStringLiteral("305=~INCLUDE~"), dueLine}, {"paint the door"}},
        {QStringList{QStringLiteral("305=~INCLUDE~"), QStringLiteral("305=")}, {"fix the bike"}},
        {QStringList{}, {"fix the bike", "paint the door", "water plants"}},
    };
    for (const auto &c : cases) {
        // The titles are read straight after this call, without a rebuild or a wait, so the
        // filters have to take effect before it returns.
        form->SetColumnFilters(c.Lines);
        QStringList titles = shownTitles();
        titles.sort();
        EXPECT_EQ(titles, c.Shown) << (c.Lines ? c.Lines->join(u';').toStdString() : "off");
    }
}

TEST_F(ToDosFormTest, ChangesOfAnotherConnectionAreMergedByID)
{
    const qint64 list = makeList("Home");
    const qint64 first = storeToDo(list, "first");
    const qint64 second = storeToDo(list, "second");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseList(list));
    ASSERT_EQ(shownTitles().size(), 2);
    // The clone shares the database but not the form's objects, so whatever is stored through it
    // must come back to the window as a foreign change.
    auto other = CloneDBConnection(*db);

    // Added: a new row.
    const qint64 third = storeToDo(list, "third", other.get());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return FindNodeByID(form->ToDosVT, third) != nullptr; }));
    QStringList titles = shownTitles();
    titles.sort();
    EXPECT_EQ(titles, QStringList({"first", "second", "third"}));

    // Changed: the object keeps its identity, the focus stays on its row.
    TTreeNode *secondRow = FindNodeByID(form->ToDosVT, second);
    ASSERT_NE(secondRow, nullptr);
    // The pointer is kept across the merge on purpose of comparison: the merge has to update this
    // very object and not put a new one in its place.
    TToDo *secondToDo = TToDosForm::NodeToDo(secondRow);
    form->ToDosVT->selectionModel()->setCurrentIndex(form->ToDosModel->indexOf(secondRow),
                                                     QItemSelectionModel::ClearAndSelect);
    const int rebuildsBefore = rebuilds;
    ASSERT_NO_FATAL_FAILURE(editToDo(*other, second, "second renamed"));
    // Reads the title through the pointer taken before the edit, so the wait ends only when that
    // same object has received the new title.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return secondToDo->Title() == "second renamed"; }));
    // A changed to-do does rebuild the tree, unlike the deletion further down, where the counter
    // must stand still.
    EXPECT_GT(rebuilds, rebuildsBefore);
    ASSERT_NE(form->FocusedToDo(), nullptr);
    EXPECT_EQ(form->FocusedToDo(), secondToDo);
    EXPECT_EQ(form->FocusedToDo()->Title(), "second renamed");

    // Deleted alone: the row goes without a rebuild.
    const int rebuildsBeforeDelete = rebuilds;
    DeleteToDosByIDs(other.get(), QString::number(first), true);
    // Waits on the form's own list and not on the rebuild counter, because this path is expected
    // to leave the counter alone.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDos().FindItem(first) == nullptr; }));
    EXPECT_EQ(rebuilds, rebuildsBeforeDelete);
    titles = shownTitles();
    titles.sort();
    EXPECT_EQ(titles, QStringList({"second renamed", "third"}));
    EXPECT_EQ(form->ToDos().FindItem(first), nullptr);
    EXPECT_NE(form->ToDos().FindItem(third), nullptr);
    EXPECT_EQ(form->StatusText(), QStringLiteral("2 items"));
}

TEST_F(ToDosFormTest, DateModeOneGroupsUnderSectionRows)
{
    const qint64 list = makeList("Home");
    // All dates are relative to today, so the sections hold on any day: today - 3 is overdue,
    // today falls under today, and a Due of 0 leaves the date out.
    const TDateTime today = ToDoToday();
    const qint64 overdue = storeToDo(list, "overdue", nullptr, 0, today - 3);
    const qint64 dueToday = storeToDo(list, "due today", nullptr, 0, today);
    const qint64 undated = storeToDo(list, "no date");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseList(list));
    // Setting the mode changes only the view's options; the rows are regrouped by the rebuild that
    // follows.
    form->View().SetDateMode(ToDos::dmByDue);
    form->RebuildTree(false, QString());

    const struct
    {
        qint64 ID;
        int SectionKind;
    } cases[] = {{overdue, tdskOverdue}, {dueToday, tdskToday}, {undated, tdskNoDate}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.SectionKind);
        TTreeNode *row = FindNodeByID(form->ToDosVT, c.ID);
        ASSERT_NE(row, nullptr);
        // A to-do directly under the root would mean that no grouping took place. Together with
        // the check of the grandparent this fixes the depth at one section level.
        ASSERT_NE(row->parent, form->ToDosModel->root());
        EXPECT_EQ(row->parent->kind, ToDos::ToDoSectionRowKind(c.SectionKind));
        EXPECT_EQ(row->parent->parent, form->ToDosModel->root());
        const QModelIndex caption = form->ToDosModel->indexOf(row->parent, 0);
        EXPECT_EQ(caption.data().toString(), ToDos::ToDoSectionCaption(c.SectionKind, false, false, 0));
    }
    // The quick-add placeholder stays first; sections follow in kind order.
    ASSERT_EQ(form->ToDosModel->root()->childCount(), 4);
    EXPECT_EQ(form->ToDosModel->root()->child(0)->kind, ToDos::rkAddNewIdle);
    EXPECT_EQ(form->ToDosModel->root()->child(1)->kind, ToDos::ToDoSectionRowKind(tdskOverdue));
    EXPECT_EQ(form->ToDosModel->root()->child(2)->kind, ToDos::ToDoSectionRowKind(tdskToday));
    EXPECT_EQ(form->ToDosModel->root()->child(3)->kind, ToDos::ToDoSectionRowKind(tdskNoDate));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_form_due_date_sections"));
}

TEST_F(ToDosFormTest, ASearchShowsTheAncestorsOfItsHitsAndCountsThemApart)
{
    const qint64 list = makeList("Home");
    // The tree has one parent with two children and one to-do beside it. Searching for "van" hits
    // a single child, which leaves its sibling and the other root as rows that must disappear.
    const qint64 move = storeToDo(list, "Move house");
    const qint64 van = storeToDo(list, "Book the van", nullptr, move);
    storeToDo(list, "Pack the kitchen", nullptr, move);
    storeToDo(list, "Call the landlord");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseList(list));
    // The tree view without date sections is set so that a hit's parent row is its parent to-do.
    form->View().SetViewMode(1);
    form->View().SetDateMode(ToDos::dmNone);

    // With parents, "Move house" is shown above the hit: two rows, and the status names the one
    // hit apart. Without them the hit stands alone, and the status has no second part.
    const struct
    {
        bool WithParents;
        QStringList Titles;
        QString Status;
    } cases[] = {
        {true, {"Move house", "Book the van"}, "2 items      Found: 1"},
        {false, {"Book the van"}, "1 items"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.WithParents);
        Settings::ToDos.FindWithParents = c.WithParents;
        form->FindCB->setText("van");
        form->RebuildTree(false, QString());
        EXPECT_EQ(shownTitles(), c.Titles);
        EXPECT_EQ(form->StatusText(), c.Status);
        EXPECT_FALSE(form->FindLbl->isHidden());
        // The label counts the rows shown, ancestors included, so the first case reads "2 found"
        // while the status text says "Found: 1".
        EXPECT_EQ(form->FindLbl->text(), QString::number(c.Titles.size()) + " found");
        TTreeNode *vanRow = FindNodeByID(form->ToDosVT, van);
        ASSERT_NE(vanRow, nullptr);
        // The hit hangs under its parent to-do when ancestors are shown and moves up to the root
        // when they are not.
        EXPECT_EQ(vanRow->parent == form->ToDosModel->root(), !c.WithParents);
    }
    form->FindCB->setText("nothing like this");
    form->RebuildTree(false, QString());
    EXPECT_TRUE(shownTitles().isEmpty());
    EXPECT_EQ(form->FindLbl->text(), "Not found");
}

TEST_F(ToDosFormTest, SelectRecordSwitchesToTheListOfTheToDo)
{
    const qint64 home = makeList("Home");
    const qint64 work = makeList("Work");
    storeToDo(home, "water plants");
    const qint64 report = storeToDo(work, "write report");
    // A second to-do in the target list lets the checks tell the one selected ID from the two
    // displayed ones.
    storeToDo(work, "file expenses");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    // The wanted to-do is not in the tree at this moment, as home is chosen. The checks follow
    // without a wait, so the switch of lists and the focus must be done when the call returns.
    form->SelectRecord(report, QString());
    EXPECT_EQ(form->FocusedListID(), work);
    ASSERT_NE(form->FocusedToDo(), nullptr);
    EXPECT_EQ(form->FocusedToDo()->idItem(), report);
    EXPECT_EQ(form->GetSelection(false), QString::number(report));
    QStringList displayed = form->GetDisplayed().split(',');
    EXPECT_TRUE(displayed.contains(QString::number(report)));
    EXPECT_EQ(displayed.size(), 2);
}

TEST_F(ToDosFormTest, SeveralChosenListsStayChosenAcrossLeavingAndComingBack)
{
    const qint64 home = makeList("Home");
    const qint64 work = makeList("Work");
    // A third list that is never chosen shows that the selection is restored and not simply
    // widened to every list.
    makeList("Garden");
    storeToDo(home, "water plants");
    storeToDo(work, "write report");
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    const int before = rebuilds;
    // The Select flag adds the row to the selection without clearing it, so home stays chosen
    // beside work.
    form->ListsVT->selectionModel()->select(form->ListsModel->indexOf(listNode(work)),
                                            QItemSelectionModel::Select);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > before; }));
    QStringList titles = shownTitles();
    titles.sort();
    EXPECT_EQ(titles, QStringList({"water plants", "write report"}));

    // Saving and then updating stands for leaving the window and coming back to it.
    form->SaveData();
    form->UpdateData();
    QStringList chosen;
    for (const QModelIndex &index : form->ListsVT->selectionModel()->selectedRows())
        chosen << QString::number(form->ListsModel->nodeOf(index)->item->idItem());
    // The IDs are sorted as text, which is not their numeric order; this is harmless because the
    // expected ones are sorted the same way.
    chosen.sort();
    QStringList expected{QString::number(home), QString::number(work)};
    expected.sort();
    EXPECT_EQ(chosen, expected);
    titles = shownTitles();
    titles.sort();
    EXPECT_EQ(titles, QStringList({"water plants", "write report"}));
}

TEST_F(ToDosFormTest, AListAddedByAnotherConnectionJoinsThePane)
{
    const qint64 home = makeList("Home");
    storeToDo(home, "water plants");
    ASSERT_NO_FATAL_FAILURE(open(true));
    auto other = CloneDBConnection(*db);
    TToDoListInfoList lists(other.get());
    TTreeInfo *added = lists.AddNew();
    added->SetName("Errands");
    added->SetidAccount(1);
    added->Store(false);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return listNode(added->idTree()) != nullptr; }));
    // The new list may join the pane, but it must not take the focus or change the to-dos shown.
    EXPECT_EQ(form->FocusedListID(), home);
    EXPECT_EQ(shownTitles(), QStringList({"water plants"}));
}

TEST_F(ToDosFormTest, AFoldTheUserMadeSurvivesARebuild)
{
    const qint64 list = makeList("Home");
    const qint64 move = storeToDo(list, "Move house");
    storeToDo(list, "Book the van", nullptr, move);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseList(list));
    form->View().SetViewMode(1);
    form->View().SetDateMode(ToDos::dmNone);
    form->RebuildTree(false, QString());
    // Folding comes first and unfolding second, so both states have to outlive a rebuild and
    // neither can pass just by being the default.
    for (const bool expanded : {false, true}) {
        SCOPED_TRACE(expanded);
        form->ToDosVT->setExpanded(form->ToDosModel->indexOf(FindNodeByID(form->ToDosVT, move)), expanded);
        form->RebuildTree(false, QString());
        // The row is looked up again after the rebuild, since a node pointer from before it may no
        // longer belong to the tree.
        TTreeNode *row = FindNodeByID(form->ToDosVT, move);
        ASSERT_NE(row, nullptr);
        // The expanded state says something only for a row that has children, so the child must be
        // there first.
        ASSERT_EQ(row->childCount(), 1);
        EXPECT_EQ(form->ToDosVT->isExpanded(form->ToDosModel->indexOf(row)), expanded);
    }
}

TEST_F(ToDosFormTest, ScreenshotOfThreeListsInTreeMode)
{
    const qint64 home = makeList("Home");
    makeList("Work");
    makeList("Garden");
    const qint64 move = storeToDo(home, "Move house");
    storeToDo(home, "Book the van", nullptr, move, ToDoToday() + 2);
    storeToDo(home, "Pack the kitchen", nullptr, move);
    storeToDo(home, "Call the landlord", nullptr, 0, ToDoToday());
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    form->View().SetViewMode(1);
    form->View().SetDateMode(ToDos::dmNone);
    form->RebuildTree(false, QString());
    TTreeNode *moveRow = FindNodeByID(form->ToDosVT, move);
    ASSERT_NE(moveRow, nullptr);
    EXPECT_EQ(moveRow->childCount(), 2);
    // Nothing in this test expands the row, so a parent is expected to open unfolded.
    EXPECT_TRUE(form->ToDosVT->isExpanded(form->ToDosModel->indexOf(moveRow)));
    EXPECT_EQ(form->ListsModel->root()->childCount(), 2); // the account and the add row
    // The lists hang under the account row, one level below the root.
    EXPECT_EQ(form->ListsModel->root()->child(0)->childCount(), 3);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_form_three_lists_tree"));
}

} // namespace
