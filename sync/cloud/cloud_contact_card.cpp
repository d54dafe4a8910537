#include "sync/cloud/cloud_contact_card.h"

#include "sync/cloud/cloud_links.h"
#include "sync/cloud/cloud_merge.h"

#include "app/core/exception.h"
#include "app/tagtext/url_scan.h"
#include "app/vcard/vcard.h"
#include "exchange/importexport/contacts/vcard_mapping.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"

#include <cmath>
#include <exception>

namespace {

const QString OwnLabel = QStringLiteral("X-QRVL");
const QString LabelPrefix = QStringLiteral("X-QRVL-");
const QString HTMLGroup = QStringLiteral("X-QRVL-HTML");
const QString ReminderGroup = QStringLiteral("X-QRVL-REMINDER");
constexpr qint32 FirstCustomFieldID = 1000;

namespace ph = VCardPhone;

// Where a standard field lives on the card, in the order both copies go through them.
enum class TSlot {
    GivenName,
    FamilyName,
    PhoneByTypes,
    PhoneByLabel,
    EMailByType,
    EMailByLabel,
    Address,
    IM,
    URLByType,
    URLByLabel,
    Birthday,
    Anniversary,
    MiddleNames,
    CardText, // a text member of the card
    Property, // an unmapped property of its own name
};

struct TCardField
{
    qint32 Field;
    TSlot Slot;
    const char *Name = nullptr; // label, service or property
    quint16 Required = 0;
    quint16 Excluded = 0;
    QString TCDContact::*Text = nullptr;
};

// Field 50 and the fax of field 58 share their label: 50 never takes the fax.
const TCardField CardFields[] = {
    {1, TSlot::GivenName},
    {2, TSlot::FamilyName},
    {3, TSlot::PhoneByTypes, nullptr, ph::CELL, ph::WORK | ph::IPHONE},
    {4, TSlot::PhoneByTypes, nullptr, ph::HOME, ph::FAX | ph::CELL},
    {5, TSlot::EMailByType, nullptr, VCardEMail::HOME},
    {6, TSlot::Address, nullptr, VCardAdr::HOME},
    {11, TSlot::IM, "icq"},
    {12, TSlot::IM, "msn"},
    {13, TSlot::IM, "aim"},
    {14, TSlot::URLByLabel, "X-QRVL"},
    {15, TSlot::Birthday},
    {16, TSlot::MiddleNames},
    {17, TSlot::Property, "X-QRVL-MAIDENNAME"},
    {18, TSlot::EMailByLabel, "X-QRVL-MOBILE"},
    {19, TSlot::CardText, nullptr, 0, 0, &TCDContact::NickName},
    {21, TSlot::CardText, nullptr, 0, 0, &TCDContact::Organization},
    {22, TSlot::CardText, nullptr, 0, 0, &TCDContact::Title},
    {23, TSlot::PhoneByTypes, nullptr, ph::WORK | ph::FAX, 0},
    {24, TSlot::PhoneByTypes, nullptr, ph::WORK, ph::FAX | ph::CELL},
    {25, TSlot::EMailByType, nullptr, VCardEMail::WORK},
    {26, TSlot::URLByType, nullptr, VCardURLKind::WORK},
    {27, TSlot::Address, nullptr, VCardAdr::WORK},
    {32, TSlot::PhoneByTypes, nullptr, ph::WORK | ph::CELL, ph::FAX},
    {33, TSlot::IM, "yahoo"},
    {34, TSlot::IM, "gadugadu"},
    {35, TSlot::IM, "jabber"},
    {36, TSlot::IM, "skype"},
    {37, TSlot::CardText, nullptr, 0, 0, &TCDContact::OrgUnits},
    {38, TSlot::PhoneByTypes, nullptr, ph::HOME | ph::FAX, 0},
    {39, TSlot::PhoneByTypes, nullptr, ph::CAR, 0},
    {40, TSlot::PhoneByLabel, "X-QRVL-RADIO"},
    {41, TSlot::PhoneByLabel, "X-QRVL-HOME2"},
    {42, TSlot::PhoneByTypes, nullptr, ph::PAGER, 0},
    {43, TSlot::Property, "X-QRVL-OFFICELOCATION"},
    {44, TSlot::Address, "X-QRVL-OTHER", VCardAdr::OTHER},
    {49, TSlot::EMailByType, nullptr, VCardEMail::OTHER},
    {50, TSlot::PhoneByLabel, "X-QRVL-OTHER", 0, ph::FAX},
    {51, TSlot::URLByType, nullptr, VCardURLKind::HOME},
    {52, TSlot::URLByType, nullptr, VCardURLKind::OTHER},
    {53, TSlot::URLByLabel, "X-QRVL-FTP"},
    {54, TSlot::URLByLabel, "X-QRVL-BLOG"},
    {55, TSlot::URLByLabel, "X-QRVL-PROFILE"},
    {56, TSlot::PhoneByLabel, "X-QRVL-COMPANY"},
    {57, TSlot::PhoneByLabel, "X-QRVL-PRIMARY"},
    {58, TSlot::PhoneByLabel, "X-QRVL-OTHER", ph::FAX},
    {59, TSlot::PhoneByLabel, "X-QRVL-ASSISTANT"},
    {60, TSlot::Anniversary},
    {61, TSlot::IM, "facebook"},
    {62, TSlot::IM, "twitter"},
    {63, TSlot::Property, "X-QRVL-LINKEDIN"},
    {ContactNotesFieldID, TSlot::CardText, nullptr, 0, 0, &TCDContact::Note},
};

QString nameOf(const TCardField &f)
{
    return QLatin1String(f.Name);
}

qint32 wholeNumber(const QString &text)
{
    bool ok = false;
    const qint32 n = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return n;
}

// The server id n of a label "X-QRVL-<n>", n > 0; 0 for any other label.
qint32 customLabelId(const QString &label)
{
    if (!label.startsWith(LabelPrefix))
        return 0;
    bool ok = false;
    const qint32 n = label.mid(LabelPrefix.size()).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// The other id of the first mapping that knows n as local or remote field id.
bool mappedField(const TSyncInfoList &mappings, qint64 n, qint64 &other)
{
    return mappings.FindID(n, other, false);
}

QString cardDateText(TDateTime date)
{
    return date != 0 ? ContactDateToText(std::floor(date)) : QString();
}

void fieldToCard(const TCardField &f, TContact &contact, TCDContact &card)
{
    const QString value = contact.GetFieldByID(f.Field);
    switch (f.Slot) {
    case TSlot::GivenName:
        card.GivenName = value;
        break;
    case TSlot::FamilyName:
        card.FamilyName = value;
        break;
    case TSlot::PhoneByTypes:
        SetCardPhoneByTypes(card, f.Required, f.Excluded, value);
        break;
    case TSlot::PhoneByLabel:
        SetCardPhoneByLabel(card, nameOf(f), value, f.Required, f.Excluded);
        break;
    case TSlot::EMailByType:
        SetCardEMailByType(card, f.Required, value);
        break;
    case TSlot::EMailByLabel:
        SetCardEMailByLabel(card, nameOf(f), value);
        break;
    case TSlot::Address:
        SetCardAddressByType(contact, card, quint8(f.Required), f.Field);
        break;
    case TSlot::IM:
        SetCardIMByService(card, nameOf(f), value);
        break;
    case TSlot::URLByType:
        SetCardURLByType(card, quint8(f.Required), value);
        break;
    case TSlot::URLByLabel:
        SetCardURLByLabel(card, nameOf(f), value);
        break;
    case TSlot::Birthday:
        card.Birthday = TextToContactDate(value);
        break;
    case TSlot::Anniversary: {
        const TDateTime date = TextToContactDate(value);
        card.Anniversary = date;
        card.SetOtherValue(QStringLiteral("X-QRVL-ANNIVERSARY"),
                           date != 0 ? QString::number(qint64(std::floor(date))) : QString());
        break;
    }
    case TSlot::CardText:
        card.*f.Text = value;
        break;
    case TSlot::MiddleNames:
        card.AdditionalNames = value;
        break;
    case TSlot::Property:
        card.SetOtherValue(nameOf(f), value);
        break;
    }
}

void cardToField(const TCardField &f, const TCDContact &card, TContact &contact)
{
    auto set = [&](const QString &value) {
        if (contact.GetFieldByID(f.Field) != value)
            contact.SetFieldByID(f.Field, value);
    };
    switch (f.Slot) {
    case TSlot::GivenName:
        if (!card.GivenName.isEmpty())
            set(VCardPlainText(card.GivenName));
        break;
    case TSlot::FamilyName:
        if (!card.FamilyName.isEmpty())
            set(VCardPlainText(card.FamilyName));
        break;
    case TSlot::PhoneByTypes:
        set(CardPhoneByTypes(card, f.Required, f.Excluded));
        break;
    case TSlot::PhoneByLabel:
        set(CardPhoneByLabel(card, nameOf(f), f.Required, f.Excluded));
        break;
    case TSlot::EMailByType:
        set(CardEMailByType(card, f.Required));
        break;
    case TSlot::EMailByLabel:
        set(CardEMailByLabel(card, nameOf(f)));
        break;
    case TSlot::Address: {
        int index = CardAddressIndexByType(card, quint8(f.Required));
        if (index < 0 && f.Name)
            index = CardAddressIndexByLabel(card, nameOf(f));
        CardAddressToContact(card, contact, index, f.Field);
        break;
    }
    case TSlot::IM:
        set(CardIMByService(card, nameOf(f)));
        break;
    case TSlot::URLByType:
        set(CardURLByType(card, quint8(f.Required)));
        break;
    case TSlot::URLByLabel:
        set(CardURLByLabel(card, nameOf(f)));
        break;
    case TSlot::Birthday:
        set(cardDateText(card.Birthday));
        break;
    case TSlot::Anniversary: {
        TDateTime date = card.Anniversary;
        if (date == 0) {
            const QString day = card.GetOtherValue(QStringLiteral("X-QRVL-ANNIVERSARY"));
            if (!day.isEmpty())
                date = wholeNumber(day);
        }
        set(cardDateText(date));
        break;
    }
    case TSlot::CardText:
        set(VCardPlainText(card.*f.Text));
        break;
    case TSlot::MiddleNames:
        // The card keeps several additional names as a comma list; the contact shows blanks.
        set(VCardPlainText(card.AdditionalNames).replace(u',', u' '));
        break;
    case TSlot::Property:
        set(VCardPlainText(card.GetOtherValue(nameOf(f))));
        break;
    }
}

// The text of an unmapped property: the writer split it at ";", so ";" joins it again.
QString propertyText(const TVCardField &f)
{
    return VCardPlainText(f.Joined()).trimmed();
}

} // namespace

bool PhoneTypesMatch(quint16 Types, quint16 Required, quint16 Excluded)
{
    return VCardPhoneTypesMatch(Types, Required, Excluded);
}

int CardPhoneIndexByTypes(const TCDContact &Card, quint16 Required, quint16 Excluded)
{
    return IndexOfVCardPhone(Card, Required, Excluded, 0, true);
}

QString CardPhoneByTypes(const TCDContact &Card, quint16 Required, quint16 Excluded)
{
    const int i = CardPhoneIndexByTypes(Card, Required, Excluded);
    return i >= 0 ? Card.GetPhoneNumber(i)->Number : QString();
}

int CardPhoneIndexByLabel(const TCDContact &Card, const QString &Label, quint16 Required, quint16 Excluded)
{
    return IndexOfVCardGroupPhone(Card, Label, Required, Excluded);
}

QString CardPhoneByLabel(const TCDContact &Card, const QString &Label, quint16 Required, quint16 Excluded)
{
    return FindVCardGroupPhone(Card, Label, Required, Excluded);
}

int CardEMailIndexByType(const TCDContact &Card, quint16 Type)
{
    return IndexOfVCardEMail(Card, Type);
}

QString CardEMailByType(const TCDContact &Card, quint16 Type)
{
    return FindVCardEMail(Card, Type);
}

int CardEMailIndexByLabel(const TCDContact &Card, const QString &Label)
{
    return IndexOfVCardGroupEMail(Card, Label);
}

QString CardEMailByLabel(const TCDContact &Card, const QString &Label)
{
    return FindVCardGroupEMail(Card, Label);
}

int CardAddressIndexByType(const TCDContact &Card, quint8 Type)
{
    return IndexOfVCardAddress(Card, Type);
}

int CardAddressIndexByLabel(const TCDContact &Card, const QString &Label)
{
    return IndexOfVCardGroupAddress(Card, Label);
}

void CardAddressToContact(const TCDContact &Card, TContact &Contact, int Index, qint32 First)
{
    VCardAddressToContact(Card, Index, Contact, First);
}

int CardURLIndexByType(const TCDContact &Card, quint8 Kind)
{
    return IndexOfVCardURL(Card, Kind);
}

QString CardURLByType(const TCDContact &Card, quint8 Kind)
{
    return FindVCardURL(Card, Kind);
}

int CardURLIndexByLabel(const TCDContact &Card, const QString &Label)
{
    return IndexOfVCardGroupURL(Card, Label);
}

QString CardURLByLabel(const TCDContact &Card, const QString &Label)
{
    return FindVCardGroupURL(Card, Label);
}

int CardIMIndexByService(const TCDContact &Card, const QString &Service)
{
    return IndexOfVCardIM(Card, Service);
}

QString CardIMByService(const TCDContact &Card, const QString &Service)
{
    return FindVCardIM(Card, Service);
}

void SetCardPhoneByTypes(TCDContact &Card, quint16 Required, quint16 Excluded, const QString &Value)
{
    SetVCardPhone(Card, Required, Excluded, Value, true);
}

void SetCardPhoneByLabel(TCDContact &Card, const QString &Label, const QString &Value, quint16 Required,
                         quint16 Excluded)
{
    SetVCardGroupPhone(Card, Label, Value, Required, Excluded);
}

void SetCardEMailByType(TCDContact &Card, quint16 Type, const QString &Value)
{
    SetVCardEMail(Card, Type, Value);
}

void SetCardEMailByLabel(TCDContact &Card, const QString &Label, const QString &Value)
{
    SetVCardGroupEMail(Card, Label, Value);
}

void SetCardURLByType(TCDContact &Card, quint8 Kind, const QString &Value)
{
    SetVCardURL(Card, Kind, Value);
}

void SetCardURLByLabel(TCDContact &Card, const QString &Label, const QString &Value)
{
    SetVCardGroupURL(Card, Label, Value);
}

void SetCardIMByService(TCDContact &Card, const QString &Service, const QString &Value)
{
    SetVCardIM(Card, Service, Value);
}

void SetCardAddressByType(TContact &Contact, TCDContact &Card, quint8 Type, qint32 First)
{
    SetVCardAddress(Contact, Card, First, Type);
}

bool SameContact(const TCDContact &Card, TContact &Contact)
{
    return Card.GivenName == Contact.GetFieldByID(ContactField::FirstName) &&
           Card.FamilyName == Contact.GetFieldByID(ContactField::LastName) &&
           Card.Organization == Contact.GetFieldByID(ContactField::Company);
}

bool IsGroupCard(const TCDContact &Card)
{
    return Card.GetOtherValue(QStringLiteral("X-ADDRESSBOOKSERVER-KIND")) == u"group";
}

void WriteCardReminder(TContact &Contact, TCDContact &Card, qint32 Field, qint32 Number)
{
    WriteVCardFieldReminder(Contact, Card, Field, QString::number(Number));
}

void ReadCardReminder(TCDContact &Card, TContact &Contact, qint32 Field, int PropertyIndex)
{
    ReadVCardFieldReminder(Card, Contact, Field, PropertyIndex, false, SyncedCommandValue);
}

void WriteCardNotesAndStatus(TContact &Item, TCDContact &Card, TWDLinkList &Links)
{
    const QString notesHTML = Item.NotesHTML();
    Card.SetOtherValue(QStringLiteral("X-QRVL-NOTESHTML"),
                       notesHTML != Item.GetFieldByID(ContactNotesFieldID)
                           ? Links.ItemLinksToLinkNumbers(Card.GetFileName(), notesHTML)
                           : QString());
    Card.SetOtherValue(QStringLiteral("X-QRVL-PRIVATE"),
                       Item.Status() == isPrivate ? QStringLiteral("1") : QString());
    Card.SetOtherValue(QStringLiteral("X-QRVL-READONLY"),
                       Item.StatusReadOnly() ? QStringLiteral("1") : QString());
}

void ReadCardNotesAndPrivate(TCDContact &Card, TContact &Item, const TWDLinkList &Links)
{
    const QString notesHTML = Card.GetOtherValue(QStringLiteral("X-QRVL-NOTESHTML"));
    if (!notesHTML.isEmpty())
        Item.SetNotesHTML(Links.LinkNumbersToItemLinks(Card.GetFileName(), notesHTML));
    if (Card.GetOtherValue(QStringLiteral("X-QRVL-PRIVATE")) == u"1")
        Item.SetStatus(isPrivate);
    else if (Item.Status() == isPrivate)
        Item.SetStatus(isPublic);
}

void WriteCardCustomFields(TContact &Item, TCDContact &Card, const TSyncInfoList &FieldMappings,
                           TWDLinkList &Links, QStringList &Kept, bool Reminders)
{
    const QString itemText = Card.GetFileName();
    TContactFieldList &fields = Item.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const TContactField *field = fields.Get(i);
        qint64 remote = 0;
        if (field->Enabled() <= 0 || field->idField() < FirstCustomFieldID ||
            !mappedField(FieldMappings, field->idField(), remote))
            continue;
        const QString r = QString::number(remote);
        const QString label = LabelPrefix + r;
        const QString value = Item.GetField(i);
        const TFieldType type = field->FieldType();
        if (type == ftPhone) {
            SetCardPhoneByLabel(Card, label, value, 0);
        } else if (type == ftInternet && LooksLikeEmail(value)) {
            SetCardEMailByLabel(Card, label, value);
            // The address went as a property while it was no e-mail address.
            SetVCardGroupValue(Card, OwnLabel, r, QString());
        } else if (type == ftText) {
            SetVCardGroupValue(Card, HTMLGroup, r,
                               Links.ItemLinksToLinkNumbers(itemText, Item.GetFieldHTML(i)));
            Kept << r;
        } else {
            SetVCardGroupValue(Card, OwnLabel, r, value);
            if (type == ftInternet)
                SetCardEMailByLabel(Card, label, QString()); // no longer an e-mail address
            Kept << r;
            if (type == ftDate && Reminders)
                WriteCardReminder(Item, Card, field->idField(), qint32(remote));
        }
    }
}

void RemoveUnknownCardFields(TCDContact &Card, const TSyncInfoList &FieldMappings, const QStringList &Kept)
{
    // What the card carries of fields this database no longer maps goes.
    for (int i = Card.GetOtherFieldCount(); i-- > 0;) {
        const TVCardField *f = Card.GetOtherField(i);
        if (f->Group.startsWith(OwnLabel) && !Kept.contains(f->Name))
            Card.DeleteOtherField(i);
    }
    qint64 other = 0;
    for (int i = Card.GetPhoneNumberCount(); i-- > 0;)
        if (const qint32 n = customLabelId(Card.GetPhoneNumber(i)->Group);
            n && !mappedField(FieldMappings, n, other))
            Card.DeletePhoneNumber(i);
    for (int i = Card.GetEMailAddressCount(); i-- > 0;)
        if (const qint32 n = customLabelId(Card.GetEMailAddress(i)->Group);
            n && !mappedField(FieldMappings, n, other))
            Card.DeleteEMailAddress(i);
}

void ReadCardCustomFields(TCDContact &Card, TContact &Item, const TSyncInfoList &FieldMappings,
                          const TWDLinkList &Links, bool Reminders)
{
    const QString itemText = Card.GetFileName();
    // Values first: a reminder counts from its field's date, wherever the card puts the two.
    std::vector<std::pair<int, qint32>> reminders;
    for (int i = 0; i < Card.GetOtherFieldCount(); ++i) {
        const TVCardField *f = Card.GetOtherField(i);
        if (f->Group != HTMLGroup && f->Group != OwnLabel && (f->Group != ReminderGroup || !Reminders))
            continue;
        qint64 local = 0;
        if (!mappedField(FieldMappings, wholeNumber(f->Name), local))
            continue;
        if (f->Group == HTMLGroup)
            Item.SetFieldByIDHTML(qint32(local), Links.LinkNumbersToItemLinks(itemText, propertyText(*f)));
        else if (f->Group == OwnLabel)
            Item.SetFieldByID(qint32(local), propertyText(*f));
        else
            reminders.emplace_back(i, qint32(local));
    }
    qint64 local = 0;
    for (const auto &p : Card.PhoneNumbers)
        if (const qint32 n = customLabelId(p->Group); n && mappedField(FieldMappings, n, local))
            Item.SetFieldByID(qint32(local), p->Number);
    for (const auto &e : Card.EMailAddresses)
        if (const qint32 n = customLabelId(e->Group); n && mappedField(FieldMappings, n, local))
            Item.SetFieldByID(qint32(local), e->Address);
    for (const auto &[index, field] : reminders)
        ReadCardReminder(Card, Item, field, index);
}

QString ContactCardShownName(TContact &Contact)
{
    QString name =
        (Contact.GetFieldByID(ContactField::FirstName) + u' ' + Contact.GetFieldByID(ContactField::LastName))
            .trimmed();
    if (name.isEmpty())
        name = Contact.GetFieldByID(ContactField::Company).trimmed();
    if (name.isEmpty())
        name = Contact.FirstEMail();
    return name;
}

void CopyContactToCard(TContact &Contact, TCDContact &Card, const TSyncInfoList &FieldMappings,
                       TWDLinkList &Links)
{
    const QString itemText = Card.GetFileName();
    Links.DeleteItemLinks(itemText);

    for (const TCardField &f : CardFields)
        fieldToCard(f, Contact, Card);

    WriteCardNotesAndStatus(Contact, Card, Links);

    WriteCardReminder(Contact, Card, ContactField::Birthday, ContactField::Birthday);
    WriteCardReminder(Contact, Card, ContactField::Anniversary, ContactField::Anniversary);

    QStringList kept{QString::number(ContactField::Birthday), QString::number(ContactField::Anniversary)};
    WriteCardCustomFields(Contact, Card, FieldMappings, Links, kept, true);
    RemoveUnknownCardFields(Card, FieldMappings, kept);

    ContactPictureToVCard(Contact, Card);
    Card.SetOtherValue(QStringLiteral("X-QRVL-TAGS"), Contact.Tags());
    // A contact with no shown name keeps what the card has.
    const QString name = ContactCardShownName(Contact);
    if (!name.isEmpty())
        Card.FormattedName = name;
    Card.Store(true);
    CopyNonTextLinksToList(Contact, itemText, Links);
}

void CopyCardToContact(TCDContact &Card, TContact &Contact, const TSyncInfoList &FieldMappings,
                       const TWDLinkList &Links, QStringList &ChangedItems,
                       const std::function<void(const QString &)> &Log)
{
    const QString itemText = Card.GetFileName();
    // FN stands in only for a card without N: split again, it would spill into other name fields.
    // A company or an e-mail address standing in for a missing name is no name.
    if (Card.GivenName.isEmpty() && Card.FamilyName.isEmpty()) {
        const QString shown = VCardPlainText(Card.FormattedName).trimmed();
        bool standIn = !shown.isEmpty() && shown == VCardPlainText(Card.Organization).trimmed();
        for (int i = 0; !standIn && i < Card.GetEMailAddressCount(); ++i)
            standIn = shown.compare(Card.GetEMailAddress(i)->Address.trimmed(), Qt::CaseInsensitive) == 0;
        if (!standIn)
            Contact.SetFullName(shown);
    }
    for (const TCardField &f : CardFields)
        cardToField(f, Card, Contact);

    ReadCardNotesAndPrivate(Card, Contact, Links);

    ReadCardCustomFields(Card, Contact, FieldMappings, Links, true);

    try {
        if (!VCardPictureToContact(Card, Contact))
            Log(QStringLiteral("SetPictureError"));
    } catch (const std::exception &) {
        Log(QStringLiteral("SetPictureError"));
    }
    Contact.SetTags(Card.GetOtherValue(QStringLiteral("X-QRVL-TAGS")));
    // Last: a read-only contact takes no more values.
    Contact.SetStatusReadOnly(Card.GetOtherValue(QStringLiteral("X-QRVL-READONLY")) == u"1");
    CopyNonTextLinksToItem(Links, itemText, Contact);
    ChangedItems << QString::number(Contact.idItem());
}
