#pragma once

// TLineConnection: the blocking client connection under the IMAP, POP3 and SMTP clients. One
// thread owns a connection and makes every call on it; only Cancel() may come from another thread.
//
// It speaks TCP over POSIX sockets, directly or through a SOCKS 4 or 5 proxy, optionally with TLS
// from the first byte (implicit) or after the protocol's start-TLS command (StartTLS). TLS is
// always verified: the server's certificate must chain to a CA of the system store and name the
// host that was asked for; there is no switch to turn that off. A failed TLS start closes the
// connection, so a caller can never go on in clear by mistake.
//
// Lines are bytes: ReadLine returns the bytes before LF with one CR before it removed, nothing is
// decoded. Every failure throws an ENetworkError kind; after a failure other than a read time-out
// the connection is closed.

#include "app/core/exception.h"
#include "app/core/socks_version.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>

class QIODevice;

class ENetworkError : public Exception
{
public:
    using Exception::Exception;
};
class EConnectTimeout : public ENetworkError
{
public:
    using ENetworkError::ENetworkError;
};
class EReadTimeout : public ENetworkError
{
public:
    using ENetworkError::ENetworkError;
};
// The peer closed the connection (also in the middle of a line or a block).
class EConnectionClosed : public ENetworkError
{
public:
    using ENetworkError::ENetworkError;
};
// The host name has no address: the resolver says it does not exist or could not answer.
class EHostNotFound : public ENetworkError
{
public:
    using ENetworkError::ENetworkError;
};
// The host refused the connection: nothing listens on the port.
class EConnectionRefused : public ENetworkError
{
public:
    using ENetworkError::ENetworkError;
};
class EConnectionCancelled : public ENetworkError
{
public:
    using ENetworkError::ENetworkError;
};
// A command's answer took longer than the deadline set for it, however steadily bytes came.
class EDeadlineExceeded : public ENetworkError
{
public:
    using ENetworkError::ENetworkError;
};
class ELineTooLong : public ENetworkError
{
public:
    using ENetworkError::ENetworkError;
};
class ETLSError : public ENetworkError
{
public:
    using ENetworkError::ENetworkError;
};
// The server's certificate was refused; the message names the cause (expired, unknown CA, a
// certificate for another host ...).
class ECertificateError : public ETLSError
{
public:
    using ETLSError::ETLSError;
};
class ESocksError : public ENetworkError
{
public:
    using ENetworkError::ENetworkError;
};

struct TSocksProxy
{
    TSocksVersion Version = TSocksVersion::None;
    QString Host;
    quint16 Port = 0;
    // User name and password authentication (SOCKS 5) is offered only when both are set; SOCKS 4
    // sends the user name as its user id.
    QString Username;
    QString Password;
};

class TLineConnection
{
public:
    static constexpr int DefaultMaxLineLength = 4 * 1024 * 1024;

    TLineConnection();
    ~TLineConnection();
    TLineConnection(const TLineConnection &) = delete;
    TLineConnection &operator=(const TLineConnection &) = delete;

    // Milliseconds; 0 or less waits without limit. The read time-out is the longest wait for the
    // peer's next bytes (also while writing and during the TLS and SOCKS handshakes), the connect
    // time-out bounds the whole TCP connect.
    void SetConnectTimeout(int ms) { FConnectTimeout = ms; }
    int ConnectTimeout() const { return FConnectTimeout; }
    void SetReadTimeout(int ms) { FReadTimeout = ms; }
    int ReadTimeout() const { return FReadTimeout; }
    // From now on, reads, writes and a TLS start fail with EDeadlineExceeded (and close the
    // connection) once ms milliseconds have passed, even when the peer keeps sending a little at a
    // time. A client sets it before each command; 0 or less removes it.
    void SetDeadline(int ms);
    // Milliseconds left before the deadline; -1 without one.
    qint64 DeadlineLeft() const;
    // Longest line ReadLine accepts, without its line end.
    void SetMaxLineLength(int bytes) { FMaxLineLength = bytes; }
    int MaxLineLength() const { return FMaxLineLength; }
    void SetProxy(const TSocksProxy &proxy) { FProxy = proxy; }
    // TLS from the first byte on the next Connect.
    void SetImplicitTLS(bool on) { FImplicitTLS = on; }

    // Opens the connection (closing an open one first). Host is also the name the certificate
    // must carry.
    void Connect(const QString &host, quint16 port);
    // Starts TLS on the open plain connection, after the protocol's start-TLS command was
    // answered. Unread bytes the server sent after that answer are refused.
    void StartTLS();
    void Disconnect();
    bool Connected() const;
    bool IsTLS() const;
    QString Host() const { return FHost; }
    // The local end's address ("127.0.0.1", "::1"); empty when not connected.
    QString LocalAddress() const;

    // Thread-safe: makes the blocked call (and every later one) of the owning thread fail at once
    // with EConnectionCancelled. Sticky until ClearCancel.
    void Cancel();
    void ClearCancel();
    bool Cancelled() const { return FCancelled.load(); }

    // True when bytes can be read within ms milliseconds without blocking longer.
    bool Readable(int ms);
    QByteArray ReadLine();
    QByteArray ReadBytes(qint64 count);
    // The same bytes written to a device as they arrive, so a big literal never sits in memory
    // whole; a short write raises.
    void ReadBytesTo(QIODevice &target, qint64 count);
    // Reads lines up to the line that equals Delimiter. With DotTransparency a line that starts
    // with ".." loses its first "." (a stuffed line); other lines stay as they are.
    QList<QByteArray> Capture(const QByteArray &delimiter = ".", bool dotTransparency = true);
    // The same into a device, each line followed by CR LF; returns the number of lines.
    qint64 CaptureTo(QIODevice &target, const QByteArray &delimiter = ".", bool dotTransparency = true);

    void Write(const QByteArray &bytes);
    void WriteLine(const QByteArray &line);
    // A line of a dot-terminated block: a leading "." is doubled.
    void WriteRFCLine(const QByteArray &line);
    void WriteRFCLines(const QList<QByteArray> &lines);
    // Between OpenWriteBuffer and CloseWriteBuffer writes collect in memory and go out in blocks
    // (at the latest at close); CancelWriteBuffer drops what was not yet sent.
    void OpenWriteBuffer();
    void FlushWriteBuffer();
    void CloseWriteBuffer();
    void CancelWriteBuffer();

    // Bytes moved on the wire's application side since Connect (TLS records not counted), for
    // progress displays; readable from any thread.
    qint64 BytesReceived() const { return FBytesReceived.load(); }
    qint64 BytesSent() const { return FBytesSent.load(); }

    // Test seam: one more CA certificate file (PEM) that every connection trusts besides the
    // system store. Empty removes it.
    static void SetExtraCAFileForTests(const QString &path);
    // Test seam: connections to this host name (any case) go to the numeric address instead of
    // what the system's resolver says, so a provider's own host name can lead to a loopback peer.
    // The name stays the connection's host name (TLS checks it). An empty address removes it.
    static void SetHostAddressForTests(const QString &host, const QString &address);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString FHost;
    quint16 FPort = 0;
    TSocksProxy FProxy;
    int FConnectTimeout = 0;
    int FReadTimeout = 0;
    int FMaxLineLength = DefaultMaxLineLength;
    int FDeadlineMs = 0;
    qint64 FDeadlineAt = 0;          // steady-clock milliseconds
    bool FWaitCutByDeadline = false; // the last wait ended at the deadline, not the read time-out
    bool FImplicitTLS = false;
    std::atomic<bool> FCancelled{false};
    std::atomic<qint64> FBytesReceived{0};
    std::atomic<qint64> FBytesSent{0};

    void connectSocket(const QString &host, quint16 port);
    void socks4Handshake();
    void socks5Handshake();
    void startTLS();
    void fillBuffer();
    void sendRaw(const char *data, qsizetype size);
    // The longest wait for the peer now: the read time-out, shortened by the deadline.
    int waitLimit();
    [[noreturn]] void deadlineExceeded();
    bool nextCapturedLine(QByteArray &line, const QByteArray &delimiter, bool dotTransparency);
    template <class E> [[noreturn]] void failWith(const QString &message);
};
