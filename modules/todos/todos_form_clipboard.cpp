// Copy, cut, paste and copy link in the to-do window. A focused text field keeps its own clipboard
// commands; otherwise they act on the tree's rows or the board's cards.

#include "modules/todos/todos_form.h"

#include "app/core/language.h"
#include "app/utils/undo_stack.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/core/item_stream.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/kanban_frame.h"
#include "modules/todos/todo_clipboard.h"
#include "modules/todos/todo_tree_rows.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>

namespace {

const struct TClipActionRow
{
    const char *Name;
    int Text;
    QAction *TToDosForm::*Member;
    void (TToDosForm::*Click)();
} clipActionRows[] = {
    {"Cut", 113, &TToDosForm::Cut, &TToDosForm::CutMIClick},
    {"Copy", 114, &TToDosForm::Copy, &TToDosForm::CopyMIClick},
    {"Paste", 115, &TToDosForm::Paste, &TToDosForm::PasteMIClick},
    {"CopyLink", 118, &TToDosForm::CopyLink, &TToDosForm::CopyLinkExecute},
};

bool clipboardHoldsToDos()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasFormat(ToDoClipboardFormat);
}

} // namespace

void TToDosForm::setupClipboard()
{
    for (const TClipActionRow &row : clipActionRows) {
        QAction *action = AddWindowCommand(this, row.Name, row.Text);
        this->*row.Member = action;
        connect(action, &QAction::triggered, this, row.Click);
    }
    Cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    Copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    Paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    // The rows' menu and the Edit menu exist by now: the entries go in before Delete.
    ToDoPM->insertActions(DeleteMI, {Cut, Copy, Paste, CopyLink});
    QAction *editDelete = CommandAction("Delete");
    ToDoEditMI->insertActions(editDelete, {Cut, Copy, Paste, CopyLink});
    ToDoEditMI->insertSeparator(editDelete);
    const QVariant editGroup = editDelete->property("groupIndex");
    for (QAction *action : {Cut, Copy, Paste, CopyLink})
        action->setProperty("groupIndex", editGroup);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateClipboardCommands(); });
    UpdateClipboardCommands();
}

void TToDosForm::clipboardLanguageChanged()
{
    for (const TClipActionRow &row : clipActionRows)
        (this->*row.Member)->setText(LangText(row.Text));
}

void TToDosForm::UpdateClipboardCommands()
{
    if (!Cut)
        return;
    const bool tree = treeFocused() && !ToDosVT->selectionModel()->selectedRows().isEmpty();
    const bool board = boardFocused() && KanbanFrame1->SelectedCount() > 0;
    Copy->setEnabled(tree || board || ActiveEditCanCopy());
    CopyLink->setEnabled(tree || board);
    // A cut goes to the trash, from where the paste brings the to-dos back; without the trash it
    // would destroy them.
    Cut->setEnabled(ActiveEditCanDelete() || (ItemModelSettings().TrashEnabled && (tree || board) &&
                                              CommandAction("Delete")->isEnabled()));
    Paste->setEnabled(
        ((treeFocused() || boardFocused()) && clipboardHoldsToDos() && !FocusedListReadOnly()) ||
        ActiveEditCanPaste());
}

bool TToDosForm::copySelectedToDos()
{
    const QString text = GetSelection(false);
    if (text.isEmpty())
        return false;
    QString stream;
    if (BoardShown() && KanbanFrame1)
        stream = KanbanFrame1->SelectedIDsWithChildren(ToDos(), 0);
    else {
        const std::vector<std::unique_ptr<TToDoRowItem>> rows = loadedToDoItems();
        std::vector<TTreeItem *> items;
        for (const auto &row : rows)
            items.push_back(row.get());
        stream = SelectedIDsWithChildren(ToDosVT, items, 0);
    }
    return CopyToDosToClipboard(FDB, text, stream.isEmpty() ? text : stream);
}

void TToDosForm::CopyMIClick()
{
    if (ActiveEditCopy())
        return;
    NotesMemExit(this);
    copySelectedToDos();
}

void TToDosForm::CutMIClick()
{
    if (ActiveEditCut())
        return;
    if (!ItemModelSettings().TrashEnabled || !copySelectedToDos())
        return;
    // The window's own delete with its questions; Shift held must not make it final.
    const auto modifiers = CommandModifiers;
    const auto restore = qScopeGuard([this, modifiers] { CommandModifiers = modifiers; });
    CommandModifiers = [] { return Qt::KeyboardModifiers(); };
    DeleteSBClick(CommandAction("Delete"));
}

void TToDosForm::PasteMIClick()
{
    if (ActiveEditPaste())
        return;
    // A write of the window (an import, a sync) holds the main connection's transaction: a paste
    // now would be committed or rolled back with it.
    if (FDB->InTransaction(1))
        return;
    NotesMemExit(this);
    qint64 parent = 0;
    TDateTime day = 0;
    if (!BoardShown()) {
        if (TTreeNode *row = ToDosModel->nodeOf(ToDosVT->currentIndex())) {
            if (TToDo *toDo = NodeToDo(row))
                parent = toDo->idItem();
            TTreeNode *top = row;
            while (top->parent && top->parent != ToDosModel->root())
                top = top->parent;
            if (top->kind == ToDos::rkDateSection)
                day = SectionDay(top);
        }
    }
    TCategoryList categories(FDB);
    QStringList ids;
    try {
        ids = PasteToDosFromClipboard(ListForNewItem(), parent, day,
                                      ToDos::DateModeByStart(FView->DateMode()), categories, ToDoUndoStack);
    } catch (const EItemStreamError &) {
        // Damaged data on the clipboard: nothing was stored.
        QApplication::beep();
        return;
    }
    if (!ids.isEmpty())
        FSelectedIDs = ids;
}

void TToDosForm::CopyLinkExecute()
{
    if (BoardShown()) {
        if (KanbanFrame1)
            KanbanFrame1->CopyLinks();
        return;
    }
    CopySelectedItemLinks(ToDosVT, true);
}
