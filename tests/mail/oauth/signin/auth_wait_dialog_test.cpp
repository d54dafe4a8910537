// The waiting window of a browser sign-in and its three roads: the loopback listener (a thread
// plays the browser against it), the hand-over of a later start, and the pasted "oob" code.

#include "mail/oauth/signin/auth_wait_dialog.h"

#include "mail/oauth/oauth_providers.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/core/exception.h"
#include "app/utils/net_queries.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/startup_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <future>
#include <thread>

namespace {

// Full decoding matters for redirect_uri, which is itself a URL and stands percent-encoded inside
// the authorize URL.
QString queryValue(const QString &url, const char *name)
{
    return QUrlQuery(QUrl(url).query()).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

// One GET of the browser on a thread of its own; the status line of the answer.
std::future<QByteArray> browserGet(const QString &url)
{
    // The socket's waiting calls block, so they need a thread other than the one running the
    // window. The URL is captured by value because the lambda outlives this call.
    return std::async(std::launch::async, [url] {
        const QUrl target(url);
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(target.port(80)));
        if (!socket.waitForConnected(20000))
            return QByteArray("no connection");
        // Without scheme and authority only the path and query remain, for example
        // "/msauth?code=M.C5&state=s1", which is what a request line needs.
        socket.write("GET " + target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                     " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray answer;
        // Reads until the server closes the connection or stays silent for 20 seconds; what is
        // left in the buffer after the close is fetched below.
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(20000))
            answer += socket.readAll();
        answer += socket.readAll();
        return answer.left(answer.indexOf("\r\n"));
    });
}

// The redirect the provider would send the browser to for an authorize URL.
QString redirectFor(const QString &authorizeURL, const QString &query)
{
    // The query is appended as it is, so callers pass it already encoded.
    return queryValue(authorizeURL, "redirect_uri") + u'?' + query;
}

// Replaces the opening of links, so no real browser starts: the handler records the URL and then
// runs the test's onOpen, which plays the user or the provider. The sign-in calls block in a modal
// window, so onOpen has to be set before them.
class BrowserSignIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = OAuthProviders();
        SetOpenLinkTargetHandler([this](const QString &url) {
            opened = url;
            if (onOpen)
                QTimer::singleShot(0, qApp, onOpen);
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture and must not outlive it.
        SetOpenLinkTargetHandler(nullptr);
        OAuthProviders() = saved;
    }
    // Null when no modal window is open or when it is of another type.
    TAuthWaitDlg *waitingWindow() const { return qobject_cast<TAuthWaitDlg *>(QApplication::activeModalWidget()); }

    TOAuthProviderTable saved;
    QString opened;
    std::function<void()> onOpen;
};

TEST_F(BrowserSignIn, WindowShowsItsTexts)
{
    TOAuthSession session;
    // The dialog picks its form from the URL: a loopback redirect hides the code field and OK,
    // "oob" shows them. show() is used because exec() would block the test.
    TAuthWaitDlg dialog(MicrosoftMailAuthorizationURL(QStringLiteral("u@example.com"), session));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Sign in to Continue");
    EXPECT_TRUE(dialog.MainLbl->text().startsWith("Please finish signing in in your web browser."));
    EXPECT_EQ(dialog.CancelBtn->text(), "Cancel");
    EXPECT_FALSE(dialog.CodeEdit->isVisible());
    EXPECT_FALSE(dialog.OKBtn->isVisible());
    qrvltest::saveScreenshot(&dialog, QStringLiteral("mail_auth_wait"));

    TAuthWaitDlg pasted(YahooMailAuthorizationURL(QStringLiteral("u@example.com"), session));
    pasted.show();
    EXPECT_TRUE(pasted.MainLbl->text().startsWith("Sign in in your web browser, then paste the code"));
    EXPECT_TRUE(pasted.CodeEdit->isVisible());
    EXPECT_TRUE(pasted.OKBtn->isVisible());
    EXPECT_FALSE(pasted.OKBtn->isEnabled()) << "nothing pasted yet";
    pasted.CodeEdit->setText(QStringLiteral("  abc12  "));
    EXPECT_TRUE(pasted.OKBtn->isEnabled());
    qrvltest::saveScreenshot(&pasted, QStringLiteral("mail_auth_wait_pasted_code"));
}

// The Microsoft road: a forged redirect gets 400 and leaves the window open; the real one gives
// the code; a later request changes nothing.
TEST_F(BrowserSignIn, MicrosoftCodeThroughListener)
{
    TOAuthSession session;
    const QString url = MicrosoftMailAuthorizationURL(QStringLiteral("u@example.com"), session);
    // Declared outside the lambda, since the answers are read after the window has closed. The
    // destructor of a std::async future also waits for its thread.
    std::future<QByteArray> forged, real;
    onOpen = [&] {
        forged = browserGet(redirectFor(opened, QStringLiteral("code=EVIL&state=forged")));
        // Polls instead of calling get(), which would stop the thread the window runs on while the
        // browser waits for its answer.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return forged.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }));
        ASSERT_NE(waitingWindow(), nullptr) << "a forged redirect must not close the window";
        real = browserGet(redirectFor(opened, "code=M.C5&state=" + queryValue(opened, "state")));
    };
    // Returns only when the window closes, so the checks of the recorded URL and both answers come
    // after it.
    EXPECT_EQ(MicrosoftCodeFromRedirect(url), "M.C5");
    EXPECT_EQ(opened, url);
    EXPECT_TRUE(forged.get().contains(" 400 "));
    EXPECT_TRUE(real.get().contains(" 200 "));
}

TEST_F(BrowserSignIn, DeniedRedirectGivesEmptyCode)
{
    TOAuthSession session;
    const QString url = MicrosoftMailAuthorizationURL(QString(), session);
    std::future<QByteArray> denied;
    // The state is right, so the refusal is accepted as the end of the sign-in and gives an empty
    // code.
    onOpen = [&] { denied = browserGet(redirectFor(opened, "error=access_denied&state=" + session.State)); };
    EXPECT_EQ(MicrosoftCodeFromRedirect(url), "");
    EXPECT_TRUE(denied.get().contains(" 200 ")) << "the window closed on the browser's answer";
}

// Google on a loopback redirect URI (the browser road without the custom scheme): root path.
TEST_F(BrowserSignIn, GoogleLoopbackRootPath)
{
    // Changed before the URL is built, because the URL takes its redirect from the table.
    OAuthProviders().GoogleRedirectURI = QStringLiteral("http://127.0.0.1/");
    TOAuthSession session;
    const QString url = GoogleMailAuthorizationURL(QStringLiteral("u@example.com"), session);
    std::future<QByteArray> answer;
    onOpen = [&] { answer = browserGet(redirectFor(opened, "code=4/abc&scope=x&state=" + session.State)); };
    EXPECT_EQ(GoogleSignInInBrowser(url), "4/abc");
    EXPECT_TRUE(answer.get().contains(" 200 "));
}

// Google on its custom scheme: the scheme is registered only while the window waits, a hand-over
// with a foreign state is refused, the real one gives the code in its own case.
TEST_F(BrowserSignIn, GoogleCustomSchemeHandOver)
{
    TOAuthSession session;
    const QString url = GoogleMailAuthorizationURL(QStringLiteral("u@example.com"), session);
    const QString redirect = queryValue(url, "redirect_uri");
    // The part before the first colon: "com.example.app:/auth" gives "com.example.app".
    const QString scheme = redirect.section(u':', 0, 0);
    ASSERT_FALSE(redirect.startsWith(u"http")) << redirect.toStdString();
    const QString desktopFile = AuthURLProtocolDesktopFile(scheme);
    // Each flag starts as the opposite of what is expected, so the checks fail if onOpen never
    // ran.
    bool registered = false, forgedTaken = true, realTaken = false;
    onOpen = [&] {
        registered = QFile::exists(desktopFile);
        forgedTaken = SignInWindowRedirect(redirect + QStringLiteral("?code=EVIL&state=forged"));
        ASSERT_NE(waitingWindow(), nullptr);
        // "Code" is written with a capital to show that the key is found in any case while "XyZ"
        // keeps its own.
        realTaken = SignInWindowRedirect(redirect + "?Code=XyZ&scope=a&state=" + session.State);
    };
    EXPECT_EQ(GoogleSignInInBrowser(url), "XyZ");
    EXPECT_TRUE(registered);
    EXPECT_FALSE(forgedTaken);
    EXPECT_TRUE(realTaken);
    EXPECT_FALSE(QFile::exists(desktopFile)) << "the scheme is removed after the sign-in";
    // The handler may be empty once no window waits, so it is tested before it is called; either
    // an empty handler or a refusal is accepted.
    EXPECT_FALSE(SignInWindowRedirect && SignInWindowRedirect(redirect + "?code=late&state=" + session.State))
        << "no window takes hand-overs after it closed";
}

TEST_F(BrowserSignIn, CancelGivesEmptyCode)
{
    TOAuthSession session;
    const QString url = MicrosoftMailAuthorizationURL(QString(), session);
    onOpen = [&] { waitingWindow()->CancelBtn->click(); };
    EXPECT_EQ(MicrosoftCodeFromRedirect(url), "");
}

TEST_F(BrowserSignIn, YahooPastedCode)
{
    TOAuthSession session;
    const QString url = YahooMailAuthorizationURL(QStringLiteral("u@yahoo.com"), session);
    onOpen = [&] {
        TAuthWaitDlg *dialog = waitingWindow();
        ASSERT_NE(dialog, nullptr);
        // The blanks around the pasted text are cut off: " kq7wz3 " gives "kq7wz3".
        dialog->CodeEdit->setText(QStringLiteral(" kq7wz3 "));
        dialog->OKBtn->click();
    };
    EXPECT_EQ(YahooCodeFromBrowser(url), "kq7wz3");
}

TEST_F(BrowserSignIn, TakenPortRaises)
{
    QTcpServer holder;
    // Port 0 lets the system pick a free port, which holder then keeps occupied while the URL
    // names it.
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    const QString url = QStringLiteral("https://login.example/authorize?state=s1&redirect_uri=") +
                        QString::fromLatin1(QUrl::toPercentEncoding(
                            QStringLiteral("http://127.0.0.1:%1/cb").arg(holder.serverPort())));
    // The listener cannot bind the port, and that reaches the caller as an exception instead of an
    // empty code, which would look like a cancel. No onOpen is set, so nothing here would close a
    // waiting window.
    EXPECT_THROW(WaitForAuthRedirect(url, true), Exception);
}

} // namespace
