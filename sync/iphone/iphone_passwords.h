#pragma once

// The phone's password groups and passwords as the sync holds them during one run
// (TiPSPassGroup, TiPSPassword), their XML elements "passwordGroup" and "password",
// TiPSPasswordStore, which owns them for a run with the master password (the phone server derives
// from it), and the copies to and from local password groups and entries with the application of
// the change list's decisions.
//
// Every text of a password and a group's title travel scrambled with the master password
// (iphone_scramble.h); nothing here writes one of them, or the key, to a log or an error.
//
// Records belong to the thread that runs the sync; they carry no locking.

#include "sync/iphone/iphone_xml.h"

#include "app/core/datetime.h"

#include <QString>

#include <vector>

// The local field ids the phone's user name and web address go to, beside the title, password and
// notes of pass_entries.h.
inline constexpr qint32 PassUserNameFieldID = 802;
inline constexpr qint32 PassUrlFieldID = 805;

class TPassEntry;
class TPassGroup;
class TSyncInfoList;
class TXMLNode;
class TiPSPassGroup;
class TiPSPassword;
struct TSyncItems;

// The password group and password records of one run, in the order the phone sent them or the
// passes added them. Removing a record frees it.
class TiPSPasswordStore
{
public:
    TiPSPasswordStore();
    virtual ~TiPSPasswordStore();
    TiPSPasswordStore(const TiPSPasswordStore &) = delete;
    TiPSPasswordStore &operator=(const TiPSPasswordStore &) = delete;

    // The PC's local time minus the phone's clock, in days; added to the phone's time stamps.
    TDateTime ClockOffset = 0;
    // The key of the scrambled fields, both ways.
    QString MasterPassword;

    int PassGroupCount() const { return m_groups.Count(); }
    TiPSPassGroup *GetPassGroup(int Index) const { return m_groups.Get(Index); }
    TiPSPassGroup *AddPassGroup();
    // The last group whose RecordId is Id exactly; null when none has it.
    TiPSPassGroup *FindPassGroup(const QString &Id) const;
    // Frees the record; sub-groups and passwords that pointed at it lose it.
    void RemovePassGroup(const TiPSPassGroup *Group);
    // Parents before their sub-groups; equal levels keep their order.
    void SortPassGroupsByLevel();

    int PasswordCount() const { return m_passwords.Count(); }
    TiPSPassword *GetPassword(int Index) const { return m_passwords.Get(Index); }
    TiPSPassword *AddPassword();
    void RemovePassword(const TiPSPassword *Password);

    void Clear();

    // Sends the changed and deleted records that are due. Without a connected phone there is
    // nobody to send to: the store alone raises "No client connected".
    virtual void SendPassGroupsAndPasswords(bool First);
    // A line of the sync's log; the store alone keeps none.
    virtual void LogLine(const QString &Text);

private:
    TiPSOwningList<TiPSPassGroup> m_groups;
    TiPSOwningList<TiPSPassword> m_passwords;
};

class TiPSPassGroup
{
public:
    // Stamped with the current date-time.
    explicit TiPSPassGroup(TiPSPasswordStore *AServer);

    TiPSPasswordStore *Server;
    // Empty until the phone acknowledges a new group.
    QString RecordId;
    QString Title;
    // A group of the same store, not owned; null for none.
    TiPSPassGroup *Parent = nullptr;
    bool Changed = false;
    bool Deleted = false;
    // The phone's error for the last operation sent; 0 none.
    qint32 ErrorCode = 0;
    // On the PC's clock; read only.
    TDateTime DateModified = 0;

    // Fills the record from a "passwordGroup" element; Changed, Deleted and ErrorCode stay. A date
    // that does not read raises EiPSXMLError with the fields read so far kept.
    void LoadFromXML(const TXMLNode *Element);
    // The title goes out scrambled, even when empty.
    QString SaveToXML() const;

    // 0 without a parent, else the parent's level plus one.
    int Level() const;

    // Silent false sends at once. A deleted record stays deleted: SetChanged does nothing on it.
    void SetChanged(bool Silent);
    // A group the phone never had is dropped at once with its passwords when not Silent; the
    // record is freed then, so the caller must not use it afterwards.
    void Delete(bool Silent);
};

class TiPSPassword
{
public:
    // Stamped with the current date-time.
    explicit TiPSPassword(TiPSPasswordStore *AServer);

    TiPSPasswordStore *Server;
    // Empty until the phone acknowledges a new password.
    QString RecordId;
    // The texts travel scrambled and keep their line breaks as they are.
    QString Title;
    QString Notes;
    bool Changed = false;
    bool Deleted = false;
    qint32 ErrorCode = 0;
    QString Password;
    QString Url;
    QString Username;
    // A group of the same store, not owned; null for none.
    TiPSPassGroup *Group = nullptr;
    // On the PC's clock; read only.
    TDateTime DateModified = 0;

    // Fills the record from a "password" element; Changed, Deleted and ErrorCode stay.
    void LoadFromXML(const TXMLNode *Element);
    // The title always, the other texts only when not empty; all scrambled.
    QString SaveToXML() const;

    void SetChanged(bool Silent);
    // A password the phone never had is dropped at once when not Silent; the record is freed then.
    void Delete(bool Silent);
};

// The copies between a phone password and a local entry: title, user name, password, web address
// and notes. Membership is the groups' business.
void RecordToPassEntry(const TiPSPassword &Record, TPassEntry &Entry);
void PassEntryToRecord(TPassEntry &Entry, TiPSPassword &Record);
// The phone's group into the local one: parent through GroupMap, title, and the members the
// phone gives it among the passwords PasswordMap maps. Not stored.
void RecordToPassGroup(const TiPSPassGroup &Record, TPassGroup &Group, TiPSPasswordStore &Server,
                       const TSyncInfoList &GroupMap, const TSyncInfoList &PasswordMap);
// The local group into the phone's: title and the group of the mapped passwords. The parent stays
// on the PC: a group made here reaches the phone at the top.
void PassGroupToRecord(TPassGroup &Group, TiPSPassGroup &Record, TiPSPasswordStore &Server,
                       const TSyncInfoList &GroupMap, const TSyncInfoList &PasswordMap);

// The user's decisions of the password pass: skipped entries and entries of passwords without a
// mapping in PasswordMap are passed over; the phone's version goes into the local entry, or the
// local one into the phone record; then the mapping is flagged changed so that it is stored.
void ApplyPasswordDecisions(TSyncInfoList &PasswordMap, std::vector<TSyncItems> &Entries);
