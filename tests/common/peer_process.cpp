#include "tests/common/peer_process.h"

#include <QFileInfo>
#include <QJsonDocument>

TPeerProcess::TPeerProcess(const QString &program, const QStringList &arguments)
{
    // Peers started outside the test: a ThreadSanitizer runtime cannot follow this process's fork.
    if (const QByteArray facts = qgetenv("QRVL_PEER_FACTS"); !facts.isEmpty()) {
        m_facts = QJsonDocument::fromJson(facts).object();
        return;
    }
    m_process.start(program, arguments);
    // Generous limits: on a loaded machine an interpreter and a server start slowly.
    if (!m_process.waitForStarted(30000))
        return;
    while (!m_process.canReadLine() && m_process.waitForReadyRead(90000)) {
    }
    m_facts = QJsonDocument::fromJson(m_process.readLine()).object();
}

TPeerProcess::~TPeerProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString TPeerProcess::Errors()
{
    return QString::fromLocal8Bit(m_process.readAllStandardError());
}

QString SystemPython()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}
