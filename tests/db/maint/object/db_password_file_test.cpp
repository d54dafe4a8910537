// The password change of a whole database file: afterwards the file's bytes hold nothing of the
// old form, and a failure or a cancel at any step leaves the file readable with the old password.

#include "db/db_password_file.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "db/column_cipher.h"
#include "db/db_connection.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_database_info.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "tests/common/file_bytes.h"
#include "tests/db/schema/schema_db.h"
#include "tests/items/english_texts.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using qrvltest::textsInFile;

namespace {

// Distinctive texts, each stored by one statement (":P0" UTF-8 text, ":P1" a blob holding it too).
struct Row
{
    const char *Insert;
    const char *Read;
    const char *Text;
};
// The tests use these rows by index: row 0 is the contact whose subject is edited later, and row 1
// is the one read through the connection after a change. Row 2 has letters outside ASCII, so the
// search and the reading also cover text of more than one byte per letter.
const Row Rows[] = {
    {"insert into Contacts (idContact,idAccount,ReadAccess,WriteAccess,Subject) values (71,1,-1,-1,:P0)",
     "select Subject from Contacts where idContact=71", "Kestrel contact 7781"},
    {"insert into Notes (idNote,idNoteTree,ReadAccess,WriteAccess,Title) values (72,1,-1,-1,:P0)",
     "select Title from Notes where idNote=72", "Plover note 7782"},
    {"insert into PassEntries (idPassEntry,ReadAccess,WriteAccess,Subject) values (73,-1,-1,:P0)",
     "select Subject from PassEntries where idPassEntry=73", "Grebe entry \u00e9t\u00e9 7783"},
    {"insert into Categories (idCategory,Name) values (74,:P0)",
     "select Name from Categories where idCategory=74", "Avocet category 7784"},
};
const char *const EditedSubject = "Kestrel renamed 7785";
const char *const BlobText = "Osprey attachment body 7786, not compressed";

QByteArray AttachmentBytes()
{
    // Bytes 1, 2 and 3 around the text make the content binary, while the text stays in one piece
    // for the search in the file.
    return QByteArray("\x01\x02") + BlobText + QByteArray("\x03", 1);
}

class PasswordFile : public schematest::SchemaDb
{
protected:
    void SetUp() override
    {
        SchemaDb::SetUp();
        // These settings are shared by the whole process, so values left by another test must not
        // steer the backups here.
        Settings::Backup.FolderType = 0;
        Settings::Backup.Folder.clear();
        Settings::Backup.Error = false;
        path = dir.path() + "/file.qrvl";
        ASSERT_TRUE(QFile::copy(dbPath(), path));
        // A copy takes over the permissions of its source, and the tests need to write to it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        db = Open({}, 0);
        db->StartTransaction(1);
        for (const Row &row : Rows) {
            TSQL *q = db->PrepareWriteSQL(1, row.Insert);
            q->Params()[0].SetAsUTF8String(QString::fromUtf8(row.Text));
            q->ExecQuery();
        }
        TSQL *blob = db->PrepareWriteSQL(
            1, "insert into Attachments (idAttachment,idParent,FileName,Data) values (77,71,'a.bin',:P0)");
        QBuffer content;
        content.setData(AttachmentBytes());
        content.open(QIODevice::ReadOnly);
        blob->Params()[0].LoadFromStream(content);
        blob->ExecQuery();
        db->CommitTransaction(1);
        // The history keeps the first subject; the table the new one.
        db->StartTransaction(1);
        TSQL *edit = db->PrepareWriteSQL(1, "update Contacts set Subject=:P0 where idContact=71");
        edit->Params()[0].SetAsUTF8String(EditedSubject);
        edit->ExecQuery();
        db->CommitTransaction(1);
        // Through the write side only, so that the file holds what was written when it is read.
        db->CloseDataBase();
        db->OpenDataBase();
    }
    std::unique_ptr<TDB> Open(const QString &Password, int Alg)
    {
        auto d = std::make_unique<TDB>();
        d->SetDBParams({"user_name=SYSDBA", "lc_ctype=UTF8"});
        d->Open(path);
        // The password becomes Latin-1 bytes here, which is also the form the tests compare with
        // Password().
        d->SetPassword(Password.toLatin1(), Alg);
        return d;
    }
    // All the texts a plain file must contain: the four rows, the edited subject and the
    // attachment's text, six in total. The first subject still counts, because the history holds
    // it.
    static QStringList Texts()
    {
        QStringList texts;
        for (const Row &row : Rows)
            texts << QString::fromUtf8(row.Text);
        return texts << EditedSubject << BlobText;
    }
    // Every value as read with the password, and the attachment's bytes compared.
    QStringList ReadBack(const QString &Password, int Alg)
    {
        auto d = Open(Password, Alg);
        QStringList values;
        for (const Row &row : Rows)
            values << d->ReadFieldAsUTF8String(row.Read);
        // The history is read as well, since a change that converted only the live tables would
        // leave this value unreadable or in its old form.
        values << d->ReadFieldAsUTF8String("select first 1 Subject from HistContacts where idContact=71");
        TSQL *q = d->ExecReadSQL("select Data from Attachments where idAttachment=77");
        QBuffer stored;
        stored.open(QIODevice::WriteOnly);
        q->Fields(0).SaveToStream(stored);
        q->Close();
        values << (stored.data() == AttachmentBytes() ? "attachment" : "(garbled)");
        return values;
    }
    // In the order of ReadBack. The edited subject stands first because the table holds it now;
    // the original, row 0, comes fifth, from the history.
    static QStringList Expected()
    {
        return {EditedSubject,
                QString::fromUtf8(Rows[1].Text),
                QString::fromUtf8(Rows[2].Text),
                QString::fromUtf8(Rows[3].Text),
                QString::fromUtf8(Rows[0].Text),
                "attachment"};
    }
    // The two callbacks let the change close the connection while the file is replaced and open it
    // again afterwards. They look up db when called, so db has to be set for as long as the change
    // runs.
    TMaintConnection Connection()
    {
        return {[this] { db->CloseDataBase(); }, [this] { db->OpenDataBase(); }, {}, {}};
    }
    qint64 StoredHash()
    {
        auto d = Open({}, 0);
        return d->ReadFieldAsInt64("select PasswordHash from DBParams /*$NoCr*/");
    }
    // The files the change leaves in the database's folder besides the database.
    QStringList Leftovers()
    {
        // Only files are listed, so the subfolder one test makes for a second name is not counted.
        QStringList files = QDir(dir.path()).entryList(QDir::Files);
        files.removeAll("file.qrvl");
        return files;
    }

    // Declared before db, so that the connection is gone before the folder is removed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TDB> db;
};

} // namespace

TEST_F(PasswordFile, NoOldByteStaysInTheFileAcrossChanges)
{
    ASSERT_EQ(ReadBack({}, 0), Expected());
    // The search below reads the raw file, so the connection is closed first.
    db->Close();
    // Plain at first: the search finds every text.
    ASSERT_EQ(textsInFile(path, Texts()).size(), Texts().size())
        << textsInFile(path, Texts()).join(", ").toStdString();
    // A second name of the file keeps the replaced file's bytes in reach: they are overwritten, not
    // only left without a name.
    ASSERT_TRUE(QDir(dir.path()).mkdir("keep"));
    const QString secondName = dir.path() + "/keep/file.qrvl";
    // A hard link: when the path is given a new file, this name still leads to the first one. That
    // file is replaced in the first round, and its bytes are searched again in each later round.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(secondName).constData()), 0);

    struct Change
    {
        const char *Password;
        TABSCryptoAlgorithm Alg;
        // Tells whether the texts must be found in the file after the change; true only where the
        // password is removed.
        bool Plain;
    };
    // Each change starts from the result of the one before, so the order matters.
    const Change changes[] = {
        {"Sekret-1", craTwofish_256, false},  // a first password
        {"Sekret-1", craRijndael_256, false}, // the cipher alone
        {"", craRijndael_128, true},          // removed
        {"Another-2", craBlowfish, false},    // and set again
    };
    QString password;
    int alg = 0;
    for (const Change &c : changes) {
        // Opened with the password and cipher of the previous round; in the first round both are
        // still empty and 0.
        db = Open(password, alg);
        int steps = 0;
        QList<bool> locks;
        ASSERT_TRUE(ChangeDatabasePassword(
            *db, c.Password, c.Alg, {[&](bool l) { locks << l; }, {}, [&] { ++steps; }, {}}, Connection()))
            << c.Password;
        EXPECT_EQ(locks, (QList<bool>{true, false}));
        EXPECT_GT(steps, 8);
        // The announced count is an upper limit: the change may report fewer steps, but never
        // more.
        EXPECT_LE(steps, PasswordFileStepCount());
        // The connection goes on with the new password.
        EXPECT_EQ(db->Password(), QByteArray(c.Password));
        EXPECT_EQ(db->ReadFieldAsUTF8String(Rows[1].Read), QString::fromUtf8(Rows[1].Text));
        {
            // The change puts a rebuilt file in place, and page size and forced writes must come
            // through that. The block ends the info object before the connection closes.
            TIBDatabaseInfo info;
            info.SetDatabase(&db->DB());
            EXPECT_EQ(info.PageSize(), 4096);
            EXPECT_EQ(info.ForcedWrites(), 1);
        }
        db->Close();
        password = c.Password;
        alg = c.Alg;
        EXPECT_EQ(StoredHash(), PasswordHash(password));
        EXPECT_EQ(ReadBack(password, alg), Expected()) << c.Password;
        // For a plain result all six texts must be back, which also shows that the search still
        // works; otherwise none may be found.
        const QStringList found = textsInFile(path, Texts());
        if (c.Plain)
            EXPECT_EQ(found.size(), Texts().size()) << c.Password;
        else
            EXPECT_TRUE(found.isEmpty()) << c.Password << ": " << found.join(", ").toStdString();
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(", ").toStdString();
        // Holds for the plain round too, because the second name still leads to the first file and
        // not to the current one.
        EXPECT_TRUE(textsInFile(secondName, Texts()).isEmpty());
    }
}

// Each engine step in turn fails (or is cancelled after): the database stays as it was, with the
// old password, and no copy stays behind.
TEST_F(PasswordFile, AFailureOrCancelAtAnyStepLeavesTheOldPassword)
{
    // The file gets a password first, so that keeping the old state means keeping an encrypted
    // one.
    ASSERT_TRUE(ChangeDatabasePassword(*db, "first", craBlowfish, {}, Connection()));
    const QStringList before = ReadBack("first", craBlowfish);
    ASSERT_EQ(before, Expected());
    const EnglishTexts english;
    // FailStep reports failure without running the step. CancelAfterStep runs it and then raises
    // the cancel flag, while CancelledTask raises the flag and reports failure at once.
    // WriteBehind changes the original file after the restore, RestoreOldCopy restores the first
    // backup in place of the converted one, and RefusedRow leaves the steps alone and relies on
    // the constraint below.
    enum Fault { FailStep, CancelAfterStep, CancelledTask, WriteBehind, RestoreOldCopy, RefusedRow };
    struct Case
    {
        const char *Name;
        int Step; // 1 backup, 2 restore, 3 backup of the copy, 4 restore of the copy, 5 rename
        Fault How;
        // The text number expected in the exception. 0 stands for a cancel, where the change
        // returns false and throws nothing.
        int Reason;
    };
    // A row the engine refuses to take back in its new form, for the case that needs one.
    const char *const refuse = "ALTER TABLE TAGCOLORS ADD CONSTRAINT T_PLAIN_ONLY CHECK (TAG='x');COMMIT;"
                               "insert into TagColors (Tag,Color) values ('x',1);";
    // Undoes the row and the constraint, so that the next case starts from the same database.
    const char *const allow =
        "delete from TagColors;COMMIT;ALTER TABLE TAGCOLORS DROP CONSTRAINT T_PLAIN_ONLY;";
    // Both backups share one reason, 19531, and both restores another, 19532, so the step number
    // is what tells them apart. The refused row has step 0, which the counter never equals because
    // it is raised to 1 before the first comparison.
    const Case cases[] = {
        {"backup", 1, FailStep, 19531},
        {"restore", 2, FailStep, 19532},
        {"backup of the copy", 3, FailStep, 19531},
        {"restore of the copy", 4, FailStep, 19532},
        {"rename", 5, FailStep, 19535},
        {"cancel after the backup", 1, CancelAfterStep, 0},
        {"cancel in the copy", 2, CancelAfterStep, 0},
        {"cancel after the last restore", 4, CancelAfterStep, 0},
        {"a cancel the restore reports as its failure", 4, CancelledTask, 0},
        {"a write by another connection", 2, WriteBehind, 19534},
        {"a new file with the old password", 4, RestoreOldCopy, 19533},
        {"a row the engine refuses in the copy", 0, RefusedRow, 19536},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // An empty text would be contained in every message, and the check of the reason would
        // then always pass.
        ASSERT_FALSE(LangText(c.Reason ? c.Reason : 19530).isEmpty());
        db = Open("first", craBlowfish);
        if (c.How == RefusedRow)
            db->ExecSQLStrings(1, refuse, false, false);
        // The real steps; the wrappers below call them except where a fault takes their place.
        const TPasswordFileSteps engine = EnginePasswordFileSteps();
        int step = 0;
        bool cancelled = false;
        QString firstBackup;
        TPasswordFileSteps steps;
        // Counts the step as well as testing it, so each wrapper must call it exactly once, and
        // first. The increment stands before the && and happens whatever the fault is. For step 3,
        // the first backup makes 1, the restore 2, and the second backup 3, which then fails.
        const auto fails = [&](Fault how) { return ++step == c.Step && c.How == how; };
        // Looks at the current number without raising it, and passes the engine's own result
        // through unchanged.
        const auto after = [&](bool done) {
            if (step == c.Step && c.How == CancelAfterStep)
                cancelled = true;
            return done;
        };
        steps.Backup = [&](const TServiceTarget &Source, const QString &File,
                           const TMaintCallbacks &Callbacks) {
            if (fails(FailStep))
                return false;
            const bool done = after(engine.Backup(Source, File, Callbacks));
            // Keeps a backup of the file with its old password, which one case restores later.
            // Every case makes this copy once the first backup has run, so it has to be removed
            // before the leftovers are checked.
            if (step == 1)
                QFile::copy(File, firstBackup = File + ".old");
            return done;
        };
        steps.Restore = [&](const QString &Backup, const TServiceTarget &Target, const QString &File,
                            const TMaintCallbacks &Callbacks) {
            if (fails(FailStep))
                return false;
            // The restore itself works, but the result is a sound database with the old password.
            // The change has to notice that before it replaces the file.
            if (step == c.Step && c.How == RestoreOldCopy)
                return engine.Restore(firstBackup, Target, File, Callbacks);
            // The step looks failed, but the cancel flag is up, so the outcome must be a quiet
            // cancel and not a report of a failed restore.
            if (step == c.Step && c.How == CancelledTask) {
                cancelled = true;
                return false;
            }
            const bool done = after(engine.Restore(Backup, Target, File, Callbacks));
            // The copy has already been made at this point, so replacing the original with it
            // would lose this write. The change has to refuse, and the value 5 is looked for at
            // the end.
            if (step == c.Step && c.How == WriteBehind) {
                auto other = Open("first", craBlowfish);
                other->ExecWriteSQL(1, "update Categories set Color=5 where idCategory=74", false);
            }
            return done;
        };
        steps.Replace = [&](const QString &File, const QString &New) {
            return fails(FailStep) ? false : engine.Replace(File, New);
        };
        const TPasswordChangeHooks hooks{{}, [&] { return cancelled; }, {}, {}};
        if (c.Reason) {
            try {
                ChangeDatabasePassword(*db, "second", craSquare, hooks, Connection(), steps);
                ADD_FAILURE() << "no failure reported";
            } catch (const Exception &e) {
                // The reason only has to be part of the message, which may say more.
                EXPECT_TRUE(e.message().contains(LangText(c.Reason))) << e.message().toStdString();
            }
        } else {
            EXPECT_FALSE(ChangeDatabasePassword(*db, "second", craSquare, hooks, Connection(), steps));
        }
        // The connection is back on the file, with the old password.
        EXPECT_EQ(db->Password(), QByteArray("first"));
        EXPECT_EQ(db->ReadFieldAsUTF8String(Rows[1].Read), QString::fromUtf8(Rows[1].Text));
        if (c.How == RefusedRow)
            db->ExecSQLStrings(1, allow, false, false);
        db->Close();
        // Removes the test's own copy, so that the list of leftovers shows only what the change
        // left behind.
        if (!firstBackup.isEmpty())
            QFile::remove(firstBackup);
        EXPECT_EQ(StoredHash(), PasswordHash("first"));
        // ReadBack does not read the colour, so the write made in one case does not disturb this
        // comparison in later ones.
        EXPECT_EQ(ReadBack("first", craBlowfish), before);
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(", ").toStdString();
        if (c.How == WriteBehind) {
            auto d = Open("first", craBlowfish);
            // The other connection's write is still there, which shows that the original file was
            // kept.
            EXPECT_EQ(d->ReadFieldAsInteger("select Color from Categories where idCategory=74"), 5);
        }
    }
}
