// An Android profile with passwords, run as a new user would from File > Sync > its name: the
// app's password store is masked with a master password the profile does not hold yet, so the
// run asks for it with the program's prompt, and the app's entries then show in their groups in
// the passwords window.

#include "tests/program/android_road_rig.h"

#include "tests/common/screenshot.h"
#include "tests/program/passwords_window_steps.h"
#include "tests/common/wait_until.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/language.h"
#include "app/widgets/tree_view.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "modules/passwords/pass_tree_rows.h"
#include "modules/passwords/passwords_form.h"
#include "modules/passwords/passwords_services.h"
#include "program/passwords_setup.h"
#include "ui/common/password_dialog.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/navigation_panel_layout.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace android_passwords_road {

using namespace androidroad;

// Plays one sync from the menu through the master password prompt to the passwords window. The
// fixture puts the passwords services on top of the shared rig and takes them away once the load
// threads are idle. The test arms its answer to the prompt before the app connects, because the
// prompt opens while appSyncs is still running. This one constant goes both into the app's store
// and into the prompt, so the two agree.
const QString AppMaster = QStringLiteral("Plum-42 tree");

class AndroidPasswordsRoadTest : public AndroidSyncRoadTest
{
protected:
    void SetUp() override
    {
        AndroidSyncRoadTest::SetUp();
        InstallPasswordsModuleServices();
    }
    void TearDown() override
    {
        // The load threads end before the rig's tear-down closes the database, so that no view is
        // still reading from it then.
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        AndroidSyncRoadTest::TearDown();
        // The undo stack and the services are reached through static calls and outlive the
        // fixture, so they are emptied here for the next test in the process.
        TPasswordsForm::FreePasswordsUndoStack();
        PasswordsServices() = {};
        MainCommandHooks().ShowPasswordGenerator = nullptr;
    }
    TPasswordsForm *openPasswords()
    {
        TNavButton *button = navigationButton(Nav::PasswordsModule);
        // EXPECT_NE and a null check stand in for ASSERT_NE, which works only in functions
        // returning void.
        EXPECT_NE(button, nullptr) << "the navigation panel offers the passwords";
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return qobject_cast<TPasswordsForm *>(form->ActiveForm());
    }
};

TEST_F(AndroidPasswordsRoadTest, TheMasterPasswordIsAskedAndTheAppsEntriesShowInTheirGroups)
{
    form->resize(1100, 700);
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    const qint32 profile = pairedProfile(port, {itPassEntry});
    ASSERT_TRUE(startedFromMenu(profile, port));

    int prompts = 0;
    QString prompt;
    // The locals are captured by reference and must live until the run has ended. The label's text
    // is copied out because it is compared after the dialog has closed.
    qrvltest::onNextModal<TPasswordDialog>(
        [&](TPasswordDialog *dialog) {
            prompt = dialog->Label2->text();
            QTest::keyClicks(dialog->PasswordEd, AppMaster);
            qrvltest::saveScreenshot(dialog, QStringLiteral("android_passwords_master_prompt"));
            dialog->OKBtn->click();
        },
        &prompts);
    // Groups name their entries through passwordIDs, and the entries carry no group: 7 and 8 make
    // Bank and Card part of Money, 9 puts Airline in Travel.
    const QJsonObject content{
        {"masterPassword", AppMaster},
        {"passwordGroups",
         QJsonArray{
             QJsonObject{{"id", 5}, {"name", "Money"}, {"parentId", 0}, {"passwordIDs", QJsonArray{7, 8}}},
             QJsonObject{{"id", 6}, {"name", "Travel"}, {"parentId", 0}, {"passwordIDs", QJsonArray{9}}}}},
        {"passwords",
         QJsonArray{
             QJsonObject{{"id", 7}, {"title", "Bank"}, {"username", "zoe"}, {"password", "b4nk"}},
             QJsonObject{{"id", 8}, {"title", "Card"}, {"username", ""}, {"password", "4111"}},
             QJsonObject{{"id", 9}, {"title", "Airline"}, {"username", "zoe.m"}, {"password", "fly"}}}}};
    ASSERT_TRUE(appSyncs(port, content)) << app->Errors().toStdString();
    TBaseSynchrThread *thread = synctest::listedThreadOf(profile);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();
    // A second prompt in the same run would make this 2.
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(prompt, LangText(4247));

    TPasswordsForm *passwords = openPasswords();
    ASSERT_NE(passwords, nullptr);
    QApplication::setActiveWindow(form.get());
    // Before a group is chosen all three entries are listed. Both conditions are needed, as the
    // view fills while it loads.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return !passwords->Loading() && passwordsteps::listedTitles(passwords).size() == 3;
    })) << passwordsteps::listedTitles(passwords).join(u',').toStdString();
    TTreeNode *money = passwordsteps::groupRow(passwords, QStringLiteral("Money"));
    ASSERT_NE(money, nullptr) << "the group tree shows the app's group";
    EXPECT_NE(passwordsteps::groupRow(passwords, QStringLiteral("Travel")), nullptr);
    // visualRect counts in viewport coordinates, so the click goes to the viewport. An invalid
    // rectangle would mean the row is not displayed.
    const QRect row = passwords->GroupsVT->visualRect(passwords->GroupsModel->indexOf(money));
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(passwords->GroupsVT->viewport(), Qt::LeftButton, {}, row.center());
    const QStringList inMoney{QStringLiteral("Bank"), QStringLiteral("Card")};
    // The lists are compared with their order, Bank before Card, and Airline must have gone.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return passwords->FocusedGroup() && passwords->FocusedGroup()->Subject() == QStringLiteral("Money") &&
               !passwords->Loading() && passwordsteps::listedTitles(passwords) == inMoney;
    })) << passwordsteps::listedTitles(passwords).join(u',').toStdString();
    qrvltest::saveScreenshot(form.get(), QStringLiteral("android_passwords_window"));
}

} // namespace android_passwords_road
