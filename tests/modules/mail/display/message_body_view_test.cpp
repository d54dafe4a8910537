/*
 * Feeds raw mail sources to the message body view and checks what ends up on screen: an HTML page,
 * a text view or a waiting state. A message is built from source, added to the fixture's list and
 * handed to a shown view. HTML pages load asynchronously, so those tests wait for a load notice,
 * while the text and waiting states are read straight after ShowMessage. Remote loads are judged
 * by the request log of a local web peer, part lookups by attachment lists given in the show
 * options. The mail settings and the offline switch are global, so the fixture puts them back
 * after each test.
 */
#include "modules/mail/message_body_view.h"

#include "tests/app/utils/web_peers.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/modules/mail/display/display_pictures.h"
#include "tests/modules/mail/mail_view_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/link_opening.h"
#include "items/core/attachments.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/inline_content.h"
#include "modules/mail/core/message_images.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int BodyWaitMs = 60000; // the engine starts a renderer per view on a loaded machine

// The message ID is passed bare, since the angle brackets are added here, and the content type
// without parameters: "text/html" becomes "text/html; charset=utf-8". The empty line after the
// headers is what separates them from the body.
QByteArray mailSource(const QByteArray &contentType, const QByteArray &body, const QByteArray &messageId)
{
    return "From: Sender <sender@example.org>\r\nTo: me@example.org\r\nSubject: Display test\r\n"
           "Message-ID: <" +
           messageId + ">\r\nMIME-Version: 1.0\r\nContent-Type: " + contentType + "; charset=utf-8\r\n\r\n" +
           body + "\r\n";
}

} // namespace

// Owns the messages and views of a test, so that the references handed out by newView and message
// stay valid until TearDown.
class MessageBodyViewTest : public mailviewtest::MailViewDatabaseTest
{
protected:
    // The base class goes first because the list and the views are built on its database. The
    // settings are copied before the first change to them, and each test then starts with remote
    // pictures blocked.
    void SetUp() override
    {
        MailViewDatabaseTest::SetUp();
        m_saved = Settings::Mail;
        Settings::Mail.DontDownloadImages = true;
        Settings::Mail.ImagesCollected = true;
        InvalidateContactAddressIndex();
        messages = std::make_unique<TMessageList>(fresh.get());
        // The handler captures the fixture, so it must not outlive it; TearDown takes it out
        // before anything else.
        SetOpenLinkTargetHandler([this](const QString &url) { opened.append(url); });
    }
    // Undoes SetUp from the outside in: views go before the messages they were given, and both go
    // before the base class ends the database they were built on.
    void TearDown() override
    {
        SetOpenLinkTargetHandler(nullptr);
        views.clear();
        messages.reset();
        Settings::Mail = m_saved;
        // Set to a fixed value, not a saved one: a test that switches offline mode on must not
        // leave it on for the next test.
        MailServices::OfflineMode = false;
        InvalidateContactAddressIndex();
        MailViewDatabaseTest::TearDown();
    }
    // The vector holds pointers, so a reference returned earlier survives when a second view makes
    // the vector grow. The window must be exposed before a test asks whether a bar or banner is
    // visible. The check is an EXPECT because the fatal ASSERT macros cannot be used in a function
    // that returns a value.
    TMessageBodyView &newView()
    {
        views.push_back(std::make_unique<TMessageBodyView>(fresh.get()));
        TMessageBodyView &view = *views.back();
        view.resize(640, 420);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        return view;
    }
    // The message stays in the fixture's list, so callers may keep the reference for the whole
    // test and give it a new source later.
    TMessage &message(const QByteArray &source)
    {
        TMessage *m = messages->AddNew();
        m->SetSourceText(source);
        return *m;
    }
    // Shows the message and waits until its page has loaded.
    void showAndWait(TMessageBodyView &view, TMessage &m, const TMessageBodyView::TShowOptions &options = {})
    {
        // The flag and its callback are in place before ShowMessage, so that a load that ends
        // early is not missed. Use this for messages shown as HTML; tests of the text view call
        // ShowMessage directly and do not wait for a page.
        bool loaded = false;
        view.OnPageLoaded = [&] { loaded = true; };
        view.ShowMessage(m, options);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return loaded; }, BodyWaitMs)) << "the page did not load";
        view.OnPageLoaded = nullptr;
    }
    // Gives the paths in the order of the log, query included, which lets a test tell two requests
    // for the same file apart.
    static QStringList requestedPaths(const WebPeers &peers)
    {
        QStringList paths;
        for (const QJsonValue &entry : peers.log()) {
            const QString path = entry.toObject().value(QStringLiteral("path")).toString();
            if (!path.startsWith(QLatin1String("/__log"))) // asking for the log is a request too
                paths.append(path);
        }
        return paths;
    }

    std::unique_ptr<TMessageList> messages;
    std::vector<std::unique_ptr<TMessageBodyView>> views;
    QStringList opened;

private:
    // A copy of the whole section, so a test may change further mail settings without saving them
    // itself.
    Settings::TMailSection m_saved;
};

// Runs in two stages on one message: first the page must ask the web for nothing, then the user
// allows the pictures from the bar's menu and the same picture must be fetched.
TEST_F(MessageBodyViewTest, RemoteContentStaysAwayUntilThePicturesAreAllowed)
{
    WebPeers peers;
    ASSERT_TRUE(peers.started());
    // Only the picture exists on the peer. The style sheet and the background are there to tempt
    // the page into further requests, which would show in the log even though no file answers
    // them.
    peers.putFile(QStringLiteral("pic.png"), mailviewtest::pngOf(Qt::darkGreen, 200, 80));
    const QByteArray html =
        QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1\"></head><body>"
                       "<h2>Winter sale</h2><p>Our newsletter, with pictures from the web.</p>"
                       "<img src=\"%2\" alt=\"banner\"><div style=\"background:url(%3)\">styled</div>"
                       "<script>document.title='ran'</script></body></html>")
            .arg(peers.url(QStringLiteral("/sheet.css")), peers.url(QStringLiteral("/pic.png")),
                 peers.url(QStringLiteral("/bg.png")))
            .toUtf8();
    TMessage &m = message(mailSource("text/html", html, "newsletter@example.org"));
    TMessageBodyView &view = newView();
    showAndWait(view, m);
    EXPECT_EQ(view.Shown(), TMessageBodyView::TShown::Html);
    // An empty request log proves little while the page has not tried to load anything. Waiting
    // for the first refused load makes the check of the log below meaningful.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return view.Browser()->RefusedRemoteLoads() >= 1; }, BodyWaitMs));
    EXPECT_TRUE(view.HasBlockedImages());
    EXPECT_TRUE(view.BlockedImagesBar()->isVisible());
    EXPECT_TRUE(view.ShownHTML().contains(QLatin1String("about:disabled_http://")));
    EXPECT_FALSE(view.ShownHTML().contains(QLatin1String("<script")));
    EXPECT_EQ(requestedPaths(peers), QStringList()) << "nothing reached the web";
    qrvltest::saveScreenshot(&view, QStringLiteral("mail_html_blocked_pictures"));

    // Allowing the pictures loads the page a second time. The helper has removed its own callback
    // by now, so a new one is set before the menu action can start that load.
    bool loaded = false;
    view.OnPageLoaded = [&] { loaded = true; };
    // The bar offers its menu; "show now" allows this message's pictures.
    QTest::mouseClick(view.BlockedImagesBar(), Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return view.ImagesMenu()->isVisible(); }));
    qrvltest::saveScreenshot(view.ImagesMenu(), QStringLiteral("mail_blocked_pictures_menu"));
    // Looked up by object name, so the test does not depend on the language of the menu's text.
    QAction *now = view.ImagesMenu()->findChild<QAction *>(QStringLiteral("ShowImNowMI"));
    ASSERT_NE(now, nullptr);
    now->trigger();
    // Triggering an action from code does not close its menu, as a click on it would.
    view.ImagesMenu()->close();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loaded; }, BodyWaitMs));
    // The page's load notice and the picture's request are awaited separately, so the test does
    // not rely on which of them is seen first.
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return requestedPaths(peers).contains(QStringLiteral("/pic.png")); }, BodyWaitMs));
    // The permission is looked up by Message-ID, so an empty ID would make the next check say
    // nothing about this message.
    EXPECT_FALSE(m.MessageID().isEmpty());
    EXPECT_TRUE(ImagesAllowedForMessage(m.MessageID()));
    EXPECT_FALSE(view.HasBlockedImages());
    EXPECT_FALSE(view.BlockedImagesBar()->isVisible());
}

// Shows one message per row in the same view and compares whether its picture is requested. The
// rows show that the folder type lifts the blocking for drafts and templates, that offline mode
// wins over this, and that in the inbox the setting decides.
TEST_F(MessageBodyViewTest, WhoseRemotePicturesLoadTable)
{
    WebPeers peers;
    ASSERT_TRUE(peers.started());
    peers.putFile(QStringLiteral("p.png"), mailviewtest::pngOf(Qt::blue, 20, 20));
    const struct
    {
        const char *Name;
        // Passed on unchanged in the show options; the row's name tells which folder the number
        // means here.
        int FolderType;
        bool Offline;
        bool DontDownload;
        bool Loads;
    } cases[] = {
        {"inbox, blocking on", 0, false, true, false},
        {"drafts", 4, false, true, true},
        {"templates", 5, false, true, true},
        {"drafts while offline", 4, true, true, false},
        {"inbox, blocking off", 0, false, false, true},
    };
    TMessageBodyView &view = newView();
    int n = 0;
    for (const auto &c : cases) {
        MailServices::OfflineMode = c.Offline;
        Settings::Mail.DontDownloadImages = c.DontDownload;
        // Every row asks for the same file under its own query, the first as /p.png?case=1. The
        // log is shared by all rows, and only the query shows which message caused a request.
        const QString path = QStringLiteral("/p.png?case=%1").arg(++n);
        // Each row also has its own Message-ID, because pictures are allowed per message and one
        // row must not decide for another.
        TMessage &m = message(
            mailSource("text/html",
                       QStringLiteral("<p>case %1</p><img src=\"%2\">").arg(n).arg(peers.url(path)).toUtf8(),
                       QByteArray("case") + QByteArray::number(n) + "@example.org"));
        TMessageBodyView::TShowOptions options;
        options.FolderType = c.FolderType;
        showAndWait(view, m, options);
        if (c.Loads) {
            // A permitted request may arrive after the page's load notice, so it is waited for.
            // The list lookup compares whole paths, so a longer case number could not match by its
            // beginning.
            EXPECT_TRUE(qrvltest::waitUntil([&] { return requestedPaths(peers).contains(path); }, BodyWaitMs))
                << c.Name;
            EXPECT_FALSE(view.HasBlockedImages()) << c.Name;
        } else {
            EXPECT_TRUE(view.HasBlockedImages()) << c.Name;
            EXPECT_FALSE(requestedPaths(peers).contains(path)) << c.Name;
        }
    }
}

// Two views show the same HTML, which names a style sheet by content ID, but only the first view
// is given a part with that ID. Its sheet must take effect there and must not reach the second
// view.
TEST_F(MessageBodyViewTest, APageNeverReadsTheOtherViewsParts)
{
    // A style sheet part that hides a paragraph: read, the paragraph leaves the page's text.
    TAttachmentList partsA(nullptr, 0), partsB(nullptr, 0);
    TAttachment *sheet = partsA.AddNew();
    sheet->SetidAttachment(901);
    sheet->SetFileName(QStringLiteral("sheet.css"));
    // Stored with the "cid:" prefix, exactly as the page's link writes it.
    sheet->SetCID(QStringLiteral("cid:sheet@a"));
    sheet->SetData("#secret { display: none }");
    const QByteArray html = "<html><head><link rel=\"stylesheet\" "
                            "href=\"cid:sheet@a\"></head><body><p>shown</p><p id=\"secret\">secret</p>"
                            "</body></html>";
    TMessageBodyView &viewA = newView();
    TMessageBodyView &viewB = newView();
    TMessageBodyView::TShowOptions optionsA, optionsB;
    optionsA.Attachments = &partsA;
    optionsB.Attachments = &partsB;
    showAndWait(viewA, message(mailSource("text/html", html, "a@example.org")), optionsA);
    showAndWait(viewB, message(mailSource("text/html", html, "b@example.org")), optionsB);
    const struct
    {
        TMessageBodyView *View;
        // Whether the view's own parts contain the sheet. If so, the paragraph is hidden and
        // "secret" must be missing from the page's text, hence the negation in the comparison
        // below.
        bool SheetRead;
    } cases[] = {{&viewA, true}, {&viewB, false}};
    for (const auto &c : cases) {
        bool idle = false;
        // The page's text depends on whether the sheet has been applied, so it is read only after
        // the browser reports that it is idle.
        c.View->Browser()->WhenIdle([&] { idle = true; });
        ASSERT_TRUE(qrvltest::waitUntil([&] { return idle; }, BodyWaitMs));
        EXPECT_EQ(c.View->Browser()->Text().contains(QLatin1String("secret")), !c.SheetRead);
    }
    // Asks the lookup itself as well: the same content ID finds nothing through the second view,
    // although the first view's parts contain it.
    EXPECT_EQ(FindInlineAttachment(&viewB, QStringLiteral("cid:sheet@a")), nullptr);
}

// Checks three things on one plain text message: which attachments are shown as pictures, how
// addresses become links, and where the find words put their marks and the caret.
TEST_F(MessageBodyViewTest, PlainTextShowsLinksAndThePictureAttachments)
{
    TAttachmentList parts(nullptr, 0);
    const struct
    {
        qint64 Id;
        const char *Name;
        const char *Cid;
        QByteArray Data;
        // Whether the text view shows the attachment as a picture. Only the first does: the second
        // has a content ID, the third has a picture's name but no picture data, the fourth is no
        // picture and the fifth is empty.
        bool Shown;
    } attachments[] = {
        {11, "holiday.png", "", mailviewtest::pngOf(QColor(0x26, 0x8E, 0xCD), 900, 200), true},
        {12, "inline.png", "cid:inline@x", mailviewtest::pngOf(Qt::red, 50, 50), false}, // a part of the HTML
        {13, "broken.jpg", "", QByteArray("not a picture"), false},
        {14, "report.pdf", "", QByteArray("%PDF-1.4"), false},
        {15, "small.gif", "", QByteArray(), false},
    };
    for (const auto &a : attachments) {
        TAttachment *part = parts.AddNew();
        part->SetidAttachment(a.Id);
        part->SetFileName(QString::fromLatin1(a.Name));
        part->SetCID(QString::fromLatin1(a.Cid));
        part->SetData(a.Data);
    }
    TMessage &m =
        message(mailSource("text/plain",
                           "Hello,\r\n\r\nthe photos are below; more on https://example.org/album.\r\n"
                           "Write to friend@example.org if one is missing.\r\n",
                           "plain@example.org"));
    TMessageBodyView &view = newView();
    TMessageBodyView::TShowOptions options;
    options.Attachments = &parts;
    // No page is loaded for plain text, so the results can be read as soon as the call returns.
    view.ShowMessage(m, options);
    EXPECT_EQ(view.Shown(), TMessageBodyView::TShown::Text);
    EXPECT_FALSE(view.DecryptionBanner()->isVisible());
    const QString html = view.TextView()->toHtml();
    // A shown picture is referred to by its attachment ID, so the first one must appear in the
    // HTML as att:11.
    for (const auto &a : attachments)
        EXPECT_EQ(html.contains(QStringLiteral("att:%1").arg(a.Id)), a.Shown) << a.Name;
    EXPECT_TRUE(html.contains(QLatin1String("href=\"https://example.org/album\"")))
        << "the full stop stays outside";
    EXPECT_TRUE(html.contains(QLatin1String("href=\"mailto:friend@example.org\"")));
    EXPECT_TRUE(view.TextView()->toPlainText().contains(QLatin1String("holiday.png")));
    qrvltest::saveScreenshot(&view, QStringLiteral("mail_plain_inline_pictures"));

    view.HighlightFindWords({QStringLiteral("photos"), QStringLiteral("missing")});
    // Each of the two words occurs once in the message, which gives one mark each. "photos" stands
    // on the higher line and so gets the caret.
    ASSERT_EQ(view.TextView()->extraSelections().size(), 2);
    EXPECT_EQ(view.TextView()->textCursor().position(),
              view.TextView()->toPlainText().indexOf(QLatin1String("photos")));
}

// The three lines hold "beta" twice and "alpha" twice, once in capitals. That is enough to tell
// the number of marks, the letter case rule and the choice of the caret's place apart.
TEST_F(MessageBodyViewTest, FindWordsMarkEveryHitAndTheCaretGoesToTheHighestLine)
{
    TMessage &m =
        message(mailSource("text/plain", "alpha beta\r\nbeta gamma ALPHA\r\nomega\r\n", "find@example.org"));
    TMessageBodyView &view = newView();
    view.ShowMessage(m, TMessageBodyView::TShowOptions());
    ASSERT_EQ(view.Shown(), TMessageBodyView::TShown::Text);
    QTextBrowser *text = view.TextView();
    // A line break counts as one character both here and in cursor positions, so an index into
    // this string can be compared with the caret directly.
    const QString plain = text->toPlainText();
    const int omega = int(plain.indexOf(QLatin1String("omega")));
    const struct
    {
        QStringList Words;
        // Hits of all words together: "gamma" and "beta" give 1 + 2 = 3, "beta" and "alpha" give 2
        // + 2 = 4.
        int Marks;
        int Caret; // -1: where the caret stood before
    } cases[] = {
        // The later word lies on a higher line: it takes the caret.
        {{"gamma", "beta"}, 3, int(plain.indexOf(QLatin1String("beta")))},
        // Letter case does not matter.
        {{"Beta"}, 2, int(plain.indexOf(QLatin1String("beta")))},
        // Same line: the first word keeps the caret although the second stands further left.
        {{"beta", "alpha"}, 4, int(plain.indexOf(QLatin1String("beta")))},
        // Nothing found: earlier marks vanish and the caret stays.
        {{"delta"}, 0, -1},
    };
    for (const auto &c : cases) {
        // The caret is parked on the last line before each case. This makes a move visible, and it
        // is the place where the caret must still stand when nothing is found.
        QTextCursor parked(text->document());
        parked.setPosition(omega);
        text->setTextCursor(parked);
        view.HighlightFindWords(c.Words);
        EXPECT_EQ(text->extraSelections().size(), c.Marks) << c.Words.join(u',').toStdString();
        EXPECT_EQ(text->textCursor().position(), c.Caret < 0 ? omega : c.Caret)
            << c.Words.join(u',').toStdString();
    }
}

// The same encrypted message is shown twice, once with a decryption that works and once with one
// that fails. Both must use the text view; the banner's text and the content tell them apart.
TEST_F(MessageBodyViewTest, EncryptedMailShowsTheTextViewAndItsBanner)
{
    const struct
    {
        bool Decrypts;
        // Number of the language text expected in the banner.
        int Text;
        const char *Body;
    } cases[] = {
        {true, 6072, "The meeting moves to Thursday."},
        {false, 6073, "-----BEGIN PGP MESSAGE-----"},
    };
    TMessageBodyView &view = newView();
    for (const auto &c : cases) {
        // Takes the place of the real decryption. On success it returns the plain text, on failure
        // it hands back the text it was given, so that the PGP block itself stays on display.
        view.UnwrapText = [&](const QString &Text, bool &Decrypted) {
            Decrypted = c.Decrypts;
            return c.Decrypts ? QString::fromLatin1(c.Body) : Text;
        };
        // Even with an HTML body, an encrypted message is shown as text.
        TMessage &m = message(mailSource(
            "text/html", "<p>-----BEGIN PGP MESSAGE-----</p><p>hQEMA0xyz</p><p>-----END PGP MESSAGE-----</p>",
            "secret@example.org"));
        // pfEncrypted is a bit's position, not a mask, so it has to be shifted into place.
        m.SetPGPFlags(1u << pfEncrypted);
        view.ShowMessage(m, {});
        EXPECT_EQ(view.Shown(), TMessageBodyView::TShown::Text) << c.Text;
        EXPECT_TRUE(view.DecryptionBanner()->isVisible());
        EXPECT_EQ(view.DecryptionBanner()->text(), LangText(c.Text));
        EXPECT_TRUE(view.TextView()->toPlainText().contains(QLatin1String(c.Body))) << c.Text;
        if (c.Decrypts)
            qrvltest::saveScreenshot(&view, QStringLiteral("mail_encrypted"));
    }
}

// Shows a message that has only headers, then the same message once its source is complete. The
// body must be requested exactly once over both steps.
TEST_F(MessageBodyViewTest, ABodyThatIsNotLocalIsAskedForAndShownOnceItCame)
{
    TMessage &m = message("From: sender@example.org\r\nTo: me@example.org\r\nSubject: Later\r\n"
                          "Message-ID: <later@example.org>\r\n\r\n");
    ASSERT_FALSE(m.FullLoaded());
    TMessageBodyView &view = newView();
    QList<TMessage *> asked;
    // The hook only records the request and loads nothing, so the view stays in its waiting state
    // until the test supplies the body.
    view.QueueBodyLoad = [&](TMessage &Message) { asked.append(&Message); };
    view.ShowMessage(m, {});
    EXPECT_EQ(view.Shown(), TMessageBodyView::TShown::Waiting);
    EXPECT_EQ(asked, QList<TMessage *>{&m});
    // The download's changed notice shows the message again.
    m.SetSourceText(mailSource("text/html", "<p>The body arrived after all.</p>", "later@example.org"));
    showAndWait(view, m);
    EXPECT_EQ(view.Shown(), TMessageBodyView::TShown::Html);
    EXPECT_TRUE(view.Browser()->Text().contains(QLatin1String("The body arrived")));
    // Still one request: showing the complete message does not ask for its body again.
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(MessageBodyViewTest, SelectionForARepliesQuoteIsTheSelectedHtmlOrTheEmptyMark)
{
    TMessage &m = message(mailSource("text/html", "<p><b>Quote</b> me</p>", "quote@example.org"));
    TMessageBodyView &view = newView();
    showAndWait(view, m);
    // The selection is delivered through a callback, possibly later, so this wrapper waits for it
    // and returns it as a plain value. The flag is needed because an empty result could not be
    // told from one that has not come yet.
    const auto selection = [&] {
        QString result;
        bool done = false;
        view.SelectionHTML([&](const QString &HTML) {
            result = HTML;
            done = true;
        });
        EXPECT_TRUE(qrvltest::waitUntil([&] { return done; }, BodyWaitMs));
        return result;
    };
    // With nothing selected the view hands over this fixed mark instead of an empty string.
    EXPECT_EQ(selection(), QStringLiteral("$$$empty$$$"));
    view.Browser()->SelectAll();
    EXPECT_TRUE(selection().contains(QLatin1String("<b>Quote</b>")));
}
