#pragma once

// A database made from the schema script once per test program, opened per test as SYSDBA, for
// the database side of the item model.

#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/schema/schema_script.h"
#include "items/core/item_types.h"
#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUuid>

#include <memory>

class SchemaDatabaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!s_dir) {
            s_dir = new QTemporaryDir;
            // False when another suite of this program loaded the engine first; its root serves.
            PrepareEmbeddedEngine(s_dir->path() + QStringLiteral("/firebird"));
            s_path = s_dir->path() + QStringLiteral("/items.qrvl");
            s_made = qrvltest::sharedTestFile(
                QStringLiteral("items.qrvl"), schema::newDbScript().toUtf8(), [](const QString &path) {
                    TDB creator;
                    creator.DB().SetDatabaseName(path);
                    creator.DB().SetParams({QStringLiteral("USER 'SYSDBA' PAGE_SIZE 4096")});
                    creator.DB().CreateDatabase();
                    creator.ExecSQLStrings(1, schema::newDbScript(), false, false);
                    creator.CloseDataBase();
                });
            ASSERT_TRUE(qrvltest::copySharedTestFile(s_made, s_path));
        }
    }
    // A new copy of the schema's file under a name of its own, for a test whose rows must not meet
    // other tests'; empty when the copy failed.
    static QString freshSchemaFile()
    {
        const QString path = s_dir->path() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                             QStringLiteral(".qrvl");
        return qrvltest::copySharedTestFile(s_made, path) ? path : QString();
    }
    // A connection of its own to a file of the schema, as SYSDBA.
    static std::unique_ptr<TDB> openAsSysdba(const QString &Path)
    {
        auto connection = std::make_unique<TDB>();
        connection->SetDBParams({QStringLiteral("user_name=SYSDBA")});
        connection->Open(Path);
        return connection;
    }
    void SetUp() override
    {
        db = openAsSysdba(s_path);
        // Tests of the id generator seed it with fixed values; later tests on the shared file
        // would repeat their ids.
        SeedRandom64();
        ContactFieldsReadOnly = false;
    }
    void TearDown() override
    {
        ContactFieldsReadOnly = true;
        db.reset();
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_path;
    // The file made from the schema script, never opened: tests copy it.
    static inline QString s_made;
    std::unique_ptr<TDB> db;
};
