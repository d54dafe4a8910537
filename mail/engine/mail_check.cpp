/*
 * Starts mail runs by the clock, with one timer for the receiving accounts and one for messages
 * whose send time lies ahead. TMailCheckManager arms its timer for the account due first;
 * TimerFired starts that account's receive and send runs, notes the time and lets Schedule pick
 * the next. TSendLaterManager reads the outboxes instead and waits for the next send time. Both
 * are held in file-wide pointers that the free functions at the end fill and clear, so the
 * accessors can return null.
 */
#include "mail/engine/mail_check.h"

#include "app/core/datetime_zone.h"
#include "app/core/timer_thread.h"
#include "app/start/environment.h"
#include "db/db_connection.h"
#include "db/db_events.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/mail_thread.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_services.h"

namespace {

constexpr TDateTime LateLimit = 5 * TMailCheckManager::OneMinute;
constexpr TDateTime ResumeDelay = 2 * TMailCheckManager::OneMinute;
constexpr TDateTime SendLaterFirstCheck = 10.0 / 86400;

std::unique_ptr<TMailCheckManager> checkManager;
std::unique_ptr<TSendLaterManager> sendLaterManager;

void startRun(TMailAccount &Account, int Kind)
{
    if (Kind == mtkReceive)
        CheckAccountMail(Account, false);
    else
        StartMailThread(Account, mtkSend, false);
}

bool mailEnabled()
{
    return IsItemTypeEnabled(itMessage);
}

} // namespace

TMailCheckManager::TMailCheckManager(const TDB &MainDB)
    : Now(&NowDateTime), StartRun(&startRun), FDB(CloneDBConnection(MainDB)),
      FTimer(std::make_unique<TTimerThread>()), FAccounts(std::make_unique<TMailAccountList>(FDB.get()))
{
    FTimer->OnTimer = [this] { TimerFired(); };
    FAccounts->LoadAll();
}

TMailCheckManager::~TMailCheckManager()
{
    // The timer goes first: its callback uses the accounts.
    FTimer.reset();
    FCurrent = nullptr;
    FAccounts.reset();
}

TMailCheck &TMailCheckManager::CheckOf(qint32 AccountId)
{
    for (TMailCheck &check : FChecks)
        if (check.idAccount == AccountId)
            return check;
    // LastCheck 0 puts the due time far in the past; TimerFired then treats the account as late
    // and lets it wait ResumeDelay.
    FChecks.push_back({AccountId, 0});
    return FChecks.back();
}

void TMailCheckManager::CheckAtStartup()
{
    for (int i = 0; i < FAccounts->Count(); ++i) {
        TMailAccount &account = *FAccounts->Get(i);
        if (!account.InReceivingAll())
            continue;
        if (account.CheckStartup())
            StartRun(account, mtkReceive);
        // Noted even when no run was started, so the first interval counts from now.
        CheckOf(account.idAccount()).LastCheck = Now();
    }
}

// Arms the timer for the earliest due time. If A was checked at 12:00 with a 10 minute interval
// and B at 11:58 with 15, they are due at 12:10 and 12:13, so A is taken; on a tie the first in
// the list wins.
void TMailCheckManager::Schedule()
{
    FTimer->SetEnabled(false);
    FCurrent = nullptr;
    TDateTime due = 0;
    for (int i = 0; i < FAccounts->Count(); ++i) {
        TMailAccount &account = *FAccounts->Get(i);
        if (!account.InReceivingAll() || account.CheckEvery() <= 0 || FRemoved.contains(account.idAccount()))
            continue;
        const TDateTime accountDue = CheckOf(account.idAccount()).LastCheck + account.CheckEvery() * OneMinute;
        if (!FCurrent || accountDue < due) {
            FCurrent = &account;
            due = accountDue;
        }
    }
    if (!FCurrent)
        return;
    FTimer->SetDueTime(due);
    // TimerFired calls Schedule again, so the two alternate until no account is overdue. This ends
    // because each pass either postpones the timer or moves an account's LastCheck to now.
    if (due <= Now())
        TimerFired();
    else
        FTimer->SetEnabled(true);
}

void TMailCheckManager::TimerFired()
{
    const TDateTime now = Now();
    // Due at 12:10 but fired at 14:00: the timer moves to 14:02 and FCurrent is kept for that run.
    if (now - FTimer->DueTime() > LateLimit) {
        // The computer slept, or an account was never checked: give the network time to return.
        FTimer->SetDueTime(now + ResumeDelay);
        FTimer->SetEnabled(true);
        return;
    }
    if (!FCurrent)
        return;
    if (FDB->Connected()) {
        StartRun(*FCurrent, mtkReceive);
        StartRun(*FCurrent, mtkSend);
    }
    // Stamped without a connection too; otherwise Schedule would find the same account overdue and
    // call straight back here.
    CheckOf(FCurrent->idAccount()).LastCheck = now;
    Schedule();
}

void TMailCheckManager::Reload()
{
    FTimer->SetEnabled(false);
    FCurrent = nullptr;
    FRemoved.clear();
    // FChecks is left alone, so accounts keep their last check times over a reload.
    FAccounts->LoadAll();
    Schedule();
}

void TMailCheckManager::RemoveAccount(qint32 AccountId)
{
    if (FAccounts->IndexOfAccount(AccountId) < 0 || FRemoved.contains(AccountId))
        return;
    FTimer->SetEnabled(false);
    FCurrent = nullptr;
    // The list cannot drop one account without deleting its row; it is passed over until the
    // next reload instead.
    FRemoved.insert(AccountId);
    Schedule();
}

// Keeps a pointer to the caller's connection, not a clone, so MainDB must outlive this object.
TSendLaterManager::TSendLaterManager(const TDB &MainDB)
    : Now(&NowDateTime), StartSend([](TMailAccount &Account) { StartMailThread(Account, mtkSend, false); }),
      FMainDB(&MainDB), FTimer(std::make_unique<TTimerThread>())
{
    FTimer->OnTimer = [this] { Check(); };
    FTimer->SetDueTime(Now() + SendLaterFirstCheck);
    FTimer->SetEnabled(true);
}

TSendLaterManager::~TSendLaterManager() = default;

void TSendLaterManager::Check()
{
    if (!FMainDB->Connected())
        return;
    FTimer->SetEnabled(false);
    std::unique_ptr<TDB> db = CloneDBConnection(*FMainDB);
    // Declared after db, which it uses, so it is destroyed first.
    std::unique_ptr<TMailAccountList> accounts;
    TSQL *sql = db->PrepareReadSQL(
        QStringLiteral("select A.idAccount,Created from MailAccountView A left join MessageView M on "
                       "OutboxFolder=idFolder where OutboxFolder in(select idFolder from MessageView) "
                       "order by Created"));
    sql->ExecQuery();
    const TDateTime now = Now();
    for (; !sql->Eof(); sql->Next()) {
        const TDateTime sendTime = qrvl::UTCToLocalTime(sql->Fields(1).AsDateTime());
        // Rows come in order of Created, so the first future one ends the loop and sets the time
        // of the next Check. With no future row the timer stays off until RestartSendLater.
        if (sendTime > now) {
            FTimer->SetDueTime(sendTime);
            FTimer->SetEnabled(true);
            break;
        }
        if (!accounts) {
            accounts = std::make_unique<TMailAccountList>(db.get());
            accounts->LoadAll();
        }
        if (TMailAccount *account = accounts->FindAccount(sql->Fields(0).AsInteger()))
            StartSend(*account);
    }
    sql->Close();
}

TMailCheckManager *MailCheckManager()
{
    return checkManager.get();
}

TSendLaterManager *SendLaterManager()
{
    return sendLaterManager.get();
}

void StartAutoMailCheck(const TDB &MainDB, bool RunStartup)
{
    if (!mailEnabled() || MailServices::OfflineMode)
        return;
    checkManager = std::make_unique<TMailCheckManager>(MainDB);
    // Has to precede Schedule, which works from the check times set here.
    if (RunStartup)
        checkManager->CheckAtStartup();
    checkManager->Schedule();
    sendLaterManager = std::make_unique<TSendLaterManager>(MainDB);
}

void StopAutoMailCheck()
{
    checkManager.reset();
    sendLaterManager.reset();
}

void RestartAutoMailCheck(const TDB &MainDB)
{
    if (!mailEnabled()) {
        StopAutoMailCheck();
        return;
    }
    if (!checkManager)
        checkManager = std::make_unique<TMailCheckManager>(MainDB);
    checkManager->Reload();
}

void RestartSendLater()
{
    if (sendLaterManager)
        sendLaterManager->Check();
}

void RegisterAutoMailCheck()
{
    // Static, so that the address passed as the key outlives this call.
    static const int key = 0;
    TDBEvents::RegisterEvent(dbeStopThreads, &key, [] { StopAutoMailCheck(); });
}
