/*
 * Holds the contacts, groups and field types exchanged with the Android app, reads them from XML
 * elements and sends local changes back a page at a time. Install connects the store to the
 * server; received elements then pass through the Read methods into records the store owns, with
 * an index by ID over the contacts. Records flag themselves as changed or deleted and can ask the
 * store to send. SendQRVLContacts writes field types, then contacts, then groups, and FOps ties
 * the operations to their records until a status settles them. Code that destroys a contact must
 * also bring the index up to date.
 */
#include "sync/android/android_qrvl_contacts.h"

#include "app/core/exception.h"
#include "app/utils/internet.h"
#include "sync/android/android_encoding.h"
#include "sync/android/android_record_lists.h"
#include "sync/android/android_server_ext.h"

#include <algorithm>
#include <type_traits>
#include <unordered_set>

namespace {

// Writes one list of plain entries under its container element. An empty list leaves the container
// out altogether.
void addEntries(TXMLNode *Root, const char *List, const char *Entry,
                const std::vector<std::unique_ptr<TAnSQRVLField>> &Entries)
{
    if (Entries.empty())
        return;
    TXMLNode *list = Root->AddElement(QLatin1String(List));
    for (const auto &entry : Entries) {
        TXMLNode *element = list->AddElement(QLatin1String(Entry));
        AnSAddNumber(element, "type", entry->TypeID);
        AnSAddText(element, "value", CleanXmlText(entry->Value));
    }
}

QStringList commaList(const QByteArray &Content)
{
    QStringList ids = FromUtf8(Content).split(u',', Qt::SkipEmptyParts);
    for (QString &id : ids)
        id = id.trimmed();
    // SkipEmptyParts drops only parts with no characters at all. In "12, ,34" the middle part is a
    // blank that becomes empty by trimming, so it is removed here and 12 and 34 remain.
    ids.removeAll(QString());
    return ids;
}

// The entry lives on the heap behind a unique_ptr, so the returned pointer stays valid while the
// list grows. It ends when the entry is erased or the list is cleared.
template <class TEntry> TEntry *append(std::vector<std::unique_ptr<TEntry>> &Entries)
{
    Entries.push_back(std::make_unique<TEntry>());
    return Entries.back().get();
}

// An index out of range is ignored. Erasing shifts the later entries down by one, so indexes taken
// before the call no longer fit.
template <class TEntry> void erase(std::vector<std::unique_ptr<TEntry>> &Entries, int Index)
{
    if (Index >= 0 && Index < int(Entries.size()))
        Entries.erase(Entries.begin() + Index);
}

} // namespace

// Contacts

TAnSQRVLContact::TAnSQRVLContact(TAndroidServerExt *AServer, TAnSQRVLContactStore *AStore)
    : TAnSQRVLItem(AServer), Store(AStore)
{
}

TAnSQRVLField *TAnSQRVLContact::AddPhone()
{
    return append(FPhones);
}

TAnSQRVLField *TAnSQRVLContact::AddInternetField()
{
    return append(FInternetFields);
}

TAnSQRVLAddressField *TAnSQRVLContact::AddAddress()
{
    return append(FAddresses);
}

TAnSQRVLField *TAnSQRVLContact::AddAdditionalField()
{
    return append(FAdditionalFields);
}

void TAnSQRVLContact::DeletePhone(int Index)
{
    erase(FPhones, Index);
}

void TAnSQRVLContact::DeleteInternetField(int Index)
{
    erase(FInternetFields, Index);
}

void TAnSQRVLContact::DeleteAddress(int Index)
{
    erase(FAddresses, Index);
}

void TAnSQRVLContact::DeleteAdditionalField(int Index)
{
    erase(FAdditionalFields, Index);
}

// Groups keep their members as decimal text, so the ID is converted once and taken out of each
// group. A group that held it is flagged as changed by RemoveContactID.
void TAnSQRVLContact::RemoveFromGroups()
{
    if (!Store)
        return;
    const QString id = QString::number(ID);
    for (int i = 0; i < Store->QRVLContGroupCount(); ++i)
        Store->GetQRVLContGroups(i)->RemoveContactID(id);
}

// Only flags the record; it stays in the store so that the deletion can still be sent. settle or
// dropUnsentDeletions removes it later.
void TAnSQRVLContact::Delete(bool NoSend)
{
    flagDelete();
    if (!NoSend && Store)
        Store->RequestSend();
}

void TAnSQRVLContact::Change(bool NoSend)
{
    // flagChange comes first in the condition so that the record is marked even when NoSend is
    // true. If it returns false, no send is requested.
    if (flagChange() && !NoSend && Store)
        Store->RequestSend();
}

// Element names here must match those readField understands. Lists go out in nested elements, the
// rest as direct children, and the shared item fields come last.
void TAnSQRVLContact::writeFields(TXMLNode *Root)
{
    AnSAddNumber(Root, "index", Index);
    AnSAddFilled(Root, "firstName", FirstName);
    AnSAddFilled(Root, "lastName", LastName);
    AnSAddFilled(Root, "middleName", MiddleName);
    AnSAddFilled(Root, "nickName", NickName);
    AnSAddFilled(Root, "company", Company);
    AnSAddFilled(Root, "notes", Notes);
    if (!Thumbnail.isEmpty())
        AnSAddText(Root, "thumbnail", BytesToBase64(Thumbnail));
    addEntries(Root, "phones", "phone", FPhones);
    addEntries(Root, "internetFields", "internetField", FInternetFields);
    if (!FAddresses.empty()) {
        TXMLNode *list = Root->AddElement(QStringLiteral("addresses"));
        for (const auto &address : FAddresses) {
            // An address with no part still names its group.
            TXMLNode *element = list->AddElement(QStringLiteral("address"));
            AnSAddNumber(element, "type", address->TypeID);
            AnSAddFilled(element, "street", address->Street);
            AnSAddFilled(element, "city", address->City);
            AnSAddFilled(element, "state", address->State);
            AnSAddFilled(element, "zip", address->Zip);
            AnSAddFilled(element, "country", address->Country);
        }
    }
    addEntries(Root, "additionalFields", "additionalField", FAdditionalFields);
    writeItemFields(Root);
}

void TAnSQRVLContact::resetFields()
{
    FPhones.clear();
    FInternetFields.clear();
    FAddresses.clear();
    FAdditionalFields.clear();
    // The open pointers refer to entries in the lists just cleared, so they must be dropped with
    // them or the next text would be written into freed memory.
    FOpenEntry = nullptr;
    FOpenAddress = nullptr;
    resetItemFields();
    FirstName.clear();
    LastName.clear();
    MiddleName.clear();
    NickName.clear();
    Company.clear();
    Notes.clear();
    Thumbnail.clear();
    // -1 is also what readField stores for an id it cannot read, so a record whose element had no
    // id looks the same as one with a bad id.
    ID = -1;
    Index = 0;
    LastChanged = 0;
}

// Works as a small state machine: the start of an entry or address adds it and remembers it as
// open, its child elements fill it, and its end closes it. With nothing open, a name belongs to
// the contact itself.
void TAnSQRVLContact::readField(const QString &Name, const QByteArray &Content, bool Start)
{
    const bool entry = Name == QLatin1String("phone") || Name == QLatin1String("internetField") ||
                       Name == QLatin1String("additionalField");
    // Content matters only at the end of an element, so a start does no more than open an entry.
    // The new entry is in its list at once, even if no child follows.
    if (Start) {
        if (Name == QLatin1String("phone"))
            FOpenEntry = AddPhone();
        else if (Name == QLatin1String("internetField"))
            FOpenEntry = AddInternetField();
        else if (Name == QLatin1String("additionalField"))
            FOpenEntry = AddAdditionalField();
        else if (Name == QLatin1String("address"))
            FOpenAddress = AddAddress();
        return;
    }
    // The closing name is tested before the open entry is filled. In the other order the entry
    // would stay open and swallow the contact's fields that follow it.
    if (entry) {
        FOpenEntry = nullptr;
        return;
    }
    if (Name == QLatin1String("address")) {
        FOpenAddress = nullptr;
        return;
    }
    if (FOpenEntry) {
        // An entry's own "type" and "id" never reach the contact's.
        if (Name == QLatin1String("type"))
            FOpenEntry->TypeID = AnSElementInt(Content, 0);
        else if (Name == QLatin1String("value"))
            FOpenEntry->Value = FromUtf8(Content);
        return;
    }
    // Works like the open entry above: child names that are not address parts are dropped here
    // instead of being taken for the contact's own.
    if (FOpenAddress) {
        if (Name == QLatin1String("type"))
            FOpenAddress->TypeID = AnSElementInt(Content, 0);
        else if (Name == QLatin1String("street"))
            FOpenAddress->Street = CrLfLines(FromUtf8(Content));
        else if (Name == QLatin1String("city"))
            FOpenAddress->City = FromUtf8(Content);
        else if (Name == QLatin1String("state"))
            FOpenAddress->State = FromUtf8(Content);
        else if (Name == QLatin1String("zip"))
            FOpenAddress->Zip = FromUtf8(Content);
        else if (Name == QLatin1String("country"))
            FOpenAddress->Country = FromUtf8(Content);
        return;
    }
    // The shared item fields get the first chance at a name, so a name they accept does not reach
    // the comparisons below.
    if (readItemField(Name, Content))
        return;
    if (Name == QLatin1String("id"))
        ID = AnSElementInt(Content, -1);
    else if (Name == QLatin1String("index"))
        Index = qint32(AnSElementInt(Content, 0));
    else if (Name == QLatin1String("firstName"))
        FirstName = FromUtf8(Content);
    else if (Name == QLatin1String("lastName"))
        LastName = FromUtf8(Content);
    else if (Name == QLatin1String("middleName"))
        MiddleName = FromUtf8(Content);
    else if (Name == QLatin1String("nickName"))
        NickName = FromUtf8(Content);
    else if (Name == QLatin1String("company"))
        Company = FromUtf8(Content);
    else if (Name == QLatin1String("notes"))
        Notes = CrLfLines(FromUtf8(Content));
    else if (Name == QLatin1String("thumbnail"))
        Thumbnail = QByteArray::fromBase64(Content);
    else if (Name == QLatin1String("lastChanged"))
        LastChanged = phoneTime(Content, true);
}

// Groups

TAnSQRVLContGroup::TAnSQRVLContGroup(TAndroidServerExt *AServer, TAnSQRVLContactStore *AStore)
    : TAnSQRVLBaseItem(AServer), Store(AStore)
{
}

// The comparison includes the order of ids. Setting an equal list leaves the Changed flag alone.
void TAnSQRVLContGroup::SetContactIDs(const QStringList &Ids)
{
    if (Ids == FContactIDs)
        return;
    FContactIDs = Ids;
    Changed = true;
}

// Flags the group only if the id was really a member, so removing a contact does not mark
// unrelated groups.
void TAnSQRVLContGroup::RemoveContactID(const QString &Id)
{
    if (FContactIDs.removeAll(Id) > 0)
        Changed = true;
}

// Finds the parent by searching the store, since groups refer to each other by ID and not by
// pointer. Null means a top-level group, a parent not in the store, or a group without a store.
TAnSQRVLContGroup *TAnSQRVLContGroup::Parent() const
{
    if (ParentID == 0 || !Store)
        return nullptr;
    // The decrement sits in the condition, so with three groups i takes 2, 1 and 0, and an empty
    // store skips the body.
    for (int i = Store->QRVLContGroupCount(); i-- > 0;)
        if (Store->GetQRVLContGroups(i)->ID == ParentID)
            return Store->GetQRVLContGroups(i);
    return nullptr;
}

int TAnSQRVLContGroup::Level() const
{
    return AnSAncestorCount(*this);
}

// Negative when A is nearer the top: levels 0 and 2 give -2. Groups of equal level compare as 0
// even if they are different groups, so this orders them but does not identify them.
int QRVLContGroupCompare(const TAnSQRVLContGroup &A, const TAnSQRVLContGroup &B)
{
    return A.Level() - B.Level();
}

void TAnSQRVLContGroup::Delete(bool NoSend)
{
    flagDelete();
    // A group with ID 0 is flagged like the others but does not trigger a send.
    if (!NoSend && ID != 0 && Store)
        Store->RequestSend();
}

void TAnSQRVLContGroup::Change(bool NoSend)
{
    if (flagChange() && !NoSend && Store)
        Store->RequestSend();
}

void TAnSQRVLContGroup::writeFields(TXMLNode *Root)
{
    AnSAddNumber(Root, "index", Index);
    AnSAddText(Root, "name", CleanXmlText(Title));
    AnSAddFilled(Root, "notes", Notes);
    // A top-level group has no parentId element. resetFields sets ParentID to 0, so reading a
    // group back without the element gives the same result.
    if (ParentID != 0)
        AnSAddNumber(Root, "parentId", ParentID);
    AnSAddText(Root, "contactIDs", FContactIDs.join(u','));
    if (!Thumbnail.isEmpty())
        AnSAddText(Root, "thumbnail", BytesToBase64(Thumbnail));
}

void TAnSQRVLContGroup::resetFields()
{
    ID = -1;
    Index = 0;
    Title.clear();
    Notes.clear();
    ParentID = 0;
    Thumbnail.clear();
    // The member list is cleared directly, not through SetContactIDs, which would flag the group
    // as changed.
    FContactIDs.clear();
    LastChanged = 0;
}

void TAnSQRVLContGroup::readField(const QString &Name, const QByteArray &Content, bool Start)
{
    // A group element has no nested entries to open, so starts are ignored and each value is taken
    // when its element ends.
    if (Start)
        return;
    if (Name == QLatin1String("id"))
        ID = AnSElementInt(Content, -1);
    else if (Name == QLatin1String("index"))
        Index = qint32(AnSElementInt(Content, 0));
    else if (Name == QLatin1String("name"))
        Title = FromUtf8(Content);
    else if (Name == QLatin1String("notes"))
        Notes = CrLfLines(FromUtf8(Content));
    else if (Name == QLatin1String("parentId"))
        ParentID = AnSElementInt(Content, 0);
    else if (Name == QLatin1String("thumbnail"))
        Thumbnail = QByteArray::fromBase64(Content);
    else if (Name == QLatin1String("contactIDs"))
        FContactIDs = commaList(Content);
    else if (Name == QLatin1String("lastChanged"))
        LastChanged = phoneTime(Content, true);
}

void TAnSQRVLContGroup::finishRead()
{
    // The members came with the app's version: nothing to send.
    Changed = false;
}

// Field types

TAnSQRVLContFieldType::TAnSQRVLContFieldType(TAndroidServerExt *AServer, TAnSQRVLContactStore *AStore)
    : TAnSFieldType(AServer), Store(AStore)
{
}

void TAnSQRVLContFieldType::Delete(bool NoSend)
{
    TAnSFieldType::Delete(NoSend);
    // Unlike contacts and groups, a field type does not ask whether the flag was newly set: a call
    // without NoSend requests a send whenever there is a store.
    if (!NoSend && Store)
        Store->RequestSend();
}

void TAnSQRVLContFieldType::Change(bool NoSend)
{
    TAnSFieldType::Change(NoSend);
    if (!NoSend && Store)
        Store->RequestSend();
}

// The store

TAnSQRVLContactStore::TAnSQRVLContactStore(TAndroidServerExt &AServer) : FServer(AServer)
{
}

TAnSQRVLContactStore::~TAnSQRVLContactStore() = default;

// Must run before the server can hand elements to this store. The handlers keep a plain pointer to
// it, so the store has to live as long as the server may call them.
void TAnSQRVLContactStore::Install()
{
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiQRVLContacts);
    kind.SetReader(QStringLiteral("contact"), [this](const QByteArray &Text) { ReadContact(Text); });
    kind.SetReader(QStringLiteral("group"), [this](const QByteArray &Text) { ReadGroup(Text); });
    kind.SetReader(QStringLiteral("type"), [this](const QByteArray &Text) { ReadFieldType(Text); });
    kind.SortReceived = [this] { SortGroups(); };
    kind.ClearReceived = [this] { Clear(); };
    kind.WriteIds = [](TXMLNode *Root, QStringList &Ids) { WriteIds(Root, Ids); };
    kind.SendChanges = [this](bool First) { SendQRVLContacts(First); };
}

// Looks in the index, not in the list. A contact whose ID was changed after it was added is not
// found under the new ID until Reindex has run.
TAnSQRVLContact *TAnSQRVLContactStore::FindQRVLContact(qint64 ID) const
{
    const auto found = FContactById.find(ID);
    return found == FContactById.end() ? nullptr : found->second;
}

void TAnSQRVLContactStore::Reindex()
{
    reindexContacts();
}

// The index holds plain pointers into FContacts, so it is rebuilt after contacts are destroyed.
// emplace does not replace an existing key: if two contacts share an ID, the first in the list is
// the one found.
void TAnSQRVLContactStore::reindexContacts()
{
    FContactById.clear();
    for (const auto &record : FContacts)
        FContactById.emplace(record->ID, record.get());
}

// The store keeps ownership, and the caller gets a pointer to fill in. Index is the place at the
// end of the list, so a fourth contact gets 3.
TAnSQRVLContact *TAnSQRVLContactStore::AddContact()
{
    auto record = std::make_unique<TAnSQRVLContact>(&FServer, this);
    record->Index = int(FContacts.size());
    TAnSQRVLContact *added = record.get();
    FContacts.push_back(std::move(record));
    FContactById.emplace(added->ID, added);
    return added;
}

TAnSQRVLContGroup *TAnSQRVLContactStore::AddGroup()
{
    auto record = std::make_unique<TAnSQRVLContGroup>(&FServer, this);
    record->Index = int(FGroups.size());
    FGroups.push_back(std::move(record));
    return FGroups.back().get();
}

TAnSQRVLContFieldType *TAnSQRVLContactStore::AddFieldType()
{
    FFieldTypes.push_back(std::make_unique<TAnSQRVLContFieldType>(&FServer, this));
    return FFieldTypes.back().get();
}

namespace {

template <class TRecord>
void removeRecord(std::vector<std::unique_ptr<TRecord>> &Records, const TRecord *Record)
{
    // Records are matched by address, not by ID, and the match is destroyed here. Pointers to it
    // held elsewhere must be gone or must not be used again.
    std::erase_if(Records, [Record](const auto &Item) { return Item.get() == Record; });
}

} // namespace

void TAnSQRVLContactStore::RemoveContact(TAnSQRVLContact *Record)
{
    removeRecord(FContacts, Record);
    // The index still holds the destroyed contact's address at this point, so it is rebuilt before
    // anyone can look it up.
    reindexContacts();
}

void TAnSQRVLContactStore::RemoveGroup(TAnSQRVLContGroup *Record)
{
    removeRecord(FGroups, Record);
}

void TAnSQRVLContactStore::RemoveFieldType(TAnSQRVLContFieldType *Record)
{
    removeRecord(FFieldTypes, Record);
}

void TAnSQRVLContactStore::Clear()
{
    // Pending operations refer to records, so they are cleared before the records are destroyed.
    FOps.Clear();
    FContacts.clear();
    FGroups.clear();
    FFieldTypes.clear();
    FContactById.clear();
}

void TAnSQRVLContactStore::SortGroups()
{
    // Levels first: each is a walk up the parents, not to be done for every comparison.
    AnSSortByLevel(FGroups, [](const TAnSQRVLContGroup &Group) { return Group.Level(); });
}

// Parses the element into a separate record and appends it only when that succeeded, so a broken
// element leaves the list as it was. Null tells the caller that nothing was added.
template <class TRecord>
TRecord *TAnSQRVLContactStore::readAside(std::vector<std::unique_ptr<TRecord>> &Records,
                                         const QByteArray &ElementText, const QString &What)
{
    auto record = AnSReadRecord<TRecord>(FServer, this, ElementText, What);
    if (!record)
        return nullptr;
    Records.push_back(std::move(record));
    return Records.back().get();
}

void TAnSQRVLContactStore::ReadGroup(const QByteArray &ElementText)
{
    readAside(FGroups, ElementText, QStringLiteral("Group"));
}

void TAnSQRVLContactStore::ReadFieldType(const QByteArray &ElementText)
{
    TAnSQRVLContFieldType *added = readAside(FFieldTypes, ElementText, QStringLiteral("Field type"));
    // The app keeps field-type ids in 32 bits: a larger one can name no field.
    if (added && added->ID > 0x7fffffff) {
        FServer.Log(QStringLiteral("Field type dropped: id out of range"));
        // readAside has just appended this record, so the last one is the one to drop. An id of
        // 2147483648 is the first to be refused.
        FFieldTypes.pop_back();
    }
}

void TAnSQRVLContactStore::ReadContact(const QByteArray &ElementText)
{
    // Read aside first: a broken element must not wipe the record it would have renewed.
    auto record = AnSReadRecord<TAnSQRVLContact>(FServer, this, ElementText, QStringLiteral("Contact"));
    if (!record)
        return;
    if (TAnSQRVLContact *existing = FindQRVLContact(record->ID)) {
        // An operation awaiting the app's status settles the record that replaces it.
        AnSMoveOps(FOps, existing, record.get());
        // Replaces the old contact at its place in the list, which ends the old record's life.
        // That is why its operations had to be moved first, while both records still existed.
        TAnSQRVLContact *renewed = AnSRenewInPlace(FContacts, existing, std::move(record));
        // The index still points at the old record and is overwritten by assignment; emplace would
        // keep the stale pointer because the key exists.
        FContactById[renewed->ID] = renewed;
        return;
    }
    TAnSQRVLContact *added = record.get();
    FContacts.push_back(std::move(record));
    FContactById.emplace(added->ID, added);
}

void TAnSQRVLContactStore::WriteIds(TXMLNode *Root, QStringList &Ids)
{
    AnSWriteIdRequest(Root, QStringLiteral("groups"), QStringLiteral("contacts"), QStringLiteral("contact"),
                      Ids);
}

void TAnSQRVLContactStore::RequestSend()
{
    FServer.Kind(TAndroidServerExt::kiQRVLContacts).RequestSend();
}

// Runs when the app's status for an operation arrives. While AnSSettleRecord returns false the
// record stays; when it returns true the record is removed from its list.
void TAnSQRVLContactStore::settle(TAnSQRVLBaseItem *Record, TKind Kind, const TAnSStatus &Status)
{
    if (!AnSSettleRecord(*Record, Status))
        return;
    // The operations have to be forgotten before the record is destroyed, or a later status could
    // reach a dead pointer.
    AnSForgetOps(FOps, Record);
    // The casts hold because addPage is called with the Kind that belongs to its list. A new list
    // needs its own Kind and a case here.
    switch (Kind) {
    case TKind::FieldType:
        RemoveFieldType(static_cast<TAnSQRVLContFieldType *>(Record));
        break;
    case TKind::Group:
        RemoveGroup(static_cast<TAnSQRVLContGroup *>(Record));
        break;
    case TKind::Contact:
        RemoveContact(static_cast<TAnSQRVLContact *>(Record));
        break;
    }
}

// Writes at most Room operations for the records that Take accepts and returns how many it wrote.
// Each is registered in FOps under its number, so the app's status leads back to the record and
// then to settle.
template <class TRecord, class TTake>
int TAnSQRVLContactStore::addPage(std::vector<std::unique_ptr<TRecord>> &Records, TXMLNode *Container,
                                  TKind Kind, int Room, TTake Take)
{
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiQRVLContacts);
    // A deleted contact's leaving the groups changes nothing in the walk.
    const auto write = [Container](TRecord &Record, qint64 Number) {
        // A contact about to be sent as deleted leaves its groups first. This flags those groups
        // as changed, and as groups are sent after contacts, the same exchange can carry their
        // shorter member lists.
        if constexpr (std::is_same_v<TRecord, TAnSQRVLContact>)
            if (Record.Deleted)
                Record.RemoveFromGroups();
        TXMLNode *element = AnSWriteOperation(Record, Container, Number);
        // A field type's id is unique only within its section, so a deletion has to name the
        // section as well.
        if constexpr (std::is_same_v<TRecord, TAnSQRVLContFieldType>)
            if (Record.Deleted)
                AnSAddNumber(element, "section", Record.Section);
    };
    const auto added = [this, &kind, Kind](TRecord &Record, qint64 Number) {
        // Kind is captured by value because the callback runs long after this function has
        // returned.
        FOps.Add(kind.Ops, Number, &Record,
                 [this, Kind](TAnSQRVLBaseItem *Settled, const TAnSStatus &Status) {
                     settle(Settled, Kind, Status);
                 });
    };
    return AnSAddOperations(FServer.OpNum, Records, Room, Take, write, added);
}

namespace {

// Destroys the matching records, so after using it on the contacts the caller has to rebuild the
// index.
template <class TRecord> void dropUnsentDeletions(std::vector<std::unique_ptr<TRecord>> &Records)
{
    std::erase_if(Records, [](const auto &Record) { return Record->Deleted && !Record->OnPhone; });
}

const auto everyRecord = [](const auto &) { return true; };

} // namespace

// Builds and sends one page of one sort of record per call: field types while there are some, then
// contacts, then groups. The order matters because contacts refer to field types by id and groups
// list contacts by id. First marks the start of a new exchange.
void TAnSQRVLContactStore::SendQRVLContacts(bool First)
{
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiQRVLContacts);
    AnSBeginChanges(FServer, kind, FOps, First);
    // A deletion of what never reached the app needs no operation, and counts for nothing.
    dropUnsentDeletions(FFieldTypes);
    dropUnsentDeletions(FContacts);
    dropUnsentDeletions(FGroups);
    reindexContacts();
    // Retry flags and progress counters are reset only at the start. Doing so for later pages
    // would set the progress back to zero in the middle of an exchange.
    if (First) {
        AnSRetryAll(FFieldTypes, FContacts, FGroups);
        QRVLContactsDone = 0;
        // Counted after unsent deletions were dropped, so the total does not include contacts that
        // will not go out.
        QRVLContactsTotal = AnSCountChanges(FContacts);
    }
    TXMLDocument document;
    AnSStartCommand(document, kind.ReplyType);
    TXMLNode *root = document.GetDocumentElement();
    TXMLNode *types = root->AddElement(QStringLiteral("types"));
    // Fields without a parent first: a part goes out after the head it refers to.
    const auto noParent = [](const TAnSQRVLContFieldType &R) { return R.ParentID == -1; };
    const auto withParent = [](const TAnSQRVLContFieldType &R) { return R.ParentID != -1; };
    int n = addPage(FFieldTypes, types, TKind::FieldType, TAndroidServer::PageSize, noParent);
    // Parts may use only the room that is left. If a page held 100 operations and 30 went to
    // fields without a parent, 70 would remain; a full page skips this step and leaves the parts
    // for a later call.
    if (n < TAndroidServer::PageSize)
        n += addPage(FFieldTypes, types, TKind::FieldType, TAndroidServer::PageSize - n, withParent);
    // No field type was waiting, so the empty container is taken out again and the page is used
    // for contacts. A page with even one field type goes out without contacts.
    if (n == 0) {
        root->GetChildNodes()->RemoveNamed(QStringLiteral("types"));
        TXMLNode *contacts = root->AddElement(QStringLiteral("contacts"));
        n = addPage(FContacts, contacts, TKind::Contact, TAndroidServer::PageSize, everyRecord);
        QRVLContactsDone += n;
        // Comes before sending, so a stop requested here leaves the page just built unsent.
        if (AnSPageStopped(OnQRVLContactsSendProgress, QRVLContactsDone, QRVLContactsTotal, kind.Ops))
            return;
        // Groups get their turn only when no contact is left to send. By then the contacts written
        // as deleted have already been taken out of the member lists.
        if (n == 0) {
            root->GetChildNodes()->RemoveNamed(QStringLiteral("contacts"));
            TXMLNode *groups = root->AddElement(QStringLiteral("groups"));
            n = addPage(FGroups, groups, TKind::Group, TAndroidServer::PageSize, everyRecord);
        }
    }
    // n can be 0 here when nothing of the three sorts was waiting; the count is passed on so that
    // AnSSendPage can tell an empty page from a filled one.
    AnSSendPage(FServer, document, n);
}
