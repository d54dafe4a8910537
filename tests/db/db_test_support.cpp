/*
 * Creates, opens and scripts database files for the tests. TempDatabase makes a file through TDB
 * and leaves it closed, OpenDB attaches to such a path, and NewDatabaseTemplate hands out one file
 * made by TDatabase. PrepareQuietOpen writes global settings, so it has to run before the open it
 * is meant for. RunIsql works on the same files from a separate process.
 */
#include "tests/db/db_test_support.h"

#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "tests/db/engine/engine_test_support.h"
#include "db/engine/ib_database.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace dbtest {

QString EngineRoot()
{
    return enginetest::EngineRoot();
}

TempDatabase::TempDatabase(const QString &Ddl)
{
    m_path = m_dir.path() + QStringLiteral("/test.qrvl");
    TDB db;
    db.DB().SetDatabaseName(m_path);
    db.DB().SetParams({QStringLiteral("USER 'SYSDBA' PAGE_SIZE 4096")});
    db.DB().CreateDatabase();
    if (!Ddl.isEmpty())
        db.ExecSQLStrings(1, Ddl, false, false);
    db.CloseDataBase();
}

std::unique_ptr<TDB> OpenDB(const QString &Path, const QByteArray &Password, int CryptoAlg)
{
    auto db = std::make_unique<TDB>();
    db->SetDBParams({QStringLiteral("user_name=SYSDBA")});
    db->Open(Path);
    db->SetPassword(Password, CryptoAlg);
    return db;
}

QString NewDatabaseTemplate()
{
    static QTemporaryDir dir;
    // Static initialisation runs this lambda on the first call; later calls return the same path,
    // and dir keeps the folder until the program ends.
    static const QString path = [] {
        const QString name = dir.path() + QStringLiteral("/template.qrvl");
        TDatabase db;
        db.CreateDatabase(name);
        return name;
    }();
    return path;
}

void PrepareQuietOpen()
{
    ProgramVersionText = QStringLiteral("12.1.0");
    Settings::Options.DBSameUserWarning = false;
    Settings::Files.FileClosed = true;
    Settings::Backup.Error = false;
    DatabaseHooks = {};
}

QString RunIsql(const QString &Path, const QString &Script)
{
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), EngineRoot());
    isql.setProcessEnvironment(env);
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), Path});
    isql.write(Script.toUtf8());
    // End of input is what makes isql finish; without it the wait below would run to its 120
    // second limit.
    isql.closeWriteChannel();
    isql.waitForFinished(120000);
    return QString::fromUtf8(isql.readAllStandardOutput()) + QString::fromUtf8(isql.readAllStandardError());
}

} // namespace dbtest
