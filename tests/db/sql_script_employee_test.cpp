/*
 * Runs Firebird's employee sample script through ExecSQLStrings and through isql, each into its
 * own temporary database, and expects the same number of rows in every table. The table list comes
 * from our database, while the counts of both are taken by isql, so the two sides are measured the
 * same way. Without the example package the test is skipped.
 */
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "db/sql_script.h"
#include "tests/db/db_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <map>

using namespace dbtest;

namespace {

// The sample database script of the engine's example package: procedure bodies between SET TERM
// with a two-character terminator, literals with ";" and quotes, comments with quotes in them.
const char *const EmployeeScript = "/usr/share/doc/firebird3.0-common-doc/examples/employee.sql.gz";

QString employeeScript()
{
    // With -c gunzip writes to standard output and leaves the packed file alone. If it cannot run,
    // the result is an empty text, which the test asserts against.
    QProcess gunzip;
    gunzip.start(QStringLiteral("gunzip"), {QStringLiteral("-c"), QString::fromLatin1(EmployeeScript)});
    gunzip.waitForFinished(30000);
    return QString::fromUtf8(gunzip.readAllStandardOutput());
}

// Rows per user table, as isql-fb counts them.
std::map<QString, int> rowCountsByIsql(const QString &Path, const QStringList &Tables)
{
    QString query;
    // Both %1 are filled with the name: COUNTRY gives "select 'COUNTRY=' || count(*) from
    // COUNTRY;", so each result line says which table it belongs to.
    for (const QString &table : Tables)
        query += QStringLiteral("select '%1=' || count(*) from %1;\n").arg(table);
    const QString output = RunIsql(Path, query);
    std::map<QString, int> counts;
    // MultilineOption lets ^ and $ match at every line, so headings and rulers in the isql output
    // are passed over and only name=number lines are taken.
    static const QRegularExpression line(QStringLiteral("^\\s*(\\w+)=(\\d+)\\s*$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const auto m = it.next();
        counts[m.captured(1)] = m.captured(2).toInt();
    }
    return counts;
}

QStringList userTables(TDB &Db)
{
    QStringList tables;
    // Views are listed in RDB$RELATIONS as well; a null RDB$VIEW_BLR leaves just the tables.
    TSQL *s = Db.ExecReadSQL(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where "
                                            "RDB$SYSTEM_FLAG=0 and RDB$VIEW_BLR is null"));
    for (; !s->Eof(); s->Next())
        tables.append(s->Fields(0).AsString());
    s->Close();
    tables.sort();
    return tables;
}

TEST(EmployeeScript, RunsStatementByStatementLikeTheEngineTool)
{
    if (!QFile::exists(QString::fromLatin1(EmployeeScript)))
        GTEST_SKIP() << "the engine's example package is not installed";
    QString script = employeeScript();
    ASSERT_FALSE(script.isEmpty());
    // The file names its own database and dialect; both are given here instead.
    script.remove(
        QRegularExpression(QStringLiteral("^(set sql dialect 3|create database '[^']*');"),
                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption));

    TempDatabase ours;
    auto db = OpenDB(ours.Path());
    db->ExecSQLStrings(1, script, false, false);
    const QStringList tables = userTables(*db);
    ASSERT_GE(tables.size(), 10);
    // isql counts through a connection of its own later, so it sees only what the script run has
    // committed.
    db->Close();

    TempDatabase theirs;
    const QString isqlOutput = RunIsql(theirs.Path(), script);
    const std::map<QString, int> expected = rowCountsByIsql(theirs.Path(), tables);
    // A table that isql failed to create gives no count line, so the sizes differ and the start of
    // isql's output is shown.
    ASSERT_EQ(expected.size(), size_t(tables.size())) << isqlOutput.left(2000).toStdString();
    const std::map<QString, int> actual = rowCountsByIsql(ours.Path(), tables);
    EXPECT_EQ(actual, expected);
    int rows = 0;
    for (const auto &[table, count] : actual)
        rows += count;
    // Guards against a hollow match: two databases with empty tables would also compare equal.
    EXPECT_GT(rows, 100);
}

} // namespace
