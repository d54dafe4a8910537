// The trash window's commands on its entries: restore them, remove them for good (also a whole
// section), empty the trash, open an entry and show its properties. Each refills the list and
// tells the program the trash changed. The Edit commands act on the focused editing control;
// undo and redo fall back on the module's stack.

#include "modules/crossviews/trash_form.h"

#include "modules/crossviews/core/trash_form_rules.h"
#include "modules/crossviews/core/trash_restore.h"
#include "modules/crossviews/trash_pickers.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "db/db_events.h"
#include "items/core/trash.h"
#include "items/core/undo_database.h"
#include "ui/common/main_window_services.h"
#include "ui/common/properties_dialog.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>

#include <memory>

TUndoStack *TrashUndoStack = nullptr;

namespace {

std::unique_ptr<TItemUndoStack> g_tfcUndoStack;
const char g_tfcUndoKey = 0;

enum : int {
    tfcTxtConfirm = 82,
    tfcTxtUndo = 111,
    tfcTxtRedo = 112,
    tfcTxtCut = 113,
    tfcTxtCopy = 114,
    tfcTxtPaste = 115,
    tfcTxtDeleteSection = 358,
    tfcTxtDeleteSelected = 2807,
    tfcTxtEmptyTrash = 2808,
};

bool tfcAsk(int Text)
{
    return ShowAppMessageBox(LangText(Text), LangText(tfcTxtConfirm), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void tfcShowError(const Exception &Error)
{
    ShowAppMessageBox(Error.message(), LangText(tfcTxtConfirm), MB_OK | MB_ICONERROR);
}

bool tfcSidebarFocused()
{
    const auto &focused = MainWindowServices().SidebarFocused;
    return focused && focused();
}

} // namespace

void TTrashForm::createUndoStack()
{
    if (TrashUndoStack || !FDB)
        return;
    g_tfcUndoStack = std::make_unique<TItemUndoStack>(FDB);
    TrashUndoStack = g_tfcUndoStack.get();
    TDBEvents::RegisterEvent(dbeAfterClose, &g_tfcUndoKey, &TTrashForm::FreeTrashUndoStack);
}

void TTrashForm::FreeTrashUndoStack()
{
    TrashUndoStack = nullptr;
    g_tfcUndoStack.reset();
}

void TTrashForm::createEditCommands(QMenu *Edit)
{
    const struct
    {
        QAction **Action;
        const char *Name;
        int Text;
        QKeySequence Keys;
    } commands[] = {
        {&Undo, "Undo", tfcTxtUndo, QKeySequence::Undo},
        {&Redo, "Redo", tfcTxtRedo, QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {&Cut, "Cut", tfcTxtCut, QKeySequence::Cut},
        {&Copy, "Copy", tfcTxtCopy, QKeySequence::Copy},
        {&Paste, "Paste", tfcTxtPaste, QKeySequence::Paste},
    };
    for (const auto &command : commands) {
        *command.Action = AddWindowCommand(this, command.Name, command.Text);
        (*command.Action)->setText(LangText(command.Text));
        (*command.Action)->setShortcut(command.Keys);
        (*command.Action)->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        Edit->addAction(*command.Action);
    }
    Edit->addSeparator();
    // The focused editing control first; only then the stack, whose changes may touch the trash.
    connect(Undo, &QAction::triggered, this, [this] {
        if (!ActiveEditUndo() && TrashUndoStack && TrashUndoStack->CanUndo()) {
            TrashUndoStack->Undo();
            ShowItems(true, false);
        }
    });
    connect(Redo, &QAction::triggered, this, [this] {
        if (!ActiveEditRedo() && TrashUndoStack && TrashUndoStack->CanRedo()) {
            TrashUndoStack->Redo();
            ShowItems(true, false);
        }
    });
    connect(Cut, &QAction::triggered, this, [] { ActiveEditCut(); });
    connect(Copy, &QAction::triggered, this, [] { ActiveEditCopy(); });
    connect(Paste, &QAction::triggered, this, [] { ActiveEditPaste(); });
}

void TTrashForm::updateEditCommands()
{
    const bool sidebar = tfcSidebarFocused();
    Undo->setEnabled(ActiveEditCanUndo() || (sidebar && TrashUndoStack && TrashUndoStack->CanUndo()));
    Redo->setEnabled(ActiveEditCanRedo() || (sidebar && TrashUndoStack && TrashUndoStack->CanRedo()));
    // Cut needs what copy and delete both need.
    Cut->setEnabled(ActiveEditCanCopy() && ActiveEditCanDelete());
    Copy->setEnabled(ActiveEditCanCopy());
    Paste->setEnabled(ActiveEditCanPaste());
}

void TTrashForm::afterCommand()
{
    ShowItems(false, false);
    if (TrashServices().ItemsChanged)
        TrashServices().ItemsChanged();
}

void TTrashForm::RestoreSBClick()
{
    QList<TrashCmd::TTrashEntry> entries;
    for (TTreeNode *node : selectedEntryNodes())
        entries << TrashCmd::EntryOf(*EntryOfNode(node));
    if (entries.isEmpty())
        return;
    try {
        // A cancelled picker ends the restore at its kind; the kinds before it stay restored.
        TrashCmd::RestoreTrashEntries(*FDB, entries, RestoreTargetDialogs());
    } catch (const Exception &Error) {
        tfcShowError(Error);
    }
    afterCommand();
}

void TTrashForm::DeleteSBClick(TTreeNode *Section)
{
    if (Section && TrashRules::IsSectionKind(Section->kind)) {
        if (!tfcAsk(tfcTxtDeleteSection))
            return;
        for (const auto &child : Section->children)
            ItemsVT->selectionModel()->select(ItemsModel->indexOf(child.get()),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    } else if (selectedEntryNodes().isEmpty() || !tfcAsk(tfcTxtDeleteSelected)) {
        return;
    }
    QList<TrashCmd::TTrashEntry> entries;
    for (TTreeNode *node : selectedEntryNodes())
        entries << TrashCmd::EntryOf(*EntryOfNode(node));
    try {
        // Only rows still in the trash go: one restored meanwhile elsewhere survives.
        TrashCmd::PurgeTrashEntries(*FDB, entries);
    } catch (const Exception &Error) {
        tfcShowError(Error);
    }
    afterCommand();
}

void TTrashForm::EmptySBClick()
{
    if (!tfcAsk(tfcTxtEmptyTrash))
        return;
    try {
        // This user's trash only, listed or not; other users' trash stays whatever the rights.
        EmptyUserTrash(FDB);
    } catch (const Exception &Error) {
        tfcShowError(Error);
    }
    afterCommand();
}

void TTrashForm::EditMIClick()
{
    const TDeletedItem *entry = EntryOfNode(ItemsModel->nodeOf(ItemsVT->currentIndex()));
    if (!entry || !MainWindowServices().EditItemModal)
        return;
    if (MainWindowServices().EditItemModal(entry->idItem(), int(entry->ItemType()), true, QString()))
        ShowItems(true, false);
}

void TTrashForm::PropMIClick()
{
    if (TDeletedItem *entry = EntryOfNode(ItemsModel->nodeOf(ItemsVT->currentIndex())))
        ShowDeletedItemProperties(this, entry);
}
