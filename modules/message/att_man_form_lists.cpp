// The manager's lists: loading every attachment, filling both tabs through their filters, the
// lower lists that follow the selection, the status line and the background reload's result.

#include "modules/message/att_man_form.h"

#include "modules/message/att_man_form_parts.h"
#include "modules/message/att_man_logic.h"
#include "ui/common/attachments_frame_parts.h"
#include "ui/common/view_load_threads.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/widgets/tree_view.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item.h"
#include "items/core/trash.h"
#include "items/views/item_view_texts.h"
#include "items/views/trash_views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Item rows keep a pointer to their item under this role, file rows keep the id of their
// attachment.
constexpr int RowRole = AttManRowRole;
constexpr int txtAllTypes = 7205;

// The cell at Row, Column, made when the row is new: rows are reused in place, so a filter change
// does not rebuild a long list.
QStandardItem *CellAt(QStandardItemModel *Model, int Row, int Column)
{
    // After setRowCount the new rows have no cells, so item() returns null for them. The model
    // takes ownership of the cell it is given.
    QStandardItem *cell = Model->item(Row, Column);
    if (!cell) {
        cell = new QStandardItem;
        Model->setItem(Row, Column, cell);
    }
    return cell;
}

void FocusRow(TListTreeView *Tree, int Row)
{
    // Leaves exactly this row selected. A caller that wants to keep a wider selection has to add
    // its rows after this call.
    const QModelIndex index = Tree->model()->index(Row, 0);
    Tree->setCurrentIndex(index);
    Tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A view's rows in its sort order (its owner sorts, the view compares).
template <class T> std::vector<T *> SortedByView(TView *View, const std::vector<T *> &Rows)
{
    // A sort field of 0 keeps the order of the list. The sort is stable, so rows that compare
    // equal also stay in that order.
    std::vector<T *> sorted = Rows;
    if (View->SortField() != 0)
        std::stable_sort(sorted.begin(), sorted.end(),
                         [View](T *a, T *b) { return View->CompareItem(a, b) < 0; });
    return sorted;
}

} // namespace

void TAttManForm::ReloadAttachments(qint64 SelectItem)
{
    // Focus is remembered by id and read before the reload, because the load can replace the
    // objects behind the rows.
    if (SelectItem == 0 && ItemsVT->currentIndex().isValid())
        if (TDeletedItem *item = ItemOfRow(ItemsVT, ItemsVT->currentIndex().row()))
            SelectItem = item->idItem();
    qint64 selectFile = 0;
    if (Files2VT->currentIndex().isValid())
        if (TAttachment *a = AttachmentOfRow(Files2VT, Files2VT->currentIndex().row()))
            selectFile = a->idAttachment();
    // While this is set, RefreshItems only asks for another pass, the status line stays as it is
    // and a background result is not merged, so none of them works on a half-loaded list.
    FBusy = true;
    LoadAllAttachments(*FAttachments, InclDeletedCB->isChecked());
    QStringList extensions;
    // Runs from the end because deleting shifts the entries behind it: removing entry 4 leaves 0
    // to 3, still to be visited, in place.
    for (int i = FAttachments->Count() - 1; i >= 0; --i) {
        const TAttachment *a = FAttachments->Get(i);
        if (IsInlineMessagePart(*a)) {
            FAttachments->Delete(i);
            continue;
        }
        const QString ext = AttachmentExtensionEntry(a->FileName());
        if (!ext.isEmpty() && !extensions.contains(ext))
            extensions << ext;
    }
    extensions.sort();
    {
        // Emptying and refilling the box would otherwise report index changes while the lists are
        // not ready for them.
        const QSignalBlocker block(ExtCB);
        // Entry 0 means all types, so only a higher index is worth remembering. If the remembered
        // extension no longer occurs, findText gives -1 and the choice falls back to entry 0.
        const QString current = ExtCB->currentIndex() > 0 ? ExtCB->currentText() : QString();
        ExtCB->clear();
        ExtCB->addItem(LangText(txtAllTypes));
        ExtCB->addItems(extensions);
        const int at = current.isEmpty() ? 0 : ExtCB->findText(current);
        ExtCB->setCurrentIndex(at >= 0 ? at : 0);
    }
    FBusy = false;
    // The items come first, because FillItemsList may remove files of hidden items from
    // FAttachments, and the file list must be built from what is left.
    RefreshItems(true, true, SelectItem);
    FillFilesList(selectFile);
}

bool TAttManForm::FillItemsList(bool Reload)
{
    // Cleared at the start of each pass. RefreshItems sets it when called during the pass; the
    // result is then false and the caller runs the pass again.
    FRestart = false;
    if (Reload) {
        // Stays set after this function returns and is cleared by RefreshItems, so that changes in
        // the list do not start the selection timer meanwhile.
        FPainting = true;
        // These rows point at items that the load below can replace, so they go first.
        Items2Model->removeRows(0, Items2Model->rowCount());
        TAllItemList &all = FItemsView->AllItems();
        all.SetLoadPrivate(!PrivateHiddenEverywhere());
        all.Load(ModuleItemTypes(0), InclDeletedCB->isChecked(), false);
        // A refresh asked for during the load makes its result out of date, so nothing is built
        // from it.
        if (FRestart)
            return false;
        // Collecting the owners once turns the test per item into a lookup instead of a walk over
        // all files.
        std::set<qint64> parents;
        for (int i = 0; i < FAttachments->Count(); ++i)
            parents.insert(FAttachments->Get(i)->idParent());
        // Holds pointers into the list just loaded and does not own them, so it has to be rebuilt
        // after each load.
        FItemsWithFiles.clear();
        const bool privateEverywhere = PrivateShownEverywhere();
        for (int i = 0; i < all.Count(); ++i) {
            TDeletedItem *item = all.Get(i);
            // A private item is left out when private items of its kind are hidden; the check per
            // kind is skipped when they are shown everywhere.
            if (!privateEverywhere && item->Status() == isPrivate && PrivateHiddenForType(item->ItemType()))
                continue;
            if (parents.count(item->idItem()))
                FItemsWithFiles.push_back(item);
        }
        if (!privateEverywhere) {
            // Files of items the user may not see are not listed either.
            std::set<qint64> shown;
            for (TDeletedItem *item : FItemsWithFiles)
                shown.insert(item->idItem());
            // This thins out the shared list itself, so the counts and sizes in the status line
            // leave these files out too. RefreshItems does not load attachments and so cannot
            // bring them back when private items are shown again; ReloadAttachments can.
            for (int i = FAttachments->Count() - 1; i >= 0; --i)
                if (!shown.count(FAttachments->Get(i)->idParent()))
                    FAttachments->Delete(i);
        }
    }
    if (FRestart)
        return false;
    const int module = ModulesCB->currentData().isValid() ? ModulesCB->currentData().toInt() : 0;
    const QString search = FindCB->text();
    std::vector<TDeletedItem *> shown;
    for (TDeletedItem *item : FItemsWithFiles)
        if (ItemPassesFilter(item->ItemType(), item->Subject(), module, search))
            shown.push_back(item);
    // No focus is passed, because RefreshItems restores it itself once the list is complete.
    ShowItems(ItemsVT, FItemsView.get(), shown, 0);
    return true;
}

void TAttManForm::ShowItems(TListTreeView *Tree, TAllItemsView *View,
                            const std::vector<TDeletedItem *> &Items, qint64 Focus)
{
    const std::vector<TDeletedItem *> sorted = SortedByView(View, Items);
    auto *model = static_cast<QStandardItemModel *>(Tree->model());
    TFieldList &fields = View->Fields();
    // One picture per kind and pass: a long list asks the main window a few times, not per row.
    std::map<TItemType, QIcon> pictures;
    auto pictureOf = [&pictures](TItemType Kind) {
        const auto &hook = AttachmentManagerHooks().ItemKindPicture;
        auto found = pictures.find(Kind);
        // An empty picture is remembered as well, so a kind without one is not asked for again in
        // this pass.
        if (found == pictures.end())
            found = pictures.emplace(Kind, hook ? hook(Kind) : QIcon()).first;
        return found->second;
    };
    // Cuts off surplus rows or appends empty ones. Rows that remain keep their cells, which is why
    // text, icon and data are all written anew below, even when the icon is empty.
    model->setRowCount(int(sorted.size()));
    for (int row = 0; row < int(sorted.size()); ++row) {
        TDeletedItem *item = sorted[size_t(row)];
        for (int c = 0; c < fields.Count(); ++c) {
            const qint32 id = fields.Get(c)->idField();
            QStandardItem *cell = CellAt(model, row, c);
            cell->setText(View->GetFieldText(item, id, false));
            // The last two digits of a field's id give its number in the view, and number 1
            // carries the picture: 1201 % 100 is 1 and gets it, 1202 % 100 is 2 and has any old
            // icon removed.
            cell->setIcon(id % 100 == 1 ? pictureOf(item->ItemType()) : QIcon());
            // A raw pointer, good only as long as the item list is not loaded again.
            cell->setData(QVariant::fromValue(quintptr(item)), RowRole);
        }
        if (Focus != 0 && item->idItem() == Focus)
            FocusRow(Tree, row);
    }
}

void TAttManForm::ShowFiles(TListTreeView *Tree, TAttachmentView *View,
                            const std::vector<TAttachment *> &Files, qint64 Focus)
{
    const std::vector<TAttachment *> sorted = SortedByView(View, Files);
    auto *model = static_cast<QStandardItemModel *>(Tree->model());
    TFieldList &fields = View->Fields();
    model->setRowCount(int(sorted.size()));
    for (int row = 0; row < int(sorted.size()); ++row) {
        TAttachment *a = sorted[size_t(row)];
        // Only a name with a folder part is looked up on disk; a bare name belongs to a stored
        // file and cannot be missing in this sense.
        const bool missing = HasFolderPart(a->FileName()) && !QFileInfo::exists(a->FileName());
        for (int c = 0; c < fields.Count(); ++c) {
            const qint32 id = fields.Get(c)->idField();
            QStandardItem *cell = CellAt(model, row, c);
            cell->setText(View->GetFieldText(a, id, false));
            cell->setIcon(id % 100 == 1 ? FileTypeIcon(a->FileName()) : QIcon());
            // The empty value matters: cells are reused, and without it the red of a missing file
            // would stay on whatever file takes the row next.
            cell->setData(missing ? QVariant(QColor(Qt::red)) : QVariant(), Qt::ForegroundRole);
            // An id instead of a pointer, since files are removed from FAttachments while rows
            // still show them.
            cell->setData(a->idAttachment(), RowRole);
        }
        if (Focus != 0 && a->idAttachment() == Focus)
            FocusRow(Tree, row);
    }
}

void TAttManForm::RefreshItems(bool Reload, bool RebuildColumns, qint64 SelectItem)
{
    // A call that arrives while another is running does not nest: it sets the flag that makes the
    // running pass start over, and returns.
    if (FBusy) {
        FRestart = true;
        return;
    }
    FBusy = true;
    {
        // The two boxes mirror one setting. Blocking keeps the copy from being taken for a click
        // by the user.
        const QSignalBlocker block(InclDeleted2CB);
        InclDeleted2CB->setChecked(InclDeletedCB->isChecked());
    }
    if (SelectItem == 0 && ItemsVT->currentIndex().isValid())
        if (TDeletedItem *item = ItemOfRow(ItemsVT, ItemsVT->currentIndex().row()))
            SelectItem = item->idItem();
    {
        // Clearing and rebuilding would report many selection changes; they are held back here and
        // answered by the one ItemsVTChange at the end.
        const QSignalBlocker block(ItemsVT->selectionModel());
        ItemsVT->clearSelection();
        if (RebuildColumns)
            SetupItemColumns(ItemsVT, FItemsView.get());
        // Repeats until a pass finishes without a new refresh request having come in.
        while (!FillItemsList(Reload))
            ;
        ItemsVT->setCurrentIndex(QModelIndex());
        // If the wanted item was filtered out or deleted, or the id is 0, no row matches and the
        // list is left without focus or selection.
        for (int row = ItemsModel->rowCount() - 1; row >= 0; --row)
            if (ItemOfRow(ItemsVT, row)->idItem() == SelectItem) {
                ItemsVT->setCurrentIndex(ItemsModel->index(row, 0));
                ItemsVT->selectionModel()->select(ItemsModel->index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
                ItemsVT->scrollTo(ItemsModel->index(row, 0));
                break;
            }
    }
    // Both flags must be down before ItemsVTChange, which returns at once while FPainting is set.
    FBusy = false;
    FPainting = false;
    ItemsVTChange();
}

void TAttManForm::FillFilesList(qint64 SelectAttachment)
{
    // A reload from elsewhere must not take away what the user selected.
    std::set<qint64> selected;
    for (TAttachment *a : SelectedAttachments(Files2VT))
        selected.insert(a->idAttachment());
    if (SelectAttachment == 0 && Files2VT->currentIndex().isValid())
        if (TAttachment *a = AttachmentOfRow(Files2VT, Files2VT->currentIndex().row()))
            SelectAttachment = a->idAttachment();
    const QSignalBlocker block(Files2VT->selectionModel());
    Files2VT->clearSelection();
    // An empty extension stands for all types, which is entry 0 of the box.
    const QString extension = ExtCB->currentIndex() > 0 ? ExtCB->currentText() : QString();
    std::vector<TAttachment *> shown;
    for (int i = 0; i < FAttachments->Count(); ++i) {
        TAttachment *a = FAttachments->Get(i);
        if (FilePassesFilter(a->FileName(), Find2CB->text(), extension))
            shown.push_back(a);
    }
    ShowFiles(Files2VT, FFiles2View.get(), shown, SelectAttachment);
    // Comes after ShowFiles, whose focusing of a row clears the selection. Files that no longer
    // pass the filter have no row and so lose theirs.
    for (int row = 0; row < Files2Model->rowCount(); ++row)
        if (selected.count(Files2Model->index(row, 0).data(RowRole).toLongLong()))
            Files2VT->selectionModel()->select(Files2Model->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    UpdateStatusBar();
}

void TAttManForm::ItemsVTChange()
{
    if (FPainting)
        return;
    // Starting a running timer begins its interval again, so moving quickly through the rows fills
    // the lower list once, after the last change.
    ShowTimer->start();
}

void TAttManForm::ShowTimerTimer()
{
    ShowTimer->stop();
    if (AttManPC->currentWidget() == TabSheet2) {
        std::set<qint64> parents;
        for (TAttachment *a : SelectedAttachments(Files2VT))
            parents.insert(a->idParent());
        std::vector<TDeletedItem *> items;
        // Walks the listed items in their own order, so an owner appears once however many of its
        // files are selected. The filters of tab 1 do not apply here.
        for (TDeletedItem *item : FItemsWithFiles)
            if (parents.count(item->idItem()))
                items.push_back(item);
        Items2Model->removeRows(0, Items2Model->rowCount());
        ShowItems(Items2VT, FItems2View.get(), items, 0);
    } else {
        // Several selected items show their files together in one list; with nothing selected the
        // set is empty and so is the list.
        std::set<qint64> parents;
        for (TDeletedItem *item : SelectedItems(ItemsVT))
            parents.insert(item->idItem());
        std::vector<TAttachment *> files;
        // Inline message parts are tested here as well, since a background merge adds to the list
        // without the pass in ReloadAttachments that drops them.
        for (int i = 0; i < FAttachments->Count(); ++i)
            if (parents.count(FAttachments->Get(i)->idParent()) &&
                !IsInlineMessagePart(*FAttachments->Get(i)))
                files.push_back(FAttachments->Get(i));
        FilesModel->removeRows(0, FilesModel->rowCount());
        ShowFiles(FilesVT, FFilesView.get(), files, 0);
    }
    // UpdateActions has to run after the lower list is filled, as it reads the owners in Items2VT
    // to decide about deleting.
    UpdateStatusBar();
    UpdateActions();
}

void TAttManForm::UpdateStatusBar()
{
    if (FBusy)
        return;
    if (AttManPC->currentWidget() == TabSheet1) {
        StatusBar1->showMessage(ItemsStatusText(int(SelectedItems(ItemsVT).size()), FilesModel->rowCount(),
                                                FAttachments->Count(), ItemsModel->rowCount()));
        return;
    }
    std::vector<TAttachment *> files = SelectedAttachments(Files2VT);
    // Without a selection the line covers all files of the list, not just those passing the
    // filter. With two files of 100 and 250 bytes selected it gets a total of 350 and a count of
    // 2.
    if (files.empty())
        for (int i = 0; i < FAttachments->Count(); ++i)
            files.push_back(FAttachments->Get(i));
    qint64 total = 0;
    for (TAttachment *a : files)
        total += a->Size();
    StatusBar1->showMessage(FilesStatusText(total, int(files.size())));
}

void TAttManForm::HeaderClicked(TListTreeView *Tree, int Column)
{
    TView *view = ViewOfTree(Tree);
    if (Column >= view->Fields().Count())
        return;
    const qint32 id = view->Fields().Get(Column)->idField();
    // The sign carries the direction. For a field 1202 the first click gives 1202, ascending, the
    // second -1202, descending, the third 1202 again; a click on another column starts ascending.
    view->SetSortField(view->SortField() == id ? -id : id);
    Tree->header()->setSortIndicatorShown(true);
    Tree->header()->setSortIndicator(Column,
                                     view->SortField() < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Sorting needs no new data: the items are shown again without a load, the file list is
    // refilled from memory, and the lower lists are rebuilt by the timer's work.
    if (Tree == ItemsVT)
        RefreshItems(false, false, 0);
    else if (Tree == Files2VT)
        FillFilesList(0);
    else
        ShowTimerTimer();
}

bool TAttManForm::event(QEvent *Event)
{
    if (Event->type() == WM_DATACHANGED) {
        WMDataChanged();
        return true;
    }
    return TAppWindowForm::event(Event);
}

void TAttManForm::WMDataChanged()
{
    TAttachmentList *changed = nullptr;
    QStringList *deleted = nullptr;
    // The result is looked up by the address of the attachment list, the same key that
    // CancelViewLoadThread gets below, so results for other lists are not picked up.
    if (!FDB || FBusy || !FindViewLoadResult(FAttachments.get(), changed, deleted))
        return;
    // The changes are merged before the thread is cancelled, because changed and deleted point to
    // results this window does not own.
    MergeAttachmentReload(*FAttachments, *changed, *deleted);
    CancelViewLoadThread(FAttachments.get());
    AttachmentsReloadNeeded = false;
    // The items come before the files, as in ReloadAttachments. Passing 0 keeps the row in focus,
    // and the columns are not rebuilt, so an update from another connection disturbs the user
    // little.
    RefreshItems(true, false, 0);
    FillFilesList(0);
}
