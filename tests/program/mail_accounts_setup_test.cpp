#include "program/mail_accounts_setup.h"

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
    EXPECT_EQ(services.ReadDefaultMailAccountId(nullptr), 0);
    EXPECT_EQ(services.ReadDefaultMailAccountId(fresh.get()), 0) << "no account yet";
    TMailAccountList accounts(fresh.get());
    TMailAccount *account = accounts.AddNew();
    account->Store(false);
    EXPECT_EQ(services.ReadDefaultMailAccountId(fresh.get()), account->idAccount());
}
