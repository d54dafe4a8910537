// The message window's body: which view shows it, whose pictures load, revealing pictures, zoom,
// find, copy, the encodings and a body that is not here yet.

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/modules/mail/display/display_pictures.h"
#include "tests/modules/message/window/message_window_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/message_images.h"
#include "modules/mail/core/preview_commands.h"
#include "modules/mail/message_body_view.h"
#include "modules/message/message_header_panel.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QWheelEvent>

#include <atomic>
#include <thread>

namespace {

constexpr int bodyPageWaitMs = 60000; // the engine starts a renderer on a loaded machine

// Html goes in unchanged under a utf-8 header, so callers must pass UTF-8 bytes. MessageId is
// given without angle brackets, which are added here.
QByteArray bodyHtmlMail(const QByteArray &Html, const QByteArray &MessageId)
{
    return "From: Sender <sender@example.org>\r\nTo: me@example.org\r\nSubject: Body test\r\n"
           "Message-ID: <" +
           MessageId + ">\r\nMIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" + Html +
           "\r\n";
}

// The text part never refers to the picture, so a view that shows it must take it from the
// attachment itself. The 900 by 200 size makes it wide enough to be seen in a screenshot.
QByteArray bodyPictureMail()
{
    return "From: photos@example.org\r\nTo: me@example.org\r\nSubject: holiday\r\n"
           "Message-ID: <window-holiday@example.org>\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"P\"\r\n\r\n--P\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n\r\nThe beach, as promised.\r\n--P\r\n"
           "Content-Type: image/png; name=\"beach.png\"\r\nContent-Disposition: attachment; "
           "filename=\"beach.png\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
           mailviewtest::pngOf(QColor(0x26, 0x8E, 0xCD), 900, 200).toBase64() + "\r\n--P--\r\n";
}

// A web server on its own thread for the picture downloads, which block the thread that asks:
// "/whole.png" comes whole, "/broken.png" breaks off after a few bytes of a longer announced body.
class BodyPictureServer
{
public:
    // Returns only once the thread has reported its port, so url() can be used at once. The port
    // is -1 while unknown and 0 when listening failed.
    explicit BodyPictureServer(QByteArray Picture) : m_picture(std::move(Picture))
    {
        std::atomic<int> port{-1};
        // The thread starts in the body because m_stop is declared after m_thread and has to be
        // initialised before the loop reads it. Capturing the local port by reference is sound
        // since the constructor waits for its single write.
        m_thread = std::thread([this, &port] {
            QTcpServer server;
            port = server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
            while (!m_stop) {
                // The short wait lets the loop look at m_stop about twenty times a second; a
                // longer one would hold up the destructor by as much.
                if (!server.waitForNewConnection(50))
                    continue;
                std::unique_ptr<QTcpSocket> client(server.nextPendingConnection());
                QByteArray request;
                // A request may arrive in several pieces, so reading goes on to the blank line
                // that ends its headers, or until five seconds pass without data.
                while (!request.contains("\r\n\r\n") && client->waitForReadyRead(5000))
                    request += client->readAll();
                // Only the start of the request is compared. Every other path, with or without a
                // query, gets the broken answer.
                const bool whole = request.startsWith("GET /whole.png");
                const QByteArray body = whole ? m_picture : m_picture.left(16);
                // Content-Length always gives the full picture size. With only 16 bytes sent
                // before the connection closes, the client can tell that the download was cut
                // short.
                client->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                    QByteArray::number(m_picture.size()) + "\r\n\r\n" + body);
                client->waitForBytesWritten(5000);
                client->disconnectFromHost();
                // The socket may already be unconnected after disconnectFromHost when nothing was
                // left to send, and then there is nothing to wait for.
                if (client->state() != QAbstractSocket::UnconnectedState)
                    client->waitForDisconnected(1000);
            }
        });
        while (port < 0)
            std::this_thread::yield();
        m_port = port;
    }
    ~BodyPictureServer()
    {
        // The flag has to be set before the join, or the loop would never end and the join would
        // hang.
        m_stop = true;
        m_thread.join();
    }
    QString url(const char *Path) const
    {
        // Path must begin with a slash, as it directly follows the port.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(Path);
    }
    // 0 means that the server could not listen; tests assert on it before they ask for a picture.
    int port() const { return m_port; }

private:
    QByteArray m_picture;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_port = 0;
};

} // namespace

namespace messagewindowtest {

// Base for the body tests: it fixes the display settings, stores messages in account A, and opens
// and later closes windows read from a stream. Its page helpers turn the browser's callbacks into
// plain return values by waiting for them.
class MessageBodyTest : public MessageWindowTest
{
protected:
    // The settings are globals that the tests change, so each test starts from these values. They
    // are set after the base set-up, so they hold whatever that one did.
    void SetUp() override
    {
        MessageWindowTest::SetUp();
        Settings::Mail.DontDownloadImages = true;
        Settings::Mail.ImagesCollected = true;
        Settings::Mail.ShowImagesInline = true;
        Settings::MainForm.MailZoomScale = 100;
        InvalidateContactAddressIndex();
    }
    // Closes the stream windows and waits until they are really gone before the base tears down
    // what they may still use.
    void TearDown() override
    {
        for (const QPointer<TMessageForm> &w : m_streamWindows)
            if (w)
                w->close();
        // A closed window can be deleted later than the close call. Its QPointer turns null at
        // that moment, which is what the wait looks for.
        qrvltest::waitUntil([&] {
            for (const QPointer<TMessageForm> &w : m_streamWindows)
                if (w)
                    return false;
            return true;
        });
        MessageWindowTest::TearDown();
    }
    // PGPFlags is a bit mask, not a flag number. The message object is reached through the local
    // list, so only its id is handed out, and tests open the window by that id.
    qint64 storedIn(qint64 Folder, const QByteArray &Source, unsigned PGPFlags = 0)
    {
        TMessageList list(fresh.get());
        TMessage *message = list.AddNew();
        message->SetSourceText(Source);
        message->SetidAccount(idA);
        message->SetidFolder(qint32(Folder));
        message->SetStatus(msNew);
        message->SetPGPFlags(PGPFlags);
        list.Store(false);
        return message->idItem();
    }
    // The window of a message read from a stream, once its body was put on show.
    TMessageForm *openStream(const QByteArray &Source)
    {
        // QBuffer needs an array it can point to without const, so the source is copied. Copy and
        // buffer live until the window has been waited for.
        QByteArray bytes = Source;
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        // The opened window is recognised as the message form that was not among the top-level
        // widgets before the call.
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        ShowMessageWindowFromStream(fresh.get(), stream);
        TMessageForm *found = nullptr;
        qrvltest::waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *form = qobject_cast<TMessageForm *>(w); form && !before.contains(w))
                    found = form;
            // Being visible is not enough: the body is put on show by a timer, so the timer must
            // have run out and a view must have been chosen.
            return found && found->isVisible() && found->Message() && !found->ShowBodyTimer.isActive() &&
                   found->Body->Shown() != TMessageBodyView::TShown::Nothing;
        });
        // Remembered so that TearDown can close it. A null result means that no new message window
        // appeared.
        if (found)
            m_streamWindows.append(found);
        return found;
    }
    // Returns false at once when the body is not in the HTML view. Otherwise it waits for the page
    // to settle, which is needed before pictures are counted, text is selected or a screenshot is
    // taken.
    static bool pageIdle(TMessageForm *Window)
    {
        if (Window->Body->Shown() != TMessageBodyView::TShown::Html || !Window->Body->Browser())
            return false;
        bool idle = false;
        Window->Body->Browser()->WhenIdle([&] { idle = true; });
        return qrvltest::waitUntil([&] { return idle; }, bodyPageWaitMs);
    }
    // Asks the page itself how many pictures it hides. No answer in time gives -1 and a failed
    // call -2, so neither can be mistaken for a real count such as 0.
    static int hiddenPictures(TMessageForm *Window)
    {
        int count = -1;
        bool done = false;
        Window->Body->Browser()->CallHelper(QStringLiteral("hiddenImageCount"), {},
                                            [&](bool Ok, const QVariant &Value) {
                                                count = Ok ? Value.toInt() : -2;
                                                done = true;
                                            });
        qrvltest::waitUntil([&] { return done; }, bodyPageWaitMs);
        return count;
    }
    // Runs the body's context-menu entry for a right click on a picture of that source.
    static bool runPictureEntry(TMessageForm *Window, const QString &Source, const char *Entry)
    {
        TWebBrowser::TContextTarget target;
        target.ImageSource = Source;
        // The caller owns the menu and it is never popped up; the entry is triggered directly, so
        // no event loop of a menu blocks the test.
        std::unique_ptr<QMenu> menu(Window->Body->CreateContextMenu(target));
        QAction *action = menu->findChild<QAction *>(QLatin1String(Entry));
        // An invisible entry counts as missing, because a user could not choose it either.
        if (!action || !action->isVisible())
            return false;
        action->trigger();
        return true;
    }
    // Online for the web, with account A's server actions held for the test to read.
    void goOnline()
    {
        // The actions are held before the offline flag is cleared, so none can start in between.
        holdServerActions({idA});
        MailServices::OfflineMode = false;
    }

    // QPointers, because a test may close such a window itself and leave TearDown with a null
    // entry to skip.
    QList<QPointer<TMessageForm>> m_streamWindows;
};

TEST_F(MessageBodyTest, AnEncryptedMessageShowsTheTextViewEvenWithAnHtmlBody)
{
    // pfEncrypted is a bit number, so it is shifted into the mask. The armoured text sits in an
    // HTML part, which would otherwise call for the HTML view, as the second message shows.
    const qint64 secret = storedIn(
        work,
        bodyHtmlMail("<p>-----BEGIN PGP MESSAGE-----</p><p>hQEMA0xyz</p><p>-----END PGP MESSAGE-----</p>",
                     "secret@example.org"),
        1u << pfEncrypted);
    const qint64 open = storedIn(work, bodyHtmlMail("<p>Nothing to hide.</p>", "open@example.org"));
    const struct
    {
        qint64 Id;
        TMessageBodyView::TShown Shown;
    } cases[] = {{secret, TMessageBodyView::TShown::Text}, {open, TMessageBodyView::TShown::Html}};
    for (const auto &c : cases) {
        TMessageForm *window = openWindow(idA, c.Id);
        ASSERT_NE(window, nullptr) << c.Id;
        EXPECT_EQ(window->Body->Shown(), c.Shown) << c.Id;
        if (c.Shown == TMessageBodyView::TShown::Text) {
            EXPECT_TRUE(window->Body->TextView()->isVisible());
            // The text view has to show the armoured block as plain text, with the markup around
            // it turned into text lines.
            EXPECT_TRUE(window->Body->TextView()->toPlainText().contains(QLatin1String("BEGIN PGP MESSAGE")));
            EXPECT_TRUE(window->Body->DecryptionBanner()->isVisible());
        }
    }
}

TEST_F(MessageBodyTest, DraftsAndTemplatesOfTheWindowsAccountShowPicturesElsewhereThePolicyDecides)
{
    goOnline();
    TMailAccount *a = accounts->FindAccount(idA);
    ASSERT_NE(a, nullptr);
    const qint64 drafts = a->GetSpecialFolders(mftDrafts);
    // A real id is needed here, as 0 stands for a message from a stream in the table below.
    ASSERT_GT(drafts, 0);
    // A templates folder of its own, and a folder inside Drafts, which takes its kind.
    const qint64 templates = storedFolder(*a, QStringLiteral("Templates")).idItem();
    a->SetSpecialFolders(mftTemplates, qint32(templates));
    a->Store(false);
    const qint64 insideDrafts = storedFolder(*a, QStringLiteral("Replies to write"), drafts).idItem();
    const struct
    {
        const char *Name;
        qint64 Folder; // 0: read from a stream
        bool Policy;   // "DontDownloadImages"
        bool Blocked;
    } cases[] = {
        {"drafts", drafts, true, false},
        {"templates", templates, true, false},
        {"a folder inside drafts", insideDrafts, true, false},
        {"a folder of the account", work, true, true},
        {"the account's Inbox, policy off", inboxA, false, false},
        {"from a stream", 0, true, true},
        {"from a stream, policy off", 0, false, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        // Set before the window opens, because the decision to block is already visible in the
        // HTML that the window is given.
        Settings::Mail.DontDownloadImages = c.Policy;
        ++n;
        // The running number goes into the text, the picture address and the Message-ID, so a page
        // left over from an earlier case cannot satisfy the checks. The pictures point to the
        // local machine, so no outside server is asked.
        const QByteArray source =
            bodyHtmlMail("<p>Case " + QByteArray::number(n) + "</p><img src=\"http://127.0.0.1:1/p" +
                             QByteArray::number(n) + ".png\">",
                         "pictures" + QByteArray::number(n) + "@example.org");
        TMessageForm *window = c.Folder ? openWindow(idA, storedIn(c.Folder, source)) : openStream(source);
        ASSERT_NE(window, nullptr) << c.Name;
        ASSERT_EQ(window->Body->Shown(), TMessageBodyView::TShown::Html) << c.Name;
        const QString html = window->Body->ShownHTML();
        EXPECT_EQ(html.contains(QLatin1String("about:disabled_http://127.0.0.1:1/p")), c.Blocked) << c.Name;
        EXPECT_TRUE(html.contains(QStringLiteral("127.0.0.1:1/p%1.png").arg(n))) << c.Name;
        EXPECT_EQ(window->Body->HasBlockedImages(), c.Blocked) << c.Name;
        EXPECT_EQ(window->Body->BlockedImagesBar()->isVisible(), c.Blocked) << c.Name;
        // Case 4, the ordinary folder with the policy on, is the first one that shows the bar, and
        // one picture of it is enough.
        if (n == 4) {
            ASSERT_TRUE(pageIdle(window));
            qrvltest::saveScreenshot(window, QStringLiteral("message_window_html_blocked"));
        }
        window->close();
    }
}

TEST_F(MessageBodyTest, OnePictureRevealedRevealsEveryPictureOfThatSourceAndTheLastOneHidesTheBar)
{
    const qint64 id = storedIn(
        work,
        bodyHtmlMail("<p>Three pictures, two of one source.</p><img src=\"http://127.0.0.1:1/Same.png\">"
                     "<img src=\"HTTP://127.0.0.1:1/same.PNG\"><img src=\"http://127.0.0.1:1/other.png\">",
                     "reveal@example.org"));
    TMessageForm *window = openWindow(idA, id);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(pageIdle(window));
    // All three start hidden. The first two addresses differ only in letter case and count as one
    // source, so revealing one of them leaves 1 and revealing the last leaves 0.
    ASSERT_EQ(hiddenPictures(window), 3);
    EXPECT_TRUE(window->Body->BlockedImagesBar()->isVisible());

    // The source is passed in its disabled form, since that is what a right click finds on a
    // hidden picture.
    ASSERT_TRUE(
        runPictureEntry(window, QStringLiteral("about:disabled_http://127.0.0.1:1/Same.png"), "ShowImageMI"));
    // Revealing happens inside the page, so the count is asked for repeatedly instead of once
    // after the click.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return hiddenPictures(window) == 1; }, bodyPageWaitMs));
    EXPECT_TRUE(window->Body->BlockedImagesBar()->isVisible()) << "one picture is still hidden";

    ASSERT_TRUE(runPictureEntry(window, QStringLiteral("about:disabled_http://127.0.0.1:1/other.png"),
                                "ShowImageMI"));
    // The bar hides only after the page has reported back, hence another wait before the final
    // count.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return !window->Body->BlockedImagesBar()->isVisible(); }, bodyPageWaitMs));
    EXPECT_EQ(hiddenPictures(window), 0);
}

TEST_F(MessageBodyTest, ZoomStepsAreBoundedAndSharedWithThePreview)
{
    TMessageForm *window = openWindow(idA, msg1);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Body->Shown(), TMessageBodyView::TShown::Text);
    // Same fallback as the view is expected to use: a font size of 0 or less means 10 points. A
    // different base here would make the font comparison below fail.
    const int base = Settings::MainForm.FontSize > 0 ? Settings::MainForm.FontSize : 10;
    // The values fit a factor of 1.25 with limits of 10 and 1000: 900 would give 1125 and stops at
    // 1000, 12 would give 9.6 and stops at 10, and 100 gives 125 or 80.
    const struct
    {
        int From;
        const char *Action;
        int To;
    } cases[] = {
        {900, "ZoomIn", 1000}, {1000, "ZoomIn", 1000}, {100, "ZoomIn", 125},    {12, "ZoomOut", 10},
        {10, "ZoomOut", 10},   {100, "ZoomOut", 80},   {250, "ZoomReset", 100},
    };
    for (const auto &c : cases) {
        // Written behind the window's back on purpose: the action must start from the shared
        // setting and not from a zoom the window remembers.
        Settings::MainForm.MailZoomScale = c.From;
        QAction *action = window->findChild<QAction *>(QLatin1String(c.Action));
        ASSERT_NE(action, nullptr) << c.Action;
        action->trigger();
        EXPECT_EQ(Settings::MainForm.MailZoomScale, c.To) << c.From << " " << c.Action;
        // The setting alone would not prove that the view followed, so the font it really uses is
        // compared too.
        EXPECT_EQ(window->Body->TextView()->document()->defaultFont().pointSize(),
                  RichViewZoomFor(c.To, base).FontSize)
            << c.From << " " << c.Action;
    }
}

TEST_F(MessageBodyTest, CtrlWithTheWheelOverTheTextViewZoomsAndWithoutItScrolls)
{
    TMessageForm *window = openWindow(idA, msg1);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Body->Shown(), TMessageBodyView::TShown::Text);
    // A scroll area receives wheel events through its viewport, so the event is sent there and not
    // to the text browser.
    QWidget *area = window->Body->TextView()->viewport();
    const QPointF at(area->width() / 2.0, area->height() / 2.0);
    const auto wheel = [&](int Delta, Qt::KeyboardModifiers Modifiers) {
        // Only the angle delta is filled in, as with an ordinary mouse, where 120 is one notch.
        QWheelEvent event(at, area->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &event);
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(Settings::MainForm.MailZoomScale, 125);
    // Two notches down: 125 goes back to 100 and then to 80, which shows that each event is one
    // step.
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(Settings::MainForm.MailZoomScale, 80);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(Settings::MainForm.MailZoomScale, 80) << "a plain wheel scrolls";
}

TEST_F(MessageBodyTest, TheWindowsKeysFindAndZoomFromOutsideTheBody)
{
    TMessageForm *window = openWindow(idA, msg1);
    ASSERT_NE(window, nullptr);
    // Shortcuts work only in the active window, so the keys would be lost without this and the
    // wait after it.
    window->activateWindow();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->isActiveWindow(); }));
    // The focus is put in the subject field to prove that the keys belong to the whole window and
    // not just to the body.
    QLineEdit *subject = window->AllHeadersPan->SubjectEd;
    subject->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return subject->hasFocus(); }));
    int asked = 0;
    // Stands in for the find dialog, which would block the test. Returning false acts as Cancel,
    // so only the number of questions matters here.
    window->AskFindText = [&](QString &) {
        ++asked;
        return false;
    };
    QTest::keyClick(subject, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    Settings::MainForm.MailZoomScale = 250;
    // Shift is held as well, so this covers the variant of the reset key with both modifiers.
    QTest::keyClick(subject, Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Settings::MainForm.MailZoomScale, 100) << "one handler, not two that cancel each other";
    QTest::keyClick(subject, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(Settings::MainForm.MailZoomScale, 125);
    QTest::keyClick(subject, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Settings::MainForm.MailZoomScale, 100);
}

TEST_F(MessageBodyTest, TheSubjectIsEditableOnlyWithTheSettingAndTheWholeBody)
{
    const qint64 headersOnly =
        storedMessage(*accounts->FindAccount(idA), work, QStringLiteral("headers only"), true, false);
    // Each row leaves out a different condition: msg1 is complete but the setting is off, msg2 has
    // both, and the last message lacks its body.
    const struct
    {
        bool Setting;
        qint64 Id;
        bool Editable;
    } cases[] = {{false, msg1, false}, {true, msg2, true}, {true, headersOnly, false}};
    for (const auto &c : cases) {
        // Has to be set before the window opens, as the field is checked right after opening.
        Settings::Mail.EditSubject = c.Setting;
        TMessageForm *window = openWindow(idA, c.Id);
        ASSERT_NE(window, nullptr) << c.Id;
        EXPECT_EQ(window->AllHeadersPan->SubjectEd->isReadOnly(), !c.Editable) << c.Id;
        window->close();
    }
}

TEST_F(MessageBodyTest, TheLinkUnderThePointerStandsInTheStatusBarAndEscInThePageCloses)
{
    const qint64 id =
        storedIn(work, "From: a@example.org\r\nTo: me@example.org\r\nSubject: link\r\n"
                       "Message-ID: <link@example.org>\r\n\r\nSee https://example.org/news for more.\r\n");
    TMessageForm *window = openWindow(idA, id);
    ASSERT_NE(window, nullptr);
    QTextBrowser *view = window->Body->TextView();
    QTextCursor link(view->document());
    // Two characters past the start of the match puts the cursor inside the link text and not on
    // its edge, where the pointer could miss it.
    link.setPosition(view->toPlainText().indexOf(QLatin1String("example.org/news")) + 2);
    // cursorRect gives viewport coordinates, so the point can go straight to a mouse move on the
    // viewport.
    const QPoint over = view->cursorRect(link).center();
    QTest::mouseMove(view->viewport(), over);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !window->StatusBar1->currentMessage().isEmpty(); }));
    EXPECT_EQ(window->StatusBar1->currentMessage(), QLatin1String("https://example.org/news"));
    // The bottom right corner lies well away from the short text, so the pointer leaves the link
    // and the status bar must become empty again.
    QTest::mouseMove(view->viewport(), QPoint(view->viewport()->width() - 5, view->viewport()->height() - 5));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return window->StatusBar1->currentMessage().isEmpty(); }));

    // The page reports Escape pressed inside it: the window's key closes it.
    const qint64 html = storedIn(work, bodyHtmlMail("<p>Press Escape.</p>", "escape@example.org"));
    // Held in a QPointer because closing may delete the window; the last check accepts both a
    // deleted and a hidden one.
    QPointer<TMessageForm> page = openWindow(idA, html);
    ASSERT_FALSE(page.isNull());
    ASSERT_TRUE(pageIdle(page));
    ASSERT_TRUE(page->Body->Browser()->OnHelperMessage);
    // Calls the handler as the page would, with 27 as the key code of Escape. No real key is
    // pressed, so this covers the path from the page's report to the closing.
    page->Body->Browser()->OnHelperMessage(QStringLiteral("key"), 27);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return page.isNull() || !page->isVisible(); }));
}

TEST_F(MessageBodyTest, SelectAllAndCopyTakeThePagesText)
{
    const qint64 id =
        storedIn(work, bodyHtmlMail("<h3>Minutes</h3><p>Decisions were taken.</p>", "copy@example.org"));
    TMessageForm *window = openWindow(idA, id);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(pageIdle(window));
    EXPECT_FALSE(window->CopyUpdate()) << "nothing selected yet";
    // Emptied first, so that text left by an earlier test cannot pass for the copied one.
    QApplication::clipboard()->clear();
    window->findChild<QAction *>(QStringLiteral("SelectAll"))->trigger();
    // The page reports its selection with a delay. Triggering Copy before CopyUpdate turns true
    // could find nothing to take.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->CopyUpdate(); }, bodyPageWaitMs));
    window->findChild<QAction *>(QStringLiteral("Copy"))->trigger();
    // The clipboard is filled later too, as the text has to come from the page, so it is polled.
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return QApplication::clipboard()->text().contains(QLatin1String("Decisions were taken.")); },
        bodyPageWaitMs));
}

TEST_F(MessageBodyTest, FindGoesDownTheTextAndStartsOverAtTheTop)
{
    const qint64 id =
        storedIn(work, "From: a@example.org\r\nTo: me@example.org\r\nSubject: notes\r\n"
                       "Message-ID: <notes@example.org>\r\n\r\nalpha one\r\nbeta\r\nalpha two\r\n");
    TMessageForm *window = openWindow(idA, id);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Body->Shown(), TMessageBodyView::TShown::Text);
    QStringList proposed;
    QString answer = QStringLiteral("alpha");
    // Replaces the dialog: it records the text offered, hands back the answer, and an empty answer
    // means Cancel.
    window->AskFindText = [&](QString &Text) {
        proposed << Text;
        Text = answer;
        return !answer.isEmpty();
    };
    QTextBrowser *view = window->Body->TextView();
    const QString plain = view->toPlainText();
    // The positions come from the view's own text, because header lines or other additions would
    // shift an offset counted in the source.
    const int first = plain.indexOf(QLatin1String("alpha one")),
              second = plain.indexOf(QLatin1String("alpha two"));
    // The third search finds nothing below the second hit, so it has to wrap round to the first.
    const int expected[] = {first, second, first};
    for (int hit : expected) {
        window->findChild<QAction *>(QStringLiteral("Find"))->trigger();
        EXPECT_EQ(view->textCursor().selectionStart(), hit);
        EXPECT_EQ(view->textCursor().selectedText(), QLatin1String("alpha"));
    }
    // The first search offers nothing and later ones offer the text last searched for.
    EXPECT_EQ(proposed, (QStringList{QString(), QStringLiteral("alpha"), QStringLiteral("alpha")}));
    answer.clear(); // Cancel keeps the place
    window->FindMIClick();
    EXPECT_EQ(view->textCursor().selectionStart(), first);

    // Copy takes the selection; select all then copy takes the whole text.
    EXPECT_TRUE(window->CopyUpdate());
    // The cancelled search left the first hit selected, so exactly that word is copied.
    window->findChild<QAction *>(QStringLiteral("Copy"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QLatin1String("alpha"));
    window->findChild<QAction *>(QStringLiteral("SelectAll"))->trigger();
    window->CopyExecute();
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QLatin1String("alpha two")));
}

// For an HTML body and a plain-text one alike: the plain text kept with the stored message is
// decoded anew too, not shown in its first decoding.
TEST_F(MessageBodyTest, AnotherEncodingIsStoredTheMailWindowToldAndTheBodyReadAgain)
{
    // The two bytes C3 A9 are é in UTF-8 but Ã and © in ISO-8859-1, so the same stored source must
    // read differently after the change.
    const struct
    {
        const char *Type, *Body, *Id;
        TMessageBodyView::TShown Shown;
    } bodies[] = {
        {"text/html", "<p>Caf\xC3\xA9 au lait</p>", "accents@example.org", TMessageBodyView::TShown::Html},
        {"text/plain", "Caf\xC3\xA9 au lait", "plain-accents@example.org", TMessageBodyView::TShown::Text}};
    for (const auto &body : bodies) {
        SCOPED_TRACE(body.Type);
        const qint64 id = storedIn(
            work, QByteArray("From: a@example.org\r\nTo: me@example.org\r\nSubject: accents\r\n"
                             "Message-ID: <") +
                      body.Id + ">\r\nMIME-Version: 1.0\r\nContent-Type: " + body.Type +
                      "; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + body.Body + "\r\n");
        // Reads the text from the view that the case expects, so both body types share the checks
        // below.
        const auto shown = [&](TMessageForm *Window) {
            return body.Shown == TMessageBodyView::TShown::Html ? Window->Body->ShownHTML()
                                                                : Window->Body->TextView()->toPlainText();
        };
        TMessageForm *window = openWindow(idA, id);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->Body->Shown(), body.Shown);
        ASSERT_TRUE(shown(window).contains(QStringLiteral("Caf\u00E9 au lait")));
        QObject receiver;
        std::vector<TMailEvent> notices;
        // Registered once the window shows the first decoding, to catch the notice caused by the
        // change of encoding. The receiver is a local object and must be cleared before the loop
        // body ends.
        TMailEvents::Instance().SetReceiver(TMailEventKind::meFolderChanged, &receiver,
                                            [&](const TMailEvent &Event) { notices.push_back(Event); });

        auto *menu = window->findChild<QMenu *>(QStringLiteral("EncodingMI"));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->menuAction()->objectName(), QLatin1String("Encoding"));
        // The handler is called directly because the menu never really pops up here, and its
        // entries are looked for only after that call.
        window->EncodingMIPopup(menu);
        QAction *latin1 = nullptr;
        // An entry matches by its data in any letter case or by its label, so the test does not
        // depend on how the menu words it.
        for (QAction *entry : menu->actions())
            if (entry->data().toString().compare(QLatin1String("iso-8859-1"), Qt::CaseInsensitive) == 0 ||
                entry->text().contains(QLatin1String("8859-1")))
                latin1 = entry;
        ASSERT_NE(latin1, nullptr);
        latin1->trigger();

        // Loaded anew through a list of its own, so this checks what was stored and not what the
        // window holds in memory.
        TMessageList stored(fresh.get());
        stored.Load(QString::number(id));
        ASSERT_EQ(stored.Count(), 1);
        EXPECT_TRUE(stored.Get(0)->CharSet().contains(QLatin1String("8859-1"), Qt::CaseInsensitive));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !notices.empty(); }));
        // The notice names the folder in A, and it must be the one the message lies in.
        EXPECT_EQ(notices.front().A, work);
        EXPECT_TRUE(qrvltest::waitUntil([&] {
            // Looked up by id on every try instead of using the old pointer, so the check also
            // holds if the window was replaced while the message was read again.
            TMessageForm *now = FindMessageWindow(id);
            return now && !now->ShowBodyTimer.isActive() &&
                   shown(now).contains(QStringLiteral("Caf\u00C3\u00A9 au lait"));
        })) << "the body is read in the chosen character set";
        TMailEvents::Instance().ClearReceiver(TMailEventKind::meFolderChanged, &receiver);
        if (TMessageForm *now = FindMessageWindow(id))
            now->close();
    }
}

TEST_F(MessageBodyTest, ABodyNotHereIsQueuedForLoadingAndShownWhenItCame)
{
    goOnline();
    const qint64 id =
        storedMessage(*accounts->FindAccount(idA), work, QStringLiteral("headers only"), true, false);
    TMessageForm *window = openWindow(idA, id);
    ASSERT_NE(window, nullptr);
    // With no body to show, the window shows its waiting state, and the subject stays locked until
    // the whole message is here.
    EXPECT_EQ(window->Body->Shown(), TMessageBodyView::TShown::Waiting);
    EXPECT_TRUE(window->AllHeadersPan->SubjectEd->isReadOnly());
    TMailAccount *account = accounts->FindAccount(idA);
    // Counts the requests for exactly this message, in this folder. Actions already taken are
    // included, so one that has left the queue is not missed, and without a manager the count is
    // 0.
    const auto loadsAsked = [&] {
        int count = 0;
        if (TIMAPThreadManager *manager = AccountManager(*account, false))
            for (const TIMAPActionData &a : QueuedAndTakenActions(*manager))
                if (a.Action == iaLoadBody && a.FolderId == work && a.Arg1 == QString::number(id))
                    ++count;
        return count;
    };
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loadsAsked() == 1; }));

    // The fetched body is stored and the window told, as the transfer does.
    {
        TMessageList stored(fresh.get());
        stored.Load(QString::number(id));
        ASSERT_EQ(stored.Count(), 1);
        // The source is a whole message with headers, because it replaces the stored headers as
        // well as adding the body.
        stored.Get(0)->SetSourceText(
            "From: sender@example.org\r\nTo: me@example.org\r\nSubject: headers only\r\n"
            "Message-ID: <late@example.org>\r\n\r\nThe body came after all.\r\n");
        stored.Get(0)->Store(false, true, false);
    }
    // The message was stored through a separate list, so the open window is told by id to read it
    // again.
    NotifyMessageWindowChanged(id);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        TMessageForm *now = FindMessageWindow(id);
        return now && now->Body->Shown() == TMessageBodyView::TShown::Text &&
               now->Body->TextView()->toPlainText().contains(QLatin1String("The body came after all."));
    }));
    // Still 1 after the reload: a second request would show up here because the actions are held.
    EXPECT_EQ(loadsAsked(), 1) << "a local body is not asked for again";
}

TEST_F(MessageBodyTest, APictureFromTheWebIsSavedWholeOrNotAtAll)
{
    goOnline();
    const QByteArray picture = mailviewtest::pngOf(Qt::darkGreen, 120, 60);
    BodyPictureServer server(picture);
    // Without a listening server each download would fail, and the checks for the broken picture
    // would pass for the wrong reason.
    ASSERT_GT(server.port(), 0);
    // The body holds no picture; the address under test is given through the context target
    // instead.
    const qint64 id = storedIn(inboxA, bodyHtmlMail("<p>A picture from the web.</p>", "save@example.org"));
    TMessageForm *window = openWindow(idA, id);
    ASSERT_NE(window, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList told, suggested;
    QString target;
    // Target is captured by reference, so each step below sets its own file name before it runs
    // the entry.
    window->Body->AskSaveFileName = [&](const QString &Suggested) {
        suggested << Suggested;
        return target;
    };
    // Collects the messages instead of opening a box that would wait for a click. Their number
    // tells how many downloads failed.
    window->Body->ShowInfoBox = [&](const QString &Text) { told << Text; };

    // A broken download leaves no file, and an older file of that name as it was.
    target = dir.filePath(QStringLiteral("broken.png"));
    // The results are checked right after the entry returns, as the download blocks the calling
    // thread. The query is there to show that it does not get into the suggested name.
    ASSERT_TRUE(runPictureEntry(window, server.url("/broken.png?size=big"), "SavePictMI"));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(told.size(), 1);
    const QString kept = dir.filePath(QStringLiteral("kept.png"));
    {
        // The block closes the file before the download runs, so its content is on disk and the
        // file is not held open.
        QFile old(kept);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older picture");
    }
    target = kept;
    ASSERT_TRUE(runPictureEntry(window, server.url("/broken.png"), "SavePictMI"));
    QFile oldFile(kept);
    ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));
    // The old content must survive unchanged, so the target may not be emptied before the download
    // is known to be complete.
    EXPECT_EQ(oldFile.readAll(), QByteArray("older picture"));
    EXPECT_EQ(told.size(), 2);

    target = dir.filePath(QStringLiteral("whole.png"));
    ASSERT_TRUE(runPictureEntry(window, server.url("/whole.png"), "SavePictMI"));
    QFile whole(target);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // Compared byte for byte with what the server sent, so a picture that was decoded and saved
    // again would fail.
    EXPECT_EQ(whole.readAll(), picture);
    // Still two messages: a successful save says nothing.
    EXPECT_EQ(told.size(), 2);
    // The name offered is the last part of the address without its query, so
    // "/broken.png?size=big" gives "broken.png".
    EXPECT_EQ(suggested, (QStringList{QStringLiteral("broken.png"), QStringLiteral("broken.png"),
                                      QStringLiteral("whole.png")}));
}

TEST_F(MessageBodyTest, ScreenshotsOfAnHtmlMessageAndOfAPlainOneWithItsPictures)
{
    const qint64 html = storedIn(
        work, bodyHtmlMail(
                  "<h2 style=\"color:#2a5db0\">Quarterly report</h2><p>Dear team,</p><p>the figures are "
                  "<b>up</b> this quarter; details in the <a href=\"https://example.org/q\">report</a>.</p>"
                  "<ul><li>Sales +12%</li><li>Costs -3%</li></ul>",
                  "report@example.org"));
    TMessageForm *window = openWindow(idA, html);
    ASSERT_NE(window, nullptr);
    // The page must have settled, or its text could still be missing and the screenshot empty.
    ASSERT_TRUE(pageIdle(window));
    EXPECT_TRUE(window->Body->Browser()->Text().contains(QLatin1String("Quarterly report")));
    qrvltest::saveScreenshot(window, QStringLiteral("message_window_html"));

    const qint64 plain = storedIn(work, bodyPictureMail());
    window = openWindow(idA, plain);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Body->Shown(), TMessageBodyView::TShown::Text);
    // Pictures taken from attachments appear in the view's HTML under att: addresses, so this text
    // tells whether they are shown inline.
    EXPECT_TRUE(window->Body->TextView()->toHtml().contains(QLatin1String("att:")))
        << "the picture attachment is shown under the text";
    EXPECT_TRUE(window->Body->TextView()->toPlainText().contains(QLatin1String("beach.png")));
    qrvltest::saveScreenshot(window, QStringLiteral("message_window_plain_pictures"));

    Settings::Mail.ShowImagesInline = false;
    // Changing the setting does not touch a window that is already open; the message has to be
    // read again to follow it.
    window->LoadMessage();
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        TMessageForm *now = FindMessageWindow(plain);
        // A body that is still being rebuilt has no att: address either. The timer and the view
        // are therefore checked first, so the absence counts only once the text is on show.
        return now && !now->ShowBodyTimer.isActive() &&
               now->Body->Shown() == TMessageBodyView::TShown::Text &&
               !now->Body->TextView()->toHtml().contains(QLatin1String("att:"));
    })) << "without the setting the pictures stay in the strip";
}

} // namespace messagewindowtest
