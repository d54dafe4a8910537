// Answering, filing and converting from the message window on a real database: the composer's
// mode and block, a file's message answered from Drafts, a refused account, the Move to and Copy
// to menus, what a copy and a move store and queue for the server, the spam filter told by the
// target, rules and conversions made from the message.

#include "tests/modules/message/companions/message_companion_fixture.h"
#include "tests/modules/mail/rule_editor_probe.h"

#include "tests/common/screenshot.h"

#include "app/start/settings.h"
#include "mail/engine/imap_thread_manager.h"
#include "mail/model/mail_rules.h"
#include "mail/model/mail_services.h"
#include "mail/model/spam_filter.h"
#include "modules/mail/core/quick_reply_logic.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/quick_reply_panel.h"
#include "modules/message/message_header_panel.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>

namespace {

using namespace messagecompaniontest;
using mailviewtest::recordRuleEditor;
using mailviewtest::TShownRule;

// Drives the message window through its own actions and menus on a real database, with the
// composer, the rule editor and the conversions replaced by hooks that record what they were
// asked. SetUp gives account A an Outbox and lets every composer request land in `composed`, which
// the tests then compare with the stored message and the kept drafts. Menus are filled by emitting
// aboutToShow before an item is looked up. The filing tests first make A's folders synced and hold
// the server's queue, so a move can be checked both in the database and in that queue.
struct TAnswerComposed
{
    qint64 Account = 0;
    qint64 Message = 0;
    // 1 answers the sender, 2 answers all, 3 forwards, 4 forwards as an attachment.
    int Mode = 0;
    // The block handed over with the request. It stays empty when there is neither a selection to
    // quote nor panel text to take along.
    QString Params;
};

class MessageAnswerTest : public MessageCompanionTest
{
protected:
    void SetUp() override
    {
        MessageCompanionTest::SetUp();
        // Reads `fresh` at each call and captures the fixture, so it has to be cleared before the
        // fixture object goes; TearDown does that as its last step.
        SpamFilterConnection = [this] { return fresh.get(); };
        // An IMAP account sends only with an Outbox: the composer takes A's messages.
        TMailAccount *a = accounts->FindAccount(idA);
        // Only a missing Outbox is created, so an account that already has one keeps it.
        if (a->GetSpecialFolders(mftOutbox) == 0) {
            a->SetSpecialFolders(mftOutbox, qint32(storedFolder(*a, QStringLiteral("Outbox")).idItem()));
            a->Store(false);
        }
        // No composer opens in these tests. The recorder is also called for an account that can't
        // send, so a refusal shows in what the window does afterwards and not in `composed`.
        MailServices::ShowMessageEditor = [this](int Account, QObject *, qint64 Message, int Mode,
                                                 const QString &Params) {
            composed.push_back({Account, Message, Mode, Params});
        };
    }
    void TearDown() override
    {
        // The threads stop first, while the database and the hooks they could still reach exist.
        StopAllMailThreads();
        IMAPWorkerFactory = nullptr;
        // The hooks capture the fixture or locals of a test body. Left set, they would point at
        // dead objects in the next test.
        MailServices::ShowMessageEditor = nullptr;
        MailModuleHooks().ShowMailRuleEditor = nullptr;
        MailModuleHooks().CreateTaskFromItem = nullptr;
        MailModuleHooks().CreateToDoFromItem = nullptr;
        MailModuleHooks().CreateNoteFromItem = nullptr;
        // The drafts are shared by the whole process and keyed by message id, so one left here
        // could turn up in a later test whose message has the same id.
        MailQuickReply::QuickReplyDrafts().Clear();
        MessageCompanionTest::TearDown();
        // The filter is freed while its connection callback is still set, and the callback is
        // dropped after it.
        FreeSpamFilter();
        SpamFilterConnection = nullptr;
    }

    // Account A's folders as the server keeps them, so that changes are queued and held.
    void syncedFolders()
    {
        TMailAccount *account = accounts->FindAccount(idA);
        account->LoadFolders();
        for (int i = 0; i < account->Folders().Count(); ++i) {
            account->Folders().Get(i)->SetSyncType(1);
            account->Folders().Get(i)->Store(false);
        }
        // Held once every folder has its sync type stored. Only account A is held.
        holdServerActions({idA});
    }
    // Asks the database and not the window, so it proves where the message is stored, whatever the
    // window shows.
    qint64 folderOf(qint64 idMessage)
    {
        return fresh->ReadFieldAsInt64(QStringLiteral("select idFolder from MessageView where idMessage=:P0"),
                                       idMessage);
    }
    // The item of a menu by its caption, the menu filled as it opens.
    static QAction *item(QMenu *Menu, const QString &Caption)
    {
        // Takes a null menu so that a lookup can be nested in another; the caller checks the one
        // result.
        if (!Menu)
            return nullptr;
        // Emitting the signal by hand fills the menu without showing it.
        emit Menu->aboutToShow();
        for (QAction *action : Menu->actions())
            if (action->text() == Caption)
                return action;
        return nullptr;
    }
    // Doesn't fill the menu: emit aboutToShow or call item() on it first. A separator counts as
    // "-", so its place can be checked too.
    static QStringList captions(QMenu *Menu)
    {
        QStringList all;
        for (QAction *action : Menu->actions())
            all << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return all;
    }
    // Finds the menu by its object name at any depth below the window, or returns null.
    static QMenu *menuOf(TMessageForm *Window, const char *Name)
    {
        return Window->findChild<QMenu *>(QLatin1String(Name));
    }
    // The item of a folder of the account's own submenu under Move to or Copy to.
    static QAction *targetItem(TMessageForm *Window, const char *Top, const QString &Account, qint64 idFolder)
    {
        // The submenus fill one level at a time: item() opens the top menu, and the account's own
        // menu has to be opened separately below.
        QAction *account = item(menuOf(Window, Top), Account);
        if (!account || !account->menu())
            return nullptr;
        emit account->menu()->aboutToShow();
        for (QAction *action : account->menu()->actions())
            if (action->data().toLongLong() == idFolder && !action->menu())
                return action;
        return nullptr;
    }
    // Goes online for the one command and back offline at once. On a null action the ASSERT leaves
    // this helper before the flag changes, but it ends only the helper: the calling test runs on
    // with a failure recorded.
    static void online(QAction *Command)
    {
        ASSERT_NE(Command, nullptr);
        MailServices::OfflineMode = false;
        Command->trigger();
        MailServices::OfflineMode = true;
    }
    // A QPointer turns null when its object is destroyed, so this waits for the window to be
    // deleted; a window that is merely hidden doesn't count.
    static bool closes(const QPointer<TMessageForm> &Window)
    {
        return qrvltest::waitUntil([&] { return !Window; });
    }

    // Grows with each request, so a test that loops clears it per case before it expects exactly
    // one entry.
    std::vector<TAnswerComposed> composed;
};

// Runs the plain commands and their twins in the header's bar through the same steps: "Reply" and
// "HdrReplyTB" must both give mode 1.
TEST_F(MessageAnswerTest, EachCommandOpensTheComposerInItsModeAndTheWindowCloses)
{
    const struct
    {
        const char *Action;
        int Mode;
    } cases[] = {{"Reply", 1},      {"ReplyAll", 2},      {"Forward", 3},     {"ForwardAsAttachment", 4},
                 {"HdrReplyTB", 1}, {"HdrReplyAllTB", 2}, {"HdrForwardTB", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Action);
        composed.clear();
        // A draft is planted for the message so that its removal after the answer can be seen.
        MailQuickReply::QuickReplyDrafts().Store(msg1, {QString(), QStringLiteral("kept"), QString()});
        QPointer<TMessageForm> window = openWindow(idA, msg1);
        ASSERT_TRUE(window);
        // The panel could add its own text to the request, which would spoil the check for an
        // empty block.
        if (window->QuickReplyPnl)
            window->QuickReplyPnl->hide();
        QAction *action = window->Action(c.Action);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        // An ASSERT, since the lines below index the first entry.
        ASSERT_EQ(composed.size(), 1u);
        EXPECT_EQ(composed[0].Account, idA);
        EXPECT_EQ(composed[0].Message, msg1);
        EXPECT_EQ(composed[0].Mode, c.Mode);
        // Nothing selected and no panel: no block at all.
        EXPECT_EQ(composed[0].Params, QString());
        // Once the composer has taken the message, the draft goes. The test of a refused account
        // checks the opposite.
        EXPECT_FALSE(MailQuickReply::QuickReplyDrafts().Has(msg1));
        EXPECT_TRUE(closes(window));
    }
}

TEST_F(MessageAnswerTest, TheHeadersMoreButtonOpensTheOptionsMenuUnderIt)
{
    QPointer<TMessageForm> window = openWindow(idA, msg1);
    ASSERT_TRUE(window);
    QAction *more = window->Action("HdrMoreTB");
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->isEnabled());
    more->trigger();
    // Waits, because the menu needn't be visible yet when trigger() returns.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->OptionsMenu->isVisible(); }));
    // The bar's rectangle is turned into screen coordinates, the ones a popup's geometry uses.
    const QRect bar(window->AllHeadersPan->Header1TB->mapToGlobal(QPoint(0, 0)),
                    window->AllHeadersPan->Header1TB->size());
    // Its corner lies within the bar's right part, below the bar's top.
    const QPoint corner = window->OptionsMenu->geometry().topLeft();
    EXPECT_GT(corner.y(), bar.top());
    EXPECT_GT(corner.x(), bar.left());
    // The menu holds the same action object the window returns by name, not a copy with the same
    // text.
    EXPECT_TRUE(window->OptionsMenu->actions().contains(window->Action("Reply")));
    window->OptionsMenu->hide();
}

TEST_F(MessageAnswerTest, TheTextViewsSelectionIsQuotedUnlessTheSettingSaysNo)
{
    // With the setting off, the selected line travels as CustomQuote inside the block; with it on,
    // the same selection yields no block.
    const struct
    {
        bool DontQuote;
        QString Params;
    } cases[] = {
        {false, QStringLiteral("$$$qr$$$=\"CustomQuote=The body of the message first.\"")},
        {true, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.DontQuote);
        composed.clear();
        // Set before the window opens, so it holds for the window's whole life.
        Settings::Mail.DontQuoteSelected = c.DontQuote;
        QPointer<TMessageForm> window = openWindow(idA, msg1);
        ASSERT_TRUE(window);
        // Without the panel, the selection is the only thing that can fill the block.
        if (window->QuickReplyPnl)
            window->QuickReplyPnl->hide();
        // The selection below is made in the text view, so it means something only while that view
        // is the one shown.
        ASSERT_EQ(window->Body->Shown(), TMessageBodyView::TShown::Text);
        QTextBrowser *text = window->Body->TextView();
        text->selectAll();
        // The selection without its line end.
        QTextCursor cursor = text->textCursor();
        // setPosition moves the anchor too and so drops the selection of everything. The next step
        // then extends from 0 to the end of the first block, which leaves "The body of the message
        // first." without its line end.
        cursor.setPosition(0);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        // textCursor() returned a copy, so the view has to be given the changed cursor.
        text->setTextCursor(cursor);
        window->Action("Reply")->trigger();
        ASSERT_EQ(composed.size(), 1u);
        EXPECT_EQ(composed[0].Params, c.Params);
        EXPECT_TRUE(closes(window));
    }
}

TEST_F(MessageAnswerTest, ARefusedAccountKeepsTheWindowAndTheDrafts)
{
    TMailAccount *account = accounts->FindAccount(idA);
    // Takes back the Outbox SetUp provided, which makes the IMAP account unable to send.
    account->SetSpecialFolders(mftOutbox, 0);
    account->Store(false);
    MailQuickReply::QuickReplyDrafts().Store(msg2, {QString(), QStringLiteral("typed"), QString()});
    QPointer<TMessageForm> window = openWindow(idA, msg2);
    ASSERT_TRUE(window);
    window->Action("Reply")->trigger();
    // The request still reaches the recorder, so the refusal is judged by the window and the draft
    // below.
    ASSERT_EQ(composed.size(), 1u);
    // Gives a queued close the chance to run; without it the window would look open merely because
    // nothing had been processed yet.
    QCoreApplication::processEvents();
    // The pointer is tested first, as a closed window may already be deleted.
    EXPECT_TRUE(window && window->isVisible());
    EXPECT_EQ(MailQuickReply::QuickReplyDrafts().Find(msg2).Text, QStringLiteral("typed"));
}

TEST_F(MessageAnswerTest, AFilesMessageIsAnsweredFromTheDefaultAccountsDraftsWithoutQuoteOrPanelText)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("saved.eml"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("From: far@example.org\r\nTo: me@example.org\r\nSubject: From a file\r\n"
               "Message-ID: <file1@example.org>\r\n\r\nThe file's text.\r\n");
    // Closed before the window reads it, so that the whole text is on disk.
    file.close();
    // The call that opens the window isn't asked for it, so the window is found by comparing the
    // lists before and after.
    const QList<TMessageForm *> before = openWindows();
    ASSERT_TRUE(ShowMessageWindowFromFile(fresh.get(), name));
    const QList<TMessageForm *> opened = newWindows(before, 1);
    ASSERT_EQ(opened.size(), 1);
    QPointer<TMessageForm> window = opened[0];
    // A message from a file belongs to no account.
    ASSERT_EQ(window->FidAccount, 0);
    if (window->QuickReplyPnl) {
        window->QuickReplyPnl->show();
        // Panel text here and a full selection below are both put in place on purpose: only then
        // does the empty block further down show that neither is taken along.
        window->QuickReplyPnl->LoadDraft(QStringLiteral("typed answer"), QString());
    }
    window->Body->TextView()->selectAll();
    window->Action("Reply")->trigger();
    ASSERT_EQ(composed.size(), 1u);
    // The composer is given a stored message, so the file's message has got an id by now; the
    // checks below find it in Drafts.
    const qint64 id = composed[0].Message;
    const qint32 idDefault = ReadDefaultMailAccountId(fresh.get());
    // The default account is loaded afresh from the database, so its Drafts folder is compared as
    // stored.
    TMailAccountList stored(fresh.get());
    stored.Load(idDefault, true);
    EXPECT_EQ(composed[0].Account, idDefault);
    EXPECT_EQ(composed[0].Params, QString());
    EXPECT_EQ(folderOf(id), stored.Get(0)->GetSpecialFolders(mftDrafts));
    EXPECT_EQ(
        fresh->ReadFieldAsInt64(QStringLiteral("select idParent from MessageView where idMessage=:P0"), id),
        -2);
    EXPECT_TRUE(closes(window));
}

TEST_F(MessageAnswerTest, TheMenusListAccountsAndFoldersWithTheirAmpersandsDoubled)
{
    TMailAccount *a = accounts->FindAccount(idA);
    const qint64 rnd = storedFolder(*a, QStringLiteral("R&D")).idItem();
    // Stored with "R&D" as its parent, which gives the menus a folder with a level below it.
    storedFolder(*a, QStringLiteral("Plans"), rnd);
    QPointer<TMessageForm> window = openWindow(idA, msg1);
    ASSERT_TRUE(window);
    // Both menus must list the same tree.
    for (const char *top : {"MoveToSMI", "CopyToSMI"}) {
        SCOPED_TRACE(top);
        QMenu *menu = menuOf(window, top);
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        const QStringList shownAccounts = captions(menu);
        EXPECT_TRUE(shownAccounts.contains(QStringLiteral("A")));
        EXPECT_TRUE(shownAccounts.contains(QStringLiteral("B")));
        QAction *accountA = item(menu, QStringLiteral("A"));
        ASSERT_NE(accountA, nullptr);
        ASSERT_NE(accountA->menu(), nullptr);
        // A single ampersand in an action's text marks the shortcut letter, so a literal one has
        // to be doubled to be shown.
        QAction *rndItem = item(accountA->menu(), QStringLiteral("R&&D"));
        ASSERT_NE(rndItem, nullptr) << captions(accountA->menu()).join(u'|').toStdString();
        // Below its top folder, not beside it.
        EXPECT_FALSE(captions(accountA->menu()).contains(QStringLiteral("Plans")));
        ASSERT_NE(rndItem->menu(), nullptr);
        emit rndItem->menu()->aboutToShow();
        // A folder with subfolders becomes a submenu: first an entry for the folder itself, then a
        // separator, then its subfolders.
        EXPECT_EQ(captions(rndItem->menu()),
                  QStringList({LangText(6684), QStringLiteral("-"), QStringLiteral("Plans")}));
        // The first entry carries the parent's id, which keeps "R&D" itself available as a target.
        EXPECT_EQ(rndItem->menu()->actions().value(0)->data().toLongLong(), rnd);
    }
    // Opened on screen for the screenshot alone; the checks above worked on the unopened menus.
    menuOf(window, "MoveToSMI")->popup(window->mapToGlobal(QPoint(20, 20)));
    qrvltest::saveScreenshot(menuOf(window, "MoveToSMI"), "message_window_move_to");
    menuOf(window, "MoveToSMI")->hide();
}

TEST_F(MessageAnswerTest, ACopyGetsItsOwnMessageIdAndNoServerAction)
{
    syncedFolders();
    QPointer<TMessageForm> window = openWindow(idA, msg1);
    ASSERT_TRUE(window);
    // Kept from before the copy, to be compared with the ids found in the target folder.
    const QString source = window->Message()->MessageID();
    ASSERT_FALSE(source.isEmpty());
    online(targetItem(window, "CopyToSMI", QStringLiteral("A"), inboxA));
    TMessageList copies(fresh.get());
    // The inbox is read again from the database, so the copy is judged as stored.
    copies.LoadFromFolder(qint32(inboxA), false);
    QStringList ids;
    for (int i = 0; i < copies.Count(); ++i)
        ids << copies.Get(i)->MessageID();
    // The source's own id less its opening bracket, behind "<__".
    EXPECT_TRUE(ids.contains(QStringLiteral("__") + source)) << ids.join(u' ').toStdString();
    // The source stays where it was, and the server hears of neither.
    EXPECT_EQ(folderOf(msg1), work);
    EXPECT_EQ(queued(), QStringList());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MessageAnswerTest, AMoveQueuesTheServerMoveAndTellsTheFilterByTheTarget)
{
    TMailAccount *a = accounts->FindAccount(idA);
    // Created before syncedFolders(), so that this folder gets its sync type along with the
    // others.
    a->CreateSpamFolder();
    a->Store(false);
    const qint64 spam = a->GetSpecialFolders(mftSpam);
    ASSERT_NE(spam, 0);
    syncedFolders();
    // The filter knows the message as good mail.
    {
        TMessageList list(fresh.get());
        list.Load(QString::number(msg1));
        // Taught as good mail with the last argument false, which gives the spam count a known
        // start of 0.
        SpamFilterInstance()->AddMessage(*list.Get(0), a, false);
    }
    ASSERT_EQ(SpamFilterInstance()->SpamCount(), 0);
    // The cases build on each other: work to spam, back to work, then to the deleted items. The
    // spam count goes 0, 1, 0, 0, as the filter changes its mind about the same message instead of
    // adding a second one. Only the last move also marks the message as read.
    const struct
    {
        const char *Name;
        qint64 Target;
        int Action;
        int Unread; // -1: as before
        int SpamCount;
    } cases[] = {
        {"spam", spam, iaMove, -1, 1},
        {"back to work", work, iaMove, -1, 0},
        {"deleted items", trashA, iaSeenAndMove, 0, 0},
    };
    QPointer<TMessageForm> window = openWindow(idA, msg1);
    ASSERT_TRUE(window);
    qint64 from = work;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Read just before the move, for the cases that expect the flag unchanged.
        const int unread =
            readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), msg1);
        online(targetItem(window, "MoveToSMI", QStringLiteral("A"), c.Target));
        EXPECT_EQ(folderOf(msg1), c.Target);
        EXPECT_EQ(readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), msg1),
                  c.Unread < 0 ? unread : c.Unread);
        // An entry reads action, source folder, message, target folder. It is searched for among
        // all of them, as other entries may be queued as well.
        EXPECT_TRUE(
            queued().contains(QStringLiteral("%1 %2 %3 %4").arg(c.Action).arg(from).arg(msg1).arg(c.Target)))
            << queued().join(u'|').toStdString();
        EXPECT_EQ(SpamFilterInstance()->SpamCount(), c.SpamCount);
        // The window stays on the message in its new folder.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return window && window->Message() && window->Message()->idFolder() == c.Target &&
                   !window->ShowBodyTimer.isActive();
        }));
        // The next case's queue entry has to name this folder as its source.
        from = c.Target;
    }
}

TEST_F(MessageAnswerTest, AMoveIntoAnotherAccountGoesAsADropWithoutAServerMoveOnTheFirst)
{
    syncedFolders();
    QPointer<TMessageForm> window = openWindow(idA, msg2);
    ASSERT_TRUE(window);
    online(targetItem(window, "MoveToSMI", QStringLiteral("B"), inboxB));
    EXPECT_EQ(folderOf(msg2), inboxB);
    // The blank after the number belongs to the prefix: it keeps an action from matching another
    // whose number merely begins with the same digits.
    for (const QString &action : queued()) {
        EXPECT_FALSE(action.startsWith(QStringLiteral("%1 ").arg(iaMove))) << action.toStdString();
        EXPECT_FALSE(action.startsWith(QStringLiteral("%1 ").arg(iaSeenAndMove))) << action.toStdString();
    }
    // The source folder is read again from the server, which then drops its copy there.
    EXPECT_TRUE(queued().contains(QStringLiteral("%1 %2").arg(iaSyncFolder).arg(work)))
        << queued().join(u'|').toStdString();
    // The window follows the message and takes on the other account.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return window && window->Message() && window->FidAccount == idB; }));
}

// Conditions are compared as "field comparison value", in order. The account is named only for a
// received message while there are several accounts; a sent message gives an outgoing rule without
// it.
TEST_F(MessageAnswerTest, ARuleFromTheMessageNamesItsAccountOnlyAmongSeveralAndNotWhenSent)
{
    TMailAccount *a = accounts->FindAccount(idA);
    const qint64 sent = a->GetSpecialFolders(mftSentItems);
    ASSERT_NE(sent, 0);
    const qint64 sentMsg = storedMessage(*a, sent, QStringLiteral("went out"), false);
    TShownRule shown;
    // Replaces the rule editor: what the window would have shown in it lands in `shown` at each
    // trigger.
    recordRuleEditor(shown);
    const struct
    {
        const char *Name;
        qint64 Message;
        qint64 Folder;
        bool OneAccount;
        QStringList Conditions;
        bool Outgoing;
    } cases[] = {
        {"received, two accounts",
         msg1,
         work,
         false,
         {QStringLiteral("%1 %2 sender@example.org").arg(rfFrom).arg(rcContains),
          QStringLiteral("%1 %2 first").arg(rfSubject).arg(rcEquals),
          QStringLiteral("%1 %2 %3").arg(rfAccount).arg(rcContains).arg(idA)},
         false},
        {"sent",
         sentMsg,
         sent,
         false,
         {QStringLiteral("%1 %2 sender@example.org").arg(rfFrom).arg(rcContains),
          QStringLiteral("%1 %2 went out").arg(rfSubject).arg(rcEquals)},
         true},
        {"received, one account",
         msg2,
         work,
         true,
         {QStringLiteral("%1 %2 sender@example.org").arg(rfFrom).arg(rcContains),
          QStringLiteral("%1 %2 second").arg(rfSubject).arg(rcEquals)},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Deletes account B for good, so the case with one account has to stay last in the table.
        if (c.OneAccount)
            accounts->DeleteAccount(idB);
        QPointer<TMessageForm> window = openWindow(idA, c.Message);
        ASSERT_TRUE(window);
        QAction *rule = window->Action("RuleFromMessageMI");
        ASSERT_NE(rule, nullptr);
        ASSERT_TRUE(rule->isEnabled());
        rule->trigger();
        EXPECT_EQ(shown.Conditions, c.Conditions);
        EXPECT_EQ(shown.Outgoing, c.Outgoing);
        EXPECT_TRUE(shown.ApplyAll);
        // The rule is offered for the folder the message lies in, so the sent message names Sent
        // Items and the others the work folder.
        EXPECT_EQ(shown.RunFolder, c.Folder);
        EXPECT_TRUE(window->isVisible());
        window->close();
        // The window has to be gone before the next case opens its own.
        ASSERT_TRUE(closes(window));
    }
}

TEST_F(MessageAnswerTest, ConversionsShowWithTheirModuleAndEditorAndEscapeTheSubject)
{
    TMailAccount *a = accounts->FindAccount(idA);
    // The subject consists of characters that mean something in HTML, so a missing escape would
    // show in the title.
    const qint64 id = storedMessage(*a, work, QStringLiteral("<b>&"), false);
    QStringList made;
    // Records the call as one line of kind, title, text, source id and silent flag. It writes to a
    // local of this test, so the hook must not outlive it; TearDown clears it.
    MailModuleHooks().CreateTaskFromItem = [&](TDB &, const QString &Title, const QString &Text,
                                               TAttachmentList *, TQRVLItem *Source, bool Silent) {
        made << QStringLiteral("event|%1|%2|%3|%4")
                    .arg(Title, Text.trimmed())
                    .arg(Source->idItem())
                    .arg(Silent);
    };
    MailModuleHooks().CreateToDoFromItem = [&](TDB &, const QString &Title, const QString &Text,
                                               TAttachmentList *, TQRVLItem *Source, bool Silent) {
        made << QStringLiteral("to-do|%1|%2|%3|%4")
                    .arg(Title, Text.trimmed())
                    .arg(Source->idItem())
                    .arg(Silent);
    };
    // The whole set is copied and put back below, since other tests use it too.
    const auto savedModules = ModuleEnabled;
    ModuleEnabled[3] = false;
    QPointer<TMessageForm> window = openWindow(idA, id);
    ASSERT_TRUE(window);
    // The commands' visibility is worked out as the menu opens, so a change in modules or hooks
    // shows only after this signal.
    emit window->OptionsMenu->aboutToShow();
    const struct
    {
        const char *Action;
        bool Visible;
    } shownCases[] = {{"ConvertToAppointment", true}, {"ConvertToTask", true}, {"ConvertToNote", false}};
    for (const auto &c : shownCases)
        EXPECT_EQ(window->Action(c.Action)->isVisible(), c.Visible) << c.Action;
    // No editor, no command, whatever the module says.
    MailModuleHooks().CreateToDoFromItem = nullptr;
    emit window->OptionsMenu->aboutToShow();
    EXPECT_FALSE(window->Action("ConvertToTask")->isVisible());
    ModuleEnabled = savedModules;

    window->Action("ConvertToAppointment")->trigger();
    const QString link = window->Message()->Link();
    ASSERT_EQ(made.size(), 1);
    // The title is a link to the message with the subject escaped, "<b>&" becoming
    // "&lt;b&gt;&amp;", while the text keeps the same characters plain. The final 0 means the
    // conversion was not silent.
    EXPECT_EQ(made[0],
              QStringLiteral("event|<a href=\"%1\">&lt;b&gt;&amp;</a>|The body of the message <b>&.|%2|0")
                  .arg(link.toHtmlEscaped())
                  .arg(id));
    // Unlike an answer, a conversion leaves the window open.
    EXPECT_TRUE(window->isVisible());
}

} // namespace
