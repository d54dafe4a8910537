#pragma once

// The editor's period, reminder and recurrence controls driven through the real window: events
// stored with reminders or a rule, the window opened on them, and the user's choices in the
// controls (a date picked, a time chosen, a list entry picked) sent as their signals arrive.

#include "tests/modules/calendar/editor/task_dialog_fixture.h"

#include "app/core/datetime.h"
#include "items/modules/event_series.h"
#include "items/modules/reminders.h"
#include "ui/common/time_combo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QDateEdit>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

// Failures show the date and time, not the object's bytes.
inline void PrintTo(const QDateTime &Value, std::ostream *Out)
{
    *Out << Value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

namespace editortest {

class ControlsTest : public TaskDialogTest
{
protected:
    TTaskDialog *open(qint64 id, bool EditSeries = true) { return openEditor(id, EditSeries); }

    // Stores an event with reminders at the given times (list order) and returns its id.
    qint64 storeWithReminders(const QString &Title, TDateTime Start, TDateTime End, bool AllDay,
                              const QList<TDateTime> &Reminders)
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetidCalendar(calendar);
        event->SetAllDay(AllDay);
        event->SetStartTime(Start);
        event->SetEndTime(End);
        for (const TDateTime time : Reminders)
            event->Reminders().AddNew()->SetTime(time);
        event->Store(false);
        return event->idItem();
    }

    // Stores a series head from Start to End whose rule Shape sets up (its start date is Start's).
    qint64 storeSeries(TDateTime Start, TDateTime End, const std::function<void(TRepeatInfo &)> &Shape)
    {
        TTaskList list(db.get(), false);
        TTask *head = list.AddNew();
        head->SetTitle(QStringLiteral("series"));
        head->SetidCalendar(calendar);
        head->SetStartTime(Start);
        head->SetEndTime(End);
        TTaskRepeatInfo &rule = head->RepeatInfo();
        rule.SetStartDate(std::floor(Start));
        Shape(rule);
        rule.Store(*db, false);
        return head->idItem();
    }

    // The user's pick of a list entry: the combo shows it and reports it as activated.
    static void pick(QComboBox *Combo, int Index)
    {
        Combo->setCurrentIndex(Index);
        emit Combo->activated(Index);
    }

    // Texts compared as such, so a failure shows them.
    static std::string str(const QString &Text) { return Text.toStdString(); }

    static TDateTime timeOfDay(int h, int m) { return qrvl::EncodeTime(h, m); }

    // What the four period fields show, as date-times (the time fields' time of day only).
    static QDateTime shownStart(const TTaskDialog *d)
    {
        return QDateTime(d->DateDTP->date(), qrvl::TimeOf(d->TimeDTP->Time()));
    }
    static QDateTime shownEnd(const TTaskDialog *d)
    {
        return QDateTime(d->EndDateDTP->date(), qrvl::TimeOf(d->EndTimeDTP->Time()));
    }
    static QDateTime qdt(int Y, int M, int D, int h = 0, int m = 0)
    {
        return QDateTime(QDate(Y, M, D), QTime(h, m));
    }
};

} // namespace editortest
