#pragma once

// The calendar's tests on a database of their own: a copy of the schema's new file opened as a
// TDatabase (so database alerts reach its windows), the settings reset and the default calendar
// made; events stored straight through the item model.

#include "tests/db/db_test_support.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace calendartest {

// Opens a copy of the schema's new file named Name in Dir as Db and resets the settings; a failure
// is reported by the caller's ASSERT_NO_FATAL_FAILURE.
inline void OpenDatabaseCopy(const QTemporaryDir &Dir, const QString &Name, std::unique_ptr<TDatabase> &Db)
{
    dbtest::PrepareQuietOpen();
    ASSERT_TRUE(Dir.isValid());
    const QString path = Dir.path() + QLatin1Char('/') + Name;
    ASSERT_TRUE(QFile::copy(dbtest::NewDatabaseTemplate(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Db = std::make_unique<TDatabase>();
    QString name = path;
    ASSERT_TRUE(Db->Open(name, QString()));
    ResetSettings();
}

struct CalendarDatabase
{
    // Opens the copy named Name; a failure is reported by the caller's ASSERT_NO_FATAL_FAILURE.
    void openDatabase(const QString &Name)
    {
        ASSERT_NO_FATAL_FAILURE(OpenDatabaseCopy(dir, Name, db));
        calendar = EnsureDefaultCalendar(*db, 0, false);
        ASSERT_GT(calendar, 0);
    }

    // Stores an event in the default calendar through Connection (the database's own when null).
    qint64 storeEvent(const QString &Title, TDateTime Start, TDateTime End, bool AllDay = false,
                      TDB *Connection = nullptr, bool Busy = false)
    {
        TTaskList list(Connection ? Connection : db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetidCalendar(calendar);
        event->SetAllDay(AllDay);
        event->SetStartTime(Start);
        event->SetEndTime(End);
        event->SetExclusive(Busy);
        event->Store(false);
        return event->idItem();
    }

    // A calendar stored under Account.
    qint32 makeCalendar(const QString &Name, qint32 Account = LocalCalendarAccount,
                        TCalendarType Type = ctTasks, bool ReadOnly = false)
    {
        TCalendarList list(db.get());
        TCalendar *made = list.AddNew();
        made->SetName(Name);
        made->SetidAccount(Account);
        if (Type != ctTasks)
            made->SetCalendarType(Type);
        made->SetReadOnly(ReadOnly);
        made->Store(false);
        return made->idCalendar();
    }
    // A one-hour event from Start stored in Calendar.
    qint64 eventIn(qint32 Calendar, const QString &Title, TDateTime Start)
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetidCalendar(Calendar);
        event->SetStartTime(Start);
        event->SetEndTime(Start + 1.0 / 24);
        event->Store(false);
        return event->idItem();
    }

    // A to-do of the default list; InSchedule shows it in the calendar.
    qint64 storeToDo(const QString &Title, TDateTime Start, TDateTime End, bool InSchedule)
    {
        TToDoList list(db.get(), false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(Title);
        todo->SetidList(EnsureDefaultToDoList(db.get(), 0, false));
        todo->SetStartTime(Start);
        todo->SetEndTime(End);
        todo->SetShowInSchedule(InSchedule);
        list.Store(false);
        return todo->idItem();
    }

    // A weekly series of Count one-hour dates from Start in the default calendar; the ids in time
    // order, head first.
    QList<qint64> weeklySeries(const QString &Title, TDateTime Start, int Count)
    {
        TTaskList list(db.get(), false);
        TTask *head = list.AddNew();
        head->SetTitle(Title);
        head->SetidCalendar(calendar);
        head->SetStartTime(Start);
        head->SetEndTime(Start + 1.0 / 24);
        TTaskRepeatInfo &rule = head->RepeatInfo();
        rule.SetStartDate(std::floor(Start));
        rule.Reset();
        rule.SetRepeatType(rtWeekly);
        rule.SetRepeatEndType(retOccurrence);
        rule.SetOccurCount(Count);
        rule.Store(*db, false);
        TTaskList rows(db.get(), false);
        rows.LoadSerie(head->idItem());
        QList<qint64> ids;
        for (int i = 0; i < rows.Count(); ++i)
            ids << rows.Get(i)->idItem();
        return ids;
    }

    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    qint32 calendar = 0;
};

} // namespace calendartest
