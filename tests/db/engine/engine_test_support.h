#pragma once

// Shared set-up of the engine layer's tests: a private engine root for the whole test program
// (prepared before the client library loads) and fresh database files in temporary folders.

#include "db/engine/engine_types.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
#include <functional>
#include <initializer_list>
#include <memory>

class TIBDatabase;
class TIBTransaction;
class TSQL;

namespace enginetest {

// The private engine root of this test program.
QString EngineRoot();

// A database file created in its own temporary folder, removed with the object.
class TempDatabase
{
public:
    // Creates the file and runs each statement of Ddl (separated by ";\n") in its own transaction.
    explicit TempDatabase(const QString &Ddl = QString());
    ~TempDatabase();
    QString Path() const { return m_path; }
    QString Folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// A connection attached to Path as SYSDBA (the embedded engine takes the name without a password).
std::unique_ptr<TIBDatabase> Attach(const QString &Path);

// Runs one statement without result rows inside Transaction (which must be active).
void ExecImmediate(TIBTransaction &Transaction, const QString &Sql);

// A suite with one database file made from its schema (CreateFile in SetUpTestSuite, DropFile in
// TearDownTestSuite), and per test a connection and a transaction (Connect in SetUp).
class EngineTest : public ::testing::Test
{
protected:
    EngineTest();
    ~EngineTest() override;
    static void CreateFile(const QString &Ddl);
    static void DropFile();
    static const TempDatabase &File();
    void Connect(bool StartTransaction);
    // A statement on the test's connection and transaction.
    std::unique_ptr<TSQL> Statement(const QString &Sql);

    std::unique_ptr<TIBDatabase> db;
    std::unique_ptr<TIBTransaction> tr;

private:
    static std::unique_ptr<TempDatabase> s_file;
};

// Bytes from a list of values, for expected engine buffers.
QByteArray Bytes(std::initializer_list<int> Values);

// Points the first record of the first data page of a user table outside its page, as a crash
// can leave it; the full validation then reports the file damaged. The file must be detached.
void DamageUserTablePage(const QString &Path);

void NoExceptionRaised();

// The exception of type E that f raises; a test failure (and an empty E) when it raises none.
template <class E> E Raised(const std::function<void()> &f)
{
    try {
        f();
    } catch (const E &e) {
        return e;
    }
    NoExceptionRaised();
    return E(-1, QString());
}

// The message of the client error that f raises, or "(none)".
QString ClientErrorText(const std::function<void()> &f);

} // namespace enginetest
