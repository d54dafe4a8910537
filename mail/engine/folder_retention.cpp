#include "mail/engine/folder_retention.h"

#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"

#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QDateTime>

namespace {

// 1900-01-01: a message without a receive time is stored with 0 (1899-12-30).
constexpr TDateTime Year1900 = 2.0;

// The age test with the two dates as parameters First and First + 1: stored dates are UTC, so the
// cut-off is one UTC moment bound as a parameter, never pasted into the text.
QString ageCondition(int First)
{
    return QStringLiteral("(Received>:P%1 and Received<:P%2 or Received<:P%1 and Created<:P%2)")
        .arg(First)
        .arg(First + 1);
}

// Runs Statement with the folder numbers Ids, then the two dates; the number of rows changed.
int runForFolder(TDB &DB, const QString &Statement, std::initializer_list<qint32> Ids, TDateTime CutOff)
{
    int changed = 0;
    DB.StartTransaction(1);
    try {
        TSQL *sql = DB.PrepareWriteSQL(1, Statement);
        int p = 0;
        for (qint32 id : Ids)
            sql->Params()[p++].SetAsInteger(id);
        sql->Params()[p++].SetAsDateTime(Year1900);
        sql->Params()[p].SetAsDateTime(CutOff);
        sql->ExecQuery();
        changed = sql->RowsAffected();
        DB.CommitTransaction(1);
    } catch (...) {
        DB.RollbackTransaction(1);
        throw;
    }
    return changed;
}

} // namespace

TFolderRetentionHooks &FolderRetentionHooks()
{
    static TFolderRetentionHooks hooks;
    return hooks;
}

void ApplyFolderRetention(TDB &MainDB)
{
    ApplyFolderRetention(MainDB, qrvl::QDateTimeToDateTime(QDateTime::currentDateTimeUtc()));
}

void ApplyFolderRetention(TDB &MainDB, TDateTime NowUTC)
{
    if (!MainDB.Connected())
        return;
    if (auto *main = dynamic_cast<TDatabase *>(&MainDB); main && main->Locked())
        return;
    const TFolderRetentionHooks &hooks = FolderRetentionHooks();
    std::unique_ptr<TDB> db = CloneDBConnection(MainDB);
    TMailAccountList accounts(db.get());
    accounts.LoadAll();
    accounts.LoadFolders();
    const QString move =
        QStringLiteral("update MessageView set idFolder=:P0 where idFolder=:P1 and ") + ageCondition(2);
    const QString remove =
        QStringLiteral("delete from MessageView where idFolder=:P0 and ") + ageCondition(1);
    for (int a = 0; a < accounts.Count(); ++a) {
        TMailAccount *account = accounts.Get(a);
        TMailFolderList &folders = account->Folders();
        for (int f = 0; f < folders.Count(); ++f) {
            TMailFolder *folder = folders.Get(f);
            const int days = folder->DeleteDays();
            if (days <= 0)
                continue;
            const qint32 id = qint32(folder->idItem());
            const TDateTime cutOff = NowUTC - days;
            if (folder->AutoArchive() || folder->FolderType() != mftDeletedItems) {
                const qint32 target =
                    account->GetSpecialFolders(folder->AutoArchive() ? mftArchive : mftDeletedItems);
                // A folder that would move its messages onto itself (the Archive archiving) has
                // nothing to move.
                if (target == 0 || target == id)
                    continue;
                if (runForFolder(*db, move, {target, id}, cutOff) > 0) {
                    if (hooks.QueueSyncFolder) {
                        hooks.QueueSyncFolder(id);
                        hooks.QueueSyncFolder(target);
                    }
                    if (hooks.MailFolderChanged)
                        hooks.MailFolderChanged(id, target);
                }
            } else if (runForFolder(*db, remove, {id}, cutOff) > 0) {
                if (hooks.QueueSyncFolder)
                    hooks.QueueSyncFolder(id);
                if (hooks.MailFolderChanged)
                    hooks.MailFolderChanged(0, id);
            }
        }
    }
}
