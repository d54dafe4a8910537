/*
 * Reads, edits and writes the pages of a note in three forms: database row, stream record and
 * object in memory. Rows come in through LoadRows and LoadRow, which let TNoteTab::LoadFromSQL
 * pick the columns by position, so each select must deliver the same column order. Setters that
 * change stored values also pass the page's change time to the note, while caret and page order
 * are per-user data with a flag and a table of their own. Store looks at both flags and writes
 * only the rows they mark, in the caller's transaction or its own. Item links are URLs in memory
 * and ids in the database, converted at load and at bind.
 */
#include "items/modules/note_pages.h"

#include "items/core/anchors.h"
#include "items/core/item_stream.h"
#include "items/core/links.h"
#include "items/core/rtf_links.h"
#include "items/data/blob_compression.h"
#include "items/modules/calendars.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"

#include "app/core/language.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QBuffer>
#include <QIODevice>

// The positions are a contract: LoadFromSQL reads by index, HistoryFields repeats the order with
// constants, and the note loaders test column 9 (ReadAccess) and sort by the 8th column
// (TabIndex). Add new columns at the end and in both lists; LoadTabsOf, which appends the note id
// as the 16th column, must then follow.
const char NoteTabLoadFields[] =
    "idNoteTab,LastChanged,Name,Text,FormatedText,CarPos,Color,TabIndex,idEditor,"
    "ReadAccess,WriteAccess,Text2,BackColor,ResizedImages,Margins";

namespace {

// Text is a VARCHAR(4000) of bytes; the rest of the UTF-8 text goes to the blob Text2. A character
// may be split between the two: they are joined before decoding.
constexpr int TextColumnBytes = 4000;

// The margin properties by index: MarginLeft, MarginRight, MarginTop, TabType.
qint16 TSmallRect::*const MarginFields[4] = {&TSmallRect::Left, &TSmallRect::Width, &TSmallRect::Top,
                                             &TSmallRect::Height};

// Created is written on insert only: the page view has no Created column, so a loaded page does not
// know its creation time, and an update must not overwrite it.
const QString InsertSQL = QStringLiteral(
    "insert into NoteTabEditView (idNote,Name,Text,FormatedText,Color,ReadAccess,WriteAccess,Created,"
    "LastChanged,Text2,BackColor,ResizedImages,Margins,idNoteTab) "
    "values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,:P11,:P12,:P13)");
// The columns follow the insert's order with Created left out, which makes 13 parameters against
// 14. BindStoreParams relies on both: it tells the statements apart by that count and fills them
// with one running index.
const QString UpdateSQL = QStringLiteral(
    "update NoteTabEditView set idNote=:P0,Name=:P1,Text=:P2,FormatedText=:P3,Color=:P4,"
    "ReadAccess=:P5,WriteAccess=:P6,LastChanged=:P7,Text2=:P8,BackColor=:P9,ResizedImages=:P10,"
    "Margins=:P11 where idNoteTab=:P12");

// The same 15 positions as NoteTabLoadFields. History rows supply constants for caret and page
// index, and the nulls at the end make LoadFromSQL fall back to an empty image text and default
// margins.
const QString HistoryFields =
    QStringLiteral("idNoteTab,LastChanged,Name,Text,FormatedText,0,Color,0,idEditor,"
                   "ReadAccess,WriteAccess,Text2,BackColor,null,null");

// Writes the current user's row for a page: tries the update and inserts only when no row was hit.
// Both statements take the parameters in the same order, so one binder serves them. The page index
// is stored in 16 bits.
void storeUserData(TDB *db, qint32 carPos, qint32 index, qint64 id)
{
    const auto bind = [&](TSQL *sql) {
        sql->Params()[0].SetAsInteger(carPos);
        sql->Params()[1].SetAsShort(qint16(index));
        sql->Params()[2].SetAsInt64(id);
        sql->ExecQuery();
        return sql->RowsAffected();
    };
    if (bind(db->PrepareWriteSQL(1, QStringLiteral("update NoteTabUserDataView set CarPos=:P0,TabIndex=:P1 "
                                                   "where idNoteTab=:P2"))) == 0)
        bind(db->PrepareWriteSQL(1,
                                 QStringLiteral("insert into NoteTabUserDataView (CarPos,TabIndex,idNoteTab) "
                                                "values(:P0,:P1,:P2)")));
}

} // namespace

// Each value goes through quint16 first. Without that a negative one would be sign-extended and
// its set upper bits would overwrite the other three. Left 10, Top 20, Width 0 and Height 0 give
// 20 * 65536 + 10 = 1310730; four times -1 gives -1.
qint64 PackMargins(const TSmallRect &Rect)
{
    return qint64(quint64(quint16(Rect.Left)) | quint64(quint16(Rect.Top)) << 16 |
                  quint64(quint16(Rect.Width)) << 32 | quint64(quint16(Rect.Height)) << 48);
}

// The inverse of PackMargins: the quint16 cast keeps the lowest 16 bits after each shift, and
// qint16 brings the sign back. 1310730 yields Left 10, and shifted by 16 it yields Top 20.
TSmallRect UnpackMargins(qint64 Value)
{
    const auto v = quint64(Value);
    return TSmallRect{qint16(quint16(v)), qint16(quint16(v >> 16)), qint16(quint16(v >> 32)),
                      qint16(quint16(v >> 48))};
}

// --- TNoteTab ---

TNoteTab::TNoteTab(TNoteTabList *List) : TModuleItem(List, itNoteTab)
{
}

// Defined here because the header only forward-declares TAnchorList, and the unique_ptr needs the
// complete type to delete it.
TNoteTab::~TNoteTab() = default;

// The cast holds because the constructor accepts nothing but a TNoteTabList as the list.
TNoteTabList *TNoteTab::TabList() const
{
    return static_cast<TNoteTabList *>(FList);
}

TNote *TNoteTab::Note() const
{
    return FList ? TabList()->Note() : nullptr;
}

// Hands on the page's own FLastChanged, so page and note carry the same time. Call it after the
// page's time has been renewed, as SetText does with Touch.
void TNoteTab::stampNote()
{
    if (TNote *note = Note())
        note->SetLastChanged(FLastChanged);
}

void TNoteTab::SetName(const QString &Value)
{
    setStored(FSubject, Value);
}

// Several fields change together here, so the steps of setStored are written out. Setting an equal
// text returns early and thereby keeps formatting and caret. The user flag is needed because the
// caret lies in the per-user row.
void TNoteTab::SetText(const QString &Value)
{
    if (NetworkReadOnly() || Value == FText)
        return;
    DoBeforeChange();
    FText = Value;
    FFormatedText.clear();
    FCarPos = -1;
    FUserDataModified = true;
    Touch();
    stampNote();
}

// Leaves the plain text alone, so the caller keeps the two in step. When both are set, SetText
// must come first, as it clears the formatted text.
void TNoteTab::SetFormatedText(const QByteArray &Value)
{
    setStored(FFormatedText, Value);
}

void TNoteTab::SetCarPos(qint32 Value)
{
    SetUserValue(FCarPos, Value);
}

void TNoteTab::SetColor(qint32 Value)
{
    setStored(FColor, Value);
}

void TNoteTab::SetBackColor(qint32 Value)
{
    setStored(FBackColor, Value);
}

void TNoteTab::SetResizedImages(const QString &Value)
{
    setStored(FResizedImages, Value);
}

// The mask keeps the index within the four entries: 4 reads the same field as 0.
int TNoteTab::Margin(int Index) const
{
    return FMargins.*MarginFields[Index & 3];
}

// The value is cut to 16 bits before it is compared and stored, so it has to lie between -32768
// and 32767.
void TNoteTab::SetMargin(int Index, int Value)
{
    setStored(FMargins.*MarginFields[Index & 3], qint16(Value));
}

// The list takes the page id valid at its creation. Code that gives the page another id afterwards
// must pass it on with SetidParent, as Assign does.
TAnchorList &TNoteTab::Anchors()
{
    if (!FAnchors)
        FAnchors = std::make_unique<TAnchorList>(FList ? FList->DB() : nullptr, FidItem);
    return *FAnchors;
}

QString TNoteTab::ShortText()
{
    return Path() + FSubject;
}

// Only isPublic travels up: a page made public makes its note public too, while any other status
// stays with the page. In both cases the note takes over the page's change time.
void TNoteTab::SetStatus(TItemStatus Value)
{
    if (NetworkReadOnly() || Value == Status())
        return;
    TModuleItem::SetStatus(Value);
    TNote *note = Note();
    if (!note)
        return;
    if (Value == isPublic)
        note->SetStatus(isPublic);
    note->SetLastChanged(FLastChanged);
}

// TNote::SetStatusReadOnly calls this for each of its pages. Only the note's change time is set in
// return, never its read-only state, so the two do not call each other in a circle.
void TNoteTab::SetStatusReadOnly(bool Value)
{
    if (Value == StatusReadOnly())
        return;
    TModuleItem::SetStatusReadOnly(Value);
    if (TNote *note = Note())
        note->SetLastChanged(FLastChanged);
}

// Inside a note the id is asked of the note each time. A note that gets a new id while a stream is
// loaded therefore needs no correction of its pages: BindStoreParams binds the result of this
// method, not FidParent.
qint64 TNoteTab::idParent() const
{
    const TNote *note = Note();
    return note ? note->idItem() : FidParent;
}

QString TNoteTab::Path()
{
    TNote *note = Note();
    return note ? note->Path() + note->Title() + u'\\' : QString();
}

QString TNoteTab::FullText()
{
    return FSubject + QLatin1String(":\r\n") + FText;
}

// Copies the fields directly, not through the setters, so the note is not stamped for each one. A
// page that is read-only on the network takes a full copy only.
void TNoteTab::Assign(TQRVLItem &Item, bool FullCopy)
{
    if (&Item == this || (NetworkReadOnly() && !FullCopy))
        return;
    auto &source = static_cast<TNoteTab &>(Item);
    FSubject = source.FSubject;
    FText = source.FText;
    FFormatedText = source.FFormatedText;
    FCarPos = source.FCarPos;
    FColor = source.FColor;
    FBackColor = source.FBackColor;
    FResizedImages = source.FResizedImages;
    FMargins = source.FMargins;
    TModuleItem::Assign(Item, FullCopy);
    if (source.FAnchors) {
        // After the base copy, so that the anchors are tied to the id the page has by then.
        Anchors().SetidParent(FidItem);
        FAnchors->Assign(*source.FAnchors, FullCopy);
    } else if (FAnchors) {
        // The emptied list is kept rather than dropped, so Store still hands it to the anchors'
        // own Store.
        FAnchors->Clear();
    }
}

// Brings the formatted text from its stored form to the form used in memory. It has to run after
// each read of the blob; BindStoreParams does the opposite on a copy.
void TNoteTab::LinkIDsToURLs()
{
    RTFLinkIDsToURLs(FFormatedText, [this](qint64 id) { return GetLink(id); });
}

// Expects the columns of NoteTabLoadFields in their order, or a select with constants in the same
// places.
void TNoteTab::LoadFromSQL(TIBSQL &Query)
{
    FidItem = Query.Fields(0).AsInt64();
    FLastChanged = Query.Fields(1).AsDateTime();
    LoadSubject(Query.Fields(2).AsUTF8String(), QString());
    FText = QString::fromUtf8(Query.Fields(3).AsRawByteString() + Query.Fields(11).AsBytes());
    FFormatedText.clear();
    {
        // The inner block closes the buffer before LinkIDsToURLs rewrites the byte array, which
        // must not change under an open QBuffer.
        QBuffer buffer(&FFormatedText);
        buffer.open(QIODevice::ReadWrite);
        LoadBlobDecompressed(Query.Fields(4), buffer);
    }
    LinkIDsToURLs();
    // No per-user row yet: the caret was never placed.
    FCarPos = Query.Fields(5).IsNull() ? -1 : Query.Fields(5).AsInteger();
    FColor = Query.Fields(6).AsInteger();
    FIndex = Query.Fields(7).AsInteger();
    // The row carries no note id, so FidParent is passed back as it is; idParent takes the id from
    // the note.
    LoadBaseFields(FidParent, quint64(Query.Fields(9).AsInt64()), quint64(Query.Fields(10).AsInt64()),
                   Query.Fields(8).AsInteger());
    FBackColor = Query.Fields(12).IsNull() ? NoColor : Query.Fields(12).AsInteger();
    FResizedImages = Query.Fields(13).AsUTF8String();
    // A null column gives the default of -1 in all four values, the same as a stored -1.
    FMargins = Query.Fields(14).IsNull() ? TSmallRect() : UnpackMargins(Query.Fields(14).AsInt64());
    // The flags come last: whatever the steps above marked, the page now equals its row.
    FModified = FUserDataModified = FAttNamesLoaded = false;
    FIsStored = true;
}

// Needed before a page read without its formatted text is changed and stored, because the update
// writes that column from memory each time. If the view has no row for the page the text ends up
// empty. The modified flags are left as they are.
void TNoteTab::LoadFormatedText()
{
    TDB *db = FList->DB();
    TSQL *sql =
        db->PrepareReadSQL(QStringLiteral("select FormatedText from NoteTabEditView where idNoteTab=:P0"));
    sql->Params()[0].SetAsInt64(FidItem);
    sql->ExecQuery();
    FFormatedText.clear();
    if (!sql->Eof()) {
        QBuffer buffer(&FFormatedText);
        buffer.open(QIODevice::ReadWrite);
        LoadBlobDecompressed(sql->Fields(0), buffer);
    }
    sql->Close();
    LinkIDsToURLs();
}

void TNoteTab::BindStoreParams(TIBSQL &Query)
{
    const bool insert = Query.Params().Count() == 14;
    int p = 0;
    // The text links are rebuilt from the formatted text. Detached meanwhile, so that rebuilding
    // them is no change of the page (its change time is bound below).
    TLinkList &links = Links();
    links.SetItem(nullptr);
    links.Clear();
    // Converted on a copy, so the page in memory keeps its full URLs.
    QByteArray rtf = FFormatedText;
    RTFURLsToLinkIDs(rtf, [this](const QString &link) { return AddLink(link); });
    links.SetItem(this);

    // The split counts bytes, not characters: 4500 bytes put 4000 into Text and 500 into Text2,
    // and with 4000 or fewer Text2 gets an empty string.
    const QByteArray text = FText.toUtf8();
    Query.Params()[p++].SetAsInt64(idParent());
    Query.Params()[p++].SetAsUTF8String(FSubject);
    Query.Params()[p++].SetAsRawByteString(text.left(TextColumnBytes));
    {
        QBuffer buffer(&rtf);
        buffer.open(QIODevice::ReadOnly);
        StoreBlobCompressed(&buffer, Query.Params()[p++]);
    }
    Query.Params()[p++].SetAsInteger(FColor);
    Query.Params()[p++].SetAsInt64(qint64(FReadAccess));
    Query.Params()[p++].SetAsInt64(qint64(FWriteAccess));
    if (insert)
        Query.Params()[p++].SetAsDateTime(FCreated);
    Query.Params()[p++].SetAsDateTime(FLastChanged);
    Query.Params()[p++].SetAsRawByteString(text.mid(TextColumnBytes));
    if (FBackColor == NoColor)
        Query.Params()[p++].SetIsNull(true);
    else
        Query.Params()[p++].SetAsInteger(FBackColor);
    Query.Params()[p++].SetAsUTF8String(FResizedImages);
    Query.Params()[p++].SetAsInt64(PackMargins(FMargins));
    Query.Params()[p++].SetAsInt64(FidItem);
    Query.ExecQuery();
    // Only after the query has run: if it throws, the page still counts as modified.
    FModified = false;
}

void TNoteTab::Store(bool InTransaction)
{
    if (!FModified && !FUserDataModified)
        return;
    // Worked out before anything is written, since BindStoreParams clears FModified and StoreLinks
    // and the anchors need the answer afterwards. A page with only user data changed is not new in
    // this sense and writes no page row.
    const bool isNew = FModified && !IsStored();
    DoStore();
    TDB *db = FList->DB();
    TWriteTransaction transaction(*db, 1, InTransaction);
    if (FModified) {
        BindStoreParams(*db->PrepareWriteSQL(1, isNew ? InsertSQL : UpdateSQL));
        StoreLinks(isNew);
        if (FAnchors)
            FAnchors->Store(isNew);
    }
    if (FUserDataModified) {
        storeUserData(db, FCarPos, FIndex, FidItem);
        FUserDataModified = false;
    }
    transaction.Commit();
    if (!InTransaction) {
        // Called only after a commit of its own, not inside a caller's transaction. FSubjectOrig
        // is renewed below, so during the call it still holds the earlier name.
        if (UpdateReferringLinkTextsHook)
            UpdateReferringLinkTextsHook(*this);
    }
    FSubjectOrig = FSubject;
}

// LoadFromStream reads the same fields in the same order. A page with nothing in it takes 56
// bytes, the MinStreamRecordSize, so a new field has to be added in all three places.
void TNoteTab::StoreToStream(QIODevice &Stream)
{
    WriteStreamUInt64(Stream, FReadAccess);
    WriteStreamUInt64(Stream, FWriteAccess);
    WriteStreamString(Stream, FSubject);
    WriteStreamString(Stream, FText);
    WriteStreamUInt32(Stream, quint32(FFormatedText.size()));
    WriteStreamBytes(Stream, FFormatedText);
    WriteStreamInt32(Stream, FCarPos);
    WriteStreamInt32(Stream, FColor);
    // A page without anchor list writes the count 0, so the reader finds an anchor part in each
    // record.
    if (FAnchors)
        FAnchors->StoreToStream(Stream);
    else
        WriteStreamInt32(Stream, 0);
    WriteStreamInt32(Stream, FBackColor);
    WriteStreamString(Stream, FResizedImages);
    WriteStreamInt64(Stream, PackMargins(FMargins));
}

void TNoteTab::LoadFromStream(QIODevice &Stream)
{
    // Read whole first, so damaged data leaves the page as it was.
    const quint64 readAccess = ReadStreamUInt64(Stream);
    const quint64 writeAccess = ReadStreamUInt64(Stream);
    const QString name = ReadStreamString(Stream);
    const QString text = ReadStreamString(Stream);
    const QByteArray rtf = ReadStreamBytes(Stream, ReadStreamUInt32(Stream));
    const qint32 carPos = ReadStreamInt32(Stream);
    const qint32 color = ReadStreamInt32(Stream);
    TAnchorList anchors(FList ? FList->DB() : nullptr, FidItem);
    anchors.LoadFromStream(Stream);
    const qint32 backColor = ReadStreamInt32(Stream);
    const QString resizedImages = ReadStreamString(Stream);
    const qint64 margins = ReadStreamInt64(Stream);

    FReadAccess = readAccess;
    FWriteAccess = writeAccess;
    FSubject = name;
    FText = text;
    FFormatedText = rtf;
    FCarPos = carPos;
    FColor = color;
    // No anchor list is created for a page that has none, but one that exists is replaced even by
    // an empty one.
    if (anchors.Count() > 0 || FAnchors)
        Anchors().Assign(anchors, true);
    FBackColor = backColor;
    FResizedImages = resizedImages;
    FMargins = UnpackMargins(margins);
}

// --- TNoteTabList ---

TNoteTabList::TNoteTabList(TDB *DB, TNote *Note) : TQRVLItemList(DB, itNoteTab), FNote(Note)
{
    // Every note makes a page list, thousands at a time in a load: the texts are shared, not converted.
    static const QString loadFields = QLatin1String(NoteTabLoadFields);
    FLoadTable = QStringLiteral("NoteTabFullView");
    FLoadFields = loadFields;
    // The status is taken over when the page list is made: the pages of a trash list are read with
    // Status=1, those of any other list, or without note, with Status=0.
    const TQRVLItemList *notes = Note ? Note->List() : nullptr;
    FSelectStr = notes && notes->FSelectStr.contains(QLatin1String("Status=1")) ? QStringLiteral("Status=1")
                                                                                : QStringLiteral("Status=0");
    if (notes)
        SetLoadPrivate(notes->LoadPrivate());
}

TNoteTab *TNoteTabList::AddNew()
{
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        names << Items(i)->Name();
    auto page = std::make_unique<TNoteTab>(this);
    page->FSubject = NextCalendarName(names, LangText(419) + u' ');
    if (FNote) {
        page->FReadAccess = FNote->ReadAccess();
        page->FWriteAccess = FNote->WriteAccess();
    }
    // One more than the last page's index, not the count: after a deletion has left indexes 0 and
    // 2, the new page gets 3, where the count would give 2 a second time.
    page->FIndex = Count() > 0 ? Items(Count() - 1)->Index() + 1 : 0;
    // The page index is stored in the per-user row, so without this flag the order of a new page
    // would not be written.
    page->FUserDataModified = true;
    return static_cast<TNoteTab *>(Add(std::move(page)));
}

// Neither advances nor closes the query, so a loader can spread the rows of one result over
// several notes.
void TNoteTabList::LoadRow(TIBSQL &Query)
{
    // The whole mask: a page shared only with users of the upper bits is not private.
    if (LoadPrivate() || Query.Fields(9).AsInt64() != 0) {
        auto page = std::make_unique<TNoteTab>(this);
        page->LoadFromSQL(Query);
        Add(std::move(page));
    }
}

// Appends to what the list holds; a caller that wants only these rows clears the list first. The
// query is closed afterwards and can be run again with other parameters.
void TNoteTabList::LoadRows(TIBSQL &Query)
{
    while (!Query.Eof()) {
        LoadRow(Query);
        Query.Next();
    }
    Query.Close();
}

// Does not empty the list, unlike TNoteList::LoadFromSQL.
void TNoteTabList::LoadFromSQL(TIBSQL &Query)
{
    LoadRows(Query);
}

void TNoteTabList::Load()
{
    Clear();
    TSQL *sql =
        DB()->PrepareReadSQL(QStringLiteral("select %1 from %2 where idNote=:P0 and %3 order by TabIndex")
                                 .arg(FLoadFields, FLoadTable, FSelectStr));
    sql->Params()[0].SetAsInt64(FNote ? FNote->idItem() : 0);
    sql->ExecQuery();
    LoadRows(*sql);
}

// The note id is part of the condition, so a page that belongs to another note is not loaded.
void TNoteTabList::Load(qint64 ID)
{
    TSQL *sql =
        DB()->PrepareReadSQL(QStringLiteral("select %1 from %2 where idNoteTab=:P0 and idNote=:P1 and %3")
                                 .arg(FLoadFields, FLoadTable, FSelectStr));
    sql->Params()[0].SetAsInt64(ID);
    sql->Params()[1].SetAsInt64(FNote ? FNote->idItem() : 0);
    sql->ExecQuery();
    LoadRows(*sql);
}

void TNoteTabList::Store(bool InTransaction)
{
    StoreListItems(*this, InTransaction);
}

// AddNew supplies the id, the running index and the note's access; the record then replaces name,
// access and contents. The minimum record size goes along for the check of the count.
void TNoteTabList::LoadFromStream(QIODevice &Stream)
{
    Clear();
    const qint32 count = ReadStreamCount(Stream, TNoteTab::MinStreamRecordSize);
    for (qint32 i = 0; i < count; ++i)
        AddNew()->LoadFromStream(Stream);
}

void TNoteTabList::LoadHistory(qint32 idHistory)
{
    Clear();
    TSQL *sql = DB()->PrepareReadSQL(
        QStringLiteral("select %1 from HistNoteTabView where idNoteHistory=:P0").arg(HistoryFields));
    sql->Params()[0].SetAsInteger(idHistory);
    sql->ExecQuery();
    LoadRows(*sql);
    // LoadFromSQL knows nothing of the source of a row, so the pages are marked as history
    // afterwards.
    for (int i = 0; i < Count(); ++i)
        Items(i)->FHistory = true;
}

void TNoteTabList::DeleteItem(TQRVLItem *Item, bool ToTrash, bool InTransaction, TSQL *ASQL)
{
    // The base goes first: if deleting throws, the note keeps its change time.
    TQRVLItemList::DeleteItem(Item, ToTrash, InTransaction, ASQL);
    if (FNote)
        FNote->SetLastChanged(NowDateTime());
}

// The three steps depend on their order: the pages become live, then live pages without a live
// note move, then the notes are stamped. Stamping last reaches the note in which a page ended up.
void RestoreNoteTabs(TDB *DB, const QString &IDs, qint64 idNote)
{
    const QList<qint64> ids = ParseIDList(IDs);
    if (ids.isEmpty())
        return;
    TWriteTransaction transaction(*DB, 1);
    TSQL *sql =
        DB->PrepareWriteSQL(1, QStringLiteral("update NoteTabEditView set Status=0 where idNoteTab=:P0"));
    for (qint64 id : ids) {
        sql->Params()[0].SetAsInt64(id);
        sql->ExecQuery();
    }
    // Looks at all live pages, not just the listed ones. With idNote 0 nothing is moved.
    if (idNote != 0)
        DB->ExecWriteSQL(1,
                         QStringLiteral("update NoteTabEditView set idNote=:P0 where Status=0 and idNote not "
                                        "in(select idNote from NoteEditView where Status=0)"),
                         idNote, true);
    sql = DB->PrepareWriteSQL(
        1, QStringLiteral("update NoteEditView set LastChanged=current_timestamp where "
                          "idNote=(select idNote from NoteTabEditView where idNoteTab=:P0)"));
    for (qint64 id : ids) {
        sql->Params()[0].SetAsInt64(id);
        sql->ExecQuery();
    }
    transaction.Commit();
}
