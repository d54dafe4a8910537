// The sync status window as a user meets it, with the sync framework installed as start-up does:
// two profiles started from File > Sync, one busy and one failing; File > Sync > Sync status shows
// both, Stop on the busy row ends only that run, Hide closes the window, and closing the database
// afterwards does not wait.

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/program/sync_window_steps.h"
#include "tests/sync/framework/sync_fixture.h"
#include "tests/ui/main/main_form_fixture.h"

#include "program/sync_setup.h"
#include "sync/widgets/sync_status_form.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/status_bar_hooks.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

using namespace synctest;

class SyncStatusRoadTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        m_engines = std::make_unique<Engines>();
        engines = m_engines.get();
        InstallSyncFramework();
        SyncEngineHooks().NewCloudSyncThread = [](qint32 ID, const TDB &Connection, bool Background) {
            return std::make_unique<TestCloudThread>(ID, Connection, Background);
        };
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }
    void TearDown() override
    {
        MainFormTest::TearDown(); // closes the database: the runs left are waited for
        EXPECT_EQ(SyncThreadList(), nullptr);
        SyncFrameworkHooks() = {};
        SyncEngineHooks() = {};
        SyncPromptHooks() = {};
        MainCommandHooks() = {};
        StatusBarHooks() = {};
        SetStopSyncThreadHook({});
        engines = nullptr;
    }
    qint32 profile(const QString &Name, const QString &What)
    {
        TThreadParamList list(&form->Database());
        TThreadParam *p = list.AddNew();
        p->SetSyncType(stOwnCloud);
        p->SetName(Name);
        p->SetURL(What);
        p->Store(false);
        return p->idThreadParam();
    }
    // File > Sync, as the menu offers it when it drops down.
    QAction *syncMenuEntry(const QString &Text) { return MainMenuEntry(form.get(), "FileSyncMI", Text); }

    std::unique_ptr<Engines> m_engines;
};

TEST_F(SyncStatusRoadTest, SyncStatusShowsTheRunsStopEndsOneAndHideClosesTheWindow)
{
    const qint32 busy = profile(QStringLiteral("Office"), QStringLiteral("run"));
    const qint32 broken = profile(QStringLiteral("Broken"), QStringLiteral("fail:The server said no"));
    for (const char *name : {"Office", "Broken"}) {
        QAction *entry = syncMenuEntry(QString::fromLatin1(name));
        ASSERT_NE(entry, nullptr) << name;
        ASSERT_TRUE(entry->isEnabled()) << name;
        entry->trigger();
    }
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return listedThreadOf(broken) && listedThreadOf(broken)->Finished() && listedThreadOf(busy) &&
               listedThreadOf(busy)->GetStatusInfo();
    }));

    QAction *status = syncMenuEntry(LangText(1039));
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(status->isEnabled());
    status->trigger();
    TThreadsStatForm *window = ShownSyncStatusForm();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(window->Model()->rowCount(), 2);
    EXPECT_EQ(window->ThreadOfRow(0), listedThreadOf(broken)); // started last, shown first
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return window->Model()->data(window->Model()->index(1, 1), Qt::DisplayRole).toString() ==
               QStringLiteral("Reading Office");
    }));
    EXPECT_EQ(window->Model()->data(window->Model()->index(0, 1), Qt::DisplayRole).toString(),
              QStringLiteral("The server said no"));
    qrvltest::saveScreenshot(window, QStringLiteral("sync_status_from_file_menu"));

    // Stop goes with the focused row (the tree takes the first one when it takes the focus).
    EXPECT_EQ(window->StopBtn()->isEnabled(), window->ThreadsVT()->currentIndex().isValid());
    const QRect busyRow = window->ThreadsVT()->visualRect(window->Model()->index(1, 0));
    QTest::mouseClick(window->ThreadsVT()->viewport(), Qt::LeftButton, {}, busyRow.center());
    ASSERT_TRUE(window->StopBtn()->isEnabled());
    QTest::mouseClick(window->StopBtn(), Qt::LeftButton);
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return !listedThreadOf(busy) || listedThreadOf(busy)->Finished(); }));
    EXPECT_EQ(listedThreadOf(broken)->StatusText(), QStringLiteral("The server said no")); // left alone
    // Opened by the user, the window stays for the failure until Hide.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->Model()->rowCount() == 1; }));
    EXPECT_TRUE(window->isVisible());
    QTest::mouseClick(window->HideBtn(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
