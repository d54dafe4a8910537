// The to-do editor's reminder rows: at most five, none deletable when alone, stored as absolute
// times, following the dates (their own times while switched on, the coming start or due as
// defaults while off), the advanced box per row, and the window with two reminders on screen.

#include "tests/modules/todos/editor/todo_dialog_dates_fixture.h"

#include "modules/calendar/editor/rem_adv_dialog.h"
#include "tests/common/screenshot.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using qrvltest::onNextModal;
using todoeditortest::ToDoDatesTest;

class ToDoDialogReminders : public ToDoDatesTest
{
};

TEST_F(ToDoDialogReminders, AtMostFiveAndTheLastOneCannotGo)
{
    const qint64 id = storeToDo(QStringLiteral("Dentist"), at(2026, 5, 4, 9), at(2026, 5, 4, 10));
    TToDoDialog *d = openEditor(id);
    ASSERT_NE(d, nullptr);
    d->ReminderCB->click();
    ASSERT_TRUE(d->ReminderCB->isChecked());
    ASSERT_EQ(d->ReminderRowCount(), 1);
    EXPECT_EQ(d->ReminderDeleteButton(0), nullptr) << "a single reminder has no delete button";
    EXPECT_TRUE(d->ReminderDate(0)->isEnabled());
    for (int n = 2; n <= 5; ++n) {
        ASSERT_TRUE(d->ReminderAddBtn->isVisibleTo(d)) << n;
        d->ReminderAddBtn->click();
        ASSERT_EQ(d->ReminderRowCount(), n);
    }
    EXPECT_FALSE(d->ReminderAddBtn->isVisibleTo(d));
    d->ReminderAddClick();
    EXPECT_EQ(d->ReminderRowCount(), 5) << "no sixth reminder, not even by the command";
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(d->ReminderDeleteButton(i), nullptr) << i;

    d->ReminderDeleteButton(2)->click();
    EXPECT_EQ(d->ReminderRowCount(), 4);
    EXPECT_TRUE(d->ReminderAddBtn->isVisibleTo(d));
    while (d->ReminderRowCount() > 1)
        d->ReminderDeleteButton(0)->click();
    ASSERT_EQ(d->ReminderRowCount(), 1);
    EXPECT_TRUE(!d->ReminderDeleteButton(0) || !d->ReminderDeleteButton(0)->isVisibleTo(d));
    d->ReminderDelClick(0);
    EXPECT_EQ(d->ReminderRowCount(), 1) << "the last reminder stays";
    EXPECT_EQ(d->ToDo()->Reminders().Count(), 1);
}

// A screen reader ticks the box with its toggle action, which sends no click: the rows follow the
// box all the same.
TEST_F(ToDoDialogReminders, RowsFollowTheBoxTickedWithoutAClick)
{
    const qint64 id = storeToDo(QStringLiteral("Dentist"), at(2026, 5, 4, 9), at(2026, 5, 4, 10));
    TToDoDialog *d = openEditor(id);
    ASSERT_NE(d, nullptr);
    ASSERT_FALSE(d->ReminderCB->isChecked());
    ASSERT_EQ(d->ReminderRowCount(), 1);
    EXPECT_FALSE(d->ReminderDate(0)->isEnabled());
    d->ReminderCB->toggle();
    EXPECT_TRUE(d->ReminderDate(0)->isEnabled());
    EXPECT_TRUE(d->ReminderAddBtn->isEnabled());
    d->ReminderCB->toggle();
    EXPECT_FALSE(d->ReminderDate(0)->isEnabled());
}

TEST_F(ToDoDialogReminders, RemindersAreStoredAsAbsoluteTimes)
{
    const qint64 id = storeToDo(QStringLiteral("Flight"), at(2026, 5, 5, 9), at(2026, 5, 5, 12));
    QPointer<TToDoDialog> d = openEditor(id);
    ASSERT_TRUE(d);
    EXPECT_EQ(row(d, 0), "2026-05-05 09:00") << "a new reminder row starts at the start";
    EXPECT_FALSE(d->ReminderDate(0)->isEnabled()) << "rows are grey while reminders are off";
    d->ReminderCB->click();
    setTime(d->ReminderTime(0), 8, 30);
    d->ReminderAddBtn->click();
    ASSERT_EQ(d->ReminderRowCount(), 2);
    d->ReminderDate(1)->setDate(QDate(2026, 5, 4));
    setTime(d->ReminderTime(1), 18, 0);
    EXPECT_EQ(row(d, 0), "2026-05-05 08:30") << "adding a row keeps the others' values";
    d->OKBtn->click();
    ASSERT_TRUE(gone(d));
    EXPECT_EQ(storedReminders(id), (std::vector<std::string>{"2026-05-04 18:00", "2026-05-05 08:30"}));

    // Reopened, the rows show them; switched off, the store removes them all.
    d = openEditor(id);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->ReminderCB->isChecked());
    ASSERT_EQ(d->ReminderRowCount(), 2);
    d->ReminderCB->click();
    d->OKBtn->click();
    ASSERT_TRUE(gone(d));
    EXPECT_TRUE(storedReminders(id).empty());
}

TEST_F(ToDoDialogReminders, RemindersMoveWithTheStart)
{
    const qint64 id = storeSeries(QStringLiteral("Meeting"), at(2026, 5, 4, 9), at(2026, 5, 4, 11), nullptr,
                                  {at(2026, 5, 4, 8), at(2026, 5, 3, 18)});
    QPointer<TToDoDialog> d = openEditor(id);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->ReminderCB->isChecked());
    ASSERT_EQ(d->ReminderRowCount(), 2);
    // The rows come in time order.
    EXPECT_EQ(row(d, 0), "2026-05-03 18:00");
    EXPECT_EQ(row(d, 1), "2026-05-04 08:00");
    d->DateDTP->setDate(QDate(2026, 5, 6));
    EXPECT_EQ(start(d), "2026-05-06 09:00");
    EXPECT_EQ(due(d), "2026-05-06 11:00");
    EXPECT_EQ(row(d, 0), "2026-05-05 18:00");
    EXPECT_EQ(row(d, 1), "2026-05-06 08:00");

    // A row changed by hand keeps the other where it was moved to; the next move takes both.
    setTime(d->ReminderTime(0), 7, 15);
    EXPECT_EQ(row(d, 1), "2026-05-06 08:00");
    d->DateDTP->setDate(QDate(2026, 5, 7));
    EXPECT_EQ(row(d, 0), "2026-05-06 07:15");
    EXPECT_EQ(row(d, 1), "2026-05-07 08:00");
    d->OKBtn->click();
    ASSERT_TRUE(gone(d));
    EXPECT_EQ(storedReminders(id), (std::vector<std::string>{"2026-05-06 07:15", "2026-05-07 08:00"}));
}

TEST_F(ToDoDialogReminders, SwitchedOffRowsShowTheComingStartOrDue)
{
    // Now is 1 May 08:03; the due keeps 4 days and 3 hours after the start.
    const qint64 id = storeToDo(QStringLiteral("Post"), at(2026, 5, 4, 9), at(2026, 5, 8, 12));
    TToDoDialog *d = openEditor(id);
    ASSERT_NE(d, nullptr);
    ASSERT_FALSE(d->ReminderCB->isChecked());
    const struct
    {
        QDate Start;
        const char *Row;
    } moves[] = {
        {QDate(2026, 5, 6), "2026-05-06 09:00"},  // the start ahead
        {QDate(2026, 4, 28), "2026-05-02 12:00"}, // the start behind, the due ahead
        {QDate(2026, 4, 20), "2026-05-01 08:10"}, // both behind: now, rounded up
    };
    for (const auto &m : moves) {
        d->DateDTP->setDate(m.Start);
        EXPECT_EQ(row(d, 0), m.Row) << m.Start.toString().toStdString();
    }
    // Only the due: it shows when ahead.
    d->DateClearBtn->click();
    d->EndDateDTP->setDate(QDate(2026, 5, 9));
    EXPECT_EQ(row(d, 0), "2026-05-09 12:00");
}

TEST_F(ToDoDialogReminders, AdvancedBoxEditsTheRowsReminder)
{
    const qint64 id =
        storeSeries(QStringLiteral("Pills"), at(2026, 5, 4, 9), 0, nullptr, {at(2026, 5, 4, 8)});
    QPointer<TToDoDialog> d = openEditor(id);
    ASSERT_TRUE(d);
    int opened = 0;
    onNextModal<TRemAdvDialog>(
        [](TRemAdvDialog *box) {
            box->MessageCB->setChecked(true);
            box->MessageTextEd->setText(QStringLiteral("Take two"));
            box->OKBtn->click();
        },
        &opened);
    d->ReminderAdvButton(0)->click();
    ASSERT_EQ(opened, 1);
    d->OKBtn->click();
    ASSERT_TRUE(gone(d));
    std::unique_ptr<TToDoList> holder;
    TToDo *todo = stored(holder, id);
    ASSERT_TRUE(todo);
    ASSERT_EQ(todo->Reminders().Count(), 1);
    EXPECT_EQ(todo->Reminders().Get(0)->MessageText(), QStringLiteral("Take two"));
    EXPECT_EQ(shown(todo->Reminders().Get(0)->Time()), "2026-05-04 08:00");
}

TEST_F(ToDoDialogReminders, ScreenshotOfARecurringToDoWithTwoReminders)
{
    const qint64 id =
        storeSeries(QStringLiteral("Water the plants"), at(2026, 5, 4, 18), at(2026, 5, 4, 18, 30),
                    [](TRepeatInfo &r) {
                        r.SetRepeatType(rtWeekly);
                        r.SetOccurCount(8);
                    },
                    {at(2026, 5, 4, 17, 45), at(2026, 5, 4, 12)});
    TToDoDialog *d = openEditor(id);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->RepeatCB->isChecked());
    ASSERT_EQ(d->ReminderRowCount(), 2);
    d->resize(900, 640);
    QApplication::processEvents();
    qrvltest::saveScreenshot(d, QStringLiteral("todo_dialog_recurring_two_reminders"));
}

} // namespace
