// The Graph client against the peer of tests/servers/graph_peer.py: sign-in with state and PKCE,
// the token life cycle, the request pattern's one retry, folders, paged and delta listings, moves,
// copies, deletions, the MIME upload, and logs without secrets.

#include "mail/engine/oauth_redirect.h"
#include "mail/engine/outlook_com.h"
#include "mail/engine/outlook_records.h"
#include "mail/engine/sign_in_hand_off.h"
#include "tests/mail/engine/graph_peer.h"

#include "app/core/exception.h"
#include "app/utils/internet_http.h"
#include "tests/common/wait_until.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpServer>
#include <QThread>
#include <QUrlQuery>

#include <atomic>
#include <thread>

namespace {

// Each test gets its own peer and a client bound to it. The first request without a token runs
// OnAuthorize, which follows the authorize URL through the loopback listener and returns the code;
// signIns counts how often that happened.
class GraphClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        peer = std::make_unique<GraphPeer>();
        // An assertion rather than an expectation, since no test can say anything without a
        // running peer.
        ASSERT_TRUE(peer->Started()) << peer->Errors().toStdString();
        com = peer->Client(&log);
        com->OnAuthorize = [this](TOutlookCom &, const QString &url, QString &code) {
            // Tests read this count to tell a silent token refresh from an interactive sign-in.
            ++signIns;
            authorizeURL = url;
            SignInThroughLoopback(url, code);
        };
    }

    // No token, code or Authorization header in anything the client logged.
    void ExpectNoSecretsLogged() const
    {
        const QString all = log.join(u'\n');
        EXPECT_FALSE(all.contains("Bearer", Qt::CaseInsensitive)) << all.toStdString();
        // The peer knows what it issued, so the log is searched for the actual values and not only
        // for typical words.
        for (const QString &secret : peer->Issued())
            EXPECT_FALSE(all.contains(secret)) << "logged: " << secret.toStdString();
        EXPECT_FALSE(all.contains("code=")) << all.toStdString();
    }

    // Declared before the client, so it is destroyed after it.
    std::unique_ptr<GraphPeer> peer;
    std::unique_ptr<TOutlookCom> com;
    QStringList log;
    int signIns = 0;
    QString authorizeURL;
};

// Reads the JSON body of a request the peer recorded. A body that is not a JSON object gives an
// empty object, so a comparison on one of its values fails instead of crashing.
QJsonObject bodyOf(const QJsonValue &request)
{
    return QJsonDocument::fromJson(request.toObject().value("body").toString().toUtf8()).object();
}

// The token endpoint takes form data, which has the syntax of a URL query and can be read as one.
QUrlQuery formOf(const QJsonValue &request)
{
    return QUrlQuery(request.toObject().value("body").toString());
}

TEST_F(GraphClient, SignsInWithStateAndPkceThenReadsTheAccount)
{
    // The client holds no token yet, so this one call goes through sign-in, code exchange and the
    // account request in turn.
    com->LoadUserInfo();
    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(com->FDisplayName, "Test User");
    EXPECT_EQ(com->FUserId, "user-1");
    EXPECT_EQ(com->AccountEmail(), "test@example.org");
    EXPECT_FALSE(com->FAccessToken.isEmpty());
    EXPECT_FALSE(com->FRefreshToken.isEmpty());

    const QUrlQuery query(QUrl(authorizeURL).query());
    EXPECT_EQ(query.queryItemValue("client_id"), GraphPeer::ClientId);
    EXPECT_EQ(query.queryItemValue("prompt"), "login");
    // Scope and redirect address hold characters that are percent-encoded in a URL, so they are
    // compared fully decoded.
    EXPECT_EQ(query.queryItemValue("scope", QUrl::FullyDecoded), TOutlookCom::DefaultScope);
    const QString redirect = query.queryItemValue("redirect_uri", QUrl::FullyDecoded);
    EXPECT_TRUE(redirect.startsWith("http://127.0.0.1:")) << redirect.toStdString();
    EXPECT_GT(QUrl(redirect).port(), 0);
    // The client must report the same address that it sent, since the listener and the code
    // exchange depend on it.
    EXPECT_EQ(redirect, com->signInRedirectURI());
    EXPECT_GE(query.queryItemValue("state").size(), 22);
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), "S256");

    // The code went back with its verifier; the peer checked the challenge and issued tokens.
    const QJsonArray tokens = peer->Requests("/common/oauth2/v2.0/token");
    // One request means the code was exchanged once and the new token was used without a refresh.
    ASSERT_EQ(tokens.size(), 1);
    const QUrlQuery form = formOf(tokens[0]);
    EXPECT_EQ(form.queryItemValue("grant_type"), "authorization_code");
    // PKCE (RFC 7636) requires a verifier of at least 43 characters.
    EXPECT_GE(form.queryItemValue("code_verifier").size(), 43);
    // OAuth wants the code exchange to repeat the redirect address of the authorize request.
    EXPECT_EQ(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), redirect);
    const QJsonArray me = peer->Requests("/v1.0/me", "GET");
    ASSERT_EQ(me.size(), 1);
    EXPECT_EQ(me[0].toObject().value("auth").toString(), "Bearer " + com->FAccessToken);
    // A GET without a body has no content type to declare.
    EXPECT_TRUE(me[0].toObject().value("contentType").toString().isEmpty());

    // A second sign-in asks with a new state and a new challenge.
    const QString first = authorizeURL;
    const QString second = com->AuthorizeURL();
    EXPECT_NE(QUrlQuery(QUrl(first).query()).queryItemValue("state"),
              QUrlQuery(QUrl(second).query()).queryItemValue("state"));
    EXPECT_NE(QUrlQuery(QUrl(first).query()).queryItemValue("code_challenge"),
              QUrlQuery(QUrl(second).query()).queryItemValue("code_challenge"));
    EXPECT_TRUE(log.join('\n').contains("GET /v1.0/me 200"));
    ExpectNoSecretsLogged();
}

// The listener accepts a request only on the redirect's path and with the state from its own
// authorize URL. Others get 400, raise no signal and leave it listening, so a wrong request cannot
// use up the sign-in.
TEST_F(GraphClient, LoopbackTakesOnlyTheRedirectWithItsState)
{
    const QString url = com->AuthorizeURL();
    // The listener is built from the authorize URL, from which it takes the redirect address and
    // the expected state.
    TOAuthRedirectListener listener(url);
    ASSERT_TRUE(listener.Listen()) << listener.ErrorString().toStdString();
    int redirects = 0;
    // Counts accepted redirects, which the answer's status alone would not prove.
    QObject::connect(&listener, &TOAuthRedirectListener::Redirected, [&] { ++redirects; });
    const QUrl redirect(com->signInRedirectURI());
    const QString state = QUrlQuery(QUrl(url).query()).queryItemValue("state");
    const struct
    {
        QString target;
        int status;
    } cases[] = {
        {"/?code=abc&state=forged", 400},        {"/?code=abc", 400},
        {"/other?code=abc&state=" + state, 400}, {"/?error=access_denied&state=" + state, 200},
        {"/?code=abc&state=" + state, 200},
    };
    // Rises with each case answered with 200. A refusal by the user with the right state counts
    // too, since the waiting client has to hear about it, so the table ends at 2.
    int expected = 0;
    for (const auto &c : cases) {
        EXPECT_EQ(FollowInBrowser(QStringLiteral("http://127.0.0.1:%1").arg(redirect.port()) + c.target),
                  c.status)
            << c.target.toStdString();
        expected += c.status == 200;
        EXPECT_EQ(redirects, expected) << c.target.toStdString();
    }

    // The peer's authorize endpoint redirecting with another state gets no code through.
    peer->Control({{"forge_state", true}});
    // Here the whole way is followed: the peer's authorize endpoint sends the browser on to the
    // listener, which answers 400 because the state is not its own.
    EXPECT_EQ(FollowInBrowser(url), 400);
    EXPECT_EQ(redirects, expected);
}

// The default redirect's port is chosen by the system and held from the authorize URL to the
// listener: nobody else can bind it in between, and the listener keeps it after the client moves on.
TEST_F(GraphClient, DefaultRedirectPortIsHeldUntilTheListenerTakesIt)
{
    // A client made without any setup has a default address without a port; that is what makes the
    // client choose one for the sign-in.
    EXPECT_TRUE(IsPortlessLoopbackURI(TOutlookCom().FRedirectURI))
        << TOutlookCom().FRedirectURI.toStdString();
    const QString url = com->AuthorizeURL();
    const QUrl redirect(QUrlQuery(QUrl(url).query()).queryItemValue("redirect_uri", QUrl::FullyDecoded));
    ASSERT_GT(redirect.port(), 0);
    QTcpServer intruder;
    // The bind must fail although no listener exists yet, which shows that the client itself holds
    // the port from the moment the URL is made.
    EXPECT_FALSE(intruder.listen(QHostAddress::LocalHost, quint16(redirect.port())));

    TOAuthRedirectListener listener(url);
    ASSERT_TRUE(listener.Listen()) << listener.ErrorString().toStdString();
    QString target;
    QObject::connect(&listener, &TOAuthRedirectListener::Redirected, [&](const QString &t) { target = t; });
    // A new authorize URL drops the client's reservation, not the listener's socket.
    const QString next = com->AuthorizeURL();
    EXPECT_NE(QUrlQuery(QUrl(next).query()).queryItemValue("redirect_uri", QUrl::FullyDecoded),
              redirect.toString());
    // The state is taken from the first URL, since that is the one the listener was built from.
    const QString state = QUrlQuery(QUrl(url).query()).queryItemValue("state");
    EXPECT_EQ(FollowInBrowser(redirect.toString() + "?code=abc&state=" + state), 200);
    EXPECT_TRUE(target.contains("code=abc"));

    // Portless loopback URIs and the ones that name a port or another host.
    const struct
    {
        const char *uri;
        bool portless;
    } cases[] = {{"http://127.0.0.1", true},        {"http://localhost/cb", true},
                 {"http://127.0.0.1:8998/", false}, {"https://127.0.0.1/", false},
                 {"http://example.org/", false},    {"https://login.example/nativeclient", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsPortlessLoopbackURI(c.uri), c.portless) << c.uri;
}

// Six token requests are made in a fixed order: the first sign-in, a rotating refresh, a refresh
// without rotation, two tries with the revoked token, and the second sign-in. The indexes used
// below depend on this order.
TEST_F(GraphClient, RefreshRotatesTokensAndARefusedTokenLeadsToSignIn)
{
    // Without a refresh token this call has nothing to refresh with and goes to the sign-in.
    com->RefreshAccessToken();
    ASSERT_EQ(signIns, 1);
    const QString firstRefresh = com->FRefreshToken;

    // A second client with the stored refresh token refreshes and gets it rotated.
    auto other = peer->Client(&log);
    // Replaces the fixture's behaviour, so a client that falls back to the interactive way fails
    // the test.
    other->OnAuthorize = [](TOutlookCom &, const QString &, QString &) { FAIL() << "no sign-in expected"; };
    other->SetRefreshToken(firstRefresh);
    other->LoadUserInfo();
    EXPECT_EQ(other->FUserId, "user-1");
    EXPECT_NE(other->FRefreshToken, firstRefresh);
    EXPECT_FALSE(other->FRefreshToken.isEmpty());
    const QJsonArray tokens = peer->Requests("/common/oauth2/v2.0/token");
    ASSERT_EQ(tokens.size(), 2);
    const QUrlQuery form = formOf(tokens[1]);
    EXPECT_EQ(form.queryItemValue("grant_type"), "refresh_token");
    // The old token has to go out decoded to its exact value, although the form encodes it.
    EXPECT_EQ(form.queryItemValue("refresh_token", QUrl::FullyDecoded), firstRefresh);
    EXPECT_EQ(form.queryItemValue("scope", QUrl::FullyDecoded), TOutlookCom::DefaultScope);

    // Without rotation the answer has no refresh token and the one held is kept.
    peer->Control({{"rotate", false}});
    const QString kept = other->FRefreshToken;
    // Only the access token is dropped, so the refresh that follows has to use the refresh token
    // still held.
    other->FAccessToken.clear();
    other->RefreshAccessToken();
    EXPECT_EQ(other->FRefreshToken, kept);
    EXPECT_FALSE(other->FAccessToken.isEmpty());

    // A revoked token: 400, the same grant once more, then the interactive sign-in.
    peer->Control({{"revoke", true}});
    com->FAccessToken.clear();
    // Hands the first client the token just revoked, so that LoadUserInfo() has to start with a
    // refresh that is refused.
    com->SetRefreshToken(kept);
    com->LoadUserInfo();
    EXPECT_EQ(signIns, 2);
    const QJsonArray all = peer->Requests("/common/oauth2/v2.0/token");
    ASSERT_EQ(all.size(), 6);
    EXPECT_EQ(formOf(all[3]).queryItemValue("refresh_token", QUrl::FullyDecoded), kept);
    // Equal bodies show that the second try repeats the same grant instead of building another
    // one.
    EXPECT_EQ(all[3].toObject().value("body"), all[4].toObject().value("body"));
    EXPECT_EQ(formOf(all[5]).queryItemValue("grant_type"), "authorization_code");
    EXPECT_FALSE(com->FRefreshToken.isEmpty());
    EXPECT_NE(com->FRefreshToken, kept);
    // The error code of the refusal may be logged, as it is no secret, and it tells why a sign-in
    // was asked for.
    EXPECT_TRUE(log.join('\n').contains("invalid_grant"));
    ExpectNoSecretsLogged();
}

// An access token belongs to the refresh token it came with. Setting the same refresh token again
// keeps it, while a different one clears it, so the next request cannot run under the previous
// grant.
TEST(GraphTokens, SetRefreshToken)
{
    TOutlookCom com;
    com.FRefreshToken = "r1";
    com.FAccessToken = "a1";
    com.SetRefreshToken("r1");
    EXPECT_EQ(com.FAccessToken, "a1");
    com.SetRefreshToken("r2");
    EXPECT_EQ(com.FRefreshToken, "r2");
    EXPECT_TRUE(com.FAccessToken.isEmpty());
}

// Status 401 and 403 are answered with one token refresh and one more try; if that fails too, its
// error is thrown. Other failures are thrown at once, with one request and no refresh.
TEST_F(GraphClient, OneRetryAfterAnAuthorisationFailure)
{
    // Signs in beforehand, so the counts taken in the loop hold nothing but refreshes.
    com->RefreshAccessToken();
    const struct
    {
        const char *name;
        int status;
        int times;
        bool json;
        int requests;      // to /me in this call
        int refreshes;     // refresh grants in this call
        int thrownStatus;  // 0: success
        bool graphMessage; // the exception carries Graph's message
    } cases[] = {
        {"401 once", 401, 1, true, 2, 1, 0, false},    {"403 once", 403, 1, true, 2, 1, 0, false},
        {"401 twice", 401, 2, true, 2, 1, 401, true},  {"403 twice", 403, 2, true, 2, 1, 403, true},
        {"500 json", 500, 1, true, 1, 0, 500, true},   {"429 text", 429, 1, false, 1, 0, 429, false},
        {"404 text", 404, 1, false, 1, 0, 404, false},
    };
    for (const auto &c : cases) {
        peer->Control(
            {{"fail",
              QJsonArray{QJsonObject{
                  {"path", "/v1.0/me"}, {"status", c.status}, {"times", c.times}, {"json", c.json}}}}});
        // The peer's log grows over the whole test, so each case counts against the numbers taken
        // just before its call.
        const qsizetype meBefore = peer->Requests("/v1.0/me").size();
        const qsizetype tokensBefore = peer->Requests("/common/oauth2/v2.0/token").size();
        int thrown = 0;
        QString message;
        try {
            com->LoadUserInfo();
        } catch (const EOutlookComError &e) {
            thrown = e.ResponseCode();
            // Only this type's message is kept, so a failure with a JSON body has to arrive as
            // EOutlookComError for the message check to hold.
            message = e.message();
        } catch (const EHTTPError &e) {
            thrown = e.ResponseCode();
        }
        EXPECT_EQ(thrown, c.thrownStatus) << c.name;
        EXPECT_EQ(peer->Requests("/v1.0/me").size() - meBefore, c.requests) << c.name;
        EXPECT_EQ(peer->Requests("/common/oauth2/v2.0/token").size() - tokensBefore, c.refreshes) << c.name;
        if (c.graphMessage) {
            EXPECT_EQ(message, QStringLiteral("Injected failure %1").arg(c.thrownStatus)) << c.name;
        }
        if (thrown == 0) {
            EXPECT_EQ(com->FUserId, "user-1") << c.name;
        }
        // Takes out the injected failure, so that nothing of it can reach the next case.
        peer->Control({{"fail", QJsonArray()}});
    }
    // Even two failures in a row must not open a second sign-in while the refresh itself works.
    EXPECT_EQ(signIns, 1);
    ExpectNoSecretsLogged();
}

// The peer can write the property names of the account in another case, and the client has to find
// the same three values.
TEST_F(GraphClient, AccountNamesInEitherCase)
{
    peer->Control({{"me_style", "upper"}});
    com->LoadUserInfo();
    EXPECT_EQ(com->FDisplayName, "Test User");
    EXPECT_EQ(com->FUserId, "user-1");
    EXPECT_EQ(com->FUserPrincipalName, "test@example.org");
}

TEST_F(GraphClient, NoAuthorizationHeaderAfterARedirectToAnotherHost)
{
    // Passed by reference and owned by the caller, so several requests can share one retry.
    bool retried = false;
    const TOutlookCom::TAnswer answer =
        com->Request("GET", "/redirect-elsewhere", nullptr, QString(), retried);
    // The client follows the redirect, so the status is that of the other host and not the
    // redirect's own.
    EXPECT_EQ(answer.Status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(answer.Body).object().value("auth").toString(), "");
    // The answer body above is the peer's echo; its request log is asked as well, so a value
    // merely missing from the echo cannot pass for a header that was not sent.
    const QJsonArray echo = peer->Requests("/v1.0/echo");
    ASSERT_EQ(echo.size(), 1);
    EXPECT_TRUE(echo[0].toObject().value("auth").toString().isEmpty());
}

// A URL without a question mark gets one, and otherwise an ampersand is used. The separator is
// added even for an empty parameter or straight after a question mark, so "/x?" with nothing
// becomes "/x?&".
TEST(GraphHelpers, AppendQueryParam)
{
    const struct
    {
        const char *url, *param, *expected;
    } cases[] = {{"/me/messages", "$top=1000", "/me/messages?$top=1000"},
                 {"/me/messages?$top=1000", "$select=id", "/me/messages?$top=1000&$select=id"},
                 {"/x", "", "/x?"},
                 {"/x?", "", "/x?&"}};
    for (const auto &c : cases) {
        QString url = c.url;
        AppendQueryParam(url, c.param);
        EXPECT_EQ(url, c.expected) << c.url;
    }
}

// The first "message" property in the order of the text wins, at whatever depth: "deep" lies two
// objects down but comes before "later". Text that is not JSON, or that has the word only as an
// array value, gives an empty string, so a caller can tell that there is no message to show.
TEST(GraphHelpers, GraphErrorText)
{
    const struct
    {
        const char *text, *expected;
    } cases[] = {
        {R"({"error":{"code":"ErrorItemNotFound","message":"Not found."}})", "Not found."},
        {R"({"a":1,"b":{"c":{"message":"deep"}},"message":"later"})", "deep"},
        {R"({"message":"top","error":{"message":"inner"}})", "top"},
        {R"({"error":{"code":"x"}})", ""},
        {"plain failure", ""},
        {R"(["message"])", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GraphErrorText(c.text), c.expected) << c.text;
}

TEST(GraphHelpers, GraphDateTimeAndPathSegments)
{
    // Empty and unreadable dates both give 0, so a missing date needs no error handling.
    EXPECT_EQ(GraphDateTime(""), 0);
    EXPECT_EQ(GraphDateTime("not a date"), 0);
    EXPECT_GT(GraphDateTime("2026-03-01T10:00:00Z"), 46000);
    // Slash, plus and equals sign are encoded, since a bare slash inside an id would split it into
    // two parts of the path.
    EXPECT_EQ(GraphPathSegment("AAMk/a+b=="), "AAMk%2Fa%2Bb%3D%3D");
    EXPECT_EQ(GraphPathSegment("inbox"), "inbox");
}

// Each folder is followed by its loaded children before the next one comes, so f-2026 stands after
// its parent f-projects and still before the junk folder.
TEST_F(GraphClient, FolderTreeWithWellKnownFolders)
{
    com->LoadFolderTree(QString(), true, true);
    QStringList ids;
    for (const auto &f : com->FMailFolders)
        ids << f->Id;
    // 16 well-known folders, the two below the inbox right after it, then the ordinary ones.
    ASSERT_EQ(ids.size(), 20) << ids.join(',').toStdString();
    EXPECT_EQ(ids.mid(0, 4), QStringList({"wk-inbox", "f-projects", "f-2026", "wk-junkemail"}));
    EXPECT_EQ(ids.mid(18), QStringList({"f-receipts", "f-bulk"}));
    // The call returns how many duplicates it removed; zero means that no folder came both as a
    // well-known one and as an ordinary one.
    EXPECT_EQ(ids.removeDuplicates(), 0);
    TOCMailFolder *inbox = com->FindMailFolder("wk-inbox");
    ASSERT_TRUE(inbox);
    EXPECT_EQ(inbox->WellKnownIndex, 7);
    EXPECT_EQ(inbox->DisplayName, "Inbox");
    EXPECT_EQ(inbox->TotalItemCount, 3);
    EXPECT_EQ(inbox->UnreadItemCount, 2);
    // Direct children only: f-2026 lies below f-projects and is not counted here.
    EXPECT_EQ(inbox->ChildFolderCount, 1);
    EXPECT_EQ(inbox->FParentFolderId, "root");
    EXPECT_EQ(inbox->ParentFolderId(), "") << "the hidden root is not loaded";
    // The method answers only with a parent that is itself in the list, while the field keeps the
    // id as the server sent it.
    EXPECT_EQ(com->FindMailFolder("f-2026")->ParentFolderId(), "f-projects");
    // Zero marks an ordinary folder, so well-known indexes start above it.
    EXPECT_EQ(com->FindMailFolder("f-receipts")->WellKnownIndex, 0);
    EXPECT_EQ(com->FindMailFolder("wk-sentitems")->WellKnownIndex, 15);

    // Loading a folder again by any spelling of its name keeps one record.
    TOCMailFolder *again = com->LoadMailFolder("INBOX");
    EXPECT_EQ(again, inbox);
    EXPECT_EQ(com->MailFolderCount(), 20);
    const QJsonArray listing = peer->Requests("/v1.0/me/mailFolders/wk-inbox/childFolders");
    ASSERT_FALSE(listing.isEmpty());
    // The page size is asked for twice, in the query and in the Prefer header.
    EXPECT_TRUE(listing[0].toObject().value("path").toString().contains("$top=1000"));
    EXPECT_TRUE(listing[0].toObject().value("prefer").toArray().contains("odata.maxpagesize=1000"));
}

// The first well-known folder that the server does not have stops the loading without an error.
// What was read before it stays, and neither the later well-known folders nor the ordinary ones
// are asked for.
TEST_F(GraphClient, MissingWellKnownFolderEndsTheTreeQuietly)
{
    peer->Control({{"missing", QJsonArray{"clutter"}}});
    com->LoadFolderTree(QString(), true, true);
    QStringList ids;
    for (const auto &f : com->FMailFolders)
        ids << f->Id;
    EXPECT_EQ(ids, QStringList({"wk-inbox", "f-projects", "f-2026", "wk-junkemail", "wk-drafts",
                                "wk-sentitems", "wk-deleteditems", "wk-archive", "wk-outbox"}));
    EXPECT_TRUE(peer->Requests("/v1.0/me/mailFolders/conversationhistory").isEmpty());
}

// Each step checks the local list and the requests together, so a change that is made only on one
// side is noticed. The steps build on each other: the folder created first is renamed, moved and
// deleted later.
TEST_F(GraphClient, FolderChanges)
{
    com->LoadFolderTree(QString(), true, true);
    TOCMailFolder *created = com->CreateMailFolder("Travel", "wk-inbox");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->DisplayName, "Travel");
    // The Inbox is at index 0, so the new child comes before the children loaded earlier.
    EXPECT_EQ(com->GetMailFolder(1), created) << "right after its parent";
    EXPECT_EQ(created->ParentFolderId(), "wk-inbox");

    com->RenameMailFolder(created, "Travel");
    // A rename to the name the folder already has sends nothing.
    EXPECT_TRUE(peer->Requests("/v1.0/me/mailFolders/" + created->Id, "PATCH").isEmpty());
    com->RenameMailFolder(created, "Trips");
    EXPECT_EQ(created->DisplayName, "Trips");
    EXPECT_EQ(bodyOf(peer->Requests("/v1.0/me/mailFolders/" + created->Id, "PATCH")[0]).value("displayName"),
              "Trips");

    // A top-level folder (parent not loaded) with an empty new parent: nothing to do.
    TOCMailFolder *receipts = com->FindMailFolder("f-receipts");
    com->MoveMailFolder(receipts, QString());
    EXPECT_TRUE(peer->Requests("/v1.0/me/mailFolders/f-receipts/move").isEmpty());
    // A sub-folder moved to the top level.
    com->MoveMailFolder(created, QString());
    const QJsonArray moves = peer->Requests("/v1.0/me/mailFolders/" + created->Id + "/move");
    ASSERT_EQ(moves.size(), 1);
    // An empty parent means the top level, which Graph addresses by the name msgfolderroot. The
    // answer then gives the root's real id, which the record takes over.
    EXPECT_EQ(bodyOf(moves[0]).value("destinationId"), "msgfolderroot");
    EXPECT_EQ(created->FParentFolderId, "root");

    // Locally only: the folder and its loaded descendants leave the list, nothing is sent.
    const qsizetype before = peer->Log().size();
    com->DeleteMailFolder(com->FindMailFolder("f-projects"), true);
    EXPECT_FALSE(com->FindMailFolder("f-projects"));
    EXPECT_FALSE(com->FindMailFolder("f-2026"));
    EXPECT_TRUE(com->FindMailFolder("wk-inbox"));
    // 20 loaded folders and the created one make 21, less f-projects and f-2026.
    EXPECT_EQ(com->MailFolderCount(), 19);
    EXPECT_EQ(peer->Log().size(), before + 1) << "only the log request itself";

    // Copied first, because the record must not be used once the folder has been deleted.
    const QString id = created->Id;
    com->DeleteMailFolder(created, false);
    EXPECT_EQ(peer->Requests("/v1.0/me/mailFolders/" + id, "DELETE").size(), 1);
    EXPECT_FALSE(com->FindMailFolder(id));
}

// 2500 messages at 1000 a page come as 1000, 1000 and 500, so the client has to follow two links
// to further pages. The index given to the callback runs on across the pages instead of starting
// again with each.
TEST_F(GraphClient, PlainListingOfThreePages)
{
    std::vector<int> indexes;
    QStringList order;
    com->OnMessageLoaded = [&](TOutlookCom &, TOCMailMessage *message, int index) {
        indexes.push_back(index);
        // The subject is copied inside the callback, which shows that a message is already filled
        // in when it is announced.
        order << message->Subject;
    };
    com->LoadMessages("f-bulk", false, false);
    ASSERT_EQ(com->MailMessageCount(), 2500);
    ASSERT_EQ(indexes.size(), 2500u);
    for (int i = 0; i < 2500; ++i)
        ASSERT_EQ(indexes[size_t(i)], i);
    EXPECT_EQ(order.first(), "Bulk 0000");
    EXPECT_EQ(order.last(), "Bulk 2499");
    EXPECT_EQ(com->GetMailMessage(1234)->Id, "bulk-1234");
    EXPECT_FALSE(com->GetMailMessage(0)->Complete);
    // The size is not among the plain message fields; it arrives through the extended property
    // that the request expands.
    EXPECT_GT(com->GetMailMessage(0)->Size, 0);

    const QJsonArray pages = peer->Requests("/v1.0/me/mailFolders/f-bulk/messages");
    ASSERT_EQ(pages.size(), 3);
    const QString first = pages[0].toObject().value("path").toString();
    EXPECT_TRUE(first.contains("$top=1000"));
    EXPECT_TRUE(first.contains(QString("$select=") + GraphShortFields));
    EXPECT_TRUE(first.contains(GraphSizeExpansion));
    for (const auto &page : pages) {
        const QJsonArray prefer = page.toObject().value("prefer").toArray();
        EXPECT_TRUE(prefer.contains("odata.maxpagesize=1000"));
        // Change tracking belongs to the delta listing only.
        EXPECT_FALSE(prefer.contains("odata.track-changes"));
    }

    // Full without Info asks the complete list; a new listing empties the list first.
    com->LoadMessages("wk-inbox", true, false);
    EXPECT_EQ(com->MailMessageCount(), 3);
    EXPECT_TRUE(com->GetMailMessage(0)->Complete);
    EXPECT_TRUE(peer->Requests("/v1.0/me/mailFolders/wk-inbox/messages")[0]
                    .toObject()
                    .value("path")
                    .toString()
                    .contains(QString("$select=") + GraphCompleteFields));
    // With both flags set the short fields are requested, so the messages are not complete.
    com->LoadMessages("wk-inbox", true, true);
    EXPECT_FALSE(com->GetMailMessage(0)->Complete) << "Info wins over Full";
}

// The retry is granted once to the whole listing. Page 1 gets a 401, is repeated after a refresh
// and delivers 1000 messages; the 401 on page 2 then finds the retry used up and is thrown.
TEST_F(GraphClient, OneRetryPerListingNotPerPage)
{
    com->RefreshAccessToken();
    const QString pages = "/v1.0/me/mailFolders/f-bulk/messages";
    // The second entry takes effect only after two requests, so the repeated first page passes and
    // the second page fails.
    peer->Control(
        {{"fail", QJsonArray{QJsonObject{{"path", pages}, {"status", 401}, {"times", 1}},
                             QJsonObject{{"path", pages}, {"status", 401}, {"times", 1}, {"after", 2}}}}});
    try {
        com->LoadMessages("f-bulk", false, false);
        FAIL() << "a second 401 in one listing passed";
    } catch (const EOutlookComError &e) {
        EXPECT_EQ(e.ResponseCode(), 401);
    }
    EXPECT_EQ(peer->Requests(pages).size(), 3) << "page 1, page 1 again, page 2";
    // Messages of the pages already read are not taken back when a later page fails.
    EXPECT_EQ(com->MailMessageCount(), 1000) << "the first page stays";
}

// The setters are called one by one, and each has to leave the client usable with the
// configuration reached so far.
TEST_F(GraphClient, ProxySettersApplyTheWholeConfiguration)
{
    // Fetches the token while no proxy is set, so that later only the account request depends on
    // the proxy.
    com->RefreshAccessToken();
    com->SetUseProxy(0);
    com->SetProxyHost("127.0.0.1");
    // A port that was found free, so a connection to it is refused quickly instead of reaching
    // some other service.
    com->SetProxyPort(FreeLoopbackPort());
    com->SetProxyUser("user");
    com->SetProxyPassword("secret");
    com->LoadUserInfo();
    EXPECT_TRUE(peer->Requests("/v1.0/me").last().toObject().value("agent").toString().contains("MSIE 7.0"));
    // An HTTP proxy on a port where nothing listens: the request goes there and fails.
    com->SetUseProxy(1);
    try {
        com->LoadUserInfo();
        FAIL() << "the proxy was not used";
    } catch (const EOutlookComError &) {
        FAIL() << "an answer came without the proxy";
    } catch (const EHTTPError &e) {
        // Zero means that no HTTP answer came at all, which tells a failed connection from a
        // refusal by the server.
        EXPECT_EQ(e.ResponseCode(), 0);
    }
    // Still the single request from before, so the client did not go around the proxy when that
    // failed.
    EXPECT_EQ(peer->Requests("/v1.0/me").size(), 1);
    com->SetUseProxy(0);
    // Switching the proxy off must also work after a failed connection.
    com->LoadUserInfo();
    EXPECT_EQ(com->FUserId, "user-1");
}

// A listing with an empty token reads the whole folder and returns a token; passing that token
// back brings only what has changed since. The token is opaque to the caller and is replaced with
// each call.
TEST_F(GraphClient, DeltaSyncWithRemovalsAndRefusedTokens)
{
    const QString token = com->LoadMessagesDelta("wk-inbox", QString(), true, false);
    EXPECT_EQ(com->MailMessageCount(), 3);
    ASSERT_FALSE(token.isEmpty());
    // The token is taken out of the delta link, so it must end where the link's next parameter
    // begins.
    EXPECT_FALSE(token.contains('&')) << "cut at the next parameter";
    QJsonArray requests = peer->Requests("/v1.0/me/mailFolders/wk-inbox/messages/delta");
    ASSERT_EQ(requests.size(), 2) << "the first page and the delta link asked once more";
    const QJsonObject first = requests[0].toObject();
    // The delta request leaves out the page size and the size expansion that the plain listing has
    // in its URL.
    EXPECT_FALSE(first.value("path").toString().contains("$top"));
    EXPECT_FALSE(first.value("path").toString().contains("$expand"));
    EXPECT_TRUE(first.value("prefer").toArray().contains("odata.track-changes"));
    EXPECT_TRUE(requests[1].toObject().value("path").toString().contains("$deltatoken="));
    EXPECT_TRUE(requests[1].toObject().value("prefer").toArray().contains("odata.track-changes"));

    // Changes behind the client's back: one message removed, one added.
    const QString gone = com->GetMailMessage(0)->Id;
    // The peer deletes the message and wraps its id in the removal entry, which the client has to
    // undo before the id matches a known message.
    peer->Control({{"delete", QJsonArray{gone}}, {"wrap_removed", true}});
    const QString added = peer->Control({{"add", QJsonObject{{"folder", "wk-inbox"}, {"subject", "Fresh"}}}})
                              .value("id")
                              .toString();
    const QString next = com->LoadMessagesDelta("wk-inbox", token, true, false);
    EXPECT_FALSE(next.isEmpty());
    EXPECT_NE(next, token);
    // The list holds the changes alone, not the folder: one new message and one removal.
    ASSERT_EQ(com->MailMessageCount(), 2);
    TOCMailMessage *fresh = com->GetMailMessage(0);
    TOCMailMessage *removed = com->GetMailMessage(1);
    EXPECT_EQ(fresh->Id, added);
    EXPECT_EQ(fresh->Subject, "Fresh");
    EXPECT_FALSE(fresh->Removed);
    EXPECT_TRUE(removed->Removed);
    EXPECT_EQ(removed->Id, gone) << "the wrapped id unwrapped";
    requests = peer->Requests("/v1.0/me/mailFolders/wk-inbox/messages/delta");
    // The token must go back exactly as it was returned, since even a small change would make it
    // another token.
    EXPECT_TRUE(requests[2].toObject().value("path").toString().contains("$deltatoken=" + token));

    // A token the service no longer knows raises its error for the caller to start anew.
    peer->Control({{"expire_deltas", true}});
    try {
        com->LoadMessagesDelta("wk-inbox", next, true, false);
        FAIL() << "a refused delta token passed";
    } catch (const EOutlookComError &e) {
        EXPECT_EQ(e.ResponseCode(), 410);
        EXPECT_EQ(e.message(), "The sync state is no longer valid.");
    }
    // Starting over with an empty token works after the refusal. The folder again holds 3
    // messages, one deleted and one added.
    EXPECT_EQ(com->LoadMessagesDelta("wk-inbox", QString(), false, false).isEmpty(), false);
    EXPECT_EQ(com->MailMessageCount(), 3);
}

// A move gives the message a new id, so an id read before a move no longer names it. The test
// copies each id it needs before the call that may change it.
TEST_F(GraphClient, MoveCopyAndDeleteMessages)
{
    com->LoadMessages("wk-inbox", true, false);
    ASSERT_EQ(com->MailMessageCount(), 3);
    TOCMailMessage *message = com->GetMailMessage(0);
    // Reading the peer's log is itself logged, so one more entry later on means that nothing was
    // sent.
    const qsizetype before = peer->Log().size();
    com->MoveMailMessage(message, "wk-inbox");
    EXPECT_EQ(peer->Log().size(), before + 1) << "a move to the same folder sends nothing";

    const QString oldId = message->Id;
    com->MoveMailMessage(message, "wk-archive");
    EXPECT_NE(message->Id, oldId) << "the moved message has a new id";
    EXPECT_EQ(message->ParentFolderId, "wk-archive");
    const QJsonArray moved = peer->Requests("/v1.0/me/messages/" + oldId + "/move");
    ASSERT_EQ(moved.size(), 1);
    // The answer to the move replaces the record's contents, so the request has to ask for the
    // size as well.
    EXPECT_TRUE(moved[0].toObject().value("path").toString().contains(GraphSizeExpansion));

    const QString second = com->GetMailMessage(1)->Id;
    // Moving by id works without a record in hand, so the new id has to be returned to the caller.
    const QString movedId = com->MoveMessageById(second, "wk-deleteditems");
    EXPECT_FALSE(movedId.isEmpty());
    EXPECT_NE(movedId, second);
    // An empty destination is sent as msgfolderroot, as with folders.
    const QString copyId = com->CopyMessage(movedId, QString());
    EXPECT_FALSE(copyId.isEmpty());
    EXPECT_EQ(bodyOf(peer->Requests("/v1.0/me/messages/" + movedId + "/copy")[0]).value("destinationId"),
              "msgfolderroot");

    const QString third = com->GetMailMessage(2)->Id;
    com->DeleteMessageById(third, false);
    EXPECT_EQ(peer->Requests("/v1.0/me/messages/" + third, "DELETE").size(), 1);
    // Deleting by id also removes the loaded record, so 3 become 2; the moves before left the
    // number unchanged.
    EXPECT_EQ(com->MailMessageCount(), 2);
    const QString localOnly = com->GetMailMessage(0)->Id;
    // With the local flag set, the record leaves the list while the message stays on the server.
    com->DeleteMailMessage(com->GetMailMessage(0), true);
    EXPECT_EQ(com->MailMessageCount(), 1);
    EXPECT_TRUE(peer->Requests("/v1.0/me/messages/" + localOnly, "DELETE").isEmpty());

    // Only the moved message is found here; the one deleted above went by a DELETE request and not
    // through this folder.
    com->LoadMessages("wk-deleteditems", false, false);
    ASSERT_EQ(com->MailMessageCount(), 1);
    EXPECT_EQ(com->GetMailMessage(0)->Id, movedId);
    try {
        com->MoveMessageById("no/such id?", "wk-inbox");
        FAIL() << "moving a missing message passed";
    } catch (const EOutlookComError &e) {
        EXPECT_EQ(e.ResponseCode(), 404);
        EXPECT_EQ(e.message(), "The specified object was not found in the store.");
    }
    // An id is one path segment, whatever characters it holds.
    EXPECT_EQ(peer->Requests("/v1.0/me/messages/no%2Fsuch%20id%3F/move").size(), 1);
}

TEST_F(GraphClient, UploadSendAndSource)
{
    // The 300 equal characters make the text long enough for its encoded form to need several
    // lines.
    const QByteArray mime = "From: me@example.org\r\nTo: you@example.org\r\nSubject: Uploaded\r\n\r\n" +
                            QByteArray(300, 'x') + "\r\n";
    QBuffer stream;
    stream.setData(mime);
    stream.open(QIODevice::ReadOnly);
    // Puts another record into the list first, since "put first" would prove nothing with an empty
    // one.
    com->NewMailMessage("somewhere", false);
    TOCMailMessage *draft = com->UploadMIMEMessage(stream, true);
    ASSERT_TRUE(draft);
    EXPECT_EQ(com->GetMailMessage(0), draft) << "put first";
    EXPECT_EQ(draft->Subject, "Uploaded");
    EXPECT_TRUE(draft->IsDraft);
    EXPECT_TRUE(draft->Complete);
    const QJsonObject upload = peer->Requests("/v1.0/me/messages", "POST")[0].toObject();
    // Graph takes a MIME message as Base64 under the type text/plain, not as JSON.
    EXPECT_EQ(upload.value("contentType").toString(), "text/plain");
    EXPECT_TRUE(upload.value("body").toString().contains("\r\n")) << "76-character lines";

    QBuffer source;
    source.open(QIODevice::WriteOnly);
    com->LoadMessageSource(draft->Id, source);
    // Byte for byte equal: encoding, upload and download must not touch line ends or the long
    // line.
    EXPECT_EQ(source.data(), mime);

    // The draft exists on the server, so sending it only names its id and transfers no content
    // again.
    draft->Send();
    EXPECT_EQ(peer->Requests("/v1.0/me/messages/" + draft->Id + "/send", "POST").size(), 1);
    com->LoadMessages("wk-sentitems", false, false);
    EXPECT_EQ(com->MailMessageCount(), 1);

    // A message that is not on the server goes out whole through sendMail.
    TOCMailMessage *fresh = com->NewMailMessage(QString(), false);
    fresh->Subject = "Direct";
    fresh->ToRecipients.Add()->Address = "carol@example.org";
    // The subject was assigned to the field directly, which marks nothing as changed, so its bit
    // is set by hand.
    fresh->FChanged |= ocSubject;
    fresh->Send();
    const QJsonObject sent = bodyOf(peer->Requests("/v1.0/me/sendMail")[0]);
    // Asks for a copy in the sent folder, since a message sent this way was never stored as a
    // draft.
    EXPECT_EQ(sent.value("saveToSentItems"), true);
    EXPECT_EQ(sent.value("message").toObject().value("subject"), "Direct");
    EXPECT_EQ(sent.value("message")
                  .toObject()
                  .value("toRecipients")
                  .toArray()[0]
                  .toObject()
                  .value("emailAddress")
                  .toObject()
                  .value("address"),
              "carol@example.org");
}

// A save writes only the properties whose change bit is set, so it cannot overwrite what another
// client changed in the meantime.
TEST_F(GraphClient, SaveSendsOnlyChangedProperties)
{
    com->LoadMessages("wk-inbox", true, false);
    TOCMailMessage *unread = com->GetMailMessage(1);
    // The message has to start unread; setting the value it already has would mark no change and
    // send nothing.
    ASSERT_FALSE(unread->IsRead());
    unread->SetIsRead(true);
    unread->Save();
    const QJsonArray patches = peer->Requests("/v1.0/me/messages/" + unread->Id, "PATCH");
    ASSERT_EQ(patches.size(), 1);
    // The whole body is compared, so any further property would fail the test.
    EXPECT_EQ(bodyOf(patches[0]), QJsonObject({{"isRead", true}}));
    EXPECT_EQ(unread->FChanged, 0) << "reloaded from the answer";
    EXPECT_TRUE(unread->IsRead());

    com->PatchMessage(unread->Id, R"({"flag":{"flagStatus":"flagged"}})");
    // Without an id there is no message to address, and the call has to return without raising an
    // error.
    com->PatchMessage(QString(), R"({"isRead":false})");
    // One request from Save() and one from PatchMessage() with this id.
    EXPECT_EQ(peer->Requests("/v1.0/me/messages/" + unread->Id, "PATCH").size(), 2);
    com->LoadMessages("wk-inbox", true, false);
    EXPECT_EQ(com->GetMailMessage(1)->FlagStatus, 2);
}

// Loads one message with many kinds of value, then follows how the change bits decide what
// ToJSON() writes.
TEST(GraphRecords, MessageFromJSON)
{
    TOutlookCom com;
    TOCMailMessage *m = TOCMailMessage::Create(com);
    m->LoadFromJSON(R"({
      "id": "m1", "subject": "Hi", "importance": "HIGH", "isRead": false,
      "body": {"contentType": "HTML", "content": "a\nb\r\nc\rd"},
      "flag": {"flagStatus": "Flagged"},
      "from": {"emailAddress": {"name": "Alice", "address": "alice@example.org"}},
      "toRecipients": [{"emailAddress": {"name": "Bob", "address": "bob@example.org"}},
                       {"emailAddress": {"name": "Carol", "address": "carol@example.org"}}],
      "categories": ["Red", "Blue"],
      "internetMessageHeaders": [{"name": "X-Test", "value": "1"}],
      "attachments": [{"@odata.type": "#microsoft.graph.fileAttachment", "id": "a1", "name": "f.txt", "size": 12,
                       "isInline": true},
                      {"@odata.type": "#microsoft.graph.itemAttachment", "id": "a2"}],
      "receivedDateTime": "2026-03-01T10:00:00Z",
      "parentFolderId": null})");
    EXPECT_EQ(m->Id, "m1");
    // Importance is read in any case, so "HIGH" counts. Flag status and body type are compared
    // exactly, so "Flagged" and "HTML" are unknown values and give -1.
    EXPECT_EQ(m->Importance, 1);
    EXPECT_EQ(m->FlagStatus, -1);
    EXPECT_EQ(m->BodyType, -1);
    // A lone line feed, a lone carriage return and the pair all become the pair, and the pair is
    // not doubled.
    EXPECT_EQ(m->Body, "a\r\nb\r\nc\r\nd");
    EXPECT_TRUE(m->IsDraft) << "absent isDraft reads as a draft";
    // Without the extended property there is no size to read, and the value falls back to 0.
    EXPECT_EQ(m->Size, 0);
    EXPECT_EQ(m->From.Name, "Alice");
    EXPECT_EQ(m->ToRecipients.Count(), 2);
    EXPECT_EQ(m->Categories(), QStringList({"Red", "Blue"}));
    // Name and value are joined into one header line, the form that is taken apart again when a
    // new message is written.
    EXPECT_EQ(m->InternetMessageHeaders, QStringList{"X-Test: 1"});
    // Only the file attachment is kept; the attached item is passed over.
    ASSERT_EQ(m->Attachments.size(), 1u);
    EXPECT_EQ(m->Attachments[0]->Name, "f.txt");
    EXPECT_EQ(m->Attachments[0]->Size, 12);
    EXPECT_TRUE(m->Attachments[0]->IsInline);
    EXPECT_GT(m->ReceivedDateTime, 0);
    // A JSON null reads like a missing value and gives an empty string.
    EXPECT_EQ(m->ParentFolderId, "");

    // Loading sets no change bits, so there is nothing to write back yet.
    EXPECT_EQ(m->ToJSON(), "{}");
    m->SetIsRead(false);
    EXPECT_EQ(m->FChanged, 0) << "the same value sets no bit";
    m->SetIsRead(true);
    EXPECT_EQ(m->ToJSON(), "{\n  \"isRead\": true\n}");
    m->SetCategories({"Red", "Blue"});
    // The list equals the loaded one, so only the bit of the earlier change is set.
    EXPECT_EQ(m->FChanged, ocIsRead);
    m->SetCategories({"Red"});
    EXPECT_EQ(m->FChanged, ocIsRead | ocCategories);
    // The body is marked by hand to see how its unknown type is written.
    m->FChanged |= ocBody;
    const QJsonObject doc = QJsonDocument::fromJson(m->ToJSON().toUtf8()).object();
    EXPECT_EQ(doc.value("categories").toArray(), QJsonArray{"Red"});
    EXPECT_EQ(doc.value("body").toObject().value("contentType"), "html")
        << "an unknown type is written as html";
    EXPECT_FALSE(doc.contains("internetMessageHeaders")) << "only for a message not on the server";
    // Deleting a recipient is enough to have the list written; no bit is set by hand.
    m->ToRecipients.Delete(1);
    EXPECT_TRUE(QJsonDocument::fromJson(m->ToJSON().toUtf8()).object().contains("toRecipients"));
}

// An entry counts as a removal only if it also has an id. Then the id alone is taken, freed from
// the Messages('...') wrapping where it has one, and the other properties are ignored. Without an
// id the entry is read as an ordinary message.
TEST(GraphRecords, RemovalEntriesAndOddValues)
{
    const struct
    {
        const char *json;
        bool removed;
        const char *id;
        const char *subject;
    } cases[] = {
        {R"J({"@removed": {"reason": "deleted"}, "id": "Messages('AAMk1')"})J", true, "AAMk1", ""},
        {R"({"@removed": {"reason": "deleted"}, "id": "AAMk2", "subject": "ignored"})", true, "AAMk2", ""},
        {R"({"@removed": {"reason": "deleted"}, "subject": "kept"})", false, "", "kept"},
        {R"(["not", "an", "object"])", false, "", ""},
        {"not json", false, "", ""},
    };
    TOutlookCom com;
    for (const auto &c : cases) {
        TOCMailMessage *m = TOCMailMessage::Create(com);
        m->LoadFromJSON(c.json);
        EXPECT_EQ(m->Removed, c.removed) << c.json;
        EXPECT_EQ(m->Id, c.id) << c.json;
        EXPECT_EQ(m->Subject, c.subject) << c.json;
        // Input that cannot be read must leave an unchanged, empty record rather than one that
        // Save() would write.
        EXPECT_EQ(m->FChanged, 0) << c.json;
    }
    TOCMailMessage *m = TOCMailMessage::Create(com);
    m->LoadFromJSON(
        R"({"importance": "urgent", "singleValueExtendedProperties": [{"id": "Long 0xE08", "value": "42"}],
                        "body": {"contentType": "text", "content": "x"}, "isDraft": false})");
    // An unknown word gets a value of its own, so it is not taken for one of the known levels.
    EXPECT_EQ(m->Importance, -2);
    // The extended property carries its number as text, which has to be converted.
    EXPECT_EQ(m->Size, 42);
    EXPECT_EQ(m->BodyType, 0);
    EXPECT_FALSE(m->IsDraft);

    TOCMailFolder *folder = TOCMailFolder::Create(com);
    folder->LoadFromJSON(
        R"({"id": "f1", "displayName": "A", "parentFolderId": "elsewhere", "totalItemCount": "x",
                             "unreadItemCount": 4})");
    // Text where a number belongs gives 0 and does not stop the properties after it from being
    // read.
    EXPECT_EQ(folder->TotalItemCount, 0);
    EXPECT_EQ(folder->UnreadItemCount, 4);
    EXPECT_EQ(folder->ParentFolderId(), "") << "a parent that is not loaded";
    EXPECT_EQ(folder->FParentFolderId, "elsewhere");
}

// Header lines are split at the first colon, so "X-Two: a: b" keeps "a: b" as its value. A line
// without a colon or without a value is left out, which leaves 2 of the 4.
TEST(GraphRecords, NewMessageCarriesItsHeaders)
{
    TOutlookCom com;
    TOCMailMessage *m = com.NewMailMessage("f1", false);
    m->InternetMessageHeaders = QStringList{"X-One: 1", "X-Empty: ", "broken", "X-Two: a: b"};
    const QJsonObject doc = QJsonDocument::fromJson(m->ToJSON().toUtf8()).object();
    const QJsonArray headers = doc.value("internetMessageHeaders").toArray();
    ASSERT_EQ(headers.size(), 2);
    EXPECT_EQ(headers[0].toObject(), QJsonObject({{"name", "X-One"}, {"value", "1"}}));
    EXPECT_EQ(headers[1].toObject(), QJsonObject({{"name", "X-Two"}, {"value", "a: b"}}));
}

} // namespace

namespace {

// A worker thread's sign-in handed to this (the user-interface) thread, where the sign-in window
// is played by QueryAuthorizationCodeHook.
TEST(SignInHandOff, TheWaitingSideCanGiveUpAndALateCodeIsDropped)
{
    // Says when the waiting side gives up, seen from the moment the window is played.
    enum TWhen { Never, BeforeTheCall, WhileTheWindowIsOpen };
    struct Case
    {
        const char *Name;
        TWhen Cancel;
        // How often the window may be shown; a cancel before the call must not open it at all.
        int Windows;
        const char *Code, *Failure;
    };
    const Case cases[] = {{"not cancelled", Never, 1, "code-1", ""},
                          {"cancelled before the call", BeforeTheCall, 0, "", "Authorization cancelled"},
                          {"cancelled with the window open", WhileTheWindowIsOpen, 1, "", "Authorization cancelled"}};
    for (const Case &c : cases) {
        // A new hand-off for each case, so a cancellation cannot carry over into the next one.
        TSignInHandOff handOff;
        std::atomic<bool> done{false};
        // Written by the worker and compared only after it has been joined, so these need no lock
        // of their own.
        QString code, failure;
        int windows = 0;
        // Starts as true because a case without a window never runs the hook that would set it.
        bool windowOnThisThread = true, waitEndedWithWindowOpen = false;
        TOutlookCom::QueryAuthorizationCodeHook = [&](const QString &url) {
            ++windows;
            windowOnThisThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            EXPECT_EQ(url, "https://login.example/authorize?state=1") << c.Name;
            if (c.Cancel == WhileTheWindowIsOpen) {
                handOff.Cancel();
                // The worker's wait ends while the window is still open; its code comes too late.
                waitEndedWithWindowOpen = qrvltest::waitUntil([&] { return done.load(); }, 20000);
            }
            return QStringLiteral("code-1");
        };
        // Runs before the thread is started, so the worker is certain to find the hand-off already
        // cancelled.
        if (c.Cancel == BeforeTheCall)
            handOff.Cancel();
        std::thread worker([&] {
            try {
                handOff.Authorize(QStringLiteral("https://login.example/authorize?state=1"), code);
            } catch (const Exception &e) {
                // An exception that left the thread function would end the whole program, so it is
                // caught here and its text kept.
                failure = e.message();
            }
            // Set after code or failure has been written, on both ways out of the call.
            done = true;
        });
        // The worker's request is served on this thread, so this has to wait with the event loop
        // running; a plain join would leave both sides waiting for each other.
        const bool finished = qrvltest::waitUntil([&] { return done.load(); }, 20000);
        worker.join();
        // A request still queued may not show a window once the wait was given up.
        QCoreApplication::processEvents();
        // The hook captures locals of this round by reference, so it is removed before the
        // assertion below can leave the test.
        TOutlookCom::QueryAuthorizationCodeHook = nullptr;
        ASSERT_TRUE(finished) << c.Name;
        EXPECT_EQ(windows, c.Windows) << c.Name;
        EXPECT_TRUE(windowOnThisThread) << c.Name;
        // After a cancel the window still returns "code-1", but the caller's variable has to stay
        // empty.
        EXPECT_EQ(code, c.Code) << c.Name;
        EXPECT_EQ(failure, c.Failure) << c.Name;
        EXPECT_EQ(waitEndedWithWindowOpen, c.Cancel == WhileTheWindowIsOpen) << c.Name;
    }
}

} // namespace
