#pragma once

// Contacts and contact groups. A contact has no fixed value columns: it holds one value per
// contact field definition (contact_fields.h), as plain text and as tag text, packed into its row
// (FieldsData and FieldsData2). Its subject is built from the first and last name (fields 1 and 2)
// or the company (field 21); a group's subject is its name (field 80). Groups are contacts with a
// parent group, a per-user position and expanded state, and a member list kept as Assignees rows.
//
// Date fields (birthday, anniversary, user dates) are mirrored as yearly all-day events in the
// birthdays calendar. The event classes live in a higher part of the item model: they install the
// hooks below, and until then no event is written (deleting one is plain SQL and always done).
//
// A list holds one kind (contacts or groups) of one address book (ordinary or collected, active
// or trashed) and owns the field definitions of its kind. A list and its contacts belong to the
// thread of their connection.

#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/modules/contact_field_ids.h"
#include "items/modules/field_items.h"

#include "app/utils/picture_stream.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class TContactField;
class TContactFieldList;
class TContactList;

// What a contact asks of the event side for the birthday event of one date field.
struct TContactBirthday
{
    qint64 idContact = 0;
    qint32 idField = 0;
    // The stored date (year 1900 for a date without year) and this year's occurrence: the day
    // before when that date does not exist this year (29 February).
    TDateTime Date = 0;
    TDateTime Start = 0;
    TDateTime End = 0;
    int Month = 0;
    int Day = 0;
    // A link to the contact with its subject, then ". " and the field's name, as tag text.
    QString TitleHTML;
    // A contact that is not public gives its read mask to the event, which is then writable.
    bool TakeAccess = false;
    quint64 ReadAccess = AccessEverybody;
    // Asked only for a new event: its category (creating the built-in birthday and anniversary
    // categories when missing) and the birthdays calendar.
    std::function<qint32()> NewEventCategory;
    std::function<qint32()> NewEventCalendar;
};

struct TContactEventHooks
{
    // Loads the event of this contact and field (or makes a new one), sets it yearly on Month and
    // Day from Start to End, all day, with the title and access given, and stores it with its
    // recurrence inside the caller's write transaction 1.
    std::function<void(TDB &DB, const TContactBirthday &Birthday)> StoreBirthdayEvent;
    // The id of the birthdays calendar, made when missing.
    std::function<qint32(TDB &DB, bool InTransaction)> EnsureBirthdaysCalendar;
    // Creates and stores a category with that id and colour inside the caller's write transaction
    // 1 (the built-in birthday and anniversary categories, when a date field names a missing one).
    std::function<void(TDB &DB, qint32 idCategory, qint32 Color)> CreateCategory;
};
// Installed at start-up by the event side; unset members mean no events.
TContactEventHooks &ContactEventHooks();

class TContact : public TFieldItem
{
public:
    explicit TContact(TContactList *List, TItemType ItemType = itContact);
    ~TContact() override;

    TContactList *List() const;
    TContactFieldList &Fields() const;
    bool IsGroup() const { return FItemType == itContGroup; }

    qint32 idAccount() const { return FidAccount; }
    void SetidAccount(qint32 Value);
    qint32 AvaColor() const { return FAvaColor; }
    void SetAvaColor(qint32 Value) { FAvaColor = Value; }

    // Values by position among the list's definitions; the display value turns yes/no, check box,
    // combo box and check-list values into their texts.
    QString GetField(int Index) const;
    // What GetField(Index) returns, without a copy where the value shows as it is stored (most
    // texts): then the stored value itself, valid until the contact next changes; else GetField's
    // text kept in Converted.
    const QString &ShownField(int Index, QString &Converted) const;
    QString GetFieldByID(qint32 idField);
    QString GetFieldHTML(int Index);
    QString GetFieldByIDHTML(qint32 idField);
    // The setters report whether the value changed; refused on items the user may not write.
    bool SetField(int Index, const QString &Value);
    bool SetFieldHTML(int Index, const QString &Value);
    void SetFieldByID(qint32 idField, const QString &Value);
    void SetFieldByIDHTML(qint32 idField, const QString &Value);
    QString NotesHTML() { return GetFieldByIDHTML(ContactNotesFieldID); }
    void SetNotesHTML(const QString &Value) { SetFieldByIDHTML(ContactNotesFieldID, Value); }
    // Splits a full name into first and last name.
    void SetFullName(const QString &Value);

    QString ShortText() override;
    QString Path() override { return GroupNames(); }
    QString FullText() override;
    // The contact as plain text: one line per value, address groups together.
    QString ForNoteText();
    QString FirstAddress();
    QString FirstEMail();
    QString FirstPhone();
    void UpdateGroupNames();

    // The value at Index as stored (a yes/no field "1" or "0"), without its display text.
    QString StoredValue(int Index) const;
    // No field holds a value of its own, and there is no attachment and no picture.
    bool IsEmpty();
    bool IsEqual(TContact &Contact);
    QString GetInitials(bool LastNameFirst);
    virtual void Assign(TContact &Contact, bool FullCopy);
    void Assign(TQRVLItem &Item, bool FullCopy) override;

    // The picture: its file bytes (empty for none), read on first use; groups have none.
    bool HasPicture() const { return FHasPicture; }
    const QByteArray &Picture();
    void SetPicture(const QByteArray &PictureFile);
    const TCropRect &ImageCropRect() const { return FCrop; }
    void SetImageCropRect(const TCropRect &Value);
    void StorePicture(bool InTransaction);

    void LoadFromSQL(TIBSQL &Query) override;
    void Store(bool InTransaction) override;
    void StoreIndex(qint64 idParent);
    // Every enabled date field writes its birthday event again at the next store (the events'
    // titles carry the name).
    void RefreshDateFields();
    // Writes (or deletes) the birthday event of the date field at Index.
    void StoreDateField(int Index);
    void StoreToStream(QIODevice &Stream) override;
    void LoadFromStream(QIODevice &Stream) override;

    // The avatar colour a contact without a stored one shows; the same id gives the same colour.
    static qint32 DerivedAvaColor(qint64 ID);

protected:
    // Group hooks for the store: whether the member list changed, and writing it.
    virtual bool MembersModified() const { return false; }
    virtual void StoreMembers(bool InTransaction) { Q_UNUSED(InTransaction); }

    bool setValue(int Index, const QString &Plain, const QString &HTML);
    int positionOf(qint32 idField, bool EnableForValue, const QString &Value);
    void bindStore(TIBSQL &Query);
    void updateSubject(qint32 idField, const QString &Plain);

    qint32 FidAccount = 1;
    bool FHasPicture = false;
    bool FPictureLoaded = false;
    QByteArray FPicture;
    TCropRect FCrop;
    bool FSubjectChanged = false;
    QSet<qint32> FDateFieldChanged;
    bool FPictureChanged = false;
    qint32 FAvaColor = 0;
};

class TContactGroup : public TContact
{
public:
    explicit TContactGroup(TContactList *List);

    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value);
    // The member ids, read on first use.
    const QStringList &Contacts();
    // Replaces the members and stores them at once.
    void SetContacts(const QStringList &Ids);
    void AddContact(const QString &ID);
    void AddContacts(const QString &IDs);
    void DeleteContact(const QString &ID);
    void LoadContacts();
    void StoreContacts(bool InTransaction);
    bool ContactsModified() const { return FContactsModified; }
    // A store rolled back: the members are written again by the next one.
    void SetContactsModified(bool Value) { FContactsModified = Value; }

    void Assign(TContact &Contact, bool FullCopy) override;
    void StoreToStream(QIODevice &Stream) override;
    void LoadFromStream(QIODevice &Stream) override;

protected:
    bool MembersModified() const override { return FContactsModified; }
    void StoreMembers(bool InTransaction) override { StoreContacts(InTransaction); }

private:
    void ensureLoaded();

    bool FExpanded = false;
    TGroupMembers FMembers;
    bool FContactsModified = false;
};

class TContactList : public TFieldItemList
{
public:
    TContactList(TDB *DB, bool Group, bool CollectedAdr, bool Deleted);
    ~TContactList() override;

    TContactFieldList &Fields() const { return *FFields; }
    TBaseFieldList &FieldList() const override;
    bool CollectedAdr() const { return FCollectedAdr; }
    qint32 DefaultidAccount() const { return FDefaultidAccount; }
    void SetDefaultidAccount(qint32 Value) { FDefaultidAccount = Value; }

    TContact *AddNew();
    TContact *Get(int Index) const { return static_cast<TContact *>(TQRVLItemList::Get(Index)); }

    // The contacts of a comma list of ids, in that order; ids that are no numbers are skipped.
    void Load(const QString &ID) override;
    void LoadAccount(qint32 idAccount);
    // The contacts that belong to any of the groups of a comma list of group ids.
    void LoadGroups(const QString &ID);
    void LoadGroupNames() override;
    // From the last contact back, the first whose values contain Text (ignoring case); -1 for none.
    int FindText(const QString &Text) const;
    // Group lists: afterwards contact ID belongs to exactly the named groups (new ones are made).
    void SetGroupNames(const QString &ID, const QString &GroupNames);
    void SetGroupNames(const QString &ID, const QStringList &AGroupNames);
    void Store(bool InTransaction);
    void LoadIndex(TContactGroup *Group);
    void StoreIndex(TContactGroup *Group);
    qint32 BirthdaysCalendar(bool InTransaction);

    // Contacts of this database are pasted as copies with new ids; those of another keep theirs.
    void LoadFromStream(QIODevice &Stream);

    // Back from the trash; InTransaction: inside the caller's write transaction 1.
    static void RestoreContacts(TDB &DB, const QString &IDs, bool InTransaction = false);
    static void RestoreContactGroups(TDB &DB, const QString &IDs, bool InTransaction = false);

protected:
    std::unique_ptr<TQRVLItem> NewItem() override;

private:
    bool FGroup;
    bool FCollectedAdr;
    qint32 FDefaultidAccount = 1;
    std::unique_ptr<TContactFieldList> FFields;
    qint32 FBirthdaysCalendar = 0;
};
