// The order rows of the items a user arranged by hand: one row per user, parent and item.

#include "items/core/item.h"
#include "items/core/item_list.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <vector>

// Members limits the work to the ids it holds as decimal strings; null means no limit. Stored rows
// whose item is not in this list are ignored.
void TQRVLItemList::LoadItemIndexes(qint64 idParent, const QStringList *Members)
{
    TSQL *sql =
        DB()->PrepareReadSQL(QStringLiteral("select idItem,ItemIndex from IndexView where idParent=:P0"));
    sql->Params()[0].SetAsInt64(idParent);
    sql->ExecQuery();
    struct Row
    {
        qint64 id;
        qint32 index;
    };
    // The rows are copied and the query closed first, so no cursor is open while the items are
    // changed.
    std::vector<Row> rows;
    while (!sql->Eof()) {
        rows.push_back({sql->Fields(0).AsInt64(), sql->Fields(1).AsInteger()});
        sql->Next();
    }
    sql->Close();
    for (const Row &row : rows) {
        if (Members && !Members->contains(QString::number(row.id)))
            continue;
        if (TQRVLItem *item = FindItem(row.id)) {
            item->SetIndex(row.index);
            // Cleared after SetIndex: the index now equals the stored one, and StoreItemIndex
            // would otherwise take it for a change to write.
            item->SetUserDataModified(false);
        }
    }
}

void TQRVLItemList::StoreItemIndex(TQRVLItem &Item, qint64 idParent)
{
    if (!Item.UserDataModified())
        return;
    TDB &db = *Item.List()->DB();
    // Serves both statements below, which must keep the parameter order index, parent, item.
    auto bind = [&](TSQL *sql) {
        sql->Params()[0].SetAsInteger(Item.Index());
        sql->Params()[1].SetAsInt64(idParent);
        sql->Params()[2].SetAsInt64(Item.idItem());
        sql->ExecQuery();
    };
    TSQL *update = db.PrepareWriteSQL(
        1, QStringLiteral("update IndexView set ItemIndex=:P0 where idParent=:P1 and idItem=:P2"));
    bind(update);
    // No row updated means this item has no order row under the parent yet, so one is inserted
    // with the same values.
    if (update->RowsAffected() == 0)
        bind(db.PrepareWriteSQL(
            1, QStringLiteral("insert into IndexView (ItemIndex,idParent,idItem) values(:P0,:P1,:P2)")));
    Item.SetUserDataModified(false);
}

// Opens the transaction 1 that StoreItemIndex writes in, so the new order is committed as a whole.
// An empty list returns before a transaction is started.
void TQRVLItemList::StoreItemIndexes(qint64 idParent, const QStringList *Members)
{
    if (Count() == 0)
        return;
    TWriteTransaction transaction(*DB(), 1);
    for (int i = 0; i < Count(); ++i)
        if (!Members || Members->contains(QString::number(Get(i)->idItem())))
            StoreItemIndex(*Get(i), idParent);
    transaction.Commit();
}
