#include "db/db_password_change.h"

#include "app/core/ansi.h"
#include "db/column_cipher.h"
#include "db/db_connection.h"
#include "db/db_password.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QBuffer>
#include <QSet>

namespace {

// Whether a trigger of the engine's type code runs on update: up to three actions of two bits each
// (1 insert, 2 update, 3 delete) above the before/after bit.
bool FiresOnUpdate(int TriggerType)
{
    for (int slot = 1; slot <= 3; ++slot)
        if ((((TriggerType + 1) >> (slot * 2 - 1)) & 3) == 2)
            return true;
    return false;
}

// Trigger names come from the system tables; quoted, so that any name is taken as it is.
QString QuotedName(const QString &Name)
{
    return QLatin1Char('"') + QString(Name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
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
    if (Hooks.IsCancelled())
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
            if (Hooks.IsCancelled())
                break;
        }
    } catch (...) {
        read->Close();
        throw;
    }
    read->Close();
    Hooks.NextStep();
}

} // namespace

QStringList ActiveUpdateTriggers(TDB &Db)
{
    QSet<QString> tables;
    for (const TReencryptTable &t : ReencryptTables())
        tables.insert(QString::fromLatin1(t.Table).toUpper());
    QStringList names;
    TSQL *q = Db.ExecReadSQL(QStringLiteral(
        "select trim(RDB$TRIGGER_NAME),RDB$TRIGGER_TYPE,trim(RDB$RELATION_NAME) from RDB$TRIGGERS "
        "where coalesce(RDB$SYSTEM_FLAG,0)=0 and coalesce(RDB$TRIGGER_INACTIVE,0)=0 and "
        "RDB$RELATION_NAME is not null order by 1 /*$NoCr*/"));
    try {
        for (; !q->Eof(); q->Next())
            if (tables.contains(q->Fields(2).AsString()) && FiresOnUpdate(q->Fields(1).AsInteger()))
                names << q->Fields(0).AsString();
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return names;
}

void SetTriggersActive(TDB &Db, const QStringList &Triggers, bool Active)
{
    TWriteTransaction tr(Db, 1);
    for (const QString &name : Triggers)
        Db.ExecWriteSQL(
            1,
            QStringLiteral("ALTER TRIGGER %1 %2")
                .arg(QuotedName(name), Active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")),
            true);
    tr.Commit();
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

    // Nothing that reacts to a change may run: the values stay the same, only their stored bytes
    // change. A history trigger would keep a copy of every old value in its old form, out of reach
    // of this change's reads, which do not see the rows its own transaction writes.
    const QStringList triggers = ActiveUpdateTriggers(Db);
    SetTriggersActive(Db, triggers, false);
    bool committed = false;
    try {
        Db.SetWriteCrypto(newPassword.isEmpty() ? nullptr : CreateDBCipher(NewCryptoAlg, newPassword));
        Db.StartTransaction(1);
        for (const TReencryptTable &t : ReencryptTables())
            ReencryptTable(Db, t, Hooks);
        if (!Hooks.IsCancelled()) {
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
        SetTriggersActive(Db, triggers, true);
        throw;
    }
    if (!committed) {
        Db.RollbackTransaction(1);
        Db.SetPassword(oldPassword, oldCryptoAlg);
    }
    SetTriggersActive(Db, triggers, true);
    if (committed && Hooks.Rebuild)
        Hooks.Rebuild();
}
