#include "db/db_password_change.h"

#include "app/core/ansi.h"
#include "db/column_cipher.h"
#include "db/db_connection.h"
#include "db/db_password.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QBuffer>

namespace {

const char *const UpdateTriggers[] = {"ATTACHMENTS_BU0", "CONTACTS_BU0",  "GROUPS_BU0",      "NOTES_BU0",
                                      "NOTETABS_BU0",    "NOTETREES_BU0", "PASSENTRIES_BU0", "PASSGROUPS_BU0",
                                      "REMINDERS_BU0",   "TASKS_BU0",     "TODOS_BU0",       "TODOLISTS_BU0"};

bool IsCancelled(const TPasswordChangeHooks &Hooks)
{
    return Hooks.Cancelled && Hooks.Cancelled();
}

// Clears the exemptions on every way out.
struct TNoCryptScope
{
    TDB &Db;
    TNoCryptScope(TDB &D, quint32 Positions) : Db(D)
    {
        Db.SetReadNoCryptParams(Positions);
        Db.SetWriteNoCryptParams(Positions);
    }
    ~TNoCryptScope()
    {
        Db.SetReadNoCryptParams(0);
        Db.SetWriteNoCryptParams(0);
    }
};

void ReencryptTable(TDB &Db, const TReencryptTable &Table, const TPasswordChangeHooks &Hooks)
{
    if (IsCancelled(Hooks))
        return;
    const TReencryptStatements s = ReencryptStatements(Table);
    const TNoCryptScope exempt(Db, s.NoCryptPositions);
    TSQL *read = Db.PrepareReadSQL(s.Select);
    read->ExecQuery();
    if (read->Eof()) {
        read->Close();
        return;
    }
    TSQL *write = Db.PrepareWriteSQL(1, s.Update);
    const int count = write->Params().Count();
    try {
        while (!read->Eof()) {
            for (int i = 0; i < count; ++i) {
                TIBXSQLVAR &column = read->Fields(i);
                TIBXSQLVAR &param = write->Params()[i];
                if (column.IsNull()) {
                    param.SetIsNull(true);
                    continue;
                }
                switch (column.SQLType()) {
                case EngineType::Text:
                case EngineType::Varying:
                    // Deciphered by the read side, enciphered again by the write side.
                    param.SetAsRawByteString(column.AsRawByteString());
                    break;
                case EngineType::Blob: {
                    QBuffer content;
                    content.open(QIODevice::ReadWrite);
                    column.SaveToStream(content);
                    content.seek(0);
                    param.LoadFromStream(content);
                    break;
                }
                default:
                    param.SetAsVariant(column.AsVariant());
                }
            }
            write->ExecQuery();
            read->Next();
            if (IsCancelled(Hooks))
                break;
        }
    } catch (...) {
        read->Close();
        throw;
    }
    read->Close();
    if (Hooks.Step)
        Hooks.Step();
}

} // namespace

void SetUpdateTriggersActive(TDB &Db, bool Active)
{
    Db.StartTransaction(1);
    try {
        for (const char *name : UpdateTriggers)
            Db.ExecWriteSQL(
                1,
                QStringLiteral("ALTER TRIGGER %1 %2")
                    .arg(QLatin1String(name), Active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")),
                true);
        Db.CommitTransaction(1);
    } catch (...) {
        Db.RollbackTransaction(1);
        throw;
    }
}

void ChangePassword(TDB &Db, const QString &NewPassword, int NewCryptoAlg, const TPasswordChangeHooks &Hooks)
{
    const QByteArray oldPassword = Db.Password();
    const int oldCryptoAlg = Db.CryptoAlg();
    const QByteArray newPassword = ToAnsi(NewPassword);
    if (Hooks.SetLocked)
        Hooks.SetLocked(true);
    struct TUnlock
    {
        const TPasswordChangeHooks &H;
        ~TUnlock()
        {
            if (H.SetLocked)
                H.SetLocked(false);
        }
    } unlock{Hooks};

    SetUpdateTriggersActive(Db, false);
    bool committed = false;
    try {
        Db.SetWriteCrypto(newPassword.isEmpty() ? nullptr : CreateDBCipher(NewCryptoAlg, newPassword));
        Db.StartTransaction(1);
        for (const TReencryptTable &t : ReencryptTables())
            ReencryptTable(Db, t, Hooks);
        if (!IsCancelled(Hooks)) {
            // The digest goes as a parameter so that it never appears in a statement text (and so in
            // no log).
            TSQL *update =
                Db.PrepareWriteSQL(1, QStringLiteral("update DBParams set PasswordHash=:P0,CryptoAlg=:P1"));
            update->Params()[0].SetAsInt64(PasswordHash(NewPassword));
            update->Params()[1].SetAsInteger(NewCryptoAlg);
            update->ExecQuery();
            Db.CommitTransaction(1);
            committed = true;
            Db.SetPassword(newPassword, NewCryptoAlg);
        }
    } catch (...) {
        if (Db.InTransaction(1))
            Db.RollbackTransaction(1);
        Db.SetPassword(oldPassword, oldCryptoAlg);
        SetUpdateTriggersActive(Db, true);
        throw;
    }
    if (!committed) {
        Db.RollbackTransaction(1);
        Db.SetPassword(oldPassword, oldCryptoAlg);
    }
    SetUpdateTriggersActive(Db, true);
    if (committed && Hooks.Rebuild)
        Hooks.Rebuild();
}
