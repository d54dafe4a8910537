// A cloud sync as a new user meets it in the main window, with the program's sync framework and
// the local stand-ins of both servers (tests/servers/dav_peers.py --cloud): File > Sign in to the
// cloud stores the service's profile and runs it, File > Cloud > Sync now runs it again, and a
// self-hosted server's profile, added through File > Sync > Add account... and given its address
// in File > Sync > Profile settings, runs from File > Sync > its name. Each run carries the database's
// categories to the server's index file. The status window shows a running and a failed run.

#include "tests/program/cloud_road_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/options/setup/setup_test_support.h"
#include "tests/ui/common/modal_helper.h"

#include "options/dialog/options_dialog.h"
#include "options/setup/cloud_dialogs.h"
#include "options/setup/sync_wizard_dialog.h"
#include "program/options_dialog_setup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using CloudSyncRoadTest = TCloudRoad<MainFormTest>;

TEST_F(CloudSyncRoadTest, SignInRunsTheServiceProfileAndSyncNowRunsItAgain)
{
    addCategory(QStringLiteral("Road trip"));
    qrvltest::onNextModal<TCloudLoginDialog>([](TCloudLoginDialog *dialog) {
        QTest::keyClicks(dialog->UserNameEd, QString::fromLatin1(csrUser));
        QTest::keyClicks(dialog->PasswordEd, QString::fromLatin1(csrPassword));
        QTest::mouseClick(dialog->LoginBtn, Qt::LeftButton);
    });
    QAction *signIn = menuEntry("FileMI", QString(), "CloudMI");
    ASSERT_NE(signIn, nullptr);
    ASSERT_TRUE(signIn->isVisible() && signIn->isEnabled());
    signIn->trigger();
    const qint32 profile = cloudProfileID();
    ASSERT_NE(profile, 0) << "the sign-in stored the profile";
    TBaseSynchrThread *first = waitForRun(profile);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->StatusText(), QString());
    EXPECT_TRUE(serverFile(true).contains(QStringLiteral(";Road trip;"))) << serverFile(true).toStdString();
    EXPECT_EQ(menuEntry("FileSyncMI", QStringLiteral("QRVL Cloud")), nullptr) << "File > Sync never lists it";

    addCategory(QStringLiteral("Second leg"));
    QAction *syncNow = menuEntry("CloudSMI", QString(), "CloudSyncMI");
    ASSERT_NE(syncNow, nullptr);
    ASSERT_TRUE(syncNow->isVisible() && syncNow->isEnabled());
    syncNow->trigger();
    ASSERT_TRUE(
        qrvltest::waitUntil([] { return serverFile(true).contains(QStringLiteral(";Second leg;")); }, 60000));
    TBaseSynchrThread *second = waitForRun(profile);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->StatusText(), QString());
}

// File > Sync > Add account... asks no address for a self-hosted server: the user gives it in
// File > Sync > Profile settings, then runs the profile from File > Sync > its name.
TEST_F(CloudSyncRoadTest, ASelfHostedProfileIsAddedThenRunFromFileSync)
{
    IniFileName = QDir(dir.path()).filePath(QStringLiteral("QRVL.ini"));
    InstallOptionsDialogServices();
    addCategory(QStringLiteral("At home"));

    QAction *add = nullptr;
    auto *addMenu = form->findChild<QMenu *>(QStringLiteral("FileSyncAddMI"));
    ASSERT_NE(addMenu, nullptr);
    emit form->findChild<QMenu *>(QStringLiteral("FileSyncMI"))->aboutToShow();
    for (QAction *item : addMenu->actions())
        if (!add && item->property("groupIndex").toInt() == stOwnCloud)
            add = item;
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->isEnabled());
    bool finished = false;
    qrvltest::onNextModal<TSyncWizardDialog>([&](TSyncWizardDialog *wizard) {
        QTest::keyClicks(wizard->LoginEd, QString::fromLatin1(csrUser));
        QTest::keyClicks(wizard->PassEd, QString::fromLatin1(csrPassword));
        if (!wizard->TasksCB->isChecked())
            wizard->TasksCB->click();
        for (int page = 0; page < 6 && wizard->isVisible(); ++page) {
            if (wizard->SyncNowCB->isVisible() && wizard->SyncNowCB->isChecked())
                wizard->SyncNowCB->click(); // no address yet: no run now
            if (!wizard->NextBtn->isEnabled())
                break;
            QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
        }
        finished = wizard->result() == QDialog::Accepted;
        if (wizard->isVisible())
            wizard->reject();
    });
    add->trigger();
    ASSERT_TRUE(finished) << "the wizard went to its end";
    qint32 profile = 0;
    QString name;
    {
        TThreadParamList list(&form->Database());
        list.LoadAll();
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->SyncType() == stOwnCloud) {
                profile = list.Get(i)->idThreadParam();
                name = list.Get(i)->Name();
            }
    }
    ASSERT_NE(profile, 0);

    QAction *settings = nullptr;
    emit form->findChild<QMenu *>(QStringLiteral("FileSyncMI"))->aboutToShow();
    for (QAction *item : form->findChild<QMenu *>(QStringLiteral("FileSyncSetMI"))->actions())
        if (item->data().toInt() == profile)
            settings = item;
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isEnabled());
    bool addressGiven = false;
    qrvltest::onNextModal<TOptionsDialog>([&](TOptionsDialog *options) {
        if (auto *url = options->findChild<QLineEdit *>(QStringLiteral("SyncURLEd"))) {
            url->setText(peers->selfHosted(QStringLiteral("/")));
            addressGiven = true;
        }
        QTest::mouseClick(options->OKBtn(), Qt::LeftButton);
    });
    settings->trigger();
    ASSERT_TRUE(addressGiven);

    QAction *entry = menuEntry("FileSyncMI", name);
    ASSERT_NE(entry, nullptr) << name.toStdString();
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    TBaseSynchrThread *run = waitForRun(profile);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->StatusText(), QString());
    EXPECT_TRUE(serverFile(false).contains(QStringLiteral(";At home;"))) << serverFile(false).toStdString();
}

TEST_F(CloudSyncRoadTest, TheStatusWindowShowsARunningAndAFailedCloudRun)
{
    // A run without a password waits for the login: the status window shows it running.
    const qint32 waiting = ownCloudProfile(QStringLiteral("Needs a login"), false);
    bool shown = false, barShown = false;
    SyncPromptHooks().AskLogin = [&](const QString &, QString &, QString &, bool &) {
        TThreadsStatForm *window = openStatusWindow();
        if (window) {
            shown = qrvltest::waitUntil([&] { return rowStatus(window, 0) == LangText(6031); });
            TBaseSynchrThread *thread =
                SyncThreadList() && !SyncThreadList()->empty() ? SyncThreadList()->front().get() : nullptr;
            barShown = thread && ReadSyncThreadRow(*thread).Progress >= 0;
            qrvltest::saveScreenshot(window, QStringLiteral("cloud_sync_running"));
        }
        return false;
    };
    menuEntry("FileSyncMI", QStringLiteral("Needs a login"))->trigger();
    TBaseSynchrThread *run = waitForRun(waiting);
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(shown) << "the running row showed " << LangText(6031).toStdString();
    EXPECT_TRUE(barShown) << "the running row has a progress bar";
    EXPECT_EQ(run->StatusText(), QString()) << "no login given: the run ends without a failure";

    // The service answers 503: the row tells it in the program's words.
    QFile flag(peers->work(QStringLiteral("fault-503")));
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.close();
    const qint32 service = serviceProfile({itTask});
    menuEntry("CloudSMI", QString(), "CloudSyncMI")->trigger();
    TBaseSynchrThread *failed = waitForRun(service);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->StatusText(), LangText(1372));
    TThreadsStatForm *window = statusWindow();
    if (!window || !window->isVisible())
        window = openStatusWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        for (int row = 0; row < window->Model()->rowCount(); ++row)
            if (rowStatus(window, row) == LangText(1372))
                return true;
        return false;
    }));
    qrvltest::saveScreenshot(window, QStringLiteral("cloud_sync_failed"));
}

} // namespace
