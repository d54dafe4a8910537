#include "mail/engine/outlook_com.h"

#include "mail/engine/oauth_redirect.h"
#include "mail/engine/sign_in_hand_off.h"
#include "mail/engine/outlook_json.h"
#include "mail/engine/outlook_records.h"

#include "app/core/datetime_zone.h"
#include "app/start/settings.h"
#include "app/utils/internet.h"
#include "app/utils/internet_http.h"
#include "app/utils/log_files.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrl>

TLog *OutlookComLog = nullptr;

const QString TOutlookCom::DefaultScope =
    QStringLiteral("User.Read Calendars.ReadWrite Contacts.ReadWrite Tasks.ReadWrite Mail.Send "
                   "Mail.ReadWrite offline_access");

std::function<QString(const QString &URL)> TOutlookCom::QueryAuthorizationCodeHook;

namespace {

const char *const DefaultClientId = "5c0d2e8a-9f41-4b73-a6e2-0d94b1c7f358";
const char *const DefaultLoginHost = "https://login.microsoftonline.com";
const char *const DefaultGraphEndpoint = "https://graph.microsoft.com/v1.0";
const char *const TokenPath = "/common/oauth2/v2.0/token";
const char *const AuthorizePath = "/common/oauth2/v2.0/authorize";
// Public clients of the identity platform accept any port on a loopback redirect; the listener's
// port is filled in at every sign-in.
const char *const LoopbackRedirectURI = "http://127.0.0.1";
const int DefaultTimeout = 600000;

QString settingOr(const QString &value, const char *fallback)
{
    return value.trimmed().isEmpty() ? QString::fromLatin1(fallback) : value.trimmed();
}

QString encoded(const QString &value)
{
    return PercentEncodeURL(value.toUtf8());
}

// Only the path: queries may carry tokens of the service, and the log never needs them.
QString logPath(const QString &url)
{
    const QUrl parsed(url);
    return parsed.isValid() && !parsed.path().isEmpty() ? parsed.path() : url.section(u'?', 0, 0);
}

} // namespace

TOutlookCom::TOutlookCom() : FHTTP(std::make_unique<THTTPClient>())
{
    FClientId = settingOr(Settings::Mail.GraphClientId, DefaultClientId);
    FLoginHost = settingOr(Settings::Mail.GraphLoginHost, DefaultLoginHost);
    FGraphEndpoint = settingOr(Settings::Mail.GraphEndpoint, DefaultGraphEndpoint);
    FRedirectURI = QString::fromLatin1(LoopbackRedirectURI);
    FHTTP->HandleRedirects = true;
    FHTTP->MaxRedirects = 2;
    FHTTP->FreshConnection = true;
    SetTimeouts(DefaultTimeout, DefaultTimeout);
}

// The records first, the HTTP client last.
TOutlookCom::~TOutlookCom()
{
    FMailMessages.clear();
    FMailFolders.clear();
}

void TOutlookCom::SetTimeouts(int connectMs, int readMs)
{
    FHTTP->ConnectTimeout = connectMs;
    FHTTP->ReadTimeout = readMs;
}

QString TOutlookCom::Scope() const
{
    return FScope.isEmpty() ? DefaultScope : FScope;
}

QString TOutlookCom::LoginURL(const QString &Path) const
{
    QString host = FLoginHost;
    while (host.endsWith(u'/'))
        host.chop(1);
    return host + Path;
}

QString TOutlookCom::FullURL(const QString &URL) const
{
    if (URL.startsWith(QLatin1StringView("http://"), Qt::CaseInsensitive) ||
        URL.startsWith(QLatin1StringView("https://"), Qt::CaseInsensitive))
        return URL;
    QString base = FGraphEndpoint;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + URL;
}

void TOutlookCom::Log(const QString &Text)
{
    if (OnLog)
        OnLog(*this, Text);
}

void TOutlookCom::LogRequest(const QString &Method, const QString &URL, int Status, const QString &ErrorText)
{
    QString line = Method + u' ' + logPath(URL) + u' ' + QString::number(Status);
    if (!ErrorText.isEmpty())
        line += u' ' + ErrorText;
    Log(line);
}

void TOutlookCom::SetRefreshToken(const QString &Token)
{
    if (Token == FRefreshToken)
        return;
    FRefreshToken = Token;
    FAccessToken.clear();
}

QByteArray TOutlookCom::PostTokenForm(const QByteArray &Form)
{
    FHTTP->RequestHeaders.clear();
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    const QString url = LoginURL(QLatin1StringView(TokenPath));
    try {
        FHTTP->Post(url, Form, QStringLiteral("application/x-www-form-urlencoded"), answer);
    } catch (const EHTTPError &e) {
        // The identity platform's "error" code names the failure without revealing anything.
        const TJSON error = ParseJSON(FHTTP->ErrorBody());
        const QString code =
            error.is_object() ? JSONValueText(FindJSONMember(error, QStringLiteral("error"))) : QString();
        LogRequest(QStringLiteral("POST"), url, e.ResponseCode(), code.isEmpty() ? e.message() : code);
        throw;
    }
    LogRequest(QStringLiteral("POST"), url, FHTTP->ResponseCode(), QString());
    return answer.data();
}

void TOutlookCom::TakeTokens(const QByteArray &Answer)
{
    const TJSON answer = ParseJSON(Answer);
    if (!answer.is_object()) {
        FAccessToken.clear();
        return;
    }
    FAccessToken = JSONValueText(FindJSONMember(answer, QStringLiteral("access_token")));
    if (const TJSON *refresh = FindJSONMember(answer, QStringLiteral("refresh_token")))
        FRefreshToken = JSONValueText(refresh);
}

void TOutlookCom::RefreshAccessToken()
{
    if (!FAccessToken.isEmpty())
        return;
    if (!FRefreshToken.isEmpty()) {
        // A refresh grant names no redirect; a configured one with a port still goes along.
        const QString redirect =
            IsPortlessLoopbackURI(FRedirectURI) ? QString() : "&redirect_uri=" + encoded(FRedirectURI);
        const QByteArray form =
            ("client_id=" + encoded(FClientId) + redirect + "&refresh_token=" + encoded(FRefreshToken) +
             "&scope=" + encoded(Scope()) + "&grant_type=refresh_token")
                .toLatin1();
        // A refused refresh token (4xx) is dropped and the grant tried once more; then the user
        // signs in again. Server and network failures reach the caller.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                const QByteArray answer = PostTokenForm(form);
                if (FHTTP->ResponseCode() == 200) {
                    TakeTokens(answer);
                    return;
                }
            } catch (const EHTTPError &e) {
                if (e.ResponseCode() < 400 || e.ResponseCode() > 499)
                    throw;
                FRefreshToken.clear();
            }
        }
    }
    QString code;
    const QString url = AuthorizeURL();
    if (OnAuthorize)
        OnAuthorize(*this, url, code);
    else
        code = QueryAuthorizationCode(url);
    RequestTokens(code);
}

QString TOutlookCom::AuthorizeURL()
{
    // The state travels to the loopback listener inside the URL, which checks it on the redirect.
    const QString state = OAuthRandomText(24);
    FCodeVerifier = OAuthRandomText(48);
    const QString challenge = OAuthS256Challenge(FCodeVerifier);
    FLoopback.reset();
    FSignInRedirectURI = FRedirectURI;
    if (IsPortlessLoopbackURI(FRedirectURI)) {
        FLoopback = std::make_unique<TLoopbackReservation>();
        FSignInRedirectURI = FLoopback->RedirectURI(FRedirectURI);
    }
    return LoginURL(QLatin1StringView(AuthorizePath)) + "?client_id=" + encoded(FClientId) +
           "&prompt=login&scope=" + encoded(Scope()) +
           "&response_type=code&redirect_uri=" + encoded(FSignInRedirectURI) + "&state=" + state +
           "&code_challenge=" + challenge + "&code_challenge_method=S256";
}

void TOutlookCom::RequestTokens(const QString &Code)
{
    QString form = "client_id=" + encoded(FClientId) + "&redirect_uri=" + encoded(signInRedirectURI()) +
                   "&code=" + encoded(Code) + "&scope=" + encoded(Scope()) + "&grant_type=authorization_code";
    if (!FCodeVerifier.isEmpty())
        form += "&code_verifier=" + FCodeVerifier;
    // A verifier serves one exchange only, and the sign-in's port is no longer needed.
    FCodeVerifier.clear();
    FLoopback.reset();
    QByteArray answer;
    try {
        answer = PostTokenForm(form.toLatin1());
    } catch (const EHTTPError &e) {
        // The identity platform's error and its description; the request itself held the code.
        if (OutlookComLog) {
            const TJSON error = ParseJSON(FHTTP->ErrorBody());
            OutlookComLog->Add(QStringLiteral("HTTP Exception: ") + e.message() + u' ' +
                               JSONValueText(FindJSONMember(error, QStringLiteral("error"))) + u' ' +
                               JSONValueText(FindJSONMember(error, QStringLiteral("error_description"))));
        }
        throw;
    }
    TakeTokens(answer);
}

QString TOutlookCom::signInRedirectURI() const
{
    return FSignInRedirectURI.isEmpty() ? FRedirectURI : FSignInRedirectURI;
}

void TOutlookCom::resumeSignIn(const QString &RedirectURI, const QString &CodeVerifier)
{
    FLoopback.reset();
    FSignInRedirectURI = RedirectURI;
    FCodeVerifier = CodeVerifier;
}

QString TOutlookCom::QueryAuthorizationCode(const QString &URL)
{
    if (!QueryAuthorizationCodeHook)
        throw Exception(QStringLiteral("Authorization failed"));
    return QueryAuthorizationCodeHook(URL);
}

void TOutlookCom::AuthorizeOnUiThread(TOutlookCom &, const QString &URL, QString &Code)
{
    TSignInHandOff().Authorize(URL, Code);
}

TOutlookCom::TAnswer TOutlookCom::Request(const QString &Method, const QString &URL, const QByteArray *Body,
                                          const QString &ContentType, bool &Retried, QIODevice *Sink,
                                          const QStringList &Headers)
{
    const QString url = FullURL(URL);
    for (;;) {
        RefreshAccessToken();
        FHTTP->RequestHeaders =
            QStringList{QStringLiteral("Authorization: Bearer ") + FAccessToken} + Headers;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        try {
            FHTTP->Request(Method, url, Body, ContentType, Sink ? *Sink : buffer);
        } catch (const EHTTPError &e) {
            FHTTP->RequestHeaders.clear();
            const int status = e.ResponseCode();
            if (status < 400) {
                LogRequest(Method, url, status, e.message());
                throw;
            }
            const bool isJSON =
                FHTTP->ContentType().contains(QLatin1StringView("application/json"), Qt::CaseInsensitive);
            const QString errorText =
                isJSON ? GraphErrorText(QString::fromUtf8(FHTTP->ErrorBody())) : QString();
            LogRequest(Method, url, status, errorText);
            if (!Retried && (status == 401 || status == 403)) {
                FAccessToken.clear();
                Retried = true;
                continue;
            }
            if (isJSON)
                throw EOutlookComError(errorText, status);
            throw;
        }
        FHTTP->RequestHeaders.clear();
        LogRequest(Method, url, FHTTP->ResponseCode(), QString());
        return TAnswer{FHTTP->ResponseCode(), buffer.data(),
                       FHTTP->ResponseHeader(QStringLiteral("Location"))};
    }
}

void TOutlookCom::LoadUserInfo()
{
    FDisplayName.clear();
    FUserId.clear();
    FUserPrincipalName.clear();
    bool retried = false;
    const TAnswer answer = Request(QStringLiteral("GET"), QStringLiteral("/me"), nullptr, QString(), retried);
    if (answer.Status != 200)
        return;
    const TJSON me = ParseJSON(answer.Body);
    if (!me.is_object())
        return;
    const auto take = [&me](QString &field, const char *name, const char *otherName) {
        const TJSON *value = FindJSONMember(me, QString::fromLatin1(name));
        if (!value)
            value = FindJSONMember(me, QString::fromLatin1(otherName));
        if (value)
            field = JSONValueText(value);
    };
    take(FDisplayName, "displayName", "DisplayName");
    take(FUserId, "id", "Id");
    take(FUserPrincipalName, "userPrincipalName", "EmailAddress");
}

QString TOutlookCom::AccountEmail()
{
    if (FUserId.isEmpty())
        LoadUserInfo();
    return FUserPrincipalName;
}

void TOutlookCom::ApplyProxy()
{
    ConfigureHTTPClient(*FHTTP, FProxyType, FProxyHost, FProxyPort, FProxyUser, FProxyPassword);
}

void TOutlookCom::SetUseProxy(quint8 Kind)
{
    FProxyType = Kind;
    ApplyProxy();
}

void TOutlookCom::SetProxyHost(const QString &Host)
{
    FProxyHost = Host;
    ApplyProxy();
}

void TOutlookCom::SetProxyPort(quint16 Port)
{
    FProxyPort = Port;
    ApplyProxy();
}

void TOutlookCom::SetProxyUser(const QString &User)
{
    FProxyUser = User;
    ApplyProxy();
}

void TOutlookCom::SetProxyPassword(const QString &Password)
{
    FProxyPassword = Password;
    ApplyProxy();
}

QString TOutlookCom::SendJSON(const QString &Method, const QString &URL, const QString &Body)
{
    const QByteArray body = Body.toUtf8();
    bool retried = false;
    const TAnswer answer =
        Request(Method, URL, &body, QStringLiteral("application/json; charset=UTF-8"), retried);
    return answer.Status == 200 || answer.Status == 201 ? QString::fromUtf8(answer.Body) : QString();
}

void TOutlookCom::DeleteResource(const QString &URL)
{
    bool retried = false;
    Request(QStringLiteral("DELETE"), URL, nullptr, QString(), retried);
}

void AppendQueryParam(QString &URL, const QString &Param)
{
    URL += (URL.contains(u'?') ? u'&' : u'?') + Param;
}

namespace {

QString findMessage(const TJSON &object)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == "message")
            return JSONValueText(&it.value());
        const TJSON inner = ParseJSON(QString::fromStdString(it.value().dump()));
        if (inner.is_object()) {
            const QString found = findMessage(inner);
            if (!found.isEmpty())
                return found;
        }
    }
    return QString();
}

} // namespace

QString GraphErrorText(const QString &Text)
{
    const TJSON parsed = ParseJSON(Text);
    return parsed.is_object() ? findMessage(parsed) : QString();
}

TDateTime GraphDateTime(const QString &Text)
{
    if (Text.isEmpty())
        return 0;
    try {
        return qrvl::ParseISODateTime(Text);
    } catch (const Exception &) {
        return 0;
    }
}

QString GraphPathSegment(const QString &Id)
{
    return PercentEncodeURL(Id.toUtf8());
}

TJSON ParseJSON(const QByteArray &Text)
{
    return TJSON::parse(Text.constBegin(), Text.constEnd(), nullptr, false);
}

TJSON ParseJSON(const QString &Text)
{
    return ParseJSON(Text.toUtf8());
}

QString JSONText(const TJSON &Value)
{
    return QString::fromStdString(Value.dump(2, ' ', true));
}

QString JSONValueText(const TJSON *Value)
{
    if (!Value || Value->is_null())
        return QString();
    if (Value->is_string())
        return QString::fromStdString(Value->get<std::string>());
    return QString::fromStdString(Value->dump());
}

const TJSON *FindJSONMember(const TJSON &Object, const QString &Name)
{
    if (!Object.is_object())
        return nullptr;
    const auto it = Object.find(Name.toStdString());
    return it == Object.end() ? nullptr : &*it;
}

bool JSONBool(const TJSON &Value)
{
    if (Value.is_boolean())
        return Value.get<bool>();
    if (Value.is_string())
        return Value.get<std::string>() == "true";
    return false;
}
