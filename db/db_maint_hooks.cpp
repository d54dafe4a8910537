#include "db/db_maint_hooks.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/db_users.h"
#include "db/engine/ib_error.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QCoreApplication>

namespace {

enum : int { txtCheckingDatabase = 2617 };

} // namespace

int TDBUpgradeTarget::UserID()
{
    return FDb.UserID();
}

void TDBUpgradeTarget::ExecSQLStrings(const QString &Script, bool NoShowError)
{
    FDb.ExecSQLStrings(1, Script, false, NoShowError);
}

QList<QStringList> TDBUpgradeTarget::ReadRows(const QString &Select)
{
    TSQL *q = FDb.ExecReadSQL(Select);
    QList<QStringList> rows;
    for (; !q->Eof(); q->Next()) {
        QStringList row;
        for (int i = 0; i < q->FieldCount(); ++i)
            row << q->Fields(i).AsString();
        rows << row;
    }
    q->Close();
    return rows;
}

void TDBUpgradeTarget::Grant(const QString &UserName, bool EditCategory, bool EditContField,
                             bool EditNoteIcon)
{
    const QStringList statements = GrantStatements(UserName, EditCategory, EditContField, EditNoteIcon);
    const int scriptLines = static_cast<int>(GrantScript().size());
    FDb.StartTransaction(1);
    try {
        for (int i = 0; i < statements.size(); ++i) {
            try {
                FDb.ExecWriteSQL(1, statements[i], true);
            } catch (const EIBError &) {
                // A line naming an object an older schema lacks fails alone; the edit rights must not.
                if (i >= scriptLines)
                    throw;
            }
        }
        FDb.CommitTransaction(1);
    } catch (...) {
        FDb.RollbackTransaction(1);
        throw;
    }
}

void TDBUpgradeTarget::RewriteRows(const QString &Select, const QString &Update,
                                   const std::function<TRowTexts(const QByteArray &Blob, bool IsNull)> &Texts)
{
    // Through the connection's statements, so that the texts are enciphered as every store does.
    TSQL *q = FDb.PrepareReadSQL(Select);
    FDb.StartTransaction(1);
    try {
        TSQL *u = FDb.PrepareWriteSQL(1, Update);
        for (q->ExecQuery(); !q->Eof(); q->Next()) {
            const TRowTexts texts = Texts(q->Fields(1).AsRawByteString(), q->Fields(1).IsNull());
            if (!texts)
                continue;
            SetRewriteParams(*u, *texts, q->Fields(0).AsInt64());
            u->ExecQuery();
        }
        q->Close();
        FDb.CommitTransaction(1);
    } catch (...) {
        q->Close();
        if (FDb.InTransaction(1))
            FDb.RollbackTransaction(1);
        throw;
    }
}

TServiceTarget ServiceTargetOf(const TDB &Db)
{
    // The service manager knows the login parameters only.
    QStringList login;
    for (const QString &p : Db.DBParams()) {
        const QString name = p.section(QLatin1Char('='), 0, 0).trimmed();
        if (name.compare(QLatin1String("user_name"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
            login << p;
    }
    return {GetDBServerName(Db.DatabaseName()), GetDBFilePart(Db.DatabaseName()), login};
}

void InstallDatabaseMaintenance()
{
    DatabaseHooks.UpgradeDatabase = [](TDatabase &Db, int &Version) {
        TDBUpgradeTarget target(Db);
        return UpgradeDatabase(target, Version);
    };
    DatabaseHooks.CheckError = [](TDatabase &Db) {
        // Validation and repair need the file to themselves; one in use by others is left alone.
        if (Db.OtherAttachmentCount() > 0)
            return false;
        const TServiceTarget target = ServiceTargetOf(Db);
        // A running backup reads the file the repair may replace: let it end first.
        const TMaintConnection connection{[&Db] {
                                              Db.WaitForBackup();
                                              Db.CloseDataBase();
                                          },
                                          [&Db] { Db.OpenDataBase(); },
                                          {},
                                          [&Db](bool Locked) { Db.SetLocked(Locked); }};
        const TMaintCallbacks callbacks{[] { QCoreApplication::processEvents(); },
                                        {},
                                        [](bool Open) {
                                            if (Open)
                                                OpenStatusWithText(LangText(txtCheckingDatabase), QString(),
                                                                   false);
                                            else
                                                CloseStatus();
                                        }};
        return CheckError(target, target.FilePart, connection, callbacks, [&Db](int TextNo) {
            return Db.ShowOpenMessage(LangText(TextNo), LangText(82), omYesNo) == omaYes;
        });
    };
    DatabaseHooks.RunRestore = [](const QString &FileName, const QString &Target) {
        return RunRestore(
            FileName, GetDBServerName(Target), GetDBFilePart(Target),
            {QStringLiteral("user_name=") + DBLoginUser, QStringLiteral("password=") + DBLoginPassword}, {});
    };
}
