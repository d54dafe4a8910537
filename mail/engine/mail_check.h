#pragma once

// The automatic mail check and scheduled sending: two due-time timers drive mail without the
// user. The check manager starts a receive and then a send run for each account every CheckEvery
// minutes; the send-later manager starts an account's send run when an Outbox message's send time
// (its Created time) comes. Both timers survive sleep: a check found more than 5 minutes late runs
// 2 minutes after the resume instead of at once.
//
// Threads: everything here runs on the user-interface thread, the timer callbacks included, so
// the managers need no locks.

#include "app/core/datetime.h"

#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class TDB;
class TMailAccount;
class TMailAccountList;
class TTimerThread;

struct TMailCheck
{
    qint32 idAccount = 0;
    // Local time; 0: never checked.
    TDateTime LastCheck = 0;
};

class TMailCheckManager
{
public:
    static constexpr TDateTime OneMinute = 1.0 / 1440;

    // Clones MainDB, makes the timer disarmed and loads every account.
    explicit TMailCheckManager(const TDB &MainDB);
    ~TMailCheckManager();
    TMailCheckManager(const TMailCheckManager &) = delete;
    TMailCheckManager &operator=(const TMailCheckManager &) = delete;

    // Checks the accounts that ask for it when the database opens; every checking account's last
    // check becomes now, so its periodic checks begin CheckEvery minutes later.
    void CheckAtStartup();
    // Arms the timer for the account due first (the earlier in list order on a tie); runs its
    // check at once when it is due already; leaves the timer disarmed when no account is checked
    // periodically.
    void Schedule();
    void TimerFired();
    // Loads every account again and schedules.
    void Reload();
    // Forgets a removed account and schedules again.
    void RemoveAccount(qint32 AccountId);
    // The account's record, appended with LastCheck 0 when missing.
    TMailCheck &CheckOf(qint32 AccountId);

    TMailAccount *Current() const { return FCurrent; }
    TTimerThread &Timer() const { return *FTimer; }
    TMailAccountList &Accounts() const { return *FAccounts; }

    // The clock (local time); the system's unless a test sets it.
    std::function<TDateTime()> Now;
    // Starts an account's run: kind 0 receive, 1 send. By default the engine's CheckAccountMail
    // and StartMailThread; tests watch the calls here.
    std::function<void(TMailAccount &Account, int Kind)> StartRun;

private:
    std::unique_ptr<TDB> FDB;
    std::unique_ptr<TTimerThread> FTimer;
    std::unique_ptr<TMailAccountList> FAccounts;
    TMailAccount *FCurrent = nullptr;
    std::vector<TMailCheck> FChecks;
    QSet<qint32> FRemoved;
};

class TSendLaterManager
{
public:
    // Arms the timer 10 seconds ahead.
    explicit TSendLaterManager(const TDB &MainDB);
    ~TSendLaterManager();
    TSendLaterManager(const TSendLaterManager &) = delete;
    TSendLaterManager &operator=(const TSendLaterManager &) = delete;

    // Starts a send run for the account of every Outbox message that is due, and arms the timer
    // for the first one that is not; disarmed when every message is due.
    void Check();

    TTimerThread &Timer() const { return *FTimer; }

    std::function<TDateTime()> Now;
    // Starts the account's send run; by default the engine's StartMailThread kind 1.
    std::function<void(TMailAccount &Account)> StartSend;

private:
    const TDB *FMainDB;
    std::unique_ptr<TTimerThread> FTimer;
};

// Null while the automatic check is stopped.
TMailCheckManager *MailCheckManager();
TSendLaterManager *SendLaterManager();

// When the background threads of an opened database start: nothing when mail is disabled or the
// program is offline; else the check manager (with the start-up checks when RunStartup), its
// schedule, and the send-later manager.
void StartAutoMailCheck(const TDB &MainDB, bool RunStartup);
// Frees the check manager and then the send-later manager.
void StopAutoMailCheck();
// After the accounts changed: makes the check manager when mail is enabled and none exists (no
// start-up checks), stops both when mail is disabled, then reloads.
void RestartAutoMailCheck(const TDB &MainDB);
// After the composer put a message in the Outbox; nothing while the managers are stopped.
void RestartSendLater();
// Registers StopAutoMailCheck for the database's stop-threads event.
void RegisterAutoMailCheck();
