#pragma once

// The event editor on a database of its own (a copy of the schema's new file, the default calendar
// made, the settings reset), with the main window's item-window registry kept in a map so the
// entry functions find open editors. Editors free themselves on close; the fixture closes what is
// left at the end.

#include "modules/calendar/editor/task_dialog.h"
#include "tests/common/wait_until.h"
#include "tests/db/db_test_support.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "ui/common/main_window_services.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace editortest {

class TaskDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dbtest::PrepareQuietOpen();
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.path() + QStringLiteral("/events.qrvl");
        ASSERT_TRUE(QFile::copy(dbtest::NewDatabaseTemplate(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        db = std::make_unique<TDatabase>();
        QString name = path;
        ASSERT_TRUE(db->Open(name, QString()));
        ResetSettings();
        calendar = EnsureDefaultCalendar(*db, 0, false);
        ASSERT_GT(calendar, 0);
        MainWindowServices() = {};
        MainWindowServices().Database = [this] { return static_cast<TDB *>(db.get()); };
        MainWindowServices().AddItemWindow = [this](qint64 id, QWidget *form) { windows.insert(id, form); };
        MainWindowServices().DeleteItemWindow = [this](QWidget *form) {
            for (auto it = windows.begin(); it != windows.end();)
                it = it.value() == form ? windows.erase(it) : std::next(it);
        };
        MainWindowServices().FindItemWindow = [this](qint64 id) -> QWidget * { return windows.value(id); };
    }
    void TearDown() override
    {
        // An editor takes its own pop-ups with it: hold the editors by guarded pointers first.
        QList<QPointer<TTaskDialog>> left;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<TTaskDialog *>(w))
                left << dialog;
        for (const QPointer<TTaskDialog> &dialog : left)
            if (dialog) {
                dialog->SetModalResult(TTaskDialog::mrOK); // no question on the way out
                delete dialog.data();
            }
        QApplication::processEvents();
        MainWindowServices() = {};
        ResetSettings();
        db.reset();
    }

    // Stores an event in the default calendar.
    qint64 storeEvent(const QString &Title, TDateTime Start, TDateTime End, bool AllDay = false,
                      bool Busy = false)
    {
        TTaskList list(db.get(), false);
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

    // The open editors, newest last.
    static QList<TTaskDialog *> openEditors()
    {
        QList<TTaskDialog *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<TTaskDialog *>(w); dialog && dialog->isVisible())
                found << dialog;
        return found;
    }

    // A date-time from its parts, in the program's day numbers.
    static TDateTime at(int Y, int M, int D, int h = 0, int m = 0)
    {
        return qrvl::QDateTimeToDateTime(QDateTime(QDate(Y, M, D), QTime(h, m)));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TDatabase> db;
    qint32 calendar = 0;
    QMap<qint64, QPointer<QWidget>> windows;
};

} // namespace editortest
