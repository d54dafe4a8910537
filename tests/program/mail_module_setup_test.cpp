// The Mail slot of the main window as a user reaches it: the navigation panel's Mail button shows
// the mail module window on the open database, with its accounts, folders, messages and counters,
// and the list's counts in the status bar; the mail window's Message menu in the main menu bar while
// the mail module is shown.

#include "tests/ui/main/main_form_fixture.h"

#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/preview_commands.h"
#include "modules/mail/mail_form.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/mail/message_list_model.h"
#include "program/mail_module_setup.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"
#include "ui/main/main_keys_hooks.h"
#include "ui/main/navigation_panel.h"
#include "ui/main/status_panels.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>

namespace {

// The tests drive a real main window in offline mode: with the database open, view mode 5 has to
// make a TMailForm the active form, and its widgets are then clicked and read. Settings,
// MailServices and the hook tables are shared by the whole process, so some results are checked
// there as well as on the widgets. addMail writes through the main window's database and therefore
// needs it open already, while showMailWindow opens it itself.
class MailSlotTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // Set before a test opens the database, so the mail window comes up already offline.
        MailServices::OfflineMode = true;
        InstallMailModuleServices();
    }
    void TearDown() override
    {
        // The main window is torn down while the flag is still set. Afterwards the flag becomes
        // false, whatever it was before the test.
        MainFormTest::TearDown();
        MailServices::OfflineMode = false;
    }
    // An account with a folder "Work" of two messages, one unread.
    void addMail()
    {
        TMailAccountList accounts(&form->Database());
        TMailAccount *account = accounts.AddNew();
        account->SetName(QStringLiteral("Office"));
        account->CreateDefaultFolders();
        account->Store(false);
        account->StoreFolders(false);
        TMailFolder *folder = account->Folders().AddNew();
        folder->SetName(QStringLiteral("Work"));
        folder->Store(false);
        // The id is read after the folder is stored. The messages below are filed under it and the
        // tests find the folder's node by it.
        work = folder->idItem();
        TMessageList list(&form->Database());
        for (const char *subject : {"plans", "budget"}) {
            TMessage *message = list.AddNew();
            message->SetSourceText(QByteArray("From: boss@example.org\r\nSubject: ") + subject +
                                   "\r\n\r\nThe body of the message.\r\n");
            message->SetidAccount(account->idAccount());
            message->SetidFolder(qint32(work));
            // True for "plans" and false for "budget", which gives the counts of one unread and
            // two in all that the tests expect.
            message->SetUnread(QByteArray(subject) == "plans");
        }
        list.Store(false);
    }
    // The main window on the open database with the mail module shown.
    TMailForm *showMailWindow()
    {
        form->show();
        // A fatal gtest assertion needs a void function, so failure is reported as null and the
        // caller has to assert on the result. Null also comes back when the active form is of
        // another type.
        if (!form->DBOpen(file, true, 0))
            return nullptr;
        form->setViewMode(5);
        return qobject_cast<TMailForm *>(form->ActiveForm());
    }
    qint64 work = 0;
};

TEST_F(MailSlotTest, TheNavigationPanelsMailButtonShowsTheMailWindow)
{
    // Set before the window shows, because the search below accepts only a visible button.
    Settings::MainForm.LeftPan = true;
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    // The mail is stored after the database opens but before the click, so it is there when the
    // mail window is first shown.
    addMail();
    TNavButton *mailButton = nullptr;
    // Module 5 is the same number that ViewMode has to give after the click. Without a match the
    // pointer stays null and the test stops before clicking.
    for (TNavButton *button : form->NavigationPanel()->findChildren<TNavButton *>())
        if (button->kind() == TNavButton::Module && button->module() == 5 && button->isVisible())
            mailButton = button;
    ASSERT_NE(mailButton, nullptr);
    QTest::mouseClick(mailButton, Qt::LeftButton);
    ASSERT_EQ(form->ViewMode(), 5);
    auto *mail = qobject_cast<TMailForm *>(form->ActiveForm());
    ASSERT_NE(mail, nullptr) << "the slot shows the mail window, not the placeholder";
    ASSERT_TRUE(mail->isVisible());
    EXPECT_EQ(MainEngineHooks().CurrentMailAccount(mail), mail->CurrentAccount()->idAccount());

    TTreeNode *workNode = mail->FindFolderNode(work);
    ASSERT_NE(workNode, nullptr);
    // One unread message of two, as addMail stored them.
    EXPECT_EQ(mail->FolderStaticText(workNode), QStringLiteral("1|||2"));
    // The click goes to the viewport because visualRect gives viewport coordinates.
    QTest::mouseClick(mail->FoldersVT->viewport(), Qt::LeftButton, {},
                      mail->FoldersVT->visualRect(mail->FolderModel->indexOf(workNode)).center());
    // Both conditions are needed: the rows may be counted while the load is still running, and the
    // checks below want the finished state.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return mail->MessageNodeCount() == 2 && !mail->Loading(); }));
    EXPECT_EQ(mail->CurrentFolderId(), work);
    EXPECT_EQ(MailServices::SelectedFolderId.load(), work);
    EXPECT_EQ(mail->StatusText(), MailView::MailStatusText(2, 1, 1, {}));
    EXPECT_EQ(form->StatusPanels()->panel(1).Caption, mail->StatusText());
}

TEST_F(MailSlotTest, TheViewMenuOffersThePicturesSwitchWhileTheMailWindowShows)
{
    TMailForm *mail = showMailWindow();
    ASSERT_NE(mail, nullptr);
    QMenu *view = form->TopMenu("ViewMI");
    ASSERT_TRUE(view->actions().contains(mail->ShowImagesInlineMI)) << "merged into the main View menu";
    Settings::Mail.ShowImagesInline = true;
    // The check mark starts opposite to the setting, so finding it checked later proves that
    // opening the menu copied the setting.
    mail->ShowImagesInlineMI->setChecked(false);
    view->popup(form->mapToGlobal(QPoint(40, 20)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return view->isVisible(); }));
    EXPECT_TRUE(mail->ShowImagesInlineMI->isVisible());
    EXPECT_TRUE(mail->ShowImagesInlineMI->isChecked()) << "checked by the setting as the menu opens";
    qrvltest::saveScreenshot(view, QStringLiteral("main_window_mail_view_menu"));
    view->close();
    // The mail form's action is read after the switch, so the form has to stay alive while another
    // module shows.
    form->setViewMode(4);
    EXPECT_FALSE(mail->ShowImagesInlineMI->isVisible()) << "another module shows";
}

TEST_F(MailSlotTest, OfflineThePreviewsPicturesBarAsksTheMainWindowToGoOnline)
{
    TMailForm *mail = showMailWindow();
    ASSERT_NE(mail, nullptr);
    // Going offline through the main window keeps its own state and the mail flag in step; the
    // second answer below has to change both back.
    form->SetOffline(true, true);
    ASSERT_TRUE(MailServices::OfflineMode);
    TMessageBodyView *body = mail->PreviewPane->Body();
    // The reply is set before the click that asks. The count in asked grows over both clicks: 1
    // after the refusal, 2 after the consent.
    answers = {IDNO};
    body->ImagesBarClicked();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(form->Offline());
    EXPECT_FALSE(body->ImagesMenu()->isVisible());
    answers = {IDYES};
    body->ImagesBarClicked();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(form->Offline());
    EXPECT_FALSE(MailServices::OfflineMode);
    // The menu may open after the click has returned, so it is waited for.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return body->ImagesMenu()->isVisible(); }));
    body->ImagesMenu()->close();
}

TEST_F(MailSlotTest, CtrlShift0ResetsTheZoomOfTheMailPreview)
{
    TMailForm *mail = showMailWindow();
    ASSERT_NE(mail, nullptr);
    QAction *reset = form->findChild<QAction *>(QStringLiteral("ZoomReset"));
    ASSERT_NE(reset, nullptr);
    ASSERT_TRUE(MainKeyHooks().ResetZoom);
    QTextBrowser *text = mail->PreviewPane->Body()->TextView();
    mail->PreviewPane->Body()->SetZoom(200);
    // Kept to prove at the end that the letters really changed size, not just the stored scale.
    const int zoomedLetters = text->document()->defaultFont().pointSize();
    // The notes window has no zoom to reset: the mail preview keeps its own.
    MainKeyHooks().ResetZoom(mail, 3);
    EXPECT_EQ(Settings::MainForm.MailZoomScale, 200);
    // Now the reset takes the user's way, through the main window's action, and has to bring the
    // scale from 200 to 100.
    reset->trigger();
    EXPECT_EQ(Settings::MainForm.MailZoomScale, 100);
    EXPECT_EQ(text->document()->defaultFont().pointSize(),
              RichViewZoomFor(100, Settings::MainForm.FontSize).FontSize);
    EXPECT_NE(text->document()->defaultFont().pointSize(), zoomedLetters);
}

// The menu's captions come from the language tables; without them the screenshot shows blanks.
class MailMessageMenuTest : public MailSlotTest
{
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so the texts outlast each
    // test's window.
    EnglishTexts english;
};

TEST_F(MailMessageMenuTest, TheMessageMenuStandsInTheMenuBarWhileTheMailModuleShows)
{
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    form->setViewMode(5);
    auto *mail = qobject_cast<TMailForm *>(form->ActiveForm());
    ASSERT_NE(mail, nullptr);
    QMenu *message = form->TopMenu(QStringLiteral("MessageMI"));
    ASSERT_NE(message, nullptr) << "merged into the main menu bar";
    EXPECT_EQ(message, mail->MessageMenu());
    EXPECT_TRUE(message->menuAction()->isVisible());
    // After the main window's own menus.
    const QList<QAction *> tops = form->menuBar()->actions();
    // indexOf gives -1 for a missing action, so the comparison also fails if the Message menu is
    // not in the bar.
    EXPECT_GT(tops.indexOf(message->menuAction()),
              tops.indexOf(form->TopMenu(QStringLiteral("GoMI"))->menuAction()));
    // Emitted by hand to fill the menu without opening it. The popup further down emits it again,
    // so filling has to stand being repeated.
    emit message->aboutToShow();
    QStringList names;
    for (QAction *action : message->actions())
        if (!action->isSeparator())
            names << action->objectName();
    EXPECT_TRUE(names.contains(QStringLiteral("OpenMI")));
    EXPECT_TRUE(names.contains(QStringLiteral("MoveToSMI")));
    EXPECT_FALSE(names.contains(QStringLiteral("GrCollapseMI")));
    message->popup(form->mapToGlobal(QPoint(200, 20)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return message->isVisible(); }));
    qrvltest::saveScreenshot(message, QStringLiteral("mail_message_menu"));
    message->hide();

    // The same menu pointer is used across both switches: the menu is hidden and shown again, not
    // rebuilt.
    form->setViewMode(0);
    EXPECT_FALSE(message->menuAction()->isVisible());
    form->setViewMode(5);
    EXPECT_TRUE(message->menuAction()->isVisible());
}

} // namespace
