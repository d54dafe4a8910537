#pragma once

// Copies one contact between the item model (`TContact`) and a parsed vCard (`TCDContact`), in
// both directions. The vCard text itself belongs to app/vcard; this file decides which contact
// field goes to which vCard entry and how the program's own "X-QRVL" entries carry what standard
// vCard has no room for (field names and values of user-defined fields, reminders of date fields,
// the private and read-only flags, the standard fields without a vCard slot).
//
// Entries of the program's own groups ("X-QRVL", "X-QRVL-…") are never taken by the slots that
// search by type: a URL, e-mail or address found by its type is one without such a group, so a
// slot left empty never takes or deletes a value that another slot carries in its group.
//
// Threading: the caller's thread; the contact's list and database belong to it.

#include "items/core/sync_info.h"

#include <QString>

#include <functional>
#include <optional>

class TCDContact;
class TContact;
class TContactList;

// Phone type bits of `TVCardPhoneNumber::Types`.
namespace VCardPhone {
inline constexpr quint16 HOME = 1 << 0, WORK = 1 << 2, VOICE = 1 << 4, FAX = 1 << 5, CELL = 1 << 6,
                         CAR = 1 << 10, PAGER = 1 << 14, IPHONE = 1 << 15;
}
// E-mail type bits of `TVCardEMailAddress::Types`.
namespace VCardEMail {
inline constexpr quint16 INTERNET = 1 << 5, HOME = 1 << 12, WORK = 1 << 13, OTHER = 1 << 14;
}
// Address type bits of `TVCardAddress::Types`.
namespace VCardAdr {
inline constexpr quint8 HOME = 1 << 0, WORK = 1 << 5, OTHER = 1 << 7;
}
// `TVCardURL::Kind` codes.
namespace VCardURLKind {
inline constexpr quint8 WORK = 0, HOME = 1, INTERNET = 2, OTHER = 3;
}

// True for "X-QRVL" and every group beginning with "X-QRVL-".
bool IsOwnVCardGroup(const QString &Group);

// "\;" of another program's value read as the ";" it stands for.
QString VCardPlainText(const QString &Text);
// Sets or (empty value) removes the unmapped property "<Group>.<Name>"; the value is split at ";".
void SetVCardGroupValue(TCDContact &VCard, const QString &Group, const QString &Name, const QString &Value);

// Slot operations. Phones found by type are those without a group (ForeignGroups: or in a group
// that is not one of the program's labelled ones, "X-QRVL-…"); the write rule: an empty value
// removes every match, a value updates the first match and removes the later ones (for phones by
// type: any later phone with the types, whatever its group), or appends a new entry.
bool VCardPhoneTypesMatch(quint16 Types, quint16 Include, quint16 Exclude);
// The Index… finders give the position of the entry the Find… readers read, or -1.
int IndexOfVCardPhone(const TCDContact &VCard, quint16 Include, quint16 Exclude, int N,
                      bool ForeignGroups = false);
int IndexOfVCardGroupPhone(const TCDContact &VCard, const QString &Group, quint16 Include,
                           quint16 Exclude = 0);
int IndexOfVCardEMail(const TCDContact &VCard, quint16 Type);
int IndexOfVCardGroupEMail(const TCDContact &VCard, const QString &Group);
int IndexOfVCardURL(const TCDContact &VCard, quint8 Kind);
int IndexOfVCardGroupURL(const TCDContact &VCard, const QString &Group);
int IndexOfVCardIM(const TCDContact &VCard, const QString &Service);
QString FindVCardPhone(const TCDContact &VCard, quint16 Include, quint16 Exclude, int N);
QString FindVCardGroupPhone(const TCDContact &VCard, const QString &Group, quint16 Include,
                            quint16 Exclude = 0);
QString FindVCardEMail(const TCDContact &VCard, quint16 Type);
QString FindVCardGroupEMail(const TCDContact &VCard, const QString &Group);
QString FindVCardURL(const TCDContact &VCard, quint8 Kind);
QString FindVCardGroupURL(const TCDContact &VCard, const QString &Group);
int IndexOfVCardAddress(const TCDContact &VCard, quint8 Type);
int IndexOfVCardGroupAddress(const TCDContact &VCard, const QString &Group);
QString FindVCardIM(const TCDContact &VCard, const QString &Service);
void SetVCardPhone(TCDContact &VCard, quint16 Include, quint16 Exclude, const QString &Value,
                   bool ForeignGroups = false);
void SetVCardGroupPhone(TCDContact &VCard, const QString &Group, const QString &Value, quint16 Include,
                        quint16 Exclude = 0);
void SetVCardEMail(TCDContact &VCard, quint16 Type, const QString &Value);
void SetVCardGroupEMail(TCDContact &VCard, const QString &Group, const QString &Value);
void SetVCardURL(TCDContact &VCard, quint8 Kind, const QString &Value);
void SetVCardGroupURL(TCDContact &VCard, const QString &Group, const QString &Value);
void SetVCardIM(TCDContact &VCard, const QString &Service, const QString &Value);
// Contact fields FirstField … FirstField+4 from the address at Index (street, locality, region,
// postal code, country), emptied for -1; and written into the first address of Type without one
// of the program's groups (the later ones of Type removed), or every such address removed when
// the five are empty.
void VCardAddressToContact(const TCDContact &VCard, int Index, TContact &Contact, qint32 FirstField);
void SetVCardAddress(TContact &Contact, TCDContact &VCard, qint32 FirstField, quint8 Type);
// The handle kept as an IMPP property with X-SERVICE-TYPE (and a companion property for some
// services), as one address book server keeps them.
void SetVCardIMiCloud(TCDContact &VCard, const QString &Service, const QString &Handle);

// The local id of the user-defined field that the vCard names by its "X-QRVL-FIELD.<SourceID>"
// entry: the first definition of exactly that name, or (AllowCreate, and the user may edit field
// definitions) a new one of FieldType. Empty when the vCard carries no such name.
std::optional<qint32> FindVCardCustomFieldID(const TCDContact &VCard, TContact &Contact, qint32 SourceID,
                                             bool AllowCreate, int FieldType);

// Six values joined by ";" (quoted when they hold a blank, a control character, ";" or a quote)
// and read back: quotes are removed again and a ";" inside quotes stays in its value.
QString JoinReminderValues(const QStringList &Values);
QStringList SplitReminderValues(const QString &Text);

// Decides the program or sound file of a reminder coming down from what the reminder had (Local)
// and what the card says (Down).
using TReminderFileRule = std::function<QString(const QString &Local, const QString &Down)>;

// Applies the "X-QRVL-REMINDER.<name>" entry at EntryIndex of the unmapped properties to the
// reminder rows of FieldID. TakeProgram false leaves the program to run empty (a file from
// outside never decides what the reminder starts); a FileRule, when given, decides both program
// and sound file instead. Stores inside the caller's write transaction 1.
void ReadVCardFieldReminder(TCDContact &VCard, TContact &Contact, qint32 FieldID, int EntryIndex,
                            bool TakeProgram, const TReminderFileRule &FileRule = {});
// Writes the reminder of the date field FieldID as "X-QRVL-REMINDER.<Name>", or removes it.
void WriteVCardFieldReminder(TContact &Contact, TCDContact &VCard, qint32 FieldID, const QString &Name);

// PHOTO from the contact's picture (its own bytes, encoding "b"), removed without a picture.
void ContactPictureToVCard(TContact &Contact, TCDContact &VCard);
// The contact's picture from PHOTO: cleared without one, kept for a PHOTO given only by location
// (never fetched); false, the picture kept, when the bytes are no picture.
bool VCardPictureToContact(const TCDContact &VCard, TContact &Contact);

// Overwrites every mapped field of Contact from VCard. Groups (may be null) receives the contact's
// group membership from CATEGORIES. Raises EConvertError for a field id in an "X-QRVL." or
// "X-QRVL-REMINDER." name that is no integer. A contact with a reminder entry may be stored on the
// way, inside the caller's write transaction 1. The file import (SyncType stUnknown) never takes a
// reminder's program, and no sync type fetches a PHOTO given by URL: such a card leaves the
// contact's picture as it is.
void VCardToContact(TCDContact &VCard, TContact &Contact, TContactList *Groups, TSyncType SyncType);
// Overwrites every mapped entry of VCard from Contact and marks it for storing.
void ContactToVCard(TContact &Contact, TCDContact &VCard, TSyncType SyncType);
