#include "sync/android/android_passwords.h"

#include "app/core/exception.h"
#include "sync/android/android_encoding.h"
#include "sync/android/android_server_ext.h"
#include "sync/iphone/iphone_scramble.h"

#include <algorithm>
#include <type_traits>
#include <unordered_set>

namespace {

bool blank(const QString &Text)
{
    return TrimRaw(ToUtf8(Text)).isEmpty();
}

} // namespace

QString MaskFieldText(const QString &Key, const QString &Text)
{
    return ScrambleField(Key, Text);
}

QString UnmaskFieldText(const QString &Key, const QString &HexText)
{
    return DescrambleField(Key, FromUtf8(TrimRaw(ToUtf8(HexText))));
}

// Field types

TAnSPassFieldType::TAnSPassFieldType(TAndroidServerExt *AServer, TAnSPasswordStore *AStore)
    : TAnSFieldType(AServer), Store(AStore)
{
}

void TAnSPassFieldType::Delete(bool NoSend)
{
    TAnSFieldType::Delete(NoSend);
    if (!NoSend && Store)
        Store->RequestSend();
}

void TAnSPassFieldType::Change(bool NoSend)
{
    if (Deleted)
        return;
    TAnSFieldType::Change(NoSend);
    if (!NoSend && Store)
        Store->RequestSend();
}

// Groups

TAnSPassGroup::TAnSPassGroup(TAndroidServerExt *AServer, TAnSPasswordStore *AStore)
    : TAnSQRVLBaseItem(AServer), Store(AStore)
{
}

void TAnSPassGroup::SetPasswordIDs(const QStringList &Ids)
{
    FPasswordIDs = Ids;
    Changed = true;
}

bool TAnSPassGroup::RemovePasswordID(const QString &Id)
{
    if (FPasswordIDs.removeAll(Id) == 0)
        return false;
    Changed = true;
    return true;
}

TAnSPassGroup *TAnSPassGroup::Parent() const
{
    if (ParentID == 0 || !Store)
        return nullptr;
    for (int i = Store->PassGroupCount(); i-- > 0;)
        if (Store->GetPassGroup(i)->ID == ParentID)
            return Store->GetPassGroup(i);
    return nullptr;
}

int TAnSPassGroup::Level() const
{
    std::unordered_set<const TAnSPassGroup *> seen{this};
    int level = 0;
    for (const TAnSPassGroup *group = Parent(); group; group = group->Parent()) {
        if (!seen.insert(group).second)
            break;
        ++level;
    }
    return level;
}

void TAnSPassGroup::Delete(bool NoSend)
{
    flagDelete();
    if (!NoSend && Store)
        Store->RequestSend();
}

void TAnSPassGroup::Change(bool NoSend)
{
    if (flagChange() && !NoSend && Store)
        Store->RequestSend();
}

void TAnSPassGroup::writeFields(TXMLNode *Root)
{
    AnSAddNumber(Root, "index", Index);
    AnSAddText(Root, "name", CleanXmlText(Title));
    if (ParentID != 0)
        AnSAddNumber(Root, "parentId", ParentID);
    AnSAddText(Root, "passwordIDs", FPasswordIDs.join(u','));
}

void TAnSPassGroup::resetFields()
{
    ID = -1;
    Index = 0;
    Title.clear();
    ParentID = 0;
    FPasswordIDs.clear();
    LastChanged = 0;
}

void TAnSPassGroup::readField(const QString &Name, const QByteArray &Content, bool Start)
{
    if (Start || readIdAndIndex(Name, Content))
        return;
    if (Name == QLatin1String("name"))
        Title = FromUtf8(Content);
    else if (Name == QLatin1String("passwordIDs"))
        FPasswordIDs = AnSCommaList(Content);
    else if (Name == QLatin1String("parentId"))
        ParentID = AnSElementInt(Content, 0);
    else if (Name == QLatin1String("lastModified"))
        LastChanged = phoneTime(Content, false);
}

// Entries

TAnSPassword::TAnSPassword(TAndroidServerExt *AServer, TAnSPasswordStore *AStore)
    : TAnSQRVLItem(AServer), Store(AStore)
{
}

TAnSQRVLField &TAnSPassword::AddAdditionalField()
{
    AdditionalFields.emplace_back();
    return AdditionalFields.back();
}

void TAnSPassword::DeleteAdditionalField(int Index)
{
    AdditionalFields.erase(AdditionalFields.begin() + Index);
}

void TAnSPassword::RemoveFromGroups()
{
    if (!Store)
        return;
    const QString id = QString::number(ID);
    for (int i = 0; i < Store->PassGroupCount(); ++i)
        Store->GetPassGroup(i)->RemovePasswordID(id);
}

void TAnSPassword::TakeContent(const TAnSPassword &Source)
{
    ID = Source.ID;
    Index = Source.Index;
    OnPhone = Source.OnPhone;
    FromList = Source.FromList;
    LastChanged = Source.LastChanged;
    Title = Source.Title;
    Notes = Source.Notes;
    Password = Source.Password;
    URL = Source.URL;
    UserName = Source.UserName;
    AdditionalFields = Source.AdditionalFields;
    AttachmentIDs = Source.AttachmentIDs;
    Tags = Source.Tags;
}

void TAnSPassword::Delete(bool NoSend)
{
    flagDelete();
    if (!NoSend && Store)
        Store->RequestSend();
}

void TAnSPassword::Change(bool NoSend)
{
    if (flagChange() && !NoSend && Store)
        Store->RequestSend();
}

QString TAnSPassword::masterPassword() const
{
    return Server ? Server->MasterPassword : QString();
}

void TAnSPassword::writeFields(TXMLNode *Root)
{
    AnSAddNumber(Root, "index", Index);
    AnSAddText(Root, "title", CleanXmlText(Title));
    const QString key = masterPassword();
    // Tested trimmed, sent as it is.
    const auto masked = [&](const char *Name, const QString &Value) {
        if (!blank(Value))
            AnSAddText(Root, Name, MaskFieldText(key, Value));
    };
    masked("username", UserName);
    masked("password", Password);
    masked("url", URL);
    masked("notes", Notes);
    if (!AdditionalFields.empty()) {
        TXMLNode *fields = Root->AddElement(QStringLiteral("additionalFields"));
        for (const TAnSQRVLField &field : AdditionalFields) {
            TXMLNode *element = fields->AddElement(QStringLiteral("additionalField"));
            AnSAddNumber(element, "type", field.TypeID);
            AnSAddText(element, "value", CleanXmlText(field.Value));
        }
    }
    writeItemFields(Root);
}

void TAnSPassword::resetFields()
{
    ID = -1;
    Index = 0;
    Title.clear();
    UserName.clear();
    Password.clear();
    URL.clear();
    Notes.clear();
    AdditionalFields.clear();
    resetItemFields();
    LastChanged = 0;
    FCurrentField = -1;
}

void TAnSPassword::readField(const QString &Name, const QByteArray &Content, bool Start)
{
    if (Name == QLatin1String("additionalField")) {
        if (Start) {
            AdditionalFields.emplace_back();
            FCurrentField = int(AdditionalFields.size()) - 1;
        } else {
            FCurrentField = -1;
        }
        return;
    }
    if (Start)
        return;
    if (FCurrentField >= 0) {
        TAnSQRVLField &field = AdditionalFields[size_t(FCurrentField)];
        if (Name == QLatin1String("type"))
            field.TypeID = AnSElementInt(Content, 0);
        else if (Name == QLatin1String("value"))
            field.Value = FromUtf8(Content);
        return;
    }
    if (readIdAndIndex(Name, Content) || readItemField(Name, Content))
        return;
    const auto unmasked = [&] { return UnmaskFieldText(masterPassword(), FromUtf8(Content)); };
    if (Name == QLatin1String("title"))
        Title = FromUtf8(TrimRaw(Content));
    else if (Name == QLatin1String("username"))
        UserName = unmasked();
    else if (Name == QLatin1String("password"))
        Password = unmasked();
    else if (Name == QLatin1String("url"))
        URL = unmasked();
    else if (Name == QLatin1String("notes"))
        Notes = CrLfLines(unmasked());
    else if (Name == QLatin1String("lastModified"))
        LastChanged = phoneTime(Content, false);
}

// The store

TAnSPasswordStore::TAnSPasswordStore(TAndroidServerExt &AServer) : FServer(AServer)
{
}

TAnSPasswordStore::~TAnSPasswordStore() = default;

void TAnSPasswordStore::Install()
{
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiPasswords);
    kind.SetReader(QStringLiteral("type"), [this](const QByteArray &Text) { ReadFieldType(Text); });
    kind.SetReader(QStringLiteral("group"), [this](const QByteArray &Text) { ReadGroup(Text); });
    kind.SetReader(QStringLiteral("password"), [this](const QByteArray &Text) { ReadPassword(Text); });
    kind.SortReceived = [this] { SortGroups(); };
    kind.ClearReceived = [this] { Clear(); };
    kind.WriteIds = [](TXMLNode *Root, QStringList &Ids) { WriteIds(Root, Ids); };
    kind.SendChanges = [this](bool First) { SendPasswords(First); };
}

TAnSPassword *TAnSPasswordStore::FindPassword(qint64 ID) const
{
    auto found = FPasswordById.find(ID);
    if (found != FPasswordById.end() && found->second->ID != ID) {
        indexPasswords();
        found = FPasswordById.find(ID);
    }
    return found == FPasswordById.end() ? nullptr : found->second;
}

void TAnSPasswordStore::indexPasswords() const
{
    FPasswordById.clear();
    for (const auto &record : FPasswords)
        FPasswordById.emplace(record->ID, record.get());
}

TAnSPassFieldType *TAnSPasswordStore::AddFieldType()
{
    FFieldTypes.push_back(std::make_unique<TAnSPassFieldType>(&FServer, this));
    return FFieldTypes.back().get();
}

TAnSPassGroup *TAnSPasswordStore::AddGroup()
{
    auto record = std::make_unique<TAnSPassGroup>(&FServer, this);
    record->Index = int(FGroups.size());
    FGroups.push_back(std::move(record));
    return FGroups.back().get();
}

TAnSPassword *TAnSPasswordStore::AddPassword()
{
    auto record = std::make_unique<TAnSPassword>(&FServer, this);
    record->Index = int(FPasswords.size());
    FPasswords.push_back(std::move(record));
    FPasswordById.emplace(FPasswords.back()->ID, FPasswords.back().get());
    return FPasswords.back().get();
}

void TAnSPasswordStore::Clear()
{
    FOps.Clear();
    FPasswords.clear();
    FPasswordById.clear();
    FGroups.clear();
    FFieldTypes.clear();
}

namespace {

// Reads a record aside; null (with a log line) when it is no readable record.
template <class TRecord>
std::unique_ptr<TRecord> readRecord(TAndroidServerExt &Server, TAnSPasswordStore *Store,
                                    const QByteArray &Text, const char *What)
{
    auto record = std::make_unique<TRecord>(&Server, Store);
    try {
        record->SetXML(Text);
    } catch (const std::exception &e) {
        Server.Log(QStringLiteral("%1 dropped: %2").arg(QLatin1String(What), QString::fromUtf8(e.what())));
        return nullptr;
    }
    if (record->ID < 0) {
        Server.Log(QStringLiteral("%1 dropped: no id").arg(QLatin1String(What)));
        return nullptr;
    }
    record->FromList = Server.WholeList;
    return record;
}

} // namespace

void TAnSPasswordStore::ReadFieldType(const QByteArray &ElementText)
{
    if (auto record = readRecord<TAnSPassFieldType>(FServer, this, ElementText, "Password field type"))
        FFieldTypes.push_back(std::move(record));
}

void TAnSPasswordStore::ReadGroup(const QByteArray &ElementText)
{
    if (auto record = readRecord<TAnSPassGroup>(FServer, this, ElementText, "Password group"))
        FGroups.push_back(std::move(record));
}

void TAnSPasswordStore::ReadPassword(const QByteArray &ElementText)
{
    if (!FServer.PasswordChecked) {
        FServer.Log(QStringLiteral("Password entry dropped: the master password is not checked"));
        return;
    }
    auto record = readRecord<TAnSPassword>(FServer, this, ElementText, "Password entry");
    if (!record)
        return;
    if (TAnSPassword *existing = FindPassword(record->ID)) {
        existing->TakeContent(*record);
        return;
    }
    FPasswords.push_back(std::move(record));
    FPasswordById.emplace(FPasswords.back()->ID, FPasswords.back().get());
}

void TAnSPasswordStore::SortGroups()
{
    std::vector<std::pair<int, TAnSPassGroup *>> levels;
    levels.reserve(FGroups.size());
    for (const auto &group : FGroups)
        levels.emplace_back(group->Level(), group.get());
    std::vector<std::unique_ptr<TAnSPassGroup>> sorted;
    sorted.reserve(FGroups.size());
    std::stable_sort(levels.begin(), levels.end(),
                     [](const auto &A, const auto &B) { return A.first < B.first; });
    for (const auto &[level, group] : levels)
        for (auto &slot : FGroups)
            if (slot.get() == group) {
                sorted.push_back(std::move(slot));
                break;
            }
    FGroups = std::move(sorted);
}

void TAnSPasswordStore::WriteIds(TXMLNode *Root, QStringList &Ids)
{
    AnSWriteIdRequest(Root, QStringLiteral("groups"), QStringLiteral("passwords"), QStringLiteral("password"),
                      Ids);
}

void TAnSPasswordStore::remove(TAnSQRVLBaseItem *Record)
{
    FOps.Forget(Record);
    const auto drop = [Record](auto &Records) {
        std::erase_if(Records, [Record](const auto &Item) { return Item.get() == Record; });
    };
    drop(FFieldTypes);
    drop(FGroups);
    drop(FPasswords);
    indexPasswords();
}

void TAnSPasswordStore::settle(TAnSQRVLBaseItem *Record, const TAnSStatus &Status)
{
    if (AnSSettleRecord(*Record, Status))
        remove(Record);
}

template <class TRecord>
int TAnSPasswordStore::addPage(std::vector<std::unique_ptr<TRecord>> &Records, TXMLNode *Container,
                               const QString &Element)
{
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiPasswords);
    const auto before = [](TRecord &Record) {
        // The groups that held a deleted entry go out without it in a later page.
        if constexpr (std::is_same_v<TRecord, TAnSPassword>)
            if (Record.Deleted)
                Record.RemoveFromGroups();
    };
    const auto added = [this, &kind](TRecord &Record, qint64 Number) {
        FOps.Add(kind.Ops, Number, &Record,
                 [this](TAnSQRVLBaseItem *Settled, const TAnSStatus &Status) { settle(Settled, Status); });
    };
    return AnSAddChanges(FServer.OpNum, Records, Container, Element, TAndroidServer::PageSize, before, added);
}

void TAnSPasswordStore::SendPasswords(bool First)
{
    if (!FServer.IsClientConnected())
        throw Exception(QStringLiteral("No client connected"));
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiPasswords);
    kind.Ops.Pending.clear();
    if (First) {
        FOps.Clear();
        // A new cycle tries every record again, those of the kinds a first page does not reach too.
        const auto retry = [](auto &Records) {
            for (const auto &record : Records)
                record->ReplyCode = 0;
        };
        retry(FFieldTypes);
        retry(FGroups);
        retry(FPasswords);
        PasswordsDone = 0;
        PasswordsTotal = int(std::count_if(FPasswords.begin(), FPasswords.end(), [](const auto &Record) {
            return Record->Deleted || Record->Changed;
        }));
    }
    TXMLDocument document;
    AnSStartCommand(document, kind.ReplyType);
    TXMLNode *root = document.GetDocumentElement();
    int n = addPage(FFieldTypes, root->AddElement(QStringLiteral("types")), QStringLiteral("type"));
    if (n == 0) {
        root->GetChildNodes()->RemoveNamed(QStringLiteral("types"));
        n = addPage(FGroups, root->AddElement(QStringLiteral("groups")), QStringLiteral("group"));
    }
    if (n == 0) {
        root->GetChildNodes()->RemoveNamed(QStringLiteral("groups"));
        try {
            n = addPage(FPasswords, root->AddElement(QStringLiteral("passwords")),
                        QStringLiteral("password"));
        } catch (...) {
            // Without the master password nothing of the page may go: the app would keep garbage.
            kind.Ops.Pending.clear();
            throw;
        }
        PasswordsDone += n;
        if (AnSPageStopped(kind.OnSendProgress, PasswordsDone, PasswordsTotal, kind.Ops))
            return;
    }
    AnSSendPage(FServer, document, n);
}

void TAnSPasswordStore::RequestSend()
{
    FServer.Kind(TAndroidServerExt::kiPasswords).RequestSend();
}
