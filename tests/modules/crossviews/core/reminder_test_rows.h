#pragma once

// Rows the reminder tests write and read straight in the database: an event, a reminder, and the
// connected user's row of a reminder.

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QString>

#include <utility>

namespace remtest {

// An event of calendar 1 from Start to End.
inline void AddEventRow(TDB &Db, qint64 Id, const QString &Title, TDateTime Start, TDateTime End)
{
    TWriteTransaction tr(Db, 1);
    TSQL *t = Db.PrepareWriteSQL(1, QStringLiteral("insert into Tasks (idTask,ReadAccess,WriteAccess,Title,"
                                                   "StartTime,EndTime,Calendar,Status) "
                                                   "values(:P0,-1,-1,:P1,:P2,:P3,1,0)"));
    t->Params()[0].SetAsInt64(Id);
    t->Params()[1].SetAsUTF8String(Title);
    t->Params()[2].SetAsDateTime(Start);
    t->Params()[3].SetAsDateTime(End);
    t->ExecQuery();
    tr.Commit();
}

struct ReminderRow
{
    qint64 Id = 0;
    qint64 Task = 0;
    TDateTime Show = 0;
    QString RunProgram;
    int SoundType = 1;
    QString Message;
    int Field = 0;
};
inline void AddReminderRow(TDB &Db, const ReminderRow &R)
{
    TWriteTransaction tr(Db, 1);
    TSQL *r =
        Db.PrepareWriteSQL(1, QStringLiteral("insert into Reminders (idReminder,idTask,ShowTime,SoundType,"
                                             "RunProgram,MessageText,idField,MessageType) "
                                             "values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,0)"));
    r->Params()[0].SetAsInt64(R.Id);
    r->Params()[1].SetAsInt64(R.Task);
    r->Params()[2].SetAsDateTime(R.Show);
    r->Params()[3].SetAsInteger(R.SoundType);
    r->Params()[4].SetAsString(R.RunProgram);
    r->Params()[5].SetAsUTF8String(R.Message);
    r->Params()[6].SetAsInteger(R.Field);
    r->ExecQuery();
    tr.Commit();
}

// The connected user's status and show time of the reminder; status -1 when there is no row.
inline std::pair<int, TDateTime> UserRow(TDB &Db, qint64 idReminder)
{
    TSQL *sql = Db.PrepareReadSQL(
        QStringLiteral("select Status,ShowTime from ReminderUserDataView where idReminder=:P0"));
    sql->Params()[0].SetAsInt64(idReminder);
    sql->ExecQuery();
    std::pair<int, TDateTime> row{-1, 0};
    if (!sql->Eof())
        row = {sql->Fields(0).AsInteger(), sql->Fields(1).AsDateTime()};
    sql->Close();
    return row;
}

} // namespace remtest
