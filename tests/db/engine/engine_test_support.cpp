/*
 * Prepares one embedded engine root for the whole test program, then creates, attaches to and
 * damages database files for the suites. The global environment sets up the root before the first
 * suite starts, so databases can be made from suite set-up onward but not from static
 * initialisers. A suite's file sits in a static pointer shared by its tests, while the connection
 * and transaction belong to one test. CreateFile must therefore run before Connect, and DropFile
 * after the last test.
 */
#include "engine_test_support.h"

#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace enginetest {

namespace {

class EngineEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(PrepareEmbeddedEngine(m_root.path() + "/firebird"));
    }
    QString Root() const { return m_root.path() + "/firebird"; }

private:
    QTemporaryDir m_root;
};

// Registration happens during static initialisation, ahead of RUN_ALL_TESTS. GoogleTest owns the
// object and deletes it, so this pointer must not be deleted.
EngineEnvironment *environment =
    static_cast<EngineEnvironment *>(::testing::AddGlobalTestEnvironment(new EngineEnvironment));

} // namespace

QString EngineRoot()
{
    return environment->Root();
}

TempDatabase::TempDatabase(const QString &Ddl)
{
    m_path = m_dir.path() + "/test.qrvl";
    TIBDatabase db;
    db.LoginPrompt = false;
    db.SetDatabaseName(m_path);
    db.SetParams({"USER 'SYSDBA'", "PAGE_SIZE 8192", "DEFAULT CHARACTER SET UTF8"});
    db.CreateDatabase();
    if (!Ddl.isEmpty()) {
        TIBTransaction tr;
        tr.SetDefaultDatabase(&db);
        // Only a semicolon directly before a newline separates statements, so a trigger body such
        // as "BEGIN POST_EVENT NEW.KIND; END" stays whole.
        for (const QString &statement : Ddl.split(";\n", Qt::SkipEmptyParts)) {
            tr.StartTransaction();
            ExecImmediate(tr, statement);
            tr.Commit();
        }
    }
    db.Close();
    // Test files need no synchronous writes; that keeps the large-blob tests fast.
    TIBDatabase async;
    async.LoginPrompt = false;
    async.SetDatabaseName(m_path);
    // Firebird stores this setting in the file itself, so one attachment is enough for all later
    // ones.
    async.SetParams({"user_name=SYSDBA", "force_write=0"});
    async.Open();
    async.Close();
}

TempDatabase::~TempDatabase() = default;

std::unique_ptr<TIBDatabase> Attach(const QString &Path)
{
    auto db = std::make_unique<TIBDatabase>();
    db->LoginPrompt = false;
    db->SetDatabaseName(Path);
    db->SetParams({"user_name=SYSDBA"});
    db->Open();
    return db;
}

void ExecImmediate(TIBTransaction &Transaction, const QString &Sql)
{
    TIBDatabase *db = Transaction.DefaultDatabase();
    TStatusVector status{};
    const QByteArray text = ToEngineText(Sql);
    // Length 0 makes the engine read up to the terminating null; 3 is the SQL dialect.
    Transaction.Call(db->GDSLibrary().isc_dsql_execute_immediate(
                         status.data(), db->Handle(), Transaction.Handle(), 0, text.constData(), 3, nullptr),
                     true, status);
}

std::unique_ptr<TempDatabase> EngineTest::s_file;

EngineTest::EngineTest() = default;
EngineTest::~EngineTest() = default;

void EngineTest::CreateFile(const QString &Ddl)
{
    s_file = std::make_unique<TempDatabase>(Ddl);
}

void EngineTest::DropFile()
{
    s_file.reset();
}

const TempDatabase &EngineTest::File()
{
    return *s_file;
}

void EngineTest::Connect(bool StartTransaction)
{
    db = Attach(s_file->Path());
    tr = std::make_unique<TIBTransaction>();
    // Only a raw pointer is passed. The fixture declares tr after db, so tr is destroyed first,
    // while its connection still exists.
    tr->SetDefaultDatabase(db.get());
    if (StartTransaction)
        tr->StartTransaction();
}

std::unique_ptr<TSQL> EngineTest::Statement(const QString &Sql)
{
    auto q = std::make_unique<TSQL>();
    q->SetDatabase(db.get());
    q->SetTransaction(tr.get());
    q->SetSQLText(Sql);
    return q;
}

QByteArray Bytes(std::initializer_list<int> Values)
{
    QByteArray result;
    for (int v : Values)
        result += static_cast<char>(v);
    return result;
}

void DamageUserTablePage(const QString &Path)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(16); // the header page's page size
    const QByteArray size = f.read(2);
    // Low byte first: 0x00 0x20 gives 0x2000, the 8192 that TempDatabase asks for.
    const int pageSize = static_cast<quint8>(size[0]) | static_cast<quint8>(size[1]) << 8;
    ASSERT_GE(pageSize, 1024);
    for (qint64 offset = 0; offset + pageSize <= f.size(); offset += pageSize) {
        f.seek(offset);
        const QByteArray header = f.read(28);
        const int relation = static_cast<quint8>(header[20]) | static_cast<quint8>(header[21]) << 8;
        if (header[0] == 5 && relation >= 128) {
            f.seek(offset + 24);
            // Overwrites the first record's slot, low bytes first: offset 0xFFF0 (65520) and
            // length 0x0100 (256), far beyond the end of an 8192-byte page.
            f.write(Bytes({0xF0, 0xFF, 0x00, 0x01}));
            return;
        }
    }
    FAIL() << "no data page of a user table";
}

void NoExceptionRaised()
{
    ADD_FAILURE() << "no exception raised";
}

QString ClientErrorText(const std::function<void()> &f)
{
    try {
        // Exceptions unrelated to EIBClientError pass through to the test.
        f();
    } catch (const EIBClientError &e) {
        return e.message();
    }
    return "(none)";
}

} // namespace enginetest
