#include "items/modules/note_page_moves.h"

#include "items/core/anchors.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include "app/core/exception.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <limits>

namespace {

struct TMasks
{
    quint64 Read = 0;
    quint64 Write = 0;
};

// Read inside the write transaction, so that a page or note removed since the window loaded it
// stops the move before anything is written.
qint64 liveNoteOfPage(TDB &DB, qint64 idPage)
{
    TSQL *sql = DB.PrepareWriteSQL(
        1, QStringLiteral("select idNote from NoteTabEditView where idNoteTab=:P0 and Status=0"));
    sql->Params()[0].SetAsInt64(idPage);
    sql->ExecQuery();
    const bool found = !sql->Eof();
    const qint64 idNote = found ? sql->Fields(0).AsInt64() : 0;
    sql->Close();
    if (!found)
        throw Exception(QStringLiteral("The note page %1 does not exist").arg(idPage));
    return idNote;
}

TMasks liveNoteMasks(TDB &DB, qint64 idNote)
{
    TSQL *sql = DB.PrepareWriteSQL(
        1, QStringLiteral("select ReadAccess,WriteAccess from NoteEditView where idNote=:P0 and Status=0"));
    sql->Params()[0].SetAsInt64(idNote);
    sql->ExecQuery();
    const bool found = !sql->Eof();
    TMasks masks;
    if (found)
        masks = {quint64(sql->Fields(0).AsInt64()), quint64(sql->Fields(1).AsInt64())};
    sql->Close();
    if (!found)
        throw Exception(QStringLiteral("The note %1 does not exist").arg(idNote));
    return masks;
}

// A new page of the note with the content of the page (its anchors too), stored in the running
// transaction; its id.
qint64 storeCopy(TDB &DB, qint64 idSourceNote, qint64 idPage, qint64 idNote, const TMasks &Masks)
{
    TNoteList sources(&DB);
    sources.Load(QString::number(idSourceNote));
    TNoteList targets(&DB);
    targets.Load(QString::number(idNote));
    if (sources.Count() == 0 || targets.Count() == 0)
        throw Exception(QStringLiteral("The note page %1 cannot be copied").arg(idPage));
    TNoteTabList &sourcePages = sources.Items(0)->Tabs();
    sourcePages.Load(idPage);
    if (sourcePages.Count() == 0)
        throw Exception(QStringLiteral("The note page %1 does not exist").arg(idPage));
    TNoteTab *source = sourcePages.Items(0);
    source->Anchors().Load();
    TNoteTab *copy = targets.Items(0)->Tabs().AddNew();
    copy->Assign(*source, false);
    // The copy would carry the source's masks into a note that may show to other users.
    copy->LoadBaseFields(idNote, Masks.Read, Masks.Write, copy->idEditor());
    copy->Store(true);
    return copy->idItem();
}

// Last among the note's pages for this user; pages without a row of this user do not count.
void putLast(TDB &DB, qint64 idPage, qint64 idNote)
{
    TSQL *sql = DB.PrepareWriteSQL(
        1, QStringLiteral("select max(U.TabIndex) from NoteTabUserDataView U join NoteTabEditView T on "
                          "T.idNoteTab=U.idNoteTab where T.idNote=:P0 and T.idNoteTab<>:P1"));
    sql->Params()[0].SetAsInt64(idNote);
    sql->Params()[1].SetAsInt64(idPage);
    sql->ExecQuery();
    const int highest = sql->Eof() || sql->Fields(0).IsNull() ? -1 : sql->Fields(0).AsInteger();
    sql->Close();
    // The column is a SMALLINT: at its top the page shares the last place rather than fail the move.
    const auto index = qint16(qMin(highest + 1, int(std::numeric_limits<qint16>::max())));

    sql = DB.PrepareWriteSQL(
        1, QStringLiteral("update NoteTabUserDataView set TabIndex=:P0 where idNoteTab=:P1"));
    sql->Params()[0].SetAsShort(index);
    sql->Params()[1].SetAsInt64(idPage);
    sql->ExecQuery();
    if (sql->RowsAffected() > 0)
        return;
    sql = DB.PrepareWriteSQL(
        1, QStringLiteral("insert into NoteTabUserDataView (TabIndex,idNoteTab) values(:P0,:P1)"));
    sql->Params()[0].SetAsShort(index);
    sql->Params()[1].SetAsInt64(idPage);
    sql->ExecQuery();
}

void stampNote(TDB &DB, qint64 idNote)
{
    DB.ExecWriteSQL(1,
                    QStringLiteral("update NoteEditView set LastChanged=current_timestamp where idNote=:P0"),
                    idNote, true);
}

} // namespace

qint64 MoveNotePage(TDB &DB, qint64 idPage, qint64 idNote, TNotePageMove How)
{
    TWriteTransaction transaction(DB, 1);
    const qint64 idFrom = liveNoteOfPage(DB, idPage);
    const TMasks masks = liveNoteMasks(DB, idNote);
    qint64 id = idPage;
    if (How == TNotePageMove::Copy) {
        id = storeCopy(DB, idFrom, idPage, idNote, masks);
    } else {
        TSQL *sql = DB.PrepareWriteSQL(
            1, QStringLiteral("update NoteTabEditView set idNote=:P0,ReadAccess=:P1,"
                              "WriteAccess=:P2,LastChanged=current_timestamp where idNoteTab=:P3"));
        sql->Params()[0].SetAsInt64(idNote);
        sql->Params()[1].SetAsInt64(qint64(masks.Read));
        sql->Params()[2].SetAsInt64(qint64(masks.Write));
        sql->Params()[3].SetAsInt64(idPage);
        sql->ExecQuery();
        if (idFrom != idNote)
            stampNote(DB, idFrom);
    }
    putLast(DB, id, idNote);
    stampNote(DB, idNote);
    transaction.Commit();
    return id;
}
