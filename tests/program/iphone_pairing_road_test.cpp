// The iPhone's pairing through the sync wizard as start-up installs it: File > Sync > Add
// account... > iPhone/iPad... opens the wizard, whose pairing page listens on a port; the test
// phone (tests/servers/fake_iphone.py) connects and introduces itself, the wizard asks whether
// the device may sync, and the answer reaches the phone: Yes goes on to the profile and Finish
// tells the phone the set-up is done, No tells it the sync is off.

#include "tests/common/peer_process.h"
#include "tests/common/screenshot.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/ui/common/modal_helper.h"
#include "tests/ui/main/main_form_fixture.h"

#include "items/core/sync_profiles.h"
#include "options/setup/sync_wizard_dialog.h"
#include "options/setup/sync_wizard_hooks.h"
#include "platform/server_socket.h"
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
class TTestPhone
{
public:
    TTestPhone(const QString &Folder, quint16 Port) : m_store(Folder + QStringLiteral("/phone.json"))
    {
        QFile file(m_store);
        if (file.open(QIODevice::WriteOnly))
            file.write("{}");
        file.close();
        m_peer = std::make_unique<TPeerProcess>(
            SystemPython(),
            QStringList{qrvltest::sourceDir() + QStringLiteral("/tests/servers/fake_iphone.py"), m_store,
                        QString::number(Port)});
    }
    bool Started() const { return m_peer->Started(); }
    QString Errors() { return m_peer->Errors(); }
    bool Connect() { return m_peer->Command("connect", "connected", 20000); }
    // "type/id" of every document the phone has received.
    QStringList Received()
    {
        QStringList commands;
        if (!m_peer->Command("dump", "dumped", 20000))
            return {QStringLiteral("no dump")};
        QFile file(m_store);
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("no store")};
        for (const QJsonValue &entry :
             QJsonDocument::fromJson(file.readAll()).object().value("received").toArray())
            commands << QStringLiteral("%1/%2").arg(entry["type"].toInt()).arg(entry["id"].toInt());
        return commands;
    }

private:
    QString m_store;
    std::unique_ptr<TPeerProcess> m_peer;
};

quint16 pairingPort(const TSyncWizardDialog *Wizard)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("port (\\d+)")).match(Wizard->TagText2->text());
    return match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
}

class iPhonePairingRoadTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        InstallSyncWizardServices();
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        SyncWizardHooks() = {};
        MainCommandHooks() = {};
    }
    // File > Sync > Add account... > the entry of Kind, as the menu offers it.
    void addAccountFromFileMenu(int Kind)
    {
        auto *sync = form->findChild<QMenu *>(QStringLiteral("FileSyncMI"));
        auto *add = form->findChild<QMenu *>(QStringLiteral("FileSyncAddMI"));
        ASSERT_NE(sync, nullptr);
        ASSERT_NE(add, nullptr);
        emit sync->aboutToShow();
        for (QAction *item : add->actions())
            if (item->property("groupIndex").toInt() == Kind) {
                ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
                item->trigger();
                return;
            }
        FAIL() << "no entry for kind " << Kind;
    }
    std::unique_ptr<TThreadParamList> profiles()
    {
        auto list = std::make_unique<TThreadParamList>(&form->Database());
        list->LoadAll();
        return list;
    }
};

} // namespace

TEST_F(iPhonePairingRoadTest, PhonePairsFromFileSyncAddAccount)
{
    std::unique_ptr<TTestPhone> phone;
    QString asked;
    quint16 port = 0;
    bool wizardShown = false;
    qrvltest::onNextModal<TSyncWizardDialog>([&](TSyncWizardDialog *wizard) {
        wizardShown = true;
        [&] {
            ASSERT_EQ(wizard->Kind(), stiPhone);
            QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
            ASSERT_EQ(wizard->ActivePage(), 2);
            port = pairingPort(wizard);
            ASSERT_GE(port, 21108) << wizard->TagText2->text().toStdString();
            EXPECT_FALSE(wizard->NextBtn->isEnabled()) << "no phone has asked yet";
            qrvltest::saveScreenshot(wizard, QStringLiteral("iphone_pairing_page"));

            phone = std::make_unique<TTestPhone>(dir.path(), port);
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
        if (wizard->isVisible()) {
            ADD_FAILURE() << "the wizard is still open on page " << wizard->ActivePage();
            wizard->reject();
        }
    });
    addAccountFromFileMenu(stiPhone);
    ASSERT_TRUE(wizardShown);
    ASSERT_TRUE(phone);
    // The wizard's server has gone with the wizard, saying the end of the sync as it went.
    QStringList received;
    EXPECT_TRUE(qrvltest::waitUntil([&] { return (received = phone->Received()).contains("4/2"); }))
        << received.join(u' ').toStdString();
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
    const quint16 port = pairingPort(&wizard);
    ASSERT_GE(port, 21108);
    TTestPhone phone(dir.path(), port);
    ASSERT_TRUE(phone.Started()) << phone.Errors().toStdString();
    bool asked = false;
    qrvltest::onNextModal<QMessageBox>([&](QMessageBox *box) {
        asked = box->text() == DeviceQuestion;
        box->button(QMessageBox::No)->click();
    });
    ASSERT_TRUE(phone.Connect());
    QStringList received;
    EXPECT_TRUE(qrvltest::waitUntil([&] { return (received = phone.Received()).contains("4/6"); }))
        << received.join(u' ').toStdString();
    EXPECT_TRUE(asked);
    EXPECT_EQ(wizard.ActivePage(), 2);
    EXPECT_FALSE(wizard.NextBtn->isEnabled());
}

// The pairing server as the wizard uses it: a taken port raises, so the wizard tries the next;
// without a phone the two commands raise; the Android phone has none yet.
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
    EXPECT_EQ(MakePairingServer(stAndroid), nullptr);
    EXPECT_NE(dynamic_cast<TiPhonePairingServer *>(MakePairingServer(stiPhone).get()), nullptr);
}
