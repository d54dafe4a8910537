// The composer's message options on a real database with the browser engine as its HTML body:
// encryption and signing turn the body into plain text (after a warning when formatting would be
// lost) and keep HTML unavailable while asked for, the priority menu and box agree and are stored,
// the encodings menu sets the charset and the default, the read-receipt item adds and removes the
// receipt header, and the sender's public key is attached as an armoured ".asc" file.

#include "tests/modules/message/compose/composer_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/widgets/message_dialog.h"
#include "app/widgets/tag_text_label.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "mail/pgp/pgp_generate.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_store.h"
#include "modules/message/core/message_options.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <optional>

namespace composertest {
namespace {

// A small key pair per user id, made once for the program.
const TPGPKeyPair &optKeyPair(const QString &UserName)
{
    static std::map<QString, TPGPKeyPair> made;
    auto it = made.find(UserName);
    if (it == made.end()) {
        TPGPKeyParams params;
        params.UserName = UserName;
        params.Passphrase = QStringLiteral("options passphrase");
        params.KeySizeIndex = 0;
        it = made.emplace(UserName, GeneratePGPKeyPair(params)).first;
    }
    return it->second;
}

class ComposerOptionsTest : public ComposerTest
{
protected:
    void SetUp() override
    {
        ComposerTest::SetUp();
        Settings::Mail.AutoSaveAfter = 0;
        Settings::Mail.CheckForEmptySubject = false;
        Settings::Mail.CheckForMissingAttachments = false;
    }
    void TearDown() override
    {
        MessageDialogShowingHook = nullptr;
        ComposerTest::TearDown();
    }

    // A new message to Bob in the mode asked for (Body: its text), set up and idle.
    TMessageEditForm *optOpen(bool Plain, const QString &Body = QString())
    {
        Settings::Mail.DefTextFormat = Plain;
        const QList<TMessageEditForm *> before = composers();
        ShowNewMessageEditor(fresh.get(), nullptr, account->idAccount(), QStringLiteral("Options"), Body,
                             nullptr, QStringLiteral("bob@example.net"), false, false);
        TMessageEditForm *form = nullptr;
        for (TMessageEditForm *open : composers())
            if (!before.contains(open))
                form = open;
        if (!form)
            return nullptr;
        EXPECT_TRUE(qrvltest::waitUntil([form] { return form->FSetupDone; }));
        EXPECT_EQ(form->FPlainText, Plain);
        EXPECT_TRUE(optIdle(form));
        return form;
    }
    static bool optIdle(TMessageEditForm *Form)
    {
        if (Form->FPlainText || !Form->HTMLEd)
            return true;
        bool done = false;
        Form->HTMLEd->WhenIdle([&done] { done = true; });
        return qrvltest::waitUntil([&] { return done; });
    }
    // Stores message 0 as a draft; its id (0 when the store failed).
    static qint64 optStore(TMessageEditForm *Form)
    {
        std::optional<bool> result;
        Form->StoreMessage(false, true, false, false, [&result](bool Stored) { result = Stored; });
        EXPECT_TRUE(qrvltest::waitUntil([&] { return result.has_value(); }));
        return result.value_or(false) ? Form->Message()->idItem() : 0;
    }
    QString optStoredHeader(qint64 Id, const QString &Name)
    {
        auto list = loaded(Id);
        return list->Count() == 1 ? static_cast<TMessage *>(list->Get(0))->HeaderValue(Name) : QString();
    }
    // The PGP warnings answered: Accept, and the don't-ask-again box ticked when Tick.
    void optAnswerDialogs(bool Accept, bool Tick)
    {
        MessageDialogShowingHook = [this, Accept, Tick](TMessageDialog *Dialog) {
            QTimer::singleShot(0, Dialog, [this, Dialog, Accept, Tick] {
                dialogs << Dialog->TagText1->TagText();
                Dialog->DontShowCB->setChecked(Tick);
                (Accept ? Dialog->YesBtn : Dialog->NoBtn)->click();
            });
        };
    }
    static QMenu *optMenu(TMessageEditForm *Form, const char *Name)
    {
        return Form->findChild<QMenu *>(QLatin1String(Name));
    }
    // What a user sees on opening the menu.
    static void optOpenMenu(QMenu *Menu) { emit Menu->aboutToShow(); }
    // Stores the pair's public key for the address.
    void optStoreKey(const TPGPKeyPair &Pair, const QString &Email)
    {
        TPGPKeyring ring;
        ring.Load(Pair.PublicData);
        TPGPKeyList keys(fresh.get());
        TPGPKey *entry = keys.Add();
        entry->AssignPublicKey(ring, ring.Key(0));
        entry->SetEmails({Email});
        entry->Store(false);
    }

    QStringList dialogs;
};

// The body's content test behind the warning: text, pictures, tables and rules count; markup,
// spaces, comments and styles alone do not.
TEST_F(ComposerOptionsTest, OnlyABodyWithSomethingToLoseHasContent)
{
    const struct
    {
        const char *Html;
        bool Content;
    } cases[] = {
        {"<html><head><style>p{color:red}</style><title>x</title></head><body><div><br></div></body></html>",
         false},
        {"<html><body><p>&nbsp; </p><!-- <img src=x> --></body></html>", false},
        {"<html><body><p>Hello</p></body></html>", true},
        {"<html><body><p><img src=\"cid:a\"></p></body></html>", true},
        {"<html><body><table><tr><td></td></tr></table></body></html>", true},
        {"<html><body><hr></body></html>", true},
        {"<p>bare fragment</p>", true},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ComposerOptions::HTMLBodyHasContent(QString::fromLatin1(c.Html)), c.Content) << c.Html;
    const int scale[] = {3, 2, 0, -1, -2};
    for (int priority = 0; priority < 5; ++priority)
        EXPECT_EQ(ComposerOptions::PriorityScaleValue(priority), scale[priority]) << priority;
    EXPECT_EQ(ComposerOptions::PriorityScaleValue(5), 0);
}

struct OptPGPCase
{
    const char *Name;
    bool Sign;        // the Sign item, else Encrypt
    const char *Body; // the HTML body's text
    bool Warn;        // "FormLostMsg"
    bool Accept;      // the warning's answer
    bool Tick;        // its don't-ask-again box
    bool Asked;
    bool Plain; // the body afterwards
};

class ComposerOptionsPGPTest : public ComposerOptionsTest, public ::testing::WithParamInterface<OptPGPCase>
{
};

// Checking Encrypt or Sign on an HTML body: an empty body, or the warning switched off, turns plain
// at once; otherwise the warning asks, its box can switch it off, and declining leaves HTML with
// the item unchecked and the body's changed mark as it was.
TEST_P(ComposerOptionsPGPTest, CheckingAsksBeforeFormattingIsLost)
{
    const OptPGPCase &c = GetParam();
    Settings::MsgEdit.FormLostMsg = c.Warn;
    TMessageEditForm *form = optOpen(false, QString::fromLatin1(c.Body));
    ASSERT_NE(form, nullptr);
    form->HTMLEd->SetModified(true);
    ASSERT_TRUE(optIdle(form));
    optAnswerDialogs(c.Accept, c.Tick);
    QAction *item = c.Sign ? form->SignMI : form->EncryptMI;
    item->trigger();
    if (c.Plain) {
        ASSERT_TRUE(qrvltest::waitUntil([form] { return form->FPlainText && !form->FModeSwitching; }));
    } else {
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !dialogs.isEmpty() && !item->isChecked(); }));
        ASSERT_TRUE(optIdle(form));
        EXPECT_FALSE(form->FPlainText);
        EXPECT_TRUE(form->HTMLEd->Modified());
    }
    EXPECT_EQ(dialogs.size(), c.Asked ? 1 : 0);
    if (c.Asked) {
        EXPECT_TRUE(dialogs[0].startsWith(QStringLiteral("The message text will be turned into plain text")))
            << dialogs[0].toStdString();
    }
    EXPECT_EQ(item->isChecked(), c.Plain);
    EXPECT_EQ(c.Sign ? form->FSign : form->FEncrypt, c.Plain);
    EXPECT_EQ(c.Sign ? form->FEncrypt : form->FSign, false);
    EXPECT_EQ(form->RichText->isEnabled(), !c.Plain);
    EXPECT_EQ(Settings::MsgEdit.FormLostMsg, c.Warn && !c.Tick);
}

INSTANTIATE_TEST_SUITE_P(
    Items, ComposerOptionsPGPTest,
    ::testing::Values(OptPGPCase{"EncryptEmptyBody", false, "", true, false, false, false, true},
                      OptPGPCase{"SignDeclined", true, "Dear Bob", true, false, false, true, false},
                      OptPGPCase{"EncryptDeclinedAndTicked", false, "Dear Bob", true, false, true, true,
                                 false},
                      OptPGPCase{"EncryptAccepted", false, "Dear Bob", true, true, false, true, true},
                      OptPGPCase{"SignAcceptedAndTicked", true, "Dear Bob", true, true, true, true, true},
                      OptPGPCase{"SignWithoutWarning", true, "Dear Bob", false, false, false, false, true}),
    [](const ::testing::TestParamInfo<OptPGPCase> &Info) { return std::string(Info.param.Name); });

// HTML stays unavailable while either item is checked, in any order of unchecking; a send that
// turned a request off (a missing key) shows in the items and frees HTML once a menu opens.
TEST_F(ComposerOptionsTest, RichTextOnlyWhileNeitherIsChecked)
{
    TMessageEditForm *form = optOpen(true);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->RichText->isEnabled());
    for (const bool encryptFirst : {true, false}) {
        SCOPED_TRACE(encryptFirst);
        form->EncryptMI->trigger();
        form->SignMI->trigger();
        EXPECT_TRUE(form->FEncrypt && form->FSign);
        EXPECT_FALSE(form->RichText->isEnabled());
        (encryptFirst ? form->EncryptMI : form->SignMI)->trigger();
        EXPECT_FALSE(form->RichText->isEnabled());
        EXPECT_EQ(form->FEncrypt, !encryptFirst);
        EXPECT_EQ(form->FSign, encryptFirst);
        (encryptFirst ? form->SignMI : form->EncryptMI)->trigger();
        EXPECT_TRUE(form->RichText->isEnabled());
        EXPECT_FALSE(form->FEncrypt || form->FSign);
    }
    EXPECT_TRUE(form->FPlainText);
    EXPECT_TRUE(dialogs.isEmpty());

    // The keys of the two items, typed in the body.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(qrvltest::waitUntil([form] { return form->isActiveWindow(); }));
    form->TextEd->setFocus();
    QTest::keyClick(form->TextEd, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(form->FSign);
    QTest::keyClick(form->TextEd, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(form->FEncrypt);
    EXPECT_FALSE(form->RichText->isEnabled());
    form->SignMI->trigger();
    ASSERT_TRUE(form->EncryptMI->isChecked());
    form->FEncrypt = false; // as the send's key check does
    optOpenMenu(optMenu(form, "FormatMenu"));
    EXPECT_FALSE(form->EncryptMI->isChecked());
    EXPECT_TRUE(form->RichText->isEnabled());
}

// The Tools menu's priority entries are the box's five; each shows the message's priority checked,
// a choice in either is shown by the other and stored with the message.
TEST_F(ComposerOptionsTest, PriorityMenuAndBoxAgreeAndAreStored)
{
    TMessageEditForm *form = optOpen(true);
    ASSERT_NE(form, nullptr);
    QMenu *menu = form->PriorityMI;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(optMenu(form, "ToolsMenu")->actions().count(menu->menuAction()), 1);
    optOpenMenu(menu);
    const QList<QAction *> entries = menu->actions();
    ASSERT_EQ(entries.size(), 5);
    ASSERT_EQ(form->PriorityCB->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(entries[i]->text(), form->PriorityCB->itemText(i)) << i;
        EXPECT_EQ(entries[i]->isChecked(), i == 2) << i;
        // Normal alone goes without an icon.
        EXPECT_EQ(form->PriorityCB->itemIcon(i).isNull(), i == 2) << i;
    }
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Highest"));
    EXPECT_EQ(entries[4]->text(), QStringLiteral("Very low"));

    // X-Priority of each choice: 1 highest .. 5 lowest, none for normal.
    const char *xPriority[] = {"1", "2", "", "4", "5"};
    qint64 id = 0;
    for (const int choice : {0, 4, 1, 3, 2}) {
        SCOPED_TRACE(choice);
        form->FModified = false;
        if (choice % 2 == 0) {
            optOpenMenu(menu);
            menu->actions().at(choice)->trigger();
            EXPECT_EQ(form->PriorityCB->currentIndex(), choice);
        } else {
            form->PriorityCB->setCurrentIndex(choice);
            emit form->PriorityCB->activated(choice);
            optOpenMenu(menu);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(menu->actions().at(i)->isChecked(), i == choice) << i;
        }
        EXPECT_TRUE(form->FModified);
        id = optStore(form);
        ASSERT_NE(id, 0);
        EXPECT_EQ(optStoredHeader(id, QStringLiteral("X-Priority")), QString::fromLatin1(xPriority[choice]));
    }
    // Opened again, the stored priority is shown.
    form->PriorityCB->setCurrentIndex(0);
    emit form->PriorityCB->activated(0);
    ASSERT_NE(optStore(form), 0);
    delete form;
    TMessageEditForm *again = open(id, 0, memNew);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([again] { return again->FSetupDone; }));
    EXPECT_EQ(again->PriorityCB->currentIndex(), 0);
    optOpenMenu(again->PriorityMI);
    EXPECT_TRUE(again->PriorityMI->actions().at(0)->isChecked());
}

// The encodings menu checks the message's charset; a choice becomes the message's charset and the
// default of the next new message.
TEST_F(ComposerOptionsTest, AnEncodingChoiceIsTheMessagesAndTheNextDefault)
{
    Settings::Mail.DefEncoding = QStringLiteral("utf-8");
    TMessageEditForm *form = optOpen(true);
    ASSERT_NE(form, nullptr);
    QMenu *menu = form->EncodingMI;
    ASSERT_NE(menu, nullptr);
    optOpenMenu(menu);
    ASSERT_EQ(menu->actions().size(), 27);
    QStringList checked;
    QAction *latin2 = nullptr;
    for (QAction *entry : menu->actions()) {
        if (entry->isChecked())
            checked << entry->data().toString();
        if (entry->data().toString().compare(QStringLiteral("iso-8859-2"), Qt::CaseInsensitive) == 0)
            latin2 = entry;
    }
    EXPECT_EQ(checked, QStringList{QStringLiteral("UTF-8")});
    ASSERT_NE(latin2, nullptr);
    const QString charset = latin2->data().toString();
    latin2->trigger();
    EXPECT_EQ(form->Message()->CharSet(), charset);
    EXPECT_EQ(Settings::Mail.DefEncoding, charset);
    optOpenMenu(menu);
    checked.clear();
    for (QAction *entry : menu->actions())
        if (entry->isChecked())
            checked << entry->data().toString();
    EXPECT_EQ(checked, QStringList{charset});
    form->TextEd->setPlainText(QStringLiteral("Plain ASCII text."));
    const qint64 id = optStore(form);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(optStoredHeader(id, QStringLiteral("Content-Type")).contains(charset, Qt::CaseInsensitive))
        << optStoredHeader(id, QStringLiteral("Content-Type")).toStdString();

    TMessageEditForm *next = optOpen(true);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Message()->CharSet(), charset);
}

// The read-receipt item: checked, the message asks the From address for a receipt; unchecked, the
// header is gone from the message built next, also when the identity asked for it by default.
TEST_F(ComposerOptionsTest, ReadReceiptItemAddsAndRemovesTheHeader)
{
    for (const bool identityAsks : {false, true}) {
        SCOPED_TRACE(identityAsks);
        TMailIdentity *identity = account->DefIdentity();
        identity->SetAlwaysRequestReadReceipt(identityAsks);
        identity->Store(false);
        TMessageEditForm *form = optOpen(true);
        ASSERT_NE(form, nullptr);
        QAction *item = form->ReadReceiptMI;
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(optMenu(form, "ToolsMenu")->actions().count(item), 1);
        EXPECT_EQ(item->isChecked(), identityAsks);
        if (!identityAsks) {
            item->trigger();
            ASSERT_TRUE(item->isChecked());
        }
        const qint64 id = optStore(form);
        ASSERT_NE(id, 0);
        EXPECT_TRUE(optStoredHeader(id, QStringLiteral("Disposition-Notification-To"))
                        .contains(QStringLiteral("test@example.org")));
        item->trigger();
        ASSERT_FALSE(item->isChecked());
        EXPECT_TRUE(form->FReadReceiptTo.isEmpty());
        ASSERT_EQ(optStore(form), id);
        EXPECT_EQ(optStoredHeader(id, QStringLiteral("Disposition-Notification-To")), QString());
        delete form;
    }
}

// Attach my public key: offered only with a key for the From address (the keys read again when
// the menu opens); the file is named after the key's first user id and holds the armoured key
// with our one "Version: " line.
TEST_F(ComposerOptionsTest, AttachKeyAddsTheSendersArmouredKey)
{
    TMessageEditForm *form = optOpen(true);
    ASSERT_NE(form, nullptr);
    QMenu *pgp = optMenu(form, "PGPMenu");
    ASSERT_NE(pgp, nullptr);
    EXPECT_TRUE(pgp->actions().contains(form->AttachKey));
    optOpenMenu(pgp);
    EXPECT_FALSE(form->AttachKey->isEnabled());
    optStoreKey(optKeyPair(QStringLiteral("Other <other@example.org>")), QStringLiteral("other@example.org"));
    optOpenMenu(pgp);
    EXPECT_FALSE(form->AttachKey->isEnabled());
    optStoreKey(optKeyPair(QStringLiteral("Test User <test@example.org>")),
                QStringLiteral("test@example.org"));
    optOpenMenu(pgp);
    ASSERT_TRUE(form->AttachKey->isEnabled());

    const int before = form->Attachments().Count();
    form->FModified = false;
    form->AttachKey->trigger();
    ASSERT_EQ(form->Attachments().Count(), before + 1);
    EXPECT_TRUE(form->FModified);
    TAttachment *file = form->Attachments().Get(before);
    EXPECT_EQ(file->FileName(), QStringLiteral("Test User _test@example.org_.asc"));
    const QList<QByteArray> lines = AttachmentData(*file).split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0].trimmed(), QByteArray("-----BEGIN PGP PUBLIC KEY BLOCK-----"));
    EXPECT_EQ(lines[1].trimmed(), ("Version: " + ProgramTitle + u' ' + ProgramVersionText).toUtf8());
    // Exactly one header line: the blank line that ends the header list follows.
    EXPECT_TRUE(lines[2].trimmed().isEmpty()) << lines[2].toStdString();
    TPGPKeyring ring;
    ring.Load(AttachmentData(*file));
    ASSERT_EQ(ring.Count(), 1);
    EXPECT_EQ(ring.Key(0).idKey, optKeyPair(QStringLiteral("Test User <test@example.org>")).idKey);
}

// The PGP menu as it opens, for a person to look at.
TEST_F(ComposerOptionsTest, PGPMenuScreenshot)
{
    optStoreKey(optKeyPair(QStringLiteral("Test User <test@example.org>")),
                QStringLiteral("test@example.org"));
    TMessageEditForm *form = optOpen(true);
    ASSERT_NE(form, nullptr);
    form->SignMI->trigger();
    QMenu *pgp = optMenu(form, "PGPMenu");
    ASSERT_NE(pgp, nullptr);
    pgp->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([pgp] { return pgp->isVisible(); }));
    EXPECT_TRUE(form->AttachKey->isEnabled());
    EXPECT_TRUE(form->SignMI->isChecked());
    qrvltest::saveScreenshot(pgp, QStringLiteral("composer_pgp_menu"));
    pgp->hide();
}

} // namespace
} // namespace composertest
