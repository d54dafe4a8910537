// Storing and sending from the composer on a real database, with the browser engine as the HTML
// body: what lands in the folders, the inline pictures that become parts, the checks a send makes
// and the follow-ups after it. The send run is only recorded (SendRunFactory), never started.

#include "tests/modules/message/compose/composer_fixture.h"

#include "tests/common/wait_until.h"
#include "tests/mail/engine/scripted_worker.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/mail_thread.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_services.h"
#include "mail/pgp/pgp_generate.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_reader.h"
#include "mail/pgp/pgp_store.h"
#include "modules/message/core/editor_params.h"
#include "modules/message/core/store_logic.h"
#include "modules/message/tags_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QFile>
#include <QTest>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace composertest {
namespace {

// A red 1×1 PNG.
const char storePixelBase64[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC";

QByteArray storeMail(const QString &Subject,
                     const QString &Date = QStringLiteral("Tue, 15 Dec 2026 10:00:00 +0000"))
{
    return QStringLiteral("From: Ann <ann@example.net>\r\nTo: Test <test@example.org>\r\nSubject: %1\r\n"
                          "Date: %2\r\nMessage-ID: <store-%3@example.net>\r\nMIME-Version: 1.0\r\n"
                          "Content-Type: text/plain; charset=utf-8\r\n\r\nHello there.\r\n")
        .arg(Subject, Date, QString::number(qHash(Subject + Date)))
        .toUtf8();
}

QString storeReplyParams()
{
    return ComposerParams::QuickReplyParams({{QStringLiteral("Ident"), QStringLiteral("-1")}});
}

class ComposerStoreTest : public ComposerTest
{
protected:
    void SetUp() override
    {
        ComposerTest::SetUp();
        Settings::Mail.SendImmediately = true;
        Settings::Mail.CheckForMissingAttachments = true;
        Settings::Mail.CheckForEmptySubject = true;
        Settings::Mail.AutoSaveAfter = 0;
        Settings::Mail.DontSaveSubjects = true;
        Settings::Contacts.CollectEmails = false;
        SendRunFactory = [this](const TDB &, qint32 AccountId) -> std::unique_ptr<TMailThread> {
            sendRuns.push_back(AccountId);
            return nullptr;
        };
    }
    void TearDown() override
    {
        SendRunFactory = nullptr;
        ComposerTest::TearDown();
    }

    // The window once its set-up ran and its body editor has nothing queued.
    TMessageEditForm *ready(TMessageEditForm *Form)
    {
        if (!Form)
            return nullptr;
        EXPECT_TRUE(qrvltest::waitUntil([&] { return Form->FShownOnce; }));
        EXPECT_TRUE(idle(Form));
        return Form;
    }
    TMessageEditForm *newMessage(const QString &To = QStringLiteral("bob@example.net"))
    {
        TMessageEditForm *form = ready(open(0, 0, memNew));
        if (form) {
            form->ToTF->SetText(To);
            form->SetSubject(QStringLiteral("Lunch"));
        }
        return form;
    }
    static bool idle(TMessageEditForm *Form)
    {
        if (Form->FPlainText)
            return true;
        bool done = false;
        Form->GetHTMLEditor()->WhenIdle([&done] { done = true; });
        return qrvltest::waitUntil([&] { return done; });
    }
    static void setHTML(TMessageEditForm *Form, const QString &Html)
    {
        Form->GetHTMLEditor()->SetSource(Html);
        EXPECT_TRUE(idle(Form));
    }
    // The body in the form's current mode.
    static void setBody(TMessageEditForm *Form, const QString &Text)
    {
        if (Form->FPlainText)
            Form->TextEd->setPlainText(Text);
        else
            setHTML(Form, QStringLiteral("<p>") + Text + QStringLiteral("</p>"));
    }
    // Stores as the save, template and auto-save commands do; the result of the store.
    static bool store(TMessageEditForm *Form, bool AsTemplate = false, bool AutoSave = false)
    {
        std::optional<bool> result;
        Form->StoreMessage(false, true, AsTemplate, AutoSave, [&result](bool Stored) { result = Stored; });
        EXPECT_TRUE(qrvltest::waitUntil([&] { return result.has_value(); }));
        return result.value_or(false);
    }
    // Sends and waits until the window is gone.
    static bool sendAndWait(TMessageEditForm *Form, bool Later = false)
    {
        QPointer<TMessageEditForm> guard(Form);
        Form->SendClick(Later);
        return qrvltest::waitUntil([&] { return !guard || !guard->isVisible(); });
    }
    std::vector<qint64> messagesIn(qint32 Folder)
    {
        TMessageList list(fresh.get());
        list.LoadFromFolder(Folder, false);
        std::vector<qint64> ids;
        for (int i = 0; i < list.Count(); ++i)
            ids.push_back(list.Get(i)->idItem());
        return ids;
    }
    // The stored attachments of a message: content id (empty for a file) and file name.
    std::vector<std::pair<QString, QString>> storedParts(qint64 idMessage)
    {
        TAttachmentList list(fresh.get(), idMessage);
        LoadAttachments(list, false);
        std::vector<std::pair<QString, QString>> parts;
        for (int i = 0; i < list.Count(); ++i)
            parts.emplace_back(list.Get(i)->CID(), list.Get(i)->FileName());
        return parts;
    }
    QString storedHTML(qint64 idMessage)
    {
        auto list = loaded(idMessage);
        return list->Count() == 1 ? static_cast<TMessage *>(list->Get(0))->BodyHTML() : QString();
    }
    QString storedSource(qint64 idMessage)
    {
        auto list = loaded(idMessage);
        return list->Count() == 1 ? QString::fromUtf8(static_cast<TMessage *>(list->Get(0))->SourceFull())
                                  : QString();
    }
    static QString boxStart(int Text) { return LangText(Text).section(u'%', 0, 0); }

    // An IMAP account whose folder-sync workers only record their actions (nothing connects).
    TMailAccount &scriptedIMAPAccount()
    {
        TMailAccount &imap = storedAccount(QStringLiteral("Work"), QStringLiteral("Worker"),
                                           QStringLiteral("work@example.net"), 1);
        imap.SetInServer(QStringLiteral("127.0.0.1"));
        imap.SetInLogin(QStringLiteral("u"));
        imap.SetInPass(QStringLiteral("p"));
        imap.Store(false);
        Settings::Mail.IMAPThreadCount = 1;
        IMAPWorkerFactory = [](TIMAPThreadManager &Manager, const TDB &DB, int) {
            return std::make_unique<TScriptedWorker>(Manager, DB, Manager.idAccount(), 7);
        };
        m_offline = MailServices::OfflineMode;
        MailServices::OfflineMode = false;
        return imap;
    }
    void endScriptedIMAP()
    {
        StopAllMailThreads();
        IMAPWorkerFactory = nullptr;
        MailServices::OfflineMode = m_offline;
    }
    // The actions of the account's manager: queued and taken by its workers, each once.
    std::vector<TIMAPActionData> queuedAndRun(TMailAccount &Imap)
    {
        TIMAPThreadManager *manager = AccountManager(Imap, false);
        return manager ? QueuedAndTakenActions(*manager) : std::vector<TIMAPActionData>();
    }

    std::vector<qint32> sendRuns;

private:
    bool m_offline = false;
};

// Sending what was opened from a template sends a new message with the template's files; the
// template keeps its content, its folder and its file.
TEST_F(ComposerStoreTest, SendingFromATemplateLeavesTheTemplateAlone)
{
    account->CreateTemplatesFolder();
    const qint32 templates = folderOf(*account, mftTemplates);
    ASSERT_NE(templates, 0);
    const qint64 id = storedMessage(*account, templates, storeMail(QStringLiteral("Weekly report")));
    {
        TAttachmentList files(fresh.get(), id);
        TAttachment *file = files.AddNew();
        file->SetFileName(QStringLiteral("report.txt"));
        file->SetData("figures");
        StoreAttachments(files, false);
    }
    const auto templateState = [this, id] {
        auto list = loaded(id);
        TMessage *message = static_cast<TMessage *>(list->Get(0));
        return std::tuple{message->idFolder(), message->Subject(), message->BodyText(),
                          storedParts(id).size()};
    };
    const auto before = templateState();
    TMessageEditForm *form = ready(open(id, 0, memNew, ComposerParams::TemplateFlag));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->FIsTemplate);
    form->ToTF->SetText(QStringLiteral("bob@example.net"));
    setBody(form, QStringLiteral("This week: all well."));
    ASSERT_TRUE(sendAndWait(form));

    const auto sent = messagesIn(folderOf(*account, mftOutbox));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0], id);
    {
        auto list = loaded(sent[0]);
        EXPECT_TRUE(static_cast<TMessage *>(list->Get(0))
                        ->BodyText()
                        .contains(QStringLiteral("This week: all well.")));
    }
    ASSERT_EQ(storedParts(sent[0]).size(), 1u);
    EXPECT_EQ(storedParts(sent[0])[0].second, QStringLiteral("report.txt"));

    EXPECT_EQ(messagesIn(templates), std::vector<qint64>{id});
    EXPECT_EQ(templateState(), before);
}

// Save keeps the message in Drafts with the window open; Save as template makes the Templates
// folder when the account has none (the folder tree is told), stores a new message there and
// closes the window.
TEST_F(ComposerStoreTest, SaveAndSaveAsTemplate)
{
    ASSERT_EQ(folderOf(*account, mftTemplates), 0);
    for (const bool asTemplate : {false, true}) {
        SCOPED_TRACE(asTemplate);
        TMessageEditForm *form = newMessage();
        ASSERT_NE(form, nullptr);
        setBody(form, QStringLiteral("Kept for later."));
        QObject receiver;
        bool reloaded = false;
        TMailEvents::Instance().SetReceiver(TMailEventKind::meListReload, &receiver,
                                            [&reloaded](const TMailEvent &) { reloaded = true; });
        std::optional<std::pair<qint64, bool>> stored;
        QObject::connect(form, &TMessageEditForm::MessageStored, &receiver, [&stored](qint64 Id, bool Sent) {
            stored = {Id, Sent};
        });
        QPointer<TMessageEditForm> guard(form);
        if (asTemplate)
            form->FileSaveTemplateMIClick();
        else
            form->FileSaveMIClick();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return stored.has_value(); }));
        EXPECT_FALSE(stored->second);
        TMailAccountList reread(fresh.get());
        reread.LoadAll();
        const qint32 folder = reread.FindAccount(account->idAccount())
                                  ->GetSpecialFolders(asTemplate ? mftTemplates : mftDrafts);
        ASSERT_NE(folder, 0);
        EXPECT_EQ(messagesIn(folder), std::vector<qint64>{stored->first});
        if (asTemplate) {
            EXPECT_TRUE(qrvltest::waitUntil([&] { return !guard || !guard->isVisible(); }));
        } else {
            QCoreApplication::processEvents(); // a close would have been posted by now
            EXPECT_TRUE(guard && guard->isVisible());
        }
        EXPECT_EQ(reloaded, asTemplate);
        TMailEvents::Instance().ClearReceiver(TMailEventKind::meListReload, &receiver);
        if (guard)
            delete guard.data();
    }
}

struct StorePictureCase
{
    const char *Name;
    bool Picture;      // the body shows the data-URI picture at the first store
    bool RemovedAfter; // and loses it before a second store
    bool PlainText;    // a plain-text body (an inline part was there before)
    int Parts;         // inline parts stored at the end
};

void PrintTo(const StorePictureCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class ComposerStorePictureTest : public ComposerStoreTest,
                                 public ::testing::WithParamInterface<StorePictureCase>
{
};

// A pasted picture becomes one inline part in a multipart/related part that the HTML names; a
// picture deleted from the body leaves no orphan part, and a plain-text body keeps none.
TEST_P(ComposerStorePictureTest, InlinePartsFollowTheBody)
{
    const StorePictureCase &c = GetParam();
    TMessageEditForm *form = newMessage();
    ASSERT_NE(form, nullptr);
    const QString picture =
        QStringLiteral("<p>Look:</p><p><img src=\"data:image/png;base64,%1\"></p>").arg(storePixelBase64);
    if (c.PlainText) {
        TAttachment *inline_ = form->Attachments().AddNew();
        inline_->SetCID(ComposerStore::NewInlineContentID());
        inline_->SetFileName(QStringLiteral("old.png"));
        inline_->SetData(QByteArray::fromBase64(storePixelBase64));
        form->FPlainText = true;
        form->TextEd->setPlainText(QStringLiteral("Look: nothing."));
    } else {
        setHTML(form, c.Picture ? picture : QStringLiteral("<p>Look: nothing.</p>"));
    }
    ASSERT_TRUE(store(form));
    const qint64 id = form->Message()->idItem();
    if (c.RemovedAfter) {
        ASSERT_EQ(storedParts(id).size(), 1u);
        setHTML(form, QStringLiteral("<p>Look: gone.</p>"));
        ASSERT_TRUE(store(form));
    }
    const auto parts = storedParts(id);
    ASSERT_EQ(int(parts.size()), c.Parts);
    const QString source = storedSource(id);
    EXPECT_EQ(source.contains(QStringLiteral("multipart/related")), c.Parts > 0) << source.toStdString();
    if (c.Parts > 0) {
        const QString cid = parts[0].first;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^cid:[0-9A-F]{16}$")).match(cid).hasMatch())
            << cid.toStdString();
        EXPECT_EQ(parts[0].second, cid.mid(4) + QStringLiteral(".png"));
        EXPECT_TRUE(storedHTML(id).contains(QStringLiteral("src=\"") + cid + u'"'));
        EXPECT_FALSE(storedHTML(id).contains(QStringLiteral("data:image")));
        EXPECT_TRUE(source.contains(QStringLiteral("Content-ID: <") + cid.mid(4) + u'>'))
            << source.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ComposerStorePictureTest,
                         ::testing::Values(StorePictureCase{"pasted picture", true, false, false, 1},
                                           StorePictureCase{"picture removed", true, true, false, 0},
                                           StorePictureCase{"no picture", false, false, false, 0},
                                           StorePictureCase{"plain text", false, false, true, 0}));

// A store never reads a file the body names: pictures from files are parts from their insertion
// on, so a local IMG (here a quoted mail naming a key file, and a picture file beside it) is neither
// read nor attached, and loses its src in the stored HTML; a "cid:" part stays.
TEST_F(ComposerStoreTest, LocalPicturesNamedInTheBodyAreNeverRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString secret = dir.filePath(QStringLiteral("id_rsa"));
    const QString picture = dir.filePath(QStringLiteral("pic.png"));
    for (const QString &path : {secret, picture}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromBase64(storePixelBase64));
    }
    TMessageEditForm *form = newMessage();
    ASSERT_NE(form, nullptr);
    TAttachment *part = form->Attachments().AddNew();
    part->SetFileName(QStringLiteral("mine.png"));
    part->SetData(QByteArray::fromBase64(storePixelBase64));
    part->SetCID(QStringLiteral("cid:00000000000000AB"));
    setHTML(form,
            QStringLiteral("<p>Mine: <img src=\"cid:00000000000000AB\"> <img src=\"%1\"></p><blockquote><p>"
                           "Quoted: <img src=\"%2\"></p></blockquote>")
                .arg(QUrl::fromLocalFile(picture).toString(), QUrl::fromLocalFile(secret).toString()));
    ASSERT_TRUE(store(form));
    const qint64 id = form->Message()->idItem();
    const auto parts = storedParts(id);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].first, QStringLiteral("cid:00000000000000AB"));
    EXPECT_EQ(parts[0].second, QStringLiteral("mine.png"));
    const QString html = storedHTML(id);
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"cid:00000000000000AB\""))) << html.toStdString();
    for (const char *name : {"id_rsa", "pic.png"}) {
        EXPECT_FALSE(html.contains(QLatin1String(name))) << html.toStdString();
        EXPECT_FALSE(storedSource(id).contains(QLatin1String(name))) << name;
    }
}

// Whatever the body holds, no zero-width space is stored: one inside text goes, and a paragraph
// that held nothing else (older text) keeps its line as a line break.
TEST_F(ComposerStoreTest, NoZeroWidthSpaceIsStored)
{
    TMessageEditForm *form = newMessage();
    ASSERT_NE(form, nullptr);
    setHTML(form, QStringLiteral("<p>one\u200Btwo</p><p>\u200B</p><div>three</div>"));
    ASSERT_TRUE(store(form));
    const QString html = storedHTML(form->Message()->idItem());
    EXPECT_TRUE(html.contains(QStringLiteral("onetwo"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<p><br></p>"))) << html.toStdString();
    EXPECT_EQ(html.count(QChar(0x200B)), 0) << html.toStdString();
}

// A new HTML message with a signature, typed into as a user types: the text lands in the first
// paragraph, in the default font, where the caret stands at the start; the empty line above the
// signature stays a line. The message as it is sent carries no zero-width space in its HTML or
// its text part, in any encoding.
TEST_F(ComposerStoreTest, ATypedNewMessageGoesOutWithoutInvisibleCharacters)
{
    TMailIdentity *identity = account->DefIdentity();
    identity->SetSignature(true);
    identity->SetSignatureHTML(QStringLiteral("<p>Ann Test</p>"));
    identity->Store(false);
    Settings::Mail.DefTextFormat = false;
    TMessageEditForm *form = newMessage();
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->FPlainText);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    ASSERT_TRUE(EditingOn(form));
    QWidget *page = form->HTMLEd->DocumentWidget();
    ASSERT_NE(page, nullptr);
    // Into the first line, as a user clicks there.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(page->width() / 2, 8));
    ASSERT_TRUE(idle(form));
    QTest::keyClicks(page, QStringLiteral("Hello Bob"));
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->HTMLEd->Text().contains(QLatin1String("Hello Bob")); }));
    const QString typed = editorSource(form);
    EXPECT_TRUE(typed.contains(QStringLiteral("\">Hello Bob</div>"), Qt::CaseInsensitive))
        << typed.toStdString();
    EXPECT_LT(typed.indexOf(QLatin1String("Hello Bob")), typed.indexOf(QLatin1String("Ann Test")))
        << typed.toStdString();

    const qint64 id = form->Message()->idItem();
    ASSERT_TRUE(sendAndWait(form));
    auto list = loaded(id);
    ASSERT_EQ(list->Count(), 1);
    TMessage &sent = *static_cast<TMessage *>(list->Get(0));
    EXPECT_EQ(sent.BodyHTML().count(QChar(0x200B)), 0) << sent.BodyHTML().toStdString();
    EXPECT_EQ(sent.BodyText().count(QChar(0x200B)), 0) << sent.BodyText().toStdString();
    EXPECT_TRUE(sent.BodyText().startsWith(QLatin1String("Hello Bob"))) << sent.BodyText().toStdString();
    const QByteArray source = sent.SourceFull();
    for (const QByteArray &encoded :
         {QByteArray("\xE2\x80\x8B"), QByteArray("=E2=80=8B"), QByteArray("&#8203;")})
        EXPECT_FALSE(source.contains(encoded)) << encoded.toHex().toStdString() << "\n"
                                               << source.toStdString();
    // The empty line the composer put above the signature is still there.
    EXPECT_TRUE(sent.BodyHTML().contains(QStringLiteral("<br></DIV>"), Qt::CaseInsensitive))
        << sent.BodyHTML().toStdString();
}

// Only a rule forward carries the silent-forward header; both go to the Outbox with the source
// as their parent and start the account's send run.
TEST_F(ComposerStoreTest, SilentForwardHeaderOnlyForRuleForwards)
{
    TMailIdentity *identity = account->DefIdentity();
    identity->SetReply(QStringLiteral("Replies <replies@example.org>"));
    identity->Store(false);
    for (const MessageEditMode mode : {memForwardByRule, memForward}) {
        SCOPED_TRACE(int(mode));
        sendRuns.clear();
        const auto before = messagesIn(folderOf(*account, mftOutbox));
        const qint64 source = storedMessage(*account, folderOf(*account, mftInbox),
                                            storeMail(QStringLiteral("Invoice %1").arg(int(mode))));
        TMessageEditForm *form = ready(open(0, source, mode, storeReplyParams()));
        ASSERT_NE(form, nullptr);
        form->ToTF->SetText(QStringLiteral("bob@example.net"));
        ASSERT_TRUE(sendAndWait(form));
        auto sent = messagesIn(folderOf(*account, mftOutbox));
        std::erase_if(sent, [&before](qint64 Id) { return std::ranges::find(before, Id) != before.end(); });
        ASSERT_EQ(sent.size(), 1u);
        auto list = loaded(sent[0]);
        TMessage *message = static_cast<TMessage *>(list->Get(0));
        EXPECT_EQ(message->HeaderValue(QStringLiteral("X-QRVL-SILENT-FORWARD")),
                  mode == memForwardByRule ? QStringLiteral("1") : QString());
        EXPECT_EQ(message->MessageID(), QString::number(sent[0]) + QStringLiteral("@example.org"));
        EXPECT_TRUE(
            message->HeaderValue(QStringLiteral("Reply-To")).contains(QStringLiteral("replies@example.org")))
            << message->HeaderValue(QStringLiteral("Reply-To")).toStdString();
        EXPECT_EQ(message->RawidParent(), source);
        EXPECT_EQ(sendRuns, std::vector<qint32>{account->idAccount()});
    }
}

// A second Send while the first one still reads the body does nothing: one message leaves.
TEST_F(ComposerStoreTest, TwoQuickSendClicksSendOnce)
{
    TMessageEditForm *form = newMessage();
    ASSERT_NE(form, nullptr);
    setHTML(form, QStringLiteral("<p>See you.</p>"));
    QPointer<TMessageEditForm> guard(form);
    form->SendClick();
    EXPECT_TRUE(form->FSending);
    form->SendClick();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !guard || !guard->isVisible(); }));
    EXPECT_EQ(messagesIn(folderOf(*account, mftOutbox)).size(), 1u);
    EXPECT_TRUE(messagesIn(folderOf(*account, mftDrafts)).empty());
    EXPECT_EQ(sendRuns.size(), 1u);
}

// A body the user changed is stored by Send, and the window then closes without asking to save
// it (the fixture fails on any message box): the changed mark the store's reading set back came
// after the store had cleared it.
TEST_F(ComposerStoreTest, SendClosesAChangedBodyWithoutAsking)
{
    TMessageEditForm *form = newMessage();
    ASSERT_NE(form, nullptr);
    setHTML(form, QStringLiteral("<p>Typed by the user.</p>"));
    form->HTMLEd->SetModified(true);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->HTMLEd->Modified(); }));
    EXPECT_TRUE(sendAndWait(form));
    EXPECT_EQ(messagesIn(folderOf(*account, mftOutbox)).size(), 1u);
}

// An auto-saved new message is the window's to remove when it closes unsaved (the close query's
// No); a save after it makes the draft the user's.
TEST_F(ComposerStoreTest, AutoSavedDraftGoesWithTheWindowUnlessSaved)
{
    for (const bool savedAfter : {false, true}) {
        SCOPED_TRACE(savedAfter);
        TMessageEditForm *form = newMessage();
        ASSERT_NE(form, nullptr);
        setHTML(form, QStringLiteral("<p>Draft %1</p>").arg(savedAfter));
        ASSERT_TRUE(store(form, false, true));
        const qint64 id = form->Message()->idItem();
        EXPECT_EQ(form->FAutoSavedId, id);
        ASSERT_TRUE(store(form, false, true));
        EXPECT_EQ(form->FAutoSavedId, id) << "a later auto-save keeps the first one's id";
        if (savedAfter) {
            ASSERT_TRUE(store(form));
            EXPECT_EQ(form->FAutoSavedId, -1);
        }
        EXPECT_EQ(loaded(id)->Count(), 1);
        delete form;
        EXPECT_EQ(loaded(id)->Count(), savedAfter ? 1 : 0);
    }
}

// Send later proposes the next half hour (or the time a scheduled message already has) and the
// message leaves the editor dated at the chosen time.
TEST_F(ComposerStoreTest, SendLaterProposesTheNextHalfHour)
{
    TMessageEditForm *form = newMessage();
    ASSERT_NE(form, nullptr);
    setHTML(form, QStringLiteral("<p>Later.</p>"));
    TDateTime proposed = 0;
    form->AskSendTime = [&proposed](const QString &Prompt, const QString &Caption, TDateTime &Value) {
        EXPECT_EQ(Prompt, LangText(6239));
        EXPECT_EQ(Caption, LangText(6241));
        proposed = Value;
        Value += 1.0; // tomorrow, same time
        return true;
    };
    const TDateTime before = NowDateTime();
    ASSERT_TRUE(sendAndWait(form, true));
    const TDateTime after = NowDateTime();
    EXPECT_TRUE(proposed == ComposerStore::ProposeSendLaterTime(before, 0) ||
                proposed == ComposerStore::ProposeSendLaterTime(after, 0))
        << proposed;
    EXPECT_NEAR(proposed * 48, std::round(proposed * 48), 1e-6);
    const auto sent = messagesIn(folderOf(*account, mftOutbox));
    ASSERT_EQ(sent.size(), 1u);
    auto list = loaded(sent[0]);
    EXPECT_NEAR(static_cast<TMessage *>(list->Get(0))->Created(), proposed + 1.0,
                1.0 / qrvl::SecondsPerDay * 1.5);

    // Scheduled already for a later time: that time is proposed again, and a cancel keeps it.
    TMessageEditForm *again = ready(open(sent[0], 0, memNew));
    ASSERT_NE(again, nullptr);
    TDateTime proposedAgain = 0;
    again->AskSendTime = [&proposedAgain](const QString &, const QString &, TDateTime &Value) {
        proposedAgain = Value;
        return false;
    };
    again->SendClick(true);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !again->FSending; }));
    EXPECT_NEAR(proposedAgain, proposed + 1.0, 1.0 / qrvl::SecondsPerDay * 1.5);
    EXPECT_TRUE(again->isVisible());
}

struct StoreStatusCase
{
    const char *Name;
    MessageEditMode Mode;
    const char *Subject;
    TMessageStatus Status;
};

void PrintTo(const StoreStatusCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class ComposerStoreStatusTest : public ComposerStoreTest,
                                public ::testing::WithParamInterface<StoreStatusCase>
{
};

// The source of a sent reply or forward is marked by the subject the message leaves with.
TEST_P(ComposerStoreStatusTest, SourceStatusFollowsTheSubject)
{
    const StoreStatusCase &c = GetParam();
    const qint64 source =
        storedMessage(*account, folderOf(*account, mftInbox), storeMail(QStringLiteral("Question")));
    // The flag bits next to the ordinal stay as they were.
    const int flags = MessageInviteProcessedStatus | MessageChangedHereStatus;
    fresh->ExecWriteSQL(
        1, QStringLiteral("update MessageView set Status=bin_or(Status,%1) where idMessage=:P0").arg(flags),
        source, false);
    TMessageEditForm *form = ready(open(0, source, c.Mode, storeReplyParams()));
    ASSERT_NE(form, nullptr);
    form->ToTF->SetText(QStringLiteral("ann@example.net"));
    form->SetSubject(QString::fromUtf8(c.Subject));
    // The mail window hears of both folders: the new message's and the source's.
    QObject receiver;
    std::vector<std::pair<qint64, qint64>> notices;
    TMailEvents::Instance().SetReceiver(
        TMailEventKind::meFolderChanged, &receiver,
        [&notices](const TMailEvent &Event) { notices.emplace_back(Event.A, Event.B); });
    ASSERT_TRUE(sendAndWait(form));
    auto list = loaded(source);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(static_cast<TMessage *>(list->Get(0))->Status(), c.Status);
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select Status from MessageView where idMessage=:P0"),
                                        source),
              int(c.Status) | flags);
    const std::pair<qint64, qint64> moved{folderOf(*account, mftDrafts), folderOf(*account, mftOutbox)},
        marked{0, folderOf(*account, mftInbox)};
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        return std::ranges::find(notices, moved) != notices.end() &&
               std::ranges::find(notices, marked) != notices.end();
    }));
    TMailEvents::Instance().ClearReceiver(TMailEventKind::meFolderChanged, &receiver);
}

INSTANTIATE_TEST_SUITE_P(
    Status, ComposerStoreStatusTest,
    ::testing::Values(StoreStatusCase{"reply", memReply, "Re: Question", msReply},
                      StoreStatusCase{"reply made a forward", memReply, "Fw: Question", msForward},
                      StoreStatusCase{"forward", memForward, "Fw: Question", msForward},
                      StoreStatusCase{"forward lower case", memForward, "fw: Question", msReply}));

// A message that speaks of an attachment it lacks asks first: No goes back to the text, Yes sends.
TEST_F(ComposerStoreTest, ForgottenAttachmentAsksBeforeSending)
{
    TMessageEditForm *form = newMessage();
    ASSERT_NE(form, nullptr);
    setHTML(form, QStringLiteral("<p>The file is attached.</p><blockquote>old text</blockquote>"));
    QPointer<TMessageEditForm> guard(form);
    expectBox(boxStart(6096), IDNO);
    form->SendClick();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->FSending; }));
    EXPECT_EQ(shownBoxes.size(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(messagesIn(folderOf(*account, mftOutbox)).empty());

    expectBox(boxStart(6096), IDYES);
    ASSERT_TRUE(sendAndWait(form));
    EXPECT_EQ(messagesIn(folderOf(*account, mftOutbox)).size(), 1u);
}

struct StoreKeyCase
{
    const char *Name;
    bool Encrypt; // else sign
    int Button;
};

void PrintTo(const StoreKeyCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class ComposerStoreKeyTest : public ComposerStoreTest, public ::testing::WithParamInterface<StoreKeyCase>
{
};

// Without the keys an encrypted or signed send needs, nothing is stored: OK opens the key window
// with the check kept, Cancel turns the check off.
TEST_P(ComposerStoreKeyTest, MissingKeyStopsTheSend)
{
    const StoreKeyCase &c = GetParam();
    TMessageEditForm *form = newMessage(QStringLiteral("Bob <bob@example.net>, carol@example.net"));
    ASSERT_NE(form, nullptr);
    setHTML(form, QStringLiteral("<p>Secret.</p>"));
    (c.Encrypt ? form->FEncrypt : form->FSign) = true;
    int keyWindows = 0;
    form->ShowKeyManager = [&keyWindows] { ++keyWindows; };
    expectBox(boxStart(c.Encrypt ? 6246 : 6247), c.Button);
    form->SendClick();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->FSending; }));
    ASSERT_EQ(shownBoxes.size(), 1);
    if (c.Encrypt) {
        for (const char *address : {"bob@example.net", "carol@example.net"})
            EXPECT_TRUE(shownBoxes[0].contains(QLatin1StringView(address))) << shownBoxes[0].toStdString();
    }
    EXPECT_EQ(keyWindows, c.Button == IDOK ? 1 : 0);
    EXPECT_EQ(c.Encrypt ? form->FEncrypt : form->FSign, c.Button == IDOK);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(messagesIn(folderOf(*account, mftOutbox)).empty());
    EXPECT_TRUE(sendRuns.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, ComposerStoreKeyTest,
                         ::testing::Values(StoreKeyCase{"recipient key, OK", true, IDOK},
                                           StoreKeyCase{"recipient key, Cancel", true, IDCANCEL},
                                           StoreKeyCase{"signing key, OK", false, IDOK},
                                           StoreKeyCase{"signing key, Cancel", false, IDCANCEL}));

const QString storeKeyPassphrase = QStringLiteral("a secret of ours");

// Small key pairs, made once for the program.
const TPGPKeyPair &storeKeyPair(const QString &UserName)
{
    static std::map<QString, TPGPKeyPair> made;
    auto it = made.find(UserName);
    if (it == made.end()) {
        TPGPKeyParams params;
        params.UserName = UserName;
        params.Passphrase = storeKeyPassphrase;
        params.KeySizeIndex = 0;
        it = made.emplace(UserName, GeneratePGPKeyPair(params)).first;
    }
    return it->second;
}
const TPGPKeyPair &storeBobKey()
{
    return storeKeyPair(QStringLiteral("Bob <bob@example.net>"));
}

// Stores the pair's key (with its secret part when WithSecret) for the address.
void storeKey(TDB *DB, const TPGPKeyPair &Pair, bool WithSecret, const QString &Email)
{
    TPGPKeyring ring;
    ring.Load(Pair.PublicData + (WithSecret ? Pair.SecretData : QByteArray()));
    TPGPKeyList keys(DB);
    TPGPKey *entry = keys.Add();
    entry->AssignPublicKey(ring, ring.Key(0));
    entry->SetEmails({Email});
    entry->Store(false);
}

// Recipients with a stored key are encrypted to; one without is named, and only that one. An
// encrypted message leaves as an armoured text body, its files encrypted under ".pgp" names.
TEST_F(ComposerStoreTest, EncryptsToTheRecipientsKeys)
{
    storeKey(fresh.get(), storeBobKey(), false, QStringLiteral("bob@example.net"));
    TMessageEditForm *form = newMessage(QStringLiteral("bob@example.net, carol@example.net"));
    ASSERT_NE(form, nullptr);
    setBody(form, QStringLiteral("Secret plan."));
    TAttachment *file = form->Attachments().AddNew();
    file->SetFileName(QStringLiteral("notes.txt"));
    file->SetData("more of the plan");
    form->FEncrypt = true;
    expectBox(boxStart(6246), IDCANCEL);
    form->SendClick();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->FSending; }));
    ASSERT_EQ(shownBoxes.size(), 1);
    EXPECT_TRUE(shownBoxes[0].contains(QStringLiteral("carol@example.net")));
    EXPECT_FALSE(shownBoxes[0].contains(QStringLiteral("bob@example.net"))) << shownBoxes[0].toStdString();
    EXPECT_FALSE(form->FEncrypt);

    form->ToTF->SetText(QStringLiteral("bob@example.net"));
    form->FEncrypt = true;
    ASSERT_TRUE(sendAndWait(form));
    const auto sent = messagesIn(folderOf(*account, mftOutbox));
    ASSERT_EQ(sent.size(), 1u);
    auto list = loaded(sent[0]);
    const QString body = static_cast<TMessage *>(list->Get(0))->BodyText();
    EXPECT_TRUE(body.startsWith(QStringLiteral("-----BEGIN PGP MESSAGE-----"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("Version: "))) << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("Secret plan")));
    const auto parts = storedParts(sent[0]);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].second, QStringLiteral("notes.txt.pgp"));
}

// Signing asks for the key's passphrase: given, the message leaves clear-signed; cancelled, nothing
// is stored, no error is shown and the body still counts as changed.
TEST_F(ComposerStoreTest, SignsWithTheSendersKeyAfterThePassphrase)
{
    storeKey(fresh.get(), storeKeyPair(QStringLiteral("Test <test@example.org>")), true,
             QStringLiteral("test@example.org"));
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given);
        int prompts = 0;
        TPGPPromptHooks hooks;
        hooks.AskPassword = [&prompts, given](QObject *, const QString &, const QString &, const QString &,
                                              QString &Password) {
            ++prompts;
            Password = given ? storeKeyPassphrase : QString();
            return given;
        };
        SetPGPPromptHooks(hooks);
        const auto restore = qScopeGuard([] { SetPGPPromptHooks(TPGPPromptHooks{}); });
        TMessageEditForm *form = newMessage();
        ASSERT_NE(form, nullptr);
        // The cancelled one in HTML: reading the body for the store does not count as saving it.
        form->FPlainText = given;
        setBody(form, QStringLiteral("Signed text."));
        if (!given) {
            form->GetHTMLEditor()->SetModified(true);
            ASSERT_TRUE(idle(form));
        }
        form->FSign = true;
        QPointer<TMessageEditForm> guard(form);
        form->SendClick();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !guard || !guard->FSending; }));
        EXPECT_GE(prompts, 1);
        const auto sent = messagesIn(folderOf(*account, mftOutbox));
        if (!given) {
            EXPECT_TRUE(sent.empty());
            ASSERT_TRUE(guard);
            EXPECT_TRUE(guard->isVisible());
            EXPECT_TRUE(guard->FSign);
            ASSERT_TRUE(idle(guard)); // the mark comes back through the editor's queue
            EXPECT_TRUE(guard->BodyModified());
            delete guard.data();
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        auto list = loaded(sent[0]);
        const QString body = static_cast<TMessage *>(list->Get(0))->BodyText();
        EXPECT_TRUE(body.startsWith(QStringLiteral("-----BEGIN PGP SIGNED MESSAGE-----")))
            << body.toStdString();
        EXPECT_TRUE(body.contains(QStringLiteral("Signed text."))) << body.toStdString();
        EXPECT_TRUE(body.contains(QStringLiteral("-----BEGIN PGP SIGNATURE-----"))) << body.toStdString();
    }
}

// On an IMAP account the source of a sent reply is marked answered on the server too: the flag
// change is queued for the account's folder-sync workers (scripted here, so nothing connects).
TEST_F(ComposerStoreTest, SentReplyQueuesTheAnsweredFlag)
{
    TMailAccount &imap = scriptedIMAPAccount();
    const auto restore = qScopeGuard([this] { endScriptedIMAP(); });
    const qint32 inbox = folderOf(imap, mftInbox);
    QByteArray mail = storeMail(QStringLiteral("Server question"));
    mail.replace("To: Test <test@example.org>", "To: Worker <work@example.net>");
    const qint64 source = storedMessage(imap, inbox, mail);
    TMessageEditForm *form = ready(open(0, source, memReply, storeReplyParams()));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->FidAccount, imap.idAccount());
    form->ToTF->SetText(QStringLiteral("ann@example.net"));
    form->SetSubject(QStringLiteral("Re: Server question"));
    ASSERT_TRUE(sendAndWait(form));

    ASSERT_NE(AccountManager(imap, false), nullptr);
    const auto answered = [&] {
        return std::ranges::any_of(queuedAndRun(imap), [&](const TIMAPActionData &Action) {
            return Action.Action == iaChangeFlags && Action.FolderId == inbox &&
                   Action.Arg1 == QString::number(source) && Action.Arg2 == QStringLiteral("\\Answered");
        });
    };
    EXPECT_TRUE(qrvltest::waitUntil(answered));
}

// Sending needs no IMAP server: a sent message waits in the local Outbox for the send run and is
// not put into the server's Outbox first (its Sent copy goes up once it went); a saved draft still
// goes up to the server's Drafts.
TEST_F(ComposerStoreTest, ASentMessageIsNotPutIntoTheServersOutboxFirst)
{
    TMailAccount &imap = scriptedIMAPAccount();
    const auto restore = qScopeGuard([this] { endScriptedIMAP(); });
    account = &imap;
    const qint32 outbox = folderOf(imap, mftOutbox);
    const qint32 drafts = folderOf(imap, mftDrafts);
    ASSERT_TRUE(IsFolderSynced(&imap, outbox));
    ASSERT_TRUE(IsFolderSynced(&imap, drafts));

    TMessageEditForm *sent = newMessage();
    ASSERT_NE(sent, nullptr);
    ASSERT_TRUE(sendAndWait(sent));
    EXPECT_EQ(sendRuns, std::vector<qint32>{imap.idAccount()});
    EXPECT_EQ(messagesIn(outbox).size(), 1u);
    TMessageEditForm *draft = newMessage();
    ASSERT_NE(draft, nullptr);
    ASSERT_TRUE(store(draft));

    const auto appendsTo = [&](qint32 Folder) {
        return std::ranges::count_if(queuedAndRun(imap), [&](const TIMAPActionData &Action) {
            return Action.Action == iaAppend && Action.FolderId == Folder;
        });
    };
    EXPECT_TRUE(qrvltest::waitUntil([&] { return appendsTo(drafts) == 1; }));
    EXPECT_EQ(appendsTo(outbox), 0);
}

} // namespace
} // namespace composertest
