#pragma once

// A fresh database with the English texts for the account windows, the set-up hooks reset around
// each test, and the questions the windows ask recorded and answered from a queue.

#include "mail/engine/mail_check.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "modules/mailsetup/mail_setup_hooks.h"
#include "tests/mail/model/mail_account_fixture.h"

#include <QStringList>

namespace mailsetuptest {

class MailSetupTest : public mailmodeltest::MailAccountTest
{
protected:
    void SetUp() override
    {
        MailAccountTest::SetUp();
        MailSetupHooks() = {};
        MailSetupHooks().Ask = [this](QWidget *, const QString &text, const QString &, QMessageBox::Icon,
                                      QMessageBox::StandardButtons) {
            asked << text;
            if (answers.isEmpty())
                return QMessageBox::Ok;
            return answers.takeFirst();
        };
    }
    void TearDown() override
    {
        // The windows restart the engine's checks on OK; their connection goes before the database.
        StopAutoMailCheck();
        MailSetupHooks() = {};
        MailAccountTest::TearDown();
    }

    // A stored account with its default identity (name and address) and its own outgoing server.
    TMailAccount &storedAccountWith(const QString &name, const QString &email, const QString &host, int protocol = 1)
    {
        TMailAccount *account = accounts->AddNew();
        account->SetName(name);
        account->SetInProtocol(qint8(protocol));
        account->SetInServer(QStringLiteral("in.") + host);
        account->SetInLogin(email);
        account->SetInPass(QStringLiteral("secret"));
        TMailIdentity *identity = account->DefIdentity();
        identity->SetidAccount(account->idAccount());
        identity->SetUserName(name);
        identity->SetEmail(email);
        TMailSMTPServer *server = account->OutServer();
        server->SetServer(host);
        server->SetPort(587);
        server->SetSSL(1);
        server->SetLogin(email);
        server->SetPass(QStringLiteral("secret"));
        account->CreateDefaultFolders();
        account->Store(false);
        account->StoreFolders(false);
        account->Identities().Store(false);
        account->SMTPServers().Store(false);
        return *account;
    }
    int count(const QString &view) { return fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from ") + view); }

    QStringList asked;
    QList<QMessageBox::StandardButton> answers;
};

} // namespace mailsetuptest
