// The Android app's pairing through the sync wizard as start-up installs it: File > Sync > Add
// account... > Android... opens the wizard, whose pairing page names this computer and its
// addresses with the port it listens on; the test app (tests/servers/fake_android.py) connects
// and says hello, the wizard asks whether the device may sync, and Yes goes on to the profile,
// whose Finish tells the app the set-up is done.

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/program/phone_pairing_fixture.h"
#include "tests/ui/common/modal_helper.h"

#include "app/start/environment.h"
#include "options/setup/sync_wizard_dialog.h"
#include "platform/local_addresses.h"
#include "platform/server_socket.h"
#include "program/android_pairing_server.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

namespace {

const QString PageText =
    QStringLiteral("Start the app on your Android phone, choose Sync with computer and pick "
                   "this computer from the list, or enter one of the addresses below.");
const QString DeviceQuestion =
    QStringLiteral("The device \"Zoë Mobile Pixelé 9\" wants to sync with this computer. Do you allow it?");

class TTestAndroid : public TTestPhone
{
public:
    TTestAndroid(const QString &Folder, quint16 Port)
        : TTestPhone(QStringLiteral("fake_android.py"), Folder, Port,
                     QByteArrayLiteral(R"({"contacts": [], "groups": []})"))
    {
    }
};

// The port of the addresses the page shows, when they all name the same one.
quint16 shownPort(const TSyncWizardDialog *Wizard)
{
    QSet<QString> ports;
    for (const QString &address : Wizard->AndrIPsEd->text().split(QStringLiteral(", "), Qt::SkipEmptyParts))
        ports << address.section(u':', 1);
    return ports.size() == 1 ? quint16(ports.begin()->toUInt()) : 0;
}

class AndroidPairingRoadTest : public TPhonePairingRoadTest
{
};

} // namespace

TEST_F(AndroidPairingRoadTest, AppPairsFromFileSyncAddAccount)
{
    const QStringList addresses = LocalIPv4Addresses();
    if (addresses.isEmpty())
        GTEST_SKIP() << "this computer has no address but loopback";
    std::unique_ptr<TTestAndroid> app;
    QString asked;
    quint16 port = 0;
    bool wizardShown = false;
    qrvltest::onNextModal<TSyncWizardDialog>([&](TSyncWizardDialog *wizard) {
        wizardShown = true;
        [&] {
            ASSERT_EQ(wizard->Kind(), stAndroid);
            QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
            ASSERT_EQ(wizard->ActivePage(), 2);
            EXPECT_EQ(wizard->TagText2->text(), PageText);
            EXPECT_EQ(wizard->AndrCompNameEd->text(), LocalComputerName());
            EXPECT_FALSE(wizard->AndrCompNameEd->text().isEmpty());
            port = shownPort(wizard);
            ASSERT_GE(port, 21114) << wizard->AndrIPsEd->text().toStdString();
            QStringList expected;
            for (const QString &ip : addresses)
                expected << ip + u':' + QString::number(port);
            EXPECT_EQ(wizard->AndrIPsEd->text(), expected.join(QStringLiteral(", ")));
            EXPECT_FALSE(wizard->NextBtn->isEnabled()) << "no app has asked yet";
            qrvltest::saveScreenshot(wizard, QStringLiteral("android_pairing_page"));

            app = std::make_unique<TTestAndroid>(dir.path(), port);
            ASSERT_TRUE(app->Started()) << app->Errors().toStdString();
            qrvltest::onNextModal<QMessageBox>([&](QMessageBox *box) {
                asked = box->text();
                qrvltest::saveScreenshot(box, QStringLiteral("android_pairing_question"));
                box->button(QMessageBox::Yes)->click();
            });
            ASSERT_TRUE(app->Connect()) << app->Errors().toStdString();
            ASSERT_TRUE(qrvltest::waitUntil([&] { return wizard->ActivePage() == 3; }))
                << "page " << wizard->ActivePage();
            EXPECT_EQ(asked, DeviceQuestion);
            ASSERT_TRUE(wizard->SyncNowCB->isChecked());
            QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
        }();
        closeIfOpen(wizard, wizard->ActivePage());
    });
    addAccountFromFileMenu(stAndroid);
    ASSERT_TRUE(wizardShown);
    ASSERT_TRUE(app);
    // The server info answered the hello; Finish told the app the set-up is done.
    const QStringList received = app->WaitReceived("4/4");
    EXPECT_EQ(received, (QStringList{"4/7", "4/4"}));
    auto list = profiles();
    ASSERT_EQ(list->Count(), 1);
    const TThreadParam *p = list->Get(0);
    EXPECT_EQ(p->SyncType(), stAndroid);
    EXPECT_EQ(p->Params().Value("DeviceID"), "A-7F3C");
}

// The wizard's server: a taken port raises, so the wizard tries the next; without an app the
// set-up's end raises.
TEST(AndroidPairingServer, TakenPortAndNoAppRaise)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    TAndroidPairingServer server;
    server.SetPort(taken.serverPort());
    try {
        server.Start();
        ADD_FAILURE() << "started on a taken port";
    } catch (const EServerSocketError &e) {
        EXPECT_TRUE(e.AddressInUse()) << e.message().toStdString();
    }
    server.SetPort(0);
    server.Start();
    try {
        server.SendSetupFinished();
        ADD_FAILURE() << "sent without an app";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("No client connected"));
    }
    // The app may have gone already when the wizard says it is off: nothing to tell then.
    server.SendSyncAbort();
    EXPECT_TRUE(server.DeviceName().isEmpty());
    server.Stop();
}
