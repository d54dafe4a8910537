#pragma once

// The SMTP client of the send runs: EHLO (HELO when refused), STARTTLS, AUTH LOGIN, AUTH PLAIN or
// SASL, and a message sent through MAIL FROM, RCPT TO and DATA, step by step or pipelined, with the
// message writer producing the text. One thread owns a client and makes every call on it.
//
// Envelope addresses are checked before anything is sent: one holding a line break, a NUL or an
// angle bracket would let a crafted address write commands of its own.

#include "mail/mime/mail_line_client.h"
#include "mail/mime/message_client.h"
#include "mail/mime/sasl.h"

#include <QStringList>

#include <functional>

class TIdMessage;
class TIdEMailAddressList;

class EIdSMTPReply : public Exception
{
public:
    using Exception::Exception;
};
class EIdSMTPReplyInvalidReplyString : public EIdSMTPReply
{
public:
    using EIdSMTPReply::EIdSMTPReply;
};
class EIdSMTPReplyInvalidClass : public EIdSMTPReply
{
public:
    using EIdSMTPReply::EIdSMTPReply;
};
// An address or name that cannot go into a command line.
class EIdSMTPInvalidAddress : public Exception
{
public:
    using Exception::Exception;
};

// An enhanced status code of RFC 3463 ("5.1.1").
class TIdSMTPEnhancedCode
{
public:
    unsigned StatusClass() const { return FStatusClass; }
    // 2, 4 or 5; anything else raises EIdSMTPReplyInvalidClass.
    void SetStatusClass(unsigned AValue);
    unsigned Subject = 0;
    unsigned Details = 0;
    bool Available() const { return FAvailable; }
    // Making it available starts again from 2.0.0.
    void SetAvailable(bool AValue);
    // Empty when not available.
    QString ReplyAsStr() const;
    // Empty makes it not available; an invalid code raises EIdSMTPReplyInvalidReplyString.
    void SetReplyAsStr(const QString &AValue);
    // True when the first word of AText is a valid code.
    static bool IsValidReplyCode(const QString &AText);

private:
    unsigned FStatusClass = 2;
    bool FAvailable = false;
};

// The server refused a command.
class EIdSMTPReplyError : public Exception
{
public:
    EIdSMTPReplyError(int AErrorCode, const TIdSMTPEnhancedCode &AEnhancedCode, const QString &AMessage)
        : Exception(AMessage), ErrorCode(AErrorCode), EnhancedCode(AEnhancedCode)
    {
    }
    int ErrorCode;
    TIdSMTPEnhancedCode EnhancedCode;
};

class TIdReplySMTP
{
public:
    int NumericCode = 0;
    QStringList Text;
    TIdSMTPEnhancedCode EnhancedCode;

    // From the server's lines; a reply whose first line has no three-digit code raises EIdSMTPReply.
    void SetFormattedReply(const QList<QByteArray> &ALines);
    QStringList FormattedReply() const;
    EIdSMTPReplyError ReplyError() const;
    [[noreturn]] void RaiseReplyError() const;
};

// A refused recipient: the handler may clear AContinue to stop sending to the others.
using TIdSMTPFailedRecipient =
    std::function<void(const QString &AAddress, int ACode, const QString &AText, bool &AContinue)>;

class TIdSMTPBase : public TIdMessageClient, public TMailLineClient
{
public:
    static constexpr quint16 DefaultPort = 25;
    static constexpr quint16 DefaultImplicitTLSPort = 465;

    TIdSMTPBase();
    ~TIdSMTPBase() override;

    quint16 Port = DefaultPort;
    // Written into every sent message as "X-Mailer".
    QString MailAgent;
    // The name given in EHLO and HELO; empty: this computer's host name.
    QString HeloName;
    // Greets with the address literal of the connection's own local address ("[192.0.2.1]",
    // "[IPv6:2001:db8::1]") instead of HeloName: the one name of this end the server can check.
    bool HeloAddressLiteral = false;
    bool UseVerp = false;
    QString VerpDelims;
    TIdSMTPFailedRecipient OnFailedRecipient;

    bool UseEhlo() const { return FUseEhlo; }
    // Turning it off also turns PipeLine off.
    virtual void SetUseEhlo(bool AValue);
    bool PipeLine() const { return FPipeLine; }
    // Turning it on also turns UseEhlo on.
    void SetPipeLine(bool AValue);

    // Recipients: the message's To, Cc and Bcc. Sender: the message's Sender, else its From.
    void SendMail(TIdMessage &AMsg);
    void SendMail(TIdMessage &AMsg, const TIdEMailAddressList &ARecipients);
    void SendMail(TIdMessage &AMsg, const QString &ASender);
    void SendMail(TIdMessage &AMsg, const TIdEMailAddressList &ARecipients, const QString &ASender);
    virtual void SendEnvelope(TIdMessage &AMsg, const QString &ASender,
                              const TIdEMailAddressList &ARecipients);

    // EHLO, or HELO when EHLO is off or refused; EHLO's lines become the capabilities.
    void SendGreeting();
    // Sends ALine and reads the whole reply; with AExpected not empty another code raises the
    // reply's error. Gives the reply's code.
    int SendCmd(const QString &ALine, const QList<int> &AExpected = {});
    const TIdReplySMTP &LastCmdResult() const { return FLastCmdResult; }
    // True when a capability line's first word is AName (ignoring case).
    bool HasCapability(const QString &AName) const;
    // The text of the message the last SendEnvelope sent, as the server got it apart from the
    // dot-stuffing of the data phase; empty when that send failed.
    const QByteArray &LastMessageText() const { return FLastMessageText; }

protected:
    TIdReplySMTP FLastCmdResult;
    bool FUseEhlo = true;
    bool FPipeLine = false;

    void getResponse(const QList<int> &AExpected);
    // Sends RSET and ignores what comes back, as long as the connection holds.
    void sendReset();

private:
    // With AEightBit the line declares an 8-bit body (BODY=8BITMIME).
    QString mailFromLine(const QString &ASender, bool AEightBit) const;
    // The message text through the writer, its transfer encodings fit for the server, ending in a
    // line break.
    QByteArray messageText(TIdMessage &AMsg);
    void sendStepByStep(const QByteArray &AText, const QString &AMailFrom,
                        const TIdEMailAddressList &ARecipients);
    void sendPipelined(const QByteArray &AText, const QString &AMailFrom,
                       const TIdEMailAddressList &ARecipients);
    // The text dot-stuffed, without the final ".".
    void writeMessage(const QByteArray &AText);
    // AContinue as the handler left it; false without a handler.
    bool recipientFailed(const QString &AAddress);

    QByteArray FLastMessageText;
};

enum TIdSMTPAuthenticationType { satNone, satDefault, satSASL };

class TIdSMTP : public TIdSMTPBase
{
public:
    TIdSMTP();
    ~TIdSMTP() override;

    QString Username;
    QString Password;
    TIdSMTPAuthenticationType AuthType = satDefault;
    bool ValidateAuthLoginCapability = true;

    TIdUseTLS UseTLS() const { return FUseTLS; }
    // STARTTLS turns UseEhlo on; implicit TLS moves the default port to 465 and back.
    void SetUseTLS(TIdUseTLS AValue);
    TIdSASLEntries &SASLMechanisms() { return FSASLMechanisms; }
    void SetSASLMechanisms(const TIdSASLEntries &AValue) { FSASLMechanisms.Assign(AValue); }
    // Turning EHLO off also resets AuthType and PipeLine. It leaves a STARTTLS setting alone: the
    // send then stops for want of STARTTLS instead of going on in clear.
    void SetUseEhlo(bool AValue) override;
    void Assign(const TIdSMTP &ASource);

    // Connects, reads the greeting and sends EHLO or HELO. On failure the connection is closed and
    // the error raised again.
    void Connect();
    // With ANotify, "QUIT" goes first.
    void Disconnect(bool ANotify = true);
    // STARTTLS when asked, then the login of AuthType; false when no login was possible.
    virtual bool Authenticate();
    bool DidAuthenticate() const { return FDidAuthenticate; }
    QStringList ExpandList(const QString &AName);
    QString VerifyAddress(const QString &AName);

    void SendEnvelope(TIdMessage &AMsg, const QString &ASender,
                      const TIdEMailAddressList &ARecipients) override;

private:
    class SASLSide;
    TIdUseTLS FUseTLS = utNoTLSSupport;
    TIdSASLEntries FSASLMechanisms;
    bool FDidAuthenticate = false;

    void startTLS();
    void defaultLogin();
};

// The text as the data phase sends it: every line that starts with "." gets a second one.
QByteArray DotStuffed(const QByteArray &AText);

// The SMTP address literal of an IP address (RFC 5321 4.1.3): "[a.b.c.d]" or "[IPv6:…]", with an
// IPv4-mapped IPv6 address given as IPv4 and a zone index dropped; empty for an empty address.
QString AddressLiteral(const QString &Address);
