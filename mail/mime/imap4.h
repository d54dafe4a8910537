#pragma once

// TIdIMAP4: the program's IMAP4rev1 client (RFC 3501) on a blocking TLineConnection. One thread
// owns a client and makes every call on it.
//
// Commands carry tags "C1", "C2" …; one engine (SendTaggedCommand, ReadTaggedResponse) reads the
// untagged and tagged replies of every command, keeps the untagged lines the caller asked for,
// joins literals (reading exactly the announced bytes, within MaxLiteralSize) and turns an
// unexpected BYE into EIdDisconnectedProbablyIdledOut. Mailbox commands give false for NO and BAD;
// LOGIN and CAPABILITY raise the server's text.
//
// TLS: implicit TLS from the first byte, or STARTTLS read from the capabilities; when TLS was
// asked and the server does not offer or refuses STARTTLS the login fails before any password is
// sent. Strings go out quoted with "\" escapes, or as literals when they hold CR, LF or 8-bit bytes.

#include "mail/mime/explicit_tls.h"
#include "mail/mime/imap4_mailbox.h"
#include "mail/mime/imap4_reply.h"
#include "mail/mime/mail_line_client.h"
#include "mail/mime/message_client.h"
#include "mail/mime/spooled_source.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TLineConnection;
class TIdSASLEntries;

enum TIMAPClientState { icsAny, icsNonAuthenticated, icsAuthenticated, icsSelected, icsDisconnected };
enum TIdIMAP4AuthenticationType { iatUserPass, iatSASL };
enum TIdRetrieveOnSelect { rsDisabled, rsHeaders, rsMessages };

QString IMAPClientStateName(TIMAPClientState AState);

// A command line built from parts; string arguments go out quoted or, when they cannot be quoted,
// as literals (each sent after the server's continuation request).
class TIMAPCommand
{
public:
    TIMAPCommand() = default;
    explicit TIMAPCommand(const QByteArray &AText) { Raw(AText); }
    // Text as it is (command words, sets, flag lists); a blank is put before every part but the first.
    TIMAPCommand &Raw(const QByteArray &AText);
    TIMAPCommand &String(const QByteArray &AValue);
    TIMAPCommand &String(const QString &AValue) { return String(AValue.toUtf8()); }

    struct TPart
    {
        QByteArray Bytes;
        bool Literal = false;
    };
    const QList<TPart> &Parts() const { return m_parts; }

private:
    QList<TPart> m_parts;
};

// The quoted form of a string ("\" before each "\" and """), or empty when it needs a literal
// (CR, LF, NUL or a byte of 0x80 and above).
QByteArray IMAPQuoted(const QByteArray &AValue);

class TIdIMAP4 : public TIdMessageClient
{
public:
    TIdIMAP4();
    virtual ~TIdIMAP4();
    TIdIMAP4(const TIdIMAP4 &) = delete;
    TIdIMAP4 &operator=(const TIdIMAP4 &) = delete;

    QString Host;
    quint16 Port = 143;
    QString Username;
    QString Password;
    TIdUseTLS UseTLS = utNoTLSSupport;
    TIdIMAP4AuthenticationType AuthType = iatUserPass;
    QChar MailBoxSeparator = QLatin1Char('/');
    int MilliSecsToWaitToClearBuffer = 10;
    TIdRetrieveOnSelect RetrieveOnSelect = rsDisabled;
    // The largest literal the client accepts from the server (a message source); a larger
    // announcement fails with EIdReplyIMAP4Error before anything is read.
    qint64 MaxLiteralSize = MailCommandBounds::MessageBytes;
    // Literals read as message sources above this many bytes are received into a file.
    qint64 SpoolThreshold = SpoolThresholdBytes;
    // The longest one command may take, its whole answer included (milliseconds, 0: no limit);
    // it starts with the command's tag.
    int CommandTimeout = MailCommandBounds::Timeout;
    // Bytes one command's answer may keep: its untagged lines with the literals joined into them
    // and the literals read for it. A message literal may come on top of it. Beyond it the command
    // fails with EIdReplyTooLong and the connection is closed.
    qint64 ReplyBudget = MailCommandBounds::ReplyBytes;
    std::function<void(const QString &AAlert)> OnAlert;

    // The mechanisms of the SASL login (entries point at mechanisms the caller owns).
    TIdSASLEntries &SASLMechanisms() { return *FSASLMechanisms; }
    TLineConnection &Connection() { return *FConnection; }
    void SetReadTimeout(int AMilliSeconds);
    int ReadTimeout() const;
    void SetConnectTimeout(int AMilliSeconds);

    QString GreetingBanner() const { return FGreetingBanner; }
    TIMAPClientState ConnectionState() const { return FConnectionState; }
    void SetConnectionState(TIMAPClientState AState) { FConnectionState = AState; }
    const QStringList &Capabilities() const { return FCapabilities; }
    bool HasCapa() const { return FHasCapa; }
    bool HasCapability(const QString &AName) const;
    const TIdReplyIMAP4 &LastCmdResult() const { return FReply; }
    // The last line the reply reader took (a continuation's challenge is read from it).
    QString LastLine() const { return FLastLine; }
    TIdMailBox &MailBox() { return FMailBox; }
    TIdIMAPLineStruct &LineStruct() { return FLineStruct; }

    // The next command's tag; its deadline and reply budget start here.
    QString NextTag();
    QString CurrentTag() const;
    // A login step's secret (a SASL response) that must not show in any reply text kept.
    void NoteSecret(const QString &ASecret) { FSecrets.Add(ASecret); }

    // Lines cross the wire one byte per character (Latin-1).
    void WriteLine(const QString &AText);
    void WriteBytes(const QByteArray &ABytes);
    QString ReadLine();
    // Exactly ACount bytes; a count above MaxLiteralSize fails without reading.
    QByteArray ReadLiteral(qint64 ACount);
    // The same, but a literal above SpoolThreshold goes to a file (a message source that must not
    // sit in memory whole). Its bytes are the caller's, not the reply's: the reply budget leaves
    // them out.
    TSpooledSource ReadLiteralSpooled(qint64 ACount);

    QString SendTaggedCommand(const QString &ATag, const QString &ACommand, const QStringList &AExpected);
    QString SendTaggedCommand(const QString &ATag, const TIMAPCommand &ACommand,
                              const QStringList &AExpected);
    QString ReadTaggedResponse(const QString &ATag, const QStringList &AExpected, bool ASingleReply = false,
                               bool ALiterals = false);

    void CheckConnectionState(TIMAPClientState AState) const;
    void CheckConnectionStates(std::initializer_list<TIMAPClientState> AStates) const;

    virtual bool Connect(bool AAutoLogin = true);
    virtual void Login();
    bool Capability();
    void KeepAlive();
    void Disconnect(bool ANotify = true);
    bool Connected() const;

    static void RemoveLineBreaks(QString &AText);

    // Mailbox commands (true only for "OK").
    bool SelectMailBox(const QString &AName);
    bool CreateMailBox(const QString &AName);
    bool DeleteMailBox(const QString &AName);
    bool RenameMailBox(const QString &AOldName, const QString &ANewName);
    bool ExpungeMailBox();
    bool ListMailBoxes(QStringList &ANames, QStringList *AAttributes = nullptr);
    bool SearchMailBox(const TIdIMAP4SearchRecArray &ACriteria);
    bool GetQuotaRoot(const QString &AName, qint64 &AUsed, qint64 &ALimit);

    bool ParseFetchResponse(const QString &ALine, const QString &AVerb, const QStringList &AItems);
    void ParseFetchItems(const QString &AText);

    // The message readers on the connection. The header block runs up to ADelimiter (empty: an empty
    // line or "."), empty lines skipped; returns the line that ended it. The body runs up to
    // ADelimiter; "IMAP" before the delimiter also ends it at a line that starts with " FLAGS (\"
    // and ends with the delimiter (flags some servers send after a body literal).
    QString IMAPReceiveHeader(TIdMessage &AMsg, const QString &ADelimiter = QString());
    void IMAPReceiveBody(TIdMessage &AMsg, const QString &ADelimiter = QStringLiteral("."));

protected:
    // Parses the SELECT reply lines into the mailbox.
    void ParseSelectResult(const QStringList &ALines);
    void ParseListResult(const QStringList &ALines, QStringList &ANames, QStringList *AAttributes);

private:
    std::unique_ptr<TLineConnection> FConnection;
    std::unique_ptr<TIdSASLEntries> FSASLMechanisms;
    TIMAPClientState FConnectionState = icsNonAuthenticated;
    int FCmdCounter = 0;
    QStringList FCapabilities;
    bool FHasCapa = false;
    QString FGreetingBanner;
    QString FGreetingCode;
    QString FLastLine;
    TIdReplyIMAP4 FReply;
    TIdMailBox FMailBox;
    TIdIMAPLineStruct FLineStruct;

    void readGreeting();
    void clearStaleInput();
    void startTLS();
    qint64 FReplyKept = 0;
    TSecretScrubber FSecrets;

    QString joinLiterals(const QString &ALine);
    // Refuses a literal above MaxLiteralSize and counts a kept one against the reply budget.
    void checkLiteral(qint64 ACount, bool AKept = true);
    // Counts ABytes against the command's reply budget (with AExtra allowed on top).
    void keepReplyBytes(qint64 ABytes, qint64 AExtra = 0);
    [[noreturn]] void replyTooLarge(const QString &AWhat);
    QString writeCommand(const QString &ATag, const TIMAPCommand &ACommand);
};
