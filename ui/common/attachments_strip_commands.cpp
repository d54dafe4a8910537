// The strip's commands and its borders: adding, opening, saving and deleting files, the file menu,
// dragging files out and dropping files in.

#include "ui/common/attachments_strip.h"

#include "ui/common/attachments_frame_parts.h"
#include "ui/common/attachments_logic.h"
#include "ui/common/attachments_strip_logic.h"
#include "ui/common/choice_dialogs.h"
#include "ui/common/dropper.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/utils/file_utils.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/window_utils.h"
#include "db/database.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_types.h"
#include "items/views/item_view_texts.h"
#include "items/views/trash_views.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>

namespace {

// Turns mouse, key, menu and drop events into attachment indexes or file names and carries out the
// commands on them. The commands work on the list from GetAttachments, and FStoreDirectly decides
// whether adding and deleting reach the database at once or stay in memory. Adding and deleting
// lead to a rebuild of the buttons, since these hold positions in the list. A drag out records its
// index first, fetches the file when the dropper asks for it and tidies up when the drag ends.
constexpr int txtErrorCaption = 80;
constexpr int txtConfirmCaption = 82;
constexpr int txtDeleteMessageFiles = 2309;
constexpr int txtDeleteFiles = 2303;
constexpr int txtStoringFiles = 2305;
constexpr int txtAddFilesAs = 2322;
constexpr int txtAddFilesGroup = 2323;
constexpr int txtAddFilesOptions = 2324;
constexpr int txtOpenPreset = 2325;
constexpr int txtChooseFolder = 1716;

// An installed hook replaces the system dialog. SaveBtnClick takes an empty result as a cancelled
// choice.
QString AskFolder(QWidget *Owner, const QString &Start)
{
    if (AttachmentsFrameHooks.AskFolder)
        return AttachmentsFrameHooks.AskFolder(Owner, LangText(txtChooseFolder), Start);
    return QFileDialog::getExistingDirectory(Owner, LangText(txtChooseFolder), Start);
}

} // namespace

// An item in memory gets the new time on the object alone. A parent known by id is touched in the
// database if it is stored and its files are written at once; otherwise nothing happens.
void TAttachmFrame2::TouchParentItem()
{
    if (FItem)
        FItem->SetLastChanged(NowDateTime());
    else if (FDB && FStoreDirectly && FidParent > 0)
        TouchItem(*FDB, FidParent, false);
}

void TAttachmFrame2::AddStoredFile(const QString &FileName)
{
    AddAttachmentFromFile(GetAttachments(), FileName, FPageId, FStoreDirectly);
}

void TAttachmFrame2::AddFiles(const QString &Files, bool Focus)
{
    if (!Files.isEmpty() || Focus)
        AddFiles(SplitFileCommaText(Files), -1, Focus);
}

// ForceLink is -1 to decide here, 0 to copy the bytes and 1 to keep a path. The question is asked
// for a stored parent that is not a message, unless the files all lie in the temporary folder. If
// -1 remains without a question, the files are copied. For a parent with id -1 the argument has no
// effect and paths are kept.
void TAttachmFrame2::AddFiles(const QStringList &Names, int ForceLink, bool Focus)
{
    if (!FDB && !FItem)
        return;
    // An item that is not stored yet keeps paths; its files are read when it is sent or stored.
    bool link = FidParent == -1;
    bool cancelled = false;
    if (ForceLink == -1 && FidParent != -1 && !ParentIsMessage() && !AllFilesInTempFolder(Names)) {
        int index = 0;
        // The second option, index 1, means link. Cancelling adds nothing, but the strip is still
        // refreshed and, with Focus, its window raised.
        if (ChooseRadioOption(this, LangText(txtAddFilesAs), QString(), LangText(txtAddFilesGroup),
                              LangText(txtAddFilesOptions).split(u'\r'), index))
            ForceLink = index == 1 ? 1 : 0;
        else
            cancelled = true;
    }
    if (!cancelled) {
        if (FStoreDirectly && AttachmentsFrameHooks.SaveCurrentModuleData)
            AttachmentsFrameHooks.SaveCurrentModuleData();
        if (ForceLink >= 0 && FidParent != -1)
            link = ForceLink > 0;
        TAttachmentList &list = GetAttachments();
        if (link) {
            // One transaction covers all the links, so a failure on the third of five leaves none
            // of them in the database. The exception is passed on after the rollback.
            if (FStoreDirectly)
                FDB->StartTransaction(1);
            try {
                for (const QString &name : Names) {
                    TAttachment *attachment = list.AddNew();
                    attachment->SetFileName(name);
                    attachment->SetLastChanged(NowDateTime());
                    if (FPageId != 0)
                        attachment->SetCID(QStringLiteral("cid:") + QString::number(FPageId));
                    if (FStoreDirectly) {
                        attachment->SetidParent(FidParent);
                        StoreAttachment(*attachment, true);
                    }
                }
                if (FStoreDirectly)
                    FDB->CommitTransaction(1);
            } catch (...) {
                if (FStoreDirectly)
                    FDB->RollbackTransaction(1);
                throw;
            }
        } else {
            OpenStatusWithText(QString(), LangText(txtStoringFiles), false);
            // Closes the status display when the block is left, also when storing a file throws.
            struct Close
            {
                ~Close() { CloseStatus(); }
            } close;
            for (const QString &name : Names) {
                const QFileInfo info(name);
                // Tested before exists(), which is true for folders as well. A name that no longer
                // exists is skipped without a message.
                if (info.isDir()) {
                    // The plain files directly inside; subfolders stay out.
                    for (const QFileInfo &entry :
                         QDir(name).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
                        AddStoredFile(name + u'/' + entry.fileName());
                } else if (info.exists()) {
                    AddStoredFile(name);
                }
            }
        }
        // The host hears of changes it still has to save; files stored at once need no such
        // notice.
        if (OnChange && !FStoreDirectly)
            OnChange();
        TouchParentItem();
    }
    UpdateAttachments();
    if (Focus)
        BringWindowToFront(window());
}

// The Insert shortcut, the menu entry and the add button all end here, so the test for read-only
// covers them together.
void TAttachmFrame2::AddBtnClick()
{
    if (FReadOnly || FNoAdd)
        return;
    const QString preset = ParentIsMessage() ? QString() : LangText(txtOpenPreset);
    const QStringList files = AskAttachmentOpenNames(this, preset);
    if (!files.isEmpty())
        AddFiles(files, -1, true);
}

void TAttachmFrame2::OpenMIClick(int Index)
{
    TAttachmentList &list = GetAttachments();
    if (Index < 0 || Index >= list.Count())
        return;
    TAttachment *attachment = list.Get(Index);
    const QString name = attachment->FileName();
    // A link whose file is gone: the opener asks whether to remove it, and we do it here.
    if (HasFolderPart(name) && !ParentIsMessage() && !QFileInfo::exists(name)) {
        if (ShowWindowMessageBox(this, LangText(2321).replace(QStringLiteral("%s"), name),
                                 LangText(txtErrorCaption), MB_YESNO | MB_ICONERROR) == IDYES)
            DeleteWithoutQuestion(Index);
        return;
    }
    try {
        // The attachment belongs to the list, so the list must not be reloaded while it is being
        // opened. The hold ends with the try block, before a handler can delete the entry.
        const THold hold(*this);
        LaunchAttachment(*attachment, FReadOnly, this);
    } catch (const Exception &e) {
        // An opener asks for the attachment's removal with this message; any other failure is
        // the user's to know, or a file that did not open would look like a slow program.
        if (e.message() == QLatin1String("remove"))
            DeleteWithoutQuestion(Index);
        else
            ShowWindowMessageBox(this, e.message(), LangText(txtErrorCaption), MB_OK | MB_ICONERROR);
    }
}

// DeleteExecute reads the flag, so its other steps, such as storing, notifying and rebuilding,
// stay the same as for a deletion by the user.
void TAttachmFrame2::DeleteWithoutQuestion(int Index)
{
    FNoDeleteConfirm = true;
    DeleteExecute(Index);
    FNoDeleteConfirm = false;
}

void TAttachmFrame2::SaveAsMIClick(int Index)
{
    TAttachmentList &list = GetAttachments();
    if (Index >= 0 && Index < list.Count()) {
        const THold hold(*this);
        ExportAttachment(*list.Get(Index), false, this);
    }
}

// An index outside the list is ignored. After a deletion the later files move up, so with four
// files, removing index 1 turns 2 and 3 into 1 and 2; the buttons are wrong until FinishDelete has
// had them rebuilt.
void TAttachmFrame2::DeleteExecute(int Index)
{
    TAttachmentList &list = GetAttachments();
    if (Index < 0 || Index >= list.Count())
        return;
    // A parent with id -1 gets no question, as its entries are just paths in memory.
    if (!FNoDeleteConfirm && FidParent != -1) {
        const int text = ParentIsMessage() ? txtDeleteMessageFiles : txtDeleteFiles;
        if (ShowWindowMessageBox(this, LangText(text), LangText(txtConfirmCaption),
                                 MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    if (FStoreDirectly && AttachmentsFrameHooks.SaveCurrentModuleData)
        AttachmentsFrameHooks.SaveCurrentModuleData();
    if (FStoreDirectly)
        DeleteAttachment(list, Index, false);
    else
        list.Delete(Index);
    // OnDelete takes the place of OnChange when both are set; the host gets one call for a
    // deletion, not two.
    if (OnDelete)
        OnDelete();
    else if (OnChange)
        OnChange();
    TouchParentItem();
    FinishDelete();
}

void TAttachmFrame2::FinishDelete()
{
    // The rebuild is posted, so it runs from the event loop after this call has returned. Until
    // then the buttons still show the old list.
    if (!FStoreDirectly)
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(WM_ATTACHMENTSREFRESH)));
    else
        UpdateAttachments();
    if (FRichEditFrame)
        FRichEditFrame->ReloadPage();
}

// Position is 0 for name, 1 for date and 2 for size, matching the check marks set in
// UpdateAttachments, which also puts the buttons in the new order.
void TAttachmFrame2::SortMIClick(int Position)
{
    if (!FView)
        return;
    FView->SetSortField(1201 + Position);
    try {
        FView->Store();
    } catch (const Exception &) {
        // Only the remembered order is lost.
    }
    UpdateAttachments();
}

// The folder is remembered before the files are written, so it is offered next time even if
// writing fails.
void TAttachmFrame2::SaveBtnClick()
{
    const QString folder = AskFolder(this, Settings::Files.LastExportDir);
    if (folder.isEmpty())
        return;
    Settings::Files.LastExportDir = folder;
    TAttachmentList &list = GetAttachments();
    for (int i = 0; i < list.Count(); ++i) {
        TAttachment *attachment = list.Get(i);
        // The same filter as for the buttons, so files embedded in a message that have no button
        // are not written either.
        if (HideInline() && !attachment->CID().isEmpty())
            continue;
        StoreAttachmentToFile(*attachment, SaveAllTargetName(folder, attachment->FileName()));
    }
}

void TAttachmFrame2::AttManBtnClick()
{
    if (AttachmentsFrameHooks.OpenAttachmentManager)
        AttachmentsFrameHooks.OpenAttachmentManager(FidParent);
}

// Switches the module to the list view and hands the files over. The flag belongs to the module,
// so other strips of it hide at their next UpdateAttachments. Without a module the switch is not
// remembered.
void TAttachmFrame2::HideBtnClick()
{
    const int module = FidParent > 0 ? ModuleOfItemType(ItemTypeOfID(FidParent)) : NoModule;
    if (module >= 0 && module < 8) {
        AttachmentFilesViewModules[size_t(module)] = true;
    }
    TAttachmentsFrame *list = SelectAttachmentsView(window(), module, FNoOwnerDropTarget);
    if (!list || list == this)
        return;
    // Both views may return the same list, as this one does with the item's own when bound to an
    // item. Copying is needed just when they differ.
    if (&list->GetAttachments() != &GetAttachments())
        list->GetAttachments().Assign(GetAttachments(), true);
    list->UpdateAttachments();
    list->FrameWidget()->show();
}

// Binds the file to a note page through its content id: page 7 gives cid:7. A file already bound
// to that page is left alone, which saves the write and the reload.
void TAttachmFrame2::ShowPDFExecute(int Index, qint64 PageId)
{
    TAttachmentList &list = GetAttachments();
    if (Index < 0 || Index >= list.Count() || !FRichEditFrame)
        return;
    TAttachment *attachment = list.Get(Index);
    const QString cid = QStringLiteral("cid:") + QString::number(PageId);
    if (attachment->CID() == cid)
        return;
    attachment->SetCID(cid);
    StoreAttachmentFileName(*attachment);
    FRichEditFrame->ReloadPage();
}

void TAttachmFrame2::PopupFilesMenu(int Index, const QPoint &GlobalPos)
{
    TAttachmentList &list = GetAttachments();
    const bool onFile = Index >= 0 && Index < list.Count();
    // The menu's commands read their file from here, so it is set on every call, also to -1 for
    // the empty strip.
    FilesPM->setProperty("index", Index);
    OpenMI->setVisible(onFile);
    SaveAsMI->setVisible(onFile);
    DeleteMI->setVisible(onFile && !FReadOnly);
    AddMI->setVisible(!FNoAdd);
    if (onFile) {
        const QString name = list.Get(Index)->FileName();
        // A link to a file elsewhere cannot be saved from here. A plain name such as a.txt, or a
        // path in the temporary folder, can.
        SaveAsMI->setEnabled(!HasFolderPart(name) || IsInTempFolder(name));
    }
    ShowPDFMI->clear();
    // The order of the tests matters: onFile guards the access to the list, and FRichEditFrame is
    // tested before it is called.
    bool pdf = onFile && isVisible() && FRichEditFrame && FPageId != 0 &&
               FRichEditFrame->PdfPreviewAvailable() &&
               list.Get(Index)->FileName().toLower().endsWith(QStringLiteral(".pdf"));
    if (pdf) {
        const QString cid = list.Get(Index)->CID();
        for (const QPair<qint64, QString> &notePage : FRichEditFrame->NotePages()) {
            const qint64 id = notePage.first;
            QAction *page = ShowPDFMI->addAction(notePage.second);
            page->setCheckable(true);
            page->setChecked(cid.contains(QString::number(id)));
            connect(page, &QAction::triggered, this, [this, Index, id] { ShowPDFExecute(Index, id); });
        }
    }
    ShowPDFMI->menuAction()->setVisible(pdf);
    if (onFile && Index < int(m_buttons.size()) + 1)
        for (QFrame *b : m_buttons)
            if (AttachmentIndexOf(b) == Index) {
                FilesSB->ensureWidgetVisible(b);
                SetHover(b, true);
                // From here on SetHover keeps the highlight until the menu's aboutToHide handler
                // clears this flag.
                FMenuShowing = true;
            }
    // popup() returns at once and the choice comes later, which is why the index is stored on the
    // menu and not in a local variable.
    FilesPM->popup(GlobalPos);
}

// An index out of range, a failed copy or a link whose file is gone gives an empty list, and so
// nothing to drop. The result is also kept in FDragFiles for the tidying up in DropperDragEnd.
QStringList TAttachmFrame2::DropperGetFiles(int Index)
{
    QStringList files;
    TAttachmentList &list = GetAttachments();
    if (Index < 0 || Index >= list.Count())
        return files;
    TAttachment *attachment = list.Get(Index);
    QString name = attachment->FileName();
    // Only an absolute path outside a message is a link; a sender's "../x" names stored bytes and
    // must not be resolved against the working folder.
    const bool link = HasFolderPart(name) && !ParentIsMessage() && QDir::isAbsolutePath(name);
    try {
        if (!link) {
            // Written before the drop target reads it; the name is the base name alone.
            name = AttachmentCopyFileName(name);
            StoreAttachmentToFile(*attachment, name);
        }
    } catch (const Exception &) {
        return files;
    }
    if (QFileInfo(name).isFile())
        files << name;
    FDragFiles = files;
    return files;
}

// The index has to be set before StartDrag, because the dropper's callback reads it to find the
// file. DropperDragEnd resets it together with AttachmentDragSourceID. Parents without a positive
// id cannot be dragged from.
void TAttachmFrame2::StartDragOut(int Index, QWidget *Source)
{
    if (!FDropper || FidParent <= 0)
        return;
    FDragIndex = Index;
    AttachmentDragSourceID = FidParent;
    FDropper->Enabled = true;
    FDropper->StartDrag(Source);
}

// Copies in the temporary folder are listed for later deletion, each once. The folder test
// matters: a dragged link is the user's own file and must not end up in that list.
void TAttachmFrame2::DropperDragEnd()
{
    AttachmentDragSourceID = 0;
    FDragIndex = -1;
    for (const QString &file : std::as_const(FDragFiles))
        if (IsInTempFolder(file) && !TempFilesToDelete.contains(file))
            TempFilesToDelete << file;
    FDragFiles.clear();
}

// A false result lets eventFilter pass the event on as not handled.
bool TAttachmFrame2::ClickFixedButton(QWidget *Button)
{
    if (Button == AddBtn)
        AddBtnClick();
    else if (Button == SaveBtn)
        SaveBtnClick();
    else if (Button == AttManBtn)
        AttManBtnClick();
    else
        return false;
    return true;
}

// Serves the scroll viewport, the fixed buttons, the file buttons and the drop targets. Drag
// events are settled first, then the viewport's resize; what remains concerns a button, with index
// -1 for a fixed one.
bool TAttachmFrame2::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type type = Event->type();
    if (FDropTargets->IsDropOnTarget(Watched, Event)) {
        DropTargetEvent(Event);
        return true;
    }
    if (TAttachmentDropTargets::IsDragEvent(type))
        return QWidget::eventFilter(Watched, Event);
    auto *widget = qobject_cast<QWidget *>(Watched);
    if (!widget)
        return QWidget::eventFilter(Watched, Event);
    if (widget == FilesSB->viewport()) {
        // A new width changes how many buttons fit in a row, also when the vertical scroll bar
        // appears or goes.
        if (type == QEvent::Resize)
            LayoutFileButtons();
        return QWidget::eventFilter(Watched, Event);
    }
    const int index = AttachmentIndexOf(widget);
    switch (type) {
    case QEvent::Enter:
        SetHover(widget, true);
        break;
    case QEvent::Leave:
        SetHover(widget, false);
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        if (mouse->button() == Qt::RightButton && index >= 0) {
            PopupFilesMenu(index, mouse->globalPosition().toPoint());
            return true;
        }
        if (mouse->button() == Qt::LeftButton) {
            m_pressPos = mouse->globalPosition().toPoint();
            // A press on a fixed button stores -1, so no drag can start from it; the release
            // compares against the same value.
            m_pressIndex = index;
        }
        return index >= 0;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        // A drag starts once the pointer has gone far enough, counting both directions: 6 across
        // and 5 down make 11, which exceeds Qt's default distance of 10.
        if (m_pressIndex >= 0 && (mouse->buttons() & Qt::LeftButton) &&
            (mouse->globalPosition().toPoint() - m_pressPos).manhattanLength() >=
                QApplication::startDragDistance()) {
            const int dragged = m_pressIndex;
            // Cleared before the drag starts, so one press cannot start a second drag.
            m_pressIndex = -1;
            StartDragOut(dragged, widget);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        // The button must be released over the widget it was pressed on. A file button does
        // nothing on a single click; opening takes a double click or a key.
        const bool click = m_pressIndex == index && mouse->button() == Qt::LeftButton &&
                           widget->rect().contains(mouse->position().toPoint());
        // Reset before the command runs, since that may open a dialog and process further events.
        m_pressIndex = -1;
        if (click && index < 0)
            return ClickFixedButton(widget);
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (index >= 0) {
            m_pressIndex = -1;
            OpenMIClick(index);
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            if (index < 0)
                return ClickFixedButton(widget);
            OpenMIClick(index);
            return true;
        }
        // Follows the same rule as the cross and the menu entry, which a read-only strip does not
        // offer.
        if (key == Qt::Key_Delete && index >= 0 && !FReadOnly) {
            DeleteExecute(index);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(Watched, Event);
}

// Uses the read-only flag and the parent id, so Prepare calls it after both are set. A host target
// is passed for a parent with a positive id, and SetNoDrops feeds into its choice.
void TAttachmFrame2::RegisterDragDropTargets()
{
    FDropTargets->Register(this, FReadOnly,
                           FidParent > 0 ? AttachmentDropHost(this, !FNoOwnerDropTarget, true) : nullptr,
                           FExtraDropTargets);
}

void TAttachmFrame2::RevokeDragDropTargets()
{
    FDropTargets->Revoke();
}

void TAttachmFrame2::DropTargetEvent(QEvent *Event)
{
    if (DropSettledBeforeFrame(this, ParentIsMessage(), Event))
        return;
    const QEvent::Type type = Event->type();
    // Handled before the cast below, because a leave event is not a QDropEvent.
    if (type == QEvent::DragLeave) {
        FDraggingFiles = false;
        return;
    }
    auto *drop = static_cast<QDropEvent *>(Event);
    // Decided once on entry; the moves and the drop that follow rely on this flag and do not look
    // at the data again.
    if (type == QEvent::DragEnter)
        FDraggingFiles = drop->mimeData() && drop->mimeData()->hasUrls();
    if (!FDraggingFiles) {
        drop->ignore();
        return;
    }
    if (type == QEvent::Drop) {
        BringWindowToFront(window());
        QStringList files;
        // The names are copied out now, because the event's data cannot be relied on once this
        // handler returns. The timer is bound to the strip, so nothing is added if the strip is
        // destroyed first.
        FileNamesFromDataObject(drop->mimeData(), files);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Added after the drop: the copy-or-link question must not hold the drag source waiting.
        if (!files.isEmpty())
            QTimer::singleShot(0, this, [this, files] { AddFiles(files, -1, true); });
        return;
    }
    // Refuses moves over a read-only strip, and also while the strip's own dropper reports a drop
    // in progress.
    if (type == QEvent::DragMove && (FReadOnly || (FDropper && FDropper->IsDropping()))) {
        drop->ignore();
        return;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
}
