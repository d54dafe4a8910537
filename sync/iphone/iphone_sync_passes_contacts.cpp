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
#include "sync/iphone/iphone_sync_pass.h"

#include <functional>
#include <vector>

namespace {

constexpr qint32 FirstNameField = 1;
constexpr qint32 LastNameField = 2;
constexpr qint32 CompanyField = 21;
constexpr qint32 GroupNameField = 80;

qint32 nameHash(const QString &Name)
{
    return qint32(quint32(quint64(TextHashID(Name))));
}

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

    std::vector<TContact *> fresh;
    for (int i = 0; i < Contacts.Count(); ++i) {
        TContact *contact = Contacts.Get(i);
        if (contact->CanExport() && Map.IndexOfSyncInfo(contact->idItem(), true) < 0)
            fresh.push_back(contact);
    }
    server.Log(QStringLiteral("NewItemsCount=%1").arg(fresh.size()));

    for (int i = 0; i < phone.Size(); ++i) {
        const auto &item = phone.At(i);
        if (item.Removed)
            continue;
        TiPSContact &record = *item.PhoneRecord;
        const int m = Map.IndexOfSyncInfo(item.PhoneID, false);
        if (m < 0) {
            int same = -1;
            for (int n = int(fresh.size()) - 1; n >= 0 && same < 0; --n)
                if (IsSameContactRecord(record, *fresh[size_t(n)]))
                    same = n;
            if (same >= 0) {
                Map.Add(item.PhoneID, fresh[size_t(same)]->idItem(), 0, QString(), QString());
                fresh.erase(fresh.begin() + same);
            } else if (FDirection != sdFromQRVL) {
                TContact *contact = Contacts.AddNew();
                RecordToContact(record, *contact);
                Map.Add(item.PhoneID, contact->idItem(), 0, QString(), QString());
            } else if (FDeleteItems) {
                record.Delete(true);
            }
        } else {
            TSyncInfo *info = Map.Get(m);
            auto *contact = static_cast<TContact *>(Contacts.FindItem(info->idLocalRecord()));
            if (contact && contact->CanExport()) {
                switch (iPSItemRule(record.DateModified, contact->LastChanged(), info->LastChanged(),
                                    FDirection, Settings::Sync.ConflictReplace)) {
                case TiPSItemRule::Ask: {
                    TContact *shown = Contacts.AddNew();
                    RecordToContact(record, *shown);
                    TSyncItems entry;
                    entry.Item = static_cast<TQRVLItem *>(contact);
                    entry.ShortText = shown->ShortText();
                    entry.FullText = shown->FullText();
                    entry.ChangeTime = record.DateModified;
                    entry.PhoneContact = &record;
                    Contacts.Delete(Contacts.IndexOfItem(shown));
                    Changes.push_back(std::move(entry));
                    break;
                }
                case TiPSItemRule::LocalToPhone:
                    ContactToRecord(*contact, record);
                    info->SetChanged(true);
                    break;
                case TiPSItemRule::PhoneToLocal:
                    RecordToContact(record, *contact);
                    info->SetChanged(true);
                    break;
                case TiPSItemRule::Nothing:
                    break;
                }
            }
        }
        if (cancelled())
            return;
    }
    server.Log(QStringLiteral("NewItemsCount=%1").arg(fresh.size()));

    for (TContact *contact : fresh) {
        if (FDirection != sdToQRVL) {
            TiPSContact *record = server.AddContact();
            ContactToRecord(*contact, *record);
            const int index = Map.Add(0, contact->idItem(), 1, QString(), QString());
            Map.Get(index)->PRecord = record;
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
    TiPSPhoneItems<TiPSContGroup> phone;
    for (int i = 0; i < server.ContGroupCount(); ++i) {
        TiPSContGroup *record = server.GetContGroup(i);
        phone.Add(record->RecordId, nameHash(record->Name), record);
    }
    server.Log(QStringLiteral("ContGroupsCount=%1").arg(phone.Size()));
    FDB->StartTransaction(1);

    if (!iPSDropGoneSides(Map, phone, groups, FDirection, FDeleteItems, [this] { return cancelled(); }))
        return;

    std::vector<TContactGroup *> fresh;
    for (int i = 0; i < groups.Count(); ++i) {
        auto *group = dynamic_cast<TContactGroup *>(groups.Get(i));
        if (group && group->CanExport() && Map.IndexOfSyncInfo(group->idItem(), true) < 0)
            fresh.push_back(group);
    }

    for (int i = 0; i < phone.Size(); ++i) {
        const auto &item = phone.At(i);
        if (item.Removed)
            continue;
        TiPSContGroup &record = *item.PhoneRecord;
        const int m = Map.IndexOfSyncInfo(item.PhoneID, false);
        if (m < 0) {
            int same = -1;
            for (int n = int(fresh.size()) - 1; n >= 0 && same < 0; --n)
                if (record.Name == fresh[size_t(n)]->GetFieldByID(GroupNameField))
                    same = n;
            if (same >= 0) {
                Map.Add(item.PhoneID, fresh[size_t(same)]->idItem(), item.PhoneHash, QString(), QString());
                fresh.erase(fresh.begin() + same);
            } else if (FDirection != sdFromQRVL) {
                auto *group = static_cast<TContactGroup *>(groups.AddNew());
                RecordToGroup(record, *group, server, ContactMap);
                Map.Add(item.PhoneID, group->idItem(), item.PhoneHash, QString(), QString());
            } else if (FDeleteItems) {
                record.Delete(true);
            }
        } else {
            TSyncInfo *info = Map.Get(m);
            auto *group = dynamic_cast<TContactGroup *>(groups.FindItem(info->idLocalRecord()));
            if (group && group->CanExport()) {
                const bool localChanged = group->LastChanged() > info->LastChanged();
                if (item.PhoneHash != info->Hash() || localChanged) {
                    if (FDirection == sdFromQRVL || (FDirection == sd2Way && localChanged)) {
                        GroupToRecord(*group, record, server, ContactMap);
                        info->SetHash(nameHash(record.Name));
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
            const int index = Map.Add(0, group->idItem(), 1, QString(), QString());
            Map.Get(index)->PRecord = record;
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
