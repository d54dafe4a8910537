/*
 * Tests the connection object from building its parameter buffer to attaching, failing, idling and
 * closing. The first groups call GenerateDPB and the code page functions with no connection.
 * DatabaseTest then attaches to one file shared by its suite, runs statements through
 * TIBTransaction with ExecImmediate and reads facts through TIBDatabaseInfo, and Raised catches
 * the expected exception so its text and codes can be compared. Errors found by the client code
 * arrive as EIBClientError, those from the engine as EIBInterBaseError. The last test creates a
 * file of its own.
 */
#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_database_info.h"
#include "db/engine/ib_transaction.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

using namespace enginetest;

// The buffer starts with version byte 1, and each item is a tag, a length and the value. Numbers
// are stored low byte first: 20000 = 32 + 78 * 256 gives 22, 4, 32, 78, 0, 0. User_Name and
// isc_dpb_num_buffers show that letter case and the isc_dpb_ prefix make no difference. For sweep
// and activate_shadow the text after the equals sign is not used: "anything" gives 2 and "5" gives
// 0.
TEST(DatabaseParameterBuffer, BuildsItemsByTheirLayout)
{
    struct Case
    {
        QStringList params;
        QByteArray dpb;
    } cases[] = {
        {{"User_Name=SYSDBA", "Password=k"}, Bytes({1, 28, 6}) + "SYSDBA" + Bytes({29, 1}) + "k"},
        {{"isc_dpb_num_buffers=90"}, Bytes({1, 5, 1, 90})},
        {{"sweep_interval=20000"}, Bytes({1, 22, 4, 32, 78, 0, 0})},
        {{"sweep=anything", "activate_shadow=5"}, Bytes({1, 10, 1, 2, 21, 1, 0})},
        {{"sql_dialect=3"}, Bytes({1, 63, 1, 3})},
        // Blank lines, lines without "=" and lines that begin with "=" are skipped.
        {{"", "no equals sign", "=value", "user_name=A"}, Bytes({1, 28, 1}) + "A"},
    };
    for (const Case &c : cases) {
        QString charset = "NONE";
        int codePage = 0;
        EXPECT_EQ(TIBDatabase::GenerateDPB(c.params, charset, codePage), c.dpb)
            << c.params.join('|').toStdString();
        EXPECT_EQ(charset, "NONE");
    }
}

TEST(DatabaseParameterBuffer, RejectsUnsupportedAndUnknownNames)
{
    QString charset;
    int codePage = 0;
    // A name that is known but not accepted is reported in its full isc_dpb_ form; an unknown one
    // is repeated as it was written.
    const EIBClientError unsupported =
        Raised<EIBClientError>([&] { TIBDatabase::GenerateDPB({"page_size=4096"}, charset, codePage); });
    EXPECT_EQ(unsupported.SQLCode(), ClientError::DPBConstantNotSupported);
    EXPECT_EQ(unsupported.message(), "DPB Constant (isc_dpb_page_size) is unsupported");
    const EIBClientError unknown =
        Raised<EIBClientError>([&] { TIBDatabase::GenerateDPB({"Foo=1"}, charset, codePage); });
    EXPECT_EQ(unknown.SQLCode(), ClientError::DPBConstantUnknown);
    EXPECT_EQ(unknown.message(), "DPB Constant (Foo) is unknown");
}

TEST(DatabaseParameterBuffer, CharacterSetSetsTheCodePage)
{
    struct Case
    {
        QString value;
        int codePage;
    } cases[] = {{"WIN1251", 1251}, {"UTF8", 65001}, {"NONE", 0}, {"win1251", EngineCodePage}};
    // The set name goes into the buffer as it was given, with its length: WIN1251 gives 48, 7 and
    // its seven characters. The code page lookup does depend on letter case, so win1251 ends up
    // with the engine's code page instead of 1251.
    for (const Case &c : cases) {
        QString charset = "NONE";
        int codePage = -1;
        const QByteArray dpb = TIBDatabase::GenerateDPB({"lc_ctype=" + c.value}, charset, codePage);
        EXPECT_EQ(dpb, Bytes({1, 48, static_cast<int>(c.value.size())}) + c.value.toLatin1());
        EXPECT_EQ(charset, c.value);
        EXPECT_EQ(codePage, c.codePage) << c.value.toStdString();
    }
}

TEST(CodePages, ConvertTextsOfOtherCharacterSets)
{
    const QString text = QString::fromUtf8("\u0416\u0438\u0437\u043d\u044c");
    EXPECT_EQ(EncodeWithCodePage(text, 1251), QByteArray("\xc6\xe8\xe7\xed\xfc"));
    EXPECT_EQ(DecodeWithCodePage("\xc6\xe8\xe7\xed\xfc", 1251), text);
    // Code page 0 falls back to UTF-8, where these five letters take ten bytes instead of five.
    EXPECT_EQ(EncodeWithCodePage(text, 0), text.toUtf8());
}

// The suite shares one file, so committed rows stay for the tests that follow. Keys 500, 600 and
// 700 are committed, while key 1 is rolled back. A new test that commits rows needs keys of its
// own.
class DatabaseTest : public EngineTest
{
protected:
    static void SetUpTestSuite()
    {
        CreateFile("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
    }
    static void TearDownTestSuite() { DropFile(); }
};

TEST_F(DatabaseTest, AttachesReadsInformationAndDetaches)
{
    auto db = Attach(File().Path());
    EXPECT_TRUE(db->Connected());
    EXPECT_EQ(db->DBSQLDialect(), 3);
    EXPECT_EQ(db->CharacterSet(), QString(EngineCharacterSet));
    EXPECT_FALSE(db->IsReadOnly());

    TIBDatabaseInfo info;
    info.SetDatabase(db.get());
    EXPECT_EQ(info.PageSize(), 8192);
    EXPECT_EQ(info.ODSMajorVersion(), 12);
    EXPECT_DOUBLE_EQ(info.FullODS(), 12.0);
    EXPECT_EQ(info.DBSQLDialect(), 3);
    EXPECT_EQ(info.ReadOnly(), 0);
    EXPECT_EQ(QString::fromUtf8(info.DBFileName()), File().Path());
    EXPECT_TRUE(info.Version().contains("Firebird")) << info.Version().constData();
    EXPECT_EQ(info.UserNames(), QStringList{"SYSDBA"});
    // The private engine's own page cache per connection, not the mode's default of 256 pages.
    EXPECT_EQ(info.NumBuffers(), 2048);

    db->Close();
    EXPECT_FALSE(db->Connected());
    // Closing clears the handle, but info still points to the connection object, so the query
    // below reaches the engine with a zero handle.
    EXPECT_EQ(*db->Handle(), 0u);
    // Asking a detached connection is the engine's own error.
    const EIBInterBaseError closed = Raised<EIBInterBaseError>([&] { info.PageSize(); });
    EXPECT_TRUE(closed.message().contains("invalid database handle")) << closed.what();
}

TEST_F(DatabaseTest, TwoConnectionsShareTheFile)
{
    auto first = Attach(File().Path());
    auto second = Attach(File().Path());
    TIBTransaction one, two;
    one.SetDefaultDatabase(first.get());
    two.SetDefaultDatabase(second.get());
    one.StartTransaction();
    ExecImmediate(one, "INSERT INTO T (ID) VALUES (500)");
    one.Commit();
    // The second transaction starts after the first has committed, so its insert meets a finished
    // row and fails on the key, with no lock conflict between the two.
    two.StartTransaction();
    EXPECT_EQ(
        Raised<EIBInterBaseError>([&] { ExecImmediate(two, "INSERT INTO T (ID) VALUES (500)"); }).SQLCode(),
        -803);
    two.Rollback();

    // The engine lists the users of the asking attachment's engine instance; the same list object
    // is refilled by every read.
    TIBDatabaseInfo info;
    info.SetDatabase(first.get());
    const QStringList &names = info.UserNames();
    EXPECT_TRUE(names.contains("SYSDBA"));
    EXPECT_EQ(&info.UserNames(), &names);
}

TEST_F(DatabaseTest, SecondProcessAttachesTheSameFile)
{
    auto db = Attach(File().Path());
    TIBTransaction tr;
    tr.SetDefaultDatabase(db.get());

    tr.StartTransaction();
    ExecImmediate(tr, "INSERT INTO T (ID, NAME) VALUES (600, 'test')");
    // The row has to be committed before the probe starts; an open insert of key 600 would not
    // give the probe a plain key violation.
    tr.Commit();

    // The probe attaches while this process holds its connection, sees the committed row (its
    // insert of the same key fails) and inserts a row of its own.
    QProcess probe;
    probe.start(QCoreApplication::applicationDirPath() + "/qrvl_engine_probe",
                {EngineRoot() + "-probe", File().Path(), "INSERT INTO T (ID, NAME) VALUES (600, 'probe')",
                 "INSERT INTO T (ID, NAME) VALUES (700, 'probe')"});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
    EXPECT_EQ(probe.readAllStandardOutput().trimmed(), "first: -803\nsecond: ok");

    // Its committed row is there: inserting the same key again violates the primary key.
    tr.StartTransaction();
    const EIBInterBaseError e =
        Raised<EIBInterBaseError>([&] { ExecImmediate(tr, "INSERT INTO T (ID) VALUES (700)"); });
    EXPECT_EQ(e.SQLCode(), -803);
    tr.Rollback();
}

TEST_F(DatabaseTest, FailingStatementCarriesTheEngineTextAndCodes)
{
    auto db = Attach(File().Path());
    TIBTransaction tr;
    tr.SetDefaultDatabase(db.get());
    tr.StartTransaction();
    ExecImmediate(tr, "INSERT INTO T (ID, NAME) VALUES (1, 'one')");
    const EIBInterBaseError e =
        Raised<EIBInterBaseError>([&] { ExecImmediate(tr, "INSERT INTO T (ID, NAME) VALUES (1, 'again')"); });
    EXPECT_EQ(e.SQLCode(), -803);
    EXPECT_EQ(e.IBErrorCode(), 335544665);
    EXPECT_TRUE(e.message().startsWith("violation of PRIMARY or UNIQUE KEY constraint")) << e.what();
    EXPECT_TRUE(e.message().contains("\r\n")) << "engine lines are joined by CR LF: " << e.what();
    EXPECT_FALSE(e.message().contains("-803")) << "the SQL code travels only in SQLCode";
    EXPECT_FALSE(e.message().endsWith('.'));
    // A failed statement leaves the transaction active, so it has to be ended before tr can start
    // again below.
    tr.Rollback();

    const EIBInterBaseError syntax = Raised<EIBInterBaseError>([&] {
        tr.StartTransaction();
        ExecImmediate(tr, "SELEC nothing");
    });
    EXPECT_EQ(syntax.SQLCode(), -104);
    EXPECT_TRUE(syntax.message().contains("Token unknown")) << syntax.what();
    tr.Rollback();
}

TEST_F(DatabaseTest, AttachFailuresRaiseTheEngineError)
{
    TIBDatabase db;
    // With the login step off, neither open of this object can be refused for want of a handler.
    db.LoginPrompt = false;
    const EIBClientError noName = Raised<EIBClientError>([&] { db.Open(); });
    EXPECT_EQ(noName.message(), "Database name is missing");

    db.SetDatabaseName(File().Folder() + "/missing.qrvl");
    const EIBInterBaseError missing = Raised<EIBInterBaseError>([&] { db.Open(); });
    EXPECT_TRUE(missing.message().contains("missing.qrvl")) << missing.what();
    EXPECT_NE(missing.IBErrorCode(), 0);
    EXPECT_FALSE(db.Connected());

    // With LoginPrompt on and no handler, the login is refused before the engine is asked.
    TIBDatabase prompted;
    prompted.SetDatabaseName(File().Path());
    const EIBClientError refused = Raised<EIBClientError>([&] { prompted.Open(); });
    EXPECT_EQ(refused.message(), "Operation cancelled at user's request");
    // The handler replaces the parameter lines and returns true to let the attach go on.
    prompted.OnLogin = [](TIBDatabase *, QStringList &params) {
        params = QStringList{"user_name=SYSDBA", "password=secret"};
        return true;
    };
    prompted.Open();
    EXPECT_TRUE(prompted.Connected());
    // The password was taken out of the parameter lines.
    EXPECT_EQ(prompted.Params(), QStringList{"user_name=SYSDBA"});
}

TEST_F(DatabaseTest, ChangesThatNeedADetachedConnectionAreRefused)
{
    auto db = Attach(File().Path());
    const QStringList before = db->Params();
    const EIBClientError params = Raised<EIBClientError>([&] { db->SetParams({"user_name=OTHER"}); });
    EXPECT_EQ(params.message(), "Cannot perform operation -- DB is currently open");
    EXPECT_EQ(db->Params(), before);
    EXPECT_EQ(Raised<EIBClientError>([&] { db->SetDatabaseName("x"); }).SQLCode(), ClientError::DatabaseOpen);
    // This call and the idle timer one are refused for their values, 0 and -1, not for the open
    // connection.
    EXPECT_EQ(Raised<EIBClientError>([&] { db->SetSQLDialect(0); }).message(), "SQL Dialect Invalid");
    EXPECT_EQ(Raised<EIBClientError>([&] { db->SetIdleTimer(-1); }).SQLCode(), ClientError::TimeoutNegative);
    EXPECT_EQ(Raised<EIBClientError>([&] { db->CreateDatabase(); }).SQLCode(), ClientError::DatabaseOpen);
}

TEST_F(DatabaseTest, IdleTimerClosesAnUnusedConnection)
{
    auto db = Attach(File().Path());
    int idle = 0;
    db->OnIdleTimer = [&] { ++idle; };
    db->SetIdleTimer(30);
    QElapsedTimer clock;
    clock.start();
    // Qt timers fire while events are processed, so the loop has to pump them; the 15 second limit
    // ends the wait if the connection stays open.
    while (db->Connected() && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(db->Connected());
    // The handler ran once over two ticks. Two ticks of 30 ms make about 60 ms, and the lower
    // bound of 50 leaves room for a timer that fires a little early.
    EXPECT_EQ(idle, 1);
    // It took two ticks: the first only marks the connection idle.
    EXPECT_GE(clock.elapsed(), 50);
}

TEST(CreateDatabase, CreatesAFileThatAttachesAgain)
{
    QTemporaryDir dir;
    // The apostrophe checks that a name containing the quote character of the creation clauses
    // still works.
    const QString path = dir.path() + "/it's new.qrvl";
    TIBDatabase db;
    db.LoginPrompt = false;
    db.SetDatabaseName(path);
    // CreateDatabase takes SQL clauses here, not the name=value lines used for attaching.
    db.SetParams({"USER 'SYSDBA'", "PAGE_SIZE 16384"});
    db.CreateDatabase();
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(db.DBSQLDialect(), 3);
    // The creating attachment already talks UTF-8: the engine transliterates a Cyrillic text into
    // a single-byte column (it would reject the bytes as text of no character set).
    EXPECT_EQ(db.CharacterSet(), QString(EngineCharacterSet));
    TIBTransaction tr;
    tr.SetDefaultDatabase(&db);
    tr.StartTransaction();
    ExecImmediate(tr, "CREATE TABLE T (S VARCHAR(5) CHARACTER SET WIN1251)");
    // The table has to be committed before a statement can insert into it.
    tr.Commit();
    tr.StartTransaction();
    ExecImmediate(tr, QString::fromUtf8("INSERT INTO T VALUES ('\u0416\u0438\u0437\u043d\u044c')"));
    tr.Commit();
    db.Close();
    EXPECT_TRUE(QFile::exists(path));

    auto again = Attach(path);
    TIBDatabaseInfo info;
    info.SetDatabase(again.get());
    // Read through a new attachment, the size comes from the file itself and shows that the
    // PAGE_SIZE clause was applied; the suite's file above has 8192.
    EXPECT_EQ(info.PageSize(), 16384);
}
