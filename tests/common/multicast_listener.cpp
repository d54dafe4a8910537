/*
 * Starts a Python program that joins a multicast group and prints one line for each datagram, and
 * turns those lines into records for the test. The constructor launches it and returns when it has
 * printed "ready", has ended, or has used up the start limit. From then on output is taken in only
 * while WaitFor runs, which calls readLines and tests the caller's condition on everything kept so
 * far.
 */
#include "tests/common/multicast_listener.h"

#include <QDeadlineTimer>

#include <chrono>

namespace {

const char ListenerScript[] = R"(
import socket, struct, sys
group, port, interface = sys.argv[1], int(sys.argv[2]), sys.argv[3]
# The kernel's time of arrival: this program may be slow to read under load.
SO_TIMESTAMPNS = 35
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
s.bind((group, port))
s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, socket.inet_aton(group) + socket.inet_aton(interface))
print("ready", flush=True)
while True:
    data, ancillary, flags, (host, sender_port) = s.recvmsg(65536, socket.CMSG_SPACE(16))
    at = 0.0
    for level, kind, value in ancillary:
        if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS:
            seconds, nanoseconds = struct.unpack("qq", value[:16])
            at = seconds + nanoseconds / 1e9
    print("datagram %.6f %s %d %s" % (at, host, sender_port, data.hex()), flush=True)
)";

constexpr int ListenerStartMs = 20000;

} // namespace

TMulticastListener::TMulticastListener(const QStringList &Prefix, const QString &Group, quint16 Port,
                                       const QString &InterfaceAddress)
{
    // With standard error merged in, a Python traceback also ends up in Output().
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList command = Prefix + QStringList{QStringLiteral("/usr/bin/python3"),
                                                     QStringLiteral("-c"),
                                                     QString::fromUtf8(ListenerScript),
                                                     Group,
                                                     QString::number(Port),
                                                     InterfaceAddress};
    // The first word is the program, so an empty Prefix starts python3 itself, and otherwise
    // python3 and its arguments are passed to the prefix's program.
    m_process.start(command.first(), command.mid(1));
    const QDeadlineTimer deadline(ListenerStartMs);
    while (!m_ready && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        // At least 1 ms, since a negative timeout would make Qt wait without limit.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        readLines();
    }
    if (!m_ready)
        m_output += m_process.errorString();
}

TMulticastListener::~TMulticastListener()
{
    // The script loops for ever, so it has to be killed.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

double TMulticastListener::Now()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool TMulticastListener::WaitFor(const std::function<bool(const std::vector<TReceivedDatagram> &)> &Done,
                                 int Ms)
{
    const QDeadlineTimer deadline(Ms);
    readLines();
    while (!Done(m_datagrams)) {
        // An ended program can add nothing more, and its last output was read just before Done was
        // asked.
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        readLines();
    }
    return true;
}

void TMulticastListener::readLines()
{
    // A read may stop in the middle of a line: "rea" stays here until "dy" and the newline arrive.
    m_partial += m_process.readAll();
    qsizetype end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        const QByteArray line = m_partial.left(end);
        m_partial.remove(0, end + 1);
        m_output += QString::fromUtf8(line) + u'\n';
        const QList<QByteArray> words = line.split(' ');
        // An empty datagram still gives five words, the last one empty, because split keeps empty
        // parts.
        if (line == "ready")
            m_ready = true;
        else if (words.size() == 5 && words[0] == "datagram")
            m_datagrams.push_back({words[1].toDouble(), QString::fromLatin1(words[2]),
                                   quint16(words[3].toUInt()), QByteArray::fromHex(words[4])});
    }
}
