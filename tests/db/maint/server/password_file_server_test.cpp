// The password change of a database on a server: the engine's server makes the copies, the
// connection goes on in the new file, and no copy with the old form stays beside it.

#include "app/start/settings.h"
#include "db/column_cipher.h"
#include "db/db_connection.h"
#include "db/db_password_file.h"
#include "db/engine/ib_database.h"
#include "tests/common/file_bytes.h"
#include "tests/common/shared_server_database.h"

#include <gtest/gtest.h>

#include <QFile>

using schematest::FirebirdRoot;

TEST(ServerPasswordFile, TheConnectionMovesToTheNewFileWhichHoldsNoOldText)
{
    qrvltest::SharedServerDatabase shared;
    ASSERT_TRUE(shared.error().isEmpty()) << shared.error().toStdString();
    Settings::Backup.FolderType = 0;
    Settings::Backup.Error = false;
    Settings::Sync.FullLogs = false;
    const QString text = "Quoll on the server 9101";
    shared.adminExec({"insert into Contacts (idContact, idAccount, ReadAccess, WriteAccess, Subject) values "
                      "(31, 1, -1, -1, '" +
                      text + "')"},
                     {});
    ASSERT_EQ(qrvltest::textsInFile(shared.path(), {text}).size(), 1) << "plain at first";

    TDB db;
    db.SetDBParams({"user_name=SYSDBA", "password=" + FirebirdRoot::serverPassword()});
    db.Open(shared.remoteName());
    const TMaintConnection connection{[&] { db.CloseDataBase(); },
                                      [&] { db.OpenDataBase(); },
                                      [&](const QString &Name) { db.DB().SetDatabaseName(Name); },
                                      {}};
    ASSERT_TRUE(ChangeDatabasePassword(db, "Srv-Pw-1", craRijndael_256, {}, connection));
    const QString rebuilt = RebuiltFileName(shared.path());
    EXPECT_EQ(db.DatabaseName(), shared.serverName() + ':' + rebuilt);
    EXPECT_EQ(db.ReadFieldAsString("select Subject from Contacts where idContact=31"), text);
    db.Close();

    TDB check;
    check.SetDBParams({"user_name=SYSDBA", "password=" + FirebirdRoot::serverPassword()});
    check.Open(shared.serverName() + ':' + rebuilt);
    check.SetPassword("Srv-Pw-1", craRijndael_256);
    EXPECT_EQ(check.ReadFieldAsString("select Subject from Contacts where idContact=31"), text);
    EXPECT_EQ(check.ReadFieldAsInt64("select PasswordHash from DBParams"), PasswordHash("Srv-Pw-1"));
    check.Close();
    // The server shares this machine's disk here, so its files can be read directly.
    EXPECT_TRUE(qrvltest::textsInFile(rebuilt, {text}).isEmpty());
    EXPECT_FALSE(QFile::exists(PasswordWorkFileName(shared.path()))) << "the work copy was dropped";
}
