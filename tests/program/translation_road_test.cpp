// The translation bar's main road in the main window, wired as start-up wires it, against the local
// web-services peer: the database opens and the language list is refreshed from the service; the
// user shows a German HTML message, the service detects its language, the user picks German in the
// bar and presses Translate, and the message comes back in English with its layout kept.

#include "tests/ui/main/main_form_fixture.h"

#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/companion_hooks.h"
#include "modules/mail/mail_form.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/mail/translation_bar.h"
#include "program/mail_module_setup.h"
#include "program/translation_setup.h"
#include "services/web/translate_languages.h"
#include "services/web/web_services.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/services/web/web_services_peer.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

const char *const roadGermanHTML =
    "<html><head><style>p { margin: 4px 0 }</style></head><body><p>Guten Morgen,</p>"
    "<p>das Treffen ist <b>morgen</b> um zehn Uhr.</p></body></html>";

class TranslationRoadTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // After the settings were reset: the peer points the services at itself.
        peer = std::make_unique<WebServicesPeer>();
        ASSERT_TRUE(peer->Started());
        peer->Control({});
        WebServicesEnv().Access = [] { return TWebAccess{MailServices::OfflineMode, {}}; };
        Settings::Mail.TranslationEnabled = true;
        Settings::Mail.TranslationLanguage = QStringLiteral("en");
        MailServices::OfflineMode = false;
        InstallMailModuleServices();
        InstallTranslationServices();
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        MailCompanionHooks() = {};
        WebServicesEnv() = {};
        LoadDefaultTranslateLanguages();
        Settings::Mail.TranslationLanguage.clear();
        MailServices::OfflineMode = false;
        peer.reset();
    }
    // An account with a folder "Work" holding the German HTML message, read.
    qint64 addGermanMessage()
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
        work = folder->idItem();
        TMessageList list(&form->Database());
        TMessage *message = list.AddNew();
        message->SetSourceText(QByteArray("From: Hans <hans@example.de>\r\nTo: me@example.org\r\n"
                                          "Subject: Treffen\r\nMessage-ID: <treffen@example.de>\r\n"
                                          "Content-Type: text/html; charset=utf-8\r\n"
                                          "Content-Transfer-Encoding: 8bit\r\n\r\n") +
                               roadGermanHTML);
        message->SetidAccount(account->idAccount());
        message->SetidFolder(qint32(work));
        message->SetUnread(false);
        list.Store(false);
        return message->idItem();
    }

    std::unique_ptr<WebServicesPeer> peer;
    qint64 work = 0;
};

TEST_F(TranslationRoadTest, AGermanHTMLMessageIsDetectedAndTranslatedWithItsLayoutKept)
{
    form->resize(1200, 800);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    // The opening refreshed the list: the service's names, only its allowed languages.
    ASSERT_TRUE(qrvltest::waitUntil([] { return TranslateLanguages().size() == 5; }));
    EXPECT_EQ(peer->Requests(QStringLiteral("/languages")).size(), 1);

    const qint64 german = addGermanMessage();
    form->setViewMode(5);
    auto *mail = qobject_cast<TMailForm *>(form->ActiveForm());
    ASSERT_NE(mail, nullptr);
    TTreeNode *workNode = mail->FindFolderNode(work);
    ASSERT_NE(workNode, nullptr);
    QTest::mouseClick(mail->FoldersVT->viewport(), Qt::LeftButton, {},
                      mail->FoldersVT->visualRect(mail->FolderModel->indexOf(workNode)).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return mail->MessageNodeCount() == 1 && !mail->Loading(); }));
    TMessage *message = mail->MessageModel->messageAt(0);
    ASSERT_NE(message, nullptr);
    QTest::mouseClick(mail->MessagesVT->viewport(), Qt::LeftButton, {},
                      mail->MessagesVT->visualRect(mail->MessageModel->indexOf(message)).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return mail->PreviewPane->ShownMessageId() == german; }));
    TMessageBodyView *body = mail->PreviewPane->Body();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return body->Shown() == TMessageBodyView::TShown::Html; }));

    // The service said German, or Dutch; the bar offers both, German first, named in English.
    TTranslationBar &bar = *mail->TranslatePan;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bar.isVisibleTo(form.get()); }));
    const QJsonArray detects = peer->Requests(QStringLiteral("/detect"));
    ASSERT_EQ(detects.size(), 1);
    EXPECT_TRUE(detects[0].toObject().value("body").toString().contains(QStringLiteral("Guten Morgen")));
    EXPECT_EQ(bar.SelectedCode(), QStringLiteral("de"));
    EXPECT_EQ(bar.TranslateCB->currentText(), QStringLiteral("German"));
    EXPECT_NE(bar.TranslateCB->findData(QStringLiteral("nl")), -1);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_translation_road_offer"));

    // The user picks Dutch, then German again, from the list by keys, and presses Translate.
    bar.TranslateCB->setFocus();
    const int dutch = bar.TranslateCB->findData(QStringLiteral("nl"));
    const int germanRow = bar.TranslateCB->findData(QStringLiteral("de"));
    while (bar.TranslateCB->currentIndex() != dutch)
        QTest::keyClick(bar.TranslateCB, dutch > bar.TranslateCB->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(bar.SelectedCode(), QStringLiteral("nl"));
    while (bar.TranslateCB->currentIndex() != germanRow)
        QTest::keyClick(bar.TranslateCB,
                        germanRow > bar.TranslateCB->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(bar.SelectedCode(), QStringLiteral("de"));
    ASSERT_TRUE(bar.TranslateBtn->isEnabled());
    QTest::mouseClick(bar.TranslateBtn, Qt::LeftButton);

    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return body->ShownHTML().contains(QStringLiteral("Good morning,")); }));
    const QString shown = body->ShownHTML();
    EXPECT_TRUE(shown.contains(QStringLiteral("<p>Good morning,</p><p>the meeting is <b>tomorrow</b> at ten "
                                              "o'clock.</p>")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Treffen ist")));
    const QJsonArray translations = peer->Requests(QStringLiteral("/translate"));
    ASSERT_EQ(translations.size(), 1);
    const QString query = translations[0].toObject().value("query").toString();
    EXPECT_TRUE(query.contains(QStringLiteral("to=en")) && query.contains(QStringLiteral("from=de")) &&
                query.contains(QStringLiteral("textType=html")))
        << query.toStdString();
    // The bar now offers the original again.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bar.TranslatedShown(); }));
    // What the page shows, as the user reads it.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return !body->Browser()->Busy() &&
               body->Browser()->Text().contains(QStringLiteral("at ten o'clock."));
    }));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_translation_road_translated"));
}

} // namespace
