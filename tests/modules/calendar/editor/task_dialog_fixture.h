#pragma once

// The event editor on a database of its own (a copy of the schema's new file, the default calendar
// made, the settings reset), with the main window's item-window registry kept in a map so the
// entry functions find open editors. Editors free themselves on close; the fixture closes what is
// left at the end.

#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/editor/task_dialog.h"
#include "tests/modules/calendar/calendar_database.h"
#include "tests/modules/calendar/editor/editor_test_windows.h"
#include "tests/modules/calendar/editor/event_editor_windows.h"
#include "tests/common/wait_until.h"
#include "tests/db/db_test_support.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "ui/common/main_window_services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace editortest {

class TaskDialogTest : public ::testing::Test, public calendartest::CalendarDatabase
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openDatabase(QStringLiteral("events.qrvl")));
        MainWindowServices() = {};
        MainWindowServices().Database = [this] { return static_cast<TDB *>(db.get()); };
        InstallItemWindowRegistry(windows);
    }
    void TearDown() override
    {
        freeEditors();
        QApplication::processEvents();
        MainWindowServices() = {};
        // The fakes a test put in for other windows must not reach the next test.
        CalendarServices() = {};
        ResetSettings();
        db.reset();
    }

    // Stores an event in the default calendar.
    qint64 storeEvent(const QString &Title, TDateTime Start, TDateTime End, bool AllDay = false,
                      bool Busy = false)
    {
        return CalendarDatabase::storeEvent(Title, Start, End, AllDay, nullptr, Busy);
    }

    // Closes every editor without a question. An editor takes its own pop-ups (top-level widgets)
    // with it: the editors are held by guarded pointers before any goes.
    static void freeEditors() { FreeEventEditors(); }

    // The non-modal editor of a stored event (or of a new one for id 0), loaded.
    TTaskDialog *openEditor(qint64 id, bool EditSeries = true)
    {
        ShowTaskEditor(id, nullptr, EditSeries, false, 0);
        const QList<TTaskDialog *> editors = openEditors();
        return editors.isEmpty() ? nullptr : editors.last();
    }

    // The open editors, newest last.
    static QList<TTaskDialog *> openEditors() { return OpenEventEditors(); }

    // A date-time from its parts, in the program's day numbers.
    static TDateTime at(int Y, int M, int D, int h = 0, int m = 0)
    {
        return qrvl::QDateTimeToDateTime(QDateTime(QDate(Y, M, D), QTime(h, m)));
    }

    QMap<qint64, QPointer<QWidget>> windows;
};

} // namespace editortest
