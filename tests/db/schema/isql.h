#pragma once

// Test helpers that drive a real database file with isql-fb, the engine's command-line client,
// under a private engine root (ServerMode SuperClassic) so that several processes may attach to one
// file and the system's engine set-up never matters.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace schematest {

struct IsqlResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// A private engine root inside a temporary folder. The default root runs the embedded engine;
// a server root (a port given) configures a server for 127.0.0.1 only, with its own security
// database in which SYSDBA has the password `serverPassword()`.
class FirebirdRoot
{
public:
    explicit FirebirdRoot(int serverPort = 0);
    static QString serverPassword() { return QStringLiteral("testkey"); }
    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path() + QStringLiteral("/fb"); }
    QString tempPath() const { return m_dir.path(); }

    // Runs isql-fb with the given arguments, feeding `input` on stdin.
    IsqlResult run(const QStringList &args, const QString &input) const;
    // Runs another engine tool (gfix, gbak) the same way.
    IsqlResult runTool(const QString &program, const QStringList &args, const QString &input = {}) const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// The non-empty lines of isql output, trimmed: one per row when a query joins its columns.
QStringList outputRows(const QString &out);

// Splits a script the way the program's script runner does: pieces end at the current terminator
// (";" at first); a piece that begins with "SET TERM " switches the terminator to its tenth
// character and is not a statement; an empty piece ends the script. Statements come back trimmed.
QStringList splitScript(const QString &script);

// Turns split statements back into one isql-fb input that runs them in a single transaction with
// the script's own COMMITs, the way the program's runner does, rather than isql's commit per DDL.
QString isqlInputForStatements(const QStringList &statements);

} // namespace schematest
