#pragma once

// The POP3 client of the receive runs: connect (in clear, with STLS or TLS from the first byte),
// log in with USER and PASS, APOP or SASL, and the commands a receive run needs (STAT, UIDL, RETR,
// DELE, QUIT). One thread owns a client and makes every call on it.

#include "mail/mime/mail_line_client.h"
#include "mail/mime/message_client.h"
#include "mail/mime/sasl.h"

#include <QStringList>

class QIODevice;

class EIdPOP3Exception : public Exception
{
public:
    using Exception::Exception;
};
class EIdDoesNotSupportAPOP : public EIdPOP3Exception
{
public:
    using EIdPOP3Exception::EIdPOP3Exception;
};
class EIdPOP3ReplyException : public Exception
{
public:
    using Exception::Exception;
};
class EIdPOP3ReplyInvalidEnhancedCode : public EIdPOP3ReplyException
{
public:
    using EIdPOP3ReplyException::EIdPOP3ReplyException;
};

// The server refused a command; the message is the server's text.
class EIdReplyPOP3Error : public Exception
{
public:
    EIdReplyPOP3Error(const QString &AMessage, const QString &AReplyCode, const QString &AEnhancedCode)
        : Exception(AMessage), ReplyCode(AReplyCode), EnhancedCode(AEnhancedCode)
    {
    }
    QString ReplyCode;
    QString EnhancedCode;
};

class TIdReplyPOP3
{
public:
    // "+OK", "-ERR" or "+".
    QString Code = QStringLiteral("+OK");
    QStringList Text;

    QString EnhancedCode() const { return FEnhancedCode; }
    // Empty clears; otherwise upper-cased and bracketed, and it must then be one of the response
    // codes POP3 servers use, else EIdPOP3ReplyInvalidEnhancedCode.
    void SetEnhancedCode(const QString &AValue);

    // The reply made of the server's lines.
    void SetFormattedReply(const QList<QByteArray> &ALines);
    // The reply as lines again.
    QStringList FormattedReply() const;
    void Assign(const TIdReplyPOP3 &ASource);
    // EIdReplyPOP3Error with the reply's text, code and enhanced code.
    EIdReplyPOP3Error ReplyError() const;
    [[noreturn]] void RaiseReplyError() const;

    // The code of a line's first word, or empty when it has none.
    static QString CodeOfLine(const QString &ALine);

private:
    QString FEnhancedCode;
};

// The values of "number value" lines (a UIDL or LIST answer) by number, see UIDsByNumber; AWhat
// names the list in errors. ASizes reads each value as a byte count.
QStringList POP3ValuesByNumber(const QList<QByteArray> &ALines, int ACount, bool ASizes,
                               const QString &AWhat);

enum TIdPOP3AuthenticationType { patUserPass, patAPOP, patSASL };

class TIdPOP3 : public TIdMessageClient, public TMailLineClient
{
public:
    static constexpr quint16 DefaultPort = 110;
    static constexpr quint16 DefaultImplicitTLSPort = 995;
    // Most UIDL lines taken; far beyond any mailbox, it only bounds memory.
    static constexpr int MaxUIDLines = 2000000;

    TIdPOP3();
    ~TIdPOP3() override;

    quint16 Port = DefaultPort;
    QString Username;
    QString Password;
    TIdPOP3AuthenticationType AuthType = patUserPass;
    bool AutoLogin = true;

    TIdUseTLS UseTLS() const { return FUseTLS; }
    // Implicit TLS moves the default port to 995 and back.
    void SetUseTLS(TIdUseTLS AValue);
    TIdSASLEntries &SASLMechanisms() { return FSASLMechanisms; }
    void SetSASLMechanisms(const TIdSASLEntries &AValue) { FSASLMechanisms.Assign(AValue); }

    // Connects, reads the greeting and the capabilities and, with AutoLogin, logs in. On any
    // failure the connection is closed and the error raised again.
    void Connect();
    virtual void Login();
    // STLS and the TLS handshake on a connection made without AutoLogin (Login starts TLS itself
    // where the security mode asks for it). Raises when the server offers or allows no STLS.
    void StartTLS();
    bool ReadCapabilities();
    int StatCount();
    // AMsgNum -1 lists every message ("number uid" lines), otherwise the one message.
    bool ListUIDs(QStringList &ADest, int AMsgNum = -1);
    // UIDL and LIST of the whole maildrop of ACount messages (STAT's count), matched by message
    // number, not by position: AValues[n - 1] belongs to message n. A line that is not "number
    // value", a number outside 1..ACount or one given twice raises EIdPOP3Exception, and so does a
    // message without a UID; a message without a size gets 0.
    bool UIDsByNumber(int ACount, QStringList &AUIDs);
    bool SizesByNumber(int ACount, QList<qint64> &ASizes);
    // The message as the server keeps it (dot-unstuffed, every byte kept, CR LF line ends).
    bool RetrieveRaw(int AMsgNum, QIODevice &ADest);
    bool DeleteMessage(int AMsgNum);
    // With ANotify, "QUIT" goes first.
    void Disconnect(bool ANotify = true);

    const TIdReplyPOP3 &LastCmdResult() const { return FLastCmdResult; }
    QString APOPToken() const { return FAPOPToken; }
    bool HasAPOP() const { return FHasAPOP; }
    bool HasCAPA() const { return FHasCAPA; }

    // Sends ALine and reads the one-line reply; with AExpected not empty a code outside it raises
    // the reply's error. Gives the reply's code.
    QString SendCmd(const QString &ALine, const QStringList &AExpected = {});

private:
    class SASLSide;
    TIdUseTLS FUseTLS = utNoTLSSupport;
    TIdSASLEntries FSASLMechanisms;
    TIdReplyPOP3 FLastCmdResult;
    QString FAPOPToken;
    bool FHasAPOP = false;
    bool FHasCAPA = false;

    void getResponse(const QStringList &AExpected);
};
