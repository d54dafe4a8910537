/*
 * Runs SQL through isql against a live Firebird server, logged in as ordinary users, and checks
 * what the schema's views and grants let each of them do. The server and its database are shared
 * by the suite: the suite setup starts the one, builds the other and adds the logins, and keeps
 * the first failure as text. The setup before each test fails on that text. The test walks a table
 * of steps, each in an isql session of its own, so a step sees what earlier steps committed.
 */
#include "db/schema/schema_script.h"
#include "tests/db/schema/firebird_server.h"
#include "tests/db/schema/schema_db.h"

#include <gtest/gtest.h>

#include <memory>

using namespace schematest;

namespace {

// The engine's server on a free port of 127.0.0.1, with a database made from the schema script
// and the logins ANNA and BEN known to the server.
class ServerDb : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<FirebirdServer>();
        // A failure is stored, not asserted, and ends the setup, because every later stage needs
        // the one before it.
        if (!s_server->error().isEmpty()) {
            s_error = s_server->error();
            return;
        }
        s_dbPath = s_server->root().tempPath() + QStringLiteral("/shared.qrvl");
        // Run directly and not through runAs(), which names the database on the command line and
        // so needs one that already exists.
        IsqlResult r = s_server->root().run(
            {QStringLiteral("-q")},
            QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PASSWORD '%2' PAGE_SIZE 4096;\n")
                .arg(remoteName(), FirebirdRoot::serverPassword()));
        if (!r.err.isEmpty()) {
            s_error = QStringLiteral("create: ") + r.err;
            return;
        }
        // With -bail isql stops at the first failing statement, so the error text shows the cause
        // and not a trail of statements that depended on it.
        r = runAs(QStringLiteral("SYSDBA"), FirebirdRoot::serverPassword(),
                  isqlInputForStatements(splitScript(schema::newDbScript())), {QStringLiteral("-bail")});
        if (!r.err.isEmpty()) {
            s_error = QStringLiteral("script: ") + r.err;
            return;
        }
        // Firebird carries out CREATE USER at commit, so the COMMIT makes both logins exist before
        // the users script that follows it.
        r = runAs(QStringLiteral("SYSDBA"), FirebirdRoot::serverPassword(),
                  QStringLiteral(
                      "CREATE USER ANNA PASSWORD 'anna-pw'; CREATE USER BEN PASSWORD 'ben-pw'; COMMIT;\n") +
                      SchemaDb::testUsersScript());
        if (!r.err.isEmpty())
            s_error = QStringLiteral("users: ") + r.err;
    }

    static void TearDownTestSuite() { s_server.reset(); }

    // Valid only once s_server and s_dbPath are set, which is why the setup fills in the path
    // before creating the database.
    static QString remoteName() { return s_server->remoteName(s_dbPath); }

    // Heading lines are switched off so that the output holds values only and can be compared with
    // the expected rows.
    static IsqlResult runAs(const QString &user, const QString &password, const QString &sql,
                            const QStringList &extraArgs = {})
    {
        return s_server->root().run(QStringList{QStringLiteral("-q"), QStringLiteral("-user"), user,
                                                QStringLiteral("-password"), password, remoteName()} +
                                        extraArgs,
                                    QStringLiteral("SET HEADING OFF;\n") + sql + QLatin1Char('\n'));
    }

protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no step runs on a
    // half-built database.
    void SetUp() override { ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString(); }

private:
    static inline std::unique_ptr<FirebirdServer> s_server;
    static inline QString s_dbPath;
    // Empty means that the whole suite setup succeeded.
    static inline QString s_error;
};

} // namespace

TEST_F(ServerDb, ItemRightsHoldForAuthenticatedLogins)
{
    struct Step
    {
        const char *user;
        const char *password;
        const char *sql;
        QStringList rows;
        // Left empty, the step must succeed; otherwise it is a part of the message that isql must
        // report.
        const char *error = "";
    };
    // The order matters: BEN commits note 2 with ReadAccess 0 and counts 1 row, then ANNA counts 0
    // for the same note. The first step names neither idCreator nor idEditor in its insert, so the
    // "2|2" it reads back was filled in by the database.
    const std::vector<Step> steps = {
        {"ANNA",
         "anna-pw",
         "insert into ContactEditView (idContact, idAccount, ReadAccess, WriteAccess, Subject) "
         "values (1, 1, -1, 2, 'a'); commit; select idCreator||'|'||idEditor from ContactEditView where "
         "idContact=1;",
         {"2|2"}},
        {"BEN",
         "ben-pw",
         "update ContactEditView set Subject='b', LastChanged=current_timestamp where idContact=1;",
         {},
         "No rights to perform operation"},
        {"BEN", "ben-pw", "update Contacts set Subject='b' where idContact=1;", {}, "no permission for"},
        {"BEN", "ben-pw", "update DBParams set CryptoAlg=0;", {}, "no permission for"},
        {"BEN",
         "ben-pw",
         "insert into NoteEditView (idNote, ReadAccess, WriteAccess, Title, idNoteTree) values (2, 0, 0, "
         "'p', 1);"
         "commit; select count(*) from NoteEditView where idNote=2;",
         {"1"}},
        {"ANNA",
         "anna-pw",
         "select count(*) from NoteEditView where idNote=2; select count(*) from ParamView;",
         {"0", "0"}},
        {"ANNA",
         "anna-pw",
         "select iif(RemoteAddr starting '127.0.0.1/', 'loopback', RemoteAddr)||'|'||iif(RemotePID is null, "
         "'no pid', "
         "'pid') from Connections "
         "where idConnection=current_connection;",
         {"loopback|pid"}},
        {"ANNA", "wrong", "select 1 from rdb$database;", {}, "Your user name and password are not defined"},
    };
    int n = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(QStringLiteral("step %1 as %2").arg(++n).arg(QLatin1String(step.user)).toStdString());
        const IsqlResult r = runAs(QString::fromLatin1(step.user), QString::fromLatin1(step.password),
                                   QString::fromUtf8(step.sql));
        if (*step.error)
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(step.error))) << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        // Compared for failing steps too: their rows are empty, so a refused statement must also
        // print no data.
        EXPECT_EQ(outputRows(r.out).join(QLatin1Char('\n')).toStdString(),
                  step.rows.join(QLatin1Char('\n')).toStdString());
    }
}
