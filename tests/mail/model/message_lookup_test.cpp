// Finding a stored message by its Message-ID in a real database made from the schema.

#include "mail/model/mail_utils.h"

#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

namespace {

// Checks LookupMessageByMessageID on five messages in two accounts, each account with an inbox and
// a folder for deleted messages. SetUp writes the rows, and the table in the test then asks for an
// id and an account and expects the idMessage, -1 when nothing matches, or 0 when the id is blank.
// The last test needs no rows and therefore does without the fixture.
class LookupMessageTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, since the inserts go through its database.
        FreshDatabaseTest::SetUp();
        // Messages 1001 and 1003 share the id 'a@x', so only the account can tell them apart.
        // Message 1004 belongs to account 101 but lies in folder 21, the DelFolder of account 102;
        // a lookup that looked only at the DelFolder of the message's own account would find it.
        fresh->ExecSQLStrings(
            1,
            QStringLiteral("insert into MailAccountView (idAccount, Name, DelFolder) values (101, 'A', 11);"
                           "insert into MailAccountView (idAccount, Name, DelFolder) values (102, 'B', 21);"
                           "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (10, 0, "
                           "101, 'Inbox');"
                           "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (11, 0, "
                           "101, 'Deleted');"
                           "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (20, 0, "
                           "102, 'Inbox');"
                           "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (21, 0, "
                           "102, 'Deleted');"
                           "insert into MessageView (idMessage, idFolder, idAccount, idMessageStr) values "
                           "(1001, 10, 101, 'a@x');"
                           "insert into MessageView (idMessage, idFolder, idAccount, idMessageStr) values "
                           "(1002, 11, 101, 'del@x');"
                           "insert into MessageView (idMessage, idFolder, idAccount, idMessageStr) values "
                           "(1003, 20, 102, 'a@x');"
                           "insert into MessageView (idMessage, idFolder, idAccount, idMessageStr) values "
                           "(1004, 21, 101, 'cross@x');"
                           "insert into MessageView (idMessage, idFolder, idAccount, idMessageStr) values "
                           "(1005, 10, 101, ' pad@x ');"),
            false, false);
    }
};

TEST_F(LookupMessageTest, FindsByAccountOutsideDeletedItems)
{
    const struct
    {
        const char *MessageID;
        qint32 Account;
        // The two failures differ: 0 means there was no id to look for, -1 that a real id has no
        // match.
        qint64 Expected;
    } cases[] = {
        {"a@x", 101, 1001},     {"a@x", 102, 1003},
        {"a@x", 103, -1},       {"A@x", 101, -1}, // ids compare exactly
        {"del@x", 101, -1},                       // in the account's own Deleted Items
        {"cross@x", 101, -1},                     // in another account's Deleted Items
        {" pad@x ", 101, 1005},                   // the id is looked up untrimmed
        {"pad@x", 101, -1},     {"a@x' or '1'='1", 101, -1},
        {"", 101, 0},           {"   ", 101, 0},
    };
    // The id with quotes in it must be compared as a plain value. Spliced into the SQL text it
    // would become a condition that is true for any row, and the result would not be -1.
    for (const auto &c : cases)
        EXPECT_EQ(LookupMessageByMessageID(*fresh, QString::fromUtf8(c.MessageID), c.Account), c.Expected)
            << c.MessageID << " " << c.Account;
}

TEST(LookupMessageBlankTest, BlankIdNeedsNoDatabase)
{
    TDB closed; // never opened: any query would fail
    EXPECT_EQ(LookupMessageByMessageID(closed, QStringLiteral(" \t"), 101), 0);
}

} // namespace
