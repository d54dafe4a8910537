// The iPhone's pairing through the sync wizard as start-up installs it: File > Sync > Add
// account... > iPhone/iPad... opens the wizard, whose pairing page listens on a port; the test
// phone (tests/servers/fake_iphone.py) connects and introduces itself, the wizard asks whether
// the device may sync, and the answer reaches the phone: Yes goes on to the profile and Finish
// tells the phone the set-up is done, No tells it the sync is off.

#include "tests/common/screenshot.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/ui/common/modal_helper.h"
#include "tests/program/phone_pairing_fixture.h"

#include "items/core/sync_profiles.h"
#include "options/setup/sync_wizard_dialog.h"
#include "options/setup/sync_wizard_hooks.h"
#include "platform/server_socket.h"
#include "program/android_pairing_server.h"
#include "program/iphone_pairing_server.h"
#include "program/sync_wizard_setup.h"
#include "ui/main/main_command_hooks.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

namespace {

const QString DeviceQuestion =
    QStringLiteral("The device \"Zoë's phone\" wants to sync with this computer. Do you allow it?");

// The test phone on the wizard's port, with an empty store.
class TTestiPhone : public TTestPhone
{
public:
    TTestiPhone(const QString &Folder, quint16 Port)
        : TTestPhone(QStringLiteral("fake_iphone.py"), Folder, Port, QByteArrayLiteral("{}"))
    {
    }
};

class iPhonePairingRoadTest : public TPhonePairingRoadTest
{
};

} // namespace

TEST_F(iPhonePairingRoadTest, PhonePairsFromFileSyncAddAccount)
{
    std::unique_ptr<TTestiPhone> phone;
    QString asked;
    quint16 port = 0;
    bool wizardShown = false;
    qrvltest::onNextModal<TSyncWizardDialog>([&](TSyncWizardDialog *wizard) {
        wizardShown = true;
        [&] {
            ASSERT_EQ(wizard->Kind(), stiPhone);
            QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
            ASSERT_EQ(wizard->ActivePage(), 2);
            port = iPhonePairingPort(wizard);
            ASSERT_GE(port, 21108) << wizard->TagText2->text().toStdString();
            EXPECT_FALSE(wizard->NextBtn->isEnabled()) << "no phone has asked yet";
            qrvltest::saveScreenshot(wizard, QStringLiteral("iphone_pairing_page"));

            phone = std::make_unique<TTestiPhone>(dir.path(), port);
            ASSERT_TRUE(phone->Started()) << phone->Errors().toStdString();
            qrvltest::onNextModal<QMessageBox>([&](QMessageBox *box) {
                asked = box->text();
                qrvltest::saveScreenshot(box, QStringLiteral("iphone_pairing_question"));
                box->button(QMessageBox::Yes)->click();
            });
            ASSERT_TRUE(phone->Connect()) << phone->Errors().toStdString();
            ASSERT_TRUE(qrvltest::waitUntil([&] { return wizard->ActivePage() == 3; }))
                << "page " << wizard->ActivePage();
            EXPECT_EQ(asked, DeviceQuestion);
            EXPECT_EQ(wizard->NameEd->text(), QStringLiteral("Zoë's phone"));
            ASSERT_TRUE(wizard->SyncNowCB->isChecked());
            QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
        }();
        closeIfOpen(wizard, wizard->ActivePage());
    });
    addAccountFromFileMenu(stiPhone);
    ASSERT_TRUE(wizardShown);
    ASSERT_TRUE(phone);
    // The wizard's server has gone with the wizard, saying the end of the sync as it went.
    const QStringList received = phone->WaitReceived("4/2");
    EXPECT_EQ(received, (QStringList{"4/4", "4/2"}));
    auto list = profiles();
    ASSERT_EQ(list->Count(), 1);
    const TThreadParam *p = list->Get(0);
    EXPECT_EQ(p->SyncType(), stiPhone);
    EXPECT_EQ(p->Name(), QStringLiteral("Zoë's phone"));
    EXPECT_EQ(p->Params().Value("Port"), QString::number(port));
    EXPECT_EQ(p->Params().Value("DeviceID"), "0F3C-PHONE-7");
}

// No to the device question tells the phone the sync is off; the page waits for another phone.
TEST_F(iPhonePairingRoadTest, NoToTheDeviceTellsThePhone)
{
    TSyncWizardDialog wizard(&form->Database(), stiPhone, -1);
    wizard.show();
    QTest::mouseClick(wizard.NextBtn, Qt::LeftButton);
    ASSERT_EQ(wizard.ActivePage(), 2);
    const quint16 port = iPhonePairingPort(&wizard);
    ASSERT_GE(port, 21108);
    TTestiPhone phone(dir.path(), port);
    ASSERT_TRUE(phone.Started()) << phone.Errors().toStdString();
    bool asked = false;
    qrvltest::onNextModal<QMessageBox>([&](QMessageBox *box) {
        asked = box->text() == DeviceQuestion;
        box->button(QMessageBox::No)->click();
    });
    ASSERT_TRUE(phone.Connect());
    const QStringList received = phone.WaitReceived("4/6");
    EXPECT_TRUE(received.contains("4/6")) << received.join(u' ').toStdString();
    EXPECT_TRUE(asked);
    EXPECT_EQ(wizard.ActivePage(), 2);
    EXPECT_FALSE(wizard.NextBtn->isEnabled());
}

// The pairing server as the wizard uses it: a taken port raises, so the wizard tries the next;
// without a phone the two commands raise; each phone kind has its own, the others none.
TEST(iPhonePairingServer, TakenPortAndNoPhoneRaise)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    TiPhonePairingServer server;
    server.SetPort(taken.serverPort());
    try {
        server.Start();
        ADD_FAILURE() << "started on a taken port";
    } catch (const EServerSocketError &e) {
        EXPECT_TRUE(e.AddressInUse()) << e.message().toStdString();
    }
    server.SetPort(0);
    server.Start();
    for (const auto &send :
         {&TiPhonePairingServer::SendSetupFinished, &TiPhonePairingServer::SendSyncAbort}) {
        try {
            (server.*send)();
            ADD_FAILURE() << "sent without a phone";
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("No client connected"));
        }
    }
    EXPECT_TRUE(server.DeviceName().isEmpty());
    server.Stop();
    EXPECT_EQ(MakePairingServer(stOutlook), nullptr);
    EXPECT_NE(dynamic_cast<TAndroidPairingServer *>(MakePairingServer(stAndroid).get()), nullptr);
    EXPECT_NE(dynamic_cast<TiPhonePairingServer *>(MakePairingServer(stiPhone).get()), nullptr);
}
