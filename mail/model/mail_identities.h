#pragma once

// Sender identities and outgoing servers of the mail accounts. An identity is one "From" of an
// account (name, organization, address, reply-to, signature, the SMTP server it sends through); a
// server holds host, port, TLS mode and the sign-in. Both are plain objects in owning lists that
// carry the connection; the account loads them on demand.
//
// A server's password (or an OAuth refresh token) lives in memory in clear only: the Login column
// keeps "login|" and the password enciphered with the stored-login cipher. Rows written before
// that are read as they stand.
//
// Setters follow the mail model's change rule: a different value is set, LastChanged stamped and
// Modified set. Lists and their entries belong to the thread of their connection.

#include "app/core/datetime.h"

#include <QString>

#include <memory>
#include <vector>

class TDB;
class TIBSQL;
class TMailIdentityList;
class TMailSMTPServerList;

enum TMailOAuthService { mosUnknown, mosGoogle, mosOutlook, mosOffice365, mosYandex, mosYahoo };

// The mail provider of a server host name, by the provider's domain fragment.
TMailOAuthService OAuthServiceOfHost(const QString &Host);

// Stored logins of servers that sign in with an OAuth token carry this in front.
inline constexpr char OAuthLoginPrefix[] = "XOA2_";
inline constexpr char OAuthLoginName[] = "XOAUTH2";

class TMailIdentity
{
public:
    // A random id of at least 100, now as change time, Modified.
    explicit TMailIdentity(TMailIdentityList *List);

    TMailIdentityList *List() const { return FList; }
    qint32 idIdentity() const { return FidIdentity; }
    qint32 idAccount() const { return FidAccount; }
    void SetidAccount(qint32 Value);
    TDateTime LastChanged() const { return FLastChanged; }
    const QString &UserName() const { return FUserName; }
    void SetUserName(const QString &Value);
    const QString &Organization() const { return FOrganization; }
    void SetOrganization(const QString &Value);
    const QString &Email() const { return FEmail; }
    void SetEmail(const QString &Value);
    const QString &Reply() const { return FReply; }
    void SetReply(const QString &Value);
    bool Signature() const { return FSignature; }
    void SetSignature(bool Value);
    const QString &SignatureHTML() const { return FSignatureHTML; }
    void SetSignatureHTML(const QString &Value);
    bool AlwaysRequestReadReceipt() const { return FAlwaysRequest; }
    void SetAlwaysRequestReadReceipt(bool Value);
    qint32 idServer() const { return FidServer; }
    void SetidServer(qint32 Value);
    bool Modified() const { return FModified; }

    // UserName; with an address, "UserName <Email>" trimmed.
    QString FromText() const;

    // Update by id, else insert; nothing unless Modified. Write transaction 1 of its own unless
    // InTransaction.
    void Store(bool InTransaction);
    void LoadFromSQL(TIBSQL &Query);

private:
    friend class TMailIdentityList;
    void touch();
    void bindParams(TIBSQL &Query) const;

    TMailIdentityList *FList;
    qint32 FidIdentity;
    qint32 FidAccount = 0;
    TDateTime FLastChanged;
    QString FUserName;
    QString FOrganization;
    QString FEmail;
    QString FReply;
    bool FSignature = false;
    QString FSignatureHTML;
    bool FModified = true;
    bool FAlwaysRequest = false;
    qint32 FidServer = 0;
};

class TMailIdentityList
{
public:
    // idAccount 0: the identities of every account.
    TMailIdentityList(TDB *DB, qint32 idAccount);
    ~TMailIdentityList();
    TMailIdentityList(const TMailIdentityList &) = delete;
    TMailIdentityList &operator=(const TMailIdentityList &) = delete;

    TDB *DB() const { return FDB; }
    qint32 idAccount() const { return FidAccount; }
    int Count() const { return int(m_items.size()); }
    TMailIdentity *Get(int Index) const { return m_items[size_t(Index)].get(); }
    void Clear() { m_items.clear(); }

    // Clears, then the account's identities (all of them in account order for account 0).
    void LoadAll();
    // Appends the identity with that id; the list is not cleared.
    void Load(qint32 idIdentity);
    // From the last entry down; -1 when absent.
    int IndexOfIdentity(qint32 idIdentity) const;
    TMailIdentity *FindIdentity(qint32 idIdentity) const;
    // By an address text: the exact FromText first, then the first parsed address against the
    // addresses, then its display name against the names, each ignoring case and from the last
    // entry down; -1 when nothing matches or the text holds no address.
    int IndexOfIdentity(const QString &Text) const;
    // A new identity of the list's account, appended.
    TMailIdentity *AddNew();
    // Deletes the row (its own write transaction 1) and the entry.
    void DeleteIdentity(qint32 idIdentity);
    void Store(bool InTransaction);

private:
    TDB *FDB;
    qint32 FidAccount;
    std::vector<std::unique_ptr<TMailIdentity>> m_items;
};

class TMailSMTPServer
{
public:
    // A random id of at least 100, port 25, now as change time, Modified.
    explicit TMailSMTPServer(TMailSMTPServerList *List);

    TMailSMTPServerList *List() const { return FList; }
    qint32 idServer() const { return FidServer; }
    TDateTime LastChanged() const { return FLastChanged; }
    const QString &Server() const { return FServer; }
    void SetServer(const QString &Value);
    quint16 Port() const { return FPort; }
    void SetPort(quint16 Value);
    // 0 no TLS, 1 STARTTLS, 2 TLS from the first byte.
    qint8 SSL() const { return FSSL; }
    void SetSSL(qint8 Value);
    // "XOAUTH2" for a stored login with the OAuth prefix, else the stored login.
    QString Login() const;
    void SetLogin(const QString &Value);
    const QString &StoredLogin() const { return FLogin; }
    // The stored login without the OAuth prefix. Writing changes OAuth logins only.
    QString DisplayLogin() const;
    void SetDisplayLogin(const QString &Value);
    const QString &Pass() const { return FPass; }
    void SetPass(const QString &Value);
    bool Modified() const { return FModified; }
    TMailOAuthService OAuthService() const { return OAuthServiceOfHost(FServer); }

    void Store(bool InTransaction);
    void LoadFromSQL(TIBSQL &Query);

private:
    friend class TMailSMTPServerList;
    void touch();
    void bindParams(TIBSQL &Query) const;

    TMailSMTPServerList *FList;
    qint32 FidServer;
    TDateTime FLastChanged;
    QString FServer;
    quint16 FPort = 25;
    qint8 FSSL = 0;
    QString FLogin;
    QString FPass;
    bool FModified = true;
};

class TMailSMTPServerList
{
public:
    explicit TMailSMTPServerList(TDB *DB) : FDB(DB) {}
    ~TMailSMTPServerList();
    TMailSMTPServerList(const TMailSMTPServerList &) = delete;
    TMailSMTPServerList &operator=(const TMailSMTPServerList &) = delete;

    TDB *DB() const { return FDB; }
    int Count() const { return int(m_items.size()); }
    TMailSMTPServer *Get(int Index) const { return m_items[size_t(Index)].get(); }
    void Clear() { m_items.clear(); }

    void LoadAll();
    // Clears, then the server with that id.
    void Load(qint32 idServer);
    int IndexOfServer(qint32 idServer) const;
    TMailSMTPServer *FindServer(qint32 idServer) const;
    TMailSMTPServer *AddNew();
    void DeleteServer(qint32 idServer);
    void Store(bool InTransaction);

private:
    void loadRows(TIBSQL &Query);

    TDB *FDB;
    std::vector<std::unique_ptr<TMailSMTPServer>> m_items;
};
