// The composer wired as start-up wires it, on a real database: each caller's hook opens it with
// the right message, source and parameters; what arrives from outside the program (a "mailto:"
// link, the command line, another program) can neither name stored messages to attach nor pass a
// quick-reply block; files dropped on the window become attachments.

#include "program/message_editor_setup.h"

#include "tests/modules/message/compose/composer_fixture.h"

#include "app/widgets/mail_handoff.h"
#include "items/core/attachments.h"
#include "mail/model/mail_services.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mailrules/mail_rule_run.h"
#include "modules/message/core/editor_params.h"
#include "modules/message/html_edit_format.h"
#include "modules/message/tags_frame.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/main/main_form_hooks.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

namespace {

class MessageEditorSetupTest : public composertest::ComposerTest
{
protected:
    void SetUp() override
    {
        ComposerTest::SetUp();
        m_mailServices = MailServices::ShowMessageEditor;
        m_rules = MailRuleHooks();
        m_editors = ItemEditorHooks();
        m_module = MailModuleHooks();
        m_frames = AttachmentsFrameHooks;
        m_usage = ComposerUsageEvent();
        ComposerUsageEvent() = nullptr;
        InstallMessageEditorServices();
    }
    void TearDown() override
    {
        MailServices::ShowMessageEditor = m_mailServices;
        MailRuleHooks() = m_rules;
        ItemEditorHooks() = m_editors;
        MailModuleHooks() = m_module;
        AttachmentsFrameHooks = m_frames;
        ComposerUsageEvent() = m_usage;
        SetMailHandoffServices({});
        ComposerTest::TearDown();
    }
    // The one composer a call opened.
    TMessageEditForm *opened(const std::function<void()> &Call)
    {
        const QList<TMessageEditForm *> before = composers();
        Call();
        TMessageEditForm *found = nullptr;
        for (TMessageEditForm *form : composers())
            if (!before.contains(form)) {
                EXPECT_EQ(found, nullptr) << "more than one window opened";
                found = form;
            }
        return found;
    }
    qint64 inboxMessage(const QString &Subject)
    {
        return storedMessage(
            *account, folderOf(*account, mftInbox),
            QStringLiteral("From: Ann <ann@example.net>\r\nTo: test@example.org\r\nSubject: %1\r\n"
                           "Message-ID: <%1@example.net>\r\n\r\nHello.\r\n")
                .arg(Subject)
                .toUtf8());
    }

private:
    std::function<void(int, QObject *, qint64, int, const QString &)> m_mailServices;
    TMailRuleHooks m_rules;
    TItemEditorHooks m_editors;
    TMailModuleHooks m_module;
    TAttachmentsFrameHooks m_frames;
    std::function<void(const QString &, const QString &)> m_usage;
};

// Each caller's hook: which stored message the window edits, which one it answers, and what of the
// parameter text reaches it.
TEST_F(MessageEditorSetupTest, EachCallerOpensTheComposerOnItsMessages)
{
    const qint64 mail = inboxMessage(QStringLiteral("Plan"));
    const qint64 other = inboxMessage(QStringLiteral("Other"));
    const QString reply = ComposerParams::QuickReplyParams({{"Ident", "-1"}});
    const QString attach = QStringLiteral("?attachmessages=") + QString::number(other);
    const qint32 home = account->idAccount();
    const struct
    {
        const char *Name;
        std::function<void()> Call;
        bool EditsMail; // message 0 is the stored message
        bool AnswersMail;
        MessageEditMode Mode;
        QString AttachMessages, QuickFiles;
        std::optional<QString> To; // replies and drafts take theirs from the messages
    } cases[] = {
        {"mail view reply", [&] { MailServices::ShowMessageEditor(home, nullptr, mail, 1, reply); }, false,
         true, memReply},
        {"mail view opens a draft",
         [&] { MailServices::ShowMessageEditor(home, nullptr, mail, 0, QString()); }, true, false, memNew},
        {"mail view forwards its selection",
         [&] { MailServices::ShowMessageEditor(home, nullptr, 0, 4, attach); }, false, false,
         memForwardAsAttach, QString::number(other)},
        {"rule run", [&] { MailRuleHooks().ShowMessageEditor(home, 0, mail, 1, reply); }, false, true,
         memReply},
        {"mail window's New message",
         [&] { MailModuleHooks().NewMessage(home); },
         false,
         false,
         memNew,
         {},
         {},
         QString()},
        {"link from outside naming messages",
         [&] { ItemEditorHooks().ShowMessageEditor(QStringLiteral("ann@example.net") + attach, 0); },
         false,
         false,
         memNew,
         {},
         {},
         "ann@example.net"},
        {"quick-reply block from outside",
         [&] { ItemEditorHooks().ShowMessageEditor(QStringLiteral("$$$qr$$$=Files=/etc/passwd"), 0); },
         false,
         false,
         memNew,
         {},
         {},
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMessageEditForm *form = opened(c.Call);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->FidAccount, home);
        EXPECT_EQ(form->FEditMode, c.Mode);
        ASSERT_NE(form->Message(), nullptr);
        EXPECT_EQ(form->Message()->idItem() == mail, c.EditsMail);
        EXPECT_EQ(form->SourceMessage() && form->SourceMessage()->idItem() == mail, c.AnswersMail);
        EXPECT_EQ(form->FAttachMessages, c.AttachMessages);
        EXPECT_EQ(form->FQuickFiles, c.QuickFiles);
        if (c.To)
            EXPECT_EQ(form->ToTF->Text(), *c.To);
        delete form;
    }
}

// Items sent by mail hand their attachments over: bytes as given, under their bare names.
// The composer's font choices are counted by the program's usage statistics.
TEST_F(MessageEditorSetupTest, ComposerUsageEventsReachTheProgram)
{
    EXPECT_TRUE(static_cast<bool>(ComposerUsageEvent()));
}

TEST_F(MessageEditorSetupTest, HandOverOpensTheComposerWithTheFiles)
{
    const TMailAttachmentFiles files{{QStringLiteral("/nowhere/list.txt"), "one, two"}};
    TMessageEditForm *form = opened([&] {
        ShowNewMessageEditor(0, QStringLiteral("Shopping"), QStringLiteral("Below."), &files,
                             QStringLiteral("ann@example.net"), false);
    });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->FidAccount, account->idAccount());
    EXPECT_EQ(form->Subject(), "Shopping");
    ASSERT_EQ(form->Attachments().Count(), 1);
    EXPECT_EQ(form->Attachments().Get(0)->FileName(), "list.txt");
    EXPECT_EQ(form->Attachments().Get(0)->Data(), "one, two");
}

// An HTML body (notes mailed with their pictures) reaches the composer as HTML, its pictures as
// parts named by the content ids the body shows them by.
TEST_F(MessageEditorSetupTest, AnHtmlBodyKeepsItsMarkupAndItsPictures)
{
    const TMailAttachmentFiles files{{QStringLiteral("12.png"), "png bytes", QStringLiteral("cid:12")}};
    const QString body =
        QStringLiteral("<html><body><p>The <b>view</b></p><img src=\"cid:12\"></body></html>");
    TMessageEditForm *form = opened(
        [&] { ShowNewMessageEditor(0, QStringLiteral("Holiday"), body, &files, QString(), false, true); });
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->FBodyIsHTML) << "a body taken for plain text shows its markup";
    EXPECT_EQ(form->FBody, body);
    ASSERT_EQ(form->Attachments().Count(), 1);
    EXPECT_EQ(form->Attachments().Get(0)->CID(), QStringLiteral("cid:12"));
    EXPECT_EQ(form->Attachments().Get(0)->Data(), "png bytes");
}

// Files dropped on the window from the desktop become attachments; a drag of text is left alone.
TEST_F(MessageEditorSetupTest, FilesDroppedOnTheWindowBecomeAttachments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("jpeg bytes");
    }
    TMessageEditForm *form = opened([&] { MailModuleHooks().NewMessage(account->idAccount()); });
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(AttachmentsFrameHooks.ComposerDropEvent);

    QMimeData text;
    text.setText(QStringLiteral("just words"));
    QDropEvent textDrop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(AttachmentsFrameHooks.ComposerDropEvent(form->AttachmFrame, &textDrop));

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(AttachmentsFrameHooks.ComposerDropEvent(form->AttachmFrame, &enter));
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(form->Attachments().Count(), 0);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(AttachmentsFrameHooks.ComposerDropEvent(form->AttachmFrame, &drop));
    ASSERT_EQ(form->Attachments().Count(), 1);
    EXPECT_EQ(form->Attachments().Get(0)->FileName(), "photo.jpg");
    EXPECT_TRUE(form->FModified);
}

} // namespace
