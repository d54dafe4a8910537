#pragma once

// A view of the HTML view and editor for tests, with bounded waits for what the engine answers.

#include "ui/richtext/html/web_browser.h"

#include "app/widgets/link_opening.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QPointer>
#include <QTest>

#include <memory>
#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace htmltest {

// Records the links the program would open instead of opening them.
struct LinkRecorder
{
    QStringList links;
    LinkRecorder()
    {
        SetOpenLinkTargetHandler([this](const QString &url) { links.append(url); });
    }
    ~LinkRecorder() { SetOpenLinkTargetHandler(nullptr); }
};

// Generous for a loaded 2-core machine: the engine starts a renderer process per view.
inline constexpr int WaitMs = 60000;

// One view serves the tests of a process, since each new view starts a renderer of the engine;
// every test starts from an empty document with the settings reset and no handlers. A test that
// failed leaves nothing behind: the view is made anew for the next one.
struct BrowserFixture : ::testing::Test
{
    TWebBrowser *browser = nullptr;

    static QPointer<TWebBrowser> &shared()
    {
        static QPointer<TWebBrowser> view;
        return view;
    }
    void SetUp() override
    {
        if (!shared())
            shared() = new TWebBrowser;
        browser = shared();
        browser->setParent(nullptr);
        browser->resize(640, 420);
        browser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(browser));
        browser->SetForcedBWColors(false);
        browser->SetAllowRemoteContent(false);
        browser->SetDisableShellExecuteOnURL(false);
        browser->SetLineMirror(false);
        browser->SetCidResolver({});
        browser->ScaleReset();
        browser->SetCursor(QCursor(Qt::ArrowCursor));
        browser->SetBrowseMode(true);
        browser->SetSource(QString());
        idle();
    }
    void TearDown() override
    {
        if (!shared())
            return;
        browser->OnChange = nullptr;
        browser->OnDisplayChanged = nullptr;
        browser->OnScroll = nullptr;
        browser->OnSpellRepaint = nullptr;
        browser->OnKeyDown = nullptr;
        browser->OnKeyPress = nullptr;
        browser->OnKeyUp = nullptr;
        browser->OnMouseDown = nullptr;
        browser->OnMouseUp = nullptr;
        browser->OnMouseMove = nullptr;
        browser->OnHelperMessage = nullptr;
        browser->OnContextMenu = nullptr;
        browser->OnLinkHovered = nullptr;
        browser->OnNavigationRequest = nullptr;
        browser->OnRemoteRefused = nullptr;
        browser->setParent(nullptr);
        if (HasFailure())
            delete shared().data();
    }

    // Everything queued so far has run and the mirror holds its result.
    void idle()
    {
        bool done = false;
        browser->WhenIdle([&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, WaitMs)) << "the document did not answer";
    }
    void load(const QString &html, bool browse)
    {
        browser->SetBrowseMode(browse);
        browser->SetSource(html);
        idle();
    }
    // The text a call hands to its callback, once it came.
    template <class Ask> QString answer(Ask ask)
    {
        QString text;
        bool done = false;
        ask([&](const QString &value) {
            text = value;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, WaitMs)) << "no answer came back";
        return text;
    }
    QString source()
    {
        return answer([this](auto done) { browser->Source(done); });
    }
    QString selHTML()
    {
        return answer([this](auto done) { browser->SelHTML(done); });
    }
    template <class Pred> bool waitUntil(Pred pred) { return QTest::qWaitFor(pred, WaitMs); }
};

} // namespace htmltest
