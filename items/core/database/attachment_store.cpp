// Attachment rows and their bytes. Built with the database side of the item kernel.

#include "items/core/attachment_store.h"

#include "items/core/attachments.h"
#include "items/core/item_types.h"
#include "items/data/attachment_files.h"
#include "items/data/blob_compression.h"

#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "app/core/progress_status.h"
#include "app/core/program_folders.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// The insert and the full update number their parameters alike: time, name, data, parent, size,
// id. The third statement has no Data, so its parent moves from P3 to P2, and size and id move
// down with it. The binding code goes by these positions.
const QString InsertSQL =
    QStringLiteral("insert into AttachmentEditView (LastChanged,FileName,Data,idParent,Size,"
                   "idAttachment) values(:P0,:P1,:P2,:P3,:P4,:P5)");
const QString UpdateSQL =
    QStringLiteral("update AttachmentEditView set LastChanged=:P0,FileName=:P1,Data=:P2,"
                   "idParent=:P3,Size=:P4 where idAttachment=:P5");
// Leaves Data alone: for an attachment whose bytes were never fetched into memory.
const QString UpdateKeepDataSQL = QStringLiteral("update AttachmentEditView set LastChanged=:P0,FileName=:P1,"
                                                 "idParent=:P2,Size=:P3 where idAttachment=:P4");

// Needs an attachment whose list and database are both set, as neither pointer is checked.
TDB &DBOf(const TAttachment &Attachment)
{
    return *Attachment.List()->DB();
}

// The list's parent wins; the attachment's own counts only when the list has none. With list
// parent 5 and own parent 17 the row gets 5, with list parent 0 it gets 17.
qint64 ParentOf(const TAttachment &Attachment)
{
    const qint64 listParent = Attachment.List()->idParent();
    return listParent != 0 ? listParent : Attachment.idParent();
}

// One column holds both content id and file name. LoadAttachmentFromSQL takes them apart again, so
// every write of that column has to go through here.
QString ColumnText(const TAttachment &Attachment)
{
    return AttachmentColumnText(Attachment.CID(), Attachment.FileName());
}

// Write transaction 1 of the caller, or an own one that a failure rolls back.
class WriteScope
{
public:
    WriteScope(TDB &DB, bool InTransaction) : m_db(DB), m_own(!InTransaction)
    {
        if (m_own)
            m_db.StartTransaction(1);
    }
    ~WriteScope()
    {
        // Reached without Commit, as when an exception leaves the scope, an own transaction is
        // rolled back. In a caller's transaction this does nothing, and the caller has to end it.
        if (m_own && !m_committed)
            m_db.RollbackTransaction(1);
    }
    void Commit()
    {
        if (m_own)
            m_db.CommitTransaction(1);
        // Set only after the commit returns, so a commit that throws still leads to the rollback.
        m_committed = true;
    }

private:
    TDB &m_db;
    bool m_own;
    bool m_committed = false;
};

// Stored: the column's bytes made ahead from Data (empty for NULL), or null to make them here.
void BindAndInsert(TAttachment &Attachment, QIODevice *Data, qint32 Size, const QByteArray *Stored = nullptr)
{
    TSQL *insert = DBOf(Attachment).PrepareWriteSQL(1, InsertSQL);
    TIBXSQLDA &params = insert->Params();
    params.Vars(0).SetAsDateTime(Attachment.LastChanged());
    params.Vars(1).SetAsUTF8String(ColumnText(Attachment));
    if (!Stored) {
        StoreBlobCompressed(Data, params.Vars(2));
    } else if (Stored->isEmpty()) {
        params.Vars(2).SetIsNull(true);
    } else {
        // These bytes are already in the column's form, so they are loaded as they are and not
        // passed through StoreBlobCompressed.
        QBuffer stored;
        stored.setData(*Stored);
        stored.open(QIODevice::ReadOnly);
        params.Vars(2).LoadFromStream(stored);
    }
    params.Vars(3).SetAsInt64(ParentOf(Attachment));
    params.Vars(4).SetAsInteger(Size);
    params.Vars(5).SetAsInt64(Attachment.idAttachment());
    insert->ExecQuery();
}

// The columns every select of a list reads, in the row reader's order.
const QString LoadFields = QStringLiteral("idAttachment,idParent,LastChanged,FileName,Size");

// Data, when asked for, comes sixth, and LoadAttachmentFromSQL recognises it by the field count.
// Condition is appended directly and must start with a space.
QString SelectText(bool LoadData, const QString &Condition)
{
    return QStringLiteral("select ") + LoadFields + (LoadData ? QStringLiteral(",Data") : QString()) +
           QStringLiteral(" from AttachmentFullView") + Condition;
}

// Appends one attachment per row of an executed select and closes it.
void AppendRows(TAttachmentList &List, TSQL &Select)
{
    for (; !Select.Eof(); Select.Next())
        LoadAttachmentFromSQL(*List.AddNew(), Select);
    Select.Close();
}

void WriteFile(const QString &FileName, const std::function<bool(QFile &)> &Write)
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(file.errorString() + QStringLiteral(": ") + FileName);
    // QFile buffers what it is given, so a full disk may show only at the flush. Without it the
    // error would pass unseen when the file closes.
    if (!Write(file) || !file.flush())
        throw Exception(file.errorString() + QStringLiteral(": ") + FileName);
}

} // namespace

// Reads -1 as "no such row", so -1 cannot serve as an attachment id.
bool AttachmentIsStored(const TAttachment &Attachment)
{
    return DBOf(Attachment)
               .ReadFieldAsInt64(
                   QStringLiteral("select idAttachment from AttachmentNameView where idAttachment=:P0"),
                   Attachment.idAttachment()) != -1;
}

// Picks one of three statements. An existing row gets an update with or without Data, depending on
// whether the bytes are in memory, and an attachment without a row is inserted. Unmodified
// attachments cost no database access at all.
void StoreAttachment(TAttachment &Attachment, bool InTransaction)
{
    if (!Attachment.Modified())
        return;
    TDB &db = DBOf(Attachment);
    WriteScope scope(db, InTransaction);
    // A known new id skips the query, since no row can carry it.
    const bool stored = !Attachment.KnownNew() && AttachmentIsStored(Attachment);
    // Here the bytes exist only in the row. The full update would replace them with a null source,
    // so a mere change of name would lose the file.
    if (stored && !Attachment.HasData()) {
        TSQL *update = db.PrepareWriteSQL(1, UpdateKeepDataSQL);
        TIBXSQLDA &params = update->Params();
        params.Vars(0).SetAsDateTime(Attachment.LastChanged());
        params.Vars(1).SetAsUTF8String(ColumnText(Attachment));
        params.Vars(2).SetAsInt64(ParentOf(Attachment));
        params.Vars(3).SetAsInteger(Attachment.Size());
        params.Vars(4).SetAsInt64(Attachment.idAttachment());
        update->ExecQuery();
    } else {
        // QBuffer wants a non-const array. The copy shares its bytes with the attachment, and
        // opening it read-only keeps them shared.
        QByteArray bytes = Attachment.Data();
        QBuffer data(&bytes);
        data.open(QIODevice::ReadOnly);
        QIODevice *source = Attachment.HasData() ? &data : nullptr;
        if (stored) {
            TSQL *update = db.PrepareWriteSQL(1, UpdateSQL);
            TIBXSQLDA &params = update->Params();
            params.Vars(0).SetAsDateTime(Attachment.LastChanged());
            params.Vars(1).SetAsUTF8String(ColumnText(Attachment));
            StoreBlobCompressed(source, params.Vars(2));
            params.Vars(3).SetAsInt64(ParentOf(Attachment));
            params.Vars(4).SetAsInteger(Attachment.Size());
            params.Vars(5).SetAsInt64(Attachment.idAttachment());
            update->ExecQuery();
        } else {
            // A prepared form serves only the insert, and only while the bytes it belongs to are
            // in memory.
            const std::optional<QByteArray> &prepared = Attachment.StoredForm();
            BindAndInsert(Attachment, source, Attachment.Size(), prepared && source ? &*prepared : nullptr);
        }
    }
    Attachment.SetModified(false);
    // The id may have a row from now on, so the next store has to ask the database whether to
    // update or insert.
    Attachment.SetKnownNew(false);
    scope.Commit();
}

// Does the encoding ahead of the store and needs no database. Without bytes, or with a form
// already made, it does nothing. SetData and DropData discard the form, so it has to be made anew
// after them.
void PrepareAttachmentForStore(TAttachment &Attachment)
{
    if (Attachment.HasData() && !Attachment.StoredForm())
        Attachment.SetStoredForm(EncodeBlob(Attachment.Data()));
}

// Passes the open file straight to the insert instead of reading it into Data first. It always
// inserts, so the attachment's id must not have a row yet, and it always uses a transaction of its
// own.
void StoreAttachmentFromFile(TAttachment &Attachment, const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(file.errorString() + QStringLiteral(": ") + FileName);
    // The recorded size is a 32-bit number and is capped: a file of 3000000000 bytes is recorded
    // as 2147483647. The cap does not shorten what is read from the file.
    const qint32 size = qint32(std::min<qint64>(file.size(), std::numeric_limits<qint32>::max()));
    Attachment.SetLastChanged(NowDateTime());
    Attachment.SetFileName(QFileInfo(FileName).fileName());
    // Bytes held from before would not match the new file. AttachmentData fetches the new ones
    // from the row when they are needed.
    Attachment.DropData();
    Attachment.SetSize(size);
    WriteScope scope(DBOf(Attachment), false);
    BindAndInsert(Attachment, &file, size);
    scope.Commit();
    Attachment.SetModified(false);
}

// Writes the name column alone, at once and in its own transaction. The change time in the row and
// the modified flag stay as they are, so other pending edits still wait for StoreAttachment. An
// attachment without a row is skipped.
void StoreAttachmentFileName(TAttachment &Attachment)
{
    if (!AttachmentIsStored(Attachment))
        return;
    TDB &db = DBOf(Attachment);
    WriteScope scope(db, false);
    TSQL *update = db.PrepareWriteSQL(
        1, QStringLiteral("update AttachmentEditView set FileName=:P0 where idAttachment=:P1"));
    update->Params().Vars(0).SetAsUTF8String(ColumnText(Attachment));
    update->Params().Vars(1).SetAsInt64(Attachment.idAttachment());
    update->ExecQuery();
    scope.Commit();
}

// Takes the content from the first source that applies: an unpacked file in the temporary folder,
// the bytes in memory, or the row in the database. The first two need FileName to be a full file
// name; only the last also accepts a folder.
void StoreAttachmentToFile(TAttachment &Attachment, const QString &FileName)
{
    // Files the program unpacked for the user (opened mail parts) are copied as they are; a name
    // that only mentions the temporary folder (through "..", or a link out of it) is not trusted.
    if (!Attachment.FileName().isEmpty() && IsFileInsideFolder(Attachment.FileName(), TempFolder)) {
        QFile source(Attachment.FileName());
        if (!source.open(QIODevice::ReadOnly))
            throw Exception(source.errorString() + QStringLiteral(": ") + Attachment.FileName());
        WriteFile(FileName, [&](QFile &target) { return CopyDeviceData(source, target); });
        return;
    }
    if (Attachment.HasData()) {
        // A short write counts as a failure, because the number of bytes written must equal the
        // size.
        WriteFile(FileName,
                  [&](QFile &target) { return target.write(Attachment.Data()) == Attachment.Data().size(); });
        return;
    }
    QString target = FileName;
    // An empty last part means the path ends in a slash. Both "/home/out/" and an existing folder
    // "/home/out" become "/home/out/" followed by the attachment's name as SafeAttachmentFileName
    // returns it.
    if (QFileInfo(FileName).fileName().isEmpty() || QFileInfo(FileName).isDir())
        target = (FileName.endsWith(u'/') ? FileName : FileName + u'/') +
                 SafeAttachmentFileName(Attachment.FileName());
    WriteFile(target, [&](QFile &file) {
        // The result is not used: an attachment without a row, or with NULL data, gives an empty
        // file and no exception.
        FetchAttachmentData(Attachment, file);
        return true;
    });
}

// Copies the column's content into Target and leaves the attachment unchanged. It returns false
// both for a missing row and for NULL data.
bool FetchAttachmentData(const TAttachment &Attachment, QIODevice &Target)
{
    TSQL *select =
        DBOf(Attachment)
            .PrepareReadSQL(QStringLiteral("select Data from AttachmentFullView where idAttachment=:P0"));
    select->Params().Vars(0).SetAsInt64(Attachment.idAttachment());
    select->ExecQuery();
    const bool found = !select->Eof() && !select->Fields(0).IsNull();
    if (found) {
        LoadBlobDecompressed(select->Fields(0), Target);
    } else if (auto *buffer = qobject_cast<QBuffer *>(&Target)) {
        // A reused buffer must not keep bytes of an earlier fetch when nothing is found. Other
        // devices are left as they are.
        buffer->seek(0);
        buffer->buffer().clear();
    }
    select->Close();
    return found;
}

// Fetches the bytes on first use and keeps them, so later calls do not query again, even when the
// fetch found nothing. The reference points into the attachment and follows later changes to its
// bytes.
const QByteArray &AttachmentData(TAttachment &Attachment)
{
    if (!Attachment.HasData()) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        FetchAttachmentData(Attachment, buffer);
        // SetData overwrites the recorded size and marks the attachment modified. Putting both
        // back keeps a mere read from causing a write at the next store.
        const qint32 size = Attachment.Size();
        const bool modified = Attachment.Modified();
        Attachment.SetData(bytes);
        Attachment.SetSize(size);
        Attachment.SetModified(modified);
    }
    return Attachment.Data();
}

// Changes Target in memory only; its row follows when it is stored. Source is const, so bytes
// fetched for it are not kept there.
void StoreAttachmentDataTo(const TAttachment &Source, TAttachment &Target)
{
    QByteArray bytes = Source.Data();
    if (!Source.HasData()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        FetchAttachmentData(Source, buffer);
    }
    Target.SetData(bytes);
    // Has to follow SetData, which sets the size to the number of bytes.
    Target.SetSize(Source.Size());
}

void StoreAttachments(TAttachmentList &List, bool InTransaction, bool ShowStatus)
{
    if (List.Count() == 0)
        return;
    WriteScope scope(*List.DB(), InTransaction);
    if (ShowStatus)
        StatusStep();
    for (int i = 0; i < List.Count(); ++i) {
        // Passes true so that each attachment joins the transaction of this scope. If one throws,
        // an own transaction is rolled back for all of them.
        StoreAttachment(*List.Get(i), true);
        // Three attachments report 0, 1 and 2 out of 2; a single one reports 0 out of 0.
        if (ShowStatus)
            SetStatusProgress(i, List.Count() - 1);
    }
    scope.Commit();
}

void LoadAttachmentFromSQL(TAttachment &Attachment, TIBSQL &Query)
{
    // The field numbers follow the column order in LoadFields. Setting the id also clears the
    // known-new mark, so a later store looks for the row.
    Attachment.SetidAttachment(Query.Fields(0).AsInt64());
    Attachment.SetidParent(Query.Fields(1).AsInt64());
    Attachment.SetLastChanged(Query.Fields(2).AsDateTime());
    QString cid, fileName;
    SplitAttachmentColumnText(Query.Fields(3).AsUTF8String(), cid, fileName);
    Attachment.SetCID(cid);
    Attachment.SetFileName(fileName);
    Attachment.SetSize(Query.Fields(4).AsInteger());
    if (Query.FieldCount() > 5) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        LoadBlobDecompressed(Query.Fields(5), buffer);
        buffer.close();
        Attachment.SetData(bytes);
    }
    // Has to come last, because the setters above raise the flag although the attachment matches
    // its row.
    Attachment.SetModified(false);
}

void LoadAttachments(TAttachmentList &List, bool LoadData)
{
    // Clearing destroys the current attachments, with their unsaved changes and the pointers
    // callers hold to them.
    List.Clear();
    TSQL *select = List.DB()->PrepareReadSQL(SelectText(LoadData, QStringLiteral(" where idParent=:P0")));
    select->Params().Vars(0).SetAsInt64(List.idParent());
    select->ExecQuery();
    AppendRows(List, *select);
}

// The limit is inclusive and goes by the recorded Size column: with 1000, a file of 1000 is loaded
// and one of 1001 is not.
void LoadAttachments(TAttachmentList &List, qint32 MaxSize, bool LoadData)
{
    List.Clear();
    TSQL *select =
        List.DB()->PrepareReadSQL(SelectText(LoadData, QStringLiteral(" where idParent=:P0 and Size<=:P1")));
    select->Params().Vars(0).SetAsInt64(List.idParent());
    select->Params().Vars(1).SetAsInteger(MaxSize);
    select->ExecQuery();
    AppendRows(List, *select);
}

void LoadAttachmentsOfKind(TAttachmentList &List, int ItemType, qint32 idAccount)
{
    List.Clear();
    QString condition = QStringLiteral(" where ItemType=:P0 and Status=0");
    // Only tasks and to-dos are narrowed to an account, through their calendar or list. For other
    // item types the account is ignored and the attachments of all accounts are loaded.
    const bool byAccount = idAccount != 0 && (ItemType == itTask || ItemType == itToDo);
    if (byAccount && ItemType == itTask)
        condition += QStringLiteral(" and idParent in(select idTask from TaskEditView where Calendar in"
                                    "(select idCalendar from CalendarEditView where idAccount=:P1))");
    else if (byAccount)
        condition += QStringLiteral(" and idParent in(select idToDo from ToDoEditView where idList in"
                                    "(select idToDoList from ToDoListEditView where idAccount=:P1))");
    TSQL *select = List.DB()->PrepareReadSQL(SelectText(false, condition));
    select->Params().Vars(0).SetAsInteger(ItemType);
    // P1 occurs in the statement only when the account condition was added.
    if (byAccount)
        select->Params().Vars(1).SetAsInteger(idAccount);
    select->ExecQuery();
    AppendRows(List, *select);
}

void LoadAttachmentsByID(TAttachmentList &List, const QString &ID)
{
    List.Clear();
    const QString text = SelectText(false, QStringLiteral(" where idAttachment=:P0"));
    // Elements that are not whole numbers are skipped, so "3, x, 7" loads 3 and 7. There is one
    // select for each element: an unknown id adds nothing, and a repeated one adds its attachment
    // twice.
    for (const QString &element : SplitCommaText(ID)) {
        bool ok = false;
        const qint64 id = element.trimmed().toLongLong(&ok);
        if (!ok)
            continue;
        TSQL *select = List.DB()->PrepareReadSQL(text);
        select->Params().Vars(0).SetAsInt64(id);
        select->ExecQuery();
        AppendRows(List, *select);
    }
}

void LoadAllAttachments(TAttachmentList &List, bool IncludeDeleted)
{
    List.Clear();
    TSQL *select = List.DB()->ExecReadSQL(
        SelectText(false, IncludeDeleted ? QString() : QStringLiteral(" where Status=0")));
    AppendRows(List, *select);
}

void DeleteAttachment(TAttachmentList &List, int Index, bool InTransaction)
{
    // The row goes first, while the list can still supply the id. If the statement throws, the
    // entry stays in the list.
    List.DB()->ExecWriteSQL(1, QStringLiteral("delete from AttachmentEditView where idAttachment=:P0"),
                            List.Get(Index)->idAttachment(), InTransaction);
    List.Delete(Index);
}

void DeleteAttachmentItem(TAttachmentList &List, qint64 idAttachment, bool InTransaction)
{
    // Goes by the list: an id that is not in it is ignored, even if the database has a row for it.
    const int at = List.IndexOfItem(idAttachment);
    if (at >= 0)
        DeleteAttachment(List, at, InTransaction);
}

TAttachment *GetInviteFor(TAttachmentList &List, const QString &EMail)
{
    // The first match in list order wins. Checking a calendar file may fetch its bytes, which then
    // stay in memory.
    for (int i = 0; i < List.Count(); ++i)
        if (AttachmentIsInviteFor(*List.Get(i), EMail))
            return List.Get(i);
    return nullptr;
}

TAttachment *GetCancelFor(TAttachmentList &List, const QString &EMail)
{
    for (int i = 0; i < List.Count(); ++i)
        if (AttachmentIsCancelFor(*List.Get(i), EMail))
            return List.Get(i);
    return nullptr;
}

// Attachments that are not replies may also change ReplyAttendee on the way, so its value belongs
// to a reply only when the result is not null.
TAttachment *GetReply(TAttachmentList &List, QString &ReplyAttendee)
{
    for (int i = 0; i < List.Count(); ++i)
        if (AttachmentIsReply(*List.Get(i), ReplyAttendee))
            return List.Get(i);
    return nullptr;
}

void StoreAttachmentsToStream(TAttachmentList &List, QIODevice &Stream, bool ForceData)
{
    // The stream writes length 0 for bytes that are not in memory, so they are fetched first. They
    // stay in the attachments afterwards.
    if (ForceData)
        for (int i = 0; i < List.Count(); ++i)
            AttachmentData(*List.Get(i));
    List.StoreToStream(Stream);
}

// Compares the list with its parent's rows as text, one line of id and change time for each
// attachment. Names, bytes and the modified flag play no part, so an unsaved edit that leaves the
// change time alone does not count.
bool AttachmentsChanged(TAttachmentList &List)
{
    auto line = [](qint64 Id, TDateTime Changed) {
        // Times are cut to whole seconds, so 12:00:05.100 and 12:00:05.900 give the same line.
        return QString::number(Id) + u' ' +
               qrvl::DateTimeToQDateTime(Changed).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + u'\n';
    };
    QStringList own;
    for (int i = 0; i < List.Count(); ++i)
        own << line(List.Get(i)->idAttachment(), List.Get(i)->LastChanged());
    own.sort();
    QString stored;
    TSQL *select = List.DB()->PrepareReadSQL(QStringLiteral(
        "select idAttachment,LastChanged from AttachmentFullView where idParent=:P0 order by 1"));
    select->Params().Vars(0).SetAsInt64(List.idParent());
    select->ExecQuery();
    for (; !select->Eof(); select->Next())
        stored += line(select->Fields(0).AsInt64(), select->Fields(1).AsDateTime());
    select->Close();
    return own.join(QString()) != stored;
}

bool AttachmentIsInviteFor(TAttachment &Attachment, const QString &EMail)
{
    // The name is checked first, so the bytes of other files are not fetched just to be turned
    // down.
    return IsCalendarFileName(Attachment.FileName()) &&
           CalendarIsInviteFor(Attachment.FileName(), AttachmentData(Attachment), EMail);
}

bool AttachmentIsCancelFor(TAttachment &Attachment, const QString &EMail)
{
    return IsCalendarFileName(Attachment.FileName()) &&
           CalendarIsCancelFor(Attachment.FileName(), AttachmentData(Attachment), EMail);
}

bool AttachmentIsReply(TAttachment &Attachment, QString &ReplyAttendee)
{
    if (!IsCalendarFileName(Attachment.FileName())) {
        // A file without a calendar name yields a single space here, not an empty text.
        ReplyAttendee = QStringLiteral(" ");
        return false;
    }
    return CalendarIsReply(Attachment.FileName(), AttachmentData(Attachment), ReplyAttendee);
}
