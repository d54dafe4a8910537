// The RepeatInfo row of an event series head or a repeating to-do.

#include "items/modules/recurrence.h"

#include "items/core/row_store.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <algorithm>

// Fills the rule from its stored row, or through LoadNoRow() when the query finds none. Fields are
// read by position, so the select list and the indexes 0 to 11 have to change together.
void TRepeatInfo::Load(TDB &DB)
{
    TSQL *sql = DB.PrepareReadSQL(QStringLiteral(
        "select StartDate,RepeatType,RepeatEndType,OccurCount,EndDate,Number,NDay,WeekMask,WeekNumber,"
        "NWeekDay,NMonth,Regenerate from RepeatInfo where idTask=:P0"));
    // A rule without a parent looks for id 0, the value Delete() takes as no owner.
    sql->Params()[0].SetAsInt64(FParent ? FParent->RepeatOwnerId() : 0);
    sql->ExecQuery();
    try {
        if (sql->Eof()) {
            LoadNoRow();
        } else {
            TRow row;
            row.StartDate = sql->Fields(0).AsDateTime();
            row.RepeatType = sql->Fields(1).AsInteger();
            row.RepeatEndType = sql->Fields(2).AsInteger();
            row.OccurCount = sql->Fields(3).AsInteger();
            row.EndDate = sql->Fields(4).AsDateTime();
            row.Number = sql->Fields(5).AsInteger();
            row.Day = sql->Fields(6).AsInteger();
            row.WeekMask = sql->Fields(7).AsInteger();
            row.WeekNumber = sql->Fields(8).AsInteger();
            row.WeekDay = sql->Fields(9).AsInteger();
            row.Month = sql->Fields(10).AsInteger();
            row.Regenerate = sql->Fields(11).AsInteger();
            LoadFromRow(row);
        }
    } catch (...) {
        // The statement is closed on failure too, before the error goes on to the caller.
        sql->Close();
        throw;
    }
    sql->Close();
}

void TRepeatInfo::StoreInfo(TDB &DB)
{
    // Runs before the snapshot, so that the row holds the values as PrepareStore() leaves them.
    PrepareStore();
    const TRow row = ToRow();
    const qint64 owner = FParent ? FParent->RepeatOwnerId() : 0;
    // One binder serves both statements because they number their parameters alike: P0 to P11 are
    // the values, P12 is the owner.
    UpdateElseInsert(
        DB,
        QStringLiteral("update RepeatInfo set StartDate=:P0,RepeatType=:P1,RepeatEndType=:P2,OccurCount=:P3,"
                       "EndDate=:P4,Number=:P5,NDay=:P6,WeekMask=:P7,WeekNumber=:P8,NWeekDay=:P9,"
                       "NMonth=:P10,Regenerate=:P11 where idTask=:P12"),
        QStringLiteral("insert into RepeatInfo (StartDate,RepeatType,RepeatEndType,OccurCount,EndDate,"
                       "Number,NDay,WeekMask,WeekNumber,NWeekDay,NMonth,Regenerate,idTask) values(:P0,"
                       ":P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,:P11,:P12)"),
        [&](TSQL &sql) {
            sql.Params()[0].SetAsDate(row.StartDate);
            sql.Params()[1].SetAsShort(qint16(row.RepeatType));
            sql.Params()[2].SetAsShort(qint16(row.RepeatEndType));
            // The column is bound as a 16-bit value. A count of 40000 is stored as 32767, where
            // the bare cast would give -25536. Regenerate is capped the same way.
            sql.Params()[3].SetAsShort(qint16(std::min(row.OccurCount, qint32(32767))));
            sql.Params()[4].SetAsDate(row.EndDate);
            sql.Params()[5].SetAsShort(qint16(row.Number));
            sql.Params()[6].SetAsShort(qint16(row.Day));
            sql.Params()[7].SetAsShort(qint16(row.WeekMask));
            sql.Params()[8].SetAsShort(qint16(row.WeekNumber));
            sql.Params()[9].SetAsShort(qint16(row.WeekDay));
            sql.Params()[10].SetAsShort(qint16(row.Month));
            sql.Params()[11].SetAsShort(qint16(std::min(row.Regenerate, qint32(32767))));
            sql.Params()[12].SetAsInt64(owner);
        });
}

void TRepeatInfo::Store(TDB &DB, bool InTransaction)
{
    // StoreInfo() opens no transaction itself; an exception from it skips the commit.
    TWriteTransaction transaction(DB, 1, InTransaction);
    StoreInfo(DB);
    transaction.Commit();
}

void TRepeatInfo::Delete(TDB &DB, bool InTransaction)
{
    const qint64 owner = FParent ? FParent->RepeatOwnerId() : 0;
    // Without an owner, or when the lookup gives -1, nothing is deleted and OwnerChanged() is not
    // called.
    if (owner != 0 &&
        DB.ReadFieldAsInt64(QStringLiteral("select idTask from RepeatInfo where idTask=:P0"), owner) != -1) {
        DB.ExecWriteSQL(1, QStringLiteral("delete from RepeatInfo where idTask=:P0"), owner, InTransaction);
        OwnerChanged();
    }
    // Outside the condition, so the rule in memory is reset even if no row was stored.
    LoadNoRow();
}
