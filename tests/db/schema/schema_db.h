#pragma once

// One database file per test program, created from the schema script the way the program's
// creation code runs it, and shared by the tests (each test uses its own ids and user names).

#include "tests/db/schema/isql.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>

namespace schematest {

class SchemaDb : public ::testing::Test
{
public:
    static void SetUpTestSuite();

    static const FirebirdRoot &root() { return *s_root; }
    static QString dbPath() { return s_dbPath; }

    // Runs statements (each ended by ";") on the database as `user` (embedded: the name is taken
    // as given, the SQL rights of that name apply) and returns isql's result.
    static IsqlResult exec(const QString &statements, const QString &user = QStringLiteral("SYSDBA"));
    // Rows of a query, one string per row; a query that wants several columns joins them with "|"
    // in the SQL. Fails the test on any error output.
    static QStringList rows(const QString &query, const QString &user = QStringLiteral("SYSDBA"));
    // The single value of a query ("" when no row).
    static QString value(const QString &query, const QString &user = QStringLiteral("SYSDBA"));
    static qint64 number(const QString &query, const QString &user = QStringLiteral("SYSDBA"));

    // Users 2 ANNA (bit 2), 3 BEN (bit 4) and 4 CARL (bit 8, read only), each with the rights the
    // program grants a database user, and a shared calendar, note tree and to-do list (id 1).
    static QString testUsersScript();

protected:
    void SetUp() override;

private:
    // Makes the database from the script and adds the test users; returns an error text or "".
    static QString buildDatabase(const QString &path);

    static std::unique_ptr<FirebirdRoot> s_root;
    static QString s_dbPath;
    static QString s_setupError;
};

// Creates an empty database file (page size 4096, default character set NONE) as SYSDBA, without
// forced writes.
IsqlResult createEmptyDatabase(const FirebirdRoot &root, const QString &path);

} // namespace schematest
