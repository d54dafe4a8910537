// Insert > New event as a user reaches it in the main window: the event editor opens on the open
// database, takes a title, a start, a duration from its list, two reminders and a weekly rule, and
// Ctrl+Enter stores the series; the rows read back from the database are the ones the user asked
// for.

#include "tests/ui/main/main_form_fixture.h"

#include "app/utils/date_texts.h"
#include "items/core/item_types.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/reminders.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/calendar/tasks_form.h"
#include "program/calendar_setup.h"
#include "program/event_editor_setup.h"
#include "tests/common/wait_until.h"
#include "tests/modules/calendar/editor/event_editor_windows.h"
#include "ui/common/time_combo.h"
#include "ui/common/view_load_threads.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <cmath>

namespace {

class EventEditorSlotTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        InstallCalendarModuleServices();
        InstallEventEditorServices();
    }
    void TearDown() override
    {
        editortest::FreeEventEditors();
        QApplication::processEvents();
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        MainFormTest::TearDown();
        TTasksForm::FreeCalendarUndoStack();
        ItemEditorHooks() = {};
        CalendarHooks() = {};
        CalendarCurrentDate = 0;
        LoadedFrom = LoadedTo = 0;
    }
    static TTaskDialog *openEditor() { return editortest::OpenEventEditors().value(0); }
    // Chooses the entry of a closed list box by its keys, as a user moving through it does.
    static void chooseByKeys(QComboBox *Combo, int Index)
    {
        Combo->setFocus();
        QTest::keyClick(Combo, Qt::Key_Home);
        for (int i = 0; i < Index; ++i)
            QTest::keyClick(Combo, Qt::Key_Down);
        ASSERT_EQ(Combo->currentIndex(), Index) << Combo->objectName().toStdString();
    }
    static int entryOf(QComboBox *Combo, const QString &Text)
    {
        const int index = Combo->findText(Text);
        EXPECT_GE(index, 0) << Text.toStdString() << " in " << Combo->objectName().toStdString();
        return index;
    }
};

TEST_F(EventEditorSlotTest, InsertNewEventStoresAWeeklySeriesWithTwoRemindersFromTheKeyboard)
{
    form->resize(1100, 760);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    QAction *insert = form->Action(QStringLiteral("InsertTask"));
    ASSERT_NE(insert, nullptr);
    ASSERT_TRUE(insert->isEnabled()) << "the event editor is in the program";
    insert->trigger();
    TTaskDialog *editor = nullptr;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return (editor = openEditor()) != nullptr; }));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->Task() != nullptr; })) << "the new event loaded";

    // The title has the focus when the editor opens.
    QApplication::setActiveWindow(editor);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && editor->TitleEd->isAncestorOf(focus);
    })) << "the title takes the focus";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Team planning"));

    // Monday 1 March 2027, 10:00, for 45 minutes from the duration list.
    const QDate monday(2027, 3, 1);
    editor->DateDTP->setFocus();
    editor->DateDTP->setDate(monday);
    editor->TimeDTP->SetTime(qrvl::QDateTimeToDateTime(QDateTime(monday, QTime(10, 0))));
    chooseByKeys(editor->DurationCB, entryOf(editor->DurationCB, DurationToText(45.0 / 1440, true)));

    // Two reminders: 15 minutes and one day before.
    ASSERT_EQ(editor->ReminderRowCount(), 1);
    chooseByKeys(editor->ReminderCombo(0),
                 entryOf(editor->ReminderCombo(0), DurationToText(15.0 / 1440, false)));
    QTest::mouseClick(editor->ReminderAddBtn, Qt::LeftButton);
    ASSERT_EQ(editor->ReminderRowCount(), 2);
    // The added reminder is the first row from the top (rows show the newest reminder first).
    QComboBox *added = editor->ReminderCombo(0);
    chooseByKeys(added, entryOf(added, DurationToText(1.0, false)));

    // Weekly, ending after four occurrences.
    QTest::mouseClick(editor->RepeatCB, Qt::LeftButton, {}, QPoint(6, editor->RepeatCB->height() / 2));
    ASSERT_TRUE(editor->RepeatCB->isChecked());
    chooseByKeys(editor->RepeatTypeCB, 1);
    chooseByKeys(editor->NeverOnAfterCB, 2);
    editor->OccurEd->setFocus();
    editor->OccurEd->selectAll();
    QTest::keyClicks(editor->OccurEd, QStringLiteral("4"));
    QTest::keyClick(editor->OccurEd, Qt::Key_Tab);

    QPointer<TTaskDialog> guard(editor);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return guard.isNull() || !guard->isVisible(); }))
        << "Ctrl+Enter stores and closes";

    TTaskList events(&form->Database(), false);
    events.LoadTimeInterval(qrvl::DateToDateTime(monday), qrvl::DateToDateTime(monday.addDays(60)),
                            TItemTypes{itTask});
    ASSERT_EQ(events.Count(), 4) << "the head and three weekly occurrences";
    for (int i = 0; i < events.Count(); ++i) {
        TTask *event = events.Get(i);
        EXPECT_EQ(event->Title(), QStringLiteral("Team planning"));
        const QDateTime start = qrvl::DateTimeToQDateTime(event->StartTime());
        EXPECT_EQ(start.date().dayOfWeek(), 1);
        EXPECT_EQ(start.time(), QTime(10, 0));
        EXPECT_NEAR(event->EndTime() - event->StartTime(), 45.0 / 1440, 1e-6);
        EXPECT_EQ(event->Repeating(), 1);
    }
    TTask *head = events.Get(0);
    ASSERT_EQ(qrvl::DateTimeToQDateTime(head->StartTime()).date(), monday);
    QList<double> leads;
    for (int i = 0; i < head->Reminders().Count(); ++i)
        leads << std::round((head->StartTime() - head->Reminders().Get(i)->Time()) * 1440);
    std::sort(leads.begin(), leads.end());
    EXPECT_EQ(leads, (QList<double>{15, 1440}));
}

} // namespace
