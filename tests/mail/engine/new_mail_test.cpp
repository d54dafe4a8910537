// The new-mail list on a real database: which arrivals become entries, which notices go out, the
// sound once per empty list, the folder a notice opens, acknowledging and removing, and a store on a
// worker thread while the user-interface thread reads the list.

#include "mail/engine/new_mail.h"

#include "app/start/settings.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// The list behind NewMail(), the mail settings, the MailServices hooks and the event receivers are
// global, so SetUp() puts them into a known state and TearDown() has to undo that. Storing a
// message through the fixture's message list feeds the new-mail list, and the counters record
// which notices came back.
class NewMailTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // The list outlives a single test, and entries left over would change both the counts and
        // the sound, which depends on the list being empty.
        NewMail().ClearAll();
        m_playSound = Settings::Mail.PlaySound;
        m_soundFile = Settings::Mail.SoundFile;
        Settings::Mail.PlaySound = true;
        Settings::Mail.SoundFile = sounds.filePath(QStringLiteral("new.wav"));
        // Opening for writing creates the file, so the configured sound path names a file that
        // exists.
        QFile sound(Settings::Mail.SoundFile);
        ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
        MailServices::SystemNotificationsOn = false;
        MailServices::UpdateNewMail = [this] {
            ++updates;
            // The redraw reads the list, as the main window does.
            shownUnacknowledged = NewMail().UnacknowledgedCount();
        };
        // Counts instead of playing, so the tests need no audio device.
        MailServices::PlaySomeSound = [this](const QString &) { ++sounds_played; };
        TMailEvents &events = TMailEvents::Instance();
        // The events' B value is kept because the tests compare it with the folder's id.
        events.SetReceiver(TMailEventKind::meFolderChanged, &receiver,
                           [this](const TMailEvent &e) { folderChanged.append(e.B); });
        events.SetReceiver(TMailEventKind::meUnreadChanged, &receiver,
                           [this](const TMailEvent &) { ++unread; });
        events.SetReceiver(TMailEventKind::meTodayNewMail, &receiver,
                           [this](const TMailEvent &e) { today.append(e.B); });

        accounts = std::make_unique<TMailAccountList>(fresh.get());
        account = accounts->AddNew();
        account->SetName(QStringLiteral("A"));
        // The default folders have to exist before GetSpecialFolders() is asked for the parents of
        // "Old" and "Family" below.
        account->CreateDefaultFolders();
        account->Store(false);
        account->StoreFolders(false);
        account->CreateSpamFolder();
        quiet = folder(QStringLiteral("Quiet"), 0);
        // Unread counts are switched off before the folder is stored; an arrival here must raise
        // neither an entry nor an unread notice.
        quiet->SetShowUnread(false);
        quiet->Store(false);
        shown = folder(QStringLiteral("Shown"), 0);
        shown->SetInToday(true);
        shown->Store(false);
        belowTrash = folder(QStringLiteral("Old"), account->GetSpecialFolders(mftDeletedItems));
        belowInbox = folder(QStringLiteral("Family"), account->GetSpecialFolders(mftInbox));
        messages = std::make_unique<TMessageList>(fresh.get());
        // This link makes Store() feed the new-mail list. A test that wants to announce messages
        // itself sets it to null first.
        messages->OnNewMessage = [](TMessage *m) { NewMail().AddMessage(*m); };
    }
    void TearDown() override
    {
        // The receivers' lambdas capture the fixture, so they are taken off before it goes away.
        for (const TMailEventKind kind : {TMailEventKind::meFolderChanged, TMailEventKind::meUnreadChanged,
                                          TMailEventKind::meTodayNewMail})
            TMailEvents::Instance().ClearReceiver(kind, &receiver);
        MailServices::ResetMailServices();
        Settings::Mail.PlaySound = m_playSound;
        Settings::Mail.SoundFile = m_soundFile;
        NewMail().ClearAll();
        // Messages and accounts were built on the fresh database, so they are released before the
        // base class takes it down.
        messages.reset();
        accounts.reset();
        FreshDatabaseTest::TearDown();
    }

    // The result is used without a null check, so the helper relies on FindFolder() to create a
    // folder that is not there yet. Storing it makes the changes permanent before a message refers
    // to its id.
    TMailFolder *folder(const QString &name, qint64 parent)
    {
        TMailFolder *f = account->FindFolder(name, parent, true, QString(), false, nullptr);
        f->Store(false);
        return f;
    }
    qint32 special(int type) { return account->GetSpecialFolders(type); }
    // A stored new message, which feeds the list.
    qint64 arrive(qint32 idFolder, bool unread = true, bool doNotNotify = false)
    {
        TMessage *m = messages->AddNew();
        m->SetSourceText("From: a@example.org\r\nSubject: s\r\n\r\nbody\r\n");
        m->SetidAccount(account->idAccount());
        m->SetidFolder(idFolder);
        m->SetStatus(msNew);
        m->SetUnread(unread);
        m->SetDoNotNotify(doNotNotify);
        // Store() comes last because it is what calls OnNewMessage, and folder, unread state and
        // the do-not-notify mark decide there what becomes of the message.
        m->Store(false, true, false);
        return m->idItem();
    }
    // Delivers what was queued for this thread; the notice counters are read only after it has
    // run.
    void settle() { QCoreApplication::processEvents(); }

    EnglishTexts english;
    QTemporaryDir sounds;
    QObject receiver;
    std::unique_ptr<TMailAccountList> accounts;
    std::unique_ptr<TMessageList> messages;
    TMailAccount *account = nullptr;
    TMailFolder *quiet = nullptr, *shown = nullptr, *belowTrash = nullptr, *belowInbox = nullptr;
    // The unacknowledged count starts at -1, so a redraw that never ran cannot be mistaken for one
    // that found nothing.
    int updates = 0, sounds_played = 0, unread = 0, shownUnacknowledged = -1;
    QList<qint64> folderChanged, today;

private:
    bool m_playSound = true;
    QString m_soundFile;
};

// The three outcomes are independent: spam raises the unread notice without an entry, and a first
// receive in the Inbox raises both notices but still no entry.
TEST_F(NewMailTest, WhichArrivalsBecomeEntries)
{
    struct Case
    {
        const char *name;
        // A function rather than a value, so the folder's id is looked up when its case runs.
        std::function<qint32()> folder;
        bool unread, doNotNotify;
        bool entry, unreadNotice, todayNotice;
    };
    const Case cases[] = {
        {"read", [&] { return special(mftInbox); }, false, false, false, false, false},
        {"folder without unread counts", [&] { return qint32(quiet->idItem()); }, true, false, false, false,
         false},
        {"spam", [&] { return special(mftSpam); }, true, false, false, true, false},
        {"below the deleted items", [&] { return qint32(belowTrash->idItem()); }, true, false, false, true,
         false},
        // The Inbox is shown on Today; its notice goes out on a first receive too.
        {"first receive", [&] { return special(mftInbox); }, true, true, false, true, true},
        {"inbox", [&] { return special(mftInbox); }, true, false, true, true, true},
        {"below the Inbox", [&] { return qint32(belowInbox->idItem()); }, true, false, true, true, false},
        {"shown on Today", [&] { return qint32(shown->idItem()); }, true, false, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves at most the one entry of this case in the list, which the count below relies on.
        NewMail().ClearAll();
        // Fresh lists, not cleared ones: Qt compares an emptied list with an empty one by a
        // memcmp given a null pointer.
        folderChanged = {};
        today = {};
        unread = 0;
        const qint32 idFolder = c.folder();
        const qint64 id = arrive(idFolder, c.unread, c.doNotNotify);
        settle();
        EXPECT_EQ(folderChanged, QList<qint64>{idFolder}) << "every arrival changes its folder";
        EXPECT_EQ(NewMail().HasMessage(id), c.entry);
        EXPECT_EQ(NewMail().Count(), c.entry ? 1 : 0);
        // Only whether a notice came is asked, not how many.
        EXPECT_EQ(unread > 0, c.unreadNotice);
        EXPECT_EQ(today, c.todayNotice ? QList<qint64>{idFolder} : QList<qint64>{});
    }
}

// A committed batch is read back a few dozen rows to a statement: every message of it becomes an
// entry in the order it was stored, whatever chunk it falls in, a quiet one none, and an id
// without a row is passed over.
TEST_F(NewMailTest, CommittedBatchIsAnnouncedInItsOrder)
{
    // Storing must not feed the list here, otherwise the entries would be there before the batch
    // is announced.
    messages->OnNewMessage = nullptr;
    std::vector<TPendingNotice> pending;
    std::vector<qint64> expected;
    for (int i = 0; i < 120; ++i) {
        // Picks 5, 22, 39, 56, 73, 90 and 107, so 7 of the 120 messages are quiet and 113 entries
        // are expected. They are spread out so that quiet ones fall into different chunks.
        const bool doNotNotify = i % 17 == 5;
        const qint64 id = arrive(special(mftInbox), true, doNotNotify);
        pending.emplace_back(id, doNotNotify);
        if (!doNotNotify)
            expected.push_back(id);
        // An id that was handed out but never stored, so the read finds no row for it in the
        // middle of the batch.
        if (i == 60)
            pending.emplace_back(NewItemID(itMessage), false); // taken back meanwhile
    }
    // Stored in a different order than their ids, as messages of several lists are.
    std::reverse(pending.begin(), pending.end());
    std::reverse(expected.begin(), expected.end());
    // Proves that storing alone added nothing, so the entries compared below come from the
    // announcement.
    ASSERT_EQ(NewMail().Count(), 0);
    AnnounceCommittedMessages(*fresh, pending);
    EXPECT_TRUE(pending.empty());
    std::vector<qint64> entries;
    for (int i = 0; i < NewMail().Count(); ++i)
        entries.push_back(NewMail().GetItem(i).idMessage);
    // Comparing the whole sequence catches a lost, doubled or reordered entry at once.
    EXPECT_EQ(entries, expected);
}

// The sound belongs to the step from an empty list to the first entry, while the redraw belongs to
// each entry. Two Inbox arrivals therefore give one sound and two redraws, and the spam before
// them gives neither.
TEST_F(NewMailTest, SoundOncePerEmptyListAndARedrawPerEntry)
{
    arrive(special(mftSpam));
    settle();
    EXPECT_EQ(sounds_played, 0) << "spam plays nothing";
    arrive(special(mftInbox));
    arrive(special(mftInbox));
    settle();
    EXPECT_EQ(sounds_played, 1);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(shownUnacknowledged, 2);
    // Removing the folder's entries empties the list, which makes the next arrival a first one
    // again.
    NewMail().RemoveFolder(special(mftInbox));
    EXPECT_EQ(NewMail().Count(), 0);
    arrive(special(mftInbox));
    settle();
    EXPECT_EQ(sounds_played, 2) << "again after the list was emptied";
    MailServices::SystemNotificationsOn = true;
    // With the list emptied a sound would be due, so the unchanged count can only come from the
    // system notifications being on.
    NewMail().ClearAll();
    arrive(special(mftInbox));
    settle();
    EXPECT_EQ(sounds_played, 2) << "the desktop's notices sound themselves";
}

TEST_F(NewMailTest, FolderOfANoticeAcknowledgeAndRemove)
{
    // Zero stands for no folder while the list is empty.
    EXPECT_EQ(NewMail().FirstNewMailFolder(), 0);
    const qint64 family = arrive(qint32(belowInbox->idItem()));
    EXPECT_EQ(NewMail().FirstNewMailFolder(), qint32(belowInbox->idItem()));
    const qint64 inbox = arrive(special(mftInbox));
    const qint64 sent = arrive(special(mftSentItems));
    EXPECT_EQ(NewMail().FirstNewMailFolder(), special(mftInbox)) << "the Inbox before a newer Sent entry";
    EXPECT_EQ(NewMail().UnacknowledgedCount(), 3);

    // Clears the redraws of the arrivals. No events are processed before the check, so the one
    // redraw expected must come from the acknowledging call itself.
    updates = 0;
    // Ids are passed as comma-separated text. Naming the Sent message alone also acknowledges the
    // two others of its account, and the entries stay in the list.
    NewMail().AcknowledgeMessages(QString::number(sent));
    EXPECT_EQ(NewMail().UnacknowledgedCount(), 0) << "the whole account";
    EXPECT_EQ(NewMail().Count(), 3);
    EXPECT_EQ(updates, 1);

    // The trailing "x" is not a number and must be passed over without keeping the two valid ids
    // from being removed.
    NewMail().RemoveMessages(QString::number(inbox) + u',' + QString::number(family) + QStringLiteral(",x"));
    EXPECT_EQ(NewMail().Count(), 1);
    EXPECT_FALSE(NewMail().HasMessage(inbox));
    EXPECT_TRUE(NewMail().HasFolder(special(mftSentItems)));
    NewMail().RemoveAccountFolder(special(mftSentItems), account->idAccount());
    EXPECT_EQ(NewMail().Count(), 0);

    // An empty list still tells the main window to count again.
    settle();
    // The pending notices were delivered just before, so the single one counted below belongs to
    // the removal from the empty list.
    unread = 0;
    NewMail().RemoveMessages(QStringLiteral("1"));
    settle();
    EXPECT_EQ(unread, 1);
}

TEST_F(NewMailTest, AWorkerStoresWhileTheUserInterfaceReads)
{
    const QString db = fresh->DatabaseName();
    // Both ids are read before the worker starts, so it never touches the account and folder
    // objects of this thread.
    const qint32 inbox = special(mftInbox), idAccount = account->idAccount();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The worker stores through a database connection of its own instead of sharing the one
        // this thread uses.
        std::unique_ptr<TDB> own = CloneDBConnection(*fresh);
        TMessageList list(own.get());
        list.OnNewMessage = [](TMessage *m) { NewMail().AddMessage(*m); };
        for (int i = 0; i < 20; ++i) {
            TMessage *m = list.AddNew();
            m->SetSourceText("From: a@example.org\r\nSubject: s\r\n\r\nbody\r\n");
            m->SetidAccount(idAccount);
            m->SetidFolder(inbox);
            m->SetStatus(msNew);
            m->SetUnread(true);
            m->Store(false, true, false);
        }
        // Set after the last Store(), so the waiting side knows that no further message will be
        // added.
        done = true;
    });
    // The redraws run here, each taking the list's lock, while the worker adds.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return done.load() && NewMail().Count() == 20 && updates == 20; }));
    // The thread has to be joined before its object is destroyed, or the program would terminate;
    // the lambda also uses locals of this test.
    worker.join();
    EXPECT_EQ(shownUnacknowledged, 20);
    // Only the first of the 20 messages meets an empty list.
    EXPECT_EQ(sounds_played, 1);
}

} // namespace
