#pragma once

// Hand-over between instances of the program run by one user. Every running instance listens on a
// local socket "instance-<pid>" in HandOverFolder(); a later start connects, sends one record and
// waits a bounded time for the answer. Only processes of the same user may talk to an instance in
// either direction: the folder is private to the user and both ends check the peer's user id.
//
// Record (all numbers 32-bit little-endian): kind, byte count N, then N bytes of UTF-16LE text
// ending in a NUL code unit. Answer: one number, 1 when the receiver took the record, else 0.
// User-interface thread only.

#include <QObject>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

enum class THandOverKind : quint32 {
    CommandLine = 0x72A38D90,  // a command-line tail for the main window
    AuthRedirect = 0x72A38D91, // an OAuth redirect address for an open sign-in window
    Activate = 0x72A38D92,     // bring the instance's windows to the front
};

// A text longer than this never travels: the longest command line the program accepts.
inline constexpr int MaxHandOverTextUnits = 32767;
// How long a later start waits for all running instances together, in milliseconds.
inline constexpr int HandOverTimeoutMs = 3000;

// The user's runtime folder: $XDG_RUNTIME_DIR when it is the user's own, else /run/user/<uid>,
// else /tmp/runtime-<uid> (made 0700). The same for every start of the user, whatever its TMPDIR.
QString UserRuntimeFolder();
// The user's private folder of instance sockets and the single-instance lock (created 0700),
// with a trailing "/". Below UserRuntimeFolder().
QString HandOverFolder();

// Whether a peer of the given user id may hand anything to this user's instances or receive from
// them: only the same user. The socket check below and the tests go through it.
bool HandOverPeerAllowed(uid_t peerUid, uid_t ownUid);
// The user id of the process at the other end of a connected local socket; false when unknown.
bool LocalPeerUid(int socketDescriptor, uid_t *uid);

// Sends a command-line tail to the running instances, newest first, until one takes it. True when
// one answered 1. Never waits longer than HandOverTimeoutMs in all.
bool ForwardCommandLine(const QString &tail);
// Offers an OAuth redirect to the running instances until one with an open sign-in window takes it.
bool ForwardAuthRedirect(const QString &url);
// Asks every running instance to bring its windows to the front.
void ActivateRunningInstance();

// The receiving side of one instance. The handlers run on the user-interface thread, one record at
// a time; an unset handler answers 0 (Activate: nothing happens). A handler answers promptly and
// leaves long work (dialogs, imports) to after its answer: a sender that waited in vain opens the
// file itself.
class THandOverServer : public QObject
{
    Q_OBJECT
public:
    using TextHandler = std::function<bool(const QString &text)>;
    TextHandler OnCommandLine;
    TextHandler OnAuthRedirect;
    std::function<void()> OnActivate;

    explicit THandOverServer(QObject *parent = nullptr);
    ~THandOverServer() override;

    // Starts listening as this process's instance socket. False when the socket cannot be made.
    bool Listen();
    QString SocketPath() const;

private:
    void acceptConnections();
    void readRecord(QLocalSocket *socket);

    std::unique_ptr<QLocalServer> m_server;
};
