#include "sync/cloud/cloud_contact_groups.h"

#include "sync/cloud/cloud_attachments.h"
#include "sync/cloud/cloud_contact_card.h"
#include "sync/cloud/cloud_contact_fields.h"
#include "sync/cloud/cloud_links.h"

#include "app/core/exception.h"
#include "app/utils/digests.h"
#include "app/vcard/vcard.h"
#include "db/db_connection.h"
#include "exchange/importexport/contacts/vcard_mapping.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "items/modules/contact_field_ids.h"
#include "items/modules/contacts.h"
#include "sync/dav/carddav/cdv_addressbook.h"

#include <QUrl>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

namespace ph = VCardPhone;

const QString cgKindLine = QStringLiteral("X-ADDRESSBOOKSERVER-KIND:group");
const QString cgMember = QStringLiteral("X-ADDRESSBOOKSERVER-MEMBER");
const QString cgUrn = QStringLiteral("urn:uuid:");
const QString cgParent = QStringLiteral("X-QRVL-IDPARENT");
const QString cgIndex = QStringLiteral("X-QRVL-INDEX");
const QString cgExpanded = QStringLiteral("X-QRVL-EXPANDED");
const QString cgTags = QStringLiteral("X-QRVL-TAGS");

constexpr int cgParallel = 4, cgMultigetBatch = 50, cgMaxDepth = 64;
// Change times closer than this count as the same: the server's stamps have whole seconds.
constexpr double cgTolerance = 5.0 / 86400;

enum TGroupAction : quint8 { gaNone, gaNew, gaCopyDown, gaCopyUp };

// One group card of the run.
struct TServerGroup
{
    qint64 ID = 0;
    quint8 Action = gaNone;
    TCDContact *Card = nullptr;
    TContactGroup *Local = nullptr;
    TSyncInfo *Mapping = nullptr;
    // Out of the run (settled or deleted).
    bool Out = false;
    int Level = 0;
};

qint64 cgMemberID(const QString &line)
{
    bool ok = false;
    const qint64 id = line.trimmed().toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(line));
    return id;
}

void cgFetch(TCDContact &Card)
{
    if (Card.DataMissing)
        Card.NeedsMultiget = true;
}

} // namespace

bool SameGroup(const TCDContact &Card, TContact &Group)
{
    return Card.FormattedName == Group.GetFieldByID(ContactField::GroupName);
}

QStringList GroupCardMembers(const TCDContact &Card, const TSyncInfoList &ContactMappings)
{
    QStringList ids;
    for (int i = 0; i < Card.GetOtherFieldCount(); ++i) {
        const TVCardField *f = Card.GetOtherField(i);
        if (f->Name.compare(cgMember, Qt::CaseInsensitive) != 0)
            continue;
        QString text = f->Joined().trimmed();
        if (text.startsWith(cgUrn, Qt::CaseInsensitive))
            text = text.mid(cgUrn.size());
        if (text.isEmpty())
            continue;
        qint64 local = 0;
        if (ContactMappings.FindID(TextHashID(text + QStringLiteral(".vcf")), local, false))
            ids << QString::number(local);
    }
    return ids;
}

void SetGroupCardMembers(TCDContact &Card, const QStringList &Ids, const TSyncInfoList &ContactMappings)
{
    for (int i = Card.GetOtherFieldCount(); i-- > 0;)
        if (Card.GetOtherField(i)->Name.compare(cgMember, Qt::CaseInsensitive) == 0)
            Card.DeleteOtherField(i);
    for (const QString &line : Ids) {
        QString file;
        if (!ContactMappings.FindID(cgMemberID(line), file))
            continue;
        const qsizetype dot = file.indexOf(u'.');
        Card.AddOtherField(cgMember + u':' + cgUrn + (dot >= 0 ? file.left(dot) : file));
    }
}

void CopyGroupToCard(TContactGroup &Group, TCDContact &Card, const TGroupCardContext &Context)
{
    const QString itemText = Card.GetFileName();
    Context.Links.DeleteItemLinks(itemText);

    Card.FormattedName = Group.GetFieldByID(ContactField::GroupName);
    SetCardPhoneByTypes(Card, ph::HOME, ph::FAX | ph::CELL, Group.GetFieldByID(ContactField::GroupPhone));
    SetCardPhoneByTypes(Card, ph::HOME | ph::FAX, 0, Group.GetFieldByID(ContactField::GroupFax));
    SetCardEMailByType(Card, VCardEMail::HOME, Group.GetFieldByID(ContactField::GroupEMail));
    SetCardURLByType(Card, VCardURLKind::HOME, Group.GetFieldByID(ContactField::GroupWebPage));
    SetCardAddressByType(Group, Card, VCardAdr::HOME, ContactField::GroupAddress);
    Card.Note = Group.GetFieldByID(ContactNotesFieldID);
    WriteCardNotesAndStatus(Group, Card, Context.Links);

    QString parent;
    if (Group.idParent() != 0 && Group.idParent() != Group.idItem())
        Context.GroupMappings.FindID(Group.idParent(), parent);
    Card.SetOtherValue(cgParent, parent);
    Card.SetOtherValue(cgIndex, Group.Index() != 0 ? QString::number(Group.Index()) : QString());
    Card.SetOtherValue(cgExpanded, Group.Expanded() ? QStringLiteral("1") : QString());

    QStringList kept;
    WriteCardCustomFields(Group, Card, Context.FieldMappings, Context.Links, kept, false);
    RemoveUnknownCardFields(Card, Context.FieldMappings, kept);
    SetGroupCardMembers(Card, Group.Contacts(), Context.ContactMappings);

    Card.SetOtherValue(cgTags, Group.Tags());
    Card.Store(true);
    CopyNonTextLinksToList(Group, itemText, Context.Links);
}

bool CopyCardToGroup(TCDContact &Card, TContactGroup &Group, const TGroupCardContext &Context)
{
    if (Card.DataMissing)
        return false;
    const QString itemText = Card.GetFileName();
    Group.SetFieldByID(ContactField::GroupName, VCardPlainText(Card.FormattedName));
    Group.SetFieldByID(ContactField::GroupPhone, CardPhoneByTypes(Card, ph::HOME, ph::FAX | ph::CELL));
    Group.SetFieldByID(ContactField::GroupFax, CardPhoneByTypes(Card, ph::HOME | ph::FAX, 0));
    Group.SetFieldByID(ContactField::GroupEMail, CardEMailByType(Card, VCardEMail::HOME));
    Group.SetFieldByID(ContactField::GroupWebPage, CardURLByType(Card, VCardURLKind::HOME));
    CardAddressToContact(Card, Group, CardAddressIndexByType(Card, VCardAdr::HOME),
                         ContactField::GroupAddress);
    Group.SetFieldByID(ContactNotesFieldID, Card.Note);
    ReadCardNotesAndPrivate(Card, Group, Context.Links);

    qint64 parent = 0;
    const QString parentFile = Card.GetOtherValue(cgParent).trimmed();
    if (parentFile.isEmpty() || !Context.GroupMappings.FindID(TextHashID(parentFile), parent, false) ||
        parent == Group.idItem())
        parent = 0;
    Group.SetidParent(parent);
    bool ok = false;
    const qint32 index = Card.GetOtherValue(cgIndex).trimmed().toInt(&ok);
    Group.SetIndex(ok ? index : 0);
    Group.SetExpanded(Card.GetOtherValue(cgExpanded) == u"1");

    ReadCardCustomFields(Card, Group, Context.FieldMappings, Context.Links, false);

    // The group keeps its members as a sorted set: an equal set changes nothing.
    QStringList members = GroupCardMembers(Card, Context.ContactMappings);
    members.sort();
    members.removeDuplicates();
    if (members != Group.Contacts()) {
        for (const QString &id : QStringList(Group.Contacts()))
            Group.DeleteContact(id);
        for (const QString &id : members)
            Group.AddContact(id);
    }

    // A group keeps no picture; a card's PHOTO that is no picture is still told.
    try {
        if (!VCardPictureToContact(Card, Group) && Context.Log)
            Context.Log(QStringLiteral("SetPictureError"));
    } catch (const std::exception &) {
        if (Context.Log)
            Context.Log(QStringLiteral("SetPictureError"));
    }
    Group.SetTags(Card.GetOtherValue(cgTags));
    // Last: a read-only group takes no more values.
    Group.SetStatusReadOnly(Card.GetOtherValue(QStringLiteral("X-QRVL-READONLY")) == u"1");
    CopyNonTextLinksToItem(Context.Links, itemText, Group);
    if (Context.ChangedItems)
        *Context.ChangedItems << QString::number(Group.idItem());
    return true;
}

// --- TContGroupsSyncThread ---

TContGroupsSyncThread::TContGroupsSyncThread(TOwnCloudSyncThread &Run, const TContGroupsShared &Shared)
    : TBaseOwnCloudThread(Run, TCloudKind::ContGroups), FShared(Shared)
{
}

TContGroupsSyncThread::~TContGroupsSyncThread()
{
    Finish();
}

bool TContGroupsSyncThread::Finish()
{
    if (!FLetGo) {
        FLetGo = true;
        FOwnerGone.SetEvent();
        if (isRunning())
            WaitUntilDone();
        StopAndWait();
        FResult = FCompleted && StatusText().isEmpty();
    }
    return FResult;
}

void TContGroupsSyncThread::ExecuteSync()
{
    Log(QStringLiteral("SyncContGroups"));
    TManualResetEvent fieldsReady;
    if (Cancelled())
        return;
    std::unique_ptr<TDB> db = OpenConnection();
    FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
    TSyncInfoList &mappings = *FMappings;
    // The sub-threads are freed (and so waited for) before the event they use.
    auto fields = std::make_unique<TContFieldsSyncThread>(FOwner, GroupFieldsIDDatabase, true,
                                                          QStringLiteral("GroupFields.csv"), fieldsReady);
    fields->Start();
    const TAttachmentFiles files = AttachmentFilesOfKind(itContGroup);
    auto attachments = std::make_unique<TAttachmentsSyncThread>(
        FOwner, itContGroup, mappings, files.IndexFileName, files.FolderName, FShared.GroupsDone);

    const int ended = WaitAny({&FShared.ContactsCommitted, &FOwner.StopEvent(), &FOwnerGone});
    if (ended != 0 || !StatusText().isEmpty() || !FOwner.StatusText().isEmpty() ||
        !Continue(TGroupsPhase::ContactsCommitted))
        return;
    // The contacts worker is done with the address book once it lets go of the lock.
    std::unique_lock<std::mutex> bookLock(FShared.AddressbookLock);
    if (Cancelled())
        return;
    TCardDAVClient &book = FShared.Addressbook;
    const TSyncDirection direction = Profile().Direction();
    const bool deleteItems = Profile().DeleteItems();
    mappings.Load(ProfileID(), ContGroupsIDDatabase);
    Log(QStringLiteral("SyncInfo.Count %1").arg(mappings.Count()));

    std::vector<std::unique_ptr<TServerGroup>> server;
    auto addServer = [&](TCDContact *card, qint64 id) {
        server.push_back(std::make_unique<TServerGroup>());
        TServerGroup *s = server.back().get();
        s->ID = id;
        s->Card = card;
        return s;
    };
    auto flagDelete = [&](TServerGroup &s, const char *line) {
        const QString file = s.Card->GetFileName();
        Log(QLatin1String(line) + file);
        FShared.Links.DeleteItemLinks(file);
        s.Card->Delete(true);
        s.Out = true;
    };
    // Our cards: only they go to the batch store.
    std::unordered_set<TCDContact *> ours;

    // The group cards of the listing; a mapped card whose data were not read is judged by its
    // mapping.
    for (int i = 0; i < book.GetContactCount(); ++i) {
        TCDContact *card = book.GetContact(i);
        const qint64 id = TextHashID(card->GetFileName());
        const int m = mappings.IndexOfSyncInfo(id, false);
        if (!IsGroupCard(*card) && !(card->DataMissing && m >= 0))
            continue;
        if (m >= 0) {
            TServerGroup *s = addServer(card, id);
            s->Mapping = mappings.Get(m);
            mappings.Get(m)->PRecord = s;
        } else if (direction == sdFromQRVL) {
            if (deleteItems) {
                flagDelete(*addServer(card, id), "DeleteCDGroup1 ");
                ours.insert(card);
            }
        } else {
            addServer(card, id)->Action = gaNew;
            cgFetch(*card);
        }
    }
    Log(QStringLiteral("CDGroupsCount=%1").arg(server.size()));
    if (!Continue(TGroupsPhase::ServerItems))
        return;
    if (!WaitEvent(fieldsReady))
        return;
    const TSyncInfoList *fieldMappings = fields->Mappings();
    TSyncInfoList noFields(db.get(), Profile().SyncType());
    TGroupCardContext context{
        mappings,      FShared.ContactMappings, fieldMappings ? *fieldMappings : noFields,
        FShared.Links, &FShared.ChangedItems,   [this](const QString &text) { Log(text); }};

    const qint32 account =
        Profile().Params().Value(QStringLiteral("SyncCalendars")) == u"1" ? ProfileID() : 1;
    db->StartTransaction(1);
    TContactList local(db.get(), true, false, false);
    local.LoadAccount(account);
    Log(QStringLiteral("GroupsCount=%1").arg(local.Count()));
    local.SortByLevel(false);
    if (!Continue(TGroupsPhase::LocalGroups))
        return;
    std::vector<TContactGroup *> groups;
    std::unordered_map<qint64, size_t> localByID;
    for (int i = 0; i < local.Count(); ++i) {
        auto *group = static_cast<TContactGroup *>(local.Get(i));
        group->SetTag(0);
        localByID[group->idItem()] = groups.size();
        groups.push_back(group);
    }
    // A group out of the run: settled, or deleted (its entry null).
    std::vector<bool> settled(groups.size(), false);
    auto deleteLocal = [&](size_t k, const char *line) {
        Log(QLatin1String(line) + QString::number(groups[k]->idItem()));
        local.DeleteItem(groups[k], true, true);
        groups[k] = nullptr;
        settled[k] = true;
    };

    // The mappings, last first.
    for (int i = mappings.Count() - 1; i >= 0; --i) {
        TSyncInfo *m = mappings.Get(i);
        auto *s = static_cast<TServerGroup *>(m->PRecord);
        const auto found = localByID.find(m->idLocalRecord());
        const bool hasLocal = found != localByID.end() && groups[found->second];
        if (!s && FShared.AddressbookUnchanged) {
            // A placeholder: read only when it must come down or go up over other clients' data.
            TCDContact *placeholder = book.AddContact();
            // In the form the server answers with, or the multiget would not find it.
            placeholder->SetHref(QUrl(book.GetURL()).path(QUrl::FullyEncoded) + m->IDStr());
            placeholder->ExistsOnServer = true;
            placeholder->DataMissing = true;
            placeholder->AddOtherField(cgKindLine);
            s = addServer(placeholder, m->idRecord());
            s->Mapping = m;
            m->PRecord = s;
        }
        if (s && !hasLocal) {
            if (direction == sdToQRVL) {
                mappings.Delete(i, true);
                s->Mapping = nullptr;
                s->Action = gaNew;
                cgFetch(*s->Card);
            } else if (deleteItems) {
                flagDelete(*s, "DeleteCDGroup2 ");
                ours.insert(s->Card);
                mappings.Delete(i, true);
                s->Mapping = nullptr;
            } else {
                s->Out = true;
                m->PRecord = nullptr;
            }
        } else if (s) {
            TContactGroup *group = groups[found->second];
            group->SetTag(qintptr(m));
            s->Local = group;
        } else if (!hasLocal) {
            mappings.Delete(i, true);
        } else {
            if (direction != sdFromQRVL) {
                if (deleteItems)
                    deleteLocal(found->second, "DeleteGroup1 ");
                else
                    settled[found->second] = true;
            }
            mappings.Delete(i, true);
        }
        if (Cancelled())
            return;
    }
    Log(QStringLiteral("SyncInfoCount=%1").arg(mappings.Count()));
    if (!Continue(TGroupsPhase::Mappings))
        return;

    auto up = [&](TContactGroup &group, TCDContact &card, const char *line) {
        Log(QLatin1String(line) + QString::number(group.idItem()) + QStringLiteral("  ") +
            card.GetFileName());
        CopyGroupToCard(group, card, context);
        card.DataMissing = false;
        ours.insert(&card);
    };
    auto down = [&](TServerGroup &s, TContactGroup &group, const char *line) {
        Log(QLatin1String(line) + s.Card->GetFileName() + QStringLiteral("  ") +
            QString::number(group.idItem()));
        return CopyCardToGroup(*s.Card, group, context);
    };

    // The local changes, last first.
    for (size_t k = groups.size(); k-- > 0;) {
        TContactGroup *group = groups[k];
        if (settled[k])
            continue;
        if (auto *m = reinterpret_cast<TSyncInfo *>(group->Tag())) {
            auto *s = static_cast<TServerGroup *>(m->PRecord);
            const TDateTime serverChange = s->Card->GetRevision();
            const bool serverChanged = serverChange - m->LastChanged() > cgTolerance;
            if (serverChanged || group->LastChanged() > m->LastChanged()) {
                const bool goesUp = serverChanged
                                        ? direction == sdFromQRVL ||
                                              (direction == sd2Way && serverChange < group->LastChanged())
                                        : direction != sdToQRVL;
                if (goesUp && s->Card->DataMissing) {
                    // Other clients' properties of the card survive the upload.
                    s->Action = gaCopyUp;
                    cgFetch(*s->Card);
                } else if (goesUp) {
                    up(*group, *s->Card, serverChanged ? "CopyGroup1 " : "CopyGroup3 ");
                    s->Out = true;
                } else {
                    s->Action = gaCopyDown;
                    cgFetch(*s->Card);
                }
                m->SetChanged(true);
            } else {
                s->Out = true;
            }
        } else if (direction == sdToQRVL) {
            if (deleteItems)
                deleteLocal(k, "DeleteGroup2 ");
            else
                settled[k] = true;
        }
        if (Cancelled())
            return;
    }
    if (!Continue(TGroupsPhase::LocalChanges))
        return;

    Log(QStringLiteral("Addressbook.MultiGet"));
    book.MultigetContacts(cgParallel, cgMultigetBatch);
    Log(QStringLiteral("Addressbook.MultiGet OK"));
    if (!Continue(TGroupsPhase::Multiget))
        return;

    // Parents first: a card's level follows its parent names among the group cards, a card without
    // data its local group's.
    std::unordered_map<QString, TCDContact *> byFile;
    for (const auto &s : server)
        if (!s->Card->DataMissing)
            byFile[s->Card->GetFileName()] = s->Card;
    for (const auto &s : server) {
        if (s->Card->DataMissing) {
            s->Level = s->Local ? s->Local->Level() : 0;
            continue;
        }
        int level = 0;
        for (TCDContact *card = s->Card; level < cgMaxDepth; ++level) {
            const auto parent = byFile.find(card->GetOtherValue(cgParent).trimmed());
            if (parent == byFile.end() || parent->second == s->Card)
                break;
            card = parent->second;
        }
        s->Level = level;
    }
    std::stable_sort(server.begin(), server.end(),
                     [](const auto &x, const auto &y) { return x->Level < y->Level; });

    // The server's side.
    for (const auto &owned : server) {
        TServerGroup &s = *owned;
        if (s.Out)
            continue;
        // A copy that needed the card's data and did not get it waits for the next run, which
        // sees the same change again.
        if ((s.Action == gaCopyDown || s.Action == gaCopyUp) && s.Card->DataMissing) {
            if (s.Mapping)
                s.Mapping->SetChanged(false);
            continue;
        }
        if (s.Action == gaNew && !s.Card->DataMissing && IsGroupCard(*s.Card)) {
            const QString file = s.Card->GetFileName();
            size_t match = groups.size();
            for (size_t k = groups.size(); k-- > 0 && match == groups.size();)
                if (!settled[k] && groups[k]->Tag() == 0 && SameGroup(*s.Card, *groups[k]))
                    match = k;
            if (match == groups.size() && direction != sdFromQRVL) {
                auto *group = static_cast<TContactGroup *>(local.AddNew());
                group->SetidAccount(account);
                down(s, *group, "CopyGroup4 ");
                mappings.Add(s.ID, group->idItem(), file, QString());
                group->SetTag(1);
                settled.push_back(true);
                groups.push_back(group);
            } else if (match == groups.size()) {
                if (deleteItems) {
                    flagDelete(s, "DeleteCDGroup3 ");
                    ours.insert(s.Card);
                }
            } else {
                TContactGroup &group = *groups[match];
                const bool goesUp = direction == sdFromQRVL ||
                                    (direction == sd2Way && s.Card->GetRevision() < group.LastChanged());
                mappings.Add(s.ID, group.idItem(), file, QString());
                if (goesUp)
                    up(group, *s.Card, "CopyGroup01 ");
                else
                    down(s, group, "CopyGroup02 ");
                group.SetTag(1);
            }
        } else if (s.Action == gaCopyDown && s.Local) {
            down(s, *s.Local, "CopyGroup5 ");
        } else if (s.Action == gaCopyUp && s.Local) {
            up(*s.Local, *s.Card, "CopyGroup1 ");
        }
    }
    if (!Continue(TGroupsPhase::ServerPass))
        return;

    // The new local groups go up, parents first (the list is sorted so).
    for (size_t k = 0; k < groups.size(); ++k) {
        TContactGroup *group = groups[k];
        if (settled[k] || group->Tag() != 0 || group->GetFieldByID(ContactField::GroupName).isEmpty())
            continue;
        TCDContact *card = book.AddContact();
        card->AddOtherField(cgKindLine);
        up(*group, *card, "CopyGroup6 ");
        const QString file = card->GetFileName();
        mappings.Add(TextHashID(file), group->idItem(), file, QString());
        if (Cancelled())
            return;
    }
    if (!Continue(TGroupsPhase::NewLocal))
        return;

    local.Store(true);
    if (!Continue(TGroupsPhase::LocalStore))
        return;
    db->CommitTransaction(1);
    FShared.GroupsDone.SetEvent();
    if (!Continue(TGroupsPhase::BatchStore))
        return;

    // What the contacts worker left pending (a card its store refused) is its own to send again.
    std::vector<std::pair<TCDContact *, std::pair<bool, bool>>> others;
    for (int i = 0; i < book.GetContactCount(); ++i) {
        TCDContact *card = book.GetContact(i);
        if ((card->ToStore || card->ToDelete) && !ours.count(card)) {
            others.push_back({card, {card->ToStore, card->ToDelete}});
            card->ToStore = card->ToDelete = false;
        }
    }
    Log(QStringLiteral("BatchStoreGroups"));
    QString failure;
    book.OnStoreError = [&failure](TCDContact *, const QString &text) {
        if (failure.isEmpty())
            failure = text;
    };
    book.StoreContacts(cgParallel);
    book.OnStoreError = nullptr;
    for (const auto &[card, flags] : others) {
        card->ToStore = flags.first;
        card->ToDelete = flags.second;
    }
    // A card the server refused stays unmapped or keeps its older stamp: the next run sends it
    // again instead of taking it for another client's.
    std::unordered_set<TCDContact *> refused;
    for (int i = 0; i < book.GetContactCount(); ++i)
        if (TCDContact *card = book.GetContact(i); ours.count(card) && card->ToStore)
            refused.insert(card);
    for (int i = mappings.Count() - 1; i >= 0; --i) {
        TSyncInfo *m = mappings.Get(i);
        const int at = book.IndexOfFileName(m->IDStr());
        if (at < 0 || !refused.count(book.GetContact(at)))
            continue;
        if (m->IsNew())
            mappings.Delete(i, false);
        else
            m->SetChanged(false);
    }
    mappings.Store(true, false);
    if (!failure.isEmpty())
        throw ECloudSyncError(failure);
    Log(QStringLiteral("BatchStoreGroups OK"));
    bookLock.unlock();
    fields.reset();
    attachments.reset();
    FCompleted = true;
    Log(QStringLiteral("SyncContGroups OK"));
}
