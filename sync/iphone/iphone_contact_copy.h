#pragma once

// Copies between the phone's contact and group records and local contacts and contact groups,
// joined by the label table: a phone entry with a given label (compared exactly; of several the
// first counts) stands for one numbered contact field. What the table does not name stays on its
// own side: other labels, the date entries, the title, prefix, suffix, nickname and phonetic names
// on the phone; the other contact fields on the PC. The copies flag the records changed silently;
// the caller sends once at the end and stores the local lists.

#include "sync/framework/sync_items.h"

#include <QString>

#include <vector>

class TContact;
class TContactGroup;
class TSyncInfoList;
class TiPSContact;
class TiPSContGroup;
class TiPSContactStore;

// The phone's label texts of the table.
namespace iPSLabel {
inline const QString Home = QStringLiteral("_$!<Home>!$_");
inline const QString Work = QStringLiteral("_$!<Work>!$_");
inline const QString Other = QStringLiteral("_$!<Other>!$_");
inline const QString Mobile = QStringLiteral("_$!<Mobile>!$_");
inline const QString HomeFAX = QStringLiteral("_$!<HomeFAX>!$_");
inline const QString WorkFAX = QStringLiteral("_$!<WorkFAX>!$_");
inline const QString Pager = QStringLiteral("_$!<Pager>!$_");
inline const QString Homepage = QStringLiteral("_$!<Homepage>!$_");
} // namespace iPSLabel

// The name of the user-defined phone field that holds the phone's first unlabelled number. It
// differs from every standard field's name: a field of that name is found, not made, so a
// standard one would take the number in place of its own.
QString iPSExtraPhoneFieldName();

// The first entry with that label, or -1.
int PhoneIndexOfLabel(const TiPSContact &Record, const QString &Label);
int EMailIndexOfLabel(const TiPSContact &Record, const QString &Label);
int AddressIndexOfLabel(const TiPSContact &Record, const QString &Label);
int URLIndexOfLabel(const TiPSContact &Record, const QString &Label);
// The first home-labelled instant-messaging entry of that service, or -1.
int IMIndexOfService(const TiPSContact &Record, const QString &Service);
// The value of the entry the matching look-up finds; empty for none.
QString PhoneByLabel(const TiPSContact &Record, const QString &Label);
QString EMailByLabel(const TiPSContact &Record, const QString &Label);
QString URLByLabel(const TiPSContact &Record, const QString &Label);
QString IMByService(const TiPSContact &Record, const QString &Service);

// An empty value removes every entry the label (service) finds; otherwise the first one gets the
// value (one is added when there is none) and the later ones are removed.
void StorePhone(TiPSContact &Record, const QString &Label, const QString &Value);
void StoreEMail(TiPSContact &Record, const QString &Label, const QString &Value);
void StoreURL(TiPSContact &Record, const QString &Label, const QString &Value);
void StoreIM(TiPSContact &Record, const QString &Service, const QString &Value);
// The same with the five address fields from FirstField (street, city, state, postal code,
// country) of Contact; all five empty remove the addresses of that label.
void StoreAddress(TiPSContact &Record, TContact &Contact, const QString &Label, qint32 FirstField);

// The position, among the definitions of the contact's list, of the user-defined phone field
// named iPSExtraPhoneFieldName; -1 for none.
int CustomPhoneFieldIndex(const TContact &Contact);

// The phone's version into the local contact; the caller stores it. A contact that is read-only
// through the network is left as it is. The extra phone's field is made only when the phone has
// an unlabelled number and the user may edit the field definitions.
void RecordToContact(TiPSContact &Record, TContact &Contact);
// The local version into the phone's record, which is then flagged changed.
void ContactToRecord(TContact &Contact, TiPSContact &Record);

// Membership travels with the groups. ContactMap is the contacts pass's mapping: remote id a
// contact record's RecordId, local id the local contact. Contact records without a mapping neither
// gain nor lose membership.
void RecordToGroup(const TiPSContGroup &Record, TContactGroup &Group, const TiPSContactStore &Server,
                   const TSyncInfoList &ContactMap);
// Flags the group record changed only for a new name, and a contact record only when its groups
// change.
void GroupToRecord(TContactGroup &Group, TiPSContGroup &Record, TiPSContactStore &Server,
                   const TSyncInfoList &ContactMap);

// The user's decisions on the contacts' change list: skipped entries and those without a mapping
// of their phone record are passed over; saKeepLocal copies the local contact into the phone
// record, any other choice the phone record into the local contact; the mapping is flagged
// changed. The caller stores the contact list.
void ApplyContactDecisions(TSyncInfoList &ContactMap, std::vector<TSyncItems> &Items);
