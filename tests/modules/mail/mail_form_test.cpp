// The mail module window on a real database: which account and folder are current, the notices of
// changed folders and messages, the folder tree's counters, names, renames and drops, and the list
// kept current while another connection changes mail.

#include "tests/modules/mail/mail_form_fixture.h"

#include "app/core/language.h"
#include "db/database.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_events.h"
#include "mail/model/message_view.h"
#include "items/modules/contacts.h"
#include "ui/common/main_window_services.h"

#include <QTest>

#include <functional>

using namespace mailviewtest;

namespace {

// Most tests here prepare stored mail, call open() and then drive the window, either through its
// handlers directly or through notices posted with TMailEvents. Folder loads finish later, so a
// test notes the load counter, acts, and waits until the counter has grown and Loading() is false.
// Outcomes are read from the form's models, from the database with readInt, or from a newly loaded
// TMailAccountList that shares no objects with the window. Mail changed behind the window's back
// reaches the list only after a notice names the folder or the message.
TEST_F(MailFormTest, NoAccountMeansNoCurrentAccountOrFolder)
{
    TMailAccountList list(fresh.get());
    list.LoadAll();
    // Both accounts go before open(), so the window starts without any instead of losing them
    // while it is shown.
    list.DeleteAccount(idA);
    list.DeleteAccount(idB);
    open();
    EXPECT_EQ(form->CurrentAccount(), nullptr);
    EXPECT_EQ(form->CurrentFolderId(), 0);
    EXPECT_EQ(form->CurrentFolder(), nullptr);
    EXPECT_EQ(form->CurrentFolderType(), -1);
}

// All Inboxes spans accounts, so the current account has to be derived: from the focused message
// if there is one, otherwise from the order of the account list. A real folder gives its own
// account.
TEST_F(MailFormTest, AllInboxesGivesTheFocusedMessagesAccountElseTheFirstAccount)
{
    open();
    TTreeNode *allInboxes = form->FindAccountNode(AllInboxesAccountID);
    ASSERT_NE(allInboxes, nullptr);
    // Taken before the focus moves; without it the wait below could be satisfied by the load that
    // open() started.
    const int before = loads;
    form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(allInboxes));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loads > before && !form->Loading(); }));
    EXPECT_TRUE(form->AllInboxesFocused());
    EXPECT_EQ(form->CurrentFolder(), nullptr);
    // The only Inbox message lies in A's Inbox, so the focused message gives A.
    ASSERT_NE(form->FocusedMessage(), nullptr);
    EXPECT_EQ(form->CurrentAccount()->idAccount(), idA);
    // The number is the account's id here, not a folder's. A non-zero CurrentFolderId() therefore
    // does not promise that CurrentFolder() is non-null.
    EXPECT_EQ(form->CurrentFolderId(), idA);

    // clear() on a selection model drops the current index along with the selection, which leaves
    // no focused message.
    form->MessagesVT->selectionModel()->clear();
    ASSERT_EQ(form->FocusedMessage(), nullptr);
    const TMailAccountList &accounts = form->FolderView().Accounts();
    // The expected account is worked out separately: the first in list order whose id lies above
    // AllInboxesAccountID. Zero means none found yet and also ends the loop.
    qint32 first = 0;
    for (int i = 0; i < accounts.Count() && first == 0; ++i)
        if (accounts.Get(i)->idAccount() > AllInboxesAccountID)
            first = accounts.Get(i)->idAccount();
    EXPECT_EQ(form->CurrentAccount()->idAccount(), first);

    ASSERT_TRUE(focusFolder(work));
    EXPECT_EQ(form->CurrentFolderId(), work);
    EXPECT_EQ(form->CurrentAccount()->idAccount(), idA);
    // The type is looked up by id, whatever folder is current: Work is focused while Deleted Items
    // is asked for. An unknown id gives -1, the same answer as having no folder at all.
    EXPECT_EQ(form->FolderTypeOf(trashA), int(mftDeletedItems));
    EXPECT_EQ(form->FolderTypeOf(123456789), -1);
}

// The queue keeps ids in order of arrival and takes each one once. The notices (work, work),
// (work, 0) and (inboxA, work) leave just work, then inboxA; a 0 as second folder adds nothing.
TEST_F(MailFormTest, FolderChangedNoticeQueuesAFolderOnce)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    // With its signals blocked the timer's timeout reaches no slot, so nothing can work the queue
    // off while its contents are compared.
    form->UpdateFolderTimer.blockSignals(true);
    form->WMMailFolderChanged(work, work);
    EXPECT_EQ(form->RefreshQueue().Ids(), QList<qint64>{work});
    form->WMMailFolderChanged(work, 0);
    form->WMMailFolderChanged(inboxA, work);
    EXPECT_EQ(form->RefreshQueue().Ids(), (QList<qint64>{work, inboxA}));
    form->UpdateFolderTimer.blockSignals(false);
}

// msg2 lies in Work while A's Inbox is shown, so SelectRecord must change the folder first. The
// message can be focused only once the new rows are loaded, hence the wait before the checks.
TEST_F(MailFormTest, SelectRecordOfAMessageInAnotherFolderSwitchesFolderAndFocusesIt)
{
    open();
    ASSERT_TRUE(focusFolder(inboxA));
    const int before = loads;
    form->SelectRecord(msg2, QString());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loads > before && !form->Loading(); }));
    ASSERT_NE(form->CurrentFolder(), nullptr);
    EXPECT_EQ(form->CurrentFolder()->idItem(), work);
    ASSERT_NE(form->FocusedMessage(), nullptr);
    EXPECT_EQ(form->FocusedMessage()->idItem(), msg2);
    EXPECT_EQ(form->GetSelection(true), QString::number(msg2));
}

// Counter text is unread, three bars, total. Work has 2 unread of 3 and the Inbox 1 of 1, so the
// collapsed account adds up to 3 unread of 4, behind a triangle.
TEST_F(MailFormTest, CountersOfFoldersAndOfACollapsedAccount)
{
    Settings::Mail.ShowMessagesCount = true;
    open();
    TTreeNode *workNode = form->FindFolderNode(work);
    ASSERT_NE(workNode, nullptr);
    EXPECT_EQ(form->FolderStaticText(workNode), QStringLiteral("2|||3"));
    EXPECT_EQ(form->FolderStaticText(form->FindFolderNode(inboxA)), QStringLiteral("1|||1"));
    TTreeNode *accountNode = form->FindAccountNode(idA);
    // An expanded account shows no counters of its own.
    EXPECT_EQ(form->FolderStaticText(accountNode), QString());
    form->FoldersVT->collapse(form->FolderModel->indexOf(accountNode));
    EXPECT_EQ(form->FolderStaticText(accountNode), QStringLiteral("\u25BC 3|||4"));
    // The collapsed state is stored with the account.
    TMailAccountList stored(fresh.get());
    // Read back through a separate list, so the check sees the database and not the window's own
    // account object.
    stored.Load(idA, true);
    EXPECT_FALSE(stored.Get(0)->Expanded());
    // Switched while the window is open: the next FolderStaticText() call already leaves out the
    // bars and the total, with no reload between.
    Settings::Mail.ShowMessagesCount = false;
    EXPECT_EQ(form->FolderStaticText(accountNode), QStringLiteral("\u25BC 3"));
    EXPECT_EQ(form->FolderStaticText(form->FindAccountNode(AllInboxesAccountID)), QStringLiteral("1"));
}

// The trash icon follows the folder's content: the empty one without messages, the ordinary one as
// soon as a message lies there.
TEST_F(MailFormTest, EmptiedTrashIconTurnsFullWithAMessage)
{
    open();
    TTreeNode *trash = form->FindFolderNode(trashA);
    EXPECT_EQ(form->FolderNodeIcon(trash), int(MailView::fiEmptyTrash));
    ASSERT_TRUE(focusFolder(work));
    ASSERT_TRUE(form->DropMessagesOnFolder(form->FindFolderNode(trashA), QString::number(msg1)));
    // The node is looked up again, so the check does not rely on the earlier pointer outliving the
    // drop.
    EXPECT_EQ(form->FolderNodeIcon(form->FindFolderNode(trashA)), int(MailView::fiDeletedItems));
}

// A drop on Deleted Items does two things to the stored message, a new folder and a cleared unread
// flag, and the list and the source folder's counter must follow at once, without a wait.
TEST_F(MailFormTest, DropOnDeletedItemsMovesAndSetsRead)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    ASSERT_EQ(form->MessageNodeCount(), 3);
    ASSERT_TRUE(form->DropMessagesOnFolder(form->FindFolderNode(trashA), QString::number(msg1)));
    EXPECT_EQ(readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), msg1), trashA);
    EXPECT_EQ(readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), msg1), 0);
    EXPECT_EQ(listedSubjects(), (QStringList{QStringLiteral("second"), QStringLiteral("third")}));
    // msg1 was unread, so both numbers fall by one, from 2 of 3 to 1 of 2.
    EXPECT_EQ(form->FolderStaticText(form->FindFolderNode(work)), QStringLiteral("1|||2"));
    // A drop on the folder shown is refused.
    EXPECT_FALSE(form->DropMessagesOnFolder(form->FindFolderNode(work), QString::number(msg2)));
}

// A message with only its header stored may move within its account but not into another one. The
// drop is not all or nothing: what can move does, and the rest is counted in an error text.
TEST_F(MailFormTest, CrossAccountDropLeavesHeaderOnlyMessagesInPlace)
{
    TMailAccountList list(fresh.get());
    list.Load(idA, true);
    list.LoadFolders();
    const qint64 headerOnly = storedMessage(*list.Get(0), work, QStringLiteral("header only"), true, false);
    open();
    ASSERT_TRUE(focusFolder(work));
    ASSERT_EQ(form->MessageNodeCount(), 4);
    // Dropped ids travel as comma-separated text. One message that must stay is paired with one
    // that may go, to show that the first does not hold up the second.
    const QString ids = QString::number(headerOnly) + u',' + QString::number(msg3);
    // True is returned although one message stayed behind; only the reported error tells that the
    // move was partial.
    ASSERT_TRUE(form->DropMessagesOnFolder(form->FindFolderNode(inboxB), ids));
    EXPECT_EQ(readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), headerOnly),
              work);
    EXPECT_EQ(readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), msg3), inboxB);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], LangText(6198).replace(QLatin1String("%d"), QStringLiteral("1")));
    EXPECT_TRUE(listedSubjects().contains(QStringLiteral("header only")));
    EXPECT_FALSE(listedSubjects().contains(QStringLiteral("third")));
    // Within one account nothing is held back.
    errors.clear();
    // The same message and the same kind of drop, with only the target account different, so the
    // earlier refusal came from crossing accounts.
    ASSERT_TRUE(form->DropMessagesOnFolder(form->FindFolderNode(inboxA), QString::number(headerOnly)));
    EXPECT_EQ(readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), headerOnly),
              inboxA);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MailFormTest, InboxInCapitalsIsShownInbox)
{
    TMailAccountList list(fresh.get());
    list.Load(idB, true);
    list.LoadFolders();
    // The folder is stored under the name INBOX before the window opens; the other spelling comes
    // from FolderNodeText().
    const qint64 capitals = storedFolder(*list.Get(0), QStringLiteral("INBOX")).idItem();
    open();
    EXPECT_EQ(form->FolderNodeText(form->FindFolderNode(capitals)), QStringLiteral("Inbox"));
}

// The new name passes two filters. "Team.Plans" is refused for its dot and handed to the question;
// the answer "Team/Plans" then loses its separator without a second error and is stored as
// "TeamPlans".
TEST_F(MailFormTest, DotRefusedOnPlainImapAndSeparatorRemoved)
{
    open();
    QStringList asked;
    // Stands in for the dialog: the refused name arrives by reference and is replaced by the
    // answer, and the return value tells whether the question was confirmed.
    form->AskFolderName = [&](QString &name) {
        asked << name;
        name = QStringLiteral("Team/Plans");
        return true;
    };
    // A fixed separator for any account, so the test needs no mail server to name one.
    form->MailboxSeparator = [](qint32) { return QChar(u'/'); };
    form->FoldersVTNewText(form->FindFolderNode(work), QStringLiteral("Team.Plans"));
    EXPECT_EQ(errors, QStringList{LangText(6064)});
    EXPECT_EQ(asked, QStringList{QStringLiteral("Team.Plans")});
    TMailAccountList stored(fresh.get());
    stored.Load(idA, true);
    stored.LoadFolders();
    EXPECT_EQ(stored.FindFolder(work)->Name(), QStringLiteral("TeamPlans"));

    // Cancelling the question keeps the old name.
    errors.clear();
    form->AskFolderName = [](QString &) { return false; };
    form->FoldersVTNewText(form->FindFolderNode(work), QStringLiteral("a.b"));
    EXPECT_EQ(errors.size(), 1);
    // The folders are loaded again before comparing, because the list still holds those read
    // before the cancelled rename.
    stored.LoadFolders();
    EXPECT_EQ(stored.FindFolder(work)->Name(), QStringLiteral("TeamPlans"));
}

// Favourites can stand in three shapes: a heading near the top, a heading near the bottom, or a
// compact heading that holds its folders as children. The favourite is stored before open(), so
// the first tree already contains it.
TEST_F(MailFormTest, FavouritesTopBottomAndCompactInTheTree)
{
    TMailAccountList list(fresh.get());
    list.Load(idA, true);
    list.LoadFolders();
    list.FindFolder(work)->SetFavorite(true);
    list.FindFolder(work)->Store(false);
    open();
    TTreeNode *root = form->FolderModel->root();
    ASSERT_GE(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->kind, 0);
    EXPECT_EQ(root->child(1)->kind, MailView::fnkFavoritesHeader);
    EXPECT_EQ(form->FolderNodeText(root->child(1)), LangText(6171));
    form->FavBottomMIClick();
    // Not compact, the favourite is a sibling after its heading. With one favourite the heading is
    // thus second from the end, and the favourite itself is last.
    EXPECT_EQ(form->FolderModel->root()->child(form->FolderModel->root()->childCount() - 2)->kind,
              MailView::fnkFavoritesHeader);
    form->FavCompactMIClick();
    // The root is fetched again after the click instead of trusting the node pointers taken before
    // it.
    root = form->FolderModel->root();
    // Compact, the favourite has moved below its heading, which makes the heading the last
    // top-level node.
    TTreeNode *header = root->child(root->childCount() - 1);
    ASSERT_EQ(header->kind, MailView::fnkFavoritesHeader);
    ASSERT_EQ(header->childCount(), 1);
    EXPECT_EQ(form->FolderNodeText(header->child(0)), QStringLiteral("Work - A"));
    // Headings are never focused.
    const QModelIndex before = form->FoldersVT->currentIndex();
    form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(header));
    EXPECT_EQ(form->FoldersVT->currentIndex(), before);
}

// One message is added, marked read and then moved away by a second connection. Each time a posted
// notice must bring list and counters up to date while the untouched rows stay as they are.
TEST_F(MailFormTest, AnotherConnectionsChangesPatchTheFlatList)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    // The object's address is kept, not just its id: finding the same pointer in the model later
    // shows that the row was not recreated.
    TMessage *kept = form->MessageModel->messageAt(0);
    const qint64 keptId = kept->idItem();

    // A connection of its own has its own transactions, so the window can see these changes only
    // once they are committed.
    TDB other;
    other.SetDBParams({QStringLiteral("user_name=SYSDBA")});
    other.Open(fresh->DatabaseName());
    TMailAccountList otherAccounts(&other);
    otherAccounts.Load(idA, true);
    const qint64 added = [&] {
        TMessageList list(&other);
        TMessage *message = list.AddNew();
        message->SetSourceText("From: x@example.org\r\nSubject: arrived\r\n\r\nThe new message's body.\r\n");
        message->SetidAccount(idA);
        message->SetidFolder(qint32(work));
        message->SetUnread(true);
        list.Store(false);
        return message->idItem();
    }();
    TMailEvents::Instance().PostFolderChanged(work, 0);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->MessageNodeCount() == 4; }));
    EXPECT_TRUE(listedSubjects().contains(QStringLiteral("arrived")));
    // The rows already there keep their objects: the list was patched, not rebuilt.
    EXPECT_GE(form->MessageModel->rowOf(kept), 0);
    // The arrived message is unread, so Work goes from 2 of 3 to 3 of 4.
    EXPECT_EQ(form->FolderStaticText(form->FindFolderNode(work)), QStringLiteral("3|||4"));

    other.StartTransaction(1);
    other.ExecWriteSQL(
        1,
        QStringLiteral("update MessageView set Unread=0,LastChanged=current_timestamp where idMessage=:P0"),
        added, true);
    other.CommitTransaction(1);
    TMailEvents::Instance().PostFolderChanged(work, 0);
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return form->FolderStaticText(form->FindFolderNode(work)) == QStringLiteral("2|||4"); }));
    // Gives -1 for a message that is not listed, which keeps "gone" apart from "read" (0) and
    // "unread" (1).
    auto unreadOf = [&](qint64 id) {
        for (TMessage *message : form->MessageModel->messages())
            if (message->idItem() == id)
                return int(message->Unread());
        return -1;
    };
    EXPECT_EQ(unreadOf(added), 0);
    EXPECT_EQ(form->MessageNodeCount(), 4);

    // Moved away by a worker: the row goes, the other folder is only counted.
    other.StartTransaction(1);
    other.ExecWriteSQL(
        1,
        QStringLiteral("update MessageView set idFolder=%1,LastChanged=current_timestamp where idMessage=:P0")
            .arg(inboxA),
        keptId, true);
    other.CommitTransaction(1);
    const int loadsBefore = loads;
    // Source and target are both named: the first has to lose a row, the second only needs its
    // counter renewed.
    TMailEvents::Instance().PostFolderChanged(work, inboxA);
    // The missing row alone is not enough to wait for. The queue must be empty too, or the Inbox
    // counter below might be read before its turn came.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->MessageNodeCount() == 3 && form->RefreshQueue().IsEmpty(); }));
    EXPECT_EQ(unreadOf(keptId), -1);
    EXPECT_EQ(loads, loadsBefore) << "no full reload";
    // Only the total is compared, 1 plus the moved message. Whether the message from row 0 was
    // unread is not fixed by this test.
    EXPECT_EQ(MailView::SplitCounterText(form->FolderStaticText(form->FindFolderNode(inboxA))).Total,
              QStringLiteral("2"));
    EXPECT_EQ(form->CurrentFolder()->idItem(), work);
}

// A folder-changed refresh reads only what changed when it can; whatever happened, the rows it
// leaves are the rows a full reload shows.
TEST_F(MailFormTest, RefreshAfterAFolderNoticeShowsWhatAFullReloadShows)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    TDB other;
    other.SetDBParams({QStringLiteral("user_name=SYSDBA")});
    other.Open(fresh->DatabaseName());
    // Every statement is committed by itself, so the refresh that follows can see it.
    const auto exec = [&](const QString &Sql, qint64 Id) {
        other.StartTransaction(1);
        other.ExecWriteSQL(1, Sql, Id, true);
        other.CommitTransaction(1);
    };
    qint64 arrived = 0;
    // Rows become text with id, subject and both flags, and are sorted, so two listings compare by
    // content and not by order.
    const auto rows = [&] {
        QStringList shown;
        for (TMessage *message : form->MessageModel->messages())
            shown << QStringLiteral("%1 %2 unread=%3 flagged=%4")
                         .arg(message->idItem())
                         .arg(message->Subject())
                         .arg(int(message->Unread()))
                         .arg(int(message->Flagged()));
        shown.sort();
        return shown;
    };
    // The cases build on each other and must keep their order. Work starts with msg1, msg2 and
    // msg3; arrived joins (4), msg2 is deleted (3), msg3 leaves (2), inboxMsg replaces arrived
    // (2), and msg3 returns for inboxMsg (2). At the end msg1 and msg3 are listed.
    const struct
    {
        const char *name;
        std::function<void()> change;
        int listed;
    } cases[] = {
        {"changed",
         [&] {
             exec(QStringLiteral(
                      "update MessageView set Subject='renamed',LastChanged=current_timestamp where "
                      "idMessage=:P0"),
                  msg1);
         },
         3},
        {"added",
         [&] {
             TMessageList list(&other);
             TMessage *message = list.AddNew();
             message->SetSourceText("From: x@example.org\r\nSubject: arrived\r\n\r\nBody.\r\n");
             message->SetidAccount(idA);
             message->SetidFolder(qint32(work));
             list.Store(false);
             // Kept outside the lambda because a later case deletes this very message.
             arrived = message->idItem();
         },
         4},
        {"deleted", [&] { exec(QStringLiteral("delete from MessageView where idMessage=:P0"), msg2); }, 3},
        {"moved out",
         [&] {
             exec(QStringLiteral("update MessageView set idFolder=%1,LastChanged=current_timestamp where "
                                 "idMessage=:P0")
                      .arg(inboxA),
                  msg3);
         },
         2},
        {"flagged by another connection",
         [&] {
             TMessageList list(&other);
             list.Load(QString::number(msg1));
             // A failed ASSERT leaves only this lambda, not the whole test; the comparison after
             // the refresh still runs.
             ASSERT_EQ(list.Count(), 1);
             list.Get(0)->SetFlagged(true);
             list.Get(0)->Store(false);
         },
         2},
        // Same count, and a change time older than the list knows (a move that leaves it, a
        // writer's clock behind): only the id sum tells.
        {"moved in with an old change time while another is deleted",
         [&] {
             exec(QStringLiteral(
                      "update MessageView set idFolder=%1,LastChanged=LastChanged-2 where idMessage=:P0")
                      .arg(work),
                  inboxMsg);
             exec(QStringLiteral("delete from MessageView where idMessage=:P0"), arrived);
         },
         2},
        // Same count and change times: only the ids tell.
        {"moved in with the change time of one deleted",
         [&] {
             // msg3 copies the change time of inboxMsg, so this must run before the delete below,
             // while that row still exists.
             exec(QStringLiteral("update MessageView set idFolder=%1,LastChanged=(select LastChanged from "
                                 "MessageView where idMessage=%2) where idMessage=:P0")
                      .arg(work)
                      .arg(inboxMsg),
                  msg3);
             exec(QStringLiteral("delete from MessageView where idMessage=:P0"), inboxMsg);
         },
         2},
    };
    for (const auto &c : cases) {
        c.change();
        // The notice only queues the folder; calling the timer's handler directly works the queue
        // off without waiting for the interval.
        form->WMMailFolderChanged(work, 0);
        form->UpdateFolderTimerTimer();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading() && !form->FillRunning(); })) << c.name;
        // Saved before the full reload below, which replaces the very rows to be compared.
        const QStringList refreshed = rows();
        EXPECT_EQ(refreshed.size(), c.listed) << c.name;
        form->LoadMessages(true, QString(), true, false);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading() && !form->FillRunning(); })) << c.name;
        EXPECT_EQ(refreshed, rows()) << c.name;
    }
    // msg1 must carry the results of two separate cases, the new subject and the flag, and still
    // be unread.
    EXPECT_TRUE(rows().filter(QStringLiteral("renamed unread=1 flagged=1")).size() == 1)
        << rows().join(u'|').toStdString();
    EXPECT_TRUE(rows().filter(QStringLiteral("third")).size() == 1) << rows().join(u'|').toStdString();
}

TEST_F(MailFormTest, MessageChangedNoticeReloadsOneRow)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    fresh->StartTransaction(1);
    // LastChanged is left alone here, unlike in the folder tests: the notice names the message
    // itself, so its row can be reloaded without searching for changes.
    fresh->ExecWriteSQL(1, QStringLiteral("update MessageView set Unread=0 where idMessage=:P0"), msg1, true);
    fresh->CommitTransaction(1);
    TMailEvents::Instance().PostMessageChanged(msg1);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        for (TMessage *message : form->MessageModel->messages())
            if (message->idItem() == msg1)
                return !message->Unread();
        return false;
    }));
    EXPECT_EQ(form->MessageNodeCount(), 3);
    // A message that is not listed changes nothing.
    form->WMMailMessageChanged(inboxMsg);
    EXPECT_EQ(form->MessageNodeCount(), 3);
}

} // namespace

namespace {

// A null result has three meanings here: the address is blank, the editor was cancelled, or the
// contact already existed and its editor was opened. Only a contact made by the call is returned.
TEST_F(MailFormTest, EnsureContactForAddressFindsMakesOrDropsTheContact)
{
    QList<qint64> edited, editedModal;
    bool confirm = false;
    // The hooks replace the editors and record the ids they are given. They hold references to
    // this test's local variables, so they must be removed before it ends.
    MainWindowServices().EditItem = [&](qint64 id, int, bool, const QString &, TUndoStack *) {
        edited << id;
    };
    MainWindowServices().EditItemModal = [&](qint64 id, int, bool, const QString &) {
        editedModal << id;
        return confirm;
    };
    // Loads all contacts anew on each call, so it counts what is stored and not what merely sits
    // in one of the lists in memory.
    auto countOf = [&](const QString &address) {
        TContactList all(fresh.get(), false, false, false);
        all.LoadAll();
        int n = 0;
        for (int i = 0; i < all.Count(); ++i)
            n += all.Get(i)->GetFieldByID(ContactField::EMail).compare(address, Qt::CaseInsensitive) == 0;
        return n;
    };
    TContactList contacts(fresh.get(), false, false, false);
    contacts.LoadAll();
    EXPECT_EQ(TMailForm::EnsureContactForAddress(contacts, QStringLiteral("X"), QStringLiteral("  "), true),
              nullptr);

    // Without the editor: a new contact, not stored.
    TContact *made = TMailForm::EnsureContactForAddress(contacts, QStringLiteral("Ann Lee"),
                                                        QStringLiteral("ann@example.org"), false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFieldByID(ContactField::EMail), QStringLiteral("ann@example.org"));
    EXPECT_EQ(countOf(QStringLiteral("ann@example.org")), 0);

    // The editor cancelled: nothing is left behind.
    TContactList fresh1(fresh.get(), false, false, false);
    fresh1.LoadAll();
    EXPECT_EQ(TMailForm::EnsureContactForAddress(fresh1, QStringLiteral("Bob"),
                                                 QStringLiteral("bob@example.org"), true),
              nullptr);
    // Exactly one modal editor so far, Bob's: neither the blank address nor the call without the
    // editor opened one.
    ASSERT_EQ(editedModal.size(), 1);
    EXPECT_EQ(countOf(QStringLiteral("bob@example.org")), 0);

    // Confirmed: stored; asked again, the contact is found (in any case) and its editor opens.
    confirm = true;
    // The same list as in the cancelled attempt. Had Bob remained in it, he would be found now and
    // the result would be null instead of a new contact.
    TContact *bob = TMailForm::EnsureContactForAddress(fresh1, QStringLiteral("Bob"),
                                                       QStringLiteral("bob@example.org"), true);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(countOf(QStringLiteral("bob@example.org")), 1);
    TContactList again(fresh.get(), false, false, false);
    again.LoadAll();
    EXPECT_EQ(TMailForm::EnsureContactForAddress(again, QStringLiteral("Bob"),
                                                 QStringLiteral("BOB@example.org"), true),
              nullptr);
    // The only id recorded by the non-modal editor is Bob's, so making a contact did not go
    // through it, and the address in capitals matched the stored one.
    EXPECT_EQ(edited, QList<qint64>{bob->idItem()});
    // Empties the shared services; otherwise a later caller would run lambdas whose captured
    // variables no longer exist.
    MainWindowServices() = {};
}

} // namespace
