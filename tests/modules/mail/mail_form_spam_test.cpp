// Spam, not spam and archive on a real database: the special folder of each message's own account
// (made when missing), the read state, the spam filter and the server moves per account, read from
// the accounts' queued actions held by workers that take nothing. Also the rules made from a
// message or a folder, and the folder properties with the server's quota.

#include "tests/modules/mail/rule_editor_probe.h"
#include "tests/modules/mail/mail_form_fixture.h"
#include "tests/common/screenshot.h"
#include "tests/mail/engine/scripted_worker.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "mail/engine/imap_actions.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_rules.h"
#include "mail/model/message_view.h"
#include "modules/mail/mail_module_hooks.h"
#include "ui/common/properties_dialog.h"
#include "ui/common/properties_mail.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolBar>

namespace {

using namespace mailviewtest;

// Runs the spam, archive, rule and properties commands on an open form and checks their results on
// two sides: the messages as stored in the database, and the actions queued for each account's
// server. The server actions are held in their queues, where the helpers read them without
// anything being sent. Commands run inside online(), which lifts the offline mode only for the
// call. SetUp adds a third account so that lists can mix accounts. TearDown stops the mail threads
// first and then takes away what they and the spam filter use.
class SpamArchiveTest : public MailFormTest
{
protected:
    void SetUp() override
    {
        MailFormTest::SetUp();
        Settings::Mail.ShowAllInboxes = true;
        // The filter works on this test's database. The lambda captures the fixture, so TearDown
        // must take it away again.
        SpamFilterConnection = [this] { return fresh.get(); };
        TMailAccount &c = storedAccount(QStringLiteral("C"), 1, QStringLiteral("mail.example.net"));
        idC = c.idAccount();
        inboxC = c.GetSpecialFolders(mftInbox);
        // One message is unread and the other read, so a command that keeps the read state can be
        // told from one that sets it.
        cMsg = storedMessage(c, inboxC, QStringLiteral("c offer"), true);
        cMsg2 = storedMessage(c, inboxC, QStringLiteral("c minutes"), false);
        // Done before the form opens and any command runs, so that no action is taken from a queue
        // before the test has read it.
        holdServerActions({idA, idC});
    }
    void TearDown() override
    {
        // The order matters: threads stop before the factory that supplies their workers is
        // cleared, and the spam filter is freed before its connection is withdrawn.
        StopAllMailThreads();
        IMAPWorkerFactory = nullptr;
        MailModuleHooks().ShowMailRuleEditor = nullptr;
        FreeSpamFilter();
        SpamFilterConnection = nullptr;
        MailFormTest::TearDown();
    }

    // Runs a command with the server reachable; the window's own folder syncs stay out of it.
    static void online(const std::function<void()> &Command)
    {
        // Offline mode is back on as soon as the command returns. Loads that the tests wait for
        // afterwards thus go on offline and queue no syncs of their own.
        MailServices::OfflineMode = false;
        Command();
        MailServices::OfflineMode = true;
    }
    QAction *command(const char *Name) const
    {
        // Only direct children are searched, which keeps the form's commands apart from actions
        // owned by its menus and toolbar. An unknown name gives null.
        return form->findChild<QAction *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
    }
    // The moves queued for the account's server as "code:from:ids:to", sorted.
    QStringList serverMoves(qint32 idAccount)
    {
        QStringList moves;
        TMailAccount *account = form->FolderView().Accounts().FindAccount(idAccount);
        // An account without a thread manager has no queue to read, so the answer is an empty list
        // and not a failure.
        if (!account || !HasThreadManager(idAccount))
            return moves;
        // Other kinds of queued work, such as quota requests, are skipped, so tests can compare
        // the whole list exactly.
        for (const TIMAPActionData &a : QueuedAndTakenActions(*AccountManager(*account, false)))
            if (a.Action == iaMove || a.Action == iaSeenAndMove || a.Action == iaUnseenAndMove)
                moves << QStringLiteral("%1:%2:%3:%4").arg(a.Action).arg(a.FolderId).arg(a.Arg1, a.Arg2);
        // Sorted as text, because the order of queueing is not what the tests check. Expected
        // lists must be written in the same text order.
        moves.sort();
        return moves;
    }
    // Builds an expected entry in the format of serverMoves for a single message: code 3, folder
    // 5, message 12 and target 9 give 3:5:12:9.
    static QString move(int Code, qint64 From, qint64 Id, qint64 To)
    {
        return QStringLiteral("%1:%2:%3:%4").arg(Code).arg(From).arg(Id).arg(To);
    }
    qint64 folderOf(qint64 id)
    {
        return fresh->ReadFieldAsInt64(QStringLiteral("select idFolder from MessageView where idMessage=:P0"),
                                       id);
    }
    int unreadOf(qint64 id)
    {
        return readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), id);
    }
    // The account's special folder as stored now.
    qint64 special(qint32 idAccount, int Type)
    {
        // Reads the account afresh, so a folder that a command has just created is found. The
        // result is 0 both when there is no such folder and when the account does not load.
        TMailAccountList list(fresh.get());
        list.Load(idAccount, true);
        return list.Count() == 1 ? list.Get(0)->GetSpecialFolders(Type) : 0;
    }
    bool focusRow(TTreeNode *Node)
    {
        if (!Node)
            return false;
        // The counter is read before the row changes, so the wait ends only after a new load has
        // begun and its fill is over. Choosing the row that is already current changes nothing and
        // starts no load, and the wait would then run out and return false.
        const int before = loads;
        form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(Node));
        return qrvltest::waitUntil(
            [&] { return loads > before && !form->Loading() && !form->FillRunning(); });
    }
    // A special folder made beforehand, synchronised so that the server is told of moves into it.
    qint64 syncedSpecialFolder(qint32 idAccount, int Type)
    {
        // Works on the fixture's accounts and stores to the database, so it is called before
        // open(); the form then loads the folder with the rest.
        TMailAccount *account = accounts->FindAccount(idAccount);
        account->LoadFolders();
        // Any type other than mftArchive creates the Spam folder, so pass only mftArchive or
        // mftSpam.
        Type == mftArchive ? account->CreateArchiveFolder() : account->CreateSpamFolder();
        TMailFolder *folder = account->FindFolder(account->GetSpecialFolders(Type));
        folder->SetSyncType(4);
        folder->Store(false);
        return folder->idItem();
    }

    // The newest quota request queued for account A (each one is asked for once).
    std::shared_ptr<TIMAPQuotaRequest> queuedQuotaRequest()
    {
        std::shared_ptr<TIMAPQuotaRequest> found;
        qrvltest::waitUntil([&] {
            TMailAccount *account = form->FolderView().Accounts().FindAccount(idA);
            // The loop runs to the end without a break, so when several unseen requests are queued
            // the last one wins, and quotaFolder belongs to that same one.
            for (const TIMAPActionData &a : QueuedAndTakenActions(*AccountManager(*account, false)))
                if (auto quota = std::dynamic_pointer_cast<TIMAPQuotaRequest>(a.Payload);
                    a.Action == iaQuota && quota && !m_quotaSeen.contains(quota.get())) {
                    found = quota;
                    quotaFolder = a.FolderId;
                }
            return found != nullptr;
        });
        // Remembered by address, so the next call skips it although it may still be in the queue.
        // When the wait runs out, null is returned and nothing is remembered.
        if (found)
            m_quotaSeen.insert(found.get());
        return found;
    }
    QSet<const void *> m_quotaSeen;
    qint64 quotaFolder = -1;

    qint32 idC = 0;
    qint64 inboxC = 0, cMsg = 0, cMsg2 = 0;
};

TEST_F(SpamArchiveTest, SpamMakesTheFolderOrWithDeleteGoesToDeletedItemsReadAndTrainsTheFilter)
{
    // The first case depends on this: it must start without a Spam folder to show that the command
    // makes one.
    ASSERT_EQ(special(idA, mftSpam), 0);
    open();
    ASSERT_TRUE(focusFolder(work));
    const struct
    {
        bool DeleteSetting;
        // The order of the cases counts. The first creates the Spam folder; the second finds it
        // there and must still send the message to Deleted Items.
        qint64 Message;
    } cases[] = {{false, msg1}, {true, msg2}};
    int trained = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.DeleteSetting);
        Settings::SpamFilter.Delete = c.DeleteSetting;
        ASSERT_NE(listed(c.Message), nullptr);
        // Both messages start unread, so the 0 expected later shows that the command marked them
        // as read.
        ASSERT_EQ(unreadOf(c.Message), 1);
        selectMessages({c.Message});
        ASSERT_TRUE(command("MarkAsSpam")->isVisible());
        ASSERT_TRUE(command("MarkAsSpam")->isEnabled());
        const int before = loads;
        online([&] { command("MarkAsSpam")->trigger(); });
        const qint64 spam = special(idA, mftSpam);
        ASSERT_NE(spam, 0) << "made when missing";
        const qint64 target = c.DeleteSetting ? trashA : spam;
        EXPECT_EQ(folderOf(c.Message), target);
        EXPECT_EQ(unreadOf(c.Message), 0);
        EXPECT_EQ(listed(c.Message), nullptr);
        // Looks for one entry instead of comparing the list, because the move of the first case is
        // still queued during the second.
        EXPECT_TRUE(serverMoves(idA).contains(move(iaSeenAndMove, work, c.Message, target)))
            << serverMoves(idA).join(u' ').toStdString();
        // The filter learns from a message that goes to Deleted Items too: the count is 1 after
        // the first case and 2 after the second.
        EXPECT_EQ(SpamFilterInstance()->SpamCount(), ++trained);
        if (!c.DeleteSetting) {
            // The new folder joins the tree, and the list is read again with it.
            ASSERT_TRUE(qrvltest::waitUntil([&] { return loads > before && !form->FillRunning(); }));
            EXPECT_NE(form->FindFolderNode(spam), nullptr);
        }
    }
    // The folder held three messages and one left in each case, so only the third remains.
    EXPECT_EQ(readInt(QStringLiteral("select count(*) from MessageView where idFolder=:P0"), work), 1);
}

// A list of All Inboxes mixes accounts: each message goes to the folder of its own account, and
// each account's server is told of its own messages only.
TEST_F(SpamArchiveTest, AllInboxesSendsEachMessageToItsOwnAccountsFolder)
{
    // Both Archive folders exist before the window opens, while the Spam folders are left for the
    // command to create, so one test covers both situations.
    const qint64 archiveA = syncedSpecialFolder(idA, mftArchive);
    const qint64 archiveC = syncedSpecialFolder(idC, mftArchive);
    const qint64 inboxMsg2 =
        storedMessage(*accounts->FindAccount(idA), inboxA, QStringLiteral("agenda"), true);
    open();
    ASSERT_TRUE(focusRow(form->FindAccountNode(AllInboxesAccountID)));
    ASSERT_NE(listed(cMsg), nullptr);

    selectMessages({inboxMsg, cMsg});
    online([&] { command("MarkAsSpam")->trigger(); });
    // A single command on two messages has to create two folders, one in each account.
    const qint64 spamA = special(idA, mftSpam), spamC = special(idC, mftSpam);
    ASSERT_NE(spamA, 0);
    ASSERT_NE(spamC, 0);
    EXPECT_NE(spamA, spamC);
    EXPECT_EQ(folderOf(inboxMsg), spamA);
    EXPECT_EQ(folderOf(cMsg), spamC);
    // The new folders cause the list to be read again. Selecting rows before that has finished
    // could pick from a list about to be replaced.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->FillRunning() && !form->Loading(); }));

    ASSERT_NE(listed(inboxMsg2), nullptr);
    selectMessages({cMsg2, inboxMsg2});
    online([&] { command("Archive")->trigger(); });
    EXPECT_EQ(folderOf(inboxMsg2), archiveA);
    EXPECT_EQ(folderOf(cMsg2), archiveC);
    EXPECT_EQ(unreadOf(inboxMsg2), 1) << "archiving keeps the read state";
    EXPECT_EQ(unreadOf(cMsg2), 0);

    // Compared exactly, so a move sent to the wrong account's server would show up as an extra
    // entry. The spam goes out marked as seen, the archived message as a plain move.
    EXPECT_EQ(serverMoves(idA), QStringList({move(iaMove, inboxA, inboxMsg2, archiveA),
                                             move(iaSeenAndMove, inboxA, inboxMsg, spamA)}));
    EXPECT_EQ(serverMoves(idC),
              QStringList({move(iaMove, inboxC, cMsg2, archiveC), move(iaSeenAndMove, inboxC, cMsg, spamC)}));
}

TEST_F(SpamArchiveTest, NotSpamReturnsTheMessageUnreadToTheInbox)
{
    const qint64 spamA = syncedSpecialFolder(idA, mftSpam);
    // Stored as read, so that the unread state expected at the end can come only from the command.
    const qint64 junk = storedMessage(*accounts->FindAccount(idA), spamA, QStringLiteral("not junk"), false);
    const bool keysWereOn = Settings::ShortCuts.Enabled;
    Settings::ShortCuts.Enabled = true;
    // The stored key code 0x4000 with the letter J has to come out as Ctrl+J on the action. It is
    // stored before the window opens.
    StoreShortcut(808, 0x4000 | 'J');
    const QKeySequence userKey(Qt::CTRL | Qt::Key_J);
    open();
    ASSERT_TRUE(focusFolder(work));
    selectMessages({msg1});
    // The toolbar has one item for both commands. The same pointer is used throughout the test, so
    // its text must change in place.
    QAction *toolbarSpam = form->TopTB->findChild<QAction *>(QStringLiteral("MarkAsSpamTBI"));
    EXPECT_EQ(toolbarSpam->text(), LangText(6142));
    EXPECT_EQ(command("MarkAsSpam")->shortcut(), userKey);
    EXPECT_TRUE(command("MarkAsNotSpam")->shortcut().isEmpty());

    ASSERT_TRUE(focusFolder(spamA));
    selectMessages({junk});
    // The Spam folder offers Not spam only, and the toolbar's spam item turns into it.
    EXPECT_FALSE(command("MarkAsSpam")->isVisible());
    EXPECT_TRUE(command("MarkAsNotSpam")->isVisible());
    EXPECT_EQ(toolbarSpam->text(), LangText(6143));
    // The user's key goes with the command offered.
    EXPECT_EQ(command("MarkAsNotSpam")->shortcut(), userKey);
    EXPECT_TRUE(command("MarkAsSpam")->shortcut().isEmpty());
    // The shortcut table and the setting outlast this test, so both are put back once the key
    // checks are done.
    ShortCutList.remove(808);
    Settings::ShortCuts.Enabled = keysWereOn;
    ASSERT_TRUE(toolbarSpam->isEnabled());
    // Triggered through the toolbar item, which shows that its action changed along with its text.
    online([&] { toolbarSpam->trigger(); });
    EXPECT_EQ(folderOf(junk), inboxA);
    EXPECT_EQ(unreadOf(junk), 1);
    EXPECT_EQ(listed(junk), nullptr);
    EXPECT_EQ(serverMoves(idA), QStringList{move(iaUnseenAndMove, spamA, junk, inboxA)});
    // The Inbox counts its own unread message and the returned one.
    EXPECT_EQ(form->FolderView().Accounts().FindFolder(inboxA)->UnreadCount(), 2);
}

TEST_F(SpamArchiveTest, NoArchiveInTheArchiveOrBelowIt)
{
    TMailAccount &a = *accounts->FindAccount(idA);
    const qint64 archive = syncedSpecialFolder(idA, mftArchive);
    // A folder inside the Archive, for the case where the current folder is not the Archive itself
    // but lies below it.
    const qint64 year = storedFolder(a, QStringLiteral("2025"), archive).idItem();
    const qint64 old = storedMessage(a, year, QStringLiteral("old news"), false);
    const qint64 kept = storedMessage(a, archive, QStringLiteral("kept"), false);
    open();
    const struct
    {
        qint64 Folder, Message;
        bool Enabled;
    } cases[] = {{work, msg3, true}, {archive, kept, false}, {year, old, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Folder);
        ASSERT_TRUE(focusFolder(c.Folder));
        selectMessages({c.Message});
        EXPECT_EQ(command("Archive")->isEnabled(), c.Enabled);
        QAction *button = form->TopTB->findChild<QAction *>(QStringLiteral("ArchiveTBI"));
        EXPECT_EQ(button->isEnabled(), c.Enabled);
    }
    // Asked anyway (a stale key press), it moves nothing.
    form->ArchiveExecute();
    // The last case left the 2025 folder current with this message selected, so a move that took
    // place would show here.
    EXPECT_EQ(folderOf(old), year);
}

TEST_F(SpamArchiveTest, RuleFromAMessageNamesTheOtherSide)
{
    TMailAccount &a = *accounts->FindAccount(idA);
    const qint64 sentA = a.GetSpecialFolders(mftSentItems);
    const qint64 sent = storedMessage(a, sentA, QStringLiteral("quote"), false);
    TShownRule shown;
    // The editor's hook is replaced by one that writes into shown. Each trigger below fills it
    // again, so the checks always refer to the latest rule.
    recordRuleEditor(shown);
    open();
    const struct
    {
        qint64 Folder, Message;
        QStringList Conditions;
        bool Outgoing;
    } cases[] = {
        // Sent: the recipient, no account.
        {sentA, sent, {QStringLiteral("1 0 me@example.org"), QStringLiteral("2 2 quote")}, true},
        // Received with more than one account: the sender, and this account.
        {work,
         msg1,
         {QStringLiteral("0 0 sender@example.org"), QStringLiteral("2 2 first"),
          QStringLiteral("4 0 %1").arg(idA)},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Folder);
        ASSERT_TRUE(focusFolder(c.Folder));
        selectMessages({c.Message});
        ASSERT_TRUE(command("RuleFromMessage")->isEnabled());
        command("RuleFromMessage")->trigger();
        EXPECT_EQ(shown.Conditions, c.Conditions);
        EXPECT_EQ(shown.Outgoing, c.Outgoing);
        EXPECT_TRUE(shown.ApplyAll);
        // The rule is offered to run on the folder the message was chosen in.
        EXPECT_EQ(shown.RunFolder, c.Folder);
    }
    // From the folder menu: one move into the folder, nothing to run it on.
    QMenu *menu = form->FoldersPM();
    // The menu is really opened, so the items have been brought up to date before their state is
    // read.
    menu->popup(form->FoldersVT->viewport()->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    qrvltest::saveScreenshot(menu, QStringLiteral("mail_folder_menu_rule_properties"));
    menu->hide();
    QAction *fromFolder = nullptr;
    for (QAction *entry : menu->actions())
        if (entry->objectName() == QLatin1String("RuleFromFolder"))
            fromFolder = entry;
    ASSERT_NE(fromFolder, nullptr);
    ASSERT_TRUE(fromFolder->isVisible() && fromFolder->isEnabled());
    fromFolder->trigger();
    // The last case left the work folder current, so the rule moves into work and is named after
    // it.
    EXPECT_EQ(shown.Conditions, QStringList{QStringLiteral("move to %1, Move to Work").arg(work)});
    EXPECT_EQ(shown.RunFolder, -1);
}

TEST_F(SpamArchiveTest, FolderPropertiesAskTheServerForTheQuotaFirst)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    std::vector<std::pair<qint64, qint64>> shownQuota;
    QStringList shownNames;
    // Records in place of opening a box, so the number of names tells how many boxes would have
    // opened so far.
    form->ShowMailProperties = [&](TMailPropertiesObject &Object) {
        shownQuota.emplace_back(Object.QuotaUsage(), Object.QuotaLimit());
        shownNames << (Object.IsAccount() ? QStringLiteral("account ") : QString()) + Object.Name();
    };
    // Offline: no quota, the box opens at once; on an account row with the account's properties.
    ASSERT_TRUE(focusRow(form->FindAccountNode(idA)));
    form->FolderPropMIClick();
    ASSERT_TRUE(focusFolder(work));
    form->FolderPropMIClick();
    ASSERT_EQ(shownNames, QStringList({QStringLiteral("account A"), QStringLiteral("Work")}));
    // Both numbers are -1 when no quota is known.
    EXPECT_EQ(shownQuota.back(), std::make_pair(qint64(-1), qint64(-1)));
    // Drops the account's entry. One name remains, and the counts that follow start from it: 1
    // while waiting, 2 after the answer.
    shownNames.removeFirst();

    online([&] { form->FolderPropMIClick(); });
    EXPECT_EQ(shownNames.size(), 1) << "the box waits for the server";
    std::shared_ptr<TIMAPQuotaRequest> request = queuedQuotaRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(quotaFolder, work);
    ASSERT_TRUE(request->Done);
    // The test plays the server's part. The box is opened from within this call, so the new entry
    // can be checked straight after it.
    request->Done(2048, 8192);
    ASSERT_EQ(shownNames.size(), 2);
    EXPECT_EQ(shownQuota.back(), std::make_pair(qint64(2048), qint64(8192)));

    // The real box with the quota, for a person to look at.
    form->ShowMailProperties = [this](TMailPropertiesObject &Object) {
        ShowItemProperties(form.get(), &Object);
    };
    online([&] { form->FolderPropMIClick(); });
    request = queuedQuotaRequest();
    ASSERT_NE(request, nullptr);
    QString quotaText;
    bool quotaShown = false;
    // Has to be set up before the answer is given, because the box is modal and holds up the Done
    // call until it is closed.
    qrvltest::onNextModal<TPropertiesDialog>([&](TPropertiesDialog *Dialog) {
        EXPECT_TRUE(qrvltest::waitUntil(
            [Dialog] { return !Dialog->Counting() && !Dialog->UpdatedLab->text().isEmpty(); }));
        // Read while the box is open, since a closed dialog's widgets no longer count as visible.
        // The values go to locals that are checked after the call returns.
        quotaShown = Dialog->QuotaGB->isVisible();
        quotaText = Dialog->QuotaLab->text();
        qrvltest::saveScreenshot(Dialog, QStringLiteral("mail_folder_properties_quota"));
        // Ends the modal loop; without it the Done call below would not return.
        Dialog->reject();
    });
    request->Done(3 * 1024, 4 * 1024);
    EXPECT_TRUE(quotaShown);
    EXPECT_FALSE(quotaText.isEmpty());
    EXPECT_EQ(FindThreadStatus(CurrentStatusThreadId()), nullptr);

    // A request the account's thread drops unanswered closes the waiting window all the same, and
    // opens no box.
    qrvltest::ModalCounter boxes;
    online([&] { form->FolderPropMIClick(); });
    // The returned pointer is dropped right after the check, so the test holds no reference to
    // this request and the account's thread can let go of it for good.
    ASSERT_NE(queuedQuotaRequest(), nullptr);
    request.reset();
    // Makes sure the waiting window is there before the threads stop; otherwise its absence
    // afterwards would prove nothing.
    EXPECT_NE(FindThreadStatus(CurrentStatusThreadId()), nullptr);
    StopAllMailThreads();
    EXPECT_TRUE(qrvltest::waitUntil([] { return FindThreadStatus(CurrentStatusThreadId()) == nullptr; }));
    EXPECT_EQ(boxes.count(), 0);
}

// The user's way: a right click on the list marks a message as spam, the toolbar archives another;
// the folders and their counters follow.
TEST_F(SpamArchiveTest, SpamFromTheListMenuAndArchiveFromTheToolbar)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    // The folder is looked up again after each command instead of keeping this pointer, because
    // the form may have rebuilt its accounts when a new folder joined them.
    TMailFolder *workFolder = form->FolderView().Accounts().FindFolder(work);
    ASSERT_EQ(workFolder->UnreadCount(), 2);

    selectMessages({msg1});
    QMenu *menu = form->MessagesPM();
    menu->popup(form->MessagesVT->viewport()->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    QAction *spamItem = nullptr;
    for (QAction *entry : menu->actions())
        if (entry->objectName() == QLatin1String("MarkAsSpamMI"))
            spamItem = entry;
    ASSERT_NE(spamItem, nullptr);
    ASSERT_TRUE(spamItem->isVisible() && spamItem->isEnabled());
    qrvltest::saveScreenshot(menu, QStringLiteral("mail_list_menu_spam_archive"));
    const int before = loads;
    // A real click on the item's rectangle, not a trigger. It runs inside online() because the
    // command starts from the click.
    online([&] { QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(spamItem).center()); });
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return loads > before && !form->FillRunning() && !form->Loading(); }));
    const qint64 spam = special(idA, mftSpam);
    EXPECT_EQ(folderOf(msg1), spam);
    workFolder = form->FolderView().Accounts().FindFolder(work);
    // One of two unread messages has left, and the total goes from three to two.
    EXPECT_EQ(workFolder->UnreadCount(), 1);
    EXPECT_EQ(workFolder->TotalCount(), 2);

    ASSERT_TRUE(focusFolder(work));
    selectMessages({msg2});
    QAction *archiveItem = form->TopTB->findChild<QAction *>(QStringLiteral("ArchiveTBI"));
    // The click needs the button that the toolbar made for the action; the next check stops the
    // test if there is none.
    QWidget *archiveButton = form->TopTB->widgetForAction(archiveItem);
    ASSERT_TRUE(archiveButton && archiveButton->isEnabled());
    online([&] { QTest::mouseClick(archiveButton, Qt::LeftButton); });
    // Archiving creates its folder on demand, as marking spam does: this account had no Archive
    // until now.
    const qint64 archive = special(idA, mftArchive);
    ASSERT_NE(archive, 0);
    EXPECT_EQ(folderOf(msg2), archive);
    EXPECT_EQ(unreadOf(msg2), 1);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FindFolderNode(archive) && !form->FillRunning(); }));
    workFolder = form->FolderView().Accounts().FindFolder(work);
    TMailFolder *archiveFolder = form->FolderView().Accounts().FindFolder(archive);
    // With the second unread message gone too, the folder counts none unread and one in all, while
    // the Archive counts the message as unread because its state was kept.
    EXPECT_EQ(workFolder->UnreadCount(), 0);
    EXPECT_EQ(workFolder->TotalCount(), 1);
    EXPECT_EQ(archiveFolder->UnreadCount(), 1);
    EXPECT_EQ(listedSubjects(), QStringList{QStringLiteral("third")});
}

} // namespace
