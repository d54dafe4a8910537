#pragma once

// The field definitions of contacts and of contact groups. Both sets live in the ContactFields
// table, told apart by GrIndex (0 or more: contacts, below 0: groups). Standard ids are below
// 1000 and take their captions from the language texts; the ids of fields the user adds are
// random, 10000 and up. Id 99 is the notes field, which the list adds on every load and never
// stores.
//
// Address groups are five linked fields: a head and four parts (head+1 .. head+4). The head's
// stored name is the name of the whole group; further parts added to a group carry the head's id
// as their parent.
//
// Threading: a list and its definitions belong to the thread of their connection.

#include "items/core/field_definitions.h"
#include "items/modules/contact_field_ids.h"

class TContactFieldList;

class TContactField : public TBaseField
{
public:
    // A new definition with a random user id whose successor is not in use in List.
    explicit TContactField(TContactFieldList *List);

    // The type the program works with: standard ids have a fixed type whatever the row says.
    TFieldType FieldType() const override;
    TFieldType StoredType() const { return FType; }
    QString Name() const override;
    void SetName(const QString &Value) override;

    // The head of the field's address group (0 for a field that is not an address field); derived
    // from the id and cached when the row did not name it.
    qint32 idParent() const;
    void SetidParent(qint32 Value);
    QString AddressName() const;
    void SetAddressName(const QString &Value);
    bool IsAddressHead() const { return FieldType() == ftAddress && idParent() == idField(); }

    // The category of the birthday events of a date field; 0 none, -1 the field makes no events.
    qint32 TaskCategory() const { return FTaskCategory; }
    void SetTaskCategory(qint32 Value);
    // The dates of this field show in the daily views.
    bool ShowAtBottom() const { return FShowAtBottom; }
    void SetShowAtBottom(bool Value);

    // Columns: idField, idParent, LastChanged, Enabled, Name, FieldType, TaskCategory, ShowAtBottom,
    // FieldIndex, FieldValues.
    void LoadFromSQL(TIBSQL &Query) override;
    void StoreToSQL(TIBSQL &Query) override;
    void LoadFromStream(QIODevice &Stream) override;
    void StoreToStream(QIODevice &Stream) override;
    void Assign(TBaseField &Field) override;

    static constexpr int MinStreamRecordSize = TBaseField::MinStreamRecordSize + 9;

protected:
    void CopyState(const TBaseField &Source) override;

private:
    friend class TContactFieldList;
    const TContactFieldList *contactList() const;
    void touch();

    qint32 FTaskCategory = 0;
    bool FShowAtBottom = false;
    mutable qint32 FidParent = 0;
};

class TContactFieldList : public TBaseFieldList
{
public:
    // Loads the definitions of contacts, or of contact groups when Group is true.
    TContactFieldList(TDB *DB, bool Group);

    bool Group() const { return FGroup; }
    TContactField *Get(int Index) const { return static_cast<TContactField *>(TBaseFieldList::Get(Index)); }
    TContactField *FindField(qint32 ID) const
    {
        return static_cast<TContactField *>(TBaseFieldList::FindField(ID));
    }
    TBaseField *AddNew() override;
    std::unique_ptr<TBaseFieldList> Clone() const override;

    using TBaseFieldList::AddField;
    using TBaseFieldList::IndexOfField;
    // The first definition of that type and name (an address field by its group's name); -1 for
    // an empty name.
    int IndexOfField(const QString &Name, TFieldType FieldType, bool EnabledOnly) const;
    // Finds or creates the definition and enables it; its position, -1 when refused.
    int AddField(const QString &AName, TFieldType AFieldType);
    // Finds or creates an address group (AID 0: new ids) and enables its five fields; the head's
    // position, -1 when refused.
    int AddAddress(const QString &AName, qint32 AID);
    int IndexOfAddressField(const QString &AName, qint32 AidParent, bool EnabledOnly) const;
    int AddAddressField(const QString &AName, qint32 AidParent, qint32 AID);
    // Deleting a group head deletes its whole group; the four standard parts of a group are only
    // hidden.
    void DeleteField(qint32 idField, bool DeleteInDB, bool InTransaction) override;

    bool idInUse(qint32 ID) const { return TBaseFieldList::FindField(ID) != nullptr; }

private:
    void disable(int Index);

    bool FGroup;
};
