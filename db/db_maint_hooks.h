#pragma once

// Binds the maintenance routines to the database object: the upgrade ladder, the validation with
// repair and the restore of a backup file that opening a database calls through DatabaseHooks,
// and the ladder's view of a connection.
//
// Threading: the user-interface thread.

#include "db/db_backup.h"
#include "db/db_upgrade.h"

class TDB;
class TDatabase;

// The ladder on a TDB: scripts through its script runner on write transaction 1.
class TDBUpgradeTarget : public TUpgradeTarget
{
public:
    explicit TDBUpgradeTarget(TDB &Db) : FDb(Db) {}
    int UserID() override;
    void ExecSQLStrings(const QString &Script, bool NoShowError) override;
    QList<QStringList> ReadRows(const QString &Select) override;
    void Grant(const QString &UserName, bool EditCategory, bool EditContField, bool EditNoteIcon) override;
    void RewriteRows(const QString &Select, const QString &Update,
                     const std::function<TRowTexts(const QByteArray &Blob, bool IsNull)> &Texts) override;

private:
    TDB &FDb;
};

// Where the service manager finds Db's file, with the login of its connection.
TServiceTarget ServiceTargetOf(const TDB &Db);

// Fills DatabaseHooks.UpgradeDatabase, .CheckError and .RunRestore.
void InstallDatabaseMaintenance();
