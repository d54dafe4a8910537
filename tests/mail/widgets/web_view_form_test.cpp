// The sign-in window with a scripted browser against the peer of tests/servers/graph_peer.py: the
// whole sign-in of a client, a refused or cancelled one, a foreign state, and the sign-in of a
// client on a worker thread carried to the user-interface thread.

#include "mail/widgets/web_view_form.h"

#include "mail/engine/outlook_com.h"
#include "tests/common/screenshot.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/mail/engine/graph_peer.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/utils/log_files.h"
#include "app/utils/internet_http.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <thread>

namespace {

// Plays the user's browser: follows the authorize URL (redirects included) on a thread of its own.
class ScriptedBrowser
{
public:
    ScriptedBrowser()
    {
        // OpenBrowser is static, so every sign-in window opened while this object lives calls this
        // lambda. It captures this, and the object must therefore outlive those windows.
        TWebViewForm::OpenBrowser = [this](const QUrl &url) {
            ++opened;
            // Read when the window asks for the browser, not at construction, so a test may still
            // switch follow off after creating the object.
            if (follow)
                m_threads.emplace_back([this, url] {
                    // GetText blocks until the last redirect is answered, so it runs off the
                    // caller's thread, with a client that belongs to that thread alone.
                    THTTPClient client;
                    client.HandleRedirects = true;
                    try {
                        client.GetText(url.toString(QUrl::FullyEncoded));
                        status = client.ResponseCode();
                    } catch (const EHTTPError &e) {
                        // An error answer counts as an end of the journey too: a 400 ends up in
                        // status just as a 200 does, while -1 means that no answer has come.
                        status = e.ResponseCode();
                    }
                });
            return true;
        };
    }
    ~ScriptedBrowser()
    {
        // The threads write to status and a joinable std::thread must not be destroyed, so they
        // are joined while the members still exist.
        Finish();
        TWebViewForm::OpenBrowser = nullptr;
    }
    // Waits until every page the browser asked for has come.
    void Finish()
    {
        for (auto &thread : m_threads)
            thread.join();
        // Emptying the list lets the destructor call Finish() again after a test has done so;
        // joining the same thread twice would throw.
        m_threads.clear();
    }

    bool follow = true;
    std::atomic<int> opened{0};
    std::atomic<int> status{-1};

private:
    std::vector<std::thread> m_threads;
};

// Clicks the sign-in window's Cancel button once Ready() holds.
void cancelWhen(const std::function<bool()> &ready)
{
    // Has no parent and deletes itself after the click. Call this before the sign-in starts,
    // because the sign-in blocks in the window's own event loop, where the timer then fires.
    // Whatever ready refers to must live until then.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, ready] {
        // The cast gives null while no modal window is up or another one is, and such ticks just
        // wait for the next.
        auto *form = qobject_cast<TWebViewForm *>(QApplication::activeModalWidget());
        if (!form || !ready())
            return;
        timer->stop();
        // The slot is still running inside the timer's own signal, so deletion is left to the
        // event loop.
        timer->deleteLater();
        QTest::mouseClick(form->findChild<QPushButton *>(), Qt::LeftButton);
    });
    timer->start();
}

class SignInWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetLanguages();
        const int english = RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng");
        // A negative index stops the set-up before it could be activated. The tests compare
        // English texts such as "Authorization failed".
        ASSERT_GE(english, 0);
        ActivateLanguage(english);
        RegisterGraphSignIn();
    }
    // The hook is static and would otherwise stay set after the fixture is gone.
    void TearDown() override { TOutlookCom::QueryAuthorizationCodeHook = nullptr; }
};

TEST_F(SignInWindow, ShowsItsTextsAndWaits)
{
    ScriptedBrowser browser;
    browser.follow = false;
    TOutlookCom com;
    TWebViewForm form(com.AuthorizeURL());
    form.show();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return browser.opened == 1; }));
    EXPECT_EQ(form.windowTitle(), "Sign in to Continue");
    EXPECT_TRUE(form.findChild<QLabel *>()->text().startsWith("Complete the sign-in in your web browser."));
    EXPECT_EQ(form.findChild<QPushButton *>()->text(), "Cancel");
    EXPECT_TRUE(form.isVisible()) << "still waiting for the browser";
    qrvltest::saveScreenshot(&form, QStringLiteral("mail_sign_in_window"));
}

TEST_F(SignInWindow, CheckForCode)
{
    const struct
    {
        const char *text;
        bool found;
        const char *code;
    } cases[] = {
        {"/msauth?code=M.R3_BAY.abc&state=s1&session_state=x", true, "M.R3_BAY.abc"},
        {"/msauth?state=s1&code=XyZ", true, "XyZ"},
        {"/msauth?CODE=AbC&state=s1", true, "AbC"},
        {"/msauth?state=s1&Code=a%2Bb", true, "a+b"},
        {"/msauth?error=access_denied&state=s1", false, ""},
        {"/msauth?state=s1&code=", false, ""},
    };
    for (const auto &c : cases) {
        // A fresh form for each case, since FCode keeps the first code found. The name matches in
        // any case, the value keeps its own and is unescaped, so "Code=a%2Bb" gives "a+b"; an
        // empty value counts as no code.
        TWebViewForm form(QStringLiteral("http://127.0.0.1/authorize"));
        EXPECT_EQ(form.CheckForCode(c.text), c.found) << c.text;
        EXPECT_EQ(form.FCode, c.code) << c.text;
        if (c.found) {
            EXPECT_FALSE(form.CheckForCode("/msauth?code=later")) << "a code is taken once";
        }
        // After the refused second call this proves that "later" did not replace the first code.
        EXPECT_EQ(form.FCode, c.code) << c.text;
    }
}

TEST_F(SignInWindow, ClientSignsInThroughTheWindow)
{
    GraphPeer peer;
    ASSERT_TRUE(peer.Started()) << peer.Errors().toStdString();
    ScriptedBrowser browser;
    QTemporaryDir logs;
    const QString savedLogsFolder = LogsFolder;
    LogsFolder = logs.path() + u'/';
    auto traceLog = std::make_unique<TLog>(QStringLiteral("GraphSignIn"));
    OutlookComLog = traceLog.get();
    QStringList log;
    auto com = peer.Client(&log);
    // Without a handler of its own the client has to go through the window, which the count of
    // opened pages confirms below.
    com->OnAuthorize = nullptr;
    com->LoadUserInfo();
    // The client can be done before the browser's thread has stored its status, so join first.
    browser.Finish();
    EXPECT_EQ(browser.opened, 1);
    EXPECT_EQ(browser.status, 200) << "the browser got the page that the sign-in is complete";
    EXPECT_EQ(com->FUserId, "user-1");
    EXPECT_FALSE(com->FRefreshToken.isEmpty());

    // A code the identity platform does not know: its error is traced, the code is not.
    auto other = peer.Client(&log);
    other->OnAuthorize = [](TOutlookCom &, const QString &, QString &code) { code = "bogus-code"; };
    EXPECT_THROW(other->LoadUserInfo(), EHTTPError);

    QFile file(traceLog->FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString trace = QString::fromUtf8(file.readAll());
    // The global pointer does not own the log, so it is cleared before the log is destroyed.
    OutlookComLog = nullptr;
    traceLog.reset();
    LogsFolder = savedLogsFolder;
    EXPECT_TRUE(
        trace.contains("Start query code by URL: " + peer.Base() + "/common/oauth2/v2.0/authorize\r\n"))
        << trace.toStdString();
    // The line break right after the slash matters: a logged query string would break the match.
    EXPECT_TRUE(trace.contains("Check for code in: /\r\n")) << trace.toStdString();
    EXPECT_TRUE(trace.contains("Got code: ***")) << trace.toStdString();
    EXPECT_TRUE(trace.contains("HTTP Exception: HTTP status 400 invalid_grant unknown code"))
        << trace.toStdString();
    const QString all = log.join('\n') + trace;
    EXPECT_FALSE(all.contains("bogus-code"));
    for (const QString &secret : peer.Issued())
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
}

TEST_F(SignInWindow, RefusedCancelledOrForeignSignInFails)
{
    const struct
    {
        const char *name;
        const char *control; // peer control switched on, or empty
        bool follow;         // the browser goes through the sign-in
        int browserStatus;   // what the browser ends with
    } cases[] = {
        {"access denied", "deny", true, 200},
        {"cancelled", "", false, -1},
        {"foreign state", "forge_state", true, 400},
    };
    for (const auto &c : cases) {
        // A new peer for each case, so that neither a control switched on nor a recorded request
        // carries over to the next.
        GraphPeer peer(0);
        ASSERT_TRUE(peer.Started()) << peer.Errors().toStdString();
        if (*c.control)
            peer.Control({{c.control, true}});
        ScriptedBrowser browser;
        browser.follow = c.follow;
        auto com = peer.Client();
        com->OnAuthorize = nullptr;
        // A refused sign-in ends the window by itself; otherwise the user gives up.
        if (QString(c.control) != "deny")
            cancelWhen([&] { return browser.opened == 1 && (!c.follow || browser.status >= 0); });
        QString message;
        try {
            com->LoadUserInfo();
        } catch (const Exception &e) {
            message = e.message();
        }
        // Also fails when nothing was thrown, because message is then still empty.
        EXPECT_EQ(message, "Authorization failed") << c.name;
        browser.Finish();
        EXPECT_EQ(browser.status, c.browserStatus) << c.name;
        EXPECT_TRUE(com->FAccessToken.isEmpty()) << c.name;
        // No code was accepted, so none may have been exchanged for a token.
        EXPECT_TRUE(peer.Requests("/common/oauth2/v2.0/token").isEmpty()) << c.name;
    }
}

TEST_F(SignInWindow, WorkerSignsInOnTheUserInterfaceThread)
{
    GraphPeer peer(0);
    ASSERT_TRUE(peer.Started()) << peer.Errors().toStdString();
    ScriptedBrowser browser;
    auto com = peer.Client();
    com->OnAuthorize = TOutlookCom::AuthorizeOnUiThread;
    std::atomic<bool> done{false};
    QString failure;
    std::thread worker([&] {
        try {
            com->LoadUserInfo();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        // Set last on both paths. Only this flag is atomic; failure is a plain string and is read
        // after the join.
        done = true;
    });
    // This thread has to keep handling events while it waits, since the worker's sign-in window
    // runs here; joining straight away would block both.
    const bool finished = qrvltest::waitUntil([&] { return done.load(); }, 60000);
    // Comes before the assertion, which returns on failure and would destroy a thread that is
    // still joinable, ending the process.
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(com->FUserId, "user-1");
    EXPECT_EQ(browser.opened, 1);
}

} // namespace
