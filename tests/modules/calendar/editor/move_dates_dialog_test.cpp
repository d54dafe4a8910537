/*
 * Drives the dialog that sets or shifts the dates of selected events and to-dos, using simulated
 * clicks and keys, and checks what ends up in the database. Most tests store items, hand moveDates
 * a function that works the open dialog, and compare the rows read back as text. Others build the
 * dialog directly to look at its controls without pressing OK. The dialog's last choices live in
 * settings and in a remembered list that outlast it, so the fixture and the loops reset them to
 * get a first use again. Dates are numbers of days with the time as the fraction, which is why
 * minutes appear as parts of 1440.
 */
#include "modules/calendar/editor/move_dates_dialog.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/modules/participant_rows.h"
#include "tests/modules/calendar/editor/task_dialog_fixture.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/language.h"
#include "app/widgets/window_look.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/event_series.h"
#include "items/modules/recurrence.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "ui/common/time_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <cmath>
#include <optional>
#include <string>

namespace {

using editortest::TaskDialogTest;

// To the minute, as the user reads it.
std::string mddText(TDateTime V)
{
    // Zero stands for no date, as with a to-do that has no start.
    if (V == 0)
        return "none";
    // Rounding comes before splitting because a time is a binary fraction of a day: 14:00 held a
    // trifle too low would read 13:59 if it were cut off.
    const qint64 minutes = std::llround(V * qrvl::MinutesPerDay);
    // Rounding down keeps the rest between 0 and 1439 for negative values too: -30 minutes become
    // day -1 and 1410 minutes, which is 23:30.
    const qint64 days = qint64(std::floor(double(minutes) / qrvl::MinutesPerDay));
    const qint64 inDay = minutes - days * 1440;
    return QStringLiteral("%1 %2:%3")
        .arg(qrvl::DateOf(double(days)).toString(Qt::ISODate))
        .arg(inDay / 60, 2, 10, QLatin1Char('0'))
        .arg(inDay % 60, 2, 10, QLatin1Char('0'))
        .toStdString();
}

// A click where the user clicks a box: on its tick mark.
void mddClick(QAbstractButton *Button)
{
    ASSERT_TRUE(Button->isVisible()) << Button->objectName().toStdString();
    // The default click position is the middle of the widget, and in a wide check box that can lie
    // beyond the text, where Qt ignores the click.
    QTest::mouseClick(Button, Qt::LeftButton, Qt::NoModifier, QPoint(6, Button->height() / 2));
}

// Walks to the entry with the arrow keys, so the box reacts as it does to a user. Only one of the
// loops runs, depending on the side the entry lies on. Index must be an existing entry, since the
// loops end only when it is reached.
void mddPickEntry(QComboBox *Combo, int Index)
{
    Combo->setFocus();
    while (Combo->currentIndex() < Index)
        QTest::keyClick(Combo, Qt::Key_Down);
    while (Combo->currentIndex() > Index)
        QTest::keyClick(Combo, Qt::Key_Up);
}

void mddTypeAmount(TTasksMoveDialog *D, const QString &Text)
{
    D->MoveEd->setFocus();
    D->MoveEd->selectAll();
    // Typing an empty text would send no key and leave the old amount in place, so the selected
    // text is deleted instead.
    if (Text.isEmpty())
        QTest::keyClick(D->MoveEd, Qt::Key_Backspace);
    else
        QTest::keyClicks(D->MoveEd, Text);
}

// An item as read back from the database, with its times as text so that a failed comparison is
// readable. For a to-do, End is the due as stored, and AllDay and Repeating keep their defaults.
struct MddRow
{
    std::string Start;
    std::string End;
    bool AllDay = false;
    std::string Reminder; // the first reminder, "none" without
    int Repeating = 0;
};

// Adds to the task dialog fixture what these tests need: storing an event or a to-do in one call,
// running the dialog as its callers do, and reading an item back.
class MoveDatesDialogTest : public TaskDialogTest
{
protected:
    void SetUp() override
    {
        TaskDialogTest::SetUp();
        // The remembered choices outlast a dialog, so without this a test would start with the
        // ticks of the one before.
        RememberedMoveChoices().reset();
    }
    void TearDown() override
    {
        // The hooks may hold references to a test's local variables, and the dark look applies to
        // the whole program. Both go before the base fixture is taken down.
        RememberedMoveChoices().reset();
        SetMeetingNoticeHooks({});
        ApplyProgramLook(false);
        TaskDialogTest::TearDown();
    }

    // Lead is the reminder's distance from the start in minutes: 15 with a start at 10:00 gives
    // 9:45. Zero gives a reminder at the start itself, a negative value none.
    qint64 storeMeeting(TDateTime Start, TDateTime End, int Lead = -1, bool AllDay = false)
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QStringLiteral("Meeting"));
        event->SetidCalendar(calendar);
        event->SetAllDay(AllDay);
        event->SetStartTime(Start);
        event->SetEndTime(End);
        if (Lead >= 0)
            event->Reminders().AddNew()->SetTime(Start - Lead / 1440.0);
        event->Store(false);
        return event->idItem();
    }

    // A to-do shown in the calendar; a due of a whole date is given as the day the user sees.
    qint64 storeToDo(TDateTime Start, TDateTime Due, TDateTime Reminder = 0)
    {
        TTaskList list(db.get(), false);
        auto *todo = dynamic_cast<TToDo *>(list.AddNew(itToDo));
        EXPECT_NE(todo, nullptr);
        todo->SetTitle(QStringLiteral("Report"));
        todo->SetStartTime(Start);
        // A date without a time is read back from the database as the following midnight: at(2026,
        // 12, 20) comes back as 2026-12-21 00:00.
        todo->SetDueDate(Due);
        todo->SetShowInSchedule(true);
        if (Reminder != 0)
            todo->Reminders().AddNew()->SetTime(Reminder);
        todo->Store(false);
        return todo->idItem();
    }

    // Opens the dialog for the ids as a caller does, lets Act drive it, and on OK stores the list as
    // the caller does. The rows are read back from the database.
    bool moveDates(const QString &IDs, std::function<void(TTasksMoveDialog *)> Act)
    {
        TTaskList list(db.get(), false);
        list.Load(IDs, ScheduleItems);
        int shown = 0;
        // The answer must be waiting before the dialog opens, because MoveItemsDates returns only
        // after the dialog has closed.
        qrvltest::onNextModal<TTasksMoveDialog>(Act, &shown);
        const bool ok = MoveItemsDates(&list, IDs);
        // If no dialog came, Act would not have run and its expectations would pass unseen; the
        // count rules that out.
        EXPECT_EQ(shown, 1);
        // The schedule holds to-dos too: each item is stored as what it is, not as an event.
        if (ok)
            for (int i = 0; i < list.Count(); ++i)
                list.TBaseTaskList::Get(i)->Store(false);
        return ok;
    }

    MddRow row(qint64 ID)
    {
        // A fresh list is loaded so that the values come from the database and not from the
        // objects the dialog changed.
        TTaskList list(db.get(), false);
        list.Load(QString::number(ID), ScheduleItems);
        EXPECT_EQ(list.Count(), 1);
        // The expectation above does not leave the function, and the asserting form cannot be used
        // in one that returns a value, so this guards the access to the first item.
        if (list.Count() != 1)
            return {};
        TBaseTask *item = list.TBaseTaskList::Get(0); // an event or a to-do
        // The cast gives null for an item that is no TTask, and the row then says not all-day and
        // not repeating.
        auto *event = dynamic_cast<TTask *>(item);
        return {mddText(item->StartTime()), mddText(item->EndTime()), event && event->AllDay(),
                item->Reminders().Count() > 0 ? mddText(item->Reminders().Get(0)->Time()) : "none",
                event ? event->Repeating() : 0};
    }

    // Joins the ids as the list and the dialog take them: 5 and 7 become "5,7".
    static QString ids(std::initializer_list<qint64> List)
    {
        QStringList text;
        for (qint64 id : List)
            text << QString::number(id);
        return text.join(QLatin1Char(','));
    }
};

TEST_F(MoveDatesDialogTest, FirstUseShowsWhatTheSelectionNeeds)
{
    const qint64 event = storeMeeting(at(2026, 12, 16, 10), at(2026, 12, 16, 11, 30));
    const qint64 todo = storeToDo(0, at(2026, 12, 20));
    // What the selection decides. The none boxes and empty times belong to to-dos alone, and the
    // all-day box is shown as soon as an event is selected but can be used only when there is no
    // to-do among them. A mixed selection takes the events' caption for the end.
    struct Case
    {
        const char *Name;
        QString IDs;
        bool NoneShown;
        bool AllDayShown;
        bool AllDayEnabled;
        bool EmptyTimes;
        QString EndCaption;
    };
    const Case cases[] = {
        {"events", ids({event}), false, true, true, false, LangText(879)},
        {"to-dos", ids({todo}), true, false, false, true, LangText(886)},
        {"mixed", ids({event, todo}), false, true, false, false, LangText(879)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TTaskList list(db.get(), false);
        list.Load(c.IDs, ScheduleItems);
        TTasksMoveDialog d(nullptr, &list, c.IDs);
        // Shown without a modal loop, so that the test can read the controls while the dialog is
        // open.
        d.show();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return d.isVisible(); }));
        EXPECT_EQ(d.windowTitle(), LangText(980));
        EXPECT_TRUE(d.SetDateRB->isChecked());
        EXPECT_FALSE(d.MoveRB->isChecked());
        EXPECT_TRUE(d.StartCB->isChecked() && d.StartDateCB->isChecked() && d.StartTimeCB->isChecked());
        EXPECT_TRUE(d.KeepDurationCB->isChecked());
        EXPECT_FALSE(d.EndCB->isChecked());
        EXPECT_FALSE(d.EndCB->isEnabled()) << "with a kept duration the end follows the start";
        EXPECT_EQ(d.EndCB->text(), c.EndCaption);
        EXPECT_EQ(d.StartNoneCB->isVisible(), c.NoneShown);
        EXPECT_EQ(d.EndNoneCB->isVisible(), c.NoneShown);
        EXPECT_EQ(d.AllDayCB->isVisible(), c.AllDayShown);
        EXPECT_EQ(d.AllDayCB->isEnabled(), c.AllDayEnabled);
        EXPECT_FALSE(d.AllDayCB->isChecked());
        EXPECT_EQ(!d.StartTimeDTP->State().HasTime(), c.EmptyTimes);
        EXPECT_EQ(!d.EndTimeDTP->State().HasTime(), c.EmptyTimes);
        // The clear button appears only where a time may be left empty.
        EXPECT_EQ(d.StartTimeClearBtn->isVisible(), c.EmptyTimes);
        EXPECT_EQ(d.StartDateDTP->date(), QDate::currentDate());
        // The amount is disabled in this mode but already holds its first value, ready for a
        // switch to shifting.
        EXPECT_FALSE(d.MoveUD->isEnabled());
        EXPECT_EQ(d.MoveUD->value(), 1);
        EXPECT_EQ(d.MoveCB->count(), 5);
        EXPECT_EQ(d.MoveCB->currentIndex(), CalendarView::muMinutes);
        EXPECT_EQ(d.DirectionCB->count(), 2);
        EXPECT_TRUE(d.OKBtn->isDefault());
        if (!c.EmptyTimes) {
            // The next ten minutes' mark, the end an hour on.
            const TDateTime start = d.StartTimeDTP->Time();
            EXPECT_EQ(std::llround(start * 1440) % 10, 0);
            // The added day and the remainder allow for an end past midnight: 23:30 to 00:30 is
            // -1380 minutes, plus 1440 makes 60, while 10:00 to 11:00 gives 1500 and again 60.
            EXPECT_EQ(std::llround((d.EndTimeDTP->Time() - start) * 1440 + 1440) % 1440, 60);
        }
        // Every control has a name for assistive tools.
        for (QWidget *w : d.findChildren<QWidget *>()) {
            // Only direct children of the dialog and of its panel count as controls. Deeper
            // widgets are inner parts of a control, such as the line edit of a spin box, and the
            // labels and the panel itself take no input.
            if (!w->isVisible() || (w->parentWidget() != &d && w->parentWidget() != d.Panel1) ||
                qobject_cast<QLabel *>(w) || w == d.Panel1)
                continue;
            // A button without an accessible name is announced by its text, so the text counts as
            // its name.
            const QString name =
                w->accessibleName().isEmpty()
                    ? (qobject_cast<QAbstractButton *>(w) ? static_cast<QAbstractButton *>(w)->text()
                                                          : QString())
                    : w->accessibleName();
            EXPECT_FALSE(name.isEmpty()) << w->objectName().toStdString();
        }
        d.reject();
    }
}

// With a kept duration the start fixes the end and the other way round, so ticking one disables
// the other. The steps build on each other: each click starts from the state the previous one
// left, and a step put in between changes what the later ones see.
TEST_F(MoveDatesDialogTest, KeptDurationLetsOneSideBeChosen)
{
    const qint64 event = storeMeeting(at(2026, 12, 16, 10), at(2026, 12, 16, 11, 30));
    TTaskList list(db.get(), false);
    list.Load(ids({event}), ScheduleItems);
    TTasksMoveDialog d(nullptr, &list, ids({event}));
    d.show();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return d.isVisible(); }));
    EXPECT_TRUE(d.StartCB->isEnabled());
    EXPECT_FALSE(d.EndCB->isEnabled());
    mddClick(d.StartCB); // unticked, the end unticked: both free
    EXPECT_TRUE(d.StartCB->isEnabled());
    EXPECT_TRUE(d.EndCB->isEnabled());
    EXPECT_FALSE(d.StartDateDTP->isEnabled());
    mddClick(d.EndCB); // the end chosen: the start follows
    EXPECT_FALSE(d.StartCB->isEnabled());
    EXPECT_TRUE(d.EndDateDTP->isEnabled());
    EXPECT_TRUE(d.EndTimeDTP->isEnabled());
    mddClick(d.KeepDurationCB); // no kept duration: both may be chosen
    EXPECT_TRUE(d.StartCB->isEnabled());
    mddClick(d.StartCB);
    // Start and end are both chosen now, which fixes the length, so there is no duration left to
    // keep.
    EXPECT_FALSE(d.KeepDurationCB->isEnabled());
    mddClick(d.AllDayCB); // all day: no times
    EXPECT_FALSE(d.StartTimeCB->isEnabled());
    EXPECT_FALSE(d.EndTimeDTP->isEnabled());
    EXPECT_TRUE(d.StartDateDTP->isEnabled());
    // Shift mode: only the amount; the radio buttons on different parents stay exclusive.
    mddClick(d.MoveRB);
    // Qt makes radio buttons exclusive by itself only among children of the same parent, so here
    // both have to be checked after every switch.
    EXPECT_TRUE(d.MoveRB->isChecked());
    EXPECT_FALSE(d.SetDateRB->isChecked());
    EXPECT_TRUE(d.MoveUD->isEnabled() && d.MoveCB->isEnabled() && d.DirectionCB->isEnabled());
    EXPECT_FALSE(d.StartCB->isEnabled() || d.EndCB->isEnabled() || d.AllDayCB->isEnabled());
    EXPECT_FALSE(d.StartDateDTP->isEnabled());
    mddClick(d.MoveRB); // a second click does not leave both unticked
    EXPECT_TRUE(d.MoveRB->isChecked());
    mddClick(d.SetDateRB);
    EXPECT_FALSE(d.MoveRB->isChecked());
    EXPECT_FALSE(d.MoveUD->isEnabled());
    d.reject();
}

// The event goes to 14:00 with its length of an hour and a half and its reminder 15 minutes ahead.
// The to-do's start moves by 29 hours, from the 16th at 9:00 to the 17th at 14:00, and the same 29
// hours take the due from the 18th at 17:00 to the 19th at 22:00 and the reminder from 8:30 to
// 13:30 the next day.
TEST_F(MoveDatesDialogTest, SetStartKeepsTheLengthAndMovesTheReminders)
{
    const qint64 event = storeMeeting(at(2026, 12, 16, 10), at(2026, 12, 16, 11, 30), 15);
    const qint64 todo = storeToDo(at(2026, 12, 16, 9), at(2026, 12, 18, 17), at(2026, 12, 16, 8, 30));
    const qint64 other = storeMeeting(at(2026, 12, 16, 12), at(2026, 12, 16, 13));
    ASSERT_TRUE(moveDates(ids({event, todo}), [](TTasksMoveDialog *d) {
        d->StartDateDTP->setDate(QDate(2026, 12, 17));
        d->StartTimeDTP->SetTime(qrvl::EncodeTime(14, 0));
        mddClick(d->OKBtn);
    }));
    EXPECT_EQ(row(event).Start, "2026-12-17 14:00");
    EXPECT_EQ(row(event).End, "2026-12-17 15:30");
    EXPECT_EQ(row(event).Reminder, "2026-12-17 13:45");
    EXPECT_EQ(row(todo).Start, "2026-12-17 14:00");
    EXPECT_EQ(row(todo).End, "2026-12-19 22:00");
    EXPECT_EQ(row(todo).Reminder, "2026-12-17 13:30");
    EXPECT_EQ(row(other).Start, "2026-12-16 12:00") << "not selected";
    EXPECT_EQ(Settings::TasksDate.Options, 5);
}

TEST_F(MoveDatesDialogTest, CancelChangesNothing)
{
    const qint64 event = storeMeeting(at(2026, 12, 16, 10), at(2026, 12, 16, 11, 30));
    EXPECT_FALSE(moveDates(ids({event}), [](TTasksMoveDialog *d) {
        d->StartDateDTP->setDate(QDate(2026, 12, 20));
        mddClick(d->CancelBtn);
    }));
    EXPECT_EQ(row(event).Start, "2026-12-16 10:00");
    // Neither the settings nor the remembered list may be touched without OK; -1 is the value
    // before any choice was stored.
    EXPECT_EQ(Settings::TasksDate.Options, -1);
    EXPECT_FALSE(RememberedMoveChoices().has_value());
}

TEST_F(MoveDatesDialogTest, ShiftMovesStartEndAndReminders)
{
    struct Case
    {
        const char *Name;
        int Amount;
        int Unit;
        bool Earlier;
        MddRow Event;
        MddRow ToDo; // no start: the due and its reminder move
    };
    // A month after 31 January is the last day of February, 28 in 2027, with the time of day kept.
    // The reminder stays ten minutes before the event, and a to-do without a start must not gain
    // one from the shift.
    const Case cases[] = {
        {"a month later from the 31st",
         1,
         CalendarView::muMonths,
         false,
         {"2027-02-28 09:00", "2027-02-28 10:00", false, "2027-02-28 08:50"},
         {"none", "2027-02-28 17:00", false, "2027-02-28 16:00"}},
        {"2 hours earlier",
         2,
         CalendarView::muHours,
         true,
         {"2027-01-31 07:00", "2027-01-31 08:00", false, "2027-01-31 06:50"},
         {"none", "2027-01-31 15:00", false, "2027-01-31 14:00"}},
        {"3 days later",
         3,
         CalendarView::muDays,
         false,
         {"2027-02-03 09:00", "2027-02-03 10:00", false, "2027-02-03 08:50"},
         {"none", "2027-02-03 17:00", false, "2027-02-03 16:00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // OK stores the amount, the unit and the direction, so the case before would otherwise
        // decide how this dialog opens.
        ResetSettings();
        RememberedMoveChoices().reset();
        const qint64 event = storeMeeting(at(2027, 1, 31, 9), at(2027, 1, 31, 10), 10);
        const qint64 todo = storeToDo(0, at(2027, 1, 31, 17), at(2027, 1, 31, 16));
        ASSERT_TRUE(moveDates(ids({event, todo}), [&](TTasksMoveDialog *d) {
            mddClick(d->MoveRB);
            mddTypeAmount(d, QString::number(c.Amount));
            mddPickEntry(d->MoveCB, c.Unit);
            mddPickEntry(d->DirectionCB, c.Earlier ? 1 : 0);
            mddClick(d->OKBtn);
        }));
        const MddRow e = row(event), t = row(todo);
        EXPECT_EQ(e.Start, c.Event.Start);
        EXPECT_EQ(e.End, c.Event.End);
        EXPECT_EQ(e.Reminder, c.Event.Reminder);
        EXPECT_EQ(t.Start, c.ToDo.Start);
        EXPECT_EQ(t.End, c.ToDo.End);
        EXPECT_EQ(t.Reminder, c.ToDo.Reminder);
        // Shifting is stored as 0, and its details go to the three settings that follow.
        EXPECT_EQ(Settings::TasksDate.Options, 0);
        EXPECT_EQ(Settings::TasksDate.MoveValue, c.Amount);
        EXPECT_EQ(Settings::TasksDate.MoveUnit, c.Unit);
        EXPECT_EQ(Settings::TasksDate.MoveBackward, c.Earlier);
    }
}

// A due without time is stored as the next midnight; the dialog works on the day the user sees.
TEST_F(MoveDatesDialogTest, ToDoDueKeepsTheDayShown)
{
    struct Case
    {
        const char *Name;
        std::function<void(TTasksMoveDialog *)> Act;
        std::string Due; // as stored
        std::string Start;
    };
    const Case cases[] = {
        {"a time for the kept due day",
         [](TTasksMoveDialog *d) {
             // The kept duration is switched off first: while it is on and the start is ticked,
             // the end box is disabled and would ignore the click.
             mddClick(d->KeepDurationCB);
             mddClick(d->StartCB);
             mddClick(d->EndCB);
             // With the end's date unticked only the time is set. It must land on the 20th, the
             // day the user sees, and not on the 21st, where the stored midnight lies.
             mddClick(d->EndDateCB);
             d->EndTimeDTP->SetTime(qrvl::EncodeTime(15, 0));
         },
         "2026-12-20 15:00", "2026-12-18 09:00"},
        {"a new due day without time",
         [](TTasksMoveDialog *d) {
             mddClick(d->KeepDurationCB);
             mddClick(d->StartCB);
             mddClick(d->EndCB);
             // The chosen day is the 24th, and without a time it is stored as the midnight that
             // ends it, the 25th at 00:00.
             d->EndDateDTP->setDate(QDate(2026, 12, 24));
         },
         "2026-12-25 00:00", "2026-12-18 09:00"},
        {"a month later: the 30th stays the 30th",
         [](TTasksMoveDialog *d) {
             // The day shown, 20 December, becomes 20 January and is stored as the 21st at 00:00,
             // while the start keeps its 9:00.
             mddClick(d->MoveRB);
             mddTypeAmount(d, QStringLiteral("1"));
             mddPickEntry(d->MoveCB, CalendarView::muMonths);
         },
         "2027-01-21 00:00", "2027-01-18 09:00"},
        {"a start day without time through the clear button",
         [](TTasksMoveDialog *d) {
             // A time is set first so that the clear button has something to remove. The start
             // then goes from the 18th at 9:00 to the 17th at 00:00, which is 33 hours, but the
             // due without a time moves by one whole day, so the stored midnight goes from the
             // 21st to the 20th.
             d->StartTimeDTP->SetTime(qrvl::EncodeTime(10, 0));
             mddClick(d->StartTimeClearBtn);
             d->StartDateDTP->setDate(QDate(2026, 12, 17));
         },
         "2026-12-20 00:00", "2026-12-17 00:00"},
        {"the start removed, the reminder stays", [](TTasksMoveDialog *d) { mddClick(d->StartNoneCB); },
         "2026-12-21 00:00", "none"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts as the first use does.
        ResetSettings();
        RememberedMoveChoices().reset();
        const qint64 todo = storeToDo(at(2026, 12, 18, 9), at(2026, 12, 20), at(2026, 12, 18, 8));
        // The cases rest on this stored form of the due, so a change in it stops the test here.
        ASSERT_EQ(row(todo).End, "2026-12-21 00:00");
        ASSERT_TRUE(moveDates(ids({todo}), [&](TTasksMoveDialog *d) {
            c.Act(d);
            mddClick(d->OKBtn);
        }));
        EXPECT_EQ(row(todo).End, c.Due);
        EXPECT_EQ(row(todo).Start, c.Start);
        if (c.Start == "none") {
            // Other reminders follow a moved start; with the start removed there is no distance to
            // move by, and the reminder keeps its own time.
            EXPECT_EQ(row(todo).Reminder, "2026-12-18 08:00");
        }
    }
}

TEST_F(MoveDatesDialogTest, ChoicesAreRememberedForTheNextTime)
{
    const qint64 event = storeMeeting(at(2026, 12, 16, 10), at(2026, 12, 16, 11, 30));
    ASSERT_TRUE(moveDates(ids({event}), [](TTasksMoveDialog *d) {
        mddClick(d->StartCB);
        mddClick(d->KeepDurationCB);
        mddTypeAmount(d, QString()); // the amount cleared
        mddClick(d->OKBtn);
    }));
    // With neither side ticked the stored value is the same 3 that stands for both sides ticked,
    // so an empty choice does not come back as an empty dialog.
    EXPECT_EQ(Settings::TasksDate.Options, 3) << "nothing ticked";
    EXPECT_EQ(Settings::TasksDate.MoveValue, 1);
    ASSERT_TRUE(RememberedMoveChoices().has_value());
    EXPECT_TRUE(RememberedMoveChoices()->contains(QStringLiteral("SetDateRB")));
    EXPECT_FALSE(RememberedMoveChoices()->contains(QStringLiteral("StartCB")));
    EXPECT_FALSE(RememberedMoveChoices()->contains(QStringLiteral("KeepDurationCB"))) << "on the panel";

    // Options 3: start and end ticked, no kept duration.
    TTasksMoveDialog d(nullptr, nullptr, ids({event}));
    // The remembered list has no StartCB, yet the box is ticked: the options decide here, and a
    // name missing from the list does not untick a box.
    EXPECT_TRUE(d.StartCB->isChecked());
    EXPECT_TRUE(d.EndCB->isChecked());
    EXPECT_FALSE(d.KeepDurationCB->isChecked());
    EXPECT_FALSE(d.KeepDurationCB->isEnabled());

    // Shift mode remembered with its amount, unit and direction.
    Settings::TasksDate.Options = 0;
    Settings::TasksDate.MoveValue = 12;
    Settings::TasksDate.MoveUnit = CalendarView::muDays;
    Settings::TasksDate.MoveBackward = true;
    // With the remembered list gone, the settings above alone decide how the next dialog opens.
    RememberedMoveChoices().reset();
    TTasksMoveDialog shift(nullptr, nullptr, ids({event}));
    EXPECT_TRUE(shift.MoveRB->isChecked());
    EXPECT_FALSE(shift.SetDateRB->isChecked());
    EXPECT_EQ(shift.MoveEd->text(), QStringLiteral("12"));
    EXPECT_EQ(shift.MoveCB->currentIndex(), CalendarView::muDays);
    EXPECT_EQ(shift.DirectionCB->currentIndex(), 1);
    EXPECT_TRUE(shift.MoveUD->isEnabled());

    // A none tick remembered from a to-do selection is hidden for events and removes nothing.
    ResetSettings();
    // The list holds the object names of ticked boxes. KeepDurationCB is not among them, but after
    // the reset settings the length is still kept: a start at 9:00 gives an end at 10:30.
    RememberedMoveChoices() =
        QStringList{QStringLiteral("SetDateRB"), QStringLiteral("StartCB"), QStringLiteral("StartNoneCB"),
                    QStringLiteral("StartDateCB"), QStringLiteral("StartTimeCB")};
    ASSERT_TRUE(moveDates(ids({event}), [](TTasksMoveDialog *d) {
        // The tick is restored even though the box is hidden. The start's date stays enabled,
        // which shows that the hidden tick has no say for events.
        EXPECT_TRUE(d->StartNoneCB->isChecked());
        EXPECT_FALSE(d->StartNoneCB->isVisible());
        EXPECT_TRUE(d->StartDateDTP->isEnabled());
        d->StartDateDTP->setDate(QDate(2026, 12, 18));
        d->StartTimeDTP->SetTime(qrvl::EncodeTime(9, 0));
        mddClick(d->OKBtn);
    }));
    EXPECT_EQ(row(event).Start, "2026-12-18 09:00");
    EXPECT_EQ(row(event).End, "2026-12-18 10:30");
}

// The to-do module passes its own list, with to-dos that need not show in the calendar.
TEST_F(MoveDatesDialogTest, ToDoModuleList)
{
    qint64 todo = 0;
    {
        TTaskList list(db.get(), false);
        auto *made = dynamic_cast<TToDo *>(list.AddNew(itToDo));
        ASSERT_NE(made, nullptr);
        made->SetTitle(QStringLiteral("Taxes"));
        made->SetDueDate(at(2026, 12, 20));
        made->Store(false);
        todo = made->idItem();
    }
    TToDoList list(db.get(), false);
    list.Load(QString::number(todo));
    ASSERT_EQ(list.Count(), 1);
    // The helper moveDates loads a schedule list, so the dialog is run directly here on the to-do
    // module's own list.
    qrvltest::onNextModal<TTasksMoveDialog>([](TTasksMoveDialog *d) {
        mddClick(d->MoveRB);
        mddTypeAmount(d, QStringLiteral("3"));
        mddPickEntry(d->MoveCB, CalendarView::muDays);
        mddClick(d->OKBtn);
    });
    ASSERT_TRUE(MoveItemsDates(&list, QString::number(todo)));
    // Read from the list without storing: the move changes the caller's objects, and saving them
    // is left to the caller. Three days after the 20th is the 23rd, which DueDate returns, while
    // EndTime holds the midnight after it.
    EXPECT_EQ(mddText(list.Get(0)->EndTime()), "2026-12-24 00:00");
    EXPECT_EQ(mddText(list.Get(0)->DueDate()), "2026-12-23 00:00");
}

TEST_F(MoveDatesDialogTest, AllDayForEventsOnly)
{
    const qint64 event = storeMeeting(at(2026, 12, 16, 10), at(2026, 12, 16, 11, 30));
    ASSERT_TRUE(moveDates(ids({event}), [](TTasksMoveDialog *d) {
        mddClick(d->AllDayCB);
        d->StartDateDTP->setDate(QDate(2026, 12, 22));
        mddClick(d->OKBtn);
    }));
    const MddRow r = row(event);
    EXPECT_TRUE(r.AllDay);
    EXPECT_EQ(r.Start, "2026-12-22 00:00");
    // The end of an all-day event is exclusive, so one day, the 22nd, ends at midnight of the
    // 23rd, and nothing of the old 10:00 to 11:30 is left.
    EXPECT_EQ(r.End, "2026-12-23 00:00");
    // This is 8 more than the 5 stored after the default choices, the all-day tick being the one
    // choice that differs.
    EXPECT_EQ(Settings::TasksDate.Options, 13);
}

TEST_F(MoveDatesDialogTest, MovedOccurrenceBecomesAChangedOne)
{
    TTaskList made(db.get(), false);
    TTask *head = made.AddNew();
    head->SetTitle(QStringLiteral("Weekly"));
    head->SetidCalendar(calendar);
    head->SetStartTime(at(2026, 12, 7, 9));
    head->SetEndTime(at(2026, 12, 7, 10));
    TTaskRepeatInfo &rule = head->RepeatInfo();
    rule.SetStartDate(at(2026, 12, 7));
    rule.Reset();
    rule.SetRepeatType(rtWeekly);
    rule.SetRepeatEndType(retOccurrence);
    rule.SetOccurCount(3);
    // Storing the rule is enough for the series to be read back below: three weekly occurrences on
    // 7, 14 and 21 December.
    rule.Store(*db, false);
    TTaskList series(db.get(), false);
    series.LoadSerie(head->idItem());
    ASSERT_EQ(series.Count(), 3);
    const qint64 second = series.Get(1)->idItem();
    const qint64 third = series.Get(2)->idItem();
    ASSERT_EQ(row(second).Repeating, 1);

    ASSERT_TRUE(moveDates(ids({second}), [](TTasksMoveDialog *d) {
        mddClick(d->MoveRB);
        mddTypeAmount(d, QStringLiteral("1"));
        mddPickEntry(d->MoveCB, CalendarView::muDays);
        mddClick(d->OKBtn);
    }));
    EXPECT_EQ(row(second).Start, "2026-12-15 09:00");
    // Repeating goes from 1 to 2 for the occurrence that left the pattern. The third keeps both
    // its date and its 1, so the shift did not spread through the series.
    EXPECT_EQ(row(second).Repeating, 2);
    EXPECT_EQ(row(third).Start, "2026-12-21 09:00");
    EXPECT_EQ(row(third).Repeating, 1);
}

// What the mail hook was asked to send. Both flags start as the opposite of what the test expects,
// so a false can only have come from the hook.
struct MddMail
{
    QString IDs;
    QString Recipients;
    bool Cancel = true;
    bool OccurrenceOnly = true;
};

TEST_F(MoveDatesDialogTest, ParticipantsAreAskedOnceAndInvited)
{
    struct Case
    {
        const char *Name;
        bool Send;
        int Mails;
    };
    // The answer decides only about the mail: the new date is stored in both cases.
    for (const Case &c : {Case{"sent", true, 1}, Case{"not sent", false, 0}}) {
        SCOPED_TRACE(c.Name);
        ResetSettings();
        RememberedMoveChoices().reset();
        int asked = 0;
        QList<MddMail> mails;
        // The hooks refer to the counter and the mail list of this round, so they are removed
        // again before the round ends.
        TMeetingNoticeHooks hooks;
        hooks.CanSendMail = [] { return true; };
        hooks.AskYesNoCheck = [&](const QString &, bool &) {
            ++asked;
            return c.Send;
        };
        hooks.MailCalendarItems = [&](const QString &IDs, const QString &Recipients, bool Cancel,
                                      const TParticipantList *, bool OccurrenceOnly, bool) {
            mails << MddMail{IDs, Recipients, Cancel, OccurrenceOnly};
        };
        SetMeetingNoticeHooks(hooks);

        qint64 meeting = 0;
        {
            TTaskList list(db.get(), false);
            TTask *event = list.AddNew();
            event->SetTitle(QStringLiteral("Budget"));
            event->SetidCalendar(calendar);
            event->SetStartTime(at(2026, 12, 16, 10));
            event->SetEndTime(at(2026, 12, 16, 11));
            AddTestParticipant(*event, QStringLiteral("Ann"), QStringLiteral("ann@example.org"),
                               tpsNeedsAction, true);
            event->Store(false);
            meeting = event->idItem();
        }
        const qint64 plain = storeMeeting(at(2026, 12, 16, 12), at(2026, 12, 16, 13));
        // Two items are moved but only one has a participant: there must be a single question, and
        // the mail must name the meeting alone.
        ASSERT_TRUE(moveDates(ids({plain, meeting}), [](TTasksMoveDialog *d) {
            mddClick(d->MoveRB);
            mddTypeAmount(d, QStringLiteral("1"));
            mddPickEntry(d->MoveCB, CalendarView::muDays);
            mddClick(d->OKBtn);
        }));
        EXPECT_EQ(asked, 1);
        // A wrong count stops the test, because the first mail is read right after it.
        ASSERT_EQ(mails.size(), c.Mails);
        if (c.Mails) {
            EXPECT_EQ(mails[0].IDs, QString::number(meeting));
            EXPECT_TRUE(mails[0].Recipients.contains(QStringLiteral("ann@example.org")));
            EXPECT_FALSE(mails[0].Cancel);
            EXPECT_FALSE(mails[0].OccurrenceOnly);
        }
        EXPECT_EQ(row(meeting).Start, "2026-12-17 10:00");
        SetMeetingNoticeHooks({});
    }

    // Without a stored meeting in the selection nobody is asked.
    int asked = 0;
    TMeetingNoticeHooks hooks;
    hooks.CanSendMail = [] { return true; };
    // Counts the call and agrees, so a question that came up would show in the counter.
    hooks.AskYesNoCheck = [&](const QString &, bool &) { return ++asked > 0; };
    SetMeetingNoticeHooks(hooks);
    const qint64 alone = storeMeeting(at(2026, 12, 16, 10), at(2026, 12, 16, 11));
    ASSERT_TRUE(moveDates(ids({alone}), [](TTasksMoveDialog *d) { mddClick(d->OKBtn); }));
    EXPECT_EQ(asked, 0);
}

// Runs the fixture once per look; the parameter is true for the dark one.
class MoveDatesDialogScreenshot : public MoveDatesDialogTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(MoveDatesDialogScreenshot, SetAndShiftForEachSelection)
{
    const bool dark = GetParam();
    // The look is applied before the dialog is built, so that its controls are created with it.
    // The fixture returns to the light look afterwards.
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const QString suffix = dark ? QStringLiteral("_dark") : QString();
    const qint64 event = storeMeeting(at(2026, 12, 16, 10), at(2026, 12, 16, 11, 30));
    const qint64 todo = storeToDo(0, at(2026, 12, 20));
    const std::pair<const char *, QString> selections[] = {
        {"events", ids({event})}, {"todos", ids({todo})}, {"mixed", ids({event, todo})}};
    for (const auto &[name, idText] : selections) {
        SCOPED_TRACE(name);
        TTaskList list(db.get(), false);
        list.Load(idText, ScheduleItems);
        TTasksMoveDialog d(nullptr, &list, idText);
        d.show();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return d.isVisible(); }));
        // The dialog opens with today's date, so fixed dates keep the pictures from differing from
        // day to day.
        d.StartDateDTP->setDate(QDate(2026, 12, 17));
        d.EndDateDTP->setDate(QDate(2026, 12, 17));
        // Layout and painting happen in the event loop; without this the widths below and the
        // picture could show an unfinished dialog.
        QApplication::processEvents();
        // A button narrower than its size hint cuts its text, which can happen with longer
        // captions or another look.
        for (QAbstractButton *b : d.findChildren<QAbstractButton *>())
            if (b->isVisible() && !b->text().isEmpty())
                EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString() << " is cut";
        qrvltest::saveScreenshot(&d, QStringLiteral("move_dates_set_%1%2").arg(QLatin1String(name), suffix));
        mddClick(d.MoveRB);
        mddTypeAmount(&d, QStringLiteral("2"));
        mddPickEntry(d.MoveCB, CalendarView::muDays);
        QApplication::processEvents();
        qrvltest::saveScreenshot(&d,
                                 QStringLiteral("move_dates_shift_%1%2").arg(QLatin1String(name), suffix));
        d.reject();
    }
}

// Two looks, three selections and two modes make twelve pictures, with names such as
// move_dates_set_events_dark.
INSTANTIATE_TEST_SUITE_P(Looks, MoveDatesDialogScreenshot, ::testing::Values(false, true));

} // namespace
