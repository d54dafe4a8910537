/*
 * Builds a two-sided private network by running the "ip" command step by step, and moves single
 * threads into it. The constructor stops at the first problem and leaves the reason in
 * m_skipReason, so a test can skip instead of fail. TEnteredNamespace opens a namespace by the
 * name that "ip netns" gave it under /run/netns, so the network must stand before a thread enters
 * and the thread should leave before it is removed.
 */
#include "tests/common/veth_namespaces.h"

#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

// The limit for each single command, not for the whole setup.
constexpr int CommandMs = 20000;

// Reads errno, so it must be called before another system call can change it.
QString systemErrorText()
{
    return QString::fromLocal8Bit(strerror(errno));
}

} // namespace

TVethNamespaces::TVethNamespaces(const QString &Tag, const QStringList &HereAddresses,
                                 const QString &ThereAddress)
{
    // With Tag "ssdp" and process id 12345 the namespaces are "qrvl-ssdp-h-12345" and
    // "qrvl-ssdp-t-12345", and the links "ssdh12345" and "ssdt12345".
    const QString pid = QString::number(::getpid());
    m_here = QStringLiteral("qrvl-%1-h-%2").arg(Tag, pid);
    m_there = QStringLiteral("qrvl-%1-t-%2").arg(Tag, pid);
    // Interface names hold at most 15 characters.
    m_hereLink = (Tag.left(3) + u'h' + pid).left(15);
    const QString &hereLink = m_hereLink;
    const QString thereLink = (Tag.left(3) + u't' + pid).left(15);

    if (::geteuid() != 0) {
        m_skipReason = QStringLiteral("network namespaces need root");
        return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("ip"),
                                       {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                        QStringLiteral("/sbin"), QStringLiteral("/bin")})
            .isEmpty()) {
        m_skipReason = QStringLiteral("ip (iproute2) is not installed");
        return;
    }
    // "ip netns add" fails on a name that exists, so leftovers with these names go first. Usually
    // there are none, and the failed deletions are ignored.
    removeNamespaces();
    QString errors;
    if (!run({QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("add"), m_here}, &errors)) {
        m_skipReason = QStringLiteral("no network namespace can be made here (%1)").arg(errors);
        return;
    }
    // Set as soon as the first namespace exists, so that the destructor also cleans up when a
    // later step fails.
    m_made = true;
    // Splits Words at single spaces, so addresses and names put into it must contain none. "link
    // set lo up" becomes "ip -n <Namespace> link set lo up".
    const auto in = [](const QString &Namespace, const QString &Words) {
        return QStringList{QStringLiteral("ip"), QStringLiteral("-n"), Namespace} + Words.split(u' ');
    };
    // The order matters: "there" must exist before the peer end can be placed in it, a link must
    // exist before it gets addresses, and it must be up before a route through it is accepted.
    QList<QStringList> steps = {
        {QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("add"), m_there},
        in(m_here,
           QStringLiteral("link add %1 type veth peer name %2 netns %3").arg(hereLink, thereLink, m_there)),
    };
    for (const QString &address : HereAddresses)
        steps << in(m_here, QStringLiteral("addr add %1 dev %2").arg(address, hereLink));
    steps << in(m_there, QStringLiteral("addr add %1 dev %2").arg(ThereAddress, thereLink))
          << in(m_here, QStringLiteral("link set %1 up").arg(hereLink))
          << in(m_there, QStringLiteral("link set %1 up").arg(thereLink))
          << in(m_here, QStringLiteral("link set lo up")) << in(m_there, QStringLiteral("link set lo up"))
          << in(m_here, QStringLiteral("route add 224.0.0.0/4 dev %1").arg(hereLink))
          << in(m_there, QStringLiteral("route add 224.0.0.0/4 dev %1").arg(thereLink));
    for (const QStringList &step : steps)
        if (!run(step, &errors)) {
            m_skipReason = QStringLiteral("the namespaces' network cannot be made (%1)").arg(errors);
            return;
        }
}

TVethNamespaces::~TVethNamespaces()
{
    if (m_made)
        removeNamespaces();
}

QStringList TVethNamespaces::ThereCommand(const QStringList &Command) const
{
    return QStringList{QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"), m_there} +
           Command;
}

void TVethNamespaces::removeNamespaces()
{
    // Deleting a namespace deletes its end of the pair, and with it the other end.
    run({QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("del"), m_here});
    run({QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("del"), m_there});
}

// Succeeds only if the program started, ended by itself within the limit and returned 0. Errors is
// left alone on success and may be null when the caller doesn't need the reason.
bool TVethNamespaces::run(const QStringList &Command, QString *Errors)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Command.first(), Command.mid(1));
    const bool ok = process.waitForFinished(CommandMs) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    if (!ok && Errors)
        *Errors = Command.join(u' ') + QStringLiteral(": ") + QString::fromUtf8(process.readAll()).trimmed() +
                  process.errorString();
    return ok;
}

TEnteredNamespace::TEnteredNamespace(const QString &Namespace)
{
    // A network namespace belongs to a thread, hence thread-self: /proc/self would name the main
    // thread's. The open descriptor is the way back for the destructor.
    m_own = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (m_own < 0) {
        m_error = QStringLiteral("this thread's namespace cannot be opened: ") + systemErrorText();
        return;
    }
    const QByteArray path = QByteArrayLiteral("/run/netns/") + Namespace.toUtf8();
    const int target = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (target < 0) {
        m_error = QStringLiteral("%1 cannot be opened: %2").arg(QString::fromUtf8(path), systemErrorText());
        return;
    }
    // Moves the calling thread only, so the object must be destroyed on the thread that made it.
    // The target descriptor isn't needed once the thread is inside.
    if (::setns(target, CLONE_NEWNET) != 0)
        m_error = QStringLiteral("%1 cannot be entered: %2").arg(Namespace, systemErrorText());
    ::close(target);
}

TEnteredNamespace::~TEnteredNamespace()
{
    if (m_own < 0)
        return;
    // With an error set the thread never left its own namespace, and only the descriptor remains
    // to be closed.
    if (m_error.isEmpty())
        ::setns(m_own, CLONE_NEWNET);
    ::close(m_own);
}
