// The composer's first show on a real database: the recipients and subject of replies and
// forwards, the quote and the signature in both body kinds, forwarding several messages as
// attachments, and the close query's three answers.

#include "tests/modules/message/compose/composer_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/start/settings.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_types.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/mail_thread.h"
#include "mail/model/mail_utils.h"
#include "modules/message/core/compose_setup.h"
#include "modules/message/core/editor_params.h"
#include "modules/message/tags_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextCursor>

namespace composertest {
namespace {

// Opens composer windows on messages stored in a test database and checks what they fill in,
// change, store and send. A test usually describes a mail in a struct, turns it into source text,
// stores that in a folder, opens the composer on the stored id and waits for FSetupDone before
// reading the form's widgets and fields. Text bodies are read from the editor's plain text and
// HTML bodies from its source. The settings are global, so a guard in the fixture copies them and
// puts them back; the send-run factory is global too and is reset by the test that replaces it.
struct SetupMail
{
    QString From = QStringLiteral("Ann <ann@example.net>");
    QString To = QStringLiteral("Test <test@example.org>");
    // Left empty, these add no header at all, which is not the same as a header without a value.
    QString Cc, ReplyTo, References;
    QString Subject = QStringLiteral("Plans");
    QString Html; // empty: a text body
    QString Text = QStringLiteral("The quoted line.");
};

// Builds a complete message with CRLF line ends. The optional headers are added before
// Content-Type, because that one carries the blank line that ends the header block. Values go in
// as given, so a caller can pass a folded header. The Message-ID is a hash of subject and sender:
// tests compute the same expression to know the id, and two mails equal in both share it.
QByteArray setupSource(const SetupMail &Mail)
{
    // The four values are filled in by one arg call, so a "%1" inside a subject would not be taken
    // for a placeholder.
    QString headers =
        QStringLiteral("From: %1\r\nTo: %2\r\nSubject: %3\r\nDate: Tue, 15 Dec 2026 10:00:00 +0000\r\n"
                       "Message-ID: <setup-%4@example.net>\r\nMIME-Version: 1.0\r\n")
            .arg(Mail.From, Mail.To, Mail.Subject, QString::number(qHash(Mail.Subject + Mail.From)));
    if (!Mail.Cc.isEmpty())
        headers += QStringLiteral("Cc: ") + Mail.Cc + QStringLiteral("\r\n");
    if (!Mail.ReplyTo.isEmpty())
        headers += QStringLiteral("Reply-To: ") + Mail.ReplyTo + QStringLiteral("\r\n");
    if (!Mail.References.isEmpty())
        headers += QStringLiteral("References: ") + Mail.References + QStringLiteral("\r\n");
    // Html takes precedence: once it is set, Text is ignored.
    if (Mail.Html.isEmpty())
        return (headers + QStringLiteral("Content-Type: text/plain; charset=utf-8\r\n\r\n") + Mail.Text +
                QStringLiteral("\r\n"))
            .toUtf8();
    return (headers + QStringLiteral("Content-Type: text/html; charset=utf-8\r\n\r\n") + Mail.Html +
            QStringLiteral("\r\n"))
        .toUtf8();
}

// The settings a test changes, put back after it.
class SetupSettingsGuard
{
public:
    ~SetupSettingsGuard()
    {
        // Whole sections are copied back, so a test may change any field in them without listing
        // it here.
        Settings::Mail = m_mail;
        Settings::MsgEdit = m_msgEdit;
        Settings::Contacts.CollectEmails = m_collect;
        Settings::MainForm = m_mainForm;
    }

private:
    // The copies are taken when the guard is constructed. As a member of the fixture it exists
    // before SetUp runs and is destroyed after TearDown, so changes made in either are undone as
    // well.
    Settings::TMailSection m_mail = Settings::Mail;
    Settings::TMsgEditSection m_msgEdit = Settings::MsgEdit;
    // The one Contacts setting that is saved. A test that changes another one has to add it here
    // and in the destructor.
    bool m_collect = Settings::Contacts.CollectEmails;
    Settings::TMainFormSection m_mainForm = Settings::MainForm;
};

class ComposerSetupTest : public ComposerTest
{
protected:
    // Stores the mail in the account's folder of the given type and returns its item id, ready to
    // be used as the source of a reply or forward.
    qint64 setupStored(const SetupMail &Mail, int FolderType = mftInbox)
    {
        return storedMessage(*account, folderOf(*account, FolderType), setupSource(Mail));
    }
    // Opens the composer and waits until its body is set up.
    TMessageEditForm *setupOpen(qint64 idSource, MessageEditMode Mode)
    {
        // The first argument is the id of a message to edit, 0 for none; the second is the message
        // to answer or forward, and is 0 for a new mail.
        TMessageEditForm *form = open(0, idSource, Mode);
        if (form) {
            // An EXPECT because an ASSERT cannot be used in a function that returns a value. A
            // null form is passed on for the caller to assert.
            EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
        }
        return form;
    }
    static QString setupHTML(TMessageEditForm *Form) { return editorSource(Form); }
    // Changes the account's default identity and stores it. Tests call this before they open a
    // window, so that the composer's setup finds the signature.
    void setupSignature(const QString &SignatureHTML)
    {
        TMailIdentity *identity = account->DefIdentity();
        identity->SetSignature(true);
        identity->SetSignatureHTML(SignatureHTML);
        identity->Store(false);
    }

    SetupSettingsGuard settingsGuard;
};

TEST_F(ComposerSetupTest, ReplyGoesToReplyToOnlyWhenItIsAnotherValidAddress)
{
    const struct
    {
        // Serves as the failure label and as the mail's subject. As the Message-ID is hashed from
        // the subject, the three mails also get different ids.
        const char *name;
        QString replyTo;
        QString to;
    } cases[] = {
        {"no Reply-To", {}, QStringLiteral("Ann <ann@example.net>")},
        {"Reply-To = From address: the From text", QStringLiteral("ann@example.net"),
         QStringLiteral("Ann <ann@example.net>")},
        {"another address", QStringLiteral("list@example.net"), QStringLiteral("list@example.net")},
    };
    for (const auto &c : cases) {
        SetupMail mail;
        mail.ReplyTo = c.replyTo;
        mail.Subject = QString::fromUtf8(c.name);
        TMessageEditForm *form = setupOpen(setupStored(mail), memReply);
        ASSERT_NE(form, nullptr) << c.name;
        // In the second case the Reply-To is the sender's bare address, so the fuller From text
        // with the name "Ann" is kept. The third case names another address, which replaces the
        // sender.
        EXPECT_EQ(form->ToTF->Text(), c.to) << c.name;
        EXPECT_EQ(form->Subject(), MakeReplySubject(mail.Subject, false)) << c.name;
        EXPECT_EQ(
            form->FInReplyTo,
            QStringLiteral("setup-%1@example.net").arg(QString::number(qHash(mail.Subject + mail.From))))
            << c.name;
        // Closes this case's window before the next one opens, so the windows do not pile up over
        // the loop.
        delete form;
    }
}

// The references of a reply name the whole thread, each id in its angle brackets as the header
// needs them, also when the source's own header was folded over two lines.
TEST_F(ComposerSetupTest, ReplyReferencesTheThreadWithBracketedIds)
{
    SetupMail mail;
    // A CRLF followed by a space continues a header line. The expected value has one space in its
    // place.
    mail.References = QStringLiteral("<root@example.net>\r\n <mid@example.net>");
    const QString id =
        QStringLiteral("<setup-%1@example.net>").arg(QString::number(qHash(mail.Subject + mail.From)));
    for (MessageEditMode mode : {memReply, memReplyAll}) {
        TMessageEditForm *form = setupOpen(setupStored(mail), mode);
        ASSERT_NE(form, nullptr);
        // The source's own references come first and its Message-ID last, so root, mid and the
        // answered mail stand in thread order.
        EXPECT_EQ(form->FReferences, QStringLiteral("<root@example.net> <mid@example.net> ") + id)
            << int(mode);
        delete form;
    }
}

TEST_F(ComposerSetupTest, ReplyAllToMyOwnMailGoesToThoseIWroteTo)
{
    SetupMail mail;
    // The sender is the account itself, so the answer goes to the mail's recipients. Of "test,
    // Bob, Cy" the own address drops out, Bob as the first one left goes to To, and Cy moves to
    // Cc.
    mail.From = QStringLiteral("Test <test@example.org>");
    mail.To = QStringLiteral("test@example.org, Bob <bob@example.net>, Cy <cy@example.net>");
    mail.Cc = QStringLiteral("Dee <dee@example.net>");
    TMessageEditForm *form = setupOpen(setupStored(mail, mftSentItems), memReplyAll);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ToTF->Text(), QStringLiteral("Bob <bob@example.net>"));
    // The original Cc comes first and the remaining To addresses follow, hence Dee before Cy.
    EXPECT_EQ(form->CcTF->Text(), QStringLiteral("Dee <dee@example.net>,Cy <cy@example.net>"));
    EXPECT_TRUE(form->BccTF->Text().isEmpty());
    EXPECT_TRUE(form->CcPan->isVisible());

    // Someone else's mail: the sender in To, every other recipient but me in Cc.
    SetupMail other;
    // The own address occurs twice, with a name in To and bare in Cc, and must vanish from both.
    other.To = QStringLiteral("Test <test@example.org>, Bob <bob@example.net>");
    other.Cc = QStringLiteral("test@example.org, Cy <cy@example.net>");
    other.Subject = QStringLiteral("Other");
    TMessageEditForm *second = setupOpen(setupStored(other), memReplyAll);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ToTF->Text(), QStringLiteral("Ann <ann@example.net>"));
    // The same order as above: Cy from the original Cc, then Bob from the original To.
    EXPECT_EQ(second->CcTF->Text(), QStringLiteral("Cy <cy@example.net>,Bob <bob@example.net>"));
}

TEST_F(ComposerSetupTest, ForwardPutsFwInFrontOfTheSubjectUnchanged)
{
    // No prefix is recognised or merged: "Fw: Plans" becomes "Fw: Fw: Plans" and "Re: Fwd: Plans"
    // becomes "Fw: Re: Fwd: Plans".
    const QString subjects[] = {QStringLiteral("Plans"), QStringLiteral("Re: Fwd: Plans"),
                                QStringLiteral("Fw: Plans")};
    for (const QString &subject : subjects)
        for (MessageEditMode mode : {memForward, memForwardAsAttach}) {
            SetupMail mail;
            mail.Subject = subject;
            TMessageEditForm *form = setupOpen(setupStored(mail), mode);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->Subject(), QStringLiteral("Fw: ") + subject) << int(mode);
            // A forward starts a conversation with someone else and answers nothing, so no id is
            // set.
            EXPECT_TRUE(form->FInReplyTo.isEmpty());
            delete form;
        }
}

// A plain-text reply puts the signature first, then the reply header and the quoted lines.
TEST_F(ComposerSetupTest, PlainReplyHasTheSignatureAboveTheQuote)
{
    // Two HTML paragraphs, expected below as two text lines under a "--" line.
    setupSignature(QStringLiteral("<p>Test Person</p><p>Example Ltd</p>"));
    SetupMail mail;
    mail.Text = QStringLiteral("first line\r\nsecond line");
    TMessageEditForm *form = setupOpen(setupStored(mail), memReply);
    ASSERT_NE(form, nullptr);
    // The source has a text body, so the reply is expected to be text too.
    ASSERT_TRUE(form->FPlainText);
    const QString text = form->TextEd->toPlainText();
    // A missing part gives -1. The first check demands 0 or more and each later position must
    // exceed the one before, so together they prove presence and order.
    const qsizetype signature = text.indexOf(QStringLiteral("--\nTest Person\nExample Ltd\n"));
    const qsizetype header = text.indexOf(QStringLiteral("Ann <ann@example.net> wrote:"));
    const qsizetype quote = text.indexOf(QStringLiteral("> first line\n> second line"));
    EXPECT_GE(signature, 0) << text.toStdString();
    EXPECT_GT(header, signature) << text.toStdString();
    EXPECT_GT(quote, header) << text.toStdString();
    // The footer line belongs to the signature and must not be added a second time with the quote.
    EXPECT_EQ(text.count(QStringLiteral("Mail created using")), 1);
    // What the composer fills in itself does not count as an edit. Otherwise closing an untouched
    // reply would ask about saving.
    EXPECT_FALSE(form->BodyModified());
    // Later edits find the quote by the head of its header.
    ASSERT_FALSE(form->FQuoteHeader.isEmpty());
    // FQuoteHeader is the text directly in front of the sender's name. With "Ann" at 60 and a head
    // of 20 characters, the joined string must be found at 40.
    EXPECT_EQ(text.indexOf(form->FQuoteHeader + QStringLiteral("Ann <ann@example.net> wrote:")),
              header - form->FQuoteHeader.size());
}

TEST_F(ComposerSetupTest, DontQuoteLeavesTheFirstParagraphAndTheSignature)
{
    setupSignature(QStringLiteral("<b>Test Person</b>"));
    // Runs with quoting on and then off. The comparisons with !dontQuote demand the quote in the
    // first pass and its absence in the second.
    for (const bool dontQuote : {false, true}) {
        Settings::Mail.DontQuote = dontQuote;
        SetupMail mail;
        mail.Subject = dontQuote ? QStringLiteral("Quiet") : QStringLiteral("Quoted");
        mail.Html = QStringLiteral("<html><body><p>The <i>quoted</i> words.</p></body></html>");
        TMessageEditForm *form = setupOpen(setupStored(mail), memReply);
        ASSERT_NE(form, nullptr);
        // An HTML source is answered in HTML, so the checks below read the editor's source and not
        // its text.
        ASSERT_FALSE(form->FPlainText);
        const QString html = setupHTML(form);
        EXPECT_TRUE(html.contains(QStringLiteral("<b>Test Person</b>"))) << html.toStdString();
        EXPECT_EQ(html.contains(QStringLiteral("wrote:")), !dontQuote) << html.toStdString();
        // The closing tag is part of the search, so this also shows that the quote kept its
        // formatting.
        EXPECT_EQ(html.contains(QStringLiteral("quoted</i> words")), !dontQuote) << html.toStdString();
        EXPECT_EQ(html.contains(QStringLiteral("blockquote"), Qt::CaseInsensitive), !dontQuote);
        // The signature block comes before the quote.
        if (!dontQuote) {
            EXPECT_LT(html.indexOf(QStringLiteral("signature_end")), html.indexOf(QStringLiteral("wrote:")));
        }
        delete form;
    }
}

// Forwarding several messages as attachments: one ".eml" per message whose body is here.
TEST_F(ComposerSetupTest, SeveralMessagesAsAttachmentsSkipThoseNotLoaded)
{
    SetupMail first, second;
    first.Subject = QStringLiteral("First: one");
    second.Subject = QStringLiteral("Second");
    const qint64 a = setupStored(first);
    const qint64 b = setupStored(second);
    // The header block ends with its blank line and nothing follows, which is what a message looks
    // like whose body has not been fetched.
    const QByteArray headersOnly = "From: ann@example.net\r\nTo: test@example.org\r\nSubject: Not here\r\n"
                                   "Message-ID: <headers-only@example.net>\r\n\r\n";
    const qint64 c = storedMessage(*account, folderOf(*account, mftInbox), headersOnly);

    const QList<TMessageEditForm *> before = composers();
    // The source id is 0 because the messages are named in the parameter string. The one without a
    // body stands between the two others, so skipping it must not end the list early.
    ShowMessageEditor(fresh.get(), nullptr, account->idAccount(), 0, 0, memForwardAsAttach,
                      QStringLiteral("?attachmessages=%1,%2,%3").arg(a).arg(c).arg(b), true);
    TMessageEditForm *form = nullptr;
    for (TMessageEditForm *candidate : composers())
        if (!before.contains(candidate))
            form = candidate;
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
    // With several messages there is no single subject to take over, so the prefix stands alone.
    EXPECT_EQ(form->Subject(), QStringLiteral("Fw: "));
    QStringList names;
    for (int i = 0; i < form->Attachments().Count(); ++i) {
        const TAttachment *attachment = form->Attachments().Get(i);
        names << attachment->FileName();
        // Each file holds the message's source including its headers, not just its text.
        EXPECT_TRUE(attachment->Data().contains("Subject: ")) << attachment->FileName().toStdString();
    }
    names.sort();
    // The colon of "First: one" is not allowed in Windows file names and turns into an underscore.
    // The names were sorted, so the order of the attachments is not tested.
    EXPECT_EQ(names, QStringList({QStringLiteral("First_ one.eml"), QStringLiteral("Second.eml")}));
}

// Changing the sender swaps the signature where it stands, in both body kinds and in a reopened
// draft: out for an identity without one, back in once for one with it.
TEST_F(ComposerSetupTest, IdentityChangeSwapsTheSignature)
{
    setupSignature(QStringLiteral("<p>Signed Test</p>"));
    // A second identity for which no signature is set. It also makes the From list hold two rows.
    TMailIdentity *other = account->Identities().AddNew();
    other->SetUserName(QStringLiteral("Other"));
    other->SetEmail(QStringLiteral("other@example.org"));
    other->Store(false);
    // Made with the same helpers that ComposeSetup offers for paragraphs and signature blocks, so
    // the stored draft carries its signature as a marked block and not as loose text.
    const QString draftBody =
        ComposeSetup::Paragraph(QString(), QStringLiteral("Draft text")) +
        ComposeSetup::SignatureBlockHTML(QString(), QStringLiteral("<p>Signed Test</p>"));
    const struct
    {
        const char *name;
        bool plain, draft;
    } cases[] = {
        {"new text message", true, false}, {"new HTML message", false, false}, {"stored draft", false, true}};
    for (const auto &c : cases) {
        // Decides the body kind of the two new messages. The draft has an HTML body, so its plain
        // flag is false as well.
        Settings::Mail.DefTextFormat = c.plain;
        qint64 draft = 0;
        if (c.draft) {
            SetupMail mail;
            mail.From = QStringLiteral("Test <test@example.org>");
            mail.To = QStringLiteral("bob@example.net");
            mail.Html = QStringLiteral("<html><body>") + draftBody + QStringLiteral("</body></html>");
            draft = setupStored(mail, mftDrafts);
        }
        // With draft still 0 this opens a new message; otherwise it reopens the stored one.
        TMessageEditForm *form = open(draft, 0, memNew);
        ASSERT_NE(form, nullptr) << c.name;
        ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; })) << c.name;
        ASSERT_EQ(form->FPlainText, c.plain) << c.name;
        ASSERT_EQ(form->FromCB->count(), 2);
        // Reads the editor anew on each call, so the waits below see the current body and not an
        // old copy.
        const auto body = [form, &c] { return c.plain ? form->TextEd->toPlainText() : setupHTML(form); };
        const auto signatures = [&] { return int(body().count(QStringLiteral("Signed Test"))); };
        // For the draft this means that opening it must not add a second signature to the stored
        // one.
        ASSERT_EQ(signatures(), 1) << c.name;
        // Remembered to return to the signed identity later, with no assumption about which row it
        // has.
        const int signedRow = form->FromCB->currentIndex();
        const int otherRow = form->FromCB->findText(QStringLiteral("Other <other@example.org>"));
        ASSERT_GE(otherRow, 0);

        form->FromCB->setCurrentIndex(otherRow);
        // The body may follow the row change with a delay, so the count is polled.
        EXPECT_TRUE(qrvltest::waitUntil([&] { return signatures() == 0; })) << c.name;
        // A placeholder may mark the signature's place in the meantime, but it must not remain in
        // the body the user sees and sends.
        EXPECT_FALSE(body().contains(QString(ComposeSetup::SignaturePlaceholder))) << c.name;
        EXPECT_FALSE(body().contains(QStringLiteral("Mail created using"))) << c.name;
        form->FromCB->setCurrentIndex(signedRow);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return signatures() == 1; })) << c.name;
        // The footer left together with the signature and has to come back exactly once.
        EXPECT_EQ(body().count(QStringLiteral("Mail created using")), 1) << c.name;
        EXPECT_FALSE(body().contains(QString(ComposeSetup::SignaturePlaceholder))) << c.name;
        if (c.draft) {
            // The swap touches the signature block alone; the user's own text stays.
            EXPECT_TRUE(body().contains(QStringLiteral("Draft text"))) << c.name;
        }
        delete form;
    }
}

// A quick reply with an identity is built and sent without the window ever showing: the typed
// text above the quote, the reply's recipient and subject, one send run started.
TEST_F(ComposerSetupTest, QuickReplyWithIdentitySendsWithoutShowing)
{
    Settings::Mail.DontSaveSubjects = true;
    Settings::Contacts.CollectEmails = false;
    std::vector<qint32> sendRuns;
    // Takes the place of the real send run: it notes the account and returns no thread, so nothing
    // is sent over the network.
    SendRunFactory = [&sendRuns](const TDB &, qint32 AccountId) -> std::unique_ptr<TMailThread> {
        sendRuns.push_back(AccountId);
        return nullptr;
    };
    const qint32 outbox = folderOf(*account, mftOutbox);
    for (const bool html : {false, true}) {
        SetupMail mail;
        mail.Subject = html ? QStringLiteral("Quick HTML") : QStringLiteral("Quick text");
        if (html)
            mail.Html = QStringLiteral("<html><body><p>Can you come?</p></body></html>");
        else
            mail.Text = QStringLiteral("Can you come?");
        const qint64 source = setupStored(mail);
        // The second pass finds the first pass's reply still in the outbox, so a new one is
        // recognised by the count growing, from 0 to 1 and then from 1 to 2.
        const int count = [&] {
            TMessageList list(fresh.get());
            list.LoadFromFolder(outbox, false);
            return list.Count();
        }();
        // A real identity id asks for sending at once. Other tests here pass -1 and get an
        // ordinary window.
        const QString params = ComposerParams::QuickReplyParams(
            {{QStringLiteral("Ident"), QString::number(account->DefIdentity()->idIdentity())},
             {QStringLiteral("Text"), QStringLiteral("Yes, I will.")}});
        ShowMessageEditor(fresh.get(), nullptr, account->idAccount(), 0, source, memReply, params);
        // A form may exist for a while to build the message, but it must not be visible.
        for (TMessageEditForm *form : composers())
            EXPECT_FALSE(form->isVisible()) << html;
        TMessageList sent(fresh.get());
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            // Emptied before each load so that the count is that of one load.
            sent.Clear();
            sent.LoadFromFolder(outbox, false);
            return sent.Count() > count;
        })) << html;
        TMessage *reply = sent.Get(sent.Count() - 1);
        EXPECT_EQ(reply->Subject(), MakeReplySubject(mail.Subject, false));
        EXPECT_EQ(FirstEmailAddress(reply->RecipientFull()), QStringLiteral("ann@example.net"));
        const QString text = reply->BodyText();
        // The typed text must precede the quote's header. A missing text would give -1 and pass
        // this comparison, so the next check rules that out.
        EXPECT_LT(text.indexOf(QStringLiteral("Yes, I will.")), text.indexOf(QStringLiteral("wrote:")))
            << text.toStdString();
        EXPECT_GE(text.indexOf(QStringLiteral("Yes, I will.")), 0) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Can you come?"))) << text.toStdString();
        // The text mail gets a reply without an HTML part, while the HTML mail's reply must have
        // one.
        EXPECT_EQ(reply->BodyHTML().isEmpty(), !html);
    }
    // One run per pass and no more: for account 1 the list is {1, 1}.
    EXPECT_EQ(sendRuns, std::vector<qint32>(2, account->idAccount()));
    // The lambda refers to the local sendRuns and must not be called after this test.
    SendRunFactory = nullptr;
}

// The window's place is kept for the next one while it fits the screen.
TEST_F(ComposerSetupTest, NextWindowOpensWhereThisOneWas)
{
    // A maximised window would take its size from the screen and not from the stored rectangle.
    Settings::MainForm.MsgEditMaximized = false;
    TMessageEditForm *form = setupOpen(0, memNew);
    ASSERT_NE(form, nullptr);
    const QRect desktop = form->screen()->availableGeometry();
    // Three quarters of the free screen area: 1920 by 1040 gives 1440 by 780, which fits on any
    // screen.
    const QSize fits(desktop.width() * 3 / 4, desktop.height() * 3 / 4);
    form->resize(fits);
    // The setting follows the window's resize event, so it is polled and not read at once.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return Settings::MainForm.MsgEdit.size() == fits; }));
    // Larger than the screen: not kept.
    form->resize(desktop.width() + 40, desktop.height() / 2);
    // Waits until the new size has really been taken. Checked earlier, the stored size would be
    // unchanged for the wrong reason.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->width() == desktop.width() + 40; }));
    EXPECT_EQ(Settings::MainForm.MsgEdit.size(), fits);
    delete form;

    TMessageEditForm *next = setupOpen(0, memNew);
    ASSERT_NE(next, nullptr);
    // Compares the size alone; the position is left to the window system.
    EXPECT_EQ(next->size(), fits);
}

// The preview's selection is quoted in place of the whole message unless the user switched that
// off, and it is cleaned like any received HTML.
TEST_F(ComposerSetupTest, SelectionIsQuotedUnlessSwitchedOff)
{
    const struct
    {
        const char *name;
        MessageEditMode mode;
        bool dontQuoteSelected;
        // The opposite of dontQuoteSelected in all four rows, written out to keep the table
        // readable.
        bool selectionQuoted;
        // True just for the forward of a whole message: a forwarded selection is introduced like a
        // reply, with "wrote:".
        bool forwardHeader;
    } cases[] = {
        {"reply quotes the selection", memReply, false, true, false},
        {"reply quotes the whole message", memReply, true, false, false},
        {"forward of a selection takes the reply header", memForward, false, true, false},
        {"forward of the whole message", memForward, true, false, true},
    };
    for (const auto &c : cases) {
        Settings::Mail.DontQuoteSelected = c.dontQuoteSelected;
        SetupMail mail;
        mail.Subject = QString::fromUtf8(c.name);
        // "Chosen words." is part of the message as well, so it is expected in all cases. The
        // sentence that tells the two kinds of quote apart is "Whole message."
        mail.Html = QStringLiteral("<html><body><p>Whole message.</p><p>Chosen words.</p></body></html>");
        // The identity -1 leads to an ordinary window. CustomQuote carries the selection, with a
        // script added that must not reach the editor.
        const QString params = ComposerParams::QuickReplyParams(
            {{QStringLiteral("Ident"), QStringLiteral("-1")},
             {QStringLiteral("CustomQuote"),
              QStringLiteral("<p>Chosen words.</p><script>document.title='x'</script>")}});
        TMessageEditForm *form = open(0, setupStored(mail), c.mode, params);
        ASSERT_NE(form, nullptr) << c.name;
        ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; })) << c.name;
        const QString html = setupHTML(form);
        EXPECT_TRUE(html.contains(QStringLiteral("Chosen words."))) << c.name;
        EXPECT_EQ(html.contains(QStringLiteral("Whole message.")), !c.selectionQuoted) << c.name;
        EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive)) << c.name;
        EXPECT_EQ(html.contains(QStringLiteral("----- Original Message -----")), c.forwardHeader) << c.name;
        EXPECT_EQ(html.contains(QStringLiteral("wrote:")), !c.forwardHeader) << c.name;
        delete form;
    }
}

// A reopened draft gives back what was stored: recipients, subject, priority, the read-receipt
// request and a send time still to come; an identity that always asks for receipts asks.
TEST_F(ComposerSetupTest, ReopenedDraftGivesBackItsFields)
{
    const QByteArray source = "From: Test <test@example.org>\r\nTo: Bob <bob@example.net>\r\n"
                              "Cc: cy@example.net\r\nBcc: dee@example.net\r\nSubject: Later\r\n"
                              "Date: Wed, 16 Dec 2026 10:00:00 +0000\r\nX-Priority: 1\r\n"
                              "Disposition-Notification-To: Test <test@example.org>\r\n"
                              "Content-Type: text/plain; charset=utf-8\r\n\r\nSee you then.\r\n";
    // Times count in days, so this is two days from now. It has to lie in the future to be taken
    // as a send time still to come.
    const TDateTime later = NowDateTime() + 2;
    qint64 draft = 0;
    {
        // Built by hand and not through setupStored, because the sent time must be set after the
        // source text and before the message is stored.
        TMessageList list(fresh.get());
        TMessage *message = list.AddNew();
        message->SetSourceText(source);
        message->SetidAccount(account->idAccount());
        message->SetidFolder(folderOf(*account, mftDrafts));
        // A send-later time is kept as the sent time.
        message->SetSent(later);
        list.Store(false);
        draft = message->idItem();
    }
    TMessageEditForm *form = open(draft, 0, memNew);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
    EXPECT_TRUE(form->FPlainText);
    EXPECT_EQ(form->TextEd->toPlainText().trimmed(), QStringLiteral("See you then."));
    EXPECT_EQ(form->ToTF->Text(), QStringLiteral("Bob <bob@example.net>"));
    EXPECT_EQ(form->CcTF->Text(), QStringLiteral("cy@example.net"));
    EXPECT_EQ(form->BccTF->Text(), QStringLiteral("dee@example.net"));
    EXPECT_TRUE(form->CcPan->isVisible());
    EXPECT_TRUE(form->BccPan->isVisible());
    EXPECT_EQ(form->Subject(), QStringLiteral("Later"));
    // "X-Priority: 1" selects the first row. A message without a set priority stands on row 2, as
    // the end of this test shows.
    EXPECT_EQ(form->PriorityCB->currentIndex(), 0);
    EXPECT_EQ(form->FReadReceiptTo, QStringLiteral("Test <test@example.org>"));
    // Both values are in days, so one divided by the seconds of a day allows a difference of one
    // second for rounding in the database.
    EXPECT_NEAR(form->FSendAt, later, 1.0 / qrvl::SecondsPerDay);
    // Filling in the stored fields is not an edit, so a draft opened and closed again stays as it
    // was.
    EXPECT_FALSE(form->FModified);
    EXPECT_FALSE(form->BodyModified());
    delete form;

    // A new message from an identity that always asks for a read receipt.
    TMailIdentity *identity = account->DefIdentity();
    identity->SetAlwaysRequestReadReceipt(true);
    identity->Store(false);
    // This local hides the fixture's database pointer of the same name for the rest of the test.
    TMessageEditForm *fresh = setupOpen(0, memNew);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->FReadReceiptTo, QStringLiteral("Test <test@example.org>"));
    // Zero means that no send time is set.
    EXPECT_EQ(fresh->FSendAt, 0);
    EXPECT_EQ(fresh->PriorityCB->currentIndex(), 2);
}

// The quick-reply panel's text stands first in the body: in text its addresses become links, in
// HTML its line breaks stay.
TEST_F(ComposerSetupTest, QuickTextStandsFirst)
{
    for (const bool plain : {true, false}) {
        // With this off, DefTextFormat decides the reply's body kind and not the source's own.
        // Both mails have a text body, yet the second reply has to be HTML.
        Settings::Mail.ReplyFormat = false;
        Settings::Mail.DefTextFormat = plain;
        SetupMail mail;
        mail.Subject = plain ? QStringLiteral("Quick plain") : QStringLiteral("Quick rich");
        // The text has a CRLF, which must become a plain line feed in the text body and a <br> in
        // the HTML body.
        const QString params = ComposerParams::QuickReplyParams(
            {{QStringLiteral("Ident"), QStringLiteral("-1")},
             {QStringLiteral("Text"), QStringLiteral("See https://example.org/page\r\nThanks")}});
        TMessageEditForm *form = open(0, setupStored(mail), memReply, params);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
        ASSERT_EQ(form->FPlainText, plain);
        if (plain) {
            const QString text = form->TextEd->toPlainText();
            EXPECT_TRUE(text.startsWith(QStringLiteral("See https://example.org/page\nThanks")))
                << text.toStdString();
            QTextCursor cursor(form->TextEd->document());
            // charFormat describes the character before the cursor, so the position is moved one
            // past the first letter of the address.
            cursor.setPosition(int(text.indexOf(QStringLiteral("example.org"))) + 1);
            EXPECT_TRUE(cursor.charFormat().isAnchor());
            cursor.setPosition(int(text.indexOf(QStringLiteral("Thanks"))) + 1);
            // The link must end with the address and not run on into the next line.
            EXPECT_FALSE(cursor.charFormat().isAnchor());
        } else {
            const QString html = setupHTML(form);
            const qsizetype quick = html.indexOf(QStringLiteral("See https://example.org/page<br>Thanks"));
            EXPECT_GE(quick, 0) << html.toStdString();
            // The quick text also has to stand above the reply header, not merely somewhere in the
            // body.
            EXPECT_LT(quick, html.indexOf(QStringLiteral("wrote:")));
        }
        delete form;
    }
}

// Deleting a file of a stored message stores the message again at once: the file is gone from
// the database, the stored size follows, and the window counts as changed.
TEST_F(ComposerSetupTest, DeletingAFileStoresTheMessage)
{
    const QByteArray source =
        "From: Test <test@example.org>\r\nTo: bob@example.net\r\nSubject: With file\r\n"
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
        "--b1\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nSee the file.\r\n"
        "--b1\r\nContent-Type: application/octet-stream; name=\"notes.bin\"\r\n"
        "Content-Disposition: attachment; filename=\"notes.bin\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
        "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=\r\n--b1--\r\n";
    const qint64 draft = storedMessage(*account, folderOf(*account, mftDrafts), source);
    // Loads the list from the database on each call, so it shows what is stored and not what the
    // open window holds.
    const auto storedFiles = [&] {
        TAttachmentList list(fresh.get(), draft);
        LoadAttachments(list, false);
        return list.Count();
    };
    ASSERT_EQ(storedFiles(), 1);
    const auto storedSize = [&] { return loaded(draft)->Get(0)->Size(); };
    // Read before the window opens, as the value to compare with after the file is deleted.
    const qint32 sizeBefore = storedSize();
    TMessageEditForm *form = open(draft, 0, memNew);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
    ASSERT_EQ(form->Attachments().Count(), 1);
    // Without this the deletion would ask first, and no answer is prepared here.
    form->AttachmFrame->FNoDeleteConfirm = true;
    form->AttachmFrame->DeleteExecute(0);
    EXPECT_TRUE(form->FModified);
    // There is no wait between the deletion and this check, so the message must have been stored
    // within the call itself.
    EXPECT_EQ(storedFiles(), 0);
    // The stored size no longer counts the file.
    EXPECT_LT(storedSize(), sizeBefore);
}

// The pictures stored with a signature go with it as inline parts, once however often the
// signature is put back.
TEST_F(ComposerSetupTest, SignaturePicturesTravelOnce)
{
    TMailIdentity *identity = account->DefIdentity();
    // The pictures belong to the identity: the list is opened with its id, not with that of a
    // message.
    TAttachmentList pictures(fresh.get(), identity->idIdentity());
    TAttachment *logo = pictures.AddNew();
    logo->SetFileName(QStringLiteral("logo.png"));
    // The length is given because the data is binary: the eight bytes of the PNG signature and the
    // four letters of "logo" make 12.
    logo->SetData(QByteArray("\x89PNG\r\n\x1a\nlogo", 12));
    StoreAttachments(pictures, false);
    // The attachment's id is read after storing, for the signature refers to the stored picture:
    // id 7 gives "cid:7".
    const QString cid = QStringLiteral("cid:") + QString::number(logo->idAttachment());
    setupSignature(QStringLiteral("<p><img src=\"") + cid + QStringLiteral("\"> Test</p>"));
    TMailIdentity *other = account->Identities().AddNew();
    other->SetUserName(QStringLiteral("Other"));
    other->SetEmail(QStringLiteral("other@example.org"));
    other->Store(false);
    Settings::Mail.DefTextFormat = false;

    TMessageEditForm *form = setupOpen(0, memNew);
    ASSERT_NE(form, nullptr);
    // Counts the message's attachments that carry the picture's content id, prefix included, and
    // checks the file name of each one found.
    const auto inlineParts = [form, &cid] {
        int count = 0;
        for (int i = 0; i < form->Attachments().Count(); ++i)
            if (form->Attachments().Get(i)->CID() == cid) {
                EXPECT_EQ(form->Attachments().Get(i)->FileName(), QStringLiteral("logo.png"));
                ++count;
            }
        return count;
    };
    EXPECT_EQ(inlineParts(), 1);
    const int signedRow = form->FromCB->currentIndex();
    form->FromCB->setCurrentIndex(form->FromCB->findText(QStringLiteral("Other <other@example.org>")));
    // Waits until the picture has left the body. Without this step the return to the first
    // identity could be mistaken for a body that never changed.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !setupHTML(form).contains(cid); }));
    form->FromCB->setCurrentIndex(signedRow);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return setupHTML(form).contains(cid); }));
    // Putting the signature back must find the part already there and not add a second one.
    EXPECT_EQ(inlineParts(), 1);
    // The picture is an inline part, not a file of the message.
    EXPECT_EQ(form->Attachments().RealAttachmentsCount(), 0);
}

struct SetupCloseCase
{
    const char *Name;
    int Answer;
    // An auto-save has already put a draft in the database before the window is closed.
    bool AutoSaved;
    bool Closes;
    bool DraftKept; // a draft of the message lies in the database after the answer
};

// GoogleTest finds this function by the argument's type and prints the case's name in its
// messages, in place of the struct's raw bytes.
void PrintTo(const SetupCloseCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class ComposerSetupCloseTest : public ComposerSetupTest, public ::testing::WithParamInterface<SetupCloseCase>
{
};

TEST_P(ComposerSetupCloseTest, AnswersOfTheCloseQuery)
{
    const SetupCloseCase &c = GetParam();
    Settings::Mail.DefTextFormat = true;
    TMessageEditForm *form = setupOpen(0, memNew);
    ASSERT_NE(form, nullptr);
    QPointer<TMessageEditForm> alive(form);
    // These three edits make the window count as changed, without which no question would be
    // asked.
    form->ToTF->SetText(QStringLiteral("bob@example.net"));
    form->SetSubject(QStringLiteral("Closing"));
    form->TextEd->insertPlainText(QStringLiteral("Words worth keeping."));
    if (c.AutoSaved) {
        // Calls the timer's handler directly, so the test need not wait for the interval. The id
        // is set once the draft is stored.
        form->AutoSaveTimerTimer();
        ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FAutoSavedId > 0; }));
    }
    const qint64 draft = c.AutoSaved ? form->FAutoSavedId : 0;
    // Prepared before the window is closed, because the question is asked during close(). The
    // quoted name is the subject set above.
    expectBox(QStringLiteral("Do you want to save the changes to \"Closing\"?"), c.Answer);
    qint64 stored = 0;
    // The window may be gone by the time the result is checked, so the stored id is caught from
    // the signal into a local variable.
    QObject::connect(form, &TMessageEditForm::MessageStored, form,
                     [&stored](qint64 id, bool) { stored = id; });
    form->close();
    if (c.Closes)
        ASSERT_TRUE(qrvltest::waitUntil([&] { return alive.isNull(); })) << c.Name;
    else
        EXPECT_FALSE(alive.isNull()) << c.Name;
    if (c.DraftKept) {
        // An auto-saved draft keeps its id when the answer is Yes, so the same item is looked up.
        // Without one, the id comes from the signal.
        const qint64 id = draft ? draft : stored;
        ASSERT_GT(id, 0) << c.Name;
        auto list = loaded(id);
        ASSERT_EQ(list->Count(), 1) << c.Name;
        EXPECT_EQ(list->Get(0)->Subject(), QStringLiteral("Closing"));
        EXPECT_EQ(list->Get(0)->idFolder(), folderOf(*account, mftDrafts));
    } else if (draft) {
        // Answering No takes back the draft that the auto-save had stored, so the message leaves
        // no trace.
        EXPECT_EQ(loaded(draft)->Count(), 0) << c.Name;
    } else {
        // For No and Cancel without an auto-save, the signal must not have been sent at all.
        EXPECT_EQ(stored, 0) << c.Name;
    }
}

// The names contain spaces, which test names may not, so no name function is given and the tests
// are numbered from 0. PrintTo supplies the readable text.
INSTANTIATE_TEST_SUITE_P(
    Answers, ComposerSetupCloseTest,
    ::testing::Values(SetupCloseCase{"Cancel keeps the window", IDCANCEL, false, false, false},
                      SetupCloseCase{"No closes without storing", IDNO, false, true, false},
                      SetupCloseCase{"No removes the auto-saved draft", IDNO, true, true, false},
                      SetupCloseCase{"Yes stores, then closes", IDYES, false, true, true},
                      SetupCloseCase{"Yes keeps the auto-saved draft", IDYES, true, true, true}));

TEST_F(ComposerSetupTest, UnchangedWindowClosesWithoutAsking)
{
    // A new window with nothing typed. No answer is prepared with expectBox, so it has to close by
    // itself.
    TMessageEditForm *form = setupOpen(0, memNew);
    ASSERT_NE(form, nullptr);
    QPointer<TMessageEditForm> alive(form);
    form->close();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return alive.isNull(); }));
}

TEST_F(ComposerSetupTest, TabMovesBetweenSubjectAndBody)
{
    Settings::Mail.DefTextFormat = true;
    TMessageEditForm *form = setupOpen(0, memNew);
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    // Keyboard focus exists in the active window alone, so the keys below would go nowhere before
    // that.
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->isActiveWindow(); }));
    // Keys go where the keyboard focus is, as the keyboard's own keys do.
    form->SubjectCB->setFocus();
    // The key goes to the widget that has the focus and not to the combo box, since an editable
    // combo box leaves the focus to its line edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(form->TextEd->hasFocus());
    // A text editor can take Tab as a character, so an empty body shows that the key just moved
    // the focus.
    EXPECT_TRUE(form->TextEd->toPlainText().isEmpty()) << "the Tab went into the text";
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier set.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(form->SubjectCB->lineEdit()->hasFocus());
}

// What the user sees of an HTML reply: the empty first paragraph, the signature with its footer,
// the reply header and the quote with its bar.
TEST_F(ComposerSetupTest, HtmlReplyScreenshot)
{
    setupSignature(QStringLiteral("<div><b>Test Person</b><br>Example Ltd &middot; +1 555 0100</div>"));
    SetupMail mail;
    mail.Subject = QStringLiteral("Lunch on Friday");
    mail.Html =
        QStringLiteral("<html><body><p>Hi,</p><p>shall we meet for lunch on <b>Friday</b> at noon?</p>"
                       "<p>Ann</p></body></html>");
    TMessageEditForm *form = setupOpen(setupStored(mail), memReply);
    ASSERT_NE(form, nullptr);
    // A fixed size keeps the pictures of different runs comparable.
    form->resize(820, 640);
    const QString html = setupHTML(form);
    // Makes sure that the quote is in the editor before the picture is taken.
    ASSERT_TRUE(html.contains(QStringLiteral("Friday")));
    // One identity: no From row.
    EXPECT_EQ(form->FromCB->count(), 1);
    EXPECT_FALSE(form->FromPan->isVisible());
    // The picture is saved for a person to look at. The test itself checks that saving gave a path
    // and compares no pixels.
    const QString path = qrvltest::saveScreenshot(form, QStringLiteral("composer_html_reply"));
    EXPECT_FALSE(path.isEmpty());
}

} // namespace
} // namespace composertest
