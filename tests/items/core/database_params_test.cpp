// Per-database parameters against a real database, plain and enciphered.

#include "items/core/database_params.h"

#include "app/core/ansi.h"
#include "db/database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_types.h"
#include "tests/items/schema_database.h"

namespace {

// These tests write and read named text values and then measure or count the rows of Params2 with
// direct SQL. A value is kept as UTF-8, its first 100 bytes in Text and the rest in Text2. The
// name is stored as a key of at most 20 bytes made by StoredDatabaseParamName, and a value belongs
// to one user and one parent, with parent 0 as the default. A random suffix keeps the names apart
// from rows that earlier tests left behind.
class DatabaseParamsTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        SeedRandom64(); // ids and names must not repeat those of earlier tests
        // Several tests hand the plain name to rowsNamed, which works while the name with this
        // suffix is stored unchanged. It must therefore stay within 20 bytes.
        suffix = QString::number(RandomIntNotBelow(100));
    }
    // Bytes of the two value columns of the one row stored under Name and Parent.
    QPair<int, int> storedLengths(const QString &name, qint64 parent)
    {
        TSQL *q = db->PrepareReadSQL(QStringLiteral(
            "select octet_length(Text),octet_length(Text2) from Params2 where Name=:P0 and idParent=:P1"));
        // The column is compared with code page bytes, so the name is first turned into its key
        // and then into those bytes.
        q->Params()[0].SetAsRawByteString(ToAnsi(StoredDatabaseParamName(name)));
        q->Params()[1].SetAsInt64(parent);
        q->ExecQuery();
        // The pair stays at -1 when no row is found, which tells a missing row from one with empty
        // columns.
        QPair<int, int> lengths{-1, -1};
        if (!q->Eof())
            lengths = {q->Fields(0).AsInteger(), q->Fields(1).AsInteger()};
        q->Close();
        return lengths;
    }
    // Expects the stored key and not the name given by the caller. It counts across all parents
    // and users, so another user's row is included.
    int rowsNamed(const QString &storedName)
    {
        TSQL *q = db->PrepareReadSQL(QStringLiteral("select count(*) from Params2 where Name=:P0"));
        q->Params()[0].SetAsRawByteString(ToAnsi(storedName));
        q->ExecQuery();
        const int n = q->Fields(0).AsInteger();
        q->Close();
        return n;
    }

    QString suffix;
};

TEST_F(DatabaseParamsTest, ValuesRoundTripAndSplitAtByte100)
{
    struct Case
    {
        const char *what;
        QString value;
        int text, text2; // stored bytes; -1 = not checked
    };
    // The lengths are bytes, not characters. 99 letters, a two-byte character and 4 letters make
    // 105 bytes, split into 100 and 5. 3000 characters of three bytes and 8 more make 9008, split
    // into 100 and 8908, and this cut also falls inside a character. Reading must join both parts
    // before decoding.
    const Case cases[] = {
        {"short", QStringLiteral("Contacts,Notes"), 14, 0},
        {"exactly 100 bytes", QString(100, u'x'), 100, 0},
        {"101 bytes", QString(101, u'x'), 100, 1},
        // The two bytes of the last character fall on each side of the cut.
        {"character across the cut", QString(99, u'a') + QChar(0xE9) + QStringLiteral("tail"), 100, 5},
        {"long, several scripts", QString(3000, QChar(0x65E5)) + QStringLiteral(" \r\n Ende"), 100,
         9000 - 100 + 8},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("P%1_%2").arg(n++).arg(suffix);
        WriteDatabaseParam(*db, name, c.value);
        EXPECT_EQ(ReadDatabaseParam(*db, name), c.value);
        EXPECT_EQ(storedLengths(name, 0), qMakePair(c.text, c.text2));
        // A second write updates the one row.
        WriteDatabaseParam(*db, name, c.value + QStringLiteral("!"));
        EXPECT_EQ(ReadDatabaseParam(*db, name), c.value + QStringLiteral("!"));
        EXPECT_EQ(rowsNamed(StoredDatabaseParamName(name)), 1);
    }
}

TEST_F(DatabaseParamsTest, EmptyValueDeletesAndAbsentReadsEmpty)
{
    const QString name = QStringLiteral("Gone") + suffix;
    WriteDatabaseParam(*db, name, QStringLiteral("1"));
    WriteDatabaseParam(*db, name, QString());
    // A deleted parameter and one never written both read as an empty text, so the row count is
    // what proves the deletion.
    EXPECT_EQ(ReadDatabaseParam(*db, name), QString());
    EXPECT_EQ(rowsNamed(name), 0);
    // Deleting what does not exist is no error, and the check after it makes sure that no write
    // transaction stays open on that path.
    EXPECT_NO_THROW(WriteDatabaseParam(*db, QStringLiteral("Never") + suffix, QString()));
    EXPECT_FALSE(db->InTransaction(1));
}

TEST_F(DatabaseParamsTest, ParentsHoldIndependentValues)
{
    const QString name = QStringLiteral("Expanded") + suffix;
    WriteDatabaseParam(*db, name, QStringLiteral("global"));
    WriteDatabaseParam(*db, name, QStringLiteral("of item"), 0x0200000000001234);
    EXPECT_EQ(ReadDatabaseParam(*db, name), QStringLiteral("global"));
    EXPECT_EQ(ReadDatabaseParam(*db, name, 0x0200000000001234), QStringLiteral("of item"));
    // An empty value deletes the row of this parent alone; the value under parent 0 keeps its own
    // row.
    WriteDatabaseParam(*db, name, QString(), 0x0200000000001234);
    EXPECT_EQ(ReadDatabaseParam(*db, name), QStringLiteral("global"));
}

TEST_F(DatabaseParamsTest, NamesLongerThanTheColumnNeitherFailNorCollide)
{
    // Both share their first 20 characters: a cut name would put them in one row.
    const QString width = QStringLiteral("MailRulesLastChangedWidth") + suffix;
    const QString height = QStringLiteral("MailRulesLastChangedHeight") + suffix;
    // With exactly 20 characters this name is stored as it is. It is the very key that both longer
    // names would get if they were cut.
    const QString prefix = width.left(20);
    WriteDatabaseParam(*db, width, QStringLiteral("120"));
    WriteDatabaseParam(*db, height, QStringLiteral("80"));
    WriteDatabaseParam(*db, prefix, QStringLiteral("short"));
    EXPECT_EQ(ReadDatabaseParam(*db, width), QStringLiteral("120"));
    EXPECT_EQ(ReadDatabaseParam(*db, height), QStringLiteral("80"));
    EXPECT_EQ(ReadDatabaseParam(*db, prefix), QStringLiteral("short"));
    // Deleting one long name must not touch the other, which would happen if both led to the same
    // key.
    WriteDatabaseParam(*db, width, QString());
    EXPECT_EQ(ReadDatabaseParam(*db, width), QString());
    EXPECT_EQ(ReadDatabaseParam(*db, height), QStringLiteral("80"));

    // Names outside plain ASCII that the code page holds are stored as they are and found again.
    const QString accented = QStringLiteral("Gr\u00FC\u00DFe") + suffix;
    WriteDatabaseParam(*db, accented, QStringLiteral("1"));
    WriteDatabaseParam(*db, accented, QStringLiteral("2"));
    EXPECT_EQ(ReadDatabaseParam(*db, accented), QStringLiteral("2"));
    EXPECT_EQ(rowsNamed(accented), 1);
}

TEST_F(DatabaseParamsTest, StoredNameKeys)
{
    struct Case
    {
        QString name;
        // True when the key equals the name, false when a different key has to stand in for it.
        bool asItIs;
    };
    // The limit lies between 20 and 21 characters. A short name also gets another key if it
    // contains the marker or characters that the code page lacks.
    const Case cases[] = {
        {QStringLiteral("Tags"), true},
        {QString(20, u'n'), true},
        {QString(21, u'n'), false},
        {QStringLiteral("TasksGoogleMeetRefreshToken"), false},
        {QStringLiteral("a~b"), false},            // the marker never passes as it is
        {QStringLiteral("Gr\u00FC\u00DFe"), true}, // fits the code page
        {QStringLiteral("\u65E5\u672C"), false},   // does not
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString key = StoredDatabaseParamName(c.name);
        EXPECT_LE(ToAnsi(key).size(), 20);
        // The key must survive the way into the code page and back. A character lost there would
        // make different names look alike in the column.
        EXPECT_EQ(FromAnsi(ToAnsi(key)), key);
        EXPECT_EQ(key == c.name, c.asItIs);
    }
    // These two agree in their first 20 characters and differ in length alone, so the key has to
    // depend on the whole name.
    EXPECT_NE(StoredDatabaseParamName(QString(21, u'n')), StoredDatabaseParamName(QString(22, u'n')));
}

TEST_F(DatabaseParamsTest, EncipheredDatabaseFindsWhatItWroteAndStoresNoPlainName)
{
    const QString name = QStringLiteral("Cipher") + suffix;
    const QString longName = QStringLiteral("TasksGoogleMeetRefreshToken") + suffix;
    // 150 letters and a two-byte character make 152 bytes, more than the 100 that fit in the first
    // column, so the split is tested together with the cipher.
    const QString value = QString(150, u'v') + QChar(0xE9);
    db->SetPassword("data password", craRijndael_128);
    WriteDatabaseParam(*db, name, value);
    WriteDatabaseParam(*db, longName, QStringLiteral("token"));
    EXPECT_EQ(ReadDatabaseParam(*db, name), value);
    EXPECT_EQ(ReadDatabaseParam(*db, longName), QStringLiteral("token"));
    // The second write has to find the row by its enciphered name. Reading back the new value
    // shows that the old one no longer answers.
    WriteDatabaseParam(*db, name, QStringLiteral("second"));
    EXPECT_EQ(ReadDatabaseParam(*db, name), QStringLiteral("second"));

    db->SetPassword(QByteArray(), craRijndael_128);
    // The row exists, but under an enciphered name, so a search for the plain one finds nothing.
    // Reading without the password gives an empty text and no error.
    EXPECT_EQ(rowsNamed(name), 0);
    EXPECT_EQ(ReadDatabaseParam(*db, name), QString());

    // The password is needed again to find the two rows and delete them.
    db->SetPassword("data password", craRijndael_128);
    WriteDatabaseParam(*db, name, QString());
    EXPECT_EQ(ReadDatabaseParam(*db, name), QString());
    WriteDatabaseParam(*db, longName, QString());
    EXPECT_EQ(ReadDatabaseParam(*db, longName), QString());
    db->SetPassword(QByteArray(), craRijndael_128);
}

TEST_F(DatabaseParamsTest, AnotherUsersParameterIsInvisible)
{
    const QString name = QStringLiteral("Theirs") + suffix;
    WriteDatabaseParam(*db, name, QStringLiteral("other user's"));
    // Hand the row to another user; the insert trigger would not let a test write one directly.
    db->StartTransaction(1);
    TSQL *q = db->PrepareWriteSQL(1, QStringLiteral("update Params2 set idUser=99 where Name=:P0"));
    q->Params()[0].SetAsRawByteString(ToAnsi(name));
    q->ExecQuery();
    db->CommitTransaction(1);

    EXPECT_EQ(ReadDatabaseParam(*db, name), QString());
    // The other user's row is not overwritten. A second row with the same name is made for the
    // current user, and the delete below removes that one.
    WriteDatabaseParam(*db, name, QStringLiteral("mine"));
    EXPECT_EQ(ReadDatabaseParam(*db, name), QStringLiteral("mine"));
    WriteDatabaseParam(*db, name, QString());
    EXPECT_EQ(rowsNamed(name), 1); // theirs stays
}

} // namespace

namespace {

// The database object keeps its own values (the last backup time, from the backup thread) through
// the hooks; they must reach the same rows as the direct calls.
TEST_F(DatabaseParamsTest, DatabaseHooksReadAndWriteTheSameRows)
{
    // The hooks are global, so they are saved here and restored at the end. They are cleared first
    // to prove that the install call itself fills them.
    const TDatabaseHooks saved = DatabaseHooks;
    DatabaseHooks = {};
    InstallDatabaseParamHooks();
    ASSERT_TRUE(DatabaseHooks.ReadDatabaseParam && DatabaseHooks.WriteDatabaseParam);
    const QString name = QStringLiteral("BackupLast") + suffix;
    // Each way is checked against the other: written through the hook and read directly, then
    // written directly and read through the hook. Parent 7 differs from the default and shows that
    // the hooks pass the parent on.
    DatabaseHooks.WriteDatabaseParam(*db, name, QStringLiteral("46000.5"), 0);
    EXPECT_EQ(ReadDatabaseParam(*db, name), QStringLiteral("46000.5"));
    WriteDatabaseParam(*db, name, QStringLiteral("46001"), 7);
    EXPECT_EQ(DatabaseHooks.ReadDatabaseParam(*db, name, 7), QStringLiteral("46001"));
    // An empty value deletes through the hook as well, and it removes the row of parent 0 while
    // the one of parent 7 stays.
    DatabaseHooks.WriteDatabaseParam(*db, name, QString(), 0);
    EXPECT_EQ(ReadDatabaseParam(*db, name), QString());
    EXPECT_EQ(ReadDatabaseParam(*db, name, 7), QStringLiteral("46001"));
    DatabaseHooks = saved;
}

} // namespace
