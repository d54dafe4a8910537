#pragma once

// The calendar's tests on a database of their own: a copy of the schema's new file opened as a
// TDatabase (so database alerts reach its windows), the settings reset and the default calendar
// made; events stored straight through the item model.

#include "tests/db/db_test_support.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace calendartest {

struct CalendarDatabase
{
    // Opens the copy named Name; a failure is reported by the caller's ASSERT_NO_FATAL_FAILURE.
    void openDatabase(const QString &Name)
    {
        dbtest::PrepareQuietOpen();
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.path() + QLatin1Char('/') + Name;
        ASSERT_TRUE(QFile::copy(dbtest::NewDatabaseTemplate(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        db = std::make_unique<TDatabase>();
        QString name = path;
        ASSERT_TRUE(db->Open(name, QString()));
        ResetSettings();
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

    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    qint32 calendar = 0;
};

} // namespace calendartest
