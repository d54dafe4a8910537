// The folder menu's commands and the Move to / Copy to submenus on a real database: emptying
// Deleted Items and Spam, new folders, deleting folders with rules and archiving pointing at
// them, the menus' captions, copies with their own Message-ID and moves with the focus after them.
// What goes to the server is read from the account's queued actions, held by workers that take
// nothing.

#include "tests/modules/mail/mail_form_fixture.h"
#include "tests/common/screenshot.h"
#include "tests/mail/engine/scripted_worker.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_rules.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_fields.h"

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QContextMenuEvent>

namespace {

using namespace mailviewtest;

class FolderCommandsTest : public MailFormTest
{
protected:
    void SetUp() override
    {
        MailFormTest::SetUp();
        holdServerActions({idA});
        Settings::MailMoveFoldersHistory.clear();
    }
    void TearDown() override
    {
        StopAllMailThreads();
        IMAPWorkerFactory = nullptr;
        Settings::MailMoveFoldersHistory.clear();
        MailFormTest::TearDown();
    }

    // Runs a command with the server reachable; the window's own folder syncs stay out of it.
    void online(const std::function<void()> &Command)
    {
        MailServices::OfflineMode = false;
        Command();
        MailServices::OfflineMode = true;
    }
    // The account's server actions as "code:folder:arg1:arg2:arg3", sorted, once Expected is there
    // (or the wait gave up).
    std::string serverActions(qint32 idAccount, const QStringList &Expected)
    {
        QString seen;
        QStringList wanted = Expected;
        wanted.sort();
        qrvltest::waitUntil([&] {
            seen = describeActions(idAccount);
            return seen == wanted.join(u'|');
        });
        return seen.toStdString();
    }
    QString describeActions(qint32 idAccount)
    {
        if (!HasThreadManager(idAccount))
            return QString();
        TMailAccount *account = form->FolderView().Accounts().FindAccount(idAccount);
        TIMAPThreadManager *manager = AccountManager(*account, false);
        QStringList parts;
        for (const TIMAPActionData &a : QueuedAndTakenActions(*manager))
            parts << action(a.Action, a.FolderId, a.Arg1, a.Arg2, a.Arg3);
        parts.sort();
        return parts.join(u'|');
    }
    static QString action(int Code, qint64 Folder, const QString &A1 = {}, const QString &A2 = {},
                          const QString &A3 = {})
    {
        return QStringLiteral("%1:%2:%3:%4:%5").arg(Code).arg(Folder).arg(A1, A2, A3);
    }
    int count(const QString &Sql, qint64 Param) { return readInt(Sql, Param); }
    int messagesIn(qint64 Folder)
    {
        return count(QStringLiteral("select count(*) from MessageView where idFolder=:P0"), Folder);
    }
    bool folderExists(qint64 Folder)
    {
        return count(QStringLiteral("select count(*) from MailFolderView where idFolder=:P0"), Folder) == 1;
    }
    TMailAccount &fixtureAccount() { return *accounts->FindAccount(idA); }
    static QMenu *opened(QMenu *Menu)
    {
        emit Menu->aboutToShow();
        return Menu;
    }
    static QAction *entry(QMenu *Menu, const QString &Name)
    {
        for (QAction *a : Menu->actions())
            if (a->objectName() == Name)
                return a;
        return nullptr;
    }
    static QAction *captioned(QMenu *Menu, const QString &Text)
    {
        for (QAction *a : Menu->actions())
            if (a->text() == Text)
                return a;
        return nullptr;
    }
    TMessage *focusedMessage() const
    {
        return form->MessageModel->messageAt(form->MessagesVT->currentIndex());
    }
};

// Emptying Deleted Items and Spam: nothing to do, a three-level subtree with mail at every level,
// and the question answered No.
TEST_F(FolderCommandsTest, EmptyingDeletedItemsAndSpamTakesTheWholeSubtreeAtOnce)
{
    TMailAccount &a = fixtureAccount();
    a.CreateSpamFolder();
    const qint64 spam = a.GetSpecialFolders(mftSpam);
    enum class Fill { Nothing, Subtree, MessagesOnly };
    struct EmptyCase
    {
        const char *Name;
        bool Spam;
        Fill Content;
        bool Answer;
    };
    const EmptyCase cases[] = {
        {"an empty Deleted Items", false, Fill::Nothing, true},
        {"Deleted Items with three levels of folders", false, Fill::Subtree, true},
        {"Deleted Items, answered No", false, Fill::Subtree, false},
        {"Spam with messages only", true, Fill::MessagesOnly, true},
        {"Spam with three levels of folders", true, Fill::Subtree, true},
    };
    for (const EmptyCase &c : cases) {
        SCOPED_TRACE(c.Name);
        StopAllMailThreads();
        const qint64 target = c.Spam ? spam : trashA;
        std::vector<qint64> folders;
        std::vector<qint64> mail;
        if (c.Content != Fill::Nothing)
            mail.push_back(storedMessage(a, target, QStringLiteral("top"), true));
        if (c.Content == Fill::Subtree) {
            qint64 parent = target;
            for (const char *name : {"level 1", "level 2", "level 3"}) {
                parent = storedFolder(a, QString::fromLatin1(name), parent).idItem();
                folders.push_back(parent);
                mail.push_back(storedMessage(a, parent, QString::fromLatin1(name), true));
            }
        }
        open();
        ASSERT_TRUE(focusFolder(target));
        QAction *command = form->findChild<QAction *>(QLatin1String(c.Spam ? "EmptySpam" : "EmptyDelItems"));
        ASSERT_NE(command, nullptr);
        QMenu *menu = opened(form->FoldersPM());
        EXPECT_TRUE(command->isVisible());
        EXPECT_EQ(command->isEnabled(), c.Content != Fill::Nothing);
        EXPECT_TRUE(menu->actions().contains(command));
        EXPECT_EQ(command->text(),
                  LangText(6016).replace(QLatin1String("%s"),
                                         c.Spam ? QStringLiteral("Spam") : QStringLiteral("Deleted Items")));
        // The other folder's command is not offered here.
        QAction *other = form->findChild<QAction *>(QLatin1String(c.Spam ? "EmptyDelItems" : "EmptySpam"));
        EXPECT_FALSE(other->isVisible());

        QStringList questions;
        form->AskYesNo = [&](const QString &Text) {
            questions << Text;
            return c.Answer;
        };
        TTreeNode *nodeBefore = form->FindFolderNode(target);
        // Called directly: an empty folder's command is disabled, the handler must still do nothing.
        online([&] { c.Spam ? form->EmptySpamExecute() : form->EmpyDelItemsMIClick(); });
        EXPECT_EQ(questions.size(), 1);
        const bool emptied = c.Answer && c.Content != Fill::Nothing;
        for (qint64 id : mail)
            EXPECT_EQ(count(QStringLiteral("select count(*) from MessageView where idMessage=:P0"), id),
                      emptied ? 0 : 1);
        for (qint64 id : folders)
            EXPECT_EQ(folderExists(id), !emptied);
        if (!emptied) {
            // Nothing removed: no server action and the tree kept as it was.
            EXPECT_FALSE(HasThreadManager(idA));
            EXPECT_EQ(form->FindFolderNode(target), nodeBefore);
        } else {
            QStringList expected;
            if (c.Spam)
                expected << action(iaSyncFolder, target) << action(iaExpunge, target);
            else
                expected << (c.Content == Fill::Subtree ? action(iaSyncFolders, -1)
                                                        : action(iaSyncFolder, target))
                         << action(iaExpunge, target);
            expected.sort();
            EXPECT_EQ(serverActions(idA, expected), expected.join(u'|').toStdString());
            EXPECT_TRUE(form->FolderIsEmpty(target));
        }
        form.reset();
        // The next case starts from an empty folder again.
        fresh->ExecWriteSQL(1, QStringLiteral("delete from MessageView where idFolder=:P0"), target, false);
        fresh->ExecWriteSQL(1, QStringLiteral("delete from MailFolderView where idParent=:P0"), target,
                            false);
        a.LoadFolders();
    }
}

// New folder: under a folder it takes the folder's columns and its header-only sync; at the
// account's top it starts with the default columns; "." is refused for a password IMAP account.
TEST_F(FolderCommandsTest, NewFolderTakesItsParentsColumnsAndRefusesADot)
{
    TMailAccount &a = fixtureAccount();
    a.FindFolder(work)->SetSyncType(3);
    a.FindFolder(work)->Store(false);
    {
        TMessageView layout(fresh.get());
        layout.Load(work);
        layout.Fields().FindField(MailView::mfSubject)->SetWidth(333);
        layout.SetidParent(work);
        layout.Store();
    }
    struct AddCase
    {
        const char *Name;
        bool UnderWork;
        QStringList Answers; // the names typed, one per question; "" cancels
        const char *Created; // nullptr: none
        int Refusals;
    };
    const AddCase cases[] = {
        {"under a folder", true, {QStringLiteral("Plans/2027")}, "Plans2027", 0},
        {"at the account's top", false, {QStringLiteral("Top")}, "Top", 0},
        {"a dot refused, then a name without", true, {QStringLiteral("a.b"), QStringLiteral("ab")}, "ab", 1},
        {"a dot refused, then cancelled", true, {QStringLiteral("a.b"), QString()}, nullptr, 1},
    };
    for (const AddCase &c : cases) {
        SCOPED_TRACE(c.Name);
        StopAllMailThreads();
        open();
        form->MailboxSeparator = [](qint32) { return QChar(u'/'); };
        if (c.UnderWork)
            ASSERT_TRUE(focusFolder(work));
        else {
            form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(form->FindAccountNode(idA)));
            ASSERT_TRUE(waitLoaded());
        }
        bool visible = false;
        ASSERT_TRUE(form->FoldersAddUpdate(&visible));
        EXPECT_TRUE(visible);
        int asked = 0;
        form->AskTextBox = [&](const QString &Caption, const QString &Prompt, QString &Text) {
            EXPECT_EQ(Caption, LangText(6015));
            EXPECT_EQ(Prompt, LangText(652));
            if (asked == 0)
                EXPECT_EQ(Text, LangText(6014));
            const QString answer = c.Answers.value(asked++);
            if (answer.isEmpty())
                return false;
            Text = answer;
            return true;
        };
        errors.clear();
        const int before =
            count(QStringLiteral("select count(*) from MailFolderView where idAccount=:P0"), idA);
        online([&] { form->FoldersAddAction->trigger(); });
        EXPECT_EQ(errors.count(LangText(6064)), c.Refusals);
        EXPECT_EQ(errors.size(), c.Refusals);
        const int after =
            count(QStringLiteral("select count(*) from MailFolderView where idAccount=:P0"), idA);
        if (!c.Created) {
            EXPECT_EQ(after, before);
            EXPECT_FALSE(HasThreadManager(idA));
            form.reset();
            continue;
        }
        ASSERT_EQ(after, before + 1);
        TMailFolder *made = form->CurrentFolder();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Name(), QLatin1String(c.Created));
        EXPECT_EQ(made->idParent(), c.UnderWork ? work : 0);
        EXPECT_EQ(made->SyncType(), c.UnderWork ? 3 : 4);
        TMessageView layout(fresh.get());
        layout.Load(made->idItem());
        EXPECT_EQ(layout.Fields().FindField(MailView::mfSubject)->Width() == 333, c.UnderWork);
        EXPECT_EQ(serverActions(idA, {action(iaSyncFolders, -1)}), action(iaSyncFolders, -1).toStdString());
        form.reset();
        a.LoadFolders();
    }
}

// Deleting a folder: an enabled rule filing mail into it is warned of and switched off; the
// Archive folder that other folders archive into asks first, and No keeps everything.
TEST_F(FolderCommandsTest, DeletingAFolderSwitchesOffItsRulesAndAsksBeforeTheArchive)
{
    TMailAccount &a = fixtureAccount();
    a.CreateArchiveFolder();
    const qint64 archive = a.GetSpecialFolders(mftArchive);
    TMailFolder *archiving = a.FindFolder(inboxA);
    archiving->SetAutoArchive(true);
    archiving->SetDeleteDays(30);
    archiving->Store(false);
    TMailRuleList rules(fresh.get());
    auto addRule = [&](const QString &Name, bool Enabled) {
        TMailRule *rule = rules.AddNew();
        rule->SetName(Name);
        rule->SetEnabled(Enabled);
        TMailRuleAction *move = rule->AddNewAction();
        move->Action = raMove;
        move->idFolder = qint32(work);
        rule->Store(false);
        rule->StoreCondActions(false);
        return rule->idRule();
    };
    const qint32 ruleOn = addRule(QStringLiteral("into work"), true);
    const qint32 ruleOff = addRule(QStringLiteral("switched off"), false);
    const auto enabled = [&](qint32 rule) {
        return count(QStringLiteral("select Enabled from MailRuleView where idRule=:P0"), rule);
    };
    open();

    ASSERT_TRUE(focusFolder(work));
    QMenu *menu = opened(form->FoldersPM());
    ASSERT_NE(entry(menu, QStringLiteral("FoldersDelMI")), nullptr);
    EXPECT_TRUE(entry(menu, QStringLiteral("FoldersDelMI"))->isEnabled());
    QStringList questions;
    form->AskYesNo = [&](const QString &Text) {
        questions << Text;
        return true;
    };
    online([&] { entry(menu, QStringLiteral("FoldersDelMI"))->trigger(); });
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(LangText(6011).replace(QLatin1String("%s"), QStringLiteral("Work"))));
    EXPECT_TRUE(questions[0].endsWith(QStringLiteral("\r\n\r\n") + LangText(6168)));
    EXPECT_EQ(enabled(ruleOn), 0);
    EXPECT_EQ(enabled(ruleOff), 0);
    EXPECT_EQ(count(QStringLiteral("select idParent from MailFolderView where idFolder=:P0"), work), trashA);
    // The server moves it into Deleted Items, told where it was.
    const QString intoTrash = action(iaRenameFolder, work, QString::number(trashA), {}, QString::number(idA));
    EXPECT_EQ(serverActions(idA, {intoTrash}), intoTrash.toStdString());

    // The Archive folder: No to the archiving question keeps the folder and the archiving.
    ASSERT_TRUE(focusFolder(archive));
    menu = opened(form->FoldersPM());
    ASSERT_TRUE(entry(menu, QStringLiteral("FoldersDelMI"))->isEnabled());
    questions.clear();
    form->AskYesNo = [&](const QString &Text) {
        questions << Text;
        return questions.size() == 1;
    };
    entry(menu, QStringLiteral("FoldersDelMI"))->trigger();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_FALSE(questions[0].contains(LangText(6168)));
    EXPECT_EQ(questions[1], LangText(6051));
    EXPECT_TRUE(folderExists(archive));
    EXPECT_EQ(count(QStringLiteral("select idParent from MailFolderView where idFolder=:P0"), archive), 0);
    EXPECT_EQ(count(QStringLiteral("select DeleteDays from MailFolderView where idFolder=:P0"), inboxA), -30);
    // Yes to both: the archiving stops and the folder goes to Deleted Items.
    form->AskYesNo = [](const QString &) { return true; };
    opened(form->FoldersPM());
    entry(form->FoldersPM(), QStringLiteral("FoldersDelMI"))->trigger();
    EXPECT_EQ(count(QStringLiteral("select idParent from MailFolderView where idFolder=:P0"), archive),
              trashA);
    EXPECT_EQ(count(QStringLiteral("select DeleteDays from MailFolderView where idFolder=:P0"), inboxA), 0);
}

// The Move to submenu: recent targets first with "&" doubled and the account's name, then one
// submenu per account whose folders with subfolders offer the folder itself first.
TEST_F(FolderCommandsTest, MoveToMenuListsRecentTargetsAndEveryAccountsFolders)
{
    TMailAccount &a = fixtureAccount();
    const qint64 rnd = storedFolder(a, QStringLiteral("R&D"), work).idItem();
    Settings::MailMoveFoldersHistory = {QString::number(rnd), QStringLiteral("999999"),
                                        QString::number(inboxB)};
    open();
    ASSERT_TRUE(focusFolder(inboxA));
    selectMessages({inboxMsg}, inboxMsg);
    QAction *moveTo = entry(opened(form->MessagesPM()), QStringLiteral("MoveToSMI"));
    ASSERT_NE(moveTo, nullptr);
    ASSERT_NE(moveTo->menu(), nullptr);
    EXPECT_TRUE(moveTo->isEnabled());
    QMenu *menu = opened(moveTo->menu());
    QStringList captions;
    for (QAction *item : menu->actions())
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(captions.join(u'|').toStdString(), "R&&D - A|Inbox - B|-|A|B");

    QMenu *accountA = captioned(menu, QStringLiteral("A"))->menu();
    ASSERT_NE(accountA, nullptr);
    opened(accountA);
    QAction *workEntry = captioned(accountA, QStringLiteral("Work"));
    ASSERT_NE(workEntry, nullptr);
    ASSERT_NE(workEntry->menu(), nullptr);
    opened(workEntry->menu());
    QStringList inWork;
    for (QAction *item : workEntry->menu()->actions())
        inWork << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(inWork.join(u'|').toStdString(), (LangText(6684) + QStringLiteral("|-|R&&D")).toStdString());

    // The Message menu carries the folder menu as its Folder submenu.
    QAction *folderMenu = entry(opened(form->MessageMenu()), QStringLiteral("FolderSMI"));
    ASSERT_NE(folderMenu, nullptr);
    EXPECT_EQ(folderMenu->menu(), form->FoldersPM());

    // Which items copy: those below a Copy to submenu of either menu.
    QAction *copyTo = entry(opened(form->MessageMenu()), QStringLiteral("CopyToSMI"));
    ASSERT_NE(copyTo, nullptr);
    QMenu *copyMenu = opened(copyTo->menu());
    QMenu *copyA = captioned(copyMenu, QStringLiteral("A"))->menu();
    opened(copyA);
    EXPECT_TRUE(TMailForm::IsCopyMenuItem(captioned(copyA, QStringLiteral("Inbox"))));
    EXPECT_TRUE(TMailForm::IsCopyMenuItem(captioned(copyMenu, QStringLiteral("R&&D - A"))));
    EXPECT_FALSE(TMailForm::IsCopyMenuItem(captioned(accountA, QStringLiteral("Inbox"))));
    EXPECT_FALSE(TMailForm::IsCopyMenuItem(captioned(menu, QStringLiteral("R&&D - A"))));
}

// Copy: the copy lies in the target with "<__" before its Message-ID; the source keeps its own.
TEST_F(FolderCommandsTest, CopyGivesTheCopyItsOwnMessageId)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    selectMessages({msg1}, msg1);
    const QString sourceId = listed(msg1)->HeaderValue(QStringLiteral("Message-ID")).trimmed();
    ASSERT_TRUE(sourceId.startsWith(u'<'));
    form->CopyOrMoveToFolder(form->FolderView().Accounts().FindFolder(inboxA), true);
    EXPECT_EQ(messagesIn(work), 3);
    ASSERT_EQ(messagesIn(inboxA), 2);
    const qint64 copy = fresh->ReadFieldAsInt64(
        QStringLiteral("select idMessage from MessageView where idFolder=%1 and idMessage<>:P0").arg(inboxA),
        inboxMsg);
    ASSERT_NE(copy, inboxMsg);
    TMessageList stored(fresh.get());
    stored.Load(QString::number(copy) + u',' + QString::number(msg1));
    auto *copied = static_cast<TMessage *>(stored.FindItem(copy));
    auto *source = static_cast<TMessage *>(stored.FindItem(msg1));
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(copied->HeaderValue(QStringLiteral("Message-ID")).trimmed(),
              QStringLiteral("<__") + sourceId.mid(1));
    EXPECT_EQ(source->HeaderValue(QStringLiteral("Message-ID")).trimmed(), sourceId);
    EXPECT_EQ(copied->Subject(), QStringLiteral("first"));
    EXPECT_EQ(Settings::MailMoveFoldersHistory, QStringList{QString::number(inboxA)});
}

// Moving a run of rows: the rows go, the database says where they are, and the row that followed
// the selection has the focus, in the grid, in the grouped list and with more rows than are taken
// out of the list one by one. The focus starts on the first selected row.
TEST_F(FolderCommandsTest, MovingRowsFocusesTheRowAfterTheSelection)
{
    TMailAccount &a = fixtureAccount();
    {
        // Work holds 3; with these 210 in all.
        TMessageList list(fresh.get());
        for (int i = 0; i < 207; ++i) {
            TMessage *message = list.AddNew();
            message->SetSourceText("From: bulk@example.org\r\nSubject: bulk " + QByteArray::number(i) +
                                   "\r\nMessage-ID: <bulk" + QByteArray::number(i) +
                                   "@example.org>\r\n\r\nBody\r\n");
            message->SetidAccount(a.idAccount());
            message->SetidFolder(qint32(work));
            message->SetStatus(msNew);
        }
        list.Store(false);
    }
    struct MoveCase
    {
        const char *Name;
        int View;
        int First, Count; // the run of rows moved
    };
    const MoveCase cases[] = {
        {"three rows of the grid", 0, 1, 3},
        {"three rows of the grouped list", 4, 1, 3},
        {"the last rows: the focus goes up", 0, 207, 3},
        {"more rows than are removed one by one", 0, 2, 205},
    };
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Settings::Mail.View = c.View;
        open();
        ASSERT_TRUE(focusFolder(work));
        const int total = form->MessageNodeCount();
        ASSERT_EQ(total, 210);
        std::vector<qint64> rows;
        for (int p = 0; p < total; ++p)
            rows.push_back(form->MessageModel->messageAt(p)->idItem());
        const std::vector<qint64> moved(rows.begin() + c.First, rows.begin() + c.First + c.Count);
        const bool atEnd = c.First + c.Count == total;
        const qint64 after = atEnd ? rows[size_t(c.First - 1)] : rows[size_t(c.First + c.Count)];
        selectMessages(moved, moved[0]);
        const int loadsBefore = loads;
        form->CopyOrMoveToFolder(form->FolderView().Accounts().FindFolder(trashA), false);
        if (c.View >= 3)
            ASSERT_TRUE(qrvltest::waitUntil([&] { return loads > loadsBefore && !form->FillRunning(); }));
        EXPECT_EQ(form->MessageNodeCount(), total - c.Count);
        ASSERT_NE(focusedMessage(), nullptr);
        EXPECT_EQ(focusedMessage()->idItem(), after);
        EXPECT_EQ(form->MessagesVT->selectionModel()->selectedRows().size(), 1);
        // The rows left keep their order.
        std::vector<qint64> left;
        for (int p = 0; p < form->MessageNodeCount(); ++p)
            left.push_back(form->MessageModel->messageAt(p)->idItem());
        std::vector<qint64> expected = rows;
        expected.erase(expected.begin() + c.First, expected.begin() + c.First + c.Count);
        EXPECT_EQ(left, expected);
        for (qint64 id : moved) {
            EXPECT_EQ(count(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), id),
                      trashA);
            EXPECT_EQ(count(QStringLiteral("select Unread from MessageView where idMessage=:P0"), id), 0);
            EXPECT_EQ(listed(id), nullptr);
        }
        EXPECT_EQ(Settings::MailMoveFoldersHistory.value(0), QString::number(trashA));
        // Back for the next case.
        form.reset();
        fresh->ExecWriteSQL(1,
                            QStringLiteral("update MessageView set idFolder=%1 where idFolder=:P0").arg(work),
                            trashA, false);
    }
}

// With an account's node focused, a target in another account goes as a drop onto it: both sides
// sync and a message whose body never came down stays; no server move on the first account.
TEST_F(FolderCommandsTest, MoveFromAnAccountNodeIntoAnotherAccountGoesAsADrop)
{
    TMailAccount &a = fixtureAccount();
    const qint64 headerOnly = storedMessage(a, work, QStringLiteral("header only"), true, false);
    TMailAccount &c = storedAccount(QStringLiteral("C"), 1, QStringLiteral("other.example.org"));
    const qint64 inboxC = c.GetSpecialFolders(mftInbox);
    c.SetInLogin(QStringLiteral("u"));
    c.SetInPass(QStringLiteral("p"));
    c.Store(false);
    open();
    form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(form->FindAccountNode(idA)));
    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(form->CurrentFolder(), nullptr);
    selectMessages({msg1, headerOnly}, msg1);
    online([&] { form->CopyOrMoveToFolder(form->FolderView().Accounts().FindFolder(inboxC), false); });
    EXPECT_EQ(count(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), msg1), inboxC);
    EXPECT_EQ(count(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), headerOnly),
              work);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(listed(msg1), nullptr);
    EXPECT_NE(listed(headerOnly), nullptr);
    EXPECT_EQ(serverActions(idA, {action(iaSyncFolder, work)}), action(iaSyncFolder, work).toStdString());
}

// The folder menu as the user sees it on a folder, and the Move to submenu.
TEST_F(FolderCommandsTest, FolderMenuAndMoveToSubmenuScreenshots)
{
    TMailAccount &a = fixtureAccount();
    storedFolder(a, QStringLiteral("R&D"), work);
    Settings::MailMoveFoldersHistory = {QString::number(work)};
    open();
    ASSERT_TRUE(focusFolder(work));
    // A right click on the folder's row opens the menu, as the user opens it.
    QMenu *menu = form->FoldersPM();
    const QRect row = form->FoldersVT->visualRect(form->FolderModel->indexOf(form->FindFolderNode(work)));
    QWidget *viewport = form->FoldersVT->viewport();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, row.center(), viewport->mapToGlobal(row.center()));
    QApplication::sendEvent(viewport, &rightClick);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    for (const char *name :
         {"FoldersAdd", "FoldersRenameMI", "FoldersDelMI", "MarkFolderAsReadMI", "FavoritesMI"}) {
        QAction *item = entry(menu, QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->isVisible()) << name;
    }
    // Marking read is another command's; until it is there the entry cannot be chosen.
    EXPECT_EQ(entry(menu, QStringLiteral("MarkFolderAsReadMI"))->isEnabled(),
              form->findChild<QAction *>(QStringLiteral("MarkAllAsRead")) != nullptr &&
                  form->findChild<QAction *>(QStringLiteral("MarkAllAsRead"))->isEnabled());
    qrvltest::saveScreenshot(menu, QStringLiteral("mail_folder_menu"));
    menu->hide();

    selectMessages({msg1}, msg1);
    QMenu *list = form->MessagesPM();
    list->popup(form->MessagesVT->viewport()->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return list->isVisible(); }));
    QMenu *moveTo = entry(list, QStringLiteral("MoveToSMI"))->menu();
    moveTo->popup(list->geometry().topRight());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return moveTo->isVisible(); }));
    qrvltest::saveScreenshot(moveTo, QStringLiteral("mail_move_to_menu"));
    QMenu *accountA = captioned(moveTo, QStringLiteral("A"))->menu();
    ASSERT_NE(accountA, nullptr);
    accountA->popup(moveTo->geometry().topRight());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return accountA->isVisible(); }));
    qrvltest::saveScreenshot(accountA, QStringLiteral("mail_move_to_account_menu"));
    accountA->hide();
    moveTo->hide();
    list->hide();
}

} // namespace
