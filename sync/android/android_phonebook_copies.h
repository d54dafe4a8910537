#pragma once

// The copies between the phone's own contacts and groups (TAnSContact, TAnSContGroup) and local
// contacts and contact groups, joined by the label table: all entries of a label (a messenger
// account: of a service, ignoring case) stand for one numbered contact field, their values joined
// by ", ". What the table does not name stays on its own side. The hashes tell the sync when the
// phone's record changed.
//
// The phone's nickname has no field of its own here (the program's field 19 is the spouse): it
// stays on the phone.

#include "app/core/datetime.h"

#include <QString>

class TAnSContact;
class TAnSContGroup;
class TAnSPhoneBook;
class TContact;
class TContactGroup;
class TContactList;
class TSyncInfoList;

// The phone's labels the table names.
namespace AnSLabel {
inline const QString Home = QStringLiteral("_$!<Home>!$_");
inline const QString Work = QStringLiteral("_$!<Work>!$_");
inline const QString Other = QStringLiteral("_$!<Other>!$_");
inline const QString Mobile = QStringLiteral("_$!<Mobile>!$_");
inline const QString Birthday = QStringLiteral("_$!<Birthday>!$_");
// What every standard label has in it; a label without it is the user's own.
inline const QString StandardMark = QStringLiteral("_$!<");
} // namespace AnSLabel

// The lists of a contact whose entries carry one text each.
enum class TAnSLabelledList { Phones, EMails, URLs, IMs };

// The values of the entries with that label (of that service, for IMs), joined by ", ".
QString JoinLabelled(const TAnSContact &Contact, TAnSLabelledList List, const QString &Label);
// The first address with that label; -1 for none.
int IndexOfLabelledAddress(const TAnSContact &Contact, const QString &Label);
// The day of the first date entry with that label; 0 for none or one that is no date.
TDateTime FindLabelledDate(const TAnSContact &Contact, const QString &Label);

// Text split at ", " (parts trimmed, empty ones dropped) into the entries of a label: they keep
// their places, extra parts are appended, surplus entries deleted; an empty text deletes all of
// them, and entries of other labels stay where they are. A new messenger account is a home one.
void PutLabelled(TAnSContact &Contact, TAnSLabelledList List, const QString &Label, const QString &Text);
// The five address fields from FirstField (street, city, state, zip, country) into the first
// address of the label (a new one when there is none; later ones deleted); five empty fields
// delete every address of the label. A reused address keeps its post box and neighbourhood.
void PutLabelledAddress(TAnSContact &Contact, TContact &Local, const QString &Label, qint32 FirstField);
// The first date of the label gets the text (or one is appended), the others are deleted; an
// empty text deletes all.
void PutLabelledDate(TAnSContact &Contact, const QString &Label, const QString &Text);

// A phone date ("1980-04-02", "19800402", "--04-02" without a year, which arrives in 1900); 0 for
// an empty text or one that is no date.
TDateTime ParsePhoneDate(const QString &Text);

// The two agree on first, last and middle name, the home e-mails and the organisation.
bool SameAsPhoneContact(const TAnSContact &Phone, TContact &Local);
// The phone contact as the program would hold it, as a hash; never 0 (the hash of a mapping that
// waits for the phone's id). List is a contact list of the database, which lends a temporary
// contact.
qint32 ContactHash(const TAnSContact &Phone, TContactList &List);
// The group's name as a hash; never 0.
qint32 PhoneGroupHash(const TAnSContGroup &Group);

// Read-only as an item, or through the rights of a shared database.
bool AnSContactReadOnly(const TContact &Local);
// Nothing is written into a contact the user may not write. A phone number of a label of its own
// fills the custom phone field of that name, made when the user may edit the field definitions.
void PhoneContactToContact(const TAnSContact &Phone, TContact &Local, bool WithPicture);
// The local version into the phone's record, which is then changed (and joins the phone's group of
// all contacts). A birthday field that still shows what the phone's date gives leaves that date as
// the phone has it, so a day without a year (29 February too) is not lost nor given one.
void ContactToPhoneContact(TContact &Local, TAnSContact &Phone);
// Name, notes and membership. ContactMap pairs the phone contacts' ids (remote) with local
// contacts; contacts without a mapping neither join nor leave. A group the user may not write
// takes nothing.
void PhoneGroupToGroup(const TAnSContGroup &Phone, TContactGroup &Local, const TAnSPhoneBook &Store,
                       const TSyncInfoList &ContactMap);
// The phone group is changed only for a new name or notes, a phone contact only when its groups
// change.
void GroupToPhoneGroup(TContactGroup &Local, TAnSContGroup &Phone, TAnSPhoneBook &Store,
                       const TSyncInfoList &ContactMap);
