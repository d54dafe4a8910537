#pragma once

// The password store of the app (pages 11, requests 12, the desktop's lists 13): its custom field
// types, its tree of groups and its entries, the store that keeps the records of a run, and the
// copies to and from local password groups, entries and field definitions.
//
// Four text fields of an entry ("username", "password", "url", "notes") travel masked with the
// app's master password (the phone apps' shared scramble); custom field values travel in clear.

#include "sync/android/android_records.h"
#include "sync/android/android_server.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TAnSPasswordStore;

// The masked form of Text: two upper-case hex digits per UTF-8 byte; empty for an empty Text. A
// Key that is empty (while Text is not) or over 255 UTF-8 bytes raises Exception: a field is never
// sent in a form the app cannot read back.
QString MaskFieldText(const QString &Key, const QString &Text);
// The clear text of a masked value, blanks and control characters around it ignored; empty for an
// empty Key. A Key over 255 UTF-8 bytes raises Exception.
QString UnmaskFieldText(const QString &Key, const QString &HexText);

class TAnSPassFieldType : public TAnSFieldType
{
public:
    TAnSPassFieldType(TAndroidServerExt *AServer, TAnSPasswordStore *AStore);

    TAnSPasswordStore *Store;
    void Delete(bool NoSend) override;
    void Change(bool NoSend) override;
};

class TAnSPassGroup : public TAnSQRVLBaseItem
{
public:
    TAnSPassGroup(TAndroidServerExt *AServer, TAnSPasswordStore *AStore);

    TAnSPasswordStore *Store;
    // The parent group's id; 0 at the top level.
    qint64 ParentID = 0;

    // The member entries' phone ids. Every change of the list marks the group changed.
    const QStringList &PasswordIDs() const { return FPasswordIDs; }
    void SetPasswordIDs(const QStringList &Ids);
    // Drops every line equal to Id; true when there was one.
    bool RemovePasswordID(const QString &Id);

    // The last group of the store with the id ParentID; null at the top level or when none.
    TAnSPassGroup *Parent() const;
    // 0 at the top level, else one more than the parent's. A cycle of parents in the app's data
    // ends the walk where it comes round again.
    int Level() const;

    QString RootName() const override { return QStringLiteral("group"); }
    void Delete(bool NoSend) override;
    void Change(bool NoSend) override;

protected:
    void writeFields(TXMLNode *Root) override;
    void resetFields() override;
    void readField(const QString &Name, const QByteArray &Content, bool Start) override;
    void finishRead() override { Changed = false; }

private:
    QStringList FPasswordIDs;
};

class TAnSPassword : public TAnSQRVLItem
{
public:
    TAnSPassword(TAndroidServerExt *AServer, TAnSPasswordStore *AStore);

    TAnSPasswordStore *Store;
    // Line breaks CR LF.
    QString Notes;
    QString Password;
    QString URL;
    QString UserName;
    // The custom fields' values: TypeID is a TAnSPassFieldType's id.
    std::vector<TAnSQRVLField> AdditionalFields;

    int AdditionalFieldCount() const { return int(AdditionalFields.size()); }
    TAnSQRVLField &GetAdditionalField(int Index) { return AdditionalFields.at(size_t(Index)); }
    TAnSQRVLField &AddAdditionalField();
    void DeleteAdditionalField(int Index);
    // Takes the entry out of every group's member list (those groups become changed).
    void RemoveFromGroups();
    // What the app sends of the entry, change state left alone (an answer by ids renews a record).
    void TakeContent(const TAnSPassword &Source);

    QString RootName() const override { return QStringLiteral("password"); }
    void Delete(bool NoSend) override;
    void Change(bool NoSend) override;

protected:
    // The four masked fields need the server's master password: writing one without it raises.
    void writeFields(TXMLNode *Root) override;
    void resetFields() override;
    void readField(const QString &Name, const QByteArray &Content, bool Start) override;
    void finishRead() override { FCurrentField = -1; }

private:
    QString masterPassword() const;
    int FCurrentField = -1;
};

// The field types, groups and entries of one run, in arrival (or creation) order.
class TAnSPasswordStore
{
public:
    explicit TAnSPasswordStore(TAndroidServerExt &AServer);
    ~TAnSPasswordStore();
    TAnSPasswordStore(const TAnSPasswordStore &) = delete;
    TAnSPasswordStore &operator=(const TAnSPasswordStore &) = delete;

    // Fills the server's row of passwords: the page readers, the order of the groups after a
    // page, the emptying of the received records, the id requests and the sender.
    void Install();

    int PassFieldTypeCount() const { return int(FFieldTypes.size()); }
    int PassGroupCount() const { return int(FGroups.size()); }
    int PasswordCount() const { return int(FPasswords.size()); }
    TAnSPassFieldType *GetPassFieldTypes(int Index) const { return FFieldTypes.at(size_t(Index)).get(); }
    TAnSPassGroup *GetPassGroup(int Index) const { return FGroups.at(size_t(Index)).get(); }
    TAnSPassword *GetPassword(int Index) const { return FPasswords.at(size_t(Index)).get(); }
    // The first entry of that id; null when none. Hashed: a pass finds each of thousands.
    TAnSPassword *FindPassword(qint64 ID) const;

    // New records at the end of their list; groups and entries take their position as index.
    TAnSPassFieldType *AddFieldType();
    TAnSPassGroup *AddGroup();
    TAnSPassword *AddPassword();
    void Clear();

    // One element of the app's page. A broken element (no id, a date that is no date) is logged
    // and dropped. Entries are read only once the master password is checked: unmasked with an
    // unchecked one they would carry garbage into the program.
    void ReadFieldType(const QByteArray &ElementText);
    void ReadGroup(const QByteArray &ElementText);
    void ReadPassword(const QByteArray &ElementText);
    // Parents before children.
    void SortGroups();
    // Moves up to a page of ids from the front of Ids into the id request under Root.
    static void WriteIds(TXMLNode *Root, QStringList &Ids);

    // Hands the changes to the kind's sender, when one is set.
    void RequestSend();
    // One page (the first of a send cycle with First) of the desktop's changes as 13/0: field
    // types, then groups, then entries, a page one kind and up to a page of operations. A record
    // flagged deleted that the app never had leaves without an operation. Raises "No client
    // connected" without an app, and sends nothing of the entries without a master password. The
    // kind's send progress learns of the entries sent so far of the cycle's total; Stop leaves the
    // page unsent.
    void SendPasswords(bool First);
    int PasswordsDone = 0;
    int PasswordsTotal = 0;

private:
    void settle(TAnSQRVLBaseItem *Record, const TAnSStatus &Status);
    template <class TRecord>
    int addPage(std::vector<std::unique_ptr<TRecord>> &Records, TXMLNode *Container, const QString &Element);
    void remove(TAnSQRVLBaseItem *Record);

    TAndroidServerExt &FServer;
    std::vector<std::unique_ptr<TAnSPassFieldType>> FFieldTypes;
    std::vector<std::unique_ptr<TAnSPassGroup>> FGroups;
    std::vector<std::unique_ptr<TAnSPassword>> FPasswords;
    // The first entry of each id; rebuilt when an entry left or changed its id.
    mutable std::unordered_map<qint64, TAnSPassword *> FPasswordById;
    void indexPasswords() const;
    TAnSRecordOps FOps;
};

class TBaseField;
class TPassEntry;
class TPassGroup;

// The ids of the other side, through the mappings the sync keeps; each lookup says false when
// the mapping holds none.
struct TAnSPasswordIds
{
    std::function<bool(qint64 PhoneId, qint64 &LocalId)> LocalGroup;
    std::function<bool(qint64 LocalId, qint64 &PhoneId)> PhoneGroup;
    std::function<bool(qint64 PhoneId, qint64 &LocalId)> LocalEntry;
    std::function<bool(qint64 LocalId, qint64 &PhoneId)> PhoneEntry;
    // A custom field definition's id to its phone field type's id.
    std::function<bool(qint32 LocalFieldId, qint64 &PhoneTypeId)> PhoneFieldType;
};

// Custom field definitions start at this id; those below are built in and never travel.
inline constexpr qint32 AnSFirstCustomPassField = 1000;
// The built-in fields of an entry that travel besides its title, password and notes.
inline constexpr qint32 AnSPassUserNameField = 802;
inline constexpr qint32 AnSPassURLField = 805;

// The name goes into the definition (which keeps its own when the user may not edit fields).
void PassFieldFromPhone(const TAnSPassFieldType &Record, TBaseField &Field);
void PassFieldToPhone(const TBaseField &Field, TAnSPassFieldType &Record);
// Nothing is written into a group or entry the user may not write: false then. SyncVersion is the
// app's (from 10 on its order is taken, and notes are HTML).
bool PassGroupFromPhone(const TAnSPassGroup &Record, TPassGroup &Group, const TAnSPasswordIds &Ids,
                        int SyncVersion);
void PassGroupToPhone(TPassGroup &Group, TAnSPassGroup &Record, const TAnSPasswordIds &Ids);
bool PassEntryFromPhone(const TAnSPassword &Record, TPassEntry &Entry, const TAnSPasswordIds &Ids,
                        int SyncVersion);
void PassEntryToPhone(TPassEntry &Entry, TAnSPassword &Record, const TAnSPasswordIds &Ids, int SyncVersion);
// The same title and user name, exactly.
bool SamePassEntry(const TAnSPassword &Record, TPassEntry &Entry);
