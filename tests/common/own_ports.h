#pragma once

// Whether a server a test started listens on its ports itself, decided by tests/servers/port_owner.py
// for the peers in every language. A connection alone proves nothing: a server that could not bind
// its port leaves another test's server answering there. Needs QRVL_SOURCE_DIR (test programs).

#include "tests/common/system_python.h"

#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>

namespace qrvltest {

// True once the process Pid or one of its descendants holds every listener on each port of Ports
// on 127.0.0.1; false as soon as another process listens on one, when Pid ends, or after Ms.
inline bool waitForOwnPorts(qint64 Pid, const QList<quint16> &Ports, int Ms)
{
    QStringList arguments{QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/port_owner.py"),
                          QString::number(Pid)};
    for (const quint16 port : Ports)
        arguments << QString::number(port);
    arguments << QStringLiteral("--seconds=%1").arg(Ms / 1000.0);
    QProcess check;
    check.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    check.start(SystemPython(), arguments);
    // Beyond Ms, time for the interpreter to start on a loaded machine.
    return check.waitForFinished(Ms + 30000) && check.exitStatus() == QProcess::NormalExit &&
           check.exitCode() == 0;
}

// A port of 127.0.0.1 that nothing had bound a moment ago, 0 when none could be had.
inline quint16 freeLoopbackPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace qrvltest
