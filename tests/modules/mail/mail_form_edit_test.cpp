// The mail window's editing commands on a real database: Delete in its places (a folder, Deleted
// Items, an account without Deleted Items, a section, an account, All Inboxes) with and without
// Shift, a selection whose messages go different ways, the real question for good, the double
// press, Cut, the read state queued per folder on its own account, copy and paste with attachments,
// a broken clipboard stream, and the files of a drag out of the list.

#include "tests/modules/mail/mail_form_fixture.h"
#include "tests/modules/mail/held_send_run.h"
#include "tests/common/message_box_answer.h"
#include "tests/common/screenshot.h"
#include "tests/mail/engine/scripted_worker.h"
#include "tests/ui/common/category_fixture.h"

#include "app/core/language.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "items/core/categories.h"
#include "items/modules/contacts.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_identities.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/message_list_model.h"
#include "ui/common/search_edit.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>

using namespace mailviewtest;

namespace {

// Fixture for the editing commands. A test stores its messages, calls openEditing, selects rows,
// sends a command through trigger, and then checks the outcome in the database as well as in the
// window. The form's clock, modifier keys, questions and info boxes are replaced by functions that
// use this fixture's members, so a test steers them by setting now, modifiers and answer. The
// texts in asked and infos pile up until a test clears them.
class MailEditTest : public MailFormTest
{
protected:
    void SetUp() override
    {
        MailFormTest::SetUp();
        // A flat grid: the sections test groups itself.
        Settings::Mail.View = 0;
        // The format name is empty until the formats are registered, so one registration serves
        // the tests that run later in the same process.
        if (MessageClipboardFormat.isEmpty())
            RegisterClipboardFormats();
        // The clipboard outlives a test. Messages left on it by an earlier one would make
        // clipboardHoldsMessages true without any copy.
        QApplication::clipboard()->clear();
        // The tick of the last Delete is static and outlives the form, while now starts at 100000
        // again in each fixture. A tick left by an earlier test could make the first press here
        // look like a double press.
        TMailForm::LastDeleteTick() = 0;
    }
    void TearDown() override
    {
        TMailForm::LastDeleteTick() = 0;
        // The threads end before the factory is cleared and before the base fixture is torn down,
        // so none is left running while the things it may use go away.
        StopAllMailThreads();
        IMAPWorkerFactory = nullptr;
        MailFormTest::TearDown();
    }
    // Opens the window and puts the test's functions in place. They read the fixture's members at
    // each call, so a test may change modifiers or answer, or replace one of the functions, after
    // this.
    void openEditing()
    {
        open();
        // Every press of a test is a press of its own unless it says otherwise.
        form->DeleteClock = [this] { return now += 1000; };
        form->KeyboardModifiers = [this] { return modifiers; };
        // The text is noted whatever the answer, so a test can tell a question answered with No
        // from one that was never put.
        form->AskYesNo = [this](const QString &Text) {
            asked << Text;
            return answer;
        };
        form->ShowInfoBox = [this](const QString &Text) { infos << Text; };
    }
    // Gives null for a message the window no longer lists, which the tests use to see that it has
    // left. The object belongs to the window's list, so look it up again by id after a delete or a
    // reload instead of keeping the pointer.
    TMessage *editListed(qint64 id) const
    {
        return static_cast<TMessage *>(form->MessageView().Messages().FindItem(id));
    }
    // Selects the messages in the list, the first focused, with the keyboard in the list.
    void selectInList(const std::vector<qint64> &ids)
    {
        QItemSelectionModel *selection = form->MessagesVT->selectionModel();
        selection->clear();
        bool first = true;
        for (qint64 id : ids) {
            const QModelIndex index = form->MessageModel->indexOf(editListed(id));
            // A failed ASSERT leaves only this helper, not the calling test, which goes on with a
            // partial selection after the failure has been recorded.
            ASSERT_TRUE(index.isValid()) << id;
            // Only the first row becomes the current one. The others are added with Select, which
            // leaves the current index alone, so the first id passed stays the focused message.
            if (first)
                selection->setCurrentIndex(index,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            else
                selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            first = false;
        }
        // The commands act on whatever has the focus: with an edit field focused, Delete and Copy
        // would work on its text instead of these messages.
        form->MessagesVT->setFocus();
    }
    // Moves the folder tree to the account's row and waits until its messages are listed. If the
    // row is already the current one nothing is loaded and the wait fails, so the tests focus a
    // folder before they come back to the same row.
    bool focusAccountRow(qint32 idAccount)
    {
        // Read before the row changes. A load that finished within the call itself would otherwise
        // be missed.
        const int before = loads;
        form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(form->FindAccountNode(idAccount)));
        return qrvltest::waitUntil(
            [&] { return loads > before && !form->Loading() && !form->FillRunning(); });
    }
    // The folder the message lies in now; 0 when it is gone.
    qint64 folderOf(qint64 id)
    {
        // Counting first keeps a deleted message apart from a stored one without reading a field
        // from a row that does not exist.
        if (readInt(QStringLiteral("select count(*) from MessageView where idMessage=:P0"), id) == 0)
            return 0;
        return fresh->ReadFieldAsInt64(QStringLiteral("select idFolder from MessageView where idMessage=:P0"),
                                       id);
    }
    // Tells only that the message format is present. Whether its bytes can be read is the concern
    // of the paste tests.
    static bool clipboardHoldsMessages()
    {
        const QMimeData *data = QApplication::clipboard()->mimeData();
        return data && data->hasFormat(MessageClipboardFormat);
    }
    // The account keeps its folders, but none of them is its Deleted Items any more.
    void withoutDeletedItems(qint32 idAccount)
    {
        TMailAccount &account = *accounts->FindAccount(idAccount);
        // The folder itself stays; only its role is taken away by setting the id to 0. Both
        // callers do this before the window opens, so the stored setting is there when the
        // accounts are loaded.
        account.SetSpecialFolders(mftDeletedItems, 0);
        account.Store(false);
    }
    void trigger(const char *Name)
    {
        // Qt ignores trigger() on a disabled action. The state is brought up to date first, as it
        // could still be that of the selection before, and the command would then silently do
        // nothing.
        form->UpdateEditActions();
        QAction *action = form->EditAction(Name);
        ASSERT_NE(action, nullptr) << Name;
        action->trigger();
    }

    qint64 now = 100000;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool answer = true;
    QStringList asked;
    QStringList infos;
};

// Each case stores a message of its own, so the cases share one window without depending on each
// other's result. For example, "in deleted items, no" stores into trashA, expects text 6012 to be
// asked, and finds the message still in trashA.
TEST_F(MailEditTest, DeleteAsksWhereItMustAndMovesOrDeletesAsThePlaceSays)
{
    enum class Place { Work, DeletedItems, AccountRow, NoDeletedItems };
    enum class Run { Key, Unattended };
    enum class Outcome { Trash, Gone, Stays };
    const struct
    {
        const char *Name;
        Place Where;
        bool Shift;
        Run How;
        bool Answer;
        int Asked; // the text asked, 0 for none
        Outcome Result;
    } cases[] = {
        {"plain in a folder", Place::Work, false, Run::Key, true, 0, Outcome::Trash},
        {"shift in a folder", Place::Work, true, Run::Key, true, 0, Outcome::Gone},
        {"in deleted items", Place::DeletedItems, false, Run::Key, true, 6012, Outcome::Gone},
        {"in deleted items, no", Place::DeletedItems, false, Run::Key, false, 6012, Outcome::Stays},
        {"shift in deleted items", Place::DeletedItems, true, Run::Key, true, 0, Outcome::Gone},
        {"unattended in deleted items", Place::DeletedItems, false, Run::Unattended, true, 0, Outcome::Gone},
        // An account's list moves to its Deleted Items, as All Inboxes does, after asking.
        {"account row", Place::AccountRow, false, Run::Key, true, 6694, Outcome::Trash},
        {"account row, no", Place::AccountRow, false, Run::Key, false, 6694, Outcome::Stays},
        // An account without Deleted Items removes for good, so it asks as Deleted Items does.
        {"no deleted items", Place::NoDeletedItems, false, Run::Key, true, 6012, Outcome::Gone},
        {"no deleted items, no", Place::NoDeletedItems, false, Run::Key, false, 6012, Outcome::Stays},
        {"shift without deleted items", Place::NoDeletedItems, true, Run::Key, true, 0, Outcome::Gone},
    };
    // Only B loses its Deleted Items. A keeps the folder, because the other cases need it as the
    // place messages move to.
    withoutDeletedItems(idB);
    openEditing();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const bool ofB = c.Where == Place::NoDeletedItems;
        // The account row case falls through to Work as well: its message lies in an ordinary
        // folder and is only listed through the account.
        const qint64 home = c.Where == Place::DeletedItems ? trashA : ofB ? inboxB : work;
        const qint64 id =
            storedMessage(*accounts->FindAccount(ofB ? idB : idA), home, QString::fromLatin1(c.Name), true);
        if (c.Where == Place::AccountRow) {
            ASSERT_TRUE(focusFolder(work)); // the list is read anew with the message made here
            ASSERT_TRUE(focusAccountRow(idA));
        } else {
            // The message was stored without the window being told. The case before may have left
            // this same folder focused, and only a change of folder reads the list again.
            ASSERT_TRUE(focusFolder(c.Where == Place::DeletedItems ? work : trashA)); // another folder first
            ASSERT_TRUE(focusFolder(home));
        }
        selectInList({id});
        modifiers = c.Shift ? Qt::ShiftModifier : Qt::NoModifier;
        answer = c.Answer;
        asked.clear();
        // The two runs differ in how the command is reached. The key goes through the action and
        // may ask; the direct call with a null sender is expected to delete without a question,
        // even in Deleted Items.
        if (c.How == Run::Key)
            trigger("Delete");
        else
            form->DeleteMIClick(nullptr);
        // The whole list is compared, so a second question fails the case just as a missing one
        // does.
        EXPECT_EQ(asked, c.Asked ? QStringList{LangText(c.Asked)} : QStringList{});
        const qint64 folder = folderOf(id);
        switch (c.Result) {
        case Outcome::Trash:
            EXPECT_EQ(folder, trashA);
            // Moving to Deleted Items is expected to leave the message read too, not only to
            // change its folder.
            EXPECT_EQ(readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), id), 0);
            break;
        case Outcome::Gone:
            EXPECT_EQ(folder, 0);
            break;
        case Outcome::Stays:
            EXPECT_EQ(folder, home);
            // After a No the message must still be in the list as well as in its folder; a row
            // removed too early would show only here.
            EXPECT_NE(editListed(id), nullptr);
            break;
        }
        if (c.Result != Outcome::Stays)
            EXPECT_EQ(editListed(id), nullptr);
        // The next case changes folder at once, so a fill still running from this one has to end
        // first.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->FillRunning(); }));
    }
}

// Both questions have to be answered before anything happens. With yes then no, msg1 needs only
// the first answer to be moved, yet it must stay in Work because the second question was refused
// for the other message.
TEST_F(MailEditTest, AMixedSelectionAsksBeforeAnyMessageMovesOrGoes)
{
    // The account's list holds a message of Work, bound for Deleted Items, and one already there.
    const qint64 binned = storedMessage(*accounts->FindAccount(idA), trashA, QStringLiteral("binned"), false);
    const struct
    {
        const char *Name;
        std::vector<bool> Answers; // to the account's question, then to the one for good
        qint64 WorkMessageIn, BinnedIn;
    } cases[] = {
        {"no to for good", {true, false}, work, trashA},
        {"no to the account", {false}, work, trashA},
        {"yes to both", {true, true}, trashA, 0},
    };
    openEditing();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<bool> answers = c.Answers;
        form->AskYesNo = [&](const QString &Text) {
            asked << Text;
            // A question beyond the planned answers gets No and is still noted, so it shows up in
            // the comparison of asked below.
            const bool yes = !answers.empty() && answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return yes;
        };
        // The account row may still be focused from the case before, and leaving it first makes
        // the next focus a real change that loads the list.
        ASSERT_TRUE(focusFolder(work));
        ASSERT_TRUE(focusAccountRow(idA));
        selectInList({msg1, binned});
        asked.clear();
        trigger("Delete");
        QStringList expected{LangText(6694)};
        // The question for good follows only a Yes to the account's question. After a No nothing
        // more may be asked.
        if (c.Answers.front())
            expected << LangText(6012);
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(folderOf(msg1), c.WorkMessageIn);
        EXPECT_EQ(folderOf(binned), c.BinnedIn);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->FillRunning(); }));
    }
}

TEST_F(MailEditTest, WithoutDeletedItemsTheMessageBoxsNoKeepsTheMessageAndYesRemovesIt)
{
    withoutDeletedItems(idB);
    const qint64 id = storedMessage(*accounts->FindAccount(idB), inboxB, QStringLiteral("of b"), true);
    open();
    // The window's own message boxes answer; only the clock and the keys are the test's.
    form->DeleteClock = [this] { return now += 1000; };
    form->KeyboardModifiers = [] { return Qt::NoModifier; };
    ASSERT_TRUE(focusFolder(inboxB));
    selectInList({id});
    const std::vector<qrvltest::TShownBox> boxes = qrvltest::AnswerMessageBoxes([&] { trigger("Delete"); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, LangText(6012));
    EXPECT_EQ(boxes[0].Caption, LangText(82));
    EXPECT_EQ(folderOf(id), inboxB);
    // This first round ends in No, so the message is still listed and the same id can be selected
    // again for the round that ends in Yes.
    EXPECT_NE(editListed(id), nullptr);

    selectInList({id});
    // From inside the question's own modal loop: its picture is kept, then Yes.
    QTimer yes;
    bool answered = false;
    QObject::connect(&yes, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The timer fires every 5 milliseconds, so some ticks come before the box is visible and
        // others after it has been answered. Both kinds must do nothing.
        if (answered || !box || !box->isVisible())
            return;
        // Set before the picture and the click, so that a tick arriving during either cannot
        // answer a second time.
        answered = true;
        qrvltest::saveScreenshot(box, QStringLiteral("mail_delete_for_good_question"));
        box->button(QMessageBox::Yes)->click();
    });
    yes.start(5);
    trigger("Delete");
    yes.stop();
    // Without this check a Delete that removed the message and never asked would pass the lines
    // below.
    EXPECT_TRUE(answered);
    EXPECT_EQ(folderOf(id), 0);
    EXPECT_EQ(editListed(id), nullptr);
    // Nothing of it is left anywhere: no folder of the account took it in.
    EXPECT_EQ(readInt(QStringLiteral("select count(*) from MessageView where idAccount=:P0"), idB), 0);
}

TEST_F(MailEditTest, TheOutboxOfASendingAccountRefusesDelete)
{
    // Account B's Outbox holds a message from its own address, so a send run has work.
    TSendingAccount sendingAccount(fresh.get(), idB);
    TMailAccount &b = sendingAccount.Account();
    const qint64 outboxB = b.GetSpecialFolders(mftOutbox);
    TMessageList outgoing(fresh.get());
    TMessage *draft = outgoing.AddNew();
    draft->SetSourceText("From: me@example.org\r\nTo: you@example.org\r\nSubject: waiting\r\n\r\nText\r\n");
    draft->SetidAccount(idB);
    draft->SetidFolder(qint32(outboxB));
    draft->SetStatus(msDraft);
    outgoing.Store(false);
    const qint64 waiting = draft->idItem();
    const qint64 received = storedMessage(b, inboxB, QStringLiteral("received"), false);
    // Declared after sendingAccount and therefore destroyed before it, so the account outlives the
    // send run that was given a reference to it.
    THeldSendRun sending(b);
    // The refusal below means something only while the account is really sending, so the test
    // stops here if the held run did not start.
    ASSERT_TRUE(IsAccountSending(idB));
    openEditing();
    ASSERT_TRUE(focusFolder(outboxB));
    selectInList({waiting});
    trigger("Delete");
    EXPECT_EQ(infos, QStringList{QStringLiteral("Sending message(s)")});
    EXPECT_EQ(folderOf(waiting), outboxB);
    // Another folder of the same account deletes meanwhile.
    ASSERT_TRUE(focusFolder(inboxB));
    selectInList({received});
    trigger("Delete");
    EXPECT_EQ(folderOf(received), b.GetSpecialFolders(mftDeletedItems));
    // infos was not cleared after the refusal, so a size of 1 means that the second Delete showed
    // no box of its own.
    EXPECT_EQ(infos.size(), 1);
}

// The limit is 500 from the last press that deleted. The first press is at 50000, the one at 50499
// is ignored and the one at 50500 works. The ignored press must not count as the last one, or the
// third would come just 1 after it and be ignored too.
TEST_F(MailEditTest, ASecondPressWithinHalfASecondDeletesNothing)
{
    openEditing();
    ASSERT_TRUE(focusFolder(work));
    // Replaces the stepping clock of openEditing with one that stands still, so that the distance
    // between presses is exactly what the test adds to now.
    form->DeleteClock = [this] { return now; };
    now = 50000;
    selectInList({msg1});
    trigger("Delete");
    EXPECT_EQ(folderOf(msg1), trashA);
    now += 499;
    selectInList({msg2});
    trigger("Delete");
    EXPECT_EQ(folderOf(msg2), work);
    now += 1;
    trigger("Delete");
    EXPECT_EQ(folderOf(msg2), trashA);
}

TEST_F(MailEditTest, TheDeleteKeyInTheListMovesTheFocusedMessageAndFocusesTheNext)
{
    openEditing();
    ASSERT_TRUE(focusFolder(work));
    form->activateWindow();
    // Key presses reach their commands through the active window, so the test waits for the
    // activation, which may come later than the call.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->isActiveWindow(); }));
    selectInList({msg2});
    // The key finds its command enabled once the selection's change has been taken in.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->EditAction("Delete")->isEnabled(); }));
    const std::vector<TMessage *> before = form->MessageModel->messages();
    const auto at = std::find(before.begin(), before.end(), editListed(msg2)) - before.begin();
    // The test needs a neighbour below msg2. If msg2 were the last row there would be no next
    // message to receive the focus.
    ASSERT_LT(size_t(at) + 1, before.size());
    // The id is taken before the key is pressed. Deleting may release or replace the objects
    // behind these pointers, so they are not used afterwards.
    const qint64 following = before[size_t(at) + 1]->idItem();
    QTest::keyClick(form->MessagesVT, Qt::Key_Delete);
    EXPECT_EQ(folderOf(msg2), trashA);
    ASSERT_NE(form->FocusedMessage(), nullptr);
    EXPECT_EQ(form->FocusedMessage()->idItem(), following);
    // Shift+Del deletes for good, no other command claiming the key.
    modifiers = Qt::ShiftModifier;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->EditAction("Delete")->isEnabled(); }));
    QTest::keyClick(form->MessagesVT, Qt::Key_Delete, Qt::ShiftModifier);
    // Nothing was selected by hand for this press. It removes the message that the first Delete
    // moved the focus to.
    EXPECT_EQ(folderOf(following), 0);
    modifiers = Qt::NoModifier;

    // The context menu with a message of the list focused: the editing entries there.
    QMenu *menu = form->MessagesPM();
    // popup returns at once, unlike exec, so the test can look at the open menu and close it
    // itself.
    menu->popup(form->MessagesVT->viewport()->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    for (const char *name : {"DeleteMI", "CutMI", "CopyMI", "AddSenterToContMI"}) {
        // Looking only among the direct children keeps an entry of the same name inside a submenu
        // from being taken for the one at the top level.
        auto *entry = menu->findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_TRUE(entry->isEnabled()) << name;
    }
    qrvltest::saveScreenshot(menu, QStringLiteral("mail_list_editing_menu"));
    menu->hide();
}

// The first mail of an account arrives in the Inbox the window shows: the message stands in the
// list as the one shown, and Delete and the other commands are there for it without a click.
TEST_F(MailEditTest, CommandsFollowTheFirstMessagesThatArrive)
{
    openEditing();
    ASSERT_TRUE(focusFolder(inboxB));
    ASSERT_EQ(form->MessageModel->count(), 0);
    // The keyboard is put in the folder tree, so the commands cannot owe their state to a list
    // that had the focus.
    form->FoldersVT->setFocus();
    const qint64 arrived =
        storedMessage(*accounts->FindAccount(idB), inboxB, QStringLiteral("arrived"), true);
    // As the new-mail list tells the window of a stored message.
    form->WMMailFolderChanged(0, inboxB);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->MessageModel->count() == 1; }));
    ASSERT_NE(form->FocusedMessage(), nullptr);
    EXPECT_EQ(form->FocusedMessage()->idItem(), arrived);
    // Here trigger and its refresh are left out on purpose: the window has to enable the commands
    // by itself once the message has arrived.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->EditAction("Delete")->isEnabled(); }));
    EXPECT_TRUE(form->EditAction("Reply")->isEnabled());
    EXPECT_TRUE(form->EditAction("Forward")->isEnabled());
    // A later arrival leaves the shown message where it is.
    storedMessage(*accounts->FindAccount(idB), inboxB, QStringLiteral("later"), true);
    form->WMMailFolderChanged(0, inboxB);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->MessageModel->count() == 2; }));
    ASSERT_NE(form->FocusedMessage(), nullptr);
    EXPECT_EQ(form->FocusedMessage()->idItem(), arrived);
}

// The list keeps its selection throughout, so msg1 would be copied or deleted if the commands
// looked at the selection before the focus. Instead Copy takes the word, Delete empties the box,
// and msg1 stays in Work.
TEST_F(MailEditTest, AnEditFieldWithTheFocusTakesTheEditingCommandsFirst)
{
    openEditing();
    ASSERT_TRUE(focusFolder(work));
    form->activateWindow();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->isActiveWindow(); }));
    selectInList({msg1});
    // The find box holds a selected word and the focus; the list keeps its selection.
    QLineEdit *box = form->FindCB;
    box->setFocus();
    // The focus has to be in the box before any command is triggered, as it decides who receives
    // it.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::focusWidget() == box; }));
    box->setText(QStringLiteral("hello"));
    box->selectAll();
    trigger("Copy");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));
    EXPECT_FALSE(clipboardHoldsMessages());
    trigger("Delete");
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(folderOf(msg1), work);
}

TEST_F(MailEditTest, SendersBecomeContactsWithAnEditorOnlyForOne)
{
    const struct
    {
        const char *Name;
        QStringList Senders;
        int Editors;
    } cases[] = {
        {"one message", {QStringLiteral("ann")}, 1},
        {"two messages", {QStringLiteral("bob"), QStringLiteral("cyd")}, 0},
    };
    int editors = 0;
    // Stands in for the modal contact editor, which would block the test. It counts the calls and
    // reports success.
    MainWindowServices().EditItemModal = [&](qint64, int, bool, const QString &) {
        ++editors;
        return true;
    };
    openEditing();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMessageList list(fresh.get());
        for (const QString &sender : c.Senders) {
            TMessage *m = list.AddNew();
            m->SetSourceText("From: " + sender.toLatin1() + " <" + sender.toLatin1() +
                             "@example.org>\r\nTo: me@example.org\r\nSubject: hi\r\n\r\nx\r\n");
            m->SetidAccount(idA);
            m->SetidFolder(qint32(work));
            m->SetStatus(msNew);
        }
        list.Store(false);
        // The ids are read only after Store, when the new messages are in the database and have
        // the ids that the window will list them under.
        std::vector<qint64> ids;
        for (int i = 0; i < list.Count(); ++i)
            ids.push_back(list.Get(i)->idItem());
        // Work may be focused from the case before. Going through another folder makes the window
        // read it again with the new senders.
        ASSERT_TRUE(focusFolder(inboxA));
        ASSERT_TRUE(focusFolder(work));
        selectInList(ids);
        editors = 0;
        trigger("AddSenterToCont");
        EXPECT_EQ(editors, c.Editors);
        // The contacts are read from the database in each case, so an entry that exists only in
        // the window would not be found. Two senders open no editor but both must be stored.
        TContactList contacts(fresh.get(), false, false, false);
        contacts.LoadAll();
        for (const QString &sender : c.Senders)
            EXPECT_GE(contacts.FindText(sender + QStringLiteral("@example.org")), 0) << sender.toStdString();
    }
}

TEST_F(MailEditTest, ASectionHeaderAsksOnceAndDeletesItsMessages)
{
    // Deleted Items grouped by subject: the "a" section holds two messages, "b" one.
    TMailAccount &a = *accounts->FindAccount(idA);
    const qint64 a1 = storedMessage(a, trashA, QStringLiteral("a"), false);
    const qint64 a2 = storedMessage(a, trashA, QStringLiteral("a"), false);
    const qint64 b1 = storedMessage(a, trashA, QStringLiteral("b"), false);
    // Replaces the flat view chosen in SetUp. It is set before the window opens, which then starts
    // with a view that can be grouped.
    Settings::Mail.View = 4;
    openEditing();
    ASSERT_TRUE(focusFolder(trashA));
    form->GroupByClick(MailView::mfSubject);
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return !form->FillRunning() && form->MessageModel->sectionCount() == 2; }));
    // The section is found by its size and not its position, so the test does not depend on the
    // order the groups are sorted in. Only the "a" section holds two messages.
    int sectionA = -1;
    for (int row = 0; row < form->MessageModel->sectionCount(); ++row)
        if (form->MessageModel->sectionSize(row) == 2)
            sectionA = row;
    ASSERT_GE(sectionA, 0);
    // The header itself becomes current and no message is selected, so Delete has to work out the
    // section's messages from the header.
    form->MessagesVT->selectionModel()->setCurrentIndex(form->MessageModel->sectionIndex(sectionA),
                                                        QItemSelectionModel::ClearAndSelect);
    form->MessagesVT->setFocus();
    trigger("Delete");
    // Inside Deleted Items the section's Yes is the only question; its messages are gone for good.
    EXPECT_EQ(asked, QStringList{LangText(358)});
    EXPECT_EQ(folderOf(a1), 0);
    EXPECT_EQ(folderOf(a2), 0);
    EXPECT_EQ(folderOf(b1), trashA);
}

// Each message goes by its own account and not by the row in focus: inboxMsg ends in A's folder
// and bMsg in B's, from a single Delete. B keeps its Deleted Items in this test, and no question
// is asked.
TEST_F(MailEditTest, AllInboxesSendsEachMessageToItsOwnAccountsDeletedItems)
{
    TMailAccount &b = *accounts->FindAccount(idB);
    const qint64 trashB = b.GetSpecialFolders(mftDeletedItems);
    const qint64 bMsg = storedMessage(b, inboxB, QStringLiteral("for b"), true);
    openEditing();
    ASSERT_TRUE(focusAccountRow(AllInboxesAccountID));
    selectInList({inboxMsg, bMsg});
    trigger("Delete");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(folderOf(inboxMsg), trashA);
    EXPECT_EQ(folderOf(bMsg), trashB);
}

// Cut copies first and then moves at most to Deleted Items. Shift, which makes Delete remove a
// message for good, changes nothing here, and a message already in Deleted Items is only copied
// and stays.
TEST_F(MailEditTest, CutNeverDeletesForGood)
{
    const struct
    {
        const char *Name;
        bool InDeletedItems;
        bool Shift;
        bool MovedToTrash;
    } cases[] = {
        {"folder", false, false, true},
        {"folder with shift", false, true, true},
        {"deleted items", true, false, false},
        {"deleted items with shift", true, true, false},
    };
    openEditing();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const qint64 home = c.InDeletedItems ? trashA : work;
        const qint64 id =
            storedMessage(*accounts->FindAccount(idA), home, QString::fromLatin1(c.Name), false);
        ASSERT_TRUE(focusFolder(c.InDeletedItems ? work : trashA));
        ASSERT_TRUE(focusFolder(home));
        // Emptied for each case; otherwise the messages cut in the case before would satisfy the
        // check below.
        QApplication::clipboard()->clear();
        selectInList({id});
        modifiers = c.Shift ? Qt::ShiftModifier : Qt::NoModifier;
        asked.clear();
        trigger("Cut");
        EXPECT_TRUE(clipboardHoldsMessages());
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(folderOf(id), c.MovedToTrash ? trashA : home);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->FillRunning(); }));
    }
}

// Marking a selection across accounts as read must give one change per folder, queued with the
// account that owns the folder. Three messages in two inboxes make one change on A with one id and
// one on C with two ids.
TEST_F(MailEditTest, ReadStateQueuesOneSeenChangePerFolderOnItsOwnAccount)
{
    MailServices::OfflineMode = false;
    TMailAccount &c = storedAccount(QStringLiteral("C"), 1, QStringLiteral("mail.example.net"));
    const qint32 idC = c.idAccount();
    const qint64 inboxC = c.GetSpecialFolders(mftInbox);
    const qint64 cMsg1 = storedMessage(c, inboxC, QStringLiteral("c one"), true);
    const qint64 cMsg2 = storedMessage(c, inboxC, QStringLiteral("c two"), true);
    holdServerActions({idA, idC});
    openEditing();
    ASSERT_TRUE(focusAccountRow(AllInboxesAccountID));
    selectInList({inboxMsg, cMsg1, cMsg2});
    trigger("MarkAsRead");
    for (qint64 id : {inboxMsg, cMsg1, cMsg2})
        EXPECT_EQ(readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), id), 0) << id;

    // Turns the flag changes queued for an account into texts of the form "folder ids flag value".
    // An account that is not found, or has no manager, gives an empty list, so the comparisons
    // below fail cleanly.
    const auto seenChanges = [&](qint32 idAccount) {
        QStringList changes;
        TMailAccount *account = form->FolderView().Accounts().FindAccount(idAccount);
        TIMAPThreadManager *manager = account ? AccountManager(*account, false) : nullptr;
        if (!manager)
            return changes;
        // Actions already taken by a worker are read along with the waiting ones, so the result
        // does not depend on how far the worker has got.
        for (const TIMAPActionData &a : QueuedAndTakenActions(*manager))
            if (a.Action == iaChangeFlags)
                changes << QStringLiteral("%1 %2 %3 %4").arg(a.FolderId).arg(a.Arg1, a.Arg2, a.Arg3);
        return changes;
    };
    EXPECT_EQ(seenChanges(idA), QStringList{QStringLiteral("%1 %2 \\Seen 1").arg(inboxA).arg(inboxMsg)});
    const QStringList onC = seenChanges(idC);
    ASSERT_EQ(onC.size(), 1);
    // One change for both of C's messages, in whichever order the selection held them.
    EXPECT_TRUE(onC[0] == QStringLiteral("%1 %2,%3 \\Seen 1").arg(inboxC).arg(cMsg1).arg(cMsg2) ||
                onC[0] == QStringLiteral("%1 %3,%2 \\Seen 1").arg(inboxC).arg(cMsg1).arg(cMsg2))
        << onC[0].toStdString();
}

TEST_F(MailEditTest, OneUserKeyTogglesTheReadStateAndMarkAllReadsTheList)
{
    // The setting is global, so its value is kept and put back at the end of the test.
    const bool wasEnabled = Settings::ShortCuts.Enabled;
    Settings::ShortCuts.Enabled = true;
    // One stored entry serves both commands, and the test expects it to appear as Ctrl+Q. It is
    // stored before the window opens.
    StoreShortcut(807, 0x4000 | 'Q');
    openEditing();
    ASSERT_TRUE(focusFolder(work));
    QAction *read = form->EditAction("MarkAsRead");
    QAction *unread = form->EditAction("MarkAsUnread");
    const QKeySequence key(Qt::CTRL | Qt::Key_Q);
    selectInList({msg1});
    form->UpdateEditActions();
    // The unread message offers only Mark as read, and the key goes with it.
    EXPECT_TRUE(read->isVisible());
    EXPECT_FALSE(unread->isVisible());
    EXPECT_EQ(read->shortcut(), key);
    EXPECT_TRUE(unread->shortcut().isEmpty());
    read->trigger();
    // The next state depends on the focused message, so the test waits until a refill has ended
    // and a message has the focus again.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->FillRunning() && form->FocusedMessage(); }));
    EXPECT_EQ(readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), msg1), 0);
    form->UpdateEditActions();
    EXPECT_FALSE(read->isVisible());
    EXPECT_TRUE(unread->isVisible());
    EXPECT_EQ(unread->shortcut(), key);
    EXPECT_TRUE(read->shortcut().isEmpty());

    // msg2 is still unread: Mark all as read takes the whole list, and is off afterwards.
    QAction *all = form->EditAction("MarkAllAsRead");
    form->UpdateEditActions();
    // msg1 has been read by now, so it is another unread message in the list that keeps this
    // command enabled.
    ASSERT_TRUE(all->isEnabled());
    all->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->FillRunning(); }));
    for (qint64 id : {msg1, msg2, msg3})
        EXPECT_EQ(readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), id), 0) << id;
    form->UpdateEditActions();
    EXPECT_FALSE(all->isEnabled());
    // The list of shortcuts is shared by the whole process. Without this the key would still be
    // assigned in later tests.
    ShortCutList.remove(807);
    Settings::ShortCuts.Enabled = wasEnabled;
}

TEST_F(MailEditTest, CopyInTemplatesIsOffAndCopiesNothing)
{
    TMailAccount &a = *accounts->FindAccount(idA);
    a.CreateTemplatesFolder();
    const qint64 templates = a.GetSpecialFolders(mftTemplates);
    const qint64 model = storedMessage(a, templates, QStringLiteral("a template"), false);
    openEditing();
    ASSERT_TRUE(focusFolder(templates));
    selectInList({model});
    form->UpdateEditActions();
    EXPECT_FALSE(form->EditAction("Copy")->isEnabled());
    EXPECT_FALSE(form->EditAction("Cut")->isEnabled());
    // The handler is called directly. Triggering the disabled action would do nothing in any case
    // and could not show that the handler itself refuses to copy.
    form->CopyMIClick();
    EXPECT_FALSE(clipboardHoldsMessages());
    // The same message outside Templates copies.
    ASSERT_TRUE(focusFolder(work));
    selectInList({msg1});
    form->UpdateEditActions();
    EXPECT_TRUE(form->EditAction("Copy")->isEnabled());
    form->CopyMIClick();
    EXPECT_TRUE(clipboardHoldsMessages());
}

// Adds what the clipboard and drag tests need to the editing fixture: a message that carries a
// file, and a count taken from the database, which does not depend on what the window shows.
class MailEditPasteTest : public MailEditTest
{
protected:
    // A message of Work with a file attached.
    qint64 storedWithFile()
    {
        TMessageList list(fresh.get());
        TMessage *m = list.AddNew();
        // The colon and the slash in the subject matter to the drag test, which checks the file
        // name made from it. The boundary in the header has to match the separators in the body
        // for the attachment to be recognised.
        m->SetSourceText(
            "From: Ann <ann@example.org>\r\nTo: me@example.org\r\nSubject: Report: Q1/Q2\r\n"
            "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
            "--b1\r\nContent-Type: text/plain\r\n\r\nSee the file.\r\n--b1\r\n"
            "Content-Type: application/octet-stream; name=\"figures.bin\"\r\n"
            "Content-Transfer-Encoding: base64\r\n"
            "Content-Disposition: attachment; filename=\"figures.bin\"\r\n\r\naGVsbG8=\r\n--b1--\r\n");
        m->SetidAccount(idA);
        m->SetidFolder(qint32(work));
        m->SetStatus(msNew);
        list.Store(false);
        return m->idItem();
    }
    int countIn(qint64 folder)
    {
        return readInt(QStringLiteral("select count(*) from MessageView where idFolder=:P0"), folder);
    }
};

TEST_F(MailEditPasteTest, CopiedMessagesArePastedAsNewOnesWithTheirFiles)
{
    const qint64 withFile = storedWithFile();
    openEditing();
    ASSERT_TRUE(focusFolder(work));
    selectInList({withFile, msg3});
    trigger("Copy");
    ASSERT_TRUE(clipboardHoldsMessages());
    ASSERT_TRUE(focusFolder(inboxB));
    // Taken before the paste, so that the wait sees the reload that the paste causes and not an
    // earlier one.
    const int before = loads;
    trigger("Paste");
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loads > before && !form->FillRunning(); }));
    EXPECT_EQ(listedSubjects(), (QStringList{QStringLiteral("Report: Q1/Q2"), QStringLiteral("third")}));
    // The pasted copy has an id of its own that the test cannot know beforehand, so it is looked
    // up by its subject in the target list.
    qint64 pastedFile = 0;
    for (TMessage *message : form->MessageModel->messages())
        if (message->Subject() == QLatin1String("Report: Q1/Q2"))
            pastedFile = message->idItem();
    ASSERT_NE(pastedFile, 0);
    EXPECT_NE(pastedFile, withFile);
    // Attachments are stored under the id of their message. Finding the name under the new id
    // shows that the copy has its own entry and does not lean on the original's.
    EXPECT_EQ(fresh->ReadFieldAsString(QStringLiteral("select FileName from Attachments where idParent=:P0"),
                                       pastedFile),
              QStringLiteral("figures.bin"));
    // The original stays where it was.
    EXPECT_EQ(folderOf(withFile), work);
}

TEST_F(MailEditPasteTest, APastedMessageBringsACategoryTheDatabaseLacks)
{
    // A user who may edit categories, for this test only.
    struct RestoreCategoryRights
    {
        bool ReadOnly;
        ~RestoreCategoryRights() { CategoriesReadOnly = ReadOnly; }
    } restore{std::exchange(CategoriesReadOnly, false)};
    const qint32 idCustomers = StoreTestCategory(fresh.get(), QStringLiteral("Customers"), 0x3366CC);
    {
        TCategoryList categories(fresh.get());
        categories.Load();
        TMessageList list(fresh.get());
        list.Load(QString::number(msg3));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->Category().Assign(categories.FindCategory(idCustomers), true);
        list.Get(0)->Category().SetModified(true);
        list.Get(0)->Store(false);
    }
    openEditing();
    ASSERT_TRUE(focusFolder(work));
    selectInList({msg3});
    trigger("Copy");
    // Gone by the paste, as in another database.
    TCategoryList(fresh.get()).DeleteCategory(idCustomers, false);
    ASSERT_EQ(readInt(QStringLiteral("select count(*) from Categories where idCategory=:P0"), idCustomers),
              0);

    ASSERT_TRUE(focusFolder(inboxB));
    const int before = loads;
    trigger("Paste");
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loads > before && !form->FillRunning(); }));
    // The category comes back under its old id, so the pasted message can refer to it as the
    // original did.
    EXPECT_EQ(fresh->ReadFieldAsString(QStringLiteral("select Name from Categories where idCategory=:P0"),
                                       idCustomers),
              QStringLiteral("Customers"));
    ASSERT_EQ(listedSubjects(), QStringList{QStringLiteral("third")});
    // Checks the link as well as the row: a restored category would be of no use if the message
    // had lost its reference to it.
    EXPECT_EQ(form->MessageModel->messages().front()->Category().idCategory(), idCustomers);
}

// A paste is all or nothing. In the first case the first of the two messages is still whole, yet
// not even that one may be added.
TEST_F(MailEditPasteTest, ABrokenClipboardStreamAddsNothing)
{
    openEditing();
    ASSERT_TRUE(focusFolder(work));
    selectInList({msg1, msg2});
    trigger("Copy");
    QByteArray good;
    ASSERT_TRUE(GetClipboardStream(good, MessageClipboardFormat));
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"the second message cut short", good.left(good.size() - 10)},
        {"bytes after the messages", good + "xyz"},
        {"a count beyond the data", QByteArray("\x7f\x00\x00\x00", 4) + good.mid(4)},
        {"nothing but the count", good.left(4)},
    };
    ASSERT_TRUE(focusFolder(inboxB));
    const int before = countIn(inboxB);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(PutStreamOnClipboard(c.Bytes, MessageClipboardFormat, true));
        trigger("Paste");
        EXPECT_EQ(countIn(inboxB), before);
    }
    // The whole stream does paste: the cases above failed for their damage alone.
    ASSERT_TRUE(PutStreamOnClipboard(good, MessageClipboardFormat, true));
    trigger("Paste");
    // The count is read right after the command, with no wait, so the messages must be stored by
    // the time Paste returns. Both arrive: before + 2.
    EXPECT_EQ(countIn(inboxB), before + 2);
}

// Both messages have the same subject on purpose, so that their file names would collide. The
// files must exist as soon as the drag data is made, and they last as long as that data does.
TEST_F(MailEditPasteTest, DraggedMessagesAreFilesBeforeTheDragAndGoneAfter)
{
    const qint64 first = storedWithFile();
    const qint64 second = storedWithFile();
    openEditing();
    ASSERT_TRUE(focusFolder(work));
    QModelIndexList rows{form->MessageModel->indexOf(editListed(first)),
                         form->MessageModel->indexOf(editListed(second))};
    // The caller owns the object returned by mimeData. Holding it in a unique_ptr lets the test
    // choose the moment the drag ends.
    std::unique_ptr<QMimeData> data(form->MessageModel->mimeData(rows));
    // The folder tree still finds the list's ids in the same drag.
    EXPECT_EQ(data->data(QString::fromLatin1(MailMessageIdsMime)),
              QByteArray::number(first) + ',' + QByteArray::number(second));
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 2);
    // The paths are kept as plain strings because the drag data is destroyed before the last check
    // needs them.
    QStringList files;
    for (const QUrl &url : urls)
        files << url.toLocalFile();
    // The subject's slash is no path, and the second file does not overwrite the first.
    EXPECT_EQ(QFileInfo(files[0]).fileName(), QStringLiteral("Report_ Q1_Q2.eml"));
    EXPECT_EQ(QFileInfo(files[1]).fileName(), QStringLiteral("Report_ Q1_Q2-1.eml"));
    for (const QString &file : files) {
        QFile eml(file);
        ASSERT_TRUE(eml.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray content = eml.readAll();
        EXPECT_TRUE(content.contains("filename=\"figures.bin\"")) << file.toStdString();
        EXPECT_TRUE(content.contains("aGVsbG8=")) << file.toStdString();
    }
    // The list takes no copies of its own messages back as files.
    EXPECT_TRUE(TMailForm::DroppedEmlFiles(data.get()).isEmpty());
    // Ends the drag as Qt would by destroying its data, which is also what removes the files.
    data.reset();
    for (const QString &file : files)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
}

} // namespace
