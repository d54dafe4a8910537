/*
 * Runs each test against process-wide settings and service tables, which are swapped on the way in
 * and put back on the way out. SetUp saves the settings, opens the database and then points the
 * services at this object's members, so calls made by the scheduler and the window end up in
 * sounds, panel and alerts. Tests add rows with addEvent before they start the scheduler, which
 * TearDown stops.
 */
#pragma once

// The reminders window over the program's scheduler on a real database of its own: the scheduler's
// services point at the test's database and record sounds and the status panel's count.

#include "modules/crossviews/reminder_form.h"
#include "modules/crossviews/reminder_services.h"

#include "tests/common/wait_until.h"
#include "tests/db/database_copy.h"
#include "tests/modules/crossviews/core/reminder_test_rows.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_services.h"

#include <QRect>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

class ReminderFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window's settings as a first start has them; put back when the test ends.
        savedSettings = {Settings::Options.RemShowItemMode, Settings::Options.RemAlwaysOnTop,
                         Settings::MainForm.Reminder, Settings::MainForm.ReminderMaximized};
        Settings::Options.RemShowItemMode = false;
        Settings::Options.RemAlwaysOnTop = false;
        Settings::MainForm.Reminder = QRect();
        Settings::MainForm.ReminderMaximized = false;
        // A failure here leaves SetUp at once, yet TearDown still runs, so the settings must
        // already be saved by now.
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("remform.qrvl"), db));
        ItemUserRights() = {};
        RemSched::TReminderSchedulerServices &s = RemSched::ReminderSchedulerServices();
        s = {};
        // The lambda reads db at each call and holds this, so it must be cleared before the
        // fixture goes.
        s.MainDatabase = [this] { return static_cast<TDB *>(db.get()); };
        s.ItemTypeEnabled = [](int) { return true; };
        s.PlaySound = [this](const QString &File) { sounds << File; };
        s.FileExists = [](const QString &) { return false; };
        InstallReminderWindow();
        ReminderServices() = {};
        ReminderServices().SetReminderPanel = [this](int Count) { panel = Count; };
        ReminderServices().Alert = [this](QWidget *) { ++alerts; };
        db->ExecSQLStrings(
            1,
            QStringLiteral("insert into Calendars (idCalendar,idAccount,ReadAccess,WriteAccess,"
                           "idEditor,Name) values(1,1,-1,-1,1,'Home');"),
            false, false);
    }
    void TearDown() override
    {
        // Stopped first, while the services and the database behind them still exist.
        RemSched::ReminderScheduler().StopReminders();
        RemSched::ReminderSchedulerServices() = {};
        ReminderServices() = {};
        db.reset();
        Settings::Options.RemShowItemMode = savedSettings.showItemMode;
        Settings::Options.RemAlwaysOnTop = savedSettings.alwaysOnTop;
        Settings::MainForm.Reminder = savedSettings.rect;
        Settings::MainForm.ReminderMaximized = savedSettings.maximized;
    }

    // An event from Start to End with a reminder due at Show.
    void addEvent(qint64 Id, const QString &Title, TDateTime Start, TDateTime End, TDateTime Show)
    {
        remtest::AddEventRow(*db, Id, Title, Start, End);
        // The reminder's id is derived from the event's: event 2 gets reminder 100002, the number
        // to pass to userRow.
        remtest::AddReminderRow(*db, {Id + 100000, Id, Show});
    }
    std::pair<int, TDateTime> userRow(qint64 idReminder) { return remtest::UserRow(*db, idReminder); }

    // Declared before db so that it is destroyed after it, and the folder outlives the open
    // database.
    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    QStringList sounds;
    // Stays -1 until the first call, which tells a reported count of 0 from no report.
    int panel = -1;
    int alerts = 0;
    // SetUp fills this by position, so the order of the members must match its list; swapped bools
    // would still compile.
    struct
    {
        bool showItemMode = false, alwaysOnTop = false;
        QRect rect;
        bool maximized = false;
    } savedSettings;
};
