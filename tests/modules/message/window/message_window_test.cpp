// The message window's life: its layout, the question before an edited subject is lost, keys,
// the wheel, its bounds kept for the next window and the follow-up banner with its ticks.

#include "tests/modules/message/window/message_window_fixture.h"

#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/engine/imap_thread_manager.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_events.h"
#include "mail/model/message.h"
#include "items/core/attachments.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/follow_up_logic.h"
#include "modules/mail/follow_up_banner.h"
#include "modules/mail/message_body_view.h"
#include "modules/message/message_header_panel.h"
#include "tests/common/screenshot.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/tabs/page_control.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QWheelEvent>

namespace messagewindowtest {
namespace {

using namespace MailFollowUp;

// Opens real message windows on the fixture's database and checks what they show, store and queue
// for the server. A test opens a stored message with openWindow, acts on the window's own widgets,
// and then waits with waitUntil where the effect arrives through the event loop. Stored results
// are read back apart from the window, through a new list, an SQL query or the account's action
// queue. Settings and MailServices::OfflineMode are global state shared by window and test, so
// several tests set them before the window opens.
class MessageLifeTest : public MessageWindowTest
{
protected:
    // Loads into a list of its own, so the answer comes from the database and not from the message
    // object the window holds. When the id finds nothing the marker text is returned, which makes
    // a comparison fail readably and keeps Get(0) off an empty list.
    QString storedSubject(qint64 Id)
    {
        TMessageList list(fresh.get());
        list.Load(QString::number(Id));
        return list.Count() == 1 ? list.Get(0)->Subject() : QStringLiteral("<gone>");
    }
};

TEST_F(MessageLifeTest, APlainMessageWindowTopToBottom)
{
    TMessageForm *window = openWindow(idA, msg1);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->MenuBar, nullptr);
    QStringList menus;
    for (QAction *item : window->MenuBar->actions())
        menus << item->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View"),
                                  QStringLiteral("Options")}));
    // Top to bottom: buttons bar, header, page control, status bar.
    const auto top = [window](QWidget *Widget) { return Widget->mapTo(window, QPoint(0, 0)).y(); };
    // The comparisons below use these pointers, so a missing part must end the test here.
    ASSERT_TRUE(window->Panel1 && window->AllHeadersPan && window->PageControl1 && window->StatusBar1);
    // Compared with the setting and not with true, because the buttons bar may be switched off.
    EXPECT_EQ(window->Panel1->isVisible(), Settings::MsgView.ShowButtons);
    EXPECT_LT(top(window->Panel1), top(window->AllHeadersPan));
    EXPECT_LT(top(window->AllHeadersPan), top(window->PageControl1));
    EXPECT_LT(top(window->PageControl1), top(window->StatusBar1));
    EXPECT_TRUE(window->Body->isVisible());
    // The text page holds the body together with one attachments frame; the attachments page has a
    // second frame of its own.
    EXPECT_TRUE(window->TextTS->isAncestorOf(window->Body));
    EXPECT_TRUE(window->TextTS->isAncestorOf(window->AttachmFilesFrame1));
    EXPECT_TRUE(window->AttachmTS->isAncestorOf(window->AttachmFilesFrame2));
    // The message has no follow-up here, so its banner stays hidden.
    EXPECT_FALSE(window->FollowPan->isVisible());
    EXPECT_EQ(window->ButtonsTB->accessibleName(), QStringLiteral("Toolbar"));
    EXPECT_FALSE(window->AttachmFilesFrame1->accessibleName().isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("first"));
    qrvltest::saveScreenshot(window, QStringLiteral("message_window_plain"));
}

// One answer to the close question with the outcome it must have. The answer is -1 for cancel, 0
// for no and 1 for yes.
struct CloseQueryCase
{
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char *name;
    int answer;
    bool closes;
    // Decides two checks: the subject found in the database and whether an append is queued for
    // the server.
    bool stored;
};

class MessageCloseQueryTest : public MessageLifeTest, public ::testing::WithParamInterface<CloseQueryCase>
{
};

// Renames the subject in an open window, closes it with the row's answer, then compares the
// window, the database and the server queue with that row.
TEST_P(MessageCloseQueryTest, AnEditedSubjectAsksBeforeClosing)
{
    const CloseQueryCase &c = GetParam();
    // The subject may be edited, and the folder is one the server keeps.
    Settings::Mail.EditSubject = true;
    TMailAccount *account = accounts->FindAccount(idA);
    // The folders are loaded first, as FindFolder below looks the folder up in the account.
    account->LoadFolders();
    ASSERT_NE(account->FindFolder(work), nullptr);
    account->FindFolder(work)->SetSyncType(1);
    account->FindFolder(work)->Store(false);
    holdServerActions({idA});
    // Closing deletes the window, and a QPointer turns null at that moment, so it can be tested
    // afterwards where a plain pointer would dangle.
    QPointer<TMessageForm> window = openWindow(idA, msg1);
    ASSERT_TRUE(window);
    ASSERT_NE(window->AllHeadersPan->SubjectEd, nullptr);
    window->AllHeadersPan->SubjectEd->setText(QStringLiteral("first, renamed"));
    QStringList asked;
    // Must come after openWindow, which installs a handler that fails the test on any question.
    window->AskSaveSubject = [&asked, &c](const QString &Text) {
        asked << Text;
        return c.answer;
    };
    // Online, so that a store is queued for the server.
    MailServices::OfflineMode = false;
    // The question is asked inside close(), so its text can be checked straight after. Offline
    // mode goes back on before the first assertion, because a failed ASSERT leaves the test at
    // once and would otherwise leave the global flag changed.
    window->close();
    MailServices::OfflineMode = true;
    // Exactly one question, neither none nor a repeated one; this also guards asked[0] below.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("\"first, renamed\""))) << asked[0].toStdString();
    if (c.closes)
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !window; }));
    else {
        // After cancel the window must still be visible and still be found by its message id.
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(FindMessageWindow(msg1), window.data());
    }
    EXPECT_EQ(storedSubject(msg1), c.stored ? QStringLiteral("first, renamed") : QStringLiteral("first"));
    QStringList appended;
    // Without a thread manager nothing can have been queued, and the list stays empty, as the
    // cancel and no rows expect. Actions already taken from the queue are counted too, so one that
    // has been picked up is not missed.
    if (TIMAPThreadManager *manager = HasThreadManager(idA) ? AccountManager(*account, false) : nullptr)
        for (const TIMAPActionData &action : QueuedAndTakenActions(*manager))
            if (action.Action == iaAppend)
                appended << QStringLiteral("%1 %2").arg(action.FolderId).arg(action.Arg1);
    // The changed message replaces the server's copy; nothing goes there otherwise.
    EXPECT_EQ(appended, c.stored ? QStringList{QStringLiteral("%1 %2").arg(work).arg(msg1)} : QStringList());
}

// Only yesStores expects the new subject and one append, written as the folder id and the message
// id. The other two rows expect "first" and an empty list, and differ in whether the window
// closes.
INSTANTIATE_TEST_SUITE_P(Table, MessageCloseQueryTest,
                         ::testing::Values(CloseQueryCase{"cancelKeeps", -1, false, false},
                                           CloseQueryCase{"noDiscards", 0, true, false},
                                           CloseQueryCase{"yesStores", 1, true, true}),
                         [](const ::testing::TestParamInfo<CloseQueryCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(MessageLifeTest, AnUnchangedSubjectClosesWithoutAQuestionAndEscapeCloses)
{
    QPointer<TMessageForm> window = openWindow(idA, msg2);
    ASSERT_TRUE(window);
    // The fixture's question fails the test when it comes.
    QTest::keyClick(window.data(), Qt::Key_Escape);
    // The deletion comes through the event loop, so the test waits for the pointer to turn null
    // before it looks the id up.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !window; }));
    EXPECT_EQ(FindMessageWindow(msg2), nullptr);
}

// Sends the zoom keys once with the focus set to the subject field and once with it set to the
// window itself, and follows the shared zoom setting after each key.
TEST_F(MessageLifeTest, ZoomKeysWhereverTheFocusIs)
{
    TMessageForm *window = openWindow(idA, msg1);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    // Keyboard focus needs an active window, so the keys wait for that.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->isActiveWindow(); }));
    struct TZoomKey
    {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Direction; // 1 larger, -1 smaller, 0 back to 100
    };
    // Two enlargements in a row show that the steps add up before the reset. The reduction then
    // starts from 100 and must go below it, so the last reset is tested from the other side.
    const TZoomKey keys[] = {
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 1},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 1},
        {Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, -1},
        {Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier, 0},
    };
    for (QWidget *focus :
         {static_cast<QWidget *>(window->AllHeadersPan->SubjectEd), static_cast<QWidget *>(window)}) {
        focus->setFocus();
        // Each round starts from 100, so one focus target does not inherit the zoom of the other.
        Settings::MainForm.MailZoomScale = 100;
        for (const TZoomKey &key : keys) {
            const int before = Settings::MainForm.MailZoomScale;
            // The key goes to the widget that really has the focus, with the window as the
            // fallback when none has it.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, key.Key,
                            key.Modifiers);
            if (key.Direction > 0)
                EXPECT_GT(Settings::MainForm.MailZoomScale, before) << int(key.Key);
            else if (key.Direction < 0)
                EXPECT_LT(Settings::MainForm.MailZoomScale, before) << int(key.Key);
            else
                EXPECT_EQ(Settings::MainForm.MailZoomScale, 100) << int(key.Key);
        }
    }
}

// Deletes the only file of a stored message through the attachments frame, then checks the reload,
// the folder event and the stored size.
TEST_F(MessageLifeTest, DeletingAnAttachmentStoresTheSmallerMessageAndTellsTheMailWindow)
{
    const qint64 id = storedMessageWithFile();
    QObject mailWindow;
    QList<qint64> changedFolders;
    // The receiver writes into a local list, so it is cleared once the wait is over and before
    // that list goes away.
    TMailEvents::Instance().SetReceiver(
        TMailEventKind::meFolderChanged, &mailWindow,
        [&changedFolders](const TMailEvent &Event) { changedFolders << Event.A; });
    TMessageForm *window = openWindow(idA, id);
    ASSERT_NE(window, nullptr);
    TAttachmentList &attachments = window->AttachmFilesFrame1->GetAttachments();
    ASSERT_EQ(attachments.Count(), 1);
    const int before = readInt(QStringLiteral("select MsgSize from MessageView where idMessage=:P0"), id);
    int loads = 0;
    // Connected after openWindow has waited for the message, so what it counts is the load that
    // follows the deletion.
    QObject::connect(window, &TMessageForm::messageLoaded, [&loads] { ++loads; });
    // Keeps the frame from asking for confirmation, which nobody here would answer.
    window->AttachmFilesFrame1->FNoDeleteConfirm = true;
    window->AttachmFilesFrame1->DeleteExecute(0);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loads > 0 && !changedFolders.isEmpty(); }));
    TMailEvents::Instance().ClearReceiver(TMailEventKind::meFolderChanged, &mailWindow);
    // One event, carrying the id of the message's folder; a second one would fail the comparison.
    EXPECT_EQ(changedFolders, QList<qint64>{work});
    EXPECT_EQ(window->AttachmFilesFrame1->GetAttachments().Count(), 0);
    const int after = readInt(QStringLiteral("select MsgSize from MessageView where idMessage=:P0"), id);
    // In base64 the 3000 bytes take 4000 characters and the part's headers go as well, so the size
    // must fall by more than 3000. The text part remains, so it must not reach zero.
    EXPECT_LT(after, before - 3000);
    EXPECT_GT(after, 0);
}

// Follows the saved size through an ordinary resize, one that is too wide, and maximising. Only
// the first may change it.
TEST_F(MessageLifeTest, BoundsAndMaximisedStateAreKeptForTheNextWindow)
{
    Settings::MainForm.MsgEdit = QRect(40, 50, 700, 500);
    Settings::MainForm.MsgEditMaximized = false;
    QPointer<TMessageForm> window = openWindow(idA, msg1);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->size(), QSize(700, 500));
    window->resize(720, 530);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return Settings::MainForm.MsgEdit.size() == QSize(720, 530); }));
    // Far beyond the screen: not kept.
    const QSize screen = window->screen()->availableGeometry().size();
    window->resize(screen.width() + 200, 530);
    // Waits until the window really has the excessive width; otherwise the unchanged setting below
    // could just mean that the resize had not arrived yet.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->width() == screen.width() + 200; }));
    EXPECT_EQ(Settings::MainForm.MsgEdit.size(), QSize(720, 530));
    window->showMaximized();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->isMaximized(); }));
    CloseMessageWindows();
    // CloseMessageWindows has deleted the window by the time it returns, so no wait is needed.
    EXPECT_FALSE(window);
    EXPECT_TRUE(Settings::MainForm.MsgEditMaximized);
    // The maximised state is saved apart from the size, so the next window still has 720 by 530 to
    // return to.
    EXPECT_EQ(Settings::MainForm.MsgEdit.size(), QSize(720, 530));
}

TEST_F(MessageLifeTest, TheProgramsFontSizeUpToTwelvePoints)
{
    // Pairs of setting and expected size: 11 is used as it is, 16 is cut to 12.
    for (const auto &[setting, expected] : {std::pair{11, 11}, std::pair{16, 12}}) {
        Settings::MainForm.FontSize = setting;
        TMessageForm *window = openWindow(idA, msg1);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->font().pointSize(), expected) << setting;
        EXPECT_EQ(window->StatusBar1->font().pointSize(), expected) << setting;
        // The subject stands out above the rest.
        EXPECT_GT(window->AllHeadersPan->SubjectEd->font().pointSize(), setting) << setting;
        // The next round needs a window opened under the new font size.
        CloseMessageWindows();
    }
}

TEST_F(MessageLifeTest, TheWheelScrollsTheTextUnderThePointerWithoutTakingTheFocus)
{
    TMessageForm *window = openWindow(idA, msg1);
    ASSERT_NE(window, nullptr);
    QStringList lines;
    // Enough lines to outgrow the text area, as without a scroll range the wheel could move
    // nothing.
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("Line %1 of a long message").arg(i);
    window->Body->ShowTextLines(lines);
    auto *text = window->Body->findChild<QTextBrowser *>(QStringLiteral("TextMem"));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return text->isVisible() && text->verticalScrollBar()->maximum() > 0; }));
    window->activateWindow();
    window->AllHeadersPan->SubjectEd->setFocus();
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return window->focusWidget() == window->AllHeadersPan->SubjectEd; }));
    const int before = text->verticalScrollBar()->value();
    const QPoint at = text->viewport()->rect().center();
    // An angle delta of -120 is one notch of the wheel towards the user, which scrolls down.
    QWheelEvent wheel(at, text->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so the scroll position can be compared at
    // once.
    QApplication::sendEvent(text->viewport(), &wheel);
    EXPECT_GT(text->verticalScrollBar()->value(), before);
    EXPECT_EQ(window->focusWidget(), window->AllHeadersPan->SubjectEd);
}

TEST_F(MessageLifeTest, TheFollowUpBannerAndTheFirstMatchingTick)
{
    // A follow-up made in the mail window, due in ten days.
    open();
    ASSERT_TRUE(focusFolder(work));
    const TDateTime today = qrvl::EncodeDate(2026, 12, 16);
    // Fixes the day, so the result does not depend on when the test runs. The 0.4 adds a time of
    // day, about 09:36, as a real clock would.
    form->FollowUpToday = [today] { return today + 0.4; };
    selectMessages({msg1});
    form->FolTodayCMIClick(fcToday);
    {
        TToDoList list(fresh.get(), false);
        list.LoadFollowUpFor(msg1);
        ASSERT_EQ(list.Count(), 1);
        // Moves the due date from the one the command gave to 26 December and stores it, so that
        // the window opened next can read it.
        list.Get(0)->SetDueDate(today + 10);
        list.Get(0)->Store(false);
    }
    TMessageForm *window = openWindow(idA, msg1);
    ASSERT_NE(window, nullptr);
    // The window has a clock of its own. The banner is refreshed after replacing it, because
    // opening the window took place under the real date.
    window->Today = [today] { return today + 0.4; };
    window->UpdateFollowUpBanner();
    EXPECT_TRUE(window->FollowPan->isVisible());
    EXPECT_FALSE(window->FollowPan->FollowLab->text().isEmpty());
    EXPECT_FALSE(window->FollowPan->Completed());

    QMenu menu;
    for (const TFollowUpMenuItem &item : FollowUpMenuItems()) {
        QAction *action = menu.addAction(QString::fromLatin1(item.Name));
        // The tag carries the command, by which the ticked entries are identified below.
        SetTag(action, int(item.Command));
        action->setCheckable(item.Checkable);
    }
    // A stale tick from before goes.
    menu.actions().constLast()->setCheckable(true);
    // An action holds a tick only when it is checkable, hence the call before this one.
    menu.actions().constLast()->setChecked(true);
    window->UpdateFollowUpMenuChecks(&menu);
    QList<int> ticked;
    for (QAction *action : menu.actions())
        if (action->isChecked())
            ticked << Tag(action);
    // Exactly one entry may stay ticked: the stale tick is gone and no later match is added.
    EXPECT_EQ(ticked, QList<int>{int(fcThisWeek)});

    // Without a follow-up: no banner, nothing ticked.
    {
        TToDoList list(fresh.get(), false);
        list.LoadFollowUpFor(msg1);
        ASSERT_EQ(list.Count(), 1);
        // The follow-up is removed through a separate list, so the window is then told to update
        // its banner.
        list.DeleteItem(list.Get(0), false, false);
    }
    window->UpdateFollowUpBanner();
    EXPECT_FALSE(window->FollowPan->isVisible());
    // The same menu is used again, so the tick on fcThisWeek must now be taken away.
    window->UpdateFollowUpMenuChecks(&menu);
    for (QAction *action : menu.actions())
        EXPECT_FALSE(action->isChecked()) << action->text().toStdString();
}

} // namespace
} // namespace messagewindowtest
