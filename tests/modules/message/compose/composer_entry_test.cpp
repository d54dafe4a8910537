// The ways into the composer on a real database: the parameter forms its callers send, the one
// window per stored message, the account that refuses to send, the choice of identity and the new
// message's folder and charset, what goes with the window, and the two guards on what a caller may
// make the composer attach.

#include "tests/modules/message/compose/composer_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/start/settings.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "modules/message/core/editor_params.h"
#include "modules/message/tags_frame.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolBar>

namespace composertest {
namespace {

QByteArray entryMail(const QString &From, const QString &To, const QString &Subject,
                     const QByteArray &Charset = "utf-8")
{
    return QStringLiteral("From: %1\r\nTo: %2\r\nSubject: %3\r\nDate: Tue, 15 Dec 2026 10:00:00 +0000\r\n"
                          "Message-ID: <entry-%3@example.net>\r\nMIME-Version: 1.0\r\n"
                          "Content-Type: text/plain; charset=")
               .arg(From, To, Subject)
               .toUtf8() +
           Charset + "\r\n\r\nHello there.\r\n";
}

class ComposerEntryTest : public ComposerTest
{
protected:
    qint64 inboxMessage(const QString &To = QStringLiteral("test@example.org"),
                        const QString &Subject = QStringLiteral("Question"),
                        const QByteArray &Charset = "utf-8")
    {
        return storedMessage(*account, folderOf(*account, mftInbox),
                             entryMail(QStringLiteral("Ann <ann@example.net>"), To, Subject, Charset));
    }
};

struct EntryParamsCase
{
    const char *Name;
    MessageEditMode Mode;
    bool WithSource;
    QString Params;
    QString To, Cc, Bcc, Subject, QuickText, QuickFiles, CustomQuote, Body;
    int QuickIdentity;
};

void PrintTo(const EntryParamsCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class ComposerEntryParamsTest : public ComposerEntryTest,
                                public ::testing::WithParamInterface<EntryParamsCase>
{
};

// Each form of the parameter text lands in its own fields, and the window shows (a quick-reply
// block with Ident -1 is the mail view's reply, which the user finishes).
TEST_P(ComposerEntryParamsTest, FillsTheFieldsTheParametersName)
{
    const EntryParamsCase &c = GetParam();
    const qint64 source = c.WithSource ? inboxMessage() : 0;
    TMessageEditForm *form = open(0, source, c.Mode, c.Params);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->FEditMode, c.Mode);
    EXPECT_EQ(form->FQuickIdentity, c.QuickIdentity);
    EXPECT_EQ(form->FQuickText, c.QuickText);
    EXPECT_EQ(form->FQuickFiles, c.QuickFiles);
    EXPECT_EQ(form->FCustomQuote, c.CustomQuote);
    EXPECT_EQ(form->FBody, c.Body);
    EXPECT_FALSE(form->FBodyIsHTML);
    if (!c.To.isEmpty())
        EXPECT_EQ(form->ToTF->Text(), c.To);
    EXPECT_EQ(form->CcTF->Text(), c.Cc);
    EXPECT_EQ(form->BccTF->Text(), c.Bcc);
    if (!c.Subject.isEmpty())
        EXPECT_EQ(form->Subject(), c.Subject);
    EXPECT_TRUE(form->FAttachMessages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ComposerEntryParamsTest,
    ::testing::Values(
        EntryParamsCase{"QuickReplyShowsWindowInReply",
                        memReply,
                        true,
                        ComposerParams::QuickReplyParams({{"Ident", "-1"},
                                                          {"Text", "Thanks, see you"},
                                                          {"Files", "/tmp/a b.txt"},
                                                          {"CustomQuote", "<b>quoted, part</b>"}}),
                        {},
                        {},
                        {},
                        {},
                        "Thanks, see you",
                        "/tmp/a b.txt",
                        "<b>quoted, part</b>",
                        {},
                        -1},
        EntryParamsCase{"RuleForwardTextIsTheRecipient",
                        memForwardByRule,
                        true,
                        ComposerParams::QuickReplyParams({{"Ident", "-1"}, {"Text", "boss@example.com"}}),
                        "boss@example.com",
                        {},
                        {},
                        {},
                        {},
                        {},
                        {},
                        {},
                        -1},
        EntryParamsCase{
            "MailtoKeysInAnyCase",
            memNew,
            false,
            "ann@example.net?SUBJECT=Hi%20there&Cc=cc@example.net&bcc=bcc@example.net&Body=L%C3%A9a",
            "ann@example.net",
            "cc@example.net",
            "bcc@example.net",
            "Hi there",
            {},
            {},
            {},
            QString::fromUtf8("L\xC3\xA9"
                              "a"),
            0},
        EntryParamsCase{"MailtoWithoutQuestionMarkSetsOnlyTo",
                        memNew,
                        false,
                        "ann@example.net",
                        "ann@example.net",
                        {},
                        {},
                        {},
                        {},
                        {},
                        {},
                        {},
                        0},
        EntryParamsCase{"MalformedMailtoPartsAreSkipped",
                        memNew,
                        false,
                        "ann@example.net?=x&subject&foo=bar&subject=Kept",
                        "ann@example.net",
                        {},
                        {},
                        "Kept",
                        {},
                        {},
                        {},
                        {},
                        0}),
    [](const ::testing::TestParamInfo<EntryParamsCase> &Info) { return std::string(Info.param.Name); });

// A stored message opens in one window only; a new message always gets a fresh one, and a template
// always opens anew (each use of it starts its own message).
TEST_F(ComposerEntryTest, OpensOneWindowPerStoredMessageButAlwaysANewOne)
{
    const qint64 draft = storedMessage(*account, folderOf(*account, mftDrafts),
                                       entryMail(QStringLiteral("test@example.org"),
                                                 QStringLiteral("ann@example.net"), QStringLiteral("Draft")));
    TMessageEditForm *first = open(draft, 0, memNew);
    ASSERT_NE(first, nullptr);
    const auto registered = [](qint64 Id) {
        return qrvltest::waitUntil([Id] { return MainWindowServices().FindItemWindow(Id) != nullptr; });
    };
    ASSERT_TRUE(registered(draft));
    EXPECT_EQ(open(draft, 0, memNew), nullptr);
    EXPECT_EQ(composers().size(), 1);

    EXPECT_NE(open(0, 0, memNew), nullptr);
    EXPECT_NE(open(0, 0, memNew), nullptr);
    EXPECT_EQ(composers().size(), 3);

    account->CreateTemplatesFolder();
    const qint64 templ =
        storedMessage(*account, folderOf(*account, mftTemplates),
                      entryMail(QStringLiteral("test@example.org"), QStringLiteral("ann@example.net"),
                                QStringLiteral("Weekly")));
    TMessageEditForm *t1 = open(templ, 0, memNew, ComposerParams::TemplateFlag.toString());
    ASSERT_NE(t1, nullptr);
    ASSERT_TRUE(registered(templ));
    EXPECT_TRUE(t1->FIsTemplate);
    EXPECT_NE(open(templ, 0, memNew, ComposerParams::TemplateFlag.toString()), nullptr);
    EXPECT_EQ(composers().size(), 5);
}

// A rule forward (mode 5) and a quick reply with an identity are built and sent without the window
// ever showing: the message waits in the Outbox addressed as the parameters say.
TEST_F(ComposerEntryTest, SilentSendsNeverShowTheWindow)
{
    const qint32 identity = account->DefIdentity()->idIdentity();
    const struct
    {
        const char *Name;
        MessageEditMode Mode;
        QString Text, Recipient;
    } cases[] = {{"rule forward", memForwardByRule, "boss@example.com", "boss@example.com"},
                 {"quick reply", memReply, "Thanks!", "ann@example.net"}};
    const qint32 outbox = folderOf(*account, mftOutbox);
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const qint64 source = inboxMessage(QStringLiteral("test@example.org"), QStringLiteral("Silent"));
        const QString params =
            ComposerParams::QuickReplyParams({{"Ident", QString::number(identity)}, {"Text", c.Text}});
        bool everShown = false;
        ShowMessageEditor(fresh.get(), nullptr, account->idAccount(), 0, source, c.Mode, params);
        for (TMessageEditForm *form : composers())
            everShown = everShown || form->isVisible();
        EXPECT_FALSE(everShown);
        ++sent;
        std::unique_ptr<TMessageList> waiting;
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            waiting = std::make_unique<TMessageList>(fresh.get());
            waiting->LoadFromFolder(outbox, false);
            return waiting->Count() == sent;
        }));
        TMessage *message = waiting->Get(waiting->Count() - 1);
        for (int i = 0; i < waiting->Count(); ++i)
            if (waiting->Get(i)->RecipientFull().contains(c.Recipient))
                message = waiting->Get(i);
        EXPECT_TRUE(message->RecipientFull().contains(c.Recipient)) << message->RecipientFull().toStdString();
        for (TMessageEditForm *form : composers())
            EXPECT_FALSE(form->isVisible());
    }
}

// An IMAP account can send only through its Outbox folder: without one the user is told, and no
// window opens; every other account (and a missing one) passes.
TEST_F(ComposerEntryTest, RefusesAnImapAccountWithoutOutbox)
{
    TMailAccount &imap =
        storedAccount(QStringLiteral("Server"), QStringLiteral("Srv"), QStringLiteral("srv@example.org"), 1);
    TMailAccount &imapNoOutbox =
        storedAccount(QStringLiteral("Bare"), QStringLiteral("Bare"), QStringLiteral("bare@example.org"), 1);
    imapNoOutbox.SetSpecialFolders(mftOutbox, 0);
    imapNoOutbox.Store(false);
    imapNoOutbox.StoreFolders(false);

    const struct
    {
        qint32 Account;
        bool Passes;
    } cases[] = {{account->idAccount(), true},
                 {imap.idAccount(), true},
                 {imapNoOutbox.idAccount(), false},
                 {987654, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Account);
        if (!c.Passes)
            expectBox(QStringLiteral("To send"), IDOK);
        EXPECT_EQ(CanSendFromAccount(fresh.get(), nullptr, c.Account), c.Passes);
    }

    expectBox(QStringLiteral("To send"), IDOK);
    const int before = composers().size();
    ShowMessageEditor(fresh.get(), nullptr, imapNoOutbox.idAccount(), 0, 0, memNew, QString());
    EXPECT_EQ(composers().size(), before);
    EXPECT_EQ(shownBoxes.size(), 2);
}

// The identity a reply comes from is the one the source was sent to, in whichever account holds
// it; the new message waits in that account's Drafts with the source's charset.
TEST_F(ComposerEntryTest, AnswersFromTheIdentityTheSourceWasSentTo)
{
    TMailAccount &work =
        storedAccount(QStringLiteral("Work"), QStringLiteral("Worker"), QStringLiteral("work@example.com"));
    const qint64 source =
        inboxMessage(QStringLiteral("Worker <Work@Example.com>"), QStringLiteral("Plan"), "iso-8859-2");
    TMessageEditForm *form = open(0, source, memReply, ComposerParams::QuickReplyParams({{"Ident", "-1"}}));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->FidAccount, work.idAccount());
    EXPECT_EQ(form->FidIdentity, work.DefIdentity()->idIdentity());
    ASSERT_NE(form->FAccount, nullptr);
    EXPECT_EQ(form->FAccount->idAccount(), work.idAccount());
    ASSERT_NE(form->Message(), nullptr);
    ASSERT_NE(form->SourceMessage(), nullptr);
    EXPECT_EQ(form->SourceMessage()->idItem(), source);
    EXPECT_EQ(form->Message()->idFolder(), work.GetSpecialFolders(mftDrafts));
    EXPECT_EQ(form->Message()->CharSet().toLower(), "iso-8859-2");
    EXPECT_FALSE(form->FIsTemplate);
}

// Without a source the new message takes the default encoding setting, else UTF-8; an unknown
// sender leaves the identity to the account's default.
TEST_F(ComposerEntryTest, NewMessageCharsetFollowsTheSetting)
{
    const QString saved = Settings::Mail.DefEncoding;
    for (const auto &[setting, expected] :
         {std::pair{QString(), QStringLiteral("UTF-8")},
          std::pair{QStringLiteral("windows-1252"), QStringLiteral("windows-1252")}}) {
        SCOPED_TRACE(expected.toStdString());
        Settings::Mail.DefEncoding = setting;
        TMessageEditForm *form = open(0, 0, memNew);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->FidAccount, account->idAccount());
        EXPECT_EQ(form->FidIdentity, 0);
        EXPECT_EQ(form->Message()->CharSet(), expected);
        EXPECT_EQ(form->Message()->idFolder(), folderOf(*account, mftDrafts));
        EXPECT_EQ(form->SourceMessage(), nullptr);
    }
    Settings::Mail.DefEncoding = saved;
}

// A new message asked for from no account, the global folders, All Inboxes or an account that is
// gone is written from the default account.
TEST_F(ComposerEntryTest, AccountsThatCannotSendFallBackToTheDefault)
{
    for (const qint32 asked : {0, 1, 2, 987654}) {
        SCOPED_TRACE(asked);
        const QList<TMessageEditForm *> before = composers();
        ShowMessageEditor(fresh.get(), nullptr, asked, 0, 0, memNew, QString());
        TMessageEditForm *form = nullptr;
        for (TMessageEditForm *f : composers())
            if (!before.contains(f))
                form = f;
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->FidAccount, account->idAccount());
        ASSERT_NE(form->FAccount, nullptr);
        EXPECT_EQ(form->Message()->idFolder(), folderOf(*account, mftDrafts));
        delete form;
    }
}

// Only the mail view's forward of its own selection may name stored messages to attach; a mailto
// tail of a link or another program, or any other mode, loses the key.
TEST_F(ComposerEntryTest, AttachesListedMessagesOnlyForTheMailViewsForward)
{
    const qint64 a = inboxMessage(QStringLiteral("test@example.org"), QStringLiteral("One"));
    const qint64 b = inboxMessage(QStringLiteral("test@example.org"), QStringLiteral("Two"));
    const QString list = QString::number(a) + QLatin1Char(',') + QString::number(b);
    const QString tail = QStringLiteral("?attachmessages=") + list;
    const struct
    {
        const char *Name;
        MessageEditMode Mode;
        bool WithSource;
        bool Allowed;
        bool Attaches;
    } cases[] = {{"mail view forward", memForwardAsAttach, false, true, true},
                 {"link or other program", memForwardAsAttach, false, false, false},
                 {"new message", memNew, false, true, false},
                 {"forward of one source", memForwardAsAttach, true, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QList<TMessageEditForm *> before = composers();
        ShowMessageEditor(fresh.get(), nullptr, account->idAccount(), 0, c.WithSource ? a : 0, c.Mode, tail,
                          c.Allowed);
        TMessageEditForm *form = nullptr;
        for (TMessageEditForm *f : composers())
            if (!before.contains(f))
                form = f;
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->FAttachMessages, c.Attaches ? list : QString());
    }
}

// An attachment handed over with a folder in its name is read from that file only when it brings
// no bytes of its own; one with bytes keeps them under its bare name, and a missing file goes.
TEST_F(ComposerEntryTest, HandedOverAttachmentsReadOnlyDatalessFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString onDisk = dir.filePath(QStringLiteral("report.txt"));
    const QString secret = dir.filePath(QStringLiteral("id_key"));
    for (const auto &[name, bytes] : {std::pair{onDisk, QByteArray("from the file")},
                                      std::pair{secret, QByteArray("private key bytes")}}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QList<TEditorAttachment> given{
        {onDisk, {}},
        {secret, "bytes the caller gave"},
        {dir.filePath(QStringLiteral("gone.pdf")), {}},
        {QStringLiteral("notes.txt"), "kept bytes"},
    };
    ShowNewMessageEditor(fresh.get(), nullptr, account->idAccount(), QStringLiteral("Files"),
                         QStringLiteral("See attached"), &given, QStringLiteral("ann@example.net"), false,
                         false);
    const QList<TMessageEditForm *> forms = composers();
    ASSERT_EQ(forms.size(), 1);
    TMessageEditForm *form = forms.front();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->ToTF->Text(), "ann@example.net");
    EXPECT_EQ(form->FBody, "See attached");
    EXPECT_FALSE(form->FSendAtOnce);

    TAttachmentList &list = form->Attachments();
    QList<std::pair<QString, QByteArray>> got;
    for (int i = 0; i < list.Count(); ++i)
        got.append({list.Get(i)->FileName(), list.Get(i)->Data()});
    const QList<std::pair<QString, QByteArray>> expected{
        {"report.txt", "from the file"}, {"id_key", "bytes the caller gave"}, {"notes.txt", "kept bytes"}};
    EXPECT_EQ(got, expected);
}

// An item sent by mail takes its stored attachments along, bytes and names.
TEST_F(ComposerEntryTest, ItemAttachmentsGoAlongWithTheItem)
{
    const qint64 item = inboxMessage();
    {
        TAttachmentList stored(fresh.get(), item);
        for (const auto &[name, bytes] :
             {std::pair{QStringLiteral("plan.txt"), QByteArray("step one")},
              std::pair{QStringLiteral("map.png"), QByteArray("\x89PNG picture")}}) {
            TAttachment *attachment = stored.AddNew();
            attachment->SetFileName(name);
            attachment->SetData(bytes);
        }
        StoreAttachments(stored, false);
    }
    NewMessageWithItemAttachments(fresh.get(), nullptr, account->idAccount(), QStringLiteral("Plan"),
                                  QStringLiteral("Attached."), item, QStringLiteral("ann@example.net"));
    const QList<TMessageEditForm *> forms = composers();
    ASSERT_EQ(forms.size(), 1);
    TAttachmentList &list = forms.front()->Attachments();
    QStringList names;
    for (int i = 0; i < list.Count(); ++i) {
        names << list.Get(i)->FileName();
        EXPECT_FALSE(list.Get(i)->Data().isEmpty()) << names.last().toStdString();
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"map.png", "plan.txt"}));
    EXPECT_EQ(forms.front()->Subject(), "Plan");
}

// The message window keeps a message shown from a file in Drafts with parent -2 while a reply to
// it is written; closing the composer removes it for good, and leaves any other source alone.
TEST_F(ComposerEntryTest, ClosingRemovesATemporarySourceForGood)
{
    for (const qint64 parent : {qint64(-2), qint64(0)}) {
        SCOPED_TRACE(parent);
        const qint64 source = inboxMessage();
        {
            TMessageList list(fresh.get());
            list.Load(QString::number(source));
            ASSERT_EQ(list.Count(), 1);
            list.Get(0)->SetidParent(parent);
            list.Get(0)->Store(false, false, false);
        }
        TMessageEditForm *form =
            open(0, source, memReply, ComposerParams::QuickReplyParams({{"Ident", "-1"}}));
        ASSERT_NE(form, nullptr);
        ASSERT_NE(form->SourceMessage(), nullptr);
        EXPECT_EQ(form->SourceMessage()->RawidParent(), parent);
        delete form;
        EXPECT_EQ(loaded(source)->Count(), parent == -2 ? 0 : 1);
    }
}

// What a person sees of a new message: the toolbar, the address rows, subject and priority.
TEST_F(ComposerEntryTest, NewMessageWindowScreenshot)
{
    TMessageEditForm *form =
        open(0, 0, memNew, QStringLiteral("ann@example.net?subject=Lunch%20on%20Friday"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FShownOnce; }));
    EXPECT_EQ(form->PriorityCB->count(), 5);
    EXPECT_EQ(form->PriorityCB->currentIndex(), 2);
    EXPECT_EQ(form->PriorityCB->currentText(), "Normal");
    EXPECT_EQ(form->windowTitle(), "Lunch on Friday");
    EXPECT_TRUE(form->StdBB->isVisible());
    EXPECT_EQ(form->FromCB->count(), 1);
    EXPECT_EQ(form->FromCB->currentText(), "Test <test@example.org>");
    EXPECT_FALSE(form->FromPan->isVisible());
    EXPECT_FALSE(form->CcPan->isVisible());
    EXPECT_FALSE(form->BccPan->isVisible());
    qrvltest::saveScreenshot(form, QStringLiteral("composer_new_message"));
}

} // namespace
} // namespace composertest
