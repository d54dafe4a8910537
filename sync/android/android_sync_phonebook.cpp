// The phone's own address book in an Android run: contacts, then groups, each merged by the
// phone records' hashes against the mappings, and each followed by the send of what changed.

#include "sync/android/android_sync_phonebook.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/db_connection.h"
#include "items/core/sync_info.h"
#include "items/modules/contact_field_ids.h"
#include "items/modules/contacts.h"
#include "sync/android/android_phonebook.h"
#include "sync/android/android_phonebook_copies.h"
#include "sync/android/android_server_ext.h"
#include "sync/android/android_sync.h"
#include "sync/android/android_sync_scheme.h"

#include <QHash>
#include <QSet>

namespace {

enum : int {
    txtBookMerging = 1030,
    txtBookConflictsText = 1204,
    txtBookConflictsCaption = 1208,
};

// The account of the contacts and groups the phone's address book stands for.
constexpr qint32 PhoneBookAccount = 1;
const QString AllContactsGroup = QStringLiteral("My Contacts");

// One phone record of a pass, in the phone's order.
template <class Record> struct TBookEntry
{
    Record *Phone;
    qint32 Hash;
    bool Dropped = false;
};

template <class Record> class TBookWork
{
public:
    void Add(Record *Phone, qint32 Hash)
    {
        FById.insert(Phone->ID, int(Items.size()));
        Items.push_back({Phone, Hash});
    }
    TBookEntry<Record> *Find(qint64 Id)
    {
        const int at = FById.value(Id, -1);
        return at < 0 || Items[size_t(at)].Dropped ? nullptr : &Items[size_t(at)];
    }
    std::vector<TBookEntry<Record>> Items;

private:
    QHash<qint64, int> FById;
};

// What differs between the contacts and the groups where both passes walk alike.
struct TBookWords
{
    // "Contacts.DeleteItem ", the program side's deletion; "AnSContact.Delete ", the phone's.
    QString DeleteLocal;
    QString DeletePhone;
};

TContact *bookLocal(TContactList &List, qint64 Id)
{
    const int at = List.IndexOfItem(Id);
    return at < 0 ? nullptr : List.Get(at);
}

// The stored mappings against the phone's records, from the last mapping to the first: a pair
// that lost one side is deleted on the other, or let go, as the profile says. Items left alone on
// both sides go to Kept: they are neither new nor sent again. The caller holds the transaction.
template <class Record>
bool walkBookMappings(TSyncInfoList &Map, TContactList &List, TBookWork<Record> &Work, const TAnSRules &Rules,
                      const TBookWords &Words, QSet<qint64> &Kept)
{
    for (int m = Map.Count() - 1; m >= 0; --m) {
        TSyncInfo *info = Map.Get(m);
        TBookEntry<Record> *phone = Work.Find(info->idRecord());
        TContact *item = bookLocal(List, info->idLocalRecord());
        if (!phone) {
            if (!item || Rules.Direction == sdFromQRVL) {
                // Gone on both sides, or the item goes to the phone again as new.
                Map.Delete(m, true);
            } else if (item->CanExport() && Rules.DeleteItems) {
                Rules.log(Words.DeleteLocal + QString::number(info->idLocalRecord()));
                List.DeleteItem(item, true, true);
                Map.Delete(m, true);
            } else {
                // A private item stays home and keeps its stored mapping.
                Kept.insert(info->idLocalRecord());
            }
        } else if (!item) {
            if (Rules.Direction == sdToQRVL) {
                // Made here again as new.
                Map.Delete(m, true);
            } else {
                if (Rules.DeleteItems) {
                    Rules.log(Words.DeletePhone + QString::number(info->idRecord()));
                    phone->Phone->Delete();
                    Map.Delete(m, true);
                }
                phone->Dropped = true;
            }
        }
        if (Rules.stopped())
            return false;
    }
    return true;
}

// The program's items that may go to the phone and have no mapping, in list order.
std::vector<TContact *> newBookItems(TContactList &List, const TSyncInfoList &Map, const QSet<qint64> &Kept)
{
    std::vector<TContact *> fresh;
    for (int i = 0; i < List.Count(); ++i) {
        TContact *item = List.Get(i);
        if (item && item->CanExport() && !Kept.contains(item->idItem()) &&
            Map.IndexOfSyncInfo(item->idItem(), true) < 0)
            fresh.push_back(item);
    }
    return fresh;
}

int liveBookCount(const std::vector<TContact *> &Items)
{
    int count = 0;
    for (const TContact *item : Items)
        count += item ? 1 : 0;
    return count;
}

// Of the new program items, from the last to the first, the one Same pairs with the phone's
// record; taken off the list.
template <class Same> TContact *takeSameBook(std::vector<TContact *> &Fresh, Same &&IsSame)
{
    for (size_t n = Fresh.size(); n-- > 0;)
        if (Fresh[n] && IsSame(*Fresh[n])) {
            TContact *found = Fresh[n];
            Fresh[n] = nullptr;
            return found;
        }
    return nullptr;
}

// The new program items left go to the phone as new records under a pending mapping (no phone
// id, hash 0, the record in PRecord), or to the trash when the phone's side rules.
template <class Record, class AddPhone, class ToPhone>
bool sendNewBookItems(TSyncInfoList &Map, TContactList &List, const std::vector<TContact *> &Fresh,
                      const TAnSRules &Rules, const TBookWords &Words, bool TrashInTransaction,
                      AddPhone &&Add, ToPhone &&Copy)
{
    Rules.log(QStringLiteral("NewItems.Count %1").arg(liveBookCount(Fresh)));
    for (TContact *item : Fresh) {
        if (!item)
            continue;
        if (Rules.Direction != sdToQRVL) {
            Rules.log(QStringLiteral("Add3 %1").arg(item->idItem()));
            Record *record = Add();
            Copy(*item, *record);
            Map.Get(Map.Add(0, item->idItem(), 0, QString(), QString()))->PRecord = record;
        } else if (Rules.DeleteItems) {
            Rules.log(Words.DeleteLocal + QString::number(item->idItem()));
            List.DeleteItem(item, true, TrashInTransaction);
        }
        if (Rules.stopped())
            return false;
    }
    return true;
}

// After the send: a pending mapping whose record the phone took gets the record's id and hash;
// one the phone refused, or confirmed without an id, is dropped, so that its item counts as new
// again next time instead of being paired with nothing.
template <class Record, class Hash> void completeBookPending(TSyncInfoList &Map, Hash &&HashOf)
{
    for (int m = Map.Count() - 1; m >= 0; --m) {
        TSyncInfo *info = Map.Get(m);
        if (info->Hash() != 0 || !info->PRecord)
            continue;
        auto *record = static_cast<Record *>(info->PRecord);
        info->PRecord = nullptr;
        if (record->ID != 0 && !record->Changed) {
            info->SetidRecord(record->ID);
            info->SetHash(HashOf(*record));
        } else if (info->IsNew()) {
            Map.Delete(m, false);
        }
    }
}

// After a copy the pair is in step: the mapping is stored again even when the phone record's hash
// stayed, or the program's later change would count as new at every run.
void renewBookMapping(TSyncInfo &Info, qint32 Hash)
{
    Info.SetHash(Hash);
    Info.SetChanged(true);
}

TAnSRules phoneBookRules(TAndroidSync &Sync)
{
    TAnSRules rules;
    rules.Direction = Sync.Direction;
    rules.DeleteItems = Sync.DeleteItems;
    TAndroidServerExt *server = &Sync.Server();
    rules.Log = [server](const QString &Text) { server->Log(Text); };
    rules.Stopped = [&Sync] { return Sync.Stopped(); };
    return rules;
}

} // namespace

void TAnSPhoneBookPass::Sending(TSyncInfo *Info, const TAnSPhoneRecord *Record)
{
    Sent.push_back({Info, Record, Info->Hash(), Info->Changed()});
}

void TAnSPhoneBookPass::Settle()
{
    for (const TSent &sent : Sent)
        if (sent.Record->Changed) {
            sent.Info->SetHash(sent.OldHash);
            sent.Info->SetChanged(sent.OldChanged);
        }
    Sent.clear();
}

bool TAndroidSync::SyncPhoneContacts(TContactList &Contacts, TSyncInfoList &Map, TAnSPhoneBookPass &Pass)
{
    TAndroidServerExt &server = *FServer;
    const TAnSRules rules = phoneBookRules(*this);
    server.Log(QStringLiteral("ContactsSync"));
    Contacts.LoadAccount(PhoneBookAccount);
    server.Log(QStringLiteral("ContactsCount=%1").arg(Contacts.Count()));
    Map.Load(server.ClientID, AnSMapAppContacts);
    server.Log(QStringLiteral("ContSyncInfoCount=%1").arg(Map.Count()));

    // The hashes' temporary contacts belong to the pass's own list: a field a number of the user's
    // own label makes is then the very field the contacts store, and its id hashes the same next
    // time.
    TContactList &hashes = Contacts;
    TBookWork<TAnSContact> work;
    for (int i = 0; i < PhoneBook().ContactCount(); ++i) {
        TAnSContact *phone = PhoneBook().GetContact(i);
        work.Add(phone, ContactHash(*phone, hashes));
    }
    server.Log(QStringLiteral("AnSContactsCount=%1").arg(work.Items.size()));

    const TBookWords words{QStringLiteral("Contacts.DeleteItem "), QStringLiteral("AnSContact.Delete ")};
    QSet<qint64> kept;
    FDB->StartTransaction(1);
    if (!walkBookMappings(Map, Contacts, work, rules, words, kept)) {
        FDB->RollbackTransaction(1);
        return false;
    }
    FDB->CommitTransaction(1);

    std::vector<TContact *> fresh = newBookItems(Contacts, Map, kept);
    server.Log(QStringLiteral("NewItems.Count %1").arg(fresh.size()));

    // The program's version into the phone record; the mapping's hash becomes the record's.
    const auto toPhone = [&](TContact &Item, TAnSContact &Phone, TSyncInfo &Info) {
        Pass.Sending(&Info, &Phone);
        ContactToPhoneContact(Item, Phone);
        renewBookMapping(Info, ContactHash(Phone, hashes));
    };
    // The phone's version into the program; a contact the user may not write sends its own
    // instead, so the phone's change is not taken for done.
    const auto fromPhone = [&](TAnSContact &Phone, TContact &Item, TSyncInfo &Info, qint32 Hash) {
        if (AnSContactReadOnly(Item)) {
            server.Log(QStringLiteral("ReadOnly %1").arg(Item.idItem()));
            toPhone(Item, Phone, Info);
            return;
        }
        PhoneContactToContact(Phone, Item, true);
        renewBookMapping(Info, Hash);
    };

    for (TBookEntry<TAnSContact> &entry : work.Items) {
        if (entry.Dropped)
            continue;
        TAnSContact &phone = *entry.Phone;
        const int m = Map.IndexOfSyncInfo(qint64(phone.ID), false);
        if (m < 0) {
            if (TContact *same =
                    takeSameBook(fresh, [&](TContact &Item) { return SameAsPhoneContact(phone, Item); })) {
                server.Log(QStringLiteral("Add1 %1 %2").arg(phone.ID).arg(same->idItem()));
                Map.Add(phone.ID, same->idItem(), entry.Hash, QString(), QString());
            } else if (Direction != sdFromQRVL) {
                TContact *made = Contacts.AddNew();
                server.Log(QStringLiteral("Add2 %1 %2").arg(phone.ID).arg(made->idItem()));
                PhoneContactToContact(phone, *made, true);
                Map.Add(phone.ID, made->idItem(), entry.Hash, QString(), QString());
            } else if (DeleteItems) {
                server.Log(QStringLiteral("AnSContact.Delete %1").arg(phone.ID));
                phone.Delete();
            }
        } else {
            TSyncInfo &info = *Map.Get(m);
            TContact *item = bookLocal(Contacts, info.idLocalRecord());
            if (item && item->CanExport()) {
                const bool localChanged = AnSChangedInProgram(item->LastChanged(), info.LastChanged());
                if (entry.Hash == info.Hash()) {
                    if (localChanged && Direction != sdToQRVL) {
                        server.Log(QStringLiteral("Copy3 %1 %2").arg(item->idItem()).arg(phone.ID));
                        toPhone(*item, phone, info);
                    } else if (localChanged) {
                        server.Log(QStringLiteral("Copy4 %1 %2").arg(phone.ID).arg(item->idItem()));
                        fromPhone(phone, *item, info, entry.Hash);
                    }
                } else if (localChanged && Direction == sd2Way) {
                    server.Log(QStringLiteral("Copy0 %1 %2").arg(item->idItem()).arg(phone.ID));
                    TSyncItems conflict;
                    conflict.Item = static_cast<TQRVLItem *>(item);
                    conflict.Action = saKeepLocal;
                    // The phone's version as this program would show it; never stored.
                    TContact *shown = Contacts.AddNew();
                    PhoneContactToContact(phone, *shown, true);
                    conflict.ShortText = shown->ShortText();
                    conflict.FullText = shown->FullText();
                    Contacts.Delete(Contacts.IndexOfItem(shown));
                    Pass.Conflicts.push_back(conflict);
                    Pass.ConflictContacts.push_back(&phone);
                } else if (Direction == sdFromQRVL) {
                    server.Log(QStringLiteral("Copy1 %1 %2").arg(item->idItem()).arg(phone.ID));
                    toPhone(*item, phone, info);
                } else {
                    server.Log(QStringLiteral("Copy2 %1 %2").arg(phone.ID).arg(item->idItem()));
                    fromPhone(phone, *item, info, entry.Hash);
                }
            }
        }
        if (rules.stopped())
            return false;
    }

    if (!sendNewBookItems<TAnSContact>(
            Map, Contacts, fresh, rules, words, false, [this] { return PhoneBook().AddContact(); },
            [](TContact &Item, TAnSContact &Phone) { ContactToPhoneContact(Item, Phone); }))
        return false;
    server.Log(QStringLiteral("ContactsStore"));
    Contacts.Store(false);
    server.Log(QStringLiteral("ContactsSync OK"));
    return true;
}

void TAndroidSync::ApplyPhoneContactChoices(TContactList &Contacts, TSyncInfoList &Map,
                                            TAnSPhoneBookPass &Pass)
{
    for (size_t i = 0; i < Pass.Conflicts.size(); ++i) {
        const TSyncItems &entry = Pass.Conflicts[i];
        TAnSContact *phone = i < Pass.ConflictContacts.size() ? Pass.ConflictContacts[i] : nullptr;
        TQRVLItem *const *local = std::get_if<TQRVLItem *>(&entry.Item);
        if (entry.Action == saSkip || !phone || !local || !*local)
            continue;
        const int m = Map.IndexOfSyncInfo(qint64(phone->ID), false);
        if (m < 0)
            continue;
        TSyncInfo *info = Map.Get(m);
        auto *item = static_cast<TContact *>(*local);
        if (entry.Action == saKeepLocal || AnSContactReadOnly(*item)) {
            Pass.Sending(info, phone);
            ContactToPhoneContact(*item, *phone);
        } else {
            PhoneContactToContact(*phone, *item, true);
        }
        renewBookMapping(*info, ContactHash(*phone, Contacts));
    }
}

bool TAndroidSync::SyncPhoneGroups(TSyncInfoList &Map, const TSyncInfoList &ContactMap,
                                   TAnSPhoneBookPass &Pass)
{
    TAndroidServerExt &server = *FServer;
    const TAnSRules rules = phoneBookRules(*this);
    server.Log(QStringLiteral("Sync Groups"));
    TContactList groups(FDB, true, false, false);
    groups.LoadAccount(PhoneBookAccount);
    server.Log(QStringLiteral("GroupsCount=%1").arg(groups.Count()));
    Map.Load(server.ClientID, AnSMapAppGroups);
    server.Log(QStringLiteral("SyncInfoCount=%1").arg(Map.Count()));

    TAnSPhoneBook &book = PhoneBook();
    TBookWork<TAnSContGroup> work;
    for (int i = 0; i < book.ContGroupCount(); ++i) {
        TAnSContGroup *phone = book.GetContGroup(i);
        // The phone's group of all its contacts is no group of the user's.
        if (phone->Name != AllContactsGroup)
            work.Add(phone, PhoneGroupHash(*phone));
    }
    server.Log(QStringLiteral("ContGroupsCount=%1").arg(book.ContGroupCount()));

    const TBookWords words{QStringLiteral("Groups.DeleteItem "), QStringLiteral("ContGroup.Delete ")};
    QSet<qint64> kept;
    FDB->StartTransaction(1);
    // A stop leaves the pass uncommitted: the caller rolls it back.
    if (!walkBookMappings(Map, groups, work, rules, words, kept))
        return false;
    std::vector<TContact *> fresh = newBookItems(groups, Map, kept);
    server.Log(QStringLiteral("NewItems.Count %1").arg(fresh.size()));

    for (TBookEntry<TAnSContGroup> &entry : work.Items) {
        if (entry.Dropped)
            continue;
        TAnSContGroup &phone = *entry.Phone;
        const int m = Map.IndexOfSyncInfo(qint64(phone.ID), false);
        if (m < 0) {
            if (TContact *same = takeSameBook(fresh, [&](TContact &Item) {
                    return Item.GetFieldByID(ContactField::GroupName) == phone.Name;
                })) {
                server.Log(QStringLiteral("Add1 %1 %2").arg(phone.ID).arg(same->idItem()));
                Map.Add(phone.ID, same->idItem(), entry.Hash, QString(), QString());
            } else if (Direction != sdFromQRVL) {
                auto *made = static_cast<TContactGroup *>(groups.AddNew());
                server.Log(QStringLiteral("Add2 %1 %2").arg(phone.ID).arg(made->idItem()));
                PhoneGroupToGroup(phone, *made, book, ContactMap);
                Map.Add(phone.ID, made->idItem(), entry.Hash, QString(), QString());
            } else if (DeleteItems) {
                server.Log(QStringLiteral("ContGroup.Delete %1").arg(phone.ID));
                phone.Delete();
            }
        } else {
            TSyncInfo &info = *Map.Get(m);
            auto *item = static_cast<TContactGroup *>(bookLocal(groups, info.idLocalRecord()));
            const bool localChanged = item && AnSChangedInProgram(item->LastChanged(), info.LastChanged());
            if (item && item->CanExport() && (entry.Hash != info.Hash() || localChanged)) {
                // Changed on both sides: the program's version wins, unasked.
                const bool toPhone = Direction == sdFromQRVL || (Direction == sd2Way && localChanged) ||
                                     AnSContactReadOnly(*item);
                if (toPhone) {
                    server.Log(QStringLiteral("Copy1 %1 %2").arg(item->idItem()).arg(phone.ID));
                    Pass.Sending(&info, &phone);
                    GroupToPhoneGroup(*item, phone, book, ContactMap);
                    renewBookMapping(info, PhoneGroupHash(phone));
                } else {
                    server.Log(QStringLiteral("Copy2 %1 %2").arg(phone.ID).arg(item->idItem()));
                    PhoneGroupToGroup(phone, *item, book, ContactMap);
                    renewBookMapping(info, entry.Hash);
                }
            }
        }
        if (rules.stopped())
            return false;
    }

    if (!sendNewBookItems<TAnSContGroup>(
            Map, groups, fresh, rules, words, true, [&book] { return book.AddContGroup(); },
            [&](TContact &Item, TAnSContGroup &Phone) {
                GroupToPhoneGroup(static_cast<TContactGroup &>(Item), Phone, book, ContactMap);
            }))
        return false;
    server.Log(QStringLiteral("GroupStore"));
    groups.Store(true);
    FDB->CommitTransaction(1);
    server.Log(QStringLiteral("Sync Groups OK"));
    return true;
}

void TAndroidSync::PhoneBookReceived()
{
    TAndroidServerExt &server = *FServer;
    const auto abandon = [this] {
        if (FDB->Connected() && FDB->InTransaction(1))
            FDB->RollbackTransaction(1);
    };
    if (Stopped())
        return;
    TContactList contacts(FDB, false, false, false);
    TSyncInfoList contactMap(FDB, stAndroid);
    TAnSPhoneBookPass pass;
    if (!SyncPhoneContacts(contacts, contactMap, pass))
        return;
    StatusStep();
    if (!pass.Conflicts.empty()) {
        const QString caption =
            LangText(txtBookConflictsCaption).replace(QLatin1String("%s"), FParam->Name());
        if (FThread->ShowSyncChanges(pass.Conflicts, caption, LangText(txtBookConflictsText))) {
            SetStatusText(LangText(txtBookMerging));
            ApplyPhoneContactChoices(contacts, contactMap, pass);
            contacts.Store(false);
        }
    }
    if (Stopped())
        return;

    // What the app confirmed keeps its mapping even when the app left in the middle of the send:
    // its leaving closed the database, which is opened again for this store alone. False then.
    const auto storeConfirmed = [&](TSyncInfoList &Map, const auto &Complete) {
        const bool left = !FDB->Connected();
        if (left)
            FDB->OpenDataBase();
        pass.Settle();
        Complete();
        Map.Store(true, false);
        if (left)
            FDB->CloseDataBase();
        return !left;
    };
    PhoneBook().SendContacts(true);
    StatusStep();
    if (!storeConfirmed(contactMap, [&] {
            completeBookPending<TAnSContact>(
                contactMap, [&contacts](const TAnSContact &Phone) { return ContactHash(Phone, contacts); });
        }))
        return;
    if (Stopped())
        return;

    TSyncInfoList groupMap(FDB, stAndroid);
    if (!SyncPhoneGroups(groupMap, contactMap, pass)) {
        abandon();
        return;
    }
    PhoneBook().SendContacts(false);
    StatusStep();
    if (!storeConfirmed(groupMap, [&] {
            completeBookPending<TAnSContGroup>(
                groupMap, [](const TAnSContGroup &Group) { return PhoneGroupHash(Group); });
        }))
        return;
    server.Log(QStringLiteral("ContactsSent"));
    KindDone(itContact);
}

void InstallAndroidPhoneBookPasses()
{
    TAndroidKindPass &form = AndroidContactForms().PhoneBook;
    form.Start = [](TAndroidSync &Sync) {
        // What an earlier request of this connection left would answer for the phone again.
        Sync.PhoneBook().Clear();
        Sync.Server().RequestPhoneContacts();
    };
    form.Received = [](TAndroidSync &Sync) { Sync.PhoneBookReceived(); };
}
