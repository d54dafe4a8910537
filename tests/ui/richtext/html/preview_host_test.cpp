/*
 * Exercises what a program that shows a message needs from the view: the count of refused remote
 * loads, calls to functions inside the page, highlighted words, key, hover and context-menu
 * reports, and the choice of who handles a clicked link. The answers arrive through callbacks, so
 * a test sets its handler, sends the input and waits for the event loop to deliver the result. The
 * local server's path list and the recorder's link list show whether something got out of the
 * page.
 */
#include "tests/ui/richtext/html/browser_fixture.h"
#include "tests/ui/richtext/html/http_server.h"

#include "app/widgets/link_opening.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

using htmltest::BrowserFixture;
using htmltest::LinkRecorder;
using htmltest::LocalHttpServer;

namespace {

// A 1x1 PNG, served as a message part.
const QByteArray TinyPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");

} // namespace

struct PreviewHostTest : BrowserFixture
{
    LocalHttpServer server;
    LinkRecorder opened;
    int mouseUps = 0;

    void SetUp() override
    {
        ASSERT_TRUE(server.listening());
        BrowserFixture::SetUp();
        browser->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &) { ++mouseUps; };
    }
    void clickAt(const QPoint &point)
    {
        const int before = mouseUps;
        QTest::mouseClick(browser->DocumentWidget(), Qt::LeftButton, Qt::NoModifier, point);
        ASSERT_TRUE(waitUntil([&] { return mouseUps > before; })) << "the click did not reach the view";
    }
    // Turns the callback of CallHelper into a return value by running the event loop until the
    // answer is in. ok, when given, receives whether the call succeeded; with no answer the
    // expectation fails and an invalid QVariant comes back.
    QVariant helper(const QString &name, const QVariantList &args, bool *ok = nullptr)
    {
        QVariant value;
        // An answer may itself carry an empty value, so its arrival is noted apart from it.
        bool done = false;
        browser->CallHelper(name, args, [&](bool Ok, const QVariant &Value) {
            value = Value;
            if (ok)
                *ok = Ok;
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; })) << "no answer from " << name.toStdString();
        return value;
    }
};

TEST_F(PreviewHostTest, RefusedRemoteLoadsAreCountedUntilAllowed)
{
    // Three kinds of remote load: a style sheet, a src and a srcset. The number in %2 gives the
    // two loads different addresses, so the second cannot be met from a cache.
    const QString html = QStringLiteral(
        "<html><head><link rel=\"stylesheet\" href=\"%1/sheet-%2.css\"></head><body><p>text</p>"
        "<img src=\"%1/pic-%2.png\"><img srcset=\"%1/set-%2.png 1x\"></body></html>");
    QList<int> reported;
    browser->OnRemoteRefused = [&](int count) { reported.append(count); };
    load(html.arg(server.base()).arg(0), true);
    ASSERT_TRUE(waitUntil([&] { return browser->RefusedRemoteLoads() == 3; }))
        << "refused: " << browser->RefusedRemoteLoads();
    // The count may be reported in steps as loads are refused, so the last report is what has to
    // be 3.
    ASSERT_TRUE(waitUntil([&] { return !reported.isEmpty() && reported.last() == 3; }));
    EXPECT_EQ(server.paths, QStringList());

    browser->SetAllowRemoteContent(true);
    load(html.arg(server.base()).arg(1), true);
    ASSERT_TRUE(waitUntil([&] { return server.paths.size() == 3; })) << server.paths.join(u' ').toStdString();
    EXPECT_EQ(browser->RefusedRemoteLoads(), 0) << "the count is per document";
}

TEST_F(PreviewHostTest, HelperFunctionsAnswerWithTheirValue)
{
    // Two sources carry the disabled prefix, one in capitals, and both count; the cid picture does
    // not.
    load(QStringLiteral("<body><img src=\"about:disabled_http://a.invalid/1.png\">"
                        "<img src=\"ABOUT:DISABLED_http://a.invalid/2.png\"><img src=\"cid:x\"></body>"),
         true);
    EXPECT_EQ(helper(QStringLiteral("hiddenImageCount"), {}).toInt(), 2);
    // The answer 1 is for the one picture with this source; the one in capitals stays hidden.
    EXPECT_EQ(helper(QStringLiteral("showImages"), {QStringLiteral("about:disabled_http://a.invalid/1.png")})
                  .toInt(),
              1);
    EXPECT_EQ(helper(QStringLiteral("hiddenImageCount"), {}).toInt(), 1);
    // Starts true, so that the false can only come from the answer.
    bool ok = true;
    helper(QStringLiteral("noSuchFunction"), {}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(server.paths, QStringList()) << "an unblocked picture still passes the gate";
}

TEST_F(PreviewHostTest, HighlightMarksEveryOccurrenceButNotTheSource)
{
    load(QStringLiteral("<body><p>Alpha beta ALPHA</p><p>gamma alphabet</p><p>none</p></body>"), true);
    const QString before = source();
    const QString text = browser->Text();
    // Matching ignores case and looks inside words: Alpha, ALPHA and the start of alphabet make 3,
    // and gamma adds a fourth. An empty word marks nothing instead of matching everywhere.
    const struct
    {
        QStringList Words;
        int Count;
    } cases[] = {
        {{QStringLiteral("alpha")}, 3},
        {{QStringLiteral("alpha"), QStringLiteral("gamma")}, 4},
        {{QStringLiteral("delta")}, 0},
        {{QString()}, 0},
    };
    for (const auto &c : cases) {
        // Zero is a real answer here, so -1 stands for none yet.
        int count = -1;
        browser->HighlightWords(c.Words, [&](int n) { count = n; });
        ASSERT_TRUE(waitUntil([&] { return count >= 0; }));
        EXPECT_EQ(count, c.Count) << c.Words.join(u',').toStdString();
        EXPECT_EQ(source(), before) << "marks are no content";
        EXPECT_EQ(browser->Text(), text);
    }
    browser->HighlightWords({QStringLiteral("beta")});
    // One mark is there to clear, so none of the earlier words' marks was left over; a second call
    // finds nothing.
    EXPECT_EQ(helper(QStringLiteral("clearHighlight"), {}).toInt(), 1);
    EXPECT_EQ(helper(QStringLiteral("clearHighlight"), {}).toInt(), 0);
}

TEST_F(PreviewHostTest, KeysPressedInThePageAreReported)
{
    load(QStringLiteral("<body><p>x</p></body>"), true);
    browser->DocumentWidget()->setFocus();
    browser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser));
    QList<int> keys;
    browser->OnHelperMessage = [&](const QString &kind, const QVariant &data) {
        if (kind == QLatin1String("key"))
            keys.append(data.toInt());
    };
    QTest::keyClick(browser->DocumentWidget(), Qt::Key_Escape);
    // The page reports its own key code, 27 for Escape, not the value of Qt::Key_Escape.
    ASSERT_TRUE(waitUntil([&] { return keys.contains(27); }));
}

TEST_F(PreviewHostTest, ContextMenuReportsWhatLiesUnderThePointer)
{
    browser->SetCidResolver([](const QString &, QByteArray &data, QString &mime) {
        data = TinyPng;
        mime = QStringLiteral("image/png");
        return true;
    });
    load(QStringLiteral(
             "<body style=\"margin:0\"><img src=\"cid:pic@x\" style=\"display:block;width:100px;"
             "height:100px\"><a href=\"https://example.invalid/x\" style=\"display:block;height:100px\">"
             "link</a><p>plain text</p></body>"),
         true);
    QList<TWebBrowser::TContextTarget> targets;
    browser->OnContextMenu = [&](const TWebBrowser::TContextTarget &t) { targets.append(t); };
    // The picture covers y 0 to 99 and the link 100 to 199. The third case repeats the second with
    // text selected: the link is still reported, along with the selection.
    const struct
    {
        QPoint Point;
        bool SelectAll;
        const char *Image;
        const char *Link;
        bool Selection;
    } cases[] = {
        {{50, 50}, false, "cid:pic@x", "", false},
        {{20, 150}, false, "", "https://example.invalid/x", false},
        {{20, 150}, true, "", "https://example.invalid/x", true},
    };
    for (const auto &c : cases) {
        if (c.SelectAll) {
            browser->SelectAll();
            idle();
        }
        targets.clear();
        // The event goes straight to the document widget, with the point in its own and in screen
        // coordinates; the reported target must carry the former.
        QContextMenuEvent event(QContextMenuEvent::Mouse, c.Point,
                                browser->DocumentWidget()->mapToGlobal(c.Point));
        QCoreApplication::sendEvent(browser->DocumentWidget(), &event);
        ASSERT_TRUE(waitUntil([&] { return !targets.isEmpty(); }));
        EXPECT_EQ(targets.first().Point, c.Point);
        EXPECT_EQ(targets.first().ImageSource, QString::fromLatin1(c.Image));
        EXPECT_EQ(targets.first().Link, QString::fromLatin1(c.Link));
        EXPECT_EQ(targets.first().HasSelection, c.Selection);
    }
}

TEST_F(PreviewHostTest, OnlyAUsersClickOnAWebLinkLeavesTheDocument)
{
    QStringList asked;
    // The handler's result: true means the owner has dealt with the link, false leaves it to the
    // link rules.
    bool take = true;
    browser->OnNavigationRequest = [&](const QString &url) {
        asked.append(url);
        return take;
    };
    const QString web = server.base() + QStringLiteral("/clicked");
    const struct
    {
        QString Href;
        bool Asked;
    } cases[] = {
        {web, true},
        {QStringLiteral("data:text/html,<p>phish</p>"), false},
    };
    for (const auto &c : cases) {
        asked.clear();
        // The data address contains angle brackets, which are escaped for use inside the
        // attribute.
        load(QStringLiteral(
                 "<body style=\"margin:0\"><a href=\"%1\" style=\"display:block;height:150px\">go</a>"
                 "</body>")
                 .arg(c.Href.toHtmlEscaped()),
             true);
        clickAt(QPoint(40, 40));
        // Where no question is expected there is nothing to wait for, so the two idle() calls give
        // a late one time to show up.
        if (c.Asked)
            ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty(); }));
        idle();
        idle();
        EXPECT_EQ(asked, c.Asked ? QStringList{c.Href} : QStringList()) << c.Href.toStdString();
        EXPECT_EQ(opened.links, QStringList()) << "the owner took it, or nothing opens";
        EXPECT_TRUE(browser->Text().contains(QLatin1String("go"))) << "the document stays";
    }
    // Unhandled by the owner, the link rules open it.
    take = false;
    load(QStringLiteral("<body style=\"margin:0\"><a href=\"%1\" style=\"display:block;height:150px\">go</a>")
             .arg(web),
         true);
    clickAt(QPoint(40, 40));
    ASSERT_TRUE(waitUntil([&] { return !opened.links.isEmpty(); }));
    EXPECT_EQ(opened.links, QStringList{web});
    EXPECT_EQ(server.paths, QStringList());
}

TEST_F(PreviewHostTest, ARefreshHeaderNavigatesNowhere)
{
    QStringList asked;
    browser->OnNavigationRequest = [&](const QString &url) {
        asked.append(url);
        return true;
    };
    // Allowed, so that the missing request below is not owed to the gate for remote loads.
    browser->SetAllowRemoteContent(true);
    load(QStringLiteral("<html><head><meta http-equiv=\"refresh\" content=\"0;url=%1/refreshed\"></head>"
                        "<body><p>stays</p><img src=\"%1/marker.png\"></body></html>")
             .arg(server.base()),
         true);
    // The picture proves the page ran its loads; a refresh would have come before it finished.
    ASSERT_TRUE(waitUntil([&] { return server.paths.contains(QStringLiteral("/marker.png")); }));
    idle();
    EXPECT_FALSE(server.paths.contains(QStringLiteral("/refreshed")));
    EXPECT_EQ(asked, QStringList()) << "not a user's click";
    EXPECT_EQ(opened.links, QStringList());
    EXPECT_TRUE(browser->Text().contains(QLatin1String("stays")));
}

TEST_F(PreviewHostTest, TheLinkUnderThePointerIsReported)
{
    load(QStringLiteral(
             "<body style=\"margin:0\"><a href=\"https://example.invalid/hover\" "
             "style=\"display:block;height:100px\">hover</a><p style=\"height:200px\">away</p></body>"),
         true);
    QStringList hovered;
    browser->OnLinkHovered = [&](const QString &url) { hovered.append(url); };
    // Sends the move as an event, without touching the real pointer.
    const auto moveTo = [&](const QPoint &point) {
        QWidget *document = browser->DocumentWidget();
        QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(document->mapToGlobal(point)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(document, &move);
    };
    moveTo(QPoint(30, 30));
    ASSERT_TRUE(waitUntil([&] { return hovered.contains(QStringLiteral("https://example.invalid/hover")); }));
    // Below the link, which ends at y = 100; leaving it is reported as an empty address.
    moveTo(QPoint(30, 200));
    ASSERT_TRUE(waitUntil([&] { return !hovered.isEmpty() && hovered.last().isEmpty(); }));
}
