#pragma once

// A window test's own database: a copy of the schema's new file in a temporary folder, opened as
// a TDatabase (so its alerts reach the windows), with the settings reset and no sync logs left in
// the working folder.

#include "tests/db/db_test_support.h"

#include "app/start/settings.h"
#include "db/database.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace dbtest {

// Opens the copy named Name in Dir into Db; a failure is reported by the caller's
// ASSERT_NO_FATAL_FAILURE.
inline void OpenNewDatabaseCopy(const QTemporaryDir &Dir, const QString &Name, std::unique_ptr<TDatabase> &Db)
{
    PrepareQuietOpen();
    ASSERT_TRUE(Dir.isValid());
    const QString path = Dir.path() + QLatin1Char('/') + Name;
    ASSERT_TRUE(QFile::copy(NewDatabaseTemplate(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Db = std::make_unique<TDatabase>();
    QString name = path;
    ASSERT_TRUE(Db->Open(name, QString()));
    ResetSettings();
    Settings::Sync.FullLogs = false;
}

} // namespace dbtest
