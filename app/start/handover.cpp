/*
 * Passes a command line, a redirect address or an activation request from one process to instances
 * already running, over local sockets. The sending side blocks: its three entry points go through
 * offerRecord, which builds the record once, lists the sockets in HandOverFolder() and calls
 * sendRecord for them under one shared deadline. The receiving side is driven by signals: after
 * Listen(), acceptConnections checks the peer, and readRecord runs on each arrival until a whole
 * record is there, calls the handler and answers. Both sides rely on the same folder and on the
 * process id in the socket's file name.
 */
#include "app/start/handover.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <signal.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int HeaderBytes = 8;
// The largest record is 8 + (32767 + 1) * 2 = 65544 bytes; the extra unit is the closing NUL.
constexpr qint64 MaxRecordBytes = HeaderBytes + (MaxHandOverTextUnits + 1) * 2;
// A client that has not sent its whole record by then is dropped, so a stuck peer cannot keep a
// connection of the running instance open.
constexpr int ReceiveTimeoutMs = 5000;
const QLatin1String SocketPrefix("instance-");

// The byte count covers the text and its NUL but not the header: "ab" gives (2 + 1) * 2 = 6, in a
// record of 14 bytes. The array starts zero-filled, so the NUL needs no write of its own.
QByteArray encodeRecord(THandOverKind kind, const QString &text)
{
    const QString body = text.left(MaxHandOverTextUnits);
    const quint32 bytes = quint32(body.size() + 1) * 2;
    QByteArray record(HeaderBytes + bytes, '\0');
    qToLittleEndian(quint32(kind), record.data());
    qToLittleEndian(bytes, record.data() + 4);
    qToLittleEndian<quint16>(body.utf16(), body.size(), record.data() + HeaderBytes);
    return record;
}

bool knownKind(quint32 kind)
{
    return kind == quint32(THandOverKind::CommandLine) || kind == quint32(THandOverKind::AuthRedirect) ||
           kind == quint32(THandOverKind::Activate);
}

bool processAlive(qint64 pid)
{
    // Signal 0 delivers nothing and only tests the target. EPERM means that the process exists but
    // may not be signalled, so it counts as alive. Ids of 0 and below are kept out because kill()
    // applies them to groups of processes.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// The other instances' sockets, the most recently started first (the closest stand-in for the
// window most recently in front).
QStringList otherInstanceSockets()
{
    const QString own = SocketPrefix + QString::number(QCoreApplication::applicationPid());
    // QDir::System is needed because sockets are not regular files and would be missing from the
    // list without it.
    QFileInfoList entries =
        QDir(HandOverFolder()).entryInfoList({SocketPrefix + u'*'}, QDir::System | QDir::Files, QDir::Time);
    QStringList paths;
    for (const QFileInfo &entry : entries)
        if (entry.fileName() != own)
            paths << entry.filePath();
    return paths;
}

// A socket whose process is gone stays behind after a crash; nobody else would remove it.
void removeIfStale(const QString &path)
{
    // "instance-4711" gives 4711. A name with no number after the prefix is left alone.
    bool ok = false;
    const qint64 pid = QFileInfo(path).fileName().mid(SocketPrefix.size()).toLongLong(&ok);
    if (ok && !processAlive(pid))
        QFile::remove(path);
}

// Sends one record and returns the answer; -1 when the instance could not be reached or did not
// answer in time.
int sendRecord(const QString &path, const QByteArray &record, const QDeadlineTimer &deadline)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) {
        // A refusal means that the socket file is there but nothing listens behind it. A timeout
        // may just be a busy instance, so the file stays then.
        if (socket.error() == QLocalSocket::ConnectionRefusedError)
            removeIfStale(path);
        return -1;
    }
    // The peer is checked before the first write, so the text never reaches a process of another
    // user.
    uid_t peer = 0;
    if (!LocalPeerUid(int(socket.socketDescriptor()), &peer) || !HandOverPeerAllowed(peer, ::geteuid()))
        return -1;
    socket.write(record);
    // No event loop serves this socket, so the wait calls move the data themselves. Each one gets
    // only what is left of the common deadline.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return -1;
    while (socket.bytesAvailable() < 4)
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return -1;
    char answer[4];
    socket.read(answer, 4);
    return int(qFromLittleEndian<quint32>(answer));
}

// Offers the record to the instances in turn; with stopAtFirst, until one answers 1.
bool offerRecord(THandOverKind kind, const QString &text, bool stopAtFirst)
{
    const QByteArray record = encodeRecord(kind, text);
    // One deadline serves all instances: if the first uses 1000 of the 3000 ms, the others share
    // the remaining 2000.
    const QDeadlineTimer deadline(HandOverTimeoutMs);
    bool taken = false;
    for (const QString &path : otherInstanceSockets()) {
        if (deadline.hasExpired())
            break;
        if (sendRecord(path, record, deadline) == 1) {
            taken = true;
            if (stopAtFirst)
                break;
        }
    }
    return taken;
}

// A folder of this user that no one else may write to.
bool ownFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && info.ownerId() == ::geteuid() &&
           !(info.permissions() & (QFile::WriteGroup | QFile::WriteOther));
}

void answer(QLocalSocket *socket, bool taken)
{
    char bytes[4];
    qToLittleEndian(quint32(taken ? 1 : 0), bytes);
    socket->write(bytes, 4);
    // Bytes still waiting to be written are sent before the connection closes, so the answer is
    // not lost.
    socket->disconnectFromServer();
}

} // namespace

QString UserRuntimeFolder()
{
    const QString given = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!given.isEmpty() && ownFolder(given))
        return given;
    // Without the session's folder every start of the user must still find the same one, whatever
    // TMPDIR its parent handed down: a fixed place, never the temporary folder.
    const QString uid = QString::number(::geteuid());
    const QString session = QStringLiteral("/run/user/") + uid;
    if (ownFolder(session))
        return session;
    const QString fixed = QStringLiteral("/tmp/runtime-") + uid;
    ::mkdir(QFile::encodeName(fixed).constData(), 0700);
    // The result of mkdir is not looked at, because it also fails when the folder exists from an
    // earlier start. ownFolder decides in both cases and turns down a symbolic link or a folder of
    // another user.
    if (ownFolder(fixed))
        return fixed;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() + QStringLiteral("/runtime-") + uid : runtime;
}

QString HandOverFolder()
{
    const QString runtime = UserRuntimeFolder();
    const QString folder = runtime + QStringLiteral("/Quorvantelix Mail/");
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        // Removes the group and other access that the umask may have left on the new folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder;
}

bool HandOverPeerAllowed(uid_t peerUid, uid_t ownUid)
{
    return peerUid == ownUid;
}

bool LocalPeerUid(int socketDescriptor, uid_t *uid)
{
    struct ucred credentials = {};
    socklen_t length = sizeof credentials;
    // The kernel supplies these credentials for the connection; they are not part of the data the
    // peer sends. *uid is written only on success.
    if (socketDescriptor < 0 ||
        ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    *uid = credentials.uid;
    return true;
}

bool ForwardCommandLine(const QString &tail)
{
    return offerRecord(THandOverKind::CommandLine, tail, true);
}

bool ForwardAuthRedirect(const QString &url)
{
    return offerRecord(THandOverKind::AuthRedirect, url, true);
}

void ActivateRunningInstance()
{
    // All instances are asked, not just the first that accepts, and their answers are not used.
    offerRecord(THandOverKind::Activate, QString(), false);
}

THandOverServer::THandOverServer(QObject *parent) : QObject(parent), m_server(new QLocalServer)
{
    // This must come before listen(), since it governs the access rights the socket is created
    // with.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &THandOverServer::acceptConnections);
}

THandOverServer::~THandOverServer()
{
    m_server->close();
}

QString THandOverServer::SocketPath() const
{
    return HandOverFolder() + SocketPrefix + QString::number(QCoreApplication::applicationPid());
}

bool THandOverServer::Listen()
{
    const QString path = SocketPath();
    // A leftover socket file would make listen() fail because the address is in use.
    QLocalServer::removeServer(path); // left by an earlier process of the same id
    return m_server->listen(path);
}

void THandOverServer::acceptConnections()
{
    // One signal may stand for several waiting clients, so the queue is emptied each time.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Connected before the peer check, so that a refused connection is also freed once
        // answer() has closed it.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        uid_t peer = 0;
        if (!LocalPeerUid(int(socket->socketDescriptor()), &peer) ||
            !HandOverPeerAllowed(peer, ::geteuid())) {
            answer(socket, false);
            continue;
        }
        // The socket is the timer's context object, so a connection deleted earlier takes its
        // timer with it.
        QTimer::singleShot(ReceiveTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRecord(socket); });
        // Data may have arrived before readyRead was connected, and no further signal need follow
        // for it.
        if (socket->bytesAvailable() > 0)
            readRecord(socket);
    }
}

void THandOverServer::readRecord(QLocalSocket *socket)
{
    // The property marks a connection whose record is settled, so that later bytes cannot cause a
    // second answer or a second handler call.
    if (socket->property("answered").toBool() || socket->bytesAvailable() < HeaderBytes)
        return;
    char header[HeaderBytes];
    // Peeking leaves the header in the buffer, so a record that is still incomplete is examined
    // from its start at the next arrival.
    socket->peek(header, HeaderBytes);
    const quint32 kind = qFromLittleEndian<quint32>(header);
    const quint32 bytes = qFromLittleEndian<quint32>(header + 4);
    const bool valid =
        knownKind(kind) && bytes >= 2 && bytes % 2 == 0 && bytes + HeaderBytes <= MaxRecordBytes;
    if (!valid) {
        socket->setProperty("answered", true);
        answer(socket, false);
        return;
    }
    if (socket->bytesAvailable() < HeaderBytes + qint64(bytes))
        return;
    socket->setProperty("answered", true);
    const QByteArray data = socket->read(HeaderBytes + bytes).mid(HeaderBytes);
    QString text(int(bytes / 2 - 1), Qt::Uninitialized);
    qFromLittleEndian<quint16>(data.constData(), text.size(), text.data());
    if (data.at(bytes - 1) != 0 || data.at(bytes - 2) != 0) {
        answer(socket, false);
        return;
    }
    // The text ends at its first NUL even if more units follow within the counted bytes.
    text.truncate(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0)));

    bool taken = false;
    switch (THandOverKind(kind)) {
    case THandOverKind::CommandLine:
        taken = OnCommandLine && OnCommandLine(text);
        break;
    case THandOverKind::AuthRedirect:
        taken = OnAuthRedirect && OnAuthRedirect(text);
        break;
    case THandOverKind::Activate:
        if (OnActivate)
            OnActivate();
        taken = true;
        break;
    }
    answer(socket, taken);
}
