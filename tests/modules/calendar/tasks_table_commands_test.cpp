// The window's commands in the event table on a real database: deleting a whole date section from
// the item menu, the row that takes over after a delete, going from a row to its planner and the
// find command that shows the table of matches.

#include "tests/modules/calendar/calendar_window_fixture.h"

#include "tests/common/wait_until.h"

#include "app/widgets/control_routines.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "controls/planner/base_planner.h"
#include "items/core/item_services.h"
#include "modules/calendar/core/table_sections.h"
#include "modules/calendar/event_commands.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>

namespace calendartest {
namespace {

// TDateTime counts in days, so an hour is 1/24 and a clock time is added to a date as a fraction:
// day + 9 * tblCmdHour is 09:00, or 0.375 of the day.
constexpr TDateTime tblCmdHour = 1.0 / 24;

// Puts the settings and prompts the table depends on into a known state before a window opens. A
// test stores its events first, calls openTable, drives the menus or commands, and then reads both
// the rows on screen and the Status column, so a change that reached only one of them fails.
class TableCommandsTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        // The trash setting outlives the test, so its value is kept for TearDown. With the trash
        // on, a deleted event keeps its database row, and status() can read 1 from it.
        savedTrash = ItemModelSettings().TrashEnabled;
        ItemModelSettings().TrashEnabled = true;
        Settings::Tasks.FilterType = 0; // all dates
        Settings::Tasks.InGroups = true;
        Settings::Tasks.CollapsedSections = 0;
        // Answers Yes to the commands' own message boxes, which would otherwise wait for a user.
        // The question about a whole section goes through AskDeleteSectionHook instead.
        EventCommandPrompts().MessageBox = [](int, const QString &, const QString &, unsigned) {
            return IDYES;
        };
    }
    void TearDown() override
    {
        EventCommandPrompts() = {};
        ItemModelSettings().TrashEnabled = savedTrash;
        CalendarWindowTest::TearDown();
    }
    // Call it after the events are stored and the settings made. waitIdle lets the loaded rows
    // arrive before a test looks for them, and the window is made active before setFocus so that
    // the grid really gets the keyboard focus.
    void openTable()
    {
        open(today());
        form->SwitchViewMode(TTasksForm::vmTable);
        waitIdle();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        form->TasksVT->setFocus();
    }
    // The section row of a kind, null when the table has none.
    TTreeNode *section(int Kind) const
    {
        // Sections are direct children of the root, so no deeper row is searched, and a flat table
        // gives null. Look the row up again after a rebuild instead of holding the pointer.
        const TTreeNode *root = form->TasksModel->root();
        for (int i = 0; i < root->childCount(); ++i)
            if (CalendarView::SectionKindOfRow(root->child(i)->kind) == Kind)
                return root->child(i);
        return nullptr;
    }
    // The centre is in viewport coordinates, as visualRect gives them. The row has to be showing:
    // a child of a collapsed section has an empty rectangle.
    QPoint rowPoint(const TTreeNode *Row) const
    {
        return form->TasksVT->visualRect(form->TasksModel->indexOf(Row)).center();
    }
    // Reads 0 for a live event and 1 for one that was deleted into the trash.
    int status(qint64 id)
    {
        return db->ReadFieldAsInteger(QStringLiteral("select Status from TaskEditView where idTask=:P0"), id);
    }
    bool savedTrash = true;
};

TEST_F(TableCommandsTest, DeletingFromTheMenuOverASectionDeletesExactlyThatSectionAfterAskingFirst)
{
    const TDateTime day = today();
    const qint64 a = storeEvent(QStringLiteral("Standup"), day + 9 * tblCmdHour, day + 10 * tblCmdHour);
    const qint64 b = storeEvent(QStringLiteral("Review"), day + 14 * tblCmdHour, day + 15 * tblCmdHour);
    // The same hours one day on put this event under tomorrow, where it shows that the delete
    // stops at its own section.
    const qint64 later =
        storeEvent(QStringLiteral("Dentist"), day + 1 + 9 * tblCmdHour, day + 1 + 10 * tblCmdHour);
    openTable();
    TTreeNode *todayRow = section(CalendarView::tskToday);
    ASSERT_NE(todayRow, nullptr);
    ASSERT_EQ(todayRow->childCount(), 2);
    // Collapsed or not, the section's events are what goes.
    form->TasksVT->collapse(form->TasksModel->indexOf(todayRow));

    int asked = 0;
    // The hook captures this by reference, so a single hook says No on the first round and Yes
    // once the variable is changed.
    bool answer = false;
    form->AskDeleteSectionHook = [&] {
        ++asked;
        return answer;
    };
    // The popup notes the section row under the point in FMenuSectionRow, so it has to run before
    // each trigger of the menu's Delete.
    form->TaskPMPopup(form->TasksVT, rowPoint(todayRow));
    EXPECT_EQ(form->FMenuSectionRow, todayRow);
    EXPECT_TRUE(form->GrCollapseMI->isVisible());
    EXPECT_TRUE(form->DeleteMI->isEnabled()) << "a section row is something to delete";
    form->DeleteMI->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(status(a), 0) << "No keeps everything";
    EXPECT_EQ(form->SelectedItemCount(), 0) << "and selects nothing";

    answer = true;
    // Taken before the delete, so that the wait below is for a refresh which the delete brought
    // about.
    const int before = merges;
    form->TaskPMPopup(form->TasksVT, rowPoint(todayRow));
    form->DeleteMI->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(status(a), 1);
    EXPECT_EQ(status(b), 1);
    EXPECT_EQ(status(later), 0) << "the other section stays";
    ASSERT_TRUE(waitMerges(before + 1));
    // The list of shown ids holds nothing but the event of tomorrow once the refresh is merged.
    EXPECT_EQ(form->GetDisplayed(), QString::number(later));

    // Over an event row the menu is the plain one: its Delete asks no section question.
    TTreeNode *tomorrow = section(CalendarView::tskTomorrow);
    ASSERT_NE(tomorrow, nullptr);
    form->TaskPMPopup(form->TasksVT, rowPoint(tomorrow->child(0)));
    EXPECT_EQ(form->FMenuSectionRow, nullptr);
    EXPECT_FALSE(form->GrCollapseMI->isVisible());
}

TEST_F(TableCommandsTest, AfterADeleteTheNearestRowThatStaysIsSelected)
{
    const TDateTime day = today();
    QList<qint64> ids;
    // Four one-hour events from 08:00 to 12:00: ids[0] starts at 8 and ids[3] at 11. Deleting
    // ids[1], the one at 9, should hand the selection to ids[2] at 10.
    for (int h = 8; h < 12; ++h)
        ids << storeEvent(QStringLiteral("Slot %1").arg(h), day + h * tblCmdHour, day + (h + 1) * tblCmdHour);
    openTable();
    ASSERT_TRUE(SelectNodesByIDText(form->TasksVT, QString::number(ids[1])));
    // The action's enabled state follows the selection only after this update.
    form->UpdateCommandStates();
    ASSERT_TRUE(form->CommandAction("Delete")->isEnabled());
    form->CommandAction("Delete")->trigger();
    EXPECT_EQ(status(ids[1]), 1);
    // Checked before any refresh is awaited, so the selection has to move as part of the command.
    EXPECT_EQ(form->GetSelection(false), QString::number(ids[2])) << "the next row takes the selection";

    const int before = merges;
    ASSERT_TRUE(waitMerges(before + 1));
    EXPECT_EQ(form->ShownItemCount(false), 3);
}

TEST_F(TableCommandsTest, CollapseAllAndExpandAllReachEverySectionAndAreRemembered)
{
    const TDateTime day = today();
    storeEvent(QStringLiteral("Today"), day + 9 * tblCmdHour, day + 10 * tblCmdHour);
    // Three days back and over, which puts it under the overdue section and gives the commands a
    // second section to reach.
    storeEvent(QStringLiteral("Overdue"), day - 3 + 9 * tblCmdHour, day - 3 + 10 * tblCmdHour);
    openTable();
    form->GrCollapseMIClick();
    for (int kind : {CalendarView::tskToday, CalendarView::tskOverdue}) {
        ASSERT_NE(section(kind), nullptr);
        EXPECT_FALSE(form->TasksVT->isExpanded(form->TasksModel->indexOf(section(kind))));
    }
    // Each check after the rebuild finds its section row anew, because the state has to be carried
    // over to whatever rows the rebuild leaves.
    form->RebuildView(false, false, QString(), true);
    EXPECT_FALSE(form->TasksVT->isExpanded(form->TasksModel->indexOf(section(CalendarView::tskToday))))
        << "a rebuild keeps the sections collapsed";
    form->GrExpandMIClick();
    EXPECT_TRUE(form->TasksVT->isExpanded(form->TasksModel->indexOf(section(CalendarView::tskOverdue))));
}

TEST_F(TableCommandsTest, GoToItemShowsTheRowsEventInTheLastPlannerAndFindShowsTheTableOfMatches)
{
    const TDateTime day = today();
    const qint64 id =
        storeEvent(QStringLiteral("Budget talk"), day + 3 + 9 * tblCmdHour, day + 3 + 10 * tblCmdHour);
    storeEvent(QStringLiteral("Gym"), day + 11 * tblCmdHour, day + 12 * tblCmdHour);
    open(day);
    // Makes the week view the planner shown last, which is where GoToItem has to return from the
    // table.
    form->SwitchViewMode(TTasksForm::vmWeek);
    waitIdle();

    QString offered;
    // Stands for the find dialog: Text comes in with the proposal and goes out with the words to
    // find, and true means the user confirmed.
    form->AskFindTextHook = [&](QString &Text) {
        offered = Text;
        Text = QStringLiteral("budget");
        return true;
    };
    form->FindSBClick();
    waitIdle();
    EXPECT_EQ(form->ViewMode(), TTasksForm::vmTable);
    EXPECT_EQ(form->FindCB->text(), QStringLiteral("budget"));
    // The matches arrive after the view has switched, so the shown ids are polled until only the
    // matching event is left and Gym is gone.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        waitIdle();
        return form->GetDisplayed() == QString::number(id);
    })) << form->GetDisplayed().toStdString();

    ASSERT_TRUE(SelectNodesByIDText(form->TasksVT, QString::number(id)));
    form->TaskPMPopup(form->TasksVT, QPoint(5, 5));
    EXPECT_TRUE(form->GoToItemMI->isVisible());
    EXPECT_TRUE(form->GoToItemMI->isEnabled());
    form->GoToItemMI->trigger();
    waitIdle();
    EXPECT_EQ(form->ViewMode(), TTasksForm::vmWeek) << "the planner shown last";
    // floor drops the time of day, as only the date counts: the planner must have moved from today
    // to the event's day, three days on.
    EXPECT_EQ(std::floor(GetCalendarCurrentDate()), day + 3);

    // False is a cancelled dialog, after which the view must stay on the week instead of switching
    // to the table.
    form->AskFindTextHook = [](QString &) { return false; };
    form->FindSBClick();
    EXPECT_EQ(form->ViewMode(), TTasksForm::vmWeek) << "a cancelled find changes nothing";
}

TEST_F(TableCommandsTest, RememberedTableDatesThatStartAsTheSameDayStillShowThatDay)
{
    const TDateTime day = today();
    const qint64 id = storeEvent(QStringLiteral("Standup"), day + 9 * tblCmdHour, day + 10 * tblCmdHour);
    // Replaces the all-dates filter from SetUp, so the load range comes from the two remembered
    // dates.
    Settings::Tasks.FilterType = 2;
    Settings::Tasks.RemembTableDates = true;
    // As a new settings file holds them: both today.
    Settings::Tasks.TableStartDate = day;
    Settings::Tasks.TableEndDate = day;
    openTable();
    EXPECT_EQ(LoadedFrom, day);
    // The end date includes its whole day, so the range loaded runs to the next midnight. With
    // both dates on today it is [day, day + 1), not an empty range.
    EXPECT_EQ(LoadedTo, day + 1);
    EXPECT_EQ(form->GetDisplayed(), QString::number(id));
}

TEST_F(TableCommandsTest, AnEmptyTableWithoutItsAddNewRowStillFillsWhenEventsArrive)
{
    // Without the add-new row an empty table has no rows at all before the fill.
    Settings::Tasks.QuickAdd = false;
    openTable();
    ASSERT_EQ(form->TasksModel->root()->childCount(), 0);
    // Storing through a second connection makes the event arrive as somebody else's change, so the
    // window has to learn of it by a refresh.
    auto other = otherConnection();
    const int before = merges;
    const TDateTime day = today();
    const qint64 id = storeEvent(QStringLiteral("Arrived"), day + 9 * tblCmdHour, day + 10 * tblCmdHour,
                                 false, other.get());
    ASSERT_TRUE(waitMerges(before + 1));
    EXPECT_EQ(form->GetDisplayed(), QString::number(id));
    EXPECT_FALSE(form->TasksAddNewVT->isVisible());
}

TEST_F(TableCommandsTest, ColumnsFitANarrowWindowAndTheAddNewRowKeepsTheirWidths)
{
    Settings::Options.AutoResizeColumns = true;
    const TDateTime day = today();
    storeEvent(QStringLiteral("Standup"), day + 9 * tblCmdHour, day + 10 * tblCmdHour);
    // The calendars pane takes its part of the width at the left.
    open(day, 1000, 500);
    form->SwitchViewMode(TTasksForm::vmTable);
    waitIdle();
    QHeaderView *grid = form->TasksVT->header();
    QHeaderView *adding = form->TasksAddNewVT->header();
    // Adds up the visible columns only, since a hidden one takes no width on screen.
    const auto shown = [](QHeaderView *Header) {
        int sum = 0;
        for (int c = 0; c < Header->count(); ++c)
            if (!Header->isSectionHidden(c))
                sum += Header->sectionSize(c);
        return sum;
    };
    EXPECT_LE(shown(grid), form->TasksVT->viewport()->width()) << "no sideways scrolling";
    ASSERT_EQ(adding->count(), grid->count());
    // Compared column by column, because equal totals could still leave a cell of the add-new row
    // beside the grid column it belongs to.
    for (int c = 0; c < grid->count(); ++c) {
        if (!grid->isSectionHidden(c)) {
            EXPECT_EQ(adding->sectionSize(c), grid->sectionSize(c)) << c;
        }
    }

    // A narrower window fits them again.
    const int before = shown(grid);
    form->resize(850, 500);
    QCoreApplication::processEvents();
    EXPECT_LT(shown(grid), before);
    EXPECT_LE(shown(grid), form->TasksVT->viewport()->width());
}

} // namespace
} // namespace calendartest
