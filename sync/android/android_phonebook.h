#pragma once

// The phone's own address book and calendar as the app hands them over (pages 1 and 5) and takes
// the desktop's changes back (lists 3 and 7): contacts with their labelled lists, contact groups,
// calendars and calendar events, and TAnSPhoneBook, the store that keeps a run's records, reads
// them from the app's pages and sends the changes a page of 50 operations at a time.
//
// A label is the type text of an entry: one of the phone's own ("_$!<Mobile>!$_") or a free
// text. Everything here lives on the thread that owns the server; nothing is locked.

#include "app/core/datetime.h"
#include "app/core/xml_document.h"
#include "sync/android/android_server.h"
#include "sync/iphone/iphone_xml.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class TAnSPhoneBook;
class TAnSContGroup;
class TAnSCalendar;

struct TAnSEMail
{
    QString Value;
    QString Type;
};

struct TAnSAddress
{
    QString Type;
    QString Country;
    QString City;
    QString State;
    // Line breaks as CR LF.
    QString Streets;
    QString Zip;
    QString PoBox;
    QString Neighborhood;
    // The whole address as one text, CR LF; written, never taken by the copies.
    QString Formatted;
};

struct TAnSPhone
{
    QString Number;
    QString Type;
};

struct TAnSIM
{
    // "ICQ", "Skype", ...
    QString Service;
    QString Username;
    QString Type;
};

struct TAnSURL
{
    QString Link;
    QString Type;
};

struct TAnSContactEvent
{
    // The phone's date text ("1980-04-02", "--04-02" without a year).
    QString Value;
    QString Type;
};

// The numeric codes of an event's parts are the phone's and travel unchanged.
struct TAnSEAttendee
{
    QString Name;
    quint8 Relation = 0;
    quint8 Status = 0;
    quint8 Type = 0;
    QString EMail;
};

struct TAnSAlarm
{
    qint32 Minutes = 0;
    quint8 Method = 0;
};

struct TAnSExtProp
{
    QString Value;
    QString Name;
};

template <class T> using TAnSOwned = TiPSOwningList<T>;

// What the four records share: their send state and their element as a document of its own.
class TAnSPhoneRecord
{
public:
    virtual ~TAnSPhoneRecord();
    TAnSPhoneRecord(const TAnSPhoneRecord &) = delete;
    TAnSPhoneRecord &operator=(const TAnSPhoneRecord &) = delete;

    bool Changed = false;
    bool Deleted = false;
    // The app's error code in the current transfer; 0 none. A record with one is skipped until the
    // next transfer that starts anew.
    qint32 ReplyCode = 0;

    // Builds XML anew (declaration and the record's element) and returns it; the record keeps it.
    // -1 leaves "operation" or "opNum" out.
    TXMLDocument *GetXML(int Operation, qint64 OpNum);
    TXMLDocument *XML() const { return FXML.get(); }
    // The record's children under Root, "operation" and "opNum" first.
    virtual void WriteElements(TXMLNode *Root, int Operation, qint64 OpNum) const = 0;
    virtual QString RootName() const = 0;

protected:
    TAnSPhoneRecord() = default;
    static void writeOperation(TXMLNode *Root, int Operation, qint64 OpNum);

private:
    std::unique_ptr<TXMLDocument> FXML;
};

class TAnSContGroup : public TAnSPhoneRecord
{
public:
    explicit TAnSContGroup(TAnSPhoneBook *AStore) : Store(AStore) {}
    ~TAnSContGroup() override;

    TAnSPhoneBook *Store;
    // 0 while the phone does not hold it.
    qint32 ID = 0;
    // "Contacts" for the phone's group of all contacts.
    QString SystemId;
    QString Name;
    // CR LF.
    QString Notes;
    QString AccountName;
    QString AccountType;

    // Reads the app's element; false (and the record in no defined state) without an id.
    bool SetXML(const QByteArray &ElementText);
    void WriteElements(TXMLNode *Root, int Operation, qint64 OpNum) const override;
    QString RootName() const override { return QStringLiteral("group"); }
    // Unless deleted: changed, and tried again in this transfer.
    void Change();
    void Delete();
};

class TAnSContact : public TAnSPhoneRecord
{
public:
    explicit TAnSContact(TAnSPhoneBook *AStore) : Store(AStore) {}
    ~TAnSContact() override;

    TAnSPhoneBook *Store;
    // 0 while the phone does not hold it.
    qint32 ID = 0;
    // Read, never written.
    qint32 ContactVersion = 0;
    QString FirstName, LastName, MiddleName, Prefix, Suffix, Nickname;
    QString FirstNamePhonetic, LastNamePhonetic, MiddleNamePhonetic;
    QString Organization, JobTitle, Department;
    // CR LF.
    QString Note;
    TAnSOwned<TAnSEMail> EMails;
    TAnSOwned<TAnSAddress> Addresses;
    TAnSOwned<TAnSPhone> Phones;
    TAnSOwned<TAnSIM> IMs;
    TAnSOwned<TAnSURL> URLs;
    TAnSOwned<TAnSContactEvent> Events;
    // Groups of the same store, not owned, no repeats.
    std::vector<TAnSContGroup *> Groups;
    QString Title;
    // The photo's bytes as they came or go.
    QByteArray Thumbnail;
    // Read only.
    QString AccountType, AccountName;
    // The phone's second id; sent back with updates and deletions.
    qint32 ContactId = 0;

    // Reads the app's element; false (and the record in no defined state) without an id.
    bool SetXML(const QByteArray &ElementText);
    void WriteElements(TXMLNode *Root, int Operation, qint64 OpNum) const override;
    QString RootName() const override { return QStringLiteral("contact"); }
    // Unless deleted: joins the phone's group of all contacts, changed, tried again.
    void Change();
    void Delete();

    int EMailCount() const { return EMails.Count(); }
    TAnSEMail *GetEMail(int Index) const { return EMails.Get(Index); }
    TAnSEMail *AddEMail() { return EMails.Add(); }
    void DeleteEMail(int Index) { EMails.Remove(EMails.Get(Index)); }
    int AddressCount() const { return Addresses.Count(); }
    TAnSAddress *GetAddress(int Index) const { return Addresses.Get(Index); }
    TAnSAddress *AddAddress() { return Addresses.Add(); }
    void DeleteAddress(int Index) { Addresses.Remove(Addresses.Get(Index)); }
    int PhoneCount() const { return Phones.Count(); }
    TAnSPhone *GetPhone(int Index) const { return Phones.Get(Index); }
    TAnSPhone *AddPhone() { return Phones.Add(); }
    void DeletePhone(int Index) { Phones.Remove(Phones.Get(Index)); }
    int IMCount() const { return IMs.Count(); }
    TAnSIM *GetIM(int Index) const { return IMs.Get(Index); }
    TAnSIM *AddIM() { return IMs.Add(); }
    void DeleteIM(int Index) { IMs.Remove(IMs.Get(Index)); }
    int URLCount() const { return URLs.Count(); }
    TAnSURL *GetURL(int Index) const { return URLs.Get(Index); }
    TAnSURL *AddURL() { return URLs.Add(); }
    void DeleteURL(int Index) { URLs.Remove(URLs.Get(Index)); }
    int EventCount() const { return Events.Count(); }
    TAnSContactEvent *GetEvent(int Index) const { return Events.Get(Index); }
    TAnSContactEvent *AddEvent() { return Events.Add(); }
    void DeleteEvent(int Index) { Events.Remove(Events.Get(Index)); }

    int GroupCount() const { return int(Groups.size()); }
    TAnSContGroup *GetGroup(int Index) const { return Groups.at(size_t(Index)); }
    // Null is never added, and counts as held.
    void AddGroup(TAnSContGroup *Group);
    void RemoveGroup(const TAnSContGroup *Group);
    bool InGroup(const TAnSContGroup *Group) const;
    void AddToSystemGroup();
};

class TAnSCalendar : public TAnSPhoneRecord
{
public:
    // A calendar made here.
    static constexpr quint32 White = 0x00FFFFFF;

    explicit TAnSCalendar(TAnSPhoneBook *AStore) : Store(AStore) {}
    ~TAnSCalendar() override;

    TAnSPhoneBook *Store;
    // Empty while the phone does not hold it.
    QString ID;
    QString Title;
    bool Immutable = false;
    // The phone allows no changes of its events ("allowsContentModifications" 0).
    bool ReadOnly = false;
    // Red in the low byte; 0 when the phone sent none.
    quint32 Color = White;
    QString AccountName;
    QString AccountType;

    // Reads the app's element, change state included; false without an id.
    bool SetXML(const QByteArray &ElementText);
    void WriteElements(TXMLNode *Root, int Operation, qint64 OpNum) const override;
    QString RootName() const override { return QStringLiteral("calendar"); }
};

class TAnSEvent : public TAnSPhoneRecord
{
public:
    explicit TAnSEvent(TAnSPhoneBook *AStore) : Store(AStore) {}
    ~TAnSEvent() override;

    TAnSPhoneBook *Store;
    // Empty while the phone does not hold it.
    QString ID;
    QString Title;
    QString Location;
    // CR LF.
    QString Notes;
    bool AllDay = false;
    // Local time; an all-day event's as the phone has them.
    TDateTime Starts = 0;
    TDateTime Ends = 0;
    // Carried as the phone sent them.
    QString OrigId;
    TDateTime OrigTime = 0;
    bool OrigAllDay = false;
    quint8 Availability = 0;
    quint8 AccessLevel = 0;
    // Read only.
    QString Organizer;
    quint8 Status = 0;
    TAnSOwned<TAnSEAttendee> Attendees;
    TAnSOwned<TAnSAlarm> Alarms;
    TAnSOwned<TAnSExtProp> ExtProps;
    // Of the same store; null for none. Written only once the phone has given it an id.
    TAnSCalendar *Calendar = nullptr;
    // Passed through unchanged.
    QString RRule;
    // Read only.
    QString AccountType, AccountName;

    // Reads the app's element; false without an id. Date parts that make no date raise
    // EConvertError.
    bool SetXML(const QByteArray &ElementText);
    void WriteElements(TXMLNode *Root, int Operation, qint64 OpNum) const override;
    QString RootName() const override { return QStringLiteral("event"); }

    int AttendeeCount() const { return Attendees.Count(); }
    TAnSEAttendee *GetAttendee(int Index) const { return Attendees.Get(Index); }
    TAnSEAttendee *AddAttendee() { return Attendees.Add(); }
    int AlarmCount() const { return Alarms.Count(); }
    TAnSAlarm *GetAlarm(int Index) const { return Alarms.Get(Index); }
    TAnSAlarm *AddAlarm() { return Alarms.Add(); }
    int ExtPropCount() const { return ExtProps.Count(); }
    TAnSExtProp *GetExtProp(int Index) const { return ExtProps.Get(Index); }
    TAnSExtProp *AddExtProp() { return ExtProps.Add(); }
};

// The phone's address-book and calendar records of one run, in arrival (or creation) order.
class TAnSPhoneBook
{
public:
    // What an add the app confirmed without giving an id is left with: it counts as refused.
    static constexpr qint32 NoIdReply = -1;

    explicit TAnSPhoneBook(TAndroidServer &AServer);
    ~TAnSPhoneBook();
    TAnSPhoneBook(const TAnSPhoneBook &) = delete;
    TAnSPhoneBook &operator=(const TAnSPhoneBook &) = delete;

    TAndroidServer &Server() const { return FServer; }
    // Fills the server's readers of pages 1 and 5.
    void Install();

    int ContactCount() const { return FContacts.Count(); }
    TAnSContact *GetContact(int Index) const { return FContacts.Get(Index); }
    TAnSContact *AddContact() { return FContacts.Add(this); }
    void RemoveContact(const TAnSContact *Contact);
    int ContGroupCount() const { return FGroups.Count(); }
    TAnSContGroup *GetContGroup(int Index) const { return FGroups.Get(Index); }
    TAnSContGroup *AddContGroup() { return FGroups.Add(this); }
    // Leaves every contact first.
    void RemoveContGroup(const TAnSContGroup *Group);
    int CalendarCount() const { return FCalendars.Count(); }
    TAnSCalendar *GetCalendar(int Index) const { return FCalendars.Get(Index); }
    TAnSCalendar *AddCalendar() { return FCalendars.Add(this); }
    // Its events keep no calendar.
    void RemoveCalendar(const TAnSCalendar *Calendar);
    int EventCount() const { return FEvents.Count(); }
    TAnSEvent *GetEvent(int Index) const { return FEvents.Get(Index); }
    TAnSEvent *AddEvent() { return FEvents.Add(this); }
    void RemoveEvent(const TAnSEvent *Event);
    void Clear();

    // The first record of that id; null for none (and for 0 or empty).
    TAnSContGroup *FindContGroup(qint32 ID) const;
    TAnSCalendar *FindCalendar(const QString &ID) const;
    // The group whose system id is "Contacts".
    TAnSContGroup *FindSystemContactsGroup() const;

    // One element of the app's page. A record without a usable id, or with a date that is no
    // date, is logged and dropped; the others stay. ReadContact returns the contact's key for
    // the server's repeat check (its raw "contactId"): a dropped one has a key of its own, so the
    // page's count still holds.
    QString ReadContact(const QByteArray &ElementText);
    // Drops the contact ReadContact added last (a repeated contact id); nothing when the last
    // read added none.
    void DropLastContact();
    void ReadContGroup(const QByteArray &ElementText);
    void ReadCalendar(const QByteArray &ElementText);
    void ReadEvent(const QByteArray &ElementText);

    // The desktop's changes of groups and contacts as list 3 (calendars and events as list 7):
    // groups before contacts, a page of up to 50 operations of one kind, each page after the
    // app has answered the one before, until nothing is left, the app is gone or the progress
    // says stop. First starts a new transfer: counters anew, every refusal forgotten. A record
    // deleted here that the phone never held leaves without an operation. Raises "No client
    // connected" without an app.
    void SendContacts(bool First);
    void SendCalendars(bool First);

private:
    struct TOp;
    template <class TRecord>
    int addPage(TAnSOwned<TRecord> &Records, TXMLNode *Container, bool Contacts, int Room);
    template <class TRecord> void dropUnsent(TAnSOwned<TRecord> &Records);
    void remove(TAnSContGroup *Record);
    void remove(TAnSContact *Record);
    void remove(TAnSCalendar *Record);
    void remove(TAnSEvent *Record);
    void send(bool Contacts, bool First);
    // Sends one page; false when nothing went out.
    bool sendPage(bool Contacts, bool First);
    void settle(TOp &Op, const TAnSStatus &Status);
    void forget(const void *Record);

    TAndroidServer &FServer;
    TAnSOwned<TAnSContact> FContacts;
    TAnSOwned<TAnSContGroup> FGroups;
    TAnSOwned<TAnSCalendar> FCalendars;
    TAnSOwned<TAnSEvent> FEvents;
    bool FInstalled = false;
    TAnSContact *FLastRead = nullptr;
    int FDropped = 0;
    // What stands for the operations of the transfer in the server's pending lists.
    std::vector<std::unique_ptr<TOp>> FOps;
};
