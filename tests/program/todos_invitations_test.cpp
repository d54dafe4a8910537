// Updates of meeting to-dos changed in the to-do window reach their participants through a real
// SMTP peer on 127.0.0.1, with the window and the mail side installed as start-up installs them:
// ticking a to-do off that the user organises, or dropping its card on the board's Completed
// column, asks once whether to tell the participants, and the yes sends them the update.

#include "tests/program/meeting_mail_fixture.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/modules/participants.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/todos/kanban_frame.h"
#include "modules/todos/todos_form.h"
#include "modules/todos/todos_services.h"
#include "program/todos_setup.h"
#include "ui/main/navigation_panel.h"

#include <QMenu>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolButton>

namespace {

// Stores a meeting to-do, completes it by a user's gesture and follows the change into the
// database, the question to the user and the mail that goes out. The calls have a fixed order:
// start opens the database and makes the mail account, storeMeetingToDo writes the to-do, and
// openToDos then shows the window that loads it. Both tests wait until the stored completion is
// 100 before they count questions and read mail. Services and settings outlive a single test, so
// SetUp installs them over the base fixture and TearDown resets them.
class ToDosInvitationsTest : public meetingmailtest::MeetingMailTest
{
protected:
    void SetUp() override
    {
        MeetingMailTest::SetUp();
        InstallToDoModuleServices();
        // Parents keep their own completion: the one-time question is not part of these roads.
        Settings::ToDos.CalcParentCompletion = 0;
        // Both settings objects get the same 0, so code that reads either one finds the same
        // choice.
        ToDoSettings().CalcParentCompletion = 0;
    }
    void TearDown() override
    {
        // The base goes first, so whatever it closes can still reach the undo stack and the
        // services released after it.
        MeetingMailTest::TearDown();
        TToDosForm::FreeToDoUndoStack();
        ToDosServices() = {};
        ToDoSettings().CalcParentCompletion = -1;
    }

    void start()
    {
        form->resize(1200, 800);
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
        // A fatal failure inside a helper ends only that helper. This wrapper passes it on, and
        // the tests wrap start in the same way.
        ASSERT_NO_FATAL_FAILURE(makeAccount());
    }

    // A to-do of the default list that the user organises, its participant already invited.
    qint64 storeMeetingToDo(const QString &Title)
    {
        TDB *db = &form->Database();
        TToDoList list(db, false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(Title);
        todo->SetidList(EnsureDefaultToDoList(db, 0, false));
        todo->SetOrganizerName(QStringLiteral("Me"));
        // This address returns as the first entry of the envelopes the tests compare, ahead of the
        // participant's.
        todo->SetOrganizerEMail(QStringLiteral("me@example.org"));
        TParticipant *p = todo->Participants().AddNew();
        p->SetName(QStringLiteral("Ann Lee"));
        p->SetEmail(QStringLiteral("ann@example.org"));
        p->SetStatus(tpsAccepted);
        // With both flags set the invitation counts as settled, so completing the to-do leads to
        // an update and not to a first invitation.
        p->SetInviteAsked(true);
        p->SetInviteSent(true);
        // Storing the list saves the to-do together with its participant; the id is read
        // afterwards, while the list object still exists.
        list.Store(false);
        return todo->idItem();
    }

    TToDosForm *openToDos()
    {
        TNavButton *button = navigationButton(2);
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        // The cast gives null when another window is active, so one null check in the caller
        // covers this and a missing button.
        return qobject_cast<TToDosForm *>(form->ActiveForm());
    }

    static QPoint checkBoxOf(TToDosForm *ToDos, TTreeNode *Node)
    {
        const QModelIndex index = ToDos->ToDosModel->indexOf(Node, ToDos->ToDosModel->checkColumn());
        QStyleOptionViewItem opt;
        opt.initFrom(ToDos->ToDosVT);
        opt.rect = ToDos->ToDosVT->visualRect(index);
        // Without this feature the style reserves no room for a check box and there is no
        // rectangle to aim at. The row's rectangle is in viewport coordinates, so the returned
        // centre is too and can be clicked there directly.
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        return ToDos->ToDosVT->style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, ToDos->ToDosVT)
            .center();
    }

    int storedCompletion(qint64 ID)
    {
        // Reads the database and not the window's copy, which makes it fit for polling until a
        // change has been written.
        return int(form->Database().ReadFieldAsInteger(
            QStringLiteral("select Completion from ToDoEditView where idToDo=:P0"), ID));
    }
};

TEST_F(ToDosInvitationsTest, TickingOffAMeetingToDoSendsItsParticipantsTheUpdate)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const qint64 id = storeMeetingToDo(QStringLiteral("Budget review"));
    TToDosForm *toDos = openToDos();
    ASSERT_NE(toDos, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return FindNodeByID(toDos->ToDosVT, id) != nullptr; }))
        << "the meeting to-do is listed";

    const QPoint box = checkBoxOf(toDos, FindNodeByID(toDos->ToDosVT, id));
    // Confirms that the window's own hit test agrees with the computed point; a miss would
    // otherwise show up only as a timeout further down.
    ASSERT_TRUE(IsPointOnCheckbox(toDos->ToDosVT, box));
    QTest::mouseClick(toDos->ToDosVT->viewport(), Qt::LeftButton, {}, box);

    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedCompletion(id) == 100; })) << "the tick is stored";
    EXPECT_EQ(noticeQuestions, 1) << "asked once whether the participants hear of it";
    ASSERT_TRUE(waitSent(1)) << "the update reaches the SMTP peer";
    // The envelope lists the sender first and then the recipient.
    EXPECT_EQ(envelopeOf(1), (QStringList{"me@example.org", "ann@example.org"}));
    const QStringList update =
        readMessage(sentMessage(1), meetingmailtest::MeetingMailReader("VTODO").constData());
    EXPECT_TRUE(update.contains(QStringLiteral("SUMMARY Budget review"))) << update.join(u'\n').toStdString();
    // A second message could still be on its way while mail threads run. Only after they have
    // ended does an empty second slot prove that one update was sent.
    ASSERT_TRUE(
        qrvltest::waitUntil([] { return !AreMailThreadsRunning(); }, meetingmailtest::MeetingMailWait));
    EXPECT_TRUE(sentMessage(2).isEmpty()) << "one update";
}

TEST_F(ToDosInvitationsTest, ACardDroppedOnCompletedSendsItsParticipantsTheUpdate)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const qint64 id = storeMeetingToDo(QStringLiteral("Venue booking"));
    TToDosForm *toDos = openToDos();
    ASSERT_NE(toDos, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return FindNodeByID(toDos->ToDosVT, id) != nullptr; }));
    // The board, the view options shared by every list.
    toDos->ToDosMessageHook = [](const QString &, const QString &, unsigned) { return IDYES; };
    // The board's entry is found by its data value 3, so its caption doesn't matter.
    QAction *board = nullptr;
    for (QAction *entry : toDos->ViewModeMI->menu()->actions())
        if (entry->data().toInt() == 3)
            board = entry;
    ASSERT_NE(board, nullptr);
    board->trigger();
    // An unfinished to-do has its card in column 0; column 2 is the drop target.
    TListTreeView *todo = toDos->KanbanFrame1->Columns()[0];
    TListTreeView *completed = toDos->KanbanFrame1->Columns()[2];
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return FindNodeByID(todo, id) != nullptr && completed->isVisible();
    })) << "the meeting to-do's card under To do";

    QTest::mouseClick(
        todo->viewport(), Qt::LeftButton, {},
        todo->visualRect(toDos->KanbanFrame1->ColumnModel(0)->indexOf(FindNodeByID(todo, id))).center());
    // The drag takes the selected cards, so the click must have taken effect before it starts.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return toDos->KanbanFrame1->SelectedCount() == 1; }));
    // A point in the target's viewport, centred and 10 pixels above its lower edge: for 300 by 500
    // pixels it is (150, 490).
    const QPoint drop(completed->viewport()->width() / 2, completed->viewport()->height() - 10);
    // The board's drag steps are called directly in the order of a real drag: start, over, drop,
    // end. A native drag would run its own event loop and hold up the test.
    toDos->BoardStartDrag();
    ASSERT_TRUE(toDos->BoardDragOver(completed, todo, drop));
    toDos->BoardDrop(completed, drop, false);
    toDos->BoardEndDrag();

    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedCompletion(id) == 100; })) << "the drop is stored";
    EXPECT_EQ(noticeQuestions, 1) << "asked once whether the participants hear of it";
    ASSERT_TRUE(waitSent(1)) << "the update reaches the SMTP peer";
    EXPECT_EQ(envelopeOf(1), (QStringList{"me@example.org", "ann@example.org"}));
    const QStringList update =
        readMessage(sentMessage(1), meetingmailtest::MeetingMailReader("VTODO").constData());
    EXPECT_TRUE(update.contains(QStringLiteral("SUMMARY Venue booking"))) << update.join(u'\n').toStdString();
}

} // namespace
