// Folder retention on a real database: which messages leave which folder for where, measured
// against one UTC cut-off, and what the pass tells the engine and the mail window.

#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include "mail/engine/folder_retention.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message_list.h"

#include "app/core/datetime_zone.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// 10 April 2026, 12:00 UTC: 30 days earlier lies before the spring change of the clocks in Europe
// and North America, so a local-time comparison would be off by an hour.
const TDateTime Now = qrvl::QDateTimeToDateTime(QDateTime(QDate(2026, 4, 10), QTime(12, 0), Qt::UTC));
// A TDateTime counts in days, so a minute is 1/1440 of one: 30 + 30 * Minute is thirty days and
// half an hour, just past a limit of 30 days.
constexpr double Minute = 1.0 / 1440;

// SetUp gives one account a known limit and target per folder, and two hooks write down what a
// pass reports. A test creates the message list itself before it calls message(), because the
// pointer starts out null.
class FolderRetentionTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // Remembered here because TearDown removes the file after the base class has torn down,
        // without asking the connection for its name again.
        m_path = fresh->DatabaseName();
        accounts = std::make_unique<TMailAccountList>(fresh.get());
        account = accounts->AddNew();
        account->SetName(QStringLiteral("Retention"));
        account->SetUseGlobalFolders(false);
        account->CreateDefaultFolders();
        TMailFolder *archive = account->Folders().AddNew();
        archive->SetName(QStringLiteral("Archive"));
        // The slot holds the folder's id, which is read before StoreFolders runs, so this relies
        // on AddNew having given the folder its id already.
        account->SetSpecialFolders(mftArchive, qint32(archive->idItem()));
        folder(mftInbox)->SetDeleteDays(30);
        folder(mftInbox)->SetAutoArchive(false);
        folder(mftSentItems)->SetDeleteDays(30);
        folder(mftSentItems)->SetAutoArchive(true);
        // Longer than the others: a message moved there by this pass is not old enough to go too.
        folder(mftDeletedItems)->SetDeleteDays(60);
        folder(mftDeletedItems)->SetAutoArchive(false);
        folder(mftDrafts)->SetDeleteDays(0);
        folder(mftDrafts)->SetAutoArchive(false);
        account->Store(false);
        account->StoreFolders(false);
        // The hooks outlive this object and capture it, which is why TearDown empties them before
        // anything else.
        FolderRetentionHooks().QueueSyncFolder = [this](qint32 id) { synced.push_back(id); };
        FolderRetentionHooks().MailFolderChanged = [this](qint64 a, qint64 b) { notices.push_back({a, b}); };
    }
    void TearDown() override
    {
        FolderRetentionHooks() = {};
        messages.reset();
        accounts.reset();
        FreshDatabaseTest::TearDown();
        QFile::remove(m_path);
    }
    TMailFolder *folder(int Type)
    {
        // The type picks a slot of the account and the slot's id picks the folder, so ids need not
        // be known in advance. The cast is needed because FindItem returns a more general type.
        return static_cast<TMailFolder *>(account->Folders().FindItem(account->GetSpecialFolders(Type)));
    }
    qint32 folderId(int Type) { return account->GetSpecialFolders(Type); }
    // A stored message in the folder, received (or, with Received false, only created) Age days
    // before Now.
    qint64 message(int Type, double Age, bool Received = true)
    {
        TMessage *m = messages->AddNew();
        m->SetSourceText("Subject: m\r\n\r\nbody\r\n");
        m->SetidAccount(account->idAccount());
        m->SetidFolder(folderId(Type));
        const TDateTime local = qrvl::UTCToLocalTime(Now - Age);
        // A received message gets a creation time 100 days back on purpose. If the pass went by
        // creation time, the 29-day message would leave the Inbox and its case would fail. Times
        // are stored as local time, hence the conversion from the UTC Now.
        m->SetCreated(Received ? qrvl::UTCToLocalTime(Now - 100) : local);
        m->SetReceived(Received ? local : 0);
        messages->Store(false);
        return m->idItem();
    }
    // The folder the message is in now; 0 when it was deleted.
    qint32 folderOf(qint64 idMessage)
    {
        // Without a matching row max() yields null, which coalesce turns into 0, the value the
        // case table uses for a deleted message.
        return fresh->ReadFieldAsInteger(QStringLiteral("select coalesce(max(idFolder),0) from MessageView "
                                                        "where idMessage=:P0"),
                                         idMessage);
    }

    EnglishTexts english;
    std::unique_ptr<TMailAccountList> accounts;
    TMailAccount *account = nullptr;
    std::unique_ptr<TMessageList> messages = nullptr;
    std::vector<qint32> synced;
    std::vector<std::pair<qint64, qint64>> notices;

private:
    QString m_path;
};

TEST_F(FolderRetentionTest, MovesAndDeletesExactlyTheMessagesOlderThanTheirFolderDays)
{
    messages = std::make_unique<TMessageList>(fresh.get());
    const qint32 inbox = folderId(mftInbox), sent = folderId(mftSentItems),
                 deleted = folderId(mftDeletedItems), drafts = folderId(mftDrafts),
                 archive = folderId(mftArchive);
    const struct
    {
        const char *name;
        int type;
        double age;
        bool received;
        qint32 expected; // 0: deleted
    } cases[] = {
        {"31 days moves", mftInbox, 31, true, deleted},
        {"29 days stays", mftInbox, 29, true, inbox},
        {"30 days and 30 minutes moves", mftInbox, 30 + 30 * Minute, true, deleted},
        {"30 days less 30 minutes stays", mftInbox, 30 - 30 * Minute, true, inbox},
        {"a draft by its creation time moves", mftInbox, 31, false, deleted},
        {"a young draft stays", mftInbox, 29, false, inbox},
        {"AutoArchive goes to Archive", mftSentItems, 31, true, archive},
        {"deleted items are deleted", mftDeletedItems, 61, true, 0},
        {"young deleted items stay", mftDeletedItems, 59, true, deleted},
        {"0 days: never touched", mftDrafts, 400, true, drafts},
        {"the Archive keeps its mail", mftArchive, 400, true, archive},
    };
    std::vector<qint64> ids;
    for (const auto &c : cases)
        ids.push_back(message(c.type, c.age, c.received));

    ApplyFolderRetention(*fresh, Now);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(folderOf(ids[i]), cases[i].expected) << cases[i].name;
    std::sort(synced.begin(), synced.end());
    // Deleted Items stands here twice: once as the target of the Inbox's moves and once for its
    // own deletion. Inbox and Deleted Items, Sent Items and Archive, then Deleted Items make five
    // entries.
    std::vector<qint32> expectedSync{inbox, deleted, sent, archive, deleted};
    std::sort(expectedSync.begin(), expectedSync.end());
    EXPECT_EQ(synced, expectedSync);
    std::sort(notices.begin(), notices.end());
    // A move is reported as source and target, a deletion as 0 and the folder. The Inbox loses
    // three messages yet gives one notice, so notices count folder changes, not messages.
    std::vector<std::pair<qint64, qint64>> expectedNotices{{inbox, deleted}, {sent, archive}, {0, deleted}};
    std::sort(expectedNotices.begin(), expectedNotices.end());
    EXPECT_EQ(notices, expectedNotices);

    synced.clear();
    notices.clear();
    // The same cut-off again: the messages just moved to Deleted Items are about 31 days old,
    // below that folder's 60, so nothing is left to do.
    ApplyFolderRetention(*fresh, Now);
    EXPECT_TRUE(synced.empty()) << "no change, no queued sync";
    EXPECT_TRUE(notices.empty()) << "no change, no notice";
}

TEST_F(FolderRetentionTest, DeletedItemsWithAutoArchiveMoveToArchive)
{
    // With this switch the 61-day message that the first test sees deleted has to end up in
    // Archive instead.
    folder(mftDeletedItems)->SetAutoArchive(true);
    account->StoreFolders(false);
    messages = std::make_unique<TMessageList>(fresh.get());
    const qint64 old = message(mftDeletedItems, 61);
    ApplyFolderRetention(*fresh, Now);
    EXPECT_EQ(folderOf(old), folderId(mftArchive));
    EXPECT_EQ(notices,
              (std::vector<std::pair<qint64, qint64>>{{folderId(mftDeletedItems), folderId(mftArchive)}}));
}

TEST_F(FolderRetentionTest, WithoutATargetFolderTheFolderIsLeftAlone)
{
    // A slot of 0 means that the account has no Archive, so the 31-day sent message is due but has
    // nowhere to go.
    account->SetSpecialFolders(mftArchive, 0);
    account->Store(false);
    messages = std::make_unique<TMessageList>(fresh.get());
    const qint64 old = message(mftSentItems, 31);
    ApplyFolderRetention(*fresh, Now);
    EXPECT_EQ(folderOf(old), folderId(mftSentItems));
    EXPECT_TRUE(notices.empty());
}

} // namespace
