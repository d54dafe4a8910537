/*
 * Runs a helper program for a test and holds a loopback port that refuses connections. The peer's
 * first output line is parsed as JSON into the facts that the accessors read, and later lines
 * serve as answers to Command. Closing the peer's standard input is the request to end.
 */
#include "tests/common/peer_process.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

TPeerProcess::TPeerProcess(const QString &program, const QStringList &arguments)
{
    // Peers started outside the test: a ThreadSanitizer runtime cannot follow this process's fork.
    if (const QByteArray facts = qgetenv("QRVL_PEER_FACTS"); !facts.isEmpty()) {
        // The process is never started on this path, so the destructor has nothing to stop and
        // Command returns false.
        m_facts = QJsonDocument::fromJson(facts).object();
        return;
    }
    m_process.start(program, arguments);
    // Generous limits: on a loaded machine an interpreter and a server start slowly.
    if (!m_process.waitForStarted(30000))
        return;
    // Loops because output can arrive without a full line; the wait fails once the peer ends or
    // stays silent for 90 seconds.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(90000)) {
    }
    // No line, or one that is not a JSON object, leaves the facts empty and Started() false.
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
        // Lines other than Answer are read and dropped, including ones left over from before this
        // command.
        while (m_process.canReadLine())
            if (m_process.readLine().trimmed() == Answer)
                return true;
        if (!m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    return false;
}

TClosedPort::TClosedPort()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    // The port stays zero for bind, so the system picks a free one and getsockname tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

TClosedPort::~TClosedPort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
