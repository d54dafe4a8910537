#pragma once

// A view of the HTML view and editor for tests, with bounded waits for what the engine answers.

#include "ui/richtext/html/web_browser.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace htmltest {

// Generous for a loaded 2-core machine: the engine starts a renderer process per view.
inline constexpr int WaitMs = 60000;

struct BrowserFixture : ::testing::Test
{
    std::unique_ptr<TWebBrowser> browser;

    void SetUp() override
    {
        browser = std::make_unique<TWebBrowser>();
        browser->resize(640, 420);
        browser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(browser.get()));
        idle();
    }
    void TearDown() override { browser.reset(); }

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
    QString source()
    {
        QString text;
        bool done = false;
        browser->Source([&](const QString &html) {
            text = html;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, WaitMs)) << "no source came back";
        return text;
    }
    QString selHTML()
    {
        QString text;
        bool done = false;
        browser->SelHTML([&](const QString &html) {
            text = html;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, WaitMs));
        return text;
    }
    template <class Pred> bool waitUntil(Pred pred) { return QTest::qWaitFor(pred, WaitMs); }
};

} // namespace htmltest
