#pragma once

// A local contact as a card of the cloud address book and back. The slots of the standard fields
// are those of the vCard file mapping (exchange/importexport/contacts/vcard_mapping.h), which does
// the finding and writing; here are what the cloud card does its own way: user-defined fields go
// by their server ids through the field definitions' mappings, labels ("X-QRVL-…" groups) compare
// exactly, item links travel as link numbers of the links file, and reminder programs and sound
// files coming down are never taken from the server when they differ from the local ones.
//
// Entries that carry one of the program's labels are never taken or removed by a slot that goes by
// type, so a field written early in the table never loses its entry to one written later.
//
// Threading: the contacts worker's thread; nothing here touches the server.

#include <QString>
#include <QStringList>

#include <functional>

class TCDContact;
class TContact;
class TSyncInfoList;
class TWDLinkList;

// The types of a phone (TVCardPhoneNumber::Types) hold every one of Required and none of Excluded.
bool PhoneTypesMatch(quint16 Types, quint16 Required, quint16 Excluded);

// Finders give the position of the first matching entry, or -1; readers its value, or empty.
// By type: entries without one of the program's labels; by label: the label exactly.
int CardPhoneIndexByTypes(const TCDContact &Card, quint16 Required, quint16 Excluded);
QString CardPhoneByTypes(const TCDContact &Card, quint16 Required, quint16 Excluded);
int CardPhoneIndexByLabel(const TCDContact &Card, const QString &Label, quint16 Required,
                          quint16 Excluded = 0);
QString CardPhoneByLabel(const TCDContact &Card, const QString &Label, quint16 Required,
                         quint16 Excluded = 0);
int CardEMailIndexByType(const TCDContact &Card, quint16 Type);
QString CardEMailByType(const TCDContact &Card, quint16 Type);
int CardEMailIndexByLabel(const TCDContact &Card, const QString &Label);
QString CardEMailByLabel(const TCDContact &Card, const QString &Label);
int CardAddressIndexByType(const TCDContact &Card, quint8 Type);
int CardAddressIndexByLabel(const TCDContact &Card, const QString &Label);
// Contact fields First … First+4 := street, locality, region, postal code, country of the address
// at Index; emptied for -1.
void CardAddressToContact(const TCDContact &Card, TContact &Contact, int Index, qint32 First);
int CardURLIndexByType(const TCDContact &Card, quint8 Kind);
QString CardURLByType(const TCDContact &Card, quint8 Kind);
int CardURLIndexByLabel(const TCDContact &Card, const QString &Label);
QString CardURLByLabel(const TCDContact &Card, const QString &Label);
int CardIMIndexByService(const TCDContact &Card, const QString &Service);
QString CardIMByService(const TCDContact &Card, const QString &Service);

// Setters: an empty value removes every match; a value goes into the first match (or a new entry)
// and the later matches are removed.
void SetCardPhoneByTypes(TCDContact &Card, quint16 Required, quint16 Excluded, const QString &Value);
void SetCardPhoneByLabel(TCDContact &Card, const QString &Label, const QString &Value, quint16 Required,
                         quint16 Excluded = 0);
void SetCardEMailByType(TCDContact &Card, quint16 Type, const QString &Value);
void SetCardEMailByLabel(TCDContact &Card, const QString &Label, const QString &Value);
void SetCardURLByType(TCDContact &Card, quint8 Kind, const QString &Value);
void SetCardURLByLabel(TCDContact &Card, const QString &Label, const QString &Value);
void SetCardIMByService(TCDContact &Card, const QString &Service, const QString &Value);
void SetCardAddressByType(TContact &Contact, TCDContact &Card, quint8 Type, qint32 First);

// Given name, family name and organisation equal fields 1, 2 and 21 exactly.
bool SameContact(const TCDContact &Card, TContact &Contact);
// The card is a contact group ("X-ADDRESSBOOKSERVER-KIND" is "group").
bool IsGroupCard(const TCDContact &Card);

// The reminder of the contact's date field Field as "X-QRVL-REMINDER.<Number>", or removed.
void WriteCardReminder(TContact &Contact, TCDContact &Card, qint32 Field, qint32 Number);
// The reminder property at PropertyIndex of the card's unmapped properties applied to the local
// date field Field (whose value is already copied). Stores inside write transaction 1.
void ReadCardReminder(TCDContact &Card, TContact &Contact, qint32 Field, int PropertyIndex);

// "X-QRVL-NOTESHTML" (the notes as tag text when they are more than plain), "X-QRVL-PRIVATE" and
// "X-QRVL-READONLY"; and back the notes and the private flag (read-only goes last, once the
// values are in).
void WriteCardNotesAndStatus(TContact &Item, TCDContact &Card, TWDLinkList &Links);
void ReadCardNotesAndPrivate(TCDContact &Card, TContact &Item, const TWDLinkList &Links);
// The custom fields (ids of 1000 and more) of the item's enabled definitions that FieldMappings
// know: "X-QRVL.<n>" and "X-QRVL-HTML.<n>" properties and phones and e-mails labelled "X-QRVL-<n>",
// n the server id; Kept receives the names of the properties written. Reminders: a date field
// writes its reminder too.
void WriteCardCustomFields(TContact &Item, TCDContact &Card, const TSyncInfoList &FieldMappings,
                           TWDLinkList &Links, QStringList &Kept, bool Reminders);
// Every "X-QRVL…" property whose name Kept lacks, and every labelled phone and e-mail of a server
// id the mappings do not know.
void RemoveUnknownCardFields(TCDContact &Card, const TSyncInfoList &FieldMappings, const QStringList &Kept);
// The custom field values of the card back into the item (and the reminders, when Reminders).
// Raises EConvertError for a property name that is no number.
void ReadCardCustomFields(TCDContact &Card, TContact &Item, const TSyncInfoList &FieldMappings,
                          const TWDLinkList &Links, bool Reminders);

// The name a contact's card shows (its FN, without which no card is stored): first and last name,
// else the company, else the first e-mail address; empty for a contact with none of them.
QString ContactCardShownName(TContact &Contact);

// Local to server: every mapped field, the program's own properties, reminders, picture and tags;
// the card is flagged for the batch store and the contact's non-text links are registered under
// the card's file name. FieldMappings: the contact field definitions' mappings (remote id =
// idRecord, local id = idLocalRecord).
void CopyContactToCard(TContact &Contact, TCDContact &Card, const TSyncInfoList &FieldMappings,
                       TWDLinkList &Links);
// Server to local. Raises EConvertError for a number or date that does not parse; a PHOTO that is
// no picture is logged through Log ("SetPictureError") and the contact keeps its picture. The
// contact's id joins ChangedItems. Reminders and a contact stored for them go inside write
// transaction 1.
void CopyCardToContact(TCDContact &Card, TContact &Contact, const TSyncInfoList &FieldMappings,
                       const TWDLinkList &Links, QStringList &ChangedItems,
                       const std::function<void(const QString &)> &Log);
