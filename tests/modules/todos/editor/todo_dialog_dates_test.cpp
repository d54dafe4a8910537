// The to-do editor's start and due: what the pickers show of a stored or new to-do, the due
// following the start and never before it, the clear buttons, show-in-schedule and floating, and
// what the store writes (a due without time as the next midnight).

#include "tests/modules/todos/editor/todo_dialog_dates_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

namespace {

using todoeditortest::ToDoDatesTest;

// Opens stored and new to-dos in the editor, works its pickers, time combos and buttons, and
// compares what they show as text. start() and due() join a picker and its combo into one string,
// such as "2026-05-04 09:00", the date alone without a time, or "none" when unticked. Tests that
// also check the store click OK, wait with gone() and then load the to-do from the database.
// Reading back has to come after gone(), when the editor has finished writing.
class ToDoDialogDates : public ToDoDatesTest
{
};

TEST_F(ToDoDialogDates, StoredDatesShowAsTheyWere)
{
    // A due without time is stored as the next midnight and shows on its own day again.
    const qint64 timed = storeToDo(QStringLiteral("Timed"), at(2026, 5, 4, 9), at(2026, 5, 4, 11));
    // Both ends lie at midnight, which reads as no time. The end at 8 May 00:00 closes the day of
    // 7 May, so the due shows as 2026-05-07.
    const qint64 dayOnly = storeToDo(QStringLiteral("Days"), at(2026, 5, 4), at(2026, 5, 8));
    const qint64 dueOnly = storeToDo(QStringLiteral("Due"), 0, at(2026, 5, 6, 17, 30));

    TToDoDialog *d = openEditor(timed);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(start(d), "2026-05-04 09:00");
    EXPECT_EQ(due(d), "2026-05-04 11:00");
    // isVisibleTo(d) asks whether the button would show along with the dialog, so the answer
    // depends on the button's own hidden state and not on the window being on screen.
    EXPECT_TRUE(d->DateClearBtn->isVisibleTo(d));
    EXPECT_TRUE(d->TimeClearBtn->isVisibleTo(d));
    EXPECT_TRUE(d->EndTimeClearBtn->isVisibleTo(d));
    EXPECT_FALSE(d->Modified()) << "showing the dates changes nothing";
    d->close();

    d = openEditor(dayOnly);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(start(d), "2026-05-04");
    EXPECT_EQ(due(d), "2026-05-07");
    EXPECT_FALSE(d->TimeClearBtn->isVisibleTo(d));
    EXPECT_FALSE(d->EndTimeClearBtn->isVisibleTo(d));
    d->close();

    d = openEditor(dueOnly);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(start(d), "none");
    EXPECT_FALSE(d->TimeDTP->isEnabled());
    EXPECT_FALSE(d->DateClearBtn->isVisibleTo(d));
    EXPECT_EQ(due(d), "2026-05-06 17:30");
    EXPECT_TRUE(d->FloatingCB->isEnabled());
}

TEST_F(ToDoDialogDates, UntickedPickersShowNowRoundedUpOrToday)
{
    TToDoDialog *d = openEditor(0);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->DateDTP->isChecked());
    EXPECT_FALSE(d->EndDateDTP->isChecked());
    // 08:03 rounded up to ten minutes, kept under the prompt.
    EXPECT_EQ(d->DateDTP->date(), QDate(2026, 5, 1));
    EXPECT_TRUE(d->TimeDTP->State().HasTime());
    // The combo's value carries the date as well as the time, which is why the whole of 2026-05-01
    // 08:10 is compared.
    EXPECT_EQ(shown(d->TimeDTP->Time()), "2026-05-01 08:10");
    EXPECT_FALSE(d->TimeDTP->isEnabled());
    EXPECT_FALSE(d->EndTimeDTP->isEnabled());
    EXPECT_EQ(d->DateDTP->AccessibleValue(), LangText(899));
    EXPECT_FALSE(d->FloatingCB->isEnabled()) << "floating needs a due date";
    d->close();

    Settings::ToDos.NoneTimeOnCheck = true;
    d = openEditor(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->DateDTP->date(), QDate(2026, 5, 1));
    EXPECT_FALSE(d->TimeDTP->State().HasTime()) << "today, without a time";
}

// The distance between start and due is kept when the start's date changes, forwards or back. In
// the whole-days case the start goes from 4 to 1 May, three days back, so the due shown as 5 May
// becomes 2 May and is stored as 3 May 00:00.
TEST_F(ToDoDialogDates, MovingTheStartTakesTheDueAlong)
{
    const struct
    {
        const char *Name;
        TDateTime Start, End; // stored
        QDate NewStart;
        const char *Due; // shown after the move
        TDateTime StoredEnd;
    } cases[] = {
        {"09:00 to 11:00 moved a day", at(2026, 5, 4, 9), at(2026, 5, 4, 11), QDate(2026, 5, 5),
         "2026-05-05 11:00", at(2026, 5, 5, 11)},
        {"start with time, due without", at(2026, 5, 4, 9), at(2026, 5, 8), QDate(2026, 5, 6), "2026-05-09",
         at(2026, 5, 10)},
        // Due 5 May without time, stored as midnight of the 6th.
        {"whole days", at(2026, 5, 4), at(2026, 5, 6), QDate(2026, 5, 1), "2026-05-02", at(2026, 5, 3)},
    };
    for (const auto &c : cases) {
        const qint64 id = storeToDo(QString::fromLatin1(c.Name), c.Start, c.End);
        QPointer<TToDoDialog> d = openEditor(id);
        ASSERT_TRUE(d) << c.Name;
        d->DateDTP->setDate(c.NewStart);
        EXPECT_EQ(due(d), c.Due) << c.Name;
        d->OKBtn->click();
        ASSERT_TRUE(gone(d)) << c.Name;
        std::unique_ptr<TToDoList> holder;
        TToDo *todo = stored(holder, id);
        ASSERT_TRUE(todo) << c.Name;
        // The whole part of a date-time is the day and the fraction the time, so 09:00 is 0.375.
        // Adding that fraction to the new date gives the expected start: moving the date must
        // leave the time alone.
        EXPECT_EQ(shown(todo->StartTime()),
                  shown(qrvl::DateToDateTime(c.NewStart) + c.Start - std::floor(c.Start)))
            << c.Name;
        EXPECT_EQ(shown(todo->EndTime()), shown(c.StoredEnd)) << c.Name;
    }
}

TEST_F(ToDoDialogDates, DueIsNeverBeforeTheStart)
{
    const qint64 id = storeToDo(QStringLiteral("Call"), at(2026, 5, 4, 9), at(2026, 5, 4, 11));
    TToDoDialog *d = openEditor(id);
    ASSERT_NE(d, nullptr);
    // 08:00 lies before the 09:00 start, so the due is pulled up to 09:00 and the interval between
    // the two shrinks from two hours to zero.
    setTime(d->EndTimeDTP, 8, 0);
    EXPECT_EQ(due(d), "2026-05-04 09:00") << "a due time before the start takes the start";
    // The due picker cannot go before the start's day.
    d->EndDateDTP->setDate(QDate(2026, 5, 2));
    EXPECT_EQ(d->EndDateDTP->date(), QDate(2026, 5, 4));
    // A later start pushes the due along with the interval now known (none).
    setTime(d->EndTimeDTP, 10, 30);
    // The due at 10:30 is 1 h 30 min after the 09:00 start, and that interval goes with the move:
    // 12:00 gives 13:30.
    setTime(d->TimeDTP, 12, 0);
    EXPECT_EQ(start(d), "2026-05-04 12:00");
    EXPECT_EQ(due(d), "2026-05-04 13:30");
    EXPECT_TRUE(d->Modified());
}

TEST_F(ToDoDialogDates, ClearButtonsTakeTheDateOrOnlyTheTime)
{
    const qint64 id = storeToDo(QStringLiteral("Paint"), at(2026, 5, 4, 9), at(2026, 5, 5, 17));
    QPointer<TToDoDialog> d = openEditor(id);
    ASSERT_TRUE(d);
    d->TimeClearBtn->click();
    EXPECT_EQ(start(d), "2026-05-04");
    EXPECT_FALSE(d->TimeClearBtn->isVisibleTo(d));
    EXPECT_EQ(due(d), "2026-05-05 17:00") << "clearing the start time leaves the due";

    d->EndTimeClearBtn->click();
    EXPECT_EQ(due(d), "2026-05-05");
    // Clearing the date takes away the whole start, so its time combo goes grey and its clear
    // button hides. Show-in-schedule needs one of the two dates and stays enabled through the due.
    d->DateClearBtn->click();
    EXPECT_EQ(start(d), "none");
    EXPECT_FALSE(d->TimeDTP->isEnabled());
    EXPECT_FALSE(d->DateClearBtn->isVisibleTo(d));
    EXPECT_TRUE(d->ShowInSchCB->isEnabled()) << "the due is still there";

    d->OKBtn->click();
    ASSERT_TRUE(gone(d));
    std::unique_ptr<TToDoList> holder;
    TToDo *todo = stored(holder, id);
    ASSERT_TRUE(todo);
    EXPECT_EQ(todo->StartTime(), 0);
    EXPECT_EQ(shown(todo->EndTime()), "2026-05-06 00:00") << "a due without time ends at the next midnight";

    // Without either date, show-in-schedule and floating go grey and unticked.
    d = openEditor(id);
    ASSERT_TRUE(d);
    // Ticked first so that the clear has a tick to remove. The stored to-do has just a due by now,
    // so clearing that leaves neither date.
    d->FloatingCB->setChecked(true);
    d->EndDateClearBtn->click();
    EXPECT_EQ(due(d), "none");
    EXPECT_FALSE(d->ShowInSchCB->isEnabled());
    EXPECT_FALSE(d->FloatingCB->isEnabled());
    EXPECT_FALSE(d->FloatingCB->isChecked());
}

TEST_F(ToDoDialogDates, ADueWithoutTimeIsKeptAndShownOnItsDay)
{
    QPointer<TToDoDialog> d = openEditor(0);
    ASSERT_TRUE(d);
    typeTitle(d, QStringLiteral("Tax return"));
    pickDate(d->EndDateDTP, QDate(2026, 6, 12));
    EXPECT_TRUE(d->EndTimeDTP->isEnabled()) << "ticking the picker brings its time";
    EXPECT_TRUE(d->EndDateClearBtn->isVisibleTo(d));
    // Ticking the picker brought a time along, and it has to be cleared for the due to count as a
    // whole day.
    d->EndTimeClearBtnClick();
    EXPECT_EQ(due(d), "2026-06-12");
    d->OKBtn->click();
    ASSERT_TRUE(gone(d));

    const QList<qint64> ids = toDoIDs();
    ASSERT_EQ(ids.size(), 1);
    std::unique_ptr<TToDoList> holder;
    TToDo *todo = stored(holder, ids.first());
    ASSERT_TRUE(todo);
    EXPECT_EQ(todo->StartTime(), 0);
    EXPECT_EQ(shown(todo->EndTime()), "2026-06-13 00:00");

    d = openEditor(ids.first());
    ASSERT_TRUE(d);
    EXPECT_EQ(due(d), "2026-06-12");
    EXPECT_EQ(start(d), "none");
}

TEST_F(ToDoDialogDates, CallerDefaultsReplaceTheDatesAndShowInTheSchedule)
{
    const qint64 id = storeToDo(QStringLiteral("Slot"), at(2026, 5, 4, 9), at(2026, 5, 4, 11));
    // The stored times are on 4 May, so 14:00 to 15:30 on 7 May can come from these two arguments
    // alone. They replace what the pickers show of the stored to-do.
    ShowToDoEditor(id, nullptr, false, at(2026, 5, 7, 14), at(2026, 5, 7, 15, 30));
    const QList<TToDoDialog *> editors = todoeditortest::OpenToDoEditors();
    ASSERT_EQ(editors.size(), 1);
    TToDoDialog *d = editors.first();
    EXPECT_EQ(start(d), "2026-05-07 14:00");
    EXPECT_EQ(due(d), "2026-05-07 15:30");
    EXPECT_TRUE(d->ShowInSchCB->isChecked());
}

TEST_F(ToDoDialogDates, ShowInScheduleDefaults)
{
    // In this table the box is ticked when the setting is on and the to-do has no dates. With
    // stored dates it stays unticked even though the setting is on.
    const struct
    {
        const char *Name;
        bool New, Dates, Setting;
        bool Ticked;
    } cases[] = {
        {"new to-do", true, false, true, true},
        {"new to-do, setting off", true, false, false, false},
        {"stored without dates", false, false, true, true},
        {"stored with dates", false, true, true, false},
        {"stored without dates, setting off", false, false, false, false},
    };
    for (const auto &c : cases) {
        Settings::ToDos.ShowInSchedule = c.Setting;
        const qint64 id = c.New ? 0
                                : storeToDo(QString::fromLatin1(c.Name), c.Dates ? at(2026, 5, 4) : 0,
                                            c.Dates ? at(2026, 5, 6) : 0);
        TToDoDialog *d = openEditor(id);
        ASSERT_NE(d, nullptr) << c.Name;
        EXPECT_EQ(d->ShowInSchCB->isChecked(), c.Ticked) << c.Name;
        todoeditortest::FreeToDoEditors();
    }
}

TEST_F(ToDoDialogDates, ShownInTheScheduleAndFloatingAreStored)
{
    const qint64 id = storeToDo(QStringLiteral("Garden"), at(2026, 5, 4, 9), at(2026, 5, 6, 12));
    QPointer<TToDoDialog> d = openEditor(id);
    ASSERT_TRUE(d);
    // A click on a disabled box does nothing, so the test stops here if floating is not available.
    ASSERT_TRUE(d->FloatingCB->isEnabled());
    d->ShowInSchCB->click();
    d->FloatingCB->click();
    // The click toggles whatever state the box had, so the test notes the state after it and
    // compares the stored value with that.
    const bool schedule = d->ShowInSchCB->isChecked();
    d->OKBtn->click();
    ASSERT_TRUE(gone(d));
    std::unique_ptr<TToDoList> holder;
    TToDo *todo = stored(holder, id);
    ASSERT_TRUE(todo);
    EXPECT_EQ(todo->ShowInSchedule(), schedule);
    EXPECT_TRUE(todo->Floating());

    d = openEditor(id);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ShowInSchCB->isChecked(), schedule);
    EXPECT_TRUE(d->FloatingCB->isChecked());
}

TEST_F(ToDoDialogDates, ReadOnlyLocksTheDates)
{
    const qint64 id = storeToDo(QStringLiteral("Locked"), at(2026, 5, 4, 9), at(2026, 5, 6, 12));
    TToDoDialog *d = openEditor(id);
    ASSERT_NE(d, nullptr);
    d->ReadOnlyCB->setChecked(true);
    // setChecked() does not emit clicked(), so the handler is called by hand after each change.
    d->ReadOnlyCBClick();
    EXPECT_FALSE(d->DateDTP->isEnabled());
    EXPECT_FALSE(d->EndTimeDTP->isEnabled());
    EXPECT_FALSE(d->DateClearBtn->isVisibleTo(d));
    EXPECT_FALSE(d->RepeatCB->isEnabled());
    EXPECT_FALSE(d->ReminderCB->isEnabled());
    d->ReadOnlyCB->setChecked(false);
    d->ReadOnlyCBClick();
    // Unlocking brings back the states the dates call for: both pickers are ticked, so the time
    // combo and the clear button return too.
    EXPECT_TRUE(d->DateDTP->isEnabled());
    EXPECT_TRUE(d->EndTimeDTP->isEnabled());
    EXPECT_TRUE(d->DateClearBtn->isVisibleTo(d));
    EXPECT_TRUE(d->RepeatCB->isEnabled());
}

} // namespace
