#include "tests/common/peer_process.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>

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

bool TPeerProcess::Command(const QByteArray &Command, const QByteArray &Answer, int Ms)
{
    if (m_process.state() != QProcess::Running)
        return false;
    m_process.write(Command + '\n');
    QDeadlineTimer deadline(Ms);
    m_process.waitForBytesWritten(Ms);
    while (!deadline.hasExpired()) {
        while (m_process.canReadLine())
            if (m_process.readLine().trimmed() == Answer)
                return true;
        if (!m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    return false;
}

QString SystemPython()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}
