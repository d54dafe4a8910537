// The mail window on a real database: folders reordered and moved inside the tree, the spam filter
// learning from drops on and off the Spam folder, collected addresses, the preview's find key, the
// shared undo stack, the splitters kept per screen and the tree's taller rows with their lines.

#include "tests/modules/mail/mail_form_fixture.h"

#include "db/db_events.h"
#include "items/core/undo_database.h"
#include "items/modules/contacts.h"
#include "mail/model/spam_filter.h"

#include <QImage>
#include <QSplitter>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>

using namespace mailviewtest;

namespace {

// The stored parent and position of a folder.
struct OrderRow
{
    // The id of the folder this one sits in; 0 stands for the top level of the account.
    qint64 Parent;
    int Index;
};

class MailFolderOrderTest : public MailFormTest
{
protected:
    // Both values are read from the database on each call, never from the tree, so a test can tell
    // a move that was stored from one that is only shown.
    OrderRow storedOrder(qint64 folder)
    {
        return {fresh->ReadFieldAsInt64(
                    QStringLiteral("select idParent from MailFolderView where idFolder=:P0"), folder),
                readInt(QStringLiteral("select FolderIndex from MailFolderView where idFolder=:P0"), folder)};
    }
    // The folders of account B in tree order below its account row.
    QList<qint64> childrenOf(TTreeNode *node)
    {
        // Only direct children of the given node are listed, and a child without an item is
        // skipped, so the result can be shorter than childCount().
        QList<qint64> ids;
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i)->item)
                ids << node->child(i)->item->idItem();
        return ids;
    }
    // Builds a new list on each call and hands out a reference into it. A second call replaces
    // that list, so a reference from an earlier call must not be used afterwards.
    TMailAccount &loadedB()
    {
        m_list = std::make_unique<TMailAccountList>(fresh.get());
        m_list->Load(idB, true);
        m_list->LoadFolders();
        return *m_list->Get(0);
    }

private:
    std::unique_ptr<TMailAccountList> m_list;
};

// X and Y are stored before the window opens, so that its tree already has them when it is first
// read. Each move is then checked both in the stored row and in the tree.
TEST_F(MailFolderOrderTest, FolderDraggedOntoAnotherOfAPop3AccountMovesBelowIt)
{
    TMailAccount &b = loadedB();
    const qint64 x = storedFolder(b, QStringLiteral("X")).idItem();
    const qint64 y = storedFolder(b, QStringLiteral("Y")).idItem();
    open();
    // The focused folder is the one being dragged: CanDropFolder and DropFolder are given only the
    // target and the place. Each new drag therefore needs its own focusFolder first.
    ASSERT_TRUE(focusFolder(x));
    using P = MailView::TFolderDropPlace;
    // Not into itself, not onto the account it already stands in, not onto another account.
    EXPECT_FALSE(form->CanDropFolder(form->FindFolderNode(x), P::OnNode));
    EXPECT_FALSE(form->CanDropFolder(form->FindAccountNode(idB), P::OnNode));
    EXPECT_FALSE(form->CanDropFolder(form->FindFolderNode(work), P::OnNode));
    ASSERT_TRUE(form->DropFolder(form->FindFolderNode(y), P::OnNode));
    EXPECT_EQ(storedOrder(x).Parent, y);
    EXPECT_EQ(form->FindFolderNode(x)->parent, form->FindFolderNode(y));
    // Dragged back above Y it returns to the top of the account, before Y.
    ASSERT_TRUE(focusFolder(x));
    // Above makes X a sibling of Y, so X takes the parent Y has, here 0, and a smaller position
    // than Y.
    ASSERT_TRUE(form->DropFolder(form->FindFolderNode(y), P::Above));
    EXPECT_EQ(storedOrder(x).Parent, 0);
    EXPECT_LT(storedOrder(x).Index, storedOrder(y).Index);
    // A special folder may be reordered at the top but never put below another folder.
    ASSERT_TRUE(focusFolder(inboxB));
    EXPECT_FALSE(form->CanDropFolder(form->FindFolderNode(y), P::OnNode));
    EXPECT_TRUE(form->CanDropFolder(form->FindFolderNode(y), P::Below));
}

// The work folder belongs to account A. The drop is accepted and DropFolder returns true, yet
// neither the stored parent nor the tree changes at that moment.
TEST_F(MailFolderOrderTest, FolderOfAnImapAccountIsMovedByTheServerNotByTheTree)
{
    TMailAccountList list(fresh.get());
    list.Load(idA, true);
    list.LoadFolders();
    const qint64 other = storedFolder(*list.Get(0), QStringLiteral("Other")).idItem();
    open();
    ASSERT_TRUE(focusFolder(work));
    TTreeNode *workNode = form->FindFolderNode(work);
    TTreeNode *parentBefore = workNode->parent;
    ASSERT_TRUE(form->DropFolder(form->FindFolderNode(other), MailView::TFolderDropPlace::OnNode));
    EXPECT_EQ(storedOrder(work).Parent, 0) << "the server's folder list brings the change";
    // The node is looked up again after the drop, so the check does not rely on the earlier node
    // still being the one in the tree.
    EXPECT_EQ(form->FindFolderNode(work)->parent, parentBefore);
}

// The order goes from zed, alpha, mid to alpha, zed, mid after zed moves down, and to alpha, mid,
// zed after mid moves up. That is already the order by name, so the later sort must leave it
// alone.
TEST_F(MailFolderOrderTest, MoveUpDownAndSortSubfoldersStoreThePositions)
{
    TMailAccount &b = loadedB();
    const qint64 parent = storedFolder(b, QStringLiteral("Parent")).idItem();
    const qint64 zed = storedFolder(b, QStringLiteral("Zed"), parent).idItem();
    const qint64 alpha = storedFolder(b, QStringLiteral("Alpha"), parent).idItem();
    const qint64 mid = storedFolder(b, QStringLiteral("Mid"), parent).idItem();
    open();
    // This node is used again after each move and after the sort, so the test relies on those
    // steps rearranging the children while the parent's node stays in place.
    TTreeNode *parentNode = form->FindFolderNode(parent);
    ASSERT_EQ(childrenOf(parentNode), (QList<qint64>{zed, alpha, mid}));

    ASSERT_TRUE(focusFolder(zed));
    // Starts as the opposite of what is expected, so the check passes only if the call really
    // writes the flag. The account row below does the same with true.
    bool visible = false;
    EXPECT_FALSE(form->MoveFolderUpUpdate(&visible)) << "the first child has nothing above it";
    EXPECT_TRUE(visible);
    EXPECT_TRUE(form->MoveFolderDownUpdate());
    form->MoveFolderDownExecute();
    EXPECT_EQ(childrenOf(parentNode), (QList<qint64>{alpha, zed, mid}));
    // Only the relation between positions is checked, not their values, so gaps in the numbering
    // are allowed.
    EXPECT_LT(storedOrder(alpha).Index, storedOrder(zed).Index);
    EXPECT_LT(storedOrder(zed).Index, storedOrder(mid).Index);

    ASSERT_TRUE(focusFolder(mid));
    form->MoveFolderUpExecute();
    EXPECT_EQ(childrenOf(parentNode), (QList<qint64>{alpha, mid, zed}));
    EXPECT_LT(storedOrder(mid).Index, storedOrder(zed).Index);

    // An account row is no folder to move.
    const int before = loads;
    // The load counter is read before the row changes. Read afterwards, it could already include
    // the load, and the wait for a higher count would run out.
    form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(form->FindAccountNode(idB)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loads > before && !form->Loading(); }));
    visible = true;
    EXPECT_FALSE(form->MoveFolderDownUpdate(&visible));
    EXPECT_FALSE(visible);

    ASSERT_TRUE(focusFolder(parent));
    form->MoveFolderDownExecute(); // nothing below it: ignored
    form->SortSubfoldersMIClick();
    EXPECT_EQ(childrenOf(parentNode), (QList<qint64>{alpha, mid, zed}));
    // A new window reads the same order back.
    form.reset();
    open();
    // The earlier parentNode went away with the first window, so the node has to be found in the
    // new window's tree.
    EXPECT_EQ(childrenOf(form->FindFolderNode(parent)), (QList<qint64>{alpha, mid, zed}));
}

// Unlike in the test above, the folders start out of order, zed before alpha, so here the sort has
// to move something in the tree and in the stored positions.
TEST_F(MailFolderOrderTest, SortSubfoldersOrdersByName)
{
    TMailAccount &b = loadedB();
    const qint64 parent = storedFolder(b, QStringLiteral("Parent")).idItem();
    const qint64 zed = storedFolder(b, QStringLiteral("Zed"), parent).idItem();
    const qint64 alpha = storedFolder(b, QStringLiteral("Alpha"), parent).idItem();
    open();
    ASSERT_TRUE(focusFolder(parent));
    form->SortSubfoldersMIClick();
    EXPECT_EQ(childrenOf(form->FindFolderNode(parent)), (QList<qint64>{alpha, zed}));
    EXPECT_LT(storedOrder(alpha).Index, storedOrder(zed).Index);
}

class MailSpamDropTest : public MailFormTest
{
protected:
    // The filter is freed before the connection is set, so this test starts with a new one and its
    // counts begin at 0. The Spam folder has to be created before its id can be asked for.
    void SetUp() override
    {
        MailFormTest::SetUp();
        FreeSpamFilter();
        SpamFilterConnection = [this] { return fresh.get(); };
        TMailAccountList list(fresh.get());
        list.Load(idA, true);
        list.LoadFolders();
        list.Get(0)->CreateSpamFolder();
        spamA = list.Get(0)->GetSpecialFolders(mftSpam);
    }
    // The filter goes first, while its connection can still be had. The hook captures this
    // fixture, so it is cleared before the base class takes the rest down.
    void TearDown() override
    {
        FreeSpamFilter();
        SpamFilterConnection = nullptr;
        MailFormTest::TearDown();
    }
    qint64 spamA = 0;
};

// The counts of spam and good mail go from 0 and 0 to 1 and 0, then to 0 and 1. Moving the message
// back takes away the earlier lesson as well as adding the new one. The drop on the trash leaves
// the sum at 1.
TEST_F(MailSpamDropTest, DropsOnAndOffTheSpamFolderTrainTheFilter)
{
    open();
    ASSERT_GT(spamA, 0);
    // The focused folder is where the dragged messages come from, so it has to be changed before
    // each drop that starts elsewhere.
    ASSERT_TRUE(focusFolder(work));
    TSpamFilter *filter = SpamFilterInstance();
    ASSERT_EQ(filter->SpamCount(), 0);
    ASSERT_TRUE(form->DropMessagesOnFolder(form->FindFolderNode(spamA), QString::number(msg1)));
    EXPECT_EQ(filter->SpamCount(), 1);
    EXPECT_EQ(filter->OKCount(), 0);
    // Out of Spam again: the same message counts as good mail now.
    ASSERT_TRUE(focusFolder(spamA));
    ASSERT_TRUE(form->DropMessagesOnFolder(form->FindFolderNode(work), QString::number(msg1)));
    EXPECT_EQ(filter->SpamCount(), 0);
    EXPECT_EQ(filter->OKCount(), 1);
    // The trash teaches nothing.
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(form->DropMessagesOnFolder(form->FindFolderNode(trashA), QString::number(msg2)));
    EXPECT_EQ(filter->SpamCount() + filter->OKCount(), 1);
}

TEST_F(MailFormTest, CollectedAddressesGoToTheAccountsGroup)
{
    // A new list is loaded on each call, so the checks see what was stored and not what an older
    // list still holds.
    auto collected = [&] {
        auto contacts = std::make_unique<TContactList>(fresh.get(), false, true, false);
        contacts->LoadAll();
        return contacts;
    };
    // A group belongs to an account through its parent id. If none is found, the returned text
    // cannot match a contact's id, so the check for membership fails with a readable value.
    auto groupOf = [&](qint32 account) -> QStringList {
        TContactList groups(fresh.get(), true, true, false);
        groups.LoadAll();
        for (int i = 0; i < groups.Count(); ++i)
            if (groups.Get(i)->idParent() == account)
                return static_cast<TContactGroup *>(groups.Get(i))->Contacts();
        return {QStringLiteral("no group")};
    };
    struct Step
    {
        qint32 Account;
        const char *Name;
        const char *Address;
        // The total after the step, over both accounts: the last row expects 2 because the contact
        // made for account A is still there.
        int Contacts;
        // With no name given, the contact shows its address.
        const char *ShownName;
    };
    // The same address in other letter case is the same contact; a name given later fills an
    // empty one but never replaces one.
    const Step steps[] = {
        {idA, "", "ann@example.org", 1, "ann@example.org"},
        {idA, "Ann Lee", "ANN@example.org", 1, "Ann Lee"},
        {idA, "Someone Else", "ann@example.org", 1, "Ann Lee"},
        {idB, "Bob", "bob@example.org", 2, "Bob"},
    };
    // The steps build on each other and must stay in this order: the second can fill the name only
    // because the first left it empty, and the third finds it filled.
    for (const Step &s : steps) {
        TMailForm::AddToCollectedAddresses(fresh.get(), s.Account, QString::fromLatin1(s.Name),
                                           QString::fromLatin1(s.Address));
        auto contacts = collected();
        EXPECT_EQ(contacts->Count(), s.Contacts) << s.Address;
        TContact *found = nullptr;
        for (int i = 0; i < contacts->Count(); ++i)
            if (contacts->Get(i)
                    ->GetFieldByID(ContactField::EMail)
                    .compare(QString::fromLatin1(s.Address), Qt::CaseInsensitive) == 0)
                found = contacts->Get(i);
        ASSERT_NE(found, nullptr) << s.Address;
        EXPECT_EQ(found->Subject(), QString::fromLatin1(s.ShownName)) << s.Address;
        EXPECT_TRUE(groupOf(s.Account).contains(QString::number(found->idItem()))) << s.Address;
    }
    EXPECT_EQ(groupOf(idA).size(), 1);
    EXPECT_EQ(groupOf(idB).size(), 1);
    // Nothing is kept for an empty address.
    TMailForm::AddToCollectedAddresses(fresh.get(), idA, QStringLiteral("Nobody"), QStringLiteral(" "));
    // The address was a single blank, which counts as empty, so the total stays at the 2 contacts
    // the steps left.
    EXPECT_EQ(collected()->Count(), 2);
}

TEST_F(MailFormTest, CtrlFInThePreviewFindsTheTextAskedFor)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    ASSERT_NE(form->FocusedMessage(), nullptr);
    QStringList asked;
    // Stands in for the question to the user. The text comes in as the one offered and goes out as
    // the one to look for; returning true lets the search go on.
    form->AskFindText = [&](QString &text) {
        asked << text;
        text = QStringLiteral("body");
        return true;
    };
    form->TextMem->setFocus();
    QTest::keyClick(form->TextMem, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 1);
    // A hit shows itself as the selection in the text view.
    EXPECT_EQ(form->TextMem->textCursor().selectedText(), QStringLiteral("body"));
    // Asked again, the last text is offered.
    QTest::keyClick(form->TextMem, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1], QStringLiteral("body"));
    // In the list the key is the list's own.
    EXPECT_FALSE(form->FormKeyDown(form->MessagesVT, Qt::Key_F, Qt::ControlModifier));
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(MailFormTest, EveryMailWindowSharesOneUndoStackUntilTheDatabaseCloses)
{
    open();
    TMailForm second(fresh.get(), nullptr);
    TUndoStack *stack = form->UndoStack();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(second.UndoStack(), stack);
    // Something undoable recorded on the stack is gone with it after the database closed.
    TMessageList messages(fresh.get());
    messages.Load(QString::number(msg1));
    // Without something to undo here, the check after the close would pass even if the old stack
    // had survived.
    static_cast<TItemUndoStack *>(stack)->AddItems(QString::number(msg1), messages, iaModify);
    ASSERT_TRUE(form->UndoStack()->CanUndo());
    // The event is raised by hand and the connection stays in use. From here on the old stack
    // pointer must not be touched, so the stack is asked for again from each window.
    TDBEvents::DoEvent(dbeAfterClose);
    ASSERT_NE(form->UndoStack(), nullptr);
    EXPECT_FALSE(form->UndoStack()->CanUndo());
    EXPECT_EQ(second.UndoStack(), form->UndoStack());
    // The stack is shared beyond a single window, so it is freed here and not left to the next
    // test.
    TMailForm::FreeMailUndoStack();
}

TEST_F(MailFormTest, SplitterPositionsAreKeptInTheScreensLayout)
{
    Settings::Mail.View = 0;
    // The sizes are set before open(), because the window takes its splitter positions from them.
    Settings::MainForm.MailFoldersWidth = 210;
    Settings::MainForm.MailMessageHeight = 250;
    open();
    EXPECT_NEAR(form->FoldersVT->width(), 210, 2);
    EXPECT_NEAR(form->MsgListPnl->height(), 250, 2);
    // The two sizes add up to the full width and leave no room for the splitter's handle, so Qt
    // adjusts them. The result is only near 300, which is why one check below compares with the
    // real width and another allows 2 pixels.
    form->Splitter2->setSizes({300, form->width() - 300});
    form->Splitter1->setSizes({200, form->height() - 200});
    form->SaveData();
    EXPECT_EQ(Settings::MainForm.MailFoldersWidth, form->FoldersVT->width());
    EXPECT_EQ(Settings::MainForm.MailMessageHeight, form->MsgListPnl->height());
    EXPECT_NEAR(Settings::MainForm.MailFoldersWidth, 300, 2);
    // A window made later starts where this one was left.
    const int width = Settings::MainForm.MailFoldersWidth;
    form.reset();
    open();
    EXPECT_EQ(form->FoldersVT->width(), width);
}

TEST_F(MailFormTest, AllInboxesAndTheLastFavouriteRowsAreTallerAndCarryALine)
{
    TMailAccountList list(fresh.get());
    list.Load(idB, true);
    list.LoadFolders();
    const qint64 favourite = storedFolder(*list.Get(0), QStringLiteral("Fav"), 0, true).idItem();
    Settings::Mail.ShowAllInboxes = true;
    // Compact: the favourites stand right under their always-open header.
    Settings::Mail.FavoritesCompact = true;
    open();
    // Red sits in the lowest byte here, while in Qt's own order 0x0000FF would be blue. The pixels
    // are compared with Qt::red further down.
    form->FoldersVT->GridLinesColor = 0x0000FF; // red, as the colour is stored
    TTreeNode *allInboxes = form->FindAccountNode(AllInboxesAccountID);
    TTreeNode *accountA = form->FindAccountNode(idA);
    TTreeNode *folder = form->FindFolderNode(work);
    TTreeNode *fav = form->FindFolderNode(favourite, true);
    ASSERT_TRUE(allInboxes && accountA && folder && fav);
    auto rowOf = [&](TTreeNode *n) { return form->FoldersVT->visualRect(form->FolderModel->indexOf(n)); };
    // An ordinary folder's row is the measure, so the test does not depend on the font. If it is
    // 20 high, the account row is 22, All Inboxes 25 and the last favourite 28.
    const int plain = rowOf(folder).height();
    EXPECT_EQ(rowOf(accountA).height(), plain + 2);
    EXPECT_EQ(rowOf(allInboxes).height(), plain + 5);
    EXPECT_EQ(rowOf(fav).height(), plain + 8);

    const QImage image = form->FoldersVT->viewport()->grab().toImage();
    const QColor red(Qt::red);
    // The line runs across the row; the indentation of nested rows may be painted over.
    auto lineAt = [&](int y) {
        for (const int x : {6, 12, 24, image.width() / 2})
            if (image.pixelColor(x, y) == red)
                return true;
        return false;
    };
    EXPECT_TRUE(lineAt(rowOf(allInboxes).bottom())) << "below All Inboxes";
    // The line lies inside the taller row. A row that starts at 100 and is 28 high has its bottom
    // at 127, so the line is looked for at 124.
    EXPECT_TRUE(lineAt(rowOf(fav).bottom() - 3)) << "under the favourites";
    EXPECT_FALSE(lineAt(rowOf(folder).bottom())) << "no line under an ordinary folder";
}

} // namespace
