// The rows and the stream records of reminders.

#include "items/modules/reminders.h"

#include "items/core/item_stream.h"
#include "items/core/item_types.h"

#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <cmath>

namespace {

// The update and the insert number their parameters alike, P0 the item to P7 the reminder id, so
// StoreToSQL() can bind either one.
const QString UpdateSQL = QStringLiteral(
    "update ReminderEditView set idTask=:P0,ShowTime=:P1,SoundType=:P2,SoundFile=:P3,MessageType=:P4,"
    "MessageText=:P5,RunProgram=:P6 where idReminder=:P7");
const QString InsertSQL = QStringLiteral(
    "insert into ReminderEditView (idTask,ShowTime,SoundType,SoundFile,MessageType,MessageText,RunProgram,"
    "idReminder) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7)");
// Deletes by item, not by reminder: all rows of the item go at once.
const QString DeleteSQL = QStringLiteral("delete from ReminderEditView where idTask=:P0");

// The smallest reminder record: id and time 0.
constexpr int MinReminderRecord = 16;

} // namespace

void TReminder::LoadFromSQL(TIBSQL &Query)
{
    // Columns are counted from the end, so a query may put any columns of the item before these
    // seven. The cursor is not moved; a caller reading several rows calls Next() itself.
    const int n = Query.FieldCount();
    // The order of the tests matters: the row and the column count are checked before Fields(n -
    // 7) is touched.
    const bool present = !Query.Eof() && n >= 7 && !Query.Fields(n - 7).IsNull() &&
                         Query.Fields(n - 7).Name().compare(u"idReminder", Qt::CaseInsensitive) == 0;
    if (!present) {
        // Reset() leaves the id, text, program and address as they were.
        Reset();
        FModified = false;
        return;
    }
    // A null sound type or file falls back to the default setting, while a stored 0 or empty file
    // name is kept.
    const TDefaultReminder defaults =
        DefaultReminderSettings() ? DefaultReminderSettings()() : TDefaultReminder();
    TFields fields;
    fields.idReminder = Query.Fields(n - 7).AsInt64();
    fields.Time = Query.Fields(n - 6).AsDateTime();
    fields.SoundType =
        Query.Fields(n - 5).IsNull() ? defaults.SoundType : qint8(Query.Fields(n - 5).AsInteger());
    fields.SoundFile = Query.Fields(n - 4).IsNull() ? defaults.SoundFile : Query.Fields(n - 4).AsString();
    fields.MessageType = qint8(Query.Fields(n - 3).AsInteger());
    fields.MessageText = Query.Fields(n - 2).AsUTF8String();
    fields.RunProgramColumn = Query.Fields(n - 1).AsString();
    LoadFields(fields);
}

void TReminder::StoreToSQL(TIBSQL &Query, qint64 idItem)
{
    // With idItem 0, P0 is left as the caller bound it.
    if (idItem != 0)
        Query.Params()[0].SetAsInt64(idItem);
    Query.Params()[1].SetAsDateTime(FTime);
    Query.Params()[2].SetAsShort(FSoundType);
    Query.Params()[3].SetAsString(FSoundFile);
    Query.Params()[4].SetAsShort(FMessageType);
    Query.Params()[5].SetAsUTF8String(FMessageText);
    Query.Params()[6].SetAsString(RunProgramColumn());
    Query.Params()[7].SetAsInt64(FidReminder);
    Query.ExecQuery();
    // Not reached when the statement throws, so the reminder stays modified and a later Store()
    // tries again.
    FModified = false;
}

void TReminder::Store(TDB &DB, qint64 idItem, bool InTransaction)
{
    if (!FModified)
        return;
    TWriteTransaction transaction(DB, 1, InTransaction);
    // A reminder with a time is updated by its id, and no affected row means that the id is not
    // stored yet. The second StoreToSQL() call does not look at the modified flag, which the first
    // has already cleared.
    if (FTime != 0) {
        TSQL *update = DB.PrepareWriteSQL(1, UpdateSQL);
        StoreToSQL(*update, idItem);
        if (update->RowsAffected() == 0)
            StoreToSQL(*DB.PrepareWriteSQL(1, InsertSQL), idItem);
    } else {
        // The last argument makes the delete part of the transaction opened above.
        DB.ExecWriteSQL(1, DeleteSQL, idItem, true);
        FModified = false;
    }
    transaction.Commit();
}

void TReminder::StoreToStream(QIODevice &Stream) const
{
    WriteStreamInt64(Stream, FidReminder);
    WriteStreamDouble(Stream, FTime);
    // A reminder without a time ends after its id and time, 8 bytes each, which is the 16 of
    // MinReminderRecord. LoadFromStream() tests the time in the same place, so both have to keep
    // the same order and condition.
    if (FTime == 0)
        return;
    WriteStreamInt8(Stream, FSoundType);
    WriteStreamString(Stream, FSoundFile);
    WriteStreamInt8(Stream, FMessageType);
    WriteStreamString(Stream, FMessageText);
    WriteStreamString(Stream, FRunProgram);
    WriteStreamString(Stream, FEmail);
}

void TReminder::LoadFromStream(QIODevice &Stream)
{
    const qint64 id = ReadStreamInt64(Stream);
    const TDateTime time = ReadStreamDouble(Stream);
    if (time != 0) {
        TFields fields;
        fields.idReminder = id;
        fields.Time = time;
        fields.SoundType = ReadStreamInt8(Stream);
        fields.SoundFile = ReadStreamString(Stream);
        fields.MessageType = ReadStreamInt8(Stream);
        fields.MessageText = ReadStreamString(Stream);
        const QString program = ReadStreamString(Stream);
        const QString email = ReadStreamString(Stream);
        // Rebuilt as the stored column would be, so the program is cut at a tab as a row would cut it.
        fields.RunProgramColumn = email.isEmpty() ? program : program + u'\t' + email;
        LoadFields(fields);
    } else {
        // The short record replaces nothing but the id and the time; the other fields keep their
        // values, which in a reminder just made by AddNew() are the defaults.
        FidReminder = id;
        FTime = 0;
    }
    // From a clipboard or an undo snapshot: the program is not this user's choice (LoadFields).
    FModified = true;
}

void TReminderList::LoadFromSQL(TIBSQL &Query)
{
    // On a list that still has reminders this also tells the owner, which Load() avoids by
    // emptying the list first.
    Clear();
    while (!Query.Eof()) {
        AddNew()->LoadFromSQL(Query);
        Query.Next();
    }
    Query.Close();
    // Needed after Clear(), which marks a list that was not empty.
    FModified = false;
}

void TReminderList::Load(TDB &DB, qint64 idItem, bool IncludeViewed)
{
    // The two views name the time column differently. That does no harm, as the reader checks the
    // name of idReminder alone and takes the six columns after it by position.
    TSQL *sql = DB.PrepareReadSQL(
        IncludeViewed
            ? QStringLiteral("select idReminder,RemShowTime,SoundType,SoundFile,MessageType,MessageText,"
                             "RunProgram from ReminderFullView where idTask=:P0 order by RemShowTime")
            : QStringLiteral("select idReminder,ShowTime,SoundType,SoundFile,MessageType,MessageText,"
                             "RunProgram from ReminderActiveView where idTask=:P0 order by ShowTime"));
    sql->Params()[0].SetAsInt64(idItem);
    sql->ExecQuery();
    try {
        // Clearing a list loaded for the first time must not clear the item's single reminder.
        TReminderOwner *owner = FParentItem;
        FParentItem = nullptr;
        FItems.clear();
        // Restored before the rows are read, because AddNew() hands this owner to each new
        // reminder.
        FParentItem = owner;
        LoadFromSQL(*sql);
    } catch (...) {
        // Only the failing path closes here; LoadFromSQL() closes the query itself after the last
        // row.
        sql->Close();
        throw;
    }
}

void TReminderList::Store(TDB &DB, qint64 idItem, bool InTransaction)
{
    // An empty list that is modified goes on, since its old rows still have to be deleted.
    if (FItems.empty() && !FModified)
        return;
    TWriteTransaction transaction(DB, 1, InTransaction);
    // Has to precede the loop below: TReminder::Store() on a modified reminder without a time
    // deletes every row of the item, including those of its neighbours. It also precedes the flag
    // test, because dropping a reminder marks the list and so forces the rewrite that removes its
    // row.
    DropEmpty();
    if (FModified) {
        // After this delete the updates find no row and each reminder is inserted again. All are
        // marked modified first, as TReminder::Store() skips unmodified ones and their rows would
        // be lost.
        DB.ExecWriteSQL(1, DeleteSQL, idItem, true);
        for (const auto &r : FItems)
            r->SetModified(true);
    }
    for (const auto &r : FItems)
        r->Store(DB, idItem, true);
    transaction.Commit();
    FModified = false;
}

void TReminderList::StoreToStream(QIODevice &Stream) const
{
    WriteStreamInt32(Stream, Count());
    for (const auto &r : FItems)
        r->StoreToStream(Stream);
}

void TReminderList::LoadFromStream(QIODevice &Stream)
{
    // The list flag is not cleared afterwards, and each reminder read is marked modified, so the
    // next Store() writes them all.
    Clear();
    const qint32 count = ReadStreamCount(Stream, MinReminderRecord);
    for (qint32 i = 0; i < count; ++i)
        AddNew()->LoadFromStream(Stream);
}

void TContFieldReminder::Load()
{
    TSQL *sql = FDB.PrepareReadSQL(QStringLiteral(
        "select idReminder,ShowTime,SoundType,SoundFile,MessageType,MessageText,RunProgram from "
        "ReminderEditView where idTask=:P0 and idField=:P1 order by ShowTime"));
    sql->Params()[0].SetAsInt64(FidContact);
    sql->Params()[1].SetAsInteger(FidField);
    sql->ExecQuery();
    try {
        // Reads one row and never calls Next(), so the ascending order makes it the earliest.
        // Time() is then the due time of that row, whereas Store() takes Time() as the date of the
        // field; the date has to be set in between.
        LoadFromSQL(*sql);
    } catch (...) {
        sql->Close();
        throw;
    }
    sql->Close();
    // The text is left out of the fields and so becomes empty. LoadFields() is used because
    // SetMessageText() would mark the reminder modified.
    if (IsGeneratedAnniversaryText(MessageText())) {
        TFields fields;
        fields.idReminder = idReminder();
        fields.Time = Time();
        fields.SoundType = SoundType();
        fields.SoundFile = SoundFile();
        fields.MessageType = MessageType();
        fields.RunProgramColumn = RunProgramColumn();
        LoadFields(fields);
    }
}

void TContFieldReminder::Store(int Days, bool CheckModified, bool InTransaction)
{
    if (CheckModified && !Modified())
        return;
    TWriteTransaction transaction(FDB, 1, InTransaction);
    // The old rows are deleted and a full set is written, not updated, because a new date, lead
    // time or current day can shift all of them.
    TSQL *remove = FDB.PrepareWriteSQL(
        1, QStringLiteral("delete from ReminderEditView where idTask=:P0 and idField=:P1"));
    remove->Params()[0].SetAsInt64(FidContact);
    remove->Params()[1].SetAsInteger(FidField);
    remove->ExecQuery();
    const TDateTime date = Time();
    if (date != 0) {
        TSQL *insert = FDB.PrepareWriteSQL(
            1, QStringLiteral(
                   "insert into ReminderEditView (idTask,ShowTime,SoundType,SoundFile,MessageType,"
                   "MessageText,RunProgram,idReminder,idField) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,"
                   ":P8)"));
        // Saved before the loop, which loads each yearly row into this very object so that
        // StoreToSQL() can bind it.
        const QString ownText = MessageText();
        const qint64 ownID = idReminder();
        const TReminder settings = *this;
        for (const TAnniversaryRow &row : AnniversaryReminderRows(date, Days, NowDateTime(), ownText)) {
            TFields fields;
            // Each yearly row is a reminder of its own and gets its own id.
            fields.idReminder = RandomPositiveInt64();
            fields.Time = row.Time;
            fields.SoundType = settings.SoundType();
            fields.SoundFile = settings.SoundFile();
            fields.MessageType = settings.MessageType();
            fields.MessageText = row.MessageText;
            fields.RunProgramColumn = settings.RunProgramColumn();
            LoadFields(fields);
            // P8 is unknown to StoreToSQL(), which binds P0 to P7 and runs the statement at once,
            // so it has to be bound first.
            insert->Params()[8].SetAsInteger(FidField);
            StoreToSQL(*insert, FidContact);
        }
        // Back to the field's date and own text, as the editor set them.
        TFields fields;
        // Without this the object would be left with the id, due time and text of the last yearly
        // row.
        fields.idReminder = ownID;
        fields.Time = date;
        fields.SoundType = settings.SoundType();
        fields.SoundFile = settings.SoundFile();
        fields.MessageType = settings.MessageType();
        fields.MessageText = ownText;
        fields.RunProgramColumn = settings.RunProgramColumn();
        LoadFields(fields);
    }
    // Needed for the path without a date, where no LoadFields() call has cleared the flag.
    SetModified(false);
    transaction.Commit();
}
