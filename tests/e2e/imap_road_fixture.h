#pragma once

// The road's account on the private dovecot over IMAP, and a check as the program asks for it.

#include "tests/e2e/mail_road_fixture.h"

class TImapRoadTest : public TMailRoadTest
{
protected:
    QString dovecotScript() const override { return QStringLiteral("dovecot_imap_peer.py"); }
    void setIncoming(TMailAccount &Account) override { UseDovecotIMAP(Account, *dovecot); }

    // A check as the program asks for it, waited for to its end, with the account read again.
    void check()
    {
        CheckAccountMail(*account, false);
        settle();
        reloadAccount();
    }
};
