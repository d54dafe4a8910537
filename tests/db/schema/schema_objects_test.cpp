/*
 * Checks the creation script and the database it makes. The plain tests look at the script text,
 * its splitting into statements, and the rows it leaves when isql runs it whole. The fixture tests
 * compare the system tables of the shared database with a text fixture: both sides are turned into
 * maps from object name to description, and a difference function reports what is missing, extra
 * or changed. One more test looks for rights that triggers and procedures lack. Descriptions must
 * be spelled the same way on both sides, so a change to a query's columns needs the matching
 * change in the fixture reader.
 */
#include "tests/db/schema/schema_db.h"

#include "db/schema/schema_script.h"
#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QFile>

#include <map>
#include <string>

using namespace schematest;

namespace {

using ObjectMap = std::map<std::string, std::string>; // name -> description (columns, target, ...)

// kind -> objects, read from the fixture that lists what a new database must hold.
std::map<std::string, ObjectMap> expectedObjects()
{
    // Two levels: the kind, such as TABLE or INDEX, then the object name. A name listed twice for
    // one kind keeps its last line, which lowers the count that FixtureListsTheDesignedCounts
    // checks.
    std::map<std::string, ObjectMap> kinds;
    const QString text = QString::fromUtf8(qrvltest::readFixture(QStringLiteral("schema/objects.txt")));
    // Column lists are kept apart until all lines are read, so a view may refer to a table listed
    // further down. A reference to an unlisted table gives an empty description.
    std::map<std::string, std::string> tableColumns;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString kind = line.section(QLatin1Char(' '), 0, 0);
        const QString name = line.section(QLatin1Char(' '), 1, 1);
        // Takes everything after the second space, so an exception message keeps its own spaces.
        QString rest = line.section(QLatin1Char(' '), 2);
        if (kind == QLatin1String("TABLE"))
            tableColumns[name.toStdString()] = rest.toStdString();
        if (kind == QLatin1String("INDEX")) {
            // "TABLE COLS [UNIQUE]" -> "TABLE|unique flag|COLS"
            const QStringList parts = rest.split(QLatin1Char(' '));
            // "T A,B UNIQUE" has three parts and becomes "T|1|A,B"; "T A,B" has two and becomes
            // "T|0|A,B". This is the form joinRows makes from the index query.
            rest = parts.value(0) + (parts.size() > 2 ? QStringLiteral("|1|") : QStringLiteral("|0|")) +
                   parts.value(1);
        }
        // "T A,B" becomes "T|A,B", as the primary key query returns table and column separated by
        // a bar.
        if (kind == QLatin1String("PK"))
            rest.replace(QLatin1Char(' '), QLatin1Char('|'));
        kinds[kind.toStdString()][name.toStdString()] = rest.toStdString();
    }
    // A view written "=TABLE" shows all columns of that table, in the table's order.
    for (auto &[name, desc] : kinds["VIEW"])
        if (!desc.empty() && desc[0] == '=')
            desc = tableColumns[desc.substr(1)];
    return kinds;
}

// Rows "NAME|...|COLUMN" in order become NAME -> "...|COLUMN,COLUMN,...": the parts before the last
// come from the first row of a name, the last parts of all its rows are joined.
ObjectMap joinRows(const QStringList &rows)
{
    // The rows "I|T|0|A" and "I|T|0|B" give I -> "T|0|A,B". The queries sort by field position,
    // because the column order is part of the description and a different order counts as a
    // difference.
    ObjectMap m;
    for (const QString &row : rows) {
        const std::string name = row.section(QLatin1Char('|'), 0, 0).toStdString();
        const auto it = m.find(name);
        // The first row keeps all parts after the name, so a one-row object such as an exception
        // gets its full text.
        if (it == m.end())
            m[name] = row.section(QLatin1Char('|'), 1).toStdString();
        else
            it->second += "," + row.section(QLatin1Char('|'), -1).toStdString();
    }
    return m;
}

// Gives each name an empty description, which equals that of a fixture line with nothing after the
// name.
ObjectMap namesOnly(const QStringList &rows)
{
    ObjectMap m;
    for (const QString &row : rows)
        m[row.toStdString()] = "";
    return m;
}

// Lists every name that is missing, extra or described differently.
std::string differences(const ObjectMap &expected, const ObjectMap &actual)
{
    // An empty result means both maps are equal, so callers compare it with "" and a failure
    // prints the full list instead of the first mismatch.
    std::string out;
    for (const auto &[name, desc] : expected) {
        const auto it = actual.find(name);
        if (it == actual.end())
            out += "missing " + name + "\n";
        else if (it->second != desc)
            out += "different " + name + ": expected " + desc + " got " + it->second + "\n";
    }
    // The first loop walks the expected names and cannot notice an object that exists only in the
    // database; this one does.
    for (const auto &[name, desc] : actual)
        if (!expected.count(name))
            out += "extra " + name + "\n";
    return out;
}

class SchemaObjects : public SchemaDb
{
};

} // namespace

TEST(SchemaScript, ResourceIsTheScriptFile)
{
    // Reads the file from the source tree and compares it with the text the program gets, so a
    // resource that differs from the file is noticed.
    QFile f(qrvltest::sourceDir() + QStringLiteral("/resources/sql/newdb.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = schema::newDbScript();
    // Two empty texts would also be equal, so the comparison below needs this check.
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(text, QString::fromUtf8(f.readAll()));
}

TEST(SchemaScript, SplitsIntoWholeStatements)
{
    // Uses the splitter on the real script and counts what comes out, so a lost or merged
    // procedure or trigger shows up in the totals.
    const QStringList statements = splitScript(schema::newDbScript());
    int procedures = 0, triggers = 0;
    for (const QString &s : statements) {
        // Every statement must carry SQL, not only a comment left over before a terminator.
        QString code;
        // Whole comment lines are dropped before the emptiness check, so a comment standing in
        // front of real SQL does no harm.
        for (const QString &line : s.split(QLatin1Char('\n')))
            if (!line.trimmed().startsWith(QStringLiteral("--")))
                code += line;
        EXPECT_FALSE(code.trimmed().isEmpty()) << s.toStdString();
        if (s.contains(QStringLiteral("CREATE PROCEDURE")) || s.contains(QStringLiteral("CREATE TRIGGER"))) {
            (s.contains(QStringLiteral("CREATE PROCEDURE")) ? procedures : triggers)++;
            // Bodies contain ";" themselves. If a SET TERM were overlooked, the text would be cut
            // at the first inner ";" and would not end with END.
            EXPECT_TRUE(s.endsWith(QStringLiteral("END"))) << "body cut short: " << s.left(80).toStdString();
        }
    }
    // The same totals appear for PROCEDURE and TRIGGER in FixtureListsTheDesignedCounts; a new
    // procedure or trigger changes both places and the fixture.
    EXPECT_EQ(procedures, 13);
    EXPECT_EQ(triggers, 151);
}

TEST(SchemaScript, SplitterFollowsTheRunnerRules)
{
    // With ";" as terminator come "a" and the trimmed "b". After the switch to "^" the text "c; d"
    // stays whole, and the switch back gives "e". SET TERM lines are not returned themselves. The
    // empty statement between the two ";" ends the list, so "f" is not in it.
    const QString script = QStringLiteral("a;\n b ;SET TERM ^ ;\nc; d^\nSET TERM ; ^e;;f;");
    EXPECT_EQ(splitScript(script), (QStringList{"a", "b", "c; d", "e"}));
}

// The file runs unchanged in isql-fb, and a new database starts with exactly the built-in rows.
TEST(SchemaScript, RunsAsItIsAndLeavesTheBuiltInRows)
{
    // Uses its own root and database instead of the shared one, which already holds the test users
    // and would not show the built-in rows alone.
    FirebirdRoot root;
    ASSERT_TRUE(root.isValid());
    const QString path = root.tempPath() + QStringLiteral("/asis.qrvl");
    IsqlResult r = createEmptyDatabase(root, path);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // With -bail isql stops at the first error, so a later statement cannot hide the one that
    // failed first.
    r = root.run({QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                  QStringLiteral("SYSDBA"), path, QStringLiteral("-i"),
                  qrvltest::sourceDir() + QStringLiteral("/resources/sql/newdb.sql")},
                 QString());
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    // All queries go through one isql run, and their rows follow each other in the order of the
    // queries. Nullable columns are wrapped in coalesce because joining a null with || makes the
    // whole row null.
    r = root.run(
        {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), path},
        QStringLiteral(
            "SET HEADING OFF;"
            "select count(*) from Users;"
            "select "
            "idUser||'|'||Name||'|'||UserMask||'|'||ReadAccessMask||'|'||WriteAccessMask||'|'||FullAccess"
            "||'|'||EditCategory||EditContField||EditNoteIcon||'|'||UserActive from Users;"
            "select DBVersion||'|'||DBSubVersion||'|'||coalesce(PasswordHash, 0)||'|'||coalesce(CryptoAlg, "
            "-1) "
            "from DBParams;"
            "select idAccount||'|'||coalesce(Name, '-')||'|'||LastChanged from Accounts;"
            "select idCategory||'|'||Color||'|'||CategoryIndex||'|'||cast(LastChanged as date) from "
            "Categories "
            "where Name is null order by idCategory;"
            "select count(*)||'|'||count(Name)||'|'||sum(iif(GrIndex=-1, 1, 0))||'|'||sum(iif(idParent<>0, "
            "1, 0)) "
            "from ContactFields where LastChanged='2001-01-01';"
            "select idField||'|'||FieldType||'|'||TaskCategory||'|'||ShowAtBottom||'|'||DefFieldIndex "
            "from ContactFields where FieldType is not null order by idField;"
            "select idTable||'|'||count(*) from Fields where idUser=-1 and idParent=0 group by idTable;"
            "select idField||'|'||FieldType||'|'||DefFieldIndex||'|'||Enabled||'|'||coalesce(Name, '-') "
            "from PassEntryFields order by idField;"
            "select count(*) from Connections where idConnection=current_connection and "
            "UserName='SYSDBA';\n"));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    const QStringList rows = outputRows(r.out);
    // Must follow the order of the queries above. In "72|0|10|20" the 20 are the fields with a
    // parent, four addresses of five. The column layout counts from "1|39" to "17|5" add up to
    // 157, the number the rights tests expect from FieldFullView.
    const QStringList expected = {
        "1", "1|SYSDBA|1|1|1|1|111|1", "193|6|0|-1", "1|-|2001-01-01 00:00:00.0000",
        // categories: colours as 00BBGGRR
        "1|8688895|0|2001-01-01", "2|15178884|1|2001-01-01", "3|6545061|2|2001-01-01",
        "4|14084071|3|2001-01-01", "5|7583231|4|2001-01-01", "6|16248708|5|2001-01-01",
        "7|8703702|6|2001-01-01", "8|15051605|7|2001-01-01", "9|13029029|8|2001-01-01",
        "10|7596031|9|2001-01-01", "11|16229830|10|2001-01-01",
        // contact fields: 72 without names, 10 group fields, 4 addresses of 5 fields, 2 calendar dates
        "72|0|10|20", "15|1|8|1|18", "60|1|9|1|61",
        // default column layouts per list
        "1|39", "2|20", "3|24", "4|7", "5|5", "7|17", "8|11", "10|6", "11|4", "12|3", "13|4", "14|4", "15|4",
        "16|4", "17|5",
        // password entry fields
        "801|0|0|1|-", "802|0|1|1|-", "803|1|2|1|-", "805|0|3|1|-",
        // the connect trigger lists this attachment
        "1"};
    // Compared as one text, so a missing row as well as a wrong one fails, and the message shows
    // both lists in full.
    EXPECT_EQ(rows.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

// Checks the fixture against fixed numbers, so lines lost from it are noticed even if the database
// lost the same objects.
TEST_F(SchemaObjects, FixtureListsTheDesignedCounts)
{
    const auto kinds = expectedObjects();
    const std::map<std::string, size_t> counts = {{"DOMAIN", 6},     {"TABLE", 71},    {"PK", 65},
                                                  {"INDEX", 64},     {"VIEW", 79},     {"EXCEPTION", 7},
                                                  {"PROCEDURE", 13}, {"TRIGGER", 151}, {"GENERATOR", 2}};
    for (const auto &[kind, count] : counts)
        EXPECT_EQ(kinds.at(kind).size(), count) << kind;
}

TEST_F(SchemaObjects, DatabaseHoldsExactlyTheDesignedObjects)
{
    // Not const, because indexing with [] below may add an entry for a kind the fixture lacks; its
    // objects are then reported as extra.
    auto expected = expectedObjects();
    // %1 is the kind put in front of each row. %2 is empty for tables, whose view definition is
    // null, and "not" for views. Sorting by field position keeps the columns in their declared
    // order.
    const QString userRelations = QStringLiteral(
        "select '%1|'||trim(r.rdb$relation_name)||'|'||trim(f.rdb$field_name) from rdb$relations r "
        "join rdb$relation_fields f on f.rdb$relation_name=r.rdb$relation_name "
        "where r.rdb$system_flag=0 and r.rdb$view_blr is %2 null "
        "order by r.rdb$relation_name, f.rdb$field_position;");
    // Every row starts with its kind, so that one isql run answers all the queries.
    const QString queries =
        userRelations.arg(QStringLiteral("TABLE"), QString()) +
        userRelations.arg(QStringLiteral("VIEW"), QStringLiteral("not")) +
        QStringLiteral(
            "select 'DOMAIN|'||trim(rdb$field_name) from rdb$fields "
            "where rdb$system_flag=0 and rdb$field_name not starting 'RDB$';"
            "select "
            "'PK|'||trim(c.rdb$constraint_name)||'|'||trim(c.rdb$relation_name)||'|'||trim(s.rdb$field_name) "
            "from rdb$relation_constraints c join rdb$index_segments s on s.rdb$index_name=c.rdb$index_name "
            "where c.rdb$constraint_type='PRIMARY KEY' order by c.rdb$constraint_name, s.rdb$field_position;"
            "select 'INDEX|'||trim(i.rdb$index_name)||'|'||trim(i.rdb$relation_name)||'|'||"
            "coalesce(i.rdb$unique_flag,0)||'|'||trim(s.rdb$field_name) from rdb$indices i "
            "join rdb$index_segments s on s.rdb$index_name=i.rdb$index_name "
            "where coalesce(i.rdb$system_flag,0)=0 and not exists(select 1 from "
            "rdb$relation_constraints c where c.rdb$index_name=i.rdb$index_name) "
            "order by i.rdb$index_name, s.rdb$field_position;"
            "select 'EXCEPTION|'||trim(rdb$exception_name)||'|'||rdb$message from rdb$exceptions "
            "where rdb$system_flag=0;"
            "select 'PROCEDURE|'||trim(rdb$procedure_name) from rdb$procedures where rdb$system_flag=0;"
            "select 'TRIGGER|'||trim(rdb$trigger_name) from rdb$triggers where coalesce(rdb$system_flag,0)=0;"
            "select 'GENERATOR|'||trim(rdb$generator_name) from rdb$generators where rdb$system_flag=0;");
    const IsqlResult r = exec(queries);
    ASSERT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // "INDEX|I|T|0|A" is filed under INDEX as "I|T|0|A", so the name comes first, as namesOnly and
    // joinRows need it.
    std::map<std::string, QStringList> rowsByKind;
    for (const QString &row : outputRows(r.out))
        rowsByKind[row.section(QLatin1Char('|'), 0, 0).toStdString()] << row.section(QLatin1Char('|'), 1);
    // These queries return the bare name, so existence is compared here and not content. The kinds
    // in the next loop also carry columns or message text.
    for (const char *kind : {"DOMAIN", "PROCEDURE", "TRIGGER", "GENERATOR"})
        EXPECT_EQ(differences(expected[kind], namesOnly(rowsByKind[kind])), "") << kind;
    for (const char *kind : {"TABLE", "VIEW", "PK", "INDEX", "EXCEPTION"})
        EXPECT_EQ(differences(expected[kind], joinRows(rowsByKind[kind])), "") << kind;
}

TEST_F(SchemaObjects, DomainsHaveTheirTypesAndDefaults)
{
    // name | type code (7 SMALLINT, 8 INTEGER, 16 BIGINT) | NOT NULL | default
    const QStringList expected = {"DACCESS|16|1|",   "DIDITEM|16|1|",
                                  "DIDITEMINT|8|1|", "DIDPARENT|16|1|DEFAULT 0",
                                  "DIDUSER|7|1|",    "DSTATUS|7|1|DEFAULT 0"};
    // Names starting with RDB$ are left out because Firebird makes such domains itself for columns
    // declared with a plain type. The default is read as source text, hence "DEFAULT 0" with the
    // keyword, and a domain without one gives an empty last part.
    EXPECT_EQ(
        rows(QStringLiteral("select trim(rdb$field_name)||'|'||rdb$field_type||'|'||coalesce(rdb$null_flag,0)"
                            "||'|'||coalesce(cast(rdb$default_source as varchar(50)),'') from rdb$fields "
                            "where rdb$system_flag=0 and rdb$field_name not starting 'RDB$' "
                            "order by rdb$field_name")),
        expected);
}

// A trigger or procedure runs for every login, so it must hold the rights on what it uses itself:
// a table, view or procedure it reads or calls, an exception it raises, a generator it draws from.
TEST_F(SchemaObjects, TriggersAndProceduresHoldTheRightsTheyNeed)
{
    // Lists each use for which no privilege row is found, whatever kind of privilege that row
    // grants. A trigger's own table is exempt, and so are the MON$ and RDB$ system tables and
    // USERS. The dependent types 2 and 5 are triggers and procedures; the others are the five
    // kinds of object named above.
    const QStringList missing = rows(QStringLiteral(
        "select distinct trim(d.rdb$dependent_name)||' uses '||trim(d.rdb$depended_on_name) "
        "from rdb$dependencies d "
        "where d.rdb$dependent_type in (2, 5) and d.rdb$depended_on_type in (0, 1, 5, 7, 14) "
        "and d.rdb$depended_on_name not starting 'MON$' and d.rdb$depended_on_name not starting 'RDB$' "
        "and d.rdb$depended_on_name<>'USERS' "
        "and not exists(select 1 from rdb$triggers t where t.rdb$trigger_name=d.rdb$dependent_name "
        "  and t.rdb$relation_name=d.rdb$depended_on_name) "
        "and not exists(select 1 from rdb$user_privileges p where p.rdb$user=d.rdb$dependent_name "
        "  and p.rdb$relation_name=d.rdb$depended_on_name)"));
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}
