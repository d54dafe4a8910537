// Custom note icons carried by a cloud profile as a user meets it in the main window: a picture
// added to one database goes up when the profile runs from File > Sync > its name (a self-hosted
// server) or File > Cloud > Sync now (the maker's service), and after the same run on a second
// database the icon picker there offers it. Servers: tests/servers/dav_peers.py --cloud.

#include "tests/common/wait_until.h"
#include "tests/sync/cloud/cloud_peers.h"
#include "tests/ui/main/main_form_fixture.h"

#include "app/start/settings.h"
#include "db/database.h"
#include "items/core/sync_profiles.h"
#include "items/modules/note_icons.h"
#include "program/sync_setup.h"
#include "program/sync_wizard_setup.h"
#include "sync/cloud/cloud_service.h"
#include "sync/framework/sync_hooks.h"
#include "sync/framework/sync_registry.h"
#include "sync/framework/sync_thread.h"
#include "options/setup/sync_wizard_hooks.h"
#include "ui/common/icon_picker.h"
#include "ui/common/icon_picker_view.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/status_bar_hooks.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTest>

namespace {

const char *const cirUser = "icon-road";
const char *const cirPassword = "Ic0n;road-91a3";

class CloudNoteIconsRoadTest : public MainFormTest
{
protected:
    static void SetUpTestSuite()
    {
        peers = new TCloudPeers(QString::fromLatin1(cirUser), QString::fromLatin1(cirPassword));
    }
    static void TearDownTestSuite()
    {
        delete peers;
        peers = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(peers->certificates->Ok());
        ASSERT_TRUE(peers->process->Started()) << peers->process->Errors().toStdString();
        for (const char *folder : {"data/cloud", "data/service"}) {
            QDir data(peers->work(QString::fromLatin1(folder)));
            for (const QString &name : data.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                ASSERT_TRUE(QFileInfo(data.filePath(name)).isDir()
                                ? QDir(data.filePath(name)).removeRecursively()
                                : data.remove(name));
        }
        MainFormTest::SetUp();
        savedURL = Settings::Sync.CloudURL;
        Settings::Sync.CloudURL = peers->service(QStringLiteral("/qrvl/remote.php/webdav/"));
        CloudSyncCAFile = peers->certificates->CAFile();
        InstallSyncFramework();
        InstallSyncWizardServices();
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
        ASSERT_FALSE(NoteIconsReadOnly) << "the owner of a new database may add icons";
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        Settings::Sync.CloudURL = savedURL;
        CloudSyncCAFile.clear();
        SyncFrameworkHooks() = {};
        SyncEngineHooks() = {};
        SyncPromptHooks() = {};
        SyncWizardHooks() = {};
        MainCommandHooks() = {};
        StatusBarHooks() = {};
        SetStopSyncThreadHook({});
        MainKeyHooks() = {};
    }

    // A profile of the kind that syncs notes, in the open database; its id. Ids are made unique
    // across the two databases so a finished run of the first is never taken for the second's.
    qint32 addProfile(TSyncType kind, qint32 skip)
    {
        TThreadParamList list(&form->Database());
        qint32 id = 0;
        do {
            TThreadParam *p = list.AddNew();
            p->SetSyncType(kind);
            p->SetName(kind == stQRVLCloud ? QStringLiteral("QRVL Cloud") : QStringLiteral("Home server"));
            p->SetURL(peers->selfHosted(QStringLiteral("/")));
            p->SetLogin(QString::fromLatin1(cirUser));
            p->SetPassword(QString::fromLatin1(cirPassword));
            p->SetItemTypes({itNote});
            p->Store(false);
            id = p->idThreadParam();
        } while (id == skip);
        return id;
    }
    void addIcon(const QByteArray &picture)
    {
        TNoteIconList list(&form->Database());
        list.LoadAll();
        list.AddNew()->SetIcon(picture);
        list.Store(false);
    }
    QAction *menuEntry(const char *menu, const QString &text, const char *objectName = nullptr)
    {
        auto *found = form->findChild<QMenu *>(QLatin1String(menu));
        if (!found)
            return nullptr;
        emit found->aboutToShow();
        for (QAction *action : found->actions())
            if ((objectName && action->objectName() == QLatin1String(objectName)) ||
                (!objectName && action->text() == text))
                return action;
        return nullptr;
    }
    // Runs the profile from the main window's menu and waits for its end; its failure text.
    QString runFromMenu(TSyncType kind, qint32 profile)
    {
        QAction *entry = kind == stQRVLCloud ? menuEntry("CloudSMI", QString(), "CloudSyncMI")
                                             : menuEntry("FileSyncMI", QStringLiteral("Home server"));
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return QStringLiteral("no menu entry");
        EXPECT_TRUE(entry->isVisible() && entry->isEnabled());
        entry->trigger();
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
        return found ? found->StatusText() : QStringLiteral("no run");
    }
    // The pictures the icon picker of the open database offers.
    QList<QByteArray> pickerPictures()
    {
        TNoteIconList list(&form->Database());
        list.LoadAll();
        TSelIconDialog picker(list, -1, form.get());
        picker.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&picker));
        QList<QByteArray> pictures;
        for (int item = 0; item < picker.IconsLV->Count(); ++item)
            if (const TNoteIcon *icon = picker.IconOfItem(item))
                if (icon->idNoteIcon() >= FirstUserNoteIconID)
                    pictures << icon->Icon();
        return pictures;
    }

    void carryIcon(TSyncType kind)
    {
        QImage image(24, 24, QImage::Format_ARGB32);
        image.fill(kind == stQRVLCloud ? QColor(Qt::darkCyan) : QColor(Qt::darkMagenta));
        QByteArray picture;
        QBuffer stream(&picture);
        ASSERT_TRUE(stream.open(QIODevice::WriteOnly) && image.save(&stream, "PNG"));
        addIcon(picture);
        const qint32 first = addProfile(kind, 0);
        ASSERT_EQ(runFromMenu(kind, first), QString());

        const QString second = dir.path() + QStringLiteral("/second.qrvl");
        ASSERT_TRUE(QFile::copy(dbtest::NewDatabaseTemplate(), second));
        ASSERT_TRUE(form->DBOpen(second, true, 0));
        ASSERT_TRUE(pickerPictures().isEmpty()) << "a new database has no pictures of its own";
        const qint32 other = addProfile(kind, first);
        ASSERT_EQ(runFromMenu(kind, other), QString());
        EXPECT_EQ(pickerPictures(), QList<QByteArray>{picture});
    }

    static inline TCloudPeers *peers = nullptr;
    QString savedURL;
};

TEST_F(CloudNoteIconsRoadTest, AnIconTravelsThroughASelfHostedServerFromFileSync)
{
    carryIcon(stOwnCloud);
}

TEST_F(CloudNoteIconsRoadTest, AnIconTravelsThroughTheServiceFromCloudSyncNow)
{
    carryIcon(stQRVLCloud);
}

} // namespace
