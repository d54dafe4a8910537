// Rows dragged inside the to-do tree on a real database: which drops the tree takes, a move onto a
// row or between rows, a copy with Ctrl, drops across date sections, the table turning into a tree
// and the drop below the last row in a date mode. A real drag does not run offscreen, so each drop
// sets the tree's drop state as a drag over it would and calls the window's drop handler.

#include "tests/modules/todos/todos_window_fixture.h"

#include "app/utils/undo_stack.h"
#include "app/widgets/cursors.h"
#include "app/widgets/window_look.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/views/todo_sections.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "modules/todos/todo_drag.h"
#include "tests/common/screenshot.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

#include <cstdlib>
#include <optional>

namespace {

// Each test follows one path: openTree shows a stored list, selectRows picks the dragged rows,
// hover or dropOn plays the drag, and the result is read twice, from the tree through rowOf and
// from the database through a fresh load. Checking both catches a drop that changes only the
// screen or only the storage. The inherited member stored owns the list loaded last, so a TToDo
// pointer taken from it is good only until the next load.
class ToDosDragTest : public ToDosWindowTest
{
protected:
    // Opens the list as a tree in the date mode, nothing sorted.
    void openTree(qint64 List, int DateMode = ToDos::dmNone, int ViewMode = 1)
    {
        // A fatal failure leaves only the function it happens in, so this line stops openTree when
        // the window did not open, and callers wrap openTree itself in the same macro to stop the
        // test.
        ASSERT_NO_FATAL_FAILURE(open(List));
        form->View().SetViewMode(ViewMode);
        form->View().SetDateMode(DateMode);
        // Completed to-dos have to stay visible, because the date section tests look up their rows
        // and drop on them.
        form->View().SetHideCompleted(false);
        form->View().SetSortField(0);
        // Sorting is held both as a field and as a list of fields, so both are emptied. The
        // rebuild comes last because the tree has to be built from all these settings.
        form->View().SortFields().clear();
        form->RebuildTree(false, QString());
    }
    // The drop state a drag over Target (null: the empty space below the rows) leaves behind.
    void hover(TTreeNode *Target, TDropMode Mode)
    {
        // With a null Target the index is invalid and Mode is ignored: the state becomes Nowhere
        // whatever the caller passed.
        form->ToDosVT->setDropState(Target ? form->ToDosModel->indexOf(Target) : QModelIndex(),
                                    Target ? Mode : TDropMode::Nowhere, true);
    }
    bool dropOn(TTreeNode *Target, TDropMode Mode, bool Ctrl = false)
    {
        hover(Target, Mode);
        return form->ToDosVTDragDrop(form->ToDosVT, Ctrl);
    }
    TTreeNode *sectionRow(int Kind) const
    {
        // Section rows sit directly under the root, so one level is searched. The result is null
        // when the tree has no such section, which is why tests assert on it before using it as a
        // target. It is looked up again after a drop instead of being kept.
        TTreeNode *root = form->ToDosModel->root();
        for (int r = 0; r < root->childCount(); ++r)
            if (root->child(r)->kind == ToDos::ToDoSectionRowKind(Kind))
                return root->child(r);
        return nullptr;
    }
    // The stored to-dos of the list whose title is Title, other than Except.
    QList<TToDo *> storedTitled(qint64 List, const QString &Title, qint64 Except = 0)
    {
        // Replaces the list held in stored, so pointers returned by an earlier call are dead after
        // this one. Callers keep ids, not pointers, across calls.
        stored = reload(List);
        QList<TToDo *> found;
        // Copies get ids the test cannot know beforehand, so they are found by title, with the
        // source's own id left out through Except.
        for (int i = 0; i < stored->Count(); ++i)
            if (TToDo *toDo = stored->Get(i); toDo->Title() == Title && toDo->idItem() != Except)
                found << toDo;
        return found;
    }
};

TEST_F(ToDosDragTest, TheTreeTakesOnlyDropsItsRulesAllow)
{
    const qint64 list = makeList("Home");
    const qint64 move = storeToDo(list, "Move house");
    const qint64 van = storeToDo(list, "Book the van", -1, move);
    const qint64 paint = storeToDo(list, "Paint the hall");
    const qint64 lease =
        storeToDo(list, "Sign the lease", -1, 0, [](TToDo &T) { T.SetStatusReadOnly(true); });
    ASSERT_NO_FATAL_FAILURE(openTree(list));
    // Checks that the status set while storing really makes the loaded to-do read-only; otherwise
    // the read-only cases below would test an ordinary row.
    ASSERT_TRUE(form->ToDos().FindItem(lease)->ReadOnly());
    TTreeNode *quickAdd = form->ToDosModel->root()->child(0);
    ASSERT_EQ(quickAdd->kind, ToDos::rkAddNewIdle);

    // A move is refused when it would make a to-do its own ancestor: below "Book the van" means
    // becoming a child of "Move house", which is the dragged row. With Ctrl the same place is
    // fine, as the copy is a new branch. A read-only to-do may change its order but not its
    // parent: above "Paint the hall" it stays at the top level, while above "Book the van" its
    // parent would change from 0 to "Move house". Targets are node pointers taken once, so nothing
    // in the loop may rebuild the tree.
    const struct
    {
        const char *Name;
        QList<qint64> Selected;
        TTreeNode *Target;
        TDropMode Mode;
        bool Ctrl;
        const QObject *Source;
        bool Accepted;
    } cases[] = {
        {"onto another row", {paint}, rowOf(move), TDropMode::OnNode, false, form->ToDosVT, true},
        {"below the last row", {van}, nullptr, TDropMode::Nowhere, false, form->ToDosVT, true},
        {"from the lists pane", {paint}, rowOf(move), TDropMode::OnNode, false, form->ListsVT, false},
        {"onto the quick-add row", {paint}, quickAdd, TDropMode::Below, false, form->ToDosVT, false},
        {"onto itself", {move}, rowOf(move), TDropMode::OnNode, false, form->ToDosVT, false},
        {"into its own branch", {move}, rowOf(van), TDropMode::Below, false, form->ToDosVT, false},
        {"a copy into its own branch", {move}, rowOf(van), TDropMode::OnNode, true, form->ToDosVT, true},
        {"read-only onto a row", {lease}, rowOf(paint), TDropMode::OnNode, false, form->ToDosVT, false},
        {"read-only among its siblings", {lease}, rowOf(paint), TDropMode::Above, false, form->ToDosVT, true},
        {"read-only beside a sub-to-do", {lease}, rowOf(van), TDropMode::Above, false, form->ToDosVT, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(selectRows(c.Selected));
        hover(c.Target, c.Mode);
        int cursor = -1;
        // The point is halfway down the viewport, away from the edges where a drag starts
        // scrolling. The drop target comes from hover, not from this point.
        EXPECT_EQ(form->ToDosVTDragOver(c.Source, QPoint(5, form->ToDosVT->viewport()->height() / 2), c.Ctrl,
                                        &cursor),
                  c.Accepted);
        // The cursor depends on Ctrl alone and is set for refused drops too; the starting value of
        // -1 would show a handler that left it untouched.
        EXPECT_EQ(cursor, c.Ctrl ? crDragCopy : crDrag);
    }

    // With nothing selected there is nothing to drag.
    form->ToDosVT->selectionModel()->clear();
    hover(rowOf(move), TDropMode::OnNode);
    EXPECT_FALSE(form->ToDosVTDragOver(form->ToDosVT, QPoint(5, 100), false));

    // A refused drop changes nothing.
    ASSERT_NO_FATAL_FAILURE(selectRows({move}));
    // "Book the van" is a child of "Move house", so this drop would close a loop. The handler has
    // to refuse by itself, without a drag-over call before it.
    EXPECT_FALSE(dropOn(rowOf(van), TDropMode::OnNode));
    EXPECT_EQ(storedToDo(list, move)->idParent(), 0);

    // Section rows take no drops either.
    form->View().SetDateMode(ToDos::dmByDue);
    // The section rows exist only after a rebuild in the date mode, and the rebuild makes node
    // pointers taken earlier unfit for use, so rows are looked up anew below.
    form->RebuildTree(false, QString());
    TTreeNode *noDate = sectionRow(tdskNoDate);
    ASSERT_NE(noDate, nullptr);
    ASSERT_NO_FATAL_FAILURE(selectRows({paint}));
    for (TDropMode mode : {TDropMode::Above, TDropMode::OnNode, TDropMode::Below}) {
        hover(noDate, mode);
        EXPECT_FALSE(form->ToDosVTDragOver(form->ToDosVT, QPoint(5, 100), false)) << int(mode);
    }
}

TEST_F(ToDosDragTest, AMoveOntoARowMakesAChildAndADropBetweenRowsEndsSorting)
{
    const qint64 list = makeList("Home");
    const qint64 move = storeToDo(list, "Move house");
    const qint64 van = storeToDo(list, "Book the van", -1, move);
    const qint64 boxes = storeToDo(list, "Buy boxes");
    const qint64 keys = storeToDo(list, "Return the keys");
    ASSERT_NO_FATAL_FAILURE(openTree(list));

    ASSERT_NO_FATAL_FAILURE(selectRows({keys}));
    ASSERT_TRUE(dropOn(rowOf(move), TDropMode::OnNode));
    ASSERT_NE(rowOf(keys), nullptr);
    EXPECT_EQ(rowOf(keys)->parent, rowOf(move));
    // The moved row is still the selected one after the tree has changed.
    EXPECT_EQ(SelectedIDsText(form->ToDosVT, false, true), QString::number(keys));
    {
        TToDo *storedKeys = storedToDo(list, keys);
        ASSERT_NE(storedKeys, nullptr);
        EXPECT_EQ(storedKeys->idParent(), move);
        // Copied to an int because the next storedToDo call replaces the list that storedKeys
        // points into.
        const int keysIndex = storedKeys->Index();
        EXPECT_LT(storedToDo(list, van)->Index(), keysIndex) << "appended after the sub-to-do it had";
    }
    // The move is one step of the window's undo.
    ASSERT_NE(ToDoUndoStack, nullptr);
    ASSERT_TRUE(ToDoUndoStack->CanUndo());
    // The checks after Undo and Redo read the database, so both have to store their result and not
    // just change the loaded list.
    ToDoUndoStack->Undo();
    EXPECT_EQ(storedToDo(list, keys)->idParent(), 0);
    ToDoUndoStack->Redo();
    EXPECT_EQ(storedToDo(list, keys)->idParent(), move);

    // Sorted by title "Buy boxes" comes first; dropped below "Move house" it is the user's order:
    // sorting goes off and the rows' order is stored.
    form->View().SetSortField(ToDos::tfTitle);
    form->RebuildTree(false, QString());
    // If sorting were not on here, the check after the drop that the sort fields are empty would
    // pass without the drop doing anything.
    ASSERT_FALSE(form->View().SortFields().isEmpty());
    ASSERT_LT(rowOf(boxes)->row(), rowOf(move)->row());
    ASSERT_NO_FATAL_FAILURE(selectRows({boxes}));
    ASSERT_TRUE(dropOn(rowOf(move), TDropMode::Below));
    EXPECT_TRUE(form->View().SortFields().isEmpty());
    EXPECT_GT(rowOf(boxes)->row(), rowOf(move)->row());
    // "Move house" has two children by now, yet a drop below it makes a sibling of it, not a first
    // child: the parent stays the root.
    EXPECT_EQ(rowOf(boxes)->parent, form->ToDosModel->root());
    EXPECT_FALSE(form->ToDosVT->header()->isSortIndicatorShown());
    EXPECT_GT(storedToDo(list, boxes)->Index(), storedToDo(list, move)->Index());
    EXPECT_EQ(storedToDo(list, boxes)->idParent(), 0);
}

TEST_F(ToDosDragTest, ACtrlDropCopiesSubToDosAndAttachmentsInTheirShape)
{
    const qint64 list = makeList("Home");
    const qint64 move = storeToDo(list, "Move house", -1, 0, [](TToDo &T) {
        TAttachment *file = T.Attachments().AddNew();
        file->SetFileName("plan.txt");
        file->SetData("pack the boxes");
    });
    const qint64 van = storeToDo(list, "Book the van", -1, move);
    const qint64 driver = storeToDo(list, "Find a driver", -1, van);
    const qint64 garden = storeToDo(list, "Garden");
    ASSERT_NO_FATAL_FAILURE(openTree(list));
    // Four to-dos are loaded. Only "Move house" is selected, but its branch of three is copied
    // with it, so the count goes from 4 to 7.
    const int loaded = form->ToDos().Count();

    ASSERT_NO_FATAL_FAILURE(selectRows({move}));
    ASSERT_TRUE(dropOn(rowOf(garden), TDropMode::OnNode, true));
    EXPECT_EQ(form->ToDos().Count(), loaded + 3);

    const QList<TToDo *> moveCopies = storedTitled(list, "Move house", move);
    ASSERT_EQ(moveCopies.size(), 1);
    // The id is taken out before the next storedTitled call, which frees the to-dos moveCopies
    // points to.
    const qint64 moveCopy = moveCopies.first()->idItem();
    EXPECT_EQ(moveCopies.first()->idParent(), garden);
    const QList<TToDo *> vanCopies = storedTitled(list, "Book the van", van);
    ASSERT_EQ(vanCopies.size(), 1);
    const qint64 vanCopy = vanCopies.first()->idItem();
    // Parents inside the copied branch point to the copies, not to the sources, so the chain is
    // Garden, the copy of "Move house", the copy of "Book the van", the copy of "Find a driver".
    EXPECT_EQ(vanCopies.first()->idParent(), moveCopy);
    const QList<TToDo *> driverCopies = storedTitled(list, "Find a driver", driver);
    ASSERT_EQ(driverCopies.size(), 1);
    EXPECT_EQ(driverCopies.first()->idParent(), vanCopy);

    // The sources stay where they were.
    EXPECT_EQ(storedToDo(list, move)->idParent(), 0);
    EXPECT_EQ(storedToDo(list, van)->idParent(), move);

    // The copy has an attachment of its own, with the bytes.
    TAttachmentList files(db.get(), moveCopy);
    LoadAttachments(files, true);
    ASSERT_EQ(files.Count(), 1);
    EXPECT_EQ(files.Get(0)->FileName(), "plan.txt");
    EXPECT_EQ(AttachmentData(*files.Get(0)), QByteArray("pack the boxes"));
    TAttachmentList sourceFiles(db.get(), move);
    LoadAttachments(sourceFiles, false);
    ASSERT_EQ(sourceFiles.Count(), 1);
    // Different ids show that the copy has a record of its own and does not share the source's.
    EXPECT_NE(sourceFiles.Get(0)->idAttachment(), files.Get(0)->idAttachment());

    // One undo takes the copies away again.
    ASSERT_NE(ToDoUndoStack, nullptr);
    ToDoUndoStack->Undo();
    stored = reload(list);
    EXPECT_EQ(stored->FindItem(moveCopy), nullptr);
    EXPECT_EQ(stored->FindItem(vanCopy), nullptr);
    EXPECT_NE(stored->FindItem(move), nullptr);
    // The four to-dos stored at the start are left: 7 less the 3 copies.
    EXPECT_EQ(stored->Count(), 4);
    ToDoUndoStack->Redo();
    // Redo has to bring the copies back under the same ids, as the tree checks below look them up
    // by the ids read before the undo.
    EXPECT_NE(storedToDo(list, moveCopy), nullptr);

    // The tree shows the copies under the target and selects them.
    ASSERT_NE(rowOf(moveCopy), nullptr);
    EXPECT_EQ(rowOf(moveCopy)->parent, rowOf(garden));
    ASSERT_NE(rowOf(vanCopy), nullptr);
    EXPECT_EQ(rowOf(vanCopy)->parent, rowOf(moveCopy));
    EXPECT_TRUE(form->ToDosVT->selectionModel()->isSelected(form->ToDosModel->indexOf(rowOf(moveCopy))));
    EXPECT_FALSE(form->ToDosVT->selectionModel()->isSelected(form->ToDosModel->indexOf(rowOf(move))));
}

TEST_F(ToDosDragTest, CopyingGivenIDsRenamesTheSelectionAndStoresNothing)
{
    const qint64 list = makeList("Home");
    const qint64 move = storeToDo(list, "Move house");
    const qint64 van = storeToDo(list, "Book the van", -1, move);
    const qint64 garden = storeToDo(list, "Garden");
    std::unique_ptr<TToDoList> toDos = reload(list);
    const int before = toDos->Count();

    // The ids are given child first on purpose of the check below, which expects the parent's copy
    // first. "Book the van" is named here and is also a child of "Move house", yet it is copied
    // once: the count goes from 3 to 5.
    std::optional<QStringList> ids = QStringList{QString::number(van), QString::number(move)};
    QStringList select{QString::number(garden), QString::number(van)};
    // ids is both input and output: it goes in with the sources' ids and comes back with those of
    // the copies. In select, ids of copied to-dos are exchanged for the copies' ids in place.
    CopyDraggedToDos(ids, nullptr, *toDos, &select);
    ASSERT_TRUE(ids.has_value());
    ASSERT_EQ(ids->size(), 2);
    EXPECT_EQ(toDos->Count(), before + 2);
    // In list order: the parent's copy first.
    auto *moveCopy = dynamic_cast<TToDo *>(toDos->FindItem(ids->at(0).toLongLong()));
    auto *vanCopy = dynamic_cast<TToDo *>(toDos->FindItem(ids->at(1).toLongLong()));
    ASSERT_NE(moveCopy, nullptr);
    ASSERT_NE(vanCopy, nullptr);
    EXPECT_EQ(moveCopy->Title(), "Move house");
    EXPECT_EQ(moveCopy->idParent(), 0);
    EXPECT_EQ(vanCopy->Title(), "Book the van");
    EXPECT_EQ(vanCopy->idParent(), moveCopy->idItem());
    EXPECT_EQ(vanCopy->idList(), list);
    // "Garden" was not copied, so its id stays and keeps its position.
    EXPECT_EQ(select, QStringList({QString::number(garden), QString::number(vanCopy->idItem())}));
    EXPECT_EQ(reload(list)->Count(), before) << "the caller stores";
}

TEST_F(ToDosDragTest, DroppingIntoAnotherDateSectionMovesTheDatesOrCompletes)
{
    const qint64 list = makeList("Home");
    const TDateTime today = ToDoToday();
    const qint64 bins = storeToDo(list, "Put the bins out", -1, 0, [&](TToDo &T) { T.SetDueDate(today); });
    const qint64 dentist = storeToDo(list, "Call the dentist", -1, 0, [&](TToDo &T) {
        T.SetStartTime(today + 5);
        T.SetDueDate(today + 6); // two days, as a whole-day due date ends at the next midnight
    });
    const qint64 plumber = storeToDo(list, "Plumber", -1, 0, [&](TToDo &T) { T.SetDueDate(today + 1); });
    const qint64 book = storeToDo(list, "Read a book");
    const qint64 done = storeToDo(list, "Pay rent", 100);
    ASSERT_NO_FATAL_FAILURE(openTree(list, ToDos::dmByDue));
    ASSERT_NE(sectionRow(tdskToday), nullptr);
    ASSERT_NE(sectionRow(tdskTomorrow), nullptr);
    ASSERT_NE(sectionRow(tdskCompleted), nullptr);
    ASSERT_EQ(rowOf(done)->parent, sectionRow(tdskCompleted));
    // Due tomorrow as a whole day, this to-do ends at today + 2. The value is read once from the
    // database and serves as the expected end for the drops beside it.
    const TDateTime plumberEnd = storedToDo(list, plumber)->EndTime();

    // Today's to-do below tomorrow's: due tomorrow.
    ASSERT_NO_FATAL_FAILURE(selectRows({bins}));
    ASSERT_TRUE(dropOn(rowOf(plumber), TDropMode::Below));
    EXPECT_DOUBLE_EQ(storedToDo(list, bins)->EndTime(), plumberEnd);
    EXPECT_EQ(storedToDo(list, bins)->idParent(), 0) << "no new parent between rows in a date mode";
    EXPECT_EQ(rowOf(bins)->parent, sectionRow(tdskTomorrow));

    // Two days long, dropped above today's: the same length, due tomorrow's end.
    ASSERT_NO_FATAL_FAILURE(selectRows({dentist}));
    ASSERT_TRUE(dropOn(rowOf(plumber), TDropMode::Above));
    {
        TToDo *stored = storedToDo(list, dentist);
        EXPECT_DOUBLE_EQ(stored->EndTime(), plumberEnd);
        // The end moves from today + 7 to today + 2 and the start moves by the same five days,
        // from today + 5 to today, so the length of 2.0 days is kept.
        EXPECT_DOUBLE_EQ(stored->EndTime() - stored->StartTime(), 2.0);
    }

    // Into the completed section: completed, the dates as they were.
    ASSERT_NO_FATAL_FAILURE(selectRows({book}));
    ASSERT_TRUE(dropOn(rowOf(done), TDropMode::Above));
    EXPECT_EQ(storedToDo(list, book)->Completion(), 100);
    // An end of 0 means no due date: completing by a drop must not give the to-do one.
    EXPECT_DOUBLE_EQ(storedToDo(list, book)->EndTime(), 0);
    EXPECT_EQ(rowOf(book)->parent, sectionRow(tdskCompleted));

    // Out of it again: reopened, with the target's due date.
    ASSERT_NO_FATAL_FAILURE(selectRows({done}));
    ASSERT_TRUE(dropOn(rowOf(plumber), TDropMode::Below));
    // -1 is the completion of an open to-do, the value storeToDo was given for the others. "Pay
    // rent" had no due date before and gets one from the target.
    EXPECT_EQ(storedToDo(list, done)->Completion(), -1);
    EXPECT_DOUBLE_EQ(storedToDo(list, done)->EndTime(), plumberEnd);

    // A copy takes the section it lands in; its source stays as it was.
    ASSERT_NO_FATAL_FAILURE(selectRows({plumber}));
    // Relies on the earlier step that put "Read a book" into the completed section; the order of
    // the drops in this test matters.
    ASSERT_TRUE(dropOn(rowOf(book), TDropMode::Above, true));
    const QList<TToDo *> copies = storedTitled(list, "Plumber", plumber);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies.first()->Completion(), 100);
    EXPECT_EQ(storedToDo(list, plumber)->Completion(), -1);
}

TEST_F(ToDosDragTest, TheRowAMoveWouldDropOnIsPaintedLikeTheSelectionInBothLooks)
{
    const qint64 list = makeList("Home");
    const TDateTime today = ToDoToday();
    const qint64 move = storeToDo(list, "Move house", -1, 0, [&](TToDo &T) { T.SetDueDate(today); });
    storeToDo(list, "Book the van", -1, move, [&](TToDo &T) { T.SetDueDate(today); });
    const qint64 boxes = storeToDo(list, "Buy boxes", -1, 0, [&](TToDo &T) { T.SetDueDate(today + 1); });
    const qint64 keys = storeToDo(list, "Return the keys");
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
        // The window is dropped so that openTree builds a new one under the look just set.
        form.reset();
        ASSERT_NO_FATAL_FAILURE(openTree(list, ToDos::dmByDue));
        ASSERT_NO_FATAL_FAILURE(selectRows({keys}));
        // Whole rows across the viewport: the focused cell of the selected row keeps the window colour.
        const int width = form->ToDosVT->viewport()->width();
        const int selectedY = form->ToDosVT->visualRect(form->ToDosModel->indexOf(rowOf(keys))).center().y();
        const QRect target = form->ToDosVT->visualRect(form->ToDosModel->indexOf(rowOf(boxes)));
        // The selection's fill, taken at the right end of the selected row, away from any text (the
        // drop mark may blend a shade apart).
        const auto fillCount = [&](const QImage &Image) {
            // The fill is sampled from the same image that is searched, so the test needs no fixed
            // colours and works in both looks.
            const QColor fill = Image.pixelColor(width - 3, selectedY);
            int count = 0;
            for (int x = 0; x < width; ++x) {
                const QColor c = Image.pixelColor(x, target.center().y());
                count += std::abs(c.red() - fill.red()) <= 3 && std::abs(c.green() - fill.green()) <= 3 &&
                         std::abs(c.blue() - fill.blue()) <= 3;
            }
            return count;
        };
        const QImage idle = form->ToDosVT->viewport()->grab().toImage();
        // The baseline: before the drag less than a quarter of the target row has the fill, and
        // under the drag more than half must have it. The gap leaves room for text and icons,
        // which are not in the fill colour.
        EXPECT_LT(fillCount(idle), width / 4);
        hover(rowOf(boxes), TDropMode::OnNode);
        ASSERT_TRUE(form->ToDosVTDragOver(form->ToDosVT, target.center(), false));
        const QImage hovered = form->ToDosVT->viewport()->grab().toImage();
        EXPECT_GT(fillCount(hovered), width / 2);
        qrvltest::saveScreenshot(form.get(), dark ? QStringLiteral("todos_drag_over_row_dark")
                                                  : QStringLiteral("todos_drag_over_row_light"));
        form->ToDosVTEndDrag();
    }
    ApplyProgramLook(false);
}

TEST_F(ToDosDragTest, ADropOnARowOfTheTableMakesItATree)
{
    const qint64 list = makeList("Home");
    const qint64 move = storeToDo(list, "Move house");
    const qint64 van = storeToDo(list, "Book the van");
    ASSERT_NO_FATAL_FAILURE(openTree(list, ToDos::dmNone, 0));
    ASSERT_EQ(form->View().ViewMode(), 0);

    // Between rows the table stays a table.
    ASSERT_NO_FATAL_FAILURE(selectRows({van}));
    // A drop between two top-level rows changes only the order, which a table can show.
    ASSERT_TRUE(dropOn(rowOf(move), TDropMode::Above));
    EXPECT_EQ(form->View().ViewMode(), 0);

    ASSERT_NO_FATAL_FAILURE(selectRows({van}));
    // A drop on a row creates a child, which needs the tree, so the view mode goes from 0 to 1.
    ASSERT_TRUE(dropOn(rowOf(move), TDropMode::OnNode));
    EXPECT_EQ(form->View().ViewMode(), 1);
    EXPECT_EQ(storedToDo(list, van)->idParent(), move);
    ASSERT_NE(rowOf(van), nullptr);
    EXPECT_EQ(rowOf(van)->parent, rowOf(move));
}

TEST_F(ToDosDragTest, ADropBelowTheLastRowInADateModeChangesOrderAndParentButNoDates)
{
    const qint64 list = makeList("Home");
    const TDateTime today = ToDoToday();
    const qint64 move = storeToDo(list, "Move house");
    const qint64 van = storeToDo(list, "Book the van", -1, move, [&](TToDo &T) { T.SetDueDate(today + 1); });
    const qint64 bins = storeToDo(list, "Put the bins out", -1, 0, [&](TToDo &T) { T.SetDueDate(today); });
    ASSERT_NO_FATAL_FAILURE(openTree(list, ToDos::dmByDue));
    // Kept as a value to compare with after the drop, as the later loads replace the to-do it is
    // read from.
    const TDateTime vanEnd = storedToDo(list, van)->EndTime();

    ASSERT_NO_FATAL_FAILURE(selectRows({van}));
    // One drop state serves both calls below, as in a real drag: the drag-over has to accept the
    // place first, then the drop uses it.
    hover(nullptr, TDropMode::Nowhere);
    ASSERT_TRUE(form->ToDosVTDragOver(form->ToDosVT, QPoint(5, 100), false));
    ASSERT_TRUE(form->ToDosVTDragDrop(form->ToDosVT, false));
    TToDo *stored = storedToDo(list, van);
    // The empty space below the rows belongs to no branch, so the sub-to-do leaves "Move house"
    // and becomes a top-level to-do.
    EXPECT_EQ(stored->idParent(), 0);
    EXPECT_DOUBLE_EQ(stored->EndTime(), vanEnd);
    EXPECT_EQ(stored->Completion(), -1);
    // Each storedToDo loads the list afresh and frees the one before.
    const int vanIndex = stored->Index();
    EXPECT_GT(vanIndex, storedToDo(list, bins)->Index()) << "the last row of the tree";
    EXPECT_GT(vanIndex, storedToDo(list, move)->Index());
    // The section follows the due date, which did not change, so the row is shown under tomorrow
    // although it was dropped below all rows.
    EXPECT_EQ(rowOf(van)->parent, sectionRow(tdskTomorrow));
}

TEST_F(ToDosDragTest, ADragRestingAtAnEdgeScrollsTheTreeARowATime)
{
    const qint64 list = makeList("Home");
    for (int i = 0; i < 60; ++i)
        storeToDo(list, QStringLiteral("Task %1").arg(i, 2, 10, QLatin1Char('0')));
    ASSERT_NO_FATAL_FAILURE(openTree(list));
    QScrollBar *bar = form->ToDosVT->verticalScrollBar();
    // Without more rows than fit the viewport there is nothing to scroll and the waits below would
    // time out.
    ASSERT_GT(bar->maximum(), 0);
    // Starting at the bottom leaves room to scroll up; the upward part then leaves room for the
    // downward one.
    form->ToDosVT->scrollToBottom();
    const int bottom = bar->value();
    const int height = form->ToDosVT->viewport()->height();

    form->ToDosVTDragOver(form->ToDosVT, QPoint(20, 1), false);
    EXPECT_TRUE(form->ScrollTimer->isActive());
    // Timeouts are delivered through the event loop, so a spy attached right after the timer
    // starts still counts the first tick.
    QSignalSpy ticks(form->ScrollTimer, &QTimer::timeout);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bar->value() < bottom; })) << "scrolls up";
    // The scroll bar counts rows in per-item mode and pixels otherwise, so a row is 1 or the row
    // height. With a row height of 20, three ticks may move the bar by at most 60.
    const int rowStep = form->ToDosVT->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                            ? 1
                            : form->DefaultRowHeight();
    EXPECT_LE(bottom - bar->value(), ticks.count() * rowStep) << "a row per tick";

    // Moving back to the middle ends the scrolling although the drag goes on.
    form->ToDosVTDragOver(form->ToDosVT, QPoint(20, height / 2), false);
    EXPECT_FALSE(form->ScrollTimer->isActive());

    const int middle = bar->value();
    form->ToDosVTDragOver(form->ToDosVT, QPoint(20, height - 1), false);
    EXPECT_TRUE(form->ScrollTimer->isActive());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bar->value() > middle; })) << "scrolls down";

    // Beyond the bottom edge is not the same as at it: 40 pixels below the viewport the timer
    // stops instead of going on.
    form->ToDosVTDragOver(form->ToDosVT, QPoint(20, height + 40), false);
    EXPECT_FALSE(form->ScrollTimer->isActive()) << "outside the tree";
    // Back to the top edge, which started the timer before, so that ending the drag has a running
    // timer to stop.
    form->ToDosVTDragOver(form->ToDosVT, QPoint(20, 1), false);
    form->ToDosVTEndDrag();
    EXPECT_FALSE(form->ScrollTimer->isActive()) << "the drag ended";
}

} // namespace
