/*
 * Turns contacts into the texts and menu entries of the mail, dialling and conversion commands.
 * For mail, EMailFieldIDs collects the usable fields, SendMailFieldEntries turns that comma list
 * into menu entries, and EMailRecipients takes the chosen entry's field id and builds the
 * recipient text. Phone numbers go through DialEntries alone. Nothing here changes a contact.
 */
#include "modules/contacts/core/contact_send_rules.h"

#include "app/core/language.h"
#include "app/tagtext/url_scan.h"
#include "app/utils/date_texts.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "mail/mime/email_address.h"

#include <QStringList>

namespace {

constexpr int csrTextStored = 1972;
constexpr int csrTextCreated = 1973;

// The value of the enabled field idField, trimmed; empty when the contact's list has no such
// enabled definition.
QString csrEnabledValue(TContact &Contact, qint32 idField)
{
    // The same index serves the definition list and GetField, and a negative one means the field
    // is not there.
    const int index = Contact.Fields().IndexOfField(idField, true);
    return index < 0 ? QString() : Contact.GetField(index).trimmed();
}

} // namespace

namespace Contacts {

QString EMailFieldIDs(const std::vector<TContact *> &Contacts)
{
    QStringList ids;
    for (TContact *contact : Contacts) {
        // Null entries in the selection are allowed and skipped.
        if (!contact)
            continue;
        const TContactFieldList &fields = contact->Fields();
        for (int i = 0; i < fields.EnabledCount(); ++i) {
            if (fields.Get(i)->FieldType() != ftInternet)
                continue;
            const QString id = QString::number(fields.Get(i)->idField());
            // The id is checked first, so once a field has qualified its value is not tested for
            // later contacts. If one contact has mail in field 7 and the next in 7 and 9, the
            // result is "7,9".
            if (!ids.contains(id) && LooksLikeEmail(contact->GetField(i).trimmed()))
                ids << id;
        }
    }
    return ids.join(u',');
}

QString RecipientText(const QString &Name, const QString &Address)
{
    TIdEMailAddressItem item;
    // The name goes in unquoted because Text() does the quoting. Quoting it beforehand would put
    // the quotes into the name.
    item.Name = Name.trimmed();
    item.Address = Address.trimmed();
    return item.Text();
}

QString EMailRecipients(const std::vector<TContact *> &Contacts, qint32 idField)
{
    QStringList recipients;
    for (TContact *contact : Contacts) {
        if (!contact)
            continue;
        const QString address = csrEnabledValue(*contact, idField);
        // Contacts that fail the test are left out silently. Two contacts with the same address
        // both appear, as nothing removes duplicates.
        if (LooksLikeEmail(address))
            recipients << RecipientText(contact->Subject(), address);
    }
    return recipients.join(QStringLiteral(", "));
}

std::vector<TFieldEntry> SendMailFieldEntries(const QString &FieldIDs,
                                              const std::function<QString(qint32 idField)> &ColumnName,
                                              TContact *Current, bool Single)
{
    std::vector<TFieldEntry> entries;
    // Without SkipEmptyParts an empty list would give one entry with field id 0.
    for (const QString &text : FieldIDs.split(u',', Qt::SkipEmptyParts)) {
        const qint32 id = text.toInt();
        QString caption = ColumnName ? ColumnName(id) : QString();
        // The value is not tested here, so an empty one leaves the caption ending in the colon and
        // blank.
        if (Single && Current)
            caption += QStringLiteral(": ") + csrEnabledValue(*Current, id);
        entries.push_back({caption, id});
    }
    return entries;
}

std::vector<TFieldEntry> DialEntries(TContact &Contact)
{
    std::vector<TFieldEntry> entries;
    const TContactFieldList &fields = Contact.Fields();
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        const TBaseField *field = fields.Get(i);
        if (field->FieldType() != ftPhone)
            continue;
        const QString value = Contact.GetField(i).trimmed();
        if (!value.isEmpty())
            entries.push_back({field->Name() + QStringLiteral(": ") + value, field->idField()});
    }
    return entries;
}

bool HasPhoneNumber(TContact &Contact)
{
    // Asking DialEntries keeps this in step with the submenu: it is true exactly when the submenu
    // has an entry.
    return !DialEntries(Contact).empty();
}

QString ConvertTitleHTML(const QString &Link, const QString &Subject)
{
    // Escaping keeps quotes in the link from ending the attribute and lets a subject such as "R&D"
    // show as typed. Both values go into one arg() call, so a "%2" inside the link is not taken
    // for a placeholder.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(Link.toHtmlEscaped(), Subject.toHtmlEscaped());
}

QString ConvertSummaryText(int Count, int ItemKind)
{
    return LangText(csrTextStored) + u'\n' + LangText(csrTextCreated) + u' ' + ItemCountText(Count, ItemKind);
}

} // namespace Contacts
