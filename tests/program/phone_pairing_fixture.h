#pragma once

// What the phones' pairing road tests share: a test phone (one of the app scripts in
// tests/servers) on the wizard's port, and the main window with the sync wizard installed as
// start-up installs it.

#include "tests/common/peer_process.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/ui/main/main_form_fixture.h"

#include "items/core/sync_profiles.h"
#include "options/setup/sync_wizard_dialog.h"
#include "options/setup/sync_wizard_hooks.h"
#include "program/sync_wizard_setup.h"
#include "ui/main/main_command_hooks.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>

#include <memory>

// The test phone of Script on Port, with an empty store in Folder.
class TTestPhone
{
public:
    TTestPhone(const QString &Script, const QString &Folder, quint16 Port, const QByteArray &EmptyStore)
        : m_store(Folder + QStringLiteral("/phone.json"))
    {
        QFile file(m_store);
        if (file.open(QIODevice::WriteOnly))
            file.write(EmptyStore);
        file.close();
        m_peer = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{qrvltest::sourceDir() + QStringLiteral("/tests/servers/") + Script,
                                        m_store, QString::number(Port)});
    }
    bool Started() const { return m_peer->Started(); }
    QString Errors() { return m_peer->Errors(); }
    // Switches as the script's "connect" command takes them.
    bool Connect(const QString &Switches = QString())
    {
        return m_peer->Command(("connect " + Switches).trimmed().toUtf8(), "connected", 20000);
    }
    // The phone's records and, under "received", what it was sent; empty when it did not dump.
    QJsonObject Dumped()
    {
        if (!m_peer->Command("dump", "dumped", 20000))
            return {};
        QFile file(m_store);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // "type/id" of every command the phone has received.
    QStringList Received()
    {
        const QJsonObject dumped = Dumped();
        if (dumped.isEmpty())
            return {QStringLiteral("no dump")};
        QStringList commands;
        for (const QJsonValue &entry : dumped.value("received").toArray())
            commands << QStringLiteral("%1/%2").arg(entry["type"].toInt()).arg(entry["id"].toInt());
        return commands;
    }

    // What the phone has received once Command is among it; all it received when it never came.
    QStringList WaitReceived(const QString &Command)
    {
        QStringList received;
        qrvltest::waitUntil([&] { return (received = Received()).contains(Command); });
        return received;
    }

private:
    QString m_store;
    std::unique_ptr<TPeerProcess> m_peer;
};

// The port the iPhone pairing page says it listens on; 0 when it says none.
inline quint16 iPhonePairingPort(const TSyncWizardDialog *Wizard)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("port (\\d+)")).match(Wizard->TagText2->text());
    return match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
}

class TPhonePairingRoadTest : public MainFormTest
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
    // A wizard the steps left open fails the test and goes.
    static void closeIfOpen(QDialog *Wizard, int Page)
    {
        if (!Wizard->isVisible())
            return;
        ADD_FAILURE() << "the wizard is still open on page " << Page;
        Wizard->reject();
    }
    std::unique_ptr<TThreadParamList> profiles()
    {
        auto list = std::make_unique<TThreadParamList>(&form->Database());
        list->LoadAll();
        return list;
    }
};
