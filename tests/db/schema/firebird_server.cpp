#include "tests/db/schema/firebird_server.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>

namespace schematest {

FirebirdServer::FirebirdServer()
{
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            m_error = QStringLiteral("no free port");
            return;
        }
        m_port = probe.serverPort();
    }
    m_root = std::make_unique<FirebirdRoot>(m_port);
    if (!m_root->isValid()) {
        m_error = QStringLiteral("no server root");
        return;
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
        return;
    }
    // The process is up before its port is open.
    const QDeadlineTimer deadline(20000);
    for (;;) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (socket.waitForConnected(500))
            break;
        if (deadline.hasExpired() || m_process->state() != QProcess::Running) {
            m_error =
                QStringLiteral("server does not listen: ") + QString::fromLocal8Bit(m_process->readAll());
            return;
        }
        m_process->waitForFinished(100); // returns early only when the server ended
    }
}

FirebirdServer::~FirebirdServer()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(10000))
            m_process->kill();
        m_process->waitForFinished(10000);
    }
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
    if (!QFile::copy(Source, path))
        return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

} // namespace schematest
