#pragma once

// The app's own contacts (pages 20, requests 21, the desktop's lists 22): contact records with
// every field of the program, contact groups with their members and parents, and the definitions
// of the contact fields; the store that keeps a run's records, reads them from the app's pages and
// sends the desktop's changes; and the copies between the records and local contacts, groups and
// field definitions.

#include "sync/android/android_records.h"
#include "sync/android/android_server.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TAnSQRVLContactStore;

// One postal address of a contact: TypeID names the address group's head; Value is unused.
struct TAnSQRVLAddressField : TAnSQRVLField
{
    QString Country;
    QString City;
    QString State;
    QString Street;
    QString Zip;
};

class TAnSQRVLContact : public TAnSQRVLItem
{
public:
    TAnSQRVLContact(TAndroidServerExt *AServer, TAnSQRVLContactStore *AStore);

    TAnSQRVLContactStore *Store;
    QString LastName;
    // Plain text, or HTML from the app's sync version 10 on.
    QString Notes;
    QString Company;
    QString MiddleName;
    QString FirstName;
    // The picture's stored bytes; empty for none.
    QByteArray Thumbnail;
    QString NickName;

    int PhoneCount() const { return int(FPhones.size()); }
    int InternetFieldCount() const { return int(FInternetFields.size()); }
    int AddressCount() const { return int(FAddresses.size()); }
    int AdditionalFieldCount() const { return int(FAdditionalFields.size()); }
    TAnSQRVLField *GetPhone(int Index) const { return FPhones.at(size_t(Index)).get(); }
    TAnSQRVLField *GetInternetField(int Index) const { return FInternetFields.at(size_t(Index)).get(); }
    TAnSQRVLAddressField *GetAddress(int Index) const { return FAddresses.at(size_t(Index)).get(); }
    TAnSQRVLField *GetAdditionalField(int Index) const { return FAdditionalFields.at(size_t(Index)).get(); }
    TAnSQRVLField *AddPhone();
    TAnSQRVLField *AddInternetField();
    TAnSQRVLAddressField *AddAddress();
    TAnSQRVLField *AddAdditionalField();
    void DeletePhone(int Index);
    void DeleteInternetField(int Index);
    void DeleteAddress(int Index);
    void DeleteAdditionalField(int Index);

    // Takes the contact out of the member lists of the store's groups.
    void RemoveFromGroups();

    QString RootName() const override { return QStringLiteral("contact"); }
    void Delete(bool NoSend) override;
    void Change(bool NoSend) override;

protected:
    void writeFields(TXMLNode *Root) override;
    void resetFields() override;
    void readField(const QString &Name, const QByteArray &Content, bool Start) override;

private:
    std::vector<std::unique_ptr<TAnSQRVLField>> FPhones;
    std::vector<std::unique_ptr<TAnSQRVLField>> FInternetFields;
    std::vector<std::unique_ptr<TAnSQRVLAddressField>> FAddresses;
    std::vector<std::unique_ptr<TAnSQRVLField>> FAdditionalFields;
    // The entry whose element is open while reading; at most one.
    TAnSQRVLField *FOpenEntry = nullptr;
    TAnSQRVLAddressField *FOpenAddress = nullptr;
};

class TAnSQRVLContGroup : public TAnSQRVLBaseItem
{
public:
    TAnSQRVLContGroup(TAndroidServerExt *AServer, TAnSQRVLContactStore *AStore);

    TAnSQRVLContactStore *Store;
    QString Notes;
    // Written when not empty; the sync never fills it.
    QByteArray Thumbnail;
    // 0 top level.
    qint64 ParentID = 0;

    // The member contacts' record ids; every change of them flags the record changed.
    const QStringList &ContactIDs() const { return FContactIDs; }
    void SetContactIDs(const QStringList &Ids);
    void RemoveContactID(const QString &Id);

    // The last group of the store with the parent's id; null at the top or when there is none.
    TAnSQRVLContGroup *Parent() const;
    // The depth below the top. A chain that comes back to a group it passed is cut there, so a
    // group that is its own ancestor still has a depth.
    int Level() const;

    QString RootName() const override { return QStringLiteral("group"); }
    void Delete(bool NoSend) override;
    void Change(bool NoSend) override;

protected:
    void writeFields(TXMLNode *Root) override;
    void resetFields() override;
    void readField(const QString &Name, const QByteArray &Content, bool Start) override;
    void finishRead() override;

private:
    QStringList FContactIDs;
};

// Parents before children: the difference of the levels.
int QRVLContGroupCompare(const TAnSQRVLContGroup &A, const TAnSQRVLContGroup &B);

class TAnSQRVLContFieldType : public TAnSFieldType
{
public:
    TAnSQRVLContFieldType(TAndroidServerExt *AServer, TAnSQRVLContactStore *AStore);

    TAnSQRVLContactStore *Store;

    void Delete(bool NoSend) override;
    void Change(bool NoSend) override;
};

// The contact, group and field-type records of one run, in arrival (or creation) order.
class TAnSQRVLContactStore
{
public:
    explicit TAnSQRVLContactStore(TAndroidServerExt &AServer);
    ~TAnSQRVLContactStore();
    TAnSQRVLContactStore(const TAnSQRVLContactStore &) = delete;
    TAnSQRVLContactStore &operator=(const TAnSQRVLContactStore &) = delete;

    TAndroidServerExt &Server() const { return FServer; }
    // Fills the server's row of contacts: the page readers, the sorting of the groups, the
    // emptying of the received records, the id requests and the sender.
    void Install();

    int QRVLContactCount() const { return int(FContacts.size()); }
    int QRVLContGroupCount() const { return int(FGroups.size()); }
    int QRVLContFieldTypeCount() const { return int(FFieldTypes.size()); }
    TAnSQRVLContact *GetQRVLContact(int Index) const { return FContacts.at(size_t(Index)).get(); }
    TAnSQRVLContGroup *GetQRVLContGroups(int Index) const { return FGroups.at(size_t(Index)).get(); }
    TAnSQRVLContFieldType *GetQRVLContFieldTypes(int Index) const
    {
        return FFieldTypes.at(size_t(Index)).get();
    }
    // The first contact record of that id; null when none. Whoever sets the ids of records already
    // in the store calls Reindex after (the store's own readers do).
    TAnSQRVLContact *FindQRVLContact(qint64 ID) const;
    void Reindex();

    // New records at the end of their list; contacts and groups take their position as index.
    TAnSQRVLContact *AddContact();
    TAnSQRVLContGroup *AddGroup();
    TAnSQRVLContFieldType *AddFieldType();
    void RemoveContact(TAnSQRVLContact *Record);
    void RemoveGroup(TAnSQRVLContGroup *Record);
    void RemoveFieldType(TAnSQRVLContFieldType *Record);
    void Clear();
    // Parents before children, in list order otherwise.
    void SortGroups();

    // One element of the app's page; an element that is no readable record (no id, an id or a
    // date that is no number or date) is logged and dropped, the records read before it kept. A
    // contact sent again renews its record in place, keeping the desktop's change state.
    void ReadContact(const QByteArray &ElementText);
    void ReadGroup(const QByteArray &ElementText);
    void ReadFieldType(const QByteArray &ElementText);
    // The id request: an empty "groups", then up to a page of ids from the front of Ids.
    static void WriteIds(TXMLNode *Root, QStringList &Ids);

    // Hands the changes to the kind's sender, when one is set.
    void RequestSend();
    // One page (the first of a send cycle with First) of the desktop's changes as 22/0: field
    // types until none is pending (those without a parent first), then contacts, then groups; a
    // page holds one kind, at most a page of operations. What was deleted before the app had it
    // leaves without an operation. Waits until the app has answered the cycle's last page. Raises
    // "No client connected" without an app.
    void SendQRVLContacts(bool First);
    int QRVLContactsDone = 0;
    int QRVLContactsTotal = 0;
    // Contacts sent so far of the cycle's total; Stop leaves the page unsent.
    TAndroidServer::TProgress OnQRVLContactsSendProgress;

private:
    enum class TKind { FieldType, Contact, Group };
    void settle(TAnSQRVLBaseItem *Record, TKind Kind, const TAnSStatus &Status);
    template <class TRecord, class TTake>
    int addPage(std::vector<std::unique_ptr<TRecord>> &Records, TXMLNode *Container, TKind Kind, int Room,
                TTake Take);
    void reindexContacts();
    // A record read aside, taken into its list when it has an id.
    template <class TRecord>
    TRecord *readAside(std::vector<std::unique_ptr<TRecord>> &Records, const QByteArray &ElementText,
                       const QString &What);

    TAndroidServerExt &FServer;
    std::vector<std::unique_ptr<TAnSQRVLContFieldType>> FFieldTypes;
    std::vector<std::unique_ptr<TAnSQRVLContGroup>> FGroups;
    std::vector<std::unique_ptr<TAnSQRVLContact>> FContacts;
    std::unordered_map<qint64, TAnSQRVLContact *> FContactById;
    TAnSRecordOps FOps;
};

// Copies between the records and local contacts, groups and field definitions.

class TContact;
class TContactGroup;
class TContactField;
class TContactFieldList;

// The app's field sections: phones, internet, addresses, other fields.
enum : quint8 { ansPhones = 1, ansInternet = 2, ansAddresses = 3, ansOther = 4 };

// Standard fields: the program field id at a position (from 1) of a section's table; 0 outside it.
qint32 StandardContFieldID(qint32 Position, quint8 Section);
qint32 StandardIDOfFieldType(const TAnSQRVLContFieldType &Record);
// The first position of the id in the section's table; 0 when it has none.
qint32 PhonePositionOfID(qint32 FieldID, quint8 Section);
// The section a definition travels in, by its type.
quint8 SectionOfField(const TContactField &Field);
// 0 for a custom field (id 1000 or more).
qint32 PhonePositionOfField(const TContactField &Field);
// The field-type mapping's remote id of a record: its section in the high 32 bits.
qint64 ContFieldRemoteID(quint8 Section, qint64 ID);
// Fields that travel as elements of their own (names, company, notes).
bool TravelsByName(qint32 FieldID);

// A record without a mapping and a new definition are the same field.
bool FieldTypeMatches(const TAnSQRVLContFieldType &Record, const TContactField &Field);
// The record's name and kind into the definition. Only the kinds the app has are taken: a choice
// field (combo box, yes/no, check box, check list) keeps its type.
void FieldTypeFromPhone(const TAnSQRVLContFieldType &Record, TContactField &Field);
// The definition's name into the record, when it differs; then the record is flagged changed.
void FieldTypeToPhone(const TContactField &Field, TAnSQRVLContFieldType &Record);
// The head an address part joins: the standard head of a position, else the mapped program head.
// A head that is neither (or not an address head of List) gives a new group of the record's name,
// so no existing group takes a part it does not have. -1 when the list refuses.
qint32 AddressHeadForPart(const TAnSQRVLContFieldType &Record, TContactFieldList &List,
                          const std::function<bool(qint64 RemoteID, qint32 &LocalID)> &MappedField);

// The ids of the other side, through the mappings the sync keeps; each lookup says false when the
// mapping holds none.
struct TAnSContactIds
{
    // Field types by remote id (ContFieldRemoteID) and by definition id.
    std::function<bool(qint64 RemoteID, qint32 &LocalID)> LocalField;
    std::function<bool(qint32 LocalID, qint64 &RemoteID)> PhoneField;
    std::function<bool(qint64 PhoneID, qint64 &LocalID)> LocalGroup;
    std::function<bool(qint64 LocalID, qint64 &PhoneID)> PhoneGroup;
    std::function<bool(qint64 PhoneID, qint64 &LocalID)> LocalContact;
    std::function<bool(qint64 LocalID, qint64 &PhoneID)> PhoneContact;
};

// The value of the first internet entry of the first internet position (the program's e-mail);
// empty when there is none.
QString FirstPhoneEMail(const TAnSQRVLContact &Record);
// A record and a contact that have no pair yet stand for the same person: first, last and middle
// name, the first e-mail and the company agree exactly.
bool SameContact(const TAnSQRVLContact &Record, TContact &Contact);

// A contact the user may not write takes nothing: false then. Only fields the app knows (the
// standard positions and the mapped field types) are emptied when the app holds no value for
// them; a custom field that never travelled keeps its value.
bool ContactFromPhone(const TAnSQRVLContact &Record, TContact &Contact, const TAnSContactIds &Ids,
                      int SyncVersion);
void ContactToPhone(TContact &Contact, TAnSQRVLContact &Record, const TAnSContactIds &Ids, int SyncVersion);
bool ContGroupFromPhone(const TAnSQRVLContGroup &Record, TContactGroup &Group, const TAnSContactIds &Ids,
                        int SyncVersion);
void ContGroupToPhone(TContactGroup &Group, TAnSQRVLContGroup &Record, const TAnSContactIds &Ids,
                      int SyncVersion);
