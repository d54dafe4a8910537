// The whole mail road through the windows: a message delivered to the private dovecot arrives; in
// the mail window the user clicks the Inbox and the message and reads its body, presses Reply,
// types an answer in the composer and clicks Send. The SMTP peer receives the reply (to the
// sender, threaded under the message, with the message quoted, as Python's e-mail reader sees it)
// and Sent Items lists it, here and on the server.

#include "tests/e2e/imap_road_fixture.h"

#include "app/widgets/control_routines.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "mail/model/mail_services.h"
#include "modules/mail/mail_form.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/message/message_edit_form.h"
#include "tests/common/screenshot.h"
#include "tests/mail/engine/imap_server_view.h"
#include "ui/common/main_window_services.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

namespace {

// What Python's e-mail reader makes of a received message: a few headers and the first text part
// (plain before HTML), as JSON.
const char *const ReplyRoadReader = R"(import email, email.policy, json, sys
m = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)
body = m.get_body(preferencelist=('plain', 'html'))
print(json.dumps({'to': str(m['To'] or ''), 'subject': str(m['Subject'] or ''),
                  'in_reply_to': str(m['In-Reply-To'] or ''), 'references': str(m['References'] or ''),
                  'type': body.get_content_type() if body else '',
                  'text': body.get_content() if body else ''}))
)";

class MailReplyRoadTest : public TImapRoadTest
{
protected:
    void SetUp() override
    {
        // The windows as a new user sees them (reading pane on, the default layout).
        ResetSettings();
        TImapRoadTest::SetUp();
        m_services = MainWindowServices();
        MainWindowServices().Database = [this] { return fresh.get(); };
        MainWindowServices().AddItemWindow = [this](qint64 Id, QWidget *Form) {
            m_windows.push_back({Id, Form});
        };
        MainWindowServices().DeleteItemWindow = [this](QWidget *Form) {
            std::erase_if(m_windows, [Form](const auto &Entry) { return Entry.second == Form; });
        };
        MainWindowServices().FindItemWindow = [this](qint64 Id) -> QWidget * {
            for (const auto &entry : m_windows)
                if (entry.first == Id && entry.second)
                    return entry.second;
            return nullptr;
        };
        // The composer as the program installs it: a stored message with mode 0, else the source.
        m_editor = MailServices::ShowMessageEditor;
        MailServices::ShowMessageEditor = [this](int Account, QObject *Owner, qint64 Message, int Mode,
                                                 const QString &Params) {
            const bool edits = Mode == memNew;
            ShowMessageEditor(fresh.get(), qobject_cast<QWidget *>(Owner), Account, edits ? Message : 0,
                              edits ? 0 : Message, MessageEditMode(Mode), Params, true);
        };
        ComposerMessageBox() = [](QWidget *, const QString &Text, const QString &, unsigned) {
            ADD_FAILURE() << "unexpected message box: " << Text.toStdString();
            return int(IDCANCEL);
        };
    }
    void TearDown() override
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<TMessageEditForm *>(widget))
                windows.append(widget);
        for (const QPointer<QWidget> &window : windows)
            delete window.data();
        form.reset();
        TMailForm::FreeMailUndoStack();
        ComposerMessageBox() = nullptr;
        MailServices::ShowMessageEditor = m_editor;
        MainWindowServices() = m_services;
        m_windows.clear();
        TImapRoadTest::TearDown();
        ResetSettings();
    }

    static TMessageEditForm *composer()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<TMessageEditForm *>(widget); found && found->isVisible())
                return found;
        return nullptr;
    }
    // Clicks the folder's row of the window's tree and waits for its list.
    bool clickFolder(qint32 Folder)
    {
        TTreeNode *node = form->FindFolderNode(Folder);
        if (!node)
            return false;
        const QModelIndex index = form->FolderModel->indexOf(node);
        form->FoldersVT->scrollTo(index);
        const int before = m_loads;
        QTest::mouseClick(form->FoldersVT->viewport(), Qt::LeftButton, {},
                          form->FoldersVT->visualRect(index).center());
        return qrvltest::waitUntil(
            [&] { return m_loads > before && !form->Loading() && !form->FillRunning(); }, Wait);
    }
    // The listed message with that subject, null while there is none.
    TMessage *listedMessage(const QString &Subject) const
    {
        for (TMessage *message : form->MessageModel->messages())
            if (message->Subject() == Subject)
                return message;
        return nullptr;
    }
    // The server mailbox of the account's Sent Items.
    QString sentMailbox()
    {
        TMailFolder *sentFolder = account->FindFolder(account->GetSpecialFolders(mftSentItems));
        return !sentFolder                       ? QString()
               : sentFolder->Subject().isEmpty() ? sentFolder->Name()
                                                 : sentFolder->Subject();
    }
    // The received message as Python's e-mail reader parses it.
    QJsonObject readByPython(int Number)
    {
        QProcess python;
        python.start(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(ReplyRoadReader),
                                      sent.filePath(QString::number(Number) + QStringLiteral(".eml"))});
        if (!python.waitForFinished(Wait) || python.exitCode() != 0) {
            ADD_FAILURE() << python.readAllStandardError().toStdString();
            return {};
        }
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }

    std::unique_ptr<TMailForm> form;
    int m_loads = 0;

private:
    TMainWindowServices m_services;
    decltype(MailServices::ShowMessageEditor) m_editor;
    std::vector<std::pair<qint64, QPointer<QWidget>>> m_windows;
};

} // namespace

TEST_F(MailReplyRoadTest, AReplyWrittenInTheWindowsLeavesThroughSmtpAndLandsInSentItems)
{
    deliver(MailSource(QStringLiteral("lunch"), QStringLiteral("Anna <anna@example.org>"),
                       QStringLiteral("Lunch on Friday"), "Shall we meet at noon by the river?"));
    check();
    const qint32 inbox = account->GetSpecialFolders(mftInbox);
    const qint32 sentItems = account->GetSpecialFolders(mftSentItems);
    ASSERT_NE(inbox, 0);
    ASSERT_NE(sentItems, 0);

    form = std::make_unique<TMailForm>(fresh.get(), nullptr);
    QObject::connect(form.get(), &TMailForm::listLoaded, [this] { ++m_loads; });
    form->ShowErrorBox = [](const QString &Text) { ADD_FAILURE() << Text.toStdString(); };
    form->ShowInfoBox = [](const QString &Text) { ADD_FAILURE() << Text.toStdString(); };
    form->resize(1100, 700);
    form->show();
    form->UpdateData();

    // The user opens the Inbox and the message, and reads it.
    ASSERT_TRUE(clickFolder(inbox));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return listedMessage(QStringLiteral("Lunch on Friday")); }, Wait));
    TMessage *lunch = listedMessage(QStringLiteral("Lunch on Friday"));
    const QModelIndex row = form->MessageModel->indexOf(lunch, 0);
    form->MessagesVT->scrollTo(row);
    QTest::mouseClick(form->MessagesVT->viewport(), Qt::LeftButton, {},
                      form->MessagesVT->visualRect(row).center());
    TMessageBodyView *body = form->PreviewPane->Body();
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] {
            return form->TextMem->toPlainText().contains(u"meet at noon by the river") ||
                   body->ShownHTML().contains(u"meet at noon by the river");
        },
        Wait))
        << "focused " << (form->FocusedMessage() ? form->FocusedMessage()->Subject().toStdString() : "none")
        << " shown " << int(body->Shown()) << " whole "
        << (form->FocusedMessage() && form->FocusedMessage()->FullLoaded()) << " text "
        << form->TextMem->toPlainText().toStdString();

    qrvltest::saveScreenshot(form.get(), QStringLiteral("road_mail_window_message_read"));

    // Reply from the toolbar: the composer opens, set up as a reply to Anna.
    QAction *reply = form->TopTB->findChild<QAction *>(QStringLiteral("ReplyTBI"));
    ASSERT_NE(reply, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return reply->isEnabled(); }, Wait));
    QTest::mouseClick(form->TopTB->widgetForAction(reply), Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return composer() && composer()->FSetupDone; }, Wait));
    TMessageEditForm *editor = composer();
    EXPECT_EQ(editor->Subject(), QStringLiteral("Re: Lunch on Friday"));

    // The answer typed above the quote.
    editor->activateWindow();
    if (editor->FPlainText) {
        editor->TextEd->setFocus();
        QTest::keyClicks(editor->TextEd, QStringLiteral("Noon suits me fine."));
    } else {
        QWidget *page = editor->HTMLEd->DocumentWidget();
        ASSERT_NE(page, nullptr);
        page->setFocus();
        QTest::keyClicks(page, QStringLiteral("Noon suits me fine."));
        // The page's source arrives by callback: ask again each time the last answer came.
        auto html = std::make_shared<QString>();
        auto asking = std::make_shared<bool>(false);
        ASSERT_TRUE(qrvltest::waitUntil(
            [&] {
                if (!*asking) {
                    *asking = true;
                    editor->HTMLEd->Source([html, asking](const QString &Text) {
                        *html = Text;
                        *asking = false;
                    });
                }
                return html->contains(u"Noon suits me fine.");
            },
            Wait))
            << html->toStdString();
    }
    qrvltest::saveScreenshot(editor, QStringLiteral("road_reply_before_send"));

    // Send: the reply leaves through the SMTP peer.
    QString storedNote = QStringLiteral("not stored");
    QObject::connect(editor, &TMessageEditForm::MessageStored, [&](qint64 Id, bool Sent) {
        storedNote = QStringLiteral("stored %1 sent %2").arg(Id).arg(Sent);
    });
    QTest::mouseClick(editor->SendBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !envelope(1).isEmpty(); }, Wait))
        << "the SMTP peer got nothing; " << storedNote.toStdString() << "; outbox "
        << subjectsIn(account->GetSpecialFolders(mftOutbox)).join(u',').toStdString() << "; drafts "
        << subjectsIn(account->GetSpecialFolders(mftDrafts)).join(u',').toStdString() << "; sending "
        << IsAccountSending(0);
    const QJsonObject sentEnvelope = envelope(1);
    EXPECT_EQ(sentEnvelope.value(QStringLiteral("from")).toString(), QStringLiteral("test@example.org"));
    EXPECT_EQ(sentEnvelope.value(QStringLiteral("to")).toVariant().toStringList(),
              QStringList{QStringLiteral("anna@example.org")});
    const QJsonObject received = readByPython(1);
    EXPECT_TRUE(received.value(QStringLiteral("to")).toString().contains(u"anna@example.org"));
    EXPECT_EQ(received.value(QStringLiteral("subject")).toString(), QStringLiteral("Re: Lunch on Friday"));
    EXPECT_EQ(received.value(QStringLiteral("in_reply_to")).toString(),
              QStringLiteral("<lunch@example.org>"));
    EXPECT_TRUE(received.value(QStringLiteral("references")).toString().contains(u"<lunch@example.org>"))
        << wireText(1).left(1500).toStdString();
    const QString text = received.value(QStringLiteral("text")).toString();
    EXPECT_TRUE(text.contains(u"Noon suits me fine.")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"meet at noon by the river")) << text.toStdString();
    EXPECT_LT(text.indexOf(u"Noon suits me fine."), text.indexOf(u"meet at noon by the river"))
        << text.toStdString();

    // Sent Items holds it after the send run: here, in the window's list, and on the server.
    settle();
    check();
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return subjectsIn(sentItems).contains(QStringLiteral("Re: Lunch on Friday read")); }, Wait))
        << subjectsIn(sentItems).join(u',').toStdString();
    EXPECT_TRUE(subjectsIn(account->GetSpecialFolders(mftOutbox)).isEmpty());
    ASSERT_TRUE(clickFolder(sentItems));
    EXPECT_TRUE(
        qrvltest::waitUntil([&] { return listedMessage(QStringLiteral("Re: Lunch on Friday")); }, Wait));
    EXPECT_TRUE(qrvltest::waitUntil(
        [&] {
            const QStringList view = ImapServerView(*dovecot, sentMailbox(), Wait);
            return !view.isEmpty() && view.first().startsWith(QStringLiteral("Re: Lunch on Friday"));
        },
        Wait));
}
