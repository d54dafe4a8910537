/*
 * Brings a CalDAV server's collections in step with the account's local calendars and to-do lists,
 * then fetches the item listings the event and to-do workers build on. The collections are loaded
 * first and their ctags set against those stored in the profile. When each calendar has its own
 * collection, a merge per kind then pairs, creates, renames or deletes on either side and leaves
 * mappings that lead from a local ID to a server client. After that the stored and current state
 * decide whether anything needs syncing, and changed collections are listed. New ctags go back
 * into the profile parameters in a separate, later call.
 */
#include "sync/cloud/cloud_calendar.h"

#include "sync/cloud/cloud_service.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "items/core/item_info_list.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "items/modules/calendar_list.h"
#include "items/modules/todo_lists.h"
#include "sync/dav/caldav/cd_event.h"
#include "sync/dav/caldav/cd_item.h"
#include "sync/dav/request/id_webdav.h"
#include "sync/dav/request/dav_urls.h"

#include <QSet>
#include <QUrl>

#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace {

// In one-collection mode the server's collection is found by this exact name and created under it
// when absent, so another text here would make existing profiles start a new, empty collection.
const QString ccOneCollectionName = QStringLiteral("Quorvantelix");
// A collection whose reference contains this belongs to the server: the merge makes its local
// calendar read-only, does not delete it when that calendar is gone, and does not rename or
// recolour it.
const QString ccBirthdays = QStringLiteral("/contact_birthdays/");
// TDateTime counts in days, so a second is this fraction of one.
constexpr double ccOneSecond = 1.0 / 86400.0;
constexpr int ccParallel = 4, ccMultigetBatch = 50;
constexpr int ccHTTPUnauthorized = 401;
enum : int { ccTxtWrongLogin = 1037 };
// CreateCalendar's kinds of collection.
constexpr int ccEventsOnly = 1, ccToDosOnly = 2;

// Every value other than "1", a missing parameter included, selects the single shared collection.
bool ccOneCollectionMode(const TThreadParam &profile)
{
    return profile.Params().Value(QStringLiteral("SyncCalendars")) != QLatin1String("1");
}

// The URL a client keeps for a reference (SetURL's form), so that listings and clients compare.
QString ccClientURL(const QString &reference)
{
    // A percent sign is taken as proof that the reference is already encoded, which avoids
    // encoding it twice. "/cal/my list" becomes "/cal/my%20list/", while "/cal/my%20list/" stays
    // as it is.
    QString url = reference.contains(u'%') ? reference : QString::fromUtf8(QUrl(reference).toEncoded());
    if (!url.endsWith(u'/'))
        url += u'/';
    return url;
}

// Quotes one entry for the comma-separated ctag text and doubles inner quotes, so that SetText can
// split it again: a"b becomes "a""b". An empty line is quoted too, otherwise it would vanish
// between the commas.
QString ccQuoted(const QString &line)
{
    bool plain = !line.isEmpty();
    for (const QChar c : line)
        if (c == u',' || c == u'"' || c.isSpace() || c.unicode() < 32)
            plain = false;
    if (plain)
        return line;
    QString quoted = line;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// One collection of the merge: the listing's entry with its remote id and state hash.
struct TCollectionInfo
{
    qint64 ID = 0;
    // Borrowed from the root client's collection list, which has to outlive the merge.
    TCDCollection *Collection = nullptr;
    quint32 Hash = 0;
    // Takes the entry out of the rest of the merge without erasing it, because the merge finds
    // entries by their position in the vector.
    bool Removed = false;
};

} // namespace

qint64 CollectionID(const QString &Reference)
{
    if (Reference.isEmpty())
        return 0;
    QString path = Reference;
    if (path.endsWith(u'/'))
        path.chop(1);
    return TextHashID(path.mid(path.lastIndexOf(u'/') + 1));
}

// The last path segment without its last extension; its hash is the key of an item's mapping.
// "/cal/work/ab.c.ics" gives "ab.c". A name that merely starts with a dot, such as ".ics", is kept
// whole, so the result does not become empty.
QString CollectionItemFileName(const QString &Href)
{
    QString name = Href;
    if (name.endsWith(u'/'))
        name.chop(1);
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

// Hashes name and colour together, for example "Work|255", and keeps the low 32 bits, the size a
// mapping stores. A change to this format would make the stored hashes differ and each mapped
// collection look changed in the next run.
qint32 CollectionHash(const QString &Name, TCDColor Color)
{
    return qint32(quint64(TextHashID(Name + u'|' + QString::number(qint32(Color)))) & 0xFFFFFFFFu);
}

qint32 CollectionHash(const TCDCollection &Collection)
{
    return CollectionHash(Collection.Name, Collection.Color);
}

// No change date (0 or less) means nothing changed, while an empty LastSync counts as date 0, so
// any dated change is newer. The second of tolerance errs towards syncing: with a last sync at
// 12:00:10, a change at 12:00:10 still counts and one at 12:00:08 does not.
bool LocalChangedSinceLastSync(TDateTime LatestChange, const QString &LastSync)
{
    if (LatestChange <= 0)
        return false;
    const TDateTime lastSync = LastSync.isEmpty() ? TDateTime(0) : ParseiCalDateTime(LastSync, true);
    return LatestChange > lastSync - ccOneSecond;
}

// Finds additions and deletions that the newest change date can miss, since a deleted row no
// longer has a date to show. Each filter has to select the same items that the kind's worker maps;
// one that selects more or fewer makes the counts differ and the answer true in every run.
bool LocalItemSetChanged(TDB &DB, TItemType Type, const TSyncInfoList &Mappings, qint32 idAccount)
{
    QString filter;
    if (Type == itTask)
        filter =
            QStringLiteral("Status=0 and (idParent=0 or idParent=idTask) and Calendar in(select idCalendar "
                           "from CalendarEditView where idAccount=%1)")
                .arg(idAccount);
    else if (Type == itToDo)
        filter = QStringLiteral(
                     "Status=0 and idList in(select idToDoList from ToDoListEditView where idAccount=%1)")
                     .arg(idAccount);
    else if (Type == itContact)
        // Collected addresses never travel: counted, they would make every run a full one.
        filter = QStringLiteral("Status=0 and CollAdr=0 and idAccount=%1").arg(idAccount);
    else
        filter = QStringLiteral("Status=0");
    TQRVLItemInfoList ids;
    ids.Load(&DB, Type, filter, false);
    // Equal counts alone prove nothing: with one item deleted and another added both sides still
    // count the same, and the loop below then finds the mapping whose local item is gone.
    if (ids.Count() != Mappings.Count())
        return true;
    for (int i = 0; i < Mappings.Count(); ++i)
        if (ids.IndexOfItem(Mappings.Get(i)->idLocalRecord()) < 0)
            return true;
    return false;
}

QString CalDAVRootOfURL(const QString &URL)
{
    const int at = URL.toLower().indexOf(QLatin1String("remote.php"));
    if (at >= 0)
        return URL.left(at + 10) + QStringLiteral("/dav/");
    const QString server = URLServerWithScheme(URL);
    if (URL.length() > server.length() + 1)
        return URL;
    return server + QStringLiteral("/remote.php/dav/");
}

// --- TCTagList ---

QString TCTagList::Text() const
{
    // This text is both what the profile stores and what decideNeedSync compares, so one added,
    // removed or changed collection is enough to make two lists differ.
    QStringList lines;
    for (const auto &[reference, ctag] : FLines)
        lines << ccQuoted(reference + u'=' + ctag);
    return lines.join(u',');
}

// Reads back what Text wrote, replacing the present content. The stored text "/c/a/=""x""",/c/b/=7
// gives two entries: /c/a/ with the ctag "x", its quotes included, and /c/b/ with 7.
void TCTagList::SetText(const QString &Text)
{
    FLines.clear();
    QStringList lines;
    QString line;
    // The flag any marks that the current entry has begun, which lets a quoted empty entry at the
    // end of the text count although its line is still empty.
    bool quoted = false, any = false;
    for (int i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (quoted) {
            // A doubled quote inside quotes stands for one quote character; the extra step skips
            // its second half, which would otherwise end the quoted part.
            if (c == u'"' && i + 1 < Text.size() && Text[i + 1] == u'"') {
                line += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                line += c;
            }
        } else if (c == u'"') {
            quoted = any = true;
        } else if (c == u',') {
            lines << line;
            line.clear();
            any = false;
        } else {
            line += c;
            any = true;
        }
    }
    if (any || !line.isEmpty())
        lines << line;
    for (const QString &entry : lines) {
        // The first equals sign divides, so a ctag may contain more of them. Entries without one,
        // or with nothing before it, are dropped, and a reference that comes twice keeps its last
        // value.
        const int at = entry.indexOf(u'=');
        if (at > 0)
            FLines[entry.left(at).trimmed()] = entry.mid(at + 1);
    }
}

// An unknown reference gives the same empty text as a known one without a ctag; callers for whom
// the difference matters have to ask Has first.
QString TCTagList::Value(const QString &Reference) const
{
    const auto found = FLines.find(Reference);
    return found == FLines.end() ? QString() : found->second;
}

// --- the collection merges ---

// The local side of a collection merge: the account's calendars or to-do lists.
class TCollectionLocals
{
public:
    virtual ~TCollectionLocals() = default;
    virtual TQRVLItemList &List() = 0;
    virtual TQRVLItem *Item(int index) const = 0;
    virtual QString Name(TQRVLItem *item) const = 0;
    virtual qint32 Color(TQRVLItem *item) const = 0;
    virtual void SetNameAndColor(TQRVLItem *item, const QString &name, qint32 color) = 0;
    virtual TQRVLItem *AddNew() = 0;
    // Does nothing unless overridden, as to-do lists are not marked read-only here.
    virtual void SetReadOnly(TQRVLItem *) {}
    // Pass true while the caller's own write transaction on the same connection is open, as the
    // merge does at its end.
    virtual void Store(bool inTransaction) = 0;
};

namespace {

// The calendars (TCalendar) or to-do lists (TTreeInfo) of one account.
template <class TList, class TItem> class TAccountLocals : public TCollectionLocals
{
public:
    TAccountLocals(TDB &db, qint32 account) : m_list(&db) { m_list.LoadAccount(account); }
    TQRVLItemList &List() override { return m_list; }
    // The qualified call takes the base list's Get even where the concrete list declares its own,
    // which gives the common item type the merge works with.
    TQRVLItem *Item(int index) const override { return m_list.TQRVLItemList::Get(index); }
    QString Name(TQRVLItem *item) const override { return static_cast<TItem *>(item)->Name(); }
    qint32 Color(TQRVLItem *item) const override { return static_cast<TItem *>(item)->Color(); }
    void SetNameAndColor(TQRVLItem *item, const QString &name, qint32 color) override
    {
        static_cast<TItem *>(item)->SetName(name);
        static_cast<TItem *>(item)->SetColor(color);
    }
    TQRVLItem *AddNew() override { return m_list.AddNew(); }
    void SetReadOnly(TQRVLItem *item) override
    {
        // Decided at compile time: in the to-do list version the call is discarded, so TTreeInfo
        // needs no such method.
        if constexpr (std::is_same_v<TItem, TCalendar>)
            static_cast<TItem *>(item)->SetReadOnly(true);
    }
    void Store(bool inTransaction) override { m_list.Store(inTransaction); }

private:
    TList m_list;
};
using TCalendarLocals = TAccountLocals<TCalendarList, TCalendar>;
using TToDoListLocals = TAccountLocals<TToDoListInfoList, TTreeInfo>;

} // namespace

// One merge of local calendars (or to-do lists) with the collections of their kind.
class TCollectionMerge
{
public:
    TCollectionMerge(TCalendarSyncThread &thread, TDB &db, bool toDos)
        : m_thread(thread), m_db(db), m_toDos(toDos), m_direction(thread.Profile().Direction()),
          m_deleteItems(thread.Profile().DeleteItems())
    {
    }

    // Works in three passes: mappings that lost one side, then the server's collections, then
    // local items still without a partner. Each pass relies on the one before having dropped or
    // marked what is settled. False means the run was cancelled; the method then leaves before the
    // local items and mappings are stored.
    bool Run(TSyncInfoList &mappings)
    {
        TCalendarSyncThread &t = m_thread;
        t.log(m_toDos ? QStringLiteral("Sync ToDoLists") : QStringLiteral("Sync Calendars"));
        std::unique_ptr<TCollectionLocals> locals;
        if (m_toDos)
            locals = std::make_unique<TToDoListLocals>(m_db, t.FAccount);
        else
            locals = std::make_unique<TCalendarLocals>(m_db, t.FAccount);
        TQRVLItemList &list = locals->List();
        // An upload from an empty account gets one calendar or list first, so that there is
        // something to create on the server. It is stored at once because the merge's transaction
        // is not open yet.
        if (list.Count() == 0 && m_direction == sdFromQRVL) {
            locals->AddNew();
            locals->Store(false);
        }
        t.log(QStringLiteral("CalendarsCount=") + QString::number(list.Count()));
        // The local items that still take part. An item erased from here is left alone for the
        // rest of the merge: the later passes neither pair, update nor upload it.
        std::unordered_map<qint64, TQRVLItem *> local;
        for (int i = 0; i < list.Count(); ++i)
            local[locals->Item(i)->idItem()] = locals->Item(i);

        mappings.Load(t.ProfileID(), m_toDos ? ToDoListCollectionsIDDatabase : CalendarCollectionsIDDatabase);
        t.log(QStringLiteral("SyncInfoCount=") + QString::number(mappings.Count()));
        std::vector<TCollectionInfo> infos;
        std::unordered_map<qint64, size_t> infoByID;
        // A collection that supports both kinds appears in the calendar merge and in the to-do
        // merge. If the first deleted it, FDeleted keeps it out of the second, although the root
        // client's list may still name it.
        for (const auto &collection : t.FRootCalendar->Collections())
            if ((m_toDos ? collection->SupportsTasks : collection->SupportsEvents) &&
                !t.FDeleted.contains(ccClientURL(collection->Href))) {
                infos.push_back({CollectionID(collection->Href), collection.get(),
                                 quint32(CollectionHash(*collection)), false});
                // Positions are kept instead of pointers, since the vector may move its entries
                // while it grows. The pointers infoOf returns are taken after the last insertion.
                infoByID[infos.back().ID] = infos.size() - 1;
            }
        t.log(QStringLiteral("ItemInfoCount=") + QString::number(infos.size()));
        auto infoOf = [&](qint64 id) -> TCollectionInfo * {
            const auto found = infoByID.find(id);
            return found == infoByID.end() || infos[found->second].Removed ? nullptr : &infos[found->second];
        };

        // From here on the local changes belong to one transaction, and each early return leaves
        // it uncommitted.
        TWriteTransaction transaction(m_db, 1);
        // Runs backwards because entries are deleted on the way.
        for (int i = mappings.Count() - 1; i >= 0; --i) {
            TSyncInfo *mapping = mappings.Get(i);
            TCollectionInfo *info = infoOf(mapping->idRecord());
            const auto item = local.find(mapping->idLocalRecord());
            if (!info) {
                // The server no longer offers the collection. With the local item gone too, the
                // mapping has no use. In an upload-only run dropping it turns the local item into
                // a new one, and the last pass creates its collection again.
                if (item == local.end() || m_direction == sdFromQRVL) {
                    mappings.Delete(i, true);
                } else if (item->second->CanExport() && m_deleteItems) {
                    t.log(QStringLiteral("Delete1 ") + QString::number(item->first));
                    list.DeleteItem(item->second, true, true);
                    local.erase(item);
                    mappings.Delete(i, true);
                } else {
                    // Left out of this run; the stored mapping meets the same case next time.
                    local.erase(item);
                }
            } else if (item == local.end()) {
                // The local item is gone. In a download-only run the dropped mapping makes the
                // collection look new, so the next pass brings it back. In the other directions
                // the collection is deleted if the profile allows it; either way it is marked
                // removed, which stops the next pass from creating it locally again.
                if (m_direction == sdToQRVL) {
                    mappings.Delete(i, true);
                } else {
                    if (m_deleteItems && !isBirthdays(*info)) {
                        t.log(QStringLiteral("Delete2 ") + info->Collection->Name);
                        const QString reference = info->Collection->Href;
                        info->Removed = true;
                        t.deleteCollection(reference);
                        mappings.Delete(i, true);
                    }
                    info->Removed = true;
                }
            }
            if (t.Cancelled())
                return false;
        }

        // The new local items in list order, found by exact name: the last one not yet paired.
        std::vector<TQRVLItem *> fresh;
        // Collected after the first pass, so items whose mapping was just dropped count as
        // unmapped and can be paired or uploaded.
        std::unordered_set<qint64> mapped;
        for (int i = 0; i < mappings.Count(); ++i)
            mapped.insert(mappings.Get(i)->idLocalRecord());
        for (int i = 0; i < list.Count(); ++i) {
            TQRVLItem *candidate = locals->Item(i);
            if (local.count(candidate->idItem()) && candidate->CanExport() &&
                !mapped.count(candidate->idItem()))
                fresh.push_back(candidate);
        }

        for (TCollectionInfo &info : infos) {
            if (info.Removed)
                continue;
            TCDCollection &collection = *info.Collection;
            const int at = mappings.IndexOfSyncInfo(info.ID, false);
            TSyncInfo *mapping = at >= 0 ? mappings.Get(at) : nullptr;
            if (!mapping) {
                auto paired = fresh.end();
                for (auto it = fresh.rbegin(); it != fresh.rend(); ++it)
                    if (locals->Name(*it) == collection.Name) {
                        // Turns the reverse iterator into a forward one to the same element, as
                        // erase needs: base() of a reverse iterator points one past its element,
                        // so it is advanced by one first.
                        paired = std::next(it).base();
                        break;
                    }
                if (paired != fresh.end()) {
                    // Paired by name; neither side's name nor colour is copied.
                    t.log(QStringLiteral("Add1 %1  %2").arg((*paired)->idItem()).arg(collection.Href));
                    // The hash stored is that of the server's state, so a colour that differs
                    // between the two sides stays so until a later change on one of them leads to
                    // mergeState.
                    mapping = mappings.Get(
                        mappings.Add(info.ID, (*paired)->idItem(), qint32(info.Hash), QString(), QString()));
                    fresh.erase(paired);
                } else if (m_direction != sdFromQRVL) {
                    t.log(QStringLiteral("Add3 ") + collection.Href);
                    TQRVLItem *created = locals->AddNew();
                    locals->SetNameAndColor(created, collection.Name, qint32(collection.Color));
                    if (!m_toDos && isBirthdays(info))
                        locals->SetReadOnly(created);
                    local[created->idItem()] = created;
                    mapping = mappings.Get(
                        mappings.Add(info.ID, created->idItem(), qint32(info.Hash), QString(), QString()));
                } else if (m_toDos && m_deleteItems) {
                    t.log(QStringLiteral("Delete3 ") + collection.Name);
                    t.deleteCollection(collection.Href);
                    info.Removed = true;
                }
                // An unmapped event collection stays on the server: it may hold what another
                // program keeps there.
            } else {
                const auto item = local.find(mapping->idLocalRecord());
                if (item != local.end() && item->second->CanExport())
                    mergeState(*locals, item->second, *mapping, info);
            }
            if (mapping && !info.Removed) {
                const QString url = ccClientURL(collection.Href);
                // The ctag the server reports now is compared with the one stored by an earlier
                // run. The result is kept under the local ID, so that the item workers can ask
                // without knowing the collection's URL.
                const bool kept = m_toDos ? t.FStoredToDoCTags.Value(url) == t.FToDoCTags.Value(url)
                                          : t.FStoredTaskCTags.Value(url) == t.FTaskCTags.Value(url);
                if (kept)
                    (m_toDos ? t.FUnchangedToDoLists : t.FUnchangedCalendars)
                        .insert(mapping->idLocalRecord());
            }
            if (t.Cancelled())
                return false;
        }

        // What is left has no collection of its mapping or name. It is uploaded, unless the run is
        // download-only: then the server decides, and the item is deleted locally if the profile
        // allows deletions.
        for (TQRVLItem *item : fresh) {
            if (m_direction != sdToQRVL) {
                const QString name = locals->Name(item);
                t.log(QStringLiteral("Add5 ") + name);
                TCDCollection *created = t.FRootCalendar->CreateCalendar(
                    name, m_toDos ? ccToDosOnly : ccEventsOnly, TCDColor(locals->Color(item)));
                mappings.Add(CollectionID(created->Href), item->idItem(), CollectionHash(*created), QString(),
                             QString());
                // Gives the new collection a client, so that FindCollection can lead workers to it
                // in this run. No ctag is noted for it, which keeps it out of the listing step.
                t.addCollection(*created);
            } else if (m_deleteItems) {
                t.log(QStringLiteral("Delete4 ") + locals->Name(item));
                list.DeleteItem(item, true, true);
            }
            if (t.Cancelled())
                return false;
        }

        t.log(QStringLiteral("CalendarsStore"));
        // The order matters: mappings.Store follows the commit, so the mappings it writes refer to
        // local rows that are already in the database.
        locals->Store(true);
        transaction.Commit();
        mappings.Store(false, false);
        t.log(m_toDos ? QStringLiteral("Sync ToDoLists OK") : QStringLiteral("Sync Calendars OK"));
        return true;
    }

private:
    static bool isBirthdays(const TCollectionInfo &info)
    {
        return info.Collection->Href.contains(ccBirthdays);
    }

    // A mapped pair: the side that changed since the last run gives its name and colour.
    void mergeState(TCollectionLocals &locals, TQRVLItem *item, TSyncInfo &mapping,
                    const TCollectionInfo &info)
    {
        TCDCollection &collection = *info.Collection;
        const bool localNewer = item->LastChanged() > mapping.LastChanged();
        // Example: the pair was stored as "Work|255" and the server now says "Job". The hashes
        // differ, the local item is not newer, so a two-way run copies "Job" to the local side and
        // stores the hash of "Job|255". Had both sides changed, the local name would go up.
        if (quint32(mapping.Hash()) == info.Hash && !localNewer)
            return;
        const QString name = locals.Name(item);
        const TCDColor color = TCDColor(locals.Color(item));
        // A birthdays collection is the server's own: it is never written.
        const bool up =
            !isBirthdays(info) && (m_direction == sdFromQRVL || (m_direction == sd2Way && localNewer));
        // Each differing field is sent by itself. The collection object is updated along with the
        // server, because the hash stored below is computed from it.
        if (up) {
            if (name != collection.Name) {
                m_thread.renameCollection(collection.Href, name);
                collection.Name = name;
            }
            if (color != collection.Color) {
                m_thread.setCollectionColor(collection.Href, color);
                collection.Color = color;
            }
        } else {
            m_thread.log(QStringLiteral("Copy2 ") + collection.Href);
            locals.SetNameAndColor(item, collection.Name, qint32(collection.Color));
        }
        // The mapping keeps the state both sides now share, stamped after this run's own change,
        // so the same change is not carried again in every run.
        mapping.SetHash(CollectionHash(collection));
        mapping.SetChanged(true);
    }

    TCalendarSyncThread &m_thread;
    TDB &m_db;
    const bool m_toDos;
    const TSyncDirection m_direction;
    const bool m_deleteItems;
};

// --- TCalendarSyncThread ---

TCalendarSyncThread::TCalendarSyncThread(TOwnCloudSyncThread &Owner)
    : TBaseOwnCloudThread(Owner, TCloudKind::Calendar)
{
}

TCalendarSyncThread::~TCalendarSyncThread()
{
    // The workers end before the clients go.
    StopAndWait();
}

// Replaces the login both as typed and percent-encoded: for "u@x", both "u@x" and "u%40x" become
// "***". An empty login has to leave early, since replacing an empty text would put the mask
// between all characters.
void TCalendarSyncThread::log(const QString &Text)
{
    // The account's calendars lie below its principal, which servers name after the login.
    const QString login = Profile().Login();
    if (login.isEmpty()) {
        Log(Text);
        return;
    }
    QString masked = Text;
    masked.replace(login, QStringLiteral("***"), Qt::CaseInsensitive);
    masked.replace(QString::fromLatin1(QUrl::toPercentEncoding(login)), QStringLiteral("***"),
                   Qt::CaseInsensitive);
    Log(masked);
}

// The clients stay owned by this thread. A pointer ends with its collection, so it must not be
// kept across a deleteCollection call.
std::vector<TCDCalendar *> TCalendarSyncThread::Collections() const
{
    std::vector<TCDCalendar *> clients;
    clients.reserve(FCollections.size());
    for (const TCollectionEntry &entry : FCollections)
        clients.push_back(entry.Client);
    return clients;
}

// With a single collection its one ctag answers for every calendar, whatever ID is asked.
bool TCalendarSyncThread::CalendarUnchanged(qint64 idCalendar) const
{
    return FMulti ? FUnchangedCalendars.contains(idCalendar) : FRootUnchanged;
}

// True from the moment a listing was begun, so a cancelled listing counts as well.
bool TCalendarSyncThread::ItemsListed(const TCDCalendar &Client) const
{
    return FListed.contains(&Client);
}

// In one-collection mode this is false for every list, so callers have to treat each as possibly
// changed.
bool TCalendarSyncThread::ToDoListUnchanged(qint64 idList) const
{
    return FMulti && FUnchangedToDoLists.contains(idList);
}

// In one-collection mode each calendar ID leads to the single client, while a to-do list ID finds
// none, because no list mappings exist there. Otherwise the mapping gives the remote ID, which is
// matched against the hash of each client's URL. Null means that no collection belongs to the ID.
TCDCalendar *TCalendarSyncThread::FindCollection(qint64 LocalID) const
{
    const TItemType type = ItemTypeOfID(LocalID);
    if (type == itCalendar && !FMulti && FCollections.size() == 1)
        return FCollections.front().Client;
    const TSyncInfoList *mappings = type == itCalendar   ? FCalendarMappings.get()
                                    : type == itToDoList ? FToDoListMappings.get()
                                                         : nullptr;
    qint64 remote = 0;
    if (!mappings || !mappings->FindID(LocalID, remote, true))
        return nullptr;
    for (const TCollectionEntry &entry : FCollections)
        if (CollectionID(entry.Client->URL()) == remote)
            return entry.Client;
    return nullptr;
}

std::unique_ptr<TCDCalendar> TCalendarSyncThread::newCalendarClient(const QString &URL)
{
    auto client = std::make_unique<TCDCalendar>();
    client->SetUserName(Profile().Login());
    client->SetPassword(Profile().Password());
    client->SetProxyServer(Settings::Proxy.Host);
    client->SetProxyPort(quint16(Settings::Proxy.Port));
    client->SetProxyUserName(Settings::Proxy.Username);
    client->SetProxyPassword(Settings::Proxy.Password);
    client->SetProxyType(quint8(Settings::Proxy.Type));
    // Goes through log rather than Log, so that the login is masked in the client's request lines
    // too.
    if (Settings::Sync.FullLogs)
        client->SetOnLog([this](const QString &text) { log(text); });
    client->HTTP().HTTP().CAFile = CloudSyncCAFile;
    if (Profile().SyncType() == stQRVLCloud)
        client->CloudServiceHost = CloudServiceHost();
    // Lets a long transfer stop soon after a cancel. This callback and the log callback hold this
    // thread's pointer, so a client must not outlive the thread.
    client->OnProgress = [this](TCDCalendar *, int, int, bool &cancel) { cancel = Cancelled(); };
    client->SetURL(URL);
    return client;
}

void TCalendarSyncThread::addCollection(const TCDCollection &Collection)
{
    TCollectionEntry entry;
    entry.Owned = newCalendarClient(Collection.Href);
    // Client is the pointer that all code uses; Owned is filled just for clients made here. The
    // single collection's entry leaves it empty, as FRootCalendar owns that client.
    entry.Client = entry.Owned.get();
    entry.Events = Collection.SupportsEvents;
    entry.ToDos = Collection.SupportsTasks;
    FCollections.push_back(std::move(entry));
}

// Notes the deletion, removes the collection on the server and drops its client. In one-collection
// mode the shared collection itself is exempt, as it holds the items of all calendars and lists.
void TCalendarSyncThread::deleteCollection(const QString &Reference)
{
    const QString url = ccClientURL(Reference);
    if (!FMulti && url == FRootCalendar->URL())
        return;
    FDeleted.insert(url);
    for (int i = int(FCollections.size()) - 1; i >= 0; --i)
        if (FCollections[size_t(i)].Client->URL() == url) {
            FCollections[size_t(i)].Client->DeleteCalendar();
            FCollections.erase(FCollections.begin() + i);
        }
}

// Reaches the server through the client with the same URL, which is why the reference is first
// brought into the clients' form. Without a match nothing is sent.
void TCalendarSyncThread::renameCollection(const QString &Reference, const QString &Name)
{
    const QString url = ccClientURL(Reference);
    for (const TCollectionEntry &entry : FCollections)
        if (entry.Client->URL() == url)
            entry.Client->Rename(Name);
}

void TCalendarSyncThread::setCollectionColor(const QString &Reference, TCDColor Color)
{
    const QString url = ccClientURL(Reference);
    for (const TCollectionEntry &entry : FCollections)
        if (entry.Client->URL() == url)
            entry.Client->SetColor(Color);
}

// Runs the merge of one kind and keeps its mappings in a member, since FindCollection needs them
// later. False means the run was cancelled.
bool TCalendarSyncThread::syncCollections(TDB &DB, bool ToDos)
{
    if (ToDos) {
        // The to-do lists worker may make lists from its file; they are paired by name here
        // instead of coming twice.
        TBaseOwnCloudThread *lists = FOwner.Worker(TCloudKind::ToDoLists);
        // The lists worker can be one of the run's own workers or a part of the to-dos worker, so
        // both places are searched. The merge loads the local lists after the wait and therefore
        // sees the ones that worker has made.
        if (TBaseOwnCloudThread *toDos = FOwner.Worker(TCloudKind::ToDos); !lists && toDos)
            lists = toDos->SubWorker(TCloudKind::ToDoLists);
        if (lists) {
            // A lists worker that ends without its results (nothing to merge) ends the wait too.
            if (WaitAny({&FOwner.KindDone(TCloudKind::ToDoLists), &lists->DoneEvent(),
                         &FOwner.StopEvent()}) == 2 ||
                Cancelled())
                return false;
        }
        FToDoListMappings = std::make_unique<TSyncInfoList>(&DB, Profile().SyncType());
    } else {
        FCalendarMappings = std::make_unique<TSyncInfoList>(&DB, Profile().SyncType());
    }
    TCollectionMerge merge(*this, DB, ToDos);
    return merge.Run(ToDos ? *FToDoListMappings : *FCalendarMappings);
}

// The profile may name a kind for which this run has no worker; its items would be fetched with
// nobody to take them.
bool TCalendarSyncThread::TakesItems(TItemType Type) const
{
    if (Type == itTask)
        return FOwner.Worker(TCloudKind::Events) != nullptr;
    if (Type == itToDo)
        return FOwner.Worker(TCloudKind::ToDos) != nullptr;
    return false;
}

// Loads the item mappings, which SyncCollectionItems needs, so it has to run before any listing.
// With no stored ctags left after a reset, each collection counts as unknown and therefore as
// changed.
bool TCalendarSyncThread::decideNeedSync(TDB &DB)
{
    FEventMappings = std::make_unique<TSyncInfoList>(&DB, Profile().SyncType());
    FEventMappings->Load(ProfileID(), CloudEventsIDDatabase);
    FToDoMappings = std::make_unique<TSyncInfoList>(&DB, Profile().SyncType());
    FToDoMappings->Load(ProfileID(), CloudToDosIDDatabase);
    // A first run, or one after the mappings were reset, lists every collection.
    if (FEventMappings->Count() == 0)
        FStoredTaskCTags.Clear();
    if (FToDoMappings->Count() == 0)
        FStoredToDoCTags.Clear();
    const TStringList_ &params = Profile().Params();
    if (FToDos) {
        const QString account = QString::number(FAccount);
        TDateTime changed =
            DB.ReadFieldAsDateTime(QStringLiteral("select Max(LastChanged) from ToDoListEditView"));
        // The newest of three dates is used: lists, field definitions and to-dos. The first two
        // queries have no account filter, so a change that concerns another account may cause a
        // run that finds nothing to do.
        changed = std::max(changed, DB.ReadFieldAsDateTime(QStringLiteral(
                                        "select Max(LastChanged) from TaskFieldFullView where ItemType=4")));
        changed = std::max(
            changed,
            DB.ReadFieldAsDateTime(QStringLiteral("select Max(LastChanged) from ToDoEditView where Status=0 "
                                                  "and idList in(select idToDoList from ToDoListEditView "
                                                  "where idAccount=%1)")
                                       .arg(account)));
        // Any one of three signs is enough: the server's collections or ctags differ, a local
        // change is newer than the last sync, or local items were added or deleted.
        FToDosNeedSync = FStoredToDoCTags.Text() != FToDoCTags.Text() ||
                         LocalChangedSinceLastSync(changed, params.Value(QStringLiteral("ToDoLastSync"))) ||
                         LocalItemSetChanged(DB, itToDo, *FToDoMappings, FAccount);
    }
    if (FEvents) {
        const TDateTime changed = DB.ReadFieldAsDateTime(
            QStringLiteral("select Max(LastChanged) from TaskEditView where Status=0 and Calendar in(select "
                           "idCalendar from CalendarEditView where idAccount=%1)")
                .arg(FAccount));
        FEventsNeedSync = FStoredTaskCTags.Text() != FTaskCTags.Text() ||
                          LocalChangedSinceLastSync(changed, params.Value(QStringLiteral("TaskLastSync"))) ||
                          LocalItemSetChanged(DB, itTask, *FEventMappings, FAccount);
    }
    return FEventsNeedSync || FToDosNeedSync;
}

// Sorts the listed items into known ones, which get an event or to-do object carrying the server's
// information, unknown ones to fetch, and unknown ones to delete. False means the run was
// cancelled.
bool TCalendarSyncThread::SyncCollectionItems(TCDCalendar &Client)
{
    Client.LoadItemList();
    const TSyncDirection direction = Profile().Direction();
    // An unknown item goes only when every kind this collection may hold is synced here: the
    // items of a kind the profile leaves alone are not this run's to delete.
    const TCollectionEntry *entry = nullptr;
    for (const TCollectionEntry &e : FCollections)
        if (e.Client == &Client)
            entry = &e;
    const bool mayHoldEvents = !entry || entry->Events || !FMulti;
    const bool mayHoldToDos = !entry || entry->ToDos || !FMulti;
    // Example: a collection holds events and to-dos, but the profile syncs events alone. An
    // unmapped item there might be a to-do, so nothing is deleted. In one-collection mode both
    // kinds are assumed.
    const bool deletes = Profile().DeleteItems() && (!mayHoldEvents || (FEvents && TakesItems(itTask))) &&
                         (!mayHoldToDos || (FToDos && TakesItems(itToDo)));
    for (int i = 0; i < Client.GetItemCount(); ++i) {
        TCDItem *item = Client.GetItem(i);
        // A listed item knows its reference only; its file name is the mappings' key.
        const QString file = CollectionItemFileName(item->Href);
        const qint64 id = TextHashID(file);
        TCDItem *known = nullptr;
        // The listing does not tell an event from a to-do, so the mapping that knows the file name
        // decides which object is made.
        if (FEventMappings->IndexOfSyncInfo(id, false) >= 0)
            known = Client.AddEvent();
        else if (FToDoMappings->IndexOfSyncInfo(id, false) >= 0)
            known = Client.AddTask();
        if (known) {
            known->SetHref(item->Href);
            known->AssignServerInfo(*item);
        } else if (direction != sdFromQRVL) {
            // An item without a mapping is new here, so its content has to be fetched: the request
            // below asks for up to 50 items at a time, with up to 4 requests in parallel.
            item->NeedsMultiget = true;
        } else if (deletes) {
            log(QStringLiteral("DeleteItem ") + file);
            item->Delete(true);
        }
    }
    if (Cancelled())
        return false;
    log(QStringLiteral("BatchDeleteItemsInAllItemsETags"));
    Client.StoreItems(ccParallel);
    if (Cancelled())
        return false;
    log(QStringLiteral("MultiGetFromAllItemsETags"));
    Client.MultigetItems(ccParallel, ccMultigetBatch);
    return !Cancelled();
}

void TCalendarSyncThread::ExecuteSync()
{
    try {
        syncCalendars();
    } catch (const EHTTPError &e) {
        // A refused login tells the same text as the index files, whichever worker meets it first.
        if (e.ResponseCode() != ccHTTPUnauthorized)
            throw;
        // Set before the exception leaves, so that the run's other workers stop as well instead of
        // going on with a refused login. Other HTTP errors pass through unchanged.
        FOwner.StopEvent().SetEvent();
        throw ECloudSyncError(LangText(ccTxtWrongLogin));
    }
}

// The steps build on each other: the ctags need the loaded collections, the merges need the stored
// and current ctags, and the listing needs the mappings that decideNeedSync loads. A cancel ends
// the method between steps without an error.
void TCalendarSyncThread::syncCalendars()
{
    log(QStringLiteral("SyncCalendar"));
    if (Cancelled())
        return;
    const TItemTypes types = Profile().ItemTypes();
    FEvents = types.contains(itTask);
    FToDos = types.contains(itToDo);
    FMulti = !ccOneCollectionMode(Profile());
    const QString root = Profile().SyncType() == stQRVLCloud
                             ? CloudServiceServer() + QStringLiteral("/qrvl/remote.php/caldav/")
                             : CalDAVRootOfURL(Profile().URL());
    FRootCalendar = newCalendarClient(root);
    if (Cancelled())
        return;
    FRootCalendar->LoadCalendars();
    if (Cancelled())
        return;

    if (!FMulti) {
        TCDCollection *one = nullptr;
        // The search does not stop at a match, so of several collections with this name the last
        // one listed is used.
        for (const auto &collection : FRootCalendar->Collections())
            if (collection->Name == ccOneCollectionName)
                one = collection.get();
        if (!one) {
            log(QStringLiteral("CreateCalendar"));
            one = FRootCalendar->CreateCalendar(ccOneCollectionName, 0, clNone);
        }
        // Copied before SetURL turns the root client into the client of this one collection, so
        // that nothing later depends on the list entry.
        const QString ctag = one->CTag;
        FRootCalendar->SetURL(one->Href);
        FTaskCTags.Set(FRootCalendar->URL(), ctag);
        // One collection holds both kinds, so a change to either moves the same ctag and both
        // lists start out equal.
        FToDoCTags = FTaskCTags;
        TCollectionEntry entry;
        entry.Client = FRootCalendar.get();
        entry.Events = entry.ToDos = true;
        FCollections.push_back(std::move(entry));
        // The account whose local calendars and lists take part: number 1 for the shared
        // collection, the profile's own ID when each calendar has its own.
        FAccount = 1;
    } else {
        for (const auto &collection : FRootCalendar->Collections()) {
            addCollection(*collection);
            if (collection->SupportsEvents)
                FTaskCTags.Set(FCollections.back().Client->URL(), collection->CTag);
            if (collection->SupportsTasks)
                FToDoCTags.Set(FCollections.back().Client->URL(), collection->CTag);
        }
        FAccount = ProfileID();
    }
    log(QStringLiteral("TaskCTag ") + FTaskCTags.Text());
    log(QStringLiteral("ToDoCTag ") + FToDoCTags.Text());

    std::unique_ptr<TDB> db = OpenConnection();
    FStoredTaskCTags.SetText(Profile().Params().Value(QStringLiteral("TaskCTag")));
    FStoredToDoCTags.SetText(Profile().Params().Value(QStringLiteral("ToDoCTag")));
    if (!FMulti) {
        // Has is asked first because two missing ctags would otherwise compare as equal and hide a
        // first run.
        FRootUnchanged =
            FStoredTaskCTags.Has(FRootCalendar->URL()) &&
            FStoredTaskCTags.Value(FRootCalendar->URL()) == FTaskCTags.Value(FRootCalendar->URL());
    } else {
        if (FEvents && !syncCollections(*db, false))
            return;
        if (FToDos && !syncCollections(*db, true))
            return;
    }

    if (!decideNeedSync(*db))
        return;
    // Only the items a worker of this run takes are listed: nobody would use the others.
    const bool events = FEvents && TakesItems(itTask), toDos = FToDos && TakesItems(itToDo);
    for (size_t i = 0; i < FCollections.size(); ++i) {
        TCDCalendar &client = *FCollections[i].Client;
        const QString url = client.URL();
        // A collection the stored lines do not know yet counts as changed, even without a ctag.
        auto changed = [&url](const TCTagList &current, const TCTagList &stored) {
            return current.Has(url) && (!stored.Has(url) || current.Value(url) != stored.Value(url));
        };
        // Example: with "5" stored and "6" reported the collection is listed, and with equal
        // values it is not. A kind the collection does not support has no current line and adds
        // nothing. If both kinds changed, the collection is still listed once.
        const bool listed = (events && changed(FTaskCTags, FStoredTaskCTags)) ||
                            (toDos && changed(FToDoCTags, FStoredToDoCTags));
        if (listed) {
            FListed.insert(&client);
            if (!SyncCollectionItems(client))
                return;
        }
        if (Cancelled())
            return;
    }
    log(QStringLiteral("SyncCalendar OK"));
}

// Asks the server for the ctags again instead of storing those from the start of the run, because
// the run's own uploads change them; with the old values the next run would take its own work for
// a server change. It therefore belongs after the item workers' uploads.
void TCalendarSyncThread::RefreshCTags(TThreadParam &Profile)
{
    if (!FEventsNeedSync && !FToDosNeedSync)
        return;
    FStoredTaskCTags.Clear();
    FStoredToDoCTags.Clear();
    if (FMulti) {
        for (const auto &collection : FRootCalendar->Collections()) {
            const QString url = ccClientURL(collection->Href);
            // A collection deleted during the run has no client any more, so it gets no line and
            // drops out of the stored text.
            for (const TCollectionEntry &entry : FCollections)
                if (entry.Client->URL() == url) {
                    // Asked once per collection, although both kinds may use the answer.
                    const QString ctag = entry.Client->GetCTag();
                    if (FEventsNeedSync && collection->SupportsEvents)
                        FStoredTaskCTags.Set(url, ctag);
                    if (FToDosNeedSync && collection->SupportsTasks)
                        FStoredToDoCTags.Set(url, ctag);
                    break;
                }
        }
    } else {
        const QString ctag = FRootCalendar->GetCTag();
        if (FEventsNeedSync)
            FStoredTaskCTags.Set(FRootCalendar->URL(), ctag);
        if (FToDosNeedSync)
            FStoredToDoCTags.Set(FRootCalendar->URL(), ctag);
    }
    // The lists were cleared above, so a kind that needed no sync is skipped here; writing it
    // would replace its good stored ctags with an empty text.
    if (FEventsNeedSync) {
        log(QStringLiteral("TaskCTag ") + FStoredTaskCTags.Text());
        Profile.Params().SetValue(QStringLiteral("TaskCTag"), FStoredTaskCTags.Text());
    }
    if (FToDosNeedSync) {
        log(QStringLiteral("ToDoCTag ") + FStoredToDoCTags.Text());
        Profile.Params().SetValue(QStringLiteral("ToDoCTag"), FStoredToDoCTags.Text());
    }
}

// The maker is created on the first call and returned by reference, so assigning to the result
// replaces it for later runs.
TCalendarWorkerMaker &CalendarWorkerMaker()
{
    static TCalendarWorkerMaker maker = [](TOwnCloudSyncThread &run) {
        return std::make_unique<TCalendarSyncThread>(run);
    };
    return maker;
}
