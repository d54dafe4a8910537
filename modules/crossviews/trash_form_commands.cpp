// The trash window's commands on its entries: restore them, remove them for good (also a whole
// section), empty the trash, open an entry and show its properties. Each refills the list and
// tells the program the trash changed.

#include "modules/crossviews/trash_form.h"

#include "modules/crossviews/core/trash_form_rules.h"
#include "modules/crossviews/core/trash_restore.h"
#include "modules/crossviews/trash_pickers.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/trash.h"
#include "ui/common/main_window_services.h"
#include "ui/common/properties_dialog.h"

#include <QItemSelectionModel>

namespace {

enum : int {
    tfcTxtConfirm = 82,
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

} // namespace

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
