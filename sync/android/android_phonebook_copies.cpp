/*
 * Copies contacts and groups in both directions between the phone's records and the local items. A
 * fixed table pairs each numbered field with a phone member or a label, and both contact copies
 * walk it, so a new row takes effect in both directions at once. Labelled phones, e-mails, web
 * addresses and messenger accounts go through one small accessor, which lets joining and splitting
 * be written once. User-defined phone fields are handled after the table, matched by name. Hashing
 * reuses the phone-to-local copy on a temporary contact, and the group copies find members through
 * the contact mapping.
 */
#include "sync/android/android_phonebook_copies.h"

#include "app/core/datetime_zone.h"
#include "app/utils/digests.h"
#include "app/utils/text_utils.h"
#include "db/database.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "sync/android/android_phonebook.h"

#include <array>
#include <cmath>

namespace {

// Picks the branch in both contact copies. Text copies one string member, List joins or splits the
// entries of a label, Address spans five consecutive field ids, and Birthday goes through a date
// conversion and a comparison.
enum class TRowKind { Text, List, Address, Birthday };

struct TRow
{
    // For an Address row this is the first of five ids in a row: street, city, state, zip,
    // country. The copies reach the others as Field + 1 to Field + 4, so those ids have to stay
    // consecutive.
    qint32 Field;
    TRowKind Kind;
    // Read for List rows only; the Phones given in the other rows is a filler that no branch looks
    // at.
    TAnSLabelledList List = TAnSLabelledList::Phones;
    // Null in Text rows, which are found by their member and not by a label. For messenger rows
    // this is the service name.
    const char *Label = nullptr;
    // Set in Text rows alone, and dereferenced there without a check, so a new Text row must name
    // a member.
    QString TAnSContact::*Text = nullptr;
};

using L = TAnSLabelledList;

// In table order: entries the copy to the phone appends come in this order.
const TRow Rows[] = {
    {ContactField::FirstName, TRowKind::Text, L::Phones, nullptr, &TAnSContact::FirstName},
    {ContactField::LastName, TRowKind::Text, L::Phones, nullptr, &TAnSContact::LastName},
    {ContactField::MobilePhone, TRowKind::List, L::Phones, "_$!<Mobile>!$_"},
    {ContactField::HomePhone, TRowKind::List, L::Phones, "_$!<Home>!$_"},
    {ContactField::EMail, TRowKind::List, L::EMails, "_$!<Home>!$_"},
    {ContactField::HomeAddress, TRowKind::Address, L::Phones, "_$!<Home>!$_"},
    {ContactField::ICQ, TRowKind::List, L::IMs, "ICQ"},
    {ContactField::MSN, TRowKind::List, L::IMs, "MSN"},
    {ContactField::AIM, TRowKind::List, L::IMs, "AIM"},
    {ContactField::WebPage, TRowKind::List, L::URLs, "_$!<Homepage>!$_"},
    {ContactField::Birthday, TRowKind::Birthday, L::Phones, "_$!<Birthday>!$_"},
    {ContactField::MiddleName, TRowKind::Text, L::Phones, nullptr, &TAnSContact::MiddleName},
    {ContactField::MobileEMail, TRowKind::List, L::EMails, "_$!<Mobile>!$_"},
    {ContactField::Company, TRowKind::Text, L::Phones, nullptr, &TAnSContact::Organization},
    {ContactField::JobTitle, TRowKind::Text, L::Phones, nullptr, &TAnSContact::JobTitle},
    {ContactField::BusinessFax, TRowKind::List, L::Phones, "_$!<WorkFAX>!$_"},
    {ContactField::BusinessPhone, TRowKind::List, L::Phones, "_$!<Work>!$_"},
    {ContactField::BusinessEMail, TRowKind::List, L::EMails, "_$!<Work>!$_"},
    {ContactField::BusinessWebPage, TRowKind::List, L::URLs, "_$!<Work>!$_"},
    {ContactField::BusinessAddress, TRowKind::Address, L::Phones, "_$!<Work>!$_"},
    {ContactField::BusinessMobilePhone, TRowKind::List, L::Phones, "_$!<WorkMobile>!$_"},
    {ContactField::Yahoo, TRowKind::List, L::IMs, "Yahoo"},
    {ContactField::GaduGadu, TRowKind::List, L::IMs, "GaduGadu"},
    {ContactField::Jabber, TRowKind::List, L::IMs, "Jabber"},
    {ContactField::Skype, TRowKind::List, L::IMs, "Skype"},
    {ContactField::Department, TRowKind::Text, L::Phones, nullptr, &TAnSContact::Department},
    {ContactField::HomeFax, TRowKind::List, L::Phones, "_$!<HomeFAX>!$_"},
    {ContactField::CarPhone, TRowKind::List, L::Phones, "_$!<Car>!$_"},
    {ContactField::RadioPhone, TRowKind::List, L::Phones, "_$!<Radio>!$_"},
    {ContactField::Pager, TRowKind::List, L::Phones, "_$!<Pager>!$_"},
    {ContactField::OtherAddress, TRowKind::Address, L::Phones, "_$!<Other>!$_"},
    {ContactField::OtherEMail, TRowKind::List, L::EMails, "_$!<Other>!$_"},
    {ContactField::OtherPhone, TRowKind::List, L::Phones, "_$!<Other>!$_"},
    {ContactField::HomeWebPage, TRowKind::List, L::URLs, "_$!<Home>!$_"},
    {ContactField::OtherWebPage, TRowKind::List, L::URLs, "_$!<Other>!$_"},
    {ContactField::FTPAddress, TRowKind::List, L::URLs, "_$!<FTP>!$_"},
    {ContactField::Blog, TRowKind::List, L::URLs, "_$!<Blog>!$_"},
    {ContactField::ProfilePage, TRowKind::List, L::URLs, "_$!<Profile>!$_"},
    {ContactField::CompanyPhone, TRowKind::List, L::Phones, "_$!<CompanyMain>!$_"},
    {ContactField::PrimaryPhone, TRowKind::List, L::Phones, "_$!<Main>!$_"},
    {ContactField::OtherFax, TRowKind::List, L::Phones, "_$!<OtherFAX>!$_"},
    {ContactField::AssistantPhone, TRowKind::List, L::Phones, "_$!<Assistant>!$_"},
    {ContactNotesFieldID, TRowKind::Text, L::Phones, nullptr, &TAnSContact::Note},
};

// Joining and splitting share this text, so a field built from two entries, "1, 2", goes back into
// the same two entries.
const QString Separator = QStringLiteral(", ");

// Walks the entries of one list as (matches, value) pairs; the lists differ only in their fields.
struct TListAccess
{
    // A reference, not a copy: Value, Append and Delete act on the caller's contact, which must
    // outlive this object.
    TAnSContact &Contact;
    TAnSLabelledList List;
    QString Label;

    int Count() const
    {
        switch (List) {
        case L::Phones:
            return Contact.PhoneCount();
        case L::EMails:
            return Contact.EMailCount();
        case L::URLs:
            return Contact.URLCount();
        case L::IMs:
            return Contact.IMCount();
        }
        return 0;
    }
    // Phones, e-mails and web addresses compare the label exactly. Messenger accounts compare the
    // service and ignore case, so "skype" on the phone belongs to the "Skype" row; their Type
    // plays no part.
    bool Matches(int Index) const
    {
        switch (List) {
        case L::Phones:
            return Contact.GetPhone(Index)->Type == Label;
        case L::EMails:
            return Contact.GetEMail(Index)->Type == Label;
        case L::URLs:
            return Contact.GetURL(Index)->Type == Label;
        case L::IMs:
            return Contact.GetIM(Index)->Service.compare(Label, Qt::CaseInsensitive) == 0;
        }
        return false;
    }
    // Hands out the entry's own string, so PutLabelled can assign through it. Index must be below
    // Count().
    QString &Value(int Index) const
    {
        switch (List) {
        case L::Phones:
            return Contact.GetPhone(Index)->Number;
        case L::EMails:
            return Contact.GetEMail(Index)->Value;
        case L::URLs:
            return Contact.GetURL(Index)->Link;
        // Leaves the switch for the return below it, which gives the function a result on every
        // path.
        case L::IMs:
            break;
        }
        return Contact.GetIM(Index)->Username;
    }
    void Append(const QString &Text) const
    {
        switch (List) {
        case L::Phones: {
            TAnSPhone *entry = Contact.AddPhone();
            entry->Type = Label;
            entry->Number = Text;
            break;
        }
        case L::EMails: {
            TAnSEMail *entry = Contact.AddEMail();
            entry->Type = Label;
            entry->Value = Text;
            break;
        }
        case L::URLs: {
            TAnSURL *entry = Contact.AddURL();
            entry->Type = Label;
            entry->Link = Text;
            break;
        }
        case L::IMs: {
            TAnSIM *entry = Contact.AddIM();
            entry->Service = Label;
            entry->Type = AnSLabel::Home;
            entry->Username = Text;
            break;
        }
        }
    }
    void Delete(int Index) const
    {
        switch (List) {
        case L::Phones:
            Contact.DeletePhone(Index);
            break;
        case L::EMails:
            Contact.DeleteEMail(Index);
            break;
        case L::URLs:
            Contact.DeleteURL(Index);
            break;
        case L::IMs:
            Contact.DeleteIM(Index);
            break;
        }
    }
};

// Keeps the low 32 bits of the text's hash and moves 0 to -1, because 0 is reserved for a mapping
// without a phone id. A hash of 0x500000000 has low bits 0 and so becomes -1.
qint32 nonZeroHash(const QString &Text)
{
    const qint32 hash = qint32(quint32(quint64(TextHashID(Text)) & 0xFFFFFFFFu));
    return hash == 0 ? -1 : hash;
}

// The local id of the phone contact's mapping; false without one.
bool mappedLocal(const TSyncInfoList &ContactMap, const TAnSContact &Phone, QString &LocalId)
{
    // A contact with id 0 is not looked up at all and counts as unmapped. On a false result
    // LocalId is left untouched.
    const int index = Phone.ID == 0 ? -1 : ContactMap.IndexOfSyncInfo(qint64(Phone.ID), false);
    if (index < 0)
        return false;
    // Turned into decimal text because the group's member list is searched by text.
    LocalId = QString::number(ContactMap.Get(index)->idLocalRecord());
    return true;
}

// A custom phone field: the user's own, of type phone.
bool isCustomPhone(const TContactField &Field)
{
    return Field.idField() >= FirstUserFieldID && Field.FieldType() == ftPhone;
}

// What the phone's date of the label gives in the program's field.
QString birthdayField(const TAnSContact &Phone, const QString &Label)
{
    // Both copy directions use this one conversion, which is what lets ContactToPhoneContact tell
    // an untouched birthday from an edited one.
    const TDateTime day = FindLabelledDate(Phone, Label);
    return day == 0 ? QString() : ContactDateToText(day);
}

} // namespace

// Both copies into local items, for contacts and for groups, ask this first and return before
// writing a single field.
bool AnSContactReadOnly(const TContact &Local)
{
    return Local.StatusReadOnly() || Local.NetworkReadOnly();
}

QString JoinLabelled(const TAnSContact &Contact, TAnSLabelledList List, const QString &Label)
{
    // The cast only serves the shared accessor, whose reference is not const. Count, Matches and
    // Value are all that is called here, and the values are just copied out, so the contact stays
    // unchanged.
    const TListAccess access{const_cast<TAnSContact &>(Contact), List, Label};
    QStringList values;
    for (int i = 0; i < access.Count(); ++i)
        if (access.Matches(i))
            values << access.Value(i);
    return values.join(Separator);
}

int IndexOfLabelledAddress(const TAnSContact &Contact, const QString &Label)
{
    for (int i = 0; i < Contact.AddressCount(); ++i)
        if (Contact.GetAddress(i)->Type == Label)
            return i;
    return -1;
}

TDateTime FindLabelledDate(const TAnSContact &Contact, const QString &Label)
{
    // The first entry with the label decides, even if its text is no date and a later one would
    // parse. Rounding down removes the time of day, so the result is a whole day.
    for (int i = 0; i < Contact.EventCount(); ++i)
        if (Contact.GetEvent(i)->Type == Label)
            return std::floor(ParsePhoneDate(Contact.GetEvent(i)->Value));
    return 0;
}

// Works in two passes over one index: fill matching entries from the front, then delete the
// matching ones left behind it. With Mobile 1, Home 2, Mobile 3 and the text "7" for Mobile, entry
// 0 becomes 7 and the last entry goes, leaving Mobile 7, Home 2. With "7, 8, 9" the two Mobile
// entries become 7 and 8, and 9 is appended.
void PutLabelled(TAnSContact &Contact, TAnSLabelledList List, const QString &Label, const QString &Text)
{
    QStringList parts;
    SplitDelimitedList(parts, Text, Separator);
    const TListAccess access{Contact, List, Label};
    int index = 0;
    for (const QString &part : parts) {
        while (index < access.Count() && !access.Matches(index))
            ++index;
        if (index < access.Count())
            access.Value(index) = part;
        else
            access.Append(part);
        // Steps past the entry just filled or appended, so the next part cannot overwrite it and
        // the deletion below does not reach it.
        ++index;
    }
    // Runs from the end so that a deletion does not shift entries still to be checked. For an
    // empty text index is still 0, so every matching entry is removed.
    for (int i = access.Count() - 1; i >= index; --i)
        if (access.Matches(i))
            access.Delete(i);
}

void PutLabelledAddress(TAnSContact &Contact, TContact &Local, const QString &Label, qint32 FirstField)
{
    std::array<QString, 5> parts;
    bool empty = true;
    for (int i = 0; i < 5; ++i) {
        parts[size_t(i)] = Local.GetFieldByID(FirstField + i);
        empty = empty && parts[size_t(i)].isEmpty();
    }
    // Found before anything is deleted. The loop then removes only later addresses, unless all
    // five fields are empty, so this index still points to the same address afterwards.
    int first = IndexOfLabelledAddress(Contact, Label);
    for (int i = Contact.AddressCount() - 1; i >= 0; --i)
        if (Contact.GetAddress(i)->Type == Label && (empty || i > first))
            Contact.DeleteAddress(i);
    if (empty)
        return;
    TAnSAddress *address = first >= 0 ? Contact.GetAddress(first) : Contact.AddAddress();
    address->Type = Label;
    address->Streets = parts[0];
    address->City = parts[1];
    address->State = parts[2];
    address->Zip = parts[3];
    address->Country = parts[4];
    // Built anew from the five parts so that the displayed text follows them. Trimming affects
    // only the ends: with just a street and a zip, the empty city and state between them remain as
    // blank lines.
    address->Formatted = QStringList(parts.begin(), parts.end()).join(QStringLiteral("\r\n")).trimmed();
}

void PutLabelledDate(TAnSContact &Contact, const QString &Label, const QString &Text)
{
    // Stays -1 for an empty text; no index equals it, so the last loop then deletes every entry of
    // the label.
    int kept = -1;
    if (!Text.isEmpty()) {
        for (int i = 0; i < Contact.EventCount() && kept < 0; ++i)
            if (Contact.GetEvent(i)->Type == Label)
                kept = i;
        if (kept < 0) {
            TAnSContactEvent *date = Contact.AddEvent();
            date->Type = Label;
            kept = Contact.EventCount() - 1;
        }
        Contact.GetEvent(kept)->Value = Text;
    }
    // The kept entry is either the first of its label or the one just added at the end, and going
    // backwards leaves its index valid while others are deleted.
    for (int i = Contact.EventCount() - 1; i >= 0; --i)
        if (i != kept && Contact.GetEvent(i)->Type == Label)
            Contact.DeleteEvent(i);
}

TDateTime ParsePhoneDate(const QString &Text)
{
    QString text = Text.trimmed();
    if (text.isEmpty())
        return 0;
    // "--mm-dd": a day without a year.
    if (text.startsWith(u'-')) {
        // "--04-02" becomes "-04-02" here and "1900-04-02" once the year is put in front.
        // "--02-29" turns into 1900-02-29, a day that does not exist, and so ends as 0.
        const qsizetype dashes = text.indexOf(QStringLiteral("--"));
        if (dashes >= 0)
            text.replace(dashes, 2, QStringLiteral("-"));
        text.prepend(QStringLiteral("1900"));
    }
    try {
        return qrvl::ParseISODateTime(text);
    } catch (const std::exception &) {
        return 0;
    }
}

// All five comparisons are exact, including case and the order of the home e-mails: "a, b" does
// not equal "b, a". Fields empty on both sides count as equal.
bool SameAsPhoneContact(const TAnSContact &Phone, TContact &Local)
{
    return Phone.FirstName == Local.GetFieldByID(ContactField::FirstName) &&
           Phone.LastName == Local.GetFieldByID(ContactField::LastName) &&
           Phone.MiddleName == Local.GetFieldByID(ContactField::MiddleName) &&
           JoinLabelled(Phone, L::EMails, AnSLabel::Home) == Local.GetFieldByID(ContactField::EMail) &&
           Phone.Organization == Local.GetFieldByID(ContactField::Company);
}

// Hashes what the copy yields rather than the phone's raw record, so a change in data the copy
// does not carry leaves the hash alone. The picture is left out as well, so a new picture by
// itself does not alter it.
qint32 ContactHash(const TAnSContact &Phone, TContactList &List)
{
    TContact *temporary = List.AddNew();
    QString text;
    try {
        PhoneContactToContact(Phone, *temporary, false);
        const TContactFieldList &fields = List.Fields();
        for (int i = 0; i < fields.EnabledCount(); ++i) {
            // Empty values are skipped, so a field that holds nothing adds nothing to the text.
            // The id in front of each value makes the same text in another field count as a
            // change: "5:A" differs from "6:A".
            const QString value = temporary->StoredValue(i);
            if (!value.isEmpty())
                text += QString::number(fields.Get(i)->idField()) + u':' + value;
        }
    } catch (...) {
        // The temporary contact must leave the list on failure too, otherwise it would remain
        // there as a real one. The exception then goes on to the caller.
        List.Delete(List.IndexOfItem(temporary));
        throw;
    }
    List.Delete(List.IndexOfItem(temporary));
    return nonZeroHash(text);
}

// Notes and membership do not enter, so a change to those alone keeps the hash the same.
qint32 PhoneGroupHash(const TAnSContGroup &Group)
{
    return nonZeroHash(Group.Name);
}

void PhoneContactToContact(const TAnSContact &Phone, TContact &Local, bool WithPicture)
{
    if (AnSContactReadOnly(Local))
        return;
    // Each row sets its field even when the phone has nothing for it, so a value removed on the
    // phone is emptied here as well.
    for (const TRow &row : Rows) {
        const QString label = row.Label ? QString::fromLatin1(row.Label) : QString();
        switch (row.Kind) {
        case TRowKind::Text:
            Local.SetFieldByID(row.Field, Phone.*row.Text);
            break;
        case TRowKind::List:
            Local.SetFieldByID(row.Field, JoinLabelled(Phone, row.List, label));
            break;
        case TRowKind::Address: {
            // Only the first address of the label is taken. Without one, five empty texts are set,
            // so no part of an earlier address remains.
            const int at = IndexOfLabelledAddress(Phone, label);
            const TAnSAddress *address = at < 0 ? nullptr : Phone.GetAddress(at);
            const QString parts[5] = {
                address ? address->Streets : QString(), address ? address->City : QString(),
                address ? address->State : QString(), address ? address->Zip : QString(),
                address ? address->Country : QString()};
            for (int i = 0; i < 5; ++i)
                Local.SetFieldByID(row.Field + i, parts[i]);
            break;
        }
        case TRowKind::Birthday:
            Local.SetFieldByID(row.Field, birthdayField(Phone, label));
            break;
        }
    }
    TContactFieldList &fields = Local.Fields();
    for (int i = 0; i < Phone.PhoneCount(); ++i) {
        const QString label = Phone.GetPhone(i)->Type;
        // Standard labels belong to the table, which has already dealt with those it names; the
        // others are passed over instead of becoming user fields. A blank label could not name a
        // field.
        if (label.trimmed().isEmpty() || label.contains(AnSLabel::StandardMark))
            continue;
        // A match that is not a user-defined phone field is rejected, so a phone label that
        // happens to carry a standard field's name cannot overwrite that field.
        int k = fields.IndexOfField(label, ftPhone, false);
        if (k >= 0 && !isCustomPhone(*fields.Get(k)))
            k = -1;
        if (k < 0 && !ContactFieldsReadOnly) {
            k = fields.AddField(label, ftPhone);
            // A standard field the user named so is not a number's own.
            if (k >= 0 && !isCustomPhone(*fields.Get(k)))
                k = -1;
        }
        // Sets all numbers of the label joined together, not just this entry's, so a label that
        // occurs twice gives the same result on both passes.
        if (k >= 0)
            Local.SetField(k, JoinLabelled(Phone, L::Phones, label));
    }
    if (WithPicture)
        Local.SetPicture(Phone.Thumbnail);
}

void ContactToPhoneContact(TContact &Local, TAnSContact &Phone)
{
    for (const TRow &row : Rows) {
        const QString label = row.Label ? QString::fromLatin1(row.Label) : QString();
        switch (row.Kind) {
        case TRowKind::Text:
            Phone.*row.Text = Local.GetFieldByID(row.Field);
            break;
        case TRowKind::List:
            PutLabelled(Phone, row.List, label, Local.GetFieldByID(row.Field));
            break;
        case TRowKind::Address:
            PutLabelledAddress(Phone, Local, label, row.Field);
            break;
        case TRowKind::Birthday: {
            // A field that still shows what the phone's date gives here leaves that date as the
            // phone has it: "--02-29" has no day in 1900, and "--04-02" no year to make up.
            const QString field = Local.GetFieldByID(row.Field);
            // Equal texts also cover the case of no date on either side, where nothing is added,
            // and a phone entry that is no date, which stays while the local field is empty.
            if (field != birthdayField(Phone, label))
                PutLabelledDate(Phone, label, qrvl::FormatXMLDate(TextToContactDate(field)));
            break;
        }
        }
    }
    const TContactFieldList &fields = Local.Fields();
    // The field's name serves as the phone label, the reverse of the lookup in
    // PhoneContactToContact. An empty field deletes the phone's entries of that label, while
    // labels without such a field are left alone.
    for (int i = 0; i < fields.EnabledCount(); ++i)
        if (isCustomPhone(*fields.Get(i)))
            PutLabelled(Phone, L::Phones, fields.Get(i)->Name(), Local.GetField(i));
    Phone.Thumbnail = Local.HasPicture() ? Local.Picture() : QByteArray();
    Phone.Change();
}

void PhoneGroupToGroup(const TAnSContGroup &Phone, TContactGroup &Local, const TAnSPhoneBook &Store,
                       const TSyncInfoList &ContactMap)
{
    if (AnSContactReadOnly(Local))
        return;
    Local.SetFieldByID(ContactField::GroupName, Phone.Name);
    Local.SetFieldByID(ContactNotesFieldID, Phone.Notes);
    // Walks the phone's contacts, not the group's members, so local members without a phone
    // counterpart are never visited and stay in the group.
    for (int i = 0; i < Store.ContactCount(); ++i) {
        const TAnSContact &contact = *Store.GetContact(i);
        QString local;
        if (!mappedLocal(ContactMap, contact, local))
            continue;
        const bool member = Local.Contacts().contains(local);
        if (contact.InGroup(&Phone) && !member)
            Local.AddContact(local);
        else if (!contact.InGroup(&Phone) && member)
            Local.DeleteContact(local);
    }
}

void GroupToPhoneGroup(TContactGroup &Local, TAnSContGroup &Phone, TAnSPhoneBook &Store,
                       const TSyncInfoList &ContactMap)
{
    const QString name = Local.GetFieldByID(ContactField::GroupName);
    const QString notes = Local.GetFieldByID(ContactNotesFieldID);
    // Compared first so that an unchanged group is not marked as changed.
    if (Phone.Name != name || Phone.Notes != notes) {
        Phone.Name = name;
        Phone.Notes = notes;
        Phone.Change();
    }
    for (int i = 0; i < Store.ContactCount(); ++i) {
        TAnSContact &contact = *Store.GetContact(i);
        QString local;
        if (!mappedLocal(ContactMap, contact, local))
            continue;
        const bool member = Local.Contacts().contains(local);
        // Only a difference between the two sides is acted on. When both agree, the contact is not
        // marked, which keeps an unchanged membership from showing up as an edit of the contact.
        if (!member && contact.InGroup(&Phone)) {
            contact.RemoveGroup(&Phone);
            contact.Change();
        } else if (member && !contact.InGroup(&Phone)) {
            contact.AddGroup(&Phone);
            contact.Change();
        }
    }
}
