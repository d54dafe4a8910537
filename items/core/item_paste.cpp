#include "items/core/item_paste.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

void ReadStoredAndTrashedIDs(TDB &DB, const QString &Select, QSet<qint64> &All, QSet<qint64> &Trashed)
{
    TSQL *sql = DB.ExecReadSQL(Select);
    while (!sql->Eof()) {
        const qint64 id = sql->Fields(0).AsInt64();
        All.insert(id);
        if (sql->Fields(1).AsInteger() == 1)
            Trashed.insert(id);
        sql->Next();
    }
    sql->Close();
}
