// The calendar's main road in the main window on a fresh database: a double click on Monday 10:00
// of the week view opens the event editor there; a title, a 15-minute reminder and a weekly rule
// stored with Ctrl+Enter show on Mondays in the day, week and month views; this Monday's occurrence
// dragged to Wednesday (this occurrence only) becomes a changed occurrence while the series stays;
// deleting it with "all occurrences" puts every row of the series in the trash and empties the views.

#include "tests/program/calendar_program_fixture.h"

#include "app/utils/date_texts.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/plan_source.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/calendar/event_commands.h"
#include "modules/calendar/tasks_form.h"
#include "program/calendar_setup.h"
#include "program/event_editor_setup.h"
#include "tests/common/wait_until.h"
#include "tests/modules/calendar/editor/event_editor_windows.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/navigation_panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace {

// 2031-05-12 is a Monday.
const TDateTime roadMonday = qrvl::EncodeDate(2031, 5, 12);

// Lets the calendar run without a modal question: message boxes get Yes, and the question about a
// series gets whatever answer holds at that moment. The test sets answer before a step and reads
// questions after it.
class CalendarMainRoadTest : public CalendarProgramTest
{
protected:
    void SetUp() override
    {
        CalendarProgramTest::SetUp();
        InstallEventEditorServices();
        // A global that outlives the test; it is cleared here and in TearDown so that a double
        // click in one test has no bearing on the next.
        LastDblClickTick = 0;
        EventCommandPrompts().MessageBox = [](int, const QString &, const QString &, unsigned) {
            return IDYES;
        };
        EventCommandPrompts().RadioChoice = [this](const QString &, const QString &, const QString &,
                                                   int &Choice, bool) {
            ++questions;
            // Choice is handed back by reference, and answer is read at the time of the question,
            // so the test can change it between the move and the deletion.
            Choice = answer;
            return true;
        };
    }
    void TearDown() override
    {
        // Open editors are freed first, before the base takes down the surroundings they were
        // opened in.
        editortest::FreeEventEditors();
        EventCommandPrompts() = {};
        CalendarProgramTest::TearDown();
        ItemEditorHooks() = {};
        LastDblClickTick = 0;
    }
    // The point of the day planner's grid whose cell starts at When, null point when none shows it.
    static QPoint cellPoint(TSPDayPlanner *Planner, TDateTime When)
    {
        // Probes the visible area in steps of 5 pixels across and 3 down, which hits any cell at
        // least that large. Time slots scrolled out of view are not found, so the caller has to
        // bring them into view first.
        for (int y = 2; y < Planner->viewport()->height(); y += 3)
            for (int x = 2; x < Planner->viewport()->width(); x += 5) {
                int col = -1, row = -1;
                Planner->GetCellAtPos(x, y, col, row);
                if (col < 0 || row < 0)
                    continue;
                TDateTime start = 0, end = 0;
                Planner->GetCellDates(col, row, start, end);
                // Dates are counted in days, so 1/86400 is one second. Times such as 10/24 have no
                // exact binary form, and a plain comparison could miss the cell.
                if (std::fabs(start - When) < 1.0 / 86400)
                    return QPoint(x, y);
            }
        // This point is (0, 0), which counts as null. Probing starts at (2, 2), so a cell that was
        // found cannot be mistaken for it.
        return QPoint();
    }
    // Gives null while no editor is open, so it can be polled.
    static TTaskDialog *openEditor() { return editortest::OpenEventEditors().value(0); }
    static void chooseByKeys(QComboBox *Combo, int Index)
    {
        // A text that findText did not find arrives as -1 and fails here. The assertion leaves
        // this helper, not the test that called it.
        ASSERT_GE(Index, 0);
        Combo->setFocus();
        // Home gives a known starting point whatever was selected before; index 1 is then one
        // press of Down. The keys take the combo through its own input handling, as a user would.
        QTest::keyClick(Combo, Qt::Key_Home);
        for (int i = 0; i < Index; ++i)
            QTest::keyClick(Combo, Qt::Key_Down);
        ASSERT_EQ(Combo->currentIndex(), Index) << Combo->objectName().toStdString();
    }
    // The shown plan items titled Title, with their starts.
    static QList<TDateTime> shownStarts(TTasksForm *Calendar, const QString &Title)
    {
        // Reads what the current view has loaded, so for a weekly series the number of starts
        // depends on the view: one in a week, several in a month.
        QList<TDateTime> starts;
        for (int i = 0; i < Calendar->TasksSource->Count(); ++i)
            if (Calendar->TasksSource->Items(i)->Title() == Title)
                starts << Calendar->TasksSource->Items(i)->StartTime();
        return starts;
    }
    int rowsWithStatus(qint64 Head, int Status)
    {
        // Status 0 is a row in use and 1 a row in the trash, as the deletion at the end of the
        // test shows. The sum of both tells whether rows were moved or lost.
        return form->Database().ReadFieldAsInteger(
            QStringLiteral("select count(*) from Tasks where idParent=%1 and Status=%2")
                .arg(Head)
                .arg(Status));
    }

    int answer = 0;
    int questions = 0;
};

// One continuous story in which each step builds on the stored result of the one before, so the
// conditions later steps rely on are assertions that end the test.
TEST_F(CalendarMainRoadTest, DrawStoreMoveOneOccurrenceAndDeleteTheWholeSeries)
{
    form->resize(1200, 800);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    TNavButton *button = navigationButton(1);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    auto *calendar = qobject_cast<TTasksForm *>(form->ActiveForm());
    ASSERT_NE(calendar, nullptr);

    // The week of Monday 12 May 2031, 10:00 in view.
    calendar->AskGoToDateHook = [](TDateTime &Date, int &Mode) {
        // Stands in for the date dialog: it fills in the day and the view, and true means that the
        // user confirmed.
        Date = roadMonday;
        Mode = TTasksForm::vmWeek;
        return true;
    };
    QTest::mouseClick(calendar->GoToBtn, Qt::LeftButton);
    ASSERT_EQ(calendar->ViewMode(), TTasksForm::vmWeek);
    TSPDayPlanner *week = calendar->DayViewDP;
    // Scrolling comes before the search for the cell, which sees visible slots alone, and the
    // pending events are processed so that the new position is in effect.
    week->BringTimeToView(roadMonday + 10.0 / 24);
    QApplication::processEvents();
    const QPoint at = cellPoint(week, roadMonday + 10.0 / 24);
    ASSERT_FALSE(at.isNull()) << "Monday 10:00 shows in the week view";
    QTest::mouseClick(week->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(week->viewport(), Qt::LeftButton, {}, at);

    TTaskDialog *editor = nullptr;
    // Waits for the event as well as the window, since an editor without its task cannot be filled
    // in yet.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return (editor = openEditor()) != nullptr && editor->Task(); }))
        << "the double click opens the event editor";
    EXPECT_NEAR(editor->StartDateTime(), roadMonday + 10.0 / 24, 1.0 / 86400) << "at the clicked slot";
    QApplication::setActiveWindow(editor);
    // Typing goes to whichever widget holds the focus, so the test waits until that is the title
    // field or an inner widget of it; sooner, the first letters could land elsewhere.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && editor->TitleEd->isAncestorOf(focus);
    }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Planning"));
    QComboBox *reminder = editor->ReminderCombo(0);
    // A day has 1440 minutes, so 15.0 / 1440 is a quarter of an hour. The entry is found by the
    // text the program itself makes, not by a fixed position.
    chooseByKeys(reminder, reminder->findText(DurationToText(15.0 / 1440, false)));
    // Aimed at the left edge, where the box is drawn. A check box reacts on its box and label
    // alone, so a click in the middle of a wide one could miss.
    QTest::mouseClick(editor->RepeatCB, Qt::LeftButton, {}, QPoint(6, editor->RepeatCB->height() / 2));
    ASSERT_TRUE(editor->RepeatCB->isChecked());
    chooseByKeys(editor->RepeatTypeCB, 1);
    // Closing may delete the editor. The guarded pointer turns null in that case, so the wait
    // below does not touch a destroyed object.
    QPointer<TTaskDialog> guard(editor);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return guard.isNull() || !guard->isVisible(); }))
        << "Ctrl+Enter stores and closes";

    // On Mondays in the week, day and month views.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return shownStarts(calendar, QStringLiteral("Planning")).size() == 1;
    })) << "the week shows its Monday";
    EXPECT_NEAR(shownStarts(calendar, QStringLiteral("Planning")).value(0), roadMonday + 10.0 / 24,
                1.0 / 86400);
    calendar->SwitchViewMode(TTasksForm::vmMonth);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        // From the 12th on, May 2031 has three Mondays: 12, 19 and 26. A fourth is reached with 2
        // June, so the view must also fill the days beyond the month.
        return shownStarts(calendar, QStringLiteral("Planning")).size() >= 4;
    })) << "the month shows the Mondays of the series";
    for (const TDateTime start : shownStarts(calendar, QStringLiteral("Planning")))
        EXPECT_EQ(qrvl::DateTimeToQDateTime(start).date().dayOfWeek(), 1);
    calendar->SwitchViewMode(TTasksForm::vmDay);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return shownStarts(calendar, QStringLiteral("Planning")).size() == 1;
    })) << "Monday's day view shows it";

    // This Monday's occurrence to Wednesday, this occurrence only.
    calendar->SwitchViewMode(TTasksForm::vmWeek);
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return shownStarts(calendar, QStringLiteral("Planning")).size() == 1; }));
    TSPPlanItem *item = nullptr;
    // The wait above made sure that one item bears this title, so the loop has a single match. It
    // is repeated before the deletion, because a reload after the move can replace the plan items.
    for (int i = 0; i < calendar->TasksSource->Count(); ++i)
        if (calendar->TasksSource->Items(i)->Title() == QStringLiteral("Planning"))
            item = calendar->TasksSource->Items(i);
    ASSERT_NE(item, nullptr);
    const qint64 head = calendar->PlanItemEvent(item)->idItem();
    const int seriesRows = rowsWithStatus(head, 0);
    // The occurrences are rows of their own. A lower bound is needed here, as later checks compare
    // with this number and would mean nothing if it were 0.
    ASSERT_GE(seriesRows, 4);
    answer = 0;
    // The distance is in days: Monday 10:00 plus 2 is Wednesday 10:00.
    item->MoveBy(2);
    item->Save();
    EXPECT_EQ(questions, 1) << "the occurrence asks how much of the series moves";
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        const QList<TDateTime> starts = shownStarts(calendar, QStringLiteral("Planning"));
        // Still a single start, two days later: the occurrence has left Monday and was not copied.
        return starts.size() == 1 && std::fabs(starts[0] - (roadMonday + 2 + 10.0 / 24)) < 1.0 / 86400;
    })) << "Wednesday now";
    EXPECT_EQ(form->Database().ReadFieldAsInteger(
                  QStringLiteral("select count(*) from Tasks where idParent=%1 and Repeating=2").arg(head)),
              1)
        << "one changed occurrence";
    // An unchanged count means that the moved occurrence is still a row of the series, changed in
    // place.
    EXPECT_EQ(rowsWithStatus(head, 0), seriesRows) << "the series keeps every row";

    // Delete it with all occurrences: every row of the series goes to the trash.
    for (int i = 0; i < calendar->TasksSource->Count(); ++i)
        if (calendar->TasksSource->Items(i)->Title() == QStringLiteral("Planning"))
            item = calendar->TasksSource->Items(i);
    TSPBasePlanner *planner = calendar->ActivePlanner();
    // Delete acts on the selection, so it is reduced to this one occurrence.
    planner->ClearSelected();
    planner->AddToSelected(item);
    // The Delete key reaches the planner's command through the focus, which needs an active window
    // first.
    QApplication::setActiveWindow(form.get());
    planner->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return planner->hasFocus(); })) << "the week view has the focus";
    ASSERT_EQ(calendar->SelectedItemCount(), 1);
    QAction *remove = calendar->CommandAction("Delete");
    ASSERT_NE(remove, nullptr);
    calendar->UpdateCommandStates();
    ASSERT_TRUE(remove->isEnabled()) << "Delete for the selected occurrence";
    // Choice 2 takes the whole series, where 0 took one occurrence. The counter restarts so that
    // the move's question is not counted again.
    answer = 2;
    questions = 0;
    QTest::keyClick(planner->viewport(), Qt::Key_Delete);
    EXPECT_EQ(questions, 1) << "the series question";
    EXPECT_EQ(rowsWithStatus(head, 0), 0);
    // The number equals the one before, so the changed occurrence went along and no row was
    // erased.
    EXPECT_EQ(rowsWithStatus(head, 1), seriesRows) << "all in the trash";
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return shownStarts(calendar, QStringLiteral("Planning")).isEmpty();
    })) << "the week is empty";
    // The week could show one occurrence at most; the month shows that the other Mondays are gone
    // too.
    calendar->SwitchViewMode(TTasksForm::vmMonth);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return shownStarts(calendar, QStringLiteral("Planning")).isEmpty();
    })) << "the month is empty";
}

} // namespace
