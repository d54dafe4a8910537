// The copies between the app's contact, group and field-type records and local contacts, groups
// and contact field definitions, and the tables by which the app knows the standard fields.

#include "sync/android/android_qrvl_contacts.h"

#include "app/core/datetime_zone.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"

#include <QDate>

#include <array>
#include <span>

namespace {

// The program's field at each position (from 1) of the app's sections.
constexpr std::array<qint32, 15> PhoneTable{3, 24, 4, 57, 23, 38, 32, 41, 59, 56, 39, 42, 50, 58, 40};
// The app sends a position, not a field number, so an entry may be appended to these tables but
// not moved: reordering would tie a position already in use to another field. Here position 1 is
// field 5 and position 14 is field 11. A field listed twice in one table would be found at its
// first place only by PhonePositionOfID.
constexpr std::array<qint32, 20> InternetTable{5,  14, 25, 26, 18, 49, 51, 52, 53, 36,
                                               12, 33, 35, 11, 55, 13, 34, 61, 62, 63};
// These are the heads of address groups. The contact copies reach the other parts by adding 1 to 4
// to the head, so head 27 covers fields 27 to 31.
constexpr std::array<qint32, 3> AddressTable{6, 27, 44};
constexpr std::array<qint32, 7> OtherTable{15, 60, 22, 37, 43, 54, 17};

// Ids from here up are the user's own fields.
constexpr qint32 FirstCustomID = 1000;
// The app's nickname travels in the program's field 19.
constexpr qint32 NickNameFieldID = ContactField::Spouse;

// The span views a table with static storage, so it stays valid after the return. An unknown
// section gives an empty span, which the lookups turn into 0 without a check of their own.
std::span<const qint32> tableOf(quint8 Section)
{
    switch (Section) {
    case ansPhones:
        return PhoneTable;
    case ansInternet:
        return InternetTable;
    case ansAddresses:
        return AddressTable;
    case ansOther:
        return OtherTable;
    default:
        return {};
    }
}

// An address head is its own parent. An address field whose parent id differs from its own id is
// therefore one of the other parts, which travel inside the head's entry.
bool isAddressPart(const TContactField &Field)
{
    return Field.FieldType() == ftAddress && Field.idParent() != Field.idField();
}

// "yyyy-mm-dd" (a time after it is ignored) or "--mm-dd" for a day without year (held in 1900);
// 0 for anything else.
TDateTime phoneDate(const QString &Text)
{
    const QString text = Text.trimmed();
    int year = 1900;
    QString rest;
    if (text.startsWith(QLatin1String("--"))) {
        // For "--05-17" this takes "05-17" and leaves the year at 1900.
        rest = text.mid(2, 5);
    } else {
        bool ok = false;
        year = text.left(4).toInt(&ok);
        // The length is tested before at(4) is read, because indexing past the end of a QString is
        // not allowed. "1987-05-17T08:00" passes, gives the year 1987, and the five characters
        // from position 5 are "05-17".
        if (!ok || text.size() < 10 || text.at(4) != u'-')
            return 0;
        rest = text.mid(5, 5);
    }
    if (rest.size() != 5 || rest.at(2) != u'-')
        return 0;
    bool monthOk = false, dayOk = false;
    const int month = rest.left(2).toInt(&monthOk);
    const int day = rest.mid(3, 2).toInt(&dayOk);
    const QDate date(year, month, day);
    // QDate catches what the digit checks let through: "2023-02-30" parses as three numbers but is
    // no valid day, so the result is 0.
    if (!monthOk || !dayOk || !date.isValid())
        return 0;
    return qrvl::EncodeDate(year, month, day);
}

// The app's text of a program date value: "yyyy-mm-dd", "--mm-dd" without a year; empty for a
// text that is no date.
QString phoneDateText(const QString &Value)
{
    QString text = qrvl::FormatXMLDate(TextToContactDate(Value));
    // 1900 stands for a missing year, the counterpart of phoneDate: replacing the four digits of
    // "1900-05-17" with one dash leaves "--05-17".
    if (text.startsWith(QLatin1String("1900")))
        text.replace(0, 4, QStringLiteral("-"));
    return text;
}

// The entry list of a section and its first entry of a type.
template <class TEntry> int firstOfType(const std::vector<TEntry *> &Entries, qint64 TypeID)
{
    // With several entries of one type the first is taken, and later ones stay as they are. -1
    // tells the caller that an entry has to be added.
    for (size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i]->TypeID == TypeID)
            return int(i);
    return -1;
}

// The position the app knows a definition by: the standard table's, else the mapped field type's
// id (its low 32 bits, signed). 0 when the definition does not travel.
qint64 phoneTypeOf(const TContactField &Field, const TAnSContactIds &Ids)
{
    // The standard table goes first, so a standard field keeps its fixed position even if the id
    // map also holds an entry for it.
    const qint32 position = PhonePositionOfField(Field);
    if (position != 0)
        return position;
    qint64 remote = 0;
    // The mapped id carries the section in its upper half, put there by ContFieldRemoteID. Masking
    // leaves the app's own id: 8589935593, which is section 2 with id 1001, gives 1001.
    if (Ids.PhoneField && Ids.PhoneField(Field.idField(), remote))
        return qint32(quint32(quint64(remote) & 0xffffffffu));
    return 0;
}

// The program field an entry of a section names; 0 for none.
qint32 fieldOfEntry(qint64 TypeID, quint8 Section, const TAnSContactIds &Ids)
{
    // The range is checked before the id is narrowed to 32 bits. Otherwise 4294967297 would become
    // 1 and pass for the first standard position.
    if (TypeID > 0 && TypeID <= 0x7fffffff) {
        const qint32 standard = StandardContFieldID(qint32(TypeID), Section);
        if (standard != 0)
            return standard;
    }
    qint32 local = 0;
    // Ids outside the standard table are looked up together with their section, since the same
    // number can occur in more than one section. LocalField may be unset, and then the entry names
    // no field.
    if (Ids.LocalField && Ids.LocalField(ContFieldRemoteID(Section, TypeID), local))
        return local;
    return 0;
}

// Makes the group's members equal to the wanted ids by single removals and additions, so a member
// present on both sides is not touched. Wanted is taken by value because it is sorted and freed of
// duplicates here.
void setMembers(TContactGroup &Group, QStringList Wanted)
{
    Wanted.removeDuplicates();
    Wanted.sort();
    const QStringList current = Group.Contacts();
    // This is a shortcut for identical lists. If the group returns the same ids in another order,
    // the loops below run but find nothing to remove or add.
    if (current == Wanted)
        return;
    for (const QString &id : current)
        if (!Wanted.contains(id))
            Group.DeleteContact(id);
    for (const QString &id : Wanted)
        if (!current.contains(id))
            Group.AddContact(id);
}

} // namespace

// Positions count from 1, hence the shift by one. For phones, position 15 reads index 14 and gives
// field 40, while 0 and 16 fall outside the table and give 0.
qint32 StandardContFieldID(qint32 Position, quint8 Section)
{
    const std::span<const qint32> table = tableOf(Section);
    if (Position < 1 || Position > qint32(table.size()))
        return 0;
    return table[size_t(Position - 1)];
}

qint32 StandardIDOfFieldType(const TAnSQRVLContFieldType &Record)
{
    if (Record.ID < 1 || Record.ID > 0x7fffffff)
        return 0;
    return StandardContFieldID(qint32(Record.ID), Record.Section);
}

// The inverse of StandardContFieldID: phone field 57 sits at index 3 and gives position 4. 0 means
// the field has no place in that section's table, which callers take as "not a standard field
// there".
qint32 PhonePositionOfID(qint32 FieldID, quint8 Section)
{
    const std::span<const qint32> table = tableOf(Section);
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == FieldID)
            return qint32(i + 1);
    return 0;
}

// Whatever is not a phone, internet or address field, such as text, dates and check boxes, belongs
// to the last section. The copies rely on the same split when they choose an entry list.
quint8 SectionOfField(const TContactField &Field)
{
    switch (Field.FieldType()) {
    case ftPhone:
        return ansPhones;
    case ftInternet:
        return ansInternet;
    case ftAddress:
        return ansAddresses;
    default:
        return ansOther;
    }
}

qint32 PhonePositionOfField(const TContactField &Field)
{
    if (Field.idField() >= FirstCustomID)
        return 0;
    return PhonePositionOfID(Field.idField(), SectionOfField(Field));
}

// Packs section and id into one number so that equal ids of different sections stay apart in the
// id map. Section 2 with id 1001 becomes 2 * 4294967296 + 1001 = 8589935593, and phoneTypeOf takes
// the low half back out.
qint64 ContFieldRemoteID(quint8 Section, qint64 ID)
{
    return qint64(quint64(Section) << 32 | quint64(ID));
}

// These fields have members of their own in the contact record instead of entries in its lists.
// ContactFromPhone must pass over them when it empties fields for which no entry arrived.
bool TravelsByName(qint32 FieldID)
{
    switch (FieldID) {
    case ContactField::FirstName:
    case ContactField::LastName:
    case ContactField::MiddleName:
    case NickNameFieldID:
    case ContactField::Company:
    case ContactNotesFieldID:
        return true;
    default:
        return false;
    }
}

// Decides whether a received definition and a local one are the same field. Standard fields are
// matched by table position alone, so a renamed one still pairs; the user's own fields need a
// fitting type and an equal title.
bool FieldTypeMatches(const TAnSQRVLContFieldType &Record, const TContactField &Field)
{
    const qint32 standard = StandardIDOfFieldType(Record);
    if (Field.idField() < FirstCustomID)
        return standard == Field.idField();
    // A standard definition must not pair with a user's own field that happens to carry the same
    // title.
    if (standard != 0)
        return false;
    const TFieldType type = Field.FieldType();
    switch (Record.Section) {
    case ansPhones:
        if (type != ftPhone)
            return false;
        break;
    case ansAddresses:
        if (type != ftAddress)
            return false;
        break;
    default:
        // Internet and other fields are not told apart here, because the app's section may differ
        // from the local type for them. Phones and addresses have to agree exactly.
        if (type == ftPhone || type == ftAddress)
            return false;
        break;
    }
    return Record.Title == (Field.IsAddressHead() ? Field.AddressName() : Field.Name());
}

void FieldTypeFromPhone(const TAnSQRVLContFieldType &Record, TContactField &Field)
{
    // An address group is labelled by its address name and other fields by their plain name;
    // FieldTypeMatches compares the title with the same label.
    if (Record.Section == ansAddresses)
        Field.SetAddressName(Record.Title);
    else
        Field.SetName(Record.Title);
    // A standard field's type is the program's own.
    if (Field.idField() < FirstCustomID)
        return;
    // The section decides the type for a definition without a parent. One that has a parent keeps
    // the type it already has, apart from the date flag below.
    if (Record.ParentID < 1) {
        switch (Record.Section) {
        case ansPhones:
            Field.SetFieldType(ftPhone);
            break;
        case ansInternet:
            Field.SetFieldType(ftInternet);
            break;
        case ansAddresses:
            break;
        default:
            // The app has no choice fields: a combo box, yes/no, check box or check list stays one.
            switch (Field.FieldType()) {
            case ftComboBox:
            case ftYesNo:
            case ftCheckBox:
            case ftCheckList:
                break;
            default:
                Field.SetFieldType(ftText);
                break;
            }
            break;
        }
    }
    // This runs after the section switch because the date flag outranks the section's type. A
    // field that was a date and arrives without the flag turns into text, also when the switch
    // above was skipped.
    if (Record.IsDate)
        Field.SetFieldType(ftDate);
    else if (Field.FieldType() == ftDate)
        Field.SetFieldType(ftText);
}

void FieldTypeToPhone(const TContactField &Field, TAnSQRVLContFieldType &Record)
{
    const QString name = Field.FieldType() == ftAddress ? Field.AddressName() : Field.Name();
    if (Record.Title == name)
        return;
    Record.Title = name;
    Record.IsDate = Field.FieldType() == ftDate;
    Record.Change(true);
}

// Returns the id of the address group a received part belongs to, creating a group named after the
// record if there is none, or -1 when the list could not add one. The caller therefore has to be
// ready for the list to grow.
qint32 AddressHeadForPart(const TAnSQRVLContFieldType &Record, TContactFieldList &List,
                          const std::function<bool(qint64 RemoteID, qint32 &LocalID)> &MappedField)
{
    qint32 head = 0;
    // A parent id below 1000 is a position in the address table, so 2 means head 27. From 1000 up
    // it is the app's own id and has to go through the map.
    if (Record.ParentID > 0 && Record.ParentID < FirstCustomID)
        head = StandardContFieldID(qint32(Record.ParentID), ansAddresses);
    else if (Record.ParentID >= FirstCustomID && MappedField)
        MappedField(ContFieldRemoteID(ansAddresses, Record.ParentID), head);
    // The id found may name a field that is gone from the list or is no head, so it is checked
    // before a part is attached to it.
    const TContactField *found = head != 0 ? List.FindField(head) : nullptr;
    if (found && found->IsAddressHead())
        return head;
    // No group the part could join: it starts a group of its own rather than growing another.
    const int index = List.AddAddress(Record.Title, 0);
    return index < 0 ? -1 : List.Get(index)->idField();
}

// Type 1 is the first position of the internet table, field 5. The first such entry counts, and a
// record without one gives a null string.
QString FirstPhoneEMail(const TAnSQRVLContact &Record)
{
    for (int i = 0; i < Record.InternetFieldCount(); ++i)
        if (Record.GetInternetField(i)->TypeID == 1)
            return Record.GetInternetField(i)->Value;
    return QString();
}

// Pairs by exact text in five fields, and a difference in case already keeps two contacts apart.
// Qt treats a null string as equal to an empty one, so a record with no type 1 internet entry can
// match a contact without an e-mail.
bool SameContact(const TAnSQRVLContact &Record, TContact &Contact)
{
    return Record.FirstName == Contact.GetFieldByID(ContactField::FirstName) &&
           Record.LastName == Contact.GetFieldByID(ContactField::LastName) &&
           Record.MiddleName == Contact.GetFieldByID(ContactField::MiddleName) &&
           FirstPhoneEMail(Record) == Contact.GetFieldByID(ContactField::EMail) &&
           Record.Company == Contact.GetFieldByID(ContactField::Company);
}

// Overwrites the contact with the app's record: named fields first, then the entry lists, and last
// the emptying of fields for which nothing came. Returns false, with nothing changed, for a
// read-only contact.
bool ContactFromPhone(const TAnSQRVLContact &Record, TContact &Contact, const TAnSContactIds &Ids,
                      int SyncVersion)
{
    if (Contact.StatusReadOnly())
        return false;
    Contact.SetFieldByID(ContactField::FirstName, Record.FirstName);
    Contact.SetFieldByID(ContactField::LastName, Record.LastName);
    Contact.SetFieldByID(ContactField::MiddleName, Record.MiddleName);
    Contact.SetFieldByID(NickNameFieldID, Record.NickName);
    Contact.SetFieldByID(ContactField::Company, Record.Company);
    // Below version 10 notes are exchanged as plain text and the record's index is not taken over.
    // From 10 on notes are HTML, so using the wrong setter would show markup as text or lose
    // formatting.
    if (SyncVersion < 10) {
        Contact.SetFieldByID(ContactNotesFieldID, Record.Notes);
    } else {
        Contact.SetFieldByIDHTML(ContactNotesFieldID, Record.Notes);
        Contact.SetIndex(Record.Index);
    }

    const TContactFieldList &fields = Contact.Fields();
    QSet<qint32> received;
    // Shared by the phone, internet and other lists. An entry that names no local field is
    // skipped, and of two entries for the same field the later one stands.
    const auto plainEntries = [&](int Count, const std::function<const TAnSQRVLField *(int)> &Get,
                                  quint8 Section) {
        for (int i = 0; i < Count; ++i) {
            const TAnSQRVLField *entry = Get(i);
            const qint32 field = fieldOfEntry(entry->TypeID, Section, Ids);
            if (field == 0)
                continue;
            QString value = entry->Value;
            const TContactField *definition = fields.FindField(field);
            // Date text from the app is parsed and rewritten in the program's own form. This
            // depends on the local field's type, so a text field in the same section keeps its
            // value literally.
            if (Section == ansOther && definition && definition->FieldType() == ftDate)
                value = ContactDateToText(phoneDate(entry->Value));
            Contact.SetFieldByID(field, value);
            received.insert(field);
        }
    };
    plainEntries(
        Record.PhoneCount(), [&Record](int I) { return Record.GetPhone(I); }, ansPhones);
    plainEntries(
        Record.InternetFieldCount(), [&Record](int I) { return Record.GetInternetField(I); }, ansInternet);
    for (int i = 0; i < Record.AddressCount(); ++i) {
        const TAnSQRVLAddressField *address = Record.GetAddress(i);
        const qint32 head = fieldOfEntry(address->TypeID, ansAddresses, Ids);
        if (head == 0)
            continue;
        const QString parts[5] = {address->Street, address->City, address->State, address->Zip,
                                  address->Country};
        // The order of parts has to follow the order of ids: for head 6, street goes to 6, city to
        // 7, state to 8, zip to 9 and country to 10. Empty parts are written too, which clears
        // what the app removed.
        for (int part = 0; part < 5; ++part)
            Contact.SetFieldByID(head + part, parts[part]);
        // Recording the head is enough, since the loop below judges the other parts by their
        // parent.
        received.insert(head);
    }
    plainEntries(
        Record.AdditionalFieldCount(), [&Record](int I) { return Record.GetAdditionalField(I); }, ansOther);

    // What the app could have sent but did not is empty there. A field the app does not know
    // never travelled and keeps its value.
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        const TContactField *field = fields.Get(i);
        const qint32 id = field->idField();
        if (TravelsByName(id) || received.contains(id))
            continue;
        const TContactField *known = field;
        // A part has no type of its own on the app's side, so its head answers for it. If the head
        // arrived, the part was written above; if the head is not in the list, the part keeps its
        // value.
        if (isAddressPart(*field)) {
            if (received.contains(field->idParent()))
                continue;
            known = fields.FindField(field->idParent());
            if (!known)
                continue;
        }
        if (phoneTypeOf(*known, Ids) == 0)
            continue;
        Contact.SetField(i, QString());
    }

    Contact.SetPicture(Record.Thumbnail);
    Contact.SetTags(Record.Tags);
    return true;
}

// Brings an app record up to date with a contact by editing its lists in place. Entries whose type
// belongs to no enabled local field stay as the app sent them, so data the program cannot show
// survives.
void ContactToPhone(TContact &Contact, TAnSQRVLContact &Record, const TAnSContactIds &Ids, int SyncVersion)
{
    Record.FirstName = Contact.GetFieldByID(ContactField::FirstName);
    Record.LastName = Contact.GetFieldByID(ContactField::LastName);
    Record.MiddleName = Contact.GetFieldByID(ContactField::MiddleName);
    Record.NickName = Contact.GetFieldByID(NickNameFieldID);
    Record.Company = Contact.GetFieldByID(ContactField::Company);
    Record.Notes = SyncVersion < 10 ? Contact.GetFieldByID(ContactNotesFieldID)
                                    : Contact.GetFieldByIDHTML(ContactNotesFieldID);
    Record.SetIndex(Contact.Index());

    const TContactFieldList &fields = Contact.Fields();
    // The entry lists as pointers, looked up by type; changed through the record's own calls.
    const auto sync = [&](std::vector<TAnSQRVLField *> Entries, qint64 Type, const QString &Value,
                          const std::function<void(int)> &Delete,
                          const std::function<TAnSQRVLField *()> &Add) {
        // An existing entry is updated, or deleted if the value is now empty. A missing one is
        // added only when there is a value, so no blank entries arise.
        const int at = firstOfType(Entries, Type);
        if (at >= 0) {
            if (Value.isEmpty())
                Delete(at);
            else
                Entries[size_t(at)]->Value = Value;
        } else if (!Value.isEmpty()) {
            TAnSQRVLField *entry = Add();
            entry->TypeID = Type;
            entry->Value = Value;
        }
    };
    // The pointer list is built anew for each field, because an earlier field may have deleted or
    // added entries and an older list could point at destroyed ones.
    const auto entriesOf = [](int Count, const std::function<TAnSQRVLField *(int)> &Get) {
        std::vector<TAnSQRVLField *> entries;
        for (int i = 0; i < Count; ++i)
            entries.push_back(Get(i));
        return entries;
    };
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        const TContactField *field = fields.Get(i);
        if (isAddressPart(*field))
            continue;
        const qint64 type = phoneTypeOf(*field, Ids);
        if (type == 0)
            continue;
        switch (field->FieldType()) {
        case ftPhone:
            sync(
                entriesOf(Record.PhoneCount(), [&Record](int I) { return Record.GetPhone(I); }), type,
                Contact.GetField(i), [&Record](int I) { Record.DeletePhone(I); },
                [&Record] { return Record.AddPhone(); });
            break;
        case ftInternet:
            sync(
                entriesOf(Record.InternetFieldCount(),
                          [&Record](int I) { return Record.GetInternetField(I); }),
                type, Contact.GetField(i), [&Record](int I) { Record.DeleteInternetField(I); },
                [&Record] { return Record.AddInternetField(); });
            break;
        case ftAddress: {
            // The group travels as one entry, read from the head and the four ids after it. This
            // is why the other parts are skipped at the top of the loop.
            const qint32 head = field->idField();
            const QString parts[5] = {Contact.GetField(i), Contact.GetFieldByID(head + 1),
                                      Contact.GetFieldByID(head + 2), Contact.GetFieldByID(head + 3),
                                      Contact.GetFieldByID(head + 4)};
            const bool empty = (parts[0] + parts[1] + parts[2] + parts[3] + parts[4]).isEmpty();
            int at = -1;
            for (int a = 0; a < Record.AddressCount() && at < 0; ++a)
                if (Record.GetAddress(a)->TypeID == type)
                    at = a;
            // An address is dropped only when all five parts are empty; a city alone keeps it. The
            // break leaves the switch, and the loop goes on with the next field.
            if (at >= 0 && empty) {
                Record.DeleteAddress(at);
                break;
            }
            if (at < 0 && empty)
                break;
            TAnSQRVLAddressField *address = at >= 0 ? Record.GetAddress(at) : Record.AddAddress();
            address->TypeID = type;
            address->Street = parts[0];
            address->City = parts[1];
            address->State = parts[2];
            address->Zip = parts[3];
            address->Country = parts[4];
            break;
        }
        default: {
            QString value = Contact.GetField(i);
            if (field->FieldType() == ftDate)
                value = phoneDateText(value);
            sync(
                entriesOf(Record.AdditionalFieldCount(),
                          [&Record](int I) { return Record.GetAdditionalField(I); }),
                type, value, [&Record](int I) { Record.DeleteAdditionalField(I); },
                [&Record] { return Record.AddAdditionalField(); });
            break;
        }
        }
    }

    Record.Thumbnail = Contact.HasPicture() ? Contact.Picture() : QByteArray();
    Record.Tags = Contact.Tags();
    // True marks the record as changed without asking the store to send, which is left to the
    // caller.
    Record.Change(true);
}

bool ContGroupFromPhone(const TAnSQRVLContGroup &Record, TContactGroup &Group, const TAnSContactIds &Ids,
                        int SyncVersion)
{
    // Leaves a read-only group untouched, and false tells the caller that nothing was copied.
    if (Group.StatusReadOnly())
        return false;
    qint64 parent = 0;
    // A parent that cannot be resolved puts the group at the top level. The reset also discards
    // whatever a failed lookup may have written.
    if (Record.ParentID == 0 || !Ids.LocalGroup || !Ids.LocalGroup(Record.ParentID, parent))
        parent = 0;
    Group.SetidParent(parent);
    Group.SetFieldByID(ContactField::GroupName, Record.Title);
    if (SyncVersion < 10) {
        Group.SetFieldByID(ContactNotesFieldID, Record.Notes);
    } else {
        Group.SetFieldByIDHTML(ContactNotesFieldID, Record.Notes);
        Group.SetIndex(Record.Index);
    }
    // A member the contacts did not pair has no contact here to stand for.
    QStringList members;
    for (const QString &id : Record.ContactIDs()) {
        qint64 local = 0;
        bool number = false;
        const qint64 phone = id.toLongLong(&number);
        if (number && Ids.LocalContact && Ids.LocalContact(phone, local))
            members << QString::number(local);
    }
    setMembers(Group, members);
    return true;
}

void ContGroupToPhone(TContactGroup &Group, TAnSQRVLContGroup &Record, const TAnSContactIds &Ids,
                      int SyncVersion)
{
    qint64 parent = 0;
    if (Group.idParent() == 0 || !Ids.PhoneGroup || !Ids.PhoneGroup(Group.idParent(), parent))
        parent = 0;
    const QString name = Group.GetFieldByID(ContactField::GroupName);
    const QString notes = SyncVersion < 10 ? Group.GetFieldByID(ContactNotesFieldID)
                                           : Group.GetFieldByIDHTML(ContactNotesFieldID);
    // The record is flagged only for a real difference, so groups that already agree are not
    // marked for sending.
    if (Record.Title != name || Record.Notes != notes || Record.ParentID != parent ||
        Record.Index != Group.Index()) {
        Record.Title = name;
        Record.Notes = notes;
        Record.ParentID = parent;
        Record.SetIndex(Group.Index());
        Record.Change(true);
    }
    QStringList members;
    for (const QString &id : Group.Contacts()) {
        qint64 phone = 0;
        bool number = false;
        const qint64 local = id.toLongLong(&number);
        if (number && Ids.PhoneContact && Ids.PhoneContact(local, phone))
            members << QString::number(phone);
    }
    // This comparison depends on order: "1,2" against "2,1" counts as a change. Contacts without a
    // counterpart in the app have been left out by now, since their ids would mean nothing there.
    if (members != Record.ContactIDs()) {
        Record.SetContactIDs(members);
        Record.Change(true);
    }
}
