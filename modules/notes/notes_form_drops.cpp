/*
 * Handles drag and drop for the note tree: dragging notes out as files, moving or copying notes
 * inside the tree, dropping an editor page tab onto a note, and importing dropped files. An event
 * filter on the tree's viewport turns mouse and drag events into one of three sources and passes
 * them to the form, which checks each position in NotesVTDragOver and carries out the drop in
 * NotesVTDragDrop. The drop runs the same check again, so it also relies on the state that check
 * leaves behind. FDragTabID, FDragTabNoteID and FTabDragNoteID carry a page drag from move to
 * move, while FDragIDs carries the ids of copied notes from the copy step to the placing step.
 * setupDrops has to run first, because it creates the dropper, the export folder, the timer and
 * the filter that the rest uses.
 */
#include "modules/notes/notes_form.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/file_utils.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "items/core/attachment_store.h"
#include "items/modules/note_page_moves.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/views/tree_views.h"
#include "modules/notes/core/note_drags.h"
#include "modules/notes/core/note_export_names.h"
#include "modules/notes/core/note_tree_input.h"
#include "modules/notes/core/note_tree_rules.h"
#include "modules/notes/note_tree_rows.h"
#include "modules/notes/notes_services.h"
#include "ui/common/attachments_logic.h"
#include "ui/common/dropper.h"
#include "ui/tabs/tab_control.h"
#include "ui/richtext/editor/page_tabs.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

const int dropTextNoFileImported = 3250;
const int dropTextSomeSkipped = 3251;
const int dropTextOnlyTextFiles = 3252;
const int dropTextErrorTitle = 80;
const int dropTextWarningTitle = 81;
const int dropTextDefaultTitle = 410;
// How long a page tab has to stay over one note's row before the tree switches to that note.
const int dropNoteSwitchDelayMs = 500;

// What the editor frame's tab strip puts on a drag of one of its tabs: the tab's index.
const QString dropPageTabMimeType = QString::fromLatin1(TabDragMimeType);

// Takes a plain int because the mode travels as an int through the drop methods; ndmNowhere and
// unknown values both end as Nowhere.
TDropMode dropTreeMode(int Mode)
{
    switch (Mode) {
    case Notes::ndmAbove:
        return TDropMode::Above;
    case Notes::ndmOn:
        return TDropMode::OnNode;
    case Notes::ndmBelow:
        return TDropMode::Below;
    default:
        return TDropMode::Nowhere;
    }
}

// The data of a drag of notes: the ids for this window, and the file list that only a target
// outside asks for (the files are written then).
class TNotesDragData : public QMimeData
{
public:
    // Takes ownership of Files, which is the source of the URLs, while Payload is ready from the
    // start.
    TNotesDragData(QMimeData *Files, const QByteArray &Payload) : m_files(Files), m_payload(Payload) {}

    // Answers from a fixed list without touching m_files, so a target that only looks at the
    // formats does not cause files to be written.
    QStringList formats() const override
    {
        return {Notes::NoteDragMimeType(), QStringLiteral("text/uri-list")};
    }
    bool hasFormat(const QString &Type) const override { return formats().contains(Type); }

protected:
    QVariant retrieveData(const QString &Type, QMetaType Wanted) const override
    {
        // A drop inside this window reads just this payload, so moving notes in the tree never
        // asks m_files for anything.
        if (Type == Notes::NoteDragMimeType())
            return m_payload;
        if (Type != QLatin1String("text/uri-list"))
            return {};
        // QMimeData::urls() asks for a typed list, so the URLs are handed over as variants; other
        // requests for this format get the raw data further down.
        if (Wanted.id() == QMetaType::QVariantList || Wanted.id() == QMetaType::QUrl) {
            QVariantList urls;
            for (const QUrl &url : m_files->urls())
                urls << url;
            return urls;
        }
        return m_files->data(Type);
    }

private:
    std::unique_ptr<QMimeData> m_files;
    QByteArray m_payload;
};

// The private folder of a drag-out's files. It lives until the next drag-out or the window's end:
// the program that took the files may still be copying them after the drop.
class TNoteDropFolder : public QObject
{
public:
    using QObject::QObject;
    ~TNoteDropFolder() override { clear(); }
    // Deletes the folder only if there is one, then forgets the path. A second call, such as the
    // destructor's after an earlier clear, therefore does nothing.
    void clear()
    {
        if (!Path.isEmpty())
            DeleteFolder(Path);
        Path.clear();
    }
    QString Path;
};

} // namespace

// The mouse and the drags of the note tree's viewport.
class TNotesDropInput : public QObject
{
public:
    // Owned by the tree it filters, so it needs no deletion of its own.
    explicit TNotesDropInput(TNotesForm *Form) : QObject(Form->NotesVT), m_form(Form) {}

    bool eventFilter(QObject *, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            // Each press starts afresh: only a left press on a row that holds a note can become a
            // drag. The event still goes on to the tree, which does its normal selecting.
            m_pressed = false;
            if (mouse->button() == Qt::LeftButton) {
                m_pressPos = mouse->position().toPoint();
                m_pressed = TNotesForm::NodeNote(rowAt(m_pressPos)) != nullptr;
            }
            return false;
        }
        case QEvent::MouseButtonRelease:
            m_pressed = false;
            return false;
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            if (!m_pressed || !(mouse->buttons() & Qt::LeftButton))
                return false;
            // The tree's own drag would carry its rows alone: ours serves every target.
            if ((mouse->position().toPoint() - m_pressPos).manhattanLength() >=
                QApplication::startDragDistance()) {
                // Cleared before the drag starts, so one press starts at most one drag and nothing
                // in this object is touched after the nested event loop.
                m_pressed = false;
                // The row under the original press decides, not the one the mouse has reached by
                // now. If the tree did not leave that row selected, no drag starts.
                const QModelIndex pressed = m_form->NotesVT->indexAt(m_pressPos);
                if (pressed.isValid() && m_form->NotesVT->selectionModel()->isSelected(pressed))
                    m_form->startNotesDrag();
            }
            // Swallowed even below the drag distance, so that the tree does not act on the move by
            // itself while a press on a note is being followed.
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(Event);
            TNotesForm::TNoteDragSource source;
            if (!sourceOf(drag, source)) {
                drag->ignore();
                return true;
            }
            // Read anew from each event, so pressing or releasing Ctrl during the drag switches
            // between copy and move at the next one.
            const bool ctrl = drag->modifiers().testFlag(Qt::ControlModifier);
            const bool accepted =
                m_form->NotesVTDragOver(source, drag->mimeData(), drag->position().toPoint(), ctrl);
            // A drag that enters refused would get no moves at all: each move tells.
            if (accepted || Event->type() == QEvent::DragEnter) {
                drag->setDropAction(actionOf(drag, source, ctrl));
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::DragLeave:
            m_form->NotesVTDragLeave();
            return true;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(Event);
            TNotesForm::TNoteDragSource source;
            const bool ctrl = drop->modifiers().testFlag(Qt::ControlModifier);
            // sourceOf has to come first: it fills in the source that the drop call and the action
            // below depend on.
            if (!sourceOf(drop, source) ||
                !m_form->NotesVTDragDrop(source, drop->mimeData(), drop->position().toPoint(), ctrl)) {
                drop->ignore();
                return true;
            }
            // Handled here: the source must not take anything away.
            drop->setDropAction(actionOf(drop, source, ctrl));
            drop->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Gives the node of the row at a viewport position.
    TTreeNode *rowAt(QPoint Pos) const { return m_form->NotesModel->nodeOf(m_form->NotesVT->indexAt(Pos)); }

    bool sourceOf(const QDropEvent *Event, TNotesForm::TNoteDragSource &Source) const
    {
        const QMimeData *data = Event->mimeData();
        if (!data)
            return false;
        // The notes format is tested before the URLs because a drag of notes offers both. If the
        // payload yields no ids for this process, the drag falls through and counts as files from
        // outside.
        if (data->hasFormat(Notes::NoteDragMimeType()) &&
            !Notes::NoteDragIDs(data->data(Notes::NoteDragMimeType()), QCoreApplication::applicationPid())
                 .isEmpty()) {
            Source = TNotesForm::TNoteDragSource::Notes;
            return true;
        }
        // The tab format alone is not enough: the index it carries has a meaning only for the
        // strip of this form's own editor.
        if (data->hasFormat(dropPageTabMimeType) && fromPageStrip(Event)) {
            Source = TNotesForm::TNoteDragSource::PageTab;
            return true;
        }
        if (data->hasUrls()) {
            Source = TNotesForm::TNoteDragSource::Outside;
            return true;
        }
        return false;
    }

    // A tab of the editor's own strip: the data of the strip's running drag.
    bool fromPageStrip(const QDropEvent *Event) const
    {
        TRichEditTabs *strip = m_form->RichEditFrame1->TabsTC;
        if (Event->source() == strip)
            return true;
        // When the event names another source, the strip's own drag objects are compared by the
        // address of their data. Inside one process the event hands over the very object the drag
        // was given.
        const QList<QDrag *> drags = strip->findChildren<QDrag *>(Qt::FindDirectChildrenOnly);
        return std::any_of(drags.cbegin(), drags.cend(),
                           [Event](const QDrag *Drag) { return Drag->mimeData() == Event->mimeData(); });
    }

    static Qt::DropAction actionOf(const QDropEvent *Event, TNotesForm::TNoteDragSource Source, bool Ctrl)
    {
        // Files from outside are always wanted as a copy, and notes only with Ctrl. If the source
        // does not offer the wanted action, the proposed one is reported instead, so the answer
        // stays within what the source allows.
        Qt::DropAction wanted = Qt::MoveAction;
        if (Source == TNotesForm::TNoteDragSource::Outside ||
            (Source == TNotesForm::TNoteDragSource::Notes && Ctrl))
            wanted = Qt::CopyAction;
        // A page tab's drag offers a move only; Ctrl still copies the page.
        return Event->possibleActions().testFlag(wanted) ? wanted : Event->proposedAction();
    }

    TNotesForm *m_form;
    QPoint m_pressPos;
    bool m_pressed = false;
};

void TNotesForm::setupDrops()
{
    FDropper = std::make_unique<TDropper>();
    // Called when a target really asks for the files; the list it passes in is replaced, not
    // extended.
    FDropper->OnDropUp = [this](QStringList &Files) { Files = DropperGetFiles(); };
    FDropFolder = new TNoteDropFolder(this);
    NoteSwitchTimer = new QTimer(this);
    NoteSwitchTimer->setObjectName(QStringLiteral("NoteSwitchTimer"));
    NoteSwitchTimer->setSingleShot(true);
    // Single shot with a fixed interval: starting it again while it runs begins the wait anew.
    NoteSwitchTimer->setInterval(dropNoteSwitchDelayMs);
    connect(NoteSwitchTimer, &QTimer::timeout, this, [this] { NoteSwitchTimerTimer(); });
    // Page tabs are dragged onto notes (and within the strip to reorder them).
    RichEditFrame1->TabsTC->SetAllowTabDragging(true);
    NotesVT->setAcceptDrops(true);
    NotesVT->viewport()->setAcceptDrops(true);
    NotesVT->viewport()->installEventFilter(new TNotesDropInput(this));
}

// ---- the drag of notes

QMimeData *TNotesForm::CreateNotesDragData()
{
    // The ids are taken when the drag starts, and the process id goes with them so that sourceOf
    // can check the payload against the running program.
    const QStringList ids = SelectedIDsText(NotesVT, false, true).split(u',', Qt::SkipEmptyParts);
    return new TNotesDragData(FDropper->CreateDropData(),
                              Notes::NoteDragPayload(ids, QCoreApplication::applicationPid()));
}

void TNotesForm::startNotesDrag()
{
    // Without selected notes there is nothing to carry, so no drag object is made.
    if (SelectedIDsText(NotesVT, false, true).isEmpty())
        return;
    // An open title editor is closed before the nested event loop of the drag begins.
    NotesVT->EndEditNode();
    auto *drag = new QDrag(NotesVT);
    drag->setMimeData(CreateNotesDragData());
    // While this is set, NotesVTDragOver refuses the Outside source, so the files of this very
    // drag cannot be imported back into the tree.
    FDraggingOut = true;
    // The drag runs its own event loop: the window may be gone when it returns.
    QPointer<TNotesForm> self(this);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (self)
        DropperEndDrag();
}

void TNotesForm::DropperEndDrag()
{
    // The files stay: the program that took them may still be copying.
    FDraggingOut = false;
    // Clears what a drag may have left behind when it ended elsewhere: a pending note switch and
    // the drop mark in the tree.
    NoteSwitchTimer->stop();
    NotesVT->setDropState({}, TDropMode::Nowhere, false);
}

namespace {

// The ids of the notes and all their descendants among the loaded notes, each note before its
// sub-notes, in the order of Roots.
QStringList dropWithDescendants(TNoteList &Notes, const QList<qint64> &Roots)
{
    // Groups the notes by parent id in a single pass, so the walk below does not search the whole
    // list for each note.
    QHash<qint64, QList<TNote *>> children;
    for (int i = 0; i < Notes.Count(); ++i)
        children[Notes.Items(i)->idParent()] << Notes.Items(i);
    for (QList<TNote *> &list : children)
        std::stable_sort(list.begin(), list.end(),
                         [](const TNote *a, const TNote *b) { return a->Index() < b->Index(); });
    QStringList ids;
    QSet<qint64> seen;
    std::vector<qint64> stack;
    // Roots go onto the stack in reverse so that they come off in their given order. With roots 1
    // and 5, where 1 has the sub-notes 2 and 3, the result is 1, 2, 3, 5.
    for (auto root = Roots.crbegin(); root != Roots.crend(); ++root)
        stack.push_back(*root);
    while (!stack.empty()) {
        const qint64 id = stack.back();
        stack.pop_back();
        // A note selected together with its parent is listed once, and a loop in the parent links
        // cannot run forever. Id 0 stands for no parent, so following it would pull in the
        // top-level notes.
        if (id == 0 || seen.contains(id))
            continue;
        seen.insert(id);
        ids << QString::number(id);
        // Sub-notes are pushed in reverse too, so the one with the lowest index comes off first
        // and its own branch is finished before the next sibling.
        const QList<TNote *> &kids = children.value(id);
        for (auto kid = kids.crbegin(); kid != kids.crend(); ++kid)
            stack.push_back((*kid)->idItem());
    }
    return ids;
}

QList<qint64> dropSelectedNoteIDs(QTreeView *Tree)
{
    QList<qint64> ids;
    for (const QString &id : SelectedIDsText(Tree, false, false).split(u',', Qt::SkipEmptyParts))
        ids << id.toLongLong();
    return ids;
}

} // namespace

QStringList TNotesForm::DropperGetFiles()
{
    // The cast relies on setupDrops, which stores a TNoteDropFolder in this member.
    auto *folder = static_cast<TNoteDropFolder *>(FDropFolder);
    // The files of the drag before go now: each drag-out has its own folder.
    folder->clear();
    FDropFiles.clear();
    // Returns an empty list when there is no database or no export function; the previous drag's
    // files are gone by then in any case.
    if (!FDB || !NotesServices().ExportNotesToFile)
        return {};
    const QStringList ids = dropWithDescendants(Notes(), dropSelectedNoteIDs(NotesVT));
    if (ids.isEmpty())
        return {};
    QStringList files;
    try {
        folder->Path = Notes::MakeNoteExportFolder(AttachmentTempFolder());
        // Each file holds its own note only, read afresh from the database.
        std::vector<std::unique_ptr<TNoteList>> notes;
        QStringList titles;
        for (const QString &id : ids) {
            auto one = std::make_unique<TNoteList>(FDB, false);
            one->Load(id);
            // A note that cannot be loaded is left out of both lists, so titles, notes and later
            // the names keep matching by position.
            if (one->Count() == 0)
                continue;
            titles << one->Items(0)->Title();
            notes.push_back(std::move(one));
        }
        // All names are made in one call from all the titles, before the first file is written.
        const QStringList names = Notes::NoteExportFileNames(titles, QStringLiteral("docx"), folder->Path,
                                                             LangText(dropTextDefaultTitle));
        for (size_t i = 0; i < notes.size(); ++i) {
            // Pages are loaded just before the export and the note is freed right after it, so the
            // pages of a large selection are not all in memory at once.
            notes[i]->Items(0)->LoadTabs(true);
            NotesServices().ExportNotesToFile(*notes[i], names.at(qsizetype(i)));
            notes[i].reset();
            // Only files that really exist are reported, so a target is not given the path of a
            // note whose export produced nothing.
            if (QFileInfo::exists(names.at(qsizetype(i))))
                files << names.at(qsizetype(i));
        }
    } catch (const std::exception &) {
        // A drop target asked inside the drag loop: it gets what could be written.
    }
    // Also reached after an exception: files finished before the failing note are kept and
    // returned.
    FDropFiles = files;
    return files;
}

// ---- over the tree

bool TNotesForm::NotesVTDragOver(TNoteDragSource Source, const QMimeData *Data, QPoint Pos, bool Ctrl)
{
    const QModelIndex index = NotesVT->indexAt(Pos);
    TTreeNode *node = NotesModel->nodeOf(index);
    // The row for adding a note counts as empty space, so the mode becomes ndmNowhere and no
    // position relative to that row is computed.
    if (node && Notes::NoteRowIsAddNew(node->kind))
        node = nullptr;
    const QRect rect = NotesVT->visualRect(index);
    const Notes::TNoteDropMode mode =
        node ? Notes::NoteDropModeAt(Pos.y(), rect.top(), rect.height()) : Notes::ndmNowhere;
    // Over empty space the row rectangle has no height, so a height derived from the font keeps
    // edge scrolling working there.
    const int rowHeight = rect.height() > 0 ? rect.height() : NotesVT->fontMetrics().height() + 4;
    // Scrolling does not depend on whether the drop is allowed here, so the user can pass over
    // refused rows to reach one further away. Each call moves at most one step.
    switch (Notes::NoteDragScrollDirection(Pos.y(), NotesVT->viewport()->height(), rowHeight)) {
    case 1:
        NotesVT->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case 2:
        NotesVT->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    default:
        break;
    }

    bool accepted = false;
    switch (Source) {
    case TNoteDragSource::Outside:
        // The position plays no part: files may be dropped on any row or on empty space. Only the
        // window's own drag-out is kept from coming back as files.
        accepted = !FDraggingOut && Data && Data->hasUrls();
        break;
    case TNoteDragSource::Notes: {
        const std::vector<TTreeNode *> nodes = NotesModel->allNodes();
        QHash<const TTreeNode *, int> at;
        std::vector<Notes::TNoteDragRow> rows;
        rows.reserve(nodes.size());
        for (TTreeNode *n : nodes) {
            // Remembers each node's position in rows so that links can be given as indexes. If
            // note A comes first and its sub-note B second, B gets Parent 0; a parent not listed
            // earlier gives -1.
            at.insert(n, int(rows.size()));
            const TNote *note = NodeNote(n);
            Notes::TNoteDragRow row;
            row.Parent = at.value(n->parent, -1);
            // Rows without a note are still added, unselected and not writable, because leaving
            // them out would shift the indexes.
            row.Selected = note && NotesVT->selectionModel()->isSelected(NotesModel->indexOf(n));
            row.Writable = note && !const_cast<TNote *>(note)->ReadOnly();
            rows.push_back(row);
        }
        accepted = Notes::NoteDropAccepted(rows, node ? at.value(node, -1) : -1, mode,
                                           Settings::Notes.FilterType, FocusedTreeReadOnly(), Ctrl);
        break;
    }
    case TNoteDragSource::PageTab: {
        // The page is found at the drag's first move here: the editor still shows its note then.
        if (FDragTabData != static_cast<const QObject *>(Data)) {
            FDragTabData = const_cast<QMimeData *>(Data);
            // Reset for each new drag; -1 means no page was found, and the drag is then refused on
            // every later move as well.
            FDragTabID = FDragTabNoteID = -1;
            FTabDragNoteID = 0;
            // The data carries only a tab position, which is turned into ids at once because it
            // means nothing after the editor shows another note.
            const int tab =
                Data && Data->hasFormat(dropPageTabMimeType) ? Data->data(dropPageTabMimeType).toInt() : -1;
            if (TNote *shown = RichEditFrame1->Note(); shown && tab >= 0 && tab < shown->Tabs().Count()) {
                FDragTabID = shown->Tabs().Items(tab)->idItem();
                FDragTabNoteID = shown->idItem();
            }
        }
        if (FDragTabID < 0)
            break;
        TNote *rowNote = NodeNote(node);
        accepted = Notes::NotePageDropAccepted(Settings::Notes.FilterType, rowNote ? rowNote->idItem() : 0,
                                               FDragTabNoteID, Ctrl);
        if (rowNote) {
            // The wait starts only on entering another note's row, so small movements within a row
            // do not keep putting the switch off.
            if (FTabDragNoteID != rowNote->idItem()) {
                FTabDragNoteID = rowNote->idItem();
                NoteSwitchTimer->start();
            }
        } else {
            // Off the notes, the focused note is remembered as if it were hovered. Going from
            // there onto its own row then starts no needless wait.
            TNote *focused = FocusedNote();
            FTabDragNoteID = focused ? focused->idItem() : 0;
            NoteSwitchTimer->stop();
        }
        break;
    }
    }
    // One call covers both outcomes: a refused position clears the mark left by the previous one.
    // The last argument is true only for an accepted move of notes.
    NotesVT->setDropState(accepted ? index : QModelIndex(),
                          accepted ? dropTreeMode(mode) : TDropMode::Nowhere,
                          accepted && Source == TNoteDragSource::Notes && !Ctrl);
    return accepted;
}

void TNotesForm::NotesVTDragLeave()
{
    NoteSwitchTimer->stop();
    NotesVT->setDropState({}, TDropMode::Nowhere, false);
}

void TNotesForm::NoteSwitchTimerTimer()
{
    NoteSwitchTimer->stop();
    // The row is looked up by id when the timer fires, so a note that has left the tree in the
    // meantime simply gives no node and nothing happens.
    TTreeNode *node = FTabDragNoteID != 0 ? FindNodeByID(NotesVT, FTabDragNoteID) : nullptr;
    if (!node || node == NotesModel->nodeOf(NotesVT->currentIndex()))
        return;
    // Making the row current and selecting it replaces the old selection. The dragged page is not
    // affected, since its ids were stored at the drag's first move.
    NotesVT->selectionModel()->setCurrentIndex(
        NotesModel->indexOf(node), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- drops

bool TNotesForm::NotesVTDragDrop(TNoteDragSource Source, const QMimeData *Data, QPoint Pos, bool Ctrl)
{
    // Repeats the check at the drop position rather than relying on the last move. It also fills
    // in the page ids that dropPage needs.
    const bool accepted = NotesVTDragOver(Source, Data, Pos, Ctrl);
    // The mark and the timer are cleared before the result is looked at, so a refused drop leaves
    // neither behind.
    NotesVT->setDropState({}, TDropMode::Nowhere, false);
    NoteSwitchTimer->stop();
    if (!accepted)
        return false;
    switch (Source) {
    case TNoteDragSource::Outside: {
        const QModelIndex index = NotesVT->indexAt(Pos);
        // A row without a note gives no target; the id is then 0 and the files are added without
        // being moved to a row.
        TNote *target = NodeNote(NotesModel->nodeOf(index));
        const QRect rect = NotesVT->visualRect(index);
        const int mode =
            target ? Notes::NoteDropModeAt(Pos.y(), rect.top(), rect.height()) : Notes::ndmNowhere;
        const Notes::TNoteFileDrop drop = Notes::NoteFileDrop(Notes::NoteDroppedLocalFiles(Data->urls()));
        const qint64 targetID = target ? target->idItem() : 0;
        // Notice 0 imports at once, 1 only shows the message, and 2 shows the message and then
        // imports the files that remain. The delayed call keeps the target's id instead of a
        // pointer, because the notes may change before it runs.
        if (drop.Notice == 0)
            ImportDroppedFiles(drop.Files, targetID, mode);
        else
            // Told after the drop, so the program the files came from is not kept waiting.
            QTimer::singleShot(0, this, [this, notice = drop.Notice, files = drop.Files, targetID, mode] {
                showDropNotice(notice);
                if (notice == 2)
                    ImportDroppedFiles(files, targetID, mode);
            });
        return true;
    }
    case TNoteDragSource::Notes:
        return dropNotes(Pos, Ctrl);
    case TNoteDragSource::PageTab:
        return dropPage(Pos, Ctrl);
    }
    return false;
}

void TNotesForm::showDropNotice(int Notice)
{
    // Notice 1 is reported as an error because nothing is imported; any other value is a warning
    // about skipped files.
    const QString text = LangText(Notice == 1 ? dropTextNoFileImported : dropTextSomeSkipped) +
                         QStringLiteral("\n\n") + LangText(dropTextOnlyTextFiles);
    const QString caption = LangText(Notice == 1 ? dropTextErrorTitle : dropTextWarningTitle);
    const unsigned flags = MB_OK | (Notice == 1 ? MB_ICONERROR : MB_ICONWARNING);
    if (DropsMessageHook)
        DropsMessageHook(text, caption, flags);
    else
        ShowWindowMessageBox(this, text, caption, flags);
}

bool TNotesForm::dropNotes(const QPoint &Pos, bool Ctrl)
{
    const QModelIndex index = NotesVT->indexAt(Pos);
    TTreeNode *target = NotesModel->nodeOf(index);
    if (target && Notes::NoteRowIsAddNew(target->kind))
        target = nullptr;
    const QRect rect = NotesVT->visualRect(index);
    const int mode = target ? Notes::NoteDropModeAt(Pos.y(), rect.top(), rect.height()) : Notes::ndmNowhere;
    // Saved before anything is copied, because CopyDraggedNotes reads the notes from the database
    // and would otherwise miss what was just typed.
    RichEditFrame1->SaveNote();
    if (Ctrl)
        CopyDraggedNotes();
    // Filled ids mean that notes are placed through their data and the tree is then rebuilt.
    // Without ids, the selected rows themselves are moved and the new order is stored.
    if (!FDragIDs.isEmpty()) {
        MoveDroppedNotes(target, mode, TreeForNewNote());
        // The ids are kept for the rebuild and then cleared, as leftover ids would send the next
        // plain move down this branch.
        const QString copies = FDragIDs.join(u',');
        FDragIDs.clear();
        RebuildNoteTree(false, copies);
    } else {
        TDropMode how = dropTreeMode(mode);
        if (!target) {
            // Empty space: after the last top-level row.
            TTreeNode *root = NotesModel->root();
            target = root->childCount() > 0 ? root->child(root->childCount() - 1) : nullptr;
            how = TDropMode::Below;
        }
        // An empty tree has no row to place anything next to, so the drop is reported as not
        // handled.
        if (!target)
            return false;
        MoveNodesOnDrop(NotesVT, target, how, true);
        // A sorted view keeps the sub-notes of the row dropped onto in its order.
        if (how == TDropMode::OnNode && FView->SortField() != 0)
            NotesModel->sortChildren(target, false);
        Notes().Store(false);
    }
    UpdatePathBar();
    // The editor is refreshed only if the current row is also part of the selection.
    if (NotesVT->selectionModel()->isSelected(NotesVT->currentIndex()))
        ShowFocusedNote(true);
    return true;
}

void TNotesForm::CopyDraggedNotes()
{
    TNoteList &notes = Notes();
    // Ids that are already set are kept; otherwise the selection is widened to whole branches, so
    // sub-notes are copied along with their parent.
    if (FDragIDs.isEmpty())
        FDragIDs = dropWithDescendants(notes, dropSelectedNoteIDs(NotesVT));
    // A set makes the membership test cheap, as it is made once for every loaded note.
    const QSet<QString> chosen(FDragIDs.cbegin(), FDragIDs.cend());
    std::vector<TNote *> sources;
    for (int i = 0; i < notes.Count(); ++i)
        if (chosen.contains(QString::number(notes.Items(i)->idItem())))
            sources.push_back(notes.Items(i));
    // Parents before their sub-notes, so a copy finds its parent's copy.
    std::stable_sort(sources.begin(), sources.end(),
                     [](TNote *a, TNote *b) { return a->Level() < b->Level(); });
    QHash<qint64, qint64> copyOf;
    QStringList copies;
    for (TNote *source : sources) {
        // Read afresh with pages and attachment data, so the window's own notes stay light.
        TNoteList full(FDB, false);
        full.Load(QString::number(source->idItem()));
        // If the database gives nothing back for the id, the loaded note itself serves as the
        // source.
        TNote *from = full.Count() > 0 ? full.Items(0) : source;
        from->LoadTabs(true);
        LoadAttachments(from->Attachments(), true);
        TNote *copy = notes.AddNew();
        copy->Assign(*from, false);
        copy->SetIndex(source->Index());
        // If note 10 and its sub-note 11 become 20 and 21, note 21 is attached to 20. A note whose
        // parent was not copied finds 0 here and is left for MoveDroppedNotes to place.
        if (const qint64 parent = copyOf.value(source->idParent(), 0))
            copy->SetidParent(parent);
        copyOf.insert(source->idItem(), copy->idItem());
        copies << QString::number(copy->idItem());
    }
    // From here on the ids name the copies, not the originals, so the placing step leaves the
    // originals where they are.
    FDragIDs = copies;
}

void TNotesForm::MoveDroppedNotes(TTreeNode *Target, int DropMode, qint32 TreeID)
{
    TNoteList &notes = Notes();
    TTreeNode *root = NotesModel->root();
    // With a target, any mode other than above or below counts as a drop onto the row. The new
    // parent is then the target itself, otherwise the target's parent, or the root when there is
    // no target.
    const bool onRow = Target && DropMode != Notes::ndmAbove && DropMode != Notes::ndmBelow;
    TTreeNode *parentRow = !Target ? root : (onRow ? Target : Target->parent);
    const TNote *parentNote = parentRow ? NodeNote(parentRow) : nullptr;
    // 0 means top level: the parent row holds no note.
    const qint64 newParent = parentNote ? parentNote->idItem() : 0;

    std::vector<Notes::TNoteDragged> dragged;
    std::vector<TNote *> draggedNotes;
    for (const QString &id : FDragIDs) {
        auto *note = dynamic_cast<TNote *>(notes.FindItem(id.toLongLong()));
        if (!note)
            continue;
        // Both lists grow together and skip missing notes together, because the moves returned
        // below refer to a note by its position in them.
        draggedNotes.push_back(note);
        dragged.push_back({note->idItem(), note->idParent(), !note->ReadOnly(), note->HasReadOnlyChild()});
    }
    TAttachMode attach = TAttachMode::AddChildLast;
    if (Target && DropMode == Notes::ndmAbove)
        attach = TAttachMode::InsertBefore;
    else if (Target && DropMode == Notes::ndmBelow)
        attach = TAttachMode::InsertAfter;
    TTreeNode *placeAt = Target ? Target : root;
    QSet<TTreeNode *> placedParents;
    for (const Notes::TNoteMove &move : Notes::NoteDropMoves(dragged, newParent)) {
        TNote *note = draggedNotes[size_t(move.Note)];
        // Every moved note gets the tree id, including those that stay under a copied parent and
        // get no row here.
        note->SetidTree(TreeID);
        note->SetidParent(move.NewParentID);
        if (move.NewParentID != newParent)
            continue; // stays under its parent's copy, in the order it had
        // FRowItems owns the row item and the model gets a plain pointer, so the item has to stay
        // in that list while the row exists.
        FRowItems.push_back(std::make_unique<TNoteRowItem>(note));
        TTreeNode *node = NotesModel->addItem(root, FRowItems.back().get());
        NotesModel->moveNode(node, placeAt, attach);
        // Later notes follow the one placed before them. Dropping A and B above X puts A before X
        // and then B after A, giving A, B, X; repeating the first step with A as the anchor would
        // reverse them.
        if (attach != TAttachMode::AddChildLast) {
            placeAt = node;
            attach = TAttachMode::InsertAfter;
        }
        placedParents.insert(node->parent);
    }
    // All notes under an affected parent are renumbered from their row positions, since an
    // insertion shifts the siblings behind it. This has to happen before Store.
    for (TTreeNode *parent : placedParents)
        for (int i = 0; i < parent->childCount(); ++i)
            if (TNote *sibling = NodeNote(parent->child(i)))
                sibling->SetIndex(i);
    notes.Store(false);
    if (Target && onRow)
        NotesVT->expand(NotesModel->indexOf(Target));
}

bool TNotesForm::dropPage(const QPoint &Pos, bool Ctrl)
{
    TNote *target = NodeNote(NotesModel->nodeOf(NotesVT->indexAt(Pos)));
    // A page dropped where there is no note goes to the focused note.
    if (!target)
        target = FocusedNote();
    // Moving a page to the note it is already in would change nothing and is refused, while Ctrl
    // may copy it within the same note.
    if (!target || !FDB || FDragTabID <= 0 || (target->idItem() == FDragTabNoteID && !Ctrl))
        return false;
    // The ids are copied out and the drag state is reset before the work starts, so a failed move
    // leaves no old page behind for a later drag.
    const qint64 page = FDragTabID;
    const qint64 from = FDragTabNoteID;
    FDragTabData = nullptr;
    FDragTabID = FDragTabNoteID = -1;
    FTabDragNoteID = 0;
    // What was typed into the page goes with it.
    RichEditFrame1->SaveNote();
    try {
        MoveNotePage(*FDB, page, target->idItem(), Ctrl ? TNotePageMove::Copy : TNotePageMove::Move);
    } catch (const Exception &E) {
        if (DropsMessageHook)
            DropsMessageHook(E.message(), LangText(dropTextErrorTitle), MB_OK | MB_ICONERROR);
        else
            ShowWindowMessageBox(this, E.message(), LangText(dropTextErrorTitle), MB_OK | MB_ICONERROR);
        return false;
    }
    // Pages read for the search are stale in both notes now.
    for (const qint64 id : {from, target->idItem()})
        if (auto *note = dynamic_cast<TNote *>(Notes().FindItem(id)); note && note->Tabs().Count() > 0)
            note->LoadTabs(false);
    ShowFocusedNote(true);
    return true;
}

// ---- files from outside

void TNotesForm::ImportDroppedFiles(const QStringList &Files, qint64 TargetID, int DropMode)
{
    if (!FDB || Files.isEmpty() || !NotesServices().ImportNoteTextFiles)
        return;
    // The list goes in as file names and is read afterwards as the ids of the imported notes,
    // hence the copy of the constant argument.
    QStringList ids = Files;
    try {
        NotesServices().ImportNoteTextFiles(FDB, ids, TreeForNewNote());
    } catch (const std::exception &E) {
        const QString text = QString::fromLocal8Bit(E.what());
        if (DropsMessageHook)
            DropsMessageHook(text, LangText(dropTextErrorTitle), MB_OK | MB_ICONERROR);
        else
            ShowWindowMessageBox(this, text, LangText(dropTextErrorTitle), MB_OK | MB_ICONERROR);
        return;
    }
    // No ids means that nothing was imported, so the selection and the sort setting stay as they
    // were.
    if (ids.isEmpty())
        return;
    TNoteList &notes = Notes();
    notes.Load(ids.join(u','));
    QItemSelectionModel *selection = NotesVT->selectionModel();
    {
        // The guard covers only this block and ends before the order is stored and the focused
        // note is shown.
        TLoadingGuard loading(this);
        // The old selection is dropped so that only the imported rows are selected when
        // MoveNodesOnDrop runs; that call is given the tree and a target but no list of rows.
        selection->clearSelection();
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        for (const QString &id : ids) {
            auto *note = dynamic_cast<TNote *>(notes.FindItem(id.toLongLong()));
            if (!note)
                continue;
            // New rows are first added under the root, in the order of the ids, and the note's tag
            // keeps a pointer to its row.
            FRowItems.push_back(std::make_unique<TNoteRowItem>(note));
            TTreeNode *node = NotesModel->addItem(NotesModel->root(), FRowItems.back().get());
            note->SetTag(reinterpret_cast<qintptr>(node));
            selection->select(NotesModel->indexOf(node),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // NoUpdate makes the first imported row current without reducing the selection to that
        // row.
        if (TTreeNode *first = FindNodeByID(NotesVT, ids.first().toLongLong()))
            selection->setCurrentIndex(NotesModel->indexOf(first), QItemSelectionModel::NoUpdate);
        // The target is looked up again by id. Without one, or if its row is gone, the imported
        // notes stay at the top level where they were added.
        if (TTreeNode *target = TargetID != 0 ? FindNodeByID(NotesVT, TargetID) : nullptr)
            MoveNodesOnDrop(NotesVT, target, dropTreeMode(DropMode), true);
    }
    // Sorting is switched off before the order is stored, so that the positions the rows were
    // dropped at are the ones that count.
    FView->SetSortField(0);
    StoreNodeOrder(NotesVT);
    notes.Store(false);
    RecalcNodeHeights(NotesVT);
    ShowFocusedNote(false);
}
