#pragma once

// TOutlookCom: the client of the hosted mail service's REST interface (Graph v1.0) for one
// account. It keeps the account's OAuth2 tokens, obtains and renews them at the identity
// platform, and sends every request with the bearer token, one retry after a 401 or 403 and
// Graph's error text turned into an exception. The folder and message operations fill the two
// record lists (outlook_records.h).
//
// Threading: one thread at a time uses an object; it locks nothing. The interactive sign-in
// (no usable refresh token) calls OnAuthorize, or without one QueryAuthorizationCode, which shows
// a window: a client on a worker thread sets OnAuthorize to AuthorizeOnUiThread and must hold no
// mail lock while it calls into the client.
//
// Secrets: tokens, codes, the PKCE verifier and Authorization headers never reach OnLog or
// OutlookComLog; the log gets the method, the path, the status and Graph's error text.

#include "app/core/datetime.h"
#include "app/utils/internet_http.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QByteArray;
class QIODevice;
class TLog;
class TOCMailFolder;
class TOCMailMessage;
class TLoopbackReservation;

// An error answer of the service with a JSON body; the message is Graph's "message" text (it may
// be empty). Error answers of another kind raise the HTTP client's EHTTPError unchanged.
class EOutlookComError : public EHTTPError
{
public:
    using EHTTPError::EHTTPError;
};

// The trace of the account set-up's sign-in steps; set by its owner, none by default.
extern TLog *OutlookComLog;

// Graph's well-known mail folder names, indexed 0 (none) to 17.
extern const char *const WellKnownFolderNames[18];

class TOutlookCom
{
public:
    TOutlookCom();
    ~TOutlookCom();
    TOutlookCom(const TOutlookCom &) = delete;
    TOutlookCom &operator=(const TOutlookCom &) = delete;

    QString FClientId;
    QString FRefreshToken;
    QString FAccessToken;
    // Supplies an authorization code for an authorize URL. Unset: QueryAuthorizationCode.
    std::function<void(TOutlookCom &Sender, const QString &URL, QString &Code)> OnAuthorize;
    QString FDisplayName;
    QString FUserId;
    QString FUserPrincipalName;
    std::vector<std::unique_ptr<TOCMailFolder>> FMailFolders;
    std::vector<std::unique_ptr<TOCMailMessage>> FMailMessages;
    quint8 FProxyType = 0;
    QString FProxyPassword;
    QString FProxyUser;
    quint16 FProxyPort = 0;
    QString FProxyHost;
    // One line per request: method, path, status and Graph's error text.
    std::function<void(TOutlookCom &Sender, const QString &Text)> OnLog;
    QString FScope; // empty: DefaultScope
    // A loopback URI without a port (the default) gets a port chosen at every authorize URL.
    QString FRedirectURI;
    quint16 FPageSize = 1000;
    std::function<void(TOutlookCom &Sender, TOCMailMessage *Message, int Index)> OnMessageLoaded;
    // The identity platform ("https://host") and the Graph endpoint ("https://host/v1.0"), from
    // the settings by default.
    QString FLoginHost;
    QString FGraphEndpoint;

    static const QString DefaultScope;

    // Connect and read time-outs of every request, in ms.
    void SetTimeouts(int connectMs, int readMs);

    // Tokens and sign-in.
    void SetRefreshToken(const QString &Token);
    void RefreshAccessToken();
    // A fresh state and PKCE pair on every call, and for a portless loopback FRedirectURI a fresh
    // port held until the listener takes it; RequestTokens sends the last verifier and redirect.
    QString AuthorizeURL();
    // The redirect URI of the last authorize URL (FRedirectURI before the first).
    QString signInRedirectURI() const;
    // For a sign-in whose authorize URL was built elsewhere: the redirect URI and PKCE verifier
    // that RequestTokens sends.
    void resumeSignIn(const QString &RedirectURI, const QString &CodeVerifier);
    void RequestTokens(const QString &Code);
    // Shows the sign-in window (registered by the widget layer) and returns the code; throws
    // Exception("Authorization failed") when the sign-in is not completed.
    static QString QueryAuthorizationCode(const QString &URL);
    static std::function<QString(const QString &URL)> QueryAuthorizationCodeHook;
    // An OnAuthorize handler for worker threads: QueryAuthorizationCode on the user-interface
    // thread, the worker waiting meanwhile (a TSignInHandOff, sign_in_hand_off.h, that nobody
    // cancels).
    static void AuthorizeOnUiThread(TOutlookCom &Sender, const QString &URL, QString &Code);

    // Account information.
    void LoadUserInfo();
    QString AccountEmail();

    // Proxy: each setter re-applies the whole configuration.
    void SetUseProxy(quint8 Kind);
    void SetProxyHost(const QString &Host);
    void SetProxyPort(quint16 Port);
    void SetProxyUser(const QString &User);
    void SetProxyPassword(const QString &Password);

    // Generic requests; URL is a path below the Graph endpoint or an absolute link.
    QString SendJSON(const QString &Method, const QString &URL, const QString &Body);
    void DeleteResource(const QString &URL);

    // Folders.
    void LoadFolderTree(const QString &ParentId, bool Recursive, bool ClearFirst);
    TOCMailFolder *LoadMailFolder(const QString &IdOrName);
    TOCMailFolder *GetMailFolder(int Index) const;
    int MailFolderCount() const { return int(FMailFolders.size()); }
    TOCMailFolder *FindMailFolder(const QString &Id) const;
    TOCMailFolder *CreateMailFolder(const QString &Name, const QString &ParentId);
    void RenameMailFolder(TOCMailFolder *Folder, const QString &NewName);
    void MoveMailFolder(TOCMailFolder *Folder, const QString &NewParentId);
    void DeleteMailFolder(TOCMailFolder *Folder, bool LocalOnly);
    void RemoveFolderBranch(const QString &FolderId, bool IncludeSelf);

    // Messages.
    void LoadMessages(const QString &FolderId, bool Full, bool Info);
    // Returns the delta token of the next run; an empty DeltaToken starts a new delta query.
    QString LoadMessagesDelta(const QString &FolderId, const QString &DeltaToken, bool Full, bool Info);
    TOCMailMessage *GetMailMessage(int Index) const;
    int MailMessageCount() const { return int(FMailMessages.size()); }
    void MoveMailMessage(TOCMailMessage *Message, const QString &DestFolderId);
    QString MoveMessageById(const QString &MessageId, const QString &DestFolderId);
    QString CopyMessage(const QString &MessageId, const QString &DestFolderId);
    void DeleteMailMessage(TOCMailMessage *Message, bool LocalOnly);
    void DeleteMessageById(const QString &MessageId, bool LocalOnly);
    TOCMailMessage *UploadMIMEMessage(QIODevice &MIME, bool First);
    TOCMailMessage *NewMailMessage(const QString &ParentFolderId, bool First);
    void LoadMessageSource(const QString &MessageId, QIODevice &Stream);
    void PatchMessage(const QString &MessageId, const QString &JSON);
    void ClearMailMessages();

    // The request pattern: token, bearer header, one retry after 401 or 403 (per Retried flag),
    // Graph's error text. Body null: no body. Sink null: the answer is returned in TAnswer.Body.
    struct TAnswer
    {
        int Status = 0;
        QByteArray Body;
        QString Location;
    };
    TAnswer Request(const QString &Method, const QString &URL, const QByteArray *Body,
                    const QString &ContentType, bool &Retried, QIODevice *Sink = nullptr,
                    const QStringList &Headers = QStringList());

private:
    enum class TListKind { Folders, Messages };
    QString ListItems(TListKind Kind, const QString &Container, const QString &DeltaToken, bool Complete,
                      bool Recursive = false);
    QString FullURL(const QString &URL) const;
    QString LoginURL(const QString &Path) const;
    QString Scope() const;
    void ApplyProxy();
    void Log(const QString &Text);
    void LogRequest(const QString &Method, const QString &URL, int Status, const QString &ErrorText);
    QByteArray PostTokenForm(const QByteArray &Form);
    void TakeTokens(const QByteArray &Answer);
    QString MoveOrCopy(const QString &Verb, const QString &MessageId, const QString &DestFolderId);

    std::unique_ptr<THTTPClient> FHTTP;
    QString FCodeVerifier;
    QString FSignInRedirectURI;
    std::unique_ptr<TLoopbackReservation> FLoopback;
};

// JSON helpers of the client and its records.
void AppendQueryParam(QString &URL, const QString &Param);
// Graph's "message" text of an error answer, found depth first; empty for anything else.
QString GraphErrorText(const QString &Text);
// ISO 8601 text as local time; 0 for empty or unreadable text.
TDateTime GraphDateTime(const QString &Text);
// A path segment (an id) percent-encoded.
QString GraphPathSegment(const QString &Id);

// The complete and the short message field lists and the message-size expansion.
extern const char *const GraphCompleteFields;
extern const char *const GraphShortFields;
extern const char *const GraphSizeExpansion;
