#pragma once

// A database of its own for a test that needs the schema script's starting rows untouched by
// other tests (the built-in categories, account 1, no calendars): a copy of the file made from the
// script, in the shared fixture's folder, opened as SYSDBA.

#include "tests/items/schema_database.h"

class FreshDatabaseTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        const QString path = freshSchemaFile();
        ASSERT_FALSE(path.isEmpty());
        fresh = openAsSysdba(path);
    }
    void TearDown() override
    {
        fresh.reset();
        SchemaDatabaseTest::TearDown();
    }

    std::unique_ptr<TDB> fresh;
};
