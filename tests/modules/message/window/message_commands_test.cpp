// The message window's commands on a real database: delete (for good in Deleted Items or without
// them, after a Yes; moved elsewhere) and what comes after it, save as template, the star, the
// edited subject, the category box, and the way from the mail window's list through a message
// window with the keys.

#include "tests/modules/message/window/message_window_fixture.h"

#include "tests/common/message_box_answer.h"
#include "tests/common/modal_drive.h"
#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/core/categories.h"
#include "items/modules/contacts.h"
#include "mail/engine/imap_thread_manager.h"
#include "mail/model/mail_events.h"
#include "mail/model/mail_services.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/message_body_view.h"
#include "modules/message/message_header_panel.h"
#include "ui/richtext/html/web_browser.h"
#include "ui/common/attachments_frame.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

using namespace messagewindowtest;

// Drives real message windows by their actions and keys, then checks the window itself, the
// MessageView rows read back with SQL, and the actions queued for the server. The tests share
// process-wide state (Settings, MailServices and the hook objects), so SetUp fixes ShowNext and
// TearDown clears the hooks. A test that reads the server queue calls syncedFolders first and then
// triggers the command through online(). A test that steps or moves on to a neighbour calls
// mailWindowOn first, because the neighbours come from the mail window's list.
class MessageCommandsTest : public MessageWindowTest
{
protected:
    void SetUp() override
    {
        MessageWindowTest::SetUp();
        // Off by default here, so a window is expected to close after its message is deleted; the
        // tests about moving on turn it on themselves.
        Settings::Mail.ShowNext = false;
    }
    void TearDown() override
    {
        // The tests put lambdas here that hold references to their own local variables, so the
        // hooks must be empty before anything later in the run could call them.
        MailServices::ShowMessageWindow = nullptr;
        MailServices::ShowMessageEditor = nullptr;
        MailServices::OfflineMode = true;
        AttachmentsFrameHooks.AskFolder = nullptr;
        AttachmentsFrameHooks.AskSaveFileName = nullptr;
        MailModuleHooks().SaveMessageToFile = nullptr;
        MessageWindowTest::TearDown();
    }

    // The account's folders as the server keeps them, so that changes are queued for it; the
    // server actions are held for reading.
    void syncedFolders(std::initializer_list<qint64> Folders)
    {
        TMailAccount *account = accounts->FindAccount(idA);
        account->LoadFolders();
        for (qint64 id : Folders) {
            TMailFolder *folder = account->FindFolder(id);
            // A failed ASSERT leaves only this helper, not the test that called it; the id in the
            // output tells which folder was not found.
            ASSERT_NE(folder, nullptr) << id;
            folder->SetSyncType(1);
            folder->Store(false);
        }
        // Only the actions of account A are held, and only after its folders are stored as
        // synchronized; queued() then shows what a command left for the server.
        holdServerActions({idA});
    }
    // Runs the command with the server reachable (offline, nothing would be queued).
    static void online(QAction *Command)
    {
        ASSERT_NE(Command, nullptr);
        // Qt ignores a trigger on a disabled action, so without this check a disabled command
        // would show up later as a puzzling database or queue mismatch.
        ASSERT_TRUE(Command->isEnabled()) << Command->objectName().toStdString();
        MailServices::OfflineMode = false;
        Command->trigger();
        // trigger() runs the connected code before it returns, a modal question included, so the
        // program counts as online for just this one command.
        MailServices::OfflineMode = true;
    }
    bool exists(qint64 idMessage)
    {
        // A message moved to another folder still counts as existing; tests that care where it is
        // read idFolder as well.
        return readInt(QStringLiteral("select count(*) from MessageView where idMessage=:P0"), idMessage) ==
               1;
    }
    // The mail window opened on the folder, as the main window shows it.
    void mailWindowOn(qint64 idFolder)
    {
        open();
        // The lambda reads form when it is called, not when it is set. This is how a message
        // window reaches the list that gives it its previous and next message.
        MainWindowServices().CurrentModuleWindow = [this]() -> TSyncForm * { return form.get(); };
        ASSERT_TRUE(focusFolder(idFolder));
    }
    // The last message of the folder as the mail window lists it.
    qint64 lastListed(qint64 idFolder)
    {
        // The end of the list is the message that has no next one. With a, b and c listed, the
        // neighbours are b, c and 0, so c is returned. Asking the form keeps the result in line
        // with the order used for stepping; an empty list gives 0.
        for (TMessage *message : form->MessageModel->messages())
            if (form->AdjacentMessageId(idFolder, message->idItem(), true) == 0)
                return message->idItem();
        return 0;
    }
    // The window shows the message, its body filled.
    static bool showsMessage(const QPointer<TMessageForm> &Window, qint64 idMessage)
    {
        // Waits for everything that changes when a window takes up another message: the message
        // object, the body timer having run out, and the window being found under the new id. The
        // pointer is tested first because the window may be destroyed during the wait.
        return qrvltest::waitUntil([&] {
            return Window && Window->Message() && Window->Message()->idItem() == idMessage &&
                   !Window->ShowBodyTimer.isActive() && FindMessageWindow(idMessage) == Window;
        });
    }
    static bool closes(const QPointer<TMessageForm> &Window)
    {
        // A window that is hidden and one that is already destroyed both count as closed. The
        // QPointer comes by reference so that it can turn null while this waits.
        return qrvltest::waitUntil([&] { return !Window || !Window->isVisible(); });
    }
};

TEST_F(MessageCommandsTest, TheMenusHoldTheWindowsCommandsAndThoseWithoutCodeAreDisabled)
{
    QPointer<TMessageForm> window = openWindow(idA, msg1);
    ASSERT_TRUE(window);
    const struct
    {
        QMenu *Menu;
        QStringList Names;
    } menus[] = {
        {window->FileMenu, {"New", "Save", "SaveAsFile", "SaveAsTemplate", "SaveAttachm", "Print", "Close"}},
        {window->EditMenu, {"Undo", "Cut", "Copy", "Paste", "SelectAll", "Find", "Delete", "MarkStar"}},
        {window->ViewMenu,
         {"ViewPrev", "ViewNext", "Source", "ZoomIn", "ZoomOut", "ZoomReset", "Encoding", "ShowButtons"}},
    };
    // Compares object names, not captions, and only asks that each name is held, so further
    // entries or another order do not fail the test.
    for (const auto &m : menus) {
        ASSERT_NE(m.Menu, nullptr);
        QStringList held;
        for (QAction *action : m.Menu->actions())
            held << action->objectName();
        for (const QString &name : m.Names)
            EXPECT_TRUE(held.contains(name))
                << m.Menu->objectName().toStdString() << " " << name.toStdString();
    }
    for (const char *name : {"Undo", "Cut", "Paste"}) {
        ASSERT_NE(window->Action(name), nullptr) << name;
        EXPECT_FALSE(window->Action(name)->isEnabled()) << name;
    }
    // Answering needs the composer: offered exactly while the program has one.
    const auto composer = MailServices::ShowMessageEditor;
    for (const bool there : {false, true}) {
        MailServices::ShowMessageEditor =
            there ? [](int, QObject *, qint64, int, const QString &) {}
                  : std::function<void(int, QObject *, qint64, int, const QString &)>();
        // Assigning the hook tells the window nothing; the enabled state is worked out again only
        // by this call.
        window->UpdateActions();
        for (const char *name : {"Reply", "ReplyAll", "Forward", "ForwardAsAttachment"}) {
            ASSERT_NE(window->Action(name), nullptr) << name;
            EXPECT_EQ(window->Action(name)->isEnabled(), there) << name;
        }
    }
    MailServices::ShowMessageEditor = composer;
    window->UpdateActions();
    for (const char *name : {"New", "Delete", "MarkStar", "Print", "Source", "SaveAsTemplate"})
        EXPECT_TRUE(window->Action(name)->isEnabled()) << name;
    // Save as file goes through the program's save, only while there is one.
    EXPECT_FALSE(window->Action("SaveAsFile")->isEnabled());
    qint64 savedId = 0;
    QWidget *savedOwner = nullptr;
    MailModuleHooks().SaveMessageToFile = [&](TMessage &Message, QWidget *Owner) {
        savedId = Message.idItem();
        savedOwner = Owner;
    };
    window->UpdateActions();
    ASSERT_TRUE(window->Action("SaveAsFile")->isEnabled());
    window->Action("SaveAsFile")->trigger();
    // The hook refers to savedId and savedOwner on this test's stack, so it is dropped as soon as
    // it has been used.
    MailModuleHooks().SaveMessageToFile = nullptr;
    EXPECT_EQ(savedId, msg1);
    EXPECT_EQ(savedOwner, window.data());
    // A new message of the window's account, in the composer's plain mode.
    QList<qint64> composed;
    MailServices::ShowMessageEditor = [&](int Account, QObject *Owner, qint64 Message, int Mode,
                                          const QString &) {
        // Each call adds four numbers: account, source message, mode, and 1 if the owner is this
        // window. The expected idA, 0, 0, 1 therefore means no source message and mode 0, and
        // comparing the whole list also proves that the composer was called exactly once.
        composed << Account << Message << Mode << (Owner == window.data() ? 1 : 0);
    };
    window->Action("New")->trigger();
    MailServices::ShowMessageEditor = nullptr;
    EXPECT_EQ(composed, QList<qint64>({idA, 0, 0, 1}));
    // Without the mail window there is no list to step through.
    EXPECT_FALSE(window->Action("ViewNext")->isEnabled());
    EXPECT_FALSE(window->Action("ViewPrev")->isEnabled());
    // Every button of the bar can be told apart by a screen reader.
    int named = 0;
    for (QAction *action : window->ButtonsTB->actions()) {
        QWidget *control = window->ButtonsTB->widgetForAction(action);
        // Separators and other widgets on the bar are passed over; only tool buttons and combo
        // boxes are counted and need a name.
        if (!qobject_cast<QToolButton *>(control) && !qobject_cast<QComboBox *>(control))
            continue;
        EXPECT_FALSE(control->accessibleName().isEmpty()) << action->objectName().toStdString();
        ++named;
    }
    // Reply, reply all, forward, delete, print, star, follow-up, the category box, previous and next.
    EXPECT_EQ(named, 10);
}

TEST_F(MessageCommandsTest, DeleteRemovesForGoodInDeletedItemsAndMovesToThemElsewhere)
{
    // Both folders are needed: the move is queued from Work, and the removal for good is queued
    // for Deleted Items.
    syncedFolders({work, trashA});
    const qint64 binned = storedMessage(*accounts->FindAccount(idA), trashA, QStringLiteral("binned"), true);
    struct Case
    {
        const char *Name;
        qint64 Message;
        qint64 Folder;
        bool Yes; // the answer to the question for good
    };
    // The order matters. The first case answers no and leaves the binned message in place, the
    // second removes that same message for good, and the third moves msg1 out of Work.
    for (const Case &c :
         {Case{"in Deleted Items, no", binned, trashA, false}, Case{"in Deleted Items", binned, trashA, true},
          Case{"in Work", msg1, work, true}}) {
        SCOPED_TRACE(c.Name);
        QPointer<TMessageForm> window = openWindow(idA, c.Message);
        ASSERT_TRUE(window);
        const QString id = QString::number(c.Message);
        if (!c.Yes) {
            const std::vector<qrvltest::TShownBox> boxes =
                qrvltest::AnswerMessageBoxes([&] { online(window->Action("Delete")); });
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].Text, LangText(6012));
            EXPECT_EQ(boxes[0].Caption, LangText(82));
            EXPECT_TRUE(exists(c.Message));
            EXPECT_TRUE(window && window->isVisible());
            // After a no, nothing may wait for the server either; a queued \Deleted would mark the
            // server's copy although the local message was kept.
            EXPECT_TRUE(queued(iaChangeFlags).isEmpty()) << queued(iaChangeFlags).join(u'|').toStdString();
            // Closed and gone, so that the next case opens the message afresh.
            window->close();
            ASSERT_TRUE(qrvltest::waitUntil([&] { return !window; }));
            continue;
        }
        QStringList shown;
        // Both remaining cases run through the same helper. A box would be answered with Yes, and
        // shown collects what appeared, so that the move can prove below that it asked nothing.
        qrvltest::driveModal<QMessageBox>([](QMessageBox &Box) { Box.button(QMessageBox::Yes)->click(); },
                                          [&] { online(window->Action("Delete")); }, QMessageBox::Yes,
                                          &shown);
        // Without "ShowNext" the window ends with its message.
        EXPECT_TRUE(closes(window));
        if (c.Folder == trashA) {
            EXPECT_FALSE(exists(c.Message));
            // The queue is read as text in the order folder, message, flag, value: for folder 7
            // and message 12 that is "7 12 \Deleted 1". Other flag changes in the queue would not
            // fail this check.
            EXPECT_TRUE(
                queued(iaChangeFlags).contains(QStringLiteral("%1 %2 \\Deleted 1").arg(trashA).arg(id)))
                << queued(iaChangeFlags).join(u'|').toStdString();
        } else {
            // A move asks nothing.
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
            // Unlike the removal, a move keeps the row under the same id and changes its columns:
            // the folder becomes Deleted Items, Unread becomes 0 and idParent becomes -1.
            ASSERT_TRUE(exists(c.Message));
            EXPECT_EQ(
                readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), c.Message),
                trashA);
            EXPECT_EQ(
                readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"), c.Message), 0);
            EXPECT_EQ(
                readInt(QStringLiteral("select idParent from MessageView where idMessage=:P0"), c.Message),
                -1);
            // Reading and moving go to the server as one action: source folder, message, target
            // folder, for example "5 12 7". Equality with the joined queue also shows that no
            // second move was queued.
            EXPECT_EQ(queued(iaSeenAndMove).join(u'|'),
                      QStringLiteral("%1 %2 %3").arg(work).arg(id).arg(trashA));
        }
    }
}

// An account without Deleted Items can only remove its messages for good: the window asks first.
TEST_F(MessageCommandsTest, DeleteWithoutDeletedItemsAsksAndANoKeepsTheMessage)
{
    TMailAccount &b = *accounts->FindAccount(idB);
    // Folder id 0 means that the account has no such folder, so there is nowhere to move a deleted
    // message to.
    b.SetSpecialFolders(mftDeletedItems, 0);
    b.Store(false);
    const qint64 id = storedMessage(b, inboxB, QStringLiteral("of b"), true);
    QPointer<TMessageForm> window = openWindow(idB, id);
    ASSERT_TRUE(window);
    const std::vector<qrvltest::TShownBox> boxes =
        qrvltest::AnswerMessageBoxes([&] { window->Action("Delete")->trigger(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, LangText(6012));
    EXPECT_TRUE(exists(id));
    ASSERT_TRUE(window && window->isVisible());
    // The same window is used again, which also shows that a no leaves its delete command working.
    qrvltest::driveModal<QMessageBox>([](QMessageBox &Box) { Box.button(QMessageBox::Yes)->click(); },
                                      [&] { window->Action("Delete")->trigger(); });
    EXPECT_TRUE(closes(window));
    EXPECT_FALSE(exists(id));
    // Counted over the whole account, so a message that was merely moved to another folder would
    // be noticed.
    EXPECT_EQ(readInt(QStringLiteral("select count(*) from MessageView where idAccount=:P0"), idB), 0);
}

TEST_F(MessageCommandsTest, DeleteWithShowNextMovesOnToThePreviousAtTheEndAndClosesWhenAlone)
{
    Settings::Mail.ShowNext = true;
    mailWindowOn(work);
    // Starting at the end of the list forces the way back: there is no next message, so the window
    // has to take the one before.
    const qint64 last = lastListed(work);
    ASSERT_NE(last, 0);
    const qint64 before = form->AdjacentMessageId(work, last, false);
    ASSERT_NE(before, 0);
    QPointer<TMessageForm> window = openWindow(idA, last);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->Action("ViewNext")->isEnabled());
    window->Action("Delete")->trigger();
    // The same window now shows the message before the deleted one, under its id.
    ASSERT_TRUE(showsMessage(window, before));
    // Windows are registered under the id of their message. The key has to change with the
    // message, or the window would still be found under the deleted one and not under the one it
    // shows.
    EXPECT_EQ(window->RegistryKey(), QString::number(before));
    EXPECT_EQ(FindMessageWindow(last), nullptr);
    EXPECT_EQ(readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), last), trashA);
    qrvltest::saveScreenshot(window, "message_commands_after_delete");

    // A folder's only message: nothing to move on to.
    const qint64 solo = storedFolder(*accounts->FindAccount(idA), QStringLiteral("Solo")).idItem();
    const qint64 only = storedMessage(*accounts->FindAccount(idA), solo, QStringLiteral("only"), false);
    // The folder was added behind the mail window's back. Its tree has to be read again, and the
    // node may appear only later, so the test waits for it before focusing it.
    form->UpdateData();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FindFolderNode(solo) != nullptr; }));
    ASSERT_TRUE(focusFolder(solo));
    QPointer<TMessageForm> alone = openWindow(idA, only);
    ASSERT_TRUE(alone);
    EXPECT_FALSE(alone->Action("ViewNext")->isEnabled());
    EXPECT_FALSE(alone->Action("ViewPrev")->isEnabled());
    alone->Action("Delete")->trigger();
    EXPECT_TRUE(closes(alone));
    EXPECT_EQ(readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), only), trashA);
}

TEST_F(MessageCommandsTest, SaveAsTemplateMakesTheMissingTemplatesFolderAndTellsTheMailWindow)
{
    mailWindowOn(work);
    // The starting condition of the test: with a Templates folder already there, its creation
    // could not be checked.
    ASSERT_EQ(accounts->FindAccount(idA)->GetSpecialFolders(mftTemplates), 0);
    // A server message whose body never came would make an empty template.
    const qint64 headersOnly =
        storedMessage(*accounts->FindAccount(idA), work, QStringLiteral("headers only"), false, false);
    QPointer<TMessageForm> bare = openWindow(idA, headersOnly);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->Action("SaveAsTemplate")->isEnabled());
    // Calls the handler directly, past the disabled action, to show that the handler refuses by
    // itself. The window staying open is the sign, as a successful save closes it.
    bare->SaveAsTemplateMIClick();
    EXPECT_TRUE(bare && bare->isVisible());
    bare->close();
    QPointer<TMessageForm> window = openWindow(idA, msg2);
    ASSERT_TRUE(window);
    window->Action("SaveAsTemplate")->trigger();
    EXPECT_TRUE(closes(window));

    // A second account list is loaded from the database, so the folder id found here is the stored
    // one and not just a value in the memory of the accounts object.
    TMailAccountList reread(fresh.get());
    reread.LoadAll();
    ASSERT_NE(reread.FindAccount(idA), nullptr);
    const qint64 templates = reread.FindAccount(idA)->GetSpecialFolders(mftTemplates);
    ASSERT_NE(templates, 0);
    // Exactly one message also proves that the refused attempt with the message without a body
    // left nothing in the new folder.
    EXPECT_EQ(readInt(QStringLiteral("select count(*) from MessageView where idFolder=:P0"), templates), 1);
    EXPECT_EQ(readInt(QStringLiteral("select Status from MessageView where idFolder=:P0"), templates),
              int(msDraft));
    EXPECT_EQ(fresh->ReadFieldAsString(
                  QStringLiteral("select Subject from MessageView where idFolder=%1").arg(templates)),
              QStringLiteral("second"));
    // The source stays where it was.
    EXPECT_EQ(readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), msg2), work);
    // The mail window's folder tree learns of the new folder.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->FindFolderNode(templates) != nullptr; }));
}

TEST_F(MessageCommandsTest, StarTogglesTheFlagForTheServerAndItsButton)
{
    syncedFolders({work});
    QPointer<TMessageForm> window = openWindow(idA, msg3);
    ASSERT_TRUE(window);
    QAction *star = window->Action("MarkStar");
    ASSERT_NE(star, nullptr);
    EXPECT_FALSE(star->isChecked());
    const QString id = QString::number(msg3);
    online(star);
    // A checkable action flips its own mark when triggered, so the check mark alone proves
    // nothing; the database column shows that the flag was really stored.
    EXPECT_EQ(readInt(QStringLiteral("select Flagged from MessageView where idMessage=:P0"), msg3), 1);
    EXPECT_TRUE(star->isChecked());
    // Its button says what a press would do now.
    ASSERT_NE(window->ButtonsTB->widgetForAction(star), nullptr);
    EXPECT_EQ(window->ButtonsTB->widgetForAction(star)->accessibleName(), QStringLiteral("Clear the flag"));
    EXPECT_EQ(queued(iaChangeFlags).join(u'|'), QStringLiteral("%1 %2 \\Flagged 1").arg(work).arg(id));
    qrvltest::saveScreenshot(window, "message_commands_starred");
    online(star);
    EXPECT_EQ(readInt(QStringLiteral("select Flagged from MessageView where idMessage=:P0"), msg3), 0);
    EXPECT_FALSE(star->isChecked());
    EXPECT_EQ(window->ButtonsTB->widgetForAction(star)->accessibleName(),
              QStringLiteral("Flag this message"));
    // Queued first, then taken by the worker: the reading order is not the order of the clicks.
    QStringList changes = queued(iaChangeFlags);
    // The two entries differ only in their last digit, so sorting puts the 0 before the 1 whatever
    // the order they were read in. Both must be there: clearing the star does not cancel the
    // earlier change.
    changes.sort();
    EXPECT_EQ(changes.join(u'|'), QStringLiteral("%1 %2 \\Flagged 0|%1 %2 \\Flagged 1").arg(work).arg(id));
}

TEST_F(MessageCommandsTest, AnEditedSubjectIsStoredAndReplacesTheServerCopy)
{
    syncedFolders({work});
    // Set before the window is opened, so that its subject line is made editable.
    Settings::Mail.EditSubject = true;
    QPointer<TMessageForm> window = openWindow(idA, msg1);
    ASSERT_TRUE(window);
    ASSERT_NE(window->AllHeadersPan, nullptr);
    QLineEdit *subject = window->AllHeadersPan->SubjectEd;
    ASSERT_NE(subject, nullptr);
    QAction *save = window->Action("Save");
    EXPECT_FALSE(save->isEnabled());
    // setText() reports a changed text but not an edit by the user, so Save has to follow the text
    // itself and not only typing.
    subject->setText(QStringLiteral("first, renamed"));
    EXPECT_TRUE(save->isEnabled());
    online(save);
    EXPECT_EQ(fresh->ReadFieldAsString(
                  QStringLiteral("select Subject from MessageView where idMessage=%1").arg(msg1)),
              QStringLiteral("first, renamed"));
    // A message on an IMAP server cannot be altered in place, so the renamed one is queued to be
    // uploaded as a new copy into the same folder.
    EXPECT_EQ(queued(iaAppend).join(u'|'), QStringLiteral("%1 %2 1").arg(work).arg(msg1));
    // With the subject stored there is nothing left to save, and the command is disabled again.
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(MessageCommandsTest, TheCategoryBoxStoresTheChosenCategory)
{
    // A category of the new database, not the first.
    TCategoryList categories(fresh.get());
    categories.Load();
    // Index 2 is used below, so at least three categories have to exist.
    ASSERT_GT(categories.Count(), 2);
    const qint32 idMade = categories.Get(2)->idCategory();
    const QString name = categories.Get(2)->Name();

    QPointer<TMessageForm> window = openWindow(idA, msg2);
    ASSERT_TRUE(window);
    QComboBox *box = window->CategoryCB;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEnabled());
    EXPECT_EQ(box->currentIndex(), 0);
    // None, the categories, and the edit entry for those who may edit them.
    EXPECT_EQ(box->count(), 1 + categories.Count() + (CanEditCategories() ? 1 : 0));
    const int entry = box->findText(name);
    // The entry for no category takes position 0 and moves each category down by one: the category
    // at index 2 stands at position 3.
    ASSERT_EQ(entry, 3);
    box->setCurrentIndex(entry);
    // setCurrentIndex() does not send activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand to run the window's handler.
    emit box->activated(entry);
    EXPECT_EQ(readInt(QStringLiteral("select Category from MessageView where idMessage=:P0"), msg2), idMade);
    box->showPopup();
    qrvltest::saveScreenshot(window, "message_commands_category_box");
    box->hidePopup();
    // The box shows the stored choice after the window reads its message again.
    window->LoadMessage();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window && window->Message(); }));
    EXPECT_EQ(window->CategoryCB->currentIndex(), entry);

    // The box is fetched from the window again after the reload instead of relying on the earlier
    // pointer.
    box = window->CategoryCB;
    box->setCurrentIndex(0);
    emit box->activated(0);
    // Choosing the first entry stores 0, which stands for no category.
    EXPECT_EQ(readInt(QStringLiteral("select Category from MessageView where idMessage=:P0"), msg2), 0);
}

TEST_F(MessageCommandsTest, TheSenderBecomesAContactWithItsEditorAndTheRecipientsWithout)
{
    TMessageList list(fresh.get());
    TMessage *m = list.AddNew();
    // The account's own address is put among the recipients on purpose: the last check expects it
    // to become a contact like the others.
    m->SetSourceText("From: Ann Ames <ann@example.org>\r\nTo: Bob <bob@example.org>, me@example.org\r\n"
                     "Cc: Cyd <cyd@example.net>\r\nSubject: people\r\n\r\nx\r\n");
    m->SetidAccount(idA);
    m->SetidFolder(qint32(work));
    m->SetStatus(msNew);
    list.Store(false);
    int editors = 0;
    // Takes the place of the item editor: it counts how often one is asked for and returns true.
    MainWindowServices().EditItemModal = [&](qint64, int, bool, const QString &) {
        ++editors;
        return true;
    };
    QPointer<TMessageForm> window = openWindow(idA, m->idItem());
    ASSERT_TRUE(window);
    // Loads the contacts anew on each call, so only what has reached the database counts. A
    // negative result of FindText means that the address was not found.
    const auto known = [&](const QString &Address) {
        TContactList contacts(fresh.get(), false, false, false);
        contacts.LoadAll();
        return contacts.FindText(Address) >= 0;
    };
    window->Action("AddToContSender")->trigger();
    EXPECT_EQ(editors, 1);
    EXPECT_TRUE(known(QStringLiteral("ann@example.org")));
    EXPECT_FALSE(known(QStringLiteral("bob@example.org")));

    window->Action("AddToContAll")->trigger();
    // The counter still holds the one call from the sender, so any editor opened for a recipient
    // would raise it to 2.
    EXPECT_EQ(editors, 1) << "no editor for each recipient";
    for (const QString &address : {QStringLiteral("bob@example.org"), QStringLiteral("me@example.org"),
                                   QStringLiteral("cyd@example.net")})
        EXPECT_TRUE(known(address)) << address.toStdString();
}

TEST_F(MessageCommandsTest, DelInTheSubjectLineNeverDeletesTheMessageAndTheButtonsBarHides)
{
    QPointer<TMessageForm> window;
    // The editable pass closes its window at the end. The read-only pass comes last and leaves its
    // window open for the buttons bar checks after the loop, which is why the pointer is declared
    // outside.
    for (const bool editable : {true, false}) {
        SCOPED_TRACE(editable ? "editable subject" : "read-only subject");
        Settings::Mail.EditSubject = editable;
        window = openWindow(idA, msg1);
        ASSERT_TRUE(window);
        window->activateWindow();
        // A widget gets the keyboard focus only in an active window, so this wait has to come
        // before the one for the focus.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return window && window->isActiveWindow(); }));
        QLineEdit *subject = window->AllHeadersPan->SubjectEd;
        ASSERT_EQ(subject->isReadOnly(), !editable);
        subject->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return subject->hasFocus(); }));
        subject->setCursorPosition(0);
        QTest::keyClick(subject, Qt::Key_Delete);
        // With the cursor at 0, Del takes the f from "first" and leaves "irst". The read-only line
        // has no use for the key, and there too it must not run the window's delete command.
        EXPECT_EQ(subject->text(), editable ? QStringLiteral("irst") : QStringLiteral("first"));
        EXPECT_TRUE(exists(msg1));
        EXPECT_EQ(readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), msg1),
                  work);
        ASSERT_TRUE(window && window->isVisible());
        if (editable) {
            // The edit is not kept: the window closes without it.
            window->AskSaveSubject = [](const QString &) { return 0; };
            window->close();
            ASSERT_TRUE(closes(window));
            // The next pass opens the same message, so the old window must no longer be registered
            // for it.
            ASSERT_TRUE(qrvltest::waitUntil([&] { return FindMessageWindow(msg1) == nullptr; }));
        }
    }

    // The buttons bar goes, and comes back, as the setting says.
    ASSERT_NE(window->Panel1, nullptr);
    // Starts from whatever the setting holds and switches it twice, so the test leaves it as it
    // was found.
    const bool shown = Settings::MsgView.ShowButtons;
    EXPECT_EQ(window->Panel1->isVisible(), shown);
    window->Action("ShowButtons")->trigger();
    EXPECT_EQ(Settings::MsgView.ShowButtons, !shown);
    EXPECT_EQ(window->Panel1->isVisible(), !shown);
    EXPECT_EQ(window->Action("ShowButtons")->isChecked(), !shown);
    window->Action("ShowButtons")->trigger();
    EXPECT_EQ(window->Panel1->isVisible(), shown);
}

TEST_F(MessageCommandsTest, SaveAttachmentsWritesTheFilesFromTheStripOrTheList)
{
    const qint64 withFile = storedMessageWithFile();
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    // One hook answers a question for a folder, the other a question for a file name. Both lead to
    // the temporary folder, so the checks below hold for whichever question a layout asks.
    AttachmentsFrameHooks.AskFolder = [&](QWidget *, const QString &, const QString &) {
        return target.path();
    };
    AttachmentsFrameHooks.AskSaveFileName = [&](QWidget *, const QString &Proposal, const QString &) {
        // Keeps only the file name of the proposal: a proposal such as "/some/folder/data.bin"
        // still ends up as data.bin in the temporary folder.
        return target.filePath(QFileInfo(Proposal).fileName());
    };
    for (const bool asList : {false, true}) {
        SCOPED_TRACE(asList ? "attachments as a list" : "attachments as a strip");
        Settings::MainForm.AttFullMode[5] = asList;
        // Removes the file of the first pass, so that the second cannot succeed on what was left
        // over. In the first pass there is nothing to remove, and the false result does no harm.
        QFile::remove(target.filePath(QStringLiteral("data.bin")));
        // Nothing to save in a message without files.
        QPointer<TMessageForm> plain = openWindow(idA, msg1);
        ASSERT_TRUE(plain);
        EXPECT_FALSE(plain->Action("SaveAttachm")->isEnabled());
        QPointer<TMessageForm> window = openWindow(idA, withFile);
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->Action("SaveAttachm")->isEnabled());
        window->Action("SaveAttachm")->trigger();
        QFile saved(target.filePath(QStringLiteral("data.bin")));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // Comparing all 3000 bytes would also reveal a file that was created but cut short.
        EXPECT_EQ(saved.readAll(), QByteArray(3000, 'a'));
        // Closes both windows, so that the next pass opens them afresh with the other attachment
        // layout.
        CloseMessageWindows();
    }
}

// The page on the browser engine has the focus: Del still reaches the window's command.
TEST_F(MessageCommandsTest, DelInsideAPageDeletesTheMessage)
{
    qint64 id = 0;
    {
        TMessageList list(fresh.get());
        TMessage *message = list.AddNew();
        message->SetSourceText("From: sender@example.org\r\nTo: me@example.org\r\nSubject: A page\r\n"
                               "MIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
                               "<html><body><p>Press Del here.</p></body></html>\r\n");
        message->SetidAccount(idA);
        message->SetidFolder(qint32(work));
        message->SetStatus(msNew);
        list.Store(false);
        id = message->idItem();
    }
    QPointer<TMessageForm> window = openWindow(idA, id);
    ASSERT_TRUE(window);
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return window->Body->Shown() == TMessageBodyView::TShown::Html && window->Body->Browser(); }));
    // Waits until the browser reports itself idle, so that the page is not still being loaded when
    // it is given the focus.
    bool idle = false;
    window->Body->Browser()->WhenIdle([&] { idle = true; });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return idle; }));
    window->activateWindow();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window && window->isActiveWindow(); }));
    window->Body->Browser()->setFocus();
    // The browser hands the focus on to a widget inside it, so the test looks for a focused
    // descendant and sends the key there, not to the browser widget itself.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && window->Body->Browser()->isAncestorOf(focus);
    }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    // ShowNext is off from SetUp, so the window closes, and the message is in Deleted Items
    // without a question having been asked.
    EXPECT_TRUE(closes(window));
    EXPECT_EQ(readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), id), trashA);
}

TEST_F(MessageCommandsTest, DoubleClickOpensTheWindowCtrlDownStepsAndDelMovesOn)
{
    Settings::Mail.ShowNext = true;
    TDB *db = fresh.get();
    // The list passes only a message id, so the account that the window also needs is looked up in
    // the database.
    MailServices::ShowMessageWindow = [db](qint64 id) {
        ShowMessageWindow(db,
                          db->ReadFieldAsInteger(
                              QStringLiteral("select idAccount from MessageView where idMessage=:P0"), id),
                          id);
    };
    mailWindowOn(work);
    qint64 first = 0;
    // The mirror image of lastListed: the message without a previous one is the first. It is not
    // assumed that the model holds its messages in that order.
    for (TMessage *message : form->MessageModel->messages())
        if (form->AdjacentMessageId(work, message->idItem(), false) == 0)
            first = message->idItem();
    ASSERT_NE(first, 0);
    const qint64 second = form->AdjacentMessageId(work, first, true);
    // Taken before anything is deleted: once the second message has left the folder, the list can
    // no longer be asked for its next one.
    const qint64 third = form->AdjacentMessageId(work, second, true);
    ASSERT_NE(third, 0);

    const QRect row = form->MessagesVT->visualRect(form->MessageModel->indexOf(listed(first), 1));
    ASSERT_TRUE(row.isValid());
    // A single click comes first, as when a user double-clicks, so the row is already chosen when
    // the double click arrives.
    QTest::mouseClick(form->MessagesVT->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(form->MessagesVT->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return FindMessageWindow(first) != nullptr; }));
    QPointer<TMessageForm> window = FindMessageWindow(first);
    ASSERT_TRUE(showsMessage(window, first));
    window->activateWindow();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window && window->isActiveWindow(); }));

    // The keys go where the user's keys go: to the control with the focus.
    const auto focused = [&]() -> QWidget * {
        QWidget *focus = QApplication::focusWidget();
        // Falls back to the window itself when nothing has the focus or when the focus is in
        // another window, such as the mail window.
        return focus && focus->window() == window ? focus : window.data();
    };
    QTest::keyClick(focused(), Qt::Key_Down, Qt::ControlModifier);
    // The pointer is still the one from the double click, so this proves that stepping reuses the
    // window instead of opening a second one.
    ASSERT_TRUE(showsMessage(window, second));
    // The mail window's list follows the window.
    EXPECT_TRUE(qrvltest::waitUntil(
        [&] { return form->FocusedMessage() && form->FocusedMessage()->idItem() == second; }));
    qrvltest::saveScreenshot(window, "message_commands_next");

    ASSERT_TRUE(qrvltest::waitUntil([&] { return window && window->isActiveWindow(); }));
    QTest::keyClick(focused(), Qt::Key_Delete);
    // In the middle of the list the window goes on to the next message; going back to the previous
    // one is left for the end of the list.
    ASSERT_TRUE(showsMessage(window, third));
    EXPECT_EQ(readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), second),
              trashA);
    EXPECT_TRUE(exists(first));
    // The message the window showed before stepping must be untouched: Del applies to the one
    // shown now, not to the one the window was opened for.
    EXPECT_EQ(readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), first), work);
}

} // namespace
