/*
 * Translates item links between this database's ids and the server's, using a links file for each
 * kind. TWDLinkList holds the file's rows: texts going up swap item URLs for row numbers, and
 * texts coming down swap them back. Load and store run on threads of their own, and the two
 * threads that rewrite links share TLinksSyncBaseThread, which finds the mappings of whichever
 * kind a link names, waiting for that kind's worker if the run has one. A getter that returns
 * false means the mappings cannot be had, whereas a link no mapping knows is no failure and keeps
 * its text.
 */
#include "sync/cloud/cloud_links.h"

#include "app/tagtext/text_tags.h"
#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/item_types.h"
#include "items/core/item_url.h"
#include "items/core/links.h"
#include "items/core/sync_profiles.h"

#include <QBuffer>

#include <algorithm>

namespace {

const QStringList &lnColumns()
{
    // TWDLinkList::Store adds the fields of a row in this same order, so the two have to change
    // together.
    static const QStringList columns{QStringLiteral("ID"), QStringLiteral("idItem"), QStringLiteral("Link"),
                                     QStringLiteral("NonText")};
    return columns;
}

// Files of older versions have no NonText: their rows are text links.
const QStringList &lnRequiredColumns()
{
    // Takes the first three of lnColumns, ID, idItem and Link, so a new optional column belongs at
    // the end of that list.
    static const QStringList columns = lnColumns().mid(0, 3);
    return columns;
}

// The worker a links file belongs to, for the log.
TCloudKind lnKindOfFile(const QString &fileName)
{
    struct TEntry
    {
        const char *File;
        TCloudKind Kind;
    };
    static const TEntry entries[] = {
        {EventLinksFileName, TCloudKind::Events},
        {ToDoLinksFileName, TCloudKind::ToDos},
        {NoteLinksFileName, TCloudKind::Notes},
        {ContactLinksFileName, TCloudKind::Contacts},
        {PassEntryLinksFileName, TCloudKind::PassEntries},
    };
    for (const TEntry &entry : entries)
        if (fileName == QLatin1String(entry.File))
            return entry.Kind;
    // A name outside the table counts as notes.
    return TCloudKind::Notes;
}

TCloudKind lnKindOfItem(const QStringList &ids)
{
    // The first id decides for the whole list. An empty list is caught before first(), which needs
    // an element, and counts as notes.
    switch (ids.isEmpty() ? itNote : ItemTypeOfID(ids.first().toLongLong())) {
    case itTask:
        return TCloudKind::Events;
    case itToDo:
        return TCloudKind::ToDos;
    case itContact:
        return TCloudKind::Contacts;
    case itPassEntry:
        return TCloudKind::PassEntries;
    default:
        return TCloudKind::Notes;
    }
}

// The links of one stored item, read and written without loading the item itself.
class TLinkHolder : public TQRVLItem
{
public:
    // Only the id matters here: it ties the link lists to their item, and the type passed to the
    // base is itNote whatever the item really is.
    TLinkHolder(TQRVLItemList *list, qint64 id) : TQRVLItem(list, itNote) { FidItem = id; }
    QString FullText() override { return QString(); }
    void LoadFromSQL(TIBSQL &) override {}
    void Store(bool) override {}
};

class TLinkHolderList : public TQRVLItemList
{
public:
    explicit TLinkHolderList(TDB *db) : TQRVLItemList(db, itNote) {}
    void LoadFromSQL(TIBSQL &) override {}
};

// A kind worker frees its link threads when it is done with them: each runs to its end first (or
// until the run stops), where a plain stop would cut it short.
void lnWaitForEnd(TBaseOwnCloudThread &thread, TOwnCloudSyncThread &run)
{
    // The stop event is waited for as well, so that a stopped run does not hang on a thread that
    // has not finished.
    if (thread.isRunning())
        WaitAny({&thread.DoneEvent(), &run.StopEvent()});
}

} // namespace

// --- TWDLinkList ---

TWDLinkList::TWDLinkList(const QString &DatabaseName) : FDatabaseName(DatabaseName)
{
}

TWDLinkList::~TWDLinkList() = default;

int TWDLinkList::IndexOfLinkID(const QString &ItemText, qint64 LinkNumber) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_links[size_t(i)]->ID == LinkNumber && m_links[size_t(i)]->idItem == ItemText)
            return i;
    return -1;
}

int TWDLinkList::IndexOfLinkText(const QString &ItemText, const QString &LinkText) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_links[size_t(i)]->Link == LinkText && m_links[size_t(i)]->idItem == ItemText)
            return i;
    return -1;
}

QString TWDLinkList::LinkText(const QString &ItemText, qint64 LinkNumber) const
{
    // Numbers start above 0, so 0 is answered without a search; it is also what a target that is
    // not a number turns into.
    if (LinkNumber == 0)
        return QString();
    const int index = IndexOfLinkID(ItemText, LinkNumber);
    if (index < 0)
        return QString();
    const QString &link = m_links[size_t(index)]->Link;
    if (link.startsWith(u'/'))
        return QStringLiteral("qrvl://") + FDatabaseName + link;
    return link;
}

qint64 TWDLinkList::AddLink(const QString &ItemText, const QString &LinkText, bool NonText)
{
    // A non-text link to a target the texts use keeps a row of its own: sharing the text row
    // would lose it on the other computer, which makes non-text links of non-text rows only.
    for (const auto &link : m_links)
        if (link->idItem == ItemText && link->Link == LinkText && link->NonText == NonText)
            return link->ID;
    auto link = std::make_unique<TWDLink>();
    // Numbers are unique within the file; 0 means "no link" to the readers.
    do
        link->ID = RandomPositiveInt64();
    while (link->ID == 0 || std::any_of(m_links.begin(), m_links.end(),
                                        [&](const auto &other) { return other->ID == link->ID; }));
    link->idItem = ItemText;
    link->Link = LinkText;
    link->NonText = NonText;
    // Marks the row for TWDLinksSyncThread, which skips the others. FChanged is set with it, so a
    // list with added rows is never passed over by Store.
    link->Added = true;
    const qint64 id = link->ID;
    m_links.push_back(std::move(link));
    FChanged = true;
    return id;
}

void TWDLinkList::DeleteItemLinks(const QString &ItemText)
{
    // Walks backwards because erase moves the later rows down; going forwards would skip the row
    // after each one removed. Pointers from Get to the removed rows become invalid.
    for (int i = Count() - 1; i >= 0; --i)
        if (m_links[size_t(i)]->idItem == ItemText) {
            m_links.erase(m_links.begin() + i);
            FChanged = true;
        }
}

void TWDLinkList::DeleteItemLinks(qint64 ItemID)
{
    DeleteItemLinks(QString::number(ItemID));
}

QString TWDLinkList::ItemLinksToLinkNumbers(const QString &ItemText, const QString &TagText)
{
    // A cheap test first: without an item URL there is nothing to number and the text goes back
    // untouched.
    if (!TagText.contains(QLatin1String("qrvl://"), Qt::CaseInsensitive))
        return TagText;
    return RewriteTagTextURLs(TagText, [&](QString &url) {
        // If AddLink returns 7 for the URL, the text then carries just "7" as its target. Other
        // addresses are left alone, and the item's id has to be the one the reader will look up
        // later.
        if (IsItemURL(url))
            url = QString::number(AddLink(ItemText, url, false));
    });
}

QString TWDLinkList::ItemLinksToLinkNumbers(qint64 ItemID, const QString &TagText)
{
    return ItemLinksToLinkNumbers(QString::number(ItemID), TagText);
}

QString TWDLinkList::LinkNumbersToItemLinks(const QString &ItemText, const QString &TagText) const
{
    if (!TagText.contains(QLatin1String("<a href="), Qt::CaseInsensitive))
        return TagText;
    return RewriteTagTextURLs(TagText, [&](QString &url) {
        if (url.isEmpty())
            return;
        // A web address is not a number, so toLongLong gives 0, LinkText gives an empty string and
        // the target stays. The same happens to a number that has no row under this item.
        const QString link = LinkText(ItemText, url.toLongLong());
        if (!link.isEmpty())
            url = link;
    });
}

QString TWDLinkList::LinkNumbersToItemLinks(qint64 ItemID, const QString &TagText) const
{
    return LinkNumbersToItemLinks(QString::number(ItemID), TagText);
}

void TWDLinkList::Load(TBaseOwnCloudThread &Thread, const QString &FileName, bool Encrypted)
{
    // The list is emptied before the file is fetched, so if the fetch raises, no rows of an
    // earlier load remain and the list counts as unchanged.
    m_links.clear();
    FChanged = false;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    LoadServerFile(Thread.FileAccess(), FileName, stream, Encrypted);
    TIndexFileReader reader(FileName, stream, lnRequiredColumns());
    const bool hasNonText = reader.HasColumn(QStringLiteral("NonText"));
    for (int rec = 0; rec < reader.RecordCount(); ++rec) {
        reader.SetRecNo(rec);
        // Added stays false for rows from the file, which is how the sync thread tells them from
        // this run's.
        auto link = std::make_unique<TWDLink>();
        link->ID = reader.Int64(QStringLiteral("ID"));
        link->idItem = reader.Text(QStringLiteral("idItem"));
        link->Link = reader.Text(QStringLiteral("Link"));
        link->NonText = hasNonText && reader.Integer(QStringLiteral("NonText")) == 1;
        m_links.push_back(std::move(link));
    }
}

void TWDLinkList::Store(TBaseOwnCloudThread &Thread, const QString &FileName, bool Encrypted)
{
    const TServerFileAccess access = Thread.FileAccess();
    // A file password forces the write even when no row changed.
    if (!FChanged && access.FilePassword.isEmpty())
        return;
    TIndexFileWriter writer(lnColumns());
    for (const auto &link : m_links) {
        writer.AddInt(link->ID);
        // Server ids are numbers or server file names: quoted only if one ever held a separator.
        writer.AddText(link->idItem);
        writer.AddText(link->Link);
        writer.AddFlag(link->NonText);
        writer.EndRow();
    }
    // The buffer works on this array without a copy, so the array is declared first and outlives
    // it.
    QByteArray bytes = writer.Bytes();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    StoreServerFile(access, FileName, stream, Encrypted);
}

// --- the non-text copiers ---

void CopyNonTextLinksToItem(const TWDLinkList &Links, const QString &ItemText, TQRVLItem &Item)
{
    // The row's text is passed on raw, in server form where it has one, and not through LinkText.
    // TLinksSyncThread turns it into local ids once the mappings are stored.
    for (int i = 0; i < Links.Count(); ++i) {
        const TWDLink *link = Links.Get(i);
        if (link->NonText && link->idItem == ItemText)
            Item.NonTextLinks().AddNew()->SetLink(link->Link);
    }
}

void CopyNonTextLinksToList(TQRVLItem &Item, const QString &ItemText, TWDLinkList &Links)
{
    TLinkList &links = Item.NonTextLinks();
    // Loads from the database first, so links set on the item but not yet stored are not what gets
    // copied.
    links.Load();
    for (int i = 0; i < links.Count(); ++i)
        Links.AddLink(ItemText, links.Get(i)->Link(), true);
}

// --- TWDLinksLoadThread ---

TWDLinksLoadThread::TWDLinksLoadThread(TOwnCloudSyncThread &Run, TWDLinkList &Links, const QString &FileName,
                                       bool Encrypted)
    : TBaseOwnCloudThread(Run, lnKindOfFile(FileName)), FLinks(Links), FIndexFileName(FileName),
      FEncrypted(Encrypted)
{
}

TWDLinksLoadThread::~TWDLinksLoadThread()
{
    // The wait belongs in this destructor and not only in a base: ExecuteSync uses the members of
    // this class, which are gone by the time a base destructor runs.
    lnWaitForEnd(*this, FOwner);
    StopAndWait();
}

void TWDLinksLoadThread::ExecuteSync()
{
    FLinks.Load(*this, FIndexFileName, FEncrypted);
}

// --- TLinksSyncBaseThread ---

namespace {

struct TLinkMappingSource
{
    TItemType ProfileType;
    TCloudKind Kind;
    qint32 IDDatabase;
    bool Pages;
};

// By slot: events, to-dos, notes, note pages, contacts, password entries.
const TLinkMappingSource lnSources[] = {
    {itTask, TCloudKind::Events, -1, false},      {itToDo, TCloudKind::ToDos, -4, false},
    {itNote, TCloudKind::Notes, -11, false},      {itNote, TCloudKind::Notes, -12, true},
    {itContact, TCloudKind::Contacts, -7, false}, {itPassEntry, TCloudKind::PassEntries, -15, false},
};

} // namespace

TLinksSyncBaseThread::TLinksSyncBaseThread(TOwnCloudSyncThread &Run, TCloudKind Kind)
    : TBaseOwnCloudThread(Run, Kind)
{
}

TLinksSyncBaseThread::~TLinksSyncBaseThread()
{
    lnWaitForEnd(*this, FOwner);
    StopAndWait();
    // The owned lists were built on this thread's connection, so they go before it.
    for (TSlot &slot : FSlots)
        slot.Owned.reset();
    FDB.reset();
}

TDB &TLinksSyncBaseThread::Connection()
{
    if (!FDB)
        FDB = OpenConnection();
    return *FDB;
}

bool TLinksSyncBaseThread::getMappings(TSlotIndex Slot, TSyncInfoList *&Mappings)
{
    TSlot &slot = FSlots[Slot];
    // A slot is filled once and then reused for every later link of that kind. A failure is not
    // remembered, so the next call tries again.
    if (!slot.Mappings) {
        if (Cancelled())
            return false;
        const TLinkMappingSource &source = lnSources[Slot];
        TBaseOwnCloudThread *worker = FOwner.Worker(source.Kind);
        if (Profile().ItemTypes().contains(source.ProfileType) && worker) {
            // The worker's list may be read only after its done event. This holds for the thread's
            // own kind too: a worker that waited for this thread before setting its done event
            // would wait until the run stops.
            if (!WaitEvent(FOwner.KindDone(source.Kind)))
                return false;
            if (source.Pages) {
                // The pages come from a second interface of the notes worker; a worker without it
                // counts as a failure, not as having no pages.
                const auto *pages = dynamic_cast<const TNotePageMappingsSource *>(worker);
                slot.Mappings = pages ? pages->PageMappings() : nullptr;
            } else {
                slot.Mappings = worker->Mappings();
            }
            if (!slot.Mappings)
                return false;
        } else {
            // A kind this run does not merge: what its last run stored.
            slot.Owned = std::make_unique<TSyncInfoList>(&Connection(), Profile().SyncType());
            slot.Owned->Load(ProfileID(), source.IDDatabase);
            slot.Mappings = slot.Owned.get();
        }
    }
    // Set on success only; after false the caller's pointer is as it was.
    Mappings = slot.Mappings;
    return true;
}

bool TLinksSyncBaseThread::GetEventMappings(TSyncInfoList *&Mappings)
{
    return getMappings(slEvents, Mappings);
}

bool TLinksSyncBaseThread::GetToDoMappings(TSyncInfoList *&Mappings)
{
    return getMappings(slToDos, Mappings);
}

bool TLinksSyncBaseThread::GetNoteMappings(TSyncInfoList *&Mappings)
{
    return getMappings(slNotes, Mappings);
}

bool TLinksSyncBaseThread::GetNotePageMappings(TSyncInfoList *&Mappings)
{
    return getMappings(slNotePages, Mappings);
}

bool TLinksSyncBaseThread::GetContactMappings(TSyncInfoList *&Mappings)
{
    return getMappings(slContacts, Mappings);
}

bool TLinksSyncBaseThread::GetPassEntryMappings(TSyncInfoList *&Mappings)
{
    return getMappings(slPassEntries, Mappings);
}

bool TLinksSyncBaseThread::mappedLink(const QString &Link, qint64 ID, bool ByIDStr, QString &Mapped)
{
    // Cleared first, so an empty result together with true tells the caller to leave the link as
    // it is.
    Mapped.clear();
    const int type = ItemURLItemType(Link);
    TSlotIndex slot;
    switch (type) {
    case itTask:
        slot = slEvents;
        break;
    case itToDo:
        slot = slToDos;
        break;
    case itContact:
        slot = slContacts;
        break;
    case itNote:
        slot = slNotes;
        break;
    case itPassEntry:
        slot = slPassEntries;
        break;
    default:
        return true;
    }
    TSyncInfoList *mappings = nullptr;
    if (!getMappings(slot, mappings))
        return false;
    const QString prefix = u'/' + QLatin1String(ItemTypeURLWords[type]) + u'/';
    // Items of the DAV kinds go up under their server file names.
    if (ByIDStr && slot != slNotes && slot != slPassEntries) {
        QString name;
        if (mappings->FindID(ID, name))
            Mapped = prefix + name;
        return true;
    }
    qint64 mapped = 0;
    if (!mappings->FindID(ID, mapped, false))
        return true;
    Mapped = prefix + QString::number(mapped);
    if (slot == slNotes) {
        // The page has a mapping of its own. With note 15 mapped to 900 and page 3 to 31 the
        // result is "/word/900/31"; if only the page is unknown it is "/word/900", a link to the
        // note itself.
        const qint64 page = ItemURLParam(Link).toLongLong();
        if (page != 0) {
            TSyncInfoList *pages = nullptr;
            if (!getMappings(slNotePages, pages))
                return false;
            qint64 mappedPage = 0;
            if (pages->FindID(page, mappedPage, false))
                Mapped += u'/' + QString::number(mappedPage);
        }
    }
    return true;
}

bool TLinksSyncBaseThread::LocalizeItemLinks(TLinkList &Links)
{
    const QString databaseName = Connection().DatabaseName();
    for (int i = 0; i < Links.Count(); ++i) {
        TLink *link = Links.Get(i);
        const QString text = link->Link();
        if (text.isEmpty())
            continue;
        const bool serverForm = text.startsWith(u'/');
        // Links into another database are passed over, since their ids mean nothing in these
        // mappings. A server-form link names no database and is always looked up.
        if (!serverForm && ItemURLDatabaseName(text).compare(databaseName, Qt::CaseInsensitive) != 0)
            continue;
        qint64 id = ItemURLItemID(text);
        // Server ids that are file names come back through the hash their mappings keep.
        if (id == 0 && serverForm)
            id = TextHashID(text.section(u'/', 2, 2));
        QString mapped;
        if (!mappedLink(text, id, false, mapped))
            return false;
        if (!mapped.isEmpty())
            link->SetLink(mapped);
    }
    return true;
}

// --- TWDLinksSyncThread ---

TWDLinksSyncThread::TWDLinksSyncThread(TOwnCloudSyncThread &Run, TWDLinkList &Links,
                                       const QString &DatabaseName, const QString &FileName, bool Encrypted)
    : TLinksSyncBaseThread(Run, lnKindOfFile(FileName)), FLinks(Links), FDatabaseName(DatabaseName),
      FIndexFileName(FileName), FEncrypted(Encrypted)
{
}

TWDLinksSyncThread::~TWDLinksSyncThread()
{
    lnWaitForEnd(*this, FOwner);
    StopAndWait();
}

void TWDLinksSyncThread::ExecuteSync()
{
    Log(QStringLiteral("TWDLinksSyncThread.ExecuteSync %1 %2").arg(FIndexFileName).arg(FLinks.Count()));
    for (int i = 0; i < FLinks.Count(); ++i) {
        TWDLink *link = FLinks.Get(i);
        // Rows from the file were converted by the run that added them, or had no mapping then,
        // and are not tried again.
        if (!link->Added || link->Link.isEmpty())
            continue;
        // A link already in server form passes without the database check; a full URL to another
        // database stays as it is.
        if (!link->Link.startsWith(u'/') &&
            ItemURLDatabaseName(link->Link).compare(FDatabaseName, Qt::CaseInsensitive) != 0)
            continue;
        QString mapped;
        // A kind that failed leaves the file as it was: its rows would go up in local form.
        if (!mappedLink(link->Link, ItemURLItemID(link->Link), true, mapped))
            return;
        if (!mapped.isEmpty())
            link->Link = mapped;
    }
    // Reached only when every row was handled, so the file is written whole or not at all. Links
    // without a mapping go up as their URL.
    FLinks.Store(*this, FIndexFileName, FEncrypted);
}

// --- TLinksSyncThread ---

TLinksSyncThread::TLinksSyncThread(TOwnCloudSyncThread &Run, const QStringList &ItemIDs)
    : TLinksSyncBaseThread(Run, lnKindOfItem(ItemIDs)), FItemIDs(ItemIDs)
{
}

TLinksSyncThread::~TLinksSyncThread()
{
    // The id list is held by reference, and ExecuteSync walks it, so the caller's list has to
    // outlive this wait.
    lnWaitForEnd(*this, FOwner);
    StopAndWait();
}

void TLinksSyncThread::ExecuteSync()
{
    if (FItemIDs.isEmpty())
        return;
    TDB &db = Connection();
    // One cheap query spares a database without links the loop over all items.
    if (db.ReadFieldAsInt64(QStringLiteral("select first 1 idItem from Links")) == 0)
        return;
    TLinkHolderList holders(&db);
    for (const QString &id : FItemIDs) {
        TLinkHolder item(&holders, id.toLongLong());
        TLinkList &links = item.Links();
        TLinkList &nonText = item.NonTextLinks();
        links.Load();
        nonText.Load();
        // A failed getter leaves the rest of a list as it is; what was rewritten is still stored.
        LocalizeItemLinks(links);
        LocalizeItemLinks(nonText);
        if (links.Count() == 0 && nonText.Count() == 0)
            continue;
        // The transaction opens at the first item that has links and then serves all later ones,
        // so they share a single commit. If no item has links it never starts, and the check after
        // the loop skips the commit.
        if (!db.InTransaction(1))
            db.StartTransaction(1);
        links.Store(false);
        nonText.Store(false);
    }
    if (db.InTransaction(1))
        db.CommitTransaction(1);
}
