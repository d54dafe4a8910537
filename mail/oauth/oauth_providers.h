#pragma once

// The OAuth2 providers of mail accounts: Google, the Microsoft identity platform, Yandex and
// Yahoo. What goes into each authorize URL, the exchange of the code for tokens, the renewal of
// the access token and the look-up of the signed-in account's address.
//
// Every authorize URL carries a fresh "state" and a PKCE S256 challenge. They are kept in a
// TOAuthSession that the caller hands to the code exchange. A loopback redirect without a port
// gets a port at every URL; the port stays held until the listener made from that URL
// (TOAuthRedirectListener) takes it over.
//
// Threading: every call is synchronous and uses no shared mutable state except the provider
// table, which is set before any sign-in; renewals may run on engine threads.
// Secrets: codes, tokens, verifiers and client secrets never reach a log.

#include "app/utils/internet_http.h"

#include <QString>

#include <memory>

class TLog;
class TLoopbackReservation;

// Hosts, registrations and redirect URIs of the four providers; tests point the hosts at a
// local peer.
struct TOAuthProviderTable
{
    QString GoogleClientId;
    QString GoogleClientSecret;
    QString GoogleAccountsHost; // authorize and token endpoints
    QString GoogleAPIHost;      // user information
    QString GoogleRedirectURI;  // custom scheme, or a loopback URI for the browser road
    QString MicrosoftClientId;
    QString MicrosoftLoginHost;
    QString MicrosoftGraphEndpoint;
    QString MicrosoftRedirectURI;
    QString YandexClientId;
    QString YandexClientSecret;
    QString YandexOAuthHost; // authorize and token endpoints
    QString YandexLoginHost; // login information
    QString YandexRedirectURI;
    QString YahooClientId;
    QString YahooLoginHost;
    QString YahooAPIHost;
    // Connect and read time-outs of every request, in ms.
    int Timeout = 600000;
    // Applied to every HTTP client; Type -1: none.
    TProxySettings Proxy;
};

// The process-wide table: the providers' hosts, then at first use the registrations (client ids,
// secrets, redirect URIs) from the settings file "Mail/oauth.ini" beside the program.
TOAuthProviderTable &OAuthProviders();
// Reads the registrations of a settings file over the table; a key left out keeps the table's
// value. An empty Google redirect URI becomes the custom scheme of its client id. False when the
// file is missing.
bool LoadOAuthProviderSettings(TOAuthProviderTable &Table, const QString &FileName);

// What one authorize URL promised: the state the redirect must bring back, the PKCE verifier and
// the exact redirect URI of the token request.
struct TOAuthSession
{
    QString State;
    QString Verifier;
    QString RedirectURI;
    std::shared_ptr<TLoopbackReservation> Loopback;
};

// Base64 text in its URL-safe form: "+" to "-", "/" to "_", no "=".
QString Base64URLEncode(const QString &Text);
// The code in a redirect text: what follows "code=" (found in any case) up to the next "&"; a
// text without "code=" is the bare code and returned whole.
QString CodeFromRedirectText(const QString &Text);
// True when a redirect URL brings back the session's state (the loopback listener checks this
// itself; the custom-scheme road needs it here).
bool RedirectStateMatches(const QString &Text, const TOAuthSession &Session);

// Google.
QString GoogleAuthorizationURL(bool Calendar, bool Tasks, bool Drive, bool Contacts, bool Mail,
                               TOAuthSession &Session);
QString GoogleMailAuthorizationURL(const QString &LoginHint, TOAuthSession &Session);
// True when a token answer's scope list (identifiers apart by blanks) holds every scope that
// GoogleAuthorizationURL asks for these choices, the account address's included: the consent page
// lets the user untick some. An empty list grants all (the answer named none).
bool GoogleScopesGranted(const QString &GrantedScope, bool Calendar, bool Tasks, bool Drive, bool Contacts,
                         bool Mail);
// False on any failure, the outputs untouched. GrantedScope, when given, receives the token
// answer's "scope".
bool GoogleExchangeCode(const QString &Code, const TOAuthSession &Session, QString &AccessToken,
                        QString &RefreshToken, QString *GrantedScope = nullptr);
// The account's address; renews the access token once on 400/401/403 when a refresh token is
// given. Empty when the renewal is refused (tokens unchanged); other failures raise.
QString GoogleFetchAccountEmail(QString &AccessToken, QString &RefreshToken);

// Microsoft.
// The scopes are MicrosoftOAuthScope's (mail/model/mail_services.h).
QString MicrosoftAuthorizationURL(bool Calendars, bool Tasks, bool Files, bool Contacts, bool Mail,
                                  TOAuthSession &Session);
QString MicrosoftMailAuthorizationURL(const QString &LoginHint, TOAuthSession &Session);
// Scope empty: the Graph client's default.
void MicrosoftExchangeCode(const QString &Code, const TOAuthSession &Session, QString &AccessToken,
                           QString &RefreshToken, QString &Email, TLog *Log, const QString &Scope);
void MicrosoftMailTokens(const QString &Code, const TOAuthSession &Session, QString &AccessToken,
                         QString &RefreshToken, QString &Email, TLog *Log);
QString MicrosoftAccountEmail(QString &AccessToken, QString &RefreshToken, const QString &Scope, TLog *Log,
                              bool ForceRefresh);
// The renewal of a mail account: the address, and an access token for the mail protocols.
QString MicrosoftMailAccountEmail(QString &AccessToken, QString &RefreshToken, TLog *Log);

// Yandex and Yahoo. An empty code renews with the refresh token (a Yahoo renewal needs no session).
QString YandexMailAuthorizationURL(const QString &LoginHint, TOAuthSession &Session);
void YandexMailTokens(const QString &Code, const TOAuthSession &Session, QString &AccessToken,
                      QString &RefreshToken, QString &Email, TLog *Log);
QString YahooMailAuthorizationURL(const QString &LoginHint, TOAuthSession &Session);
void YahooMailTokens(const QString &Code, const TOAuthSession &Session, QString &AccessToken,
                     QString &RefreshToken, QString &Email, TLog *Log);

// The renewal before an OAuth mail account connects, by the account's service: the address, the
// fresh access token and (when the provider sent one) the new refresh token.
enum class TOAuthService { Google, Microsoft, Yandex, Yahoo };
QString RenewMailAccessToken(TOAuthService Service, QString &AccessToken, QString &RefreshToken, TLog *Log);

// Installs the renewals above as the mail model's provider hooks (start-up).
void RegisterMailOAuthServices();
