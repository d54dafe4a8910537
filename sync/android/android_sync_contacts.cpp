// The app's full contacts kind of an Android run: field types first (a contact's entries find
// their program fields through them), then the contacts' two passes, then the groups (their
// members through the contact pairs), all sent with the contact pages.

#include "sync/android/android_sync_contacts.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/core/log_files_history.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/modules/contact_field_ids.h"
#include "sync/android/android_server_ext.h"
#include "sync/android/android_sync.h"
#include "sync/android/android_sync_attachments.h"

#include <QDate>
#include <QHash>
#include <QSet>

namespace {

// Numbers of the language texts shown while conflicts are put to the user and merged.
enum : int {
    txtContactsMerging = 1030,
    txtContactConflictsText = 1204,
    txtContactConflictsCaption = 1208,
};

// Field ids from here up get a mapping in FieldMap. Lower ids are the built-in fields, which no
// code here adds to it: they are paired again by FieldTypeMatches in each run.
constexpr qint32 FirstCustomFieldID = 1000;

// An address head is its own parent, so a head with id 1200 has idParent 1200, while its street
// with idParent 1200 and another id counts as a part.
bool isContactAddressPart(const TContactField &Field)
{
    return Field.FieldType() == ftAddress && Field.idParent() != Field.idField();
}

// A standard field nobody renamed still carries the time the database was made.
bool untouchedStandardField(const TContactField &Field)
{
    return Field.LastChanged() <= qrvl::DateToDateTime(QDate(2001, 1, 1));
}

// The program's definition onto the record whatever the record holds: what a user who may not
// edit definitions sends instead of taking the app's change.
void fieldToPhoneAlways(const TContactField &Field, TAnSQRVLContFieldType &Record)
{
    // An address goes by its address name, any other field by its field name.
    Record.Title = Field.FieldType() == ftAddress ? Field.AddressName() : Field.Name();
    Record.IsDate = Field.FieldType() == ftDate;
    Record.Change(true);
}

// The order the app gave, inside the kind's transaction (the list's own store opens one).
void storeOrder(TContactList &List)
{
    for (int i = 0; i < List.Count(); ++i)
        TQRVLItemList::StoreItemIndex(*List.Get(i), 0);
}

} // namespace

// Wires the id lookups and the contact hooks. The lambdas hold this and read the maps and Contacts
// when called, so they may be set up here while the maps are still empty, but the object must stay
// at its address for as long as they are used.
TAnSContactRun::TAnSContactRun(TAndroidSync &Sync, const TAnSRules &Rules)
    : FieldMap(&Sync.DB(), stAndroid), Map(&Sync.DB(), stAndroid), GroupMap(&Sync.DB(), stAndroid),
      FSync(Sync), FRules(Rules), FMerge(Map, FKind, FRules)
{
    FIds.LocalField = [this](qint64 Remote, qint32 &Local) {
        qint64 id = 0;
        if (!AnSMappedLocal(&FieldMap, Remote, id))
            return false;
        // Mappings hold 64-bit ids and program fields 32-bit ones; Local is left untouched when
        // the phone's id has no pair.
        Local = qint32(id);
        return true;
    };
    FIds.PhoneField = [this](qint32 Local, qint64 &Remote) {
        return AnSMappedPhone(&FieldMap, Local, Remote);
    };
    FIds.LocalGroup = [this](qint64 Phone, qint64 &Local) { return AnSMappedLocal(&GroupMap, Phone, Local); };
    FIds.PhoneGroup = [this](qint64 Local, qint64 &Phone) { return AnSMappedPhone(&GroupMap, Local, Phone); };
    FIds.LocalContact = [this](qint64 Phone, qint64 &Local) { return AnSMappedLocal(&Map, Phone, Local); };
    FIds.PhoneContact = [this](qint64 Local, qint64 &Phone) { return AnSMappedPhone(&Map, Local, Phone); };

    TAnSQRVLContactStore *store = &Sync.QRVLContacts();
    // A pointer, not a copy: the hooks read the version at the time of each copy, not the one
    // known when the run was made.
    const int *version = &Sync.Server().SyncVersion;
    TAnSItemKind<TContact, TAnSQRVLContact> &kind = FKind;
    kind.Word = QStringLiteral("Contacts");
    kind.PhoneWord = QStringLiteral("QRVLContacts");
    kind.Id = [](const TContact &Contact) { return Contact.idItem(); };
    kind.LastChanged = [](const TContact &Contact) { return Contact.LastChanged(); };
    kind.CanExport = [](const TContact &Contact) { return Contact.CanExport(); };
    // Contacts have no date window, so neither side ever leaves one out for its range.
    kind.InRange = [](const TContact &) { return true; };
    kind.PhoneInRange = [](const TAnSQRVLContact &) { return true; };
    kind.Same = [](const TAnSQRVLContact &Record, const TContact &Contact) {
        return SameContact(Record, const_cast<TContact &>(Contact));
    };
    kind.FromPhone = [this, version](const TAnSQRVLContact &Record, TContact &Contact) {
        return ContactFromPhone(Record, Contact, FIds, *version);
    };
    kind.ToPhone = [this, version](TContact &Contact, TAnSQRVLContact &Record) {
        ContactToPhone(Contact, Record, FIds, *version);
    };
    kind.AddLocal = [this] { return Contacts->AddNew(); };
    kind.AddPhone = [store] { return store->AddContact(); };
    kind.FindPhone = [store](qint64 Id) { return store->FindQRVLContact(Id); };
    kind.DeleteLocal = [this](TContact &Contact, bool) { Contacts->DeleteItem(&Contact, true, true); };
    kind.PhoneTexts = [this, version](const TAnSQRVLContact &Record, QString &Short, QString &Full) {
        // A temporary contact of the list shows the phone's version as this program would; it is
        // never stored.
        TContact *shown = Contacts->AddNew();
        ContactFromPhone(Record, *shown, FIds, *version);
        // Both texts are taken before the temporary contact is deleted from the list, since shown
        // is no longer valid after that.
        Short = shown->ShortText();
        Full = shown->FullText();
        Contacts->Delete(Contacts->IndexOfItem(shown));
    };
    AnSFillAttachmentHooks(kind, Sync);
}

TAnSContactRun::~TAnSContactRun() = default;

void TAnSContactRun::log(const QString &Text)
{
    FRules.log(Text);
}

// Ends a stage that cannot go on by undoing what its transaction wrote. The checks let it be
// called on any early exit, also when the connection is closed or the transaction has already
// gone.
void TAnSContactRun::abandon()
{
    TDB &db = FSync.DB();
    if (db.Connected() && db.InTransaction(1))
        db.RollbackTransaction(1);
}

// Brings the field definitions together in three steps: mappings that lost a side, then the
// phone's records, then the program's fields still without a pair. In the copies sdFromQRVL lets
// the program's definition win and sdToQRVL the phone's. It returns false when the run was
// stopped, with its transaction rolled back; otherwise the fields are committed, while FieldMap
// waits for firstStage to store it.
bool TAnSContactRun::SyncContFields()
{
    TAndroidServerExt &server = FSync.Server();
    TAnSQRVLContactStore &store = FSync.QRVLContacts();
    const bool readOnly = ContactFieldsReadOnly;
    const TSyncDirection direction = FRules.Direction;
    log(QStringLiteral("Sync ContFields"));
    TContactFieldList fields(&FSync.DB(), false);
    log(QStringLiteral("FieldsCount=%1").arg(fields.Count()));
    FieldMap.Load(server.ClientID, AnSMapContactFieldTypes);
    log(QStringLiteral("SyncInfoCount=%1").arg(FieldMap.Count()));
    TPhoneItemList work;
    for (int i = 0; i < store.QRVLContFieldTypeCount(); ++i) {
        TAnSQRVLContFieldType *record = store.GetQRVLContFieldTypes(i);
        // The key is built from section and id together, and the same key serves as idRecord in
        // FieldMap, so both must be formed by ContFieldRemoteID.
        work.Add(ContFieldRemoteID(record->Section, record->ID), record, psMapped);
    }
    log(QStringLiteral("ContFieldsCount=%1").arg(store.QRVLContFieldTypeCount()));
    log(QStringLiteral("ItemInfoCount=%1").arg(work.LiveCount()));
    const auto recordOf = [](const TPhoneItemInfo *Info) {
        return static_cast<TAnSQRVLContFieldType *>(Info->PhoneItem);
    };

    FSync.DB().StartTransaction(1);
    // Definitions removed on the phone but kept here: nothing more happens to them this run.
    QSet<qint32> keptAside;
    // Runs backwards because entries are deleted on the way; the indexes still to come stay valid.
    for (int m = FieldMap.Count() - 1; m >= 0; --m) {
        TSyncInfo *info = FieldMap.Get(m);
        const int p = work.IndexOf(info->idRecord());
        const qint32 local = qint32(info->idLocalRecord());
        const TContactField *field = fields.FindField(local);
        if (p < 0) {
            // With sdFromQRVL a definition deleted on the phone loses its mapping but not its
            // field. The field then counts as fresh below and goes to the phone again as a new
            // record.
            if (!field || direction == sdFromQRVL) {
                FieldMap.Delete(m, true);
            } else if (FRules.DeleteItems && !readOnly) {
                log(QStringLiteral("Fields.Delete %1").arg(local));
                fields.DeleteField(local, true, true);
                FieldMap.Delete(m, true);
            } else {
                // The mapping stays as well, so the next run meets the same deletion again instead
                // of taking the field for a new one.
                keptAside.insert(local);
            }
        } else if (!field) {
            TPhoneItemInfo *phone = work.Get(p);
            // The phone's record stays in work without a mapping, so the next loop pairs it with a
            // fresh field or adds it to the program again.
            if (direction == sdToQRVL) {
                FieldMap.Delete(m, true);
            } else {
                if (FRules.DeleteItems) {
                    log(QStringLiteral("ContField.Delete %1").arg(recordOf(phone)->ID));
                    recordOf(phone)->Delete(true);
                    FieldMap.Delete(m, true);
                }
                // Dropped even when deletions are off; otherwise the next loop could bring back a
                // field that was deleted in the program.
                work.Drop(phone);
            }
        }
        if (FRules.stopped()) {
            abandon();
            return false;
        }
    }

    // The address heads first, the last one in front; then the others in list order.
    std::vector<TContactField *> order;
    // Index 0 is left to the second loop. With five enabled fields, heads at 1 and 3 and a
    // disabled field at 5, the order becomes 3, 1, 0, 2, 4, 5.
    for (int i = fields.EnabledCount() - 1; i >= 1; --i)
        if (fields.Get(i)->IsAddressHead())
            order.push_back(fields.Get(i));
    for (int i = 0; i < fields.Count(); ++i)
        if (i == 0 || i >= fields.EnabledCount() || !fields.Get(i)->IsAddressHead())
            order.push_back(fields.Get(i));
    std::vector<TContactField *> fresh;
    // Fresh fields are those that may still be paired with a phone record. Address parts are left
    // out, so a part without a mapping is neither sent as a new definition nor deleted below.
    for (TContactField *field : order)
        if (!TravelsByName(field->idField()) && !isContactAddressPart(*field) &&
            !keptAside.contains(field->idField()) && FieldMap.IndexOfSyncInfo(field->idField(), true) < 0)
            fresh.push_back(field);
    log(QStringLiteral("NewItems.Count %1").arg(fresh.size()));

    const auto mappedField = [this](qint64 Remote, qint32 &Local) { return FIds.LocalField(Remote, Local); };
    for (int i = 0; i < work.Count(); ++i) {
        TPhoneItemInfo *phone = work.Get(i);
        if (phone->Dropped)
            continue;
        TAnSQRVLContFieldType &record = *recordOf(phone);
        const int m = FieldMap.IndexOfSyncInfo(phone->Key, false);
        if (m < 0) {
            TContactField *same = nullptr;
            // Searched from the back, so the enabled address heads placed in front are tried last.
            // The slot of a match is emptied: no second record can take the same field, and the
            // last loop does not treat it as unpaired.
            for (size_t n = fresh.size(); n-- > 0;)
                if (fresh[n] && FieldTypeMatches(record, *fresh[n])) {
                    same = fresh[n];
                    fresh[n] = nullptr;
                    break;
                }
            if (!same && direction != sdFromQRVL) {
                // A user who may not edit definitions gets no new field from the phone; the record
                // is left as it is.
                if (readOnly)
                    continue;
                const qint32 standard = StandardIDOfFieldType(record);
                const bool sectionOrParent = record.Section == ansAddresses || record.ParentID > 0;
                int at = -1;
                // A record in the address section, or with a parent, belongs to an address. Id 7
                // with ParentID 7 is the head and makes a new address; id 8 with ParentID 7 is a
                // part and needs that head found first.
                if (sectionOrParent && record.ID == record.ParentID) {
                    at = fields.AddAddress(record.Title, standard);
                } else if (sectionOrParent) {
                    // The lookup goes through FieldMap, which the loop extends as it adds fields,
                    // so a custom head added a moment ago can already be found. A part whose head
                    // is not found leaves at negative and is skipped.
                    const qint32 head = AddressHeadForPart(record, fields, mappedField);
                    if (head >= 0)
                        at =
                            fields.AddAddressField(record.Title, head, RandomIntNotBelow(FirstCustomFieldID));
                } else {
                    at = fields.TBaseFieldList::AddField(QString(), standard);
                }
                if (at < 0)
                    continue;
                TContactField *made = fields.Get(at);
                log(QStringLiteral("Add2 %1 %2").arg(record.ID).arg(made->idField()));
                FieldTypeFromPhone(record, *made);
                // Mapped at once, with the phone's key as it stands: this record came from the
                // app, so its id needs no later correction, unlike those added in the last loop.
                if (made->idField() >= FirstCustomFieldID)
                    FieldMap.Add(phone->Key, made->idField(), QString(), QString());
            } else if (!same) {
                // Under sdFromQRVL the program decides which definitions exist, so a record it has
                // no field for goes from the phone, provided deletions are allowed.
                if (FRules.DeleteItems) {
                    log(QStringLiteral("ContField.Delete %1").arg(record.ID));
                    record.Delete(true);
                }
            } else {
                if (record.ID <= FirstCustomFieldID && untouchedStandardField(*same)) {
                    // Both sides hold the built-in field as it came.
                } else if (direction == sdFromQRVL ||
                           (direction == sd2Way && same->LastChanged() > record.LastChanged)) {
                    log(QStringLiteral("Add11 %1 %2").arg(record.ID).arg(same->idField()));
                    FieldTypeToPhone(*same, record);
                } else if (!readOnly) {
                    log(QStringLiteral("Add12 %1 %2").arg(record.ID).arg(same->idField()));
                    FieldTypeFromPhone(record, *same);
                } else {
                    log(QStringLiteral("ReadOnly %1").arg(same->idField()));
                    fieldToPhoneAlways(*same, record);
                }
                if (same->idField() >= FirstCustomFieldID)
                    FieldMap.Add(phone->Key, same->idField(), QString(), QString());
            }
        } else {
            TSyncInfo *info = FieldMap.Get(m);
            TContactField *field = fields.FindField(qint32(info->idLocalRecord()));
            if (!field)
                continue;
            const bool phoneChanged = AnSChangedOnPhone(record.LastChanged, info->LastChanged());
            const bool localChanged = AnSChangedInProgram(field->LastChanged(), info->LastChanged());
            if (phoneChanged || localChanged) {
                // When both sides changed, a two-way run keeps the program's definition. The
                // one-way directions ignore which side changed: under sdFromQRVL a change made on
                // the phone alone is overwritten, and under sdToQRVL one made in the program
                // alone.
                if (direction == sdFromQRVL || (direction == sd2Way && localChanged)) {
                    log(QStringLiteral("Copy1 %1 %2").arg(field->idField()).arg(record.ID));
                    FieldTypeToPhone(*field, record);
                } else if (!readOnly) {
                    log(QStringLiteral("Copy2 %1 %2").arg(record.ID).arg(field->idField()));
                    FieldTypeFromPhone(record, *field);
                } else {
                    // The app's change cannot be taken: it gets the program's definition back, or
                    // the renewed mapping would hide the difference for good.
                    log(QStringLiteral("ReadOnly %1").arg(field->idField()));
                    fieldToPhoneAlways(*field, record);
                }
                // Marked after whichever copy was made, so the pair is not taken as changed again
                // for the same edit.
                info->SetChanged(true);
            }
        }
        if (FRules.stopped()) {
            abandon();
            return false;
        }
    }

    int left = 0;
    for (const TContactField *field : fresh)
        left += field ? 1 : 0;
    log(QStringLiteral("NewItems.Count %1").arg(left));
    FNewFields.clear();
    // What is left has no counterpart on the phone. It is sent there as new, or deleted here when
    // the direction is sdToQRVL, deletions are on and definitions may be edited.
    for (TContactField *field : fresh) {
        if (!field)
            continue;
        const qint32 id = field->idField();
        if (direction != sdToQRVL) {
            // The app knows the built-in fields by position already.
            if (id < FirstCustomFieldID)
                continue;
            log(QStringLiteral("Add3 %1").arg(id));
            TAnSQRVLContFieldType *record = store.AddFieldType();
            record->Section = SectionOfField(*field);
            // A head names itself as parent, the form the test for new records above looks for;
            // this needs the id that AddFieldType gave the record.
            record->ParentID = field->IsAddressHead() ? record->ID : 0;
            fieldToPhoneAlways(*field, *record);
            const int at =
                FieldMap.Add(ContFieldRemoteID(record->Section, record->ID), id, QString(), QString());
            // The key just stored rests on the id the record has before sending. The pair is
            // remembered so that firstStage can replace the key once the app has answered.
            FNewFields.push_back({FieldMap.Get(at), record});
        } else if (FRules.DeleteItems && !readOnly) {
            // The field list only hides a built-in definition: the program's own stay.
            log(QStringLiteral("Fields.Delete %1").arg(id));
            fields.DeleteField(id, true, true);
        }
        if (FRules.stopped()) {
            abandon();
            return false;
        }
    }
    log(QStringLiteral("FieldStore"));
    // The fields are stored and committed on their own, ahead of the contacts' transaction, so
    // contacts that fail later do not undo the definitions.
    fields.Store(true);
    FSync.DB().CommitTransaction(1);
    log(QStringLiteral("Sync ContFields OK"));
    return true;
}

// Loads both sides and runs the first pass over them. Ask returns the ids of the records that must
// be requested before the second pass; if it stays empty, the second pass can follow at once.
bool TAnSContactRun::ContactsSync1(QStringList &Ask)
{
    Map.Load(FSync.Server().ClientID, AnSMapContacts);
    Contacts = std::make_unique<TContactList>(&FSync.DB(), false, false, false);
    Contacts->LoadAccount(1);
    std::vector<TContact *> items;
    items.reserve(size_t(Contacts->Count()));
    // FMerge gets plain pointers into Contacts, so the list must live and keep these items until
    // the merge is through.
    for (int i = 0; i < Contacts->Count(); ++i)
        items.push_back(Contacts->Get(i));
    FMerge.SetLocal(items);
    TAnSQRVLContactStore &store = FSync.QRVLContacts();
    std::vector<TAnSQRVLContact *> phone;
    phone.reserve(size_t(store.QRVLContactCount()));
    for (int i = 0; i < store.QRVLContactCount(); ++i)
        phone.push_back(store.GetQRVLContact(i));
    return FMerge.Pass1(phone, Ask);
}

bool TAnSContactRun::ContactsSync2()
{
    if (!FMerge.Pass2(Conflicts, ConflictRecords))
        return false;
    // A copy can enable a definition the list holds disabled; the values need it stored.
    Contacts->Fields().Store(true);
    Contacts->Store(true);
    storeOrder(*Contacts);
    return true;
}

// Needs the conflicts and records that ContactsSync2 filled, changed by the user's choices;
// secondStage clears both lists afterwards.
void TAnSContactRun::ApplyContactChoices()
{
    FMerge.ApplyConflicts(Conflicts, ConflictRecords);
}

// Merges the groups in a single pass inside the transaction firstStage opened. It must follow
// ContactsSync2, because members are translated through Map, which has to know the contacts just
// added. On false the caller rolls back.
bool TAnSContactRun::SyncContGroups()
{
    TAndroidServerExt &server = FSync.Server();
    TAnSQRVLContactStore &store = FSync.QRVLContacts();
    const int version = server.SyncVersion;
    log(QStringLiteral("Sync Groups"));
    TContactList groups(&FSync.DB(), true, false, false);
    groups.LoadAccount(1);
    log(QStringLiteral("GroupsCount=%1").arg(groups.Count()));
    GroupMap.Load(server.ClientID, AnSMapContactGroups);
    log(QStringLiteral("SyncInfoCount=%1").arg(GroupMap.Count()));
    log(QStringLiteral("ContGroupsCount=%1").arg(store.QRVLContGroupCount()));
    // A group that may not go to the phone takes no part, unless it is paired: then it sits the
    // run out, or its phone group would count as deleted here and go.
    std::vector<TContactGroup *> items;
    for (int i = 0; i < groups.Count(); ++i)
        if (groups.Get(i)->CanExport() || GroupMap.IndexOfSyncInfo(groups.Get(i)->idItem(), true) >= 0)
            items.push_back(static_cast<TContactGroup *>(groups.Get(i)));
    std::vector<TAnSQRVLContGroup *> phone;
    for (int i = 0; i < store.QRVLContGroupCount(); ++i)
        phone.push_back(store.GetQRVLContGroups(i));

    // Deleting a group takes its subgroups along, which the pass may still hold: the deletions
    // wait until it is through.
    std::vector<qint64> deleted;
    TAnSSmallKind<TContactGroup, TAnSQRVLContGroup> kind;
    kind.DeleteWord = QStringLiteral("Groups.DeleteItem ");
    kind.PhoneDeleteWord = QStringLiteral("ContGroup.Delete ");
    kind.Id = [](const TContactGroup &Group) { return Group.idItem(); };
    kind.LastChanged = [](const TContactGroup &Group) { return Group.LastChanged(); };
    // The title alone decides whether an unpaired group on each side is the same one; members play
    // no part in it.
    kind.Same = [](const TAnSQRVLContGroup &Record, const TContactGroup &Group) {
        return Record.Title == const_cast<TContactGroup &>(Group).GetFieldByID(ContactField::GroupName);
    };
    kind.FromPhone = [this, version](const TAnSQRVLContGroup &Record, TContactGroup &Group) {
        // A group the user may not write sends its own version instead.
        if (!ContGroupFromPhone(Record, Group, FIds, version)) {
            log(QStringLiteral("ReadOnly %1").arg(Group.idItem()));
            // The record is const for the hook's signature, but here it is written, so that the
            // phone gets back the group it tried to change.
            ContGroupToPhone(Group, const_cast<TAnSQRVLContGroup &>(Record), FIds, version);
        }
    };
    kind.ToPhone = [this, version](TContactGroup &Group, TAnSQRVLContGroup &Record) {
        ContGroupToPhone(Group, Record, FIds, version);
    };
    kind.AddLocal = [&groups]() -> TContactGroup * { return static_cast<TContactGroup *>(groups.AddNew()); };
    kind.DeleteLocal = [&deleted](TContactGroup &Group) {
        // A group that may not be exported is never queued, so a missing phone record cannot
        // delete it here.
        if (Group.CanExport())
            deleted.push_back(Group.idItem());
    };
    kind.AddPhone = [&store] { return store.AddGroup(); };
    kind.SitsOut = [](const TContactGroup &Group) { return !Group.CanExport(); };

    FNewGroups.clear();
    if (!AnSSinglePass(GroupMap, items, phone, kind, FRules, FNewGroups))
        return false;
    // Ids are kept rather than pointers, since deleting a parent may already have removed a
    // subgroup that is also in the list.
    for (qint64 id : deleted)
        groups.DeleteItem(id, true, true);
    log(QStringLiteral("GroupStore"));
    groups.Store(true);
    storeOrder(groups);
    log(QStringLiteral("Sync Groups OK"));
    return !FRules.stopped();
}

// Handles the answer with the whole list. True means the second stage can run straight away; false
// means the run was stopped or now waits for the records it asked for.
bool TAnSContactRun::firstStage()
{
    TAnSQRVLContactStore &store = FSync.QRVLContacts();
    if (!SyncContFields())
        return false;
    log(QStringLiteral("AnSContactsStore"));
    // The definitions go out before any contact is copied, because the contacts' entries refer to
    // them by the ids the app uses.
    store.SendQRVLContacts(true);
    if (FSync.Stopped())
        return false;
    StatusStep();
    // The keys are formed again from the sent records, and only then is FieldMap stored; stored
    // earlier, new fields would be mapped to ids the app may not use.
    for (const auto &[info, record] : FNewFields)
        info->SetidRecord(ContFieldRemoteID(record->Section, record->ID));
    FNewFields.clear();
    FieldMap.Store(false, false);

    AnSBeginAttachments(FSync, itContact);
    // This transaction stays open while requested records are on their way. It ends with the
    // commit in secondStage or with abandon.
    FSync.DB().StartTransaction(1);
    QStringList ask;
    if (!ContactsSync1(ask)) {
        abandon();
        return false;
    }
    if (!ask.isEmpty()) {
        // Tells the next answer apart: with ListStage false, the arriving records go to this same
        // run and straight to secondStage instead of starting a new one.
        FSync.ListStage = false;
        FSync.Server().RequestIds(TAndroidServerExt::kiQRVLContacts, ask.join(QLatin1Char(',')));
        return false;
    }
    return true;
}

// Does the second contact pass, the user's conflict choices, the groups and the sending, in one
// transaction. Each early return rolls it back and leaves FDone unset, so contacts, groups and
// mappings are committed together or not at all.
void TAnSContactRun::secondStage()
{
    // Set back first, so that the next list to arrive is treated as a list whatever happens below.
    FSync.ListStage = true;
    if (!ContactsSync2()) {
        abandon();
        return;
    }
    if (!Conflicts.empty()) {
        const QString caption =
            LangText(txtContactConflictsCaption).replace(QLatin1String("%s"), FSync.Param().Name());
        // When the user declines, the contacts stay as ContactsSync2 stored them, and the
        // conflicts are dropped without being applied.
        if (FSync.Thread().ShowSyncChanges(Conflicts, caption, LangText(txtContactConflictsText))) {
            SetStatusText(LangText(txtContactsMerging));
            ApplyContactChoices();
            Contacts->Store(true);
            storeOrder(*Contacts);
        }
    }
    Conflicts.clear();
    ConflictRecords.clear();
    if (FSync.Stopped() || !SyncContGroups()) {
        abandon();
        return;
    }
    AnSSendKindAttachments(FSync, Map);
    if (FSync.Stopped()) {
        abandon();
        return;
    }
    log(QStringLiteral("AnSContactsStore"));
    FSync.QRVLContacts().SendQRVLContacts(true);
    // An app that left meanwhile closed the database, and with it the transaction.
    if (FSync.Stopped()) {
        abandon();
        return;
    }
    // New records have the app's ids only after the sending, so the mappings take them over here,
    // before they are stored.
    FMerge.TakeSentIds();
    AnSTakeSentIds(FNewGroups);
    GroupMap.Store(true, true);
    Map.Store(true, true);
    FSync.DB().CommitTransaction(1);
    // Set after the commit, so Done tells the caller that everything has been written.
    FDone = true;
}

// Called for the list and, if records were requested, once more for them. With nothing to request
// both stages run in one call.
void TAnSContactRun::ContactsReceived()
{
    if (FSync.ListStage && !firstStage())
        return;
    secondStage();
}

void InstallAndroidContactPasses()
{
    TAndroidKindPass &full = AndroidContactForms().Full;
    full.Start = [](TAndroidSync &Sync) { Sync.Server().RequestAllQRVLContacts(); };
    full.Received = [](TAndroidSync &Sync) {
        // A list starts a new run in place of any earlier one; requested records find the run that
        // asked for them, with its maps and open transaction.
        if (Sync.ListStage)
            Sync.ContactRun = std::make_shared<TAnSContactRun>(Sync, AnSRunRules(Sync));
        // This second reference keeps the run and its contacts alive after ContactRun is reset
        // below.
        const std::shared_ptr<TAnSContactRun> run = Sync.ContactRun;
        if (!run)
            return;
        run->ContactsReceived();
        // Not done covers both waiting for records and a stop. ContactRun is kept, since in the
        // first case the next answer needs it.
        if (!run->Done())
            return;
        Sync.ContactRun.reset();
        // The contacts stay alive until the data asked for are stored into them.
        if (AnSRequestKindAttachments(Sync, *run->Contacts, run, itContact))
            return;
        Sync.KindDone(itContact);
    };
}
