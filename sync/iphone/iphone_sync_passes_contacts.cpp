// The contacts and contact groups passes of a phone run.

#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "items/core/item_list.h"
#include "items/modules/contacts.h"
#include "sync/iphone/iphone_contact_copy.h"
#include "sync/iphone/iphone_contacts.h"
#include "sync/iphone/iphone_server.h"
#include "sync/iphone/iphone_sync.h"
#include "sync/iphone/iphone_sync_pattern.h"

#include <functional>
#include <vector>

namespace {

constexpr qint32 FirstNameField = 1;
constexpr qint32 LastNameField = 2;
constexpr qint32 CompanyField = 21;
constexpr qint32 GroupNameField = 80;

} // namespace

bool IsSameContactRecord(const TiPSContact &Record, TContact &Contact)
{
    return Record.FirstName == Contact.GetFieldByID(FirstNameField) &&
           Record.LastName == Contact.GetFieldByID(LastNameField) &&
           Record.Organization == Contact.GetFieldByID(CompanyField);
}

void TiPhoneSync::SyncContacts(TContactList &Contacts, TSyncInfoList &Map, std::vector<TSyncItems> &Changes)
{
    TiPhoneServer &server = *FServer;
    server.Log(QStringLiteral("ContactsSync"));
    Contacts.LoadAccount(1);
    server.Log(QStringLiteral("ContactsCount=%1").arg(Contacts.Count()));
    Map.Load(FidDevice, iPSMapContacts);
    server.Log(QStringLiteral("ContSyncInfoCount=%1").arg(Map.Count()));
    std::vector<TPhoneItem<TiPSContact>> phone;
    for (int i = 0; i < server.ContactCount(); ++i) {
        TiPSContact *record = server.GetContact(i);
        phone.push_back({record->RecordId, 0, record});
    }
    server.Log(QStringLiteral("iPhContactsCount=%1").arg(phone.size()));
    FDB->StartTransaction(1);

    if (!dropGoneSides(Map, phone, Contacts, FDirection, FDeleteItems, [this] { return cancelled(); }))
        return;
    server.Log(QStringLiteral("ContSyncInfoCount=%1").arg(Map.Count()));

    std::vector<TContact *> fresh = newLocalItems<TContact>(Contacts, Map);
    server.Log(QStringLiteral("NewItemsCount=%1").arg(fresh.size()));

    for (const TPhoneItem<TiPSContact> &item : phone) {
        TiPSContact &record = *item.PhoneRecord;
        const int m = Map.IndexOfSyncInfo(item.PhoneID, false);
        if (m < 0) {
            qint64 local = 0;
            takeUnmapped(
                Map, item, fresh, FDirection, FDeleteItems, IsSameContactRecord,
                [&](TiPSContact &Record) {
                    TContact *contact = Contacts.AddNew();
                    RecordToContact(Record, *contact);
                    return contact->idItem();
                },
                local);
        } else {
            TSyncInfo *info = Map.Get(m);
            auto *contact = static_cast<TContact *>(Contacts.FindItem(info->idLocalRecord()));
            if (contact && contact->CanExport())
                applyItemRule(
                    *info, record.DateModified, contact->LastChanged(), FDirection,
                    Settings::Sync.ConflictReplace, [&] { ContactToRecord(*contact, record); },
                    [&] { RecordToContact(record, *contact); },
                    [&] {
                        TSyncItems entry =
                            conflictEntry(Contacts, *contact, record.DateModified,
                                          [&](TContact &Shown) { RecordToContact(record, Shown); });
                        entry.PhoneContact = &record;
                        Changes.push_back(std::move(entry));
                    });
        }
        if (cancelled())
            return;
    }
    server.Log(QStringLiteral("NewItemsCount=%1").arg(fresh.size()));

    for (TContact *contact : fresh) {
        if (FDirection != sdToQRVL) {
            TiPSContact *record = server.AddContact();
            ContactToRecord(*contact, *record);
            addWaitingMapping(Map, contact->idItem(), record);
        } else if (FDeleteItems) {
            Contacts.DeleteItem(contact->idItem(), true, true);
        }
        if (cancelled())
            return;
    }
    server.Log(QStringLiteral("ContactsStore"));
    Contacts.Store(true);
    FDB->CommitTransaction(1);
    server.Log(QStringLiteral("ContactsSync OK"));
}

void TiPhoneSync::SyncContactGroups(TSyncInfoList &Map, TSyncInfoList &ContactMap)
{
    TiPhoneServer &server = *FServer;
    server.Log(QStringLiteral("Sync Groups"));
    TContactList groups(FDB, true, false, false);
    groups.LoadAccount(1);
    server.Log(QStringLiteral("GroupsCount=%1").arg(groups.Count()));
    Map.Load(FidDevice, iPSMapContGroups);
    server.Log(QStringLiteral("SyncInfoCount=%1").arg(Map.Count()));
    std::vector<TPhoneItem<TiPSContGroup>> phone;
    for (int i = 0; i < server.ContGroupCount(); ++i) {
        TiPSContGroup *record = server.GetContGroup(i);
        phone.push_back({record->RecordId, iPSNameHash(record->Name), record});
    }
    server.Log(QStringLiteral("ContGroupsCount=%1").arg(phone.size()));
    FDB->StartTransaction(1);

    if (!dropGoneSides(Map, phone, groups, FDirection, FDeleteItems, [this] { return cancelled(); }))
        return;

    std::vector<TContactGroup *> fresh = newLocalItems<TContactGroup>(groups, Map);

    for (const TPhoneItem<TiPSContGroup> &item : phone) {
        TiPSContGroup &record = *item.PhoneRecord;
        const int m = Map.IndexOfSyncInfo(item.PhoneID, false);
        if (m < 0) {
            qint64 local = 0;
            takeUnmapped(
                Map, item, fresh, FDirection, FDeleteItems,
                [](const TiPSContGroup &Record, TContactGroup &Group) {
                    return Record.Name == Group.GetFieldByID(GroupNameField);
                },
                [&](TiPSContGroup &Record) {
                    auto *group = static_cast<TContactGroup *>(groups.AddNew());
                    RecordToGroup(Record, *group, server, ContactMap);
                    return group->idItem();
                },
                local);
        } else {
            TSyncInfo *info = Map.Get(m);
            auto *group = dynamic_cast<TContactGroup *>(groups.FindItem(info->idLocalRecord()));
            if (group && group->CanExport()) {
                const bool localChanged = group->LastChanged() > info->LastChanged();
                if (item.PhoneHash != info->Hash() || localChanged) {
                    if (LocalContainerWins(FDirection, localChanged)) {
                        GroupToRecord(*group, record, server, ContactMap);
                        info->SetHash(iPSNameHash(record.Name));
                    } else {
                        RecordToGroup(record, *group, server, ContactMap);
                        info->SetHash(item.PhoneHash);
                    }
                }
            }
        }
        if (cancelled())
            return;
    }

    for (TContactGroup *group : fresh) {
        if (FDirection != sdToQRVL) {
            TiPSContGroup *record = server.AddContGroup();
            GroupToRecord(*group, *record, server, ContactMap);
            addWaitingMapping(Map, group->idItem(), record);
        } else if (FDeleteItems) {
            groups.DeleteItem(group->idItem(), true, true);
        }
        if (cancelled())
            return;
    }
    server.Log(QStringLiteral("GroupStore"));
    groups.Store(true);
    FDB->CommitTransaction(1);
    server.Log(QStringLiteral("Sync Groups OK"));
}
