// The mail sign-in of the four providers against local peers: tests/servers/oauth_peer.py plays
// Google, Yandex and Yahoo, tests/servers/graph_peer.py the Microsoft identity platform. The test
// plays the user's browser through our loopback listener.

#include "mail/oauth/oauth_providers.h"

#include "mail/engine/oauth_redirect.h"
#include "mail/model/mail_services.h"
#include "tests/common/peer_process.h"
#include "tests/mail/engine/graph_peer.h"

#include "app/core/exception.h"
#include "app/core/program_folders.h"
#include "app/utils/internet_http.h"
#include "app/utils/log_files.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <thread>

namespace {

// The same constants start the peer and fill the provider table, so both sides agree on them. The
// secrets hold "+", "/", "=" and "&" on purpose: sent without percent-encoding, "y-secret&x" would
// end at "y-secret" in a form body.
const char *const GoogleId = "g-test.apps.example";
const char *const GoogleSecret = "g-secret+/=";
const char *const YandexId = "y-test";
const char *const YandexSecret = "y-secret&x";
const char *const YahooId = "yahoo-test";

// Values read from the result stay partly encoded unless the caller asks for QUrl::FullyDecoded.
QUrlQuery queryOf(const QString &url)
{
    return QUrlQuery(QUrl(url).query());
}

// The code the loopback listener took from the browser's redirect; empty when none came.
QString codeThroughLoopback(const QString &url, int *browserStatus = nullptr)
{
    // The listener takes its address from the redirect_uri inside the authorize URL and has to
    // listen before the browser moves, or the redirect would find nobody at the port.
    TOAuthRedirectListener listener(url);
    // The failure comes back as text in place of a code, so the caller's comparison prints the
    // reason.
    if (!listener.Listen())
        return QStringLiteral("listen failed: ") + listener.ErrorString();
    QString target;
    QObject::connect(&listener, &TOAuthRedirectListener::Redirected,
                     [&target](const QString &t) { target = t; });
    // The redirect has to reach the lambda above while this call runs, because target is read
    // directly afterwards.
    const int status = FollowInBrowser(url);
    if (browserStatus)
        *browserStatus = status;
    // The target is a bare path with a query, such as "/?code=abc", so a host is put in front to
    // make it a full URL. With no redirect taken, target is empty, the URL has no query and the
    // result is an empty string.
    return QUrlQuery(QUrl(QStringLiteral("http://127.0.0.1") + target).query())
        .queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
}

// Each test gets its own peer process, a provider table pointed at that peer and a log file in a
// temporary folder. The table is shared by the whole process, so a test may change it freely only
// because TearDown puts the saved copy back.
class OAuthProviders_ : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copied before the first change below; OAuthProviders() hands out a reference, so the
        // assignments through t alter the table the code under test reads.
        saved = OAuthProviders();
        peer = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/oauth_peer.py"),
                                        GoogleId, GoogleSecret, YandexId, YandexSecret, YahooId});
        // A fatal failure in SetUp makes gtest skip the test body, so no test talks to a peer that
        // did not start.
        ASSERT_TRUE(peer->Started()) << peer->Errors().toStdString();
        base = QStringLiteral("http://127.0.0.1:%1").arg(peer->Port(QStringLiteral("port")));
        TOAuthProviderTable &t = OAuthProviders();
        t.GoogleClientId = GoogleId;
        t.GoogleClientSecret = GoogleSecret;
        // One peer answers for the sign-in host and the API host alike; the tests tell the
        // requests apart by route.
        t.GoogleAccountsHost = t.GoogleAPIHost = base;
        t.GoogleRedirectURI = QStringLiteral("http://127.0.0.1/");
        t.YandexClientId = YandexId;
        t.YandexClientSecret = YandexSecret;
        t.YandexOAuthHost = t.YandexLoginHost = base;
        t.YandexRedirectURI = QStringLiteral("http://localhost");
        t.YahooClientId = YahooId;
        t.YahooLoginHost = t.YahooAPIHost = base;
        t.Timeout = 20000;
        savedLogs = LogsFolder;
        // Switched before the log is created, since TLog is given only a name and no folder.
        // QTemporaryDir::path() has no trailing slash, so one is added.
        LogsFolder = logs.path() + u'/';
        log = std::make_unique<TLog>(QStringLiteral("OAuthTest"));
    }
    void TearDown() override
    {
        OAuthProviders() = saved;
        // The log goes while its folder still exists; the temporary folder is removed later, with
        // the fixture's members.
        log.reset();
        LogsFolder = savedLogs;
    }

    // Sends switches to the peer that change its later answers. The tests turn a switch such as
    // "html" or "deny" off again with an explicit false before they go on. An answer that is not a
    // JSON object comes back as an empty object.
    QJsonObject control(const QJsonObject &c) const
    {
        THTTPClient client;
        QBuffer answer;
        // The client writes the answer into this device, so it has to be open for writing before
        // the call.
        answer.open(QIODevice::WriteOnly);
        client.Post(base + "/__control", QJsonDocument(c).toJson(), QStringLiteral("application/json"),
                    answer);
        return QJsonDocument::fromJson(answer.data()).object();
    }
    // The peer's log entries for one route, in the order the peer lists them, so last() is the
    // latest request. The list is empty when the route was not called, and last() must not be used
    // on it then.
    QList<QJsonObject> requests(const QString &route) const
    {
        THTTPClient client;
        QList<QJsonObject> found;
        for (const auto &e : QJsonDocument::fromJson(client.GetText(base + "/__log").toUtf8()).array())
            if (e.toObject().value("route").toString() == route)
                found << e.toObject();
        return found;
    }
    // No code, token or client secret in the log file.
    void expectNoSecretsLogged() const
    {
        QFile file(log->FileName());
        const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        THTTPClient client;
        // The peer itself lists what it handed out during this test, so the search needs no fixed
        // token values.
        const QJsonArray issued = QJsonDocument::fromJson(client.GetText(base + "/__state").toUtf8())
                                      .object()
                                      .value("issued")
                                      .toArray();
        // With an empty list the loop below would check nothing and still pass.
        ASSERT_FALSE(issued.isEmpty());
        for (const auto &secret : issued)
            EXPECT_FALSE(text.contains(secret.toString())) << "logged: " << secret.toString().toStdString();
        EXPECT_FALSE(text.contains(YandexSecret));
        // Catches an Authorization header written to the log as a whole, whatever token it
        // carries.
        EXPECT_FALSE(text.contains("Bearer"));
    }

    TOAuthProviderTable saved;
    std::unique_ptr<TPeerProcess> peer;
    QString base;
    QTemporaryDir logs;
    QString savedLogs;
    std::unique_ptr<TLog> log;
};

TEST(OAuthTexts, Base64URLEncodeAndCodeExtraction)
{
    // The input is already Base64 text; only the alphabet changes. "+" becomes "-", "/" becomes
    // "_" and the "==" padding is dropped.
    EXPECT_EQ(Base64URLEncode("a+b/c=="), "a-b_c");
    // The key is found in any letter case and at any place in the query, while the value keeps its
    // case: "CODE=XyZ" gives "XyZ". Text with no code parameter counts as the code itself, which
    // lets a user paste either form.
    const struct
    {
        const char *text;
        const char *code;
    } cases[] = {{"/?code=4/abc&scope=x", "4/abc"},
                 {"com.example.app:/auth?CODE=XyZ&scope=a", "XyZ"},
                 {"4/bare-code", "4/bare-code"},
                 {"http://localhost/?state=1&code=M.C5", "M.C5"},
                 {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(CodeFromRedirectText(c.text), c.code) << c.text;
}

// The registrations come from the settings file, not the code: a key left out keeps the table's
// value, an empty Google redirect becomes the custom scheme of the client id, and the file beside
// the program is the one the table reads at first use.
TEST(OAuthTexts, RegistrationsFromSettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("oauth.ini");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The file leaves out the Google redirect, the Yandex secret and the whole Microsoft section;
    // each gap is checked below.
    out.write("[Google]\nClientId=123-abc.apps.example.com\nClientSecret=s+/=\n[Yandex]\nClientId=yid\n");
    out.close();
    TOAuthProviderTable table;
    // Set before loading, so that a loader that cleared missing keys would be noticed.
    table.YandexClientSecret = "kept";
    table.MicrosoftRedirectURI = "http://127.0.0.1/msauth";
    ASSERT_TRUE(LoadOAuthProviderSettings(table, file));
    EXPECT_EQ(table.GoogleClientId, "123-abc.apps.example.com");
    EXPECT_EQ(table.GoogleClientSecret, "s+/=");
    // The labels of the client id are reversed and ":/auth" is added: "123-abc.apps.example.com"
    // turns into "com.example.apps.123-abc:/auth".
    EXPECT_EQ(table.GoogleRedirectURI, "com.example.apps.123-abc:/auth");
    EXPECT_EQ(table.YandexClientId, "yid");
    EXPECT_EQ(table.YandexClientSecret, "kept");
    EXPECT_EQ(table.MicrosoftRedirectURI, "http://127.0.0.1/msauth");
    // Neither the file nor the table gave this value, so it stays empty rather than getting a
    // default.
    EXPECT_TRUE(table.MicrosoftClientId.isEmpty());

    TOAuthProviderTable missing;
    // A missing file is reported by the return value, not by an exception, and leaves the table as
    // it was.
    EXPECT_FALSE(LoadOAuthProviderSettings(missing, dir.filePath("none.ini")));
    EXPECT_TRUE(missing.GoogleClientId.isEmpty());

    // The shipped file beside the program fills every registration.
    TOAuthProviderTable shipped;
    // Read from the program folder, so Mail/oauth.ini has to lie there when the test runs.
    ASSERT_TRUE(LoadOAuthProviderSettings(shipped, ProgramFolder() + "Mail/oauth.ini"));
    for (const QString *value : {&shipped.GoogleClientId, &shipped.GoogleClientSecret, &shipped.MicrosoftClientId,
                                 &shipped.YandexClientId, &shipped.YandexClientSecret, &shipped.YahooClientId})
        EXPECT_FALSE(value->isEmpty());
    EXPECT_TRUE(shipped.GoogleRedirectURI.startsWith("com.googleusercontent.apps."));
}

TEST(OAuthTexts, ScopesAndURLs)
{
    // Google: calendar and mail give calendar, full mail, then the address scope.
    TOAuthSession google;
    // This test has no fixture, so the client id and the redirect expected below come from the
    // registrations the program itself loads and change with them.
    const QString url = GoogleAuthorizationURL(true, false, false, false, true, google);
    // The scopes are joined by a literal "+". QUrlQuery does not turn "+" into a blank, so the
    // separators are still there after full decoding.
    EXPECT_EQ(queryOf(url).queryItemValue("scope", QUrl::FullyDecoded),
              "https://www.googleapis.com/auth/calendar+https://mail.google.com/+"
              "https://www.googleapis.com/auth/userinfo.email");
    EXPECT_EQ(queryOf(url).queryItemValue("redirect_uri", QUrl::FullyDecoded),
              "com.googleusercontent.apps.907315826440:/auth");
    // The state in a redirect must equal the one stored in the session when the URL was built. A
    // different state fails, and so does a redirect that carries none.
    EXPECT_TRUE(RedirectStateMatches(
        "com.googleusercontent.apps.907315826440:/auth?code=x&state=" + google.State, google));
    EXPECT_FALSE(
        RedirectStateMatches("com.googleusercontent.apps.907315826440:/auth?code=x&state=other", google));
    EXPECT_FALSE(RedirectStateMatches("x:/auth?code=x", google));

    // Every URL has its own state and challenge; Microsoft's loopback gets a held port.
    TOAuthSession first, second;
    // Building a URL also fills the session with the state, the verifier and the redirect URI that
    // the later steps need, so each sign-in takes a session of its own.
    const QString a = MicrosoftMailAuthorizationURL("user@example.org", first);
    const QString b = MicrosoftMailAuthorizationURL("user@example.org", second);
    EXPECT_NE(first.State, second.State);
    EXPECT_NE(queryOf(a).queryItemValue("code_challenge"), queryOf(b).queryItemValue("code_challenge"));
    EXPECT_EQ(queryOf(a).queryItemValue("login_hint", QUrl::FullyDecoded), "user@example.org");
    // The session keeps the final address with its port, because the token request has to repeat
    // the redirect_uri of the authorize request exactly.
    EXPECT_EQ(queryOf(a).queryItemValue("redirect_uri", QUrl::FullyDecoded), first.RedirectURI);
    EXPECT_TRUE(
        QRegularExpression("^http://127\\.0\\.0\\.1:\\d+/msauth$").match(first.RedirectURI).hasMatch())
        << first.RedirectURI.toStdString();

    // Yahoo's verifier: 43 to 61 digits; the challenge is URL-safe.
    for (int i = 0; i < 50; ++i) {
        TOAuthSession yahoo;
        const QString y = YahooMailAuthorizationURL(QString(), yahoo);
        EXPECT_TRUE(QRegularExpression("^\\d{43,61}$").match(yahoo.Verifier).hasMatch())
            << yahoo.Verifier.toStdString();
        EXPECT_FALSE(queryOf(y).queryItemValue("code_challenge").contains(QRegularExpression("[+/=]")));
        // "oob" stands where a redirect address would be: no listener gets the code, and the user
        // has to paste it.
        EXPECT_EQ(queryOf(y).queryItemValue("redirect_uri"), "oob");
    }
}

TEST_F(OAuthProviders_, GoogleSignInRenewalAndRefusals)
{
    TOAuthSession session;
    const QString url = GoogleMailAuthorizationURL("someone@gmail.example", session);
    const QString code = codeThroughLoopback(url);
    ASSERT_TRUE(code.startsWith("code-")) << code.toStdString();
    QString access, refresh, scope;
    // The exchange uses the session filled by the URL above, since the token endpoint checks the
    // verifier and the redirect URI against the authorize request.
    ASSERT_TRUE(GoogleExchangeCode(code, session, access, refresh, &scope));
    EXPECT_TRUE(access.startsWith("access-"));
    EXPECT_TRUE(refresh.startsWith("refresh-"));
    EXPECT_EQ(scope, "https://www.googleapis.com/auth/userinfo.email https://mail.google.com/");
    // The form went percent-encoded: the secret's "+/=" arrived intact.
    const QUrlQuery form(requests("/o/oauth2/token").last().value("body").toString());
    EXPECT_EQ(form.queryItemValue("client_secret", QUrl::FullyDecoded), GoogleSecret);
    EXPECT_EQ(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), session.RedirectURI);
    // A code serves once.
    QString again = "untouched", againRefresh = "untouched";
    EXPECT_FALSE(GoogleExchangeCode(code, session, again, againRefresh));
    EXPECT_EQ(again, "untouched");
    EXPECT_EQ(againRefresh, "untouched");

    EXPECT_EQ(GoogleFetchAccountEmail(access, refresh), "someone@gmail.example");
    // An expired access token is renewed once and handed back.
    control({{"expire", true}});
    // Copied first, because the renewal replaces the token in the caller's variable.
    const QString expired = access;
    EXPECT_EQ(GoogleFetchAccountEmail(access, refresh), "someone@gmail.example");
    EXPECT_NE(access, expired);
    // Without a refresh token the 401 reaches the caller.
    control({{"expire", true}});
    QString noRefresh;
    // A copy keeps the outer access token out of this call, so the refusal below starts from known
    // values.
    QString stale = access;
    try {
        GoogleFetchAccountEmail(stale, noRefresh);
        // Reached only if nothing was thrown; without it a call that swallowed the 401 would pass.
        ADD_FAILURE() << "no error";
    } catch (const EHTTPError &e) {
        EXPECT_EQ(e.ResponseCode(), 401);
    }
    // A refused renewal: empty address, tokens unchanged.
    control({{"revoke", true}});
    // The access token is still the one expired above, as the failed call renewed nothing. The
    // fetch therefore has to try a renewal, which the peer now refuses.
    const QString keptAccess = access, keptRefresh = refresh;
    EXPECT_EQ(GoogleFetchAccountEmail(access, refresh), "");
    EXPECT_EQ(access, keptAccess);
    EXPECT_EQ(refresh, keptRefresh);
    // Every request to Google, the renewals included, asked for JSON first.
    for (const QString route : {"/o/oauth2/token", "/oauth2/v2/userinfo"}) {
        const QList<QJsonObject> seen = requests(route);
        // Checked before the loop, which would pass without a single comparison on an empty list.
        ASSERT_GE(seen.size(), 2) << route.toStdString();
        for (const QJsonObject &entry : seen)
            EXPECT_EQ(entry.value("accept").toString(), "application/json;charset=UTF-8,*/*;q=0.8")
                << route.toStdString();
    }
}

TEST_F(OAuthProviders_, RedirectsWithoutTheRightStateOrWithoutConsentGiveNoCode)
{
    TOAuthSession session;
    // The peer now sends the browser back with a wrong state. The listener answers 400 and reports
    // no redirect.
    control({{"forge_state", true}});
    int status = 0;
    EXPECT_EQ(codeThroughLoopback(GoogleMailAuthorizationURL("a@b.example", session), &status), "");
    EXPECT_EQ(status, 400);
    control({{"forge_state", false}, {"deny", true}});
    EXPECT_EQ(codeThroughLoopback(YandexMailAuthorizationURL("a@b.example", session), &status), "");
    // Both cases give an empty code; the browser's status tells them apart. A refusal with the
    // right state is a proper end of the sign-in and gets 200, a wrong state gets 400.
    EXPECT_EQ(status, 200);
    // A code from another session fails the PKCE check at the token endpoint.
    control({{"deny", false}});
    TOAuthSession other;
    const QString code = codeThroughLoopback(GoogleMailAuthorizationURL("a@b.example", session));
    // Called only to fill the second session with a verifier of its own; the URL is not needed.
    GoogleMailAuthorizationURL("a@b.example", other);
    // With the redirect URI made equal, a mismatch of addresses cannot be the cause of the
    // refusal, which leaves the verifier.
    other.RedirectURI = session.RedirectURI;
    QString access, refresh;
    EXPECT_FALSE(GoogleExchangeCode(code, other, access, refresh));
    EXPECT_TRUE(access.isEmpty());
}

TEST_F(OAuthProviders_, BadTokenAnswers)
{
    TOAuthSession session;
    QString access, refresh, email;
    // The token endpoint now answers with HTML instead of JSON. Google reports that by returning
    // false, Yandex by throwing, so callers have to handle the two in different ways.
    control({{"html", true}});
    EXPECT_FALSE(GoogleExchangeCode(codeThroughLoopback(GoogleMailAuthorizationURL("", session)), session,
                                    access, refresh));
    try {
        YandexMailTokens(codeThroughLoopback(YandexMailAuthorizationURL("", session)), session, access,
                         refresh, email, log.get());
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), "Invalid server response");
    }
    control({{"html", false}, {"no_access", true}});
    // For Google, true means only that the answer could be read. A caller has to look at the token
    // too, since it can be empty here; Yandex throws for the same answer.
    ASSERT_TRUE(GoogleExchangeCode(codeThroughLoopback(GoogleMailAuthorizationURL("", session)), session,
                                   access, refresh));
    EXPECT_TRUE(access.isEmpty()) << "Google: an answer without a token gives an empty one";
    EXPECT_THROW(YandexMailTokens(codeThroughLoopback(YandexMailAuthorizationURL("", session)), session,
                                  access, refresh, email, log.get()),
                 Exception);
    // A Yandex renewal without a refresh token asks with an empty code and fails at the provider.
    control({{"no_access", false}});
    QString none;
    EXPECT_THROW(YandexMailTokens(QString(), TOAuthSession(), access, none, email, log.get()), EHTTPError);
    const QUrlQuery form(requests("/token").last().value("body").toString());
    EXPECT_EQ(form.queryItemValue("grant_type"), "authorization_code");
    // hasQueryItem is needed as well, because queryItemValue gives an empty string both for an
    // empty code and for a missing one.
    EXPECT_TRUE(form.hasQueryItem("code") && form.queryItemValue("code").isEmpty());
    QFile file(log->FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The log names the status and the provider's error word, enough to find the cause without any
    // token in it.
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("HTTP Exception: HTTP status 400 invalid_grant"));
    expectNoSecretsLogged();
}

TEST_F(OAuthProviders_, YandexAndYahooSignInAndRenewal)
{
    TOAuthSession yandex;
    QString access, refresh, email;
    YandexMailTokens(codeThroughLoopback(YandexMailAuthorizationURL("Someone@Yandex.Example", yandex)),
                     yandex, access, refresh, email, log.get());
    // The hint was given with capitals, yet the address comes back in lower case.
    EXPECT_EQ(email, "someone@yandex.example");
    EXPECT_TRUE(yandex.RedirectURI.startsWith("http://127.0.0.1:"));
    // Yandex expects the word "OAuth" before the token in the Authorization header, not "Bearer".
    EXPECT_EQ(requests("/info").last().value("auth").toString(), "OAuth " + access);
    // Kept because the renewal overwrites refresh. A caller has to store the new value along with
    // the access token.
    const QString firstRefresh = refresh;
    EXPECT_EQ(RenewMailAccessToken(TOAuthService::Yandex, access, refresh, nullptr),
              "someone@yandex.example");
    EXPECT_NE(refresh, firstRefresh) << "the new refresh token is handed back";
    EXPECT_EQ(QUrlQuery(requests("/token").last().value("body").toString()).queryItemValue("grant_type"),
              "refresh_token");

    // Yahoo shows the code on its own page; the user pastes it.
    TOAuthSession yahoo;
    THTTPClient browser;
    // The body of the page is the bare code, so a plain GET stands in for the user reading it.
    const QString pasted = browser.GetText(YahooMailAuthorizationURL("", yahoo));
    ASSERT_TRUE(pasted.startsWith("code-")) << pasted.toStdString();
    QString yAccess, yRefresh, yEmail;
    YahooMailTokens(pasted, yahoo, yAccess, yRefresh, yEmail, log.get());
    EXPECT_EQ(yEmail, "someone.else@yahoo.example");
    const QUrlQuery form(requests("/oauth2/get_token").last().value("body").toString());
    // Yahoo is set up with a client id and no secret, so the verifier is what ties the token
    // request to the sign-in.
    EXPECT_EQ(form.queryItemValue("code_verifier"), yahoo.Verifier);
    EXPECT_FALSE(form.hasQueryItem("client_secret"));
    EXPECT_EQ(RenewMailAccessToken(TOAuthService::Yahoo, yAccess, yRefresh, nullptr),
              "someone.else@yahoo.example");
    expectNoSecretsLogged();
}

TEST_F(OAuthProviders_, MicrosoftSignInAndRenewalFromAWorkerThread)
{
    GraphPeer graph(0);
    ASSERT_TRUE(graph.Started()) << graph.Errors().toStdString();
    // These changes come on top of SetUp's and are undone by TearDown, which restores the whole
    // table.
    TOAuthProviderTable &t = OAuthProviders();
    t.MicrosoftClientId = GraphPeer::ClientId;
    t.MicrosoftLoginHost = graph.Base();
    t.MicrosoftGraphEndpoint = graph.Base() + "/v1.0";
    TOAuthSession session;
    const QString code = codeThroughLoopback(MicrosoftMailAuthorizationURL("test@example.org", session));
    ASSERT_FALSE(code.isEmpty());
    QString access, refresh, email;
    MicrosoftMailTokens(code, session, access, refresh, email, log.get());
    EXPECT_EQ(email, "test@example.org");
    // The first token request is the code exchange; its scope has to be the one the sign-in asks
    // for with only the mail flag set.
    const QUrlQuery form(graph.Requests("/common/oauth2/v2.0/token")[0].toObject().value("body").toString());
    EXPECT_EQ(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), session.RedirectURI);
    EXPECT_EQ(form.queryItemValue("scope", QUrl::FullyDecoded),
              MicrosoftOAuthScope(false, false, false, false, true));

    // The engine renews on its own thread: the address and a token for the mail protocols.
    QString renewed;
    const QString before = access;
    std::thread worker([&] {
        // An exception leaving a std::thread function ends the process. Turned into text, it shows
        // up in the comparison of renewed instead.
        try {
            renewed = RenewMailAccessToken(TOAuthService::Microsoft, access, refresh, log.get());
        } catch (const Exception &e) {
            renewed = "error: " + e.message();
        }
    });
    // The worker writes renewed, access and refresh by reference, so they may be read only after
    // the join.
    worker.join();
    EXPECT_EQ(renewed, "test@example.org");
    EXPECT_NE(access, before);
    const QJsonArray tokens = graph.Requests("/common/oauth2/v2.0/token");
    // One request for the code exchange and at least one for the renewal; otherwise last() would
    // be the exchange itself.
    ASSERT_GE(tokens.size(), 2);
    // The renewal asks for an Outlook scope, not the sign-in's own list, and so gets a token the
    // mail servers take.
    EXPECT_TRUE(QUrlQuery(tokens.last().toObject().value("body").toString())
                    .queryItemValue("scope", QUrl::FullyDecoded)
                    .startsWith("https://outlook.office.com/User.Read"));
    QFile file(log->FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString &secret : graph.Issued())
        EXPECT_FALSE(text.contains(secret));
}

// The scope list of a token answer against what the sign-in asked for: whole identifiers only.
TEST(OAuthTexts, GrantedGoogleScopesMustHoldEveryAskedOne)
{
    const QString calendar = QStringLiteral("https://www.googleapis.com/auth/calendar"),
                  contacts = QStringLiteral("https://www.google.com/m8/feeds"),
                  email = QStringLiteral("https://www.googleapis.com/auth/userinfo.email");
    const struct
    {
        const char *name;
        QString granted;
        bool calendarAsked, contactsAsked;
        bool granting;
    } cases[] = {
        {"all asked", calendar + u' ' + contacts + u' ' + email, true, true, true},
        {"no list named", QString(), true, true, true},
        {"contacts unticked", calendar + u' ' + email, true, true, false},
        {"address unticked", calendar + u' ' + contacts, true, true, false},
        {"more than asked", calendar + u' ' + contacts + u' ' + email, false, true, true},
        {"read-only in place of full", calendar + QStringLiteral(".readonly ") + email, true, false, false},
        {"blanks around", QStringLiteral("  ") + email + QStringLiteral("  ") + calendar + u' ', true, false,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GoogleScopesGranted(c.granted, c.calendarAsked, false, false, c.contactsAsked, false),
                  c.granting);
    }
}

} // namespace
