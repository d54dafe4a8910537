/*
 * Prepares one schema database per test process and gives the tests SQL access to it.
 * SetUpTestSuite creates the engine root, then takes the database from a cache file or has
 * buildDatabase make it from an empty file, the schema script and the test users, in that order.
 * Failures there are kept as text in s_setupError, which SetUp turns into a failure of each test.
 * After that exec runs statements, and rows, value and number build on it, each narrowing the
 * result of the one before.
 */
#include "tests/db/schema/schema_db.h"

#include "db/schema/schema_script.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLockFile>

namespace schematest {

// Owns the temporary folder that also holds the database file, so it must outlive every run; being
// set also marks that set-up has been tried.
std::unique_ptr<FirebirdRoot> SchemaDb::s_root;
QString SchemaDb::s_dbPath;
QString SchemaDb::s_setupError;

// Makes the file in two runs, since gfix can only change a database that exists. The result is
// that of the first run if it failed, or else of gfix, so callers check a single result. The path
// is put between single quotes in the SQL and must not contain one itself.
IsqlResult createEmptyDatabase(const FirebirdRoot &root, const QString &path)
{
    const IsqlResult r = root.run({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")},
                                  QStringLiteral("CREATE DATABASE '%1' PAGE_SIZE 4096;\n").arg(path));
    // isql-fb can report an SQL error and still exit with 0, so the error text counts as well.
    if (r.exitCode != 0 || !r.err.isEmpty())
        return r;
    // A throw-away file needs no flush per commit; it makes building the schema several times faster.
    return root.runTool(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                 QStringLiteral("-write"), QStringLiteral("async"), path});
}

namespace {

// The rights the program grants to every database user it adds, except on DBPARAMS: users read
// it and may append to the version history, but the data password digest and the cipher choice
// are the administrator's alone.
const char *const kUserRights[] = {"ALL ON ACCOUNTS",
                                   "ALL ON ACCOUNTUSERDATAVIEW",
                                   "ALL ON ANCHOREDITVIEW",
                                   "ALL ON ASSIGNEES",
                                   "ALL ON ATTACHMENTEDITVIEW",
                                   "SELECT, UPDATE (DBVERSIONS) ON DBPARAMS",
                                   "ALL ON CALENDAREDITVIEW",
                                   "ALL ON CALENDARUSERDATAVIEW",
                                   "ALL ON CONTACTFIELDS",
                                   "ALL ON CONTACTFIELDUSERDATAVIEW",
                                   "ALL ON CONTACTEDITVIEW",
                                   "ALL ON FIELDEDITVIEW",
                                   "ALL ON GROUPEDITVIEW",
                                   "ALL ON GROUPUSERDATAVIEW",
                                   "ALL ON HISTCONTACTVIEW",
                                   "ALL ON HISTGROUPVIEW",
                                   "ALL ON HISTNOTEVIEW",
                                   "ALL ON HISTNOTETABVIEW",
                                   "ALL ON HISTPASSENTRYVIEW",
                                   "ALL ON HISTTASKVIEW",
                                   "ALL ON HISTTODOVIEW",
                                   "ALL ON INDEXVIEW",
                                   "ALL ON LINKS",
                                   "ALL ON MAILACCOUNTVIEW",
                                   "ALL ON MAILFOLDERVIEW",
                                   "ALL ON MAILICONVIEW",
                                   "ALL ON MAILIDENTITYVIEW",
                                   "ALL ON MAILSMTPSERVERVIEW",
                                   "ALL ON MESSAGESTRANS",
                                   "ALL ON MESSAGEVIEW",
                                   "ALL ON MESSAGEEMAILVIEW",
                                   "ALL ON MAILRULEVIEW",
                                   "ALL ON MAILRULECONDITIONVIEW",
                                   "ALL ON MAILRULEACTIONVIEW",
                                   "ALL ON NOTEEDITVIEW",
                                   "ALL ON NOTEUSERDATAVIEW",
                                   "ALL ON NOTETABEDITVIEW",
                                   "ALL ON NOTETABUSERDATAVIEW",
                                   "ALL ON NOTETREEEDITVIEW",
                                   "ALL ON NOTETREEUSERDATAVIEW",
                                   "ALL ON PARAMVIEW",
                                   "ALL ON PARAM2VIEW",
                                   "ALL ON PARTICIPANTVIEW",
                                   "ALL ON PASSENTRYFIELDS",
                                   "ALL ON PASSENTRYFIELDUSERDATAVIEW",
                                   "ALL ON PASSENTRYEDITVIEW",
                                   "ALL ON PASSENTRYUSERDATAVIEW",
                                   "ALL ON PASSGROUPEDITVIEW",
                                   "ALL ON PASSGROUPUSERDATAVIEW",
                                   "ALL ON PGPKEYVIEW",
                                   "ALL ON REMINDERACTIVEVIEW",
                                   "ALL ON REMINDEREDITVIEW",
                                   "ALL ON REMINDERUSERDATAVIEW",
                                   "ALL ON REPEATINFO",
                                   "ALL ON RECEIVEDMESSAGEVIEW",
                                   "ALL ON SYNCINFOVIEW",
                                   "ALL ON TAGCOLORS",
                                   "ALL ON TASKFIELDS",
                                   "ALL ON TASKFIELDUSERDATAVIEW",
                                   "ALL ON TASKEDITVIEW",
                                   "ALL ON TASKUSERDATAVIEW",
                                   "ALL ON TEMPLATEVIEW",
                                   "ALL ON THREADVIEW",
                                   "ALL ON TODOEDITVIEW",
                                   "ALL ON TODOUSERDATAVIEW",
                                   "ALL ON TODOLISTEDITVIEW",
                                   "ALL ON TODOLISTUSERDATAVIEW",
                                   "ALL ON TRASHVIEW",
                                   "ALL ON VIEWPARAMVIEW",
                                   "SELECT ON ACCOUNTFULLVIEW",
                                   "SELECT ON ANCHORFULLVIEW",
                                   "SELECT ON ATTACHMENTNAMEVIEW",
                                   "SELECT ON ATTACHMENTFULLVIEW",
                                   "SELECT ON CALENDARFULLVIEW",
                                   "SELECT ON CATEGORIES",
                                   "SELECT ON CONTACTFIELDFULLVIEW",
                                   "SELECT ON FIELDFULLVIEW",
                                   "SELECT ON GROUPFULLVIEW",
                                   "SELECT ON NOTEFULLVIEW",
                                   "SELECT ON NOTETABFULLVIEW",
                                   "SELECT ON NOTETREEFULLVIEW",
                                   "SELECT ON NOTEICONS",
                                   "SELECT ON PASSENTRYFIELDFULLVIEW",
                                   "SELECT ON PASSENTRYFULLVIEW",
                                   "SELECT ON PASSGROUPFULLVIEW",
                                   "SELECT ON REMINDERFULLVIEW",
                                   "SELECT ON TASKFIELDFULLVIEW",
                                   "SELECT ON TASKFULLVIEW",
                                   "SELECT ON TODOFULLVIEW",
                                   "SELECT ON TODOLISTFULLVIEW",
                                   "SELECT ON USERVIEW",
                                   "EXECUTE ON PROCEDURE CATEGORYITEMCOUNT",
                                   "EXECUTE ON PROCEDURE EDITCHECK",
                                   "EXECUTE ON PROCEDURE GROUPHASPARENT",
                                   "EXECUTE ON PROCEDURE MAILFOLDERHASPARENT",
                                   "EXECUTE ON PROCEDURE MESSAGEHASPARENT",
                                   "EXECUTE ON PROCEDURE NEXTREMINDER",
                                   "EXECUTE ON PROCEDURE NOTEHASPARENT",
                                   "EXECUTE ON PROCEDURE PASSGROUPHASPARENT",
                                   "EXECUTE ON PROCEDURE TODOHASPARENT",
                                   "EXECUTE ON PROCEDURE SELECTSUBGROUPS",
                                   "EXECUTE ON PROCEDURE SELECTSUBNOTES",
                                   "EXECUTE ON PROCEDURE SELECTSUBPASSGROUPS",
                                   "EXECUTE ON PROCEDURE SELECTSUBTODOS"};

} // namespace

// Plain isql input with ; as terminator, to run on a database that already holds the schema. The
// text is also part of the cache key, so a change to the users, rights or containers leads to a
// new cached file.
QString SchemaDb::testUsersScript()
{
    // UserMask gives each user a separate bit, so masks can be combined: ReadAccess 6 is 2 + 4 and
    // covers ANNA and BEN but not CARL. CARL has a WriteAccessMask of 0 against a ReadAccessMask
    // of 8.
    QString sql = QStringLiteral(
        "insert into Users (Name, UserMask, ReadAccessMask, WriteAccessMask, FullAccess, UserActive) "
        "values ('ANNA', 2, 2, 2, 0, 1);\n"
        "insert into Users (Name, UserMask, ReadAccessMask, WriteAccessMask, FullAccess, UserActive) "
        "values ('BEN', 4, 4, 4, 0, 1);\n"
        "insert into Users (Name, UserMask, ReadAccessMask, WriteAccessMask, FullAccess, UserActive) "
        "values ('CARL', 8, 8, 0, 0, 1);\n");
    // An entry must be the part of a GRANT before TO: "ALL ON LINKS" becomes GRANT ALL ON LINKS TO
    // ANNA, BEN, CARL.
    for (const char *right : kUserRights)
        sql += QStringLiteral("GRANT %1 TO ANNA, BEN, CARL;\n").arg(QLatin1String(right));
    sql += QStringLiteral("insert into Calendars (idCalendar, idAccount, ReadAccess, WriteAccess, Name) "
                          "values (1, 1, -1, -1, 'C');\n"
                          "insert into NoteTrees (idNoteTree, idAccount, ReadAccess, WriteAccess, Name) "
                          "values (1, 1, -1, -1, 'N');\n"
                          "insert into ToDoLists (idToDoList, idAccount, ReadAccess, WriteAccess, Name) "
                          "values (1, 1, -1, -1, 'T');\n"
                          "commit;\n");
    return sql;
}

// Returns an empty string on success, otherwise the failed stage with the tool's error text.
// s_root must be set before the call.
QString SchemaDb::buildDatabase(const QString &path)
{
    IsqlResult r = createEmptyDatabase(*s_root, path);
    if (r.exitCode != 0 || !r.err.isEmpty())
        return QStringLiteral("create failed: ") + r.err;
    // -bail stops at the first failing statement, so the reported error is the cause and not a
    // later consequence of it.
    r = s_root->run({QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                     QStringLiteral("SYSDBA"), path},
                    isqlInputForStatements(splitScript(schema::newDbScript())));
    if (r.exitCode != 0 || !r.err.isEmpty())
        return QStringLiteral("schema script failed: ") + r.err;
    r = s_root->run({QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                     QStringLiteral("SYSDBA"), path},
                    testUsersScript());
    if (r.exitCode != 0 || !r.err.isEmpty())
        return QStringLiteral("test users failed: ") + r.err;
    return {};
}

void SchemaDb::SetUpTestSuite()
{
    // Every suite of the program shares the one database; the temporary folder goes at exit.
    if (s_root)
        return;
    // Set before anything can fail, so a later suite does not try again; s_setupError stays and
    // fails its tests too.
    s_root = std::make_unique<FirebirdRoot>();
    if (!s_root->isValid()) {
        s_setupError = QStringLiteral("no private engine root");
        return;
    }
    s_dbPath = s_root->tempPath() + QStringLiteral("/schema.qrvl");

    // The test runner starts one process per test: the first builds the database, the others copy
    // that closed file, which is identical as long as the script and the test users are.
    const QByteArray key = QCryptographicHash::hash((schema::newDbScript() + testUsersScript()).toUtf8(),
                                                    QCryptographicHash::Sha1)
                               .toHex()
                               .left(16);
    // With the key in the name, a changed script finds no old file and gets a database of its own.
    // The macro must expand to a string literal, as it is joined to the literal after it.
    const QString cached =
        QStringLiteral(QRVL_SCHEMA_CACHE_DIR "/schema-%1.qrvl").arg(QString::fromLatin1(key));
    // Held until the function returns, so of several processes starting together one builds while
    // the others wait and then find the finished copy.
    QLockFile lock(cached + QStringLiteral(".lock"));
    // A waiting process must not treat the lock as left over because of its age while a slow build
    // is still going on.
    lock.setStaleLockTime(0);
    if (!lock.lock()) {
        s_setupError = QStringLiteral("cache lock failed");
        return;
    }
    if (QFile::exists(cached) && QFile::copy(cached, s_dbPath)) {
        QFile(s_dbPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return;
    }
    s_setupError = buildDatabase(s_dbPath);
    // Copying to a .part name and renaming makes the cached name appear only once the file is
    // complete. A failed copy is no set-up error, since the database at s_dbPath is usable without
    // the cache.
    if (s_setupError.isEmpty() && QFile::copy(s_dbPath, cached + QStringLiteral(".part")))
        QFile::rename(cached + QStringLiteral(".part"), cached);
}

void SchemaDb::SetUp()
{
    // A fatal failure in SetUp keeps GoogleTest from running the test body, which would otherwise
    // work on a missing or half-built database.
    ASSERT_TRUE(s_setupError.isEmpty()) << s_setupError.toStdString();
}

// Takes one or more statements, each with its terminator. Every call is a new connection, so
// transactions and session settings don't carry over to the next call. Without -bail the
// statements after a failing one still run, so a result can hold both error text and rows.
IsqlResult SchemaDb::exec(const QString &statements, const QString &user)
{
    // Column headings would otherwise show up as rows in outputRows.
    return s_root->run({QStringLiteral("-q"), QStringLiteral("-user"), user, s_dbPath},
                       QStringLiteral("SET HEADING OFF;\n") + statements + QLatin1Char('\n'));
}

QStringList SchemaDb::rows(const QString &query, const QString &user)
{
    const IsqlResult r = exec(query + QLatin1Char(';'), user);
    // EXPECT_TRUE is used because the ASSERT forms can't stand in a function that returns a value;
    // the rows printed so far are still returned.
    EXPECT_TRUE(r.err.isEmpty()) << query.toStdString() << "\n" << r.err.toStdString();
    return outputRows(r.out);
}

// A query without rows gives a null string, and further rows are dropped: output of 5 and 7 gives
// 5.
QString SchemaDb::value(const QString &query, const QString &user)
{
    const QStringList r = rows(query, user);
    return r.isEmpty() ? QString() : r.first();
}

// A row of 42 gives 42. No rows, a null column or other text fails the conversion: the test is
// marked as failed and 0 comes back, so the caller still goes on with a number.
qint64 SchemaDb::number(const QString &query, const QString &user)
{
    bool ok = false;
    const QString v = value(query, user);
    const qint64 n = v.toLongLong(&ok);
    EXPECT_TRUE(ok) << query.toStdString() << " gave " << v.toStdString();
    return n;
}

} // namespace schematest
