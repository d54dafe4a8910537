// The to-do tree edited in place on a real database: the start editor keeps the due date's
// distance, a due date without a time is kept as the next midnight, the list column moves a
// branch, unticking reopens ancestors by the setting, the follow-up click goes to the trash and
// back with undo, Tab walks the quick-add row's columns, and clicks right after a toggle do
// nothing. What the database holds is read back through a fresh load.

#include "tests/modules/todos/todos_window_fixture.h"

#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/widgets/link_opening.h"
#include "app/utils/undo_stack.h"
#include "items/core/item_services.h"
#include "items/core/task_fields.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/participants.h"
#include "items/views/view.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/kanban_frame.h"
#include "ui/common/date_time_frame.h"
#include "ui/common/inplace_editors.h"

#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QTimeEdit>
#include <QTimer>

namespace {

// Works the to-do window by mouse, keys and its editor calls, then compares the database with what
// the edit should have left there. A test stores its to-dos, opens the window on their list, shows
// the columns it needs and only then clicks or types, because cells are found through the shown
// columns. openEditor opens a cell, and typeDate fills a date editor and ends the edit; clickCell
// also runs the calls the click has queued. Settings and view options outlive a window, so
// TearDown puts several of them back while the window still exists.
class ToDosEditTest : public ToDosWindowTest
{
protected:
    void TearDown() override
    {
        // A test's handler refers to that test's local variables, so it must not stay installed
        // once they are gone.
        SetOpenLinkTargetHandler(nullptr);
        ItemModelSettings().TrashEnabled = true;
        // The date mode is one of the view options every to-do window shares.
        if (form) {
            form->View().SetDateMode(ToDos::dmNone);
            // The value is -1 unless a test has switched the view and remembered the mode it
            // found.
            if (viewModeBefore >= 0)
                form->View().SetViewMode(viewModeBefore);
        }
        ToDosWindowTest::TearDown();
    }

    // The fields get visible columns of their own (the view keeps them), in this order at the end.
    void showFields(const QList<qint32> &Fields)
    {
        TFieldList &fields = form->View().Fields();
        for (qint32 id : Fields) {
            // A field the view already has is reused and keeps its place; only a new one gets an
            // index at the end.
            TField *field = fields.FindField(id);
            if (!field) {
                field = fields.AddNew();
                field->SetidField(id);
                field->SetIndex(fields.Count());
            }
            field->SetVisible(true);
            field->SetWidth(110);
        }
        // The counter must grow, which shows that the tree was really rebuilt before the new
        // columns are looked up.
        const int before = rebuilds;
        form->RebuildTree(true, QString());
        ASSERT_GT(rebuilds, before);
        for (qint32 id : Fields) {
            const int column = form->ColumnOfField(id);
            ASSERT_GE(column, 0) << id;
            // One chosen list needs no list column: the window keeps it hidden.
            if (id != 319) {
                ASSERT_FALSE(form->ToDosVT->isColumnHidden(column)) << id;
            }
        }
    }
    // Row and column are looked up anew at each call. Ask again after a rebuild instead of keeping
    // an index from before it.
    QModelIndex cellOf(qint64 ID, qint32 Field) const
    {
        return form->ToDosModel->indexOf(rowOf(ID), form->ColumnOfField(Field));
    }
    // The in-place editor of the to-do's cell, open.
    void openEditor(qint64 ID, qint32 Field)
    {
        ASSERT_NO_FATAL_FAILURE(selectRows({ID}));
        const QModelIndex cell = cellOf(ID, Field);
        ASSERT_TRUE(cell.isValid());
        // The row stays selected as it is; only the current cell moves to the field to edit.
        form->ToDosVT->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
        ASSERT_TRUE(form->ToDosVT->EditNode(cell)) << Field;
        ASSERT_TRUE(form->ToDosVT->IsEditing());
    }
    // Null when no editor is open or when the open one does not edit a date.
    TDateTimeFrame *dateFrame() const
    {
        auto *editor = dynamic_cast<TVTDateTimeEdit *>(form->ToDosVT->EditLink());
        return editor ? editor->Frame() : nullptr;
    }
    // Needs an open date editor and ends the edit, so the value is on its way to the database when
    // this returns. A value of 46010.5 is split into its date and 12:00.
    void typeDate(TDateTime Value)
    {
        TDateTimeFrame *frame = dateFrame();
        ASSERT_NE(frame, nullptr);
        const QDateTime at = qrvl::DateTimeToQDateTime(Value);
        frame->EnableCB->setChecked(true);
        // Setting the box from code does not send a clicked signal, so the click handler is called
        // by hand to switch the date on.
        frame->EnableCBClick();
        frame->DateDTP->setDate(at.date());
        frame->TimeDTP->setTime(at.time());
        ASSERT_TRUE(form->ToDosVT->EndEditNode());
    }
    // Runs the calls the window queued (a click acts once the tree has taken it).
    void settle()
    {
        // Several passes are made because handling one event can queue another.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void clickCell(qint64 ID, qint32 Field)
    {
        // A hidden column or a missing row gives an empty rectangle, and a click at its centre
        // would hit something else.
        const QRect rect = form->ToDosVT->visualRect(cellOf(ID, Field));
        ASSERT_FALSE(rect.isEmpty()) << Field;
        QTest::mouseClick(form->ToDosVT->viewport(), Qt::LeftButton, {}, rect.center());
        settle();
    }
    int viewModeBefore = -1;
    // Reads the column straight from the table, past the window and its items: 0 is a to-do in its
    // list, 1 one in the trash.
    int toDoStatus(qint64 ID)
    {
        return db->ReadFieldAsInteger(QStringLiteral("select Status from ToDos where idToDo=:P0"), ID);
    }
};

const TDateTime editDay = 46010; // a Tuesday

TEST_F(ToDosEditTest, EditingTheStartKeepsTheDistanceToTheDueDate)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 id = storeToDo(home, QStringLiteral("paint the fence"), -1, 0, [](TToDo &T) {
        T.SetStartTime(editDay + 0.375);       // 9:00
        T.SetEndTime(editDay + 2 + 17.0 / 24); // two days later, 17:00
    });
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(showFields({304, 305}));

    ASSERT_NO_FATAL_FAILURE(openEditor(id, 304));
    // The start goes from day 0, 9:00 to day 3, 12:00, a move of 3.125 days. The due date makes
    // the same move, from day 2, 17:00 to day 5, 20:00.
    ASSERT_NO_FATAL_FAILURE(typeDate(editDay + 3 + 0.5)); // three days later, 12:00
    TToDo *stored = storedToDo(home, id);
    ASSERT_NE(stored, nullptr);
    // Times are compared in whole minutes, 1440 to a day, because fractions such as 17/24 have no
    // exact binary form.
    EXPECT_DOUBLE_EQ(std::round(stored->StartTime() * 1440), std::round((editDay + 3.5) * 1440));
    EXPECT_DOUBLE_EQ(std::round(stored->EndTime() * 1440), std::round((editDay + 5 + 20.0 / 24) * 1440))
        << "the due date moved with the start";

    // Without a due date there is none to follow.
    const qint64 open =
        storeToDo(home, QStringLiteral("no due"), -1, 0, [](TToDo &T) { T.SetStartTime(editDay); });
    // This to-do was stored past the open window, so the tree has to load again before it has a
    // row to edit.
    form->RebuildTree(true, QString());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowOf(open) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(openEditor(open, 304));
    ASSERT_NO_FATAL_FAILURE(typeDate(editDay + 1 + 0.25));
    stored = storedToDo(home, open);
    ASSERT_NE(stored, nullptr);
    // Zero stands for no due date. Adding the start's move of 1.25 days to it would invent one.
    EXPECT_EQ(stored->EndTime(), 0);
}

TEST_F(ToDosEditTest, ADueDateWithoutTimeIsStoredAsTheNextMidnightAndShownAsTheDay)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 id = storeToDo(home, QStringLiteral("file the taxes"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(showFields({305}));

    ASSERT_NO_FATAL_FAILURE(openEditor(id, 305));
    ASSERT_NO_FATAL_FAILURE(typeDate(editDay)); // the time left at midnight
    TToDo *stored = storedToDo(home, id);
    ASSERT_NE(stored, nullptr);
    // The end is the moment the to-do is over: day 46010 without a time is stored as 46011, and
    // DueDate turns that back into 46010.
    EXPECT_DOUBLE_EQ(stored->EndTime(), editDay + 1) << "the whole day is included";
    EXPECT_DOUBLE_EQ(stored->DueDate(), editDay);

    // The editor offers the typed day again, and a time is kept as typed.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        // The database is right already, but the editor opens on the row in the tree, which has to
        // carry the new value first. Whole days are exact in a double, so plain equality works.
        TToDo *shown = TToDosForm::NodeToDo(rowOf(id));
        return shown && shown->EndTime() == editDay + 1;
    }));
    ASSERT_NO_FATAL_FAILURE(openEditor(id, 305));
    ASSERT_NE(dateFrame(), nullptr);
    EXPECT_DOUBLE_EQ(dateFrame()->GetDateTime(), editDay);
    // 0.75 is 18:00. With a time given no day is added, so 46010.75 stays 46010.75.
    ASSERT_NO_FATAL_FAILURE(typeDate(editDay + 0.75));
    stored = storedToDo(home, id);
    ASSERT_NE(stored, nullptr);
    EXPECT_DOUBLE_EQ(std::round(stored->EndTime() * 1440), std::round((editDay + 0.75) * 1440));
}

TEST_F(ToDosEditTest, TheListColumnMovesABranchAndMakesItTopLevel)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 work = makeList(QStringLiteral("Work"));
    const qint64 parent = storeToDo(home, QStringLiteral("move house"));
    const qint64 child = storeToDo(home, QStringLiteral("pack"), -1, parent);
    const qint64 grandChild = storeToDo(home, QStringLiteral("pack books"), -1, child);
    const qint64 sibling = storeToDo(home, QStringLiteral("order van"), -1, parent);
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(showFields({319}));

    // Only the middle of the branch is edited: its own sub-to-do has to follow, while its parent
    // and sibling have to stay.
    ASSERT_NO_FATAL_FAILURE(openEditor(child, 319));
    auto *editor = dynamic_cast<TVTComboBoxEdit *>(form->ToDosVT->EditLink());
    ASSERT_NE(editor, nullptr);
    QComboBox *combo = editor->Combo();
    ASSERT_NE(combo, nullptr);
    const int workIndex = combo->findText(QStringLiteral("Work"));
    ASSERT_GE(workIndex, 0);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Home"));
    // This only changes the choice in the box; the move happens when the edit ends.
    combo->setCurrentIndex(workIndex);
    ASSERT_TRUE(form->ToDosVT->EndEditNode());

    // The to-dos found below belong to this loaded list, so it has to live as long as they are
    // used.
    auto inWork = reload(work);
    auto *moved = dynamic_cast<TToDo *>(inWork->FindItem(child));
    ASSERT_NE(moved, nullptr) << "the edited to-do is in the new list";
    // The old parent remains in the other list, so keeping its id would leave the to-do under a
    // parent its new list does not have.
    EXPECT_EQ(moved->idParent(), 0) << "and at the top level";
    auto *movedChild = dynamic_cast<TToDo *>(inWork->FindItem(grandChild));
    ASSERT_NE(movedChild, nullptr) << "its sub-to-do went along";
    EXPECT_EQ(movedChild->idParent(), child) << "under it still";
    auto inHome = reload(home);
    EXPECT_NE(inHome->FindItem(parent), nullptr);
    ASSERT_NE(inHome->FindItem(sibling), nullptr) << "the rest of the branch stays";
    EXPECT_EQ(inHome->FindItem(sibling)->idParent(), parent);
    // The to-do must be gone here, or it would have been copied instead of moved.
    EXPECT_EQ(inHome->FindItem(child), nullptr);
}

TEST_F(ToDosEditTest, UntickingReopensTheAncestorsOnlyWhenParentsDoNotFollow)
{
    const struct
    {
        // With 0 the parent keeps a completion of its own, and reopening a sub-to-do sets it to
        // -1, which means open. With 1 it is worked out from the sub-to-dos: one at 100 and one
        // open give 50.
        int CalcParent;
        int Parent;
    } cases[] = {
        {0, -1}, // reopened with its sub-to-do
        {1, 50}, // follows its sub-to-dos: one of two done
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.CalcParent);
        // Both cases run on the same database, so each gets a list of its own.
        const qint64 home = makeList(QStringLiteral("Home %1").arg(c.CalcParent));
        const qint64 parent = storeToDo(home, QStringLiteral("trip"));
        const qint64 first = storeToDo(home, QStringLiteral("tickets"), 100, parent);
        storeToDo(home, QStringLiteral("hotel"), 100, parent);
        {
            // The parent was stored open and is completed here, after its sub-to-dos, so each case
            // starts from a wholly finished branch. The list is gone again before the window
            // loads.
            TToDoList list(db.get(), false);
            list.Load(QString::number(parent));
            ASSERT_EQ(list.Count(), 1);
            list.Get(0)->SetCompletion(100);
            list.Get(0)->Store(false);
        }
        // The setting is held in two places. Both are set before the window opens, so that no code
        // works by the other value.
        Settings::ToDos.CalcParentCompletion = c.CalcParent;
        ToDoSettings().CalcParentCompletion = c.CalcParent;
        ASSERT_NO_FATAL_FAILURE(open(home));
        TTreeNode *row = rowOf(first);
        ASSERT_NE(row, nullptr);
        // The row must start ticked, or the click would complete the to-do instead of reopening
        // it.
        ASSERT_TRUE(row->checked);
        QTest::mouseClick(form->ToDosVT->viewport(), Qt::LeftButton, {}, checkBoxOf(row));
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            TToDo *stored = storedToDo(home, first);
            return stored && stored->Completion() == -1;
        }));
        TToDo *stored = storedToDo(home, parent);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->Completion(), c.Parent);
        EXPECT_TRUE(asked.isEmpty()) << "the setting was answered before";
        // The window is closed before the next case changes the setting. This also leaves no
        // window for TearDown, which checks for that.
        form.reset();
    }
}

TEST_F(ToDosEditTest, TheFollowUpClickSendsTheToDoToTheTrashAndUndoBringsItBack)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    // No to-do is stored for the id 777. Having a follow-up id is enough for the click to act.
    const qint64 reply =
        storeToDo(home, QStringLiteral("answer Ann"), -1, 0, [](TToDo &T) { T.SetFollowUpID(777); });
    const qint64 plain = storeToDo(home, QStringLiteral("water plants"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(showFields({397}));
    // Both to-dos start outside the trash, so a status of 1 later can only come from the click.
    ASSERT_EQ(toDoStatus(reply), 0);

    // A to-do that follows up nothing keeps its row.
    ASSERT_NO_FATAL_FAILURE(clickCell(plain, 397));
    EXPECT_EQ(toDoStatus(plain), 0);
    EXPECT_NE(rowOf(plain), nullptr);

    ASSERT_NO_FATAL_FAILURE(clickCell(reply, 397));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowOf(reply) == nullptr; }));
    EXPECT_EQ(toDoStatus(reply), 1) << "in the trash, not gone for good";
    ASSERT_TRUE(ToDoUndoStack->CanUndo());
    // The undo is called on the stack itself, and the status is read right after it, without
    // waiting for the tree.
    ToDoUndoStack->Undo();
    EXPECT_EQ(toDoStatus(reply), 0) << "undo brings it back";
    TToDo *back = storedToDo(home, reply);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Title(), QStringLiteral("answer Ann"));
    EXPECT_EQ(toDoStatus(plain), 0);
}

TEST_F(ToDosEditTest, TheFollowUpClickDeletesForGoodOnlyWithTheTrashOff)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 reply =
        storeToDo(home, QStringLiteral("answer Bob"), -1, 0, [](TToDo &T) { T.SetFollowUpID(778); });
    // Set before the window opens. The setting is shared, so TearDown turns the trash on again for
    // the next test.
    ItemModelSettings().TrashEnabled = false;
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(showFields({397}));
    ASSERT_NO_FATAL_FAILURE(clickCell(reply, 397));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowOf(reply) == nullptr; }));
    // Counting the rows tells a deleted to-do from one in the trash, whose row is still there.
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from ToDos where idToDo=:P0"), reply),
              0);
    EXPECT_TRUE(ToDoUndoStack->CanUndo()) << "recorded for undo all the same";
}

TEST_F(ToDosEditTest, AClickWithinHalfASecondOfAToggleIsIgnored)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 id = storeToDo(home, QStringLiteral("call the bank"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(showFields({310}));
    qint64 now = 1000000;
    // The window reads its time from this variable, so the limit can be tested to the millisecond
    // without real waiting.
    form->InputClock = [&now] { return now; };
    form->LastCheckToggleTick = now - 499;

    ASSERT_NO_FATAL_FAILURE(clickCell(id, 310));
    TToDo *stored = storedToDo(home, id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Status(), isPublic) << "499 ms after a toggle the click does nothing";

    // The toggle was at 999501 and the clock is now at 1000001. The difference is exactly 500,
    // which is no longer held back.
    now += 1; // 500 ms after it
    ASSERT_NO_FATAL_FAILURE(clickCell(id, 310));
    stored = storedToDo(home, id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Status(), isPrivate) << "the access column toggles to private";
    // Five seconds on, the click just made cannot hold this one back.
    now += 5000;
    ASSERT_NO_FATAL_FAILURE(clickCell(id, 310));
    stored = storedToDo(home, id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Status(), isPublic) << "and back";
}

TEST_F(ToDosEditTest, TabWalksTheQuickAddRowsEditableColumnsAndWraps)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    storeToDo(home, QStringLiteral("first"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    // Field 309 is shown although it has no editor here, so Tab has to step over it.
    ASSERT_NO_FATAL_FAILURE(showFields({302, 309, 305, 307}));

    // The editable columns in the order they show (attachments and the like have no editor).
    const QHeaderView *header = form->ToDosVT->header();
    // The header is walked by visual position and each position turned into its column, because
    // Tab follows the order on screen, not the column numbers.
    QList<int> editable;
    for (int v = 0; v < header->count(); ++v) {
        const int column = header->logicalIndex(v);
        const qint32 field = form->ColumnField(column);
        // This list repeats which fields the quick-add row can edit. A field that gains or loses
        // its editor there has to be changed here too.
        if (!header->isSectionHidden(column) &&
            (field == 302 || field == 303 || field == 304 || field == 305 || field == 306 || field == 307 ||
             field == 311 || field == 315 || field == 320))
            editable << column;
    }
    ASSERT_GE(editable.size(), 4);
    const int title = form->ColumnOfField(306);

    // The quick-add row lives in a tree and model of its own, as the first child of the root.
    const QRect cell = form->ToDosAddNewVT->visualRect(
        form->AddNewModel->indexOf(form->AddNewModel->root()->child(0), title));
    QTest::mouseClick(form->ToDosAddNewVT->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDosAddNewVT->IsEditing(); }));
    ASSERT_EQ(form->QuickAddEditColumn(), title);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("tabbed"));

    int at = int(editable.indexOf(title));
    // One step more than there are columns goes round once and past the start. With four columns
    // and the title at 1, the stops are 2, 3, 0, 1 and 2.
    for (int step = 0; step < editable.size() + 1; ++step) {
        // The focus is asked for at each step, since the editor that had it may be gone after the
        // last Tab.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Tab);
        at = (at + 1) % int(editable.size());
        ASSERT_TRUE(form->ToDosAddNewVT->IsEditing()) << step;
        EXPECT_EQ(form->QuickAddEditColumn(), editable[at]) << "step " << step;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // Adding the size first keeps the index from going negative: with four columns, 0 goes back to
    // 3.
    at = (at + int(editable.size()) - 1) % int(editable.size());
    EXPECT_EQ(form->QuickAddEditColumn(), editable[at]) << "Shift+Tab goes back";
    EXPECT_EQ(form->AddNewModel->root()->child(0)->kind, ToDos::rkAddNewActive) << "the row stays open";
    ASSERT_NE(form->QuickAddToDo(), nullptr);
    // Return has not been pressed yet, so the title can only have been taken when Tab left its
    // cell.
    EXPECT_EQ(form->QuickAddToDo()->Title(), QStringLiteral("tabbed")) << "the title was taken on the way";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        // The new to-do's id is not known here, so it is looked for by its title in a fresh load.
        auto stored = reload(home);
        for (int i = 0; i < stored->Count(); ++i)
            if (stored->Get(i)->Title() == QStringLiteral("tabbed"))
                return true;
        return false;
    }));
}

TEST_F(ToDosEditTest, ALinkInTheTitleShowsTheHandAndOpensOrIsRemovedWhenAsked)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 id = storeToDo(home, QStringLiteral("call"), -1, 0, [](TToDo &T) {
        // The link stands between plain words, so the sweep below finds places with and without
        // the hand.
        T.SetTitleHTML(
            QStringLiteral("call <a href=\"https://example.org/ann\">Ann Marie Example</a> today"));
    });
    ASSERT_NO_FATAL_FAILURE(open(home));
    const QModelIndex title = cellOf(id, 306);
    const QRect cell = form->ToDosVT->visualRect(title);
    ASSERT_FALSE(cell.isEmpty());

    // Along the title's line the cursor turns into the hand over the link only.
    QWidget *viewport = form->ToDosVT->viewport();
    int linkX = -1;
    bool plainSeen = false;
    for (int x = cell.left() + 1; x < cell.right(); x += 3) {
        QTest::mouseMove(viewport, QPoint(x, cell.center().y()));
        const bool hand = viewport->cursor().shape() == Qt::PointingHandCursor;
        // The click point is set a few pixels inside the link, not on the edge where the hand
        // first shows.
        if (hand && linkX < 0)
            linkX = x + 6;
        plainSeen = plainSeen || !hand;
    }
    ASSERT_GE(linkX, 0) << "the hand shows over the link";
    EXPECT_TRUE(plainSeen);

    QStringList opened;
    bool removeIt = false;
    // Returning normally means the link was opened. Throwing this exception is how the handler
    // answers that the link should be taken out.
    SetOpenLinkTargetHandler([&](const QString &Url) {
        opened << Url;
        if (removeIt)
            throw Exception(QStringLiteral("remove"));
    });
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(linkX, cell.center().y()));
    settle();
    ASSERT_EQ(opened, QStringList{QStringLiteral("https://example.org/ann")});
    // A click on a link must not open the title's editor as well.
    EXPECT_FALSE(form->ToDosVT->IsEditing());

    // A link whose target is gone is taken out of the title when the user says so; its words stay.
    removeIt = true;
    // Set back to zero so that no earlier click can hold the second one back.
    form->LastCheckToggleTick = 0;
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(linkX, cell.center().y()));
    settle();
    // The handler must have been asked a second time, or the missing link below would have another
    // cause.
    ASSERT_EQ(opened.size(), 2);
    TToDo *stored = storedToDo(home, id);
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->TitleHTML().contains(QStringLiteral("href"))) << qPrintable(stored->TitleHTML());
    EXPECT_EQ(stored->Title(), QStringLiteral("call Ann Marie Example today"));
}

TEST_F(ToDosEditTest, KeysFoldRowsOpenTheCellsEditorWithTheTypedLetterAndShiftDeleteDeletes)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 parent = storeToDo(home, QStringLiteral("move house"));
    storeToDo(home, QStringLiteral("pack books"), -1, parent);
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(selectRows({parent}));
    const QModelIndex row = form->ToDosModel->indexOf(rowOf(parent));
    // Left folds only a row that is open, so this has to hold first.
    ASSERT_TRUE(form->ToDosVT->isExpanded(row));

    QTest::keyClick(form->ToDosVT, Qt::Key_Left);
    EXPECT_FALSE(form->ToDosVT->isExpanded(form->ToDosModel->indexOf(rowOf(parent))));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        TToDo *stored = storedToDo(home, parent);
        // The fold is saved with the to-do itself, so it is still there when the list is loaded
        // again.
        return stored && !stored->Expanded();
    })) << "the fold is the to-do's own";
    QTest::keyClick(form->ToDosVT, Qt::Key_Right);
    EXPECT_TRUE(form->ToDosVT->isExpanded(form->ToDosModel->indexOf(rowOf(parent))));

    // A letter on the focused title opens its editor and goes into it.
    form->ToDosVT->selectionModel()->setCurrentIndex(cellOf(parent, 306), QItemSelectionModel::NoUpdate);
    // The first letter is sent to the tree and the rest to the editor it opens. If the opening key
    // were lost, the title would hold "ell" and not "sell".
    QTest::keyClicks(form->ToDosVT, QStringLiteral("s"));
    ASSERT_TRUE(form->ToDosVT->IsEditing());
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("ell"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->ToDosVT->IsEditing(); }));
    TToDo *stored = storedToDo(home, parent);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->Title().contains(QStringLiteral("sell"))) << qPrintable(stored->Title());

    // Shift+Delete runs the window's Delete command.
    QAction *remove = form->CommandAction("Delete");
    ASSERT_NE(remove, nullptr);
    int deletes = 0;
    // The count is taken from the action's signal, so the test sees the command run whatever
    // becomes of the row.
    QObject::connect(remove, &QAction::triggered, [&deletes] { ++deletes; });
    // A disabled action does not trigger, so it is enabled whatever state the window gave it.
    remove->setEnabled(true);
    // The editor had the focus a moment ago; the shortcut is meant for the tree.
    form->ToDosVT->setFocus();
    QTest::keyClick(form->ToDosVT, Qt::Key_Delete, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(deletes, 1);
}

TEST_F(ToDosEditTest, ValueColumnsToggleByAClickAndAreStored)
{
    // The two extra fields are defined and stored before the window opens, so it can find them
    // when their columns are shown.
    TTaskFieldList definitions(db.get(), itToDo);
    definitions.LoadAll();
    TBaseField *packed = definitions.AddNew();
    packed->SetName(QStringLiteral("Packed"));
    packed->SetFieldType(ftCheckBox);
    TBaseField *paid = definitions.AddNew();
    paid->SetName(QStringLiteral("Paid"));
    paid->SetFieldType(ftYesNo);
    // The first value is the ticked one and the second the unticked one: a to-do without a value
    // reads "Open" and a click makes it "Paid".
    paid->SetValues({QStringLiteral("Paid"), QStringLiteral("Open")});
    definitions.Store(false);
    const qint32 packedField = packed->idField();
    const qint32 paidField = paid->idField();
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 id = storeToDo(home, QStringLiteral("pay the rent"), -1, 0, [](TToDo &T) {
        T.SetStartTime(editDay);
        T.SetEndTime(editDay + 1);
    });
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(showFields({310, 318, 321, packedField, paidField}));

    const auto flag = [](bool Value) { return Value ? QStringLiteral("on") : QStringLiteral("off"); };
    const struct
    {
        qint32 Field;
        // Reads the cell's value as text, so one loop can compare a status, a flag and a field
        // value alike.
        std::function<QString(TToDo &)> Read;
        QString Before, After;
    } cases[] = {
        {310, [](TToDo &T) { return QString::number(int(T.Status())); }, QString::number(int(isPublic)),
         QString::number(int(isPrivate))},
        {318, [&](TToDo &T) { return flag(T.ShowInSchedule()); }, QStringLiteral("off"),
         QStringLiteral("on")},
        {321, [&](TToDo &T) { return flag(T.Floating()); }, QStringLiteral("off"), QStringLiteral("on")},
        {packedField, [&](TToDo &T) { return T.GetFieldByID(packedField); }, QString(), LangTextPart(27, 0)},
        {paidField, [&](TToDo &T) { return T.GetFieldByID(paidField); }, QStringLiteral("Open"),
         QStringLiteral("Paid")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Field);
        TToDo *stored = storedToDo(home, id);
        ASSERT_NE(stored, nullptr);
        // Checked before the click, so a wrong starting value is not taken for a failed toggle.
        ASSERT_EQ(c.Read(*stored), c.Before);
        ASSERT_NO_FATAL_FAILURE(clickCell(id, c.Field));
        stored = storedToDo(home, id);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(c.Read(*stored), c.After);
        ASSERT_NO_FATAL_FAILURE(clickCell(id, c.Field));
        stored = storedToDo(home, id);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(c.Read(*stored), c.Before) << "and back";
    }
}

TEST_F(ToDosEditTest, DoubleClicksFoldSectionsAndAreIgnoredRightAfterAToggle)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 parent = storeToDo(home, QStringLiteral("move house"));
    storeToDo(home, QStringLiteral("pack books"), -1, parent);
    ASSERT_NO_FATAL_FAILURE(open(home));
    qint64 now = 5000000;
    // The clock stands still unless the test moves it, so the time since the toggle is exact.
    form->InputClock = [&now] { return now; };

    // Within a second of a toggle a double click on a to-do does nothing: no fold, no editor.
    form->LastCheckToggleTick = now - 1000;
    const QRect title = form->ToDosVT->visualRect(cellOf(parent, 306));
    // At exactly 1000 ms the double click is still ignored, while a single click already counts
    // from 500 ms.
    QTest::mouseDClick(form->ToDosVT->viewport(), Qt::LeftButton, {}, title.center());
    settle();
    EXPECT_TRUE(form->ToDosVT->isExpanded(form->ToDosModel->indexOf(rowOf(parent))));
    // If ignored double clicks moved this time forward, a run of them would keep the row blocked.
    EXPECT_EQ(form->LastCheckToggleTick, now - 1000) << "an ignored double click is not counted";
    EXPECT_FALSE(form->ToDosVT->IsEditing());

    // A section row folds and unfolds by its double click whenever it comes.
    form->View().SetDateMode(ToDos::dmByDue);
    // The new date mode shows only after a rebuild, which also replaces the rows, so the section
    // is reached through a fresh lookup.
    form->RebuildTree(false, QString());
    TTreeNode *section = rowOf(parent) ? rowOf(parent)->parent : nullptr;
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(ToDos::ToDoRowIsSection(section->kind));
    const QModelIndex sectionRow = form->ToDosModel->indexOf(section);
    ASSERT_TRUE(form->ToDosVT->isExpanded(sectionRow));
    // The same point serves twice, because folding hides the rows below the section and leaves its
    // own row in place.
    const QPoint at = form->ToDosVT->visualRect(sectionRow).center();
    QTest::mouseDClick(form->ToDosVT->viewport(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_FALSE(form->ToDosVT->isExpanded(form->ToDosModel->indexOf(section)));
    now += 5000;
    QTest::mouseDClick(form->ToDosVT->viewport(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_TRUE(form->ToDosVT->isExpanded(form->ToDosModel->indexOf(section)));
}

// Edits of the fields the participants see ask whether to tell them; the update goes out once the
// edit is stored. Tags are the user's own: nobody is asked.
TEST_F(ToDosEditTest, EditsTheParticipantsSeeAskAndMailTheUpdate)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    // The program's hooks come back however the test ends.
    struct Restore
    {
        TMeetingNoticeHooks Hooks;
        // Runs on every way out of the test, including a failed assertion, and puts back the hooks
        // copied before the test set its own.
        ~Restore() { SetMeetingNoticeHooks(Hooks); }
    } restore{MeetingNoticeHooks()};
    int questions = 0;
    QStringList mailed;
    {
        TMeetingNoticeHooks hooks;
        hooks.CanSendMail = [] { return true; };
        // Counts the question and answers yes in one step, since the count is above zero once it
        // has been raised.
        hooks.AskYesNoCheck = [&questions](const QString &, bool &) { return ++questions > 0; };
        hooks.MailCalendarItems = [&](const QString &IDs, const QString &To, bool, const TParticipantList *,
                                      bool, bool) {
            // The update goes out once the edit is stored.
            TToDo *sent = storedToDo(home, IDs.toLongLong());
            // Joins id, address and stored title, so one string shows who was told what. The id is
            // read as a single number; several ids in one string would not convert.
            mailed << IDs + QStringLiteral(" ") + To + QStringLiteral(" ") +
                          (sent ? sent->Title() : QString());
        };
        SetMeetingNoticeHooks(hooks);
    }
    const qint64 id = storeToDo(home, QStringLiteral("review"), -1, 0, [](TToDo &T) {
        TParticipant *guest = T.Participants().AddNew();
        guest->SetName(QStringLiteral("Bo"));
        guest->SetEmail(QStringLiteral("bo@example.org"));
        guest->SetStatus(tpsNeedsAction);
    });
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(showFields({320}));

    ASSERT_NO_FATAL_FAILURE(openEditor(id, 320));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    ASSERT_TRUE(form->ToDosVT->EndEditNode());
    EXPECT_EQ(questions, 0) << "tags: nobody is asked";
    EXPECT_TRUE(mailed.isEmpty());

    // The next edit waits until the first has finished and the to-do has its row again.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowOf(id) != nullptr && !form->ToDosVT->IsEditing(); }));
    ASSERT_NO_FATAL_FAILURE(openEditor(id, 306));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" now"));
    ASSERT_TRUE(form->ToDosVT->EndEditNode());
    // Still one question in all: the title asked and the tags before it did not.
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(mailed.size(), 1);
    EXPECT_TRUE(mailed[0].startsWith(QString::number(id) + QStringLiteral(" ")));
    EXPECT_TRUE(mailed[0].contains(QStringLiteral("bo@example.org")));
    // The title was read from the database inside the mail hook, so its ending proves that the
    // store came before the mail.
    EXPECT_TRUE(mailed[0].endsWith(QStringLiteral(" now"))) << qPrintable(mailed[0]);
    TToDo *stored = storedToDo(home, id);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->Title().endsWith(QStringLiteral(" now"))) << qPrintable(stored->Title());
}

TEST_F(ToDosEditTest, HintsTellTheBadgesAndTheFullTextUnlessTooltipsAreOff)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 parent = storeToDo(home, QStringLiteral("move"));
    // One sub-to-do is completed and one is open, so both badges have something to count.
    storeToDo(home, QStringLiteral("pack books"), 100, parent);
    storeToDo(home, QStringLiteral("order van"), -1, parent);
    Settings::ToDos.ShowSubCount = true;
    ASSERT_NO_FATAL_FAILURE(open(home));
    QStringList hints;
    // Collects the hint texts instead of leaving the test to look for a popup.
    form->PopupHintHook = [&hints](QPoint, const QString &Text) { hints << Text; };
    const QRect title = form->ToDosVT->visualRect(cellOf(parent, 306));
    ASSERT_FALSE(title.isEmpty());
    // Forgets the earlier hints and moves along the title in steps of two pixels, small enough not
    // to jump over a narrow badge.
    const auto sweep = [&] {
        hints.clear();
        for (int x = title.left() + 1; x < title.right(); x += 2)
            QTest::mouseMove(form->ToDosVT->viewport(), QPoint(x, title.center().y()));
    };
    TToDo *shown = TToDosForm::NodeToDo(rowOf(parent));
    ASSERT_NE(shown, nullptr);
    // The expected hint is taken from the row shown, so the test does not depend on how the full
    // text is put together.
    const QString fullText = shown->FullText();
    ASSERT_FALSE(fullText.isEmpty());

    sweep();
    EXPECT_TRUE(hints.contains(LangText(971))) << "over the badge of the rows below";
    EXPECT_TRUE(hints.contains(LangText(972))) << "over the badge of the completed ones";
    EXPECT_TRUE(hints.contains(fullText)) << "over the title itself";

    // The next sweep runs without a rebuild, so the setting has to be read when a hint is due.
    Settings::Options.DisableTooltips = true;
    sweep();
    EXPECT_FALSE(hints.contains(fullText));
    // An empty text is how a hint is taken away.
    EXPECT_TRUE(hints.contains(QString())) << "the hint is hidden instead";
    EXPECT_TRUE(hints.contains(LangText(971))) << "the badges still tell what they count";
}

TEST_F(ToDosEditTest, AValueTypedIntoAnotherColumnOfTheQuickAddRowIsStoredWithIt)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    storeToDo(home, QStringLiteral("first"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    ASSERT_NO_FATAL_FAILURE(showFields({305}));
    const int title = form->ColumnOfField(306);
    const int due = form->ColumnOfField(305);
    const QRect cell = form->ToDosAddNewVT->visualRect(
        form->AddNewModel->indexOf(form->AddNewModel->root()->child(0), title));
    QTest::mouseClick(form->ToDosAddNewVT->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDosAddNewVT->IsEditing(); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("renew passport"));
    // Tab is pressed until the due column is reached. The limit of 30 ends the loop if it never
    // is, and the check after it then fails.
    for (int step = 0; step < 30 && form->QuickAddEditColumn() != due; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(form->QuickAddEditColumn(), due);
    auto *editor = dynamic_cast<TVTDateTimeEdit *>(form->ToDosAddNewVT->EditLink());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->Frame(), nullptr);
    editor->Frame()->EnableCB->setChecked(true);
    editor->Frame()->EnableCBClick();
    editor->Frame()->DateDTP->setDate(qrvl::DateTimeToQDateTime(editDay).date());
    editor->Frame()->TimeDTP->setTime(QTime(0, 0));
    // Return has to reach the editor through one of its own fields, as it would from the keyboard.
    editor->Frame()->DateDTP->setFocus();
    QTest::keyClick(editor->Frame()->DateDTP, Qt::Key_Return);

    TToDo *typed = nullptr;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        auto list = reload(home);
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->Title() == QStringLiteral("renew passport")) {
                // The list dies at the end of this check, so the to-do is fetched again by id
                // instead of keeping a pointer into the list.
                typed = storedToDo(home, list->Get(i)->idItem());
                return true;
            }
        return false;
    })) << "Enter in another column ends the row";
    ASSERT_NE(typed, nullptr);
    // The quick-add row follows the same rule as the tree's editor: a day typed without a time,
    // 46010, is stored as 46011.
    EXPECT_DOUBLE_EQ(typed->EndTime(), editDay + 1);
    // The row is back in its resting state, ready for another title.
    EXPECT_EQ(form->AddNewModel->root()->child(0)->kind, ToDos::rkAddNewIdle);
}

TEST_F(ToDosEditTest, TickingACardOnTheBoardStoresItsCompletion)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 id = storeToDo(home, QStringLiteral("renew the lease"));
    ASSERT_NO_FATAL_FAILURE(open(home));
    // Remembered before the switch, so that TearDown can give the shared view its old mode back.
    viewModeBefore = form->View().ViewMode();
    form->View().SetViewMode(ToDos::tvmKanban);
    form->RebuildTree(false, QString());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->BoardShown(); }));
    TListTreeView *column = nullptr;
    TTreeNode *card = nullptr;
    // The card may be in any column of the board, so the columns are searched and the one that
    // holds it is kept along with the card.
    for (TListTreeView *tree : form->KanbanFrame1->Columns())
        if (TTreeNode *node = FindNodeByID(tree, id)) {
            column = tree;
            card = node;
        }
    ASSERT_NE(card, nullptr);
    auto *model = qobject_cast<TTreeModel *>(column->model());
    ASSERT_NE(model, nullptr);
    const QModelIndex box = model->indexOf(card, model->checkColumn());
    // The tick is given to the column's model as a check state, so the test does not depend on
    // where the box is drawn.
    ASSERT_TRUE(model->setData(box, Qt::Checked, Qt::CheckStateRole));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        TToDo *stored = storedToDo(home, id);
        // A ticked card is stored as 100, the same value a completed to-do has in the tree.
        return stored && stored->Completion() == 100;
    })) << "the card's tick completes its to-do";
    // Storing the tick must not throw the window back to the tree.
    EXPECT_TRUE(form->BoardShown());
}

} // namespace
