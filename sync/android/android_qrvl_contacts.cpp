#include "sync/android/android_qrvl_contacts.h"

#include "app/core/exception.h"
#include "app/utils/internet.h"
#include "sync/android/android_encoding.h"
#include "sync/android/android_server_ext.h"

#include <algorithm>
#include <unordered_set>

namespace {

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
    ids.removeAll(QString());
    return ids;
}

template <class TEntry> TEntry *append(std::vector<std::unique_ptr<TEntry>> &Entries)
{
    Entries.push_back(std::make_unique<TEntry>());
    return Entries.back().get();
}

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

void TAnSQRVLContact::RemoveFromGroups()
{
    if (!Store)
        return;
    const QString id = QString::number(ID);
    for (int i = 0; i < Store->QRVLContGroupCount(); ++i)
        Store->GetQRVLContGroups(i)->RemoveContactID(id);
}

void TAnSQRVLContact::Delete(bool NoSend)
{
    flagDelete();
    if (!NoSend && Store)
        Store->RequestSend();
}

void TAnSQRVLContact::Change(bool NoSend)
{
    if (flagChange() && !NoSend && Store)
        Store->RequestSend();
}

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
    ID = -1;
    Index = 0;
    LastChanged = 0;
}

void TAnSQRVLContact::readField(const QString &Name, const QByteArray &Content, bool Start)
{
    const bool entry = Name == QLatin1String("phone") || Name == QLatin1String("internetField") ||
                       Name == QLatin1String("additionalField");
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

void TAnSQRVLContGroup::SetContactIDs(const QStringList &Ids)
{
    if (Ids == FContactIDs)
        return;
    FContactIDs = Ids;
    Changed = true;
}

void TAnSQRVLContGroup::RemoveContactID(const QString &Id)
{
    if (FContactIDs.removeAll(Id) > 0)
        Changed = true;
}

TAnSQRVLContGroup *TAnSQRVLContGroup::Parent() const
{
    if (ParentID == 0 || !Store)
        return nullptr;
    for (int i = Store->QRVLContGroupCount(); i-- > 0;)
        if (Store->GetQRVLContGroups(i)->ID == ParentID)
            return Store->GetQRVLContGroups(i);
    return nullptr;
}

int TAnSQRVLContGroup::Level() const
{
    std::unordered_set<const TAnSQRVLContGroup *> passed{this};
    int level = 0;
    for (const TAnSQRVLContGroup *parent = Parent(); parent; parent = parent->Parent()) {
        if (!passed.insert(parent).second)
            break;
        ++level;
    }
    return level;
}

int QRVLContGroupCompare(const TAnSQRVLContGroup &A, const TAnSQRVLContGroup &B)
{
    return A.Level() - B.Level();
}

void TAnSQRVLContGroup::Delete(bool NoSend)
{
    flagDelete();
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
    FContactIDs.clear();
    LastChanged = 0;
}

void TAnSQRVLContGroup::readField(const QString &Name, const QByteArray &Content, bool Start)
{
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

// One operation of a page, settled by the app's status.
struct TAnSQRVLContactStore::TPendingOp : TAnSOutgoing
{
    TAnSQRVLContactStore *Store = nullptr;
    TAnSQRVLBaseItem *Record = nullptr;
    TKind Kind = TKind::Contact;
    QString Container() const override
    {
        switch (Kind) {
        case TKind::FieldType:
            return QStringLiteral("types");
        case TKind::Group:
            return QStringLiteral("groups");
        default:
            return QStringLiteral("contacts");
        }
    }
    QString ElementName() const override { return Record ? Record->RootName() : QString(); }
    int Operation() const override { return !Record ? 0 : Record->Deleted ? 2 : Record->OnPhone ? 1 : 0; }
    void Write(TXMLNode *) const override {}
    bool Settle(const TAnSStatus &Status) override
    {
        if (Record)
            Store->settle(Record, Kind, Status);
        return true;
    }
};

TAnSQRVLContactStore::TAnSQRVLContactStore(TAndroidServerExt &AServer) : FServer(AServer)
{
}

TAnSQRVLContactStore::~TAnSQRVLContactStore() = default;

void TAnSQRVLContactStore::Install()
{
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiQRVLContacts);
    kind.Readers[QStringLiteral("contact")].Read = [this](const QByteArray &Text) {
        ReadContact(Text);
        return QString();
    };
    kind.Readers[QStringLiteral("group")].Read = [this](const QByteArray &Text) {
        ReadGroup(Text);
        return QString();
    };
    kind.Readers[QStringLiteral("type")].Read = [this](const QByteArray &Text) {
        ReadFieldType(Text);
        return QString();
    };
    kind.SortReceived = [this] { SortGroups(); };
    kind.ClearReceived = [this] { Clear(); };
    kind.WriteIds = [](TXMLNode *Root, QStringList &Ids) { WriteIds(Root, Ids); };
    kind.SendChanges = [this](bool First) { SendQRVLContacts(First); };
}

TAnSQRVLContact *TAnSQRVLContactStore::FindQRVLContact(qint64 ID) const
{
    const auto found = FContactById.find(ID);
    return found == FContactById.end() ? nullptr : found->second;
}

void TAnSQRVLContactStore::Reindex()
{
    reindexContacts();
}

void TAnSQRVLContactStore::reindexContacts()
{
    FContactById.clear();
    for (const auto &record : FContacts)
        FContactById.emplace(record->ID, record.get());
}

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
    std::erase_if(Records, [Record](const auto &Item) { return Item.get() == Record; });
}

} // namespace

void TAnSQRVLContactStore::RemoveContact(TAnSQRVLContact *Record)
{
    removeRecord(FContacts, Record);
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
    FOps.clear();
    FContacts.clear();
    FGroups.clear();
    FFieldTypes.clear();
    FContactById.clear();
}

void TAnSQRVLContactStore::SortGroups()
{
    // Levels first: each is a walk up the parents, not to be done for every comparison.
    std::unordered_map<const TAnSQRVLContGroup *, int> levels;
    for (const auto &group : FGroups)
        levels.emplace(group.get(), group->Level());
    std::stable_sort(FGroups.begin(), FGroups.end(),
                     [&levels](const auto &A, const auto &B) { return levels[A.get()] < levels[B.get()]; });
}

template <class TRecord>
TRecord *TAnSQRVLContactStore::readAside(std::vector<std::unique_ptr<TRecord>> &Records,
                                         const QByteArray &ElementText, const char *What)
{
    auto record = std::make_unique<TRecord>(&FServer, this);
    try {
        record->SetXML(ElementText);
    } catch (const std::exception &e) {
        FServer.Log(QStringLiteral("%1 dropped: %2").arg(QLatin1String(What), QString::fromUtf8(e.what())));
        return nullptr;
    }
    if (record->ID < 0) {
        FServer.Log(QStringLiteral("%1 dropped: no id").arg(QLatin1String(What)));
        return nullptr;
    }
    record->FromList = FServer.WholeList;
    Records.push_back(std::move(record));
    return Records.back().get();
}

void TAnSQRVLContactStore::ReadGroup(const QByteArray &ElementText)
{
    readAside(FGroups, ElementText, "Group");
}

void TAnSQRVLContactStore::ReadFieldType(const QByteArray &ElementText)
{
    TAnSQRVLContFieldType *added = readAside(FFieldTypes, ElementText, "Field type");
    // The app keeps field-type ids in 32 bits: a larger one can name no field.
    if (added && added->ID > 0x7fffffff) {
        FServer.Log(QStringLiteral("Field type dropped: id out of range"));
        FFieldTypes.pop_back();
    }
}

void TAnSQRVLContactStore::ReadContact(const QByteArray &ElementText)
{
    // Read aside first: a broken element must not wipe the record it would have renewed.
    std::vector<std::unique_ptr<TAnSQRVLContact>> aside;
    if (!readAside(aside, ElementText, "Contact"))
        return;
    std::unique_ptr<TAnSQRVLContact> record = std::move(aside.back());
    TAnSQRVLContact *existing = FindQRVLContact(record->ID);
    if (existing) {
        record->Changed = existing->Changed;
        record->Deleted = existing->Deleted;
        record->ReplyCode = existing->ReplyCode;
        // An operation awaiting the app's status settles the record that replaces it.
        for (auto &op : FOps)
            if (op->Record == existing)
                op->Record = record.get();
        for (auto &slot : FContacts)
            if (slot.get() == existing) {
                slot = std::move(record);
                FContactById[slot->ID] = slot.get();
                break;
            }
        return;
    }
    TAnSQRVLContact *added = record.get();
    FContacts.push_back(std::move(record));
    FContactById.emplace(added->ID, added);
}

void TAnSQRVLContactStore::WriteIds(TXMLNode *Root, QStringList &Ids)
{
    Root->AddElement(QStringLiteral("groups"));
    TXMLNode *contacts = Root->AddElement(QStringLiteral("contacts"));
    for (int n = 0; n < TAndroidServer::PageSize && !Ids.isEmpty(); ++n)
        contacts->AddElement(QStringLiteral("contact"))
            ->AddElement(QStringLiteral("id"))
            ->WriteText(Ids.takeFirst());
}

void TAnSQRVLContactStore::RequestSend()
{
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiQRVLContacts);
    if (kind.SendChanges)
        kind.SendChanges(false);
}

void TAnSQRVLContactStore::settle(TAnSQRVLBaseItem *Record, TKind Kind, const TAnSStatus &Status)
{
    if (Status.Code != 0) {
        Record->ReplyCode = qint32(Status.Code);
        return;
    }
    Record->OnPhone = true;
    Record->Changed = false;
    Record->ReplyCode = 0;
    if (!Record->Deleted)
        return;
    for (auto &op : FOps)
        if (op->Record == Record)
            op->Record = nullptr;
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

template <class TRecord>
int TAnSQRVLContactStore::addPage(std::vector<std::unique_ptr<TRecord>> &Records, TXMLNode *Container,
                                  TKind Kind, int Room, const std::function<bool(const TRecord &)> &Take)
{
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiQRVLContacts);
    int n = 0;
    // Pointers first: a deleted contact's leaving the groups changes nothing in this list.
    std::vector<TRecord *> records;
    records.reserve(Records.size());
    for (const auto &record : Records)
        records.push_back(record.get());
    for (TRecord *record : records) {
        if (n >= Room)
            break;
        if (!Take(*record) || record->ReplyCode != 0 || !(record->Deleted || record->Changed))
            continue;
        const qint64 number = ++FServer.OpNum;
        TXMLNode *element = Container->AddElement(record->RootName());
        if (record->Deleted) {
            if constexpr (std::is_same_v<TRecord, TAnSQRVLContact>)
                record->RemoveFromGroups();
            AnSAddNumber(element, "opNum", number);
            AnSAddNumber(element, "operation", 2);
            AnSAddNumber(element, "id", record->ID);
            if constexpr (std::is_same_v<TRecord, TAnSQRVLContFieldType>)
                AnSAddNumber(element, "section", record->Section);
        } else {
            record->WriteElements(element, record->OnPhone ? 1 : 0, number);
        }
        auto op = std::make_unique<TPendingOp>();
        op->Store = this;
        op->Record = record;
        op->Kind = Kind;
        kind.Ops.Pending[number] = op.get();
        FOps.push_back(std::move(op));
        ++n;
    }
    return n;
}

namespace {

template <class TRecord> void dropUnsentDeletions(std::vector<std::unique_ptr<TRecord>> &Records)
{
    std::erase_if(Records, [](const auto &Record) { return Record->Deleted && !Record->OnPhone; });
}

} // namespace

void TAnSQRVLContactStore::SendQRVLContacts(bool First)
{
    if (!FServer.IsClientConnected())
        throw Exception(QStringLiteral("No client connected"));
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiQRVLContacts);
    kind.Ops.Pending.clear();
    // A deletion of what never reached the app needs no operation, and counts for nothing.
    dropUnsentDeletions(FFieldTypes);
    dropUnsentDeletions(FContacts);
    dropUnsentDeletions(FGroups);
    reindexContacts();
    if (First) {
        FOps.clear();
        for (const auto &record : FFieldTypes)
            record->ReplyCode = 0;
        for (const auto &record : FContacts)
            record->ReplyCode = 0;
        for (const auto &record : FGroups)
            record->ReplyCode = 0;
        QRVLContactsDone = 0;
        QRVLContactsTotal = int(std::count_if(FContacts.begin(), FContacts.end(), [](const auto &Record) {
            return Record->Deleted || Record->Changed;
        }));
    }
    TXMLDocument document;
    document.IndentString = QStringLiteral("  ");
    document.SetText(AnSCommandTemplate(kind.ReplyType, 0));
    document.SetActive(true);
    TXMLNode *root = document.GetDocumentElement();
    TXMLNode *types = root->AddElement(QStringLiteral("types"));
    // Fields without a parent first: a part goes out after the head it refers to.
    const std::function<bool(const TAnSQRVLContFieldType &)> noParent = [](const auto &R) {
        return R.ParentID == -1;
    };
    const std::function<bool(const TAnSQRVLContFieldType &)> withParent = [](const auto &R) {
        return R.ParentID != -1;
    };
    int n = addPage(FFieldTypes, types, TKind::FieldType, TAndroidServer::PageSize, noParent);
    if (n < TAndroidServer::PageSize)
        n += addPage(FFieldTypes, types, TKind::FieldType, TAndroidServer::PageSize - n, withParent);
    if (n == 0) {
        root->GetChildNodes()->RemoveNamed(QStringLiteral("types"));
        TXMLNode *contacts = root->AddElement(QStringLiteral("contacts"));
        const std::function<bool(const TAnSQRVLContact &)> all = [](const auto &) { return true; };
        n = addPage(FContacts, contacts, TKind::Contact, TAndroidServer::PageSize, all);
        QRVLContactsDone += n;
        bool stop = false;
        if (OnQRVLContactsSendProgress)
            OnQRVLContactsSendProgress(QRVLContactsDone, QRVLContactsTotal, stop);
        if (stop) {
            kind.Ops.Pending.clear();
            return;
        }
        if (n == 0) {
            root->GetChildNodes()->RemoveNamed(QStringLiteral("contacts"));
            TXMLNode *groups = root->AddElement(QStringLiteral("groups"));
            const std::function<bool(const TAnSQRVLContGroup &)> allGroups = [](const auto &) {
                return true;
            };
            n = addPage(FGroups, groups, TKind::Group, TAndroidServer::PageSize, allGroups);
        }
    }
    if (n == 0)
        return;
    FServer.SendText(document.GetXML());
    FServer.WaitForPageReplies();
}
