// The database's questions and its manager as start-up wires them, on the main window's database:
// a second connection of the same user asks in the program's message dialog, whose box turns the
// warning off; the manager names the database's cloud copy, and its compress stops the main
// window's threads, stores the spam filter optimised in the file it compresses and starts them
// again.

#include "tests/ui/main/main_form_fixture.h"

#include "app/core/language.h"
#include "app/widgets/message_dialog.h"
#include "db/db_connection.h"
#include "db/db_events.h"
#include "items/core/database_params.h"
#include "mail/model/spam_filter.h"
#include "program/database_setup.h"
#include "program/spam_filter_setup.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/main/db_man_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

class DatabaseSetupTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        m_spamConnection = SpamFilterConnection;
        InstallDatabaseServices();
        InstallSpamFilterServices();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }
    void TearDown() override
    {
        MessageDialogShowingHook = nullptr;
        FreeSpamFilter();
        MainFormTest::TearDown();
        SpamFilterConnection = m_spamConnection;
        DBManHooks() = {};
    }

private:
    std::function<TDB *()> m_spamConnection;
};

} // namespace

// The main window has the file open; the same user opens it once more.
TEST_F(DatabaseSetupTest, ASecondConnectionOfTheSameUserAsksFirst)
{
    const struct
    {
        const char *Name;
        bool Yes;
        bool TurnOff;
    } cases[] = {
        {"No keeps it closed", false, false},
        {"Yes with the box ticked opens it and asks no more", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Settings::Options.DBSameUserWarning = true;
        QStringList asked;
        MessageDialogShowingHook = [&](TMessageDialog *Dialog) {
            asked << Dialog->windowTitle();
            QTimer::singleShot(0, Dialog, [Dialog, c] {
                Dialog->DontShowCB->setChecked(c.TurnOff);
                if (c.TurnOff)
                    qrvltest::saveScreenshot(Dialog, QStringLiteral("database_same_user_question"));
                (c.Yes ? Dialog->YesBtn : Dialog->NoBtn)->click();
            });
        };
        TDatabase second;
        QString name = file;
        EXPECT_EQ(second.Open(name, QString()), c.Yes);
        EXPECT_EQ(second.Connected(), c.Yes);
        EXPECT_EQ(asked.size(), 1) << "one question";
        EXPECT_EQ(Settings::Options.DBSameUserWarning, !c.TurnOff);
        second.Close();
    }
}

// The manager opened from the main window: its label names the cloud copy, and the compress
// stores the spam filter optimised in the database before it rebuilds the file, with the main
// window's threads stopped meanwhile.
TEST_F(DatabaseSetupTest, TheManagerNamesTheCloudCopyAndItsCompressStopsThreadsAndOptimisesTheFilter)
{
    form->DatabaseState().CloudName = QStringLiteral("/Apps/Quorvantelix/main.qrvl");
    ASSERT_TRUE(ReadDatabaseParam(form->Database(), QStringLiteral("SpamFilterOptimized")).isEmpty());
    // The threads that hold the file's connections stop for the rebuild and start again after it.
    int stops = 0, starts = 0;
    const int key = 0;
    TDBEvents::RegisterEvent(dbeStopThreads, &key, [&] { ++stops; });
    TDBEvents::RegisterEvent(dbeStartThreads, &key, [&] { ++starts; });
    QString cloudText;
    bool compressed = false;
    qrvltest::onNextModal<TDBManDialog>([&](TDBManDialog *Dialog) {
        cloudText = Dialog->DropboxLab->text();
        ASSERT_TRUE(qrvltest::waitUntil([Dialog] { return Dialog->ComperssBtn->isEnabled(); }));
        QTest::mouseClick(Dialog->ComperssBtn, Qt::LeftButton);
        compressed = qrvltest::waitUntil([Dialog] { return !Dialog->Compressing(); }, 120000);
        Dialog->OKBtn->click();
    });
    form->Action(QStringLiteral("FileDBMan"))->trigger();
    TDBEvents::UnregisterEvents(&key);
    EXPECT_EQ(cloudText, LangText(2412));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(starts, 1);
    ASSERT_TRUE(compressed);
    ASSERT_TRUE(form->Database().Connected());
    EXPECT_EQ(ReadDatabaseParam(form->Database(), QStringLiteral("SpamFilterOptimized")), QStringLiteral("0"))
        << "the filter of no trained message was optimised";
}
