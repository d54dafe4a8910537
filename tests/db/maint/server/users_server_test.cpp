/*
 * Checks on a running Firebird server that rights given by Grant let a login see and change the
 * contacts its mask bits allow, that an awkward user name stays one name, and that backup, restore
 * and validation work through the server. One server and one database serve the whole suite. Run
 * opens a fresh login per call and commits, so what one call writes is there for the next call and
 * the next test. Contact ids therefore must not clash, and the mask test expects no further
 * readable contact above id 10.
 */
#include "app/core/exception.h"
#include "app/start/settings.h"
#include "db/db_backup.h"
#include "db/db_users.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_error.h"
#include "db/engine/ib_services.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"
#include "db/schema/schema_script.h"
#include "tests/db/engine/engine_test_support.h"
#include "tests/common/shared_server_database.h"
#include "tests/db/schema/firebird_server.h"

#include <gtest/gtest.h>

#include <memory>

using namespace schematest;

namespace {

// The engine's server on a free port of 127.0.0.1 with a database made from the schema script,
// and the logins DORA and EVE known to the server but given rights only by the code under test.
class ServerUsers : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        // A failed start is only stored here; SetUp then fails each test with its text before the
        // body runs.
        s_shared = std::make_unique<qrvltest::SharedServerDatabase>();
        s_error = s_shared->error();
    }

    static void TearDownTestSuite() { s_shared.reset(); }

    static QString serverName() { return s_shared->serverName(); }
    static QString remoteName() { return s_shared->remoteName(); }

protected:
    void SetUp() override { ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString(); }

    static std::unique_ptr<TIBDatabase> Login(const QString &user, const QString &password)
    {
        return s_shared->login(user, password);
    }
    // Runs statements in one transaction of a fresh login and returns the first column of the
    // last one's rows.
    static QStringList Run(const QString &user, const QString &password, const QStringList &statements)
    {
        // Declared before the transaction, so that on an exception the transaction object is
        // destroyed while its database still exists.
        auto db = Login(user, password);
        TIBTransaction tr;
        tr.SetDefaultDatabase(db.get());
        tr.StartTransaction();
        QStringList rows;
        for (const QString &sql : statements) {
            TSQL q;
            q.SetDatabase(db.get());
            q.SetTransaction(&tr);
            q.SetSQLText(sql);
            rows.clear();
            for (q.ExecQuery(); !q.Eof(); q.Next())
                rows << q.Fields(0).AsString();
        }
        tr.Commit();
        return rows;
    }
    static QStringList Admin(const QStringList &statements)
    {
        return Run("SYSDBA", FirebirdRoot::serverPassword(), statements);
    }
    // Gives the engine's message for a refused statement, or "(done)" when it went through, and
    // then its change is committed. Exceptions other than EIBError pass on and fail the test.
    static QString RefusalOf(const QString &user, const QString &password, const QString &sql)
    {
        try {
            Run(user, password, {sql});
        } catch (const EIBError &e) {
            return e.message();
        }
        return "(done)";
    }

    static inline std::unique_ptr<qrvltest::SharedServerDatabase> s_shared;
    static inline QString s_error;
};

} // namespace

TEST_F(ServerUsers, GrantedUserSeesAndWritesOnlyWhatItsMaskAllows)
{
    // DORA's bit is 16 and EVE's is 32. Contact 11 has -1, which is all bits; contact 14 can be
    // read by both (48 = 16 + 32) but written with DORA's bit only.
    Admin({"insert into Users (idUser, Name, UserMask, ReadAccessMask, WriteAccessMask, FullAccess, "
           "UserActive) "
           "values (2, 'DORA', 16, 16, 16, 0, 1)",
           "insert into Users (idUser, Name, UserMask, ReadAccessMask, WriteAccessMask, FullAccess, "
           "UserActive) "
           "values (3, 'EVE', 32, 32, 32, 0, 1)",
           "insert into Contacts (idContact, idAccount, ReadAccess, WriteAccess, Subject) values (11, 1, -1, "
           "-1, 'all')",
           "insert into Contacts (idContact, idAccount, ReadAccess, WriteAccess, Subject) values (12, 1, 16, "
           "0, 'dora reads')",
           "insert into Contacts (idContact, idAccount, ReadAccess, WriteAccess, Subject) values (13, 1, 32, "
           "32, 'eve')",
           "insert into Contacts (idContact, idAccount, ReadAccess, WriteAccess, Subject) values (14, 1, 48, "
           "16, 'both')"});
    {
        // The grants must be committed before the logins below, since other attachments do not see
        // them until then.
        auto db = Login("SYSDBA", FirebirdRoot::serverPassword());
        TIBTransaction tr;
        tr.SetDefaultDatabase(db.get());
        tr.StartTransaction();
        Grant(*db, tr, "DORA", false, false, false);
        Grant(*db, tr, "EVE", true, false, false);
        tr.Commit();
    }
    const QString dora = "dora-pw";
    // Bit 16 is in -1, 16 and 48 but not in 32, so contact 13 is missing here; for EVE's bit 32 it
    // is contact 12.
    EXPECT_EQ(
        Run("DORA", dora, {"select idContact from ContactEditView where idContact>10 order by idContact"}),
        (QStringList{"11", "12", "14"}));
    EXPECT_EQ(
        Run("EVE", "eve-pw", {"select idContact from ContactEditView where idContact>10 order by idContact"}),
        (QStringList{"11", "13", "14"}));

    // Writing: allowed where the write mask holds DORA's bit, refused elsewhere.
    EXPECT_EQ(RefusalOf("DORA", dora, "update ContactEditView set Subject='d' where idContact=14"), "(done)");
    // Contact 12 is visible to DORA but has write mask 0. The update must raise an error; quietly
    // changing no rows would return "(done)".
    EXPECT_NE(RefusalOf("DORA", dora, "update ContactEditView set Subject='d' where idContact=12"), "(done)");
    EXPECT_EQ(Admin({"select Subject from Contacts where idContact=12"}), QStringList{"dora reads"});
    // No table right at all: the base table and categories without the edit right.
    EXPECT_TRUE(RefusalOf("DORA", dora, "select count(*) from Contacts").contains("no permission"));
    EXPECT_TRUE(RefusalOf("DORA", dora, "insert into Categories (idCategory, Name) values (900, 'x')")
                    .contains("no permission"));
    // EVE may insert because the first flag of her Grant call was true; DORA's was false.
    EXPECT_EQ(RefusalOf("EVE", "eve-pw", "insert into Categories (idCategory, Name) values (901, 'x')"),
              "(done)");
}

TEST_F(ServerUsers, QuotedNameCannotWidenAGrant)
{
    // A user name that would read as "DORA TO PUBLIC" if pasted bare.
    {
        // The quote inside the name ends a quoted identifier early unless it is doubled, and the
        // two dashes start a comment. All flags are on, so a grant that went astray would include
        // more than select.
        auto db = Login("SYSDBA", FirebirdRoot::serverPassword());
        TIBTransaction tr;
        tr.SetDefaultDatabase(db.get());
        tr.StartTransaction();
        Grant(*db, tr, "X\" TO PUBLIC --", true, true, true);
        tr.Commit();
    }
    // S is the select privilege and is left out of the count; an insert, update or delete right
    // held by PUBLIC would make it nonzero.
    EXPECT_EQ(Admin({"select count(*) from RDB$USER_PRIVILEGES where RDB$USER='PUBLIC' and "
                     "RDB$RELATION_NAME in ('CATEGORIES','CONTACTEDITVIEW') and RDB$PRIVILEGE<>'S'"}),
              QStringList{"0"});
    // The whole odd string must be stored as one user. Firebird keeps one row per privilege, and
    // five rows match ALL on a table: select, insert, update, delete and references.
    EXPECT_EQ(Admin({"select count(*) from RDB$USER_PRIVILEGES where RDB$USER='X\" TO PUBLIC --' and "
                     "RDB$RELATION_NAME='CATEGORIES'"}),
              QStringList{"5"});
}

TEST_F(ServerUsers, BackupAndRestoreThroughTheServer)
{
    // Cleared first because the flag is checked after the backup, and an earlier failure would
    // otherwise show up there.
    Settings::Backup.Error = false;
    Settings::Sync.FullLogs = false;
    Admin({"insert into Contacts (idContact, idAccount, ReadAccess, WriteAccess, Subject) values (21, 1, -1, "
           "-1, 'kept')"});
    const QStringList login = {"user_name=SYSDBA", "password=" + FirebirdRoot::serverPassword()};
    // The service target takes server and file path apart, while the attachment below needs them
    // joined as server:path.
    const TServiceTarget target{serverName(), s_shared->path(), login};
    const QString backup = s_shared->server().root().tempPath() + "/server.fbk";
    EXPECT_GT(RunBackup(target, backup, 0, {}), 0);
    EXPECT_FALSE(Settings::Backup.Error);
    const QString restored = s_shared->server().root().tempPath() + "/restored.qrvl";
    ASSERT_TRUE(RunRestore(backup, serverName(), restored, login, {}));
    auto db = std::make_unique<TIBDatabase>();
    db->LoginPrompt = false;
    db->SetDatabaseName(serverName() + ':' + restored);
    db->SetParams(login);
    db->Open();
    TIBTransaction tr;
    tr.SetDefaultDatabase(db.get());
    tr.StartTransaction();
    TSQL q;
    q.SetDatabase(db.get());
    q.SetTransaction(&tr);
    q.SetSQLText("select Subject from Contacts where idContact=21");
    q.ExecQuery();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0).AsString(), "kept");
    q.Close();
    tr.Commit();
    // Validation wants the file to itself.
    db->Close();

    EXPECT_TRUE(Validate({serverName(), restored, login}, ValidateDB | ValidateFull, {}));
    // A wrong password must come back as false; an exception would fail the test.
    EXPECT_FALSE(Validate({serverName(), restored, {"user_name=SYSDBA", "password=wrong"}}, ValidateDB, {}));
}
