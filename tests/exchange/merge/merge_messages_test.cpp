// Messages merged between two real files: pairing by content in partner folders, copies with their
// stored source, repeats that write nothing, and a folder without a partner.

#include "tests/exchange/merge/merge_fixture.h"

#include "exchange/merge/merge_mail_folders.h"
#include "exchange/merge/merge_messages.h"

#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include "app/core/exception.h"
#include "db/db_connection.h"

#include <QStringList>

namespace {

QByteArray crlfText(const QByteArray &Text)
{
    QByteArray out = Text;
    out.replace("\n", "\r\n");
    return out;
}

class MergeMessages : public MergeTest
{
protected:
    // An account with its default folders; the id of its Inbox.
    qint32 addInbox(TDB &DB, const QString &Name)
    {
        TMailAccountList list(&DB);
        TMailAccount *account = list.AddNew();
        account->SetName(Name);
        account->CreateDefaultFolders();
        TWriteTransaction tr(DB, 1);
        account->Store(true);
        account->StoreFolders(true);
        tr.Commit();
        return account->GetSpecialFolders(mftInbox);
    }

    qint32 accountOfFolder(TDB &DB, qint32 idFolder)
    {
        TMailAccountList list(&DB);
        list.LoadAll();
        list.LoadFolders();
        TMailFolder *folder = FindMailFolderInAccounts(list, idFolder);
        return folder ? folder->Account()->idAccount() : 0;
    }

    qint64 addMessage(TDB &DB, qint32 idFolder, const QByteArray &Subject, const QByteArray &MessageID)
    {
        TMessageList list(&DB);
        TMessage *m = list.AddNew();
        m->SetidFolder(idFolder);
        m->SetidAccount(accountOfFolder(DB, idFolder));
        QByteArray text = "From: ann@example.org\nTo: bob@example.org\nSubject: " + Subject + "\n";
        if (!MessageID.isEmpty())
            text += "Message-ID: " + MessageID + "\n";
        text += "Date: Mon, 7 Dec 2026 10:00:00 +0000\n\nbody of " + Subject + "\n";
        m->SetSourceText(crlfText(text));
        m->SetCreated(46000.5);
        list.Store(false);
        return m->idItem();
    }

    // "folder id|subject|body line" of every message, sorted; with stamps when asked.
    QStringList messages(TDB &DB, bool Stamps = false)
    {
        TMessageList list(&DB);
        list.LoadAll();
        QStringList out;
        for (int i = 0; i < list.Count(); ++i) {
            TMessage *m = list.Get(i);
            QString line = QStringLiteral("%1|%2|%3")
                               .arg(m->idFolder())
                               .arg(m->Subject(), QString::fromLatin1(m->Source().Text()).contains("body of ")
                                                      ? QStringLiteral("body")
                                                      : QStringLiteral("no body"));
            if (Stamps)
                line += QStringLiteral("|%1|%2").arg(m->LastChanged(), 0, 'g', 17).arg(m->Created(), 0, 'g', 17);
            out.append(line);
        }
        out.sort();
        return out;
    }

    void merge(quint8 Mode, bool DeleteMissing = false)
    {
        std::unique_ptr<TMergeRecords> accounts = LoadMergeRecords(mkMailAccounts, *first, *second, stQRVLSync);
        std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkMessages, *first, *second, stQRVLSync);
        DbMergeMessages(*first, *second, *accounts, *records, nullptr, Mode, DeleteMissing, stQRVLSync);
    }
};

TEST_F(MergeMessages, MessageIsCopiedOnceWithItsSourceAndARepeatWritesNothing)
{
    const qint32 inboxA = addInbox(*first, QStringLiteral("home"));
    addInbox(*second, QStringLiteral("home"));
    addMessage(*first, inboxA, "hello", "<1@example.org>");

    merge(MergeBothWays);

    std::unique_ptr<TMergeRecords> folders = LoadMergeRecords(mkMailFolders, *first, *second, stQRVLSync);
    qint64 inboxB = 0;
    ASSERT_TRUE(folders->FindID(inboxA, inboxB));
    EXPECT_EQ(messages(*second), QStringList({QStringLiteral("%1|hello|body").arg(inboxB)}));
    EXPECT_EQ(messages(*first), QStringList({QStringLiteral("%1|hello|body").arg(inboxA)}));
    EXPECT_EQ(recordCount(*first, mkMessages) + recordCount(*second, mkMessages), 1);

    const QStringList firstBefore = messages(*first, true), secondBefore = messages(*second, true);
    merge(MergeBothWays);
    EXPECT_EQ(messages(*first, true), firstBefore);
    EXPECT_EQ(messages(*second, true), secondBefore);
    EXPECT_EQ(recordCount(*first, mkMessages) + recordCount(*second, mkMessages), 1);
}

TEST_F(MergeMessages, SameMessageInPartnerFoldersPairsWithoutRecord)
{
    const qint32 inboxA = addInbox(*first, QStringLiteral("home"));
    const qint32 inboxB = addInbox(*second, QStringLiteral("home"));
    addMessage(*first, inboxA, "same", "<2@example.org>");
    addMessage(*second, inboxB, "same", "<2@example.org>");
    // Same Message-ID but another subject: a different message.
    addMessage(*second, inboxB, "other", "<2@example.org>");

    merge(MergeBothWays);

    EXPECT_EQ(messages(*first), QStringList({QStringLiteral("%1|other|body").arg(inboxA),
                                             QStringLiteral("%1|same|body").arg(inboxA)}));
    EXPECT_EQ(messages(*second).size(), 2);
}

TEST_F(MergeMessages, MessageInAFolderWithoutPartnerIsAnError)
{
    const qint32 inboxA = addInbox(*first, QStringLiteral("home"));
    addMessage(*first, inboxA, "lost", "<3@example.org>");
    addInbox(*second, QStringLiteral("home"));
    // Folder records that know nothing of the message's folder.
    std::unique_ptr<TMergeRecords> folders = LoadMergeRecords(mkMailFolders, *first, *second, stQRVLSync);
    ASSERT_EQ(folders->Count(), 0);

    TMessageList source(first.get());
    source.LoadAll();
    ASSERT_EQ(source.Count(), 1);
    TMessageList target(second.get());
    TMessage *copy = target.AddNew();
    const TMessageMergeRecords records{folders.get(), nullptr, nullptr, nullptr};
    try {
        CopyMessageAcross(*source.Get(0), *copy, records, true);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Message sync error."));
    }
    EXPECT_TRUE(messages(*second).isEmpty()) << "nothing written";
}

} // namespace
