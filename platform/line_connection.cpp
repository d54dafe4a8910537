/*
 * Gives its callers blocking reads and writes over a socket that never blocks itself: an operation
 * is tried first, and only when it cannot go on does waitSocket poll the socket together with a
 * cancel event. Connect opens the TCP connection, passes a proxy if one is set and may start TLS.
 * The reading methods then take bytes from one shared buffer that fillBuffer refills, and the
 * writing methods end in sendRaw. Network failures mostly go through failWith, which closes before
 * it throws. The owning thread uses all state without locks, except the socket number and the
 * atomic members, which Cancel shares.
 */
#include "platform/line_connection.h"

#include <QHash>
#include <QIODevice>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Block size of socket reads and of the write buffer.
constexpr int BlockSize = 32768;

// Guards ExtraCAFile, which is shared by all connections of the process; startTLS copies the path
// under this lock at each handshake, so a change affects later handshakes only.
std::mutex ExtraCAMutex;
QString ExtraCAFile;

// Guards HostAddresses, since connections on several threads may look up names while a test
// changes the table.
std::mutex HostAddressMutex;
QHash<QString, QString> HostAddresses; // lower-case host name -> numeric address

// The numeric address a test gave this host name; empty when the system's resolver answers.
QString hostAddressForTests(const QString &host)
{
    std::lock_guard<std::mutex> guard(HostAddressMutex);
    return HostAddresses.value(host.toLower());
}

// strerror answers in the encoding of the current locale, hence the local 8-bit conversion rather
// than UTF-8.
QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Takes every queued error of this thread, oldest first, and joins them. Reading empties the
// queue, so a second call in a row returns an empty text; call it once per failure and before
// anything clears the queue.
QString openSslErrorText()
{
    QStringList texts;
    while (const unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        texts << QString::fromLatin1(text);
    }
    return texts.join(QStringLiteral("; "));
}

// A write to a socket the peer has closed would end the process with SIGPIPE; the TLS library
// writes with plain write(2), which has no flag against it.
void ignoreBrokenPipes()
{
    // A signal's disposition belongs to the whole process, so one change serves all connections.
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current
        {
        };
        // The null second argument only queries. A handler the application installed itself is
        // left in place; just the default action, which ends the process, is replaced.
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGPIPE, SIG_IGN);
    });
}

// A refused handshake keeps no peer certificate; the verify callback keeps the server's own
// (the chain's first) for the error text, in the connection's TLS object.
int refusedCertificateIndex()
{
    // The index is reserved once for the process and names the same slot in each SSL object. The
    // callback given here runs when an SSL object is freed and releases the reference that
    // keepRefusedCertificate stored; X509_free accepts null for connections that stored none.
    static const int index = SSL_get_ex_new_index(
        0, nullptr, nullptr, nullptr, [](void *, void *certificate, CRYPTO_EX_DATA *, int, long, void *) {
            X509_free(static_cast<X509 *>(certificate));
        });
    return index;
}

// Runs for each verification step of the handshake and returns the library's verdict unchanged, so
// it can never turn a refusal into an acceptance. Only the first refusal stores the certificate;
// later ones find the slot filled.
int keepRefusedCertificate(int preverified, X509_STORE_CTX *store)
{
    SSL *ssl = static_cast<SSL *>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    X509 *leaf = X509_STORE_CTX_get0_cert(store);
    if (!preverified && ssl && leaf && !SSL_get_ex_data(ssl, refusedCertificateIndex())) {
        // The store context only lends the certificate, so the slot needs a reference of its own
        // to outlive the verification.
        X509_up_ref(leaf);
        SSL_set_ex_data(ssl, refusedCertificateIndex(), leaf);
    }
    return preverified;
}

// Who issued the server's certificate and its SHA-256 fingerprint, so a user can compare it with
// what the server's owner says before trusting a private CA; empty without a certificate.
QString certificateDescription(SSL *ssl)
{
    // Both branches end with one reference owned here: the stored certificate gets an extra one,
    // and SSL_get_peer_certificate already returns one. The single X509_free below therefore fits
    // either case.
    X509 *certificate = static_cast<X509 *>(SSL_get_ex_data(ssl, refusedCertificateIndex()));
    if (certificate)
        X509_up_ref(certificate);
    else
        certificate = SSL_get_peer_certificate(ssl);
    if (!certificate)
        return QString();
    QString issuer;
    if (BIO *text = BIO_new(BIO_s_mem())) {
        // Without the ESC_MSB flag, letters outside ASCII stay readable UTF-8 instead of becoming
        // backslash escapes.
        X509_NAME_print_ex(text, X509_get_issuer_name(certificate), 0,
                           XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
        char *data = nullptr;
        const long size = BIO_get_mem_data(text, &data);
        // The data pointer leads into the BIO's own memory, so the text is copied before BIO_free.
        issuer = QString::fromUtf8(data, size);
        BIO_free(text);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    QString fingerprint;
    // The 32 digest bytes become upper-case hex pairs with colons between them, 95 characters in
    // all, the form certificate tools usually show.
    if (X509_digest(certificate, EVP_sha256(), digest, &length) == 1)
        fingerprint = QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex(':').toUpper());
    X509_free(certificate);
    return QStringLiteral(" (issued by %1, SHA-256 fingerprint %2)").arg(issuer, fingerprint);
}

bool isIpLiteral(const QByteArray &host)
{
    in6_addr address{};
    return inet_pton(AF_INET, host.constData(), &address) == 1 ||
           inet_pton(AF_INET6, host.constData(), &address) == 1;
}

// For messages only. An address with colons gets brackets so the port stays recognisable: "::1"
// and 993 give "[::1]:993", while a host name gives "name:993".
QString endpoint(const QString &host, quint16 port)
{
    return host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]:%2").arg(host).arg(port)
                                           : QStringLiteral("%1:%2").arg(host).arg(port);
}

} // namespace

// The connection's system and TLS resources with its buffers, kept out of the header so that users
// of the class need no OpenSSL or socket headers.
struct TLineConnection::Impl
{
    mutable std::mutex SocketMutex; // Cancel() reads Socket from another thread
    // -1 means not connected. It changes only under SocketMutex; the owning thread, the only one
    // that changes it, may read it without the lock.
    int Socket = -1;
    // Lives as long as the object and is not touched by close(), so a cancel also reaches a wait
    // that belongs to a later connection attempt.
    int CancelEvent = -1;
    SSL_CTX *Context = nullptr;
    SSL *Ssl = nullptr;
    // Bytes before ReadPos have been handed out, bytes from ReadPos on are unread. ReadPos never
    // exceeds the buffer's size; taking bytes only moves it, and fillBuffer drops the used part
    // later.
    QByteArray ReadBuffer;
    qsizetype ReadPos = 0;
    QByteArray WriteBuffer;
    bool Buffering = false;

    qsizetype available() const { return ReadBuffer.size() - ReadPos; }

    // Orderly: tells a TLS peer goodbye first (one try: the socket does not block and the peer's
    // answer is not awaited). Not after a failure, where the TLS state may be broken.
    void close(bool orderly = false)
    {
        // TLS goes first because its goodbye still needs the open socket. SSL_free does not close
        // the descriptor, as SSL_set_fd leaves that to the caller.
        if (Ssl) {
            if (orderly && SSL_is_init_finished(Ssl))
                SSL_shutdown(Ssl);
            SSL_free(Ssl);
            Ssl = nullptr;
        }
        if (Context) {
            SSL_CTX_free(Context);
            Context = nullptr;
        }
        {
            // Closing and resetting happen under one lock. Otherwise Cancel could call shutdown on
            // a number the system has already given to another file or socket.
            std::lock_guard<std::mutex> guard(SocketMutex);
            if (Socket >= 0)
                ::close(Socket);
            Socket = -1;
        }
        // Nothing of this connection may reach the next one. Buffered writes that were not sent
        // are dropped here too, so CloseWriteBuffer has to come before an intended Disconnect.
        ReadBuffer.clear();
        ReadPos = 0;
        WriteBuffer.clear();
        Buffering = false;
    }
};

TLineConnection::TLineConnection() : d(std::make_unique<Impl>())
{
    ignoreBrokenPipes();
    // Non-blocking, so that ClearCancel's read returns at once when no cancel is pending. If no
    // descriptor can be had, the value is -1 and waits watch the socket alone.
    d->CancelEvent = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

// No other thread may still be inside Cancel() at this point, since both the event and the mutex
// go away with the object.
TLineConnection::~TLineConnection()
{
    d->close(true);
    if (d->CancelEvent >= 0)
        ::close(d->CancelEvent);
}

void TLineConnection::SetExtraCAFileForTests(const QString &path)
{
    std::lock_guard<std::mutex> guard(ExtraCAMutex);
    ExtraCAFile = path;
}

// Names are stored in lower case, as hostAddressForTests looks them up. The table is read at each
// connect, so open connections keep their peer.
void TLineConnection::SetHostAddressForTests(const QString &host, const QString &address)
{
    std::lock_guard<std::mutex> guard(HostAddressMutex);
    if (address.isEmpty())
        HostAddresses.remove(host.toLower());
    else
        HostAddresses.insert(host.toLower(), address);
}

namespace {

// The steady clock does not jump when the system time is set, so a deadline keeps its length.
qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

} // namespace

// FDeadlineMs serves as the on/off switch and for the error text, FDeadlineAt holds the moment
// itself. Connect does not reset either one, and the TCP connect is bounded by its own time-out,
// not by this deadline.
void TLineConnection::SetDeadline(int ms)
{
    FDeadlineMs = qMax(ms, 0);
    FDeadlineAt = ms > 0 ? steadyMs() + ms : 0;
}

// 0 means the deadline has passed and -1 that there is none; callers must keep the two apart.
qint64 TLineConnection::DeadlineLeft() const
{
    return FDeadlineMs > 0 ? qMax<qint64>(0, FDeadlineAt - steadyMs()) : -1;
}

// Also records which limit is the shorter one, so that the caller can choose the right exception
// after a time-out. With a read time-out of 30000 ms and 5000 ms left it returns 5000 and sets
// FWaitCutByDeadline; with 40000 ms left it returns 30000 and clears it.
int TLineConnection::waitLimit()
{
    const qint64 left = DeadlineLeft();
    FWaitCutByDeadline = left >= 0 && (FReadTimeout <= 0 || left < FReadTimeout);
    if (left < 0)
        return FReadTimeout;
    // A passed deadline throws instead of returning 0, because waitSocket takes 0 as a wait
    // without limit.
    if (left == 0)
        deadlineExceeded();
    return FWaitCutByDeadline ? int(left) : FReadTimeout;
}

void TLineConnection::deadlineExceeded()
{
    failWith<EDeadlineExceeded>(
        QStringLiteral("%1 did not finish its answer within %2 ms").arg(FHost).arg(FDeadlineMs));
}

// The message is complete before this is entered, so it may be built from state that close()
// frees, such as the TLS object. The close is not orderly, as the TLS state may be broken. The
// exception leaves the object usable for another Connect.
template <class E> void TLineConnection::failWith(const QString &message)
{
    d->close();
    throw E(message);
}
// The SOCKS handshakes live in a file of their own.
template void TLineConnection::failWith<ESocksError>(const QString &message);

namespace {

// Waits until the socket is ready for Events or the cancel event fires; false on time-out.
// TimeoutMs 0 or less waits without limit.
bool waitSocket(int socket, int cancelEvent, short events, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The cancel event is only watched, never read here. It stays readable until ClearCancel
        // drains it, so later waits return at once as well.
        pollfd fds[2] = {{socket, events, 0}, {cancelEvent, POLLIN, 0}};
        int wait = -1;
        if (timeoutMs > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            // Worked out anew in each round, so signals that interrupt poll cannot stretch the
            // wait. A time that has run out becomes 0, one last look without waiting; a negative
            // value would make poll wait for ever.
            wait = int(qMax<qint64>(0, left));
        }
        const int rc = ::poll(fds, cancelEvent >= 0 ? 2 : 1, wait);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc <= 0)
            return false;
        // Errors and hang-ups of the socket also count as ready: the caller repeats its operation
        // and gets the actual error from it.
        return true; // the caller looks at the cancel flag itself
    }
}

} // namespace

// Tries the resolved addresses in order until one connects. An address that refuses or cannot be
// reached leads on to the next; a cancel or the time-out ends the whole attempt. On return
// d->Socket is connected and non-blocking.
void TLineConnection::connectSocket(const QString &host, quint16 port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const QString given = hostAddressForTests(host);
    // A test address must be numeric; with this flag getaddrinfo parses it and asks no resolver.
    if (!given.isEmpty())
        hints.ai_flags = AI_NUMERICHOST;
    const QByteArray hostBytes = given.isEmpty() ? host.toUtf8() : given.toUtf8();
    const QByteArray portText = QByteArray::number(port);
    const int rc = getaddrinfo(hostBytes.constData(), portText.constData(), &hints, &found);
    if (rc != 0)
        failWith<EHostNotFound>(QStringLiteral("The host name %1 could not be resolved: %2")
                                    .arg(host, QString::fromLocal8Bit(gai_strerror(rc))));
    // Frees the list on every way out, including the exceptions thrown by failWith.
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
    // One deadline for all addresses, counted from the end of the name lookup: with 10000 ms, a
    // first address that fails after 4000 ms leaves 6000 ms to the others.
    const auto deadline = Clock::now() + std::chrono::milliseconds(FConnectTimeout);
    int lastError = ECONNREFUSED;
    for (addrinfo *address = found; address; address = address->ai_next) {
        // The lookup above blocks and does not watch the cancel event, so a cancel made meanwhile
        // is noticed here.
        if (FCancelled.load())
            failWith<EConnectionCancelled>(
                QStringLiteral("Connecting to %1 was cancelled").arg(endpoint(host, port)));
        const int socket = ::socket(address->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket < 0) {
            lastError = errno;
            continue;
        }
        {
            // Published before connect starts, so Cancel can shut down a socket that is still
            // connecting.
            std::lock_guard<std::mutex> guard(d->SocketMutex);
            d->Socket = socket;
        }
        int error = 0;
        if (::connect(socket, address->ai_addr, address->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                int left = 0;
                if (FConnectTimeout > 0) {
                    left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                                   .count());
                    // At least 1, because 0 would turn a used-up time-out into a wait without
                    // limit.
                    if (left <= 0)
                        left = 1;
                }
                const bool ready = waitSocket(socket, d->CancelEvent, POLLOUT, left);
                if (FCancelled.load())
                    failWith<EConnectionCancelled>(
                        QStringLiteral("Connecting to %1 was cancelled").arg(endpoint(host, port)));
                if (!ready)
                    failWith<EConnectTimeout>(QStringLiteral("Connecting to %1 timed out after %2 ms")
                                                  .arg(endpoint(host, port))
                                                  .arg(FConnectTimeout));
                // Writable only means that the attempt is over. SO_ERROR tells how it ended, with
                // 0 for success.
                socklen_t size = sizeof error;
                if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                    error = errno;
            }
        }
        if (error == 0)
            return;
        lastError = error;
        // Releases the failed socket before the next address gets a new one.
        d->close();
    }
    const QString text =
        QStringLiteral("Could not connect to %1: %2").arg(endpoint(host, port), systemErrorText(lastError));
    if (lastError == ECONNREFUSED)
        failWith<EConnectionRefused>(text);
    failWith<ENetworkError>(text);
}

// Works in a fixed order: TCP to the proxy or the host, the SOCKS handshake, then implicit TLS.
// FHost is always the final host, so certificate checks and most messages name it even when the
// socket leads to a proxy.
void TLineConnection::Connect(const QString &host, quint16 port)
{
    d->close(true);
    FHost = host;
    FPort = port;
    FBytesReceived = 0;
    FBytesSent = 0;
    // A cancel stays in force across connections; without ClearCancel, each Connect ends here
    // before any lookup.
    if (FCancelled.load())
        throw EConnectionCancelled(
            QStringLiteral("Connecting to %1 was cancelled").arg(endpoint(host, port)));
    try {
        switch (FProxy.Version) {
        case TSocksVersion::None:
            connectSocket(host, port);
            break;
        case TSocksVersion::Socks4:
            connectSocket(FProxy.Host, FProxy.Port);
            socks4Handshake();
            break;
        case TSocksVersion::Socks5:
            connectSocket(FProxy.Host, FProxy.Port);
            socks5Handshake();
            break;
        }
        if (FImplicitTLS)
            startTLS();
    } catch (...) {
        // Some exceptions do not close by themselves, such as the read time-out of fillBuffer. A
        // connection that is only half set up must not stay open; closing it twice does no harm.
        d->close();
        throw;
    }
}

void TLineConnection::Disconnect()
{
    d->close(true);
}

// Tells whether a socket is held, not whether the peer is still there: a close by the peer shows
// only at the next read or write.
bool TLineConnection::Connected() const
{
    std::lock_guard<std::mutex> guard(d->SocketMutex);
    return d->Socket >= 0;
}

bool TLineConnection::IsTLS() const
{
    return d->Ssl != nullptr;
}

// Holds the lock while it uses the descriptor and has room for either address family. A failed
// query gives an empty text as well.
QString TLineConnection::LocalAddress() const
{
    std::lock_guard<std::mutex> guard(d->SocketMutex);
    if (d->Socket < 0)
        return {};
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(d->Socket, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(&address)->sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6 *>(&address)->sin6_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

// The wake-up is written before the flag is set, and ClearCancel clears the flag before it drains
// the wake-up: however the two interleave, a cleared flag never stays beside a pending wake-up,
// which would make every wait return at once.
void TLineConnection::Cancel()
{
    const quint64 one = 1;
    // The result can be ignored: the write fails for a full counter only when the event is already
    // readable, which is all a waiting poll needs.
    if (d->CancelEvent >= 0)
        (void)!::write(d->CancelEvent, &one, sizeof one);
    FCancelled.store(true);
    std::lock_guard<std::mutex> guard(d->SocketMutex);
    // Only shuts the socket down and leaves closing to the owning thread, which may be using the
    // descriptor at this moment.
    if (d->Socket >= 0)
        ::shutdown(d->Socket, SHUT_RDWR);
}

// One read resets the counter to 0 however many cancels were made. A socket that Cancel shut down
// does not come back to life; the caller has to Connect again.
void TLineConnection::ClearCancel()
{
    FCancelled.store(false);
    quint64 count = 0;
    if (d->CancelEvent >= 0)
        (void)!::read(d->CancelEvent, &count, sizeof count);
}

// ---- TLS

void TLineConnection::StartTLS()
{
    // These two checks throw without closing: in the first case nothing is open, and in the second
    // the running TLS connection stays usable.
    if (!Connected())
        throw ETLSError(QStringLiteral("TLS cannot start: not connected"));
    if (d->Ssl)
        throw ETLSError(QStringLiteral("TLS is already active on the connection to %1").arg(FHost));
    // Bytes that arrived before the handshake were not protected by it; taking them as the
    // answer to the next command would let anyone on the path inject a reply.
    if (d->available() > 0)
        failWith<ETLSError>(QStringLiteral("%1 sent data before the TLS handshake").arg(FHost));
    startTLS();
}

// Builds a new context and TLS object for this connection and drives the handshake to its end. The
// socket must be connected and no TLS active. Each failure closes the connection, so no caller can
// go on in clear text.
void TLineConnection::startTLS()
{
    ERR_clear_error();
    d->Context = SSL_CTX_new(TLS_client_method());
    if (!d->Context)
        failWith<ETLSError>(QStringLiteral("TLS could not be set up: %1").arg(openSslErrorText()));
    // A server that offers nothing newer than TLS 1.1 fails the handshake.
    SSL_CTX_set_min_proto_version(d->Context, TLS1_2_VERSION);
    // With SSL_VERIFY_PEER a refused chain or host name makes SSL_connect fail, rather than
    // leaving the result for the caller to ask about.
    SSL_CTX_set_verify(d->Context, SSL_VERIFY_PEER, keepRefusedCertificate);
    SSL_CTX_set_mode(d->Context, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (SSL_CTX_set_default_verify_paths(d->Context) != 1)
        failWith<ETLSError>(
            QStringLiteral("The system's certificate store could not be read: %1").arg(openSslErrorText()));
    QString extraCA;
    {
        // Copied so that the lock is not held while the file is read.
        std::lock_guard<std::mutex> guard(ExtraCAMutex);
        extraCA = ExtraCAFile;
    }
    if (!extraCA.isEmpty() &&
        SSL_CTX_load_verify_locations(d->Context, extraCA.toLocal8Bit().constData(), nullptr) != 1)
        failWith<ETLSError>(
            QStringLiteral("The CA file %1 could not be read: %2").arg(extraCA, openSslErrorText()));

    d->Ssl = SSL_new(d->Context);
    if (!d->Ssl || SSL_set_fd(d->Ssl, d->Socket) != 1)
        failWith<ETLSError>(QStringLiteral("TLS could not be set up: %1").arg(openSslErrorText()));
    const QByteArray host = FHost.toUtf8();
    // An address is compared with the IP entries of the certificate. It is not sent as a server
    // name, since that TLS extension carries DNS names only.
    if (isIpLiteral(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(d->Ssl), host.constData());
    } else {
        SSL_set_tlsext_host_name(d->Ssl, host.constData());
        // A "*" must stand for a whole label: "*.example.org" can match, "w*.example.org" cannot.
        SSL_set_hostflags(d->Ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        SSL_set1_host(d->Ssl, host.constData());
    }
    for (;;) {
        // SSL_get_error also looks at this thread's error queue, so an old entry would make a
        // plain "try again" look like a failure. The same holds for the reads and writes below.
        ERR_clear_error();
        const int rc = SSL_connect(d->Ssl);
        if (rc == 1)
            return;
        const int error = SSL_get_error(d->Ssl, rc);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            const bool ready = waitSocket(d->Socket, d->CancelEvent,
                                          error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, waitLimit());
            if (FCancelled.load())
                failWith<EConnectionCancelled>(
                    QStringLiteral("The TLS handshake with %1 was cancelled").arg(FHost));
            if (!ready && FWaitCutByDeadline)
                deadlineExceeded();
            if (!ready)
                failWith<ETLSError>(QStringLiteral("The TLS handshake with %1 timed out").arg(FHost));
            continue;
        }
        // Asked before the general error text, so that a refused certificate becomes an
        // ECertificateError with issuer and fingerprint instead of a plain handshake failure.
        const long verify = SSL_get_verify_result(d->Ssl);
        if (verify != X509_V_OK)
            failWith<ECertificateError>(QStringLiteral("The certificate of %1 was not accepted: %2%3")
                                            .arg(FHost,
                                                 QString::fromLatin1(X509_verify_cert_error_string(verify)),
                                                 certificateDescription(d->Ssl)));
        QString cause = openSslErrorText();
        if (cause.isEmpty())
            cause = QStringLiteral("the connection was closed");
        failWith<ETLSError>(QStringLiteral("The TLS handshake with %1 failed: %2").arg(FHost, cause));
    }
}

// ---- raw reads and writes

void TLineConnection::fillBuffer()
{
    // Appends at least one byte to ReadBuffer or throws, so callers can loop on it and always get
    // further. It may move the unread bytes to the front, which changes ReadPos but not the order
    // or number of unread bytes.
    if (d->Socket < 0)
        throw EConnectionClosed(QStringLiteral("Not connected"));
    if (d->ReadPos == d->ReadBuffer.size()) {
        d->ReadBuffer.clear();
        d->ReadPos = 0;
    } else if (d->ReadPos > BlockSize) {
        // Done only once more than 32768 used bytes have gathered, so the unread rest is not moved
        // for each short line.
        d->ReadBuffer.remove(0, d->ReadPos);
        d->ReadPos = 0;
    }
    // Checked before each block too: a peer that never pauses would otherwise never meet it.
    if (DeadlineLeft() == 0)
        deadlineExceeded();
    char block[BlockSize];
    for (;;) {
        if (FCancelled.load())
            failWith<EConnectionCancelled>(QStringLiteral("The connection to %1 was cancelled").arg(FHost));
        short waitFor = POLLIN;
        if (d->Ssl) {
            ERR_clear_error();
            size_t got = 0;
            const int rc = SSL_read_ex(d->Ssl, block, sizeof block, &got);
            if (rc == 1) {
                d->ReadBuffer.append(block, qsizetype(got));
                FBytesReceived += qint64(got);
                return;
            }
            const int error = SSL_get_error(d->Ssl, rc);
            // TLS may have to send something of its own before it can read on; waiting for
            // incoming data would then stall.
            if (error == SSL_ERROR_WANT_WRITE)
                waitFor = POLLOUT;
            else if (error != SSL_ERROR_WANT_READ) {
                // Cancel's shutdown looks like a close by the peer, so the flag decides which
                // exception is true.
                if (FCancelled.load())
                    failWith<EConnectionCancelled>(
                        QStringLiteral("The connection to %1 was cancelled").arg(FHost));
                // Peeked, not taken, so that openSslErrorText can still report it. A peer that
                // ends TCP without a TLS goodbye gives this reason and counts as a closed
                // connection.
                const unsigned long code = ERR_peek_error();
                if (error == SSL_ERROR_ZERO_RETURN || error == SSL_ERROR_SYSCALL ||
                    ERR_GET_REASON(code) == SSL_R_UNEXPECTED_EOF_WHILE_READING)
                    failWith<EConnectionClosed>(QStringLiteral("%1 closed the connection").arg(FHost));
                failWith<ETLSError>(
                    QStringLiteral("TLS error on the connection to %1: %2").arg(FHost, openSslErrorText()));
            }
        } else {
            const ssize_t got = ::recv(d->Socket, block, sizeof block, 0);
            if (got > 0) {
                d->ReadBuffer.append(block, qsizetype(got));
                FBytesReceived += got;
                return;
            }
            // recv returns 0 at the end of the stream and sets no errno, so 0 stands for an
            // orderly close from here on.
            const int error = got == 0 ? 0 : errno;
            if (error == EINTR)
                continue;
            if (error != EAGAIN && error != EWOULDBLOCK) {
                if (FCancelled.load())
                    failWith<EConnectionCancelled>(
                        QStringLiteral("The connection to %1 was cancelled").arg(FHost));
                if (error == 0 || error == ECONNRESET)
                    failWith<EConnectionClosed>(QStringLiteral("%1 closed the connection").arg(FHost));
                failWith<ENetworkError>(
                    QStringLiteral("Reading from %1 failed: %2").arg(FHost, systemErrorText(error)));
            }
        }
        const bool ready = waitSocket(d->Socket, d->CancelEvent, waitFor, waitLimit());
        if (FCancelled.load())
            failWith<EConnectionCancelled>(QStringLiteral("The connection to %1 was cancelled").arg(FHost));
        if (!ready && FWaitCutByDeadline)
            deadlineExceeded();
        // A read time-out leaves the connection open: a caller waiting for an optional answer
        // (an idle wait) goes on talking.
        if (!ready)
            throw EReadTimeout(QStringLiteral("No answer from %1 within %2 ms").arg(FHost).arg(FReadTimeout));
    }
}

// Returns only when all bytes have been handed to the system, or throws; there is no partial
// result. An empty block sends nothing.
void TLineConnection::sendRaw(const char *data, qsizetype size)
{
    if (d->Socket < 0)
        throw EConnectionClosed(QStringLiteral("Not connected"));
    while (size > 0) {
        if (FCancelled.load())
            failWith<EConnectionCancelled>(QStringLiteral("The connection to %1 was cancelled").arg(FHost));
        short waitFor = POLLOUT;
        qsizetype sent = 0;
        if (d->Ssl) {
            ERR_clear_error();
            size_t written = 0;
            // Succeeds only when the whole block is written, as partial writes are not enabled.
            // After a wait the same data and size are offered again, which the library requires.
            const int rc = SSL_write_ex(d->Ssl, data, size_t(size), &written);
            if (rc == 1) {
                sent = qsizetype(written);
            } else {
                const int error = SSL_get_error(d->Ssl, rc);
                if (error == SSL_ERROR_WANT_READ)
                    waitFor = POLLIN;
                else if (error != SSL_ERROR_WANT_WRITE) {
                    if (FCancelled.load())
                        failWith<EConnectionCancelled>(
                            QStringLiteral("The connection to %1 was cancelled").arg(FHost));
                    if (error == SSL_ERROR_ZERO_RETURN || error == SSL_ERROR_SYSCALL)
                        failWith<EConnectionClosed>(QStringLiteral("%1 closed the connection").arg(FHost));
                    failWith<ETLSError>(QStringLiteral("TLS error on the connection to %1: %2")
                                            .arg(FHost, openSslErrorText()));
                }
            }
        } else {
            const ssize_t rc = ::send(d->Socket, data, size_t(size), MSG_NOSIGNAL);
            if (rc >= 0) {
                sent = rc;
            } else if (errno == EINTR) {
                continue;
            } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
                const int error = errno;
                if (FCancelled.load())
                    failWith<EConnectionCancelled>(
                        QStringLiteral("The connection to %1 was cancelled").arg(FHost));
                if (error == EPIPE || error == ECONNRESET)
                    failWith<EConnectionClosed>(QStringLiteral("%1 closed the connection").arg(FHost));
                failWith<ENetworkError>(
                    QStringLiteral("Sending to %1 failed: %2").arg(FHost, systemErrorText(error)));
            }
        }
        // A plain socket may take only part: of 50000 bytes it may accept 20000, and the next
        // round sends the remaining 30000.
        if (sent > 0) {
            data += sent;
            size -= sent;
            FBytesSent += sent;
            continue;
        }
        const bool ready = waitSocket(d->Socket, d->CancelEvent, waitFor, waitLimit());
        if (FCancelled.load())
            failWith<EConnectionCancelled>(QStringLiteral("The connection to %1 was cancelled").arg(FHost));
        if (!ready && FWaitCutByDeadline)
            deadlineExceeded();
        if (!ready)
            failWith<EReadTimeout>(
                QStringLiteral("Sending to %1 timed out after %2 ms").arg(FHost).arg(FReadTimeout));
    }
}

// ---- reading

bool TLineConnection::Readable(int ms)
{
    // Looks at the nearest store first: our own buffer, then bytes the TLS library has already
    // decrypted, which no longer make the socket readable, and only then the socket.
    if (d->available() > 0)
        return true;
    if (d->Socket < 0)
        return false;
    if (d->Ssl && SSL_pending(d->Ssl) > 0)
        return true;
    // At least 1 ms, since 0 would wait without limit. A close by the peer counts as readable too;
    // the read that follows reports it. The deadline plays no part here.
    const bool ready = waitSocket(d->Socket, d->CancelEvent, POLLIN, qMax(ms, 1));
    if (FCancelled.load())
        failWith<EConnectionCancelled>(QStringLiteral("The connection to %1 was cancelled").arg(FHost));
    return ready;
}

// Consumes bytes only when a whole line is there. After a read time-out the partial line stays in
// the buffer, and the next call goes on with it.
QByteArray TLineConnection::ReadLine()
{
    qsizetype scanned = 0; // bytes after ReadPos already searched for LF
    for (;;) {
        const qsizetype lineFeed = d->ReadBuffer.indexOf('\n', d->ReadPos + scanned);
        if (lineFeed >= 0) {
            qsizetype end = lineFeed;
            // For "OK\r\n" at position 0 the line feed is at 3 and end drops to 2, so "OK" is
            // returned and ReadPos becomes 4. Only one CR is removed.
            if (end > d->ReadPos && d->ReadBuffer.at(end - 1) == '\r')
                --end;
            if (end - d->ReadPos > FMaxLineLength)
                break;
            QByteArray line = d->ReadBuffer.mid(d->ReadPos, end - d->ReadPos);
            d->ReadPos = lineFeed + 1;
            return line;
        }
        // Counted from ReadPos, so it stays right when fillBuffer moves the buffer, and long lines
        // are not searched again from the start.
        scanned = d->available();
        // One more byte than the limit may be a CR waiting for its LF.
        if (scanned > qsizetype(FMaxLineLength) + 1)
            break;
        fillBuffer();
    }
    failWith<ELineTooLong>(
        QStringLiteral("A line from %1 is longer than %2 bytes").arg(FHost).arg(FMaxLineLength));
}

QByteArray TLineConnection::ReadBytes(qint64 count)
{
    // The count comes from the peer (a literal's size): memory grows with what really arrives
    // rather than with what was announced.
    QByteArray bytes;
    // An announced 100 MiB reserves 1 MiB at first. A count of 0 returns empty without touching
    // the socket.
    bytes.reserve(qsizetype(qMin<qint64>(count, 1 << 20)));
    while (bytes.size() < count) {
        if (d->available() == 0)
            fillBuffer();
        const qsizetype take = qsizetype(qMin<qint64>(d->available(), count - bytes.size()));
        bytes.append(d->ReadBuffer.constData() + d->ReadPos, take);
        d->ReadPos += take;
    }
    return bytes;
}

// At most what the read buffer holds is in memory at a time. ReadPos moves on only after the
// target has taken the piece, and a target that fails raises a plain Exception because the network
// is not at fault.
void TLineConnection::ReadBytesTo(QIODevice &target, qint64 count)
{
    while (count > 0) {
        if (d->available() == 0)
            fillBuffer();
        const qint64 take = qMin<qint64>(d->available(), count);
        if (target.write(d->ReadBuffer.constData() + d->ReadPos, take) != take)
            throw Exception(QStringLiteral("Received data could not be saved: %1").arg(target.errorString()));
        d->ReadPos += qsizetype(take);
        count -= take;
    }
}

bool TLineConnection::nextCapturedLine(QByteArray &line, const QByteArray &delimiter, bool dotTransparency)
{
    line = ReadLine();
    // Compared before the dot is removed, so a stuffed ".." becomes the text line "." and does not
    // end the block. "..a" becomes ".a", while ".a" stays as it is.
    if (line == delimiter)
        return false;
    if (dotTransparency && line.startsWith(".."))
        line.remove(0, 1);
    return true;
}

// Holds the whole block in memory, without the delimiter line; CaptureTo is the way for large
// ones.
QList<QByteArray> TLineConnection::Capture(const QByteArray &delimiter, bool dotTransparency)
{
    QList<QByteArray> lines;
    QByteArray line;
    while (nextCapturedLine(line, delimiter, dotTransparency))
        lines.append(line);
    return lines;
}

qint64 TLineConnection::CaptureTo(QIODevice &target, const QByteArray &delimiter, bool dotTransparency)
{
    qint64 count = 0;
    QByteArray line;
    while (nextCapturedLine(line, delimiter, dotTransparency)) {
        // Line ends come out uniform, even where the peer sent a bare LF.
        line.append("\r\n");
        if (target.write(line) != line.size())
            throw Exception(QStringLiteral("Received data could not be saved: %1").arg(target.errorString()));
        ++count;
    }
    return count;
}

// ---- writing

void TLineConnection::Write(const QByteArray &bytes)
{
    if (!d->Buffering) {
        sendRaw(bytes.constData(), bytes.size());
        return;
    }
    d->WriteBuffer.append(bytes);
    if (d->WriteBuffer.size() >= BlockSize)
        FlushWriteBuffer();
}

// Line and line end go out in one Write, so without buffering they are not split over two sends.
void TLineConnection::WriteLine(const QByteArray &line)
{
    Write(line + "\r\n");
}

// The counterpart of the unstuffing in nextCapturedLine: without the second dot, a text line "."
// would end the block at the receiver.
void TLineConnection::WriteRFCLine(const QByteArray &line)
{
    if (line.startsWith('.'))
        Write('.' + line + "\r\n");
    else
        Write(line + "\r\n");
}

// Does not send the closing "." line; that is left to the caller.
void TLineConnection::WriteRFCLines(const QList<QByteArray> &lines)
{
    for (const QByteArray &line : lines)
        WriteRFCLine(line);
}

void TLineConnection::OpenWriteBuffer()
{
    d->Buffering = true;
}

void TLineConnection::FlushWriteBuffer()
{
    if (d->WriteBuffer.isEmpty())
        return;
    // The buffer is emptied before the send, so bytes of a failed flush are never sent a second
    // time.
    const QByteArray pending = std::exchange(d->WriteBuffer, QByteArray());
    sendRaw(pending.constData(), pending.size());
}

void TLineConnection::CloseWriteBuffer()
{
    // Switched off first, so that later writes go out directly even if the flush throws.
    d->Buffering = false;
    FlushWriteBuffer();
}

// Blocks that already went out cannot be taken back, so the peer may have received the beginning
// of the data.
void TLineConnection::CancelWriteBuffer()
{
    d->Buffering = false;
    d->WriteBuffer.clear();
}
