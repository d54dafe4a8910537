// The contacts and contact groups passes of a phone run.

#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "items/core/item_list.h"
#include "items/modules/contacts.h"
#include "sync/iphone/iphone_contact_copy.h"
#include "sync/iphone/iphone_contacts.h"
#include "sync/iphone/iphone_server_ext.h"
#include "sync/iphone/iphone_sync.h"
#include "sync/iphone/iphone_sync_pass.h"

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
    TiPSPhoneItems<TiPSContact> phone;
    for (int i = 0; i < server.ContactCount(); ++i) {
        TiPSContact *record = server.GetContact(i);
        phone.Add(record->RecordId, 0, record);
    }
    server.Log(QStringLiteral("iPhContactsCount=%1").arg(phone.Size()));
    FDB->StartTransaction(1);

    if (!iPSDropGoneSides(Map, phone, Contacts, FDirection, FDeleteItems, [this] { return cancelled(); }))
        return;
    server.Log(QStringLiteral("ContSyncInfoCount=%1").arg(Map.Count()));

    std::vector<TContact *> fresh = newLocalItems<TContact>(Contacts, Map);
    server.Log(QStringLiteral("NewItemsCount=%1").arg(fresh.size()));

    for (const auto &item : phone) {
        if (item.Removed)
            continue;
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
            if (contact && contact->CanExport()) {
                iPSMergeItem(*info, *contact, record, Contacts, FDirection, Settings::Sync.ConflictReplace,
                             Changes, &TSyncItems::PhoneContact, ContactToRecord, RecordToContact,
                             RecordToContact);
            }
        }
        if (cancelled())
            return;
    }
    server.Log(QStringLiteral("NewItemsCount=%1").arg(fresh.size()));

    if (!sendNewItems(
            Map, fresh, FDirection, FDeleteItems,
            [&](TContact &Contact) {
                TiPSContact *record = server.AddContact();
                ContactToRecord(Contact, *record);
                return record;
            },
            [&](TContact &Contact) { Contacts.DeleteItem(Contact.idItem(), true, true); },
            [this] { return cancelled(); }))
        return;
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
    TiPSPhoneItems<TiPSContGroup> phone;
    for (int i = 0; i < server.ContGroupCount(); ++i) {
        TiPSContGroup *record = server.GetContGroup(i);
        phone.Add(record->RecordId, iPSNameHash(record->Name), record);
    }
    server.Log(QStringLiteral("ContGroupsCount=%1").arg(phone.Size()));
    FDB->StartTransaction(1);

    if (!iPSDropGoneSides(Map, phone, groups, FDirection, FDeleteItems, [this] { return cancelled(); }))
        return;

    std::vector<TContactGroup *> fresh = newLocalItems<TContactGroup>(groups, Map);

    for (const auto &item : phone) {
        if (item.Removed)
            continue;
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
            if (group && group->CanExport())
                iPSMergeContainer(
                    *info, *group, record, item.PhoneHash, FDirection,
                    [&](TContactGroup &Group, TiPSContGroup &Record) {
                        GroupToRecord(Group, Record, server, ContactMap);
                        return iPSNameHash(Record.Name);
                    },
                    [&](TiPSContGroup &Record, TContactGroup &Group) {
                        RecordToGroup(Record, Group, server, ContactMap);
                    });
        }
        if (cancelled())
            return;
    }

    if (!sendNewItems(
            Map, fresh, FDirection, FDeleteItems,
            [&](TContactGroup &Group) {
                TiPSContGroup *record = server.AddContGroup();
                GroupToRecord(Group, *record, server, ContactMap);
                return record;
            },
            [&](TContactGroup &Group) { groups.DeleteItem(Group.idItem(), true, true); },
            [this] { return cancelled(); }))
        return;
    server.Log(QStringLiteral("GroupStore"));
    groups.Store(true);
    FDB->CommitTransaction(1);
    server.Log(QStringLiteral("Sync Groups OK"));
}
