// Pictures of the editor for a person to look at: a new timed event and an all-day event, with
// the more-options fields folded and unfolded, and a weekly series with the most reminders, in the
// light and the dark look.

#include "tests/modules/calendar/editor/task_dialog_window_fixture.h"

#include "tests/common/screenshot.h"

#include "app/start/settings.h"
#include "app/widgets/window_look.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace {

using editortest::TaskDialogWindowTest;

class TaskDialogScreenshot : public TaskDialogWindowTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        // The base class clears up before the look changes, and the light look is restored so that
        // a dark run does not carry over into the next test.
        TaskDialogWindowTest::TearDown();
        ApplyProgramLook(false);
    }

    // Every labelled control of the left column shows its label, and nothing is cut off sideways.
    static void expectTidy(TTaskDialog *Dialog)
    {
        for (QLabel *label : {Dialog->Label1, Dialog->Label2, Dialog->Label3, Dialog->CalendarsLbl,
                              Dialog->CategoryLbl, Dialog->LocationLbl, Dialog->Label6})
            EXPECT_FALSE(label->text().isEmpty()) << label->objectName().toStdString();
        EXPECT_FALSE(Dialog->OKBtn->text().isEmpty());
        // The scroll area's content cannot be narrower than its minimum hint, so a hint wider than
        // the viewport means that part of the column is out of sight.
        EXPECT_LE(Dialog->Panel1->widget()->minimumSizeHint().width(), Dialog->Panel1->viewport()->width())
            << "the left column fits without a horizontal scroll";
    }
};

TEST_P(TaskDialogScreenshot, NewAndAllDayEvents)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const QString suffix = dark ? QStringLiteral("_dark") : QString();
    Settings::MainForm.TaskEd = QRect(0, 0, 920, 640);

    // Starts folded, so that the click on the options button below unfolds the fields instead of
    // folding them.
    Settings::Tasks.MoreExpanded = false;
    ShowNewTaskEditor(at(2026, 3, 18, 9), at(2026, 3, 18, 10, 30), false, 0, nullptr);
    ASSERT_EQ(openEditors().size(), 1);
    TTaskDialog *timed = openEditors().first();
    QApplication::processEvents();
    expectTidy(timed);
    qrvltest::saveScreenshot(timed, QStringLiteral("event_editor_new%1").arg(suffix));
    timed->MoreOptBtn->click();
    ASSERT_TRUE(timed->MoreFieldsPan->isVisible());
    QApplication::processEvents();
    expectTidy(timed);
    qrvltest::saveScreenshot(timed, QStringLiteral("event_editor_new_options%1").arg(suffix));
    // Closing the first editor here matters for the later check that exactly one is open and for
    // first() returning the new one.
    freeEditors();

    // Set again because the unfolding above may have been remembered; the all-day picture is meant
    // to show the folded form.
    Settings::Tasks.MoreExpanded = false;
    const qint64 id =
        storeEvent(QStringLiteral("Conference in Lisbon"), at(2026, 3, 17), at(2026, 3, 20), true);
    TTaskDialog *allDay = openEditor(id);
    ASSERT_NE(allDay, nullptr);
    ASSERT_TRUE(allDay->AllDayCB->isChecked());
    QApplication::processEvents();
    expectTidy(allDay);
    qrvltest::saveScreenshot(allDay, QStringLiteral("event_editor_all_day%1").arg(suffix));
    freeEditors();

    ShowNewTaskEditor(at(2026, 3, 18, 9), at(2026, 3, 18, 10), false, 0, nullptr);
    ASSERT_EQ(openEditors().size(), 1);
    TTaskDialog *series = openEditors().first();
    series->TitleEd->LoadTagText(QStringLiteral("Weekly review"));
    series->RepeatCB->click();
    series->RepeatTypeCB->setFocus();
    // A key press moves the closed combo from entry 0 to 1 and emits activated as a user's choice
    // does; setCurrentIndex() would not emit it.
    QTest::keyClick(series->RepeatTypeCB, Qt::Key_Down);
    ASSERT_EQ(series->RepeatTypeCB->currentIndex(), 1);
    // A new event comes with one reminder row, so four clicks make five, at which point the button
    // for adding more disappears.
    for (int i = 0; i < 4; ++i)
        series->ReminderAddBtn->click();
    ASSERT_EQ(series->ReminderRowCount(), 5);
    EXPECT_FALSE(series->ReminderAddBtn->isVisible()) << "no sixth reminder";
    for (int row = 0; row < 5; ++row) {
        QComboBox *combo = series->ReminderCombo(row);
        combo->setFocus();
        // Row 0 gets two presses and row 4 gets six, so the rows are moved by different amounts
        // and the picture shows varied reminders.
        for (int step = 0; step <= row + 1; ++step)
            QTest::keyClick(combo, Qt::Key_Down);
    }
    QApplication::processEvents();
    expectTidy(series);
    qrvltest::saveScreenshot(series, QStringLiteral("event_editor_weekly_five_reminders%1").arg(suffix));
}

INSTANTIATE_TEST_SUITE_P(Looks, TaskDialogScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
