#pragma once

// The road's account on the private dovecot over IMAP, and a check as the program asks for it.

#include "tests/e2e/mail_road_fixture.h"

class TImapRoadTest : public TMailRoadTest
{
protected:
    QString dovecotScript() const override { return QStringLiteral("dovecot_imap_peer.py"); }
    void setIncoming(TMailAccount &Account) override
    {
        Account.SetInProtocol(1);
        Account.SetInPort(dovecot->Port(QStringLiteral("imap")));
        Account.SetInLogin(dovecot->Text(QStringLiteral("user")));
        Account.SetInPass(dovecot->Text(QStringLiteral("password")));
        // IDLE would bring news at moments of its own; every check here is asked for.
        Account.SetUseIdle(false);
    }

    // A check as the program asks for it, waited for to its end, with the account read again.
    void check()
    {
        CheckAccountMail(*account, false);
        settle();
        reloadAccount();
    }
};
