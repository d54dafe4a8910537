#pragma once

// A send run of an account that holds until the test lets it go, so that the account counts as
// sending meanwhile. The run is started on construction and let go, with every mail thread
// stopped, on destruction.

#include "mail/engine/mail_engine.h"
#include "mail/engine/mail_thread.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_services.h"

#include <QSemaphore>

namespace mailviewtest {

// A stored account loaded on its own, given the identity "me@example.org", so that a send run
// has work for messages written from that address.
class TSendingAccount
{
public:
    TSendingAccount(TDB *DB, qint32 idAccount) : m_list(DB)
    {
        m_list.Load(idAccount, true);
        m_account = m_list.FindAccount(idAccount);
        TMailIdentity *identity = m_account->Identities().AddNew();
        identity->SetEmail(QStringLiteral("me@example.org"));
        identity->Store(false);
    }
    TMailAccount &Account() const { return *m_account; }

private:
    TMailAccountList m_list;
    TMailAccount *m_account = nullptr;
};

class THeldSendRun
{
public:
    explicit THeldSendRun(TMailAccount &Account) : m_previous(SendRunFactory)
    {
        SendRunFactory = [this](const TDB &DB, qint32 AccountId) -> std::unique_ptr<TMailThread> {
            return std::make_unique<TRun>(DB, AccountId, m_gate);
        };
        // Only the start itself is online; the list's folder switches stay offline.
        const bool offline = MailServices::OfflineMode;
        MailServices::OfflineMode = false;
        StartMailThread(Account, mtkSend, false);
        MailServices::OfflineMode = offline;
    }
    ~THeldSendRun()
    {
        m_gate.release(100);
        StopAllMailThreads();
        SendRunFactory = m_previous;
    }
    // Lets the run end.
    void Release() { m_gate.release(); }

private:
    class TRun : public TMailThread
    {
    public:
        TRun(const TDB &DB, qint32 AccountId, QSemaphore &Gate)
            : TMailThread(DB, AccountId, mtkSend), m_gate(Gate)
        {
        }

    protected:
        void Execute(TDB &, TMailAccount &) override { m_gate.acquire(); }

    private:
        QSemaphore &m_gate;
    };

    QSemaphore m_gate;
    decltype(SendRunFactory) m_previous;
};

} // namespace mailviewtest
