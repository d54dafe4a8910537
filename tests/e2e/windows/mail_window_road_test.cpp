// The whole mail road through the windows: a message delivered to the private dovecot arrives; in
// the mail window the user clicks the Inbox and the message and reads its body, presses Reply (or
// Forward), types in the composer and clicks Send; or writes a new message. The SMTP peer receives
// what was sent (addressed, threaded and quoted as the command says, as Python's e-mail reader sees
// it) and Sent Items lists it, here and on the server.

#include "tests/e2e/imap_road_fixture.h"

#include "app/widgets/control_routines.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "mail/model/mail_services.h"
#include "modules/mail/mail_form.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_list_model.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/message/chip_edit.h"
#include "modules/message/message_edit_form.h"
#include "modules/message/tags_frame.h"
#include "tests/common/screenshot.h"
#include "tests/mail/engine/imap_server_view.h"
#include "ui/common/main_window_services.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

namespace {

// What Python's e-mail reader makes of a received message: a few headers and the first text part
// (plain before HTML), as JSON.
const char *const WindowRoadReader = R"(import email, email.policy, json, sys
m = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=email.policy.default)
body = m.get_body(preferencelist=('plain', 'html'))
print(json.dumps({'to': str(m['To'] or ''), 'subject': str(m['Subject'] or ''),
                  'in_reply_to': str(m['In-Reply-To'] or ''), 'references': str(m['References'] or ''),
                  'type': body.get_content_type() if body else '',
                  'text': body.get_content() if body else ''}))
)";

class MailWindowRoadTest : public TImapRoadTest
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
        python.start(SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(WindowRoadReader),
                                      sent.filePath(QString::number(Number) + QStringLiteral(".eml"))});
        if (!python.waitForFinished(Wait) || python.exitCode() != 0) {
            ADD_FAILURE() << python.readAllStandardError().toStdString();
            return {};
        }
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }

    // The mail window on the account, showing the Inbox with the delivered message read in the
    // preview; returns that message's row (null on failure, with the test failed).
    TMessage *readDeliveredMessage()
    {
        deliver(MailSource(QStringLiteral("lunch"), QStringLiteral("Anna <anna@example.org>"),
                           QStringLiteral("Lunch on Friday"), "Shall we meet at noon by the river?"));
        check();
        const qint32 inbox = account->GetSpecialFolders(mftInbox);
        EXPECT_NE(inbox, 0);
        openMailWindow();
        if (!clickFolder(inbox)) {
            ADD_FAILURE() << "the Inbox did not load";
            return nullptr;
        }
        if (!qrvltest::waitUntil([&] { return listedMessage(QStringLiteral("Lunch on Friday")); }, Wait)) {
            ADD_FAILURE() << "the delivered message is not listed";
            return nullptr;
        }
        TMessage *lunch = listedMessage(QStringLiteral("Lunch on Friday"));
        const QModelIndex row = form->MessageModel->indexOf(lunch, 0);
        form->MessagesVT->scrollTo(row);
        QTest::mouseClick(form->MessagesVT->viewport(), Qt::LeftButton, {},
                          form->MessagesVT->visualRect(row).center());
        TMessageBodyView *body = form->PreviewPane->Body();
        const bool shown = qrvltest::waitUntil(
            [&] {
                return form->TextMem->toPlainText().contains(u"meet at noon by the river") ||
                       body->ShownHTML().contains(u"meet at noon by the river");
            },
            Wait);
        EXPECT_TRUE(shown) << "focused "
                           << (form->FocusedMessage() ? form->FocusedMessage()->Subject().toStdString()
                                                      : "none")
                           << " shown " << int(body->Shown()) << " text "
                           << form->TextMem->toPlainText().toStdString();
        return shown ? lunch : nullptr;
    }
    void openMailWindow()
    {
        form = std::make_unique<TMailForm>(fresh.get(), nullptr);
        QObject::connect(form.get(), &TMailForm::listLoaded, [this] { ++m_loads; });
        form->ShowErrorBox = [](const QString &Text) { ADD_FAILURE() << Text.toStdString(); };
        form->ShowInfoBox = [](const QString &Text) { ADD_FAILURE() << Text.toStdString(); };
        form->resize(1100, 700);
        form->show();
        form->UpdateData();
    }
    // Clicks a command of the mail window's toolbar and waits for the composer it opens.
    TMessageEditForm *composerFromToolbar(const QString &Item)
    {
        QAction *command = form->TopTB->findChild<QAction *>(Item);
        if (!command) {
            ADD_FAILURE() << "no toolbar item " << Item.toStdString();
            return nullptr;
        }
        EXPECT_TRUE(qrvltest::waitUntil([&] { return command->isEnabled(); }, Wait)) << Item.toStdString();
        QTest::mouseClick(form->TopTB->widgetForAction(command), Qt::LeftButton);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return composer() && composer()->FSetupDone; }, Wait));
        return composer();
    }
    // Types an address into a recipient field; Send takes what is typed in.
    static void typeAddress(TTagsFrame *Field, const QString &Address)
    {
        Field->TagEd->setFocus();
        QTest::keyClicks(Field->TagEd, Address);
    }
    // Types into the body at the caret, as a user does, and waits until the body holds the text.
    void typeIntoBody(TMessageEditForm *Editor, const QString &Text)
    {
        Editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Editor));
        if (Editor->FPlainText) {
            Editor->TextEd->setFocus();
            QTest::keyClicks(Editor->TextEd, Text);
            EXPECT_TRUE(Editor->TextEd->toPlainText().contains(Text));
            return;
        }
        QWidget *page = Editor->HTMLEd->DocumentWidget();
        ASSERT_NE(page, nullptr);
        // Into the first line, where the user clicks to write above a quote.
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(page->width() / 2, 8));
        QTest::keyClicks(page, Text);
        // The page's source arrives by callback: ask again each time the last answer came.
        auto html = std::make_shared<QString>();
        auto asking = std::make_shared<bool>(false);
        EXPECT_TRUE(qrvltest::waitUntil(
            [&] {
                if (!*asking) {
                    *asking = true;
                    Editor->HTMLEd->Source([html, asking](const QString &Source) {
                        *html = Source;
                        *asking = false;
                    });
                }
                return html->contains(Text);
            },
            Wait))
            << html->toStdString();
    }
    // Clicks Send and waits for the SMTP peer's Number-th message; what Python's reader makes of it.
    QJsonObject sendAndReceive(TMessageEditForm *Editor, int Number)
    {
        QString storedNote = QStringLiteral("not stored");
        QObject::connect(Editor, &TMessageEditForm::MessageStored, [&storedNote](qint64 Id, bool Sent) {
            storedNote = QStringLiteral("stored %1 sent %2").arg(Id).arg(Sent);
        });
        QTest::mouseClick(Editor->SendBtn, Qt::LeftButton);
        if (!qrvltest::waitUntil([&] { return !envelope(Number).isEmpty(); }, Wait)) {
            ADD_FAILURE() << "the SMTP peer got nothing; " << storedNote.toStdString() << "; outbox "
                          << subjectsIn(account->GetSpecialFolders(mftOutbox)).join(u',').toStdString()
                          << "; drafts "
                          << subjectsIn(account->GetSpecialFolders(mftDrafts)).join(u',').toStdString()
                          << "; sending " << IsAccountSending(0);
            return {};
        }
        EXPECT_EQ(envelope(Number).value(QStringLiteral("from")).toString(),
                  QStringLiteral("test@example.org"));
        return readByPython(Number);
    }
    // Sent Items holds the message after the send run: in the database, in the window's list and on
    // the server; the Outbox is empty again.
    void expectInSentItems(const QString &Subject)
    {
        const qint32 sentItems = account->GetSpecialFolders(mftSentItems);
        ASSERT_NE(sentItems, 0);
        settle();
        check();
        ASSERT_TRUE(qrvltest::waitUntil(
            [&] { return subjectsIn(sentItems).contains(Subject + QStringLiteral(" read")); }, Wait))
            << subjectsIn(sentItems).join(u',').toStdString();
        EXPECT_TRUE(subjectsIn(account->GetSpecialFolders(mftOutbox)).isEmpty());
        ASSERT_TRUE(clickFolder(sentItems));
        EXPECT_TRUE(qrvltest::waitUntil([&] { return listedMessage(Subject); }, Wait));
        EXPECT_TRUE(qrvltest::waitUntil(
            [&] {
                const QStringList view = ImapServerView(*dovecot, sentMailbox(), Wait);
                return !view.isEmpty() && view.first().startsWith(Subject);
            },
            Wait));
    }

    std::unique_ptr<TMailForm> form;
    int m_loads = 0;

private:
    TMainWindowServices m_services;
    decltype(MailServices::ShowMessageEditor) m_editor;
    std::vector<std::pair<qint64, QPointer<QWidget>>> m_windows;
};

} // namespace

TEST_F(MailWindowRoadTest, AReplyWrittenInTheWindowsLeavesThroughSmtpAndLandsInSentItems)
{
    ASSERT_NE(readDeliveredMessage(), nullptr);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("road_mail_window_message_read"));

    // Reply from the toolbar: the composer opens, set up as a reply to Anna.
    TMessageEditForm *editor = composerFromToolbar(QStringLiteral("ReplyTBI"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Subject(), QStringLiteral("Re: Lunch on Friday"));
    typeIntoBody(editor, QStringLiteral("Noon suits me fine."));
    qrvltest::saveScreenshot(editor, QStringLiteral("road_reply_before_send"));

    const QJsonObject received = sendAndReceive(editor, 1);
    EXPECT_EQ(envelope(1).value(QStringLiteral("to")).toVariant().toStringList(),
              QStringList{QStringLiteral("anna@example.org")});
    EXPECT_TRUE(received.value(QStringLiteral("to")).toString().contains(u"anna@example.org"));
    EXPECT_EQ(received.value(QStringLiteral("subject")).toString(), QStringLiteral("Re: Lunch on Friday"));
    EXPECT_EQ(received.value(QStringLiteral("in_reply_to")).toString(),
              QStringLiteral("<lunch@example.org>"));
    EXPECT_EQ(received.value(QStringLiteral("references")).toString(), QStringLiteral("<lunch@example.org>"))
        << wireText(1).left(1500).toStdString();
    const QString text = received.value(QStringLiteral("text")).toString();
    EXPECT_TRUE(text.contains(u"Noon suits me fine.")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"meet at noon by the river")) << text.toStdString();
    EXPECT_LT(text.indexOf(u"Noon suits me fine."), text.indexOf(u"meet at noon by the river"))
        << text.toStdString();

    expectInSentItems(QStringLiteral("Re: Lunch on Friday"));
}

// Forward: the message goes to someone new with "Fw:" and the forward header above the text, and
// is no reply (no threading headers).
TEST_F(MailWindowRoadTest, AForwardWrittenInTheWindowsLeavesThroughSmtpAndLandsInSentItems)
{
    ASSERT_NE(readDeliveredMessage(), nullptr);
    TMessageEditForm *editor = composerFromToolbar(QStringLiteral("ForwardTBI"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Subject(), QStringLiteral("Fw: Lunch on Friday"));
    EXPECT_TRUE(editor->ToTF->Text().isEmpty());
    typeAddress(editor->ToTF, QStringLiteral("Bert <bert@example.org>"));
    typeIntoBody(editor, QStringLiteral("See below, Bert."));

    const QJsonObject received = sendAndReceive(editor, 1);
    EXPECT_EQ(envelope(1).value(QStringLiteral("to")).toVariant().toStringList(),
              QStringList{QStringLiteral("bert@example.org")});
    EXPECT_EQ(received.value(QStringLiteral("subject")).toString(), QStringLiteral("Fw: Lunch on Friday"));
    EXPECT_TRUE(received.value(QStringLiteral("in_reply_to")).toString().isEmpty());
    const QString text = received.value(QStringLiteral("text")).toString();
    EXPECT_TRUE(text.contains(u"See below, Bert.")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Anna")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"meet at noon by the river")) << text.toStdString();

    expectInSentItems(QStringLiteral("Fw: Lunch on Friday"));
}

// A new message written from nothing: recipient, subject and text as typed.
TEST_F(MailWindowRoadTest, ANewMessageWrittenInTheComposerLeavesThroughSmtpAndLandsInSentItems)
{
    check();
    openMailWindow();
    ShowMessageEditor(fresh.get(), form.get(), account->idAccount(), 0, 0, memNew, QString());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return composer() && composer()->FSetupDone; }, Wait));
    TMessageEditForm *editor = composer();
    typeAddress(editor->ToTF, QStringLiteral("cleo@example.org"));
    editor->SubjectCB->setFocus();
    QTest::keyClicks(editor->SubjectCB, QStringLiteral("Tickets"));
    EXPECT_EQ(editor->Subject(), QStringLiteral("Tickets"));
    typeIntoBody(editor, QStringLiteral("Two tickets are booked."));

    const QJsonObject received = sendAndReceive(editor, 1);
    EXPECT_EQ(envelope(1).value(QStringLiteral("to")).toVariant().toStringList(),
              QStringList{QStringLiteral("cleo@example.org")});
    EXPECT_EQ(received.value(QStringLiteral("subject")).toString(), QStringLiteral("Tickets"));
    EXPECT_TRUE(received.value(QStringLiteral("text")).toString().contains(u"Two tickets are booked."));

    expectInSentItems(QStringLiteral("Tickets"));
}
