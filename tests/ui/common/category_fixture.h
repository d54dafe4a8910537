#pragma once

// A fresh database to which a test adds categories of its own.

#include "items/core/categories.h"
#include "tests/items/fresh_database.h"

class CategoryDatabaseTest : public FreshDatabaseTest
{
protected:
    // Stored even where the user may not edit categories; returns the new id.
    qint32 category(const QString &name, qint32 color)
    {
        const bool readOnly = CategoriesReadOnly;
        CategoriesReadOnly = false;
        TCategoryList list(fresh.get());
        TCategory *cat = list.AddNew();
        cat->SetName(name);
        cat->SetColor(color);
        list.Store(false);
        CategoriesReadOnly = readOnly;
        return cat->idCategory();
    }
};
