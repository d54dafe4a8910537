/*
 * Takes the mail hand-over services as a set of callable members and runs them against a fresh
 * database. Each test first asks while nothing is stored, then stores a record through the item or
 * mail lists and asks again, so the second answer can only come from what was just written.
 */
#include "program/mail_accounts_setup.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/contacts.h"
#include "mail/model/mail_account_list.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

class MailAccountsSetupTest : public FreshDatabaseTest
{
};

TEST_F(MailAccountsSetupTest, TheHandOverAsksTheDatabaseForItsDefaultAccount)
{
    const TMailHandoffServices services = MailAccountHandoffServices();
    ASSERT_TRUE(services.ReadDefaultMailAccountId);
    // Without a database the answer is 0, the same as for a database that holds no account.
    EXPECT_EQ(services.ReadDefaultMailAccountId(nullptr), 0);
    EXPECT_EQ(services.ReadDefaultMailAccountId(fresh.get()), 0) << "no account yet";
    TMailAccountList accounts(fresh.get());
    TMailAccount *account = accounts.AddNew();
    account->Store(false);
    EXPECT_EQ(services.ReadDefaultMailAccountId(fresh.get()), account->idAccount());
}

// An item mailed through the desktop's client takes its stored attachments along, data included.
TEST_F(MailAccountsSetupTest, MailedItemsTakeTheirAttachmentsWithTheirData)
{
    const TMailHandoffServices services = MailAccountHandoffServices();
    ASSERT_TRUE(services.LoadItemAttachments);
    TContactList contacts(fresh.get(), false, false, false);
    TContact *contact = contacts.AddNew();
    // The contact is stored before its id is used, because both the lookup and the attachment list
    // below are keyed by that id.
    contact->Store(false);
    EXPECT_TRUE(services.LoadItemAttachments(fresh.get(), contact->idItem()).isEmpty());
    TAttachmentList attachments(fresh.get(), contact->idItem());
    TAttachment *card = attachments.AddNew();
    card->SetFileName(QStringLiteral("card.txt"));
    card->SetData("the data");
    StoreAttachments(attachments, false);

    const TMailAttachmentFiles files = services.LoadItemAttachments(fresh.get(), contact->idItem());
    // This must stop the test on a mismatch, since files[0] is read next.
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].FileName, QStringLiteral("card.txt"));
    EXPECT_EQ(files[0].Data, QByteArray("the data"));
}
