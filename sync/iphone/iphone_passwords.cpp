#include "sync/iphone/iphone_passwords.h"

#include "sync/iphone/iphone_scramble.h"

#include "sync/iphone/iphone_decisions.h"

#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"

#include "app/core/exception.h"
#include "app/core/xml_document.h"
#include "app/utils/digests.h"

namespace {

QString masterPasswordOf(const TiPSPasswordStore *Server)
{
    return Server ? Server->MasterPassword : QString();
}

} // namespace

TiPSPasswordStore::TiPSPasswordStore() = default;
TiPSPasswordStore::~TiPSPasswordStore() = default;

TiPSPassGroup *TiPSPasswordStore::AddPassGroup()
{
    return m_groups.Add(this);
}

TiPSPassGroup *TiPSPasswordStore::FindPassGroup(const QString &Id) const
{
    return m_groups.FindLast([&Id](const TiPSPassGroup &G) { return G.RecordId == Id; });
}

void TiPSPasswordStore::RemovePassGroup(const TiPSPassGroup *Group)
{
    m_groups.ForEach([Group](TiPSPassGroup &G) {
        if (G.Parent == Group)
            G.Parent = nullptr;
    });
    m_passwords.ForEach([Group](TiPSPassword &P) {
        if (P.Group == Group)
            P.Group = nullptr;
    });
    m_groups.Remove(Group);
}

void TiPSPasswordStore::SortPassGroupsByLevel()
{
    m_groups.StableSort([](const TiPSPassGroup &A, const TiPSPassGroup &B) { return A.Level() < B.Level(); });
}

TiPSPassword *TiPSPasswordStore::AddPassword()
{
    return m_passwords.Add(this);
}

void TiPSPasswordStore::RemovePassword(const TiPSPassword *Password)
{
    m_passwords.Remove(Password);
}

void TiPSPasswordStore::Clear()
{
    m_passwords.Clear();
    m_groups.Clear();
}

void TiPSPasswordStore::SendPassGroupsAndPasswords(bool)
{
    throw Exception(QStringLiteral("No client connected"));
}

void TiPSPasswordStore::LogLine(const QString &)
{
}

TiPSPassGroup::TiPSPassGroup(TiPSPasswordStore *AServer) : Server(AServer), DateModified(NowDateTime())
{
}

void TiPSPassGroup::LoadFromXML(const TXMLNode *Element)
{
    RecordId.clear();
    Title.clear();
    Parent = nullptr;
    DateModified = NowDateTime();
    const QString key = masterPasswordOf(Server);
    const TDateTime clockOffset = Server ? Server->ClockOffset : 0;
    iPSForEachElement(Element, [this, &key, clockOffset](const TXMLNode *child) {
        const QString name = child->GetName();
        if (name == u"recordId") {
            RecordId = iPSElementText(child);
        } else if (name == u"parentId") {
            TiPSPassGroup *parent = Server ? Server->FindPassGroup(iPSElementText(child)) : nullptr;
            // A group naming itself as its parent would have no level.
            Parent = parent == this ? nullptr : parent;
        } else if (name == u"title") {
            Title = DescrambleField(key, iPSElementText(child));
        } else if (name == u"updated") {
            DateModified = iPSReadStamp(child, clockOffset);
        }
    });
}

QString TiPSPassGroup::SaveToXML() const
{
    const QString key = masterPasswordOf(Server);
    TiPSXMLWriter writer(QStringLiteral("passwordGroup"));
    TXMLNode *root = writer.Root();
    if (!RecordId.isEmpty())
        TiPSXMLWriter::AddText(root, QStringLiteral("recordId"), RecordId);
    TiPSXMLWriter::AddText(root, QStringLiteral("title"), ScrambleField(key, Title));
    if (Parent)
        TiPSXMLWriter::AddText(root, QStringLiteral("parentId"), Parent->RecordId);
    return writer.Text();
}

int TiPSPassGroup::Level() const
{
    return iPSLevel(*this, Server ? Server->PassGroupCount() : 1);
}

void TiPSPassGroup::SetChanged(bool Silent)
{
    if (iPSMarkChanged(*this) && !Silent && Server)
        Server->SendPassGroupsAndPasswords(false);
}

void TiPSPassGroup::Delete(bool Silent)
{
    const bool phoneHasIt = iPSMarkDeleted(*this);
    if (Silent || !Server)
        return;
    if (phoneHasIt) {
        Server->SendPassGroupsAndPasswords(false);
        return;
    }
    for (int i = Server->PasswordCount() - 1; i >= 0; --i) {
        // A deletion may free the password, or send and leave it: the index stays valid either way.
        if (i < Server->PasswordCount() && Server->GetPassword(i)->Group == this)
            Server->GetPassword(i)->Delete(false);
    }
    Server->RemovePassGroup(this);
}

TiPSPassword::TiPSPassword(TiPSPasswordStore *AServer) : Server(AServer), DateModified(NowDateTime())
{
}

void TiPSPassword::LoadFromXML(const TXMLNode *Element)
{
    RecordId.clear();
    Title.clear();
    Password.clear();
    Username.clear();
    Url.clear();
    Notes.clear();
    Group = nullptr;
    DateModified = NowDateTime();
    const QString key = masterPasswordOf(Server);
    const TDateTime clockOffset = Server ? Server->ClockOffset : 0;
    iPSForEachElement(Element, [this, &key, clockOffset](const TXMLNode *child) {
        const QString name = child->GetName();
        if (name == u"recordId")
            RecordId = iPSElementText(child);
        else if (name == u"groupId")
            Group = Server ? Server->FindPassGroup(iPSElementText(child)) : nullptr;
        else if (name == u"title")
            Title = DescrambleField(key, iPSElementText(child));
        else if (name == u"password")
            Password = DescrambleField(key, iPSElementText(child));
        else if (name == u"username")
            Username = DescrambleField(key, iPSElementText(child));
        else if (name == u"url")
            Url = DescrambleField(key, iPSElementText(child));
        else if (name == u"notes")
            Notes = DescrambleField(key, iPSElementText(child));
        else if (name == u"updated")
            DateModified = iPSReadStamp(child, clockOffset);
    });
}

QString TiPSPassword::SaveToXML() const
{
    const QString key = masterPasswordOf(Server);
    TiPSXMLWriter writer(QStringLiteral("password"));
    TXMLNode *root = writer.Root();
    if (!RecordId.isEmpty())
        TiPSXMLWriter::AddText(root, QStringLiteral("recordId"), RecordId);
    TiPSXMLWriter::AddText(root, QStringLiteral("title"), ScrambleField(key, Title));
    if (Group)
        TiPSXMLWriter::AddText(root, QStringLiteral("groupId"), Group->RecordId);
    const std::pair<const char16_t *, const QString *> texts[] = {
        {u"notes", &Notes}, {u"password", &Password}, {u"username", &Username}, {u"url", &Url}};
    for (const auto &[name, text] : texts)
        if (!text->isEmpty())
            TiPSXMLWriter::AddText(root, QString::fromUtf16(name), ScrambleField(key, *text));
    // Scrambled texts hold hex digits only: the writer's line-break rule cannot touch them.
    return writer.Text();
}

void TiPSPassword::SetChanged(bool Silent)
{
    if (iPSMarkChanged(*this) && !Silent && Server)
        Server->SendPassGroupsAndPasswords(false);
}

void TiPSPassword::Delete(bool Silent)
{
    const bool phoneHasIt = iPSMarkDeleted(*this);
    if (Silent || !Server)
        return;
    if (phoneHasIt)
        Server->SendPassGroupsAndPasswords(false);
    else
        Server->RemovePassword(this);
}

namespace {

qint64 passwordRecordKey(const QString &RecordId)
{
    return TextHashID(RecordId);
}

// The local entry id PasswordMap gives the password record; false without one.
bool mappedEntry(const TSyncInfoList &PasswordMap, const TiPSPassword &Password, qint64 &Entry)
{
    return PasswordMap.FindID(passwordRecordKey(Password.RecordId), Entry, false);
}

} // namespace

void RecordToPassEntry(const TiPSPassword &Record, TPassEntry &Entry)
{
    Entry.SetFieldByID(PassTitleFieldID, Record.Title);
    Entry.SetFieldByID(PassUserNameFieldID, Record.Username);
    Entry.SetFieldByID(PassPasswordFieldID, Record.Password);
    Entry.SetFieldByID(PassUrlFieldID, Record.Url);
    Entry.SetFieldByID(PassNotesFieldID, Record.Notes);
}

void PassEntryToRecord(TPassEntry &Entry, TiPSPassword &Record)
{
    Record.Title = Entry.GetFieldByID(PassTitleFieldID);
    Record.Username = Entry.GetFieldByID(PassUserNameFieldID);
    Record.Password = Entry.GetFieldByID(PassPasswordFieldID);
    Record.Url = Entry.GetFieldByID(PassUrlFieldID);
    Record.Notes = Entry.GetFieldByID(PassNotesFieldID);
    Record.SetChanged(true);
}

void RecordToPassGroup(const TiPSPassGroup &Record, TPassGroup &Group, TiPSPasswordStore &Server,
                       const TSyncInfoList &GroupMap, const TSyncInfoList &PasswordMap)
{
    qint64 parent = 0;
    if (!Record.Parent || !GroupMap.FindID(passwordRecordKey(Record.Parent->RecordId), parent, false))
        parent = 0;
    Group.SetidParent(parent);
    Group.SetTitle(Record.Title);
    for (int i = 0; i < Server.PasswordCount(); ++i) {
        const TiPSPassword &password = *Server.GetPassword(i);
        qint64 entry = 0;
        if (!mappedEntry(PasswordMap, password, entry))
            continue;
        const QString id = QString::number(entry);
        const bool member = Group.PassEntries().contains(id);
        if (password.Group == &Record && !member)
            Group.AddPassEntry(id);
        else if (password.Group != &Record && member)
            Group.DeletePassEntry(id);
    }
}

void PassGroupToRecord(TPassGroup &Group, TiPSPassGroup &Record, TiPSPasswordStore &Server,
                       const TSyncInfoList &, const TSyncInfoList &PasswordMap)
{
    // The title is a secret on the phone's side too: the log names the group by its number.
    Server.LogLine(QStringLiteral("Copy group: %1").arg(Group.idItem()));
    if (Record.Title != Group.Subject()) {
        Record.Title = Group.Subject();
        Record.SetChanged(true);
    }
    for (int i = 0; i < Server.PasswordCount(); ++i) {
        TiPSPassword &password = *Server.GetPassword(i);
        qint64 entry = 0;
        if (!mappedEntry(PasswordMap, password, entry))
            continue;
        const bool member = Group.PassEntries().contains(QString::number(entry));
        if (!member && password.Group == &Record) {
            password.Group = nullptr;
            password.SetChanged(true);
        } else if (member && password.Group != &Record) {
            password.Group = &Record;
            password.SetChanged(true);
        }
    }
}

void ApplyPasswordDecisions(TSyncInfoList &PasswordMap, std::vector<TSyncItems> &Entries)
{
    iPSApplyDecisions<TPassEntry>(
        PasswordMap, Entries, &TSyncItems::PhonePassword,
        [](TiPSPassword &Record, TPassEntry &Entry) { RecordToPassEntry(Record, Entry); },
        [](TPassEntry &Entry, TiPSPassword &Record) { PassEntryToRecord(Entry, Record); });
}
