/*
 * Loads, edits, stores and restores notes, and connects them to the anchor services. A TNoteList
 * fills itself from selects that share one column order, creates the TNote objects and leaves out
 * private ones unless asked for them; the pages are read in a second step into the TNoteTabList
 * each note owns. As with pages, a note has a shared row and a per-user row, each with its own
 * modified flag. TNote::Store writes these two rows but not the pages, which TNoteList::Store
 * writes after the note in the same transaction. In streams, page ids are replaced by places,
 * because loaded pages get new ids.
 */
#include "items/modules/notes.h"

#include "items/core/anchors.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/id_lists.h"
#include "items/core/item_references.h"
#include "items/core/item_stream.h"
#include "items/core/item_text.h"
#include "items/core/links.h"
#include "items/core/rtf_links.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/text_utils.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QHash>
#include <QIODevice>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

// TNote::LoadFromSQL and addNoteRow read these by position, with ReadAccess at 11. LoadBackLinking
// splits the text at the commas to add a table prefix, so keep to plain column names without
// spaces.
const QString NoteFields =
    QStringLiteral("idNote,idParent,idNoteTree,Created,LastChanged,Title,Expanded,IconIndex,"
                   "SelectedTab,NoteIndex,idEditor,ReadAccess,WriteAccess,Tags,Favorite,"
                   "LastViewed");

// The note record after the base part: expanded (1), icon (4), page count (4), selected page (4),
// favourite (1), last viewed (8).
constexpr int NoteRecordExtra = 1 + 4 + 4 + 4 + 1 + 8;

// In memory an attachment shown on a page has this prefix followed by the page id as its CID; in a
// stream it has the bare place of the page. The calls of mid(4) rely on the prefix having four
// characters.
const QLatin1String CIDPrefix("cid:");

// Returns -1 for an id that is not among the pages, which is also how a stream says that no page
// is selected.
int pageIndexOf(const TNoteTabList &tabs, qint64 id)
{
    for (int i = 0; i < tabs.Count(); ++i)
        if (tabs.Get(i)->idItem() == id)
            return i;
    return -1;
}

// Runs Convert with the item's text links detached, so that registering links while a row is bound
// does not count as a change of the item.
template <class F> auto withDetachedLinks(TQRVLItem &item, F convert)
{
    TLinkList &links = item.Links();
    links.SetItem(nullptr);
    auto result = convert();
    links.SetItem(&item);
    return result;
}

} // namespace

TNoteSettings &NoteSettings()
{
    static TNoteSettings settings;
    return settings;
}

// --- TNote ---

namespace {
// A load makes thousands of notes, each first given the default title: its texts are worked out
// once per language and thread, then shared.
struct TDefaultNoteTitle
{
    QString text, subject, html;
};

// One copy per thread, so no lock is needed. The current text is compared on each call, which
// renews the copy after a change of language.
const TDefaultNoteTitle &defaultNoteTitle()
{
    thread_local TDefaultNoteTitle title;
    const QString text = LangText(410);
    // The null test covers the first call: an empty text would compare equal to title.text, which
    // is still null.
    if (title.subject.isNull() || title.text != text) {
        title.text = text;
        title.subject = ReplaceControlChars(text);
        title.html = PlainTextToItemTagText(title.subject);
    }
    return title;
}
} // namespace

TNote::TNote(TNoteList *List) : TModuleItem(List, itNote)
{
    // As SetTitle does, without working the texts out again.
    const TDefaultNoteTitle &title = defaultNoteTitle();
    // FTabs does not exist yet at this point, which is how SetTitle recognises a note that is
    // still being made.
    if (!ReadOnly() && !title.subject.isEmpty()) {
        FSubject = title.subject;
        FSubjectHTML = title.html;
        Touch();
    }
    FSubjectHTMLLinksLoaded = false;
    const int icon = NoteSettings().DefaultNoteIcon;
    // Values below -1 are converted: -2 gives -1, -3 gives 0 and -5 gives 2. From -1 upwards the
    // setting is taken as it is.
    FIconIndex = icon < -1 ? -icon - 3 : icon;
    SetExpanded(true);
    FTabs = std::make_unique<TNoteTabList>(List ? List->DB() : nullptr, this);
    if (List) {
        // The handlers are copied, not looked up later, so they must be set on the list before its
        // notes are created. One that is set afterwards does not reach the pages of this note.
        FTabs->OnBeforeChange = List->OnBeforeChange;
        FTabs->OnStore = List->OnStore;
        FTabs->OnDelete = List->OnDelete;
    }
}

TNote::~TNote() = default;

bool TNote::MoveToList(TQRVLItemList &List)
{
    // A note with pages in memory is refused, because replacing the page list below would discard
    // them. The base move stands last in the condition, so the checks before it refuse while the
    // note is still in its old list.
    if (FTabs->Count() > 0 || List.ItemType() != itNote || !TModuleItem::MoveToList(List))
        return false;
    // The page list as the new list would have made it: its connection, trash state and handlers.
    FTabs = std::make_unique<TNoteTabList>(List.DB(), this);
    FTabs->OnBeforeChange = List.OnBeforeChange;
    FTabs->OnStore = List.OnStore;
    FTabs->OnDelete = List.OnDelete;
    return true;
}

TNoteList *TNote::NoteList() const
{
    return static_cast<TNoteList *>(FList);
}

void TNote::SetTitle(const QString &Value)
{
    if (ReadOnly())
        return;
    // Replaced before the comparison, so a title that becomes equal to the present one does not
    // count as a change.
    const QString title = ReplaceControlChars(Value);
    if (title == FSubject)
        return;
    // Not while the note is being made.
    if (FTabs)
        DoBeforeChange();
    FSubject = title;
    // Plain and tagged title are kept as a pair: this setter derives the tagged form, SetTitleHTML
    // the plain one. Setting only one field would let display and stored title drift apart.
    FSubjectHTML = PlainTextToItemTagText(title);
    Touch();
    FSubjectHTMLLinksLoaded = true;
}

void TNote::SetTitleHTML(const QString &Value)
{
    if (ReadOnly() || Value == SubjectHTML())
        return;
    DoBeforeChange();
    FSubjectHTML = Value;
    FSubject = TagTextToPlainText(Value);
    Touch();
    FSubjectHTMLLinksLoaded = true;
}

void TNote::SetIconIndex(qint32 Value)
{
    SetStoredValue(FIconIndex, Value);
}

// The flag is stored in the per-user row, yet the note is touched as well, so SetUserValue is not
// enough here.
void TNote::SetFavorite(bool Value)
{
    if (Value == FFavorite)
        return;
    DoBeforeChange();
    FFavorite = Value;
    FUserDataModified = true;
    Touch();
}

void TNote::SetExpanded(bool Value)
{
    SetUserValue(FExpanded, Value);
}

// The value is a page id, not a place among the pages.
void TNote::SetSelectedTab(qint64 Value)
{
    SetUserValue(FSelectedTab, Value);
}

void TNote::SetLastViewed(TDateTime Value)
{
    SetUserValue(FLastViewed, Value);
}

// The access of a note follows its tree: a new tree replaces the note's masks. The default tree's
// access is at hand in the list, any other goes through TreeAccess. Without a list or connection
// the masks stay as they are.
void TNote::SetidTree(qint32 Value)
{
    if (NetworkReadOnly() || Value == FidTree)
        return;
    DoBeforeChange();
    FidTree = Value;
    Touch();
    TNoteList *list = NoteList();
    if (list && list->DB())
        SetAccess(Value == list->FDefaultidTree ? list->FDefaultTreeAccess : list->TreeAccess(Value));
    // Reaches the pages too, through the override below.
    SetStatusReadOnly(false);
}

void TNote::SetStatusReadOnly(bool Value)
{
    TModuleItem::SetStatusReadOnly(Value);
    if (FTabs)
        for (int i = 0; i < FTabs->Count(); ++i)
            FTabs->Items(i)->SetStatusReadOnly(Value);
}

// A note placed under a parent moves into the parent's tree and so takes that tree's access. At
// the top level, without parent, the tree stays. Notes below this one are not followed here.
void TNote::SetidParent(qint64 ID)
{
    TModuleItem::SetidParent(ID);
    if (auto *parent = static_cast<TNote *>(Parent()))
        SetidTree(parent->idTree());
}

// The test is >= 0, so a stored 0 already counts as sticky.
bool TNote::IsSticky()
{
    return FList->DB()->ReadFieldAsInteger(
               QStringLiteral("select Sticky from NoteUserDataView where idNote=:P0"), FidItem) >= 0;
}

QString TNote::AllTabsText()
{
    QStringList texts;
    for (int i = 0; i < FTabs->Count(); ++i)
        texts << FTabs->Items(i)->FullText();
    return texts.join(QLatin1String("\r\n\r\n"));
}

QString TNote::FullText()
{
    QString text = FSubject;
    const QString path = Path();
    if (!path.isEmpty())
        text += QLatin1String("\r\n") + LangText(1966) + QLatin1String(": ") + path;
    for (int i = 0; i < FTabs->Count(); ++i)
        text += QLatin1String("\r\n") + FTabs->Items(i)->FullText();
    text += QLatin1String("\r\n") + Tags();
    // A note without tags would otherwise end in a bare line break.
    return text.trimmed();
}

// Replaces the pages in memory, so page edits not yet stored are lost. The note must be in a list
// with a connection, and the list's status decides between live and deleted pages.
void TNote::LoadTabs(bool LoadFormatedText)
{
    const QString select = FList ? FList->FSelectStr : QStringLiteral("Status=0");
    TSQL *sql = FList->DB()->PrepareReadSQL(NoteTabsSelectSQL(select, LoadFormatedText, 0));
    FTabs->Clear();
    sql->Params()[0].SetAsInt64(FidItem);
    sql->ExecQuery();
    FTabs->LoadRows(*sql);
}

// The shared fields are set directly and the per-user ones through their setters, which set the
// user flag when the value differs.
void TNote::Assign(TQRVLItem &Item, bool FullCopy)
{
    if (&Item == this || (NetworkReadOnly() && !FullCopy))
        return;
    auto &source = static_cast<TNote &>(Item);
    FidTree = source.FidTree;
    FSubject = source.FSubject;
    FSubjectHTML = source.SubjectHTML();
    FSubjectHTMLLinksLoaded = true;
    SetExpanded(source.FExpanded);
    SetIconIndex(source.FIconIndex);
    SetFavorite(source.FFavorite);
    SetLastViewed(source.FLastViewed);
    // The value is an id of one of the source's pages, so only a full copy takes it over.
    if (FullCopy)
        SetSelectedTab(source.FSelectedTab);
    // The pages are rebuilt one by one in the source's order. The attachment step below relies on
    // this: the page at place i here is the copy of the source's page at place i.
    FTabs->Clear();
    for (int i = 0; i < source.FTabs->Count(); ++i)
        FTabs->AddNew()->Assign(*source.FTabs->Items(i), FullCopy);
    TModuleItem::Assign(Item, FullCopy);
    // Attachments that name a page of the source name the page at the same place here.
    if (HasAttachments())
        for (int i = 0; i < FAttachments->Count(); ++i) {
            TAttachment *attachment = FAttachments->Get(i);
            if (!attachment->CID().startsWith(CIDPrefix))
                continue;
            // If the source's second page has the id 71 and the second page here 95, cid:71
            // becomes cid:95. A CID that names no page of the source stays unchanged.
            const int at = pageIndexOf(*source.FTabs, attachment->CID().mid(4).toLongLong());
            if (at >= 0 && at < FTabs->Count())
                attachment->SetCID(CIDPrefix + QString::number(FTabs->Get(at)->idItem()));
        }
}

void TNote::LoadFromSQL(TIBSQL &Query)
{
    FidItem = Query.Fields(0).AsInt64();
    FidParent = Query.Fields(1).AsInt64();
    FidTree = Query.Fields(2).AsInteger();
    FCreated = Query.Fields(3).AsDateTime();
    FLastChanged = Query.Fields(4).AsDateTime();
    const QString title = Query.Fields(5).AsUTF8String();
    // The column holds the title as tag text; the plain form is derived from it.
    LoadSubject(TagTextToPlainText(title), title);
    FExpanded = Query.Fields(6).AsInteger() == 1;
    FIconIndex = Query.Fields(7).AsInteger();
    FSelectedTab = Query.Fields(8).AsInt64();
    FIndex = Query.Fields(9).AsInteger();
    LoadBaseFields(FidParent, quint64(Query.Fields(11).AsInt64()), quint64(Query.Fields(12).AsInt64()),
                   Query.Fields(10).AsInteger());
    FTags = Query.Fields(13).AsUTF8String();
    FFavorite = Query.Fields(14).AsInteger() == 1;
    FLastViewed = Query.Fields(15).AsDateTime();
    // Last, so that a note just read does not count as changed.
    FModified = FUserDataModified = FAttNamesLoaded = false;
    FIsStored = true;
}

void TNote::BindStoreParams(TIBSQL &Query)
{
    // The title goes to the database with link ids, while FSubjectHTML keeps its URLs.
    const QString title = withDetachedLinks(*this, [this] { return URLsToLinkIDs(SubjectHTML()); });
    // Insert and update name the columns in the same order with the id last, so one binding serves
    // both. Created can be part of the update because, unlike a page, a note loads it.
    Query.Params()[0].SetAsInt64(FidParent);
    Query.Params()[1].SetAsInteger(FidTree);
    Query.Params()[2].SetAsDateTime(FCreated);
    Query.Params()[3].SetAsDateTime(FLastChanged);
    Query.Params()[4].SetAsUTF8String(title);
    Query.Params()[5].SetAsInteger(FIconIndex);
    Query.Params()[6].SetAsInt64(qint64(FReadAccess));
    Query.Params()[7].SetAsInt64(qint64(FWriteAccess));
    Query.Params()[8].SetAsUTF8String(FTags);
    Query.Params()[9].SetAsInt64(FidItem);
    Query.ExecQuery();
    FModified = false;
}

// Writes the note's own row, its links, its per-user row and its attachments, but no page. Callers
// store the pages themselves, after the note.
void TNote::Store(bool InTransaction)
{
    if (!FModified && !FUserDataModified)
        return;
    // Taken before the row is bound, because BindStoreParams clears FModified while StoreLinks
    // still needs to know whether the note is new.
    const bool isNew = FModified && !IsStored();
    DoStore();
    TDB *db = FList->DB();
    TWriteTransaction transaction(*db, 1, InTransaction);
    // Before the row is bound, since SetidTree also sets the access masks that go into it. After
    // the transaction has begun, since DefaultidTree may have to call EnsureDefaultNoteTree and
    // tells it whether transaction 1 is open.
    if (FidTree == 0)
        SetidTree(NoteList()->DefaultidTree());
    if (FModified) {
        BindStoreParams(*db->PrepareWriteSQL(
            1, isNew
                   ? QStringLiteral("insert into NoteEditView (idParent,idNoteTree,Created,LastChanged,Title,"
                                    "IconIndex,ReadAccess,WriteAccess,Tags,idNote) "
                                    "values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9)")
                   : QStringLiteral("update NoteEditView set idParent=:P0,idNoteTree=:P1,Created=:P2,"
                                    "LastChanged=:P3,Title=:P4,IconIndex=:P5,ReadAccess=:P6,WriteAccess=:P7,"
                                    "Tags=:P8 where idNote=:P9")));
        StoreLinks(isNew);
    }
    if (FUserDataModified) {
        // Serves both statements below, which take the same six parameters in the same order. The
        // insert runs only when the update hit no row, that is for a user without data on this
        // note. NoteIndex is cut to 16 bits.
        const auto bind = [this](TSQL *sql) {
            sql->Params()[0].SetAsShort(FExpanded ? 1 : 0);
            sql->Params()[1].SetAsInt64(FSelectedTab);
            sql->Params()[2].SetAsShort(qint16(FIndex));
            sql->Params()[3].SetAsShort(FFavorite ? 1 : 0);
            sql->Params()[4].SetAsDateTime(FLastViewed);
            sql->Params()[5].SetAsInt64(FidItem);
            sql->ExecQuery();
            return sql->RowsAffected();
        };
        if (bind(db->PrepareWriteSQL(
                1, QStringLiteral("update NoteUserDataView set Expanded=:P0,SelectedTab=:P1,"
                                  "NoteIndex=:P2,Favorite=:P3,LastViewed=:P4 where idNote=:P5"))) == 0)
            bind(db->PrepareWriteSQL(
                1, QStringLiteral("insert into NoteUserDataView (Expanded,SelectedTab,NoteIndex,"
                                  "Favorite,LastViewed,idNote) values(:P0,:P1,:P2,:P3,:P4,:P5)")));
        FUserDataModified = false;
    }
    if (HasAttachments())
        StoreAttachments(Attachments(), true);
    transaction.Commit();
    if (!InTransaction) {
        // Skipped inside a caller's transaction, whose commit is still to come. FSubjectOrig is
        // renewed only after the call.
        if (UpdateReferringLinkTextsHook)
            UpdateReferringLinkTextsHook(*this);
    }
    FSubjectOrig = FSubject;
}

void TNote::StoreToStream(QIODevice &Stream)
{
    // Attachments shown on a page name it by id; a stream names it by its place among the pages,
    // since pasted pages get new ids.
    QStringList saved;
    if (HasAttachments())
        for (int i = 0; i < FAttachments->Count(); ++i) {
            TAttachment *attachment = FAttachments->Get(i);
            // Every CID is saved, not only those changed, so that the places in the saved list
            // match those of the attachments when restoring.
            saved << attachment->CID();
            if (attachment->CID().startsWith(CIDPrefix)) {
                const int at = pageIndexOf(*FTabs, attachment->CID().mid(4).toLongLong());
                // With pages 50 and 71 in this order, cid:71 is written as 1. A CID whose page is
                // not among the loaded ones is written empty.
                attachment->SetCID(at >= 0 ? QString::number(at) : QString());
            }
        }
    // Runs after success and after an exception, so writing a stream leaves the note in memory as
    // it was.
    const auto restore = [&] {
        for (int i = 0; i < saved.size(); ++i)
            FAttachments->Get(i)->SetCID(saved.at(i));
    };
    try {
        TModuleItem::StoreToStream(Stream);
        WriteStreamBool(Stream, FExpanded);
        WriteStreamInt32(Stream, FIconIndex);
        // The count and the records after it are what TNoteTabList::LoadFromStream reads as one
        // block.
        WriteStreamInt32(Stream, FTabs->Count());
        for (int i = 0; i < FTabs->Count(); ++i)
            FTabs->Items(i)->StoreToStream(Stream);
        // Written as a place, or -1 when the selected page is not among those loaded.
        WriteStreamInt32(Stream, pageIndexOf(*FTabs, FSelectedTab));
        WriteStreamBool(Stream, FFavorite);
        WriteStreamDouble(Stream, FLastViewed);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// The pages have to be read before the selected page and the CIDs are resolved, since both are
// given as places and become the ids the pages received here.
void TNote::LoadFromStream(QIODevice &Stream)
{
    TModuleItem::LoadFromStream(Stream);
    FExpanded = ReadStreamBool(Stream);
    FIconIndex = ReadStreamInt32(Stream);
    // Expanded state, selected page, favourite and last view are assigned directly, so the flag is
    // set by hand to have Store write them.
    FUserDataModified = true;
    FTabs->LoadFromStream(Stream);
    const qint32 selected = ReadStreamInt32(Stream);
    // A damaged stream may name a page it does not hold: then no page is selected.
    if (selected >= 0 && selected < FTabs->Count())
        FSelectedTab = FTabs->Get(selected)->idItem();
    FFavorite = ReadStreamBool(Stream);
    FLastViewed = ReadStreamDouble(Stream);
    if (HasAttachments())
        for (int i = 0; i < FAttachments->Count(); ++i) {
            TAttachment *attachment = FAttachments->Get(i);
            const QString cid = attachment->CID();
            // An empty CID names no page, and one with the prefix already holds an id.
            if (cid.isEmpty() || cid.startsWith(CIDPrefix))
                continue;
            // The way back from StoreToStream: 1 becomes cid:95 when the second page was given the
            // id 95. A place outside the page list clears the CID.
            const int at = cid.toInt();
            if (at >= 0 && at < FTabs->Count())
                attachment->SetCID(CIDPrefix + QString::number(FTabs->Get(at)->idItem()));
            else
                attachment->SetCID(QString());
        }
}

// --- TNoteList ---

TNoteList::TNoteList(TDB *DB, bool Deleted) : TQRVLItemList(DB, itNote)
{
    FLoadTable = QStringLiteral("NoteFullView");
    FLoadFields = NoteFields;
    // The exact spelling matters: TNoteTabList searches this text for Status=1, and
    // LoadBackLinking and LoadTabsOf replace Status= in it.
    FSelectStr = Deleted ? QStringLiteral("Status=1") : QStringLiteral("Status=0");
}

// Tree and access go back to 0, meaning not yet determined, so that DefaultidTree looks the tree
// up for the new account when it is first needed.
void TNoteList::SetDefaultidAccount(qint32 Value)
{
    if (Value == FDefaultidAccount)
        return;
    FDefaultidAccount = Value;
    FDefaultidTree = 0;
    FDefaultTreeAccess = 0;
}

qint32 TNoteList::DefaultidTree()
{
    if (FDefaultidTree == 0)
        SetDefaultidTree(EnsureDefaultNoteTree(DB(), FDefaultidAccount, DB()->InTransaction(1)));
    return FDefaultidTree;
}

// Reads the access along with the id, because SetidTree uses FDefaultTreeAccess without a query
// for notes put in this tree.
void TNoteList::SetDefaultidTree(qint32 Value)
{
    if (Value == FDefaultidTree)
        return;
    FDefaultidTree = Value;
    FDefaultTreeAccess = quint64(DB()->ReadFieldAsInt64(
        QStringLiteral("select ReadAccess from NoteTreeEditView where idNoteTree=:P0"), Value));
}

// Remembers the last tree asked for, so a run of notes in one tree costs one query. 0 marks the
// memory as empty and is therefore queried each time.
quint64 TNoteList::TreeAccess(qint32 idTree)
{
    if (idTree != FLastidTree || FLastidTree == 0) {
        FLastTreeAccess = quint64(DB()->ReadFieldAsInt64(
            QStringLiteral("select ReadAccess from NoteTreeEditView where idNoteTree=:P0"), idTree));
        FLastidTree = idTree;
    }
    return FLastTreeAccess;
}

TNote *TNoteList::AddNew()
{
    auto note = std::make_unique<TNote>(this);
    // Uses the field, not DefaultidTree(), so adding a note does not look up a default tree. If
    // the tree is still 0, TNote::Store fills it in.
    note->SetidTree(FDefaultidTree);
    return static_cast<TNote *>(Add(std::move(note)));
}

// Searches only pages in memory: before LoadTabs it finds nothing and returns null.
TNoteTab *TNoteList::FindTab(qint64 idTab) const
{
    for (int i = 0; i < Count(); ++i) {
        const TNoteTabList &tabs = Items(i)->Tabs();
        const int at = pageIndexOf(tabs, idTab);
        if (at >= 0)
            return tabs.Items(at);
    }
    return nullptr;
}

namespace {
// Adds the note of the query's current row when the list may show it.
void addNoteRow(TNoteList &list, TIBSQL &query,
                const std::function<TQRVLItem *(std::unique_ptr<TQRVLItem>)> &add)
{
    // The whole mask: a note shared only with users of the upper bits is not private.
    if (list.LoadPrivate() || query.Fields(11).AsInt64() != 0) {
        auto note = std::make_unique<TNote>(&list);
        note->LoadFromSQL(query);
        add(std::move(note));
    }
}

// Adds the notes of a query's rows that the list may show.
void addNoteRows(TNoteList &list, TIBSQL &query,
                 const std::function<TQRVLItem *(std::unique_ptr<TQRVLItem>)> &add)
{
    for (; !query.Eof(); query.Next())
        addNoteRow(list, query, add);
    query.Close();
}
} // namespace

// Replaces the contents of the list, and so do LoadTree and LoadAccount, which end here. Load with
// ids and LoadBackLinking add to it.
void TNoteList::LoadFromSQL(TIBSQL &Query)
{
    Clear();
    addNoteRows(*this, Query, [this](std::unique_ptr<TQRVLItem> note) { return Add(std::move(note)); });
}

void TNoteList::Load(const QString &IDs)
{
    // A note named twice is loaded once, at its first place.
    QHash<qint64, int> place;
    QList<qint64> ids;
    const QList<qint64> listed = ParseIDList(IDs);
    for (qint64 id : listed)
        if (!place.contains(id)) {
            // For the list 7,3,7 note 7 gets place 0 and note 3 place 1; the second 7 is passed
            // over.
            place.insert(id, int(ids.size()));
            ids << id;
        }
    if (ids.isEmpty())
        return;
    // Batches of ids through one prepared statement instead of a round trip per note; the rows come
    // in the engine's order, so the new notes are then put in the order of the list.
    const int first = Count();
    ReadRowsByIDBatches(
        *DB(),
        QStringLiteral("select ") + FLoadFields + QStringLiteral(" from ") + FLoadTable +
            QStringLiteral(" where ") + FSelectStr + QStringLiteral(" and idNote in (%1)"),
        ids, [this](TIBSQL &Row) {
            addNoteRow(*this, Row, [this](std::unique_ptr<TQRVLItem> note) { return Add(std::move(note)); });
        });
    // Entry i names the present index of the note that is to stand at place i. Only the part from
    // first on is sorted, so notes that were there before keep their places: with two old notes
    // and new ones read as 3, 7 for the list 7,3, the order is 0, 1, 3, 2.
    std::vector<int> order(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin() + first, order.end(), [this, &place](int A, int B) {
        return place.value(Items(A)->idItem()) < place.value(Items(B)->idItem());
    });
    Reorder(order);
}

// Adds the notes that link to an item. With Rows each link read is reported as well, even one
// without a visible note; without Rows such links are filtered out in the query. Half 0 or 1 reads
// only links with an even or odd id, so the two halves together cover all; a negative value reads
// them in one go.
void TNoteList::LoadBackLinking(TItemType Kind, qint64 ID, TBackLinkRows *Rows, int Half)
{
    QStringList fields = NoteFields.split(u',');
    for (QString &field : fields)
        field.prepend(QLatin1String("N."));
    // The link columns follow the note's fields, so with 16 fields they are at 16, 17 and 18.
    const int linkFields = int(fields.size());
    // The links lead through their index (the left join keeps the engine from starting with the
    // notes) and each note is looked up by its id; "+0" keeps the status test off its index, through
    // which the engine read every live note for a hash join. A link from no visible live note of the
    // list's status finds no note.
    const QString status = QString(FSelectStr).replace(QLatin1String("Status="), QLatin1String("Status+0="));
    // The %1 after where is still open in the text passed on: the arg call with Half belongs to
    // its own literal and fills only that one.
    TSQL *sql = PrepareBackLinkRead(
        *DB(), Kind, ID,
        QStringLiteral("select ") + fields.join(u',') +
            QStringLiteral(",L.idItem,L.NonText,L.Link from Links L "
                           "left join ") +
            FLoadTable + QStringLiteral(" N on N.idNote=L.idItem and N.") + status +
            (Rows ? QStringLiteral(" where %1") : QStringLiteral(" where %1 and N.idNote is not null")) +
            (Half >= 0 ? QStringLiteral(" and bin_and(L.idLink,1)=%1").arg(Half & 1) : QString()),
        "L.");
    sql->ExecQuery();
    // A note may hold several links to the same item, or be in the list already; either way it is
    // added no second time.
    QSet<qint64> listed;
    for (int i = 0; i < Count(); ++i)
        listed.insert(Get(i)->idItem());
    for (; !sql->Eof(); sql->Next()) {
        if (Rows)
            Rows->push_back({sql->Fields(linkFields).AsInt64(), sql->Fields(linkFields + 1).AsInteger() != 0,
                             sql->Fields(linkFields + 2).AsUTF8String()});
        // No note was joined to this link. The test comes after the row has been reported, so Rows
        // still receives it.
        if (sql->Fields(0).IsNull())
            continue;
        const qint64 id = sql->Fields(0).AsInt64();
        if (listed.contains(id))
            continue;
        listed.insert(id);
        addNoteRow(*this, *sql, [this](std::unique_ptr<TQRVLItem> note) { return Add(std::move(note)); });
    }
    sql->Close();
}

void TNoteList::LoadTree(qint32 idTree)
{
    TSQL *sql = DB()->PrepareReadSQL(QStringLiteral("select %1 from %2 where %3 and idNoteTree=:P0")
                                         .arg(FLoadFields, FLoadTable, FSelectStr));
    sql->Params()[0].SetAsInteger(idTree);
    sql->ExecQuery();
    LoadFromSQL(*sql);
}

// The account also becomes the default one, so a note added later without a tree is stored in a
// default tree of this account.
void TNoteList::LoadAccount(qint32 idAccount)
{
    SetDefaultidAccount(idAccount);
    TSQL *sql =
        DB()->PrepareReadSQL(QStringLiteral("select %1 from %2 where %3 and idNoteTree in(select idNoteTree "
                                            "from NoteTreeEditView where idAccount=:P0)")
                                 .arg(FLoadFields, FLoadTable, FSelectStr));
    sql->Params()[0].SetAsInteger(idAccount);
    sql->ExecQuery();
    LoadFromSQL(*sql);
}

namespace {

// A null stands in for the formatted text, so the other columns keep their positions. Such a page
// has an empty formatted text until TNoteTab::LoadFormatedText reads it.
QString noteTabFields(bool LoadFormatedText)
{
    QString fields = QLatin1String(NoteTabLoadFields);
    if (!LoadFormatedText)
        fields.replace(QLatin1String("FormatedText"), QLatin1String("null"));
    return fields;
}

} // namespace

// P0 is the note id. A MaxSize above 0 leaves out whole pages, not just their text, and measures
// the formatted text as stored, that is compressed. The coalesce keeps pages whose formatted text
// is null.
QString NoteTabsSelectSQL(const QString &SelectStr, bool LoadFormatedText, int MaxSize)
{
    QString condition = SelectStr;
    if (MaxSize > 0)
        condition +=
            QStringLiteral(" and coalesce(char_length(FormatedText),0)<=") + QString::number(MaxSize);
    return QStringLiteral("select %1 from NoteTabFullView where idNote=:P0 and %2 order by TabIndex")
        .arg(noteTabFields(LoadFormatedText), condition);
}

// Fills the page lists of many notes with few statements. If two objects with the same id are
// passed, only the first gets pages and the other is left untouched.
void TNoteList::LoadTabsOf(const std::vector<TNote *> &Notes, bool LoadFormatedText)
{
    // Short statements: a longer union costs the engine more per note than it saves in executions.
    constexpr int batchSize = 8;
    QHash<qint64, TNote *> owners;
    QList<qint64> ids;
    for (TNote *note : Notes)
        if (!owners.contains(note->idItem())) {
            owners.insert(note->idItem(), note);
            ids << note->idItem();
            note->Tabs().Clear();
        }
    if (ids.isEmpty())
        return;
    // One branch per note: the engine looks an id list up through the pages' access view by reading
    // every page, an equal id by its index. The status test is kept off its index too, as nearly
    // every page has the same status. Rows come by note (its id after the page's fields), in page
    // order.
    const QString status = QString(FSelectStr).replace(QLatin1String("Status="), QLatin1String("Status+0="));
    // The three arguments are inserted in one step, so the %1 put in place of %2 survives as the
    // open parameter number: branch.arg(0) asks for :P0, branch.arg(7) for :P7.
    const QString branch = QStringLiteral("select %1,idNote from NoteTabFullView where idNote=:P%2 and %3")
                               .arg(noteTabFields(LoadFormatedText), QStringLiteral("%1"), status);
    QStringList branches;
    for (int i = 0; i < batchSize; ++i)
        branches << branch.arg(i);
    // Sorted by position: 16 is the note id added to each branch, 8 the page index and 1 the page
    // id, which settles equal indexes.
    const QString text = branches.join(QLatin1String(" union all ")) + QStringLiteral(" order by 16,8,1");
    // Ten ids take two runs of the same statement: the first with eight ids, the second with two
    // ids and six zeros.
    for (qsizetype from = 0; from < ids.size(); from += batchSize) {
        TSQL *sql = DB()->PrepareReadSQL(text);
        // Unused branches ask for no note.
        for (int i = 0; i < batchSize; ++i)
            sql->Params()[i].SetAsInt64(from + i < ids.size() ? ids.at(from + i) : 0);
        sql->ExecQuery();
        try {
            for (; !sql->Eof(); sql->Next())
                if (TNote *note = owners.value(sql->Fields(15).AsInt64()))
                    note->Tabs().LoadRow(*sql);
        } catch (...) {
            // The statement is closed on this way out too, before the exception goes on.
            sql->Close();
            throw;
        }
        sql->Close();
    }
}

// Runs one prepared statement per note; LoadRows closes it each time, so it can be executed again.
// With MaxSize the page lists may be incomplete, so their count is not the note's number of pages.
void TNoteList::LoadTabs(bool LoadFormatedText, int MaxSize)
{
    if (Count() == 0)
        return;
    TSQL *sql = DB()->PrepareReadSQL(NoteTabsSelectSQL(FSelectStr, LoadFormatedText, MaxSize));
    for (int i = 0; i < Count(); ++i) {
        TNoteTabList &tabs = Items(i)->Tabs();
        tabs.Clear();
        sql->Params()[0].SetAsInt64(Items(i)->idItem());
        sql->ExecQuery();
        tabs.LoadRows(*sql);
    }
}

void TNoteList::Store(bool InTransaction)
{
    if (Count() == 0)
        return;
    SetStatusText(LangText(1001));
    // Sorts the list itself, so the notes stay in this order after storing.
    SortByLevel(false);
    TWriteTransaction transaction(*DB(), 1, InTransaction);
    for (int i = 0; i < Count(); ++i) {
        // The note before its pages, whose rows carry its id. All notes share one transaction, so
        // an exception on the way means that none of them is committed.
        Items(i)->Store(true);
        Items(i)->Tabs().Store(true);
        SetStatusProgress(i, Count() - 1);
    }
    transaction.Commit();
}

void TNoteList::LoadFromStream(QIODevice &Stream)
{
    Clear();
    // The smallest size a note record can have goes along for the check of the count.
    const qint32 count = ReadStreamCount(Stream, TQRVLItem::MinStreamRecordSize + NoteRecordExtra);
    for (qint32 i = 0; i < count; ++i)
        AddNew()->LoadFromStream(Stream);
    // A copy pasted into the database it came from gets new ids; its tree stays together.
    for (int i = 0; i < Count(); ++i) {
        TNote *note = Items(i);
        // A note whose id is not in the database keeps it.
        if (!note->IsStored())
            continue;
        const qint64 oldID = note->idItem();
        const qint64 newID = NewItemID(itNote);
        // The children are redirected before the note itself changes: if note 12 becomes 900, each
        // note with parent 12 now has parent 900. FidParent is assigned directly, as SetidParent
        // would also change the tree. The pages need no such step, because idParent asks the note.
        for (int j = 0; j < Count(); ++j)
            if (Items(j)->FidParent == oldID)
                Items(j)->FidParent = newID;
        note->SetidItem(newID);
        if (note->HasNonTextLinks())
            note->NonTextLinks().RenewIDs();
    }
    for (int i = 0; i < Count(); ++i) {
        TNote *note = Items(i);
        // Checked after all ids are final. A note whose parent was not part of the stream moves to
        // the top level.
        if (note->FidParent > 0 && IndexOfItem(note->FidParent) < 0)
            note->FidParent = 0;
    }
}

void TNoteList::LoadHistory(qint32 idHistory)
{
    TQRVLItemList::LoadHistory(idHistory);
    // The pages of the old state are found by the same history id as the note.
    if (Count() > 0)
        Items(0)->Tabs().LoadHistory(idHistory);
}

void RestoreNotes(TDB *DB, const QString &IDs, qint32 idTree)
{
    const QList<qint64> ids = ParseIDList(IDs);
    if (ids.isEmpty())
        return;
    // The default tree is settled before the transaction begins; the false argument says that none
    // is open.
    if (idTree == 0)
        idTree = EnsureDefaultNoteTree(DB, 0, false);
    TWriteTransaction transaction(*DB, 1);
    TSQL *sql = DB->PrepareWriteSQL(1, QStringLiteral("update NoteEditView set Status=0 where idNote=:P0"));
    // All listed notes become live before tree and parent are checked, because the next two
    // updates look at Status=0.
    for (qint64 id : ids) {
        sql->Params()[0].SetAsInt64(id);
        sql->ExecQuery();
    }
    DB->ExecWriteSQL(
        1,
        QStringLiteral("update NoteEditView set idNoteTree=:P0 where Status=0 and idNoteTree not "
                       "in(select idNoteTree from NoteTreeEditView)"),
        idTree, true);
    // A parent restored in the same call is live by now, so its children stay below it; a note
    // whose parent is still in the trash moves to the top level. Like the update before it, this
    // covers all live notes, not just the listed ones.
    DB->ExecWriteSQL(
        1,
        QStringLiteral("update NoteEditView set idParent=0 where idParent<>0 and Status=0 and idParent "
                       "not in(select idNote from NoteEditView where Status=0)"),
        true);
    transaction.Commit();
}

// --- what anchors need of notes ---

namespace {

class TNoteAnchorNotes : public TAnchorNotes
{
public:
    // Reads all notes and pages once and answers from memory, so changes made afterwards are not
    // seen. The formatted texts are left out, as only names and paths are asked for.
    explicit TNoteAnchorNotes(TDB *DB) : m_notes(DB)
    {
        m_notes.LoadAll();
        m_notes.LoadTabs(false);
    }
    // The three results are set only when the page is found.
    bool FindPage(qint64 idPage, QString &NotePath, QString &PageName, qint64 &idTree) override
    {
        TNoteTab *page = m_notes.FindTab(idPage);
        if (!page)
            return false;
        NotePath = page->Path();
        PageName = page->Name();
        idTree = page->Note()->idTree();
        return true;
    }

private:
    TNoteList m_notes;
};

// An exception in the store skips the commit. The rewriters below call this once per note, so
// notes committed earlier stay written when a later one fails.
void storeInOwnTransaction(TDB *db, const std::function<void()> &store)
{
    TWriteTransaction transaction(*db, 1);
    store();
    transaction.Commit();
}

void rewriteNoteTitles(TDB *DB, const QStringList &IDs, const TAnchorRename &Rename)
{
    TNoteList notes(DB);
    notes.Load(IDs.join(u','));
    for (int i = 0; i < notes.Count(); ++i) {
        TNote *note = notes.Items(i);
        QString html = note->TitleHTML();
        // A title without a matching link text is neither changed nor stored.
        if (!ReplaceAnchorLinkTextsHTML(html, Rename.Link, Rename.OrigName, Rename.NewName))
            continue;
        note->SetTitleHTML(html);
        storeInOwnTransaction(DB, [note] { note->Store(true); });
    }
}

// The ids are page ids. Pages are loaded through their notes, so the notes are looked up first,
// each one once even if several of its pages are listed.
void rewriteNotePages(TDB *DB, const QStringList &IDs, const TAnchorRename &Rename)
{
    QStringList noteIDs;
    for (const QString &id : IDs) {
        const qint64 note = DB->ReadFieldAsInt64(
            QStringLiteral("select idNote from NoteTabEditView where idNoteTab=:P0"), id.toLongLong());
        // A result of -1 is taken as no such page.
        if (note != -1 && !noteIDs.contains(QString::number(note)))
            noteIDs << QString::number(note);
    }
    TNoteList notes(DB);
    notes.Load(noteIDs.join(u','));
    for (int i = 0; i < notes.Count(); ++i) {
        TNote *note = notes.Items(i);
        // With the formatted text, which is searched below and which an update of the page writes
        // in full.
        note->LoadTabs(true);
        for (int j = 0; j < note->Tabs().Count(); ++j) {
            TNoteTab *page = note->Tabs().Items(j);
            if (!IDs.contains(QString::number(page->idItem())))
                continue;
            QByteArray rtf = page->FormatedText();
            if (ReplaceAnchorLinkTextsRTF(rtf, Rename.Link, Rename.OrigName, Rename.NewName))
                page->SetFormatedText(rtf);
        }
        // Pages whose text was not replaced carry no modified flag, and TNoteTab::Store returns at
        // once for them.
        storeInOwnTransaction(DB, [note] { note->Tabs().Store(true); });
    }
}

} // namespace

// Plugs notes into the anchor code: the lookup of pages and one rewriter each for titles and
// pages. Titles are registered under itNote and receive note ids, pages under itNoteTab and
// receive page ids.
void RegisterNoteAnchorServices()
{
    SetAnchorNotesFactory([](TDB *DB) { return std::make_unique<TNoteAnchorNotes>(DB); });
    SetAnchorLinkRewriter(itNote, rewriteNoteTitles);
    SetAnchorLinkRewriter(itNoteTab, rewriteNotePages);
}
