// The mail lookup functions against a real database: special folders and owners, templates, the
// last IMAP UID, received POP3 ids, contact dates, message dates, the organizer address, and the
// address-text test as a table.

#include "mail/model/mail_lookups.h"

#include "app/core/datetime.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "mail/mime/email_address.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "tests/mail/model/mail_account_fixture.h"
#include "tests/mail/model/message_fixture.h"

#include <gtest/gtest.h>

namespace {

using mailmodeltest::crlf;
using mailmodeltest::MailAccountTest;

// Adds one helper to the account fixture, which supplies the database "fresh" and the stored
// accounts. The tests write rows through the model classes and then ask the free lookup functions,
// so both sides have to agree on what is in the tables.
class MailLookupsTest : public MailAccountTest
{
protected:
    // Builds a small mail in a temporary list, stores it and returns the new id. The id is read
    // while the list still exists; callers keep the number, not the message.
    qint64 storeMessage(TMailAccount &account, qint64 folder, const QByteArray &from, const QByteArray &to,
                        TDateTime received)
    {
        TMessageList messages(fresh.get());
        TMessage *m = messages.AddNew();
        m->SetidFolder(qint32(folder));
        m->SetidAccount(account.idAccount());
        m->SetSourceText(crlf("From: " + from + "\nTo: " + to +
                              "\nSubject: s\nDate: Mon, 3 Feb 2025 10:00:00 +0000\n\nbody\n"));
        m->SetReceived(received);
        // Sent gets the same date as received, so a test knows the expected date whichever of the
        // two a lookup reads. The Date header in the source stays fixed and differs from both.
        m->SetSent(received);
        messages.Store(false);
        return m->idItem();
    }
};

TEST_P(MailLookupsTest, FoldersAccountsAndTemplates)
{
    TMailAccount &account = storedAccount(QStringLiteral("A"));
    // Has to come before the templates id is read below, as that id is then used as the target
    // folder of the draft.
    account.CreateTemplatesFolder();
    const qint32 inbox = account.GetSpecialFolders(mftInbox);
    const qint32 templates = account.GetSpecialFolders(mftTemplates);
    // Goes through every folder type and compares the id found in the database with the one the
    // account object holds; the type is printed when a pair differs.
    for (int t = 0; t < MailFolderTypeCount; ++t)
        EXPECT_EQ(SpecialFolderIdOfAccount(*fresh, account.idAccount(), t), account.GetSpecialFolders(t))
            << t;
    // No row has the id 4711. The "not found" answers differ: 0 for a special folder, but -1 for
    // the account of a folder and for the folder of a message. Callers have to test for the right
    // one.
    EXPECT_EQ(SpecialFolderIdOfAccount(*fresh, 4711, mftInbox), 0);
    EXPECT_EQ(AccountIdOfFolder(*fresh, inbox), account.idAccount());
    EXPECT_EQ(AccountIdOfFolder(*fresh, 4711), -1);

    const qint64 mail = storeMessage(account, inbox, "a@example.org", "b@example.org", 0);
    // Same addresses and text as the mail before it. The folder alone makes this one a template.
    const qint64 draft = storeMessage(account, templates, "a@example.org", "b@example.org", 0);
    EXPECT_EQ(FolderIdOfMessage(*fresh, mail), inbox);
    EXPECT_EQ(FolderIdOfMessage(*fresh, 4711), -1);
    EXPECT_FALSE(IsTemplateMessage(*fresh, mail));
    EXPECT_TRUE(IsTemplateMessage(*fresh, draft));
    EXPECT_FALSE(IsTemplateMessage(*fresh, 4711));
}

TEST_P(MailLookupsTest, LastUIDIsBoundAndReadBack)
{
    TMailAccount &account = storedAccount(QStringLiteral("A"));
    const qint32 inbox = account.GetSpecialFolders(mftInbox);
    // A folder that exists but has no UID yet reads 0, while a missing folder reads -1, so the two
    // cases can be told apart.
    EXPECT_EQ(ReadFolderLastUID(*fresh, inbox), 0);
    StoreFolderLastUID(*fresh, inbox, 123456);
    EXPECT_EQ(ReadFolderLastUID(*fresh, inbox), 123456);
    EXPECT_EQ(ReadFolderLastUID(*fresh, 4711), -1);

    // Inside the caller's open transaction: written with it, not committed on its own.
    fresh->StartTransaction(1);
    // The value 7 is visibly different from 123456 and also lower. After the rollback the old
    // number must be back, which fails if the store function commits by itself.
    StoreFolderLastUID(*fresh, inbox, 7);
    EXPECT_TRUE(fresh->InTransaction(1));
    fresh->RollbackTransaction(1);
    EXPECT_EQ(ReadFolderLastUID(*fresh, inbox), 123456);
}

TEST_P(MailLookupsTest, ReceivedUIDList)
{
    TMailAccount &a = storedAccount(QStringLiteral("A"));
    TMailAccount &b = storedAccount(QStringLiteral("B"));
    const TDateTime when = qrvl::EncodeDate(2025, 2, 3) + qrvl::EncodeTime(10, 30);
    StoreReceivedUID(*fresh, a.idAccount(), QStringLiteral("uid-1"), when);
    // An id of 300 characters is cut to 255 when stored, as the expectation further down shows.
    // Two long ids that differ only after that point would therefore read back the same.
    StoreReceivedUID(*fresh, a.idAccount(), QString(300, u'x'), when);
    StoreReceivedUID(*fresh, b.idAccount(), QStringLiteral("uid-b"), when);
    // Starts with an entry that is not in the database. Loading has to replace the content:
    // appending would give three entries instead of two.
    TRetrievedMessageList list{{QStringLiteral("stale"), 1}};
    LoadReceivedUIDList(*fresh, a.idAccount(), list);
    ASSERT_EQ(list.size(), 2u);
    // The row order is not part of the contract, so the ids are sorted first; "uid-1" comes before
    // the run of "x". The date check can use entry 0 because both rows of this account have the
    // same date.
    QStringList ids{list[0].ID, list[1].ID};
    ids.sort();
    EXPECT_EQ(ids[0], QStringLiteral("uid-1"));
    EXPECT_EQ(ids[1], QString(255, u'x'));
    EXPECT_DOUBLE_EQ(list[0].Date, when);
    ClearReceivedUIDList(list);
    EXPECT_TRUE(list.empty());

    const qint32 idA = a.idAccount(); // a goes with the account
    accounts->DeleteAccount(idA);
    // The id was copied beforehand because the account reference can't be used once the account is
    // deleted.
    LoadReceivedUIDList(*fresh, idA, list);
    EXPECT_TRUE(list.empty()) << "the account's received ids go with it";
}

TEST_P(MailLookupsTest, LastContactDateQueriesEachAddressOnce)
{
    TMailAccount &account = storedAccount(QStringLiteral("A"));
    const qint32 inbox = account.GetSpecialFolders(mftInbox);
    const qint32 sent = account.GetSpecialFolders(mftSentItems);
    const TDateTime early = qrvl::EncodeDate(2025, 1, 1) + qrvl::EncodeTime(8, 0);
    const TDateTime late = qrvl::EncodeDate(2025, 3, 1) + qrvl::EncodeTime(8, 0);
    // Three mails: from ann on 1 January, from ann2 on 1 March, and one written to ann on 1
    // January. The id of the first is not kept, as the later mail from ann2 must win.
    storeMessage(account, inbox, "Ann <ann@example.org>", "me@example.org", early);
    const qint64 fromAnn = storeMessage(account, inbox, "ann2@example.org", "me@example.org", late);
    const qint64 toAnn = storeMessage(account, sent, "me@example.org", "Ann <ANN@example.org>", early);

    TContactList contacts(fresh.get(), false, false, false);
    TContactFieldList &fields = contacts.Fields();
    // The first two fields hold one address in different case, the third another address. The
    // contact therefore has three filled fields but two addresses to look up.
    const int mail1 = fields.AddField(QStringLiteral("Mail 1"), ftText);
    const int mail2 = fields.AddField(QStringLiteral("Mail 2"), ftText);
    const int mail3 = fields.AddField(QStringLiteral("Mail 3"), ftText);
    TContact *contact = contacts.AddNew();
    contact->SetField(mail1, QStringLiteral("Ann@Example.org"));
    contact->SetField(mail2, QStringLiteral("ann@example.org"));
    contact->SetField(mail3, QStringLiteral("ann2@example.org"));

    // The result is in lower case, without repeats and sorted: "ann2@" comes before "ann@" because
    // "2" sorts before "@".
    EXPECT_EQ(ContactEmailAddresses(*contact),
              QStringList({QStringLiteral("ann2@example.org"), QStringLiteral("ann@example.org")}));
    const TContactMailDates dates = LastContactDate(*fresh, *contact);
    EXPECT_DOUBLE_EQ(dates.LastReceived, late);
    EXPECT_EQ(dates.LastReceivedID, fromAnn);
    EXPECT_EQ(dates.LastWrittenID, toAnn);
    EXPECT_DOUBLE_EQ(dates.LastWritten, early);

    TContact *stranger = contacts.AddNew();
    // Text without an address yields nothing to look up, and the dates and ids all stay 0.
    stranger->SetField(mail1, QStringLiteral("no address"));
    const TContactMailDates none = LastContactDate(*fresh, *stranger);
    EXPECT_EQ(none.LastReceived, 0);
    EXPECT_EQ(none.LastReceivedID, 0);
    EXPECT_EQ(none.LastWritten, 0);
    EXPECT_EQ(none.LastWrittenID, 0);
}

TEST_P(MailLookupsTest, OrganizerAndAccountAddresses)
{
    TTaskList events(fresh.get(), false);
    TTask *event = events.AddNew();
    EXPECT_FALSE(IsForeignOrganizer(*event)) << "no organizer";
    event->SetOrganizerEMail(QStringLiteral("Boss@Example.org"));
    EXPECT_EQ(DefaultOrganizerAddress(*fresh), nullptr);
    // With an organizer set but no address of one's own to compare with, the event counts as
    // foreign.
    EXPECT_TRUE(IsForeignOrganizer(*event)) << "no default account";

    TMailAccount &account = storedAccount(QStringLiteral("A"));
    TMailIdentity *identity = account.DefIdentity();
    identity->SetUserName(QStringLiteral("The Boss"));
    identity->SetEmail(QStringLiteral("boss@example.org"));
    identity->Store(false);
    account.SetName(QStringLiteral("A2"));
    account.Store(false);
    // The caller owns the returned item, and null means there is no default address, so it has to
    // be tested before use.
    const std::unique_ptr<TIdEMailAddressItem> own = DefaultOrganizerAddress(*fresh);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Address, QStringLiteral("boss@example.org"));
    EXPECT_EQ(own->Name, QStringLiteral("The Boss"));
    EXPECT_FALSE(IsForeignOrganizer(*event));
    event->SetOrganizerEMail(QStringLiteral("other@example.org"));
    EXPECT_TRUE(IsForeignOrganizer(*event));
    EXPECT_EQ(AllAccountAddresses(*fresh), QStringLiteral("boss@example.org"));
}

TEST(MailLookups, MessageDateFallsBack)
{
    // Runs without a database, since the date is worked out from the message's own fields.
    TMessageList list(nullptr);
    TMessage *m = list.AddNew();
    m->SetSent(100);
    // Created is set to 0 so that the choice falls through to sent. The steps then fill the fields
    // in rising priority: sent 100, created 200, received 300, and the best one that is filled
    // wins.
    m->SetCreated(0);
    EXPECT_EQ(MessageDate(*m), 100);
    m->SetCreated(200);
    EXPECT_EQ(MessageDate(*m), 200);
    m->SetReceived(300);
    EXPECT_EQ(MessageDate(*m), 300);
}

TEST(MailLookups, EmailAddressText)
{
    struct Case
    {
        const char *text;
        bool valid;
    };
    const Case cases[] = {
        {"ann@example.org", true},
        {"a@b.cd", true},
        {"a@b.c", true},
        {"a@b.", false},           // ends with the dot
        {"ann@examplecom", false}, // no dot after the at sign
        {"mailto:a@b.cd", false},
        {"a@b", false},    // shorter than 5
        {"a.b@cd", false}, // the dot comes before the at sign
        {"ann smith@example.org", true},
        {"ann@example org.x", false}, // the scan stops at the blank after "@"
        {"ann@ex.org more", true},
        {"a@x@b.cd", true}, // a later "@" replaces the first
        {"a@b.cd\tx", true},
        {"a\x01@b.cd", false}, // the scan stops before the "@"
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsEmailAddressText(QString::fromLatin1(c.text)), c.valid) << c.text;
    // Upper length limit: 195 + 6 = 201 characters are refused, and 194 + 5 = 199 are accepted.
    // Both have a valid shape, so the length alone decides.
    EXPECT_FALSE(IsEmailAddressText(QString(195, u'a') + QStringLiteral("@b.cde")));
    EXPECT_TRUE(IsEmailAddressText(QString(194, u'a') + QStringLiteral("@b.cd")));
}

// Each TEST_P above runs once per suite with that suite's parameter; the two TEST cases need no
// fixture and run once.
INSTANTIATE_TEST_SUITE_P(Plain, MailLookupsTest, ::testing::Values(""));
INSTANTIATE_TEST_SUITE_P(DataPassword, MailLookupsTest, ::testing::Values("data-pw"));

} // namespace
