/*
 * Drives the HTML view with clicks and keys and checks where links, remote pictures, local files
 * and message parts end up. The link tests look at two lists, the paths the local server saw and
 * the links handed to the recorder, so an empty list shows that nothing was loaded or opened. The
 * view answers through callbacks; a test waits with waitUntil() for what must happen and calls
 * idle() before it checks what must not. The boolean of load() chooses viewing (true) or editing
 * (false).
 */
#include "tests/ui/richtext/html/browser_fixture.h"
#include "tests/ui/richtext/html/http_server.h"

#include "app/widgets/link_opening.h"
#include "tests/common/screenshot.h"

#include <QAction>
#include <QImage>
#include <QBuffer>
#include <QDir>
#include <QVBoxLayout>

using htmltest::BrowserFixture;
using htmltest::LinkRecorder;
using htmltest::LocalHttpServer;

namespace {

// A document whose link fills the top of the view, so a click at (40, 40) lands on it.
QString linkDocument(const QString &href, const QString &extra = QString())
{
    // Both values go in with one arg() call, so a percent sequence in the address is not taken for
    // a placeholder. They are not escaped: a double quote in href would end the attribute.
    return QStringLiteral(
               "<body style=\"margin:0\"><a href=\"%1\" %2 style=\"display:block;height:150px\">the link</a>"
               "<p>after</p></body>")
        .arg(href, extra);
}

} // namespace

struct NavigationTest : BrowserFixture
{
    LocalHttpServer server;
    LinkRecorder recorder;
    // Counts the button releases the view has reported; click() uses it to tell when a click has
    // arrived.
    int mouseUps = 0;

    void SetUp() override
    {
        // Without a port base() gives no usable address, and the tests that expect no request
        // would pass for nothing.
        ASSERT_TRUE(server.listening());
        BrowserFixture::SetUp();
        browser->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &) { ++mouseUps; };
    }
    void click(const QPoint &point = QPoint(40, 40))
    {
        // The release is reported through the event loop, so the count from before the click is
        // the mark to wait past. When the wait succeeds the view has handled the button, though a
        // navigation it caused may still be under way.
        const int before = mouseUps;
        QTest::mouseClick(browser->DocumentWidget(), Qt::LeftButton, Qt::NoModifier, point);
        ASSERT_TRUE(waitUntil([&] { return mouseUps > before; })) << "the click did not reach the view";
    }
};

TEST_F(NavigationTest, RemoteContentStaysUnloadedUnlessAllowed)
{
    for (const bool allowed : {false, true}) {
        // The server lives through both rounds; the list must hold this round's requests alone.
        server.paths.clear();
        browser->SetAllowRemoteContent(allowed);
        // The bool prints as 0 or 1, so the rounds ask for /image-0.png and /image-1.png and
        // neither can be served from the other's fetch.
        const QString html = QStringLiteral("<body><p>text</p><img src=\"%1/image-%2.png\"></body>")
                                 .arg(server.base())
                                 .arg(allowed);
        load(html, true);
        if (allowed) {
            ASSERT_TRUE(waitUntil([&] { return !server.paths.isEmpty(); }));
            EXPECT_EQ(server.paths, QStringList{QStringLiteral("/image-1.png")});
        } else {
            // The load has finished with the image refused: nothing reached the server.
            EXPECT_EQ(server.paths, QStringList());
        }
    }
}

TEST_F(NavigationTest, AScriptInTheMessageChangesNothing)
{
    // With remote loads allowed, a missing request below means the script did not run, not that
    // the gate stopped it.
    browser->SetAllowRemoteContent(true);
    load(
        QStringLiteral("<body><p id=p>original</p><script>document.getElementById('p').textContent='changed';"
                       "new Image().src='%1/script-ran';</script><img src=\"%1/plain.png\" onerror=\"new "
                       "Image().src='%1/handler-ran'\">"
                       "</body>")
            .arg(server.base()),
        true);
    // The server answers with HTML, which is no picture, so the image fails to load and onerror
    // would fire here if handlers ran.
    ASSERT_TRUE(waitUntil([&] { return server.paths.contains(QStringLiteral("/plain.png")); }));
    idle();
    EXPECT_EQ(browser->Text().trimmed(), QStringLiteral("original"));
    EXPECT_FALSE(server.paths.contains(QStringLiteral("/script-ran")));
    EXPECT_FALSE(server.paths.contains(QStringLiteral("/handler-ran")));
}

TEST_F(BrowserFixture, ALocalFileIsNotRead)
{
    // A style sheet that hides a paragraph: read, the paragraph leaves the document's text. Served
    // as a part of the message it must work, as a local file it must not be read.
    const QByteArray sheet = "#secret { display: none }";
    const QString path =
        QDir::tempPath() + QStringLiteral("/qrvl-html-local-%1.css").arg(QCoreApplication::applicationPid());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sheet);
    file.close();
    // The same sheet comes back for whatever id is asked. The cid case shows that the rule really
    // hides the paragraph, without which the file case would prove nothing.
    browser->SetCidResolver([&](const QString &, QByteArray &data, QString &mime) {
        data = sheet;
        mime = QStringLiteral("text/css");
        return true;
    });
    const struct
    {
        QString href;
        bool read;
    } cases[] = {
        {QStringLiteral("cid:sheet@example"), true},
        {QUrl::fromLocalFile(path).toString(), false},
    };
    for (const auto &c : cases) {
        load(QStringLiteral("<html><head><link rel=stylesheet href=\"%1\"></head><body><p>shown</p><p "
                            "id=secret>secret</p></body></html>")
                 .arg(c.href),
             true);
        // Read means hidden: for the cid sheet the word must be missing, for the file it must
        // still be there.
        EXPECT_EQ(browser->Text().contains(QLatin1String("secret")), !c.read) << c.href.toStdString();
    }
    QFile::remove(path);
}

TEST_F(NavigationTest, ALinkClickedInAViewedMessageGoesToTheLinkRules)
{
    const QString target = server.base() + QStringLiteral("/page");
    load(linkDocument(target), true);
    QString href;
    browser->HrefAtPoint(QPoint(40, 40), [&](const QString &h) { href = h; });
    idle();
    EXPECT_EQ(href, target);
    click();
    ASSERT_TRUE(waitUntil([&] { return !recorder.links.isEmpty(); }));
    EXPECT_EQ(recorder.links, QStringList{target});
    // Gives a load started by the click time to reach the server before its absence is checked.
    idle();
    EXPECT_TRUE(browser->Text().contains(QLatin1String("the link"))) << "the view keeps its document";
    EXPECT_EQ(server.paths, QStringList()) << "nothing was loaded";
}

TEST_F(NavigationTest, ALinkForANewWindowGoesToTheLinkRulesToo)
{
    const QString target = server.base() + QStringLiteral("/blank");
    // A target of _blank makes the engine ask for a new window instead of a navigation in this
    // one, a separate way out of the page.
    load(linkDocument(target, QStringLiteral("target=\"_blank\"")), true);
    click();
    ASSERT_TRUE(waitUntil([&] { return !recorder.links.isEmpty(); }));
    EXPECT_EQ(recorder.links, QStringList{target});
    EXPECT_EQ(server.paths, QStringList());
}

TEST_F(NavigationTest, InTheEditorAClickOpensNothing)
{
    load(linkDocument(server.base() + QStringLiteral("/page")), false);
    click();
    idle();
    // A link the engine would follow is decided before the next document call returns; give the
    // engine a second round trip all the same.
    idle();
    EXPECT_EQ(recorder.links, QStringList());
    EXPECT_EQ(server.paths, QStringList());
    EXPECT_FALSE(browser->BrowseMode());
}

TEST_F(NavigationTest, WithShellOpeningOffALinkLoadsInTheView)
{
    browser->SetDisableShellExecuteOnURL(true);
    load(linkDocument(server.base() + QStringLiteral("/page")), true);
    click();
    ASSERT_TRUE(waitUntil([&] { return server.paths.contains(QStringLiteral("/page")); }));
    ASSERT_TRUE(waitUntil([&] { return browser->Text().contains(QLatin1String("served page")); }));
    EXPECT_EQ(recorder.links, QStringList());
}

TEST_F(NavigationTest, AnAboutBlankAnchorScrollsInThePage)
{
    // Eighty paragraphs push the anchor far below the visible part, so reaching it has to scroll.
    QString spacer;
    for (int i = 0; i < 80; ++i)
        spacer += QStringLiteral("<p>line %1</p>").arg(i);
    // The filler follows the closing body tag; an HTML parser still puts it into the body.
    load(linkDocument(QStringLiteral("about:blank#end")) + spacer + QStringLiteral("<a name=\"end\">end</a>"),
         true);
    int scrolls = 0;
    // Set after the load, so that the count starts with the click.
    browser->OnScroll = [&] { ++scrolls; };
    click();
    ASSERT_TRUE(waitUntil([&] { return scrolls > 0; }));
    EXPECT_EQ(recorder.links, QStringList());
    EXPECT_TRUE(browser->Text().contains(QLatin1String("the link")));
}

TEST_F(BrowserFixture, KeyHandlersSwallowOrChangeKeys)
{
    load(QStringLiteral("<body><p>x</p></body>"), false);
    browser->SetSelStart(1);
    idle();
    browser->DocumentWidget()->setFocus();
    browser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(browser));
    QStringList seenUp;
    // The handler gets the key by reference: 0 drops the press, another value takes its place.
    browser->OnKeyDown = [](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Q)
            key = 0;
        else if (key == Qt::Key_A)
            key = Qt::Key_B;
    };
    browser->OnKeyUp = [&](int &key, Qt::KeyboardModifiers) { seenUp.append(QKeySequence(key).toString()); };
    int changes = 0;
    browser->OnChange = [&] { ++changes; };
    // The expected text is that of the whole run: x and c give xc, q adds nothing, a arrives as b
    // and gives xcb.
    const struct
    {
        Qt::Key key;
        const char *text;
        const char *expected;
    } cases[] = {
        {Qt::Key_C, "c", "xc"},
        {Qt::Key_Q, "q", "xc"},  // swallowed
        {Qt::Key_A, "a", "xcb"}, // changed
    };
    for (const auto &c : cases) {
        const int before = changes;
        QTest::keyClick(browser->DocumentWidget(), c.key, Qt::NoModifier);
        // A swallowed key leaves the text as it was and reports no change, so waiting for one
        // would time out.
        if (QString::fromLatin1(c.expected) != browser->Text().trimmed()) {
            ASSERT_TRUE(waitUntil([&] { return changes > before; })) << c.text;
        }
        // The next key then proves the swallowed one did not come late.
        idle();
        EXPECT_EQ(browser->Text().trimmed(), QString::fromLatin1(c.expected)) << c.text;
    }
    EXPECT_TRUE(seenUp.contains(QStringLiteral("B"))) << "the key-up handler sees the changed key";
}

TEST_F(BrowserFixture, CtrlNReachesTheOwnersShortcut)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    browser->setParent(&window);
    layout->addWidget(browser);
    QAction action(&window);
    action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    window.addAction(&action);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    window.resize(500, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    load(QStringLiteral("<body><p>x</p></body>"), false);
    browser->DocumentWidget()->setFocus();
    // The count runs on over the cases. Ctrl+Alt+N is a different key combination and must not set
    // off the Ctrl+N action.
    const struct
    {
        Qt::KeyboardModifiers modifiers;
        int expected;
    } cases[] = {
        {Qt::NoModifier, 0},
        {Qt::ControlModifier | Qt::AltModifier, 0},
        {Qt::ControlModifier, 1},
    };
    for (const auto &c : cases) {
        QTest::keyClick(browser->DocumentWidget(), Qt::Key_N, c.modifiers);
        EXPECT_EQ(triggered, c.expected) << int(c.modifiers);
    }
    // The window would delete its child view at the end of the test, but the view is shared with
    // other tests and has to outlive it.
    browser->setParent(nullptr);
}

TEST_F(BrowserFixture, CidPartsComeFromTheOwnersResolver)
{
    QStringList asked;
    browser->SetCidResolver([&](const QString &id, QByteArray &data, QString &mime) {
        asked.append(id);
        if (id != QLatin1String("logo@example"))
            return false;
        // The picture is 30 by 20 pixels and starts at the corner, so (25, 10) below lies on it.
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        mime = QStringLiteral("image/png");
        return true;
    });
    load(QStringLiteral("<body style=\"margin:0\"><img src=\"cid:logo@example\"><img "
                        "src=\"cid:missing@example\"></body>"),
         true);
    // The two parts are separate requests that may come in either order; both must have been asked
    // for before the list is read.
    ASSERT_TRUE(waitUntil([&] { return asked.size() == 2; }));
    EXPECT_TRUE(asked.contains(QStringLiteral("logo@example")));
    EXPECT_TRUE(asked.contains(QStringLiteral("missing@example")));
    QString src;
    browser->ImgAtPoint(QPoint(25, 10), [&](const QString &s) { src = s; });
    idle();
    EXPECT_EQ(src, QStringLiteral("cid:logo@example")) << "the picture has its own size, 30 pixels wide";
}

TEST_F(BrowserFixture, AViewedMessageShowsItsText)
{
    load(QStringLiteral(
             "<html><body style=\"font-family:sans-serif\"><h2 style=\"color:#1F4E79\">Quarterly figures</h2>"
             "<p>Dear team,</p><p>the <b>figures</b> for the quarter are attached. "
             "See <a href=\"https://example.org/report\">the report</a>.</p>"
             "<table border=1 cellpadding=4><tr><th>Month</th><th>Sales</th></tr>"
             "<tr><td>April</td><td>1200</td></tr></table></body></html>"),
         true);
    EXPECT_TRUE(browser->Text().startsWith(QLatin1String("Quarterly figures")));
    const QString path = qrvltest::saveScreenshot(browser, QStringLiteral("html-view-message"));
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // The heading's dark blue is on the picture: the engine drew the message, not an empty page.
    bool heading = false;
    // An exact match needs a pixel fully covered by a letter; smoothed edges have blended colours.
    // The search stops at the first hit.
    for (int y = 0; y < 60 && !heading; ++y)
        for (int x = 0; x < 300 && !heading; ++x)
            heading = shot.pixelColor(x, y) == QColor(0x1F, 0x4E, 0x79);
    EXPECT_TRUE(heading);
}

TEST_F(BrowserFixture, HrefAndImageAtAPoint)
{
    const QString picture = QStringLiteral("data:image/gif;base64,R0lGODlhAQABAAAAACw=");
    load(
        QStringLiteral("<body style=\"margin:0\">"
                       "<div style=\"height:40px\"><a href=\"https://example.org/text\">linked text</a></div>"
                       "<div style=\"height:40px\"><a href=\"https://example.org/picture\"><img src=\"%1\" "
                       "width=30 height=30></a></div>"
                       "<div style=\"height:40px\"><img src=\"%1\" width=30 height=30></div>"
                       "<div style=\"height:40px\"><a href=\"file:///home/user/report.pdf\">file</a></div>"
                       "<div style=\"height:40px\">plain</div></body>")
            .arg(picture),
        true);
    // Rows are 40 pixels high, so y = 50 falls in the second and y = 128 in the fourth. A file
    // link is reported as a plain path, without its scheme.
    const struct
    {
        QPoint point;
        const char *href;
        bool image;
    } cases[] = {
        {{5, 8}, "https://example.org/text", false},
        {{10, 50}, "https://example.org/picture", true}, // the link around the picture, not its source
        {{10, 90}, "", true},
        {{5, 128}, "/home/user/report.pdf", false},
        {{5, 168}, "", false},
    };
    for (const auto &c : cases) {
        // An empty string is a valid answer, so the start value differs from it and shows a
        // callback that did not run.
        QString href = QStringLiteral("unset"), image = QStringLiteral("unset");
        browser->HrefAtPoint(c.point, [&](const QString &h) { href = h; });
        browser->ImgAtPoint(c.point, [&](const QString &s) { image = s; });
        idle();
        EXPECT_EQ(href, QString::fromLatin1(c.href)) << c.point.y();
        EXPECT_EQ(image, c.image ? picture : QString()) << c.point.y();
    }
}
