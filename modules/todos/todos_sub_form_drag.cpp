// Dragging in the to-do pane: its own rows moved or copied, mail messages and calendar events
// dropped on it as new to-dos, scrolling near the edges while a drag hovers, and a row dropped on
// a day or time slot of the calendar.

#include "modules/todos/todos_sub_form.h"

#include "app/core/datetime.h"
#include "app/start/settings.h"
#include "app/widgets/cursors.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/core/categories.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_sections.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_drop_rules.h"
#include "modules/todos/editor/todo_dialog.h"
#include "modules/todos/todo_drag.h"
#include "modules/todos/todo_make_from_items.h"
#include "modules/todos/todo_tree_input.h"
#include "modules/todos/todo_tree_rows.h"

#include <QDateTime>
#include <QDrag>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

// A namespace of its own inside the file's: the unity build puts other files' helpers beside these.
namespace {
namespace paneDrag {

// Turns drags over the to-do tree into moved rows, copied rows or new to-dos. The input object
// hands hover and drop events to the pane. Hovering puts the target row and mode into the tree's
// drop state, and the drop reads them back from there, so a drop relies on the hover before it.
// Both ask the same rule whether the place is allowed. The drop then places the rows, takes over
// dates from the section they landed in, stores the to-dos and rebuilds the tree. Leaving and
// dropping share one cleanup, which stops the scroll timer and gives the tree its own auto-scroll
// back.
const int scrollTimerInterval = 25;

// What the side-bar calendar's event rows and the mail window's message list carry when they are
// dragged: their ids as a comma list.
const char *const eventRowsMimeType = "application/x-qrvl-agenda-rows";
const char *const messageIDsMimeType = "application/x-qrvl-message-ids";

// Missing mime data and a missing format both give an empty string, so callers need to test for
// emptiness alone.
QString idsOf(const QMimeData *Data, const char *Format)
{
    const QString format = QString::fromLatin1(Format);
    return Data && Data->hasFormat(format) ? QString::fromLatin1(Data->data(format)) : QString();
}

// The struct is filled by position, message ids first. Swapped, dragged events would count as
// mail, because dragKind takes a non-empty message list for a mail drag.
TToDosSubForm::TDraggedItems draggedItemsOf(const QMimeData *Data)
{
    return {idsOf(Data, messageIDsMimeType), idsOf(Data, eventRowsMimeType)};
}

// There is no default case: a mode added to TDropMode counts as Nowhere until it gets a case of
// its own.
ToDos::TPaneDropMode paneDropModeOf(TDropMode Mode)
{
    switch (Mode) {
    case TDropMode::Above:
        return ToDos::TPaneDropMode::Above;
    case TDropMode::OnNode:
        return ToDos::TPaneDropMode::On;
    case TDropMode::Below:
        return ToDos::TPaneDropMode::Below;
    case TDropMode::Nowhere:
        break;
    }
    return ToDos::TPaneDropMode::Nowhere;
}

// Where a drag at Pos lands on the row under it: the edges of a row put it above or below, the
// middle onto it, as the tree's own drop marks show it.
TDropMode dropModeAt(const TListTreeView *Tree, const QModelIndex &Index, QPoint Pos)
{
    if (!Index.isValid())
        return TDropMode::Nowhere;
    const QRect rect = Tree->visualRect(Index);
    // The edge is the row height divided by 5.5, kept between 2 and 12 pixels. A 22-pixel row
    // gives 4: offsets 0 to 3 from its top mean above, 18 to 21 mean below, and 4 to 17 mean onto
    // the row.
    const int margin = qBound(2, qRound(qreal(rect.height()) / 5.5), 12);
    if (Pos.y() - rect.top() < margin)
        return TDropMode::Above;
    if (rect.bottom() - Pos.y() < margin)
        return TDropMode::Below;
    return TDropMode::OnNode;
}

} // namespace paneDrag
} // namespace

// The to-do pane's answers to the drags over its tree: its own rows' and those from other windows.
class TToDoPaneDragInput : public TTreeDragInput
{
public:
    explicit TToDoPaneDragInput(TToDosSubForm *Pane) : TTreeDragInput(Pane->ToDosVT), m_pane(Pane) {}

private:
    // The result is true for a refused drag as well; the refusal travels through
    // AnswerTreeDragOver instead.
    bool dragOver(QDragMoveEvent *Event) override
    {
        const bool own = Event->source() == m_pane->ToDosVT;
        // The tree draws the marks of its own drags; the pane decides.
        if (own)
            letTreeMark(Event);
        const bool ctrl = Event->modifiers().testFlag(Qt::ControlModifier);
        int cursor = crDrag;
        const bool accepted = m_pane->ToDosVTDragOver(Event->source(), Event->position().toPoint(), ctrl,
                                                      &cursor, paneDrag::draggedItemsOf(Event->mimeData()));
        AnswerTreeDragOver(Event, accepted, cursor);
        return true;
    }

    void dragLeave() override { m_pane->ToDosVTDragLeave(); }

    // The event's position is not passed on: the pane uses the row and mode that the last hover
    // left in the tree. Ctrl is read afresh, as it may have changed since.
    bool drop(QDropEvent *Event) override
    {
        const bool ctrl = Event->modifiers().testFlag(Qt::ControlModifier);
        const bool dropped = RunTreeDrop(m_pane, [&] {
            return m_pane->ToDosVTDragDrop(Event->source(), ctrl,
                                           paneDrag::draggedItemsOf(Event->mimeData()));
        });
        m_pane->ToDosVTDragLeave();
        FinishTreeDrop(Event, dropped);
        return true;
    }

    void dragMayStart(QObject *Child) override
    {
        // Becomes null if the pane is destroyed while the drag is still running, so the callback
        // then does nothing.
        QPointer<TToDosSubForm> pane(m_pane);
        FollowTreeDrag(this, Child, m_pane, [pane] {
            if (pane)
                pane->ToDosVTDragLeave();
        });
    }

    TToDosSubForm *m_pane;
};

// Needs the tree to exist. The drag methods use ScrollTimer without a null test, so this has to
// run before the first drag.
void TToDosSubForm::setupDrag()
{
    ScrollTimer = NewDragScrollTimer(this, paneDrag::scrollTimerInterval, [this] { ScrollTimerTimer(); });
    ToDosVT->setDragEnabled(true);
    ToDosVT->viewport()->setAcceptDrops(true);
    new TToDoPaneDragInput(this);
}

QString TToDosSubForm::draggedMessageIDs(const TDraggedItems &Items) const
{
    // The mail window's message list names the dragged messages in the drag's own data.
    return Items.MessageIDs;
}

// Only gathers facts about the source; PaneDragKind draws the conclusion. Hover and drop both call
// it, so they agree as long as they are given the same source and items.
ToDos::TPaneDragKind TToDosSubForm::dragKind(const QObject *Source, const TDraggedItems &Items) const
{
    ToDos::TPaneDragSource source;
    source.FromPaneTree = Source && Source == ToDosVT;
    // Matches the class by its name at run time, so the planner's header is not needed here, but
    // renaming that class would break the match without a build error. The event table is likewise
    // known by its object name.
    source.SourceIsPlanner = Source && Source->inherits("TSPBasePlanner");
    source.SourceName = Source ? Source->objectName() : QString();
    // Messages come from the mail window's list, which the pane knows only by what it drags.
    source.NoSource =
        !source.FromPaneTree && !source.SourceIsPlanner && source.SourceName != ToDos::EventTableName;
    // Carrying message ids is the one sign of a mail drag here, and the window flag below is
    // derived from it.
    source.MailTreeDragging = !draggedMessageIDs(Items).isEmpty();
    source.MailWindowActive = source.MailTreeDragging;
    return ToDos::PaneDragKind(source);
}

// Reads the tree's drop state, not the mouse. Once a hover is refused or over, that state is
// Nowhere and the result is null.
TTreeNode *TToDosSubForm::dropTargetRow() const
{
    return ToDosVT->dropMode() == TDropMode::Nowhere ? nullptr : ToDosModel->nodeOf(ToDosVT->dropTarget());
}

// Hover and drop both decide here, so the same state gets the same answer. The tree's drop state
// must be set before the call.
bool TToDosSubForm::dropAccepted(ToDos::TPaneDragKind Kind, bool Ctrl, ToDos::TPaneDragCursor *Cursor)
{
    TTreeNode *target = dropTargetRow();
    ToDos::TPaneDragOverInput in;
    in.Kind = Kind;
    in.Target = target ? RowKind(target) : ToDos::TPaneRowKind::None;
    // Without a target row the mode is forced to Nowhere, so the rules are not given a position
    // relative to a row that does not exist.
    in.Mode = paneDrag::paneDropModeOf(target ? ToDosVT->dropMode() : TDropMode::Nowhere);
    // A category with id 0 counts as writable, whatever its read-only flag says.
    if (TToDo *toDo = NodeToDo(target))
        in.TargetCategoryReadOnly = toDo->Category().idCategory() != 0 && toDo->Category().ReadOnly();
    in.Ctrl = Ctrl;
    if (Kind == ToDos::TPaneDragKind::OwnRows) {
        bool any = false;
        for (const QModelIndex &index : ToDosVT->selectionModel()->selectedRows()) {
            TTreeNode *node = ToDosModel->nodeOf(index);
            // Rows without a to-do, such as section headers, do not count: a selection made up of
            // them alone is treated as empty.
            if (!NodeToDo(node))
                continue;
            any = true;
            // One hit is enough and later rows cannot undo it. Dragging A and B onto a child of A
            // sets the flag through A, and B leaves it set.
            in.TargetInDraggedBranch = in.TargetInDraggedBranch || NodeLiesIn(target, node);
        }
        in.OwnSelectionEmpty = !any;
    }
    const ToDos::TPaneDragOver over = ToDos::PaneDragOver(in);
    if (Cursor)
        *Cursor = over.Cursor;
    return over.Accept;
}

bool TToDosSubForm::ToDosVTDragOver(const QObject *Source, QPoint Pos, bool Ctrl, int *Cursor,
                                    const TDraggedItems &Items)
{
    // Kept for ScrollTimerTimer, which looks for the row under this point at every tick.
    FDragPos = Pos;
    const QRect area = ToDosVT->viewport()->rect();
    const bool inside = area.contains(Pos);
    // Done once per hover. Saving at every event would read back the false set here and lose the
    // tree's own setting.
    if (!FDragHovering) {
        FDragHovering = true;
        FTreeAutoScroll = ToDosVT->hasAutoScroll();
        ToDosVT->setAutoScroll(false); // ScrollTimer scrolls instead
    }
    FScrollTag = ToDos::PaneDragScroll(!inside, Pos.y(), area.height(), DefaultRowHeight());
    // A running timer is left alone, since starting it again would reset its interval: moves
    // arriving faster than every 25 ms could then hold off the scrolling.
    if (FScrollTag == 0)
        ScrollTimer->stop();
    else if (!ScrollTimer->isActive())
        ScrollTimer->start();

    const ToDos::TPaneDragKind kind = dragKind(Source, Items);
    // The first column stands for the whole row, whichever column the mouse is over.
    const QModelIndex index = inside ? ToDosVT->indexAt(Pos).siblingAtColumn(0) : QModelIndex();
    const TDropMode mode = paneDrag::dropModeAt(ToDosVT, index, Pos);
    // Has to come before dropAccepted, which reads target and mode back from the tree. The last
    // argument is true just for a move of the pane's own rows, not for a copy.
    ToDosVT->setDropState(mode == TDropMode::Nowhere ? QModelIndex() : index, mode,
                          kind == ToDos::TPaneDragKind::OwnRows && !Ctrl);
    ToDos::TPaneDragCursor cursor = ToDos::TPaneDragCursor::None;
    const bool accepted = dropAccepted(kind, Ctrl, &cursor);
    // Anything but Copy shows as the plain drag cursor, even None; a refusal is told by the return
    // value.
    if (Cursor)
        *Cursor = cursor == ToDos::TPaneDragCursor::Copy ? crDragCopy : crDrag;
    // Takes back the mark set above, so that a refused row does not look like a target.
    if (!accepted)
        ToDosVT->setDropState({}, TDropMode::Nowhere, false);
    return accepted;
}

void TToDosSubForm::ToDosVTDragLeave()
{
    // This may run more than once for a drag. The saved setting is put back only if a hover had
    // begun, so a second call writes no stale value.
    if (FDragHovering)
        ToDosVT->setAutoScroll(FTreeAutoScroll);
    FDragHovering = false;
    FScrollTag = 0;
    ScrollTimer->stop();
    ToDosVT->setDropState({}, TDropMode::Nowhere, false);
}

// Brings the neighbour of the row under the last drag position into view. As the rows shift under
// that point, the next tick finds another row there, so scrolling goes on while the mouse rests,
// at most 40 rows a second with the 25 ms interval.
void TToDosSubForm::ScrollTimerTimer()
{
    const QModelIndex under = ToDosVT->indexAt(FDragPos);
    if (!under.isValid())
        return;
    QModelIndex next = under;
    if (FScrollTag == 1)
        next = ToDosVT->indexAbove(under);
    else if (FScrollTag == 2)
        next = ToDosVT->indexBelow(under);
    // At the first or last row there is no neighbour and the scrolling ends by itself.
    if (next.isValid())
        ToDosVT->scrollTo(next, QAbstractItemView::EnsureVisible);
}

// There are two ways through: made or copied to-dos arrive as ids in FDropIDs and get new rows,
// while a plain move leaves FDropIDs unset and shifts the selected rows.
bool TToDosSubForm::ToDosVTDragDrop(const QObject *Source, bool Ctrl, const TDraggedItems &Items)
{
    const ToDos::TPaneDragKind kind = dragKind(Source, Items);
    if (!dropAccepted(kind, Ctrl, nullptr))
        return false;
    TTreeNode *target = dropTargetRow();
    const TDropMode mode = target ? ToDosVT->dropMode() : TDropMode::Nowhere;
    const ToDos::TPaneDropMode paneMode = paneDrag::paneDropModeOf(mode);
    const int dateMode = FView->DateMode();
    const TToDoPaneServices &services = ToDoPaneServices();

    // Whatever happens below, the list of made to-dos lives for this drop only.
    struct TDropIDsReset
    {
        std::optional<QStringList> &IDs;
        // Runs on the early return and on an exception too. A list left behind would make the next
        // plain move look like a drop of new to-dos.
        ~TDropIDsReset() { IDs.reset(); }
    } dropIDsReset{FDropIDs};

    switch (kind) {
    case ToDos::TPaneDragKind::Mail:
        MakeToDosFromMessages(draggedMessageIDs(Items), FDropIDs, ToDos());
        break;
    case ToDos::TPaneDragKind::Planner:
        MakeToDosFromEvents(services.ActiveModuleSelection ? services.ActiveModuleSelection() : QString(),
                            FDropIDs, ToDos());
        break;
    case ToDos::TPaneDragKind::EventTable: {
        QString ids = Items.EventIDs;
        // Without ids in the drag data the source tree's selection is used; a source that is no
        // QTreeView leaves the list empty.
        if (ids.isEmpty())
            if (auto *tree = qobject_cast<QTreeView *>(const_cast<QObject *>(Source)))
                ids = SelectedIDsText(tree, false, false);
        MakeToDosFromEvents(ids, FDropIDs, ToDos());
        break;
    }
    case ToDos::TPaneDragKind::OwnRows:
        // A move makes nothing here and goes on to the branch without FDropIDs; a copy is treated
        // like new to-dos from here on.
        if (Ctrl)
            CopyDraggedToDos(FDropIDs, ToDosVT, ToDos(), nullptr);
        break;
    case ToDos::TPaneDragKind::None:
        return false;
    }

    std::vector<TTreeNode *> selected;
    for (const QModelIndex &index : ToDosVT->selectionModel()->selectedRows())
        if (TTreeNode *node = ToDosModel->nodeOf(index); NodeToDo(node))
            selected.push_back(node);
    const bool followSections = ToDos::ToDoDropFollowsSections(dateMode, target != nullptr);
    bool crosses = false;
    if (followSections) {
        // Top-level rows are compared by pointer. If two dragged rows share the target's section
        // and a third comes from another, the drop counts as crossing.
        const TTreeNode *targetTop = TopLevelRow(target);
        for (TTreeNode *node : selected)
            if (TopLevelRow(node) != targetTop) {
                crosses = true;
                break;
            }
    }

    QStringList selectIDs;
    std::vector<TTreeNode *> placed;
    if (FDropIDs) {
        // FRowItems owns the row items and the tree gets plain pointers to them. Growing the
        // container moves the owning pointers, not the items, so pointers given out earlier stay
        // valid.
        MoveDroppedToDos(ToDosVT, mode, ToDos(), *FDropIDs, ListForNewToDo(), [this](TToDo &ToDo) {
            FRowItems.push_back(std::make_unique<TToDoRowItem>(&ToDo));
            return FRowItems.back().get();
        });
        selectIDs = *FDropIDs;
        for (const QString &id : selectIDs)
            if (TTreeNode *node = FindNodeByID(ToDosVT, id.toLongLong()))
                placed.push_back(node);
    } else {
        for (TTreeNode *node : selected)
            selectIDs << QString::number(NodeToDo(node)->idItem());
        // Nowhere lands as the last row of the tree.
        MoveNodesOnDrop(ToDosVT, target, target ? mode : TDropMode::OnNode,
                        ToDos::ToDoDropChangesParent(dateMode, ToDoDropAtOf(mode), target != nullptr));
        placed = selected;
    }

    if (dateMode != ToDos::dmNone) {
        TTreeNode *root = ToDosModel->root();
        // Goes backwards, because deleting a row shifts those after it: with rows 0 to 2 and row 1
        // empty, row 2 has been looked at before it becomes row 1.
        for (int r = root->childCount() - 1; r >= 0; --r)
            if (TTreeNode *row = root->child(r);
                RowKind(row) == ToDos::TPaneRowKind::Section && row->childCount() == 0)
                ToDosModel->deleteNode(row);
        // Without a target row there is no section to take dates from: order and parent only.
        if (followSections)
            followDropSections(placed, target);
    }

    // Must happen while the rows stand where they were dropped, since the order is read from the
    // tree and the rebuild below makes the rows anew.
    if (ToDos::PaneDropMakesOrderManual(paneMode, ArrangeSetting(), crosses)) {
        SetArrangeSetting(ToDos::PaneArrangeManual);
        StoreNodeOrder(ToDosVT);
    }
    ToDos().Store(false);

    const bool opensEditors =
        ToDos::PaneDropOpensEditors(kind == ToDos::TPaneDragKind::Mail, int(selectIDs.size()));
    ToDosVT->setDropState({}, TDropMode::Nowhere, false);
    if (ToDos::PaneDropSwitchesToTree(paneMode, ViewModeSetting()))
        ViewModeMIClick(ToDos::tpvTree);
    // The selection is handed over as ids because row pointers such as target and placed do not
    // outlast the rebuild.
    RebuildTree(selectIDs.join(u','));

    if (opensEditors)
        for (const QString &id : selectIDs) {
            if (OpenDroppedToDoHook)
                OpenDroppedToDoHook(id.toLongLong());
            else
                ShowToDoEditor(id.toLongLong(), nullptr, false);
        }
    return true;
}

// Changes the to-dos without storing them; the drop's own Store call afterwards does that.
void TToDosSubForm::followDropSections(const std::vector<TTreeNode *> &Rows, TTreeNode *Target)
{
    const TToDo *targetToDo = NodeToDo(Target);
    // A target without a to-do, such as a section header, offers no dates to follow, so no row is
    // changed.
    if (!targetToDo)
        return;
    const int dateMode = FView->DateMode();
    const TToDoSectionDays days = ToDoSectionDays(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()),
                                                  Settings::ToDos.DontGroupCompleted);
    // Read once before the loop, so changing a row in it cannot alter the dates the later rows
    // follow.
    const TToDoSectionDates targetDates = ToDoSectionDatesOf(*targetToDo);
    bool changed = false;
    for (TTreeNode *node : Rows) {
        TToDo *toDo = NodeToDo(node);
        TTreeNode *top = TopLevelRow(node);
        // The rows have been moved already, so the top-level row is the section they landed in.
        // Rows outside a section keep their dates.
        if (!toDo || top == node || RowKind(top) != ToDos::TPaneRowKind::Section)
            continue;
        const ToDos::TToDoDropSection section{ToDos::ToDoSectionKindOfRow(top->kind), SectionDay(top)};
        const ToDos::TToDoDropDates dates =
            ToDos::ToDoDatesAfterSectionDrop(ToDoSectionDatesOf(*toDo), section, dateMode, days, targetDates);
        if (!dates.Changed)
            continue;
        if (dates.Completion != toDo->Completion())
            toDo->SetCompletion(dates.Completion);
        if (dates.StartTime != toDo->StartTime())
            toDo->SetStartTime(dates.StartTime);
        if (dates.EndTime != toDo->EndTime())
            toDo->SetEndTime(dates.EndTime);
        ToDosVT->update(ToDosModel->indexOf(node));
        changed = true;
    }
    if (changed)
        ToDosVT->doItemsLayout();
}

void TToDosSubForm::MoveFocusedToDate(TDateTime Date, int Scale)
{
    TToDo *toDo = FocusedToDo();
    if (!toDo)
        return;
    // A to-do without dates has whole-day times too, but no day to last.
    const ToDos::TPaneToDoDates dates{toDo->StartTime(), toDo->EndTime(),
                                      toDo->StartTime() != 0 && toDo->AllDay()};
    // The rule works from the old dates and yields the shift, start and due before the first
    // setter runs. A shift of 0 leaves the reminders alone.
    const ToDos::TPaneDateMove moved =
        ToDos::PaneMoveToDate(dates, Date, Scale, qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
    if (moved.ReminderShift != 0)
        toDo->Reminders().ChangeTime(moved.ReminderShift);
    if (moved.Start != toDo->StartTime())
        toDo->SetStartTime(moved.Start);
    if (moved.Due != toDo->EndTime())
        toDo->SetEndTime(moved.Due);
    // Set even if the dates stayed the same, so that a to-do kept out of the schedule shows where
    // it was dropped.
    toDo->SetShowInSchedule(true);
    toDo->Store(false);
    ToDosVT->viewport()->update();
}
