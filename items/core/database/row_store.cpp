#include "items/core/row_store.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"

bool UpdateElseInsert(TDB &DB, const QString &UpdateSQL, const QString &InsertSQL,
                      const std::function<void(TSQL &)> &Bind)
{
    TSQL *update = DB.PrepareWriteSQL(1, UpdateSQL);
    Bind(*update);
    update->ExecQuery();
    if (update->RowsAffected() != 0)
        return false;
    TSQL *insert = DB.PrepareWriteSQL(1, InsertSQL);
    Bind(*insert);
    insert->ExecQuery();
    return true;
}
