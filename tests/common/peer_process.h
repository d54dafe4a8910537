#pragma once

// A peer program (a script of tests/servers) that the test starts and stops: it prints one JSON
// line with its ports and facts, then runs until its standard input closes.

#include "tests/common/system_python.h"

#include <QJsonObject>
#include <QProcess>
#include <QStringList>

class TPeerProcess
{
public:
    // Starts Program with Arguments and waits for its JSON line. With QRVL_PEER_FACTS set in the
    // environment, nothing is started: that JSON line names peers someone else runs.
    TPeerProcess(const QString &program, const QStringList &arguments);
    ~TPeerProcess();

    bool Started() const { return !m_facts.isEmpty(); }
    QJsonObject Facts() const { return m_facts; }
    quint16 Port(const QString &name) const { return quint16(m_facts.value(name).toInt()); }
    QString Text(const QString &name) const { return m_facts.value(name).toString(); }
    // Standard error so far, for a failure message.
    QString Errors();
    // Writes Command as a line to the peer's standard input and waits until the peer answers with
    // the line Answer; false when it did not within Ms milliseconds (or ended).
    bool Command(const QByteArray &Command, const QByteArray &Answer, int Ms);

private:
    QProcess m_process;
    QJsonObject m_facts;
};

// A port on 127.0.0.1 that refuses every connection for as long as the object lives: it is bound
// but never listens, so no other program can take it meanwhile.
class TClosedPort
{
public:
    TClosedPort();
    ~TClosedPort();
    TClosedPort(const TClosedPort &) = delete;
    TClosedPort &operator=(const TClosedPort &) = delete;
    // 0 when no port could be had.
    quint16 Port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};
