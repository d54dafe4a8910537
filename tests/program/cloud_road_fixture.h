#pragma once

// The main window with the program's sync framework and the local stand-ins of both cloud servers
// (tests/servers/dav_peers.py --cloud), each test on empty accounts, over a fixture of the main
// window (TBase): the roads a user takes to a cloud run, and what the runs leave on the server.

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/options/setup/setup_test_support.h"
#include "tests/program/sync_window_steps.h"
#include "tests/sync/cloud/cloud_peers.h"
#include "tests/ui/common/modal_helper.h"
#include "tests/ui/main/main_form_fixture.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "items/core/categories.h"
#include "items/core/sync_profiles.h"
#include "app/core/ini_file.h"
#include "options/dialog/options_dialog.h"
#include "options/setup/cloud_dialogs.h"
#include "options/setup/sync_wizard_dialog.h"
#include "program/options_dialog_setup.h"
#include "options/setup/sync_wizard_hooks.h"
#include "program/sync_setup.h"
#include "program/sync_wizard_setup.h"
#include "sync/cloud/cloud_service.h"
#include "sync/framework/sync_hooks.h"
#include "sync/framework/sync_registry.h"
#include "sync/framework/sync_thread.h"
#include "sync/widgets/sync_status_form.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_keys_hooks.h"
#include "ui/main/status_bar_hooks.h"

#include "app/widgets/tree_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

inline const char *const csrUser = "road-user";
inline const char *const csrPassword = "R0ad;cloud-4d2e";

template <class TBase> class TCloudRoad : public TBase
{
protected:
    static void SetUpTestSuite()
    {
        TBase::SetUpTestSuite();
        peers = new TCloudPeers(QString::fromLatin1(csrUser), QString::fromLatin1(csrPassword));
    }
    static void TearDownTestSuite()
    {
        delete peers;
        peers = nullptr;
        TBase::TearDownTestSuite();
    }
    void SetUp() override
    {
        ASSERT_TRUE(peers->certificates->Ok());
        ASSERT_TRUE(peers->process->Started()) << peers->process->Errors().toStdString();
        // Each test starts on empty accounts.
        for (const char *folder : {"data/cloud", "data/service"}) {
            QDir dir(peers->work(QString::fromLatin1(folder)));
            for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                ASSERT_TRUE(QFileInfo(dir.filePath(name)).isDir()
                                ? QDir(dir.filePath(name)).removeRecursively()
                                : dir.remove(name));
        }
        TBase::SetUp();
        savedURL = Settings::Sync.CloudURL;
        savedIni = IniFileName;
        Settings::Sync.CloudURL = peers->service(QStringLiteral("/qrvl/remote.php/webdav/"));
        CloudSyncCAFile = peers->certificates->CAFile();
        InstallSyncFramework();
        InstallSyncWizardServices();
        this->form->show();
        ASSERT_TRUE(this->form->DBOpen(this->file, true, 0));
        ASSERT_TRUE(CanEditCategories());
    }
    void TearDown() override
    {
        QFile::remove(peers->work(QStringLiteral("fault-503")));
        TBase::TearDown();
        Settings::Sync.CloudURL = savedURL;
        CloudSyncCAFile.clear();
        SyncFrameworkHooks() = {};
        SyncEngineHooks() = {};
        SyncPromptHooks() = {};
        SyncWizardHooks() = {};
        MainCommandHooks() = {};
        StatusBarHooks() = {};
        SetStopSyncThreadHook({});
        OptionsDialogHooks() = {};
        MainKeyHooks() = {};
        IniFileName = savedIni;
    }

    void addCategory(const QString &name)
    {
        TCategoryList list(&this->form->Database());
        list.Load({ctCategory});
        TCategory *c = list.AddNew();
        c->SetName(name);
        c->SetColor(0x336699);
        list.Store(false);
    }
    static QString serverFile(bool service)
    {
        QFile file(peers->work(service ? QStringLiteral("data/service/Categories.csv")
                                       : QStringLiteral("data/cloud/Quorvantelix/Categories.csv")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Waits until the profile's run has ended; its listed thread, or null.
    static TBaseSynchrThread *waitForRun(qint32 profile)
    {
        TBaseSynchrThread *found = nullptr;
        EXPECT_TRUE(qrvltest::waitUntil(
            [&] {
                if (!SyncThreadList())
                    return false;
                for (const auto &thread : *SyncThreadList())
                    if (thread->FidThread() == profile && thread->Finished())
                        found = thread.get();
                return found != nullptr;
            },
            60000));
        return found;
    }
    qint32 ownCloudProfile(const QString &name, bool withPassword = true)
    {
        TThreadParamList list(&this->form->Database());
        TThreadParam *p = list.AddNew();
        p->SetSyncType(stOwnCloud);
        p->SetName(name);
        p->SetURL(peers->selfHosted(QStringLiteral("/")));
        p->SetLogin(QString::fromLatin1(csrUser));
        if (withPassword)
            p->SetPassword(QString::fromLatin1(csrPassword));
        p->SetItemTypes({itTask, itToDo});
        p->Store(false);
        return p->idThreadParam();
    }
    // A profile of the kind ("Home server" or "QRVL Cloud") syncing Types in the open database; its
    // id, never Skip: ids are kept apart across databases so that a finished run of one database's
    // profile is never taken for another's.
    qint32 syncProfile(TSyncType kind, TItemTypes types, qint32 skip = 0)
    {
        TThreadParamList list(&this->form->Database());
        qint32 id = 0;
        do {
            TThreadParam *p = list.AddNew();
            p->SetSyncType(kind);
            p->SetName(kind == stQRVLCloud ? QStringLiteral("QRVL Cloud") : QStringLiteral("Home server"));
            p->SetURL(peers->selfHosted(QStringLiteral("/")));
            p->SetLogin(QString::fromLatin1(csrUser));
            p->SetPassword(QString::fromLatin1(csrPassword));
            p->SetItemTypes(types);
            p->Store(false);
            id = p->idThreadParam();
        } while (id == skip);
        return id;
    }
    // A profile of the cloud service with the user's login.
    qint32 serviceProfile(const TItemTypes &types) { return syncProfile(stQRVLCloud, types); }
    // Runs a profile of syncProfile as the user does, from File > Cloud > Sync now (the service) or
    // File > Sync > its name, and waits for its end; the run's failure text. The start drops the
    // profile's finished thread of an earlier run at once, so the one waited for is this run's.
    QString runFromMenu(TSyncType kind, qint32 profile)
    {
        QAction *entry = kind == stQRVLCloud ? menuEntry("CloudSMI", QString(), "CloudSyncMI")
                                             : menuEntry("FileSyncMI", QStringLiteral("Home server"));
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return QStringLiteral("no menu entry");
        EXPECT_TRUE(entry->isVisible() && entry->isEnabled());
        entry->trigger();
        TBaseSynchrThread *run = waitForRun(profile);
        return run ? run->StatusText() : QStringLiteral("no run");
    }
    // A second new database beside the test's, opened in the main window as the user's other
    // computer; its file (empty when it could not be opened).
    QString openSecondDatabase()
    {
        const QString second = this->dir.path() + QStringLiteral("/second.qrvl");
        const bool opened =
            QFile::copy(dbtest::NewDatabaseTemplate(), second) && this->form->DBOpen(second, true, 0);
        EXPECT_TRUE(opened) << second.toStdString();
        return opened ? second : QString();
    }
    qint32 cloudProfileID()
    {
        TThreadParamList list(&this->form->Database());
        list.LoadAll();
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->SyncType() == stQRVLCloud)
                return list.Get(i)->idThreadParam();
        return 0;
    }
    // An entry of a menu of the main window as it shows when it drops down.
    QAction *menuEntry(const char *menu, const QString &text, const char *objectName = nullptr)
    {
        return MainMenuEntry(this->form.get(), menu, text, objectName);
    }
    static TThreadsStatForm *statusWindow() { return ShownSyncStatusForm(); }
    TThreadsStatForm *openStatusWindow()
    {
        QAction *status = menuEntry("FileSyncMI", LangText(1039));
        EXPECT_NE(status, nullptr);
        if (!status)
            return nullptr;
        status->trigger();
        TThreadsStatForm *window = statusWindow();
        EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
        return window;
    }
    static QString rowStatus(TThreadsStatForm *window, int row)
    {
        return window->Model()->data(window->Model()->index(row, 1), Qt::DisplayRole).toString();
    }

    static inline TCloudPeers *peers = nullptr;
    QString savedURL, savedIni;
};
