// The left pane of the calendar window driven as a user does, on a real database: a calendar's
// box unticked and ticked again hides and shows its events, an event dragged from the month view
// onto another calendar moves there, and a day picked in the second month calendar becomes the
// current date while the first keeps its month.

#include "tests/modules/calendar/calendar_window_fixture.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/window_look.h"
#include "app/widgets/tree_view.h"
#include "controls/planner/base_planner.h"
#include "modules/calendar/calendar_frame.h"
#include "modules/calendar/tasks_calendars_delegate.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <cmath>

namespace calendartest {
namespace {

// 2031-05-12 is a Monday.
TDateTime leftPaneDay(int Day, int Hour = 0)
{
    // Times are days with a fraction, so the hour is added as a part of 24: leftPaneDay(13, 9) is
    // 13 May plus 0.375, which is 09:00.
    return qrvl::EncodeDate(2031, 5, Day) + Hour / 24.0;
}

class LeftPaneTest : public CalendarWindowTest
{
protected:
    // Goes through the nodes of the calendars list and compares ids. A node without a calendar
    // gives null and is passed over; the result is null when no row has the id.
    TTreeNode *calendarRow(qint64 ID) const
    {
        for (TTreeNode *node : form->CalendarsModel->allNodes())
            if (const TCalendar *c = form->NodeCalendar(node); c && c->idItem() == ID)
                return node;
        return nullptr;
    }
    void clickBox(qint64 Calendar)
    {
        // ASSERT macros end only the function they stand in. Callers therefore wrap this helper in
        // ASSERT_NO_FATAL_FAILURE, or the test would go on after a missing row.
        TTreeNode *row = calendarRow(Calendar);
        ASSERT_NE(row, nullptr);
        const QModelIndex index = form->CalendarsModel->indexOf(row);
        // The box is asked of the delegate that handles the row, so the click follows any change
        // of its layout. The rectangle is in viewport coordinates, which is why the viewport gets
        // the click.
        const QRect box = TCalendarsRowDelegate::CheckBoxRect(form->CalendarsVT, index,
                                                              form->CalendarsVT->visualRect(index));
        QTest::mouseClick(form->CalendarsVT->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    }
    // The events of the planner's selection dragged from it and dropped on the calendar's row.
    void dragSelectionTo(qint64 Calendar)
    {
        TTreeNode *row = calendarRow(Calendar);
        ASSERT_NE(row, nullptr);
        const QPoint at = form->CalendarsVT->visualRect(form->CalendarsModel->indexOf(row)).center();
        QMimeData mime;
        // The empty data only names the format. The events to move come from the planner that
        // DropSource returns.
        mime.setData(QString::fromLatin1(PlannerItemsMimeType), QByteArray());
        TSPBasePlanner *source = form->ActivePlanner();
        // Events made by hand carry no drag source, so the hook names the planner. The modifiers
        // are fixed to none, which keeps keys held on the test machine from changing what the drop
        // does.
        form->DropSource = [source] { return source; };
        form->DropModifiers = [] { return Qt::NoModifier; };
        QWidget *viewport = form->CalendarsVT->viewport();
        // Enter, move and drop follow in the order of a real drag. The move must be accepted
        // before the drop is sent, since a user could not drop on a row that refuses.
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        ASSERT_TRUE(move.isAccepted()) << "the calendar takes the events";
        QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
    }
    // The centre of Day's cell in a month calendar.
    static QPoint dayCell(const TCalendarFrame &Frame, TDateTime Day)
    {
        // Counts the days from the first cell of the grid and turns them into a column and a row,
        // both starting at 1. In a June 2031 grid that begins on Monday 26 May, 18 June is 23 days
        // on: column 23 % 7 + 1 = 3, row 23 / 7 + 1 = 4.
        const int k = int(std::floor(Day) - std::floor(Frame.CalendarStartDate()));
        return Frame.CellRect(k % 7 + 1, k / 7 + 1).center();
    }
};

TEST_F(LeftPaneTest, UntickADropOnAnotherCalendarAndADayOfTheSecondMonthCalendar)
{
    Settings::MainForm.CalendarCount = 3;
    // Created before the window opens, so that its row is in the list from the start.
    const qint32 work = makeCalendar(QStringLiteral("Work"));
    const qint64 standup = storeEvent(QStringLiteral("Standup"), leftPaneDay(13, 9), leftPaneDay(13, 10));
    open(leftPaneDay(13), 1100, 900);
    form->SwitchViewMode(TTasksForm::vmMonth);
    waitIdle();
    ASSERT_NE(planItemOf(standup), nullptr);

    // The box of the event's calendar, off and on again.
    ASSERT_NO_FATAL_FAILURE(clickBox(calendar));
    // The click returns before the events are loaded again, so the test waits for the item to go
    // instead of checking at once.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return planItemOf(standup) == nullptr; }))
        << "still shown unticked";
    ASSERT_NO_FATAL_FAILURE(clickBox(calendar));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return planItemOf(standup) != nullptr; })) << "not back";

    // Dragged from the month view onto "Work".
    form->ActivePlanner()->ClearSelected();
    // The item is looked up again here, because hiding and showing the calendar made the old
    // pointer useless.
    form->ActivePlanner()->AddToSelected(planItemOf(standup));
    ASSERT_NO_FATAL_FAILURE(dragSelectionTo(work));
    // A second connection sees only what has been committed, so this proves the move in the
    // database and not just in the window.
    auto other = otherConnection();
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        return other->ReadFieldAsInteger(QStringLiteral("select Calendar from TaskEditView where idTask=:P0"),
                                         standup) == work;
    })) << "the event did not move to the calendar it was dropped on";
    EXPECT_TRUE(qrvltest::waitUntil([&] { return planItemOf(standup) != nullptr; }))
        << "shown in its new calendar";

    // A day of June in the second month calendar.
    const QList<TCalendarFrame *> frames = form->MonthCalendars();
    ASSERT_EQ(frames.size(), 3);
    const TDateTime firstMonth = frames[0]->Month();
    EXPECT_EQ(firstMonth, qrvl::EncodeDate(2031, 5, 1));
    ASSERT_EQ(frames[1]->Month(), qrvl::EncodeDate(2031, 6, 1));
    const TDateTime picked = qrvl::EncodeDate(2031, 6, 18);
    // Goes to the grid inside the frame as a real click, so the whole path from the mouse to the
    // current date is covered.
    QTest::mouseClick(frames[1]->CalendarSG, Qt::LeftButton, Qt::NoModifier, dayCell(*frames[1], picked));
    // Rounded down because the current date may carry a time of day.
    EXPECT_EQ(std::floor(GetCalendarCurrentDate()), picked);
    EXPECT_EQ(frames[0]->Month(), firstMonth) << "the first calendar keeps its month";
    // The picked day is selected in all three frames, also in those that show another month.
    for (const TCalendarFrame *f : frames)
        EXPECT_EQ(f->SelectedDate(), picked);
    EXPECT_LE(form->MonthViewMP->StartDate(), picked) << "the month view follows";
}

class LeftPaneMenusScreenshotTest : public LeftPaneTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        // The window closes first and the look goes back to light after that.
        LeftPaneTest::TearDown();
        ApplyProgramLook(false);
    }
};

// The month view's size menu and the calendars list's menu, as they open over the window.
TEST_P(LeftPaneMenusScreenshotTest, SizeMenuAndCalendarMenu)
{
    const bool dark = GetParam();
    // Set before open(), so the window and its menus are made in this look.
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    open(leftPaneDay(13), 1100, 800);
    form->SwitchViewMode(TTasksForm::vmMonth);
    waitIdle();
    const QString look = dark ? QStringLiteral("_dark") : QString();

    // popup() returns at once, where exec() would hold the test until the menu closes. The test
    // then waits until the menu is really on the screen.
    form->MonthSMI->popup(form->mapToGlobal(QPoint(200, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->MonthSMI->isVisible(); }));
    int checked = 0;
    // Separators and the submenu entry are not checked, so they add nothing to the count.
    for (QAction *entry : form->MonthSMI->actions())
        checked += entry->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1) << "the shown number of weeks is ticked";
    qrvltest::saveScreenshot(form->MonthSMI, QStringLiteral("calendar_month_size_menu") + look);
    // Closed before the second menu opens, so that two popups do not compete.
    form->MonthSMI->hide();

    TTreeNode *row = calendarRow(calendar);
    ASSERT_NE(row, nullptr);
    // Follows a right click step by step: the row becomes current, CalendarsPMPopup() prepares the
    // entries, and then the menu is shown.
    form->CalendarsVT->setCurrentIndex(form->CalendarsModel->indexOf(row));
    form->CalendarsPMPopup();
    form->CalendarsPM->popup(form->CalendarsVT->viewport()->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->CalendarsPM->isVisible(); }));
    EXPECT_TRUE(form->CalColorMI->menuAction()->isEnabled());
    qrvltest::saveScreenshot(form->CalendarsPM, QStringLiteral("calendar_calendars_menu") + look);
    form->CalendarsPM->hide();
}

// Gives the two runs the readable endings "/Light" and "/Dark".
INSTANTIATE_TEST_SUITE_P(Looks, LeftPaneMenusScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace calendartest
