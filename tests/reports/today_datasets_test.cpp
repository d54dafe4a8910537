// The Today report's lists of contact dates, mail accounts and their folders, read through the
// data module from a real database.

#include "items/modules/contact_dates.h"
#include "items/modules/contacts.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "tests/reports/item_print_fixture.h"

using TodayDataSets = ItemPrintTest;

// The datasets are stepped by hand: the data module is pointed at a source, the range is set where
// needed, then First, Next and Eof do the walk.
TEST_F(TodayDataSets, ContactDatesAccountsAndFoldersAnswerRowByRow)
{
    TContactList contacts(fresh.get(), false, false, false);
    TContact *ada = contacts.AddNew();
    ada->SetFieldByID(ContactField::FirstName, QStringLiteral("Ada"));
    ada->SetFieldByID(ContactField::LastName, QStringLiteral("Lovelace"));
    ada->SetFieldByID(ContactField::Birthday, QStringLiteral("12/10/1815"));
    contacts.Store(false);
    TContactDateList dates;
    // A fixed day is passed in, so the outcome does not hang on when the test runs.
    dates.LoadDates(*fresh, qrvl::EncodeDate(2026, 12, 1));
    ASSERT_GE(dates.Count(), 1);
    dm->FContactDates = &dates;
    // The loop ends where this count says, so it is taken after the list has been loaded.
    dm->ContactDates.RangeEndCount = dates.Count();
    int found = 0;
    for (dm->ContactDates.First(); !dm->ContactDates.Eof(); dm->ContactDates.Next()) {
        const TContactDate *record = dates.Get(dm->ContactDates.RecNo());
        EXPECT_EQ(dm->ContactDates.GetValue(QStringLiteral("Text")).toString(), record->Text);
        EXPECT_EQ(dm->ContactDates.GetValue(QStringLiteral("idContact")).toLongLong(), record->idContact);
        // Adds one for a row of Ada's; a total of exactly one rules out both a lost and a doubled
        // birthday.
        found += record->idContact == ada->idItem();
    }
    EXPECT_EQ(found, 1);

    TMailFolderView view(fresh.get());
    view.Accounts().GlobalFolders();
    view.Accounts().LoadAll();
    view.Accounts().LoadFolders();
    ASSERT_GE(view.Accounts().Count(), 1);
    TMailAccount *account = view.Accounts().Get(0);
    ASSERT_GT(account->Folders().Count(), 1);
    // A single folder gets unread mail, so a row answering for the wrong folder shows up: 7 is
    // expected at row 1, 0 elsewhere.
    account->Folders().Get(1)->SetUnreadCount(7);
    dm->FAccountsView = &view;
    dm->Accounts.RangeEndCount = view.Accounts().Count();
    dm->Accounts.First();
    EXPECT_EQ(dm->Accounts.GetValue(QStringLiteral("idAccount")).toInt(), account->idAccount());
    EXPECT_EQ(dm->Accounts.GetValue(QStringLiteral("Name")).toString(), account->Name());
    int rows = 0;
    // No range is set for the folders: they follow the account that Accounts stands on, so
    // Accounts.First() has to come before this loop.
    for (dm->Folders.First(); !dm->Folders.Eof(); dm->Folders.Next(), ++rows) {
        TMailFolder *folder = account->Folders().Get(rows);
        EXPECT_EQ(dm->Folders.GetValue(QStringLiteral("idFolder")).toLongLong(), folder->idItem());
        EXPECT_EQ(dm->Folders.GetValue(QStringLiteral("Name")).toString(), folder->Name());
        EXPECT_EQ(dm->Folders.GetValue(QStringLiteral("UnreadCount")).toInt(), rows == 1 ? 7 : 0);
        EXPECT_EQ(dm->Folders.GetValue(QStringLiteral("Level")).toInt(), folder->Level());
        EXPECT_EQ(dm->Folders.GetValue(QStringLiteral("InToday")).toBool(), folder->InToday());
    }
    EXPECT_EQ(rows, account->Folders().Count());
    // Past the last account nothing answers and no folder is listed.
    dm->Accounts.RangeEndCount = view.Accounts().Count() + 1;
    // RecNo counts from zero, so Count() is the first number without an account. With one account
    // the range is now 2, and one Next goes from 0 to 1.
    while (dm->Accounts.RecNo() < view.Accounts().Count())
        dm->Accounts.Next();
    EXPECT_FALSE(dm->Accounts.GetValue(QStringLiteral("Name")).isValid());
    dm->Folders.First();
    EXPECT_TRUE(dm->Folders.Eof());
}
