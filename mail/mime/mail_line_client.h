#pragma once

// What the POP3 and SMTP clients share: the connection they own, its time-outs, and reading the
// server's replies within bounds, so a hostile server ends a command with a clear error instead of
// filling memory or holding the thread.

#include "mail/mime/explicit_tls.h"

#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>

// A reply with more lines, longer lines or more bytes than any real server sends. The client
// closed the connection before raising it, so the next run starts on a fresh one.
class EIdReplyTooLong : public ENetworkError
{
public:
    using ENetworkError::ENetworkError;
};

// What one command of the IMAP, POP3 and SMTP clients may cost at most, whatever the server sends.
// Far above what real mailboxes need (a LIST of a million folders fits), they only stop a server
// that never ends its answer. Each client has members of the same names that tests may lower.
namespace MailCommandBounds {
// The whole answer of one command, message downloads included.
inline constexpr int Timeout = 15 * 60 * 1000;
// Bytes kept of one answer's lines and the literals joined into them; each line counts
// LineCost bytes more for its bookkeeping, so a flood of tiny lines is stopped as early.
inline constexpr qint64 ReplyBytes = qint64(256) * 1024 * 1024;
inline constexpr qint64 LineCost = 64;
// One message (RETR, a FETCH literal).
inline constexpr qint64 MessageBytes = qint64(512) * 1024 * 1024;
} // namespace MailCommandBounds

// The secrets a client sent on its connection (a password, the argument of a login command) and
// the scrub that keeps them out of every reply text it keeps, so a server that echoes a rejected
// command puts no password into an error the user sees or into the Mail log.
class TSecretScrubber
{
public:
    static constexpr int MinSecretLength = 4;
    static inline const QString Mask = QStringLiteral("***");

    // A text exactly as it went out ("PASS x", a quoted or base64 form); any length.
    void Add(const QString &ASecret);
    // A password as the user typed it, also when echoed on its own; shorter ones would mask
    // ordinary letters of the text, they are caught in the command forms given to Add.
    void AddPassword(const QString &APassword);
    void Clear() { m_secrets.clear(); }
    bool IsEmpty() const { return m_secrets.isEmpty(); }
    QString Scrub(QString AText) const;
    void Scrub(QStringList &ALines) const;

private:
    QStringList m_secrets;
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
    // The longest one command may take, its whole answer included (milliseconds, 0: no limit).
    int CommandTimeout = MailCommandBounds::Timeout;
    // Bytes of one answer's lines kept (UIDL, CAPA, a multi-line reply) and the longest message.
    qint64 ReplyBudget = MailCommandBounds::ReplyBytes;
    qint64 MaxMessageSize = MailCommandBounds::MessageBytes;

    TLineConnection &IOHandler() { return *FIOHandler; }
    bool Connected() const { return FIOHandler->Connected(); }
    // Capability lines as the server listed them (CAPA lines, EHLO lines without the greeting).
    const QStringList &Capabilities() const { return FCapabilities; }
    // A login step's secret (a SASL response) that must not show in any reply text kept.
    void NoteSecret(const QString &ASecret) { FSecrets.Add(ASecret); }

protected:
    void openConnection(quint16 APort, bool AImplicitTLS);
    void closeConnection();
    // A command starts: its deadline runs from here.
    void beginCommand();
    // One reply line, at most MaxReplyLineLength bytes.
    QByteArray readReplyLine();
    // Lines up to the one that is "." (dot-unstuffed), at most AMaxLines of them and ReplyBudget
    // bytes.
    QList<QByteArray> readDotList(int AMaxLines);
    // A message up to its "." line into ADest (dot-unstuffed, CR LF line ends), at most
    // MaxMessageSize bytes.
    void readDotMessage(QIODevice &ADest);
    // Closes the connection and raises EIdReplyTooLong.
    [[noreturn]] void replyTooLong(const QString &AWhat);

    std::unique_ptr<TLineConnection> FIOHandler;
    QStringList FCapabilities;
    TSecretScrubber FSecrets;
};

// Bytes as one character each (the servers' replies are ASCII; other bytes stay recognisable).
QString ReplyText(const QByteArray &ALine);
