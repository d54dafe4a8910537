// The manager's commands on items and files, and moving files onto another item by dragging.

#include "modules/message/att_man_form.h"

#include "modules/message/att_man_logic.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_frame_parts.h"
#include "ui/common/choice_dialogs.h"
#include "ui/common/main_window_services.h"
#include "ui/common/popup_hints.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/trash.h"
#include "items/modules/item_texts.h"
#include "items/views/item_view_texts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItemModel>

#include <set>

namespace {

constexpr int txtReadOnlyItems = 215;
constexpr int txtWarningCaption = 81;
constexpr int txtConfirmCaption = 82;
constexpr int txtDeleteItems = 2807;
constexpr int txtDeleteFiles = 2309;
constexpr int txtStoringFiles = 2305;
constexpr int txtAddFilesAs = 2322;
constexpr int txtAddFilesGroup = 2323;
constexpr int txtAddFilesOptions = 2324;
// Names the drag data that ItemsDragEvent accepts as coming from the file list. Only the presence
// of the format is tested there; the ids to move are taken from the selection of FilesVT, not from
// the data itself.
const char *const FilesMime = "application/x-qrvl-attachment-ids";

// Commands work on the selection, and the focused row is always part of it.
void SelectFocusedRow(TListTreeView *Tree)
{
    // Adds the row without clearing the others, so rows 2 and 3 selected with the focus on row 5
    // become 2, 3 and 5. With no focused row the selection stays as it is and may be empty.
    if (Tree->currentIndex().isValid())
        Tree->selectionModel()->select(Tree->currentIndex(),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Copies plain values, so the facts stay usable after the item they came from has been reloaded or
// freed.
TMoveItemFacts FactsOf(const TDeletedItem &Item)
{
    return {Item.idItem(), Item.ItemType(), Item.StatusReadOnly()};
}

} // namespace

TListTreeView *TAttManForm::FileTreeInUse() const
{
    // With the focus anywhere but in FilesVT, for example in a search field, the answer is
    // Files2VT. Callers therefore take the tree once at their start and keep it, because a dialog
    // can move the focus while the command runs.
    return FilesVT->hasFocus() ? FilesVT : Files2VT;
}

TListTreeView *TAttManForm::ItemTreeInUse() const
{
    // The fallback is the upper list of tab 1, so item commands act on ItemsVT unless Items2VT
    // holds the focus at this moment.
    return Items2VT->hasFocus() ? Items2VT : ItemsVT;
}

void TAttManForm::UpdateActions()
{
    TListTreeView *items = ItemTreeInUse();
    // The fallback tree may lack the focus, so having a current row is not enough: both must hold
    // before the item commands are enabled.
    const bool itemFocus = items->hasFocus() && items->currentIndex().isValid();
    for (QAction *a : {Details, GoToItem, Delete})
        a->setEnabled(itemFocus);
    TListTreeView *files = FileTreeInUse();
    const std::vector<TAttachment *> selected = SelectedAttachments(files);
    QStringList names;
    for (TAttachment *a : selected)
        names << a->FileName();
    // The states are worked out from the names alone, so this function only hands them on. Open
    // and Save as share one visibility flag and their decrypting twins share the other, while the
    // enabled flags are shared across the two pairs.
    const TFileCommandStates states = FileCommandStates(names, files->currentIndex().isValid());
    Open->setVisible(states.OpenVisible);
    Open->setEnabled(states.OpenEnabled);
    SaveAs->setVisible(states.OpenVisible);
    SaveAs->setEnabled(states.SaveAsEnabled);
    DecrOpen->setVisible(states.DecrVisible);
    DecrOpen->setEnabled(states.OpenEnabled);
    DecrSaveAs->setVisible(states.DecrVisible);
    DecrSaveAs->setEnabled(states.SaveAsEnabled);
    const std::vector<TDeletedItem *> selectedItems = SelectedItems(ItemsVT);
    TDeletedItem *focused =
        ItemsVT->currentIndex().isValid() ? ItemOfRow(ItemsVT, ItemsVT->currentIndex().row()) : nullptr;
    Add->setVisible(FilesVT->hasFocus());
    // A focused row without a selection counts as one item, hence the lower bound: 0 selected rows
    // pass 1, 3 selected rows pass 3. Kind and read-only state are those of the focused row only.
    Add->setEnabled(focused && CanAddFilesTo(std::max<int>(1, int(selectedItems.size())), focused->ItemType(),
                                             focused->StatusReadOnly()));
    bool anyReadOnly = false;
    // The owners of the files decide whether deleting is offered. In tab 1 they are the selected
    // items; in tab 2 they are the rows of Items2VT, which ShowTimerTimer fills from the selected
    // files before it calls this function. One read-only owner disables the command for the whole
    // selection.
    if (files == FilesVT) {
        for (TDeletedItem *item : selectedItems)
            anyReadOnly |= item->StatusReadOnly();
    } else {
        for (int row = 0; row < Items2Model->rowCount(); ++row)
            anyReadOnly |= ItemOfRow(Items2VT, row)->StatusReadOnly();
    }
    AttDelete->setEnabled(files->currentIndex().isValid() && !anyReadOnly);
}

void TAttManForm::DetailsClick()
{
    TListTreeView *tree = ItemTreeInUse();
    if (!tree->currentIndex().isValid() || !MainWindowServices().EditItem)
        return;
    TDeletedItem *item = ItemOfRow(tree, tree->currentIndex().row());
    // The trash is looked up only when deleted items are being listed; otherwise the check stops
    // at the box and costs no lookup.
    const bool deleted = InclDeletedCB->isChecked() && ItemIsInTrash(*FDB, item->idItem());
    MainWindowServices().EditItem(item->idItem(), int(item->ItemType()), deleted, QString(), nullptr);
}

void TAttManForm::GoToItemExecute()
{
    TListTreeView *tree = ItemTreeInUse();
    if (!tree->currentIndex().isValid() || !MainWindowServices().SelectRecord)
        return;
    TDeletedItem *item = ItemOfRow(tree, tree->currentIndex().row());
    MainWindowServices().SelectRecord(ModuleOfItemType(item->ItemType()), item->idItem(), QString());
}

void TAttManForm::DeleteExecute()
{
    TListTreeView *tree = ItemTreeInUse();
    SelectFocusedRow(tree);
    const std::vector<TDeletedItem *> items = SelectedItems(tree);
    if (items.empty())
        return;
    // One read-only item refuses the whole command before anything is deleted, so a mixed
    // selection is not half carried out.
    for (TDeletedItem *item : items)
        if (item->StatusReadOnly()) {
            ShowWindowMessageBox(this, LangText(txtReadOnlyItems), LangText(txtWarningCaption),
                                 MB_OK | MB_ICONWARNING);
            return;
        }
    if (ShowWindowMessageBox(this, LangText(txtDeleteItems), LangText(txtConfirmCaption),
                             MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Ids and kinds are copied out first: the selection holds pointers into the item list, and the
    // loop below should not depend on those objects while it deletes their records.
    std::vector<std::pair<qint64, TItemType>> doomed;
    for (TDeletedItem *item : items)
        doomed.emplace_back(item->idItem(), item->ItemType());
    for (const auto &[id, type] : doomed)
        HardDeleteItems(*FDB, QString::number(id), type, false);
    // Goes back to the database for both upper lists. The lower lists are emptied afterwards
    // because their rows were chosen by a selection that included the deleted items.
    ReloadAttachments(0);
    FilesModel->removeRows(0, FilesModel->rowCount());
    Items2Model->removeRows(0, Items2Model->rowCount());
    FillFilesList(0);
}

void TAttManForm::OpenExecute()
{
    TListTreeView *tree = FileTreeInUse();
    SelectFocusedRow(tree);
    // The selection is taken once, as pointers into FAttachments. That is why the branch that
    // deletes a dead link leaves the function instead of going on to the next file.
    for (TAttachment *a : SelectedAttachments(tree)) {
        // A link whose file is gone: offer to remove it, and remove it alone without asking again.
        if (HasFolderPart(a->FileName()) && ItemTypeOfID(a->idParent()) != itMessage &&
            !QFileInfo::exists(a->FileName())) {
            if (ShowWindowMessageBox(this, LangText(2321).replace(QStringLiteral("%s"), a->FileName()),
                                     LangText(80), MB_YESNO | MB_ICONERROR) == IDYES) {
                // Both ids are read before the deletion, since the attachment object belongs to
                // the list it is being removed from and must not be used afterwards.
                const qint64 id = a->idAttachment();
                const qint64 parent = a->idParent();
                DeleteAttachmentItem(*FAttachments, id, false);
                TouchItem(*FDB, parent, false);
                AfterFilesChanged();
            }
            return;
        }
        try {
            // A false result ends the whole batch: with three files selected and false for the
            // second, the third is not launched. An Exception ends it in the same way and goes no
            // further than this function.
            if (!LaunchAttachment(*a, false, this))
                return;
        } catch (const Exception &) {
            return;
        }
    }
}

void TAttManForm::SaveAsExecute()
{
    TListTreeView *tree = FileTreeInUse();
    SelectFocusedRow(tree);
    for (TAttachment *a : SelectedAttachments(tree))
        if (!HasFolderPart(a->FileName())) // links are not copies to save
            ExportAttachment(*a, false, this);
}

void TAttManForm::DecrSaveAsExecute()
{
    TListTreeView *tree = FileTreeInUse();
    SelectFocusedRow(tree);
    // Differs from SaveAsExecute only in the flag passed on, which asks for decryption. Links are
    // skipped here too, as their contents lie outside the database.
    for (TAttachment *a : SelectedAttachments(tree))
        if (!HasFolderPart(a->FileName()))
            ExportAttachment(*a, true, this);
}

void TAttManForm::AddExecute()
{
    QStringList files;
    // A hook, when set, takes the place of the file dialog. Either way an empty list means that
    // nothing was chosen, and no item is touched.
    if (AttachmentsFrameHooks.AskOpenFileNames)
        files = AttachmentsFrameHooks.AskOpenFileNames(this, QString());
    else
        files = QFileDialog::getOpenFileNames(this);
    if (!files.isEmpty())
        AddFilesToItem(files);
}

void TAttManForm::AddFilesToItem(const QStringList &Paths)
{
    // The files go to the focused item alone, whatever else is selected, which is why the check
    // below passes a count of 1.
    if (!ItemsVT->currentIndex().isValid())
        return;
    TDeletedItem *item = ItemOfRow(ItemsVT, ItemsVT->currentIndex().row());
    // Tested again although UpdateActions does it for the menu, because this function is public
    // and can be called with paths directly.
    if (!CanAddFilesTo(1, item->ItemType(), item->StatusReadOnly()))
        return;
    int index = 0;
    // The options come as one text split at carriage returns, so their order in the language text
    // fixes what index means: 0 stores the contents, any other choice stores links.
    if (!ChooseRadioOption(this, LangText(txtAddFilesAs), QString(), LangText(txtAddFilesGroup),
                           LangText(txtAddFilesOptions).split(u'\r'), index))
        return;
    // A list of this item's own collects the new files, so the loop at the end can tell them from
    // the files already in FAttachments.
    TAttachmentList list(FDB, item->idItem());
    if (index == 0) {
        OpenStatusWithText(QString(), LangText(txtStoringFiles), false);
        // The destructor takes the status window down when the block is left, also when adding a
        // file throws.
        struct Close
        {
            ~Close() { CloseStatus(); }
        } close;
        for (const QString &path : Paths) {
            // A folder is replaced by the files directly in it, hidden ones included and sorted by
            // name; subfolders are not entered. For docs holding a.txt and old/b.txt, only
            // docs/a.txt is added.
            if (QFileInfo(path).isDir()) {
                for (const QFileInfo &entry :
                     QDir(path).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
                    AddAttachmentFromFile(list, path + u'/' + entry.fileName(), 0, true);
            } else {
                AddAttachmentFromFile(list, path, 0, true);
            }
        }
    } else {
        // A link is a record whose file name is the full path; that folder part is what
        // HasFolderPart looks for when links are told from stored files. A folder is not expanded
        // here: its path becomes one link.
        for (const QString &path : Paths) {
            TAttachment *a = list.AddNew();
            a->SetidParent(item->idItem());
            a->SetFileName(path);
            a->SetLastChanged(NowDateTime());
            StoreAttachment(*a, false);
        }
    }
    TouchItem(*FDB, item->idItem(), false);
    // The new rows come in through the reload; ours are appended at once so the lists show them.
    for (int i = 0; i < list.Count(); ++i) {
        // The manager's list keeps a light copy: the contents are dropped and the size is set
        // after that, so the status line can still add up sizes without the data in memory. Parent
        // and change time are set explicitly to match the stored record.
        TAttachment *copy = FAttachments->AddNew();
        copy->Assign(*list.Get(i), true);
        copy->SetidParent(item->idItem());
        copy->SetLastChanged(list.Get(i)->LastChanged());
        copy->DropData();
        copy->SetSize(list.Get(i)->Size());
    }
    AfterFilesChanged();
}

void TAttManForm::AttDeleteExecute()
{
    TListTreeView *tree = FileTreeInUse();
    SelectFocusedRow(tree);
    const std::vector<TAttachment *> selected = SelectedAttachments(tree);
    if (selected.empty())
        return;
    // Every deletion the user starts is confirmed.
    if (ShowWindowMessageBox(this, LangText(txtDeleteFiles), LangText(txtConfirmCaption),
                             MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Only ids go into the deleting loop, because removing files from FAttachments can leave the
    // selected pointers dangling. The owner is kept beside the file so that it can be touched
    // after the record is gone.
    std::vector<std::pair<qint64, qint64>> doomed;
    for (TAttachment *a : selected)
        doomed.emplace_back(a->idAttachment(), a->idParent());
    for (const auto &[id, parent] : doomed) {
        DeleteAttachmentItem(*FAttachments, id, false);
        TouchItem(*FDB, parent, false);
    }
    // The owners shown in tab 2 belong to the files just deleted, so they are cleared before the
    // lists are rebuilt.
    if (tree == Files2VT)
        Items2Model->removeRows(0, Items2Model->rowCount());
    AfterFilesChanged();
}

void TAttManForm::AfterFilesChanged()
{
    // The upper file list comes first, because in tab 2 the lower list is built from its
    // selection. FillFilesList blocks the selection signals, so the lower lists are rebuilt by a
    // direct call and without waiting for the timer.
    FillFilesList(0);
    ShowTimerTimer();
}

bool TAttManForm::MoveFilesToItem(const std::vector<qint64> &AttachmentIds, qint64 idItem)
{
    // An item without files is not in the list: its facts are read on their own.
    TAllItemList one(FDB);
    // An id of 0 stands for "not found yet": if the search through the listed items leaves it at
    // 0, the item is loaded by its id, and an item that cannot be loaded refuses the move.
    TMoveItemFacts target;
    for (TDeletedItem *item : FItemsWithFiles)
        if (item->idItem() == idItem)
            target = FactsOf(*item);
    if (target.idItem == 0) {
        one.LoadByID(idItem, true);
        if (one.Count() == 0)
            return false;
        target = FactsOf(*one.Get(0));
    }
    // One entry is collected per file, not per owner, so two files of the same item give two equal
    // entries. The count can then be compared with the number of ids.
    std::vector<TMoveItemFacts> sources;
    for (qint64 id : AttachmentIds)
        if (TAttachment *a = FAttachments->FindItem(id))
            for (TDeletedItem *item : FItemsWithFiles)
                if (item->idItem() == a->idParent())
                    sources.push_back(FactsOf(*item));
    // A file that is no longer in the list, or whose owner is not listed, leaves a gap: 3 ids with
    // 2 entries refuse the whole move before the database is touched.
    if (sources.size() != AttachmentIds.size() || !CanMoveFilesTo(target, sources))
        return false;
    // All files move in one transaction, so a failure halfway leaves them all with their old
    // owners. The same transaction number must be used for starting, preparing, committing and
    // rolling back.
    FDB->StartTransaction(1);
    try {
        // Prepared once and executed per file. The parameters are set by position: 0 is the new
        // owner, 1 the file.
        TSQL *sql = FDB->PrepareWriteSQL(
            1, QStringLiteral("update AttachmentEditView set LastChanged=current_timestamp,idParent=:P0 "
                              "where idAttachment=:P1"));
        for (qint64 id : AttachmentIds) {
            sql->Params()[0].SetAsInt64(idItem);
            sql->Params()[1].SetAsInt64(id);
            sql->ExecQuery();
        }
        FDB->CommitTransaction(1);
    } catch (...) {
        // The lists in memory are changed only after the commit, so after a rollback they still
        // agree with the database when the exception reaches the caller.
        FDB->RollbackTransaction(1);
        throw;
    }
    // The list itself follows through the reload the database's alert starts; the moved rows
    // change parent here already so the lists do not show them under the old item meanwhile.
    for (qint64 id : AttachmentIds)
        if (TAttachment *a = FAttachments->FindItem(id))
            a->SetidParent(idItem);
    // Must follow the change of parents: the items with files are worked out from the parents in
    // FAttachments. The target then appears if it had no files before, and a source left without
    // files drops out.
    RefreshItems(true, false, 0);
    ItemsVTChange();
    return true;
}

void TAttManForm::ItemHint(TListTreeView *Tree, const QPoint &Pos)
{
    if (Settings::Options.DisableTooltips)
        return;
    const QModelIndex at = Tree->indexAt(Pos);
    TDeletedItem *item = at.isValid() ? ItemOfRow(Tree, at.row()) : nullptr;
    if (!item) {
        // Forgetting the item lets its hint come up again when the pointer returns to the same
        // row.
        m_hintItem = 0;
        HidePopupHint();
        return;
    }
    if (item->idItem() == m_hintItem)
        return;
    // Remembered before the text is read, so an item without text is not looked up again at each
    // mouse move over its row.
    m_hintItem = item->idItem();
    const QString text = ItemFullTextByID(*FDB, item->idItem(), -1, 0, item->Deleted() != 0);
    if (text.isEmpty())
        HidePopupHint();
    else
        ShowPopupHint(Tree->viewport()->mapToGlobal(Pos) + QPoint(8, 16), text);
}

bool TAttManForm::eventFilter(QObject *Watched, QEvent *Event)
{
    for (TListTreeView *tree : {ItemsVT, Items2VT})
        if (tree && Watched == tree->viewport()) {
            // Hints are only a side effect: the event is not consumed here and goes on to the
            // normal handling below.
            if (Event->type() == QEvent::MouseMove)
                ItemHint(tree, static_cast<QMouseEvent *>(Event)->position().toPoint());
            else if (Event->type() == QEvent::Leave) {
                m_hintItem = 0;
                HidePopupHint();
            }
        }
    if (Watched == ItemsVT->viewport() &&
        (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove ||
         Event->type() == QEvent::Drop))
        return ItemsDragEvent(Event);
    return TAppWindowForm::eventFilter(Watched, Event);
}

bool TAttManForm::ItemsDragEvent(QEvent *Event)
{
    // Drag enter and drag move events derive from QDropEvent in Qt, so this one cast serves all
    // three event types. The function returns true on each path, which keeps the tree's own drop
    // handling out of it.
    auto *drop = static_cast<QDropEvent *>(Event);
    // Only rows of this window's file list, dropped onto an item row other than the focused one.
    const bool fromFiles = drop->source() == FilesVT || drop->source() == FilesVT->viewport() ||
                           (drop->mimeData() && drop->mimeData()->hasFormat(QString::fromLatin1(FilesMime)));
    const QModelIndex at = ItemsVT->indexAt(drop->position().toPoint());
    // Read afresh for each event, so the check and the move use the same rows of FilesVT.
    std::vector<qint64> ids;
    for (TAttachment *a : SelectedAttachments(FilesVT))
        ids.push_back(a->idAttachment());
    bool accept = fromFiles && at.isValid() && at.row() != ItemsVT->currentIndex().row() && !ids.empty();
    TDeletedItem *target = at.isValid() ? ItemOfRow(ItemsVT, at.row()) : nullptr;
    if (accept) {
        std::vector<TMoveItemFacts> sources;
        // FilesVT shows the files of the selected items, so those items stand for the sources
        // while dragging. MoveFilesToItem checks again with the real owner of each file.
        for (TDeletedItem *item : SelectedItems(ItemsVT))
            sources.push_back(FactsOf(*item));
        accept = target && CanMoveFilesTo(FactsOf(*target), sources);
    }
    // Ignoring the event makes the pointer show that this row takes no drop, and a later move over
    // another row is judged anew.
    if (!accept) {
        drop->ignore();
        return true;
    }
    if (Event->type() == QEvent::Drop) {
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        // The move reloads the items, after which target may dangle; only its id is handed over,
        // and target is not used again.
        MoveFilesToItem(ids, target->idItem());
        return true;
    }
    drop->setDropAction(Qt::MoveAction);
    drop->accept();
    return true;
}
