// The mail window's View-menu and account commands on a real database: layouts that rebuild the
// list only into or out of the grouped modes, the recent searches, the encodings menu, the message
// next to another, send and receive per account, the account dialogs with the tree reloaded after
// a change, a folder's sync type and Today switch, and the View menu as the user sees it.

#include "tests/modules/mail/mail_form_fixture.h"
#include "tests/common/screenshot.h"
#include "tests/mail/engine/scripted_worker.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/engine/mail_engine.h"
#include "mail/engine/new_mail.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_list_model.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QTextEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace mailviewtest {
namespace {

class MailCommandsTest : public MailFormTest
{
protected:
    void TearDown() override
    {
        MailModuleHooks().ShowAccountsDialog = nullptr;
        MailModuleHooks().ShowAccountEditor = nullptr;
        MailModuleHooks().ShowIMAPFoldersDialog = nullptr;
        MailModuleHooks().ShowMailRulesDialog = nullptr;
        MailModuleHooks().ViewMessageSource = nullptr;
        StopAllMailThreads();
        IMAPWorkerFactory = nullptr;
        MailFormTest::TearDown();
    }
    QString headerCaption() const
    {
        return form->MessageModel->headerData(0, Qt::Horizontal, Qt::AccessibleTextRole).toString();
    }
    void focusMessage(qint64 id)
    {
        for (TMessage *message : form->MessageModel->messages())
            if (message->idItem() == id)
                form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(message));
        ASSERT_NE(form->FocusedMessage(), nullptr);
        ASSERT_EQ(form->FocusedMessage()->idItem(), id);
    }
    // The menu shown as the user opens it, so that its states are set as they would be.
    void openMenu(QMenu *Menu)
    {
        Menu->popup(form->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(qrvltest::waitUntil([&] { return Menu->isVisible(); }));
    }
};

TEST_F(MailCommandsTest, LayoutsRebuildTheListOnlyIntoOrOutOfTheGroupedModes)
{
    Settings::Mail.View = 0;
    open();
    ASSERT_TRUE(focusFolder(work));
    // A caption no column load gives: it stays until the columns are read again.
    const qint32 first = form->MessageModel->fieldOf(0);
    form->MessageModel->setColumns({first}, {QStringLiteral("marker")});

    const int before = loads;
    form->ViewModeClick(2);
    EXPECT_EQ(Settings::Mail.View, 2);
    EXPECT_FALSE(form->Loading());
    EXPECT_FALSE(form->FillRunning());
    EXPECT_EQ(loads, before);
    EXPECT_EQ(headerCaption(), QStringLiteral("marker"));

    // The rebuild may end before the click returns.
    form->ViewModeClick(3);
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return loads > before && !form->Loading() && !form->FillRunning(); }));
    EXPECT_EQ(Settings::Mail.View, 3);
    EXPECT_NE(headerCaption(), QStringLiteral("marker"));
    EXPECT_TRUE(form->MessageModel->grouped());
    EXPECT_EQ(form->MessageModel->count(), 3);

    // The menu checks the layout in effect, in the order grid, grouped twin, ..., cards.
    form->ViewModeMIPopup(form->ViewModeMI);
    QStringList checked;
    std::vector<int> views;
    for (QAction *item : form->ViewModeMI->actions()) {
        views.push_back(item->data().toInt());
        if (item->isChecked())
            checked << item->text();
    }
    EXPECT_EQ(views, (std::vector<int>{0, 4, 1, 5, 2, 3}));
    EXPECT_EQ(checked, QStringList{LangText(6087)});
}

TEST_F(MailCommandsTest, ANarrowerListFitsItsColumnsAndAWiderOneGivesThemBack)
{
    Settings::Options.AutoResizeColumns = true;
    Settings::Mail.View = 0;
    open();
    ASSERT_TRUE(focusFolder(work));
    QHeaderView *header = form->MessagesVT->header();
    QScrollBar *sideways = form->MessagesVT->horizontalScrollBar();
    const auto visibleSum = [&] {
        int sum = 0;
        for (int column = 0; column < header->count(); ++column)
            if (!header->isSectionHidden(column))
                sum += header->sectionSize(column);
        return sum;
    };
    const int kept = visibleSum();
    // Narrower than the columns' kept widths: they shrink into the list, no sideways scrolling.
    form->resize(form->width() - form->MsgListPnl->width() + kept * 3 / 4, form->height());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->MessagesVT->viewport()->width() < kept; }));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return visibleSum() <= form->MessagesVT->viewport()->width(); }))
        << visibleSum() << " > " << form->MessagesVT->viewport()->width();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return sideways->maximum() == 0; })) << sideways->maximum();
    // Wide again: the kept widths come back, as the narrowing stored none of its own.
    form->resize(1000, form->height());
    EXPECT_TRUE(qrvltest::waitUntil([&] { return visibleSum() >= kept; })) << visibleSum() << " < " << kept;
}

TEST_F(MailCommandsTest, RecentSearchesShowTheFirstFifteenOrOneDisabledEntry)
{
    open();
    QMenu menu;
    const struct
    {
        int Entries;
        int Shown;
    } cases[] = {{0, 1}, {3, 3}, {20, 15}};
    for (const auto &c : cases) {
        Settings::MailFind.clear();
        for (int i = 0; i < c.Entries; ++i)
            Settings::MailFind << QStringLiteral("query %1").arg(i);
        form->RecentSMIPopup(&menu);
        const QList<QAction *> items = menu.actions();
        ASSERT_EQ(items.size(), c.Shown) << c.Entries;
        if (c.Entries == 0) {
            EXPECT_EQ(items[0]->text(), LangText(899));
            EXPECT_FALSE(items[0]->isEnabled());
            continue;
        }
        EXPECT_EQ(items.first()->text(), QStringLiteral("query 0"));
        EXPECT_EQ(items.last()->text(), QStringLiteral("query %1").arg(c.Shown - 1));
    }
    // An entry chosen goes into the box and finds.
    menu.actions().at(4)->trigger();
    EXPECT_EQ(Settings::MailFind.value(0), QStringLiteral("query 4"));
}

TEST_F(MailCommandsTest, TheEncodingsMenuChecksTheCharsetWhateverItsCaseAndAChoiceIsStored)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    focusMessage(msg2);
    form->FocusedMessage()->SetCharSet(QStringLiteral("utf-8"));
    form->EncodingMIPopup(form->EncodingMI);
    QStringList checked;
    for (QAction *item : form->EncodingMI->actions())
        if (item->isChecked())
            checked << item->data().toString();
    EXPECT_EQ(checked, QStringList{QStringLiteral("UTF-8")});
    EXPECT_EQ(form->EncodingMI->actions().size(), 27);

    QAction *western = nullptr;
    for (QAction *item : form->EncodingMI->actions())
        if (item->data().toString().compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0)
            western = item;
    ASSERT_NE(western, nullptr);
    western->trigger();
    EXPECT_EQ(fresh->ReadFieldAsString(
                  QStringLiteral("select CharSet from MessageView where idMessage=%1").arg(msg2)),
              western->data().toString());
    // The other messages keep theirs.
    EXPECT_TRUE(fresh
                    ->ReadFieldAsString(
                        QStringLiteral("select CharSet from MessageView where idMessage=%1").arg(msg1))
                    .isEmpty());
}

TEST_F(MailCommandsTest, TheAdjacentMessageStepsThroughTheListAndIsZeroPastTheEnds)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    // Forward from the first row of the list visits every message once, then gives 0.
    ASSERT_GT(form->MessageModel->count(), 0);
    qint64 first = 0;
    for (TMessage *message : form->MessageModel->messages())
        if (form->AdjacentMessageId(work, message->idItem(), false) == 0)
            first = message->idItem();
    ASSERT_NE(first, 0);
    QList<qint64> visited{first};
    for (qint64 next = form->AdjacentMessageId(work, first, true); next != 0;
         next = form->AdjacentMessageId(work, next, true)) {
        ASSERT_FALSE(visited.contains(next));
        visited << next;
    }
    QList<qint64> listed{msg1, msg2, msg3};
    std::sort(visited.begin(), visited.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(visited, listed);
    // Back again from the last one reached.
    EXPECT_EQ(form->AdjacentMessageId(work, form->AdjacentMessageId(work, first, true), false), first);
    // Another folder than the one shown, or a message not in the list.
    EXPECT_EQ(form->AdjacentMessageId(inboxA, first, true), 0);
    EXPECT_EQ(form->AdjacentMessageId(work, inboxMsg, true), 0);
}

TEST_F(MailCommandsTest, SendAndReceiveStartTheRightAccountsOnlyWhenOnline)
{
    bool online = true;
    int asked = 0;
    MainWindowServices().CheckOnline = [&](QWidget *) {
        ++asked;
        return online;
    };
    open();
    form->FolderView().Accounts().FindAccount(idB)->SetInReceivingAll(false);
    QStringList runs;
    form->StartAccountRun = [&](TMailAccount &account, int kind) {
        // The global folders' send run the engine skips; the choice of it is the core's to test.
        if (account.idAccount() != GlobalFoldersAccountID)
            runs << QStringLiteral("%1:%2").arg(kind == 0 ? "receive" : "send", account.Name());
    };
    const struct
    {
        bool Online;
        qint32 Account; // 0: all
        QStringList Runs;
    } cases[] = {
        {true, 0, {"receive:A", "send:A", "send:B"}}, // B stays out of receiving all
        {true, idB, {"receive:B", "send:B"}},         // but receives when chosen
        {false, 0, {}},
    };
    for (const auto &c : cases) {
        runs.clear();
        online = c.Online;
        const int askedBefore = asked;
        form->SendReceiveMIClick(c.Account);
        EXPECT_EQ(asked, askedBefore + 1);
        EXPECT_EQ(runs, c.Runs) << c.Account << " " << c.Online;
    }
    // The toolbar's button runs the same command.
    runs.clear();
    online = true;
    ASSERT_TRUE(form->SendReceiveAction->isEnabled());
    form->SendReceiveAction->trigger();
    EXPECT_TRUE(runs.contains(QStringLiteral("receive:A")));
}

TEST_F(MailCommandsTest, AccountDialogsReloadTheTreeOnlyAfterAChange)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    MainWindowServices().CheckOnline = [](QWidget *) { return true; };
    // Each dialog adds a folder to account A behind the window's back, as the real ones store.
    int made = 0;
    qint64 lastFolder = 0;
    bool reportChange = false;
    const auto addFolder = [&] {
        TMailAccountList list(fresh.get());
        list.LoadAll();
        TMailAccount *a = list.FindAccount(idA);
        a->LoadFolders();
        lastFolder = storedFolder(*a, QStringLiteral("Made %1").arg(++made)).idItem();
        return reportChange;
    };
    qint32 editedAccount = 0;
    MailModuleHooks().ShowAccountsDialog = [&](TDB &, QWidget *) { return addFolder(); };
    MailModuleHooks().ShowAccountEditor = [&](TMailAccount &account, QWidget *) {
        editedAccount = account.idAccount();
        return addFolder();
    };
    MailModuleHooks().ShowIMAPFoldersDialog = [&](TDB &, qint32 account, QWidget *) {
        editedAccount = account;
        return addFolder();
    };
    const struct
    {
        const char *Name;
        void (TMailForm::*Run)();
    } commands[] = {{"accounts", &TMailForm::EditAccountsClick},
                    {"settings", &TMailForm::AccSettingsMIClick},
                    {"server folders", &TMailForm::IMAPFoldersClick}};
    for (const auto &command : commands)
        for (bool change : {false, true}) {
            reportChange = change;
            editedAccount = 0;
            (form.get()->*command.Run)();
            if (change) {
                ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FindFolderNode(lastFolder) != nullptr; }))
                    << command.Name;
            } else {
                EXPECT_EQ(form->FindFolderNode(lastFolder), nullptr) << command.Name;
            }
            if (command.Run != &TMailForm::EditAccountsClick) {
                EXPECT_EQ(editedAccount, idA) << command.Name;
            }
        }
    EXPECT_EQ(made, 6);
}

TEST_F(MailCommandsTest, AFolderSyncTypeIsStoredAndSyncedAndTheTodaySwitchStored)
{
    holdServerActions({idA});
    open();
    ASSERT_TRUE(focusFolder(work));
    MailServices::OfflineMode = false;
    TMailAccount *a = form->FolderView().Accounts().FindAccount(idA);

    // Opened twice: the second filling holds one sync-type submenu, not a leftover beside it.
    QMenu *menu = form->FoldersPM();
    for (int i = 0; i < 2; ++i) {
        openMenu(menu);
        if (i == 0)
            menu->hide();
    }
    EXPECT_EQ(menu->findChildren<QMenu *>(QStringLiteral("FolderSyncMI")).size(), 1);
    qrvltest::saveScreenshot(menu, QStringLiteral("mail_folder_menu_account_commands"));
    menu->hide();
    auto *sync = menu->findChild<QMenu *>(QStringLiteral("FolderSyncMI"));
    ASSERT_NE(sync, nullptr);
    QStringList captions;
    for (QAction *item : sync->actions())
        captions << item->text();
    EXPECT_EQ(captions, (QStringList{LangTextPart(6453, 0), LangTextPart(6453, 1), LangTextPart(6453, 4),
                                     LangTextPart(6453, 2)}));
    sync->actions().at(3)->trigger(); // type 2
    EXPECT_EQ(readInt(QStringLiteral("select SyncType from MailFolderView where idFolder=:P0"), work), 2);
    TIMAPThreadManager *manager = AccountManager(*a, false);
    ASSERT_NE(manager, nullptr);
    bool synced = false;
    for (const TIMAPActionData &action : QueuedAndTakenActions(*manager))
        synced = synced || (action.Action == iaSyncFolder && action.FolderId == work);
    EXPECT_TRUE(synced);
    form->FolderSyncMIPopup(sync);
    EXPECT_TRUE(sync->actions().at(3)->isChecked());
    EXPECT_FALSE(sync->actions().at(0)->isChecked());

    const int before = readInt(QStringLiteral("select InToday from MailFolderView where idFolder=:P0"), work);
    form->ShowHideTodayMIClick();
    EXPECT_EQ(readInt(QStringLiteral("select InToday from MailFolderView where idFolder=:P0"), work) & 1,
              (before & 1) ^ 1);
}

TEST_F(MailCommandsTest, AToDoEventRefreshesTheFollowUpsOfTheListedMessages)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    focusMessage(msg2);
    TMessage *message = form->FocusedMessage();
    ASSERT_EQ(message->FollowUp(), -2);
    {
        TToDoList todos(fresh.get(), false);
        TToDo *todo = todos.AddNew();
        todo->SetTitle(QStringLiteral("answer"));
        todo->SetidList(todos.DefaultidList());
        todo->SetFollowUpID(msg2);
        todo->SetCompletion(40);
        todos.Store(false);
    }
    // Another event kind leaves the follow-ups as they were.
    form->HandleMailDBEvent(QStringLiteral("CATEGORY"));
    QCoreApplication::processEvents();
    EXPECT_EQ(message->FollowUp(), -2);
    form->HandleMailDBEvent(QStringLiteral("TODO"));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return message->FollowUp() == 40; }));
}

TEST_F(MailCommandsTest, TheNewMailFolderIsShownAndItsAccountsNewMailSeen)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    NewMail().ClearAll();
    TMailAccount *b = accounts->FindAccount(idB);
    const qint64 arrived = storedMessage(*b, inboxB, QStringLiteral("arrived"), true);
    {
        TMessageList list(fresh.get());
        TMessage *message = list.AddNew();
        message->SetidItem(arrived);
        message->SetidAccount(idB);
        message->SetidFolder(qint32(inboxB));
        message->SetUnread(true);
        NewMail().AddMessage(*message);
    }
    ASSERT_EQ(NewMail().UnacknowledgedCount(), 1);
    form->ShowNewMailFolder();
    EXPECT_EQ(form->CurrentFolderId(), inboxB);
    EXPECT_EQ(NewMail().UnacknowledgedCount(), 0);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return !form->Loading() && !form->FillRunning() &&
               listedSubjects().contains(QStringLiteral("arrived"));
    }));
    NewMail().ClearAll();
}

TEST_F(MailCommandsTest, RedoGoesToTheFocusedEditFieldFirst)
{
    open();
    form->activateWindow();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->isActiveWindow(); }));
    EXPECT_EQ(form->RedoMI->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    // A text field of the window with an undone edit.
    auto *edit = new QTextEdit(form.get());
    edit->show();
    edit->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::focusWidget() == edit; }));
    QTest::keyClicks(edit, QStringLiteral("abc"));
    edit->undo();
    ASSERT_TRUE(edit->toPlainText().isEmpty());
    EXPECT_TRUE(form->RedoUpdate());
    form->RedoMI->trigger();
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("abc"));
    // Nothing left to redo there, and the mail stack is offered only from the side bar.
    EXPECT_FALSE(form->RedoUpdate());
}

TEST_F(MailCommandsTest, TheViewMenuOffersTheLayoutsAndEncodingsAndDisablesWhatIsMissing)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    focusMessage(msg1);
    form->FocusedMessage()->SetCharSet(QStringLiteral("utf-8"));
    QMenu *view = form->ViewMenu();
    // Each entry joins the main window's View menu while the mail module (5) shows: (5 + 1) × 256 + 2.
    for (QAction *entry :
         {form->ViewModeMI->menuAction(), form->ViewPreviewAction, form->ViewShowMessagesCountAction,
          form->EncodingMI->menuAction(), form->MsgSourceAction})
        EXPECT_EQ(entry->property("groupIndex").toInt(), 6 * 256 + 2) << entry->text().toStdString();
    openMenu(view);
    // No source window: its entry is there but disabled; with one it opens the focused message.
    EXPECT_TRUE(form->MsgSourceAction->isVisible());
    EXPECT_FALSE(form->MsgSourceAction->isEnabled());
    EXPECT_TRUE(form->EncodingMI->menuAction()->isEnabled());
    EXPECT_EQ(form->ViewPreviewAction->isChecked(), Settings::Mail.ShowPreview);
    qrvltest::saveScreenshot(view, QStringLiteral("mail_view_menu"));
    openMenu(form->ViewModeMI);
    qrvltest::saveScreenshot(form->ViewModeMI, QStringLiteral("mail_view_menu_layouts"));
    form->ViewModeMI->hide();
    openMenu(form->EncodingMI);
    qrvltest::saveScreenshot(form->EncodingMI, QStringLiteral("mail_view_menu_encodings"));
    form->EncodingMI->hide();
    view->hide();

    qint64 shown = 0;
    MailModuleHooks().ViewMessageSource = [&](qint64 id) { shown = id; };
    openMenu(view);
    EXPECT_TRUE(form->MsgSourceAction->isEnabled());
    view->hide();
    form->MsgSourceAction->trigger();
    EXPECT_EQ(shown, msg1);

    // The captions come back from the language texts (as after a change of language).
    form->ViewModeMI->actions().at(0)->setText(QStringLiteral("stale"));
    form->MsgSourceAction->setText(QStringLiteral("stale"));
    form->EncodingMI->setTitle(QStringLiteral("stale"));
    TranslateComponent(form.get());
    EXPECT_EQ(form->ViewModeMI->actions().at(0)->text(), LangText(6043));
    EXPECT_EQ(form->MsgSourceAction->text(), LangText(6161));
    EXPECT_EQ(form->EncodingMI->title(), LangText(6281));

    // The reading pane switched off and on again.
    const bool preview = Settings::Mail.ShowPreview;
    form->ViewPreviewAction->trigger();
    EXPECT_EQ(Settings::Mail.ShowPreview, !preview);
    EXPECT_EQ(form->ViewPreviewAction->isChecked(), !preview);
    form->ViewPreviewAction->trigger();
    EXPECT_EQ(Settings::Mail.ShowPreview, preview);
}

} // namespace
} // namespace mailviewtest
