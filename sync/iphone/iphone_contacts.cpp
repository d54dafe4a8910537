/*
 * Turns the phone's "contact" and "group" elements into records and back, and keeps both kinds of
 * record in one store. On reading, a contact's group numbers are looked up in the store, so groups
 * have to be loaded before the contacts that name them. On writing, blank and unset values are
 * mostly left out, and the reader gives a missing element the same empty value. A change or
 * deletion only sets flags on the record; unless it is silent, the record then calls its store,
 * whose derived class does the sending. Contacts point at groups without owning them, so a group
 * is taken out of the contacts before it is freed.
 */
#include "sync/iphone/iphone_contacts.h"

#include "app/core/datetime_zone.h"
#include "app/core/xml_document.h"
#include "items/core/item_types.h"

#include <algorithm>
#include <iterator>

namespace {

// The contact's texts in the order the writer puts them out; the note alone holds line breaks.
struct ContactTextElement
{
    // The element name, used both to match a child on reading and to name the element on writing.
    const char16_t *Name;
    QString TiPSContact::*Field;
};

// This one table serves both directions: readElements looks names up in it and SaveToXML walks it
// from top to bottom. A further plain text needs only its member and a row here; moving a row
// changes the order of the output.
constexpr ContactTextElement ContactTextElements[] = {
    {u"title", &TiPSContact::Title},
    {u"firstName", &TiPSContact::FirstName},
    {u"lastName", &TiPSContact::LastName},
    {u"middleName", &TiPSContact::MiddleName},
    {u"prefix", &TiPSContact::Prefix},
    {u"suffix", &TiPSContact::Suffix},
    {u"nickname", &TiPSContact::Nickname},
    {u"firstNamePhonetic", &TiPSContact::FirstNamePhonetic},
    {u"lastNamePhonetic", &TiPSContact::LastNamePhonetic},
    {u"middleNamePhonetic", &TiPSContact::MiddleNamePhonetic},
    {u"organization", &TiPSContact::Organization},
    {u"jobTitle", &TiPSContact::JobTitle},
    {u"department", &TiPSContact::Department},
    {u"note", &TiPSContact::Note},
};

QString contactEntryText(const TXMLNode *Parent, const char16_t *Name)
{
    // The table and the callers hold names as char16_t literals, while the look-up takes a
    // QString, hence the conversion.
    return iPSElementText(iPSChild(Parent, QString::fromUtf16(Name)));
}

// A year child is optional in a birthday and a date entry.
qint32 optionalYearOf(const TXMLNode *Element, qint32 Absent)
{
    // Absent stands in only for a missing child; a year that is present is read as a number like
    // month and day. Birthdays pass iPSYearlessYear and date entries pass 1, and SaveToXML tests
    // for the same two values.
    return iPSChild(Element, QStringLiteral("year")) ? iPSChildInteger(Element, QStringLiteral("year"))
                                                     : Absent;
}

TDateTime contactStamp(const TXMLNode *Element, const TiPSContactStore *Server)
{
    // The result is in the PC's local time as its own clock shows it. With a phone clock 10
    // minutes slow, ClockOffset is 10 minutes and a stamp of 09:00 local time becomes 09:10. A
    // record without a store gets no correction.
    return qrvl::UTCToLocalTime(iPSReadDateTime(Element, true)) + (Server ? Server->ClockOffset : 0);
}

void writeContactEntries(TXMLNode *Root, const QString &ListName, int Count, auto writeEntry)
{
    // An empty list writes no list element at all, rather than an empty one.
    if (Count == 0)
        return;
    TXMLNode *list = Root->AddElement(ListName);
    for (int i = 0; i < Count; ++i)
        writeEntry(list, i);
}

} // namespace

// --- TiPSContactStore

TiPSContactStore::TiPSContactStore() = default;

TiPSContactStore::~TiPSContactStore() = default;

TiPSContact *TiPSContactStore::AddContact()
{
    // The list owns the new record; the store passed along becomes its Server, through which it
    // later sends or removes itself.
    return m_contacts.Add(this);
}

void TiPSContactStore::RemoveContact(const TiPSContact *Contact)
{
    m_contacts.Remove(Contact);
}

TiPSContGroup *TiPSContactStore::AddContGroup()
{
    return m_groups.Add(this);
}

TiPSContGroup *TiPSContactStore::FindContGroup(qint32 RecordId) const
{
    // Groups made here share number 0 until the phone numbers them, so a search for 0 finds just
    // the first of those.
    for (int i = 0; i < m_groups.Count(); ++i)
        if (m_groups.Get(i)->RecordId == RecordId)
            return m_groups.Get(i);
    return nullptr;
}

void TiPSContactStore::RemoveContGroup(const TiPSContGroup *Group)
{
    // A pointer this store does not hold changes nothing, not even the contacts' memberships.
    if (m_groups.IndexOf(Group) < 0)
        return;
    // This has to come before the group is freed, because the contacts hold plain pointers to it
    // and SaveToXML reads through them.
    for (int i = m_contacts.Count() - 1; i >= 0; --i)
        m_contacts.Get(i)->RemoveGroup(Group);
    m_groups.Remove(Group);
}

void TiPSContactStore::Clear()
{
    // Contacts go first, so that no contact is left pointing at a freed group.
    m_contacts.Clear();
    m_groups.Clear();
}

void TiPSContactStore::SendGroupsAndContacts(bool First)
{
    Q_UNUSED(First);
    // On a plain store, a SetChanged or Delete that is not silent ends here when it tries to send;
    // the record's flags are already set by then.
    throw Exception(QStringLiteral("No client connected"));
}

// --- TiPSContGroup

void TiPSContGroup::LoadFromXML(const TXMLNode *Node)
{
    // The values are collected in locals and assigned after the walk, so an exception on the way
    // changes nothing. A missing "id" gives 0 and a missing "name" an empty name; neither keeps
    // the old value.
    qint32 recordId = 0;
    QString groupName;
    iPSForEachElement(Node, [&](const TXMLNode *child) {
        const QString name = child->GetName();
        if (name == u"id")
            recordId = iPSElementInteger(child);
        else if (name == u"name")
            groupName = iPSElementText(child);
    });
    RecordId = recordId;
    Name = groupName;
}

QString TiPSContGroup::SaveToXML() const
{
    TiPSXMLWriter writer(QStringLiteral("group"));
    // A group without a number of its own goes out with its name alone.
    if (RecordId != 0)
        TiPSXMLWriter::AddNumber(writer.Root(), QStringLiteral("id"), RecordId);
    TiPSXMLWriter::AddText(writer.Root(), QStringLiteral("name"), Name);
    return writer.Text();
}

void TiPSContGroup::SetChanged(bool Silent)
{
    // A deletion is not overridden by a later change: flags and error code stay as Delete left
    // them.
    if (Deleted)
        return;
    Changed = true;
    ErrorCode = 0;
    if (!Silent)
        Server->SendGroupsAndContacts(false);
}

void TiPSContGroup::Delete(bool Silent)
{
    Deleted = true;
    ErrorCode = 0;
    // A silent deletion keeps the record in the store, marked Deleted, even if the phone never had
    // it.
    if (Silent)
        return;
    // After a call that is not silent the caller must not use a record whose number was 0.
    if (RecordId != 0)
        Server->SendGroupsAndContacts(false);
    else
        Server->RemoveContGroup(this); // frees this record
}

// --- TiPSContact

void TiPSContact::LoadFromXML(const TXMLNode *Node)
{
    // Read into a fresh record first: a broken element must not leave half a contact, which a
    // copy to the local contact would take for the phone's whole version.
    TiPSContact read(Server);
    // If this throws, only the temporary record is lost and this one is untouched.
    read.readElements(Node);
    // The fresh record carries default flags, which the move would put over the current ones.
    // Everything else is replaced, including the number and the groups: what the element does not
    // name ends up empty.
    const bool changed = Changed, deleted = Deleted;
    const qint32 errorCode = ErrorCode;
    *this = std::move(read);
    Changed = changed;
    Deleted = deleted;
    ErrorCode = errorCode;
}

// Expects an empty record, since list entries are appended; on a filled one they would pile up.
// Elements with unknown names are passed over.
void TiPSContact::readElements(const TXMLNode *Node)
{
    iPSForEachElement(Node, [this](const TXMLNode *child) {
        const QString name = child->GetName();
        const auto text = std::find_if(std::begin(ContactTextElements), std::end(ContactTextElements),
                                       [&name](const ContactTextElement &t) { return name == t.Name; });
        if (text != std::end(ContactTextElements)) {
            const QString value = iPSElementText(child);
            // Only the note gets its line breaks converted here; the streets of an address are
            // converted in their own branch.
            this->*text->Field = text->Field == &TiPSContact::Note ? iPSLineBreaksToCRLF(value) : value;
        } else if (name == u"recordId") {
            RecordId = iPSElementInteger(child);
        } else if (name == u"birthday") {
            // A birthday given as month 2, day 29 and no year is held as 29 February of year 4.
            const qint32 year = optionalYearOf(child, iPSYearlessYear);
            Birthday = iPSEncodeDate(year, iPSChildInteger(child, QStringLiteral("month")),
                                     iPSChildInteger(child, QStringLiteral("day")), name);
        } else if (name == u"emails") {
            iPSForEachElement(child, [this](const TXMLNode *e) {
                TiPSEMail *entry = AddEMail();
                entry->Label = contactEntryText(e, u"type");
                entry->Value = contactEntryText(e, u"value");
            });
        } else if (name == u"addresses") {
            iPSForEachElement(child, [this](const TXMLNode *e) {
                TiPSAddress *entry = AddAddress();
                entry->Label = contactEntryText(e, u"type");
                entry->Streets = iPSLineBreaksToCRLF(contactEntryText(e, u"streets"));
                entry->City = contactEntryText(e, u"city");
                entry->State = contactEntryText(e, u"state");
                entry->Zip = contactEntryText(e, u"zip");
                entry->Country = contactEntryText(e, u"country");
            });
        } else if (name == u"dates") {
            iPSForEachElement(child, [this](const TXMLNode *e) {
                // The numbers are read before the entry is added, so a broken one raises without
                // leaving a half-filled date. The parts stay separate integers and are not joined
                // into a date as the birthday is.
                const QString label = contactEntryText(e, u"type");
                const qint32 year = optionalYearOf(e, 1);
                const qint32 month = iPSChildInteger(e, QStringLiteral("month"));
                const qint32 day = iPSChildInteger(e, QStringLiteral("day"));
                TiPSDate *entry = AddDate();
                entry->Label = label;
                entry->Year = year;
                entry->Month = month;
                entry->Day = day;
            });
        } else if (name == u"phones") {
            iPSForEachElement(child, [this](const TXMLNode *e) {
                TiPSPhone *entry = AddPhone();
                entry->Label = contactEntryText(e, u"type");
                entry->Number = contactEntryText(e, u"number");
            });
        } else if (name == u"IMs") {
            iPSForEachElement(child, [this](const TXMLNode *e) {
                TiPSIM *entry = AddIM();
                entry->Label = contactEntryText(e, u"type");
                entry->Service = contactEntryText(e, u"service");
                entry->Username = contactEntryText(e, u"username");
            });
        } else if (name == u"urls") {
            iPSForEachElement(child, [this](const TXMLNode *e) {
                TiPSURL *entry = AddURL();
                entry->Label = contactEntryText(e, u"type");
                entry->Link = contactEntryText(e, u"link");
            });
        } else if (name == u"dateCreated") {
            // Both stamps are only read; SaveToXML does not write them.
            DateCreated = contactStamp(child, Server);
        } else if (name == u"dateModified") {
            DateModified = contactStamp(child, Server);
        } else if (name == u"groupID") {
            // An unknown number gives nullptr, which AddGroup ignores, and a number given twice is
            // added once. Without a store there is nothing to look the number up in, so the
            // membership is dropped.
            const qint32 id = iPSElementInteger(child);
            if (Server)
                AddGroup(Server->FindContGroup(id));
        }
    });
}

QString TiPSContact::SaveToXML() const
{
    TiPSXMLWriter writer(QStringLiteral("contact"));
    TXMLNode *root = writer.Root();
    if (RecordId != 0)
        TiPSXMLWriter::AddNumber(root, QStringLiteral("recordId"), RecordId);
    for (const ContactTextElement &text : ContactTextElements)
        TiPSXMLWriter::AddTextUnlessBlank(root, QString::fromUtf16(text.Name), this->*text.Field);
    // Zero means no birthday, so the whole element is left out.
    if (Birthday != 0) {
        TXMLNode *birthday = root->AddElement(QStringLiteral("birthday"));
        const QDate date = qrvl::DateOf(Birthday);
        if (date.year() > iPSYearlessYear)
            TiPSXMLWriter::AddNumber(birthday, QStringLiteral("year"), date.year());
        TiPSXMLWriter::AddNumber(birthday, QStringLiteral("month"), date.month());
        TiPSXMLWriter::AddNumber(birthday, QStringLiteral("day"), date.day());
    }
    // Type and value are written even when empty, so each entry held gives one "email" element.
    writeContactEntries(root, QStringLiteral("emails"), EMailCount(), [this](TXMLNode *list, int i) {
        TXMLNode *e = list->AddElement(QStringLiteral("email"));
        TiPSXMLWriter::AddText(e, QStringLiteral("type"), GetEMail(i)->Label);
        TiPSXMLWriter::AddText(e, QStringLiteral("value"), GetEMail(i)->Value);
    });
    writeContactEntries(root, QStringLiteral("addresses"), AddressCount(), [this](TXMLNode *list, int i) {
        const TiPSAddress *a = GetAddress(i);
        TXMLNode *e = list->AddElement(QStringLiteral("address"));
        // The label is always written, while blank parts of the address are left out.
        TiPSXMLWriter::AddText(e, QStringLiteral("type"), a->Label);
        TiPSXMLWriter::AddTextUnlessBlank(e, QStringLiteral("streets"), a->Streets);
        TiPSXMLWriter::AddTextUnlessBlank(e, QStringLiteral("city"), a->City);
        TiPSXMLWriter::AddTextUnlessBlank(e, QStringLiteral("state"), a->State);
        TiPSXMLWriter::AddTextUnlessBlank(e, QStringLiteral("zip"), a->Zip);
        TiPSXMLWriter::AddTextUnlessBlank(e, QStringLiteral("country"), a->Country);
    });
    writeContactEntries(root, QStringLiteral("dates"), DateCount(), [this](TXMLNode *list, int i) {
        const TiPSDate *d = GetDate(i);
        TXMLNode *e = list->AddElement(QStringLiteral("date"));
        TiPSXMLWriter::AddText(e, QStringLiteral("type"), d->Label);
        if (d->Year > 1)
            TiPSXMLWriter::AddNumber(e, QStringLiteral("year"), d->Year);
        TiPSXMLWriter::AddNumber(e, QStringLiteral("month"), d->Month);
        TiPSXMLWriter::AddNumber(e, QStringLiteral("day"), d->Day);
    });
    writeContactEntries(root, QStringLiteral("phones"), PhoneCount(), [this](TXMLNode *list, int i) {
        TXMLNode *e = list->AddElement(QStringLiteral("phone"));
        TiPSXMLWriter::AddText(e, QStringLiteral("type"), GetPhone(i)->Label);
        TiPSXMLWriter::AddText(e, QStringLiteral("number"), GetPhone(i)->Number);
    });
    writeContactEntries(root, QStringLiteral("IMs"), IMCount(), [this](TXMLNode *list, int i) {
        TXMLNode *e = list->AddElement(QStringLiteral("IM"));
        TiPSXMLWriter::AddText(e, QStringLiteral("type"), GetIM(i)->Label);
        TiPSXMLWriter::AddText(e, QStringLiteral("service"), GetIM(i)->Service);
        TiPSXMLWriter::AddText(e, QStringLiteral("username"), GetIM(i)->Username);
    });
    writeContactEntries(root, QStringLiteral("urls"), URLCount(), [this](TXMLNode *list, int i) {
        TXMLNode *e = list->AddElement(QStringLiteral("url"));
        TiPSXMLWriter::AddText(e, QStringLiteral("type"), GetURL(i)->Label);
        TiPSXMLWriter::AddText(e, QStringLiteral("link"), GetURL(i)->Link);
    });
    // Each membership is a "groupID" directly under the contact, without a list element around it,
    // just as readElements expects.
    for (const TiPSContGroup *group : Groups)
        TiPSXMLWriter::AddNumber(root, QStringLiteral("groupID"), group->RecordId);
    return writer.Text();
}

void TiPSContact::SetChanged(bool Silent)
{
    if (Deleted)
        return;
    // This is PC local time, the same scale to which contactStamp brings the phone's stamps, so
    // the two can be compared.
    DateModified = NowDateTime();
    Changed = true;
    ErrorCode = 0;
    if (!Silent)
        Server->SendGroupsAndContacts(false);
}

void TiPSContact::Delete(bool Silent)
{
    // Unlike SetChanged, this has no check for an earlier deletion: a second call renews the stamp
    // and clears the error code again.
    DateModified = NowDateTime();
    Deleted = true;
    ErrorCode = 0;
    if (Silent)
        return;
    // A contact with a number must stay in the store so that the deletion can be sent; one without
    // is simply dropped.
    if (RecordId != 0)
        Server->SendGroupsAndContacts(false);
    else
        Server->RemoveContact(this); // frees this record
}

void TiPSContact::AddGroup(TiPSContGroup *Group)
{
    // HasGroup also answers true for nullptr, so this one test keeps out both null pointers and
    // duplicates.
    if (!HasGroup(Group))
        Groups.push_back(Group);
}

bool TiPSContact::HasGroup(const TiPSContGroup *Group) const
{
    return !Group || std::find(Groups.begin(), Groups.end(), Group) != Groups.end();
}

void TiPSContact::RemoveGroup(const TiPSContGroup *Group)
{
    // Only the membership goes: the group itself lives on in the store, and the contact is not
    // flagged changed.
    if (Group)
        std::erase(Groups, Group);
}
