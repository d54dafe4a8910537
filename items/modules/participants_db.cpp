// The rows and the stream records of meeting participants.

#include "items/modules/participants.h"

#include "items/core/item_stream.h"
#include "items/core/row_store.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

namespace {

// Two ids, four flag bytes and two empty texts.
constexpr int MinParticipantRecord = 28;

} // namespace

// Writes the row only if the participant is modified. UpdateElseInsert tries the update and falls
// back to the insert, so the caller need not know whether the row exists. With InTransaction the
// row joins the caller's open write transaction, which is how the list stores its rows.
void TParticipant::Store(TDB &DB, qint64 idItem, bool InTransaction)
{
    if (!FModified)
        return;
    TWriteTransaction transaction(DB, 1, InTransaction);
    UpdateElseInsert(
        DB,
        QStringLiteral("update ParticipantView set idItem=:P0,Name=:P1,EMail=:P2,idContact=:P3,"
                       "status=:P4,optional=:P5,asked=:P6,sent=:P7 where idParticipant=:P8"),
        QStringLiteral("insert into ParticipantView (idItem,Name,EMail,idContact,status,optional,asked,"
                       "sent,idParticipant) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8)"),
        [&](TSQL &sql) {
            // Both statements number their parameters alike, with the id last as P8, so this one
            // binder fills either. A column added to one statement needs the same number in the
            // other.
            sql.Params()[0].SetAsInt64(idItem);
            sql.Params()[1].SetAsUTF8String(FName);
            sql.Params()[2].SetAsUTF8String(FEmail);
            sql.Params()[3].SetAsInt64(FidContact);
            sql.Params()[4].SetAsShort(FStatus);
            sql.Params()[5].SetAsShort(FOptional ? 1 : 0);
            sql.Params()[6].SetAsShort(FInviteAsked ? 1 : 0);
            sql.Params()[7].SetAsShort(FInviteSent ? 1 : 0);
            sql.Params()[8].SetAsInt64(FidParticipant);
        });
    FModified = false;
    transaction.Commit();
}

void TParticipant::StoreToStream(QIODevice &Stream) const
{
    // Fixed order without field names or a version: LoadFromStream must read exactly this
    // sequence.
    WriteStreamInt64(Stream, FidParticipant);
    WriteStreamInt64(Stream, FidContact);
    WriteStreamInt8(Stream, qint8(FStatus));
    WriteStreamBool(Stream, FOptional);
    WriteStreamBool(Stream, FInviteAsked);
    WriteStreamBool(Stream, FInviteSent);
    WriteStreamString(Stream, FName);
    WriteStreamString(Stream, FEmail);
}

void TParticipant::LoadFromStream(QIODevice &Stream)
{
    FidParticipant = ReadStreamInt64(Stream);
    FidContact = ReadStreamInt64(Stream);
    const qint8 status = ReadStreamInt8(Stream);
    // The byte is checked before the cast, so FStatus can only hold one of the six enum values. It
    // is read as signed: a byte of 200 arrives as -56 and fails the lower bound, a 6 fails the
    // upper one.
    if (status < tpsNeedsAction || status > tpsOrganizerCancelled)
        throw EItemStreamError(QStringLiteral("Unknown participant status %1").arg(status));
    FStatus = TParticipantStatus(status);
    FOptional = ReadStreamBool(Stream);
    FInviteAsked = ReadStreamBool(Stream);
    FInviteSent = ReadStreamBool(Stream);
    FName = ReadStreamString(Stream);
    FEmail = ReadStreamString(Stream);
    Changed();
}

// The order matters: AddLoadedRow reads these columns by offset, First for the id up to First + 7
// for sent.
const char TParticipantList::ParticipantColumns[] =
    "idParticipant,Name,EMail,idContact,status,optional,asked,sent";

void TParticipantList::AddLoadedRow(TIBSQL &Query, int First)
{
    AddNew()->LoadFields(Query.Fields(First).AsInt64(), Query.Fields(First + 1).AsUTF8String(),
                         Query.Fields(First + 2).AsUTF8String(), Query.Fields(First + 3).AsInt64(),
                         Query.Fields(First + 4).AsInteger(), Query.Fields(First + 5).AsInteger() == 1,
                         Query.Fields(First + 6).AsInteger() == 1, Query.Fields(First + 7).AsInteger() == 1);
}

bool TParticipantList::Load(TDB &DB, qint64 idItem, TOrganizer &Organizer)
{
    TSQL *sql = DB.PrepareReadSQL(QStringLiteral("select %1 from ParticipantView where idItem=:P0")
                                      .arg(QLatin1String(ParticipantColumns)));
    sql->Params()[0].SetAsInt64(idItem);
    sql->ExecQuery();
    // The old participants go only after the query has run, so a failing prepare or execute leaves
    // the list as it was.
    FItems.clear();
    try {
        while (!sql->Eof()) {
            AddLoadedRow(*sql, 0);
            sql->Next();
        }
    } catch (...) {
        // The statement is closed on the error path too, before the exception goes on to the
        // caller.
        sql->Close();
        throw;
    }
    sql->Close();
    return ExtractOrganizer(Organizer);
}

void TParticipantList::Store(TDB &DB, qint64 idItem, const TOrganizer &Organizer, bool InTransaction)
{
    if (FItems.empty() && !FModified)
        return;
    TWriteTransaction transaction(DB, 1, InTransaction);
    // The organizer row gets a new id at every store, so its old row must go as well; otherwise each
    // store of an unchanged list would add one more organizer row.
    const bool organizer = !Organizer.Email.isEmpty();
    if (FModified || organizer)
        DB.ExecWriteSQL(1, QStringLiteral("delete from ParticipantView where idItem=:P0"), idItem, true);
    if (organizer) {
        TParticipant *row = AddNew();
        // The row keeps the random id AddNew gave it. LoadFields leaves it unmodified, and
        // TParticipant::Store skips such a row, hence the SetModified after it.
        row->LoadFields(row->idParticipant(), Organizer.Name, Organizer.Email, 0,
                        Organizer.Cancelled ? tpsOrganizerCancelled : tpsOrganizer, false, false, false);
        row->SetModified(true);
    }
    try {
        for (const auto &p : FItems) {
            if (FModified)
                p->SetModified(true);
            p->Store(DB, idItem, true);
        }
    } catch (...) {
        // AddNew appended the organizer row last, so pop_back removes exactly that one, here and
        // on the normal path below.
        if (organizer)
            FItems.pop_back();
        throw;
    }
    if (organizer)
        FItems.pop_back();
    transaction.Commit();
    // Reached only after the commit; when a row fails, the flag keeps its value and a later store
    // can try again.
    FModified = false;
}

void TParticipantList::StoreToStream(QIODevice &Stream) const
{
    WriteStreamInt32(Stream, Count());
    for (const auto &p : FItems)
        p->StoreToStream(Stream);
}

void TParticipantList::LoadFromStream(QIODevice &Stream)
{
    Clear();
    // The smallest record is 28 bytes: 16 for the two ids, 4 for status and flags, and 4 for each
    // of the two empty texts.
    const qint32 count = ReadStreamCount(Stream, MinParticipantRecord);
    for (qint32 i = 0; i < count; ++i)
        AddNew()->LoadFromStream(Stream);
}
