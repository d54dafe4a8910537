/*
 * Builds a private mDNS test bed out of three child processes: a D-Bus daemon, an avahi-daemon in
 * the first network namespace and a Python browser in the second. The constructor runs the whole
 * set-up and stops at the first obstacle, leaving its reason in m_skipReason or m_failure, so a
 * caller looks at both before StartBrowser() and then WaitForLine(). Readiness is always taken
 * from a child's output: readUntil() collects text until a caller's test is met, the time runs out
 * or the child ends. The destructor takes everything down in the reverse order.
 */
#include "tests/sync/iphone/mdns_network.h"

#include "tests/common/veth_namespaces.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

constexpr int StartMs = 20000;

QString busFolder()
{
    // Short and fixed per process: a socket path must stay under 108 bytes.
    return QStringLiteral("/tmp/qrvl-mdns-bus-%1").arg(::getpid());
}

QString busSocket()
{
    return busFolder() + QStringLiteral("/system_bus_socket");
}

// Initialised before main for its side effect alone. It needs no other global object: the address
// is made from string literals and the process id, so the order in which source files are
// initialised does not matter.
const bool busPinned = [] {
    TMdnsNetwork::PinBusAddress();
    return true;
}();

bool writeFile(const QString &Path, const QByteArray &Text)
{
    QFile file(Path);
    // A short write counts as a failure too. An empty Text succeeds, as 0 bytes are written and 0
    // expected.
    return file.open(QIODevice::WriteOnly) && file.write(Text) == Text.size();
}

// Reads what came on Process until Done says enough or Ms runs out.
template <class Done> bool readUntil(QProcess &Process, QString &Output, int Ms, Done &&done)
{
    const QDeadlineTimer deadline(Ms);
    // Done is asked before the first wait, and once more after the time is up or the child has
    // ended, so it must bear being called twice with no new output in between.
    while (!done()) {
        if (deadline.hasExpired() || Process.state() == QProcess::NotRunning)
            return done();
        // At least 1 ms, as the deadline can pass between the check above and this line.
        if (Process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            Output += QString::fromUtf8(Process.readAll());
    }
    return true;
}

// Asks first and kills only after 5 seconds without an answer, so one child costs at most about 10
// seconds. A child that never started is left alone.
void endProcess(QProcess &Process)
{
    if (Process.state() == QProcess::NotRunning)
        return;
    Process.terminate();
    if (!Process.waitForFinished(5000)) {
        Process.kill();
        Process.waitForFinished(5000);
    }
}

// Takes the interface address and the service type as arguments and prints one line per event, for
// example "found NAME PORT ADDRESS". Each print is flushed, because Python buffers a pipe in
// blocks and the test would wait for text still held back. Six attempts of 5 seconds give a lost
// answer up to 30 seconds. The read of stdin blocks until the destructor closes that channel,
// which is the signal to end.
const char BrowserScript[] = R"(
import sys
from zeroconf import IPVersion, ServiceBrowser, ServiceStateChange, Zeroconf

zc = Zeroconf(interfaces=[sys.argv[1]], ip_version=IPVersion.V4Only)

def changed(zeroconf, service_type, name, state_change):
    if state_change is ServiceStateChange.Removed:
        print("removed", name, flush=True)
    elif state_change is ServiceStateChange.Added:
        # A lost answer is asked for again rather than taken for a missing service.
        for attempt in range(6):
            info = zeroconf.get_service_info(service_type, name, 5000)
            if info:
                print("found", name, info.port, ",".join(info.parsed_addresses()), flush=True)
                break

browser = ServiceBrowser(zc, sys.argv[2], handlers=[changed])
print("browsing", flush=True)
sys.stdin.read()
browser.cancel()
zc.close()
)";

} // namespace

void TMdnsNetwork::PinBusAddress()
{
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + busSocket().toUtf8());
}

TMdnsNetwork::TMdnsNetwork()
{
    // With the channels merged, readAll() also brings what the children write to stderr, so their
    // error messages end up in Failure() and Output().
    m_bus.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_browser.setProcessChannelMode(QProcess::MergedChannels);
    setUp();
}

TMdnsNetwork::~TMdnsNetwork()
{
    if (m_browser.state() != QProcess::NotRunning) {
        m_browser.closeWriteChannel();
        if (!m_browser.waitForFinished(3000))
            endProcess(m_browser);
    }
    // The daemon is a client of the bus, so it goes first; the namespaces are released only when
    // no child runs in them any more.
    endProcess(m_daemon);
    endProcess(m_bus);
    m_network.reset();
    QDir(busFolder()).removeRecursively();
}

void TMdnsNetwork::setUp()
{
    if (::geteuid() != 0) {
        m_skipReason = QStringLiteral("network namespaces need root");
        return;
    }
    // With folders given, findExecutable looks only there and not in PATH, which often lacks the
    // sbin folders for a normal login.
    for (const char *tool : {"dbus-daemon", "avahi-daemon"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool),
                                           {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                            QStringLiteral("/sbin"), QStringLiteral("/bin")})
                .isEmpty()) {
            m_skipReason = QStringLiteral("%1 is not installed").arg(QLatin1StringView(tool));
            return;
        }
    if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) {
        m_skipReason = QStringLiteral("the system's python3 is not installed");
        return;
    }
    m_network = std::make_unique<TVethNamespaces>(QStringLiteral("mdns"),
                                                  QStringList{QStringLiteral("169.254.77.1/16")},
                                                  QStringLiteral("169.254.77.2/16"));
    m_skipReason = m_network->SkipReason();
    if (!m_skipReason.isEmpty())
        return;

    m_dir = std::make_unique<QTemporaryDir>();
    const QString dir = m_dir->path();
    QDir().mkpath(busFolder());
    QDir().mkpath(dir + QStringLiteral("/run/avahi-daemon"));
    QDir().mkpath(dir + QStringLiteral("/services"));
    // The policy lets every user own any name and send to anyone, because a system bus otherwise
    // refuses names that no installed policy file grants.
    const QByteArray busConfig =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n  <type>system</type>\n  <listen>unix:path=" +
        busSocket().toUtf8() +
        "</listen>\n  <auth>EXTERNAL</auth>\n"
        "  <policy context=\"default\">\n    <allow user=\"*\"/>\n    <allow own=\"*\"/>\n"
        "    <allow send_destination=\"*\"/>\n    <allow receive_sender=\"*\"/>\n"
        "  </policy>\n</busconfig>\n";
    const QByteArray avahiConfig =
        "[server]\nhost-name=" + HostName().toUtf8() +
        "\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=" + m_network->HereLink().toUtf8() +
        "\nenable-dbus=yes\nratelimit-interval-usec=1000000\nratelimit-burst=1000\n"
        "[wide-area]\nenable-wide-area=no\n"
        "[publish]\npublish-hinfo=no\npublish-workstation=no\npublish-aaaa-on-ipv4=no\n";
    if (!writeFile(dir + QStringLiteral("/bus.conf"), busConfig) ||
        !writeFile(dir + QStringLiteral("/avahi-daemon.conf"), avahiConfig)) {
        m_failure = QStringLiteral("the configurations cannot be written in %1").arg(dir);
        return;
    }

    // --nofork keeps the daemon our direct child, so endProcess() can reach it. It prints its
    // address on stdout, and the first full line is taken as the sign that it is up.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + dir + QStringLiteral("/bus.conf"),
                 QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QString busOutput;
    if (!readUntil(m_bus, busOutput, StartMs, [&] { return busOutput.contains(u'\n'); })) {
        m_failure = QStringLiteral("the private D-Bus did not start: ") + busOutput + m_bus.errorString();
        return;
    }

    // Its own /run inside the namespace's mount namespace: its pid file and socket stay there.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + busSocket());
    m_daemon.setProcessEnvironment(environment);
    // "ip netns exec" gives the command its own mount namespace, so the bind over /run is not seen
    // outside. The two paths reach the shell as $0 and $1 and need no quoting in the script. exec
    // replaces the shell, so terminate() reaches the avahi-daemon itself. The bus socket lies
    // under /tmp and stays visible after the mount.
    m_daemon.start(QStringLiteral("ip"),
                   {QStringLiteral("netns"), QStringLiteral("exec"), m_network->Here(), QStringLiteral("sh"),
                    QStringLiteral("-c"),
                    QStringLiteral("mount --bind \"$0\" /run && exec avahi-daemon --no-drop-root --no-chroot "
                                   "--no-rlimits -f \"$1\""),
                    dir + QStringLiteral("/run"), dir + QStringLiteral("/avahi-daemon.conf")});
    if (!readUntil(m_daemon, m_daemonOutput, StartMs,
                   [&] { return m_daemonOutput.contains(QStringLiteral("Server startup complete")); }))
        m_failure =
            QStringLiteral("the avahi-daemon did not come up: ") + m_daemonOutput + m_daemon.errorString();
}

// Needs a network that stands, as m_network is null when an early check has failed. The script's
// own "browsing" line, printed after the browser object exists, marks the start as done.
bool TMdnsNetwork::StartBrowser(const QString &ServiceType)
{
    const QStringList command = m_network->ThereCommand(
        {QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), QString::fromUtf8(BrowserScript),
         QStringLiteral("169.254.77.2"), ServiceType});
    m_browser.start(command.first(), command.mid(1));
    return !WaitForLine(QStringLiteral("browsing"), StartMs).isEmpty();
}

// Lines are used up as they are looked at: those before the match are dropped for good, and those
// after it stay queued for the next call. Waiting for "found" therefore discards an earlier
// "removed".
QString TMdnsNetwork::WaitForLine(const QString &Prefix, int Ms)
{
    QString found;
    QString chunk;
    readUntil(m_browser, chunk, Ms, [&] {
        m_browserOutput += chunk;
        m_browserPartial += chunk;
        chunk.clear();
        // Only whole lines are queued. From "found a\nfou" the first line is taken and "fou" waits
        // in m_browserPartial for its rest.
        const qsizetype end = m_browserPartial.lastIndexOf(u'\n');
        if (end >= 0) {
            m_browserLines += m_browserPartial.left(end).split(u'\n', Qt::SkipEmptyParts);
            m_browserPartial.remove(0, end + 1);
        }
        while (!m_browserLines.isEmpty()) {
            const QString line = m_browserLines.takeFirst();
            // The blank keeps "found" from matching a longer first word such as "foundation".
            if (line == Prefix || line.startsWith(Prefix + u' ')) {
                found = line;
                return true;
            }
        }
        return false;
    });
    return found;
}

// The daemon's part ends with its start, as nothing reads its output after setUp().
QString TMdnsNetwork::Output() const
{
    return QStringLiteral("browser:\n") + m_browserOutput + QStringLiteral("\ndaemon:\n") + m_daemonOutput;
}
