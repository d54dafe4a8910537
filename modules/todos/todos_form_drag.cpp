// Dragging to-do rows inside the tree: moving them (to another parent, another place among their
// siblings, another date section) and copying them with Ctrl.

#include "modules/todos/todos_form.h"

#include "app/core/datetime.h"
#include "app/start/settings.h"
#include "app/widgets/cursors.h"
#include "app/widgets/list_header.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/core/categories.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_sections.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_drop_rules.h"
#include "modules/todos/todo_drag.h"
#include "modules/todos/todo_tree_input.h"
#include "modules/todos/todo_tree_rows.h"
#include "ui/common/view_header_layout.h"

#include <QCursor>
#include <QDateTime>
#include <QDrag>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

namespace {

// In milliseconds; with one row per tick the tree scrolls about ten rows a second.
const int scrollTimerInterval = 100;

// Climbs until the parent is the root, the one node without a parent. For section > A > B, B gives
// the section; a top-level row gives itself and null gives null.
TTreeNode *topLevelRow(TTreeNode *Node)
{
    while (Node && Node->parent && Node->parent->parent)
        Node = Node->parent;
    return Node;
}

} // namespace

// The to-do window's answers to the drags of its tree's rows.
class TToDosDragInput : public TTreeDragInput
{
public:
    explicit TToDosDragInput(TToDosForm *Form) : TTreeDragInput(Form->ToDosVT), m_form(Form) {}

private:
    // Only drags that began in this very tree count; for others dragOver and drop return false and
    // leave the event unhandled.
    bool ownDrag(const QDropEvent *Event) const { return Event->source() == m_form->ToDosVT; }

    bool dragOver(QDragMoveEvent *Event) override
    {
        if (!ownDrag(Event))
            return false;
        // A drag-enter event is also a drag-move event in Qt, so both arrive here. The tree's own
        // setting is saved once on entering and given back by dragAutoScroll when the drag leaves
        // or ends.
        if (Event->type() == QEvent::DragEnter) {
            m_form->FTreeAutoScroll = m_form->ToDosVT->hasAutoScroll();
            m_form->ToDosVT->setAutoScroll(false); // ScrollTimer scrolls instead
        }
        letTreeMark(Event);
        const bool ctrl = Event->modifiers().testFlag(Qt::ControlModifier);
        int cursor = crDrag;
        const bool accepted =
            m_form->ToDosVTDragOver(Event->source(), Event->position().toPoint(), ctrl, &cursor);
        // A refused place must not keep its drop mark.
        if (!AnswerTreeDragOver(Event, accepted, cursor))
            m_form->ToDosVT->setDropState({}, TDropMode::Nowhere, false);
        return true;
    }

    // The point (-1, -1) lies outside any viewport, which makes dragAutoScroll stop the timer and
    // restore the tree's setting.
    void dragLeave() override { m_form->dragAutoScroll(QPoint(-1, -1)); }

    bool drop(QDropEvent *Event) override
    {
        if (!ownDrag(Event))
            return false;
        const bool ctrl = Event->modifiers().testFlag(Qt::ControlModifier);
        const bool dropped =
            RunTreeDrop(m_form, [&] { return m_form->ToDosVTDragDrop(Event->source(), ctrl); });
        m_form->ToDosVT->setDropState({}, TDropMode::Nowhere, false);
        m_form->ToDosVTEndDrag();
        FinishTreeDrop(Event, dropped);
        return true;
    }

    void dragMayStart(QObject *Child) override
    {
        // The callback runs when the drag ends, by which time the form may be gone; QPointer turns
        // null then, where the bare m_form would dangle.
        QPointer<TToDosForm> form(m_form);
        FollowTreeDrag(this, Child, m_form, [form] {
            if (form)
                form->ToDosVTEndDrag();
        });
    }

    TToDosForm *m_form;
};

void TToDosForm::setupDrag()
{
    ScrollTimer = NewDragScrollTimer(this, scrollTimerInterval, [this] { ScrollTimerTimer(); });
    new TToDosDragInput(this);
}

void TToDosForm::dragAutoScroll(QPoint Pos)
{
    const QRect area = ToDosVT->viewport()->rect();
    // A tag of 1 scrolls up, any other non-zero tag scrolls down, and 0 means no scrolling.
    FScrollTag =
        area.contains(Pos) ? ToDos::ToDoDragScrollTag(Pos.y(), area.height(), DefaultRowHeight()) : 0;
    if (FScrollTag == 0) {
        ScrollTimer->stop();
        // In the middle of the tree only the timer stops. The built-in scrolling stays off until
        // the drag is outside, or both would scroll during the same drag.
        if (!area.contains(Pos))
            ToDosVT->setAutoScroll(FTreeAutoScroll);
    } else if (!ScrollTimer->isActive()) {
        // Started only when idle: starting a running timer begins its wait anew, and steady mouse
        // movement could then keep it from ever ticking.
        ScrollTimer->start();
    }
}

void TToDosForm::ScrollTimerTimer()
{
    // One row per tick: the row next to the topmost one in sight becomes the topmost.
    const QModelIndex top = ToDosVT->indexAt(QPoint(0, 0));
    if (!top.isValid())
        return;
    const QModelIndex next = FScrollTag == 1 ? ToDosVT->indexAbove(top) : ToDosVT->indexBelow(top);
    if (next.isValid())
        ToDosVT->scrollTo(next, QAbstractItemView::PositionAtTop);
}

bool TToDosForm::ToDosVTDragOver(const QObject *Source, QPoint Pos, bool Ctrl, int *Cursor)
{
    // Comes before the check, so the tree also scrolls while the pointer is over rows that refuse
    // the drop.
    dragAutoScroll(Pos);
    const bool accepted = dropAccepted(Source, Ctrl);
    if (Cursor)
        *Cursor = Ctrl ? crDragCopy : crDrag;
    return accepted;
}

TTreeNode *TToDosForm::dropTargetRow() const
{
    return ToDosVT->dropMode() == TDropMode::Nowhere ? nullptr : ToDosModel->nodeOf(ToDosVT->dropTarget());
}

bool TToDosForm::dropAccepted(const QObject *Source, bool Ctrl)
{
    TTreeNode *target = dropTargetRow();
    ToDos::TToDoDropTarget to;
    to.Kind = target ? target->kind : ToDos::rkNoRow;
    to.At = ToDoDropAtOf(target ? ToDosVT->dropMode() : TDropMode::Nowhere);
    // A category ID of 0 never counts as read-only.
    if (TToDo *toDo = NodeToDo(target))
        to.CategoryReadOnly = toDo->Category().idCategory() != 0 && toDo->Category().ReadOnly();
    QList<ToDos::TToDoDraggedRow> rows;
    // A copy drop under way has its rows already.
    if (!FDragIDs) {
        QItemSelectionModel *selection = ToDosVT->selectionModel();
        for (const QModelIndex &index : selection->selectedRows()) {
            TTreeNode *node = ToDosModel->nodeOf(index);
            TToDo *toDo = NodeToDo(node);
            if (!toDo)
                continue;
            ToDos::TToDoDraggedRow row;
            row.ReadOnly = toDo->ReadOnly();
            // For a top-level row the parent is the root, which is not a selectable row, so the
            // answer is false without asking the selection.
            row.ParentSelected = node->parent != ToDosModel->root() &&
                                 selection->isSelected(ToDosModel->indexOf(node->parent));
            row.TargetInBranch = NodeLiesIn(target, node);
            row.TargetIsSibling = target && target->parent == node->parent;
            rows << row;
        }
    } else if (!FDragIDs->isEmpty()) {
        // One default row is enough to say that there is something to drop. If FDragIDs is set but
        // empty, the list stays empty.
        rows << ToDos::TToDoDraggedRow{};
    }
    return ToDos::ToDoDropAccepted(Source == ToDosVT, FocusedListReadOnly(), to, Ctrl, rows);
}

bool TToDosForm::ToDosVTDragDrop(const QObject *Source, bool Ctrl)
{
    // Asked again at the drop, since Ctrl or the marked target may differ from the last drag-over.
    if (!dropAccepted(Source, Ctrl))
        return false;
    TTreeNode *target = dropTargetRow();
    const TDropMode mode = target ? ToDosVT->dropMode() : TDropMode::Nowhere;
    const ToDos::TToDoDropAt at = ToDoDropAtOf(mode);
    const int dateMode = FView->DateMode();

    std::vector<TTreeNode *> dragged;
    for (const QModelIndex &index : ToDosVT->selectionModel()->selectedRows())
        if (TTreeNode *node = ToDosModel->nodeOf(index); NodeToDo(node))
            dragged.push_back(node);
    // Worked out before anything moves, because afterwards the dragged rows already lie under the
    // target's top-level row and the difference would be lost.
    bool fromOtherSection = false;
    if (ToDos::ToDoDropFollowsSections(dateMode, target != nullptr)) {
        const TTreeNode *targetTop = topLevelRow(target);
        for (TTreeNode *node : dragged) {
            const TTreeNode *top = topLevelRow(node);
            fromOtherSection = fromOtherSection || (top != targetTop && ToDos::ToDoRowIsSection(top->kind));
        }
    }

    QStringList selectIDs;
    std::vector<TTreeNode *> placed;
    if (Ctrl) {
        CopyDraggedToDos(FDragIDs, ToDosVT, ToDos(), nullptr);
        // The IDs left in FDragIDs by CopyDraggedToDos name the copies to place; an unset value
        // counts as none.
        const QStringList copies = FDragIDs.value_or(QStringList());
        MoveDroppedToDos(ToDosVT, mode, ToDos(), copies, ListForNewItem(), [this](TToDo &ToDo) {
            // FRowItems owns the new row item and the tree gets only a bare pointer, so the item
            // must stay there as long as its row does.
            FRowItems.push_back(std::make_unique<TToDoRowItem>(&ToDo));
            return FRowItems.back().get();
        });
        selectIDs = copies;
        // The copies' rows came into being during the drop, so they are looked up by ID; an ID
        // without a row is left out of the date change.
        for (const QString &id : copies)
            if (TTreeNode *node = FindNodeByID(ToDosVT, id.toLongLong()))
                placed.push_back(node);
    } else {
        for (TTreeNode *node : dragged)
            selectIDs << QString::number(NodeToDo(node)->idItem());
        // Nowhere lands as the last row of the tree.
        MoveNodesOnDrop(ToDosVT, target, target ? mode : TDropMode::OnNode,
                        ToDos::ToDoDropChangesParent(dateMode, at, target != nullptr));
        placed = dragged;
    }

    if (dateMode != ToDos::dmNone) {
        TTreeNode *root = ToDosModel->root();
        // Goes backwards because deleting a row shifts the ones after it. Sections emptied by the
        // move disappear here.
        for (int r = root->childCount() - 1; r >= 0; --r)
            if (TTreeNode *row = root->child(r); ToDos::ToDoRowIsSection(row->kind) && row->childCount() == 0)
                ToDosModel->deleteNode(row);
        // Without a target row there is no section to take dates from: order and parent only.
        if (ToDos::ToDoDropFollowsSections(dateMode, target != nullptr))
            followDropSections(placed, target);
    }

    if (ToDos::ToDoDropEndsSorting(at, !FView->SortFields().isEmpty(), fromOtherSection)) {
        FView->SetSortField(0);
        FView->SortFields().clear();
        FManualOrder = true;
        applySortToHeader();
        // Has to precede the Store below, so that the new order is written together with the
        // changed parents and dates.
        StoreNodeOrder(ToDosVT);
    }
    ToDos().Store(false);
    {
        TViewHeaderLayout layout(*FView);
        // The header goes into the view before the view may be stored below, so that store
        // includes the columns.
        SaveHeaderLayout(ToDosVT->header(), &layout);
    }
    const int viewMode = ToDos::ViewModeAfterToDoDrop(FView->ViewMode(), at, target != nullptr);
    if (viewMode != FView->ViewMode()) {
        FView->SetViewMode(viewMode);
        FView->Store();
        ViewModeUpdate();
    }
    ToDosVT->setDropState({}, TDropMode::Nowhere, false);
    FDragIDs.reset();
    RebuildTree(false, selectIDs.join(u','));
    return true;
}

// Works on rows already moved: each one's top-level row is now its new section, and that section's
// kind and day decide the dates.
void TToDosForm::followDropSections(const std::vector<TTreeNode *> &Rows, TTreeNode *Target)
{
    const TToDo *targetToDo = NodeToDo(Target);
    // The target's own dates feed the rule, so a target row without a to-do ends the method with
    // nothing changed.
    if (!targetToDo)
        return;
    const int dateMode = FView->DateMode();
    // Taken once for the whole drop, so all rows are measured against the same moment even if
    // midnight passes during the loop.
    const TToDoSectionDays days = ToDoSectionDays(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()),
                                                  Settings::ToDos.DontGroupCompleted);
    const TToDoSectionDates targetDates = ToDoSectionDatesOf(*targetToDo);
    for (TTreeNode *node : Rows) {
        TToDo *toDo = NodeToDo(node);
        const TTreeNode *top = topLevelRow(node);
        // A row that is itself top-level, or whose top-level row is no section, has no section to
        // take dates from.
        if (!toDo || top == node || !ToDos::ToDoRowIsSection(top->kind))
            continue;
        const ToDos::TToDoDropSection section{ToDos::ToDoSectionKindOfRow(top->kind), SectionDay(top)};
        const ToDos::TToDoDropDates dates =
            ToDos::ToDoDatesAfterSectionDrop(ToDoSectionDatesOf(*toDo), section, dateMode, days, targetDates);
        if (!dates.Changed)
            continue;
        // Each setter runs only for a value that differs: if just the end time changed, completion
        // and start time are not set again. The caller's Store writes the result.
        if (dates.Completion != toDo->Completion())
            toDo->SetCompletion(dates.Completion);
        if (dates.StartTime != toDo->StartTime())
            toDo->SetStartTime(dates.StartTime);
        if (dates.EndTime != toDo->EndTime())
            toDo->SetEndTime(dates.EndTime);
        ToDosVT->update(ToDosModel->indexOf(node));
    }
}

// Can run twice for one drag, from drop and from the callback in dragMayStart; the second run
// finds FDragIDs unset and the timer stopped.
void TToDosForm::ToDosVTEndDrag()
{
    FDragIDs.reset();
    dragAutoScroll(QPoint(-1, -1));
}
