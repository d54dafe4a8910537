// The groups tree's rows planned from what a real database holds: which accounts show, groups
// nested under their parents or their account, private groups, the collected addresses with the
// names of their mail accounts, and the closing row always last.

#include "tests/modules/contacts/core/contacts_core_fixture.h"

#include "items/modules/contact_field_ids.h"
#include "modules/contacts/core/groups_tree_rules.h"

#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"

#include <gtest/gtest.h>

namespace {

using namespace Contacts;
using TRow = TGroupsTreeRow;

// Stores accounts, groups and contacts through the base fixture, then plans the tree from freshly
// loaded lists. The planned rows carry pointers to accounts and groups, which describe() follows
// after plan() has returned, so the three lists are members and not locals of plan(). A second
// plan() replaces them, so read the rows of one plan before asking for the next.
class GroupsTreeRulesTest : public ContactsCoreTest
{
protected:
    // The plan as the window asks for it: accounts and groups loaded afresh.
    std::vector<TRow> plan(bool HidePrivate = false, bool MailModule = true)
    {
        accounts = std::make_unique<TAccountList>(db.get(), itContact);
        accounts->Load();
        // Going by how the lists are used here, the first flag asks for groups instead of contacts
        // and the second for the collected branch: true, false loads ordinary groups, true, true
        // the collected ones, and false, true holds collected contacts.
        loadedGroups = std::make_unique<TContactList>(db.get(), true, false, false);
        loadedGroups->LoadAll();
        collectedGroups = std::make_unique<TContactList>(db.get(), true, true, false);
        collectedGroups->LoadAll();
        TGroupsTreeInput in;
        for (int i = 0; i < accounts->Count(); ++i)
            in.Accounts.push_back(accounts->Get(i));
        in.AccountShown = [this](qint32 ID) { return AccountShownInContacts(*db, ID); };
        for (int i = 0; i < loadedGroups->Count(); ++i)
            in.Groups.push_back(static_cast<TContactGroup *>(loadedGroups->Get(i)));
        in.HidePrivate = HidePrivate;
        // Both conditions must hold: a switched-off mail module hides the branch even when
        // collected addresses are stored.
        in.CollectedShown = MailModule && CollectedAddressesExist(*db);
        for (int i = 0; i < collectedGroups->Count(); ++i)
            in.CollectedGroups.push_back(static_cast<TContactGroup *>(collectedGroups->Get(i)));
        in.MailAccountNames = MailAccountNames(*db);
        return PlanGroupsTree(in);
    }
    // Each row as "kind:name@parent", the parent by its row number.
    static QStringList describe(const std::vector<TRow> &Rows)
    {
        // A parent is an index into the same vector, and -1 marks a top-level row. "Team@1" is
        // thus a group whose parent is the second row, so the numbers in expected lists shift when
        // a row is added above.
        QStringList out;
        for (const TRow &row : Rows) {
            QString name;
            switch (row.Kind) {
            case TRow::Account:
                name = QStringLiteral("account ") + QString::number(row.AccountItem->idAccount());
                break;
            case TRow::Group:
                name = row.GroupItem->GetFieldByID(ContactField::GroupName);
                break;
            case TRow::Collected:
                name = QStringLiteral("collected");
                break;
            case TRow::CollectedGroup:
                // The name comes from the row, not from the stored group, because the plan
                // replaces it with the name of the mail account.
                name = QStringLiteral("collected ") + row.Name;
                break;
            case TRow::Closing:
                name = QStringLiteral("closing");
                break;
            }
            out << name + u'@' + QString::number(row.Parent);
        }
        return out;
    }
    qint32 addMailAccount(const QString &Name)
    {
        TMailAccountList list(db.get());
        TMailAccount *account = list.AddNew();
        account->SetName(Name);
        account->Store(false);
        // Only the number is handed out, since the list that the account came from ends with this
        // method.
        return account->idAccount();
    }

    std::unique_ptr<TAccountList> accounts;
    std::unique_ptr<TContactList> loadedGroups;
    std::unique_ptr<TContactList> collectedGroups;
};

TEST_F(GroupsTreeRulesTest, AnEmptyDatabaseShowsTheDefaultAccountAndTheClosingRow)
{
    const std::vector<TRow> rows = plan();
    EXPECT_EQ(describe(rows), (QStringList{"account 1@-1", "closing@-1"}));
    EXPECT_EQ(rows.back().NodeKind(), gkClosing);
    EXPECT_TRUE(rows.front().Expanded) << "the first account opens as it was last left";
}

TEST_F(GroupsTreeRulesTest, AnAccountShowsOnlyWithContactsAndThenWithItsGroups)
{
    addAccount(7, QStringLiteral("Shared"));
    addGroup(QStringLiteral("Team"), 7);
    EXPECT_EQ(describe(plan()), (QStringList{"account 1@-1", "closing@-1"}))
        << "no contact and no syncing profile: neither the account nor its group";
    addContact({{ContactField::FirstName, QStringLiteral("Anna")}}, 7);
    const QStringList shown = describe(plan());
    // The four rows are accounts 1 and 7, Team and the closing row.
    EXPECT_EQ(shown.size(), 4);
    EXPECT_TRUE(shown.contains(QStringLiteral("account 7@1")) ||
                shown.contains(QStringLiteral("account 7@-1")));
    // Team's parent number depends on where account 7 lands: 1 when it follows account 1, 0 when
    // it comes first.
    EXPECT_TRUE(shown.contains(QStringLiteral("Team@1")) || shown.contains(QStringLiteral("Team@0")));
}

TEST_F(GroupsTreeRulesTest, GroupsNestUnderTheirParentsAndOrphansUnderTheirAccount)
{
    TContactGroup *family = addGroup(QStringLiteral("Family"));
    family->SetExpanded(true);
    // The plan reads groups from the database again, so a change to a group must be stored before
    // plan() can see it.
    family->Store(false);
    addGroup(QStringLiteral("Cousins"), 1, family->idItem());
    TContactGroup *lost = addGroup(QStringLiteral("Lost"));
    // Its parent group is gone.
    lost->SetidParent(123456789);
    lost->Store(false);
    const std::vector<TRow> rows = plan();
    const QStringList shown = describe(rows);
    EXPECT_EQ(shown.first(), QStringLiteral("account 1@-1"));
    const qsizetype familyRow = shown.indexOf(QStringLiteral("Family@0"));
    // Stops the test here when Family is missing: indexOf would give -1, which as a size_t index
    // below would read far outside the rows.
    ASSERT_GE(familyRow, 0) << shown.join(u' ').toStdString();
    // The parent is looked up because Family and Lost share an account and their order is not
    // fixed by this test.
    EXPECT_TRUE(shown.contains(QStringLiteral("Cousins@") + QString::number(familyRow)));
    EXPECT_TRUE(shown.contains(QStringLiteral("Lost@0"))) << "an orphan shows under its account";
    EXPECT_TRUE(rows[size_t(familyRow)].Expanded) << "a parent opens as the user left it";
}

TEST_F(GroupsTreeRulesTest, PrivateGroupsAreLeftOutInBothBranchesWhileHidden)
{
    TContactGroup *secret = addGroup(QStringLiteral("Secret"));
    secret->SetStatus(isPrivate);
    secret->Store(false);
    addGroup(QStringLiteral("Open"));
    const qint32 mail = addMailAccount(QStringLiteral("Work mail"));
    TContactList collected(db.get(), false, true, false);
    // The collected branch needs at least one collected contact to show. Without this one, the
    // check that "Work mail" is absent would pass even if private groups were not filtered.
    addContact({{ContactField::EMail, QStringLiteral("x@example.com")}}, 1, &collected);
    TContactList collectedList(db.get(), true, true, false);
    // In the collected list the third argument is the number of a mail account, where an ordinary
    // group passes its parent group. The plan shows that account's name, so the text "ignored"
    // does not turn up in the rows.
    TContactGroup *hiddenCollected = addGroup(QStringLiteral("ignored"), 1, mail, &collectedList);
    hiddenCollected->SetStatus(isPrivate);
    hiddenCollected->Store(false);

    QStringList shown = describe(plan(true));
    EXPECT_FALSE(shown.join(u' ').contains(QStringLiteral("Secret")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Open@0")));
    EXPECT_FALSE(shown.join(u' ').contains(QStringLiteral("Work mail"))) << shown.join(u' ').toStdString();
    // The same data planned with private groups showing. It proves that both groups were missing
    // above because of the flag and not because of how they were stored.
    shown = describe(plan(false));
    EXPECT_TRUE(shown.contains(QStringLiteral("Secret@0")));
    EXPECT_TRUE(shown.join(u' ').contains(QStringLiteral("collected Work mail")));
}

TEST_F(GroupsTreeRulesTest, CollectedAddressesShowWithTheNamesOfLiveMailAccounts)
{
    EXPECT_FALSE(CollectedAddressesExist(*db));
    TContactList collected(db.get(), false, true, false);
    addContact({{ContactField::EMail, QStringLiteral("x@example.com")}}, 1, &collected);
    EXPECT_TRUE(CollectedAddressesExist(*db));
    const qint32 home = addMailAccount(QStringLiteral("Home mail"));
    TContactList collectedList(db.get(), true, true, false);
    addGroup(QStringLiteral("stored name"), 1, home, &collectedList);
    // No mail account has this number, so the group gets no row: the plan below has four rows, not
    // five.
    addGroup(QStringLiteral("gone"), 1, 987654, &collectedList);

    const std::vector<TRow> rows = plan();
    const QStringList shown = describe(rows);
    EXPECT_EQ(shown, (QStringList{"account 1@-1", "collected@-1", "collected Home mail@1", "closing@-1"}));
    EXPECT_EQ(rows[1].NodeKind(), gkCollected);
    // The branch's top row and the group under it differ in Kind but share one NodeKind.
    EXPECT_EQ(rows[2].NodeKind(), gkCollected);
    EXPECT_EQ(describe(plan(false, false)), (QStringList{"account 1@-1", "closing@-1"}))
        << "no collected addresses while the mail module is off";
    // Writes the status directly in the database, past the loaded lists. The next call still sees
    // it because it asks the database.
    db->ExecWriteSQL(1, QStringLiteral("update ContactEditView set Status=1 where CollAdr=1"), false);
    EXPECT_FALSE(CollectedAddressesExist(*db)) << "trashed collected addresses do not count";
}

} // namespace
