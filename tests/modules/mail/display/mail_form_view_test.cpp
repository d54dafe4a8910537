// The mail window with its preview as a user meets it: messages clicked in the list, the View
// menu's pictures switch, the header's address buttons, the bars' colours in either look, the
// hourly retention pass, the size kept after an attachment went and the editable subject box.

#include "tests/common/screenshot.h"
#include "tests/modules/mail/display/display_pictures.h"
#include "tests/modules/mail/mail_form_fixture.h"

#include "app/core/datetime.h"
#include "app/widgets/colors.h"
#include "app/widgets/window_look.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/undo_database.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/mail/preview_header_panel.h"
#include "ui/tabs/page_control.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

namespace {

// Drives the mail window with mouse clicks, key presses and triggered actions, then compares what
// the preview shows with the list's objects and the stored rows. A test stores its messages and
// makes its settings, opens the window, clicks a message and waits until the preview reports its
// id before it checks anything. HTML messages need a second wait for the page itself, and this
// long limit is for that. Hooks of the main window are replaced by lambdas that record their calls
// in locals of the test.
constexpr int FormViewWaitMs = 60000; // the engine starts a renderer per view on a loaded machine

// Saves the global hooks and settings that the tests change and puts them back, since these
// outlive the window of a single test.
class MailFormViewTest : public mailviewtest::MailFormTest
{
protected:
    void SetUp() override
    {
        MailFormTest::SetUp();
        m_editor = MailServices::ShowMessageEditor;
        m_showInline = Settings::Mail.ShowImagesInline;
        m_markReadAfter = Settings::Mail.MarkReadAfter;
        m_moduleHooks = MailModuleHooks();
    }
    // The tests' lambdas hold references to their own locals, which are gone by now, so the saved
    // hooks must be back before anything can call them again.
    void TearDown() override
    {
        MailServices::ShowMessageEditor = m_editor;
        Settings::Mail.ShowImagesInline = m_showInline;
        Settings::Mail.MarkReadAfter = m_markReadAfter;
        MailModuleHooks() = m_moduleHooks;
        // These two go back to fixed values and not to saved ones: full attachment mode off and
        // the light look.
        AttachmentFilesViewModules[5] = false;
        ApplyProgramLook(false);
        MailFormTest::TearDown();
    }
    // Looks up the list column that carries field 706, so a test does not depend on the order of
    // the columns. Gives -1 when the list has no such column.
    int subjectColumn() const
    {
        for (int i = 0; i < form->MessageModel->columnCount(); ++i)
            if (form->MessageModel->fieldOf(i) == 706)
                return i;
        return -1;
    }
    // Clicks the message's subject cell, as a user picks a message.
    void clickMessage(qint64 id)
    {
        // A failed ASSERT leaves just this helper and not the test, so callers still wait for the
        // message or its page themselves.
        TMessage *message = listed(id);
        ASSERT_NE(message, nullptr);
        const int subject = subjectColumn();
        ASSERT_GE(subject, 0);
        const QModelIndex cell = form->MessageModel->indexOf(message, subject);
        // The rectangle of a row scrolled out of sight lies outside the viewport, and a click at
        // its centre would hit nothing.
        form->MessagesVT->scrollTo(cell);
        QTest::mouseClick(form->MessagesVT->viewport(), Qt::LeftButton, {},
                          form->MessagesVT->visualRect(cell).center());
    }
    // Waits for the id alone. An HTML page may still be loading when this returns true, so tests
    // that look at the page also wait for OnPageLoaded.
    bool shows(qint64 id)
    {
        return qrvltest::waitUntil([&] { return form->PreviewPane->ShownMessageId() == id; });
    }
    // A received message of account A stored from its source; Received is its age in days.
    qint64 storedSource(qint64 folder, const QByteArray &source, double ageDays = 0)
    {
        TMessageList list(fresh.get());
        TMessage *message = list.AddNew();
        message->SetSourceText(source);
        message->SetidAccount(idA);
        message->SetidFolder(qint32(folder));
        message->SetStatus(msNew);
        // Dates count in days, so an age of 45 gives the moment 45 days ago. With age 0 the
        // received date is not touched here.
        if (ageDays > 0)
            message->SetReceived(NowDateTime() - ageDays);
        // Stored before the id is read; callers get the id alone, as the list and its message
        // object end with this function.
        list.Store(false);
        return message->idItem();
    }

private:
    decltype(MailServices::ShowMessageEditor) m_editor;
    bool m_showInline = true;
    int m_markReadAfter = 3;
    TMailModuleHooks m_moduleHooks;
};

// Builds a mail of two parts, a plain text and a PNG of 160 by 90 attached as base64. The
// attachment test encodes the same picture again to know how much a deletion has to save, so the
// size and colour must match there.
QByteArray pictureMail()
{
    return "From: photos@example.org\r\nTo: me@example.org\r\nSubject: holiday\r\n"
           "Message-ID: <holiday@example.org>\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"P\"\r\n\r\n--P\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n\r\nThe beach, as promised.\r\n--P\r\n"
           "Content-Type: image/png; name=\"beach.png\"\r\nContent-Disposition: attachment; "
           "filename=\"beach.png\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
           mailviewtest::pngOf(Qt::darkCyan, 160, 90).toBase64() + "\r\n--P--\r\n";
}

} // namespace

TEST_F(MailFormViewTest, ClickingThroughThreeMessagesShowsEachAndMarksItRead)
{
    // Takes the delay out of marking as read; TearDown restores the saved value.
    Settings::Mail.MarkReadAfter = 0;
    open();
    ASSERT_TRUE(focusFolder(work));
    // Answers yes at all times, so the result does not hang on whether the desktop really made the
    // test window active.
    form->PreviewPane->MainWindowActive = [] { return true; };
    const struct
    {
        qint64 Id;
        const char *Subject;
    } messages[] = {{msg1, "first"}, {msg2, "second"}, {msg3, "third"}};
    for (const auto &m : messages) {
        clickMessage(m.Id);
        ASSERT_TRUE(shows(m.Id)) << m.Subject;
        EXPECT_EQ(form->SubjectPan->text(), QLatin1String(m.Subject));
        EXPECT_EQ(form->PreviewPane->Header()->RowAddresses(TPreviewHeaderPanel::hrFrom),
                  QStringList{QStringLiteral("sender@example.org")});
        EXPECT_EQ(form->PreviewPane->Header()->RowAddresses(TPreviewHeaderPanel::hrTo),
                  QStringList{QStringLiteral("me@example.org")});
        EXPECT_TRUE(form->TextMem->toPlainText().contains(
            QStringLiteral("The body of the message %1").arg(QLatin1String(m.Subject))));
        // Marking as read follows the display, so the stored row is polled first; once it says 0,
        // the object in the list must agree without a further wait.
        EXPECT_TRUE(qrvltest::waitUntil([&] {
            return readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), m.Id) == 0;
        })) << m.Subject;
        EXPECT_FALSE(listed(m.Id)->Unread()) << m.Subject;
    }
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_window_three_messages_read"));
}

// A message sent as format=flowed shows its paragraphs whole: soft breaks joined (the breaking
// space dropped with DelSp), stuffing gone, quotes at their own depth, the signature apart.
TEST_F(MailFormViewTest, AFlowedMessageShowsItsParagraphsWhole)
{
    // Each kind of line end is here once or more. "har " loses its one space and joins to
    // "harbour", while "walk  " has two, loses one and gives "walk to". The space before "From
    // there" is stuffing and goes. The line "-- " also ends in a space, yet it is the signature
    // mark and must not be joined with "Ann".
    const qint64 flowed =
        storedSource(inboxA, "From: Ann <ann@example.org>\r\nTo: me@example.org\r\nSubject: flowed\r\n"
                             "Message-ID: <flowed@example.org>\r\nMIME-Version: 1.0\r\n"
                             "Content-Type: text/plain; charset=utf-8; format=flowed; delsp=yes\r\n\r\n"
                             "> You asked whether the plan  \r\n> still holds.\r\n"
                             "\r\n"
                             "It does: we meet at the har \r\nbour at nine and walk  \r\nto the old town.\r\n"
                             " From there we take the boat.\r\n"
                             "\r\n"
                             "-- \r\nAnn\r\n");
    open();
    clickMessage(flowed);
    ASSERT_TRUE(shows(flowed));
    const QString shown = form->TextMem->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("> You asked whether the plan still holds.\n")))
        << shown.toStdString();
    EXPECT_TRUE(
        shown.contains(QStringLiteral("It does: we meet at the harbour at nine and walk to the old town.\n"
                                      "From there we take the boat.")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\n-- \nAnn"))) << shown.toStdString();
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_window_flowed_message"));
}

TEST_F(MailFormViewTest, TheSubjectBoxEditsTheSubjectOnlyWhereTheListWouldAndEscTakesItBack)
{
    // Stored without its full text, which the FullLoaded() check below confirms; this is the case
    // where the setting allows editing but the message does not.
    const qint64 headersOnly =
        storedMessage(*accounts->FindAccount(idA), work, QStringLiteral("headers only"), false, false);
    // Loads the message into a list of its own, so the answer comes from the database and not from
    // the object the window holds. An empty string means that the message was not found.
    const auto storedSubject = [this](qint64 id) {
        TMessageList stored(fresh.get());
        stored.Load(QString::number(id));
        return stored.Count() == 1 ? stored.Get(0)->Subject() : QString();
    };
    // The box is editable when the setting is on and the message is fully loaded; the first two
    // rows each lack one of these.
    const struct
    {
        bool EditSubject;
        qint64 Id;
        const char *Subject;
        bool Editable;
    } cases[] = {{false, msg1, "first", false},
                 {true, headersOnly, "headers only", false},
                 {true, msg2, "second", true}};
    // Each case makes its setting first and then opens a window of its own.
    for (const auto &c : cases) {
        Settings::Mail.EditSubject = c.EditSubject;
        open();
        ASSERT_TRUE(focusFolder(work));
        clickMessage(c.Id);
        ASSERT_TRUE(shows(c.Id)) << c.Subject;
        ASSERT_EQ(listed(c.Id)->FullLoaded(), c.Id != headersOnly);
        QLineEdit *box = form->SubjectPan;
        EXPECT_EQ(box->accessibleName(), LangText(6203));
        EXPECT_TRUE(box->font().bold()) << c.Subject;
        EXPECT_EQ(box->isReadOnly(), !c.Editable) << c.Subject;
        EXPECT_EQ(box->hasFrame(), c.Editable) << c.Subject;

        // Read-only boxes get the same click and keys as the editable one: they may take the focus
        // but must not change their text.
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return box->hasFocus(); })) << c.Subject;
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("typed over"));
        // In the editable box this undoes real typing; in a read-only box nothing was typed, so
        // the same check holds for both.
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_EQ(box->text(), QLatin1String(c.Subject)) << "Esc or a read-only box keeps the subject";

        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("renamed"));
        // Return commits. The box, the stored message and the list row are then compared
        // separately, since each could keep the old subject on its own.
        QTest::keyClick(box, Qt::Key_Return);
        const QString expected = c.Editable ? QStringLiteral("renamed") : QString::fromLatin1(c.Subject);
        EXPECT_EQ(box->text(), expected) << c.Subject;
        EXPECT_EQ(storedSubject(c.Id), expected) << c.Subject;
        ASSERT_NE(listed(c.Id), nullptr);
        const QModelIndex cell = form->MessageModel->indexOf(listed(c.Id), subjectColumn());
        EXPECT_EQ(cell.data().toString(), expected) << "the list row";
        if (c.Editable) {
            qrvltest::saveScreenshot(form->PreviewPane, QStringLiteral("mail_preview_subject_edited"));
            // Leaving the box commits as Enter does.
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("left behind"));
            // Focus moves to another widget of the same window, which counts as leaving the box,
            // unlike the change of window below.
            form->MessagesVT->setFocus();
            EXPECT_TRUE(
                qrvltest::waitUntil([&] { return storedSubject(c.Id) == QLatin1String("left behind"); }));
            // Another window taking the keyboard does not leave the box.
            box->setFocus();
            ASSERT_TRUE(qrvltest::waitUntil([&] { return box->hasFocus(); }));
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("still typing"));
            // A second top-level window takes the activation. The box loses the focus, but "still
            // typing" must stay uncommitted, so the database keeps "left behind".
            QWidget other;
            other.show();
            other.activateWindow();
            ASSERT_TRUE(qrvltest::waitUntil([&] { return !box->hasFocus(); }));
            EXPECT_EQ(storedSubject(c.Id), QLatin1String("left behind"));
        }
        // Closes this case's window before the next turn opens another one.
        form.reset();
    }
}

TEST_F(MailFormViewTest, TheViewMenuSwitchesAttachedPicturesAndShowsTheSettingWhenItOpens)
{
    const qint64 holiday = storedSource(work, pictureMail());
    // Starts with pictures off, so that the first checks see the text alone.
    Settings::Mail.ShowImagesInline = false;
    open();
    ASSERT_TRUE(focusFolder(work));
    clickMessage(holiday);
    ASSERT_TRUE(shows(holiday));
    // An attached picture shown inline appears in the text's HTML with an address that starts with
    // "att:", so its presence tells whether pictures are on.
    const auto picturesShown = [&] { return form->TextMem->toHtml().contains(QLatin1String("att:")); };
    ASSERT_TRUE(form->TextMem->toPlainText().contains(QLatin1String("The beach")));
    EXPECT_FALSE(picturesShown());

    QMenu *view = form->ViewMenu();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(form->ShowImagesInlineMI->property("groupIndex").toInt(), 6 * 256 + 2)
        << "the entry joins the main window's View menu for the mail module only";
    for (bool setting : {true, false}) {
        Settings::Mail.ShowImagesInline = setting;
        // The tick is set wrong on purpose: it can match the setting below only if opening the
        // menu refreshes it. setChecked() does not emit triggered, so it does not act as a click
        // on the entry.
        form->ShowImagesInlineMI->setChecked(!setting);
        // The list's preview-text switch is checked from its own setting, opposite here.
        Settings::Mail.ShowPreviewText = !setting;
        form->ShowPreviewTextMI->setChecked(setting);
        // popup() returns at once, where exec() would hold the test until somebody closed the
        // menu.
        view->popup(form->mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return view->isVisible(); }));
        EXPECT_EQ(form->ShowImagesInlineMI->isChecked(), setting);
        EXPECT_EQ(form->ShowPreviewTextMI->isChecked(), !setting);
        if (setting)
            qrvltest::saveScreenshot(view, QStringLiteral("mail_window_view_menu"));
        view->close();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !view->isVisible(); }));
    }

    // The loop ended with the setting at false, so this first trigger switches pictures on and the
    // next one switches them off again.
    form->ShowImagesInlineMI->trigger();
    EXPECT_TRUE(Settings::Mail.ShowImagesInline);
    EXPECT_TRUE(qrvltest::waitUntil(picturesShown)) << "the message is shown again with its picture";
    EXPECT_TRUE(form->TextMem->toPlainText().contains(QLatin1String("beach.png")));
    form->ShowImagesInlineMI->trigger();
    EXPECT_FALSE(Settings::Mail.ShowImagesInline);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return !picturesShown(); }));
}

TEST_F(MailFormViewTest, TheBlockedPicturesBarTakesTheColoursOfEachLook)
{
    // The picture's address is on the loopback interface, so the test needs no outside server.
    // Being remote, it makes the preview block it and show the bar.
    const qint64 newsletter =
        storedSource(work, "From: shop@example.org\r\nTo: me@example.org\r\nSubject: offers\r\n"
                           "Message-ID: <offers@example.org>\r\nMIME-Version: 1.0\r\n"
                           "Content-Type: text/html; charset=utf-8\r\n\r\n"
                           "<p>This week's offers</p><img src=\"http://127.0.0.1:9/banner.png\">\r\n");
    open();
    ASSERT_TRUE(focusFolder(work));
    bool loaded = false;
    // Set before the click, so the end of the load cannot be missed.
    form->PreviewPane->Body()->OnPageLoaded = [&] { loaded = true; };
    clickMessage(newsletter);
    ASSERT_TRUE(shows(newsletter));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loaded; }, FormViewWaitMs));
    QPushButton *bar = form->PreviewPane->Body()->BlockedImagesBar();
    ASSERT_TRUE(bar->isVisible());
    const struct
    {
        bool Dark;
        QColor Bar;
        const char *Shot;
    } looks[] = {{true, QColor(0xEE, 0xD0, 0x67), "mail_window_blocked_pictures_dark"},
                 {false, QColor(0xFF, 0xFF, 0xC9), "mail_window_blocked_pictures_light"}};
    // The program's controls take their system colours from the palette of the look, as start-up
    // links them.
    InstallPaletteSystemColors();
    // A failed ASSERT returns from the test early; the destructor still unlinks the system colours
    // then, so later tests do not inherit them.
    struct Unlink
    {
        ~Unlink() { SetSystemColorFunc({}); }
    } unlink;
    QWidget *body = form->PreviewPane->Body();
    for (const auto &look : looks) {
        ApplyProgramLook(look.Dark);
        // The look changes the palette first, then the form takes its colours from it; the
        // pictures below are grabbed after both.
        form->UpdateColors();
        // grab() renders the widget itself, so other windows lying over it do not matter. The
        // sample is close to the corner, away from the bar's text, and name() compares red, green
        // and blue without alpha.
        const QImage drawn = bar->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(2, 2).name(), look.Bar.name()) << look.Shot;
        // The frame around the body is as dark or as light as the look, never a bright rim on dark.
        const QImage window = form->grab().toImage();
        // Two pixels to the left of the body at half its height, in the form's coordinates, which
        // is where the surrounding frame is.
        const QPoint beside = body->mapTo(form.get(), QPoint(-2, body->height() / 2));
        // qGray gives 0 for black and 255 for white. The limits leave a gap between them: a middle
        // grey of 128 fails in the dark look and in the light one.
        const int frame = qGray(window.pixel(beside));
        if (look.Dark)
            EXPECT_LT(frame, 96) << look.Shot;
        else
            EXPECT_GT(frame, 160) << look.Shot;
        // So is the subject line above it, whose base colour the pane sets itself.
        auto *subject = form->PreviewPane->findChild<QLineEdit *>(QStringLiteral("SubjectEd"));
        ASSERT_NE(subject, nullptr);
        // Taken three pixels from the right edge, where the short subject does not reach, so the
        // base colour is measured and not a letter.
        const int subjectBase =
            qGray(subject->grab().toImage().pixel(subject->width() - 3, subject->height() / 2));
        if (look.Dark)
            EXPECT_LT(subjectBase, 96) << look.Shot;
        else
            EXPECT_GT(subjectBase, 160) << look.Shot;
        qrvltest::saveScreenshot(form.get(), QString::fromLatin1(look.Shot));
    }
}

TEST_F(MailFormViewTest, AddressButtonsAddTheContactAndOfferTheMainWindowsMenuWithANewMessage)
{
    // The hooks below write to these locals by reference; menuControl stays null until a menu is
    // asked for.
    QStringList added;
    QMenu addressMenu;
    int menuFlags = -1;
    QWidget *menuControl = nullptr;
    MainWindowServices().AddAddressToContacts = [&](const QString &text) { added << text; };
    MainWindowServices().AddressMenu = [&](QWidget *control, int flags) {
        menuControl = control;
        menuFlags = flags;
        // The same menu is handed out on each call and filled just once, so an entry that the
        // preview adds and leaves behind would still be found in it afterwards.
        if (addressMenu.actions().isEmpty()) {
            addressMenu.addAction(QStringLiteral("address"));
            addressMenu.addSeparator();
            addressMenu.addAction(QStringLiteral("Add to contacts"))->setObjectName("AddrAddToContTBMI");
        }
        return &addressMenu;
    };
    struct TComposed
    {
        int Account;
        QString To;
    };
    QList<TComposed> composed;
    // Keeps the account and the last argument, which carries the address to write to when a new
    // message is composed.
    MailServices::ShowMessageEditor = [&](int account, QObject *, qint64, int, const QString &to) {
        composed.append({account, to});
    };
    open();
    ASSERT_TRUE(focusFolder(work));
    clickMessage(msg1);
    ASSERT_TRUE(shows(msg1));
    TPreviewHeaderPanel *header = form->PreviewPane->Header();
    QToolButton *from = header->AddressButton(TPreviewHeaderPanel::hrFrom, 0);
    QToolButton *to = header->AddressButton(TPreviewHeaderPanel::hrTo, 0);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);

    // The mark at the right edge keeps the address; no menu opens for that press.
    QTest::mouseClick(to, Qt::LeftButton, {}, QPoint(to->width() - 4, to->height() / 2));
    EXPECT_EQ(added, QStringList{QStringLiteral("me@example.org")});
    EXPECT_EQ(menuControl, nullptr);

    // The rest of the From button: the menu for the sender, with the entry to write to it.
    QTest::mouseClick(from, Qt::LeftButton, {}, QPoint(6, from->height() / 2));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return addressMenu.isVisible(); }));
    EXPECT_EQ(menuControl, from);
    EXPECT_EQ(menuFlags, 1) << "a sender's menu, not of an outgoing folder";
    QAction *write = addressMenu.findChild<QAction *>(QStringLiteral("AddrNewMessageMI"));
    ASSERT_NE(write, nullptr);
    // The hook's menu has the address at 0, the separator at 1 and the contacts entry at 2. The
    // new entry goes in at 2 and pushes the contacts entry to 3.
    EXPECT_EQ(addressMenu.actions().indexOf(write), 2) << "the entry stands first under the address";
    qrvltest::saveScreenshot(&addressMenu, QStringLiteral("mail_preview_address_menu"));
    write->trigger();
    // trigger() runs the action without closing the menu, so the menu is closed here to let the
    // preview take its entry out.
    addressMenu.close();
    ASSERT_EQ(composed.size(), 1);
    EXPECT_EQ(composed[0].Account, idA) << "written from the account the window shows";
    EXPECT_EQ(composed[0].To, QStringLiteral("sender@example.org"));
    // Polled, as the entry may be removed only after events have run.
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        return addressMenu.findChild<QAction *>(QStringLiteral("AddrNewMessageMI")) == nullptr;
    })) << "the main window's menu keeps no entry of the preview once it closed";
}

TEST_F(MailFormViewTest, TheHourlyPassAppliesTheFoldersRetention)
{
    TMailAccount &account = storedAccount(QStringLiteral("Kept"));
    TMailFolder &old = storedFolder(account, QStringLiteral("Old news"));
    // With a limit of 30 days, the message aged 45 days is due and the one aged 5 days is not.
    old.SetDeleteDays(30);
    old.SetAutoArchive(false);
    old.Store(false);
    const qint32 deleted = account.GetSpecialFolders(mftDeletedItems);
    // storedSource() files its messages under idA, so this makes the new account their owner and
    // its Deleted Items folder the one to look in.
    idA = account.idAccount();
    const qint64 stale = storedSource(old.idItem(), "From: a@example.org\r\nSubject: stale\r\n\r\nx\r\n", 45);
    const qint64 recent =
        storedSource(old.idItem(), "From: a@example.org\r\nSubject: recent\r\n\r\nx\r\n", 5);
    open();
    EXPECT_TRUE(form->AutoDeleteTimer.isActive());
    EXPECT_EQ(form->AutoDeleteTimer.interval(), 60 * 60 * 1000);
    // Runs the handler directly; the timer itself would fire after 3,600,000 ms.
    form->AutoDeleteTimerTimer();
    const QString folderOf = QStringLiteral("select idFolder from MessageView where idMessage=:P0");
    // An expired message is moved and not erased: its row is still there, now in the account's
    // folder for deleted items.
    EXPECT_EQ(readInt(folderOf, stale), deleted);
    EXPECT_EQ(readInt(folderOf, recent), old.idItem());
}

TEST_F(MailFormViewTest, TheStripShowsTheAttachmentsAndADeletionStoresTheNewSize)
{
    const qint64 holiday = storedSource(work, pictureMail());
    open();
    ASSERT_TRUE(focusFolder(work));
    // A message without attachments comes first, so the one button counted later must belong to
    // the second message.
    clickMessage(msg1);
    ASSERT_TRUE(shows(msg1));
    TAttachmFrame2 *strip = form->PreviewPane->Attachments();
    EXPECT_TRUE(strip->FileButtons().empty());
    clickMessage(holiday);
    ASSERT_TRUE(shows(holiday));
    ASSERT_EQ(strip->FileButtons().size(), 1u);
    EXPECT_TRUE(strip->FileNamesText().contains(QLatin1String("beach.png")));
    EXPECT_TRUE(strip->isVisible());
    qrvltest::saveScreenshot(form->PreviewPane, QStringLiteral("mail_preview_attachment_strip"));

    const QString sizeOf = QStringLiteral("select MsgSize from MessageView where idMessage=:P0");
    const int before = readInt(sizeOf, holiday);
    // Base64 takes four characters for every three bytes, so the encoded length is measured and
    // not that of the PNG.
    const int picture = int(mailviewtest::pngOf(Qt::darkCyan, 160, 90).toBase64().size());
    strip->FNoDeleteConfirm = true;
    // Index 0 is the message's one attachment, as the strip's button count has shown.
    strip->DeleteExecute(0);
    EXPECT_EQ(readInt(QStringLiteral("select count(*) from AttachmentFullView where idParent=:P0"), holiday),
              0);
    const int after = readInt(sizeOf, holiday);
    // The part's headers and its boundary line go as well, so the saving may be larger than the
    // encoded picture but not smaller.
    EXPECT_GE(before - after, picture) << "the picture's part no longer counts";
    // The object in the list must carry the new size too, or the row would show a different number
    // from the database.
    EXPECT_EQ(after, listed(holiday)->Size());
}

TEST_F(MailFormViewTest, InFullAttachmentModeTheListHasItsTabWhileTheMessageHasAttachments)
{
    const qint64 holiday = storedSource(work, pictureMail());
    open();
    ASSERT_TRUE(focusFolder(work));
    TMessagePreviewPane *pane = form->PreviewPane;
    // Hides the fixture's listed() within this test: here it gives the file names in the list
    // frame, in their order.
    const auto listed = [pane] {
        QStringList names;
        for (TAttachment *attachment : pane->AttachmentList()->ShownAttachments())
            names << attachment->FileName();
        return names;
    };
    // In this order: each step shows another message, so the display reads the mode afresh.
    const struct
    {
        bool Full;
        qint64 Id;
        bool Tabs;
        const char *Files; // in the list frame when it shows, else in the strip
    } steps[] = {{true, msg1, false, ""},
                 {true, holiday, true, "beach.png"},
                 {true, msg1, false, ""},
                 {false, holiday, false, "beach.png"}};
    for (const auto &step : steps) {
        // Set before the click, since the mode is read when a message is displayed.
        AttachmentFilesViewModules[5] = step.Full;
        clickMessage(step.Id);
        ASSERT_TRUE(shows(step.Id));
        const QString where = QStringLiteral("full %1, message %2").arg(step.Full).arg(step.Id);
        EXPECT_EQ(pane->TextPage()->TabVisible(), step.Tabs) << qPrintable(where);
        EXPECT_EQ(pane->AttachmentPage()->TabVisible(), step.Tabs) << qPrintable(where);
        // The text page is in front after each step. That matters most for the third one, because
        // the step before it leaves the attachment page active.
        EXPECT_EQ(pane->Pages()->ActivePage(), pane->TextPage()) << qPrintable(where);
        EXPECT_TRUE(pane->Body()->isVisible()) << qPrintable(where);
        // Full mode replaces the strip by the tab, so the strip stays hidden there even for a
        // message without attachments.
        EXPECT_EQ(pane->Attachments()->isVisible(), !step.Full) << qPrintable(where);
        if (step.Full) {
            EXPECT_EQ(listed().join(u','), QLatin1String(step.Files)) << qPrintable(where);
        } else {
            // The first character of Files is zero for an empty string, so the right side asks
            // whether a file is expected at all.
            EXPECT_EQ(pane->Attachments()->FileNamesText().contains(QLatin1String("beach.png")),
                      *step.Files != 0)
                << qPrintable(where);
        }
        if (!step.Tabs)
            continue;
        // The user turns to the list; the next message, without attachments, brings the body back.
        pane->Pages()->SetActivePage(pane->AttachmentPage());
        // The two pages share one place: as the list appears, the body has to disappear.
        EXPECT_TRUE(qrvltest::waitUntil([&] { return pane->AttachmentList()->isVisible(); }));
        EXPECT_FALSE(pane->Body()->isVisible());
        qrvltest::saveScreenshot(pane, QStringLiteral("mail_preview_attachment_tabs"));
    }
}

TEST_F(MailFormViewTest, UndoTakesTheFocusedFieldFirstAndTheMailStackOnlyFromTheSideBar)
{
    open();
    // A widget has the keyboard focus only in an active window, so the focus waits below depend on
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto *stack = static_cast<TItemUndoStack *>(form->UndoStack());
    TMessageList messages(fresh.get());
    messages.Load(QString::number(msg1));
    // Puts one change on the mail stack by hand, which gives the test exactly one step to undo.
    stack->AddItems(QString::number(msg1), messages, iaModify);
    ASSERT_TRUE(stack->CanUndo());
    bool sideBar = false;
    // Reads the local flag at each call, so changing the flag later is enough to play the side
    // bar's focus.
    MainWindowServices().SidebarFocused = [&] { return sideBar; };

    // In the list, away from the side bar: nothing to undo there.
    form->MessagesVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->MessagesVT->hasFocus(); }));
    EXPECT_FALSE(form->UndoUpdate());
    // Triggered although nothing can be undone: CanRedo() staying false proves that the mail stack
    // was left alone.
    form->UndoMI->trigger();
    EXPECT_FALSE(stack->CanRedo());

    // A field with typing: its own undo, the stack untouched.
    form->FindCB->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FindCB->hasFocus(); }));
    QTest::keyClicks(form->FindCB, QStringLiteral("zz"));
    ASSERT_EQ(form->FindCB->text(), QStringLiteral("zz"));
    EXPECT_TRUE(form->UndoUpdate());
    form->UndoMI->trigger();
    // Only a change is required, as one undo may take back a single letter or both.
    EXPECT_NE(form->FindCB->text(), QStringLiteral("zz"));
    EXPECT_FALSE(stack->CanRedo());
    form->FindCB->clear();

    // From the side bar the mail stack undoes.
    form->MessagesVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->MessagesVT->hasFocus(); }));
    // The focus is in the list just as in the first part; the hook's answer is the one difference,
    // and it opens the mail stack to undo.
    sideBar = true;
    EXPECT_TRUE(form->UndoUpdate());
    form->UndoMI->trigger();
    // The single step has moved from undo to redo, so a further undo has nothing to work on.
    EXPECT_FALSE(stack->CanUndo());
    EXPECT_TRUE(stack->CanRedo());
    EXPECT_FALSE(form->UndoUpdate()) << "nothing left to undo";
}

TEST_F(MailFormViewTest, ThePagesAltKeyAndHoveredLinksReachTheWindowAndItsStatusPanel)
{
    const qint64 letter =
        storedSource(work, "From: a@example.org\r\nTo: me@example.org\r\nSubject: page\r\n"
                           "MIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
                           "<p><a href=\"https://example.org/more\">more</a></p>\r\n");
    QList<QPair<int, QString>> panels;
    // Records the panel number with the text, since a text sent to the wrong panel would be a
    // failure too.
    MailModuleHooks().SetStatusText = [&](int panel, const QString &text) { panels.append({panel, text}); };
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_TRUE(focusFolder(work));
    bool loaded = false;
    TMessageBodyView *body = form->PreviewPane->Body();
    body->OnPageLoaded = [&] { loaded = true; };
    clickMessage(letter);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loaded; }, FormViewWaitMs));

    // Selecting and loading the message may have written to the panels already; just the two calls
    // below are to be counted.
    panels.clear();
    // Calls the handler that the window attached to the body, in place of moving the mouse over
    // the link. The empty text stands for leaving the link.
    body->OnStatusText(QStringLiteral("https://example.org/more"));
    body->OnStatusText(QString());
    ASSERT_EQ(panels.size(), 2);
    EXPECT_EQ(panels[0], qMakePair(1, QStringLiteral("https://example.org/more")));
    EXPECT_EQ(panels[1], qMakePair(1, form->StatusText())) << "the list's counts come back";

    // The list takes the focus first, so that the form holding it afterwards is a real change.
    form->MessagesVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->MessagesVT->hasFocus(); }));
    // 18 is the key code of Alt as the page reports it.
    body->OnKey(18);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return QApplication::focusWidget() == form.get(); }))
        << "Alt in the page hands the keys back to the window";
}

TEST_F(MailFormViewTest, TheHeaderShowsTheSendersPictureTheMainWindowDraws)
{
    QStringList drawn;
    // The flood of magenta makes the hook's work easy to recognise in the grabbed picture, and the
    // recorded text shows which sender it was asked to draw.
    MailModuleHooks().DrawMailIcon = [&](QPainter &canvas, const QRect &rect, const QString &email,
                                         const QString &name) {
        drawn << email + u'|' + name;
        canvas.fillRect(rect, Qt::magenta);
    };
    const qint64 named = storedSource(work, "From: \"Ann Lee\" <ann@example.org>\r\nTo: me@example.org\r\n"
                                            "Subject: hello\r\n\r\nHi.\r\n");
    open();
    ASSERT_TRUE(focusFolder(work));
    clickMessage(named);
    ASSERT_TRUE(shows(named));
    QWidget *picture = form->PreviewPane->SenderPicture();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return picture->isVisible(); }));
    // Grabbing paints the widget once more, so the hook may run several times; the list of calls
    // is therefore searched and not compared whole.
    const QImage shown = picture->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::magenta));
    // The name arrives without the quotation marks it has in the From header.
    EXPECT_TRUE(drawn.contains(QStringLiteral("ann@example.org|Ann Lee"))) << drawn.join(u',').toStdString();
    qrvltest::saveScreenshot(form->PreviewPane, QStringLiteral("mail_preview_sender_picture"));
}
