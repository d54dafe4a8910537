#pragma once

// The to-do editor's dates, reminders and recurrence on the window fixture: a fixed clock (1 May
// 2026 08:03, a Friday), to-dos stored with a rule or reminders straight through the model, and
// the values the date controls show.

#include "tests/modules/todos/editor/todo_dialog_fixture.h"

#include "modules/todos/core/todo_editor_dates.h"

#include "items/modules/recurrence.h"
#include "items/modules/reminders.h"
#include "ui/common/check_date_edit.h"
#include "ui/common/time_combo.h"

#include <QCalendarWidget>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace todoeditortest {

class ToDoDatesTest : public ToDoDialogTest
{
protected:
    void SetUp() override
    {
        ToDoDialogTest::SetUp();
        savedClock = ToDos::ToDoEditorClock();
        ToDos::ToDoEditorClock() = [] { return now(); };
    }
    void TearDown() override
    {
        ToDoDialogTest::TearDown();
        ToDos::ToDoEditorClock() = savedClock;
    }

    static TDateTime now() { return at(2026, 5, 1, 8, 3); }

    // A to-do of the default list with a rule the caller shapes (its start is the to-do's start, else
    // its end) and reminders at the given times.
    qint64 storeSeries(const QString &Title, TDateTime Start, TDateTime End,
                       const std::function<void(TRepeatInfo &)> &Shape, std::vector<TDateTime> Reminders = {})
    {
        TToDoList list(db.get(), false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(Title);
        todo->SetidList(defaultList);
        todo->SetStartTime(Start);
        todo->SetEndTime(End);
        if (Shape) {
            todo->RepeatInfo().SetStartDate(Start != 0 ? Start : End - 1);
            Shape(todo->RepeatInfo());
        }
        for (const TDateTime time : Reminders)
            todo->Reminders().AddNew()->SetTime(time);
        list.Store(false);
        return todo->idItem();
    }

    // The stored rule of a to-do, read on a list of its own (StartDate 0 without one).
    struct TStoredRule
    {
        bool Repeats = false;
        TRepeatType Type = rtDaily;
        TRepeatEndType End = retOccurrence;
        int Number = 0, Occurrences = 0, Day = 0, WeekMask = 0;
        TDateTime StartDate = 0;
        QString Text;
    };
    TStoredRule storedRule(qint64 id)
    {
        std::unique_ptr<TToDoList> holder = reload(id);
        TStoredRule rule;
        if (holder->Count() == 0)
            return rule;
        TToDo *todo = holder->Get(0);
        rule.Repeats = todo->IsRepeating();
        TRepeatInfo &info = todo->RepeatInfo();
        info.Load(*db);
        rule.Type = info.RepeatType();
        rule.End = info.RepeatEndType();
        rule.Number = info.Number();
        rule.Occurrences = info.OccurCount();
        rule.Day = info.Day();
        rule.WeekMask = info.WeekMask();
        rule.StartDate = info.StartDate();
        rule.Text = info.ToString();
        return rule;
    }

    // The stored reminders' times, earliest first.
    std::vector<std::string> storedReminders(qint64 id)
    {
        std::vector<std::string> times;
        std::unique_ptr<TToDoList> holder = reload(id);
        if (holder->Count() == 0)
            return times;
        TReminderList &list = holder->Get(0)->Reminders();
        for (int i = 0; i < list.Count(); ++i)
            times.push_back(shown(list.Get(i)->Time()));
        std::sort(times.begin(), times.end());
        return times;
    }

    // Date-times compared as text to the minute: a failure shows them, rounding does not count.
    static std::string shown(TDateTime Value)
    {
        if (Value == 0)
            return "none";
        return qrvl::DateTimeToQDateTime(Value + 0.5 / 86400)
            .toString(QStringLiteral("yyyy-MM-dd hh:mm"))
            .toStdString();
    }
    // What a picker and its time combo show: "none" unticked, the date alone without a time.
    static std::string shown(const TCheckDateEdit *Date, TMyTimeCombo *Time)
    {
        if (!Date->isChecked())
            return "none";
        std::string text = Date->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        if (Time->State().HasTime()) {
            const TDateTime t = Time->Time();
            const int minutes = int(std::lround((t - std::floor(t)) * 1440)) % 1440;
            text += QStringLiteral(" %1:%2")
                        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                        .toStdString();
        }
        return text;
    }
    static std::string start(TToDoDialog *d) { return shown(d->DateDTP, d->TimeDTP); }
    static std::string due(TToDoDialog *d) { return shown(d->EndDateDTP, d->EndTimeDTP); }
    static std::string row(TToDoDialog *d, int Row)
    {
        const QDateEdit *date = d->ReminderDate(Row);
        TMyTimeCombo *time = d->ReminderTime(Row);
        if (!date || !time)
            return "no row";
        const TDateTime t = time->State().HasTime() ? time->Time() - std::floor(time->Time()) : 0;
        return shown(qrvl::DateToDateTime(date->date()) + t);
    }

    // A time typed into a time combo as its change reports it: the combo keeps its date.
    static void setTime(TMyTimeCombo *Combo, int Hour, int Minute)
    {
        Combo->SetTime(std::floor(Combo->Time()) + (Hour * 60 + Minute) / 1440.0);
    }

    // The user picks a date in an unticked picker: a click opens its calendar (which ticks it),
    // the day chosen closes it.
    static void pickDate(TCheckDateEdit *Picker, const QDate &Date)
    {
        if (!Picker->isChecked()) {
            auto *field = Picker->findChild<QLineEdit *>();
            ASSERT_NE(field, nullptr);
            QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(8, field->height() / 2));
            ASSERT_TRUE(qrvltest::waitUntil([&] { return Picker->CalendarOpen(); }, 5000));
            ASSERT_TRUE(Picker->isChecked());
            Picker->calendarWidget()->window()->hide();
        }
        Picker->setDate(Date);
    }

    std::function<TDateTime()> savedClock;
};

} // namespace todoeditortest
