#pragma once

// Shared set-up of the database object's tests: a private engine root for the whole test program
// (prepared before the client library loads) and database files in temporary folders.

#include <QString>
#include <QTemporaryDir>

#include <memory>

class TDB;

namespace dbtest {

// The private engine root of this test program (for outside tools run beside the tests).
QString EngineRoot();

// A new empty database file in its own temporary folder (removed with the object), created with
// the program's creation clauses less the schema, and Ddl run through the script runner.
class TempDatabase
{
public:
    explicit TempDatabase(const QString &Ddl = QString());
    QString Path() const { return m_path; }
    QString Folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// A connection attached to Path as the embedded engine's administrator, with the data password
// (empty: none) and cipher choice set.
std::unique_ptr<TDB> OpenDB(const QString &Path, const QByteArray &Password = {}, int CryptoAlg = 0);

// A database made by the program's own creation code, once per test program; tests open copies.
QString NewDatabaseTemplate();
// What opening a database asks of the settings, set for a quiet open in a test: this program's
// version, no same-user question, a clean last close, no pending backup error, and no hooks.
void PrepareQuietOpen();

// Runs isql-fb on Path with the test program's engine root and Script as input; its output.
QString RunIsql(const QString &Path, const QString &Script);

} // namespace dbtest
