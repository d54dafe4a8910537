/*
 * Drives a real TMessageBodyView the way a reader would, with simulated keys, clicks and wheel
 * turns or by triggering menu actions found by object name. The fixture builds a new message list
 * and view for each test; a test turns raw mail source into a stored message, shows it, acts, and
 * reads the outcome from the view, the clipboard or the global settings. Plain text is there as
 * soon as ShowMessage returns, whereas HTML pages load asynchronously and go through showAndWait.
 * Settings, offline mode and the main window's hooks outlive a test, so the fixture saves or
 * resets them.
 */
#include "modules/mail/message_body_view.h"

#include "tests/app/utils/web_peers.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/modules/mail/display/display_pictures.h"
#include "tests/modules/mail/mail_view_fixture.h"

#include "app/start/settings.h"
#include "items/core/attachments.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/pgp/pgp_generate.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_reader.h"
#include "mail/pgp/pgp_store.h"
#include "modules/mail/core/message_images.h"
#include "ui/richtext/html/html_helpers.h"
#include "ui/common/main_window_services.h"
#include "app/widgets/cursors.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlockFormat>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextImageFormat>
#include <QWheelEvent>

#include <memory>

namespace {

constexpr int CommandsWaitMs = 60000; // the engine starts a renderer per view on a loaded machine

// Builds a complete mail source with CRLF line ends and the empty line that parts headers from
// body. Pass the bare content type and the bare message id: the charset parameter and the angle
// brackets are added here.
QByteArray commandsMail(const QByteArray &from, const QByteArray &contentType, const QByteArray &body,
                        const QByteArray &messageId)
{
    return "From: " + from + "\r\nTo: me@example.org\r\nSubject: Commands\r\nMessage-ID: <" + messageId +
           ">\r\nMIME-Version: 1.0\r\nContent-Type: " + contentType + "; charset=utf-8\r\n\r\n" + body +
           "\r\n";
}

// A small signing key, made once for the program: key generation is the slow part.
const TPGPKeyPair &signerKeyPair()
{
    // The lambda runs on the first call only, and later calls return the same pair. The passphrase
    // set here has to match what the AskPassword hook of the signature test answers, or signing
    // with the secret key fails.
    static const TPGPKeyPair pair = [] {
        TPGPKeyParams params;
        params.UserName = QStringLiteral("Sam Signer <sam@example.org>");
        params.Passphrase = QStringLiteral("signer pass");
        params.KeySizeIndex = 0;
        return GeneratePGPKeyPair(params);
    }();
    return pair;
}

// Finds the action by object name, not by its visible text, so the lookup does not depend on the
// language. A missing name is recorded as a failure and gives null. Commands that do not apply
// must therefore still be in the menu, only hidden, because the tests look them up to check
// isVisible().
QAction *commandNamed(QMenu *Menu, const char *Name)
{
    QAction *action = Menu->findChild<QAction *>(QLatin1String(Name));
    EXPECT_NE(action, nullptr) << Name;
    return action;
}

} // namespace

// Each test gets its own list, view and attachments on the database that the base class provides
// as fresh. Tests may change Settings::Mail, Settings::Contacts and the two main form values
// freely, since exactly these are saved and restored; any other global a test touches needs its
// own cleanup.
class BodyViewCommandsTest : public mailviewtest::MailViewDatabaseTest
{
protected:
    // The base class comes first because the list and the view are built on its database. The
    // settings are saved before they are overwritten, and overwritten before the view exists, so
    // the view starts from known values.
    void SetUp() override
    {
        MailViewDatabaseTest::SetUp();
        m_mail = Settings::Mail;
        m_contacts = Settings::Contacts;
        m_zoom = Settings::MainForm.MailZoomScale;
        m_fontSize = Settings::MainForm.FontSize;
        Settings::Mail.DontDownloadImages = true;
        Settings::Mail.ImagesCollected = true;
        // Zoom 100 and a base of 10 points are what the point sizes in the zoom tables are worked
        // out from: at 125 % the base becomes 12.5, which is expected as 12.
        Settings::MainForm.MailZoomScale = 100;
        Settings::MainForm.FontSize = 10;
        // Done at both ends of a test, as the contacts belong to the test's own database and the
        // next test starts with another one.
        InvalidateContactAddressIndex();
        messages = std::make_unique<TMessageList>(fresh.get());
        view = std::make_unique<TMessageBodyView>(fresh.get());
        // The tests rely on this size: pictures 900 or 1600 pixels wide do not fit into it and
        // start fitted, and the point (620, 400) still lies inside the view.
        view->resize(640, 420);
        view->show();
        // Mouse positions and picture widths depend on a finished layout, so the window has to be
        // on screen first. If this fails, the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        // The view goes before the list because it was shown messages that the list holds. It also
        // has to go before parts, which is destroyed only with the fixture object while the view
        // was given its address.
        view.reset();
        messages.reset();
        // Runs even when an ASSERT ended the test early. The main window's hook may then still
        // hold a lambda that refers to locals of that test, so it is cleared for the tests that
        // follow.
        MailServices::OfflineMode = false;
        MainWindowServices().CheckOnline = nullptr;
        Settings::Mail = m_mail;
        Settings::Contacts = m_contacts;
        Settings::MainForm.MailZoomScale = m_zoom;
        Settings::MainForm.FontSize = m_fontSize;
        InvalidateContactAddressIndex();
        MailViewDatabaseTest::TearDown();
    }
    // The list keeps the message, so the reference is good as long as messages exists, and several
    // messages can be shown one after another in a test. Only tests that need a stored account
    // pass its id.
    TMessage &message(const QByteArray &source, qint32 idAccount = 0)
    {
        TMessage *m = messages->AddNew();
        m->SetSourceText(source);
        m->SetidAccount(idAccount);
        return *m;
    }
    // For bodies that the browser shows. A plain text body does not need it, as the text view is
    // filled when ShowMessage returns.
    void showAndWait(TMessage &m, const TMessageBodyView::TShowOptions &options = {})
    {
        bool loaded = false;
        // Set before ShowMessage so that a page which loads quickly is not missed.
        view->OnPageLoaded = [&] { loaded = true; };
        view->ShowMessage(m, options);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return loaded; }, CommandsWaitMs)) << "the page did not load";
        // The callback refers to the local flag, so it must not outlive this function.
        view->OnPageLoaded = nullptr;
    }
    // A plain message with a picture attachment wider than the view.
    void showPlainWithPicture()
    {
        TAttachment *part = parts.AddNew();
        // The id gives the picture its name in the text document: attachment 11 is found there as
        // "att:11".
        part->SetidAttachment(11);
        part->SetFileName(QStringLiteral("panorama.png"));
        part->SetData(mailviewtest::pngOf(QColor(0x26, 0x8E, 0xCD), 900, 200));
        TMessageBodyView::TShowOptions options;
        options.Attachments = &parts;
        // The body offers one target of each kind: a web address, a mail address and, with
        // "write", a word that is neither. Tests find them by these words, so a changed text needs
        // changed searches.
        view->ShowMessage(message(commandsMail("sender@example.org", "text/plain",
                                               "See https://example.org/album or write to "
                                               "friend@example.org.\r\n",
                                               "plain@example.org")),
                          options);
        ASSERT_EQ(view->Shown(), TMessageBodyView::TShown::Text);
    }
    QTextBrowser *text() const { return view->TextView(); }
    // The position of the text view's picture named Name, -1 when it has none.
    int picturePosition(const QString &Name) const
    {
        // A picture in a text document is a character with an image format, so the search goes
        // through the fragments of every block and compares the format's name. The position
        // returned is that of the picture character itself.
        QTextDocument *doc = text()->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat() &&
                    it.fragment().charFormat().toImageFormat().name() == Name)
                    return it.fragment().position();
        return -1;
    }
    int pictureWidth(const QString &Name) const
    {
        QTextCursor c(text()->document());
        // A cursor's charFormat() describes the character before it, so the cursor goes one past
        // the picture. The picture has to exist; tests that are unsure check picturePosition
        // first.
        c.setPosition(picturePosition(Name) + 1);
        return qRound(c.charFormat().toImageFormat().width());
    }
    // A viewport point inside the picture, scrolled into sight.
    QPoint pointOnPicture(const QString &Name) const
    {
        // The layout gives the block's rectangle in document coordinates, while mouse events want
        // viewport coordinates. The view is therefore scrolled to the block and the scroll value
        // subtracted.
        QTextCursor c(text()->document());
        c.setPosition(picturePosition(Name));
        const QRectF block = text()->document()->documentLayout()->blockBoundingRect(c.block());
        text()->verticalScrollBar()->setValue(int(block.top()));
        // The scroll value is read back instead of using block.top(), because the scroll bar stops
        // at its maximum. With a block at 60 and a maximum of 25, a centre at 160 lies at 135 in
        // the viewport.
        return QPoint(int(block.left()) + 30, int(block.center().y()) - text()->verticalScrollBar()->value());
    }
    QPoint pointOnText(const QString &Word) const
    {
        // Takes the first occurrence, so Word has to be in the document and unique enough to name
        // the wanted place.
        const QTextCursor found = text()->document()->find(Word);
        QTextCursor c(text()->document());
        // Two characters in, the point is clear of the word's edge: for "friend@" it lies between
        // "fr" and "iend@", well within the link.
        c.setPosition(found.selectionStart() + 2);
        // cursorRect() answers in viewport coordinates for the current scroll position, so the
        // view is scrolled first. This also undoes the scrolling of an earlier pointOnPicture,
        // whose point then no longer fits.
        text()->verticalScrollBar()->setValue(0);
        return text()->cursorRect(c).center();
    }

    std::unique_ptr<TMessageList> messages;
    std::unique_ptr<TMessageBodyView> view;
    // Handed to the view by address through TShowOptions, so it must stay alive and in place while
    // a message is shown; a local list in a helper would be gone too early.
    TAttachmentList parts{nullptr, 0};

private:
    Settings::TMailSection m_mail;
    Settings::TContactsSection m_contacts;
    int m_zoom = 100;
    int m_fontSize = 10;
};

// The steps build on each other, each starting from the zoom the last one left: 100 x 1.25 = 125,
// x 1.25 = 156.25 kept as 156, then back to 125. The base of 10 points gives 12.5, expected as 12,
// and 15.6, expected as 16. Adding or moving a row changes the numbers of the rows after it.
TEST_F(BodyViewCommandsTest, ZoomKeysAndTheCtrlWheelScaleTheTextView)
{
    showPlainWithPicture();
    // The zoom keys are sent to the text view itself, so it gets the focus as it would have from a
    // reader.
    text()->setFocus();
    const struct
    {
        const char *Name;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int WheelY; // a Ctrl+wheel turn instead of a key when not 0
        int Zoom;
        int PointSize; // the base of 10 points scaled, halves to even
    } steps[] = {
        {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, 0, 125, 12},
        {"Ctrl+= again", Qt::Key_Equal, Qt::ControlModifier, 0, 156, 16},
        {"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier, 0, 125, 12},
        {"Ctrl+Shift+0", Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier, 0, 100, 10},
        {"= alone", Qt::Key_Equal, Qt::NoModifier, 0, 100, 10},
        {"Ctrl+wheel away", 0, Qt::ControlModifier, 120, 125, 12},
        {"Ctrl+wheel towards", 0, Qt::ControlModifier, -120, 100, 10},
        {"wheel without Ctrl", 0, Qt::NoModifier, 120, 100, 10},
    };
    for (const auto &s : steps) {
        if (s.WheelY) {
            const QPointF at(50, 50);
            // The turn is given as an angle, where 120 is one notch of a common wheel; the pixel
            // distance stays empty. The sign gives the direction, positive being away from the
            // user.
            QWheelEvent wheel(at, text()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, s.WheelY),
                              Qt::NoButton, s.Modifiers, Qt::NoScrollPhase, false);
            // A scroll area receives wheel events through its viewport. sendEvent delivers at
            // once, so the zoom can be checked without waiting.
            QApplication::sendEvent(text()->viewport(), &wheel);
        } else {
            QTest::keyClick(text(), Qt::Key(s.Key), s.Modifiers);
        }
        EXPECT_EQ(Settings::MainForm.MailZoomScale, s.Zoom) << s.Name;
        EXPECT_EQ(text()->document()->defaultFont().pointSize(), s.PointSize) << s.Name;
    }
}

TEST_F(BodyViewCommandsTest, AClickOnATextViewPictureSwitchesNaturalAndFittedSize)
{
    showPlainWithPicture();
    const QString name = QStringLiteral("att:11");
    // pictureWidth needs an existing picture, so this check has to come before it.
    ASSERT_GE(picturePosition(name), 0);
    const int fitted = pictureWidth(name);
    ASSERT_GT(fitted, 0);
    ASSERT_LT(fitted, 900) << "a picture wider than the view starts fitted";

    QTest::mouseClick(text()->viewport(), Qt::LeftButton, {}, pointOnPicture(name));
    EXPECT_EQ(pictureWidth(name), 900);
    // A press and release on the picture must count as a command, not as the start of a text
    // selection.
    EXPECT_FALSE(text()->textCursor().hasSelection());
    // The point is worked out anew because the picture has grown from its fitted size to 900
    // pixels and its block has moved and changed with it.
    QTest::mouseClick(text()->viewport(), Qt::LeftButton, {}, pointOnPicture(name));
    // Measured after the click, since a scroll bar that comes or goes changes the viewport's
    // width. That is also why the first fitted width is only checked to lie between 0 and 900.
    const int room = text()->viewport()->width() - 2 * int(text()->document()->documentMargin()) - 5;
    EXPECT_EQ(pictureWidth(name), room) << "fitted to the view less its margins";
    // A click on the text leaves the picture as it is.
    QTest::mouseClick(text()->viewport(), Qt::LeftButton, {}, pointOnText(QStringLiteral("write")));
    EXPECT_EQ(pictureWidth(name), room);
}

// Each kind of target shows its own commands and hides those of the others. The commands are then
// triggered, with the clipboard and the two callbacks as witnesses.
TEST_F(BodyViewCommandsTest, TheTextViewsContextMenuActsOnWhatLiesUnderTheClick)
{
    showPlainWithPicture();
    QStringList composed, added;
    view->OnCompose = [&](const QString &a) { composed << a; };
    view->OnAddAddress = [&](const QString &a) { added << a; };
    // Every command whose visibility depends on the target. Each case goes through the whole list,
    // so a command that shows where it should not fails as well as one that is missing.
    const char *all[] = {"CopyLink2MI", "CopyEmailMI", "AddAdrMI",    "ComposeMailMI",
                         "CopyImageMI", "SavePictMI",  "ShowImageMI", "ShowAllImagesMI"};
    // The points are worked out while this table is built, and each call scrolls the view. Before
    // a point is used, the loop has to bring back the scroll position it was taken at.
    const struct
    {
        const char *Name;
        QPoint At;
        QStringList Visible;
    } cases[] = {
        {"the picture",
         pointOnPicture(QStringLiteral("att:11")),
         {QStringLiteral("CopyImageMI"), QStringLiteral("SavePictMI")}},
        {"the mail address",
         pointOnText(QStringLiteral("friend@")),
         {QStringLiteral("CopyEmailMI"), QStringLiteral("AddAdrMI"), QStringLiteral("ComposeMailMI")}},
        {"the web address",
         pointOnText(QStringLiteral("example.org/album")),
         {QStringLiteral("CopyLink2MI")}},
        {"plain text", pointOnText(QStringLiteral("write")), {}},
    };
    for (const auto &c : cases) {
        // The points were taken with the view scrolled as pointOnText and pointOnPicture left it.
        if (QLatin1String(c.Name) == QLatin1String("the picture"))
            pointOnPicture(QStringLiteral("att:11"));
        else
            text()->verticalScrollBar()->setValue(0);
        // The menu is built for the target but never opened: triggering its actions is enough, and
        // the test owns and deletes it.
        std::unique_ptr<QMenu> menu(view->CreateContextMenu(view->TextTargetAt(c.At)));
        for (const char *name : all)
            EXPECT_EQ(commandNamed(menu.get(), name)->isVisible(), c.Visible.contains(QLatin1String(name)))
                << c.Name << ": " << name;
        EXPECT_FALSE(commandNamed(menu.get(), "CopyTextMI")->isEnabled()) << c.Name << ": nothing selected";
        if (c.Visible.contains(QLatin1String("CopyImageMI"))) {
            commandNamed(menu.get(), "CopyImageMI")->trigger();
            // The copy has the attachment's own 900 by 200 pixels, though the view shows the
            // picture fitted.
            EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(900, 200));
        }
        if (c.Visible.contains(QLatin1String("CopyEmailMI"))) {
            commandNamed(menu.get(), "CopyEmailMI")->trigger();
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("friend@example.org"));
            commandNamed(menu.get(), "ComposeMailMI")->trigger();
            commandNamed(menu.get(), "AddAdrMI")->trigger();
        }
        if (c.Visible.contains(QLatin1String("CopyLink2MI"))) {
            commandNamed(menu.get(), "CopyLink2MI")->trigger();
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://example.org/album"));
        }
    }
    // Only the mail address case triggers these commands, so exactly one entry each also proves
    // that nothing else called the callbacks.
    EXPECT_EQ(composed, QStringList{QStringLiteral("friend@example.org")});
    EXPECT_EQ(added, QStringList{QStringLiteral("friend@example.org")});

    // Select all, then Copy is offered and copies the whole text.
    text()->verticalScrollBar()->setValue(0);
    // Any target will do here, as selecting and zooming do not depend on what lies under the
    // pointer.
    std::unique_ptr<QMenu> menu(view->CreateContextMenu(view->TextTargetAt(QPoint(5, 5))));
    commandNamed(menu.get(), "SelectAllTextMI")->trigger();
    // Whether Copy is enabled is settled when a menu is created, so the selection made through the
    // first menu shows only in a new one.
    menu.reset(view->CreateContextMenu(view->TextTargetAt(QPoint(5, 5))));
    ASSERT_TRUE(commandNamed(menu.get(), "CopyTextMI")->isEnabled());
    commandNamed(menu.get(), "CopyTextMI")->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QLatin1String("write to friend@example.org")));
    // The zoom entries zoom.
    commandNamed(menu.get(), "ZoomInMI")->trigger();
    EXPECT_EQ(Settings::MainForm.MailZoomScale, 125);
    commandNamed(menu.get(), "ZoomResetMI")->trigger();
    EXPECT_EQ(Settings::MainForm.MailZoomScale, 100);
}

// Allowing one sender works by making the sender a known contact, which needs the collecting of
// addresses to be on; if it is off, the user is asked first. Allowing everyone just turns
// DontDownloadImages off, without a question or a new contact.
TEST_F(BodyViewCommandsTest, TheBarsMenuAllowsPicturesOfTheSenderOrOfEveryone)
{
    TMailAccount &account = storedAccount(QStringLiteral("Work"));
    const struct
    {
        const char *Name;
        const char *Command;
        bool Collecting;
        bool Agree; // the answer to the question whether to switch collecting on
        bool Asked;
        bool SenderKnown;
        bool Collected; // "CollectEmails" afterwards
        bool ImagesCollected;
        bool DontDownload;
    } cases[] = {
        {"this sender, collecting on", "ShowImThisMI", true, true, false, true, true, true, true},
        {"this sender, collecting off, cancelled", "ShowImThisMI", false, false, true, false, false, false,
         true},
        {"this sender, collecting off, agreed", "ShowImThisMI", false, true, true, true, true, true, true},
        {"always", "ShowImAlwaysMI", true, true, false, false, true, false, false},
    };
    // Gives each case its own sender and message id, so that a contact or an allowance left by an
    // earlier case cannot make a later one pass.
    int n = 0;
    for (const auto &c : cases) {
        Settings::Contacts.CollectEmails = c.Collecting;
        // With collecting on it starts as false: the first case must set it to true, while
        // "always" must leave it false. With collecting off it starts as true and has to stay so,
        // whether the user agrees or cancels.
        Settings::Mail.ImagesCollected = !c.Collecting; // to see it set or kept
        Settings::Mail.DontDownloadImages = true;
        int asked = 0;
        // Stands in for the question to the user and counts how often it is put. It is set anew
        // for each case because it refers to that case's locals.
        view->ConfirmCollecting = [&] {
            ++asked;
            return c.Agree;
        };
        const QByteArray sender = "sender" + QByteArray::number(++n) + "@example.org";
        const QByteArray id = "bar" + QByteArray::number(n) + "@example.org";
        TMessage &m = message(commandsMail(sender, "text/plain", "Hello", id), account.idAccount());
        view->ShowMessage(m, {});
        commandNamed(view->ImagesMenu(), c.Command)->trigger();
        EXPECT_EQ(asked, c.Asked ? 1 : 0) << c.Name;
        EXPECT_EQ(Settings::Contacts.CollectEmails, c.Collected) << c.Name;
        EXPECT_EQ(Settings::Mail.DontDownloadImages, c.DontDownload) << c.Name;
        EXPECT_EQ(AddressKnownAsContact(fresh.get(), QString::fromLatin1(sender)), c.SenderKnown) << c.Name;
        // The id is accepted with or without its angle brackets. The message is allowed in each
        // case but the cancelled one, where the question was put and the answer was no.
        EXPECT_EQ(ImagesAllowedForMessage(QString::fromLatin1("<" + id + ">")) ||
                      ImagesAllowedForMessage(QString::fromLatin1(id)),
                  c.Asked ? c.Agree : true)
            << c.Name << ": the message's pictures show";
        // Agree is also true where nothing is asked, so the other branch is the cancelled case
        // alone. The next message is open for two different reasons: the sender is now a contact,
        // or, after "always", pictures are no longer held back for anyone.
        if (c.Agree) {
            EXPECT_EQ(Settings::Mail.ImagesCollected, c.ImagesCollected) << c.Name;
            // Another message of the sender now loads its pictures too.
            EXPECT_FALSE(ImagesBlockedFor(fresh.get(), QStringLiteral("<next%1@example.org>").arg(n),
                                          QString::fromLatin1(sender)))
                << c.Name;
        } else {
            EXPECT_EQ(Settings::Mail.ImagesCollected, !c.Collecting) << c.Name << ": unchanged";
        }
    }
}

// The view's own CheckOnline hook and the main window's can both put the question. Without either,
// an offline view cannot go online and keeps its menu closed.
TEST_F(BodyViewCommandsTest, OfflineTheBarAsksToGoOnlineBeforeItOffersItsMenu)
{
    // Who answers: the view's own question, or (as in the program) the main window's.
    enum TAsker { ViewAsks, MainWindowAsks, NobodyAsks };
    const struct
    {
        const char *Name;
        TAsker Asker;
        bool Offline;
        // In the last row this is true and still has no effect, since no hook is set that could
        // give the answer.
        bool GoesOnline; // the user's answer to going online
        bool Asked;
        bool MenuShown;
    } cases[] = {
        {"online", ViewAsks, false, false, false, true},
        {"offline, stays offline", ViewAsks, true, false, true, false},
        {"offline, goes online", ViewAsks, true, true, true, true},
        {"main window: online", MainWindowAsks, false, false, false, true},
        {"main window: offline, stays offline", MainWindowAsks, true, false, true, false},
        {"main window: offline, goes online", MainWindowAsks, true, true, true, true},
        {"no main window: offline", NobodyAsks, true, true, false, false},
    };
    for (const auto &c : cases) {
        MailServices::OfflineMode = c.Offline;
        int asked = 0;
        QWidget *askedOver = nullptr;
        // Behaves like a real consent: agreeing switches offline mode off before true is returned,
        // so the view finds the program online when it goes on.
        const auto answer = [&] {
            ++asked;
            if (c.GoesOnline)
                MailServices::OfflineMode = false;
            return c.GoesOnline;
        };
        // Both hooks are cleared for each case, so only the one chosen by Asker can answer. A hook
        // left from the previous case would also refer to locals that are gone.
        view->CheckOnline = nullptr;
        MainWindowServices().CheckOnline = nullptr;
        if (c.Asker == ViewAsks)
            view->CheckOnline = answer;
        else if (c.Asker == MainWindowAsks)
            MainWindowServices().CheckOnline = [&](QWidget *parent) {
                askedOver = parent;
                return answer();
            };
        view->ImagesBarClicked();
        EXPECT_EQ(asked, c.Asked ? 1 : 0) << c.Name;
        if (c.Asker == MainWindowAsks && c.Asked) {
            EXPECT_EQ(askedOver, view->window()) << c.Name << ": the question belongs to the view's window";
        }
        // The menu may come up only after the click has been handled, so a shown menu is waited
        // for.
        if (c.MenuShown)
            EXPECT_TRUE(qrvltest::waitUntil([&] { return view->ImagesMenu()->isVisible(); })) << c.Name;
        else
            EXPECT_FALSE(view->ImagesMenu()->isVisible()) << c.Name;
        // The menu belongs to the view and is used again by the next case, which must find it
        // closed to tell whether its own click opened it.
        view->ImagesMenu()->close();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !view->ImagesMenu()->isVisible(); }));
    }
    MainWindowServices().CheckOnline = nullptr;
    MailServices::OfflineMode = false;
}

// Shows one blocked picture of a page from the context menu. The log of the local web server
// proves which pictures were really fetched, which the look of the page could not.
TEST_F(BodyViewCommandsTest, OnePictureShowsFromTheMenuWhileTheBarStaysForTheOthers)
{
    WebPeers peers;
    ASSERT_TRUE(peers.started());
    peers.putFile(QStringLiteral("a.png"), mailviewtest::pngOf(Qt::darkGreen, 120, 60));
    peers.putFile(QStringLiteral("b.png"), mailviewtest::pngOf(Qt::darkRed, 120, 60));
    const QString a = peers.url(QStringLiteral("/a.png")), b = peers.url(QStringLiteral("/b.png"));
    const QByteArray html =
        QStringLiteral("<p>Two pictures</p><img src=\"%1\"> <img src=\"%2\">").arg(a, b).toUtf8();
    // Pictures from the web are held back by the fixture's DontDownloadImages, so the page loads
    // with both of them blocked.
    showAndWait(message(commandsMail("shop@example.org", "text/html", html, "two@example.org")));
    ASSERT_TRUE(view->BlockedImagesBar()->isVisible());
    // Reads the server's log afresh on each call, so it can be polled while requests are still
    // coming in.
    const auto requested = [&] {
        QStringList paths;
        for (const QJsonValue &entry : peers.log())
            paths << entry.toObject().value(QStringLiteral("path")).toString();
        return paths;
    };

    TWebBrowser::TContextTarget target;
    // A blocked picture carries its real address behind the prefix "about:disabled_". The target
    // is put together by hand, which spares the test a right click on an exact spot of the page.
    target.ImageSource = QStringLiteral("about:disabled_") + a;
    target.GlobalPoint = view->mapToGlobal(QPoint(60, 60));
    std::unique_ptr<QMenu> menu(view->CreateContextMenu(target));
    EXPECT_TRUE(commandNamed(menu.get(), "ShowImageMI")->isVisible());
    EXPECT_TRUE(commandNamed(menu.get(), "ShowAllImagesMI")->isVisible());
    EXPECT_FALSE(commandNamed(menu.get(), "CopyImageMI")->isVisible())
        << "a blocked address is no picture yet";
    // popup() returns at once, whereas exec() would hold the test until the menu is closed.
    menu->popup(target.GlobalPoint);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    qrvltest::saveScreenshot(menu.get(), QStringLiteral("mail_preview_context_menu_blocked_picture"));
    commandNamed(menu.get(), "ShowImageMI")->trigger();
    menu->close();
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return requested().contains(QStringLiteral("/a.png")); }, CommandsWaitMs));
    // That /b.png was not requested means something only once the browser has settled. Without
    // this wait, the check could run before a wrong request had reached the server.
    bool idle = false;
    view->Browser()->WhenIdle([&] { idle = true; });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return idle; }, CommandsWaitMs));
    EXPECT_FALSE(requested().contains(QStringLiteral("/b.png")));
    // One shown picture must not count as the whole message being allowed: /b.png is still held
    // back, so the bar has to remain.
    EXPECT_TRUE(view->HasBlockedImages());
    EXPECT_TRUE(view->BlockedImagesBar()->isVisible()) << "the other picture stays blocked";
}

// The page counterpart of the text view's click test. The page reports each switch through
// OnPictureToggled, because its layout cannot be read directly as a text document can.
TEST_F(BodyViewCommandsTest, AClickOnAPagePictureSwitchesNaturalAndFittedSize)
{
    TAttachment *part = parts.AddNew();
    part->SetidAttachment(21);
    part->SetFileName(QStringLiteral("wide.png"));
    // Has to match the address in the page's img tag, as this is how the page finds the attached
    // picture.
    part->SetCID(QStringLiteral("cid:wide@x"));
    part->SetData(mailviewtest::pngOf(Qt::darkBlue, 1600, 300));
    TMessageBodyView::TShowOptions options;
    options.Attachments = &parts;
    options.ShowImagesInline = false;
    showAndWait(
        message(commandsMail("sender@example.org", "text/html",
                             "<img src=\"cid:wide@x\" style=\"max-width:100%;height:auto\"><p>below</p>",
                             "wide@example.org")),
        options);
    QStringList states;
    view->OnPictureToggled = [&](const QString &State) { states << State; };
    QWidget *page = view->Browser()->DocumentWidget();
    ASSERT_NE(page, nullptr);
    // The point hits the picture in both states: fitted into at most 640 pixels, the picture of
    // 1600 by 300 is up to 120 high, and at its own size it is 300 high.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(40, 40));
    // The click is handled in the page and reported later, so each switch is waited for before the
    // next click; otherwise two clicks could run into one another.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return states.size() == 1; }, CommandsWaitMs));
    EXPECT_EQ(states[0], QStringLiteral("natural"));
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return states.size() == 2; }, CommandsWaitMs));
    EXPECT_EQ(states[1], QStringLiteral("fitted"));
    // A click beside the picture switches nothing.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(620, 400));
    // Nothing is expected to happen, so there is no event to wait for. An idle browser shows that
    // the click has been dealt with.
    bool idle = false;
    view->Browser()->WhenIdle([&] { idle = true; });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return idle; }, CommandsWaitMs));
    EXPECT_EQ(states.size(), 2);
}

// Runs the same zoom steps on the text view and on the browser. The setting is shared, while each
// view applies it in its own way: as letter size and line height, or as a scale factor.
TEST_F(BodyViewCommandsTest, TheZoomReachesWhicheverViewShowsTheBody)
{
    showPlainWithPicture();
    // One step is a factor of 1.25 and ends at 1000: 10 gives 12.5, expected as 12, and 900 would
    // give 1125 but stops at 1000. Letters are the 10 points scaled, so 12 % still leaves 1 point.
    // Lines are 1.1 times the letters, rounded: 12 gives 13.2, expected as 13.
    const struct
    {
        const char *Name;
        int From;
        void (TMessageBodyView::*Step)();
        int Zoom;
        int Letters; // the text view's points at a base of 10
        int Lines;   // its least line height in points
    } steps[] = {
        {"out from 12", 12, &TMessageBodyView::ZoomOut, 10, 1, 1},
        {"in from 10", 10, &TMessageBodyView::ZoomIn, 12, 1, 1},
        {"in from 900", 900, &TMessageBodyView::ZoomIn, 1000, 100, 110},
        {"in from 100", 100, &TMessageBodyView::ZoomIn, 125, 12, 13},
        {"reset", 300, &TMessageBodyView::ZoomReset, 100, 10, 11},
    };
    // Gives -1 when the block has no minimum height, which matches none of the expected values, so
    // a wrong line height type fails too. It reads the last block; the first is checked separately
    // in the loop.
    const auto leastLineHeight = [&] {
        QTextBlock last = text()->document()->lastBlock();
        const QTextBlockFormat f = last.blockFormat();
        return f.lineHeightType() == QTextBlockFormat::MinimumHeight ? f.lineHeight() : -1.0;
    };
    for (const auto &s : steps) {
        // Written directly to the setting, so the rows do not depend on each other. The step has
        // to read the setting rather than a zoom remembered by the view.
        Settings::MainForm.MailZoomScale = s.From;
        (view.get()->*s.Step)();
        EXPECT_EQ(Settings::MainForm.MailZoomScale, s.Zoom) << s.Name;
        EXPECT_EQ(text()->document()->defaultFont().pointSize(), s.Letters) << s.Name;
        // The block format holds pixels while the table holds points, 72 to the inch: 13 points at
        // 96 dpi are 17.33 pixels.
        EXPECT_DOUBLE_EQ(leastLineHeight(), s.Lines * text()->logicalDpiY() / 72.0) << s.Name;
        EXPECT_EQ(text()->document()->firstBlock().blockFormat().lineHeightType(),
                  int(QTextBlockFormat::MinimumHeight))
            << s.Name << ": every paragraph";
    }

    // The page: the browser's factor follows, and a reset puts it back to 1.
    showAndWait(
        message(commandsMail("sender@example.org", "text/html", "<p>Zoomed page</p>", "page@example.org")));
    // The setting itself goes beyond what the browser can show: at 10 the browser stays at 25, and
    // at 1000 it stays at 500.
    for (const auto &s : steps) {
        Settings::MainForm.MailZoomScale = s.From;
        (view.get()->*s.Step)();
        // The engine takes 25 to 500 %.
        EXPECT_EQ(view->Browser()->GetCurrentScale(), qBound(25, s.Zoom, 500)) << s.Name;
    }
    // Holds because the reset is the last row of the table; a row added after it would change the
    // scale expected here.
    EXPECT_EQ(view->Browser()->GetCurrentScale(), 100) << "reset: factor 1";
    // A message shown later takes the zoom of the moment.
    Settings::MainForm.MailZoomScale = 150;
    // The setting was changed without a zoom command, so it is ShowMessage that has to hand it to
    // the browser.
    showAndWait(message(commandsMail("sender@example.org", "text/html", "<p>Next</p>", "next@example.org")));
    EXPECT_EQ(view->Browser()->GetCurrentScale(), 150);
}

// Two equal pictures start fitted and one is clicked to its own size. Resizing the view must then
// change only the other, so the chosen state has to be kept per picture.
TEST_F(BodyViewCommandsTest, FittedPicturesFollowTheViewsWidthAndNaturalOnesStay)
{
    for (const int id : {31, 32}) {
        TAttachment *part = parts.AddNew();
        part->SetidAttachment(id);
        part->SetFileName(QStringLiteral("wide%1.png").arg(id));
        part->SetData(mailviewtest::pngOf(QColor(0x26, 0x8E, 0xCD), 900, 300));
    }
    TMessageBodyView::TShowOptions options;
    options.Attachments = &parts;
    view->ShowMessage(message(commandsMail("sender@example.org", "text/plain", "Two wide pictures", "two@x")),
                      options);
    const QString natural = QStringLiteral("att:31"), fitted = QStringLiteral("att:32");
    // Worked out on each call, because both a resize and a scroll bar change the viewport's width.
    const auto room = [&] {
        return text()->viewport()->width() - 2 * int(text()->document()->documentMargin()) - 5;
    };
    // Laid out once more when the scroll bar came: the picture follows.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pictureWidth(fitted) == room(); }));
    QTest::mouseClick(text()->viewport(), Qt::LeftButton, {}, pointOnPicture(natural));
    ASSERT_EQ(pictureWidth(natural), 900);

    const struct
    {
        // The first two widths leave less room than the picture's 900 pixels. At 1100 there is
        // more than enough, and the fitted picture must stop at 900 instead of being enlarged.
        int ViewWidth;
        bool FitsWhole; // the room is wider than the picture
    } widths[] = {{420, false}, {560, false}, {1100, true}};
    for (const auto &w : widths) {
        view->resize(w.ViewWidth, 420);
        const int expected = w.FitsWhole ? 900 : room();
        // The pictures are laid out again some time after the resize, so the new width is waited
        // for.
        EXPECT_TRUE(qrvltest::waitUntil([&] { return pictureWidth(fitted) == expected; }))
            << w.ViewWidth << ": " << pictureWidth(fitted) << " for " << expected;
        // The height keeps the proportions.
        QTextCursor c(text()->document());
        c.setPosition(picturePosition(fitted) + 1);
        // The picture is 900 by 300, so the height is a third of the width: 300 when it fits
        // whole.
        EXPECT_EQ(qRound(c.charFormat().toImageFormat().height()), qRound(expected / 3.0)) << w.ViewWidth;
        EXPECT_EQ(pictureWidth(natural), 900) << w.ViewWidth << ": a picture at its own size stays";
    }
}

// Saves pictures from a local web server under good and bad conditions. The chosen file must end
// up either with the complete picture or exactly as it was before, and a failure brings one
// message that names the file.
TEST_F(BodyViewCommandsTest, ASavedWebPictureIsWholeOrNotThereAndAFailureIsSaid)
{
    WebPeers peers;
    ASSERT_TRUE(peers.started());
    // Kept to compare the saved file byte for byte, so a picture that was decoded and written anew
    // would not pass.
    const QByteArray png = mailviewtest::pngOf(Qt::darkGreen, 40, 20);
    peers.putFile(QStringLiteral("saved.png"), png);
    showAndWait(message(commandsMail("sender@example.org", "text/html", "<p>Pictures</p>", "save@x")));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *Name;
        const char *Path;
        bool Offline;
        const char *Before; // what the chosen file held before; null: no such file
        bool Saved;
    } cases[] = {
        {"whole picture", "/saved.png", false, nullptr, true},
        {"whole picture over an old file", "/saved.png", false, "old", true},
        {"not found", "/status/404", false, nullptr, false},
        {"not found, old file kept", "/status/404", false, "old", false},
        {"stalls after its first bytes", "/slow", false, nullptr, false},
        {"offline", "/saved.png", true, "old", false},
    };
    int n = 0;
    for (const auto &c : cases) {
        // Each case has its own file, so what one case leaves behind cannot pass for the result of
        // another.
        const QString file = dir.filePath(QStringLiteral("picture%1.png").arg(++n));
        // The file object closes at the end of this block, so the old content is on disk before
        // the command runs.
        if (c.Before) {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(c.Before);
        }
        MailServices::OfflineMode = c.Offline;
        QStringList suggested, said;
        // Replaces the file dialog, which would otherwise wait for a user. The suggested name is
        // recorded and the prepared path returned as the user's choice.
        view->AskSaveFileName = [&](const QString &Suggested) {
            suggested << Suggested;
            return file;
        };
        view->ShowInfoBox = [&](const QString &Text) { said << Text; };
        TWebBrowser::TContextTarget target;
        // The query is there to be left out of the suggested name: "/saved.png?size=2" has to
        // suggest "saved.png", and "/status/404" suggests "404".
        target.ImageSource = peers.url(QString::fromLatin1(c.Path)) + QStringLiteral("?size=2");
        std::unique_ptr<QMenu> menu(view->CreateContextMenu(target));
        ASSERT_TRUE(commandNamed(menu.get(), "SavePictMI")->isVisible()) << c.Name;
        // The results are checked right after this call without waiting, so the command must have
        // finished or given up by the time it returns.
        commandNamed(menu.get(), "SavePictMI")->trigger();
        // The offline state matters only for the command itself and is ended before a check can
        // leave the test.
        MailServices::OfflineMode = false;
        EXPECT_EQ(suggested, QStringList{QString::fromLatin1(c.Path).section(u'/', -1)}) << c.Name;
        QFile saved(file);
        if (c.Saved) {
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << c.Name;
            EXPECT_EQ(saved.readAll(), png) << c.Name;
            EXPECT_TRUE(said.isEmpty()) << c.Name;
        } else {
            if (c.Before) {
                ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << c.Name;
                EXPECT_EQ(saved.readAll(), QByteArray(c.Before))
                    << c.Name << ": the old file stays as it was";
            } else {
                EXPECT_FALSE(saved.exists()) << c.Name << ": no empty or partial file";
            }
            ASSERT_EQ(said.size(), 1) << c.Name;
            EXPECT_TRUE(said[0].contains(QDir::toNativeSeparators(file))) << c.Name;
        }
    }
    // The files left are the two saved pictures and the two old ones that were kept; the two
    // failures without an old file leave none. The filter looks for "picture" anywhere in the
    // name, so a temporary file named after its target would raise the count.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("picture")).size() == 4)
        << "no temporary files left: " << QDir(dir.path()).entryList(QDir::Files).join(u' ').toStdString();
}

// First feeds made-up check results to the bar to see its wording and colours, then shows a really
// signed message to see that the view does the checking itself.
TEST_F(BodyViewCommandsTest, TheSignatureBarSaysWhoSignedAndWhetherItHolds)
{
    const TPGPKeyPair &pair = signerKeyPair();
    ASSERT_FALSE(pair.IsEmpty());
    // Holds only the public key, which is enough to name a signer. The unknown signer's id is not
    // in this ring.
    TPGPKeyring ring;
    ring.Load(pair.PublicData);
    const QString keyId = ring.Key(0).KeyID;
    const QString signer = PGPKeyDisplayName(&ring.Key(0));
    // Taken as local time. The bar is searched for the year alone, so the test does not depend on
    // how the date is written.
    const qint64 signedAt = QDateTime(QDate(2026, 12, 1), QTime(9, 30)).toSecsSinceEpoch();
    const struct
    {
        const char *Name;
        QString KeyID;
        TPGPSignatureStatus Status;
        // Empty for the valid signature, whose text is only searched for signer, key id and year.
        // The other texts are compared as a whole.
        QString Text;
        QColor Colour;
        const char *Shot;
    } cases[] = {
        {"valid", keyId, pssValid, QString(), QColor(0xCC, 0xFF, 0xCC), "mail_signature_bar_valid"},
        {"not valid", keyId, pssInvalid, LangText(6075).replace(QLatin1String("%s"), signer),
         QColor(0xCC, 0xCC, 0xFF), "mail_signature_bar_not_valid"},
        {"signer unknown", QStringLiteral("0123456789ABCDEF"), pssValid, LangText(6076),
         QColor(0xCC, 0xCC, 0xFF), "mail_signature_bar_unknown_signer"},
    };
    for (const auto &c : cases) {
        view->ShowMessage(message(commandsMail("sam@example.org", "text/plain", "Signed words", "signed@x")),
                          {});
        // From the second case on, this also shows that a new message takes away the bar of the
        // one before.
        ASSERT_FALSE(view->SignatureBar()->isVisible()) << c.Name;
        view->ShowSignatureResult(ring, {});
        EXPECT_FALSE(view->SignatureBar()->isVisible()) << c.Name << ": no signatures, no bar";
        TPGPSignatureCheck check;
        // The id is looked up in the ring given along with the check. A valid status alone is not
        // enough: with an id the ring does not know, the bar takes the same colour as for a
        // signature that is not valid.
        check.SignerKeyID = c.KeyID;
        check.Created = signedAt;
        check.Status = c.Status;
        view->ShowSignatureResult(ring, {check});
        QLabel *bar = view->SignatureBar();
        ASSERT_TRUE(bar->isVisible()) << c.Name;
        EXPECT_EQ(bar->y(), 0) << c.Name << ": over everything else";
        if (c.Text.isEmpty()) {
            EXPECT_TRUE(bar->text().contains(signer)) << c.Name << bar->text().toStdString();
            EXPECT_TRUE(bar->text().contains(keyId)) << c.Name;
            EXPECT_TRUE(bar->text().contains(QStringLiteral("2026"))) << c.Name << ": the signing date";
        } else {
            EXPECT_EQ(bar->text(), c.Text) << c.Name;
        }
        // The pixel close to the corner lies in the bar's background, away from the letters, so it
        // shows the plain colour.
        EXPECT_EQ(bar->grab().toImage().pixelColor(3, 3), c.Colour) << c.Name;
        qrvltest::saveScreenshot(view.get(), QString::fromLatin1(c.Shot));
    }

    // A clear-signed message of a stored key shows the bar by itself; the next message drops it.
    TPGPKeyring withSecret;
    // Signing needs the secret key, so both halves are loaded into one ring.
    withSecret.Load(pair.PublicData + pair.SecretData);
    TPGPKeyList keys(fresh.get());
    TPGPKey *stored = keys.Add();
    // The key goes into the test's database, since the view is given no ring when it later checks
    // the message on its own.
    stored->AssignPublicKey(withSecret, withSecret.Key(0));
    stored->Store(false);
    TPGPPromptHooks prompts;
    prompts.AskPassword = [](QObject *, const QString &, const QString &, const QString &,
                             QString &Password) {
        Password = QStringLiteral("signer pass");
        return true;
    };
    // The hooks are global to the program. They are set just for the signing, where the secret key
    // has to be unlocked, and taken back right after it so that no later test is answered by them.
    SetPGPPromptHooks(prompts);
    TPGPEvents events(nullptr);
    const QByteArray clearSigned = PGPWriteMessage(withSecret, events, "Signed words\r\n", {}, keyId);
    SetPGPPromptHooks({});
    // Makes sure that the text is readable inside the signed block; the checks below rest on that
    // form.
    ASSERT_TRUE(clearSigned.startsWith("-----BEGIN PGP SIGNED MESSAGE-----"));
    // ShowSignatureResult is not called this time: the view has to recognise the signed block,
    // find the stored key and show the bar by itself.
    view->ShowMessage(message(commandsMail("sam@example.org", "text/plain", clearSigned, "clear@x")), {});
    ASSERT_TRUE(view->SignatureBar()->isVisible());
    EXPECT_TRUE(view->SignatureBar()->text().contains(signer));
    EXPECT_EQ(view->SignatureBar()->grab().toImage().pixelColor(3, 3), QColor(0xCC, 0xFF, 0xCC));
    EXPECT_TRUE(text()->toPlainText().contains(QStringLiteral("Signed words")));
    // The reader sees only the signed words, without the armour lines around them.
    EXPECT_FALSE(text()->toPlainText().contains(QStringLiteral("BEGIN PGP")));
    view->ShowMessage(message(commandsMail("sam@example.org", "text/plain", "Unsigned", "plain@x")), {});
    EXPECT_FALSE(view->SignatureBar()->isVisible());
}

// Compares the complete visible menu in its order, where the other menu test looks at single
// commands only.
TEST_F(BodyViewCommandsTest, ThePreviewMenuOverAMailLinkOffersTheAddressCommands)
{
    showPlainWithPicture();
    std::unique_ptr<QMenu> menu(
        view->CreateContextMenu(view->TextTargetAt(pointOnText(QStringLiteral("friend@")))));
    menu->popup(view->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    // Separators are left out, so regrouping the menu does not matter, while a command that is
    // added, missing or moved does. CopyTextMI is listed although nothing is selected, because it
    // is then disabled and not hidden.
    QStringList shown;
    for (QAction *a : menu->actions())
        if (a->isVisible() && !a->isSeparator())
            shown << a->objectName();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("CopyTextMI"), QStringLiteral("SelectAllTextMI"),
                                  QStringLiteral("CopyEmailMI"), QStringLiteral("AddAdrMI"),
                                  QStringLiteral("ComposeMailMI"), QStringLiteral("ZoomInMI"),
                                  QStringLiteral("ZoomOutMI"), QStringLiteral("ZoomResetMI")}));
    qrvltest::saveScreenshot(menu.get(), QStringLiteral("mail_preview_context_menu_mail_link"));
    menu->close();
}

TEST_F(BodyViewCommandsTest, SearchHitsInTheTextViewWearTheSelectionColours)
{
    // The expected colours come from the palette of the light look, so a dark style would make the
    // comparison meaningless.
    ASSERT_FALSE(IsStyleDark()) << "the tests run in the light look";
    showPlainWithPicture();
    view->HighlightFindWords({QStringLiteral("write")});
    // Hits are marked as extra selections, which are painted over the text and leave the document
    // and the reader's own selection alone. "write" occurs once in the body, hence one mark.
    const QList<QTextEdit::ExtraSelection> marks = text()->extraSelections();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].format.background().color(), text()->palette().color(QPalette::Highlight));
    EXPECT_EQ(marks[0].format.foreground().color(), text()->palette().color(QPalette::HighlightedText));
}

// The steps build on each other: the click in the third one brings the picture to its own size, so
// the pointer changes from zooming in to zooming out.
TEST_F(BodyViewCommandsTest, ThePointerOverATextViewPictureSaysWhatAClickDoes)
{
    // Has to come before ProgramCursor is asked for the zoom pointers.
    RegisterCursors();
    showPlainWithPicture();
    const QString name = QStringLiteral("att:11");
    const auto pointerIs = [&](int Cursor) {
        const QCursor shown = text()->viewport()->cursor();
        const QCursor &expected = ProgramCursor(Cursor);
        // Pointers made from pictures all report the same shape, so the shape alone could not tell
        // zooming in from zooming out; the key of the pixmap does.
        return shown.shape() == expected.shape() && shown.pixmap().cacheKey() == expected.pixmap().cacheKey();
    };
    const struct
    {
        const char *Name;
        bool OnPicture;
        bool ClickFirst;
        int Cursor; // 0: neither zoom pointer
    } steps[] = {
        {"fitted picture", true, false, crZoomIn},
        {"off the picture", false, false, 0},
        {"at its own size", true, true, crZoomOut},
        {"off it again", false, false, 0},
    };
    for (const auto &s : steps) {
        // Worked out in each step because both helpers scroll the view, and the click changes the
        // picture's size.
        const QPoint at = s.OnPicture ? pointOnPicture(name) : pointOnText(QStringLiteral("write"));
        if (s.ClickFirst)
            QTest::mouseClick(text()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseMove(text()->viewport(), at);
        if (s.Cursor) {
            EXPECT_TRUE(pointerIs(s.Cursor)) << s.Name;
        } else {
            // Off the picture the test does not ask for a certain pointer, only that neither zoom
            // pointer is left behind.
            EXPECT_FALSE(pointerIs(crZoomIn) || pointerIs(crZoomOut)) << s.Name;
        }
    }
}
