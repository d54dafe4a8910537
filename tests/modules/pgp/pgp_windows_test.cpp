// The OpenPGP windows offscreen on a real database: the key manager's tree and commands, the
// new-key and advanced dialogs, the addresses and properties dialogs, and both wizard paths, each
// with a screenshot.

#include "modules/pgp/pgp_key_dialogs.h"
#include "modules/pgp/pgp_keys_form.h"
#include "modules/pgp/pgp_keys_logic.h"
#include "modules/pgp/pgp_new_key.h"
#include "modules/pgp/pgp_services.h"
#include "modules/pgp/pgp_wizard.h"

#include "app/core/language.h"
#include "app/utils/file_utils.h"
#include "db/db_connection.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "mail/pgp/pgp_generate.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_store.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/mail/pgp/pgp_peers.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/common/password_dialog.h"

#include <gtest/gtest.h>

#include <rnp/rnp.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cstring>

namespace {

using qrvltest::onNextModal;
using qrvltest::saveScreenshot;
using qrvltest::waitUntil;

const char *Pass = pgptest::Passphrase;
const QString Ann = QStringLiteral("Ann Archer <ann@example.org>");
const QString Bob = QStringLiteral("Bob Baker <bob@example.org>");
const QString Gone = QStringLiteral("Gone Away <gone@example.org>");

bool revokePassword(rnp_ffi_t, void *, rnp_key_handle_t, const char *, char buf[], size_t size)
{
    if (std::strlen(Pass) >= size)
        return false;
    std::strcpy(buf, Pass);
    return true;
}

// The "Gone" pair with its encryption subkey revoked, as the library writes it: a revocation that
// the tree shows (one made directly on the primary key is not listed).
QByteArray revokedPublicKey()
{
    TPGPKeyring ring;
    const TPGPKeyPair &pair = pgptest::SmallKeyPair(Gone);
    ring.Load(pair.PublicData + pair.SecretData);
    rnp_key_handle_t h = nullptr;
    rnp_locate_key(ring.Handle(), "keyid", ring.Key(0).Subkeys.at(0).KeyID.toLatin1().constData(), &h);
    rnp_ffi_set_pass_provider(ring.Handle(), revokePassword, nullptr);
    EXPECT_EQ(rnp_key_revoke(h, 0, nullptr, nullptr, nullptr), 0u);
    rnp_key_handle_destroy(h);
    ring.Refresh(pair.idKey);
    return ring.ExportPublic(pair.idKey, false);
}

void answerNextBox(QMessageBox::StandardButton button, QString *text = nullptr)
{
    onNextModal<QMessageBox>([button, text](QMessageBox *box) {
        if (text)
            *text = box->text();
        box->button(button)->click();
    });
}

class PGPWindowsTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        PGPWindowServices().GetOpenFileNames = [this](QWidget *, const QString &) { return openFiles; };
        PGPWindowServices().GetSaveFileName = [this](QWidget *, const QString &proposed, const QString &) {
            proposedName = proposed;
            return saveFile;
        };
    }
    void TearDown() override
    {
        DonePGPKeyManager();
        PGPWindowServices() = {};
        FreshDatabaseTest::TearDown();
    }
    // A mail account with the identity "Ann Archer <ann@example.org>".
    void addAccount()
    {
        TMailAccountList accounts(fresh.get());
        TMailAccount *account = accounts.AddNew();
        account->SetName(QStringLiteral("Ann"));
        account->CreateDefaultFolders();
        account->Store(false);
        account->StoreFolders(false);
        TMailIdentity *identity = account->Identities().AddNew();
        identity->SetUserName(QStringLiteral("Ann Archer"));
        identity->SetEmail(QStringLiteral("ann@example.org"));
        identity->Store(false);
    }
    void storeKey(const QByteArray &Data)
    {
        TPGPKeyring ring;
        ring.Load(Data);
        TPGPKeyList list(fresh.get());
        list.LoadAll();
        list.ImportKeyring(ring);
        list.StoreAll(false);
    }
    // Ann's pair, Bob's public key and the revoked "Gone" key.
    void storeThreeKeys()
    {
        storeKey(pgptest::SmallKeyPair(Ann).PublicData + pgptest::SmallKeyPair(Ann).SecretData);
        storeKey(pgptest::SmallKeyPair(Bob).PublicData);
        storeKey(revokedPublicKey());
    }
    int storedRows() { return fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from PGPKeyView")); }
    QStringList topTexts(TPGPKeysForm &form)
    {
        QStringList out;
        for (int i = 0; i < form.KeysVT->topLevelItemCount(); ++i)
            out.append(form.KeysVT->topLevelItem(i)->text(0));
        return out;
    }
    QTreeWidgetItem *topItem(TPGPKeysForm &form, const QString &Start)
    {
        for (int i = 0; i < form.KeysVT->topLevelItemCount(); ++i)
            if (form.KeysVT->topLevelItem(i)->text(0).startsWith(Start))
                return form.KeysVT->topLevelItem(i);
        return nullptr;
    }

    EnglishTexts english;
    QTemporaryDir files;
    QStringList openFiles;
    QString saveFile;
    QString proposedName;
};

TEST_F(PGPWindowsTest, KeyManagerShowsEveryNodeKindAndGreysARevokedKey)
{
    storeThreeKeys();
    addAccount();
    ShowPGPKeyManager(fresh.get());
    TPGPKeysForm *form = PGPKeyManager();
    ASSERT_NE(form, nullptr);
    form->KeysVT->expandAll();
    EXPECT_EQ(topTexts(*form),
              (QStringList{Ann + QStringLiteral(" - Public & Private"), Bob + QStringLiteral(" - Public"),
                           Gone + QStringLiteral(" - Public")}));
    QTreeWidgetItem *ann = topItem(*form, Ann);
    ASSERT_NE(ann, nullptr);
    ASSERT_EQ(ann->childCount(), 2);
    EXPECT_EQ(ann->child(0)->text(0), Ann);
    EXPECT_EQ(ann->child(0)->child(0)->text(0), QStringLiteral("Signature"));
    EXPECT_EQ(ann->child(1)->text(0), QStringLiteral("RSA subkey"));
    EXPECT_EQ(ann->child(1)->child(0)->text(0), QStringLiteral("Signature"));
    EXPECT_NE(ann->foreground(0).color(), QColor(128, 128, 128));

    // Every node of the revoked key is grey, and the revocation shows as such.
    QTreeWidgetItem *gone = topItem(*form, Gone);
    ASSERT_NE(gone, nullptr);
    QStringList goneTexts;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
        EXPECT_EQ(item->foreground(0).color(), QColor(128, 128, 128)) << item->text(0).toStdString();
        goneTexts.append(item->text(0));
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    walk(gone);
    EXPECT_TRUE(goneTexts.contains(QStringLiteral("Revocation"))) << goneTexts.join(u'|').toStdString();
    form->KeysVT->setCurrentItem(gone);
    saveScreenshot(form, QStringLiteral("pgp_key_manager"));

    // Only one's own keys: the key whose first user id is an identity's display text.
    QTest::mouseClick(form->ShowOtherCB, Qt::LeftButton, {}, QPoint(5, form->ShowOtherCB->height() / 2));
    EXPECT_FALSE(form->ShowOtherCB->isChecked());
    EXPECT_EQ(topTexts(*form), QStringList{Ann + QStringLiteral(" - Public & Private")});
    saveScreenshot(form, QStringLiteral("pgp_key_manager_own_keys"));
}

TEST(PGPKeyTreeRows, OwnKeysFilterGoesByTheWholeFirstUserIdInAnyCase)
{
    EnglishTexts english;
    TPGPKeyring ring;
    ring.Load(pgptest::SmallKeyPair(Ann).PublicData);
    ring.Load(pgptest::SmallKeyPair(QStringLiteral("Ann Archer (work) <ann@example.org>")).PublicData);
    struct Case
    {
        QStringList own;
        int keys;
    };
    const Case cases[] = {
        {{QStringLiteral("ann archer <ANN@example.org>")}, 1},
        {{QStringLiteral("Ann Archer")}, 0},
        {{}, 0},
    };
    for (const Case &c : cases) {
        int keys = 0;
        for (const TPGPNode &n : PGPKeyTreeRows(ring, false, c.own))
            keys += n.Kind == pnkKey;
        EXPECT_EQ(keys, c.keys) << c.own.join(u',').toStdString();
    }
    int all = 0;
    for (const TPGPNode &n : PGPKeyTreeRows(ring, true, {}))
        all += n.Kind == pnkKey;
    EXPECT_EQ(all, 2);
}

TEST_F(PGPWindowsTest, CommandsFollowTheFocusedNode)
{
    storeThreeKeys();
    TPGPKeysForm form(fresh.get());
    form.KeysVT->expandAll();
    struct Case
    {
        QTreeWidgetItem *item;
        bool exportPublic, exportPair, properties, receipt;
    };
    QTreeWidgetItem *ann = topItem(form, Ann);
    QTreeWidgetItem *bob = topItem(form, Bob);
    ASSERT_TRUE(ann && bob);
    const Case cases[] = {
        {nullptr, false, false, false, false},
        {ann, true, true, true, true},
        {bob, true, false, true, true},
        {ann->child(0), false, false, true, true},            // user id
        {ann->child(1), false, false, true, false},           // subkey
        {ann->child(0)->child(0), false, false, true, false}, // signature
    };
    for (const Case &c : cases) {
        form.KeysVT->setCurrentItem(c.item);
        form.UpdateActions();
        SCOPED_TRACE(c.item ? c.item->text(0).toStdString() : std::string("none"));
        EXPECT_EQ(form.ExpPublKeyMI->isEnabled(), c.exportPublic);
        EXPECT_EQ(form.DeleteMI->isEnabled(), c.exportPublic);
        EXPECT_EQ(form.ExpPrivKeysMI->isEnabled(), c.exportPair);
        EXPECT_EQ(form.PropertiesMI->isEnabled(), c.properties);
        EXPECT_EQ(form.EmailReceiptMI->isEnabled(), c.receipt);
    }
}

TEST_F(PGPWindowsTest, DeleteAsksByKindAndRemovesTheRow)
{
    storeThreeKeys();
    TPGPKeysForm form(fresh.get());
    struct Case
    {
        QString key;
        int question;
    };
    const Case cases[] = {{Bob, 4416}, {Ann, 4417}};
    for (const Case &c : cases) {
        form.KeysVT->setCurrentItem(topItem(form, c.key));
        QString asked;
        answerNextBox(QMessageBox::No, &asked);
        form.DeleteMIClick();
        EXPECT_EQ(asked, LangText(c.question).replace(QStringLiteral("%s"), c.key));
        EXPECT_EQ(storedRows(), 3);
    }
    form.KeysVT->setCurrentItem(topItem(form, Bob));
    answerNextBox(QMessageBox::Yes);
    form.DeleteMIClick();
    EXPECT_EQ(storedRows(), 2);
    EXPECT_EQ(topItem(form, Bob), nullptr);
}

TEST_F(PGPWindowsTest, KeyPairExportIsPublicBlockCRLFSecretBlockForTheOwnerOnly)
{
    storeThreeKeys();
    TPGPKeysForm form(fresh.get());
    form.KeysVT->setCurrentItem(topItem(form, Ann));
    saveFile = files.filePath(QStringLiteral("pair.pgp"));
    form.ExpPrivKeysMIClick();
    EXPECT_EQ(proposedName, SanitizeFileName(Ann) + QStringLiteral(".pgp"));
    QFile file(saveFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    EXPECT_EQ(file.permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    const qsizetype secretAt = data.indexOf("-----BEGIN PGP PRIVATE KEY BLOCK-----");
    ASSERT_GT(secretAt, 0);
    EXPECT_TRUE(data.startsWith("-----BEGIN PGP PUBLIC KEY BLOCK-----"));
    EXPECT_TRUE(data.left(secretAt).endsWith("-----END PGP PUBLIC KEY BLOCK-----\r\n\r\n") ||
                data.left(secretAt).endsWith("-----END PGP PUBLIC KEY BLOCK-----\n\r\n"))
        << data.mid(secretAt - 40, 40).toStdString();
    EXPECT_EQ(data.count("\nVersion: Quorvantelix Mail"), 2);
    TPGPKeyring back;
    back.Load(data);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_TRUE(back.Key(0).HasSecret);
}

TEST_F(PGPWindowsTest, ImportReadsEveryChosenFileAndRefusesANonKeyFile)
{
    TPGPKeysForm form(fresh.get());
    const QString a = files.filePath(QStringLiteral("a.asc")), b = files.filePath(QStringLiteral("b.pgp")),
                  bad = files.filePath(QStringLiteral("notes.txt"));
    for (const auto &[path, data] :
         {std::pair{a, pgptest::SmallKeyPair(Ann).PublicData},
          std::pair{b, pgptest::SmallKeyPair(Bob).PublicData}, std::pair{bad, QByteArray("not a key\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QString shown;
    answerNextBox(QMessageBox::Ok, &shown);
    openFiles = {a, bad};
    form.ImportKeysMIClick();
    EXPECT_EQ(shown, LangText(4415));
    EXPECT_EQ(storedRows(), 0);

    openFiles = {a, b};
    form.ImportKeysMIClick();
    EXPECT_EQ(storedRows(), 2);
    EXPECT_EQ(topTexts(form).size(), 2);
}

TEST_F(PGPWindowsTest, NewKeyFromTheManagerIsStoredWhenTheGenerationReports)
{
    addAccount();
    TPGPKeysForm form(fresh.get());
    form.show();
    onNextModal<TPGPNewKeyDialog>([](TPGPNewKeyDialog *dialog) {
        EXPECT_FALSE(dialog->OKBtn->isEnabled()); // empty passphrases are refused
        EXPECT_EQ(dialog->IdentCB->currentText(), Ann);
        QTest::keyClicks(dialog->PassEd, QStringLiteral("pw"));
        EXPECT_FALSE(dialog->OKBtn->isEnabled());
        QTest::keyClicks(dialog->ConfPassEd, QStringLiteral("pw"));
        EXPECT_TRUE(dialog->OKBtn->isEnabled());
        saveScreenshot(dialog, QStringLiteral("pgp_new_key_general"));
        dialog->PageControl->setCurrentIndex(1);
        EXPECT_EQ(dialog->Settings->KeySizeCB->currentText(), QStringLiteral("2048 bits"));
        EXPECT_FALSE(dialog->Settings->ExpDateDTP->isEnabled());
        QTest::mouseClick(dialog->Settings->DateRB, Qt::LeftButton, {},
                          QPoint(5, dialog->Settings->DateRB->height() / 2));
        EXPECT_TRUE(dialog->Settings->ExpDateDTP->isEnabled());
        EXPECT_EQ(dialog->Settings->ExpDateDTP->date(), QDate::currentDate().addDays(365));
        saveScreenshot(dialog, QStringLiteral("pgp_new_key_advanced"));
        dialog->Settings->KeySizeCB->setCurrentIndex(0); // small: the test stays quick
        dialog->OKBtn->click();
    });
    form.NewKeyMIClick();
    EXPECT_TRUE(form.StatusBar->isVisible());
    EXPECT_EQ(form.StatusLab->text(), LangText(4460));
    saveScreenshot(&form, QStringLiteral("pgp_key_manager_generating"));
    ASSERT_TRUE(
        waitUntil([&] { return !form.Generator().Running() && !form.StatusBar->isVisible(); }, 120000));
    EXPECT_EQ(storedRows(), 1);
    EXPECT_EQ(topTexts(form), QStringList{Ann + QStringLiteral(" - Public & Private")});
    TPGPKeyList keys(fresh.get());
    keys.LoadAll();
    ASSERT_EQ(keys.Count(), 1);
    EXPECT_EQ(keys.Get(0)->Emails(), QStringList{QStringLiteral("ann@example.org")});
    TPGPKeyring ring;
    keys.FillKeyring(ring);
    EXPECT_EQ(ring.Key(0).Bits, 1024);
    EXPECT_EQ(ring.Key(0).Expiration / 86400, 365u);
}

TEST_F(PGPWindowsTest, NewKeyWithoutAMailAccountOffersTheAccountWizard)
{
    TPGPKeysForm form(fresh.get());
    if (HasMailAccount(fresh.get(), false))
        GTEST_SKIP() << "the schema's start rows hold an account";
    int wizards = 0;
    PGPWindowServices().RunNewAccountWizard = [&] { ++wizards; };
    QString asked;
    answerNextBox(QMessageBox::Yes, &asked);
    form.NewKeyMIClick();
    EXPECT_EQ(asked, LangText(6515));
    EXPECT_EQ(wizards, 1);
    EXPECT_EQ(storedRows(), 0);
}

TEST_F(PGPWindowsTest, AddressesAndPropertiesDialogs)
{
    storeThreeKeys();
    TPGPKeysForm form(fresh.get());
    form.KeysVT->setCurrentItem(topItem(form, Ann));
    onNextModal<TPGPEmailsDialog>([](TPGPEmailsDialog *dialog) {
        dialog->EmailsLB->setCurrentRow(0);
        EXPECT_FALSE(dialog->DeleteBtn->isEnabled());
        dialog->EmailsLB->addItem(QStringLiteral("archer@example.net"));
        dialog->EmailsLB->setCurrentRow(1);
        EXPECT_TRUE(dialog->DeleteBtn->isEnabled());
        saveScreenshot(dialog, QStringLiteral("pgp_key_addresses"));
        dialog->OKBtn->click();
    });
    form.EmailsMIClick();
    TPGPKeyList keys(fresh.get());
    keys.LoadAll();
    EXPECT_EQ(keys.FindByID(pgptest::SmallKeyPair(Ann).idKey)->Emails(),
              (QStringList{QStringLiteral("ann@example.org"), QStringLiteral("archer@example.net")}));

    QString text;
    onNextModal<TPGPKeyPropForm>([&text](TPGPKeyPropForm *dialog) {
        text = dialog->Memo->toPlainText();
        saveScreenshot(dialog, QStringLiteral("pgp_key_properties"));
        dialog->CloseBtn->click();
    });
    form.PropertiesMIClick();
    const QStringList lines = text.split(u'\n');
    ASSERT_EQ(lines.size(), 5) << text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Algorithm: RSA (1024 bits)"));
    EXPECT_EQ(lines[1], QStringLiteral("Key ID: ") + PGPIntToKeyID(pgptest::SmallKeyPair(Ann).idKey));
    EXPECT_TRUE(lines[2].startsWith(LangText(4496) + u' '));
    EXPECT_EQ(lines[4], LangText(4473) + QStringLiteral(": ") + LangText(4474));
}

TEST_F(PGPWindowsTest, AdvancedSettingsShowTheChosenExpiryAgain)
{
    int type = 1, size = 2;
    TDateTime expires = 0;
    const QDate date = QDate::currentDate().addDays(30);
    onNextModal<QDialog>([&](QDialog *dialog) {
        auto *box = dialog->findChild<TPGPKeySettingsBox *>();
        EXPECT_EQ(box->KeyTypeCB->currentIndex(), 1);
        EXPECT_EQ(box->KeySizeCB->currentIndex(), 2);
        EXPECT_TRUE(box->NeverRB->isChecked());
        box->DateRB->click();
        box->ExpDateDTP->setDate(date);
        dialog->accept();
    });
    ASSERT_TRUE(EditPGPKeyAdvanced(nullptr, type, size, expires));
    EXPECT_EQ(qrvl::DateOf(expires), date);
    onNextModal<QDialog>([&](QDialog *dialog) {
        auto *box = dialog->findChild<TPGPKeySettingsBox *>();
        EXPECT_TRUE(box->DateRB->isChecked());
        EXPECT_TRUE(box->ExpDateDTP->isEnabled());
        EXPECT_EQ(box->ExpDateDTP->date(), date);
        saveScreenshot(dialog, QStringLiteral("pgp_key_advanced"));
        dialog->reject();
    });
    EXPECT_FALSE(EditPGPKeyAdvanced(nullptr, type, size, expires));
    EXPECT_EQ(qrvl::DateOf(expires), date);
}

TEST(PGPWizardPaths, StepsAndPageOrder)
{
    EXPECT_EQ(PGPWizardSteps(false), (QList<int>{0, 1, 2, 3, 5}));
    EXPECT_EQ(PGPWizardSteps(true), (QList<int>{0, 1, 4, 5}));
    struct Case
    {
        int page;
        bool import;
        int next, prev;
    };
    const Case cases[] = {{0, false, 1, 0}, {1, false, 2, 0}, {3, false, 5, 2}, {5, false, 5, 3},
                          {1, true, 4, 0},  {4, true, 5, 1},  {5, true, 5, 4}};
    for (const Case &c : cases) {
        EXPECT_EQ(PGPWizardNextPage(c.page, c.import), c.next) << c.page << c.import;
        EXPECT_EQ(PGPWizardPrevPage(c.page, c.import), c.prev) << c.page << c.import;
    }
}

TEST_F(PGPWindowsTest, WizardGeneratePathStoresOnlyOnFinish)
{
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish);
        TPGPWizardDialog wizard(fresh.get(), {Ann});
        wizard.KeySizeIndex = 0; // small: the test stays quick
        wizard.show();
        EXPECT_EQ(wizard.StepsLB->count(), 5);
        if (finish)
            saveScreenshot(&wizard, QStringLiteral("pgp_wizard_0_welcome"));
        wizard.NextBtn->click();
        EXPECT_EQ(wizard.ActivePage(), 1);
        if (finish)
            saveScreenshot(&wizard, QStringLiteral("pgp_wizard_1_choose"));
        wizard.NextBtn->click();
        EXPECT_EQ(wizard.ActivePage(), 2);
        EXPECT_FALSE(wizard.NextBtn->isEnabled());
        QTest::keyClicks(wizard.PassEd, QStringLiteral("pw"));
        QTest::keyClicks(wizard.ConfPassEd, QStringLiteral("pw"));
        EXPECT_TRUE(wizard.NextBtn->isEnabled());
        if (finish)
            saveScreenshot(&wizard, QStringLiteral("pgp_wizard_2_generate"));
        wizard.NextBtn->click();
        EXPECT_FALSE(wizard.NextBtn->isEnabled()); // generating
        ASSERT_TRUE(waitUntil([&] { return wizard.ActivePage() == 3; }, 120000));
        ASSERT_FALSE(wizard.NewKey().IsEmpty());
        saveFile = files.filePath(QStringLiteral("new.pgp"));
        wizard.ExportBtn->click();
        QFile exported(saveFile);
        ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
        EXPECT_EQ(exported.readAll(), wizard.NewKey().PublicData); // public only, unarmoured
        if (finish)
            saveScreenshot(&wizard, QStringLiteral("pgp_wizard_3_export"));
        wizard.NextBtn->click();
        EXPECT_EQ(wizard.ActivePage(), 5);
        EXPECT_EQ(wizard.NextBtn->text(), LangText(16));
        if (finish)
            saveScreenshot(&wizard, QStringLiteral("pgp_wizard_5_done"));
        if (finish)
            wizard.NextBtn->click();
        else
            wizard.CancelBtn->click();
        EXPECT_EQ(wizard.result(), finish ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(storedRows(), finish ? 1 : 0);
    }
    TPGPKeyList keys(fresh.get());
    keys.LoadAll();
    ASSERT_EQ(keys.Count(), 1);
    EXPECT_FALSE(keys.Get(0)->PrivateData.isEmpty());
}

TEST_F(PGPWindowsTest, WizardImportPathReadsFilesAndStoresThem)
{
    const QString a = files.filePath(QStringLiteral("a.asc")),
                  bad = files.filePath(QStringLiteral("bad.asc"));
    for (const auto &[path, data] :
         {std::pair{a, pgptest::SmallKeyPair(Ann).PublicData + pgptest::SmallKeyPair(Bob).PublicData},
          std::pair{bad, QByteArray("-----BEGIN PGP PUBLIC KEY BLOCK-----\n\n@@\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    TPGPWizardDialog wizard(fresh.get(), {Ann});
    wizard.show();
    wizard.NextBtn->click();
    wizard.ImportRB->click();
    EXPECT_EQ(wizard.StepsLB->count(), 4);
    wizard.NextBtn->click();
    EXPECT_EQ(wizard.ActivePage(), 4);
    EXPECT_FALSE(wizard.NextBtn->isEnabled());
    QString shown;
    answerNextBox(QMessageBox::Ok, &shown);
    openFiles = {bad};
    wizard.BrowseBtn->click();
    EXPECT_EQ(shown, LangText(4415));
    EXPECT_FALSE(wizard.NextBtn->isEnabled());
    openFiles = {a};
    wizard.BrowseBtn->click();
    EXPECT_EQ(wizard.KeysLB->count(), 2);
    EXPECT_TRUE(wizard.NextBtn->isEnabled());
    saveScreenshot(&wizard, QStringLiteral("pgp_wizard_4_import"));
    wizard.PrevBtn->click();
    EXPECT_EQ(wizard.ActivePage(), 1);
    wizard.NextBtn->click();
    wizard.NextBtn->click();
    EXPECT_EQ(wizard.ActivePage(), 5);
    wizard.NextBtn->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(storedRows(), 2);
}

} // namespace

namespace {

TEST_F(PGPWindowsTest, SignDialogNeedsAnOwnSecretKey)
{
    storeKey(pgptest::SmallKeyPair(Bob).PublicData);
    TPGPKeysForm form(fresh.get());
    const TPGPPublicKey &bob = form.Keyring().Key(0);
    TPGPSignDialog none(nullptr, bob, form.Keyring());
    EXPECT_EQ(none.KeysCB->count(), 0);
    EXPECT_FALSE(none.OKBtn->isEnabled());
    EXPECT_TRUE(none.KeyLab->text().endsWith(bob.KeyID.right(8)));
    EXPECT_EQ(PGPFingerprintGroups(QStringLiteral("ABCDEF12345678")), QStringLiteral("ABCD EF12 3456 78"));
    EXPECT_EQ(PGPFingerprintGroups(QStringLiteral("ABCDEF1")), QStringLiteral("ABCDEF1"));
}

TEST_F(PGPWindowsTest, CertifyingAUserIdStoresTheNewSignatureOnce)
{
    storeKey(pgptest::SmallKeyPair(Ann).PublicData + pgptest::SmallKeyPair(Ann).SecretData);
    storeKey(pgptest::SmallKeyPair(Bob).PublicData);
    TPGPKeysForm form(fresh.get());
    form.KeysVT->expandAll();
    QTreeWidgetItem *bobUid = topItem(form, Bob)->child(0);
    form.KeysVT->setCurrentItem(bobUid);
    form.UpdateActions();
    EXPECT_TRUE(form.SignMI->isEnabled());
    EXPECT_FALSE(form.RevokeMI->isEnabled()); // no secret part of Bob's key
    int passwordPrompts = 0;
    onNextModal<TPGPSignDialog>([](TPGPSignDialog *dialog) {
        EXPECT_EQ(dialog->KeysCB->currentText(), Ann);
        saveScreenshot(dialog, QStringLiteral("pgp_sign_dialog"));
        dialog->OKBtn->click();
    });
    // The first answer is wrong; the second prompt takes the right one.
    std::function<void(TPasswordDialog *)> answer = [&](TPasswordDialog *dialog) {
        ++passwordPrompts;
        dialog->PasswordEd->setText(passwordPrompts == 1 ? QStringLiteral("wrong")
                                                         : QString::fromLatin1(Pass));
        if (passwordPrompts == 1)
            onNextModal<TPasswordDialog>(answer);
        dialog->OKBtn->click();
    };
    onNextModal<TPasswordDialog>(answer);
    form.SignMIClick();
    EXPECT_EQ(passwordPrompts, 2);

    TPGPKeyList keys(fresh.get());
    keys.LoadAll();
    TPGPKeyring ring;
    keys.FillKeyring(ring);
    const TPGPPublicKey &bob = ring.Key(ring.IndexOfID(pgptest::SmallKeyPair(Bob).idKey));
    EXPECT_TRUE(PGPUserIDSignedBy(bob, 0, PGPIntToKeyID(pgptest::SmallKeyPair(Ann).idKey)));
    form.KeysVT->expandAll();
    EXPECT_EQ(topItem(form, Bob)->child(0)->childCount(), 2);

    // The same key again is refused with text 4422.
    form.KeysVT->setCurrentItem(topItem(form, Bob)->child(0));
    onNextModal<TPGPSignDialog>([](TPGPSignDialog *dialog) { dialog->OKBtn->click(); });
    QString shown;
    answerNextBox(QMessageBox::Ok, &shown);
    form.SignMIClick();
    EXPECT_EQ(shown, LangText(4422).replace(QStringLiteral("%s"), Bob));
}

} // namespace
