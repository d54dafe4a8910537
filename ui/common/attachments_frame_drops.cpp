// What crosses the frame's borders: dragging attachments out, dropping files in on the frame and
// its host's windows, and switching a host between this frame and the icon strip.

#include "ui/common/attachments_frame.h"

#include "ui/common/attachments_frame_parts.h"
#include "ui/common/dropper.h"
#include "ui/tabs/page_control.h"

#include "app/start/environment.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/window_utils.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_types.h"
#include "items/views/item_view_texts.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>

// Remembers the widget's own acceptDrops() before switching it on, so Revoke can put that value
// back.
void TAttachmentDropTargets::Add(QWidget *Widget)
{
    if (!Widget)
        return;
    // A widget may come in twice, for instance as the host and among the extras. A second entry
    // would record acceptDrops as already true, and Revoke, restoring from first to last, would
    // leave the widget accepting drops.
    for (const TTarget &target : m_targets)
        if (target.Widget == Widget)
            return;
    m_targets.push_back({Widget, Widget->acceptDrops()});
    Widget->setAcceptDrops(true);
    Widget->installEventFilter(m_filter);
}

void TAttachmentDropTargets::Register(QWidget *Frame, bool ReadOnly, QWidget *Host,
                                      const std::vector<QPointer<QWidget>> &Extra)
{
    // Revoking comes before the read-only test, so a frame that has become read-only also lets go
    // of the targets it had.
    Revoke();
    if (ReadOnly)
        return;
    Add(Frame);
    Add(Host);
    for (const QPointer<QWidget> &extra : Extra)
        Add(extra);
}

void TAttachmentDropTargets::Revoke()
{
    // The pointers are QPointers: a widget destroyed since it was registered reads as null and is
    // passed over.
    for (const TTarget &target : m_targets)
        if (target.Widget) {
            target.Widget->removeEventFilter(m_filter);
            target.Widget->setAcceptDrops(target.AcceptedDrops);
        }
    m_targets.clear();
}

bool TAttachmentDropTargets::IsDropOnTarget(const QObject *Watched, const QEvent *Event) const
{
    if (!IsDragEvent(Event->type()))
        return false;
    for (const TTarget &target : m_targets)
        if (target.Widget == Watched)
            return true;
    return false;
}

QWidget *AttachmentDropHost(QWidget *Frame, bool OwnerWindow, bool AnySheet)
{
    if (OwnerWindow && dynamic_cast<TAppWindowForm *>(Frame->window()))
        return Frame->window();
    // Without AnySheet the step sets w to null, so the loop runs once and tests just the direct
    // parent; with it the walk goes on up to the nearest sheet.
    for (QWidget *w = Frame->parentWidget(); w; w = AnySheet ? w->parentWidget() : nullptr)
        if (auto *sheet = dynamic_cast<TQRVLTabSheet *>(w))
            return sheet->PageControl();
    return nullptr;
}

bool DropSettledBeforeFrame(QWidget *Frame, bool ServesMessage, QEvent *Event)
{
    // The hook is optional and sees each drag event type, leave and drop included. When it returns
    // true the frame does nothing more with the event.
    if (AttachmentsFrameHooks.ComposerDropEvent && AttachmentsFrameHooks.ComposerDropEvent(Frame, Event))
        return true;
    const QEvent::Type type = Event->type();
    // AttachmentDragSourceID is above 0 while a drag started by BeginDragOut is running and goes
    // back to 0 in DropperEndDrag, so drags from elsewhere pass this test by. Leave and drop
    // events are not refused here.
    if ((type == QEvent::DragEnter || type == QEvent::DragMove) && ServesMessage &&
        AttachmentDragSourceID > 0 && ItemTypeOfID(AttachmentDragSourceID) == itMessage &&
        FrameBelongsToMessageEditor(Frame)) {
        Event->ignore();
        return true;
    }
    return false;
}

namespace {

// The attachments frames among Owner's children, depth first.
template <class Match> TAttachmentsFrame *FindFrame(QWidget *Owner, Match match)
{
    if (!Owner)
        return nullptr;
    // Owner itself is not tested, only what lies below it. A child is matched before its own
    // children are searched, so an outer frame wins over one nested in it, and a frame that does
    // not match is still searched.
    for (QObject *child : Owner->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget)
            continue;
        if (auto *frame = dynamic_cast<TAttachmentsFrame *>(widget); frame && match(frame))
            return frame;
        if (TAttachmentsFrame *found = FindFrame(widget, match))
            return found;
    }
    return nullptr;
}

TAttachmFilesFrame *FindFilesFrame(QWidget *Owner)
{
    return dynamic_cast<TAttachmFilesFrame *>(FindFrame(
        Owner, [](TAttachmentsFrame *f) { return dynamic_cast<TAttachmFilesFrame *>(f) != nullptr; }));
}

// Any attachments frame that is not a TAttachmFilesFrame counts as the icon strip.
TAttachmentsFrame *FindIconsFrame(QWidget *Owner)
{
    return FindFrame(Owner,
                     [](TAttachmentsFrame *f) { return dynamic_cast<TAttachmFilesFrame *>(f) == nullptr; });
}

// Hands a drag event to the text target's own handler. Sending it would not do: during a drag the
// application redirects moves and drops to the window that took the drag, which is ours.
void ToTextTarget(QObject *target, QEvent *event)
{
    // Calling event() directly also skips the event filters installed on the target, so the event
    // cannot come back into this frame's filter.
    target->event(event);
}

} // namespace

bool TAttachmFilesFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type type = Event->type();
    // Drag events on registered widgets are consumed, so the widget's own drag handlers do not
    // run. The same events on other watched objects go to the base class below.
    if (FDropTargets->IsDropOnTarget(Watched, Event)) {
        DropTargetEvent(Event);
        return true;
    }
    if (TAttachmentDropTargets::IsDragEvent(type))
        return QWidget::eventFilter(Watched, Event);
    // Qt delivers the mouse events of an item view to its viewport, so that is what gets compared,
    // while the view itself is kept as the source of a drag.
    QWidget *view = Watched == FilesLV->viewport()   ? static_cast<QWidget *>(FilesLV)
                    : Watched == FilesVT->viewport() ? static_cast<QWidget *>(FilesVT)
                                                     : nullptr;
    if (!view)
        return QWidget::eventFilter(Watched, Event);
    switch (type) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        const bool onItem = view == FilesLV ? FilesLV->itemAt(mouse->position().toPoint()) != nullptr
                                            : FilesVT->indexAt(mouse->position().toPoint()).isValid();
        if (mouse->button() == Qt::LeftButton && onItem) {
            FPress->View = view;
            // The clock restarts with each press, which is why the detector is given 0 as the
            // press time and elapsed() as the time of later events.
            FPress->Clock.start();
            FPress->Detector.Press(
                mouse->globalPosition().toPoint(), 0,
                QSize(QApplication::startDragDistance(), QApplication::startDragDistance()));
            FPress->Hold.setSingleShot(true);
            FPress->Hold.setTimerType(Qt::PreciseTimer);
            // Without this each press would add one more connection, and a single timeout would
            // run the lambda several times.
            FPress->Hold.disconnect();
            connect(&FPress->Hold, &QTimer::timeout, this, [this] {
                // Fired at 499 ms, Tick answers Waiting and the timer runs again for 1 ms. After a
                // cancel it answers NoDrag and nothing happens.
                const qint64 now = FPress->Clock.elapsed();
                const TDragStartDetector::TResult result = FPress->Detector.Tick(now);
                if (result == TDragStartDetector::StartDrag)
                    BeginDragOut();
                else if (result == TDragStartDetector::Waiting) // a timer may fire a little early
                    FPress->Hold.start(int(std::max<qint64>(1, TDragStartDetector::HoldMs - now)));
            });
            FPress->Hold.start(int(TDragStartDetector::HoldMs));
        } else {
            // A press with another button or beside the rows ends a pending wait. The timer may
            // still be running, but its Tick then finds the detector inactive.
            FPress->Detector.Cancel();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        // Move can also report a drag because the hold time is over, when a mouse move arrives
        // before the timer's event. The move that starts the drag is consumed, so the view does
        // not act on it too.
        if (FPress->Detector.Active() && (mouse->buttons() & Qt::LeftButton) &&
            FPress->Detector.Move(mouse->globalPosition().toPoint(), FPress->Clock.elapsed()) ==
                TDragStartDetector::StartDrag) {
            FPress->Hold.stop();
            BeginDragOut();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        FPress->Detector.Cancel();
        FPress->Hold.stop();
        break;
    // A double click on a row opens the selection; on empty space it adds files if the frame
    // allows that. The wait begun by the first press ends first, so no drag starts from under the
    // dialog.
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        FPress->Detector.Cancel();
        FPress->Hold.stop();
        const bool onItem = view == FilesLV ? FilesLV->itemAt(mouse->position().toPoint()) != nullptr
                                            : FilesVT->indexAt(mouse->position().toPoint()).isValid();
        if (onItem)
            OpenBtnClick();
        else if (!FReadOnly && !FDisableAdd)
            AddBtnClick();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TAttachmFilesFrame::BeginDragOut()
{
    FPress->Detector.Cancel();
    if (SelectedAttachments().empty() || !FDropper)
        return;
    // Set before the drag starts, because DropSettledBeforeFrame reads it while the drag passes
    // over frames.
    AttachmentDragSourceID = FidParent;
    FDropper->Enabled = true;
    FDropper->StartDrag(FPress->View ? FPress->View : this);
}

// Supplies the dragged files. A name without a folder part is a stored attachment and is first
// written to the private temporary folder; a name with one is handed over as the path it is.
void TAttachmFilesFrame::DropperDropUp(QStringList &Files)
{
    for (TAttachment *attachment : SelectedAttachments()) {
        QString name = attachment->FileName();
        try {
            if (!HasFolderPart(name)) {
                name = AttachmentCopyFileName(name);
                StoreAttachmentToFile(*attachment, name);
            }
        } catch (const Exception &) {
            // An attachment that cannot be written is left out and the others are still delivered.
            continue;
        }
        // Drops paths that no longer exist and paths that are folders.
        if (QFileInfo(name).isFile())
            Files << name;
    }
    FDropFiles = Files;
    // Under X11 the target asks for the files after the drag loop has ended.
    if (!FDropper->IsDropping())
        KeepDropFilesForDeletion();
}

void TAttachmFilesFrame::KeepDropFilesForDeletion()
{
    // The list also holds the paths of linked files, which belong to the user. Only those inside
    // the temporary folder are queued for deletion, each once.
    for (const QString &file : std::as_const(FDropFiles))
        if (IsInTempFolder(file) && !TempFilesToDelete.contains(file))
            TempFilesToDelete << file;
    // Both DropperDropUp and DropperEndDrag can get here for one drag; the second call then finds
    // an empty list.
    FDropFiles.clear();
}

void TAttachmFilesFrame::DropperEndDrag()
{
    AttachmentDragSourceID = 0;
    KeepDropFilesForDeletion();
}

void TAttachmFilesFrame::RegisterDragDropTargets()
{
    // FNoDrops withholds just the top-level window: the frame, a tab sheet's page control and the
    // additional targets are registered all the same.
    FDropTargets->Register(this, FReadOnly, AttachmentDropHost(this, !FNoDrops, false),
                           FAdditionalDropTargets);
}

void TAttachmFilesFrame::RevokeDragDropTargets()
{
    FDropTargets->Revoke();
}

void TAttachmFilesFrame::DropTargetEvent(QEvent *Event)
{
    if (DropSettledBeforeFrame(this, ParentIsMessage(), Event))
        return;
    const QEvent::Type type = Event->type();
    // Registered widgets may still deliver events while this frame is hidden, so the event goes to
    // the frame now in use. The test against this keeps the call from recursing without end.
    if (!isVisible()) {
        TAttachmentsFrame *twin = LocateAttachmentsFrame(window());
        if (twin && twin != this)
            twin->DropTargetEvent(Event);
        else
            Event->ignore();
        return;
    }
    // Handled before the cast below, since a QDragLeaveEvent is not a QDropEvent and carries no
    // mime data.
    if (type == QEvent::DragLeave) {
        if (FTextDropTarget && !FDragIsHDrop)
            ToTextTarget(FTextDropTarget, Event);
        return;
    }
    auto *drop = static_cast<QDropEvent *>(Event);
    // Decided once on entering and kept for the moves, the leave and the drop, so one drag goes to
    // the same receiver throughout.
    if (type == QEvent::DragEnter)
        FDragIsHDrop = drop->mimeData() && drop->mimeData()->hasUrls();
    if (FTextDropTarget && !FDragIsHDrop) {
        ToTextTarget(FTextDropTarget, Event);
        return;
    }
    if (type == QEvent::Drop) {
        if (!window()->isActiveWindow())
            BringWindowToFront(window());
        // The names are read now, because the mime data belongs to the drag and may be gone when
        // the timer fires. The lambda keeps its own copy, and with this as context it is not run
        // if the frame is destroyed first.
        QStringList files;
        FileNamesFromDataObject(drop->mimeData(), files);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Added after the drop has finished: the store-or-link question must not hold the drag
        // source waiting.
        if (!files.isEmpty())
            QTimer::singleShot(0, this, [this, files] { AddFiles(files, -1, true); });
        return;
    }
    // Refusal waits for the move: a widget that ignores the enter event gets no further moves from
    // Qt. A drag out of this same frame is refused too, so its files are not added again.
    const bool refuse = type == QEvent::DragMove && (FReadOnly || (FDropper && FDropper->IsDropping()));
    if (refuse) {
        drop->ignore();
        return;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
}

TAttachmentsFrame *LocateAttachmentsFrame(QWidget *Owner)
{
    TAttachmFilesFrame *files = FindFilesFrame(Owner);
    // isVisible() is also false when a parent is hidden, such as a tab page not in front; the icon
    // strip is returned then.
    if (files && files->isVisible())
        return files;
    return FindIconsFrame(Owner);
}

TAttachmentsFrame *SelectAttachmentsView(QWidget *Owner, int Module, bool NoDrops)
{
    TAttachmFilesFrame *files = FindFilesFrame(Owner);
    TAttachmentsFrame *icons = FindIconsFrame(Owner);
    if (!files || !icons)
        return nullptr;
    files->SetNoDrops(NoDrops);
    icons->SetNoDrops(NoDrops);
    // A module outside 0 to 7 has no stored choice and gets the icon strip.
    const bool full = Module >= 0 && Module < 8 && AttachmentFilesViewModules[Module];
    files->setVisible(full);
    const QString hostClass = QString::fromLatin1(Owner->metaObject()->className());
    if (hostClass != QStringLiteral("TTaskDialog") && hostClass != QStringLiteral("TToDoDialog"))
        if (auto *sheet = dynamic_cast<TQRVLTabSheet *>(files->parentWidget())) {
            sheet->SetTabVisible(full);
            // With exactly two pages the first tab follows the sheet's, so hiding the files page
            // does not leave a lone tab standing.
            if (TQRVLPageControl *pages = sheet->PageControl(); pages && pages->PageCount() == 2)
                pages->GetPage(0)->SetTabVisible(full);
        }
    TAttachmentsFrame *shown;
    if (full) {
        icons->FrameWidget()->hide();
        // The view going out of use must revoke before the other registers below: both can use the
        // same host widget, and registering first would record the drop setting made by the other
        // frame as the host's own.
        icons->RevokeDragDropTargets();
        shown = files;
    } else {
        icons->FrameWidget()->show();
        files->RevokeDragDropTargets();
        shown = icons;
    }
    shown->RegisterDragDropTargets();
    return shown;
}

void TAttachmFilesFrame::HideBtnClick()
{
    const int module = ModuleOfItemType(ItemTypeOfID(FidParent));
    // The choice is stored per module, and SelectAttachmentsView reads it right afterwards, so it
    // has to be written first.
    if (module >= 0 && module < 8)
        AttachmentFilesViewModules[module] = false;
    TAttachmentsFrame *icons = SelectAttachmentsView(window(), module, false);
    if (!icons || icons == this)
        return;
    // Both frames may work on one list; copying is needed only when the strip has a list of its
    // own.
    if (&icons->GetAttachments() != &Attachments())
        icons->GetAttachments().Assign(Attachments(), true);
    icons->FrameWidget()->show();
    icons->UpdateAttachments();
}
