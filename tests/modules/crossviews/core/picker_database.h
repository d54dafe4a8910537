#pragma once

// The restore-target pickers' tests start from a fresh copy of a new database and store the
// containers they choose between.

#include "tests/db/database_copy.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "items/modules/calendar_list.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class PickerDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("pickers.fdb"), db));
    }
    void TearDown() override
    {
        db.reset();
        ResetSettings();
    }
    qint32 calendar(qint32 Account, const QString &Name, bool ReadOnly = false)
    {
        TCalendarList list(db.get());
        list.LoadAll();
        TCalendar *c = list.AddNew();
        c->SetidAccount(Account);
        c->SetName(Name);
        c->SetReadOnly(ReadOnly);
        c->Store(false);
        return c->idCalendar();
    }

    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
};
