#pragma once

// Definitions of the fields that contacts, contact groups, events, to-dos and password entries
// show: the standard fields of a kind (ids below 10000) and those the user defined (random ids from
// 10000 up). A list holds the definitions of one kind; the enabled ones come first, in the user's
// display order, the hidden ones after them. The kind classes name the views and statements and
// read and bind their columns; the values themselves are packed per item (items/data/field_packing.h).
//
// Nothing reaches the database until Store. Without the right to edit custom fields (a user of a
// shared database), renaming, retyping, adding and deleting are refused silently.
//
// Threading: one list and its definitions belong to the thread of their connection; that holds for
// look-ups too, which learn the positions by id on first use.

#include "app/core/datetime.h"
#include "items/data/field_packing.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QIODevice;
class TBaseFieldList;
class TDB;
class TIBSQL;

// The choice values of a definition as stored: one per line, each ended by CR LF.
QString FieldValuesText(const QStringList &Values);
QStringList FieldValuesFromText(const QString &Text);

// Ids from here up are fields the user defined.
inline constexpr qint32 FirstUserFieldID = 10000;

class TBaseField
{
public:
    explicit TBaseField(TBaseFieldList *List);
    virtual ~TBaseField();
    TBaseField(const TBaseField &) = delete;
    TBaseField &operator=(const TBaseField &) = delete;

    TBaseFieldList *List() const { return FList; }
    qint32 idField() const { return FidField; }
    // Above 0 shown, 0 hidden, -1 new and not yet enabled.
    qint8 Enabled() const { return FEnabled; }
    TDateTime LastChanged() const { return FLastChanged; }
    void SetLastChanged(TDateTime Value) { FLastChanged = Value; }
    bool Modified() const { return FModified; }
    bool UserDataModified() const { return FUserDataModified; }
    void MarkUnstored()
    {
        FModified = true;
        FUserDataModified = true;
    }

    virtual QString Name() const;
    virtual void SetName(const QString &Value);
    virtual TFieldType FieldType() const;
    void SetFieldType(TFieldType Value);
    qint32 Index() const { return FIndex; }
    void SetIndex(qint32 Value);
    // The choice values, one per line; replacing them always counts as a change.
    const QStringList &Values() const { return FValues; }
    void SetValues(const QStringList &Value);

    virtual void LoadFromSQL(TIBSQL &Query) = 0;
    // Binds the definition to the list's update or insert statement, executes it, clears Modified.
    virtual void StoreToSQL(TIBSQL &Query) = 0;
    virtual void LoadFromStream(QIODevice &Stream);
    virtual void StoreToStream(QIODevice &Stream);
    virtual void Assign(TBaseField &Field);

    // Writes the definition row (update, else insert) and the user's position row when changed.
    void Store(bool InTransaction);

    // The smallest stream record of a definition (two empty texts).
    static constexpr int MinStreamRecordSize = 24;

protected:
    friend class TBaseFieldList;
    bool MayEdit() const;
    // Takes every state of Source (of the same kind), unstored changes included.
    virtual void CopyState(const TBaseField &Source);
    // Every change of the id goes through here: the list's look-up by id must learn of it.
    void setIdField(qint32 Value);

    TBaseFieldList *FList;
    bool FModified = false;
    bool FUserDataModified = false;
    TDateTime FLastChanged;
    qint8 FEnabled = -1;
    QString FName;
    qint32 FIndex = 0;
    TFieldType FType = ftText;
    QStringList FValues;

private:
    qint32 FidField;
};

class TBaseFieldList
{
public:
    explicit TBaseFieldList(TDB *DB);
    virtual ~TBaseFieldList();
    TBaseFieldList(const TBaseFieldList &) = delete;
    TBaseFieldList &operator=(const TBaseFieldList &) = delete;

    TDB *DB() const { return FDB; }
    int Count() const { return int(m_items.size()); }
    TBaseField *Get(int Index) const { return m_items[size_t(Index)].get(); }
    int EnabledCount() const { return FEnabledCount; }

    // Appends a new definition of the kind's class.
    virtual TBaseField *AddNew() = 0;
    // Removes and frees a definition (no database change).
    void Delete(int AIndex);
    virtual void Clear();

    // The enabled ids in order, joined by ",".
    QString GetEnabledID() const;
    // Searched backwards from the last enabled definition (EnabledOnly) or the last one; -1 when absent.
    int IndexOfField(qint32 ID, bool EnabledOnly) const;
    TBaseField *FindField(qint32 ID) const;
    virtual int IndexOfFieldByName(const QString &Name) const;
    // Finds (by id, else by name) or creates a definition and enables it; its position, -1 when refused.
    int AddField(const QString &AName, qint32 AID);
    int AddField(TBaseField &Field);
    // Hides a definition; a user-defined one also leaves the list and, with DeleteInDB, its row.
    virtual void DeleteField(qint32 idField, bool DeleteInDB, bool InTransaction);

    void LoadAll();
    void LoadEnabled();
    virtual void LoadFromSQL(TIBSQL &Query);
    virtual void LoadFromStream(QIODevice &Stream);
    virtual void StoreToStream(QIODevice &Stream);
    void Store(bool InTransaction);
    // The transaction a store wrote in was rolled back: the next store writes every definition and
    // its position again, as the database holds none of what the store wrote.
    void MarkUnstored();

    // A list of the same kind on the same database holding copies of every definition in their
    // state here (order, enabled part, unstored changes): dialogs edit one and hand it back on OK.
    virtual std::unique_ptr<TBaseFieldList> Clone() const = 0;
    // Takes the definitions of Source (a list of the same kind) in their state there. A definition
    // whose id both lists hold keeps its object here, so pointers to it stay valid; the others are
    // freed or made.
    void AssignList(const TBaseFieldList &Source);

protected:
    friend class TBaseField;
    // Called by the kind's constructor once its load view, columns and condition are set: builds
    // the select when the kind left it empty and loads every definition.
    void Initialize();
    void Move(int From, int To);
    // Enables the definition at Index (moving it to the end of the enabled part); its position.
    int Enable(int Index);
    // Takes a new definition of the kind's class into the list (for AddNew).
    TBaseField *Append(std::unique_ptr<TBaseField> Field);

    QString FLoadTable;
    QString FLoadFields;
    QString FSelectStr;
    QString FLoadSQL;
    QString FUpdateSQL;
    QString FInsertSQL;
    QString FUserDataTable;
    QString FDeleteTable;
    int FEnabledCount = 0;
    qint32 FidNoteField = 0;

private:
    // Each id's position, built on the first look-up after the definitions or an id changed:
    // contacts read their values by field id in every list, sort and import.
    static constexpr qint32 SmallIDs = 1024; // the built-in ids, looked up in an array
    static constexpr int SharedID = -2;      // more than one definition has the id
    void forgetPositions() { m_positionsKnown = false; }
    void learnPositions() const;

    TDB *FDB;
    std::vector<std::unique_ptr<TBaseField>> m_items;
    mutable bool m_positionsKnown = false;
    mutable std::vector<qint16> m_smallPositions;
    mutable QHash<qint32, int> m_largePositions;
};
