// The board in the to-do window: filling it from the shown to-dos, its clicks, focus and drags,
// and the board's own move commands.

#include "modules/todos/todos_form.h"

#include "app/widgets/cursors.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/kanban_rules.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/kanban_frame.h"
#include "modules/todos/todo_drag.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// What a drag of cards carries: the dragged ids, for drops inside this process only.
const QString boardCardsMimeType = QStringLiteral("application/x-qrvl-todo-cards");

// Brings a to-do to the state its card's new column stands for.
void applyBoardState(TToDo &ToDo, const ToDos::TBoardFacts &State)
{
    // Each setter runs only when its value differs, so a to-do that already matches the column's
    // state gets no setter call at all.
    if (ToDo.StartTime() != State.StartTime)
        ToDo.SetStartTime(State.StartTime);
    if (ToDo.EndTime() != State.EndTime)
        ToDo.SetEndTime(State.EndTime);
    if (ToDo.Completion() != State.Completion)
        ToDo.SetCompletion(State.Completion);
    if (ToDo.Completed() != State.Completed)
        ToDo.SetCompleted(State.Completed);
}

// The ids a query's first column gives.
QSet<qint64> readIDSet(TDB &DB, const QString &SQL)
{
    // Repeated ids collapse in the set. A query without rows gives an empty set, which differs
    // from the unset state that fillBoard leaves when there is no connection.
    QSet<qint64> ids;
    TSQL *sql = DB.PrepareReadSQL(SQL);
    sql->ExecQuery();
    while (!sql->Eof()) {
        ids.insert(sql->Fields(0).AsInt64());
        sql->Next();
    }
    sql->Close();
    return ids;
}

} // namespace

bool TToDosForm::BoardShown() const
{
    return FView->ViewMode() == ToDos::tvmKanban;
}

// Meant to run once: it creates the frame and the scroll timer and connects them to this form.
// Until then KanbanFrame1 is not set up, which is why BoardFocusedToDo and BoardMoveEnabled test
// it for null.
void TToDosForm::setupBoard()
{
    KanbanFrame1 = new TKanbanFrame(ToDosPan);
    KanbanFrame1->hide();
    if (QLayout *layout = ToDosPan->layout())
        layout->addWidget(KanbanFrame1);
    // The timer repeats every 50 ms while a drag rests near a column's edge, so the column goes on
    // scrolling without further mouse moves. BoardDragOver starts it and sets the step, and
    // boardScroll does the scrolling.
    FBoardScrollTimer = new QTimer(this);
    FBoardScrollTimer->setInterval(50);
    connect(FBoardScrollTimer, &QTimer::timeout, this, [this] { boardScroll(); });
    connect(KanbanFrame1, &TKanbanFrame::addClicked, this, [this](QObject *Sender) { AddSBClick(Sender); });
    // Moves, drops and copies change the cards in place, without a rebuild: the status bar and the
    // quick filters count again with the captions, so no count tells of cards that are not there.
    connect(KanbanFrame1, &TKanbanFrame::cardsCounted, this, [this] {
        if (Loading() || !BoardShown())
            return;
        UpdateStatusCounts();
        FilterBtnClick(nullptr);
    });

    // The viewports are only compared, never asked: their events come also while they are destroyed.
    std::vector<std::pair<const QObject *, TListTreeView *>> viewports;
    for (TListTreeView *tree : KanbanFrame1->Columns())
        viewports.emplace_back(tree->viewport(), tree);
    // One filter object serves all three viewports. Returning true keeps the event from the tree,
    // false lets the tree handle it as usual. The types listed here have to match the cases in
    // boardEvent: a case added there is not reached until its type is let through here too.
    auto *events = new TEventFilterFunction(this, [this, viewports](QObject *Watched, QEvent *Event) {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            break;
        default:
            return false;
        }
        for (const auto &[viewport, tree] : viewports)
            if (Watched == viewport)
                return boardEvent(tree, Event);
        return false;
    });
    for (int c = 0; c < 3; ++c) {
        TListTreeView *tree = KanbanFrame1->Columns()[size_t(c)];
        TTreeModel *model = KanbanFrame1->ColumnModel(c);
        // The board shows the manual order, whatever the view is sorted by.
        model->setCompare([](const TTreeNode &A, const TTreeNode &B) {
            const TToDo *a = TKanbanFrame::CardToDo(&A);
            const TToDo *b = TKanbanFrame::CardToDo(&B);
            if (!a || !b)
                return 0;
            // Index 2 against index 5 gives -1, so the lower index comes first. Nodes without a
            // to-do compare as equal above.
            return a->Index() < b->Index() ? -1 : (a->Index() > b->Index() ? 1 : 0);
        });
        // A card's box completes or reopens its to-do, as a row's does; read-only ones refuse.
        model->setChecking([this](TTreeNode &Node, bool Checked) { return ToDosVTChecking(Node, Checked); });
        connect(model, &TTreeModel::nodeChecked, this, [this, tree](TTreeNode *Node) {
            // boardDoubleClick reads this tick: a double click that comes soon after a toggle must
            // not open the editor as well.
            LastCheckToggleTick = inputNow();
            ToDoCheckToggled(tree, Node);
        });
        // The board starts its own drags and takes its own drops.
        tree->setDragEnabled(false);
        tree->viewport()->setAcceptDrops(true);
        tree->viewport()->installEventFilter(events);
        connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, tree] { boardFocusChanged(tree); });
        connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (!Loading())
                UpdateStatusCounts();
        });
    }
}

void TToDosForm::showBoard(bool Shown)
{
    KanbanFrame1->setVisible(Shown);
    ToDosVT->setVisible(!Shown);
    if (Shown)
        ToDosAddNewVT->hide();
    // Laid out at once, so the cards are measured at the columns' widths.
    if (QLayout *layout = ToDosPan->layout())
        layout->activate();
}

// Rebuilds all cards: clear, add, sort by the manual order, then put the selection back from
// FSelectedIDs and measure the heights. Selecting has to wait until the cards exist, and scrolling
// to the focused card comes after EndUpdate, when the rows have their final places.
void TToDosForm::fillBoard(const std::vector<TToDo *> &Shown)
{
    // Two reads for all cards instead of two per card.
    if (FDB && FDB->Connected()) {
        KanbanFrame1->FRepeatingIDs = readIDSet(
            *FDB, QStringLiteral("select r.idTask from RepeatInfo r join ToDos t on t.idToDo=r.idTask"));
        KanbanFrame1->FAttachmentIDs =
            readIDSet(*FDB, QStringLiteral("select distinct a.idParent from AttachmentNameView a "
                                           "join ToDos t on t.idToDo=a.idParent"));
    } else {
        // Unset rather than empty: an empty set would claim that no to-do repeats or has an
        // attachment, though nothing was read.
        KanbanFrame1->FRepeatingIDs.reset();
        KanbanFrame1->FAttachmentIDs.reset();
    }
    KanbanFrame1->BeginUpdate();
    KanbanFrame1->Clear();
    for (TToDo *toDo : Shown)
        KanbanFrame1->AddToDo(toDo);
    KanbanFrame1->SortCards();
    KanbanFrame1->SelectToDos(FSelectedIDs);
    KanbanFrame1->RemeasureCards();
    KanbanFrame1->EndUpdate();
    KanbanFrame1->ScrollToToDo(KanbanFrame1->FFocusedID);
}

// The focus is kept as an id and looked up on each call, so no pointer to a to-do outlives a
// reload. 0 means no focused card; an id that is no longer in the list also ends in null.
TToDo *TToDosForm::BoardFocusedToDo() const
{
    if (!KanbanFrame1 || KanbanFrame1->FFocusedID == 0)
        return nullptr;
    return dynamic_cast<TToDo *>(ToDos().FindItem(KanbanFrame1->FFocusedID));
}

// ---- clicks and focus

bool TToDosForm::boardEvent(TListTreeView *Tree, QEvent *Event)
{
    // True means the event is used up here, false passes it on to the tree. Presses are passed on,
    // so the tree still selects the card before a drag can start from it.
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        if (mouse->button() == Qt::LeftButton) {
            FBoardPressTree = Tree;
            FBoardPressPos = mouse->position().toPoint();
        }
        // This holds for every mouse button, not just the left one: a press beside the cards
        // clears the selection.
        if (!Tree->indexAt(mouse->position().toPoint()).isValid())
            boardClick(Tree, mouse->position().toPoint());
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        // A drag needs the left button still down, a press that began on a card of this same
        // column, and enough distance. With a start distance of 10, a press at (50, 40) and a move
        // to (56, 44) gives 6 + 4 = 10 and starts it.
        if (FBoardPressTree == Tree && (mouse->buttons() & Qt::LeftButton) &&
            Tree->indexAt(FBoardPressPos).isValid() &&
            (mouse->position().toPoint() - FBoardPressPos).manhattanLength() >=
                QApplication::startDragDistance()) {
            // Forgotten before the drag runs, because the drag takes over the mouse and the
            // release may not arrive here. A press left over would let a later move start a second
            // drag.
            FBoardPressTree = nullptr;
            boardExecDrag(Tree);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        FBoardPressTree = nullptr;
        return false;
    case QEvent::MouseButtonDblClick:
        boardDoubleClick(Tree, static_cast<QMouseEvent *>(Event)->position().toPoint());
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both types. The format
        // is tested first, so a foreign drag never reaches BoardDragOver and does not scroll the
        // column.
        auto *drag = static_cast<QDragMoveEvent *>(Event);
        if (!drag->mimeData()->hasFormat(boardCardsMimeType) ||
            !BoardDragOver(Tree, drag->source(), drag->position().toPoint())) {
            drag->ignore();
            return true;
        }
        const bool copy = drag->modifiers() & Qt::ControlModifier;
        // The action is set by hand and followed by accept(), as acceptProposedAction() would put
        // the proposed action back in place of the Ctrl choice.
        drag->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave:
        // The timer repeats by itself, so without this the column would scroll on after the mouse
        // has left it.
        FBoardScrollTimer->stop();
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(Event);
        FBoardScrollTimer->stop();
        if (!drop->mimeData()->hasFormat(boardCardsMimeType)) {
            drop->ignore();
            return true;
        }
        // Ctrl is read again at the drop, so its state when the button is released decides between
        // copy and move.
        const bool copy = drop->modifiers() & Qt::ControlModifier;
        drop->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        drop->accept();
        BoardDrop(Tree, drop->position().toPoint(), copy);
        return true;
    }
    default:
        return false;
    }
}

void TToDosForm::boardClick(TListTreeView *Tree, QPoint Pos)
{
    Q_UNUSED(Tree);
    Q_UNUSED(Pos);
    // A click on empty space of a column.
    KanbanFrame1->ClearSelection();
}

void TToDosForm::boardDoubleClick(TListTreeView *Tree, QPoint Pos)
{
    // The tick is shared with the check boxes. After a toggle at 5000, a double click at 5400 is
    // ignored and one at 6001 goes on. Setting it here also swallows a second double click that
    // follows too closely, so the editor or the add command is not started twice.
    const qint64 now = inputNow();
    if (now - LastCheckToggleTick <= 1000)
        return;
    LastCheckToggleTick = now;
    const QModelIndex index = Tree->indexAt(Pos);
    if (!index.isValid()) {
        AddSBClick(Tree);
        return;
    }
    // A double click on the box: its first click has toggled it.
    if (KanbanFrame1->PointOnCheckBox(Tree, Pos))
        return;
    EditSBClick();
}

void TToDosForm::boardFocusChanged(TListTreeView *Tree)
{
    // While loading, FFocusedID and FSelectedIDs stay as they are, since fillBoard restores the
    // focus and the selection from them.
    if (Loading())
        return;
    // Runs before FFocusedID changes, so the notes are left while the former card is still the
    // focused one.
    NotesMemExit(Tree);
    const TTreeModel *model = TreeModelOf(Tree);
    if (TToDo *toDo = TKanbanFrame::CardToDo(model->nodeOf(Tree->currentIndex()))) {
        KanbanFrame1->FFocusedID = toDo->idItem();
        FSelectedIDs = {QString::number(toDo->idItem())};
    } else if (Tree == KanbanFrame1->FActiveColumn || !KanbanFrame1->FActiveColumn) {
        // A column without a current card clears the focus only if it is the active column or none
        // is active. Otherwise a change in one column would wipe the focus that a card in another
        // column holds.
        KanbanFrame1->FFocusedID = 0;
    }
}

// ---- dragging cards

void TToDosForm::BoardStartDrag()
{
    // Two lists are kept: the selected cards alone for a move, and the same with their sub-to-dos
    // for a copy. Empty parts are skipped because splitting an empty text would otherwise give one
    // empty id.
    FKanbanDragIDs = KanbanFrame1->SelectedIDsText(false).split(u',', Qt::SkipEmptyParts);
    FKanbanDragAllIDs = KanbanFrame1->SelectedIDsWithChildren(ToDos(), 0).split(u',', Qt::SkipEmptyParts);
}

void TToDosForm::BoardEndDrag()
{
    // Unset ids mean that no drag is running, and BoardDrop then does nothing. The timer is
    // stopped here too, for drags that end without a drop.
    FKanbanDragIDs.reset();
    FKanbanDragAllIDs.reset();
    FBoardScrollTimer->stop();
    KanbanFrame1->RefreshCaptions();
}

void TToDosForm::boardExecDrag(TListTreeView *Tree)
{
    if (KanbanFrame1->SelectedCount() == 0)
        return;
    // Must come before the data is built, which reads FKanbanDragIDs. The drop takes its ids from
    // that field as well; from the mime data it checks only the format.
    BoardStartDrag();
    auto *drag = new QDrag(Tree);
    auto *data = new QMimeData;
    data->setData(boardCardsMimeType, FKanbanDragIDs->join(u',').toLatin1());
    drag->setMimeData(data);
    drag->setDragCursor(ProgramCursor(crDrag).pixmap(), Qt::MoveAction);
    drag->setDragCursor(ProgramCursor(crDragCopy).pixmap(), Qt::CopyAction);
    // exec() returns only when the drag is over, so BoardDrop has already run when BoardEndDrag
    // clears the ids. Qt deletes the QDrag object itself.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    BoardEndDrag();
}

bool TToDosForm::BoardDragOver(TListTreeView *Tree, QObject *Source, QPoint Pos)
{
    // Near the top or bottom edge the column scrolls.
    const int band = std::min(Tree->fontMetrics().height() + 6, Tree->viewport()->height() / 3);
    FBoardScrollTree = Tree;
    // The band is one text line plus 6, but at most a third of the viewport, so a low column keeps
    // a middle part that does not scroll. With a band of 22 and a height of 300, y from 278
    // scrolls down, y below 22 scrolls up, and anything between stops the timer.
    if (Pos.y() >= Tree->viewport()->height() - band)
        FBoardScrollStep = 1;
    else if (Pos.y() < band)
        FBoardScrollStep = -1;
    else
        FBoardScrollStep = 0;
    if (FBoardScrollStep != 0 && !FBoardScrollTimer->isActive())
        FBoardScrollTimer->start();
    else if (FBoardScrollStep == 0)
        FBoardScrollTimer->stop();
    // Only cards of this board, and not into a list that may not be written.
    bool fromBoard = false;
    // The drag's source is the column's tree, so the panel is found among its parents. A drag from
    // another process has a null source and is refused.
    for (QObject *o = Source; o; o = o->parent())
        if (o == KanbanFrame1->KanbanPnl)
            fromBoard = true;
    return fromBoard && !FocusedListReadOnly();
}

void TToDosForm::boardScroll()
{
    if (!FBoardScrollTree || FBoardScrollStep == 0) {
        FBoardScrollTimer->stop();
        return;
    }
    QScrollBar *bar = FBoardScrollTree->verticalScrollBar();
    // With a single step of 20 each tick moves the bar by 60. The scroll bar keeps the value
    // within its range, so ticks at either end change nothing.
    bar->setValue(bar->value() + FBoardScrollStep * bar->singleStep() * 3);
}

// Asks at most once for the whole drop: -1 moves on to the next dragged to-do, and the first other
// answer counts for all of them.
int TToDosForm::boardAskInvites(const QStringList &IDs)
{
    const QSet<QString> ids(IDs.begin(), IDs.end());
    TToDoList &toDos = ToDos();
    for (int i = 0; i < toDos.Count(); ++i) {
        TToDo *toDo = toDos.Get(i);
        if (!ids.contains(QString::number(toDo->idItem())))
            continue;
        const int answer = AskSendInviteUpdates(toDo, false);
        if (answer != -1)
            return answer;
    }
    return -1;
}

void TToDosForm::boardMailInvites(TToDo &ToDo, int Answer)
{
    // Only the answer 6 sends mail; the -1 used for copies, or when nothing was asked, ends here.
    if (Answer != 6)
        return;
    const QString recipients = InviteRecipientList(&ToDo, false);
    if (recipients.isEmpty())
        return;
    // The to-do already has its new state and is stored before the update is mailed. Without
    // recipients neither happens here, and the to-do is written later by StoreBoardOrder.
    ToDo.Store(false);
    mailUpdate(ToDo, recipients);
}

// Works in a fixed order: find the place, copy if asked, insert the new cards and change their
// to-dos, remove the old cards, then number and store. It runs inside the drag's exec(), while the
// dragged ids are still set.
void TToDosForm::BoardDrop(TListTreeView *Tree, QPoint Pos, bool Copy)
{
    if (!FKanbanDragIDs)
        return;
    const int column = KanbanFrame1->ColumnOf(Tree);
    if (column < 0)
        return;
    TTreeModel *model = KanbanFrame1->ColumnModel(column);
    TTreeNode *root = model->root();
    // The dropped cards follow the card under the mouse, or the column's last card; dropped on a
    // card's upper half they go before it.
    TTreeNode *target = nullptr;
    const QModelIndex at = Tree->indexAt(Pos);
    if (at.isValid()) {
        target = model->nodeOf(at);
        // For a card in row 2 that covers y 80 to 119, a drop at y 85 takes row 1 as target and
        // one at y 110 takes row 2. The upper half of row 0 leaves no target, which puts the cards
        // first.
        if (Pos.y() < Tree->visualRect(at).center().y())
            target = target->row() > 0 ? root->child(target->row() - 1) : nullptr;
    } else if (root->childCount() > 0) {
        target = root->child(root->childCount() - 1);
    }
    TToDoList &toDos = ToDos();
    if (Copy) {
        // The copies take the sub-to-dos along; each copy gets a card.
        std::optional<QStringList> copied = FKanbanDragAllIDs ? FKanbanDragAllIDs : FKanbanDragIDs;
        CopyDraggedToDos(copied, nullptr, toDos, nullptr);
        // From here on the ids name the copies, so the loop below makes cards for them and leaves
        // the originals alone.
        FKanbanDragIDs = copied;
    }
    const QSet<QString> ids(FKanbanDragIDs->begin(), FKanbanDragIDs->end());
    std::vector<TTreeNode *> newCards;
    KanbanFrame1->BeginUpdate();
    // Asked before the loop, so one answer is ready for every to-do it changes.
    const int answer = Copy ? -1 : boardAskInvites(*FKanbanDragIDs);
    const TDateTime now = KanbanFrame1->now();
    std::vector<TToDo *> placed;
    // The loop follows the order of the to-do list, not the order in which the cards were
    // selected. Read-only to-dos are skipped and, as they are not in placed, keep their old card.
    for (int i = 0; i < toDos.Count(); ++i) {
        TToDo *toDo = toDos.Get(i);
        if (!ids.contains(QString::number(toDo->idItem())) || toDo->ReadOnly())
            continue;
        // Each new card becomes the target of the next one: to-dos 7, 8 and 9 dropped after card A
        // end up as A, 7, 8, 9. With no target the first card goes to the front.
        target = KanbanFrame1->InsertCard(column, toDo, target, target == nullptr);
        newCards.push_back(target);
        applyBoardState(
            *toDo, ToDos::BoardStateIn(TKanbanFrame::BoardFacts(*toDo), ToDos::TBoardColumn(column), now));
        boardMailInvites(*toDo, answer);
        placed.push_back(toDo);
    }
    if (!Copy) {
        QSet<qint64> moved;
        for (TToDo *toDo : placed)
            moved.insert(toDo->idItem());
        // The old cards go only after all insertions, because the target may itself be the old
        // card of a dragged to-do. The new cards are passed along so that they are kept, though
        // they carry the same ids.
        KanbanFrame1->RemoveToDos(moved, newCards);
    }
    KanbanFrame1->EndUpdate();
    // Has to follow the removal: the numbers come from the rows, and old cards would still take
    // some of them.
    StoreBoardOrder();
    dropSortForManualOrder();
}

// ---- order and the move commands

void TToDosForm::StoreBoardOrder()
{
    // Turns the rows of the three columns into the to-dos' indexes, so the cards must already
    // stand in their final places. SetIndex is called only where the number changes. State changes
    // that callers made before are written by the same Store.
    std::vector<int> counts;
    for (int c = 0; c < 3; ++c)
        counts.push_back(KanbanFrame1->ColumnModel(c)->root()->childCount());
    const std::vector<std::vector<int>> indexes = ToDos::BoardRunningIndexes(counts);
    for (int c = 0; c < 3; ++c) {
        const TTreeNode *root = KanbanFrame1->ColumnModel(c)->root();
        for (int r = 0; r < root->childCount(); ++r)
            if (TToDo *toDo = TKanbanFrame::CardToDo(root->child(r));
                toDo && toDo->Index() != indexes[size_t(c)][size_t(r)])
                toDo->SetIndex(indexes[size_t(c)][size_t(r)]);
    }
    // One transaction: one undo step for the order and the state changes with it.
    TWriteTransaction transaction(*FDB, 1);
    ToDos().Store(true);
    transaction.Commit();
}

// The commands need the board in view and exactly one selected card in the active column. Left and
// Right also need a neighbouring column and a to-do that may be written.
bool TToDosForm::BoardMoveEnabled(TBoardMove Move) const
{
    TListTreeView *active = KanbanFrame1 ? KanbanFrame1->FActiveColumn : nullptr;
    if (!BoardShown() || !active || active->selectionModel()->selectedRows().size() != 1)
        return false;
    const int column = KanbanFrame1->ColumnOf(active);
    switch (Move) {
    case TBoardMove::Right:
    case TBoardMove::Left: {
        ToDos::TBoardColumn to;
        if (!ToDos::BoardNeighbour(ToDos::TBoardColumn(column), Move == TBoardMove::Right ? 1 : -1, to))
            return false;
        const TToDo *toDo = BoardFocusedToDo();
        return toDo && !toDo->ReadOnly();
    }
    case TBoardMove::Up:
    case TBoardMove::Down: {
        const QModelIndex current = active->currentIndex();
        if (!current.isValid())
            return false;
        const int rows = TreeModelOf(active)->root()->childCount();
        // With three cards, Up is possible from rows 1 and 2, and Down from rows 0 and 1.
        return Move == TBoardMove::Up ? current.row() > 0 : current.row() < rows - 1;
    }
    }
    return false;
}

void TToDosForm::BoardMoveExecute(TBoardMove Move)
{
    TListTreeView *active = KanbanFrame1->FActiveColumn;
    if (!active)
        return;
    if (Move == TBoardMove::Up || Move == TBoardMove::Down) {
        if (Move == TBoardMove::Up)
            MoveSelectionUp(active);
        else
            MoveSelectionDown(active);
        RecalcNodeHeights(active);
        StoreBoardOrder();
        return;
    }
    // Fetched before the card is removed: removing it and clearing the selection can reset
    // FFocusedID through boardFocusChanged, and the lookup would then find nothing.
    TToDo *toDo = BoardFocusedToDo();
    if (!toDo)
        return;
    const bool right = Move == TBoardMove::Right;
    ToDos::TBoardColumn to;
    if (!ToDos::BoardNeighbour(ToDos::TBoardColumn(KanbanFrame1->ColumnOf(active)), right ? 1 : -1, to))
        return;
    KanbanFrame1->RemoveToDo(toDo->idItem());
    KanbanFrame1->ClearSelection();
    applyBoardState(*toDo, ToDos::BoardStateIn(TKanbanFrame::BoardFacts(*toDo), to, KanbanFrame1->now()));
    // A move to the left asks for the front of the new column, with the same flag BoardDrop passes
    // when it has no target; a move to the right does not.
    TTreeNode *card = KanbanFrame1->InsertCard(int(to), toDo, nullptr, !right);
    TListTreeView *tree = KanbanFrame1->Columns()[size_t(to)];
    const QModelIndex index = TreeModelOf(tree)->indexOf(card);
    // Set before the current index changes, so boardFocusChanged already finds the new column
    // active when the signal reaches it.
    KanbanFrame1->FActiveColumn = tree;
    tree->selectionModel()->setCurrentIndex(index,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Set here as well, because boardFocusChanged leaves the field alone while loading.
    KanbanFrame1->FFocusedID = toDo->idItem();
    // The keyboard focus follows the card only if a column had it, so a command given from
    // elsewhere does not pull the focus onto the board.
    if (KanbanFrame1->ColumnFocused())
        tree->setFocus();
    StoreBoardOrder();
}
