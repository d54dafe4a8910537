// The automatic mail check and scheduled sending on a real database, with the managers' clock
// set far ahead of the real one (so their timers never fire on their own) and their run starts
// recorded: start-up checks, the order and timing of periodic checks, the late check after a
// resume, and the send-later timer's choice of due time.

#include "mail/engine/mail_check.h"

#include "app/core/timer_thread.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "db/db_events.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <memory>

namespace {

// 1 January 2035, 12:00 local time.
const TDateTime T0 = 48580.5;
constexpr TDateTime Minute = TMailCheckManager::OneMinute;

struct TRunStart
{
    QString Account;
    int Kind;
    bool operator==(const TRunStart &) const = default;
};

std::ostream &operator<<(std::ostream &out, const TRunStart &s)
{
    return out << s.Account.toStdString() << "/" << s.Kind;
}

class MailCheckTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        accounts = std::make_unique<TMailAccountList>(fresh.get());
        // Name, takes part, minutes, at start-up.
        addAccount(QStringLiteral("Every10"), true, 10, true);
        addAccount(QStringLiteral("Never"), true, 0, true);
        addAccount(QStringLiteral("Outside"), false, 5, true);
        addAccount(QStringLiteral("Every10Quiet"), true, 10, false);
    }
    void TearDown() override
    {
        manager.reset();
        accounts.reset();
        FreshDatabaseTest::TearDown();
    }

    void addAccount(const QString &Name, bool Receiving, int Minutes, bool Startup)
    {
        TMailAccount *account = accounts->AddNew();
        account->SetName(Name);
        account->SetInProtocol(0);
        account->SetInServer(QStringLiteral("localhost"));
        account->SetInReceivingAll(Receiving);
        account->SetCheckEvery(Minutes);
        account->SetCheckStartup(Startup);
        account->CreateDefaultFolders();
        account->Store(false);
        account->StoreFolders(false);
    }

    void makeManager()
    {
        manager = std::make_unique<TMailCheckManager>(*fresh);
        manager->Now = [this] { return now; };
        manager->StartRun = [this](TMailAccount &Account, int Kind) { starts.push_back({Account.Name(), Kind}); };
    }

    // The two accounts checked every 10 minutes, in list order.
    QStringList periodicOrder() const
    {
        QStringList order;
        for (int i = 0; i < manager->Accounts().Count(); ++i) {
            const QString name = manager->Accounts().Get(i)->Name();
            if (name.startsWith(QLatin1String("Every10")))
                order.append(name);
        }
        return order;
    }

    std::unique_ptr<TMailAccountList> accounts;
    std::unique_ptr<TMailCheckManager> manager;
    std::vector<TRunStart> starts;
    TDateTime now = T0;
};

TEST_F(MailCheckTest, StartUpChecksAndTheFirstPeriodicCheck)
{
    makeManager();
    manager->CheckAtStartup();
    // Only accounts that take part and ask for it; CheckEvery 0 still checks at start-up.
    EXPECT_EQ(starts, (std::vector<TRunStart>{{QStringLiteral("Every10"), 0}, {QStringLiteral("Never"), 0}}));
    starts.clear();

    manager->Schedule();
    EXPECT_TRUE(starts.empty()) << "nothing is due yet";
    EXPECT_TRUE(manager->Timer().Enabled());
    EXPECT_NEAR(manager->Timer().DueTime(), T0 + 10 * Minute, 1e-9);
    ASSERT_TRUE(manager->Current());
    EXPECT_EQ(manager->Current()->Name(), periodicOrder().value(0)) << "on a tie the first in list order";
}

TEST_F(MailCheckTest, AccountsDueInTheSameMinuteFollowInListOrder)
{
    makeManager();
    manager->CheckAtStartup();
    manager->Schedule();
    starts.clear();
    const QStringList order = periodicOrder();
    ASSERT_EQ(order.size(), 2);

    now = T0 + 10 * Minute;
    manager->TimerFired();
    // Receive then send for the first, and at once the same for the second (its time has passed).
    EXPECT_EQ(starts, (std::vector<TRunStart>{{order[0], 0}, {order[0], 1}, {order[1], 0}, {order[1], 1}}));
    EXPECT_TRUE(manager->Timer().Enabled());
    EXPECT_NEAR(manager->Timer().DueTime(), T0 + 20 * Minute, 1e-9);
    EXPECT_EQ(manager->Current()->Name(), order[0]);
}

TEST_F(MailCheckTest, ACheckFoundLateRunsTwoMinutesAfterTheResume)
{
    makeManager();
    manager->CheckAtStartup();
    manager->Schedule();
    starts.clear();
    const QString first = periodicOrder().value(0);

    // The computer slept through the due time; it wakes an hour later.
    now = T0 + 70 * Minute;
    manager->TimerFired();
    EXPECT_TRUE(starts.empty()) << "not at once";
    EXPECT_TRUE(manager->Timer().Enabled());
    EXPECT_NEAR(manager->Timer().DueTime(), now + 2 * Minute, 1e-9);

    // Within 5 minutes of the new due time the check runs.
    now = T0 + 72 * Minute + 0.5 * Minute;
    manager->TimerFired();
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[0], (TRunStart{first, 0}));
    EXPECT_EQ(starts[1], (TRunStart{first, 1}));
}

TEST_F(MailCheckTest, WithoutStartUpChecksEveryAccountIsOverdue)
{
    makeManager();
    manager->Schedule();
    // Never checked: due long ago, so the first check comes 2 minutes from now.
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(manager->Timer().Enabled());
    EXPECT_NEAR(manager->Timer().DueTime(), T0 + 2 * Minute, 1e-9);

    now = T0 + 2 * Minute;
    manager->TimerFired();
    const QStringList order = periodicOrder();
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[0].Account, order[0]);
    // The other account is overdue as well: its turn comes 2 minutes later again.
    EXPECT_EQ(starts.size(), 2u);
    EXPECT_NEAR(manager->Timer().DueTime(), now + 2 * Minute, 1e-9);
    for (const TRunStart &s : starts)
        EXPECT_TRUE(s.Account != QLatin1String("Never") && s.Account != QLatin1String("Outside"));
}

TEST_F(MailCheckTest, NoPeriodicAccountLeavesTheTimerDisarmedAndRemovalReschedules)
{
    makeManager();
    manager->CheckAtStartup();
    manager->Schedule();
    const QStringList order = periodicOrder();
    TMailAccountList &list = manager->Accounts();
    const auto idOf = [&](const QString &Name) {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Name() == Name)
                return list.Get(i)->idAccount();
        return 0;
    };
    manager->RemoveAccount(idOf(order[0]));
    ASSERT_TRUE(manager->Current());
    EXPECT_EQ(manager->Current()->Name(), order[1]);
    EXPECT_TRUE(manager->Timer().Enabled());
    manager->RemoveAccount(idOf(order[1]));
    EXPECT_EQ(manager->Current(), nullptr);
    EXPECT_FALSE(manager->Timer().Enabled());
    // A reload brings the accounts back.
    manager->Reload();
    EXPECT_TRUE(manager->Timer().Enabled());
}

TEST_F(MailCheckTest, SendLaterStartsDueAccountsAndWaitsForTheNextSendTime)
{
    // Messages in two accounts' Outboxes: one due, one 30 minutes ahead of the clock.
    const auto outboxMessage = [&](int AccountIndex, const QString &Date) {
        TMailAccount &account = *accounts->Get(AccountIndex);
        TMessageList messages(fresh.get());
        TMessage *message = messages.AddNew();
        message->SetSourceText((QStringLiteral("From: a@example.org\r\nTo: b@example.org\r\nSubject: s\r\nDate: ") +
                                Date + QStringLiteral("\r\n\r\nhello\r\n"))
                                   .toLatin1());
        message->SetidAccount(account.idAccount());
        message->SetidFolder(account.GetSpecialFolders(mftOutbox));
        message->Store(false, true, false);
        TMessageList back(fresh.get());
        back.LoadFromFolder(account.GetSpecialFolders(mftOutbox), false);
        return back.Get(back.Count() - 1)->Created();
    };
    const TDateTime due = outboxMessage(0, QStringLiteral("Mon, 1 Jan 2035 09:00:00 +0000"));
    const TDateTime later = outboxMessage(1, QStringLiteral("Mon, 1 Jan 2035 12:00:00 +0000"));
    ASSERT_LT(due, later);

    TSendLaterManager sendLater(*fresh);
    QStringList sends;
    sendLater.StartSend = [&](TMailAccount &Account) { sends.append(Account.Name()); };
    sendLater.Now = [&] { return later - 30 * Minute; };
    sendLater.Check();
    EXPECT_EQ(sends, QStringList{accounts->Get(0)->Name()});
    EXPECT_TRUE(sendLater.Timer().Enabled());
    EXPECT_NEAR(sendLater.Timer().DueTime(), later, 1.0 / 86400);

    // Its time has come: both accounts' messages are due; the timer waits for the next composer.
    sends.clear();
    sendLater.Now = [&] { return later + Minute; };
    sendLater.Check();
    EXPECT_EQ(sends, (QStringList{accounts->Get(0)->Name(), accounts->Get(1)->Name()}));
    EXPECT_FALSE(sendLater.Timer().Enabled());
}

TEST_F(MailCheckTest, StartAndStopFollowTheDatabaseEvents)
{
    // No start-up checks here: a real run would go to the network.
    for (int i = 0; i < accounts->Count(); ++i) {
        accounts->Get(i)->SetCheckStartup(false);
        accounts->Get(i)->SetCheckEvery(0);
        accounts->Get(i)->Store(false);
    }
    const int mailModule = ModuleOfItemType(itMessage);
    const bool wasEnabled = ModuleEnabled[mailModule];
    ModuleEnabled[mailModule] = false;
    StartAutoMailCheck(*fresh, true);
    EXPECT_EQ(MailCheckManager(), nullptr) << "mail disabled: nothing starts";
    ModuleEnabled[mailModule] = true;
    MailServices::OfflineMode = true;
    StartAutoMailCheck(*fresh, true);
    EXPECT_EQ(MailCheckManager(), nullptr) << "offline: nothing starts";
    MailServices::OfflineMode = false;

    StartAutoMailCheck(*fresh, true);
    ASSERT_NE(MailCheckManager(), nullptr);
    EXPECT_NE(SendLaterManager(), nullptr);
    EXPECT_FALSE(MailCheckManager()->Timer().Enabled());
    RegisterAutoMailCheck();
    TDBEvents::DoEvent(dbeStopThreads);
    EXPECT_EQ(MailCheckManager(), nullptr);
    EXPECT_EQ(SendLaterManager(), nullptr);
    RestartSendLater();
    EXPECT_EQ(SendLaterManager(), nullptr) << "a restart of scheduled sending makes no manager";

    // After the account dialogs: a check manager without start-up checks; none with mail disabled.
    RestartAutoMailCheck(*fresh);
    EXPECT_NE(MailCheckManager(), nullptr);
    ModuleEnabled[mailModule] = false;
    RestartAutoMailCheck(*fresh);
    EXPECT_EQ(MailCheckManager(), nullptr);
    ModuleEnabled[mailModule] = wasEnabled;
}

} // namespace
