#include "mail/oauth/oauth_providers.h"

#include "mail/engine/oauth_redirect.h"
#include "mail/engine/outlook_com.h"

#include "app/core/exception.h"
#include "app/core/ini_file.h"
#include "app/core/program_folders.h"
#include "app/start/auth_redirect_scheme.h"
#include "app/utils/internet.h"
#include "app/utils/log_files.h"
#include "mail/model/mail_services.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

namespace {

const char *const GoogleCalendarScope = "https://www.googleapis.com/auth/calendar";
const char *const GoogleTasksScope = "https://www.googleapis.com/auth/tasks";
const char *const GoogleDriveScope = "https://www.googleapis.com/auth/drive";
const char *const GoogleContactsScope = "https://www.google.com/m8/feeds";
const char *const GoogleMailScope = "https://mail.google.com/";
const char *const GoogleEmailScope = "https://www.googleapis.com/auth/userinfo.email";
const char *const MicrosoftMailRenewalScope =
    "User.Read IMAP.AccessAsUser.All POP.AccessAsUser.All SMTP.Send offline_access";
const char *const MicrosoftMailProtocolScope =
    "https://outlook.office.com/User.Read https://outlook.office.com/IMAP.AccessAsUser.All "
    "https://outlook.office.com/POP.AccessAsUser.All https://outlook.office.com/SMTP.Send offline_access";
const char *const FormType = "application/x-www-form-urlencoded";

TOAuthProviderTable publishedTable()
{
    TOAuthProviderTable t;
    t.GoogleAccountsHost = QStringLiteral("https://accounts.google.com");
    t.GoogleAPIHost = QStringLiteral("https://www.googleapis.com");
    t.MicrosoftLoginHost = QStringLiteral("https://login.microsoftonline.com");
    t.MicrosoftGraphEndpoint = QStringLiteral("https://graph.microsoft.com/v1.0");
    // Public clients of the identity platform accept any loopback port.
    t.MicrosoftRedirectURI = QStringLiteral("http://127.0.0.1/msauth");
    t.YandexOAuthHost = QStringLiteral("https://oauth.yandex.com");
    t.YandexLoginHost = QStringLiteral("https://login.yandex.ru");
    // Yandex compares the redirect URI with the registered one, so its port is fixed.
    t.YandexRedirectURI = QStringLiteral("http://localhost:8998");
    t.YahooLoginHost = QStringLiteral("https://api.login.yahoo.com");
    t.YahooAPIHost = QStringLiteral("https://api.login.yahoo.com");
    return t;
}

QString enc(const QString &value)
{
    return PercentEncodeURL(value.toUtf8());
}

QString host(QString url)
{
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

// A fresh state and verifier; a portless loopback redirect gets a port held for the listener.
void startSession(TOAuthSession &Session, const QString &RedirectURI, const QString &Verifier = QString())
{
    Session.State = OAuthRandomText(24);
    Session.Verifier = Verifier.isEmpty() ? OAuthRandomText(48) : Verifier;
    Session.Loopback.reset();
    Session.RedirectURI = RedirectURI;
    if (IsPortlessLoopbackURI(RedirectURI)) {
        Session.Loopback = std::make_shared<TLoopbackReservation>();
        Session.RedirectURI = Session.Loopback->RedirectURI(RedirectURI);
    }
}

QString sessionQuery(const TOAuthSession &Session)
{
    return "&state=" + Session.State + "&code_challenge=" + OAuthS256Challenge(Session.Verifier) +
           "&code_challenge_method=S256";
}

std::unique_ptr<THTTPClient> newClient()
{
    const TOAuthProviderTable &table = OAuthProviders();
    auto client = std::make_unique<THTTPClient>();
    client->HandleRedirects = true;
    client->MaxRedirects = 2;
    client->ConnectTimeout = table.Timeout;
    client->ReadTimeout = table.Timeout;
    if (table.Proxy.Type >= 0)
        ConfigureHTTPClient(*client, table.Proxy);
    return client;
}

// Google's endpoints are asked for JSON first.
const QString GoogleAccept = QStringLiteral("Accept: application/json;charset=UTF-8,*/*;q=0.8");

std::unique_ptr<THTTPClient> googleClient()
{
    auto client = newClient();
    client->RequestHeaders = {GoogleAccept};
    return client;
}

// A captive portal or a proxy answers with a page, not with JSON.
void checkNotHTML(const THTTPClient &client)
{
    if (client.ContentType().toLower().contains(QLatin1StringView("text/html")))
        throw Exception(QStringLiteral("Invalid server response"));
}

QByteArray post(THTTPClient &client, const QString &url, const QString &form)
{
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    client.Post(url, form.toLatin1(), QString::fromLatin1(FormType), answer);
    checkNotHTML(client);
    return answer.data();
}

QByteArray get(THTTPClient &client, const QString &url)
{
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    client.Get(url, answer);
    checkNotHTML(client);
    return answer.data();
}

QJsonObject jsonObject(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// The provider's error code and description only: the request and its answer may hold secrets.
void logTokenError(TLog *Log, const THTTPClient &client, const EHTTPError &e)
{
    if (!Log)
        return;
    const QJsonObject error = jsonObject(client.ErrorBody());
    Log->Add(-1, QStringLiteral("HTTP Exception: ") + e.message() + u' ' + error.value("error").toString() +
                     u' ' + error.value("error_description").toString());
}

// The token request of Yandex and Yahoo: only 200 counts, and an answer without an access token
// is an error.
void takeTokens(THTTPClient &client, const QString &url, const QString &form, QString &AccessToken,
                QString &RefreshToken, TLog *Log)
{
    QByteArray answer;
    try {
        answer = post(client, url, form);
    } catch (const EHTTPError &e) {
        logTokenError(Log, client, e);
        throw;
    }
    if (client.ResponseCode() != 200)
        throw EHTTPError(QStringLiteral("HTTP status %1").arg(client.ResponseCode()), client.ResponseCode());
    const QJsonObject tokens = jsonObject(answer);
    if (!tokens.value("access_token").isString())
        throw Exception(QStringLiteral("No access token in the answer"));
    if (tokens.contains("refresh_token"))
        RefreshToken = tokens.value("refresh_token").toString();
    AccessToken = tokens.value("access_token").toString();
}

// The address in a user-information answer, lower-cased; empty when the answer is not 200.
QString accountAddress(THTTPClient &client, const QString &url, const QString &authorization,
                       const char *member)
{
    client.RequestHeaders = {QStringLiteral("Authorization: ") + authorization};
    try {
        const QJsonObject info = jsonObject(get(client, url));
        client.RequestHeaders.clear();
        return client.ResponseCode() == 200 ? info.value(QLatin1StringView(member)).toString().toLower()
                                            : QString();
    } catch (const EHTTPError &) {
        client.RequestHeaders.clear();
        return QString();
    }
}

std::unique_ptr<TOutlookCom> graphClient(TLog *Log)
{
    const TOAuthProviderTable &table = OAuthProviders();
    auto com = std::make_unique<TOutlookCom>();
    com->FClientId = table.MicrosoftClientId;
    com->FLoginHost = table.MicrosoftLoginHost;
    com->FGraphEndpoint = table.MicrosoftGraphEndpoint;
    com->FRedirectURI = table.MicrosoftRedirectURI;
    com->SetTimeouts(table.Timeout, table.Timeout);
    if (table.Proxy.Type >= 0) {
        com->SetProxyHost(table.Proxy.Host);
        com->SetProxyPort(quint16(table.Proxy.Port));
        com->SetProxyUser(table.Proxy.Username);
        com->SetProxyPassword(table.Proxy.Password);
        com->SetUseProxy(quint8(table.Proxy.Type));
    }
    // A renewal may run on an engine thread: a sign-in it cannot avoid goes to the UI thread.
    com->OnAuthorize = TOutlookCom::AuthorizeOnUiThread;
    if (Log)
        com->OnLog = [Log](TOutlookCom &, const QString &line) { Log->Add(-1, line); };
    return com;
}

QString microsoftURL(const QString &extra, const QString &scope, TOAuthSession &Session)
{
    const TOAuthProviderTable &table = OAuthProviders();
    startSession(Session, table.MicrosoftRedirectURI);
    return host(table.MicrosoftLoginHost) +
           "/common/oauth2/v2.0/authorize?client_id=" + enc(table.MicrosoftClientId) + "&prompt=login" +
           extra + "&scope=" + enc(scope) + "&response_type=code&redirect_uri=" + enc(Session.RedirectURI) +
           sessionQuery(Session);
}

} // namespace

TOAuthProviderTable &OAuthProviders()
{
    static TOAuthProviderTable table = [] {
        TOAuthProviderTable t = publishedTable();
        LoadOAuthProviderSettings(t, ProgramFolder() + QStringLiteral("Mail/oauth.ini"));
        return t;
    }();
    return table;
}

bool LoadOAuthProviderSettings(TOAuthProviderTable &Table, const QString &FileName)
{
    IniFile ini;
    const bool found = ini.load(FileName);
    const auto take = [&ini](const char *section, const char *key, QString &field) {
        field = ini.value(QString::fromLatin1(section), QString::fromLatin1(key), field);
    };
    take("Google", "ClientId", Table.GoogleClientId);
    take("Google", "ClientSecret", Table.GoogleClientSecret);
    take("Google", "RedirectURI", Table.GoogleRedirectURI);
    if (Table.GoogleRedirectURI.isEmpty() && !Table.GoogleClientId.isEmpty())
        Table.GoogleRedirectURI = GoogleSchemeRedirect(Table.GoogleClientId);
    take("Microsoft", "ClientId", Table.MicrosoftClientId);
    take("Microsoft", "RedirectURI", Table.MicrosoftRedirectURI);
    take("Yandex", "ClientId", Table.YandexClientId);
    take("Yandex", "ClientSecret", Table.YandexClientSecret);
    take("Yandex", "RedirectURI", Table.YandexRedirectURI);
    take("Yahoo", "ClientId", Table.YahooClientId);
    return found;
}

QString Base64URLEncode(const QString &Text)
{
    QString result = Text;
    result.replace(u'+', u'-').replace(u'/', u'_').remove(u'=');
    return result;
}

QString CodeFromRedirectText(const QString &Text)
{
    const qsizetype at = Text.toLower().indexOf(QLatin1StringView("code="));
    if (at < 0)
        return Text;
    const qsizetype start = at + 5;
    const qsizetype end = Text.indexOf(u'&', start);
    return Text.mid(start, end < 0 ? -1 : end - start);
}

bool RedirectStateMatches(const QString &Text, const TOAuthSession &Session)
{
    const qsizetype question = Text.indexOf(u'?');
    if (question < 0 || Session.State.isEmpty())
        return false;
    return QUrlQuery(Text.mid(question + 1)).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) ==
           Session.State;
}

namespace {

// The scopes a Google sign-in asks for these choices; the account address's always comes last.
QStringList googleScopes(bool Calendar, bool Tasks, bool Drive, bool Contacts, bool Mail)
{
    const struct
    {
        bool wanted;
        const char *scope;
    } scopes[] = {{Calendar, GoogleCalendarScope}, {Tasks, GoogleTasksScope}, {Drive, GoogleDriveScope},
                  {Contacts, GoogleContactsScope}, {Mail, GoogleMailScope},   {true, GoogleEmailScope}};
    QStringList chosen;
    for (const auto &s : scopes)
        if (s.wanted)
            chosen << QString::fromLatin1(s.scope);
    return chosen;
}

} // namespace

QString GoogleAuthorizationURL(bool Calendar, bool Tasks, bool Drive, bool Contacts, bool Mail,
                               TOAuthSession &Session)
{
    const TOAuthProviderTable &table = OAuthProviders();
    QStringList chosen;
    for (const QString &scope : googleScopes(Calendar, Tasks, Drive, Contacts, Mail))
        chosen << enc(scope);
    startSession(Session, table.GoogleRedirectURI);
    return host(table.GoogleAccountsHost) + "/o/oauth2/auth?client_id=" + enc(table.GoogleClientId) +
           "&redirect_uri=" + enc(Session.RedirectURI) + "&scope=" + chosen.join(u'+') +
           "&response_type=code" + sessionQuery(Session);
}

bool GoogleScopesGranted(const QString &GrantedScope, bool Calendar, bool Tasks, bool Drive, bool Contacts,
                         bool Mail)
{
    if (GrantedScope.trimmed().isEmpty())
        return true;
    // Whole identifiers only: ".../auth/calendar.readonly" does not stand in for ".../auth/calendar".
    const QStringList granted = GrantedScope.split(u' ', Qt::SkipEmptyParts);
    for (const QString &scope : googleScopes(Calendar, Tasks, Drive, Contacts, Mail))
        if (!granted.contains(scope))
            return false;
    return true;
}

QString GoogleMailAuthorizationURL(const QString &LoginHint, TOAuthSession &Session)
{
    const TOAuthProviderTable &table = OAuthProviders();
    startSession(Session, table.GoogleRedirectURI);
    return host(table.GoogleAccountsHost) + "/o/oauth2/auth?client_id=" + enc(table.GoogleClientId) +
           "&redirect_uri=" + enc(Session.RedirectURI) +
           "&scope=" + enc(QString::fromLatin1(GoogleEmailScope)) + u'+' +
           enc(QString::fromLatin1(GoogleMailScope)) + "&login_hint=" + enc(LoginHint) +
           "&response_type=code" + sessionQuery(Session);
}

bool GoogleExchangeCode(const QString &Code, const TOAuthSession &Session, QString &AccessToken,
                        QString &RefreshToken, QString *GrantedScope)
{
    const TOAuthProviderTable &table = OAuthProviders();
    const auto client = googleClient();
    QJsonObject tokens;
    try {
        const QByteArray answer = post(
            *client, host(table.GoogleAccountsHost) + "/o/oauth2/token",
            "client_id=" + enc(table.GoogleClientId) + "&client_secret=" + enc(table.GoogleClientSecret) +
                "&code=" + enc(Code) + "&redirect_uri=" + enc(Session.RedirectURI) +
                "&grant_type=authorization_code&code_verifier=" + enc(Session.Verifier));
        if (client->ResponseCode() != 200)
            return false;
        tokens = jsonObject(answer);
    } catch (const Exception &) {
        return false;
    }
    AccessToken = tokens.value("access_token").toString();
    RefreshToken = tokens.value("refresh_token").toString();
    if (GrantedScope)
        *GrantedScope = tokens.value("scope").toString();
    return true;
}

QString GoogleFetchAccountEmail(QString &AccessToken, QString &RefreshToken)
{
    const TOAuthProviderTable &table = OAuthProviders();
    const auto client = googleClient();
    for (bool renewed = false;;) {
        client->RequestHeaders = {GoogleAccept, QStringLiteral("Authorization: Bearer ") + AccessToken};
        try {
            const QByteArray answer =
                get(*client, host(table.GoogleAPIHost) + "/oauth2/v2/userinfo?fields=email");
            return client->ResponseCode() == 200 ? jsonObject(answer).value("email").toString() : QString();
        } catch (const EHTTPError &e) {
            const int status = e.ResponseCode();
            if (renewed || RefreshToken.isEmpty() || (status != 400 && status != 401 && status != 403))
                throw;
        }
        renewed = true;
        client->RequestHeaders = {GoogleAccept};
        QJsonObject tokens;
        try {
            const QByteArray answer = post(
                *client, host(table.GoogleAccountsHost) + "/o/oauth2/token",
                "client_id=" + enc(table.GoogleClientId) + "&client_secret=" + enc(table.GoogleClientSecret) +
                    "&refresh_token=" + enc(RefreshToken) + "&grant_type=refresh_token");
            if (client->ResponseCode() != 200)
                return QString();
            tokens = jsonObject(answer);
        } catch (const Exception &) {
            return QString();
        }
        AccessToken = tokens.value("access_token").toString();
        if (tokens.contains("refresh_token"))
            RefreshToken = tokens.value("refresh_token").toString();
    }
}

QString MicrosoftAuthorizationURL(bool Calendars, bool Tasks, bool Files, bool Contacts, bool Mail,
                                  TOAuthSession &Session)
{
    return microsoftURL(QString(), MicrosoftOAuthScope(Calendars, Tasks, Files, Contacts, Mail), Session);
}

QString MicrosoftMailAuthorizationURL(const QString &LoginHint, TOAuthSession &Session)
{
    return microsoftURL("&login_hint=" + enc(LoginHint),
                        MicrosoftOAuthScope(false, false, false, false, true), Session);
}

void MicrosoftExchangeCode(const QString &Code, const TOAuthSession &Session, QString &AccessToken,
                           QString &RefreshToken, QString &Email, TLog *Log, const QString &Scope)
{
    const auto com = graphClient(Log);
    if (!Scope.isEmpty())
        com->FScope = Scope;
    com->resumeSignIn(Session.RedirectURI, Session.Verifier);
    try {
        com->RequestTokens(Code);
    } catch (const EHTTPError &e) {
        if (Log)
            Log->Add(-1, QStringLiteral("HTTP Exception: ") + e.message());
        throw;
    }
    if (com->FAccessToken.isEmpty())
        throw Exception(QStringLiteral("No access token in the answer"));
    Email = com->AccountEmail();
    AccessToken = com->FAccessToken;
    RefreshToken = com->FRefreshToken;
}

void MicrosoftMailTokens(const QString &Code, const TOAuthSession &Session, QString &AccessToken,
                         QString &RefreshToken, QString &Email, TLog *Log)
{
    MicrosoftExchangeCode(Code, Session, AccessToken, RefreshToken, Email, Log,
                          MicrosoftOAuthScope(false, false, false, false, true));
}

QString MicrosoftAccountEmail(QString &AccessToken, QString &RefreshToken, const QString &Scope, TLog *Log,
                              bool ForceRefresh)
{
    const auto com = graphClient(Log);
    com->FAccessToken = AccessToken;
    com->FRefreshToken = RefreshToken;
    com->FScope = Scope;
    QString email;
    try {
        if (ForceRefresh)
            com->RefreshAccessToken();
        else
            email = com->AccountEmail();
    } catch (...) {
        AccessToken = com->FAccessToken;
        RefreshToken = com->FRefreshToken;
        throw;
    }
    AccessToken = com->FAccessToken;
    RefreshToken = com->FRefreshToken;
    return email;
}

QString MicrosoftMailAccountEmail(QString &AccessToken, QString &RefreshToken, TLog *Log)
{
    const QString email = MicrosoftAccountEmail(AccessToken, RefreshToken,
                                                QString::fromLatin1(MicrosoftMailRenewalScope), Log, false);
    // The Graph token does not open the mail protocols; a second renewal for their resource does.
    AccessToken.clear();
    MicrosoftAccountEmail(AccessToken, RefreshToken, QString::fromLatin1(MicrosoftMailProtocolScope), Log,
                          true);
    return email;
}

QString YandexMailAuthorizationURL(const QString &LoginHint, TOAuthSession &Session)
{
    const TOAuthProviderTable &table = OAuthProviders();
    startSession(Session, table.YandexRedirectURI);
    return host(table.YandexOAuthHost) +
           "/authorize?response_type=code&client_id=" + enc(table.YandexClientId) +
           "&redirect_uri=" + enc(Session.RedirectURI) + "&login_hint=" + enc(LoginHint) +
           "&force_confirm=yes&display=popup" + sessionQuery(Session);
}

void YandexMailTokens(const QString &Code, const TOAuthSession &Session, QString &AccessToken,
                      QString &RefreshToken, QString &Email, TLog *Log)
{
    const TOAuthProviderTable &table = OAuthProviders();
    const QString client =
        "&client_id=" + enc(table.YandexClientId) + "&client_secret=" + enc(table.YandexClientSecret);
    QString form;
    if (!Code.isEmpty() || RefreshToken.isEmpty()) {
        form = "grant_type=authorization_code&code=" + enc(Code) + client;
        if (!Session.Verifier.isEmpty())
            form += "&code_verifier=" + enc(Session.Verifier);
    } else {
        form = "grant_type=refresh_token&refresh_token=" + enc(RefreshToken) + client;
    }
    const auto http = newClient();
    takeTokens(*http, host(table.YandexOAuthHost) + "/token", form, AccessToken, RefreshToken, Log);
    Email =
        accountAddress(*http, host(table.YandexLoginHost) + "/info", "OAuth " + AccessToken, "default_email");
}

QString YahooMailAuthorizationURL(const QString &, TOAuthSession &Session)
{
    const TOAuthProviderTable &table = OAuthProviders();
    // Digits of random numbers up to 2^63-1 until the verifier has the 43 characters PKCE asks.
    QString verifier;
    while (verifier.size() < 43)
        verifier += QString::number(QRandomGenerator::system()->generate64() >> 1);
    // The code comes back on the provider's own page ("oob"): the user pastes it, so no state
    // returns to be checked; PKCE still binds the code to this session.
    startSession(Session, QStringLiteral("oob"), verifier);
    return host(table.YahooLoginHost) + "/oauth2/request_auth?client_id=" + enc(table.YahooClientId) +
           "&redirect_uri=oob" + sessionQuery(Session) + "&prompt=login&response_type=code";
}

void YahooMailTokens(const QString &Code, const TOAuthSession &Session, QString &AccessToken,
                     QString &RefreshToken, QString &Email, TLog *Log)
{
    const TOAuthProviderTable &table = OAuthProviders();
    const QString form = !Code.isEmpty() || RefreshToken.isEmpty()
                             ? "grant_type=authorization_code&code=" + enc(Code) +
                                   "&code_verifier=" + enc(Session.Verifier) +
                                   "&redirect_uri=oob&client_id=" + enc(table.YahooClientId)
                             : "grant_type=refresh_token&refresh_token=" + enc(RefreshToken) +
                                   "&redirect_uri=oob&client_id=" + enc(table.YahooClientId);
    const auto http = newClient();
    takeTokens(*http, host(table.YahooLoginHost) + "/oauth2/get_token", form, AccessToken, RefreshToken, Log);
    Email = accountAddress(*http, host(table.YahooAPIHost) + "/openid/v1/userinfo", "Bearer " + AccessToken,
                           "email");
}

QString RenewMailAccessToken(TOAuthService Service, QString &AccessToken, QString &RefreshToken, TLog *Log)
{
    QString email;
    switch (Service) {
    case TOAuthService::Google:
        return GoogleFetchAccountEmail(AccessToken, RefreshToken);
    case TOAuthService::Microsoft:
        return MicrosoftMailAccountEmail(AccessToken, RefreshToken, Log);
    case TOAuthService::Yandex:
        YandexMailTokens(QString(), TOAuthSession(), AccessToken, RefreshToken, email, nullptr);
        return email;
    case TOAuthService::Yahoo:
        YahooMailTokens(QString(), TOAuthSession(), AccessToken, RefreshToken, email, nullptr);
        return email;
    }
    return email;
}

void RegisterMailOAuthServices()
{
    MailServices::GoogleFetchAccountEmail = [](QString &Address, QString &AccessToken,
                                               QString &RefreshToken) {
        Address = RenewMailAccessToken(TOAuthService::Google, AccessToken, RefreshToken, nullptr);
    };
    // The mail log is the engine's; the renewal's own lines carry no secret either way.
    MailServices::MicrosoftMailAccountEmail = [](QString &Address, QString &AccessToken,
                                                 QString &RefreshToken, bool) {
        Address = RenewMailAccessToken(TOAuthService::Microsoft, AccessToken, RefreshToken, nullptr);
    };
    MailServices::YandexMailTokens = [](QString &AccessToken, QString &RefreshToken, QString &Address) {
        Address = RenewMailAccessToken(TOAuthService::Yandex, AccessToken, RefreshToken, nullptr);
    };
    MailServices::YahooMailTokens = [](QString &AccessToken, QString &RefreshToken, QString &Address) {
        Address = RenewMailAccessToken(TOAuthService::Yahoo, AccessToken, RefreshToken, nullptr);
    };
}
