#pragma once

// Categories of events and to-dos: a name and a colour behind the number in their Category column.
// They are shared by every user of a database (table Categories). Categories that came with a
// calendar subscription or the Google sync carry a 16-character prefix in their stored name; they
// are read-only, and the prefix is taken off in memory and put back when stored.
//
// Ids below 100 are built in: without a stored name they show their piece of language text 875.
// Users without the right to edit categories may load them; storing, adding and deleting do
// nothing for them.
//
// A list and its categories belong to the thread of its connection.

#include "app/core/datetime.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TCategoryList;
class TDB;
class TIBSQL;

enum TCategoryType : quint8 { ctCategory, ctSubscriptionCat, ctGoogleShared };

class TCategoryTypes
{
public:
    constexpr TCategoryTypes() = default;
    constexpr TCategoryTypes(std::initializer_list<TCategoryType> types)
    {
        for (TCategoryType t : types)
            m_bits |= quint8(1u << t);
    }
    constexpr bool contains(TCategoryType t) const { return (m_bits >> t) & 1u; }

private:
    quint8 m_bits = 0;
};
inline constexpr TCategoryTypes AllCategoryTypes{ctCategory, ctSubscriptionCat, ctGoogleShared};

// The stored-name prefix of each type (empty for ordinary categories).
QString CategoryTypePrefix(TCategoryType Type);
TCategoryType CategoryTypeOfName(const QString &Name);
// Whether the current user may change categories (the EditCategory right of the open database).
bool CanEditCategories();

class TCategory
{
public:
    // Colour none, LastChanged now, Index -1, not modified. List may be null.
    explicit TCategory(TCategoryList *CategoryList);

    TCategoryList *List() const { return FList; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    TDateTime LastChanged() const { return FLastChanged; }

    qint32 idCategory() const { return FidCategory; }
    // Id 0 (no category) also resets colour and type.
    void SetidCategory(qint32 Value);
    // The stored name, or a built-in category's language name when it has none.
    QString Name() const;
    void SetName(const QString &Value);
    const QString &StoredName() const { return FName; }
    qint32 Color() const { return FColor; }
    void SetColor(qint32 Value);
    qint32 Index() const { return FIndex; }
    void SetIndex(qint32 Value);
    TCategoryType CategoryType() const { return FType; }
    void SetCategoryType(TCategoryType Value);
    bool ReadOnly() const { return FType != ctCategory; }

    // Called with the category after every change through the setters.
    std::function<void(TCategory *)> OnChanged;

    // A built-in category keeps showing its language name unless the source has a stored name.
    // FullCopy also takes Modified and LastChanged, without calling OnChanged.
    void Assign(const TCategory *Category, bool FullCopy);

    // Columns: idCategory, LastChanged, Name, Color, CategoryIndex.
    void LoadFromSQL(TIBSQL &Query);
    // Update, else insert, in write transaction 1 (its own unless InTransaction).
    void Store(bool InTransaction);

    // The sub-record inside event and to-do stream records.
    void StoreToStream(QIODevice &Stream) const;
    void LoadFromStream(QIODevice &Stream);

private:
    friend class TCategoryList;
    void Changed();
    TDB *database() const;

    TCategoryList *FList;
    bool FModified = false;
    qint32 FidCategory = 0;
    TDateTime FLastChanged = 0;
    QString FName;
    qint32 FColor;
    qint32 FIndex = -1;
    TCategoryType FType = ctCategory;
};

class TCategoryList
{
public:
    explicit TCategoryList(TDB *DB) : FDB(DB) {}

    TDB *DB() const { return FDB; }
    int Count() const { return int(FItems.size()); }
    TCategory *Get(int Index) const { return FItems.at(size_t(Index)).get(); }
    void Clear() { FItems.clear(); }

    // A random id of at least 100, placed after the last category; not stored.
    TCategory *AddNew();
    // Searched from the last category to the first; -1 when none.
    int IndexOfCategory(qint32 ID) const;
    int IndexOfCategory(const QString &AName) const;
    TCategory *FindCategory(qint32 ID) const;
    // 0 for an empty name and for the no-category text; otherwise the id of the category with that
    // name, adding one when AllowAdd and the user may edit categories (stored with the list).
    qint32 FindCategory(const QString &AName, bool AllowAdd);
    // Takes id, stored name and colour of a category of another database; modified.
    void AddCategory(const TCategory &Category);
    // Deletes the row; the database's trigger takes the id off events, to-dos and contact fields.
    void DeleteCategory(qint32 idCategory, bool InTransaction);

    // The categories of the given types in their order; indexes from the third one on are raised so
    // that none is below its predecessor's + 1.
    void Load(TCategoryTypes Types = AllCategoryTypes);
    void Store(bool InTransaction);

private:
    TDB *FDB;
    std::vector<std::unique_ptr<TCategory>> FItems;
};

// Item counts shown beside containers and checked before a category is deleted.
int CountItemsOfCategory(TDB &DB, qint32 idCategory);
int CountTasksOfCategory(TDB &DB, qint32 idCategory);
int CountToDosOfList(TDB &DB, qint32 idList);
int CountToDosOfAccount(TDB &DB, qint32 idAccount);
int CountNotesOfTree(TDB &DB, qint32 idTree);
int CountNotesOfAccount(TDB &DB, qint32 idAccount);
int CountContactsOfGroup(TDB &DB, qint64 idGroup);
// Collected: the automatically collected addresses of every account.
int CountContactsOfAccount(TDB &DB, qint32 idAccount, bool Collected);
// Group 0: every live password entry.
int CountPassEntriesOfGroup(TDB &DB, qint64 idGroup);
