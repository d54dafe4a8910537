#pragma once

// Password entries: a title (field 801, the entry's subject), the other standard fields, notes
// (899) and any field the user adds, one value per password field definition, packed into the row
// like contact values. A definition may be masked: its values are secrets the screen shows hidden.
// The model keeps a masked value as plain text exactly as typed (no markup, no link ids) and leaves
// it out of every text made for reading elsewhere (the full text behind copies, prints and search
// lists). Entries carry an icon and the time they were last used, and belong to password groups
// (pass_groups.h) through Assignees rows.
//
// A list and its entries belong to the thread of their connection.

#include "items/core/field_definitions.h"
#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/modules/field_items.h"

#include <QStringList>

#include <memory>

class TPassEntryList;

inline constexpr qint32 PassTitleFieldID = 801;
inline constexpr qint32 PassNotesFieldID = 899;
// The standard password field, masked unless the user takes the mask off.
inline constexpr qint32 PassPasswordFieldID = 803;
// Pseudo fields: those of contacts (field_items.h) plus this offset.
inline constexpr qint32 PassPseudoOffset = 800;
inline constexpr qint32 PassGroupNamesFieldID = PassPseudoOffset + PseudoGroupNames;
inline constexpr qint32 PassLastChangedFieldID = PassPseudoOffset + PseudoLastChanged;
inline constexpr qint32 PassTagsFieldID = PassPseudoOffset + PseudoTags;

class TPassEntryField : public TBaseField
{
public:
    using TBaseField::TBaseField;

    QString Name() const override;
    // Kept in the stored field type: 1 masked, 0 not.
    bool Masked() const { return FType != ftText; }
    void SetMasked(bool Value);

    // Columns: idField, LastChanged, Enabled, Name, FieldType, FieldIndex.
    void LoadFromSQL(TIBSQL &Query) override;
    void StoreToSQL(TIBSQL &Query) override;
    void Assign(TBaseField &Field) override;
};

class TPassEntryFieldList : public TBaseFieldList
{
public:
    explicit TPassEntryFieldList(TDB *DB);
    TPassEntryField *Get(int Index) const
    {
        return static_cast<TPassEntryField *>(TBaseFieldList::Get(Index));
    }
    TBaseField *AddNew() override;
    std::unique_ptr<TBaseFieldList> Clone() const override;
};

class TPassEntry : public TFieldItem
{
public:
    explicit TPassEntry(TPassEntryList *List);

    TPassEntryList *List() const;
    TPassEntryFieldList &Fields() const;

    QString GetField(int Index) const { return FFields.value(Index); }
    QString GetFieldByID(qint32 idField);
    QString GetFieldHTML(int Index);
    QString GetFieldByIDHTML(qint32 idField);
    void SetField(int Index, const QString &Value);
    void SetFieldHTML(int Index, const QString &Value);
    void SetFieldByID(qint32 idField, const QString &Value);
    void SetFieldByIDHTML(qint32 idField, const QString &Value);
    QString NotesHTML() { return GetFieldByIDHTML(PassNotesFieldID); }
    void SetNotesHTML(const QString &Value) { SetFieldByIDHTML(PassNotesFieldID, Value); }
    // Whether the value at Index belongs to a masked definition.
    bool IsMasked(int Index) const;

    qint32 IconIndex() const { return FIconIndex; }
    void SetIconIndex(qint32 Value);
    TDateTime LastUsed() const { return FLastUsed; }
    // Marks the entry modified without stamping LastChanged.
    void SetLastUsed(TDateTime Value);

    QString Path() override { return GroupNames(); }
    // "Name: value" per filled field, masked fields left out, then the tags.
    QString FullText() override;
    void UpdateGroupNames();
    bool IsEqual(TPassEntry &Entry);
    void Assign(TQRVLItem &Item, bool FullCopy) override;

    void LoadFromSQL(TIBSQL &Query) override;
    void Store(bool InTransaction) override;
    void StoreToStream(QIODevice &Stream) override;
    void LoadFromStream(QIODevice &Stream) override;

private:
    void setAt(int Index, const QString &Plain, const QString &HTML);
    int positionOf(qint32 idField, const QString &Value);
    bool valueHoldsMarkup(int Index) const override { return !IsMasked(Index); }

    qint32 FIconIndex = -1;
    TDateTime FLastUsed = 0;
};

class TPassEntryList : public TFieldItemList
{
public:
    TPassEntryList(TDB *DB, bool Deleted);
    ~TPassEntryList() override;

    TPassEntryFieldList &Fields() const { return *FFields; }
    TBaseFieldList &FieldList() const override;
    TPassEntry *AddNew();
    TPassEntry *Get(int Index) const { return static_cast<TPassEntry *>(TQRVLItemList::Get(Index)); }

    // The entries of a comma list of ids, in that order; ids that are no numbers are skipped.
    void Load(const QString &ID) override;
    void LoadGroups(const QString &ID);
    void LoadGroupNames() override;
    void Store(bool InTransaction);
    // Entries of this database are pasted as copies with new ids; those of another keep theirs.
    void LoadFromStream(QIODevice &Stream);

    static void RestorePassEntries(TDB &DB, const QString &IDs);

protected:
    std::unique_ptr<TQRVLItem> NewItem() override;

private:
    std::unique_ptr<TPassEntryFieldList> FFields;
};
