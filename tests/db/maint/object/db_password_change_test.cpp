/*
 * Changes the password of an open database and checks that each stored value can be read with the
 * new password and cipher and with no other pair tried. The fixture writes one value per item and
 * a picture blob into a copy of the schema database while it has no password. The tests then call
 * ChangePassword on that connection, drop it and read everything back through new connections. A
 * cancelled or failed change has to leave the old password, its hash and the values as they were.
 */
#include "db/db_password_change.h"

#include "db/column_cipher.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "db/sql_log.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "tests/db/schema/schema_db.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Item values written through the column cipher, and how to read each back.
struct Item
{
    const char *insert;
    const char *read;
    QString value;
};

// The length is passed because the data holds a zero byte, at which a constructor without a length
// would stop.
const QByteArray Picture("\x89PNG\r\n\x1a\n\0\x01\x02 picture bytes", 24);

// The same statement pair serves writing and reading: the value goes in through :P0, and the fixed
// id in the read finds that one row again. The order here is also the order of the lists compared
// later.
const Item Items[] = {
    {"insert into Contacts (idContact, idAccount, ReadAccess, WriteAccess, Subject, Tags) values (71, 1, -1, "
     "-1, "
     ":P0, 'tag')",
     "select Subject from Contacts where idContact=71", "Zoë Contact"},
    {"insert into Tasks (idTask, Calendar, ReadAccess, WriteAccess, Title, GoogleMeeting) values (72, 1, -1, "
     "-1, 'T', "
     ":P0)",
     "select GoogleMeeting from Tasks where idTask=72", "https://meet.example/abc"},
    {"insert into MessageEmails (idUser, idMessage, Email, EmailType) values (1, 73, :P0, 0)",
     "select Email from MessageEmails where idMessage=73", "ann@example.org"},
    {"insert into MessageEmails (idUser, idMessage, Email, EmailType) values (1, 74, :P0, 1)",
     "select Email from MessageEmails where idMessage=74", "ann@example.org"},
    {"insert into Params2 (idUser, idParent, Name, Text) values (1, 79, 'Colour', :P0)",
     "select Text from Params2 where idParent=79", "blue"},
    {"insert into MailRuleActions (idRule, idUser, nAction, Text) values (75, 1, 2, :P0)",
     "select Text from MailRuleActions where idRule=75", "move to Archive"},
    {"insert into Categories (idCategory, Name) values (76, :P0)",
     "select Name from Categories where idCategory=76", "Work"},
};

class PasswordChange : public schematest::SchemaDb
{
protected:
    void SetUp() override
    {
        SchemaDb::SetUp();
        path = dir.path() + "/change.qrvl";
        ASSERT_TRUE(QFile::copy(dbPath(), path));
        // No password is set yet, so the values are first stored in their plain form.
        db = Open({}, 0);
        db->StartTransaction(1);
        for (const Item &item : Items) {
            TSQL *q = db->PrepareWriteSQL(1, item.insert);
            q->Params()[0].SetAsString(item.value);
            q->ExecQuery();
        }
        TSQL *blob =
            db->PrepareWriteSQL(1, "insert into Attachments (idAttachment, idParent, FileName, Data) "
                                   "values (77, 71, 'p.png', :P0)");
        QBuffer picture;
        picture.setData(Picture);
        picture.open(QIODevice::ReadOnly);
        blob->Params()[0].LoadFromStream(picture);
        blob->ExecQuery();
        db->CommitTransaction(1);
    }
    // Opening does not fail on a wrong password. The tests use this to read with a password or
    // cipher that does not fit and to compare what comes out.
    std::unique_ptr<TDB> Open(const QByteArray &password, int alg)
    {
        auto d = std::make_unique<TDB>();
        d->SetDBParams({"user_name=SYSDBA"});
        d->Open(path);
        d->SetPassword(password, alg);
        return d;
    }
    // Every item as read with password and alg: its text, or "(garbled)".
    QStringList ReadAll(const QByteArray &password, int alg)
    {
        auto d = Open(password, alg);
        QStringList values;
        for (const Item &item : Items)
            values << d->ReadFieldAsString(item.read);
        TSQL *q = d->ExecReadSQL("select Data from Attachments where idAttachment=77");
        QBuffer stored;
        stored.open(QIODevice::WriteOnly);
        q->Fields(0).SaveToStream(stored);
        // The blob is reduced to one word, so it can stand in the same list as the texts and be
        // compared with them.
        values << (stored.data() == Picture ? "picture" : "(garbled)");
        q->Close();
        return values;
    }
    // Has to keep the order of ReadAll: the seven items first, then the picture.
    static QStringList Expected()
    {
        QStringList values;
        for (const Item &item : Items)
            values << item.value;
        return values << "picture";
    }
    qint64 StoredHash()
    {
        // The hash itself is readable without the password, so this works in whatever state the
        // file is.
        auto d = Open({}, 0);
        return d->ReadFieldAsInt64("select PasswordHash from DBParams /*$NoCr*/");
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TDB> db;
};

// Counts the positions at which both lists agree, up to the end of the shorter one. With the eight
// entries used here, 0 means that not a single value came through, which is stricter than the
// lists being unequal.
int Matches(const QStringList &a, const QStringList &b)
{
    int n = 0;
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
        n += a[i] == b[i];
    return n;
}

} // namespace

TEST_F(PasswordChange, EveryItemFollowsTheNewPasswordOnly)
{
    ASSERT_EQ(ReadAll({}, 0), Expected());
    int steps = 0;
    bool rebuilt = false;
    QList<bool> locks;
    // With full logging on, every statement text goes to the log file.
    Settings::Sync.FullLogs = true;
    QString logged;
    // The four hooks are, in order, the lock, the cancel query, the step counter and the rebuild;
    // an empty one is accepted.
    ChangePassword(*db, "s3cret", craTwofish_128,
                   {[&](bool l) { locks << l; },
                    {},
                    [&] { ++steps; },
                    [&] {
                        rebuilt = true;
                        // The log files are read while the change is still running, before
                        // FreeSQLLog is called below.
                        for (const QFileInfo &f : QDir(LogsFolder).entryInfoList({"*SQL*"}, QDir::Files)) {
                            QFile log(f.filePath());
                            if (log.open(QIODevice::ReadOnly))
                                logged += QString::fromUtf8(log.readAll());
                        }
                    }});
    Settings::Sync.FullLogs = false;
    FreeSQLLog();
    // The statement has to be in the log with its placeholder, which proves that logging was on;
    // only then does the missing hash value below mean anything.
    EXPECT_TRUE(logged.contains("PasswordHash=:P0")) << LogsFolder.toStdString();
    EXPECT_FALSE(logged.contains(QString::number(PasswordHash("s3cret"))));
    // Locked once and released once, in that order.
    EXPECT_EQ(locks, (QList<bool>{true, false}));
    EXPECT_TRUE(rebuilt);
    EXPECT_GT(steps, 5);
    EXPECT_EQ(StoredHash(), PasswordHash("s3cret"));
    // Rewriting the stored bytes changes no item: no history version keeps the old form.
    EXPECT_EQ(db->ReadFieldAsInteger("select count(*) from HistContacts"), 0);
    // The changing connection goes on with the new password.
    EXPECT_EQ(db->ReadFieldAsString(Items[0].read), Items[0].value);
    db.reset();
    EXPECT_EQ(ReadAll("s3cret", craTwofish_128), Expected());
    // Neither the old state without a password nor the right password with another cipher may give
    // back even one value.
    EXPECT_EQ(Matches(ReadAll({}, 0), Expected()), 0);
    EXPECT_EQ(Matches(ReadAll("s3cret", craRijndael_128), Expected()), 0);

    // Same password, other cipher; then no password at all.
    db = Open("s3cret", craTwofish_128);
    ChangePassword(*db, "s3cret", craRijndael_256, {});
    db.reset();
    EXPECT_EQ(ReadAll("s3cret", craRijndael_256), Expected());
    EXPECT_EQ(Matches(ReadAll("s3cret", craTwofish_128), Expected()), 0);
    db = Open("s3cret", craRijndael_256);
    // An empty password removes the encryption whatever cipher is named: the stored hash becomes 0
    // and the values read without a password.
    ChangePassword(*db, "", craRijndael_128, {});
    db.reset();
    EXPECT_EQ(StoredHash(), 0);
    EXPECT_EQ(ReadAll({}, 0), Expected());
}

TEST_F(PasswordChange, CancelOrFailureLeavesTheOldPassword)
{
    // Starts from a password already set, so the state to be kept is an encrypted one.
    ChangePassword(*db, "first", craBlowfish, {});
    db.reset();
    db = Open("first", craBlowfish);
    int steps = 0;
    bool rebuilt = false;
    // The cancel query turns true once three steps are counted, so the change stops in the middle.
    // It ends without an exception, and the rebuild hook is not reached.
    ChangePassword(*db, "second", craSquare,
                   {{}, [&] { return steps >= 3; }, [&] { ++steps; }, [&] { rebuilt = true; }});
    EXPECT_FALSE(rebuilt);
    EXPECT_EQ(StoredHash(), PasswordHash("first"));
    EXPECT_EQ(db->ReadFieldAsString(Items[0].read), Items[0].value);
    db.reset();
    EXPECT_EQ(ReadAll("first", craBlowfish), Expected());

    // A table the engine refuses to update rolls everything back: a check that only the plain
    // value passes (update triggers are switched off for the change, checks are not).
    db = Open("first", craBlowfish);
    db->ExecSQLStrings(1, "ALTER TABLE TAGCOLORS ADD CONSTRAINT T_PLAIN_ONLY CHECK (TAG='x')", false, false);
    // The literal is stored as it stands and passes the check. Its encrypted form is no longer
    // 'x', so the engine refuses the update during the change.
    db->ExecWriteSQL(1, "insert into TagColors (Tag, Color) values ('x', 1)", false);
    EXPECT_ANY_THROW(ChangePassword(*db, "second", craSquare, {}));
    // The connection that saw the failure must still work with the old password, not only a newly
    // opened one.
    EXPECT_EQ(db->ReadFieldAsString(Items[0].read), Items[0].value);
    db.reset();
    EXPECT_EQ(StoredHash(), PasswordHash("first"));
    EXPECT_EQ(ReadAll("first", craBlowfish), Expected());
}
