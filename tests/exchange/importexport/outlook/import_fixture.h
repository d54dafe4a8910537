#pragma once

// A fresh database the import tests write into: the English texts are active (the runs show and
// report them) and categories may be added, since groups and categories named in a file are new rows.

#include "app/core/language.h"
#include "items/core/categories.h"
#include "tests/common/test_support.h"
#include "tests/items/fresh_database.h"

class OutlookImportTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        if (LangText(1012).isEmpty())
            ActivateLanguage(
                RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
        m_categoriesReadOnly = CategoriesReadOnly;
        CategoriesReadOnly = false;
    }
    void TearDown() override
    {
        CategoriesReadOnly = m_categoriesReadOnly;
        FreshDatabaseTest::TearDown();
    }

private:
    bool m_categoriesReadOnly = true;
};
