// The Today mail folders dialog on a real database with accounts and folders of its own, and the
// keywords dialog's grid.

#include "options/setup/today_settings_dialogs.h"

#include "app/core/language.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// The dialog under test gets nothing but the database, so accounts and folders are built through
// one list, stored, and then found again by the dialog on its own. Changes it makes are likewise
// read back from the database and not from this list.
class TodayFoldersTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        accounts = std::make_unique<TMailAccountList>(fresh.get());
    }
    void TearDown() override
    {
        // The list was built on the raw pointer of the database, so it goes before the base class
        // tears down.
        accounts.reset();
        FreshDatabaseTest::TearDown();
    }
    // Stored at once, since a dialog opened later sees only what the database holds.
    TMailAccount &account(const QString &name, qint8 protocol, bool globalFolders)
    {
        TMailAccount *a = accounts->AddNew();
        a->SetName(name);
        a->SetInProtocol(protocol);
        a->SetUseGlobalFolders(globalFolders);
        a->Store(false);
        return *a;
    }
    // The defaults make a folder that the tree shows unchecked: sync type 4 and not in Today. A
    // test passes -1 to get one the tree leaves out.
    TMailFolder &folder(TMailAccount &owner, const QString &name, TMailFolder *parent = nullptr,
                        int syncType = 4, bool inToday = false)
    {
        TMailFolder *f = owner.Folders().AddNew();
        f->SetName(name);
        // The link is the parent's id, so a parent has to be made before its children.
        if (parent)
            f->SetidParent(parent->idItem());
        f->SetSyncType(syncType);
        f->SetInToday(inToday);
        f->Store(false);
        return *f;
    }
    // Searches all levels for the exact text and takes the first match, so names must be unique
    // within a test. Null means that the tree has no such node, which the tests use to check that
    // a folder is left out.
    static QTreeWidgetItem *node(QTreeWidget *tree, const QString &text)
    {
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Loads a second list from the database, so a flag changed only in memory does not count. An
    // id that is not found is a test failure of its own and reads as false, so an expected false
    // cannot hide a lost folder.
    bool storedInToday(qint64 id)
    {
        TMailAccountList list(fresh.get());
        list.LoadAll();
        list.LoadFolders();
        TMailFolder *f = list.FindFolder(id);
        EXPECT_NE(f, nullptr) << id;
        return f && f->InToday();
    }

    // A member, so that it lasts from before the dialog is made until after it is gone.
    EnglishTexts texts;
    std::unique_ptr<TMailAccountList> accounts;
};

} // namespace

// The tree shows the accounts with folders of their own, the synced folders below their parents
// (not the Gmail system folder), checked as stored; OK stores what the boxes show.
TEST_F(TodayFoldersTest, TreeShowsAndStoresTheChoice)
{
    // One entry for each reason to be shown or left out: a checked parent with an unchecked child,
    // a sync type of -1, the Gmail folder, a second account with a plain folder, and an account on
    // global folders whose own folder must vanish with it.
    TMailAccount &imap = account(QStringLiteral("Work IMAP"), 1, false);
    TMailFolder &projects = folder(imap, QStringLiteral("Projects"), nullptr, 4, true);
    TMailFolder &alpha = folder(imap, QStringLiteral("Alpha"), &projects);
    folder(imap, QStringLiteral("Not synced"), nullptr, -1);
    folder(imap, QStringLiteral("[Gmail]"));
    TMailAccount &pop = account(QStringLiteral("Home POP"), 0, false);
    TMailFolder &bills = folder(pop, QStringLiteral("Bills"));
    TMailAccount &shared = account(QStringLiteral("Uses global folders"), 0, true);
    folder(shared, QStringLiteral("Hidden with its account"));

    TMailFoldersDialog dialog(fresh.get());
    dialog.show();
    QTreeWidget *tree = dialog.FoldersVT;
    ASSERT_NE(node(tree, QStringLiteral("Work IMAP")), nullptr);
    ASSERT_NE(node(tree, QStringLiteral("Home POP")), nullptr);
    EXPECT_EQ(node(tree, QStringLiteral("Uses global folders")), nullptr);
    EXPECT_EQ(node(tree, QStringLiteral("Hidden with its account")), nullptr);
    EXPECT_EQ(node(tree, QStringLiteral("Not synced")), nullptr);
    EXPECT_EQ(node(tree, QStringLiteral("[Gmail]")), nullptr) << "the Gmail system folder shows";
    QTreeWidgetItem *projectsNode = node(tree, QStringLiteral("Projects"));
    QTreeWidgetItem *alphaNode = node(tree, QStringLiteral("Alpha"));
    QTreeWidgetItem *billsNode = node(tree, QStringLiteral("Bills"));
    // The nodes are dereferenced from here on, so a missing one ends the test instead of crashing
    // it.
    ASSERT_TRUE(projectsNode && alphaNode && billsNode);
    EXPECT_EQ(projectsNode->parent(), node(tree, QStringLiteral("Work IMAP")));
    EXPECT_EQ(alphaNode->parent(), projectsNode);
    EXPECT_EQ(billsNode->parent(), node(tree, QStringLiteral("Home POP")));
    EXPECT_EQ(projectsNode->checkState(0), Qt::Checked);
    EXPECT_EQ(alphaNode->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
    tree->expandAll();
    qrvltest::saveScreenshot(&dialog, "today_mail_folders_dialog");

    // All three boxes are flipped, so no stored value can be right merely because nothing was
    // written: Projects goes from true to false, Alpha and Bills from false to true. Alpha stays
    // checked below an unchecked Projects, which shows that the choice is kept for each folder and
    // not taken from its parent.
    projectsNode->setCheckState(0, Qt::Unchecked);
    alphaNode->setCheckState(0, Qt::Checked);
    billsNode->setCheckState(0, Qt::Checked);
    dialog.OKBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(storedInToday(projects.idItem()));
    EXPECT_TRUE(storedInToday(alpha.idItem()));
    EXPECT_TRUE(storedInToday(bills.idItem()));
}

// With no folder checked there is nothing to show on the Today page: OK stays off.
TEST_F(TodayFoldersTest, NothingCheckedDisablesOK)
{
    TMailAccount &a = account(QStringLiteral("Only"), 1, false);
    // The only folder starts checked, so OK is on at first and each later change of this one box
    // has to switch it.
    folder(a, QStringLiteral("Lists"), nullptr, 4, true);
    TMailFoldersDialog dialog(fresh.get());
    QTreeWidgetItem *lists = node(dialog.FoldersVT, QStringLiteral("Lists"));
    ASSERT_NE(lists, nullptr);
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
    // The change made in code must update OK by itself; the dialog is not even shown here.
    lists->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    lists->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
}

// For an account the protocol picks the image, 1 giving 8 and 0 giving 7. For a folder the type
// does: 0, 3 and 7 give the image of the same number, while -1 is no usable index and gives 5.
TEST(TodayFolderImages, AccountsAndFolders)
{
    struct Case
    {
        bool account;
        qint8 protocol;
        int folderType, image;
    } const cases[] = {{true, 1, 0, 8},  {true, 0, 0, 7},   {false, 0, 0, 0},
                       {false, 0, 7, 7}, {false, 0, -1, 5}, {false, 1, 3, 3}};
    // The cast in the message makes the qint8 protocol print as a number; streamed as it is, it
    // would come out as a character.
    for (const Case &c : cases)
        EXPECT_EQ(TodayFolderImageIndex(c.account, c.protocol, c.folderType), c.image)
            << c.account << " " << int(c.protocol) << " " << c.folderType;
}

namespace {

// The dialog works on the caller's string list and writes to it on OK, so the tests look at that
// list after the click and need no database.
class KeywordDialogTest : public ::testing::Test
{
protected:
    // A cell without an item reads as an empty string, so the tests need not care whether an empty
    // row has an item.
    static QStringList rows(const TKeywordDialog &dialog)
    {
        QStringList texts;
        for (int r = 0; r < dialog.KeywordSG->rowCount(); ++r)
            texts << (dialog.KeywordSG->item(r, 0) ? dialog.KeywordSG->item(r, 0)->text() : QString());
        return texts;
    }
    EnglishTexts texts;
};

} // namespace

// Rows added, typed into, emptied and deleted; OK keeps the non-empty rows in order.
TEST_F(KeywordDialogTest, EditedRowsWithoutEmptyOnes)
{
    QStringList keywords{QStringLiteral("attached"), QStringLiteral("enclosed")};
    TKeywordDialog dialog(keywords);
    dialog.show();
    EXPECT_EQ(rows(dialog), keywords);
    EXPECT_TRUE(dialog.KeywordSG->isEnabled());
    EXPECT_TRUE(dialog.DeleteBtn->isEnabled());
    qrvltest::saveScreenshot(&dialog, "keyword_dialog");

    // Add appends a row and makes it the current one: the two rows 0 and 1 get row 2, and the next
    // click adds row 3 although row 2 is still empty.
    dialog.AddBtn->click();
    EXPECT_EQ(dialog.KeywordSG->rowCount(), 3);
    EXPECT_EQ(dialog.KeywordSG->currentRow(), 2);
    EXPECT_FALSE(dialog.DeleteBtn->isEnabled()) << "nothing to delete in an empty row";
    dialog.AddBtn->click(); // an empty row in the middle
    dialog.KeywordSG->item(3, 0)->setText(QStringLiteral("attachment"));
    // Add left the last row current, and Delete works on the current row, so row 0 is chosen
    // first. The four rows "attached", "enclosed", "" and "attachment" become the last three, and
    // OK then drops the empty one.
    dialog.KeywordSG->setCurrentCell(0, 0);
    dialog.DeleteBtn->click();
    EXPECT_EQ(rows(dialog),
              (QStringList{QStringLiteral("enclosed"), QString(), QStringLiteral("attachment")}));
    dialog.OKBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(keywords, (QStringList{QStringLiteral("enclosed"), QStringLiteral("attachment")}));
}

// A list without keywords shows one empty, disabled row; deleted down to nothing it stays empty;
// Cancel leaves the caller's list.
TEST_F(KeywordDialogTest, EmptyListsAndCancel)
{
    QStringList none;
    {
        TKeywordDialog dialog(none);
        dialog.show();
        EXPECT_EQ(rows(dialog), QStringList{QString()});
        EXPECT_FALSE(dialog.KeywordSG->isEnabled());
        EXPECT_FALSE(dialog.DeleteBtn->isEnabled());
        dialog.AddBtn->click();
        EXPECT_EQ(dialog.KeywordSG->rowCount(), 1) << "the empty first row is used, not a second";
        EXPECT_TRUE(dialog.KeywordSG->isEnabled());
        // The row is enabled now but still empty, so OK must give an empty list and not a list
        // with one empty string.
        dialog.OKBtn->click();
        EXPECT_TRUE(none.isEmpty());
    }
    QStringList one{QStringLiteral("only")};
    {
        TKeywordDialog dialog(one);
        dialog.show();
        // No row is selected first: right after opening, Delete already has a row to work on.
        dialog.DeleteBtn->click();
        EXPECT_EQ(rows(dialog), QStringList{QString()});
        EXPECT_FALSE(dialog.KeywordSG->isEnabled());
        dialog.OKBtn->click();
        EXPECT_TRUE(one.isEmpty());
    }
    QStringList kept{QStringLiteral("a"), QStringLiteral("b")};
    {
        TKeywordDialog dialog(kept);
        dialog.show();
        // The deletion changes the grid alone; the caller's list would change only with OK.
        dialog.DeleteBtn->click();
        dialog.CancelBtn->click();
        EXPECT_EQ(kept, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }
}
