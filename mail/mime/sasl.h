#pragma once

// SASL for the mail clients: the mechanism base class, XOAUTH2 (the bearer-token login of the large
// mail providers), and the ordered list of mechanisms a client may use with the login that picks
// one from the server's capabilities and runs the challenge-response exchange.
//
// Mechanism objects belong to whoever made them (the transfer threads); a list entry only points at
// one. Everything here runs on the thread that owns the client.

#include "app/core/exception.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <vector>

class TIdEncoderMIME;
class TIdDecoderMIME;

class EIdSASLException : public Exception
{
public:
    using Exception::Exception;
};
class EIdSASLNotSupported : public EIdSASLException
{
public:
    using EIdSASLException::EIdSASLException;
};
class EIdSASLNotReady : public EIdSASLException
{
public:
    using EIdSASLException::EIdSASLException;
};
class EIdSASLMechNeeded : public EIdSASLException
{
public:
    using EIdSASLException::EIdSASLException;
};

class TIdSASL
{
public:
    virtual ~TIdSASL();
    // Texts hold one character per byte; the client base64-encodes them for the wire.
    virtual QString InitialResponse(const QString &AChallenge, const QString &AHost,
                                    const QString &AProtocolName) = 0;
    virtual QString ChallengeResponse(const QString &AChallenge, const QString &AHost,
                                      const QString &AProtocolName);
    virtual void AuthenticationDone();
    virtual bool ReadyToStart();
    // True when AMechanisms holds MechanismName, ignoring case.
    virtual bool OfferedBy(const QStringList &AMechanisms) const;
    virtual QString MechanismName() const;
};

class TMyOAuth2SASL : public TIdSASL
{
public:
    TMyOAuth2SASL(const QString &AUser, const QString &AAccessToken);

    QString InitialResponse(const QString &AChallenge, const QString &AHost,
                            const QString &AProtocolName) override;
    QString MechanismName() const override;

    QString User() const { return FUser; }
    QString AccessToken() const { return FAccessToken; }
    // The owner puts a fresh token here before a later connection.
    void SetAccessToken(const QString &AAccessToken) { FAccessToken = AAccessToken; }

private:
    QString FUser;
    QString FAccessToken;
};

class TIdSASLListEntry
{
public:
    TIdSASL *SASL = nullptr; // not owned
    // The mechanism's name, or the entry's default text without one.
    QString DisplayName() const;
    void Assign(const TIdSASLListEntry &ASource) { SASL = ASource.SASL; }
};

// The protocol client's side of one SASL login. The IMAP client sends its first command under a
// tag and answers "OK" or "+"; POP3 and SMTP send plain lines and answer their reply codes.
class TIdSASLClient
{
public:
    virtual ~TIdSASLClient();
    // Writes ALine and reads the whole reply; gives the reply's code.
    virtual QString SASLCommand(const QString &ALine) = 0;
    // The text of the last reply (a continuation's challenge).
    virtual QString SASLReplyText() const = 0;
    // The last reply as the protocol's reply error, for raising later.
    virtual std::exception_ptr SASLReplyError() const = 0;
};

// The part of a SASL exchange line that may carry a secret, for the client's scrub of reply
// texts: the initial response after "AUTH mechanism" or "AUTHENTICATE mechanism", or a whole
// response line; empty for none.
QString SASLSecretOf(const QString &ALine);

class TIdSASLEntries
{
public:
    TIdSASLEntries();
    ~TIdSASLEntries();
    TIdSASLEntries(const TIdSASLEntries &) = delete;
    TIdSASLEntries &operator=(const TIdSASLEntries &) = delete;

    // Appends an empty entry, owned by the list.
    TIdSASLListEntry *AddEntry();
    TIdSASLListEntry *GetItem(qsizetype AIndex) const;
    qsizetype Count() const { return qsizetype(m_entries.size()); }
    void Clear() { m_entries.clear(); }
    // Copies the entries (they point at the same mechanisms).
    void Assign(const TIdSASLEntries &ASource);
    // Removes every entry that points at AMechanism (it is going away).
    void RemoveMechanism(const TIdSASL *AMechanism);

    // EIdSASLMechNeeded unless at least one entry has a mechanism.
    void RequireEntries() const;
    // Adds to AList, upper-cased and once each, the mechanism names of every line that starts with
    // AKeyword followed by a space or "=".
    static void CollectMechanisms(const QStringList &ACapabilities, QStringList &AList,
                                  const QString &AKeyword);
    // The mechanisms to try, from the last entry to the first, each once, that AServerMechanisms
    // offers.
    std::vector<TIdSASL *> Candidates(const QStringList &AServerMechanisms) const;

    // Logs in with the first candidate that succeeds. Returns on success; otherwise raises the
    // first failed exchange's reply error, or the EIdSASL kind that says why nothing was tried.
    void AuthenticateWith(const QString &ACommand, const QString &AHost, const QString &AProtocolName,
                          const QStringList &AOkReplies, const QStringList &AContinueReplies,
                          TIdSASLClient &AClient, const QStringList &ACapabilities,
                          const QString &AKeyword) const;

private:
    std::vector<std::unique_ptr<TIdSASLListEntry>> m_entries;
};

// One exchange with one mechanism: ACommand, a space and the mechanism name, then base64 responses
// to the continuations. True when it ended with one of AOkReplies.
bool RunSASLExchange(TIdSASL &ASASL, const QString &ACommand, const QString &AHost,
                     const QString &AProtocolName, const QStringList &AOkReplies,
                     const QStringList &AContinueReplies, TIdSASLClient &AClient, TIdEncoderMIME &AEncoder,
                     TIdDecoderMIME &ADecoder);
