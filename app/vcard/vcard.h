#pragma once

// The vCard 3.0 text of the whole program and the object model that reads and writes it. The
// address book clients, the vCard file import and export and the cloud sync all map contacts onto
// `TCDContact`. The model keeps what it does not understand: every property line that is not mapped
// to a field stays verbatim in `OtherFields` and is written back; mapped lines are updated in place,
// so a card read from a server keeps its line order when it is written back.
//
// Threading: a contact is not locked; one thread at a time reads or changes it.

#include "app/core/datetime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TCDAddressbook;
class TCDContact;
class TCardDAVStoreThread;
class TVCardEmbeddedObject;

// What a card needs of its address book's server. The address book client implements it; this
// library only calls it, so it never fetches or sends anything itself.
class TCDContactServer
{
public:
    // The immediate PUT and DELETE of one card; they raise on failure and leave the card as it was.
    virtual void StoreContact(TCDContact &contact) = 0;
    virtual void DeleteContact(TCDContact &contact) = 0;
    // The bytes at the object's URL; the object's ContentType becomes the answer's media type.
    virtual QByteArray DownloadObject(TVCardEmbeddedObject &object) = 0;

protected:
    ~TCDContactServer() = default;
};

// A string list whose item read gives an empty text past the end, so a missing component of a
// value or parameter list reads as empty.
class TVCStringList : public QStringList
{
public:
    using QStringList::QStringList;
    TVCStringList(const QStringList &other) : QStringList(other) {}
    QString Get(qsizetype index) const { return index >= 0 && index < size() ? at(index) : QString(); }
};

// One property line. `Params` holds "NAME=value" items (names upper case, values as written).
class TVCardField
{
public:
    TVCStringList Params;
    TVCStringList Values;
    QString Name;
    bool QuotedPrintable = false;
    QString Group;

    // Parses one unfolded line; see vcard.cpp for the rules.
    void SetText(const QString &line);
    // The escaped line, or an empty text when its values are blank (such a line is not written).
    QString GetText() const;

    // The value of the parameter of that name (any case), empty when absent.
    QString Param(const QString &name) const;
    bool HasParam(const QString &name) const;
    // Replaces the value of the parameter or appends it.
    void SetParam(const QString &name, const QString &value);
    void RemoveParam(const QString &name);
    // The values joined by ";".
    QString Joined() const { return Values.join(u';'); }
};

// The value of PHOTO, LOGO, SOUND or KEY.
class TVCardEmbeddedObject
{
public:
    explicit TVCardEmbeddedObject(TCDContact *contact) : Contact(contact) {}

    QString ContentType;
    QString URL; // the referenced location when the value is a URI
    QString Encoding = QStringLiteral("b");
    QByteArray Data;
    TCDContact *Contact = nullptr;

    // The object's bytes. Empty data with a URL is first asked of the contact's address book
    // server (once it has data it is not asked again); without a server it stays empty. The
    // server's errors propagate.
    const QByteArray &GetStream();
};

// Table A, bit n of `Types`: 0 HOME, 1 DOM, 2 INTL, 3 POSTAL, 4 PARCEL, 5 WORK, 6 PREF, 7 OTHER.
struct TVCardAddress
{
    quint8 Types = 0;
    QString POBox, ExtendedAddress, Street, Locality, Region, PostalCode, Country;
    QString Group;
};

struct TVCardAddressLabel
{
    quint8 Types = 0;
    QString Text;
    QString Group;
};

// Table T, bit n: 0 HOME, 1 MSG, 2 WORK, 3 PREF, 4 VOICE, 5 FAX, 6 CELL, 7 VIDEO, 8 BBS, 9 MODEM,
// 10 CAR, 11 ISDN, 12 PCS, 13 TEXT, 14 PAGER, 15 IPHONE.
struct TVCardPhoneNumber
{
    quint16 Types = 0;
    QString Number;
    QString Group;
};

// Table E, bit n: 0 AOL … 5 INTERNET … 12 HOME, 13 WORK, 14 OTHER; 32 (INTERNET alone) is the default.
struct TVCardEMailAddress
{
    quint16 Types = 32;
    bool Preferred = false;
    QString Address;
    QString Group;
};

// Table U: 0 WORK, 1 HOME, 2 INTERNET, 3 OTHER.
struct TVCardURL
{
    quint8 Kind = 3;
    bool Preferred = false;
    QString URL;
    QString Group;
};

// Kind (table K): 0 none, 1 PERSONAL, 2 BUSINESS, 3 HOME, 4 WORK, 5 MOBILE. Service (table S):
// 0 none, 1 jabber, 2 sip, 3 aim, 4 msn, 5 twitter, 6 googletalk, 7 facebook, 8 xmpp, 9 icq,
// 10 yahoo, 11 skype, 12 qq, 13 gadugadu, 14 owncloud-handle.
struct TVCardIM
{
    quint8 Kind = 0;
    bool Preferred = false;
    QString Handle; // the address without its scheme
    QString Group;
    QString Scheme;
    quint8 Service = 0;
};

// The names of the bits and codes above, shared with the import, export and sync mappings.
const QStringList &VCardAddressTypeNames(); // table A, upper case
const QStringList &VCardPhoneTypeNames();   // table T
const QStringList &VCardEMailTypeNames();   // table E
const QStringList &VCardURLKindNames();     // table U
const QStringList &VCardIMKindNames();      // table K without "none": PERSONAL is kind 1
const QStringList &VCardIMServiceNames();   // table S, index = code, 0 empty

// One card. Owns its lines, entries and embedded objects.
class TCDContact
{
public:
    // A new card for the address book (nil for a card of the file import and export): a fresh UID,
    // the template card, not on the server.
    explicit TCDContact(TCDAddressbook *addressbook = nullptr);
    virtual ~TCDContact();
    TCDContact(const TCDContact &) = delete;
    TCDContact &operator=(const TCDContact &) = delete;

    TCDAddressbook *Addressbook = nullptr;
    QString UID;
    QString Href;
    TDateTime LastModified = 0;
    QString ETag;
    bool NeedsMultiget = false;
    bool DataMissing = false;
    std::vector<std::unique_ptr<TVCardField>> Fields;
    QString GivenName, FamilyName, AdditionalNames, NamePrefix, NameSuffix;
    QString FormattedName;
    TDateTime Revision = 0;
    QString SortString, NickName;
    TDateTime Birthday = 0, Anniversary = 0;
    QString Note, Categories, Mailer, Classification, ProdID, Version;
    QString OrgUnits, Role, Title, Organization;
    QString TimeZone, GeoLatitude, GeoLongitude;
    std::unique_ptr<TVCardEmbeddedObject> Photo, Key, Sound, Logo;
    std::vector<std::unique_ptr<TVCardAddress>> Addresses;
    std::vector<std::unique_ptr<TVCardAddressLabel>> AddressLabels;
    std::vector<std::unique_ptr<TVCardPhoneNumber>> PhoneNumbers;
    std::vector<std::unique_ptr<TVCardEMailAddress>> EMailAddresses;
    std::vector<std::unique_ptr<TVCardField>> OtherFields;
    std::vector<std::unique_ptr<TVCardURL>> URLs;
    std::vector<std::unique_ptr<TVCardIM>> IMs;
    bool ToDelete = false;
    bool ToStore = false;
    QString StoreResult;
    bool Loaded = false;
    bool ExistsOnServer = false;
    // The store worker working on the card; set and cleared under the address book's lock.
    TCardDAVStoreThread *StoreThread = nullptr;

    // A card without a formatted name is never stored. Deferred only flags the card for the
    // address book's store run; otherwise the address book's server stores it now.
    void Store(bool Deferred);
    // Deferred only flags the card. Otherwise the server deletes it now (when it has a location)
    // and the card leaves its address book and is freed: the caller must not use it afterwards.
    // A failure raises and keeps the card.
    void Delete(bool Deferred);

    // Replaces the whole content by the parsed card.
    void SetVCardText(const QString &text);
    // The card text; rewrites the mapped lines of `Fields` on the way.
    QString GetVCardText();

    virtual TVCardField *FindOtherField(const QString &name) const;
    QString GetOtherValue(const QString &name) const;
    void SetOtherValue(const QString &name, const QString &value);
    TVCardField *AddOtherField(const QString &lineText);
    int GetOtherFieldCount() const { return int(OtherFields.size()); }
    TVCardField *GetOtherField(int index) const { return OtherFields.at(index).get(); }
    void DeleteOtherField(int index);
    void RemoveOtherField(TVCardField *field);
    void DeleteGroupField(const QString &group, const QString &name);

    TVCardAddress *AddAddress();
    TVCardAddressLabel *AddAddressLabel();
    TVCardPhoneNumber *AddPhoneNumber();
    TVCardEMailAddress *AddEMailAddress();
    TVCardURL *AddURL();
    TVCardIM *AddIM();
    int GetAddressCount() const { return int(Addresses.size()); }
    int GetAddressLabelCount() const { return int(AddressLabels.size()); }
    int GetPhoneNumberCount() const { return int(PhoneNumbers.size()); }
    int GetEMailAddressCount() const { return int(EMailAddresses.size()); }
    int GetURLCount() const { return int(URLs.size()); }
    int GetIMCount() const { return int(IMs.size()); }
    TVCardAddress *GetAddress(int i) const { return Addresses.at(i).get(); }
    TVCardAddressLabel *GetAddressLabel(int i) const { return AddressLabels.at(i).get(); }
    TVCardPhoneNumber *GetPhoneNumber(int i) const { return PhoneNumbers.at(i).get(); }
    TVCardEMailAddress *GetEMailAddress(int i) const { return EMailAddresses.at(i).get(); }
    TVCardURL *GetURL(int i) const { return URLs.at(i).get(); }
    TVCardIM *GetIM(int i) const { return IMs.at(i).get(); }
    // Addresses, phone numbers and URLs also take the "X-ABLABEL" line of their group with them;
    // e-mail addresses and IM entries leave it.
    void RemoveAddress(TVCardAddress *entry);
    void RemovePhoneNumber(TVCardPhoneNumber *entry);
    void DeletePhoneNumber(int index);
    void RemoveURL(TVCardURL *entry);
    void RemoveEMailAddress(TVCardEMailAddress *entry);
    void DeleteEMailAddress(int index);
    void RemoveIM(TVCardIM *entry);

    void SetPhoto(std::unique_ptr<TVCardEmbeddedObject> object) { Photo = std::move(object); }
    void SetKey(std::unique_ptr<TVCardEmbeddedObject> object) { Key = std::move(object); }
    void SetSound(std::unique_ptr<TVCardEmbeddedObject> object) { Sound = std::move(object); }
    void SetLogo(std::unique_ptr<TVCardEmbeddedObject> object) { Logo = std::move(object); }

    // A new location also makes its file name the UID.
    void SetHref(const QString &href);
    QString GetFileName() const;
    TDateTime GetRevisionUTC() const { return LastModified != 0 ? LastModified : Revision; }
    TDateTime GetRevision() const;

private:
    void clearContent();
    TVCardField *EnsureField(const QString &name);
    void DeleteFields(const QString &name);
    void WriteSimpleProperty(const QString &name, const QString &value, bool lineMode);
    void WriteEmbeddedObject(const QString &name, const TVCardEmbeddedObject *object);
    TVCardField *insertBeforeEnd(std::unique_ptr<TVCardField> field);
    std::unique_ptr<TVCardEmbeddedObject> ReadEmbeddedObject(const TVCardField &field);
};

// The address book: the base location of new cards and the contacts it owns. The DAV client
// builds its server side on it and sets Server; the file import and export use one that never
// connects (no server).
class TCDAddressbook
{
public:
    TCDAddressbook() = default;
    virtual ~TCDAddressbook();
    TCDAddressbook(const TCDAddressbook &) = delete;
    TCDAddressbook &operator=(const TCDAddressbook &) = delete;

    QString URL;
    std::vector<std::unique_ptr<TCDContact>> Contacts;
    TCDContactServer *Server = nullptr;

    TCDContact *AddContact();
    TCDContact *NewContact() { return AddContact(); }
    int GetContactCount() const { return int(Contacts.size()); }
    // A bad index throws std::out_of_range.
    TCDContact *GetContact(int index) const { return Contacts.at(size_t(index)).get(); }
    // The first contact with that Href (case-sensitive); null when none.
    TCDContact *FindContactByHref(const QString &Href) const;
    // The index of the last contact with that file name (case-sensitive); -1 when none.
    int IndexOfFileName(const QString &FileName) const;
    // Frees the contact.
    void RemoveContact(TCDContact *contact);
};

// Escaping of a whole property line: "\" "\\", line break "\n", "," "\,". Unescaping keeps other
// escapes (such as "\;") as they are, so ";" always separates values.
QString VCardLineEscape(const QString &text);
QString VCardLineUnescape(const QString &text);
// "yyyy-mm-dd" or "yyyymmdd", with "Thh:nn:ssZ" or "ThhnnssZ" when the time is not midnight. No
// zone conversion: the "Z" follows whatever value is given.
QString FormatVCardDate(TDateTime value, bool basicForm);
// The date and date-time forms of vCard values (basic or extended, a zone suffix ignored), no
// conversion; 0 when unreadable.
TDateTime ParseVCardDateTime(const QString &text);
// The last path segment of a location, without query or fragment.
QString URLFileName(const QString &url);
