// The to-do lists mode of the list editor against a real database.

#include "ui/common/category_dialog.h"

#include "app/core/language.h"
#include "items/core/accounts.h"
#include "items/modules/todo_lists.h"
#include "modal_helper.h"
#include "tests/common/screenshot.h"
#include "main_window_database.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using qrvltest::onNextModal;

// Runs the enabling rule as a plain function, without a dialog or a database. Add and OK are
// expected in each row, so only the four buttons that depend on the focused list have columns in
// the table.
TEST(ToDoListsLogic, ButtonStates)
{
    struct Case
    {
        // The position counts from zero among the lists of one account, and -1 means that no list
        // is focused. Of three siblings, position 0 cannot move up, position 2 cannot move down
        // and position 1 can do both.
        int position, siblings;
        bool readOnly;
        bool del, up, down, color;
    };
    const Case cases[] = {
        {-1, 0, false, false, false, false, false}, // an account row or nothing
        {0, 1, false, false, false, false, true},   // the last list of its account stays
        {0, 3, false, true, false, true, true},     {2, 3, false, true, true, false, true},
        {1, 3, true, false, true, true, false}, // read-only: moves, nothing else
    };
    for (const Case &c : cases) {
        const TListEditorButtons b = ToDoListButtonStates(c.position, c.siblings, c.readOnly);
        EXPECT_TRUE(b.Add);
        EXPECT_TRUE(b.OK);
        // The streamed position and sibling count name the failing row, since an EXPECT lets the
        // loop go on to the next one.
        EXPECT_EQ(b.Delete, c.del) << c.position << "/" << c.siblings;
        EXPECT_EQ(b.MoveUp, c.up) << c.position << "/" << c.siblings;
        EXPECT_EQ(b.MoveDown, c.down) << c.position << "/" << c.siblings;
        EXPECT_EQ(b.Color, c.color) << c.position << "/" << c.siblings;
    }
}

// Has to differ from LocalAccountID, because the tests read the stored lists of the two accounts
// separately.
constexpr qint32 SyncAccount = 5;

// Gives each test a database with three local lists, Home, Work and Feed, and a single list, Only,
// in the account Sync. Tests look rows up by name and compare stored ids through the map filled
// here.
class ToDoListsEditor : public MainWindowDatabaseTest
{
protected:
    void SetUp() override
    {
        MainWindowDatabaseTest::SetUp();
        TAccountList accounts(fresh.get(), itToDo);
        TAccount *sync = accounts.AddNew();
        sync->SetidAccount(SyncAccount);
        sync->SetName(QStringLiteral("Sync"));
        accounts.Store(false);
        TToDoListInfoList lists(fresh.get());
        // Loading first makes Count() include the lists already in the database, so the new
        // indexes continue behind them instead of repeating used ones.
        lists.Load();
        int index = lists.Count();
        struct New
        {
            const char *name;
            qint32 account;
            bool subscription;
        };
        // Feed is a subscription, which the dialog treats as read-only. Only is alone in its
        // account, which makes it the list that cannot be deleted.
        for (const New &n : {New{"Home", LocalAccountID, false}, New{"Work", LocalAccountID, false},
                             New{"Feed", LocalAccountID, true}, New{"Only", SyncAccount, false}}) {
            TTreeInfo *list = lists.AddNew();
            list->SetName(QLatin1String(n.name));
            list->SetidAccount(n.account);
            list->SetIndex(index++);
            list->SetIsSubscription(n.subscription);
            // The id is read before Store, so AddNew must already have assigned it; the tests
            // later compare it with the id the dialog hands back.
            ids[QLatin1String(n.name)] = qint32(list->idTree());
        }
        lists.Store(false);
    }
    // Searches recursively because the lists are children of account rows. Gives null when no row
    // has the name, so look a row up again after a deletion rather than keep the pointer.
    QTreeWidgetItem *row(TCategoryDialog *d, const char *name)
    {
        const auto found =
            d->CategoriesVT->findItems(QLatin1String(name), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The names of the account's lists, in stored order.
    QStringList stored(qint32 account)
    {
        // A new list object is loaded on each call, so the result shows what reached the database
        // and not what a dialog still holds in memory.
        TToDoListInfoList lists(fresh.get());
        lists.Load();
        QStringList names;
        for (int i = 0; i < lists.Count(); ++i)
            if (lists.Items(i)->idAccount() == account)
                names << lists.Items(i)->Name();
        return names;
    }

    QMap<QString, qint32> ids;
};

// Follows one editing session to its stored result: Home, Work, Feed becomes Home, Feed, Work
// after the move, and Feed, Work once Home is deleted.
TEST_F(ToDoListsEditor, LastAndReadOnlyListsAreKept)
{
    // Serves as input and output: it picks the list focused at the start and, after OK, holds the
    // id of the list focused at the end.
    qint32 id = ids[QStringLiteral("Work")];
    // The handler is registered before ShowToDoListsDialog is called, because that call returns
    // only once the dialog has been closed.
    onNextModal<TCategoryDialog>([&](TCategoryDialog *d) {
        EXPECT_EQ(d->windowTitle(), LangText(3960));
        // The next line dereferences the row. A failing ASSERT leaves only this lambda, not the
        // whole test.
        ASSERT_NE(row(d, "Only"), nullptr);
        EXPECT_EQ(row(d, "Only")->parent()->text(0), QStringLiteral("Sync"));
        EXPECT_EQ(d->CategoriesVT->currentItem(), row(d, "Work"));
        d->CategoriesVT->setCurrentItem(row(d, "Only"));
        EXPECT_FALSE(d->DeleteBtn->isEnabled());
        EXPECT_TRUE(d->ColorBtn->isEnabled());
        d->CategoriesVT->setCurrentItem(row(d, "Feed"));
        EXPECT_FALSE(d->DeleteBtn->isEnabled());
        EXPECT_FALSE(d->ColorBtn->isEnabled());
        EXPECT_TRUE(d->MoveUpBtn->isEnabled());
        EXPECT_FALSE(row(d, "Feed")->flags() & Qt::ItemIsEditable);
        // Feed moves from third to second place, between Home and Work.
        d->MoveUpBtn->click();
        // Focus never rests on an account row.
        QTreeWidgetItem *account = row(d, "Feed")->parent();
        // Home is the first list under this account by now, so getting Feed back shows a return to
        // the previous row and not a jump to the first child.
        d->CategoriesVT->setCurrentItem(account);
        EXPECT_EQ(d->CategoriesVT->currentItem(), row(d, "Feed"));
        d->CategoriesVT->setCurrentItem(row(d, "Home"));
        EXPECT_TRUE(d->DeleteBtn->isEnabled());
        qrvltest::saveScreenshot(d, QStringLiteral("todo_lists_editor"));
        // Home was the first list, so the focus passes to the one that follows it, Feed.
        d->DeleteBtn->click();
        EXPECT_EQ(d->CategoriesVT->currentItem(), row(d, "Feed"));
        d->OKBtn->click();
    });
    ASSERT_TRUE(ShowToDoListsDialog(nullptr, id));
    EXPECT_EQ(id, ids[QStringLiteral("Feed")]);
    EXPECT_EQ(stored(LocalAccountID), QStringList({"Feed", "Work"}));
    EXPECT_EQ(stored(SyncAccount), QStringList({"Only"}));
}

TEST_F(ToDoListsEditor, AddRenameAndCancelOrOk)
{
    qint32 id = ids[QStringLiteral("Only")];
    // Cancel stores nothing, not even the added list.
    onNextModal<TCategoryDialog>([&](TCategoryDialog *d) {
        // A new list and the deletion of Work are both pending when Cancel is clicked, so the
        // checks below cover additions and deletions alike.
        d->AddBtn->click();
        d->CategoriesVT->setCurrentItem(row(d, "Work"));
        d->DeleteBtn->click();
        d->CancelBtn->click();
    });
    EXPECT_FALSE(ShowToDoListsDialog(nullptr, id));
    // The caller's id must survive Cancel, although other rows were current in the meantime.
    EXPECT_EQ(id, ids[QStringLiteral("Only")]);
    EXPECT_EQ(stored(LocalAccountID), QStringList({"Home", "Work", "Feed"}));
    EXPECT_EQ(stored(SyncAccount), QStringList({"Only"}));

    // Added under the focused list's account, renamed in place.
    onNextModal<TCategoryDialog>([&](TCategoryDialog *d) {
        d->AddBtn->click();
        QTreeWidgetItem *added = d->CategoriesVT->currentItem();
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->parent()->text(0), QStringLiteral("Sync"));
        QLineEdit *editor = qrvltest::waitForInPlaceEditor(d->CategoriesVT);
        ASSERT_NE(editor, nullptr);
        // Selects the proposed name first, so that the typed text replaces it instead of being
        // added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("New shared"));
        QTest::keyClick(editor, Qt::Key_Return);
        // OK may only be clicked once the edit has reached the item; otherwise the list could be
        // stored under its proposed name.
        ASSERT_TRUE(QTest::qWaitFor([&] { return added->text(0) == QStringLiteral("New shared"); }));
        d->OKBtn->click();
    });
    ASSERT_TRUE(ShowToDoListsDialog(nullptr, id));
    EXPECT_EQ(stored(SyncAccount), QStringList({"Only", "New shared"}));
    // The new id cannot be known beforehand, so the test asks only that it is positive and no
    // longer that of Only.
    EXPECT_NE(id, ids[QStringLiteral("Only")]);
    EXPECT_GT(id, 0);
}

} // namespace
