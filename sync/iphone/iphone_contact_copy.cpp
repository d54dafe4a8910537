/*
 * Copies contacts and contact groups between the phone's records and the local database objects,
 * in both directions. One table pairs each local field with a text member of the record or with a
 * labelled entry in one of its lists, and RecordToContact and ContactToRecord both walk it, so the
 * two directions cover the same fields. The extra phone, an entry without label, is handled after
 * the table through a user-defined field. Group copies translate membership through the contact
 * map, and ApplyContactDecisions passes the two contact copies on as callbacks.
 */
#include "sync/iphone/iphone_contact_copy.h"

#include "sync/iphone/iphone_decisions.h"

#include "app/core/language.h"
#include "app/utils/text_utils.h"
#include "db/database.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "sync/iphone/iphone_contacts.h"

#include <array>

namespace {

// Selects how a row is read and stored. Both contact copies switch over it, so a new kind needs a
// case in each of them.
enum class RowKind { Text, Phone, EMail, Address, IM, URL, Birthday };

// One row of the label table; Key is the label, or the service of an instant-messaging row.
struct LabelRow
{
    // For an Address row this is the first of five consecutive field ids, one for each part of the
    // address.
    qint32 Field;
    RowKind Kind;
    // Null for Text and Birthday rows, which must not dereference it. It holds an address, so the
    // label is read when a copy runs and not while the table is being built.
    const QString *Key = nullptr;
    // Set for Text rows only: the member of the record that holds the value.
    QString TiPSContact::*Text = nullptr;
};

const QString ICQ = QStringLiteral("ICQ"), MSN = QStringLiteral("MSN"), AIM = QStringLiteral("AIM"),
              Yahoo = QStringLiteral("Yahoo"), GaduGadu = QStringLiteral("GaduGadu"),
              Jabber = QStringLiteral("Jabber"), Skype = QStringLiteral("Skype");

// In the order the copy to the phone stores them: new entries are appended in this order.
const LabelRow LabelTable[] = {
    {ContactField::FirstName, RowKind::Text, nullptr, &TiPSContact::FirstName},
    {ContactField::LastName, RowKind::Text, nullptr, &TiPSContact::LastName},
    {ContactField::MobilePhone, RowKind::Phone, &iPSLabel::Mobile},
    {ContactField::HomePhone, RowKind::Phone, &iPSLabel::Home},
    {ContactField::EMail, RowKind::EMail, &iPSLabel::Home},
    {ContactField::HomeAddress, RowKind::Address, &iPSLabel::Home},
    {ContactField::ICQ, RowKind::IM, &ICQ},
    {ContactField::MSN, RowKind::IM, &MSN},
    {ContactField::AIM, RowKind::IM, &AIM},
    {ContactField::WebPage, RowKind::URL, &iPSLabel::Homepage},
    {ContactField::Birthday, RowKind::Birthday},
    {ContactField::MiddleName, RowKind::Text, nullptr, &TiPSContact::MiddleName},
    {ContactField::Company, RowKind::Text, nullptr, &TiPSContact::Organization},
    {ContactField::JobTitle, RowKind::Text, nullptr, &TiPSContact::JobTitle},
    {ContactField::BusinessFax, RowKind::Phone, &iPSLabel::WorkFAX},
    {ContactField::BusinessPhone, RowKind::Phone, &iPSLabel::Work},
    {ContactField::BusinessEMail, RowKind::EMail, &iPSLabel::Work},
    {ContactField::BusinessWebPage, RowKind::URL, &iPSLabel::Work},
    {ContactField::BusinessAddress, RowKind::Address, &iPSLabel::Work},
    {ContactField::Yahoo, RowKind::IM, &Yahoo},
    {ContactField::GaduGadu, RowKind::IM, &GaduGadu},
    {ContactField::Jabber, RowKind::IM, &Jabber},
    {ContactField::Skype, RowKind::IM, &Skype},
    {ContactField::Department, RowKind::Text, nullptr, &TiPSContact::Department},
    {ContactField::HomeFax, RowKind::Phone, &iPSLabel::HomeFAX},
    {ContactField::Pager, RowKind::Phone, &iPSLabel::Pager},
    {ContactField::OtherAddress, RowKind::Address, &iPSLabel::Other},
    {ContactField::OtherEMail, RowKind::EMail, &iPSLabel::Other},
    {ContactField::OtherPhone, RowKind::Phone, &iPSLabel::Other},
    {ContactField::HomeWebPage, RowKind::URL, &iPSLabel::Home},
    {ContactField::OtherWebPage, RowKind::URL, &iPSLabel::Other},
    {ContactNotesFieldID, RowKind::Text, nullptr, &TiPSContact::Note},
};

// Local dates without year are held in 1900.
constexpr int LocalYearless = 1900;

// With several matches the lowest index wins. Of two phones labelled Home, only the first reaches
// the local field.
template <class Entry, class Match> int entryIndexOf(const TiPSOwningList<Entry> &List, Match match)
{
    for (int i = 0; i < List.Count(); ++i)
        if (match(*List.Get(i)))
            return i;
    return -1;
}

template <class Entry> int entryIndexOfLabel(const TiPSOwningList<Entry> &List, const QString &Label)
{
    return entryIndexOf(List, [&Label](const Entry &e) { return e.Label == Label; });
}

// The stores' common rule: Empty removes every entry that matches; otherwise the first match gets
// its value through Fill (a new entry is made through Make when there is none) and the later
// matches are removed.
template <class Entry, class Match, class Make, class Fill>
void storeContactEntry(TiPSOwningList<Entry> &List, bool Empty, Match match, Make make, Fill fill)
{
    const int first = entryIndexOf(List, match);
    if (!Empty && first < 0) {
        // The caller's make must set whatever its match looks for; otherwise the next store would
        // not find this entry and would add another.
        Entry *entry = List.Add();
        make(*entry);
        fill(*entry);
        return;
    }
    // A value to store always has a match at this point, since the case without one returned
    // above.
    if (!Empty)
        fill(*List.Get(first));
    // Runs backwards so that a removal does not shift entries still to be visited. With matches at
    // 1, 3 and 4, a value goes into 1 and then 4 and 3 are removed; with Empty, 1 is removed as
    // well.
    for (int i = List.Count() - 1; i >= 0 && (Empty || i > first); --i)
        if (match(*List.Get(i)))
            List.Remove(List.Get(i));
}

// The member pointer names the field that holds the value, which lets phones, e-mails and URLs
// share this code. An existing entry keeps its other members.
template <class Entry>
void storeEntryByLabel(TiPSOwningList<Entry> &List, QString Entry::*Value, const QString &Label,
                       const QString &Text)
{
    storeContactEntry(
        List, Text.isEmpty(), [&Label](const Entry &e) { return e.Label == Label; },
        [&Label](Entry &e) { e.Label = Label; }, [&](Entry &e) { e.*Value = Text; });
}

// Label and service must both match, so an account under another label is neither shown locally
// nor overwritten or removed by a store.
bool isHomeIM(const TiPSIM &Entry, const QString &Service)
{
    return Entry.Label == iPSLabel::Home && Entry.Service == Service;
}

// A birthday of 0 means none and gives an empty field. One without year carries iPSYearlessYear on
// the phone's side, and that year is exchanged for 1900: 14 March without year shows as 14 March
// 1900.
QString birthdayToField(TDateTime Birthday)
{
    if (Birthday == 0)
        return QString();
    const QDate date = qrvl::DateOf(Birthday);
    if (date.year() == iPSYearlessYear)
        return ContactDateToText(qrvl::EncodeDate(LocalYearless, date.month(), date.day()));
    return ContactDateToText(Birthday);
}

// The reverse of birthdayToField: text that yields 0 gives no birthday, and the year 1900 is
// always taken as no year. ContactToRecord therefore calls it only when the field differs from
// what the phone's birthday shows.
TDateTime fieldToBirthday(const QString &Text)
{
    const TDateTime value = TextToContactDate(Text);
    if (value == 0)
        return 0;
    const QDate date = qrvl::DateOf(value);
    if (date.year() == LocalYearless)
        return qrvl::EncodeDate(iPSYearlessYear, date.month(), date.day());
    return value;
}

void addressToFields(const TiPSAddress *Address, TContact &Contact, qint32 FirstField)
{
    // The order is that of the consecutive field ids, and StoreAddress reads them back in the same
    // order: FirstField + 3 is the zip code in both. A null address yields five empty parts, which
    // clears the local fields.
    const std::array<QString, 5> parts =
        Address ? std::array<QString, 5>{Address->Streets, Address->City, Address->State, Address->Zip,
                                         Address->Country}
                : std::array<QString, 5>{};
    for (int i = 0; i < 5; ++i)
        Contact.SetFieldByID(FirstField + i, parts[size_t(i)]);
}

// The local contact id a contact record's phone number maps to; false without a mapping.
bool mappedContact(const TSyncInfoList &ContactMap, const TiPSContact &Record, QString &LocalID)
{
    // Number 0 stands for a record without a phone id, so it is not looked up. On false, LocalID
    // is left untouched.
    if (Record.RecordId == 0)
        return false;
    const int index = ContactMap.IndexOfSyncInfo(qint64(Record.RecordId), false);
    if (index < 0)
        return false;
    LocalID = QString::number(ContactMap.Get(index)->idLocalRecord());
    return true;
}

} // namespace

// This text both names the field when it is added and finds it again later, so both uses must take
// it from here.
QString iPSExtraPhoneFieldName()
{
    return LangText(4298);
}

// An empty Label is valid and finds the phone entry without label, which the copies treat as the
// extra phone.
int PhoneIndexOfLabel(const TiPSContact &Record, const QString &Label)
{
    return entryIndexOfLabel(Record.Phones, Label);
}

int EMailIndexOfLabel(const TiPSContact &Record, const QString &Label)
{
    return entryIndexOfLabel(Record.EMails, Label);
}

int AddressIndexOfLabel(const TiPSContact &Record, const QString &Label)
{
    return entryIndexOfLabel(Record.Addresses, Label);
}

int URLIndexOfLabel(const TiPSContact &Record, const QString &Label)
{
    return entryIndexOfLabel(Record.URLs, Label);
}

int IMIndexOfService(const TiPSContact &Record, const QString &Service)
{
    return entryIndexOf(Record.IMs, [&Service](const TiPSIM &e) { return isHomeIM(e, Service); });
}

// Empty both when there is no such entry and when its number is empty; callers cannot tell the two
// apart.
QString PhoneByLabel(const TiPSContact &Record, const QString &Label)
{
    const int i = PhoneIndexOfLabel(Record, Label);
    return i < 0 ? QString() : Record.GetPhone(i)->Number;
}

QString EMailByLabel(const TiPSContact &Record, const QString &Label)
{
    const int i = EMailIndexOfLabel(Record, Label);
    return i < 0 ? QString() : Record.GetEMail(i)->Value;
}

QString URLByLabel(const TiPSContact &Record, const QString &Label)
{
    const int i = URLIndexOfLabel(Record, Label);
    return i < 0 ? QString() : Record.GetURL(i)->Link;
}

QString IMByService(const TiPSContact &Record, const QString &Service)
{
    const int i = IMIndexOfService(Record, Service);
    return i < 0 ? QString() : Record.GetIM(i)->Username;
}

// An empty Value removes every phone with this label, not just the first.
void StorePhone(TiPSContact &Record, const QString &Label, const QString &Value)
{
    storeEntryByLabel(Record.Phones, &TiPSPhone::Number, Label, Value);
}

void StoreEMail(TiPSContact &Record, const QString &Label, const QString &Value)
{
    storeEntryByLabel(Record.EMails, &TiPSEMail::Value, Label, Value);
}

void StoreURL(TiPSContact &Record, const QString &Label, const QString &Value)
{
    storeEntryByLabel(Record.URLs, &TiPSURL::Link, Label, Value);
}

void StoreIM(TiPSContact &Record, const QString &Service, const QString &Value)
{
    storeContactEntry(
        Record.IMs, Value.isEmpty(), [&Service](const TiPSIM &e) { return isHomeIM(e, Service); },
        [&Service](TiPSIM &e) {
            e.Label = iPSLabel::Home;
            e.Service = Service;
        },
        [&Value](TiPSIM &e) { e.Username = Value; });
}

// The entry is removed only when all five local parts are empty. With just a zip code filled in,
// it stays and its other parts are emptied.
void StoreAddress(TiPSContact &Record, TContact &Contact, const QString &Label, qint32 FirstField)
{
    std::array<QString, 5> parts;
    bool empty = true;
    for (int i = 0; i < 5; ++i) {
        parts[size_t(i)] = Contact.GetFieldByID(FirstField + i);
        empty = empty && parts[size_t(i)].isEmpty();
    }
    storeContactEntry(
        Record.Addresses, empty, [&Label](const TiPSAddress &e) { return e.Label == Label; },
        [&Label](TiPSAddress &e) { e.Label = Label; },
        [&parts](TiPSAddress &e) {
            // A local field holds no line breaks: streets over several lines come back as one, and
            // then the phone keeps its own lines.
            if (ReplaceControlChars(e.Streets) != parts[0])
                e.Streets = iPSLineBreaksToCRLF(parts[0]);
            e.City = parts[1];
            e.State = parts[2];
            e.Zip = parts[3];
            e.Country = parts[4];
        });
}

// Returns a position in the field list, not a field id; callers turn it into one with idField(). A
// user field of the same name but another type does not count.
int CustomPhoneFieldIndex(const TContact &Contact)
{
    const TContactFieldList &fields = Contact.Fields();
    const QString name = iPSExtraPhoneFieldName();
    for (int i = 0; i < fields.Count(); ++i) {
        const TContactField *field = fields.Get(i);
        if (field->idField() >= FirstUserFieldID && field->FieldType() == ftPhone && field->Name() == name)
            return i;
    }
    return -1;
}

// Each field in the table is written, with an empty text where the phone has no entry, so
// something removed on the phone disappears locally too. Entries whose label is not in the table
// are not copied.
void RecordToContact(TiPSContact &Record, TContact &Contact)
{
    for (const LabelRow &row : LabelTable) {
        switch (row.Kind) {
        case RowKind::Text:
            Contact.SetFieldByID(row.Field, Record.*row.Text);
            break;
        case RowKind::Phone:
            Contact.SetFieldByID(row.Field, PhoneByLabel(Record, *row.Key));
            break;
        case RowKind::EMail:
            Contact.SetFieldByID(row.Field, EMailByLabel(Record, *row.Key));
            break;
        case RowKind::IM:
            Contact.SetFieldByID(row.Field, IMByService(Record, *row.Key));
            break;
        case RowKind::URL:
            Contact.SetFieldByID(row.Field, URLByLabel(Record, *row.Key));
            break;
        case RowKind::Address: {
            const int i = AddressIndexOfLabel(Record, *row.Key);
            addressToFields(i < 0 ? nullptr : Record.GetAddress(i), Contact, row.Field);
            break;
        }
        case RowKind::Birthday:
            Contact.SetFieldByID(row.Field, birthdayToField(Record.Birthday));
            break;
        }
    }

    const QString extra = PhoneByLabel(Record, QString());
    TContactFieldList &fields = Contact.Fields();
    int k = CustomPhoneFieldIndex(Contact);
    // The field is created only when there is a number to put into it, and not while the field
    // list or the contact is read-only. Otherwise the number stays on the phone alone.
    if (!extra.isEmpty() && k < 0 && !ContactFieldsReadOnly && !Contact.NetworkReadOnly()) {
        k = fields.AddField(iPSExtraPhoneFieldName(), ftPhone);
        // A standard field that the user renamed to that name is not the extra phone's.
        if (k >= 0 && fields.Get(k)->idField() < FirstUserFieldID)
            k = -1;
    }
    // An existing field is written even when extra is empty, which clears a number the phone no
    // longer has.
    if (k >= 0)
        Contact.SetFieldByID(fields.Get(k)->idField(), extra);
}

// Updates the record in place instead of rebuilding it, so phone entries under labels outside the
// table survive the copy.
void ContactToRecord(TContact &Contact, TiPSContact &Record)
{
    for (const LabelRow &row : LabelTable) {
        switch (row.Kind) {
        case RowKind::Text:
            // Of the text members only the note may span lines, so only it has its line breaks
            // converted.
            Record.*row.Text = row.Text == &TiPSContact::Note
                                   ? iPSLineBreaksToCRLF(Contact.GetFieldByID(row.Field))
                                   : Contact.GetFieldByID(row.Field);
            break;
        case RowKind::Phone:
            StorePhone(Record, *row.Key, Contact.GetFieldByID(row.Field));
            break;
        case RowKind::EMail:
            StoreEMail(Record, *row.Key, Contact.GetFieldByID(row.Field));
            break;
        case RowKind::IM:
            StoreIM(Record, *row.Key, Contact.GetFieldByID(row.Field));
            break;
        case RowKind::URL:
            StoreURL(Record, *row.Key, Contact.GetFieldByID(row.Field));
            break;
        case RowKind::Address:
            StoreAddress(Record, Contact, *row.Key, row.Field);
            break;
        case RowKind::Birthday: {
            // A field that still shows the phone's birthday keeps it as the phone has it: a local
            // date cannot hold 29 February without year, nor tell 1900 from no year.
            const QString local = Contact.GetFieldByID(row.Field);
            // If the phone holds a real 5 May 1900, the untouched field compares equal and nothing
            // is written; converting it back would have dropped the year.
            if (local != birthdayToField(Record.Birthday))
                Record.Birthday = fieldToBirthday(local);
            break;
        }
        }
    }
    // Without the field, unlabelled phones in the record are left alone. With the field present
    // but empty, they are removed.
    const int k = CustomPhoneFieldIndex(Contact);
    if (k >= 0)
        StorePhone(Record, QString(), Contact.GetFieldByID(Contact.Fields().Get(k)->idField()));
    // Runs whether or not any value differed, unlike GroupToRecord, which compares before it
    // flags.
    Record.SetChanged(true);
}

// The phone side keeps membership with each contact, the local side in the group, so the copy goes
// through the contacts and not through the group. Local members without a mapped phone contact are
// not touched.
void RecordToGroup(const TiPSContGroup &Record, TContactGroup &Group, const TiPSContactStore &Server,
                   const TSyncInfoList &ContactMap)
{
    Group.SetFieldByID(ContactField::GroupName, Record.Name);
    for (int i = 0; i < Server.ContactCount(); ++i) {
        const TiPSContact &contact = *Server.GetContact(i);
        QString local;
        if (!mappedContact(ContactMap, contact, local))
            continue;
        // Only a difference leads to a change: on the phone but not here adds, here but not on the
        // phone deletes, and equal states do nothing.
        const bool member = Group.Contacts().contains(local);
        if (contact.HasGroup(&Record) && !member)
            Group.AddContact(local);
        else if (!contact.HasGroup(&Record) && member)
            Group.DeleteContact(local);
    }
}

void GroupToRecord(TContactGroup &Group, TiPSContGroup &Record, TiPSContactStore &Server,
                   const TSyncInfoList &ContactMap)
{
    const QString name = Group.GetFieldByID(ContactField::GroupName);
    // The group is flagged only for a new name. Membership changes below flag the contact instead,
    // since that is the record holding them.
    if (Record.Name != name) {
        Record.Name = name;
        Record.SetChanged(true);
    }
    for (int i = 0; i < Server.ContactCount(); ++i) {
        TiPSContact &contact = *Server.GetContact(i);
        QString local;
        // A contact with no local counterpart keeps its groups, as the local group can say nothing
        // about it.
        if (!mappedContact(ContactMap, contact, local))
            continue;
        const bool member = Group.Contacts().contains(local);
        if (!member && contact.HasGroup(&Record)) {
            contact.RemoveGroup(&Record);
            contact.SetChanged(true);
        } else if (member && !contact.HasGroup(&Record)) {
            contact.AddGroup(&Record);
            contact.SetChanged(true);
        }
    }
}

// The two callbacks take their arguments in opposite order, source first and target second. The
// second one also flags the phone record as changed, through ContactToRecord.
void ApplyContactDecisions(TSyncInfoList &ContactMap, std::vector<TSyncItems> &Items)
{
    iPSApplyDecisions<TContact>(
        ContactMap, Items, &TSyncItems::PhoneContact,
        [](TiPSContact &Record, TContact &Contact) { RecordToContact(Record, Contact); },
        [](TContact &Contact, TiPSContact &Record) { ContactToRecord(Contact, Record); });
}
