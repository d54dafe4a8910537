#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "db/column_cipher.h"
#include "db/data_module.h"
#include "db/database.h"
#include "db/db_backup.h"
#include "db/db_maint_hooks.h"
#include "db/engine/ib_events.h"
#include "db/engine/ib_services.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "db/sql_log.h"
#include "tests/db/db_test_support.h"
#include "tests/db/engine/engine_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <thread>

using namespace dbtest;

namespace {

// One database made from the schema script for the whole program; each test opens its own copy.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareQuietOpen();
        DatabaseHooks.ShowMessage = [this](const QString &Text, const QString &, int) {
            messages.append(Text);
            return int(omaOK);
        };
        file = m_dir.path() + QStringLiteral("/copy.qrvl");
        ASSERT_TRUE(QFile::copy(NewDatabaseTemplate(), file));
    }
    void TearDown() override { DatabaseHooks = {}; }

    // Gives the database a data password the way a password change leaves it: the digest and the
    // algorithm stored, no text column written yet.
    void setDataPassword(const QString &Password, int CryptoAlg)
    {
        TDatabase db;
        ASSERT_TRUE(db.Open(file, QString()));
        db.StartTransaction(1);
        TSQL *s =
            db.PrepareWriteSQL(1, QStringLiteral("update DBParams set PasswordHash=:P0, CryptoAlg=:P1"));
        s->Params()[0].SetAsInt64(PasswordHash(Password));
        s->Params()[1].SetAsInteger(CryptoAlg);
        s->ExecQuery();
        db.CommitTransaction(1);
    }

    void insertTag(TDB &Db, const QString &Tag)
    {
        Db.StartTransaction(1);
        TSQL *s = Db.PrepareWriteSQL(1, QStringLiteral("insert into TagColors (Tag,Color) values (:P0,:P1)"));
        s->Params()[0].SetAsString(Tag);
        s->Params()[1].SetAsInteger(255);
        s->ExecQuery();
        Db.CommitTransaction(1);
    }

    QTemporaryDir m_dir;
    QString file;
    QStringList messages;
};

TEST_F(DatabaseTest, NewDatabaseHasItsInitialRowsAndNoDataPassword)
{
    TDB db;
    db.SetDBParams({QStringLiteral("user_name=SYSDBA")});
    db.Open(file);
    EXPECT_EQ(db.ReadFieldAsInteger(QStringLiteral("select DBVersion from DBParams")), 193);
    EXPECT_EQ(db.ReadFieldAsInteger(QStringLiteral("select DBSubVersion from DBParams")), 6);
    EXPECT_GE(db.idDB(), 1);
    EXPECT_EQ(db.ReadFieldAsInteger(QStringLiteral("select count(*) from NoteIcons")), 73);
    EXPECT_EQ(db.ReadFieldAsInteger(QStringLiteral("select min(idNoteIcon) from NoteIcons")), 0);
    EXPECT_EQ(db.ReadFieldAsInteger(QStringLiteral("select max(idNoteIcon) from NoteIcons")), 72);
    EXPECT_EQ(db.ReadFieldAsInt64(QStringLiteral("select coalesce(PasswordHash,0) from DBParams")), 0);
    // The long message keys fit an index only with 4096-byte pages and one byte per character.
    EXPECT_EQ(db.ReadFieldAsInteger(QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")), 4096);
    EXPECT_EQ(db.ReadFieldAsString(
                  QStringLiteral("select coalesce(trim(RDB$CHARACTER_SET_NAME),'NONE') from RDB$DATABASE")),
              QStringLiteral("NONE"));
    EXPECT_EQ(
        db.ReadFieldAsInteger(QStringLiteral(
            "select count(*) from RDB$INDICES where RDB$INDEX_NAME in ('MESSAGES_IDX3','MESSAGES_IDX4') "
            "and coalesce(RDB$INDEX_INACTIVE,0)=0")),
        2);
}

TEST_F(DatabaseTest, OpenLoadsRightsAndRecordsTheProgramVersionOnce)
{
    CurrentFullAccess = false;
    CategoriesReadOnly = true;
    {
        TDatabase db;
        ASSERT_TRUE(db.Open(file, QStringLiteral("ignored without a stored digest")));
        EXPECT_TRUE(db.Connected());
        EXPECT_TRUE(db.Password().isEmpty());
        EXPECT_TRUE(CurrentFullAccess);
        EXPECT_FALSE(CategoriesReadOnly);
        EXPECT_EQ(CurrentWriteAccessMask, 1);
        EXPECT_EQ(db.UserID(), 1);
    }
    TDatabase db;
    ASSERT_TRUE(db.Open(file, QString()));
    EXPECT_EQ(db.ReadFieldAsString(QStringLiteral("select DBVersions from DBParams /*$NoCr*/")),
              QStringLiteral("12.1.0"));
    EXPECT_EQ(db.ReadFieldAsInteger(QStringLiteral("select count(*) from ParamView")), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// With a data password, text columns hold enciphered bytes on disk (as an outside tool sees them),
// come back plain through the connection and through a worker's clone.
TEST_F(DatabaseTest, DataPasswordEnciphersTextColumnsOnDisk)
{
    setDataPassword(QStringLiteral("Geheim!"), craTwofish_256);
    TDatabase db;
    ASSERT_TRUE(db.Open(file, QStringLiteral("Geheim!")));
    EXPECT_FALSE(db.Password().isEmpty());
    const QString tag = QStringLiteral("PlainTagText");
    insertTag(db, tag);
    EXPECT_EQ(db.ReadFieldAsString(QStringLiteral("select Tag from TagColors where Color=255")), tag);

    QString cloneRead;
    std::thread worker([&] {
        auto clone = CloneDBConnection(db);
        cloneRead = clone->ReadFieldAsString(QStringLiteral("select Tag from TagColors where Color=255"));
    });
    worker.join();
    EXPECT_EQ(cloneRead, tag);

    const QString raw = RunIsql(file, QStringLiteral("select 'LENGTH=' || octet_length(Tag) from TagColors;\n"
                                                     "select Tag from TagColors;\n"));
    EXPECT_TRUE(raw.contains(QStringLiteral("LENGTH=12"))) << raw.toStdString();
    // Neither the data password nor its digest reaches the SQL log.
    const QString log = GetRecentSQLLog();
    EXPECT_FALSE(log.contains(QStringLiteral("Geheim!")));
    EXPECT_FALSE(log.contains(QString::number(PasswordHash(QStringLiteral("Geheim!")))));
    EXPECT_TRUE(log.contains(QStringLiteral("insert into TagColors")));
    EXPECT_FALSE(raw.contains(tag)) << raw.toStdString();
}

TEST_F(DatabaseTest, WrongDataPasswordIsRefused)
{
    setDataPassword(QStringLiteral("right"), craRijndael_128);
    {
        // No password dialog: opening is cancelled.
        DatabaseHooks.ShowMessage = nullptr;
        TDatabase db;
        EXPECT_FALSE(db.Open(file, QStringLiteral("wrong")));
        EXPECT_FALSE(db.Connected());
    }
    int asked = 0;
    DatabaseHooks.ShowMessage = [this](const QString &Text, const QString &, int) {
        messages.append(Text);
        return int(omaOK);
    };
    DatabaseHooks.AskPasswordSimple = [&](QString &Password, const QString &Caption) {
        EXPECT_EQ(Caption, file);
        ++asked;
        Password = asked == 1 ? QStringLiteral("still wrong") : QString();
        return asked == 1;
    };
    TDatabase db;
    EXPECT_FALSE(db.Open(file, QStringLiteral("wrong")));
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(messages.size(), 1); // the wrong password was reported once, then the user cancelled

    DatabaseHooks.AskPasswordSimple = [](QString &Password, const QString &) {
        Password = QStringLiteral("right");
        return true;
    };
    EXPECT_TRUE(db.Open(file, QStringLiteral("wrong")));
    EXPECT_EQ(db.Password(), QByteArray("right"));
}

TEST_F(DatabaseTest, NewerOrInactiveDatabasesAreNotOpened)
{
    struct Case
    {
        const char *change;
    } cases[] = {{"update DBParams set DBVersion=194"}, {"update Users set UserActive=0"}};
    for (const Case &c : cases) {
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(NewDatabaseTemplate(), file));
        {
            TDB plain;
            plain.SetDBParams({QStringLiteral("user_name=SYSDBA")});
            plain.Open(file);
            plain.ExecWriteSQL(1, QString::fromLatin1(c.change), false);
        }
        messages.clear();
        TDatabase db;
        EXPECT_FALSE(db.Open(file, QString())) << c.change;
        EXPECT_FALSE(db.Connected()) << c.change;
        EXPECT_EQ(messages.size(), 1) << c.change;
    }
}

// Event alerts stay registered when the connection detaches and attaches again.
TEST_F(DatabaseTest, EventAlertsSurviveReattachment)
{
    TDatabase db;
    ASSERT_TRUE(db.Open(file, QString()));
    QStringList alerts;
    db.Events().OnEventAlert = [&](TIBEvents *, const QString &Name, int, bool &) { alerts.append(Name); };
    db.Events().SetEvents({QStringLiteral("NOTE")});
    db.Events().SetRegistered(true);
    db.CloseDataBase();
    db.OpenDataBase();
    EXPECT_TRUE(db.Events().Registered());

    auto poster = CloneDBConnection(db);
    poster->ExecWriteSQL(1, QStringLiteral("execute block as begin post_event 'NOTE'; end"), false);
    QDeadlineTimer deadline(15000);
    while (alerts.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("NOTE")});
}

// A scheduled backup file is restored next to it and the restored file is opened in its place.
TEST_F(DatabaseTest, BackupFileIsRestoredBeforeItOpens)
{
    const QString backup = m_dir.path() + QStringLiteral("/x.backup_20240101_1200.qrvl");
    ASSERT_TRUE(QFile::rename(file, backup));
    QStringList targets;
    DatabaseHooks.RunRestore = [&](const QString &FileName, const QString &Target) {
        EXPECT_EQ(FileName, backup);
        targets.append(Target);
        return QFile::copy(FileName, Target);
    };
    for (int i = 0; i < 2; ++i) {
        QString name = backup;
        TDatabase db;
        ASSERT_TRUE(db.Open(name, QString()));
        EXPECT_EQ(name, targets.last());
        EXPECT_EQ(db.DatabaseName(), name);
    }
    EXPECT_EQ(targets, (QStringList{m_dir.path() + QStringLiteral("/x_restored.qrvl"),
                                    m_dir.path() + QStringLiteral("/x_restored-1.qrvl")}));

    DatabaseHooks.RunRestore = nullptr; // no restore: nothing is opened
    QString name = backup;
    TDatabase db;
    EXPECT_FALSE(db.Open(name, QString()));
    EXPECT_EQ(name, backup);
}

// After an unclean close the file is validated before use, but not while another connection has
// it open: that one (another instance of the program) is why the settings say "not closed", and a
// file in use cannot be validated.
TEST_F(DatabaseTest, UncleanCloseIsCheckedOnlyWhenNobodyElseHasTheFile)
{
    Settings::Files.FileClosed = false;
    int checks = 0;
    DatabaseHooks.CheckError = [&](TDatabase &) {
        ++checks;
        return true;
    };
    for (const bool otherAttached : {false, true}) {
        checks = 0;
        const std::unique_ptr<TDB> other = otherAttached ? OpenDB(file) : nullptr;
        TDatabase db;
        ASSERT_TRUE(db.Open(file, QString())) << otherAttached;
        ASSERT_TRUE(db.BackupServiceEnabled());
        EXPECT_EQ(db.OtherAttachmentCount(), otherAttached ? 1 : 0);
        EXPECT_EQ(checks, otherAttached ? 0 : 1) << otherAttached;
    }
}

// The program's check refuses a file another connection uses: no validation, no repair question,
// the file stays as it was.
TEST_F(DatabaseTest, CheckOfAFileInUseNeitherAsksNorRepairs)
{
    InstallDatabaseMaintenance();
    TDatabase db;
    ASSERT_TRUE(db.Open(file, QString()));
    const std::unique_ptr<TDB> other = OpenDB(file);
    const qint64 size = QFileInfo(file).size();
    EXPECT_FALSE(DatabaseHooks.CheckError(db));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(QFileInfo(file).size(), size);
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty());
}

// The repair of a damaged file is a question with Yes and No; only Yes repairs. An answer from a
// box that offered no choice (OK) leaves the file alone.
TEST_F(DatabaseTest, OnlyYesRepairsADamagedFile)
{
    InstallDatabaseMaintenance();
    const QString clean = m_dir.path() + QStringLiteral("/clean.qrvl");
    ASSERT_TRUE(QFile::copy(file, clean));
    for (const int answer : {int(omaOK), int(omaNo), int(omaYes)}) {
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(clean, file));
        TDatabase db;
        ASSERT_TRUE(db.Open(file, QString()));
        db.CloseDataBase();
        enginetest::DamageUserTablePage(file);
        db.OpenDataBase();
        QList<int> flags;
        DatabaseHooks.ShowMessage = [&](const QString &, const QString &, int Flags) {
            flags << Flags;
            return answer;
        };
        const bool usable = DatabaseHooks.CheckError(db);
        ASSERT_FALSE(flags.isEmpty()) << answer;
        EXPECT_EQ(flags.first(), int(omYesNo)) << answer;
        EXPECT_EQ(usable, answer == omaYes) << answer;
        // Yes keeps a copy of the damaged file and mends it; anything else touches nothing.
        const int copies = QDir(m_dir.path()).entryList({QStringLiteral("*.bak")}, QDir::Files).size();
        EXPECT_EQ(copies, answer == omaYes ? 1 : 0) << answer;
        db.CloseDataBase(); // the validation needs the file to itself
        EXPECT_EQ(Validate(ServiceTargetOf(db), CheckDB | IgnoreChecksum | ValidateDB | ValidateFull, {}),
                  answer == omaYes)
            << answer;
    }
}

TEST_F(DatabaseTest, CreatingOverAnExistingFileFails)
{
    TDatabase db;
    EXPECT_THROW(db.CreateDatabase(file), Exception);
}

// The fixed lists name objects of the schema: every statement they make runs on a new database.
TEST_F(DatabaseTest, FixedListsMatchTheSchema)
{
    TDB db;
    db.SetDBParams({QStringLiteral("user_name=SYSDBA")});
    db.Open(file);
    EXPECT_EQ(DM().DelUserScript.size(), 32);
    EXPECT_EQ(DM().ClearAccessScript.size(), 16);
    QStringList statements;
    for (const QString &grant : DM().GrantScript)
        statements << QStringLiteral("GRANT %1 TO SOMEUSER").arg(grant);
    for (const QString &head : DM().DelUserScript)
        statements << head + QStringLiteral("9999");
    for (const QString &line : DM().ClearAccessScript)
        statements << QString(line).replace(QStringLiteral("%d"), QStringLiteral("4"));
    for (const QString &trigger : DM().UpdateTrigers)
        statements << QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(trigger);
    for (const QString &statement : statements)
        EXPECT_NO_THROW(db.ExecSQLStrings(1, statement + ';', false, false)) << statement.toStdString();
}

TEST(DefaultDatabase, FirstStartCreatesAndOpensIt)
{
    QTemporaryDir data;
    const QString savedFolder = DatabaseFolder;
    DatabaseFolder = data.path() + QStringLiteral("/Database/");
    // Portable: the file is built in the temporary folder and moved into the database folder.
    PortableMode = true;
    QString name = DefaultDatabaseName();
    TDatabase db;
    EXPECT_TRUE(OpenOrCreateDatabase(db, name));
    EXPECT_TRUE(db.Connected());
    EXPECT_TRUE(QFile::exists(DatabaseFolder + QStringLiteral("Quorvantelix Mail.qrvl")));
    db.Close();
    EXPECT_TRUE(OpenOrCreateDatabase(db, name)); // the second start opens the same file
    EXPECT_EQ(db.DatabaseName(), name);
    PortableMode = false;
    DatabaseFolder = savedFolder;
}

} // namespace
