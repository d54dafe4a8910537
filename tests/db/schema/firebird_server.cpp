/*
 * Runs a Firebird server process for a test, with its own root folder and loopback port. The
 * constructor makes up to five attempts, each with a new root and process, and calls stop after a
 * failed one. The destructor stops the server before the root object goes away.
 */
#include "tests/db/schema/firebird_server.h"

#include "tests/common/own_ports.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace schematest {

FirebirdServer::FirebirdServer(int FirstPort)
{
    // Another test's server may take the chosen port before ours binds it: ours then never listens
    // (it keeps trying), and a connection would reach the other one. So other ports are tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = attempt == 0 && FirstPort != 0 ? FirstPort : qrvltest::freeLoopbackPort();
        if (m_port == 0) {
            m_error = QStringLiteral("no free port");
            return;
        }
        if (start())
            return;
        stop();
    }
}

bool FirebirdServer::start()
{
    // Replaces the root of a failed attempt, so that attempt's process must already be stopped.
    m_root = std::make_unique<FirebirdRoot>(m_port);
    if (!m_root->isValid()) {
        m_error = QStringLiteral("no server root");
        return false;
    }
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), m_root->path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_root->path() + QStringLiteral("/lock"));
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(QStringLiteral("/usr/sbin/firebird"), {});
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("server did not start");
        return false;
    }
    if (!qrvltest::waitForOwnPorts(m_process->processId(), {quint16(m_port)}, 20000)) {
        m_error = QStringLiteral("server does not listen: ") + QString::fromLocal8Bit(m_process->readAll());
        return false;
    }
    // Removes the message a failed earlier attempt left, since an empty error means the server
    // runs.
    m_error.clear();
    return true;
}

void FirebirdServer::stop()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        // Allows ten seconds for an orderly exit before killing; the second wait collects the
        // killed process.
        if (!m_process->waitForFinished(10000))
            m_process->kill();
        m_process->waitForFinished(10000);
    }
}

FirebirdServer::~FirebirdServer()
{
    stop();
}

QString FirebirdServer::serverName() const
{
    return QStringLiteral("127.0.0.1/%1").arg(m_port);
}

QString FirebirdServer::remoteName(const QString &Path) const
{
    return serverName() + QLatin1Char(':') + Path;
}

QString FirebirdServer::copyDatabase(const QString &Source, const QString &Name) const
{
    const QString path = m_root->tempPath() + QLatin1Char('/') + Name;
    // QFile::copy does not overwrite, so a Name already in the folder also gives an empty result.
    if (!QFile::copy(Source, path))
        return {};
    // The copy takes over the source's permissions, so a read-only source would otherwise give a
    // database that cannot be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

} // namespace schematest
