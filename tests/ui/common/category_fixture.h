#pragma once

// A fresh database to which a test adds categories of its own.

#include "items/core/categories.h"
#include "tests/items/fresh_database.h"

// Stored even where the user may not edit categories; returns the new id.
inline qint32 StoreTestCategory(TDB *DB, const QString &name, qint32 color)
{
    const bool readOnly = CategoriesReadOnly;
    CategoriesReadOnly = false;
    TCategoryList list(DB);
    TCategory *cat = list.AddNew();
    cat->SetName(name);
    cat->SetColor(color);
    list.Store(false);
    CategoriesReadOnly = readOnly;
    return cat->idCategory();
}

class CategoryDatabaseTest : public FreshDatabaseTest
{
protected:
    qint32 category(const QString &name, qint32 color) { return StoreTestCategory(fresh.get(), name, color); }
};
