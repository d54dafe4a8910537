#pragma once

// What the contacts window's mail, e-mail, conversion and dialling commands decide without
// widgets: which internet fields of the selected contacts hold e-mail addresses, the recipients
// text of one of them, the entries of the recipient-field and dialling submenus, the linked title
// of a contact turned into an event, to-do or note, and the summary after several conversions.
// QtCore only.

#include <QString>

#include <functional>
#include <vector>

class TContact;

namespace Contacts {

// The item kinds whose count the conversion summary names (ItemCountText's kinds).
enum : int {
    ConvertedNoteKind = 2,
    ConvertedEventKind = 3,
    ConvertedToDoKind = 4,
};

// The ids of the enabled internet fields that hold a value passing the e-mail test in at least one
// of the contacts, each once, in the order first met (contacts in order, fields in the order of
// the enabled definitions), as a comma list.
QString EMailFieldIDs(const std::vector<TContact *> &Contacts);

// One recipient as a mail header's address list writes it: a name holding a comma, a quote, an
// angle bracket or any character outside the plain word set is quoted (quotes and backslashes
// escaped), so a name never splits into or adds recipients; a plain name stays bare ("Anna Berg
// <anna@example.org>"); no name gives the bare address. Blanks around both are trimmed.
QString RecipientText(const QString &Name, const QString &Address);

// The contacts' values of the enabled field idField that pass the e-mail test, each written by
// RecipientText with the contact's subject, joined by ", ". Empty for a field none of them has.
QString EMailRecipients(const std::vector<TContact *> &Contacts, qint32 idField);

// An entry of a submenu that names a field: its caption and the field id (the entry's tag).
struct TFieldEntry
{
    QString Caption;
    qint32 idField = 0;

    bool operator==(const TFieldEntry &Other) const = default;
};

// The recipient-field submenu: one entry per id of FieldIDs (a comma list), captioned with the
// field's column name (ColumnName, by id); with Single set, ": " and Current's value of the field
// follow.
std::vector<TFieldEntry> SendMailFieldEntries(const QString &FieldIDs,
                                              const std::function<QString(qint32 idField)> &ColumnName,
                                              TContact *Current, bool Single);

// The dialling submenu: for each enabled phone field of the contact with a value, in the order of
// the definitions, "name: value".
std::vector<TFieldEntry> DialEntries(TContact &Contact);
// One of the contact's enabled phone fields holds a value.
bool HasPhoneNumber(TContact &Contact);

// The title of the event, to-do or note made from a contact: one link to the contact (its item URL)
// with its subject as the text, as tag text.
QString ConvertTitleHTML(const QString &Link, const QString &Subject);
// The information after several conversions: the stored-items sentence, a line break, "Created:"
// and the count in words of items of ItemKind.
QString ConvertSummaryText(int Count, int ItemKind);

} // namespace Contacts
