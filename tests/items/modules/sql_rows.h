#pragma once

// Rows written with plain SQL for tests that need items of kinds without classes here, or with
// access values the classes would not write.

#include "items/modules/notes.h"

#include "items/core/item_types.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QVariant>
#include <QVariantList>

// One statement in its own write transaction 1.
inline void ExecRow(TDB &DB, const QString &Text, const QVariantList &Params)
{
    DB.StartTransaction(1);
    TSQL *sql = DB.PrepareWriteSQL(1, Text);
    for (int i = 0; i < Params.size(); ++i)
        sql->Params()[i].SetAsVariant(Params[i]);
    sql->ExecQuery();
    DB.CommitTransaction(1);
}

// A note in the default tree (made on first use).
inline qint64 InsertNote(TDB &DB, const QString &Title, qint64 ReadAccess)
{
    const qint64 id = NewItemID(itNote);
    ExecRow(DB,
            QStringLiteral("insert into Notes (idNote,ReadAccess,WriteAccess,Status,idNoteTree,Title) "
                           "values(:P0,:P1,-1,0,:P2,:P3)"),
            {id, ReadAccess, TNoteList(&DB).DefaultidTree(), Title});
    return id;
}
