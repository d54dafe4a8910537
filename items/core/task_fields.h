#pragma once

// The user-defined fields of events (itTask) and of to-dos (itToDo): one set of definitions per
// kind in the TaskFields table, each with the current user's display position. Every loaded
// definition is enabled.

#include "items/core/field_definitions.h"
#include "items/core/item_types.h"

class TTaskField : public TBaseField
{
public:
    using TBaseField::TBaseField;
    // Columns: idField, LastChanged, Name, FieldIndex, FieldType, FieldValues.
    void LoadFromSQL(TIBSQL &Query) override;
    void StoreToSQL(TIBSQL &Query) override;
};

class TTaskFieldList : public TBaseFieldList
{
public:
    // Loads every definition of ParentItemType (itTask or itToDo).
    TTaskFieldList(TDB *DB, TItemType ParentItemType);
    TTaskField *Get(int Index) const { return static_cast<TTaskField *>(TBaseFieldList::Get(Index)); }
    TBaseField *AddNew() override;
    std::unique_ptr<TBaseFieldList> Clone() const override;
    TItemType ParentItemType() const { return FParentItemType; }

private:
    TItemType FParentItemType;
};
