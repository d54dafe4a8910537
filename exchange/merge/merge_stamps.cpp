/*
 * Writes each stamp through its own database's prepared statement, with the time as parameter 0
 * and the row id as parameter 1.
 */
#include "exchange/merge/merge_stamps.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

void WriteChangeStamps(const QString &UpdateSQL, const std::vector<TChangeStamp> &Stamps)
{
    for (const TChangeStamp &stamp : Stamps) {
        TSQL *sql = stamp.DB->PrepareWriteSQL(1, UpdateSQL);
        sql->Params()[0].SetAsDateTime(stamp.LastChanged);
        sql->Params()[1].SetAsInt64(stamp.Id);
        sql->ExecQuery();
    }
}
