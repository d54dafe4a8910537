// What the to-do window's commands do: new to-dos through the editor, the selection's editors,
// deleting with the questions it takes, indenting and moving rows (cards on the board), undo and
// select all.

#include "modules/todos/todos_form.h"
#include "modules/todos/todo_tree_input.h"

#include "app/utils/undo_stack.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/list_header.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "items/views/view.h"
#include "modules/todos/core/todo_command_rules.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/editor/todo_dialog.h"
#include "modules/todos/kanban_frame.h"
#include "modules/todos/todo_tree_rows.h"
#include "ui/common/main_window_services.h"
#include "ui/common/view_header_layout.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QToolButton>

namespace {

// Empty parts are skipped, so an empty string gives an empty list and "5,,7" gives 5 and 7; a loop
// over the result needs no check of its own.
QStringList commandIDs(const QString &IDs)
{
    return IDs.split(u',', Qt::SkipEmptyParts);
}

// The pointers are borrowed from Rows, so the result is usable only while Rows lives; the delete
// methods keep both in the same scope for that reason.
std::vector<TTreeItem *> treeItemsOf(const std::vector<std::unique_ptr<TToDoRowItem>> &Rows)
{
    std::vector<TTreeItem *> items;
    items.reserve(Rows.size());
    for (const auto &row : Rows)
        items.push_back(row.get());
    return items;
}

} // namespace

// Wraps each loaded to-do in a fresh row item, in the list's own order and whatever the tree or
// board is showing. The caller owns the wrappers, which are separate from the items in FRowItems.
std::vector<std::unique_ptr<TToDoRowItem>> TToDosForm::loadedToDoItems() const
{
    std::vector<std::unique_ptr<TToDoRowItem>> rows;
    const TToDoList &toDos = ToDos();
    rows.reserve(size_t(toDos.Count()));
    for (int i = 0; i < toDos.Count(); ++i)
        rows.push_back(std::make_unique<TToDoRowItem>(toDos.Get(i)));
    return rows;
}

void TToDosForm::NotesMemExit(QObject *Sender)
{
    Q_UNUSED(Sender);
    // A command acts on what is stored: a cell's editor ends and the preview's typed notes go in.
    ToDosVT->EndEditNode();
    PreviewNotesExit();
}

// ---- adding and editing

void TToDosForm::AddSBClick(QObject *Sender)
{
    NotesMemExit(this);
    // A column of -1 means that none is known; it stays so when the tree is shown or the sender
    // belongs to no column.
    int column = -1;
    int cards = 0;
    if (KanbanFrame1 && BoardShown()) {
        // The place in this array is the column number used below, so the buttons must stay in the
        // order of the board's columns: 0, 1, 2.
        const QObject *buttons[] = {KanbanFrame1->ToDoBtn, KanbanFrame1->InProgressBtn,
                                    KanbanFrame1->CompletedBtn};
        // The frame is asked first; the buttons are compared only if it gives a negative column.
        column = KanbanFrame1->ColumnOf(Sender);
        for (int c = 0; c < 3 && column < 0; ++c)
            if (Sender && Sender == buttons[c])
                column = c;
        if (column >= 0)
            cards = KanbanFrame1->ColumnModel(column)->root()->childCount();
    }
    // The last top-level to-do is found by walking the root's children from the end. Rows without
    // a to-do are passed over, so with A, B and then a row without one, B's index is taken. It
    // stays -1 if there is none.
    int lastTopIndex = -1;
    if (!BoardShown()) {
        const TTreeNode *root = ToDosModel->root();
        for (int r = root->childCount() - 1; r >= 0 && lastTopIndex < 0; --r)
            if (const TToDo *toDo = NodeToDo(root->child(r)))
                lastTopIndex = toDo->Index();
    }
    ShowNewToDoEditor(0, ListForNewItem(), ToDoUndoStack,
                      ToDos::ToDoAddPosition(column, cards, FView->DateMode() != 0, lastTopIndex));
}

void TToDosForm::AddChildSBClick()
{
    NotesMemExit(this);
    TToDo *focused = FocusedToDo();
    // A child needs a parent, so without a focused to-do no editor opens, unlike in
    // AddAsSiblingExecute.
    if (!focused)
        return;
    ShowNewToDoEditor(focused->idItem(), ListForNewItem(), ToDoUndoStack, -1);
}

void TToDosForm::AddAsSiblingExecute()
{
    NotesMemExit(this);
    // The new to-do goes right after the focused one: the rows' order is the to-dos' order first.
    StoreNodeOrder(ToDosVT);
    // The index read here is the one StoreNodeOrder has just brought in line with the rows; read
    // before it, the index could belong to an older order. With nothing focused the parent ID is
    // 0, as in AddSBClick.
    TToDo *focused = FocusedToDo();
    ShowNewToDoEditor(focused ? focused->idParent() : 0, ListForNewItem(), ToDoUndoStack,
                      ToDos::ToDoSiblingPosition(focused != nullptr, focused ? focused->Index() : 0));
}

void TToDosForm::EditSBClick()
{
    NotesMemExit(this);
    if (!ToDos::ToDoEditEnabled(selectedCount()))
        return;
    // The service is a callable that may not be set; the command then does nothing.
    const auto &edit = MainWindowServices().EditItem;
    if (!edit)
        return;
    // The IDs are taken from the selection once, before the first editor opens, so a selection
    // that changes meanwhile does not alter which to-dos are edited.
    for (const QString &id : commandIDs(GetSelection(false)))
        edit(id.toLongLong(), -1, false, QString(), ToDoUndoStack);
}

// ---- deleting

void TToDosForm::DropToTrash()
{
    DeleteSBClick(this);
}

void TToDosForm::DeleteSBClick(QObject *Sender)
{
    // A text edit that takes the Delete key comes first: the rows are left alone when it reports
    // that it has handled the command.
    if (ActiveEditDelete())
        return;
    NotesMemExit(this);
    // Shift means deleting without the trash. If no CommandModifiers function is set, the to-dos
    // go to the trash.
    const bool toTrash = !(CommandModifiers && (CommandModifiers() & Qt::ShiftModifier));
    if (BoardShown())
        deleteFromBoard(toTrash);
    else
        deleteFromTree(Sender, toTrash);
}

// A warning outranks a question: it has only an OK button and always ends the deletion. Without a
// warning, a question of 0 passes unasked, and any other needs a Yes.
bool TToDosForm::deleteQuestionsAnswered(const ToDos::TDeleteQuestionInput &In)
{
    const ToDos::TDeleteQuestions asked = ToDos::ToDoDeleteQuestions(In);
    if (asked.Warning != 0) {
        askInput(asked.Warning, ToDos::WarningTitleText, MB_ICONWARNING | MB_OK);
        return false;
    }
    return asked.Question == 0 ||
           askInput(asked.Question, ToDos::ConfirmTitleText, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

void TToDosForm::deleteFromBoard(bool ToTrash)
{
    if (!KanbanFrame1)
        return;
    const std::vector<std::unique_ptr<TToDoRowItem>> rows = loadedToDoItems();
    const std::vector<TTreeItem *> items = treeItemsOf(rows);
    // The two lists differ only in the filter, 2 for writable to-dos and 0 for all. With "4,9"
    // against "4,7,9" the strings differ, so HasReadOnly becomes true and only 4 and 9 would be
    // deleted.
    const QString writable = KanbanFrame1->SelectedIDsWithChildren(items, 2);
    const QString all = KanbanFrame1->SelectedIDsWithChildren(items, 0);
    ToDos::TDeleteQuestionInput in;
    in.Board = true;
    in.HasReadOnly = writable != all;
    in.WritableEmpty = writable.isEmpty();
    if (!deleteQuestionsAnswered(in))
        return;
    // The meetings come before any card or to-do is removed, so a false from CancelMeetingsByIDs
    // leaves the board as it was.
    if (writable.isEmpty() || !CancelMeetingsByIDs(*FDB, writable))
        return;
    // No card may name a freed to-do.
    KanbanFrame1->DeleteNodes(commandIDs(writable));
    ToDos().DeleteItems(writable, ToTrash, false);
    dropRowsOfFreedToDos();
    RebuildTree(false, QString());
}

void TToDosForm::selectSectionRows(TTreeNode *Section)
{
    SelectSectionRows(ToDosVT, ToDosModel, Section);
}

void TToDosForm::deleteFromTree(QObject *Sender, bool ToTrash)
{
    ToDos::TDeleteQuestionInput in;
    // The whole section is meant only when the menu item itself sent the command while a popup row
    // is set; any other sender deletes just the selection.
    in.WholeSection = FPopupNode && Sender == DeleteMI;
    if (in.WholeSection) {
        if (askInput(ToDos::DeleteSectionQuestionText, ToDos::ConfirmTitleText, MB_ICONQUESTION | MB_YESNO) !=
            IDYES)
            return;
        // The member is read again after the question, so if it was cleared while the box was open
        // the command ends here.
        if (!FPopupNode)
            return;
        // Once the section's rows are selected, the rest runs just as for a selection made by
        // hand.
        selectSectionRows(FPopupNode);
    }
    const std::vector<std::unique_ptr<TToDoRowItem>> rows = loadedToDoItems();
    const std::vector<TTreeItem *> items = treeItemsOf(rows);
    const QString writable = SelectedIDsWithChildren(ToDosVT, items, 2);
    // With nothing selected the command ends silently, before a warning could come up.
    if (SelectedIDsWithChildren(ToDosVT, items, 0).isEmpty())
        return;
    // A read-only to-do below a selected one counts as much as a selected one.
    in.HasReadOnly = SelectionHasReadOnly(ToDosVT) || writable != SelectedIDsWithChildren(ToDosVT, items, 0);
    in.WritableEmpty = writable.isEmpty();
    in.HasChildren = AnySelectedHasChildren(ToDosVT);
    if (!deleteQuestionsAnswered(in))
        return;
    if (!CancelMeetingsByIDs(*FDB, writable))
        return;
    // Taken while the deleted rows still show.
    const qint64 next = NextUnselectedItemID(ToDosVT);
    ToDos().DeleteItems(writable, ToTrash, false);
    dropRowsOfFreedToDos();
    // A next of 0 means there is no row to go to, and the rebuild then gets an empty ID list.
    RebuildTree(false, next != 0 ? QString::number(next) : QString());
}

// ---- indenting and moving

void TToDosForm::storeLoadedToDos()
{
    // One transaction: one undo step for everything the move changed.
    TWriteTransaction transaction(*FDB, 1);
    ToDos().Store(true);
    transaction.Commit();
}

// Runs before the rows move. It does nothing when the sort field is already 0, so repeated moves
// do not store the view again.
void TToDosForm::dropSortForManualOrder()
{
    if (FView->SortField() == 0)
        return;
    // A move needs the rows' own order: the shown order becomes it.
    FView->SetSortField(0);
    FManualOrder = true;
    applySortToHeader();
    // StoreNodeOrder reads the order from the tree's rows, so it is left out while the board is
    // shown.
    if (!BoardShown())
        StoreNodeOrder(ToDosVT);
    try {
        FView->Store();
    } catch (const EViewError &) {
        // Kept in the window until the view can be stored.
    }
}

void TToDosForm::keepRowsBelowTheFirstRow()
{
    // A selected row right under the quick-add placeholder (or a section row) stays where it is:
    // nothing moves above the tree's first row.
    QItemSelection keep;
    for (const QModelIndex &row : ToDosVT->selectionModel()->selectedRows()) {
        const TTreeNode *node = ToDosModel->nodeOf(row);
        const TTreeNode *above = node ? node->previousSibling() : nullptr;
        // A row is kept if it has no sibling above or if that sibling is a to-do. With
        // placeholder, A, B and both to-dos selected, A is dropped because the placeholder is
        // above it, and B is kept because A is.
        if (!above || NodeToDo(above))
            keep.select(row, row);
    }
    // This replaces the real selection, so the rows left out also stay unselected after the move.
    ToDosVT->selectionModel()->select(keep, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TToDosForm::treeMove(int Move)
{
    NotesMemExit(this);
    const auto move = ToDos::TToDoMove(Move);
    if (BoardShown()) {
        if (move == ToDos::TToDoMove::Up || move == ToDos::TToDoMove::Down)
            dropSortForManualOrder();
        // Move is used directly as the index here, so this order must match the numeric values of
        // TToDoMove.
        const TBoardMove boardMoves[] = {TBoardMove::Right, TBoardMove::Left, TBoardMove::Up,
                                         TBoardMove::Down};
        if (BoardMoveEnabled(boardMoves[Move]))
            BoardMoveExecute(boardMoves[Move]);
        UpdateCommands();
        // The board ends here and never reaches storeLoadedToDos, which stores the tree's moves
        // only.
        return;
    }
    switch (move) {
    case ToDos::TToDoMove::Right:
        if (!CanIndentSelection(ToDosVT))
            return;
        IndentSelection(ToDosVT);
        break;
    case ToDos::TToDoMove::Left:
        if (!CanOutdentSelection(ToDosVT))
            return;
        OutdentSelection(ToDosVT);
        break;
    case ToDos::TToDoMove::Up:
    case ToDos::TToDoMove::Down:
        // The selection is what moves, but a focused to-do is required first; without one the sort
        // is not dropped either.
        if (!FocusedToDo())
            return;
        dropSortForManualOrder();
        if (move == ToDos::TToDoMove::Up) {
            keepRowsBelowTheFirstRow();
            MoveSelectionUp(ToDosVT);
        } else {
            MoveSelectionDown(ToDosVT);
        }
        RecalcNodeHeights(ToDosVT);
        break;
    }
    // Reached only after a move was tried: each refused case above returns first, so nothing is
    // stored for it.
    storeLoadedToDos();
    UpdateCommands();
}

void TToDosForm::RightSBClick()
{
    treeMove(int(ToDos::TToDoMove::Right));
}

void TToDosForm::LeftSBClick()
{
    treeMove(int(ToDos::TToDoMove::Left));
}

void TToDosForm::UpSBClick()
{
    treeMove(int(ToDos::TToDoMove::Up));
}

void TToDosForm::DownSBClick()
{
    treeMove(int(ToDos::TToDoMove::Down));
}

// ---- undo and select all

void TToDosForm::undoRedo(bool Redo)
{
    // An active text edit undoes or redoes its own typing first, and the to-dos' stack is touched
    // only if no edit took the command.
    if (Redo ? ActiveEditRedo() : ActiveEditUndo())
        return;
    // Checked before NotesMemExit, so with no stack or no step to take, an open cell editor is not
    // ended.
    if (!ToDoUndoStack || !(Redo ? ToDoUndoStack->CanRedo() : ToDoUndoStack->CanUndo()))
        return;
    NotesMemExit(this);
    // The reload starts from the view: the columns as the user left them go into it first.
    if (!BoardShown()) {
        TViewHeaderLayout layout(*FView);
        SaveHeaderLayout(ToDosVT->header(), &layout);
    }
    // The rebuild after the reload focuses the same to-do again.
    if (TToDo *focused = commandFocusedToDo())
        FSelectedIDs = {QString::number(focused->idItem())};
    if (Redo)
        ToDoUndoStack->Redo();
    else
        ToDoUndoStack->Undo();
    UpdateData();
}

void TToDosForm::UndoExecute()
{
    undoRedo(false);
}

void TToDosForm::RedoExecute()
{
    undoRedo(true);
}

void TToDosForm::SelectAllExecute()
{
    if (ActiveEditSelectAll())
        return;
    if (BoardShown()) {
        if (KanbanFrame1)
            KanbanFrame1->SelectAll();
        return;
    }
    // Every to-do row in sight: rows inside folded ones stay as they are.
    QItemSelection rows;
    for (QModelIndex row = ToDosModel->index(0, 0); row.isValid(); row = ToDosVT->indexBelow(row))
        if (NodeToDo(ToDosModel->nodeOf(row)))
            rows.select(row, row);
    // ClearAndSelect drops whatever was selected before, so section rows and the placeholder do
    // not remain selected.
    ToDosVT->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
