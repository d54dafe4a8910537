/*
 * Runs the Firebird command-line tools as child processes against a private engine root, and
 * converts text on both sides: scripts are split into statements and rejoined as isql input, and
 * printed output becomes trimmed rows. The constructor fills the root folder before any tool runs,
 * since runTool points the engine there through the environment. A root with a port also runs
 * isql-fb on its own security database, so its validity depends on that run too.
 */
#include "tests/db/schema/isql.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace schematest {

namespace {
const char *const kSystemRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
}

FirebirdRoot::FirebirdRoot(int serverPort)
{
    // Each early return leaves m_valid false, so isValid() turns true only after the last step of
    // the chosen mode.
    if (!m_dir.isValid() || !QDir().mkpath(path()))
        return;
    const QString system = QString::fromLatin1(kSystemRoot);
    for (const char *name : {"UDF", "firebird.msg", "intl", "lib", "plugins", "plugins.conf"}) {
        const QString entry = QString::fromLatin1(name);
        if (!QFile::link(system + QLatin1Char('/') + entry, path() + QLatin1Char('/') + entry))
            return;
    }
    QFile conf(path() + QStringLiteral("/firebird.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return;
    if (serverPort == 0) {
        conf.write("ServerMode = SuperClassic\n");
        m_valid = true;
        return;
    }
    const QString security = path() + QStringLiteral("/security3.fdb");
    if (!QFile::copy(QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb"), security))
        return;
    QFile(security).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                              "IpcName = qrvltest%1\n")
                   .arg(serverPort)
                   .arg(security)
                   .toUtf8());
    // Closing flushes the settings to disk before isql-fb starts and reads them.
    conf.close();
    const IsqlResult r =
        run({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), security},
            QStringLiteral("CREATE OR ALTER USER SYSDBA PASSWORD '%1' USING PLUGIN Srp; COMMIT;\n")
                .arg(serverPassword()));
    m_valid = r.exitCode == 0 && r.err.isEmpty();
}

IsqlResult FirebirdRoot::run(const QStringList &args, const QString &input) const
{
    return runTool(QStringLiteral("isql-fb"), args, input);
}

IsqlResult FirebirdRoot::runTool(const QString &program, const QStringList &args, const QString &input) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), path() + QStringLiteral("/lock"));
    // isql-fb would take these as its default login, so a developer's own settings could change
    // who a run connects as.
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    IsqlResult r;
    if (!p.waitForStarted(10000)) {
        r.err = program + QStringLiteral(" did not start");
        return r;
    }
    p.write(input.toUtf8());
    // End of input is what makes isql-fb finish; without it the wait below would run to its limit.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    // A crash maps to -1, so it can't pass for exit code 0.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QStringList outputRows(const QString &out)
{
    QStringList rows;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const QString row = line.trimmed();
        if (!row.isEmpty())
            rows << row;
    }
    return rows;
}

QStringList splitScript(const QString &script)
{
    QStringList statements;
    QChar terminator = QLatin1Char(';');
    qsizetype pos = 0;
    while (pos < script.size()) {
        qsizetype end = script.indexOf(terminator, pos);
        if (end < 0)
            end = script.size();
        // With "A; SET TERM ^ ; B; C^" the pieces are A, then the switch, then "B; C" as one
        // statement, since only ^ ends a piece by then.
        const QString piece = script.mid(pos, end - pos).trimmed();
        pos = end + 1;
        if (piece.isEmpty())
            break;
        if (piece.toUpper().startsWith(QStringLiteral("SET TERM "))) {
            // The piece was cut at the old terminator, so "SET TERM x" keeps x as its tenth character.
            terminator = piece.size() >= 10 ? piece.at(9) : QChar();
            continue;
        }
        statements << piece;
    }
    return statements;
}

QString isqlInputForStatements(const QStringList &statements)
{
    // Semicolons inside trigger bodies must not end a statement, so ^ does, and no statement may
    // contain it.
    QString input = QStringLiteral("SET AUTODDL OFF;\nSET TERM ^ ;\n");
    for (const QString &s : statements)
        input += s + QStringLiteral("\n^\n");
    input += QStringLiteral("COMMIT\n^\n");
    return input;
}

} // namespace schematest
