/*
 * Drives the dialog that offers kinds of accounts: which kinds a filter lists, which of them can
 * be chosen, and where Continue leads. The first test reads the entry list alone; the others build
 * a dialog on a fresh database and work its list and button. Continue ends either in the modal
 * account wizard or in the RunSyncWizard hook. That hook is global state, so tests that need it
 * set it before they construct the dialog.
 */
#include "options/add_accounts_dialog.h"

#include "items/core/item_types.h"
#include "modules/mailsetup/account_wizard.h"
#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/ui/common/modal_helper.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class AddAccountsDialogTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // With no RunSyncWizard set, the mail account is the only kind that can be chosen; the
        // first dialog test relies on this empty state.
        AddAccountsHooks() = {};
    }
    void TearDown() override
    {
        // The hooks of some tests capture locals of the test body by reference, and those are gone
        // by now. A hook left in place would reach dead variables when a later test calls it.
        AddAccountsHooks() = {};
        FreshDatabaseTest::TearDown();
    }

    // The row of the entry with that index, null when the dialog does not list it.
    static QListWidgetItem *row(TAddAccountsDialog &dialog, int entry)
    {
        // Header rows sit in the same list, so a list row is not an entry index; the index is read
        // from the item's data instead.
        for (int i = 0; i < dialog.ItemsLV->count(); ++i)
            if (dialog.ItemsLV->item(i)->data(Qt::UserRole + 1) == entry)
                return dialog.ItemsLV->item(i);
        return nullptr;
    }

    EnglishTexts texts;
};

} // namespace

TEST(AddAccountEntries, EachFilterListsTheKindsThatSyncIt)
{
    struct Case
    {
        // -1 means no filter and lists all 15 entries. A filter drops what it cannot use:
        // itContact leaves out 4, 11 and 13 but keeps 12.
        int filter;
        std::vector<int> entries;
    } cases[] = {
        {-1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {itTask, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 14}},
        {itToDo, {0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 13, 14}},
        {itContact, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 12, 14}},
        {itNote, {}},
    };
    for (const Case &c : cases) {
        std::vector<int> listed;
        for (const TAddAccountEntry &entry : AddAccountEntriesFor(c.filter))
            listed.push_back(entry.Index);
        // Vectors compare element by element, so the order of the entries is checked as well as
        // their presence.
        EXPECT_EQ(listed, c.entries) << "filter " << c.filter;
    }
    // Both self-hosted cloud kinds set up the same kind of profile.
    EXPECT_EQ(AddAccountEntries()[7].Kind, stOwnCloud);
    EXPECT_EQ(AddAccountEntries()[8].Kind, stOwnCloud);
}

TEST_F(AddAccountsDialogTest, WithoutTheSyncWizardOnlyTheMailAccountCanBeChosen)
{
    TAddAccountsDialog dialog(fresh.get(), -1);
    dialog.show();
    EXPECT_EQ(dialog.SelectedEntry(), MailAccountEntry) << "the first entry that can be chosen";
    EXPECT_TRUE(dialog.ContinueBtn->isEnabled());
    for (const TAddAccountEntry &entry : AddAccountEntries()) {
        QListWidgetItem *item = row(dialog, entry.Index);
        ASSERT_TRUE(item) << entry.Index;
        EXPECT_EQ(bool(item->flags() & Qt::ItemIsEnabled), entry.Index == MailAccountEntry)
            << entry.Caption.toStdString();
        // Folded entries stay in the list and are merely hidden, which is why row() still finds
        // them.
        EXPECT_EQ(item->isHidden(), entry.Group == FoldedAddAccountGroup) << entry.Caption.toStdString();
    }
    qrvltest::saveScreenshot(&dialog, QStringLiteral("add_accounts_dialog"));

    // The folded group opens and closes under its header.
    QListWidgetItem *header = dialog.ItemsLV->item(dialog.ItemsLV->row(row(dialog, 11)) - 1);
    // Taking the row above entry 11 as the header holds only while 11 comes first in its group; a
    // header carries no entry index, and that proves the guess.
    ASSERT_FALSE(header->data(Qt::UserRole + 1).isValid());
    emit dialog.ItemsLV->itemClicked(header);
    // Entry 13 is checked rather than 11, to show that the click reaches further than the row next
    // to the header.
    EXPECT_FALSE(row(dialog, 13)->isHidden());
    emit dialog.ItemsLV->itemClicked(header);
    EXPECT_TRUE(row(dialog, 13)->isHidden());
}

TEST_F(AddAccountsDialogTest, TheMailAccountOpensTheAccountWizard)
{
    TAddAccountsDialog dialog(fresh.get(), -1);
    dialog.show();
    int shown = 0;
    // Registered before Continue, because the modal wizard would otherwise block the call with
    // nobody to close it.
    qrvltest::onNextModal<TAccountWizardDialog>([](TAccountWizardDialog *wizard) { wizard->reject(); },
                                                &shown);
    dialog.ContinueBtnClick();
    EXPECT_EQ(shown, 1);
    // The dialog counts as accepted even though the wizard was cancelled.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(AddAccountsDialogTest, OtherKindsGoToTheSyncWizardWithTheFilter)
{
    std::vector<std::pair<TSyncType, int>> wizards;
    AddAccountsHooks().RunSyncWizard = [&](TSyncType kind, int filter) {
        wizards.emplace_back(kind, filter);
    };
    TAddAccountsDialog dialog(fresh.get(), itContact);
    dialog.show();
    EXPECT_EQ(dialog.SelectedEntry(), 0) << "the first tile, now that it can be chosen";
    EXPECT_FALSE(row(dialog, CloudEntry)->flags() & Qt::ItemIsEnabled) << "no cloud sign-in yet";
    dialog.ItemsLV->setCurrentItem(row(dialog, 12));
    dialog.ContinueBtnClick();
    ASSERT_EQ(wizards.size(), 1u);
    // Entry 12 reaches the hook as stCardDav, together with the filter the dialog was constructed
    // with.
    EXPECT_EQ(wizards[0], std::make_pair(stCardDav, int(itContact)));
}

TEST_F(AddAccountsDialogTest, AFilterWithoutKindsLeavesContinueDisabled)
{
    TAddAccountsDialog dialog(fresh.get(), itNote);
    EXPECT_EQ(dialog.ItemsLV->count(), 0);
    EXPECT_EQ(dialog.SelectedEntry(), -1);
    EXPECT_FALSE(dialog.ContinueBtn->isEnabled());
}

// The user unfolds the less common kinds and clicks one: Continue is on for it at once, and a
// click on the header after that leaves Continue off.
TEST_F(AddAccountsDialogTest, AClickedRowCanBeContinuedWith)
{
    // The hook does nothing when called; its presence is what lets kinds other than the mail
    // account be chosen.
    AddAccountsHooks().RunSyncWizard = [](TSyncType, int) {};
    TAddAccountsDialog dialog(fresh.get(), -1);
    dialog.show();
    QListWidget *list = dialog.ItemsLV;
    // Matching the end of the text ignores whatever the header shows before its caption.
    const QList<QListWidgetItem *> headers = list->findItems(LangText(1253), Qt::MatchEndsWith);
    ASSERT_EQ(headers.size(), 1);
    QListWidgetItem *calDav = row(dialog, 11);
    ASSERT_NE(calDav, nullptr);
    ASSERT_TRUE(calDav->isHidden());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(headers[0]).center());
    ASSERT_FALSE(calDav->isHidden());
    EXPECT_FALSE(dialog.ContinueBtn->isEnabled()) << "the header is no kind";
    // Unfolding can leave the row outside the viewport, where a click would miss it. Its rectangle
    // is therefore measured only after scrolling and handling pending events.
    list->scrollToItem(calDav);
    QCoreApplication::processEvents();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(calDav).center());
    EXPECT_EQ(dialog.SelectedEntry(), 11);
    EXPECT_TRUE(dialog.ContinueBtn->isEnabled());
}

// A screen reader selects a row without making it current: Continue follows the selected row.
TEST_F(AddAccountsDialogTest, ARowSelectedByAScreenReaderIsTheOneContinued)
{
    std::vector<TSyncType> wizards;
    AddAccountsHooks().RunSyncWizard = [&](TSyncType kind, int) { wizards.push_back(kind); };
    int accountWizards = 0;
    TAddAccountsDialog dialog(fresh.get(), -1);
    dialog.show();
    ASSERT_EQ(dialog.SelectedEntry(), 0) << "the first tile";
    QListWidgetItem *mail = row(dialog, MailAccountEntry);
    ASSERT_NE(mail, nullptr);
    // Selecting through the selection model leaves the current item where it was, so selection and
    // current row now differ.
    dialog.ItemsLV->selectionModel()->select(dialog.ItemsLV->indexFromItem(mail),
                                             QItemSelectionModel::ClearAndSelect);
    ASSERT_NE(dialog.ItemsLV->currentItem(), mail);
    EXPECT_EQ(dialog.SelectedEntry(), MailAccountEntry);
    ASSERT_TRUE(dialog.ContinueBtn->isEnabled());
    qrvltest::onNextModal<TAccountWizardDialog>([](TAccountWizardDialog *wizard) { wizard->reject(); },
                                                &accountWizards);
    QTest::mouseClick(dialog.ContinueBtn, Qt::LeftButton);
    // Had Continue gone by the current row, entry 0's kind would have been recorded here.
    EXPECT_TRUE(wizards.empty()) << "the current row's kind went to the sync wizard";
    EXPECT_EQ(accountWizards, 1);
}
