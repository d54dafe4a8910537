#pragma once

// What the POP3 and SMTP clients share: the connection they own, its time-outs, and reading the
// server's replies within bounds, so a hostile server ends a command with a clear error instead of
// filling memory or holding the thread.

#include "mail/mime/explicit_tls.h"

#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>

// A reply with more lines or longer lines than any real server sends.
class EIdReplyTooLong : public ENetworkError
{
public:
    using ENetworkError::ENetworkError;
};

class TMailLineClient
{
public:
    // Longest reply line and most lines of a command's reply or list; messages are not bounded
    // here, they go to the caller's stream.
    static constexpr int MaxReplyLineLength = 64 * 1024;
    static constexpr int MaxReplyLines = 1000;

    TMailLineClient();
    virtual ~TMailLineClient();
    TMailLineClient(const TMailLineClient &) = delete;
    TMailLineClient &operator=(const TMailLineClient &) = delete;

    QString Host;
    // Milliseconds; 0 or less waits without limit.
    int ConnectTimeout = 30000;
    int ReadTimeout = 60000;

    TLineConnection &IOHandler() { return *FIOHandler; }
    bool Connected() const { return FIOHandler->Connected(); }
    // Capability lines as the server listed them (CAPA lines, EHLO lines without the greeting).
    const QStringList &Capabilities() const { return FCapabilities; }

protected:
    void openConnection(quint16 APort, bool AImplicitTLS);
    void closeConnection();
    // One reply line, at most MaxReplyLineLength bytes.
    QByteArray readReplyLine();
    // Lines up to the one that is "." (dot-unstuffed), at most AMaxLines of them.
    QList<QByteArray> readDotList(int AMaxLines);
    // Closes the connection and raises EIdReplyTooLong.
    [[noreturn]] void replyTooLong(const QString &AWhat);

    std::unique_ptr<TLineConnection> FIOHandler;
    QStringList FCapabilities;
};

// A write-only device over a connection, for the message writer: bytes go out as they come
// (through the connection's write buffer when it is open).
class TLineConnectionDevice : public QIODevice
{
public:
    explicit TLineConnectionDevice(TLineConnection &AConnection);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *AData, qint64 ASize) override;

private:
    TLineConnection &m_connection;
};

// Bytes as one character each (the servers' replies are ASCII; other bytes stay recognisable).
QString ReplyText(const QByteArray &ALine);
