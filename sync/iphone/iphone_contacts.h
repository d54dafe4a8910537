#pragma once

// The phone's address book during one sync run: a TiPSContact per phone contact with its typed
// entries, a TiPSContGroup per phone group, their "contact" and "group" elements, and their change
// state. TiPSContactStore owns both kinds of record; the phone server derives from it and sends
// the changed ones. Records are used only on the thread that runs the sync and carry no locking.

#include "sync/iphone/iphone_xml.h"

#include <QString>

#include <vector>

class TXMLNode;
class TiPSContact;
class TiPSContGroup;

// The year a birthday without year is held in. It is a leap year, so that 29 February without
// year is a date too; real birthdays lie later, so the writer puts out only years after it.
inline constexpr int iPSYearlessYear = 4;

// Labels are the phone's own texts, such as "_$!<Home>!$_"; they are compared exactly.
struct TiPSEMail
{
    QString Value;
    QString Label;
};

struct TiPSAddress
{
    QString Label;
    QString Country;
    QString City;
    QString State;
    QString Streets; // line breaks as CR LF
    QString Zip;
};

// Carried only: read, held and written back. Year 1 stands for a date the phone gave no year.
struct TiPSDate
{
    QString Label;
    qint32 Year = 1;
    qint32 Month = 0;
    qint32 Day = 0;
};

struct TiPSPhone
{
    QString Number;
    QString Label;
};

struct TiPSIM
{
    QString Service; // "ICQ", "Skype", ...
    QString Username;
    QString Label;
};

struct TiPSURL
{
    QString Link;
    QString Label;
};

// The contact and group records of a run, in the order they were made or received.
class TiPSContactStore
{
public:
    TiPSContactStore();
    virtual ~TiPSContactStore();
    TiPSContactStore(const TiPSContactStore &) = delete;
    TiPSContactStore &operator=(const TiPSContactStore &) = delete;

    // The PC's local time minus the phone's clock; added to the phone's time stamps.
    TDateTime ClockOffset = 0;

    int ContactCount() const { return m_contacts.Count(); }
    TiPSContact *GetContact(int Index) const { return m_contacts.Get(Index); }
    TiPSContact *AddContact();
    // Frees the record.
    void RemoveContact(const TiPSContact *Contact);

    int ContGroupCount() const { return m_groups.Count(); }
    TiPSContGroup *GetContGroup(int Index) const { return m_groups.Get(Index); }
    TiPSContGroup *AddContGroup();
    // The first group with that phone number, or nullptr.
    TiPSContGroup *FindContGroup(qint32 RecordId) const;
    // Drops the group from every contact (without flagging them changed) and frees it.
    void RemoveContGroup(const TiPSContGroup *Group);

    void Clear();

    // Sends the groups and contacts due for sending. Here no phone is ever connected: the
    // server that derives from this class overrides it.
    virtual void SendGroupsAndContacts(bool First);

private:
    TiPSOwningList<TiPSContact> m_contacts;
    TiPSOwningList<TiPSContGroup> m_groups;
};

class TiPSContGroup
{
public:
    explicit TiPSContGroup(TiPSContactStore *AServer) : Server(AServer) {}

    TiPSContactStore *Server;
    qint32 RecordId = 0; // 0 until the phone acknowledges a group made here
    QString Name;
    bool Changed = false;
    bool Deleted = false;
    qint32 ErrorCode = 0;

    // Reads a "group" element; the change state stays. A broken "id" raises EiPSXMLError and
    // leaves the record as it was.
    void LoadFromXML(const TXMLNode *Node);
    QString SaveToXML() const;
    // Unless Silent, the store sends at once.
    void SetChanged(bool Silent);
    // Unless Silent: sent at once, or, for a group the phone never had, removed from every
    // contact and freed together with this record.
    void Delete(bool Silent);
};

class TiPSContact
{
public:
    explicit TiPSContact(TiPSContactStore *AServer) : Server(AServer) {}

    TiPSContactStore *Server;
    qint32 RecordId = 0; // 0 until the phone acknowledges a contact made here
    TDateTime DateCreated = 0;
    TDateTime DateModified = 0;
    QString FirstName;
    QString LastName;
    QString MiddleName;
    QString Prefix;
    QString Suffix;
    QString Nickname;
    QString FirstNamePhonetic;
    QString LastNamePhonetic;
    QString MiddleNamePhonetic;
    QString Organization;
    QString JobTitle;
    QString Department;
    TDateTime Birthday = 0; // 0 none; iPSYearlessYear when the phone gave no year
    QString Note;           // line breaks as CR LF
    TiPSOwningList<TiPSEMail> EMails;
    TiPSOwningList<TiPSAddress> Addresses;
    TiPSOwningList<TiPSDate> Dates;
    TiPSOwningList<TiPSPhone> Phones;
    TiPSOwningList<TiPSIM> IMs;
    TiPSOwningList<TiPSURL> URLs;
    bool Changed = false;
    bool Deleted = false;
    qint32 ErrorCode = 0;
    std::vector<TiPSContGroup *> Groups; // not owned, no duplicates
    QString Title;

    // Reads a "contact" element; the change state stays. A broken number or date raises
    // EiPSXMLError and leaves the record as it was. A "groupID" of a group the store does not
    // hold (yet) is passed over.
    void LoadFromXML(const TXMLNode *Node);
    QString SaveToXML() const;
    // Unless Silent, the store sends at once.
    void SetChanged(bool Silent);
    // Unless Silent: sent at once, or, for a contact the phone never had, freed.
    void Delete(bool Silent);

    TiPSEMail *AddEMail() { return EMails.Add(); }
    TiPSAddress *AddAddress() { return Addresses.Add(); }
    TiPSDate *AddDate() { return Dates.Add(); }
    TiPSPhone *AddPhone() { return Phones.Add(); }
    TiPSIM *AddIM() { return IMs.Add(); }
    TiPSURL *AddURL() { return URLs.Add(); }
    TiPSEMail *GetEMail(int Index) const { return EMails.Get(Index); }
    TiPSAddress *GetAddress(int Index) const { return Addresses.Get(Index); }
    TiPSDate *GetDate(int Index) const { return Dates.Get(Index); }
    TiPSPhone *GetPhone(int Index) const { return Phones.Get(Index); }
    TiPSIM *GetIM(int Index) const { return IMs.Get(Index); }
    TiPSURL *GetURL(int Index) const { return URLs.Get(Index); }
    int EMailCount() const { return EMails.Count(); }
    int AddressCount() const { return Addresses.Count(); }
    int DateCount() const { return Dates.Count(); }
    int PhoneCount() const { return Phones.Count(); }
    int IMCount() const { return IMs.Count(); }
    int URLCount() const { return URLs.Count(); }
    void RemoveEMail(const TiPSEMail *Entry) { EMails.Remove(Entry); }
    void RemoveAddress(const TiPSAddress *Entry) { Addresses.Remove(Entry); }
    void RemovePhone(const TiPSPhone *Entry) { Phones.Remove(Entry); }
    void RemoveIM(const TiPSIM *Entry) { IMs.Remove(Entry); }
    void RemoveURL(const TiPSURL *Entry) { URLs.Remove(Entry); }

    // nullptr is never added, and counts as held.
    void AddGroup(TiPSContGroup *Group);
    bool HasGroup(const TiPSContGroup *Group) const;
    void RemoveGroup(const TiPSContGroup *Group);
    TiPSContGroup *GetGroup(int Index) const { return Groups.at(size_t(Index)); }
    int GroupCount() const { return int(Groups.size()); }

private:
    void readElements(const TXMLNode *Node);
};
