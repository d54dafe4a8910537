/*
 * Merges one account's local contacts with the cards of one CardDAV address book, and looks up
 * contact ids and card file names in the mappings. ExecuteSync runs as a chain of passes that
 * share their marks: a mapping's PRecord points to its TServerCard, a contact's Tag to its
 * mapping, and the settled list closes a contact for the rest of the run. The mapping pass and the
 * local-changes pass only decide and set an Action; one multiget then reads the cards they
 * flagged, and the server pass carries the actions out. Contacts still unmapped after that go up
 * as new cards. The helper threads work on the same links, copied ids and mappings, so the places
 * where they are started, released and waited for are part of the logic.
 */
#include "sync/cloud/cloud_contacts.h"

#include "sync/cloud/cloud_attachments.h"
#include "sync/cloud/cloud_calendar.h"
#include "sync/cloud/cloud_contact_card.h"
#include "sync/cloud/cloud_contact_fields.h"
#include "sync/cloud/cloud_contact_groups.h"
#include "sync/cloud/cloud_links.h"
#include "sync/cloud/cloud_service.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/core/manual_reset_event.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/digests.h"
#include "app/vcard/vcard.h"
#include "db/db_connection.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "items/modules/contacts.h"
#include "sync/dav/carddav/cdv_addressbook.h"
#include "sync/dav/request/id_webdav.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

enum : int { txtMergingContacts = 1030 };
constexpr int cctStatusSteps = 11;
constexpr int cctParallel = 4, cctMultigetBatch = 50;
// Change times closer than this count as the same: the server's stamps have whole seconds.
constexpr double cctTolerance = 5.0 / 86400;

// A mapped card keeps caNone until the local-changes pass gives it a copy direction; the server
// pass does nothing for a card that is still caNone.
enum TCardAction : quint8 {
    caNone,
    // A card the mappings do not know: read, then matched, copied in or deleted.
    caNew,
    // A mapped card that comes down after the multiget.
    caCopyDown,
    // A mapped card that the local contact goes up into, once its server data are read.
    caCopyUp
};

// One card of the run.
struct TServerCard
{
    // TextHashID of the card's file name, the same value a mapping holds as idRecord; this is how
    // cards and mappings find each other.
    qint64 ID = 0;
    quint8 Action = caNone;
    TCDContact *Card = nullptr;
    // Local and Mapping are set together in the mapping pass, and only when both the card and the
    // contact exist; for a caNew card they stay null.
    TContact *Local = nullptr;
    TSyncInfo *Mapping = nullptr;
    // The log text for an upload, chosen where the direction is decided and read only for
    // caCopyUp.
    const char *UpLine = nullptr;
    // Out of the run (settled, deleted or the groups worker's).
    bool Out = false;
};

// Only flags the card; MultigetContacts does the reading later. A card whose data are already here
// is not asked for again.
void cctFetch(TCDContact &Card)
{
    if (Card.DataMissing)
        Card.NeedsMultiget = true;
}

// A card without a shown name is never stored, so such a contact never gets a mapping.
bool cctNamed(TContact &Contact)
{
    return !ContactCardShownName(Contact).isEmpty();
}

// The latest local change of a contact, a contact group or a contact field definition.
TDateTime cctLatestLocalChange(TDB &DB)
{
    // Groups and field definitions count as well as contacts, because their workers are started
    // from this run: a change to a group alone must keep ExecuteSync from leaving early as
    // "nothing changed".
    TDateTime latest = DB.ReadFieldAsDateTime(
        QStringLiteral("select Max(LastChanged) from ContactFieldFullView where Enabled=1"));
    latest =
        std::max(latest, DB.ReadFieldAsDateTime(QStringLiteral(
                             "select Max(LastChanged) from ContactEditView where Status=0 and CollAdr=0")));
    latest =
        std::max(latest, DB.ReadFieldAsDateTime(QStringLiteral(
                             "select Max(LastChanged) from GroupEditView where Status=0 and CollAdr=0")));
    return latest;
}

QString cctAddressbookRoot(const TThreadParam &Profile)
{
    return Profile.SyncType() == stQRVLCloud ? CloudServiceServer() + QStringLiteral("/qrvl/")
                                             : CalDAVRootOfURL(Profile.URL());
}

} // namespace

qint64 ContactRemoteID(const TSyncInfoList &Mappings, qint64 idContact)
{
    // The second argument picks the side that is searched: true looks for the local id, false for
    // the remote id.
    const int at = Mappings.IndexOfSyncInfo(idContact, true);
    return at < 0 ? 0 : Mappings.Get(at)->idRecord();
}

qint64 ContactLocalID(const TSyncInfoList &Mappings, qint64 RemoteID)
{
    const int at = Mappings.IndexOfSyncInfo(RemoteID, false);
    return at < 0 ? 0 : Mappings.Get(at)->idLocalRecord();
}

QString ContactCardFileName(const TSyncInfoList &Mappings, qint64 idContact)
{
    const int at = Mappings.IndexOfSyncInfo(idContact, true);
    return at < 0 ? QString() : Mappings.Get(at)->IDStr();
}

qint64 ContactOfCardFileName(const TSyncInfoList &Mappings, const QString &FileName)
{
    // An empty name answers 0 before it is hashed, so it can never be looked up as if it were a
    // card.
    return FileName.isEmpty() ? 0 : ContactLocalID(Mappings, TextHashID(FileName));
}

TContactsSyncThread::TContactsSyncThread(TOwnCloudSyncThread &Run)
    : TBaseOwnCloudThread(Run, TCloudKind::Contacts)
{
}

TContactsSyncThread::~TContactsSyncThread()
{
    // The thread must end while this class is still whole: once this destructor is done, a running
    // ExecuteSync would work on an object reduced to its base class, and its Continue calls would
    // no longer reach this class.
    StopAndWait();
}

void TContactsSyncThread::ExecuteSync()
{
    Log(QStringLiteral("SyncContacts"));
    OpenStatus(LangText(txtMergingContacts), cctStatusSteps, true);
    if (Cancelled())
        return;
    std::unique_ptr<TDB> db = OpenConnection();
    // The objects the sub-threads share live longer than the threads: each thread below is freed
    // (and so waited for) before them.
    TCardDAVClient book;
    // Locals are destroyed in reverse order of declaration, on an early return or an exception
    // too. A new object shared with a thread therefore belongs above the thread pointers.
    TManualResetEvent fieldsReady, contactsCommitted;
    TWDLinkList links(db->DatabaseName());
    QStringList copied;
    std::mutex storeLock;
    std::unique_ptr<TWDLinksLoadThread> linksLoad;
    std::unique_ptr<TContFieldsSyncThread> fields;
    std::unique_ptr<TAttachmentsSyncThread> attachments;
    std::unique_ptr<TContGroupsSyncThread> groups;
    std::unique_ptr<TWDLinksSyncThread> linksUp;
    std::unique_ptr<TLinksSyncThread> linksDown;

    linksLoad =
        std::make_unique<TWDLinksLoadThread>(FOwner, links, QString::fromLatin1(ContactLinksFileName), false);
    linksLoad->Start();
    fields = std::make_unique<TContFieldsSyncThread>(FOwner, ContFieldsIDDatabase, false,
                                                     QStringLiteral("ContFields.csv"), fieldsReady);
    fields->Start();
    // A member rather than a local, so that other workers can reach the list through Mappings().
    FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
    TSyncInfoList &mappings = *FMappings;
    if (Cancelled())
        return;

    book.SetUserName(Profile().Login());
    book.SetPassword(Profile().Password());
    book.SetProxyServer(Settings::Proxy.Host);
    book.SetProxyPort(quint16(Settings::Proxy.Port));
    book.SetProxyUserName(Settings::Proxy.Username);
    book.SetProxyPassword(Settings::Proxy.Password);
    book.SetProxyType(quint8(Settings::Proxy.Type));
    if (Settings::Sync.FullLogs)
        book.SetOnLog([this](const QString &text) { Log(text); });
    book.HTTP().HTTP().CAFile = CloudSyncCAFile;
    if (Profile().SyncType() == stQRVLCloud)
        book.CloudServiceHost = CloudServiceHost();
    // Lets a stop of the run end a long transfer inside the client, between this method's own
    // tests.
    book.OnProgress = [this](TCardDAVClient *, int, int, bool &stop) { stop = Cancelled(); };
    book.SetURL(cctAddressbookRoot(Profile()));

    const QStringList &books = book.LoadAddressbooks();
    if (Cancelled())
        return;
    for (const QString &line : books)
        Log(line);
    const QString bookName = QString::fromLatin1(CloudAddressbookName);
    auto chosen = [&] {
        // Entries have the form name=URL. The search runs from the end, so of several address
        // books with this name the last one is taken.
        for (int i = int(books.size()) - 1; i >= 0; --i)
            if (books.at(i).left(books.at(i).indexOf(u'=')) == bookName)
                return i;
        return -1;
    };
    int index = chosen();
    // The list is searched again after the book is created; if the name is still not there, the
    // run ends with an error rather than going on with another book.
    if (index < 0) {
        Log(QStringLiteral("CreateAddressbook"));
        book.CreateAddressbook(bookName);
        index = chosen();
        if (index < 0)
            throw ECloudSyncError(QStringLiteral("URL is not addressbook"));
    }
    // Cuts at the first "=" only, so further ones in the URL stay. The closing slash matters
    // because file names are appended to the path below: "/a/b" becomes "/a/b/", and the card
    // "x.vcf" gets the href "/a/b/x.vcf".
    QString bookURL = books.at(index).mid(books.at(index).indexOf(u'=') + 1);
    if (!bookURL.endsWith(u'/'))
        bookURL += u'/';
    const QString bookPath = QUrl(bookURL).path(QUrl::FullyEncoded);
    QString ctag = book.AddressbookCTags().value(index);
    book.SetURL(bookURL);
    Log(QStringLiteral("AddressbookCTag ") + ctag);

    mappings.Load(ProfileID(), CloudContactsIDDatabase);
    // Without mappings no placeholder could be made and the cards would go unseen, so an empty
    // ctag forces the full listing.
    if (mappings.Count() == 0)
        ctag.clear();
    const TStringList_ &params = Profile().Params();
    const qint32 account =
        params.Value(QStringLiteral("SyncCalendars")) == QLatin1String("1") ? ProfileID() : 1;
    const bool unchanged = !ctag.isEmpty() && ctag == params.Value(QStringLiteral("AddressbookCTag"));
    bool needSync = !unchanged;
    // The database is asked only when the ctag is unchanged; a changed address book needs the
    // merge anyway.
    if (!needSync) {
        needSync = LocalChangedSinceLastSync(cctLatestLocalChange(*db),
                                             params.Value(QStringLiteral("ContactLastSync"))) ||
                   LocalItemSetChanged(*db, itContact, mappings, account);
    }
    if (!needSync) {
        // The groups thread, which otherwise sets the done event, has not been made yet, so the
        // event is set here; without it, whoever waits for the contacts would go on waiting.
        SignalKindDone();
        return;
    }
    if (!unchanged)
        book.LoadItemList();
    ::StatusStep();
    if (Cancelled())
        return;

    const TAttachmentFiles files = AttachmentFilesOfKind(itContact);
    attachments = std::make_unique<TAttachmentsSyncThread>(FOwner, itContact, mappings, files.IndexFileName,
                                                           files.FolderName, contactsCommitted);
    groups = std::make_unique<TContGroupsSyncThread>(
        FOwner, TContGroupsShared{book, storeLock, mappings, links, copied, contactsCommitted,
                                  FOwner.KindDone(TCloudKind::Contacts), unchanged});
    groups->Start();
    Log(QStringLiteral("SyncInfoCount=%1").arg(mappings.Count()));
    // Deleting a card also deletes its entries from the links list, so the list has to be loaded
    // before the first pass can do that.
    if (Cancelled() || !WaitEvent(linksLoad->DoneEvent()))
        return;

    const TSyncDirection direction = Profile().Direction();
    const bool deleteItems = Profile().DeleteItems();
    std::vector<std::unique_ptr<TServerCard>> server;
    // Each entry is allocated on its own, so the pointers kept in PRecord stay valid while the
    // vector grows.
    auto addServer = [&](TCDContact *card, qint64 id) {
        server.push_back(std::make_unique<TServerCard>());
        TServerCard *s = server.back().get();
        s->ID = id;
        s->Card = card;
        return s;
    };
    // Out keeps the later passes away from the card, and its links go with it so that none is left
    // under a file name that is no longer used.
    auto flagDelete = [&](TServerCard &s, const char *line) {
        const QString file = s.Card->GetFileName();
        Log(QLatin1String(line) + file);
        links.DeleteItemLinks(file);
        s.Card->Delete(true);
        s.Out = true;
    };

    // Every listed card, group cards too: those the mappings do not know are read before they are
    // decided on, since only their data tell a group from a contact.
    for (int i = 0; i < book.GetContactCount(); ++i) {
        TCDContact *card = book.GetContact(i);
        const qint64 id = TextHashID(card->GetFileName());
        const int m = mappings.IndexOfSyncInfo(id, false);
        TServerCard *s = addServer(card, id);
        if (m >= 0) {
            mappings.Get(m)->PRecord = s;
        } else {
            s->Action = caNew;
            cctFetch(*card);
        }
        if (Cancelled())
            return;
    }
    Log(QStringLiteral("CDContactCount=%1").arg(server.size()));
    ::StatusStep();
    if (!Continue(TContactsPhase::ServerItems) || !WaitEvent(fieldsReady) || !fields->Mappings())
        return;
    const TSyncInfoList &fieldMappings = *fields->Mappings();

    db->StartTransaction(1);
    TContactList local(db.get(), false, false, false);
    local.LoadAccount(account);
    std::vector<TContact *> contacts;
    std::unordered_map<qint64, TContact *> localByID;
    for (int i = 0; i < local.Count(); ++i) {
        TContact *c = local.Get(i);
        // Tag is this run's mark. 0 means unmapped, a pointer set in the mapping pass means
        // mapped, and 1 means matched in the server pass. A value left from elsewhere would later
        // be taken for a mapping pointer.
        c->SetTag(0);
        contacts.push_back(c);
        localByID[c->idItem()] = c;
    }
    Log(QStringLiteral("ContactsCount=%1").arg(contacts.size()));
    ::StatusStep();
    if (!Continue(TContactsPhase::LocalContacts))
        return;
    std::vector<bool> settled(contacts.size(), false);
    std::unordered_map<TContact *, size_t> indexOf;
    for (size_t i = 0; i < contacts.size(); ++i)
        indexOf[contacts[i]] = i;
    // A deleted contact leaves the list and is freed: only its slot is marked.
    auto deleteLocal = [&](TContact *contact, const char *line) {
        // DeleteItem comes last because the lines before it still read the contact. Afterwards
        // contacts[k] points to freed memory, so every loop must test settled[k] before it touches
        // the contact.
        settled[indexOf[contact]] = true;
        localByID.erase(contact->idItem());
        Log(QLatin1String(line) + QString::number(contact->idItem()));
        local.DeleteItem(contact, true, true);
    };

    // Runs backwards because entries are deleted on the way. Each mapping ends in one of four
    // cases: both sides there, only the card, only the contact, or neither.
    for (int i = mappings.Count() - 1; i >= 0; --i) {
        TSyncInfo *m = mappings.Get(i);
        auto *s = static_cast<TServerCard *>(m->PRecord);
        auto found = localByID.find(m->idLocalRecord());
        TContact *l = found == localByID.end() ? nullptr : found->second;
        if (!s && unchanged) {
            // The card stands here unread; its data come only when it is copied either way.
            TCDContact *placeholder = book.AddContact();
            // As the server names its cards, so that the multiget's answer finds it.
            placeholder->SetHref(bookPath + m->IDStr());
            placeholder->ExistsOnServer = true;
            placeholder->DataMissing = true;
            s = addServer(placeholder, m->idRecord());
            m->PRecord = s;
        }
        if (s && !l) {
            // The contact was deleted here. When the server leads, the mapping goes and the card
            // is handled as new, which brings the contact back.
            if (direction == sdToQRVL) {
                mappings.Delete(i, true);
                s->Action = caNew;
                cctFetch(*s->Card);
            } else if (deleteItems) {
                flagDelete(*s, "DeleteCDContact2 ");
                mappings.Delete(i, true);
            } else {
                // Deleting is switched off: the mapping is kept, so the next run still knows the
                // card and does not copy it in as a new contact.
                s->Out = true;
                m->PRecord = nullptr;
            }
        } else if (s) {
            l->SetTag(qintptr(m));
            s->Local = l;
            s->Mapping = m;
        } else if (!l) {
            mappings.Delete(i, true);
        } else {
            // The card is gone from the server. With sdFromQRVL the contact stays unsettled with
            // Tag 0 and goes up again as a new card. In the other directions it is deleted, or
            // settled so that this run does not upload it.
            if (direction != sdFromQRVL) {
                if (deleteItems)
                    deleteLocal(l, "DeleteContact1 ");
                else
                    settled[indexOf[l]] = true;
            }
            mappings.Delete(i, true);
        }
        ::SetStatusProgress(mappings.Count() - i, std::max(1, mappings.Count()));
        if (Cancelled())
            return;
    }
    Log(QStringLiteral("SyncInfoCount=%1").arg(mappings.Count()));
    ::StatusStep();
    if (!Continue(TContactsPhase::Mappings))
        return;

    // The local changes. What goes up waits for its card's data: an update rewrites the whole card.
    for (size_t k = contacts.size(); k-- > 0;) {
        if (settled[k])
            continue;
        TContact *contact = contacts[k];
        auto *m = reinterpret_cast<TSyncInfo *>(contact->Tag());
        if (m) {
            auto *s = static_cast<TServerCard *>(m->PRecord);
            const TDateTime revision = s->Card->GetRevision();
            // With a mapping stamp of 10:00:00, a card revision of 10:00:04 counts as unchanged
            // and one of 10:00:06 as changed. The contact's own stamp is compared without
            // tolerance.
            const bool serverChanged = revision - m->LastChanged() > cctTolerance;
            if (serverChanged || contact->LastChanged() > m->LastChanged()) {
                // If the card changed, sdFromQRVL overwrites it and sd2Way lets the newer side
                // win: revision 10:06 against a contact changed at 10:09 goes up, while equal
                // times come down. If only the contact changed it goes up, except with sdToQRVL,
                // where the card is copied over the local change.
                const bool goesUp = serverChanged
                                        ? direction == sdFromQRVL ||
                                              (direction == sd2Way && revision < contact->LastChanged())
                                        : direction != sdToQRVL;
                s->Action = goesUp ? caCopyUp : caCopyDown;
                s->UpLine = serverChanged ? "CopyContact1 " : "CopyContact3 ";
                cctFetch(*s->Card);
                if (goesUp)
                    settled[k] = true;
                // Marks the mapping for a new stamp when it is stored. This is taken back with
                // SetChanged(false) if the card's data do not arrive or the server refuses the
                // upload.
                m->SetChanged(true);
            } else {
                settled[k] = true;
                s->Out = true;
            }
        } else if (direction == sdToQRVL) {
            if (deleteItems)
                deleteLocal(contact, "DeleteContact2 ");
            settled[k] = true;
        }
        ::SetStatusProgress(int(contacts.size() - k), int(contacts.size()));
        if (Cancelled())
            return;
    }
    ::StatusStep();
    if (!Continue(TContactsPhase::LocalChanges))
        return;

    Log(QStringLiteral("Addressbook.MultiGet"));
    book.MultigetContacts(cctParallel, cctMultigetBatch);
    Log(QStringLiteral("Addressbook.MultiGet OK"));
    ::StatusStep();
    if (!Continue(TContactsPhase::Multiget))
        return;

    auto log = [this](const QString &text) { Log(text); };
    // The uploads of this run and their mappings: only those the server takes are stored.
    std::vector<std::pair<TSyncInfo *, TCDContact *>> uploads;
    // Without a mapping given, one is made from the card's file name. Every upload is noted in
    // uploads, since whether its mapping may stay is known only after the batch store.
    auto up = [&](TContact &contact, TCDContact *card, TSyncInfo *m, const char *line) {
        const QString file = card->GetFileName();
        Log(QLatin1String(line) + QString::number(contact.idItem()) + QStringLiteral("  ") + file);
        CopyContactToCard(contact, *card, fieldMappings, links);
        card->DataMissing = false;
        if (!m)
            m = mappings.Get(mappings.Add(TextHashID(file), contact.idItem(), file, QString()));
        uploads.emplace_back(m, card);
    };
    auto down = [&](TServerCard &s, TContact &contact, const char *line) {
        Log(QLatin1String(line) + s.Card->GetFileName() + QStringLiteral("  ") +
            QString::number(contact.idItem()));
        CopyCardToContact(*s.Card, contact, fieldMappings, links, copied, log);
    };

    // The server's side. A card the server gave no data for is never copied in: it would empty
    // the contact; its mapping keeps the older stamp, so the next run asks again.
    for (size_t j = 0; j < server.size(); ++j) {
        TServerCard &s = *server[j];
        if (s.Out)
            continue;
        if (s.Action == caCopyUp && s.Local) {
            up(*s.Local, s.Card, s.Mapping, s.UpLine);
        } else if (s.Action == caCopyDown && s.Local) {
            if (s.Card->DataMissing)
                s.Mapping->SetChanged(false);
            else
                down(s, *s.Local, "CopyContact5 ");
        } else if (s.Action == caNew && !s.Card->DataMissing && !IsGroupCard(*s.Card)) {
            TContact *match = nullptr;
            for (size_t k = contacts.size(); k-- > 0 && !match;)
                if (!settled[k] && contacts[k]->Tag() == 0 && SameContact(*s.Card, *contacts[k]))
                    match = contacts[k];
            const QString file = s.Card->GetFileName();
            if (!match && direction != sdFromQRVL) {
                TContact *contact = local.AddNew();
                down(s, *contact, "CopyContact4 ");
                contact->Store(true);
                mappings.Add(s.ID, contact->idItem(), file, QString());
                contact->SetTag(1);
            } else if (!match) {
                // Only sdFromQRVL gets here: the card has no local counterpart and is deleted, or
                // left on the server unmapped.
                if (deleteItems)
                    flagDelete(s, "DeleteCDContact3 ");
            } else {
                // An existing contact is joined to the card instead of being doubled. The
                // contact's data win with sdFromQRVL, or with sd2Way if it is newer; otherwise the
                // card's do.
                if (direction == sdFromQRVL ||
                    (direction == sd2Way && s.Card->GetRevision() < match->LastChanged())) {
                    TSyncInfo *m = mappings.Get(mappings.Add(s.ID, match->idItem(), file, QString()));
                    up(*match, s.Card, m, "CopyContact01 ");
                } else {
                    down(s, *match, "CopyContact02 ");
                    mappings.Add(s.ID, match->idItem(), file, QString());
                }
                match->SetTag(1);
            }
        }
        ::SetStatusProgress(int(j + 1), int(server.size()));
        if (Cancelled())
            return;
    }
    if (!Continue(TContactsPhase::ServerPass))
        return;

    // The new local contacts go up; one without a name is never sent.
    ::StatusStep();
    for (size_t k = 0; k < contacts.size(); ++k) {
        TContact *contact = contacts[k];
        // With sdToQRVL nothing passes this test, since the local-changes pass has settled every
        // unmapped contact.
        if (settled[k] || contact->Tag() != 0 || !cctNamed(*contact))
            continue;
        up(*contact, book.AddContact(), nullptr, "CopyContact6 ");
        ::SetStatusProgress(int(k + 1), int(contacts.size()));
        if (Cancelled())
            return;
    }
    if (!Continue(TContactsPhase::NewLocal))
        return;
    local.Store(true);
    if (!Continue(TContactsPhase::LocalStore))
        return;
    // From here until the mappings are stored this method tests for no stop: the contacts are now
    // permanent, and leaving early would lose the mappings that tie them to their cards.
    db->CommitTransaction(1);

    QString failure;
    {
        // The lock is let go at the end of this block, before contactsCommitted is set, so the
        // groups thread finds it free when it turns to the address book.
        std::lock_guard guard(storeLock);
        Log(QStringLiteral("BatchStoreContacts"));
        // Keeps the first error text only. The error is raised later, once the mappings of the
        // accepted cards are stored.
        book.OnStoreError = [&failure](TCDContact *, const QString &text) {
            if (failure.isEmpty())
                failure = text;
        };
        book.StoreContacts(cctParallel);
        book.OnStoreError = nullptr;
    }
    // What the server refused stays unmapped or keeps its older stamp: the next run sends it
    // again instead of taking it for someone else's card.
    for (auto it = uploads.rbegin(); it != uploads.rend(); ++it)
        if (it->second->ToStore) {
            // A new mapping is removed, looked up by its id because earlier removals shift the
            // positions; an existing one only loses its new stamp.
            if (it->first->IsNew())
                mappings.Delete(mappings.IndexOfSyncInfo(it->first->idRecord(), false), false);
            else
                it->first->SetChanged(false);
        }
    // The mappings are final before anyone else reads them.
    mappings.Store(true, false);
    // Raised after the mappings are stored, so accepted cards stay mapped, but before
    // contactsCommitted is set: the groups thread is then freed while still waiting and merges
    // nothing.
    if (!failure.isEmpty())
        throw ECloudSyncError(failure);
    Log(QStringLiteral("BatchStoreContacts OK"));
    ::StatusStep();
    // The groups go on from here; the run's contacts-done event is theirs to set.
    contactsCommitted.SetEvent();
    if (Cancelled())
        return;
    // fieldMappings refers to a list obtained from this thread object, so it is freed only now,
    // after the last card has been copied.
    fields.reset();
    ::StatusStep();
    linksLoad.reset();
    attachments.reset();
    // The link threads read what the groups add to the links and the copied ids: they start only
    // once the groups thread is done with them.
    if (!groups->Finish() || Cancelled())
        return;
    linksUp = std::make_unique<TWDLinksSyncThread>(FOwner, links, db->DatabaseName(),
                                                   QString::fromLatin1(ContactLinksFileName), false);
    linksUp->Start();
    linksDown = std::make_unique<TLinksSyncThread>(FOwner, copied);
    linksDown->Start();
    // Freeing both link threads waits for them, so an error they report is already in the status
    // texts tested next.
    linksDown.reset();
    linksUp.reset();
    // After a stop or a reported error the stored ctag and time stay as they were, so the next run
    // does not take this one for complete.
    if (Cancelled() || !StatusText().isEmpty() || !FOwner.StatusText().isEmpty())
        return;

    Profile().Params().SetValue(QStringLiteral("ContactLastSync"), FormatiCalDateTime(NowDateTime()));
    // Asked for again because the run's own stores may have changed it; the value from the start
    // would make the next run list the whole address book for nothing.
    ctag = book.GetCTag();
    Log(QStringLiteral("AddressbookCTag ") + ctag);
    Profile().Params().SetValue(QStringLiteral("AddressbookCTag"), ctag);
    Log(QStringLiteral("SyncContacts OK"));
}
