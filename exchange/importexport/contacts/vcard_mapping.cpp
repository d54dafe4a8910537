/*
 * Copies a contact's fields into a vCard and back. ContactToVCard and VCardToContact walk the same
 * slots, and each slot is a type mask, a group name or both, so the setters and finders have to
 * use equal masks and groups or a written value is not read back. Values without a standard
 * property travel in groups starting with "X-QRVL"; the user's own fields carry their id there,
 * and a second entry gives the field's name, by which the reader finds the local field. The card
 * is updated in place: an empty field removes its slot, and properties that match no slot stay.
 * Dates have to be on the contact before their reminders are read, because a reminder is stored as
 * days before the date.
 */
#include "exchange/importexport/contacts/vcard_mapping.h"

#include "app/core/exception.h"
#include "app/core/log_files_history.h"
#include "app/tagtext/url_scan.h"
#include "app/utils/picture_stream.h"
#include "app/vcard/vcard.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/reminders.h"

#include <QDate>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace {

namespace cf = ContactField;

// Three groups keyed by field id as the property name. For field 1003 named Hobby the card holds
// X-QRVL.1003 with the value, X-QRVL-FIELD.1003 with the text Hobby, and for a date
// X-QRVL-REMINDER.1003. A URL whose group is exactly X-QRVL is the contact's web page.
const QString OwnGroup = QStringLiteral("X-QRVL");
const QString FieldGroup = QStringLiteral("X-QRVL-FIELD");
const QString ReminderGroup = QStringLiteral("X-QRVL-REMINDER");
// The birthday's reminder travels under the field's id, as every field's reminder does.
const QString BirthdayReminderName = QString::number(cf::Birthday);
// Ids from here on are fields defined by the user; their numbers may differ between databases,
// which is why the name travels with them.
constexpr qint32 FirstCustomFieldID = 1000;
// Standard fields that no vCard property holds travel like the user's own fields, by name, so
// that our own export reads back whole.
constexpr qint32 FieldsWithoutProperty[] = {cf::Spouse, cf::Anniversary, cf::PersonalEMail, cf::WorkEMail,
                                            cf::NewsletterAddress};

// Decides on writing which fields go out with an id and a name entry. The reader needs no such
// test, since it follows whatever ids the card names.
bool travelsByName(qint32 idField)
{
    return idField >= FirstCustomFieldID ||
           std::find(std::begin(FieldsWithoutProperty), std::end(FieldsWithoutProperty), idField) !=
               std::end(FieldsWithoutProperty);
}

// A mask of 0 holds for any types; the group slots rely on this to accept a phone whatever its
// types are.
bool hasAll(quint32 types, quint32 mask)
{
    return (types & mask) == mask;
}

// Every bit of include must be set and no bit of exclude. With include CELL and exclude WORK |
// IPHONE, a phone typed CELL | HOME matches and one typed CELL | WORK does not.
bool phoneMatches(const TVCardPhoneNumber &p, quint16 include, quint16 exclude)
{
    return hasAll(p.Types, include) && (p.Types & exclude) == 0;
}

// Removes Entry from the card through the card's own removal for its kind.
template <typename T, typename Remove>
void removeMatching(TCDContact &card, const std::vector<std::unique_ptr<T>> &list, bool keepFirst,
                    const std::function<bool(const T &, bool first)> &matches, Remove remove)
{
    // True until the first match has been met. It is handed to the predicate too, so a slot can be
    // stricter about the entry it keeps than about the later ones it clears away.
    bool first = true;
    for (size_t i = 0; i < list.size();) {
        if (!matches(*list[i], first)) {
            ++i;
            continue;
        }
        if (first && keepFirst) {
            first = false;
            ++i;
            continue;
        }
        // The removal has to take the entry out of this same list: the next entry then moves to
        // position i, so i is not advanced and size() is read again each round.
        first = false;
        (card.*remove)(list[i].get());
    }
}

// The first entry whose match holds, or null.
template <typename T, typename Pred> T *firstOf(const std::vector<std::unique_ptr<T>> &list, Pred pred)
{
    // The pointer is borrowed from the list, so it must not be used after the entry has been
    // removed from the card.
    for (const auto &e : list)
        if (pred(*e))
            return e.get();
    return nullptr;
}

// The write rule: an empty value removes every match; a value keeps the first match (or a new
// entry from Add) and removes the later ones. Returns the entry to take the value, null for empty.
template <typename T>
T *writeSlot(TCDContact &card, const std::vector<std::unique_ptr<T>> &list, const QString &value,
             const std::function<bool(const T &, bool first)> &matches, void (TCDContact::*remove)(T *),
             const std::function<T *()> &add)
{
    // Clearing comes before the search. With phones 11 and 22 in the slot and the value 33, the
    // entry of 22 goes and the entry of 11 is returned to take 33; with an empty value both go.
    removeMatching<T>(card, list, !value.isEmpty(), matches, remove);
    if (value.isEmpty())
        return nullptr;
    // Searched with first = true, the same condition under which removeMatching kept the entry, so
    // this finds the survivor and not an entry that would only qualify as a later one.
    T *entry = firstOf(list, [&](const T &e) { return matches(e, true); });
    // An entry that was already there keeps its own types and group; only a new one gets those
    // that add() sets.
    return entry ? entry : add();
}

// The unmapped property of exactly this group and name (names compare ignoring case, as the card
// stores them in upper case), or null.
TVCardField *groupField(const TCDContact &card, const QString &group, const QString &name)
{
    // The group must agree in exact case, unlike the name. The first hit wins when the card
    // repeats a property.
    for (int i = 0; i < card.GetOtherFieldCount(); ++i) {
        TVCardField *f = card.GetOtherField(i);
        if (f->Group == group && f->Name.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    return nullptr;
}

void setGroupValue(TCDContact &card, const QString &group, const QString &name, const QString &value)
{
    SetVCardGroupValue(card, group, name, value);
}

QString plainText(const QString &text)
{
    return VCardPlainText(text);
}

// Property names in the program's groups are field ids. A name that is no whole number throws and
// so ends the conversion of the whole card, in both directions; there is no fallback id.
qint32 fieldIdOf(const QString &name)
{
    bool ok = false;
    const qint32 id = name.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(name));
    return id;
}

// A group "X-QRVL-<n>" with n a whole number above 0; 0 otherwise.
qint32 customGroupId(const QString &group)
{
    // "X-QRVL-1003" gives 1003, while "X-QRVL-RADIO" and "X-QRVL-HOME2" give 0. That keeps the
    // fixed slots from being taken for the user's own fields.
    static const QString prefix = QStringLiteral("X-QRVL-");
    if (!group.startsWith(prefix))
        return 0;
    bool ok = false;
    const qint32 id = group.mid(prefix.size()).toInt(&ok);
    return ok && id > 0 ? id : 0;
}

// One common bit is enough here, unlike with phones. An address in one of the program's groups
// never matches by type; it is reached through its group instead.
bool addressMatches(const TVCardAddress &a, quint8 type)
{
    return (a.Types & type) != 0 && !IsOwnVCardGroup(a.Group);
}

} // namespace

void VCardAddressToContact(const TCDContact &card, int index, TContact &contact, qint32 firstId)
{
    // A negative index leaves a null here and five empty texts below, so a card without this
    // address clears the contact's.
    const TVCardAddress *a = index >= 0 ? card.GetAddress(index) : nullptr;
    const QString values[] = {a ? a->Street : QString(), a ? a->Locality : QString(),
                              a ? a->Region : QString(), a ? a->PostalCode : QString(),
                              a ? a->Country : QString()};
    // The five parts must have consecutive field ids from firstId, in the order street, locality,
    // region, postal code, country. SetVCardAddress uses the same order.
    for (int i = 0; i < 5; ++i)
        if (const QString value = plainText(values[i]); contact.GetFieldByID(firstId + i) != value)
            contact.SetFieldByID(firstId + i, value);
}

// The five parts make up one slot: a single non-empty part keeps or creates the address and writes
// all five, the empty ones included. When all are empty, every matching address is removed.
void SetVCardAddress(TContact &contact, TCDContact &card, qint32 firstId, quint8 type)
{
    QString values[5];
    bool any = false;
    for (int i = 0; i < 5; ++i) {
        values[i] = contact.GetFieldByID(firstId + i);
        any = any || !values[i].isEmpty();
    }
    auto matches = [type](const TVCardAddress &a, bool) { return addressMatches(a, type); };
    removeMatching<TVCardAddress>(card, card.Addresses, any, matches, &TCDContact::RemoveAddress);
    if (!any)
        return;
    TVCardAddress *a =
        firstOf(card.Addresses, [type](const TVCardAddress &e) { return addressMatches(e, type); });
    // Only a new address is given the type; an address found in the card keeps its types and its
    // group.
    if (!a) {
        a = card.AddAddress();
        a->Types = type;
    }
    a->Street = values[0];
    a->Locality = values[1];
    a->Region = values[2];
    a->PostalCode = values[3];
    a->Country = values[4];
}

namespace {

// The code of a service is its position in the list of names. Position 0 stands for no service, so
// it gives -1 just as an unknown name does.
int imServiceCode(const QString &service)
{
    const qsizetype code = VCardIMServiceNames().indexOf(service);
    return code > 0 ? int(code) : -1;
}

// How a service is written in the iCloud form: the prefix in front of the handle in the IMPP
// value, and the separate property that repeats the bare handle. For msn and the handle ab these
// are "msnim:ab" and X-MSN with "ab". An empty text means the service has none.
struct IMService
{
    const char *Service;
    const char *Prefix;
    const char *Companion;
};
constexpr IMService IMServices[] = {
    {"icq", "aim:", "X-ICQ"},       {"googletalk", "", ""}, {"jabber", "xmpp:", "X-JABBER"},
    {"aim", "aim:", "X-AIM"},       {"facebook", "", ""},   {"gadugadu", "", ""},
    {"msn", "msnim:", "X-MSN"},     {"qq", "", ""},         {"skype", "skype:", ""},
    {"yahoo", "ymsgr:", "X-YAHOO"},
};

// Compares in exact case. Null means a service without a row, which is then written with no prefix
// and no companion.
const IMService *imServiceRow(const QString &service)
{
    for (const IMService &row : IMServices)
        if (service == QLatin1String(row.Service))
            return &row;
    return nullptr;
}

// The IMPP property of the iCloud form for the service, or null.
TVCardField *icloudIM(const TCDContact &card, const QString &service)
{
    // Returns the first entry of the service. The loop in SetVCardIMiCloud calls this again after
    // each removal to work through repeated entries.
    for (int i = 0; i < card.GetOtherFieldCount(); ++i) {
        TVCardField *f = card.GetOtherField(i);
        if (f->Name == u"IMPP" &&
            f->Param(QStringLiteral("X-SERVICE-TYPE")).compare(service, Qt::CaseInsensitive) == 0)
            return f;
    }
    return nullptr;
}

QString icloudHandle(const TVCardField &f)
{
    // Drops everything up to the first colon: "xmpp:ab@host" gives "ab@host", and a value without
    // a colon is returned whole.
    const QString value = f.Joined();
    const qsizetype colon = value.indexOf(u':');
    return colon >= 0 ? value.mid(colon + 1) : value;
}

// A label belongs to its property through a shared group, as in item1.IMPP and item1.X-ABLABEL.
// Without a group there is nothing that ties a label to the property, so none is deleted.
void removeLabelOf(TCDContact &card, const QString &group)
{
    if (!group.isEmpty())
        card.DeleteGroupField(group, QStringLiteral("X-ABLABEL"));
}

// Deletes the companion property of the service whose value is the handle: the last one only,
// with its label.
void removeCompanion(TCDContact &card, const QString &service, const QString &handle)
{
    const IMService *row = imServiceRow(service);
    if (!row || !*row->Companion)
        return;
    for (int i = card.GetOtherFieldCount(); i-- > 0;) {
        TVCardField *f = card.GetOtherField(i);
        if (f->Name == QLatin1String(row->Companion) && f->Joined() == handle) {
            // Copied before the deletion, because f must not be used after it and the label is
            // found by this group.
            const QString group = f->Group;
            card.DeleteOtherField(i);
            removeLabelOf(card, group);
            return;
        }
    }
}

} // namespace

// The dash matters: "X-QRVL-" covers the field and reminder groups and all named slots, while a
// foreign group that merely starts with the letters X-QRVL is not taken. The comparison is in
// exact case.
bool IsOwnVCardGroup(const QString &Group)
{
    return Group == OwnGroup || Group.startsWith(QStringLiteral("X-QRVL-"));
}

QString VCardPlainText(const QString &Text)
{
    // A vCard value written by another program may carry "\;" for a ";" in a text of one value;
    // the card keeps the backslash (";" always separates there), the contact shows the plain text.
    return QString(Text).replace(QStringLiteral("\\;"), QStringLiteral(";"));
}

void SetVCardGroupValue(TCDContact &VCard, const QString &Group, const QString &Name, const QString &Value)
{
    // Unlike SetOtherValue, an existing grouped property is found again, so writing a card twice
    // does not repeat it.
    TVCardField *f = groupField(VCard, Group, Name);
    // An empty value removes the property instead of leaving an empty one, so the reader meets no
    // entry for a cleared field.
    if (Value.isEmpty()) {
        VCard.DeleteGroupField(Group, f ? f->Name : Name);
        return;
    }
    if (!f)
        f = VCard.AddOtherField(Group + u'.' + Name + u':');
    // The text "a;b" is kept as the two values a and b; readers get it back through Joined().
    f->Values = Value.split(u';');
}

bool VCardPhoneTypesMatch(quint16 Types, quint16 Include, quint16 Exclude)
{
    return hasAll(Types, Include) && (Types & Exclude) == 0;
}

// N counts the matches from 0. With include WORK, N = 1 and phones typed WORK, CELL, WORK, the
// first match lowers N to 0 and index 2 is returned. N changes only on a match, since it is tested
// last. ForeignGroups also admits phones in groups of other programs, but not those in the X-QRVL-
// groups.
int IndexOfVCardPhone(const TCDContact &VCard, quint16 Include, quint16 Exclude, int N, bool ForeignGroups)
{
    for (int i = 0; i < VCard.GetPhoneNumberCount(); ++i) {
        const TVCardPhoneNumber &p = *VCard.GetPhoneNumber(i);
        const bool slotGroup = p.Group.isEmpty() || (ForeignGroups && !p.Group.startsWith(u"X-QRVL-"));
        if (slotGroup && phoneMatches(p, Include, Exclude) && N-- == 0)
            return i;
    }
    return -1;
}

// The text is empty both when no phone matches and when the number is empty; VCardToContact clears
// the field in either case. The other Find functions here work the same way.
QString FindVCardPhone(const TCDContact &VCard, quint16 Include, quint16 Exclude, int N)
{
    const int i = IndexOfVCardPhone(VCard, Include, Exclude, N);
    return i >= 0 ? VCard.GetPhoneNumber(i)->Number : QString();
}

// The group must be equal, not merely similar. The masks are needed where two fields share one
// group: X-QRVL-OTHER holds the other phone and the other fax, told apart by FAX.
int IndexOfVCardGroupPhone(const TCDContact &VCard, const QString &Group, quint16 Include, quint16 Exclude)
{
    for (int i = 0; i < VCard.GetPhoneNumberCount(); ++i) {
        const TVCardPhoneNumber &p = *VCard.GetPhoneNumber(i);
        if (p.Group == Group && phoneMatches(p, Include, Exclude))
            return i;
    }
    return -1;
}

QString FindVCardGroupPhone(const TCDContact &VCard, const QString &Group, quint16 Include, quint16 Exclude)
{
    const int i = IndexOfVCardGroupPhone(VCard, Group, Include, Exclude);
    return i >= 0 ? VCard.GetPhoneNumber(i)->Number : QString();
}

// One common type bit is enough. The program's own groups are passed over, because
// SetVCardGroupEMail types its entries INTERNET and the mobile mail would otherwise be found as
// the private address when that is looked up by INTERNET.
int IndexOfVCardEMail(const TCDContact &VCard, quint16 Type)
{
    for (int i = 0; i < VCard.GetEMailAddressCount(); ++i) {
        const TVCardEMailAddress &e = *VCard.GetEMailAddress(i);
        if ((e.Types & Type) != 0 && !IsOwnVCardGroup(e.Group))
            return i;
    }
    return -1;
}

QString FindVCardEMail(const TCDContact &VCard, quint16 Type)
{
    const int i = IndexOfVCardEMail(VCard, Type);
    return i >= 0 ? VCard.GetEMailAddress(i)->Address : QString();
}

// Looks at the group alone, whatever types the address has.
int IndexOfVCardGroupEMail(const TCDContact &VCard, const QString &Group)
{
    for (int i = 0; i < VCard.GetEMailAddressCount(); ++i)
        if (VCard.GetEMailAddress(i)->Group == Group)
            return i;
    return -1;
}

QString FindVCardGroupEMail(const TCDContact &VCard, const QString &Group)
{
    const int i = IndexOfVCardGroupEMail(VCard, Group);
    return i >= 0 ? VCard.GetEMailAddress(i)->Address : QString();
}

// Kind is compared as one value, not as a mask. SetVCardGroupURL gives its entries the kind OTHER,
// so without the group test the blog or the FTP address could be read as the other web page.
int IndexOfVCardURL(const TCDContact &VCard, quint8 Kind)
{
    for (int i = 0; i < VCard.GetURLCount(); ++i) {
        const TVCardURL &u = *VCard.GetURL(i);
        if (u.Kind == Kind && !IsOwnVCardGroup(u.Group))
            return i;
    }
    return -1;
}

QString FindVCardURL(const TCDContact &VCard, quint8 Kind)
{
    const int i = IndexOfVCardURL(VCard, Kind);
    return i >= 0 ? VCard.GetURL(i)->URL : QString();
}

int IndexOfVCardGroupURL(const TCDContact &VCard, const QString &Group)
{
    for (int i = 0; i < VCard.GetURLCount(); ++i)
        if (VCard.GetURL(i)->Group == Group)
            return i;
    return -1;
}

QString FindVCardGroupURL(const TCDContact &VCard, const QString &Group)
{
    const int i = IndexOfVCardGroupURL(VCard, Group);
    return i >= 0 ? VCard.GetURL(i)->URL : QString();
}

int IndexOfVCardAddress(const TCDContact &VCard, quint8 Type)
{
    for (int i = 0; i < VCard.GetAddressCount(); ++i)
        if (addressMatches(*VCard.GetAddress(i), Type))
            return i;
    return -1;
}

// Reaches the addresses that addressMatches refuses because they are in one of the program's
// groups.
int IndexOfVCardGroupAddress(const TCDContact &VCard, const QString &Group)
{
    for (int i = 0; i < VCard.GetAddressCount(); ++i)
        if (VCard.GetAddress(i)->Group == Group)
            return i;
    return -1;
}

int IndexOfVCardIM(const TCDContact &VCard, const QString &Service)
{
    // A service without a code is compared as -1, which equals no code that SetVCardIM can write,
    // so the result is -1.
    const int code = imServiceCode(Service);
    for (int i = 0; i < VCard.GetIMCount(); ++i)
        if (int(VCard.GetIM(i)->Service) == code)
            return i;
    return -1;
}

QString FindVCardIM(const TCDContact &VCard, const QString &Service)
{
    const int i = IndexOfVCardIM(VCard, Service);
    return i >= 0 ? VCard.GetIM(i)->Handle : QString();
}

void SetVCardPhone(TCDContact &VCard, quint16 Include, quint16 Exclude, const QString &Value,
                   bool ForeignGroups)
{
    // The first match is a phone of the slot's groups; when a value is written, the later ones go
    // by their types alone, except those of the program's own groups, which other slots carry.
    auto matches = [&](const TVCardPhoneNumber &p, bool first) {
        const bool slotGroup = p.Group.isEmpty() || (ForeignGroups && !p.Group.startsWith(u"X-QRVL-"));
        // With ForeignGroups off, a value to write and phones typed CELL in the groups item1, none
        // and item2: the one in item1 does not qualify as first and stays, the one without a group
        // is kept and takes the value, and the one in item2 is removed as a later match. With an
        // empty value only phones of the slot's groups go.
        return phoneMatches(p, Include, Exclude) &&
               (slotGroup || (!first && !Value.isEmpty() && !IsOwnVCardGroup(p.Group)));
    };
    auto add = [&] {
        TVCardPhoneNumber *p = VCard.AddPhoneNumber();
        // The new phone has exactly the include bits, so a lookup with the same masks finds it as
        // long as include and exclude share no bit.
        p->Types = Include;
        return p;
    };
    if (auto *p = writeSlot<TVCardPhoneNumber>(VCard, VCard.PhoneNumbers, Value, matches,
                                               &TCDContact::RemovePhoneNumber, add))
        p->Number = Value;
}

void SetVCardGroupPhone(TCDContact &VCard, const QString &Group, const QString &Value, quint16 Include,
                        quint16 Exclude)
{
    // Both the group and the masks limit what is removed: writing the other phone with exclude FAX
    // leaves the fax of the same group alone, and writing the fax leaves the phone.
    auto matches = [&](const TVCardPhoneNumber &p, bool) {
        return p.Group == Group && phoneMatches(p, Include, Exclude);
    };
    auto add = [&] {
        TVCardPhoneNumber *p = VCard.AddPhoneNumber();
        p->Types = Include;
        p->Group = Group;
        return p;
    };
    if (auto *p = writeSlot<TVCardPhoneNumber>(VCard, VCard.PhoneNumbers, Value, matches,
                                               &TCDContact::RemovePhoneNumber, add))
        p->Number = Value;
}

void SetVCardEMail(TCDContact &VCard, quint16 Type, const QString &Value)
{
    // The same condition as in IndexOfVCardEMail. If the two differ, a saved address is not read
    // back or an entry of another slot is overwritten.
    auto matches = [Type](const TVCardEMailAddress &e, bool) {
        return (e.Types & Type) != 0 && !IsOwnVCardGroup(e.Group);
    };
    auto add = [&] {
        TVCardEMailAddress *e = VCard.AddEMailAddress();
        e->Types = Type;
        return e;
    };
    if (auto *e = writeSlot<TVCardEMailAddress>(VCard, VCard.EMailAddresses, Value, matches,
                                                &TCDContact::RemoveEMailAddress, add))
        e->Address = Value;
}

void SetVCardGroupEMail(TCDContact &VCard, const QString &Group, const QString &Value)
{
    auto matches = [&](const TVCardEMailAddress &e, bool) { return e.Group == Group; };
    auto add = [&] {
        TVCardEMailAddress *e = VCard.AddEMailAddress();
        // The type is only a general one; the group is what identifies the slot when the card is
        // read again.
        e->Types = VCardEMail::INTERNET;
        e->Group = Group;
        return e;
    };
    if (auto *e = writeSlot<TVCardEMailAddress>(VCard, VCard.EMailAddresses, Value, matches,
                                                &TCDContact::RemoveEMailAddress, add))
        e->Address = Value;
}

void SetVCardURL(TCDContact &VCard, quint8 Kind, const QString &Value)
{
    // Has to agree with IndexOfVCardURL, including the group test: without it, writing an empty
    // other web page would delete the blog, profile and FTP entries as well.
    auto matches = [Kind](const TVCardURL &u, bool) { return u.Kind == Kind && !IsOwnVCardGroup(u.Group); };
    auto add = [&] {
        TVCardURL *u = VCard.AddURL();
        u->Kind = Kind;
        return u;
    };
    if (auto *u = writeSlot<TVCardURL>(VCard, VCard.URLs, Value, matches, &TCDContact::RemoveURL, add))
        u->URL = Value;
}

void SetVCardGroupURL(TCDContact &VCard, const QString &Group, const QString &Value)
{
    auto matches = [&](const TVCardURL &u, bool) { return u.Group == Group; };
    auto add = [&] {
        TVCardURL *u = VCard.AddURL();
        u->Kind = VCardURLKind::OTHER;
        u->Group = Group;
        return u;
    };
    if (auto *u = writeSlot<TVCardURL>(VCard, VCard.URLs, Value, matches, &TCDContact::RemoveURL, add))
        u->URL = Value;
}

void SetVCardIM(TCDContact &VCard, const QString &Service, const QString &Value)
{
    const int code = imServiceCode(Service);
    auto matches = [code](const TVCardIM &m, bool) { return int(m.Service) == code; };
    auto add = [&] {
        TVCardIM *m = VCard.AddIM();
        // A code of -1 cast to quint8 would become 255; the lower bound turns it into 0, the
        // position that imServiceCode treats as no service.
        m->Service = quint8(qMax(code, 0));
        return m;
    };
    if (auto *m = writeSlot<TVCardIM>(VCard, VCard.IMs, Value, matches, &TCDContact::RemoveIM, add))
        m->Handle = Value;
}

void SetVCardIMiCloud(TCDContact &VCard, const QString &Service, const QString &Handle)
{
    const IMService *row = imServiceRow(Service);
    if (Handle.isEmpty()) {
        // Each round has to remove the entry it found, or the loop would not end. The entry itself
        // goes last, because its group, service and handle are needed to find the label and the
        // companion.
        while (TVCardField *f = icloudIM(VCard, Service)) {
            removeLabelOf(VCard, f->Group);
            removeCompanion(VCard, f->Param(QStringLiteral("X-SERVICE-TYPE")), icloudHandle(*f));
            VCard.RemoveOtherField(f);
        }
        return;
    }
    const QString value = QLatin1String(row ? row->Prefix : "") + Handle;
    if (TVCardField *f = icloudIM(VCard, Service)) {
        // The old companion is found by the old handle, so it has to be removed before the entry's
        // value is replaced.
        removeCompanion(VCard, f->Param(QStringLiteral("X-SERVICE-TYPE")), icloudHandle(*f));
        f->Values = QStringList{value};
        f->SetParam(QStringLiteral("X-SERVICE-TYPE"), Service);
    } else {
        TVCardField *added = VCard.AddOtherField(QStringLiteral("IMPP:"));
        added->Values = QStringList{value};
        added->SetParam(QStringLiteral("X-SERVICE-TYPE"), Service);
    }
    // The companion holds the handle without the prefix. For jabber the card gets IMPP
    // "xmpp:ab@host" and X-JABBER "ab@host"; for skype, which has no companion, just the IMPP
    // entry.
    if (row && *row->Companion) {
        TVCardField *companion = VCard.AddOtherField(QLatin1String(row->Companion) + u':');
        companion->Values = QStringList{Handle};
        companion->SetParam(QStringLiteral("TYPE"), QStringLiteral("HOME,pref"));
    }
}

std::optional<qint32> FindVCardCustomFieldID(const TCDContact &VCard, TContact &Contact, qint32 SourceID,
                                             bool AllowCreate, int FieldType)
{
    // Translates an id of the card into one of this database through the field's name. If the card
    // holds X-QRVL-FIELD.1003 with Hobby and the local field Hobby has the id 1007, the result is
    // 1007. Without a name entry the id cannot be resolved, even if a local field has the same
    // number.
    const TVCardField *entry = groupField(VCard, FieldGroup, QString::number(SourceID));
    if (!entry)
        return std::nullopt;
    const QString name = plainText(entry->Joined().trimmed());
    TContactFieldList &fields = Contact.Fields();
    for (int i = 0; i < fields.Count(); ++i)
        if (fields.Get(i)->Name() == name)
            return fields.Get(i)->idField();
    // A field is created only on request and never with an empty name. FieldType matters for a new
    // field alone; an existing one keeps its type.
    if (!AllowCreate || name.isEmpty())
        return std::nullopt;
    const int at = fields.AddField(name, TFieldType(FieldType));
    if (at < 0)
        return std::nullopt;
    return fields.Get(at)->idField();
}

QString JoinReminderValues(const QStringList &Values)
{
    QStringList out;
    for (const QString &v : Values) {
        // Values with a blank, a control character, a semicolon or a quote are put in quotes, and
        // quotes inside are doubled. The values 3, a;b and x"y become 3;"a;b";"x""y", which
        // SplitReminderValues takes apart again.
        bool quote = false;
        for (QChar c : v)
            if (c == u' ' || c < u' ' || c == u';' || c == u'"')
                quote = true;
        out << (quote ? u'"' + QString(v).replace(u'"', QStringLiteral("\"\"")) + u'"' : v);
    }
    return out.join(u';');
}

// The inverse of JoinReminderValues, reading character by character. Separators inside quotes are
// text, and empty values are kept, so the positions of the six reminder values do not shift.
QStringList SplitReminderValues(const QString &Text)
{
    QStringList out;
    QString current;
    bool quoted = false;
    bool startOfValue = true;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (quoted) {
            // Two quotes within a quoted value stand for one; the second is skipped so that it
            // does not close the value.
            if (c == u'"' && i + 1 < Text.size() && Text.at(i + 1) == u'"') {
                current += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == u';') {
            out << current;
            current.clear();
            startOfValue = true;
            // Skips the reset at the end of the loop, so the next character still counts as the
            // start of a value. A quote opens a quoted value only there: in a"b it is plain text.
            continue;
        } else if (c == u'"' && startOfValue) {
            quoted = true;
        } else {
            current += c;
        }
        startOfValue = false;
    }
    // The last value has no separator after it. An empty text therefore gives one empty value, not
    // an empty list.
    out << current;
    return out;
}

void ReadVCardFieldReminder(TCDContact &VCard, TContact &Contact, qint32 FieldID, int EntryIndex,
                            bool TakeProgram, const TReminderFileRule &FileRule)
{
    TDB &db = *Contact.List()->DB();
    QString localSound, localProgram;
    // The rule decides from the local path and the card's path together, so the reminder already
    // stored for this field is read first, before the new one replaces it.
    if (FileRule) {
        TContFieldReminder local(db, Contact.idItem(), FieldID);
        if (Contact.IsStored())
            local.Load();
        localSound = local.SoundFile();
        localProgram = local.RunProgram();
    }
    TContFieldReminder reminder(db, Contact.idItem(), FieldID);
    // The field's date must already be on the contact. VCardToContact sets the birthday before it
    // walks the grouped entries for this reason.
    const TDateTime date = TextToContactDate(Contact.GetFieldByID(FieldID));
    // A server that writes the card again may escape the separators ("3\;1\;…").
    const QStringList values = SplitReminderValues(VCardPlainText(VCard.GetOtherField(EntryIndex)->Joined()));
    int days = 0;
    // Without a date there is nothing to count the days back from, and fewer than six values are
    // not a whole reminder; both cases clear the reminder instead.
    if (date != 0 && values.size() >= 6) {
        auto number = [&values](int i) {
            bool ok = false;
            const int n = values.at(i).trimmed().toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(values.at(i)));
            return n;
        };
        // The six values are days before the date, sound type, sound file, message type, message
        // text and program. "3;1;;0;Call;" means 3 days, sound type 1, no sound file, message type
        // 0, the text Call and no program. A number that cannot be read throws and ends the card.
        days = number(0);
        reminder.SetTime(date);
        reminder.SetSoundType(qint8(number(1)));
        reminder.SetSoundFile(FileRule ? FileRule(localSound, values.at(2)) : values.at(2));
        reminder.SetMessageType(qint8(number(3)));
        reminder.SetMessageText(values.at(4));
        // When a rule is given it alone decides about the program, and TakeProgram is not looked
        // at.
        if (FileRule)
            reminder.SetRunProgram(FileRule(localProgram, values.at(5)));
        else
            reminder.SetRunProgram(TakeProgram ? values.at(5) : QString());
        // A new contact is stored here, ahead of its reminder. Reading a card may thus write to
        // the database before the caller stores the contact itself.
        if (!Contact.IsStored())
            Contact.Store(true);
    } else {
        reminder.SetTime(0);
    }
    // A fresh reminder with time 0 reads as unchanged; the old rows must go all the same.
    reminder.SetModified(true);
    reminder.Store(days, true, true);
}

void WriteVCardFieldReminder(TContact &Contact, TCDContact &VCard, qint32 FieldID, const QString &Name)
{
    TContFieldReminder reminder(*Contact.List()->DB(), Contact.idItem(), FieldID);
    reminder.Load();
    const TDateTime date = TextToContactDate(Contact.GetFieldByID(FieldID));
    // A property left from an earlier write is removed when the date or the reminder is gone, or
    // it would bring the reminder back on the next read.
    if (date == 0 || reminder.Time() == 0) {
        VCard.DeleteGroupField(ReminderGroup, Name);
        return;
    }
    const QDate first = qrvl::DateOf(date);
    QDate anniversary = first;
    // Looks for the first anniversary that is not before the reminder. Each one is counted from
    // the first date, not from the one before: 29 February 2020 gives 28 February 2021 but 29
    // February again in 2024, where stepping year by year would stay on the 28th.
    for (int k = 0; qrvl::DateToDateTime(anniversary) < reminder.Time(); ++k)
        anniversary = first.addMonths(12 * (k + 1));
    // For a date of 10 May 1980 and a reminder at 7 May 2024, 0:00, the anniversary is 10 May 2024
    // and the result is 3. A part of a day is cut off, so 3.4 also gives 3.
    const int days = int(std::trunc(qrvl::DateToDateTime(anniversary) - reminder.Time()));
    // The order is the one ReadVCardFieldReminder takes the values by position; a change has to be
    // made in both.
    setGroupValue(VCard, ReminderGroup, Name,
                  JoinReminderValues({QString::number(days), QString::number(reminder.SoundType()),
                                      reminder.SoundFile(), QString::number(reminder.MessageType()),
                                      reminder.MessageText(), reminder.RunProgram()}));
}

void ContactPictureToVCard(TContact &Contact, TCDContact &VCard)
{
    // Where the conditional yields a temporary, binding it to this const reference keeps it alive
    // to the end of the function.
    const QByteArray &picture = Contact.HasPicture() ? Contact.Picture() : QByteArray();
    if (picture.isEmpty()) {
        VCard.SetPhoto(nullptr);
        return;
    }
    auto photo = std::make_unique<TVCardEmbeddedObject>(&VCard);
    // The type is told from the picture's bytes. Anything that is neither a bitmap nor PNG is
    // labelled JPEG; VCardPictureToContact goes by the bytes again and does not read the label.
    switch (PictureKindOf(picture)) {
    case TPictureKind::Bitmap:
        photo->ContentType = QStringLiteral("BMP");
        break;
    case TPictureKind::PNG:
        photo->ContentType = QStringLiteral("PNG");
        break;
    default:
        photo->ContentType = QStringLiteral("JPEG");
    }
    // "b" is the vCard 3.0 name for base64.
    photo->Encoding = QStringLiteral("b");
    photo->Data = picture;
    VCard.SetPhoto(std::move(photo));
}

// False means that the card holds picture data that cannot be used; the contact's picture is then
// left as it was.
bool VCardPictureToContact(const TCDContact &VCard, TContact &Contact)
{
    // A card without any photo clears the contact's picture, in contrast to a photo given by
    // location below.
    if (!VCard.Photo) {
        Contact.SetPicture(QByteArray());
        return true;
    }
    // A PHOTO given only by its location is never fetched: the contact keeps its picture.
    if (VCard.Photo->Data.isEmpty())
        return true;
    // Only bytes that decode as a picture become the contact's picture.
    if (PictureKindOf(VCard.Photo->Data) == TPictureKind::None ||
        QImage::fromData(VCard.Photo->Data).isNull())
        return false;
    // The card's bytes are taken as they are; the decoding above is only a test.
    Contact.SetPicture(VCard.Photo->Data);
    return true;
}

// Makes the contact follow the card: a slot the card lacks empties its field, so this is a
// replacement and not a merge. Apart from reading a reminder, which may store a new contact,
// storing is left to the caller.
void VCardToContact(TCDContact &VCard, TContact &Contact, TContactList *Groups, TSyncType SyncType)
{
    using namespace VCardPhone;
    const TCDContact &card = VCard;
    // Most slots of a card are empty and most fields of a new contact too: an unchanged value is
    // not set again (setting builds the value's markup, which dominates an import).
    auto set = [&Contact](qint32 id, const QString &value) {
        if (Contact.GetFieldByID(id) != value)
            Contact.SetFieldByID(id, value);
    };

    set(cf::FirstName, plainText(card.GivenName));
    set(cf::LastName, plainText(card.FamilyName));
    // The card keeps several additional names as a comma list; the contact shows them with blanks.
    set(cf::MiddleName, plainText(card.AdditionalNames).replace(u',', u' '));
    set(cf::MobilePhone, FindVCardPhone(card, CELL, WORK | IPHONE, 0));
    set(cf::HomePhone, FindVCardPhone(card, HOME, FAX | CELL, 0));
    // The fallback lets a card that types its mail just INTERNET fill the field.
    QString mail = FindVCardEMail(card, VCardEMail::HOME);
    if (mail.isEmpty())
        mail = FindVCardEMail(card, VCardEMail::INTERNET);
    set(cf::EMail, mail);
    VCardAddressToContact(card, IndexOfVCardAddress(card, VCardAdr::HOME), Contact, cf::HomeAddress);
    set(cf::WebPage, FindVCardGroupURL(card, OwnGroup));
    set(cf::Birthday, card.Birthday != 0 ? ContactDateToText(std::floor(card.Birthday)) : QString());
    set(cf::MaidenName, plainText(card.GetOtherValue(QStringLiteral("X-QRVL-MAIDENNAME"))));
    set(cf::MobileEMail, FindVCardGroupEMail(card, QStringLiteral("X-QRVL-MOBILE")));
    set(cf::Company, plainText(card.Organization));
    set(cf::Department, plainText(card.OrgUnits));
    set(cf::JobTitle, plainText(card.Title));
    set(cf::BusinessFax, FindVCardPhone(card, WORK | FAX, 0, 0));
    set(cf::BusinessPhone, FindVCardPhone(card, WORK, FAX | CELL, 0));
    set(cf::BusinessEMail, FindVCardEMail(card, VCardEMail::WORK));
    set(cf::BusinessWebPage, FindVCardURL(card, VCardURLKind::WORK));
    VCardAddressToContact(card, IndexOfVCardAddress(card, VCardAdr::WORK), Contact, cf::BusinessAddress);
    // Without a phone typed both CELL and WORK, the second work phone that is no fax is taken.
    // With two phones typed WORK, 11 and 22, the business phone becomes 11 and the business mobile
    // 22.
    QString businessMobile = FindVCardPhone(card, CELL | WORK, 0, 0);
    if (businessMobile.isEmpty())
        businessMobile = FindVCardPhone(card, WORK, FAX, 1);
    set(cf::BusinessMobilePhone, businessMobile);
    set(cf::HomeFax, FindVCardPhone(card, HOME | FAX, 0, 0));
    set(cf::CarPhone, FindVCardPhone(card, CAR, 0, 0));
    set(cf::RadioPhone, FindVCardGroupPhone(card, QStringLiteral("X-QRVL-RADIO"), 0));
    set(cf::HomePhone2, FindVCardGroupPhone(card, QStringLiteral("X-QRVL-HOME2"), 0));
    set(cf::Pager, FindVCardPhone(card, PAGER, 0, 0));
    set(cf::OfficeLocation, plainText(card.GetOtherValue(QStringLiteral("X-QRVL-OFFICELOCATION"))));
    // An address typed OTHER is preferred; the group is tried next, since the search by type
    // passes over the program's own groups.
    int other = IndexOfVCardAddress(card, VCardAdr::OTHER);
    if (other < 0)
        other = IndexOfVCardGroupAddress(card, QStringLiteral("X-QRVL-OTHER"));
    VCardAddressToContact(card, other, Contact, cf::OtherAddress);
    set(cf::OtherEMail, FindVCardEMail(card, VCardEMail::OTHER));
    // The other phone is the one of its group that is not the other fax: without the
    // exclusion a card holding only the fax would give it to both fields.
    set(cf::OtherPhone, FindVCardGroupPhone(card, QStringLiteral("X-QRVL-OTHER"), 0, FAX));
    set(cf::HomeWebPage, FindVCardURL(card, VCardURLKind::HOME));
    set(cf::OtherWebPage, FindVCardURL(card, VCardURLKind::OTHER));
    set(cf::FTPAddress, FindVCardGroupURL(card, QStringLiteral("X-QRVL-FTP")));
    set(cf::Blog, FindVCardGroupURL(card, QStringLiteral("X-QRVL-BLOG")));
    set(cf::ProfilePage, FindVCardGroupURL(card, QStringLiteral("X-QRVL-PROFILE")));
    set(cf::CompanyPhone, FindVCardGroupPhone(card, QStringLiteral("X-QRVL-COMPANY"), 0));
    set(cf::PrimaryPhone, FindVCardGroupPhone(card, QStringLiteral("X-QRVL-PRIMARY"), 0));
    set(cf::OtherFax, FindVCardGroupPhone(card, QStringLiteral("X-QRVL-OTHER"), FAX));
    set(cf::AssistantPhone, FindVCardGroupPhone(card, QStringLiteral("X-QRVL-ASSISTANT"), 0));
    set(ContactNotesFieldID, plainText(card.Note));

    // The two tables belong together by position, and the loop's count has to follow them: a
    // service moved in one alone would fill another service's field.
    static const char *const services[] = {"icq", "msn", "aim", "yahoo", "gadugadu", "jabber", "skype"};
    static const qint32 imFields[] = {cf::ICQ,      cf::MSN,    cf::AIM,  cf::Yahoo,
                                      cf::GaduGadu, cf::Jabber, cf::Skype};
    for (int i = 0; i < 7; ++i) {
        const QString service = QLatin1String(services[i]);
        if (SyncType != stiCloud) {
            set(imFields[i], FindVCardIM(card, service));
        } else if (const TVCardField *f = icloudIM(card, service)) {
            set(imFields[i], icloudHandle(*f));
        } else {
            // The card model reads IMPP lines into its IM entries.
            set(imFields[i], FindVCardIM(card, service));
        }
    }

    // Without a group list, and for iCloud, the contact's groups stay as they are. ContactToVCard
    // leaves out the categories for iCloud in the same way.
    if (Groups && SyncType != stiCloud)
        Groups->SetGroupNames(QString::number(Contact.idItem()), card.Categories);

    // Just the text "1" sets these states, so a card without the properties gives a public contact
    // that is not read-only.
    Contact.SetStatus(card.GetOtherValue(QStringLiteral("X-QRVL-PRIVATE")) == u"1" ? isPrivate : isPublic);
    Contact.SetStatusReadOnly(card.GetOtherValue(QStringLiteral("X-QRVL-READONLY")) == u"1");

    // A file from outside never decides which program a reminder starts.
    const bool takeProgram = SyncType != stUnknown;
    // Counted by index because ReadVCardFieldReminder takes the entry's position.
    for (int i = 0; i < VCard.GetOtherFieldCount(); ++i) {
        const TVCardField *f = VCard.GetOtherField(i);
        if (f->Group == OwnGroup) {
            // A value may create the local field it belongs to, while a reminder below is given
            // only to a field that can already be resolved.
            const qint32 source = fieldIdOf(f->Name);
            // The writer splits a value at ";" (SetOtherValue); joining with ";" again gives the
            // text back, where taking the parts as lines would turn each ";" into a line break.
            if (auto id = FindVCardCustomFieldID(card, Contact, source, true, ftText))
                set(*id, plainText(f->Joined()).trimmed());
        } else if (f->Group == ReminderGroup) {
            const QString &name = f->Name;
            // The birthday is tested by name first: its reminder has no entry in X-QRVL-FIELD, so
            // the search through the field's name would not find it.
            if (name == BirthdayReminderName) {
                ReadVCardFieldReminder(VCard, Contact, ContactField::Birthday, i, takeProgram);
            } else if (auto id = FindVCardCustomFieldID(card, Contact, fieldIdOf(name), false, ftText)) {
                ReadVCardFieldReminder(VCard, Contact, *id, i, takeProgram);
            }
        }
    }
    // The user's own phone fields are kept as phones in a group with the field's id, and values
    // that look like mail as addresses. The group is the only link to the field, and a field
    // missing here is created with the fitting type.
    for (const auto &p : card.PhoneNumbers)
        if (const qint32 source = customGroupId(p->Group))
            if (auto id = FindVCardCustomFieldID(card, Contact, source, true, ftPhone))
                set(*id, p->Number);
    for (const auto &e : card.EMailAddresses)
        if (const qint32 source = customGroupId(e->Group))
            if (auto id = FindVCardCustomFieldID(card, Contact, source, true, ftInternet))
                set(*id, e->Address);

    // An unusable picture costs only the picture: it is logged and the fields read so far are
    // kept.
    if (!VCardPictureToContact(card, Contact))
        AddLogLine(QStringLiteral("SetPictureError"));
}

// May be called with a card that already has content. Each setter finds its slot again by the
// masks or group that VCardToContact reads with, so a repeated call updates entries instead of
// adding more.
void ContactToVCard(TContact &Contact, TCDContact &VCard, TSyncType SyncType)
{
    using namespace VCardPhone;
    auto get = [&Contact](qint32 id) { return Contact.GetFieldByID(id); };

    // Trimming removes the blank that is left over when one of the names is empty, and leaves an
    // empty text when both are.
    VCard.FormattedName = (get(cf::FirstName) + u' ' + get(cf::LastName)).trimmed();
    VCard.GivenName = get(cf::FirstName);
    VCard.FamilyName = get(cf::LastName);
    VCard.AdditionalNames = get(cf::MiddleName);
    SetVCardPhone(VCard, CELL, WORK | IPHONE, get(cf::MobilePhone));
    SetVCardPhone(VCard, HOME, FAX | CELL, get(cf::HomePhone));
    SetVCardEMail(VCard, VCardEMail::HOME, get(cf::EMail));
    SetVCardAddress(Contact, VCard, cf::HomeAddress, VCardAdr::HOME);
    SetVCardGroupURL(VCard, OwnGroup, get(cf::WebPage));
    // A birthday text that gives no date becomes 0, which the reader takes as no birthday.
    VCard.Birthday = TextToContactDate(get(cf::Birthday));
    VCard.SetOtherValue(QStringLiteral("X-QRVL-MAIDENNAME"), get(cf::MaidenName));
    SetVCardGroupEMail(VCard, QStringLiteral("X-QRVL-MOBILE"), get(cf::MobileEMail));
    VCard.Organization = get(cf::Company);
    VCard.Title = get(cf::JobTitle);
    SetVCardPhone(VCard, WORK | FAX, 0, get(cf::BusinessFax));
    SetVCardPhone(VCard, WORK, FAX | CELL, get(cf::BusinessPhone));
    SetVCardEMail(VCard, VCardEMail::WORK, get(cf::BusinessEMail));
    SetVCardURL(VCard, VCardURLKind::WORK, get(cf::BusinessWebPage));
    SetVCardAddress(Contact, VCard, cf::BusinessAddress, VCardAdr::WORK);
    SetVCardPhone(VCard, CELL | WORK, 0, get(cf::BusinessMobilePhone));
    VCard.OrgUnits = get(cf::Department);
    SetVCardPhone(VCard, HOME | FAX, 0, get(cf::HomeFax));
    SetVCardPhone(VCard, CAR, 0, get(cf::CarPhone));
    SetVCardGroupPhone(VCard, QStringLiteral("X-QRVL-RADIO"), get(cf::RadioPhone), 0);
    SetVCardGroupPhone(VCard, QStringLiteral("X-QRVL-HOME2"), get(cf::HomePhone2), 0);
    SetVCardPhone(VCard, PAGER, 0, get(cf::Pager));
    VCard.SetOtherValue(QStringLiteral("X-QRVL-OFFICELOCATION"), get(cf::OfficeLocation));
    SetVCardAddress(Contact, VCard, cf::OtherAddress, VCardAdr::OTHER);
    SetVCardEMail(VCard, VCardEMail::OTHER, get(cf::OtherEMail));
    SetVCardGroupPhone(VCard, QStringLiteral("X-QRVL-OTHER"), get(cf::OtherPhone), 0, FAX);
    SetVCardURL(VCard, VCardURLKind::HOME, get(cf::HomeWebPage));
    SetVCardURL(VCard, VCardURLKind::OTHER, get(cf::OtherWebPage));
    SetVCardGroupURL(VCard, QStringLiteral("X-QRVL-FTP"), get(cf::FTPAddress));
    SetVCardGroupURL(VCard, QStringLiteral("X-QRVL-BLOG"), get(cf::Blog));
    SetVCardGroupURL(VCard, QStringLiteral("X-QRVL-PROFILE"), get(cf::ProfilePage));
    SetVCardGroupPhone(VCard, QStringLiteral("X-QRVL-COMPANY"), get(cf::CompanyPhone), 0);
    SetVCardGroupPhone(VCard, QStringLiteral("X-QRVL-PRIMARY"), get(cf::PrimaryPhone), 0);
    // Shares the group with the other phone written above; FAX as include here and as exclude
    // there keeps each from replacing the other.
    SetVCardGroupPhone(VCard, QStringLiteral("X-QRVL-OTHER"), get(cf::OtherFax), FAX);
    SetVCardGroupPhone(VCard, QStringLiteral("X-QRVL-ASSISTANT"), get(cf::AssistantPhone), 0);
    VCard.Note = get(ContactNotesFieldID);

    if (SyncType != stiCloud) {
        static const char *const services[] = {"icq", "msn", "aim", "yahoo", "gadugadu", "jabber", "skype"};
        static const qint32 imFields[] = {cf::ICQ,      cf::MSN,    cf::AIM,  cf::Yahoo,
                                          cf::GaduGadu, cf::Jabber, cf::Skype};
        for (int i = 0; i < 7; ++i)
            SetVCardIM(VCard, QLatin1String(services[i]), get(imFields[i]));
    } else {
        // The iCloud form has six services here, without gadugadu, so the tables and the count
        // differ from those above.
        static const char *const services[] = {"icq", "msn", "aim", "yahoo", "jabber", "skype"};
        static const qint32 imFields[] = {cf::ICQ, cf::MSN, cf::AIM, cf::Yahoo, cf::Jabber, cf::Skype};
        for (int i = 0; i < 6; ++i)
            SetVCardIMiCloud(VCard, QLatin1String(services[i]), get(imFields[i]));
    }

    // The contact lists its groups with a comma and a blank, the card with a comma alone. An
    // iCloud card keeps the categories it has.
    if (SyncType != stiCloud)
        VCard.Categories = Contact.GroupNames().replace(QStringLiteral(", "), QStringLiteral(","));

    VCard.SetOtherValue(QStringLiteral("X-QRVL-PRIVATE"),
                        Contact.Status() == isPrivate ? QStringLiteral("1") : QString());
    VCard.SetOtherValue(QStringLiteral("X-QRVL-READONLY"),
                        Contact.StatusReadOnly() ? QStringLiteral("1") : QString());

    // Written outside the loop below, because the birthday has its own property and does not
    // travel by name.
    WriteVCardFieldReminder(Contact, VCard, ContactField::Birthday, QString::number(ContactField::Birthday));

    TContactFieldList &fields = Contact.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        TContactField *field = fields.Get(i);
        // Disabled fields are not written; entries the card already has for them are left to the
        // clean-up below.
        if (field->Enabled() <= 0 || !travelsByName(field->idField()))
            continue;
        const QString id = QString::number(field->idField());
        // Read by the position in the field list, not by the id.
        const QString value = Contact.GetField(i);
        // The kind of property depends on the field's type first and then on the value itself: a
        // text field holding a mail address goes out as an address in the group X-QRVL-<id>, any
        // other text as a value in X-QRVL.
        if (field->FieldType() == ftPhone) {
            SetVCardGroupPhone(VCard, QStringLiteral("X-QRVL-") + id, value, 0);
        } else if (LooksLikeEmail(value)) {
            SetVCardGroupEMail(VCard, QStringLiteral("X-QRVL-") + id, value);
        } else {
            // The value is written before the reminder: on a new card the reader then meets the
            // date first, which it needs to place the reminder.
            setGroupValue(VCard, OwnGroup, id, value);
            if (field->FieldType() == ftDate)
                WriteVCardFieldReminder(Contact, VCard, field->idField(), id);
        }
        // The name entry exists only along with a value. Without it the reader could not resolve
        // the id, and with it an empty field would leave a name that belongs to nothing.
        if (!value.isEmpty())
            setGroupValue(VCard, FieldGroup, id, field->Name());
        else
            VCard.DeleteGroupField(FieldGroup, id);
    }

    // Creating is switched off, so that the clean-up does not bring back a field definition that
    // was deleted here.
    auto resolved = [&](const QString &name) {
        return FindVCardCustomFieldID(VCard, Contact, fieldIdOf(name), false, ftText).has_value();
    };
    // Drops entries whose field no longer exists under its name. It has to come after the loop
    // that writes the name entries, or values just written would count as unknown. Going backwards
    // keeps the positions still to be visited valid after a deletion.
    for (int i = VCard.GetOtherFieldCount(); i-- > 0;) {
        const TVCardField *f = VCard.GetOtherField(i);
        if (f->Group != OwnGroup && f->Group != FieldGroup && f->Group != ReminderGroup)
            continue;
        // This entry has no name entry to resolve, so without the exception it would be deleted
        // right after it was written.
        if (f->Group == ReminderGroup && f->Name == BirthdayReminderName)
            continue;
        if (!resolved(f->Name))
            VCard.DeleteOtherField(i);
    }
    // The same clean-up for phones and addresses, which carry the id in their group. The fixed
    // groups such as X-QRVL-RADIO give no id and are left alone.
    for (int i = VCard.GetPhoneNumberCount(); i-- > 0;)
        if (const qint32 source = customGroupId(VCard.GetPhoneNumber(i)->Group))
            if (!FindVCardCustomFieldID(VCard, Contact, source, false, ftText))
                VCard.DeletePhoneNumber(i);
    for (int i = VCard.GetEMailAddressCount(); i-- > 0;)
        if (const qint32 source = customGroupId(VCard.GetEMailAddress(i)->Group))
            if (!FindVCardCustomFieldID(VCard, Contact, source, false, ftText))
                VCard.DeleteEMailAddress(i);

    // For iCloud a picture of 160000 bytes or more is not written, and the photo already in the
    // card stays. A contact without a picture still gets here, so that the card's photo is
    // removed.
    if (SyncType != stiCloud || !Contact.HasPicture() || Contact.Picture().size() < 160000)
        ContactPictureToVCard(Contact, VCard);
    // With neither a first nor a last name the flag is left as it was.
    if (!VCard.FormattedName.isEmpty())
        VCard.ToStore = true;
}
