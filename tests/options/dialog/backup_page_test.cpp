// The backup page on a real database: the cloud space check before OK and from the size link,
// against the private Apache WebDAV peer (which tells no quota) and its scripted origin (which
// answers the quota properties with the numbers a test asks for).

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/file_utils.h"
#include "app/utils/internet_http.h"
#include "db/database.h"
#include "items/core/database_params.h"
#include "options/dialog/options_general_pages.h"
#include "options/dialog/options_page_tools.h"
#include "options/setup/cloud_dialogs.h"
#include "app/widgets/message_dialog.h"
#include "tests/common/message_box_answer.h"
#include "tests/common/wait_until.h"
#include "tests/db/db_test_support.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/options/dialog/pages_fixture.h"
#include "tests/options/setup/setup_test_support.h"
#include "tests/ui/common/modal_helper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace pagestest;

namespace {

class BackupPageTest : public FreshDatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        FreshDatabaseTest::SetUpTestSuite();
        peer = new setuptest::TCloudPeer;
    }
    static void TearDownTestSuite()
    {
        delete peer;
        peer = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(peer->process->Started()) << peer->process->Errors().toStdString();
        FreshDatabaseTest::SetUp();
        savedURL = Settings::Sync.CloudURL;
        savedBackup = Settings::Backup;
        savedProxy = Settings::Proxy;
        Settings::Proxy = {};
        Settings::Backup.ECLogin = {QStringLiteral("ann+b@mail.example"), QStringLiteral("pw")};
        // Stored as the page shows them: no check is due until something changes.
        Settings::Backup.OnlineType = bsCloud;
        Settings::Backup.Copies = 3;
        pages = std::make_unique<TPagesFixture>(fresh.get());
        OptionsPageHooks().OpenURL = [this](const QString &url) { opened << url; };
        pages->get<QCheckBox>("BackupOnlineCB")->setChecked(true);
        pages->get<QComboBox>("BackupServiceCB")->setCurrentIndex(bsCloud);
        pages->attach();
        dbSize = QFileInfo(fresh->DatabaseName()).size();
        ASSERT_GT(dbSize, 0);
    }
    void TearDown() override
    {
        pages.reset();
        Settings::Sync.CloudURL = savedURL;
        Settings::Backup = savedBackup;
        Settings::Proxy = savedProxy;
        FreshDatabaseTest::TearDown();
    }

    QString script() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(peer->process->Port(QStringLiteral("script")));
    }
    // The cloud service is the scripted origin, telling free and used bytes.
    void serviceTells(qint64 free, qint64 used)
    {
        Settings::Sync.CloudURL =
            script() + QStringLiteral("/quota/sized/%1/%2/qrvl/remote.php/webdav/").arg(free).arg(used);
    }
    // Answers the next message box with the button, keeping its text.
    void answerNextBox(QMessageBox::StandardButton button)
    {
        qrvltest::onNextModal<QMessageBox>([this, button](QMessageBox *box) {
            asked << box->text();
            box->button(button)->click();
        });
    }
    // OK as the dialog runs it: a check that waits for the cloud's answer brings OK back through
    // Resubmit once the answer is in; what the last OK gave.
    bool okToTheEnd()
    {
        const int before = pages->resubmits;
        if (pages->ok())
            return true;
        if (!backup().QuotaCheckRunning())
            return false;
        waitForAnswer();
        return pages->resubmits > before && pages->resubmitted;
    }
    void waitForAnswer()
    {
        EXPECT_TRUE(qrvltest::waitUntil([&] { return !backup().QuotaCheckRunning(); })) << "no answer came";
    }
    TBackupPageBehaviour &backup()
    {
        return dynamic_cast<TBackupPageBehaviour &>(*pages->behaviours.front());
    }
    // The paths the scripted origin was asked for below prefix.
    QStringList askedPaths(const QString &prefix) const
    {
        THTTPClient client;
        QStringList paths;
        const QJsonArray log =
            QJsonDocument::fromJson(client.GetText(script() + "/__log?prefix=" + prefix).toUtf8()).array();
        for (const auto &entry : log)
            paths << entry.toObject().value("path").toString();
        return paths;
    }

    static setuptest::TCloudPeer *peer;
    EnglishTexts texts;
    std::unique_ptr<TPagesFixture> pages;
    QString savedURL;
    Settings::TBackupSection savedBackup;
    Settings::TProxySection savedProxy;
    QStringList asked, opened;
    qint64 dbSize = 0;
};

setuptest::TCloudPeer *BackupPageTest::peer = nullptr;

} // namespace

// After the copies went from 2 to 3, three copies of the database and the one being made must fit
// below the free space: 3.5 times the file warns and keeps the dialog open, 4.5 times lets OK go
// on without a word.
TEST_F(BackupPageTest, OkWarnsWhenTheCopiesDoNotFitIntoTheCloud)
{
    Settings::Backup.Copies = 2;
    pages->get<QSpinBox>("BackupCopUD")->setValue(3);
    struct Case
    {
        double freeTimesSize;
        bool okGoesOn;
    } cases[] = {{3.5, false}, {4.5, true}};
    for (const Case &c : cases) {
        asked.clear();
        const qint64 free = qint64(dbSize * c.freeTimesSize);
        serviceTells(free, 7000);
        if (!c.okGoesOn)
            answerNextBox(QMessageBox::No);
        EXPECT_FALSE(pages->ok()) << "OK waits for the cloud's answer";
        EXPECT_TRUE(backup().QuotaCheckRunning());
        waitForAnswer();
        EXPECT_EQ(pages->resubmitted, c.okGoesOn) << c.freeTimesSize;
        EXPECT_FALSE(pages->ctx.BackupCheckNeeded) << "the check is consumed";
        if (c.okGoesOn) {
            EXPECT_TRUE(asked.isEmpty());
        } else {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked.front(),
                      FormatText(LangText(1368), {FormatByteSize(free), FormatByteSize(free + 7000)}));
        }
        EXPECT_TRUE(opened.isEmpty()) << "No asks for nothing";
    }
    // The login went into the address as one encoded path segment.
    const QStringList paths = askedPaths(QStringLiteral("/quota/sized/"));
    ASSERT_FALSE(paths.isEmpty());
    const QString path = paths.back();
    EXPECT_TRUE(path.contains(QStringLiteral("/qrvl/remote.php/dav/files/"))) << path.toStdString();
    EXPECT_EQ(path.section(u'/', -1, -1, QString::SectionSkipEmpty),
              QStringLiteral("ann%2Bb%40mail.example"));
}

// A check is due when the copies or the stored service changed, or the page asked for one; else
// OK asks nothing of the service at all.
TEST_F(BackupPageTest, OkChecksOnlyWhenACheckIsDue)
{
    serviceTells(1, 1);
    struct Case
    {
        const char *what;
        int storedCopies, storedService;
        bool raised, asks;
    } cases[] = {
        {"nothing changed", 3, bsCloud, false, false},
        {"copies changed", 5, bsCloud, false, true},
        {"service chosen anew", 3, -1, false, true},
        {"raised by the page", 3, bsCloud, true, true},
    };
    for (const Case &c : cases) {
        Settings::Backup.Copies = c.storedCopies;
        Settings::Backup.OnlineType = c.storedService;
        pages->ctx.BackupCheckNeeded = c.raised;
        const qsizetype before = askedPaths(QStringLiteral("/quota/sized/1/")).size();
        const auto shown = qrvltest::AnswerMessageBoxes([&] { EXPECT_EQ(okToTheEnd(), !c.asks) << c.what; });
        EXPECT_EQ(askedPaths(QStringLiteral("/quota/sized/1/")).size() > before, c.asks) << c.what;
        EXPECT_EQ(shown.size(), c.asks ? 1u : 0u) << c.what << ": 1 byte free is short";
        EXPECT_FALSE(pages->ctx.BackupCheckNeeded) << c.what;
    }
}

// The size link always shows the quota, even with room to spare; Yes writes to the support with
// the account, the database size and the copies in a UTF-8 body.
TEST_F(BackupPageTest, SizeLinkShowsTheQuotaAndYesWritesToSupport)
{
    const qint64 free = dbSize * 1000;
    serviceTells(free, 5);
    pages->get<QSpinBox>("BackupCopUD")->setValue(5);
    // Offline, the user keeps it so: nothing is asked of the service.
    bool online = false;
    OptionsPageHooks().CheckOnline = [&online](QWidget *) { return online; };
    auto *sizeLink = pages->get<QLabel>("BackupSizeLB");
    const QString prefix = QStringLiteral("/quota/sized/%1/").arg(free);
    const auto offline =
        qrvltest::AnswerMessageBoxes([&] { emit sizeLink->linkActivated(QStringLiteral("size")); });
    EXPECT_TRUE(offline.empty());
    EXPECT_TRUE(askedPaths(prefix).isEmpty());
    online = true;
    answerNextBox(QMessageBox::Yes);
    emit sizeLink->linkActivated(QStringLiteral("size"));
    EXPECT_TRUE(backup().QuotaCheckRunning()) << "the page keeps answering while the cloud is asked";
    waitForAnswer();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front(), FormatText(LangText(1368), {FormatByteSize(free), FormatByteSize(free + 5)}));
    ASSERT_EQ(opened.size(), 1);
    const QString url = opened.front();
    ASSERT_TRUE(url.startsWith(QStringLiteral("mailto:") + SupportMailAddress + u'?')) << url.toStdString();
    const QUrlQuery query(url.mid(url.indexOf(u'?') + 1));
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), LangText(1370));
    EXPECT_EQ(
        query.queryItemValue("body", QUrl::FullyDecoded),
        FormatText(LangText(1371), {QStringLiteral("ann+b@mail.example"), FormatByteSize(dbSize), "5"}));
    EXPECT_TRUE(pages->get<QPushButton>("BackupBtn")->isEnabled())
        << "the button comes back after the question";
}

// The backup button asks the cloud first when a check is due and starts the backup with the
// page's choices only when the copies fit (the choices are stored the moment it starts).
TEST_F(BackupPageTest, BackupButtonStartsOnlyWhenTheCopiesFit)
{
    struct Case
    {
        double freeTimesSize;
        bool starts;
    } cases[] = {{3.5, false}, {4.5, true}};
    for (const Case &c : cases) {
        Settings::Backup.Copies = 2;
        pages->get<QSpinBox>("BackupCopUD")->setValue(3);
        serviceTells(qint64(dbSize * c.freeTimesSize), 7000);
        const auto shown = qrvltest::AnswerMessageBoxes([&] {
            backup().BackupBtnClick();
            EXPECT_TRUE(backup().QuotaCheckRunning()) << c.freeTimesSize;
            EXPECT_EQ(Settings::Backup.Copies, 2) << "nothing starts before the answer";
            waitForAnswer();
        });
        EXPECT_EQ(shown.size(), c.starts ? 0u : 1u) << c.freeTimesSize;
        EXPECT_EQ(Settings::Backup.Copies, c.starts ? 3 : 2) << c.freeTimesSize;
    }
}

// A service that tells no quota, refuses the login or does not answer leaves the space unknown:
// no warning, OK goes on.
TEST_F(BackupPageTest, UnknownSpaceNeverStopsOk)
{
    // The real WebDAV server, with the account's folder in place: it answers, but names no quota.
    const QString account = peer->folder.filePath(QStringLiteral("dav/data/basic/remote.php/dav/files/") +
                                                  QLatin1String(setuptest::TCloudPeer::User));
    ASSERT_TRUE(QDir().mkpath(account));
    struct Case
    {
        const char *what;
        QString root;
        QString user, password;
    } cases[] = {
        {"no quota told", peer->Root(), setuptest::TCloudPeer::User, setuptest::TCloudPeer::Password},
        {"login refused", peer->Root(), setuptest::TCloudPeer::User, QStringLiteral("wrong")},
        {"no account folder", peer->Root(), QStringLiteral("nobody"), QStringLiteral("x")},
        {"nothing listens", QStringLiteral("http://127.0.0.1:9/qrvl/remote.php/webdav/"), "a", "b"},
    };
    for (const Case &c : cases) {
        Settings::Sync.CloudURL = c.root;
        Settings::Backup.ECLogin = {c.user, c.password};
        pages->ctx.BackupCheckNeeded = true;
        const auto shown = qrvltest::AnswerMessageBoxes([&] {
            EXPECT_TRUE(okToTheEnd()) << c.what;
            EXPECT_TRUE(backup().CheckCloudBackupSpace(true)) << c.what << ": the size link asks";
            waitForAnswer();
        });
        EXPECT_TRUE(shown.empty()) << c.what << ": even the size link shows nothing";
    }
}

// The check needs the cloud service chosen, a login and password, and an open database file.
TEST_F(BackupPageTest, NoCheckWithoutCloudBackupOrLogin)
{
    serviceTells(1, 1);
    struct Case
    {
        const char *what;
        bool online;
        int service;
        TStoredLogin login;
    } cases[] = {
        {"online backup off", false, bsCloud, {"a", "b"}},
        {"another service", true, bsDropbox, {"a", "b"}},
        {"no password", true, bsCloud, {"a", ""}},
        {"no login", true, bsCloud, {"", "b"}},
    };
    const qsizetype before = askedPaths(QStringLiteral("/quota/sized/1/")).size();
    for (const Case &c : cases) {
        pages->get<QCheckBox>("BackupOnlineCB")->setChecked(c.online);
        pages->get<QComboBox>("BackupServiceCB")->setCurrentIndex(c.service);
        Settings::Backup.ECLogin = c.login;
        EXPECT_FALSE(backup().CheckCloudBackupSpace(true)) << c.what;
    }
    EXPECT_EQ(askedPaths(QStringLiteral("/quota/sized/1/")).size(), before) << "the service was asked";
}

// The page's controls follow the backup targets: the folder edit only for a chosen folder, the
// service list only with online backup, and no backup button for an empty chosen folder.
TEST_F(BackupPageTest, ControlsFollowTheChosenTargets)
{
    auto *folder = pages->get<QCheckBox>("BackupFolderCB");
    auto *type = pages->get<QComboBox>("BackupFolderTypeCB");
    auto *edit = pages->get<QLineEdit>("SelFolderEd");
    auto *online = pages->get<QCheckBox>("BackupOnlineCB");
    online->setChecked(false);
    folder->setChecked(true);
    type->setCurrentIndex(0);
    EXPECT_EQ(edit->text(), QFileInfo(fresh->DatabaseName()).absolutePath()) << "the database's own folder";
    EXPECT_TRUE(type->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    type->setCurrentIndex(1);
    edit->clear();
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(pages->get<QPushButton>("BrowseBtn")->isEnabled());
    EXPECT_FALSE(pages->get<QComboBox>("BackupServiceCB")->isEnabled());
    EXPECT_FALSE(pages->get<QPushButton>("BackupBtn")->isEnabled());
    EXPECT_GT(pages->changes, 0) << "the user's changes reach Apply";
    folder->setChecked(false);
    EXPECT_FALSE(type->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    online->setChecked(true);
    EXPECT_TRUE(pages->get<QComboBox>("BackupServiceCB")->isEnabled());
    EXPECT_EQ(pages->get<QPushButton>("BackupAuthBtn")->text(), LangText(1363)) << "the cloud login is set";
    // Without a database object of the program (this connection is a plain one) the status says never.
    EXPECT_EQ(pages->get<QLabel>("BackupLastLB")->text(), LangText(4474));
}

// Signing in to the cloud from the page stores the tested login, and ticking "back up now" in the
// message that follows starts the backup with what the page shows (stored as OK would).
TEST_F(BackupPageTest, SignInStoresTheLoginAndBacksUpWhenAsked)
{
    Settings::Sync.CloudURL = peer->Root();
    Settings::Backup.ECLogin = {};
    Settings::Backup.FolderType = -1;
    Settings::Backup.Copies = 3;
    pages->get<QCheckBox>("BackupFolderCB")->setChecked(true);
    pages->get<QComboBox>("BackupFolderTypeCB")->setCurrentIndex(1);
    pages->get<QLineEdit>("SelFolderEd")->setText(QStringLiteral("/tmp/qrvl-backups"));
    pages->get<QSpinBox>("BackupCopUD")->setValue(7);
    EXPECT_EQ(pages->get<QPushButton>("BackupAuthBtn")->text(), LangText(1362));
    bool signInShown = false, messageShown = false;
    qrvltest::onNextModal<TCloudLoginDialog>([&](TCloudLoginDialog *dialog) {
        signInShown = true;
        dialog->UserNameEd->setText(QLatin1String(setuptest::TCloudPeer::User));
        dialog->PasswordEd->setText(QLatin1String(setuptest::TCloudPeer::Password));
        dialog->LoginBtn->click();
        qrvltest::onNextModal<TMessageDialog>([&](TMessageDialog *message) {
            messageShown = true;
            EXPECT_EQ(message->DontShowCB->text().remove(u'&'), LangText(1419).remove(u'&'));
            EXPECT_FALSE(message->DontShowCB->isChecked());
            message->DontShowCB->setChecked(true);
            message->OKBtn->click();
        });
    });
    pages->get<QPushButton>("BackupAuthBtn")->click();
    ASSERT_TRUE(signInShown);
    ASSERT_TRUE(messageShown) << "the sign-in did not succeed";
    EXPECT_EQ(Settings::Backup.ECLogin.UserName, QLatin1String(setuptest::TCloudPeer::User));
    EXPECT_EQ(Settings::Backup.ECLogin.Password, QLatin1String(setuptest::TCloudPeer::Password));
    EXPECT_EQ(pages->get<QPushButton>("BackupAuthBtn")->text(), LangText(1363));
    // The backup asked for waits for the space check (the real server tells no quota), then takes
    // the page's choices.
    waitForAnswer();
    EXPECT_EQ(Settings::Backup.FolderType, 1);
    EXPECT_EQ(Settings::Backup.Folder, QStringLiteral("/tmp/qrvl-backups"));
    EXPECT_EQ(Settings::Backup.OnlineType, bsCloud);
    EXPECT_EQ(Settings::Backup.Copies, 7);
    EXPECT_FALSE(pages->ctx.BackupCheckNeeded) << "the backup's own check consumed it";
}

namespace {

// The program's database object on a copy of a new database in a folder of its own, which is also
// the backup folder.
class BackupRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dbtest::PrepareQuietOpen();
        saved = Settings::Backup;
        InstallDatabaseParamHooks();
        file = folder.filePath(QStringLiteral("Mail.qrvl"));
        ASSERT_TRUE(QFile::copy(dbtest::NewDatabaseTemplate(), file));
        ASSERT_TRUE(db.Open(file, QString()));
        ASSERT_TRUE(db.BackupServiceEnabled());
    }
    void TearDown() override
    {
        db.WaitForBackup();
        db.Close();
        DatabaseHooks = {};
        Settings::Backup = saved;
    }
    QStringList backups() const
    {
        return QDir(folder.path()).entryList({QStringLiteral("Mail.backup_*")}, QDir::Files);
    }

    EnglishTexts texts;
    QTemporaryDir folder;
    QString file;
    TDatabase db;
    Settings::TBackupSection saved;
};

} // namespace

// The backup button starts a backup at once: the page shows it running, tells once that backups
// are uploaded, and switches to the new backup's size when it has ended.
TEST_F(BackupRunTest, BackupButtonRunsABackupAndShowsItsEnd)
{
    Settings::Backup.UploadWarning = true;
    Settings::Backup.UploadError.clear();
    TPagesFixture pages(&db);
    pages.get<QCheckBox>("BackupFolderCB")->setChecked(true);
    pages.get<QComboBox>("BackupFolderTypeCB")->setCurrentIndex(0);
    pages.attach();
    auto *button = pages.get<QPushButton>("BackupBtn");
    ASSERT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), LangText(1419));
    ASSERT_TRUE(backups().isEmpty());

    const auto shown = qrvltest::AnswerMessageBoxes([&] { button->click(); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().Text, LangText(1367));
    EXPECT_EQ(shown.front().Caption, LangText(1412));
    EXPECT_FALSE(Settings::Backup.UploadWarning) << "told once";
    EXPECT_EQ(Settings::Backup.FolderType, 0) << "the page's choice is stored for the backup";

    auto *last = pages.get<QLabel>("BackupLastLB");
    // The backup may already have ended when the button's handler returned; then the timer never
    // ran and the page shows the end straight away.
    if (last->text() == LangText(1366)) {
        EXPECT_EQ(button->text(), LangText(11));
        auto &backup = dynamic_cast<TBackupPageBehaviour &>(*pages.behaviours.front());
        EXPECT_TRUE(backup.BackupTimer()->isActive());
    }
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return db.BackupThreadID() == 0 && last->text() != LangText(1366); }, 60000))
        << "the page never showed the end of the backup";
    EXPECT_EQ(button->text(), LangText(1419));
    EXPECT_EQ(backups().size(), 1);
    ASSERT_GT(db.BackupSize(), 0);
    EXPECT_EQ(pages.get<QLabel>("BackupSizeLB")->text(),
              QStringLiteral("<a href=\"size\">%1</a>").arg(FormatByteSize(db.BackupSize()).toHtmlEscaped()));

    // A second backup says nothing more.
    const auto again = qrvltest::AnswerMessageBoxes([&] { button->click(); });
    EXPECT_TRUE(again.empty());
}
