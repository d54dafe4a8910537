/*
 * Turns section selection, check-box toggles and drags over a tree view into calls on its model,
 * its selection and the window's own handlers. The event filter class sits on both the tree and
 * its viewport: a child added to the tree may be a drag starting, while drag and drop events on
 * the viewport go to virtual methods of a subclass. Work that must not run inside the event at
 * hand, such as looking at a new drag or raising a drop's exception, is posted as a queued call.
 */
#include "modules/todos/todo_tree_input.h"

#include "app/widgets/cursors.h"
#include "app/widgets/tree_model.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QTimer>
#include <QTreeView>
#include <QPixmap>
#include <QPointer>

#include <exception>
#include <vector>

void SelectSectionRows(QTreeView *Tree, TTreeModel *Model, TTreeNode *Section)
{
    // The rows are gathered into one selection first, so the tree is asked to change its selection
    // once and not row by row.
    QItemSelection rows;
    std::vector<TTreeNode *> pending{Section};
    while (!pending.empty()) {
        TTreeNode *node = pending.back();
        pending.pop_back();
        for (int r = node->childCount() - 1; r >= 0; --r) {
            TTreeNode *child = node->child(r);
            const QModelIndex row = Model->indexOf(child);
            rows.select(row, row);
            pending.push_back(child);
        }
    }
    // With no children the gathered selection is empty, and ClearAndSelect then just clears what
    // was selected.
    Tree->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (Section->childCount() > 0)
        Tree->selectionModel()->setCurrentIndex(Model->indexOf(Section->child(0)),
                                                QItemSelectionModel::NoUpdate);
}

bool ToggleRowCheckBox(TTreeModel *Model, const QModelIndex &Index)
{
    if (!Model || !Index.isValid())
        return false;
    // The click may have hit another column, so the state is read from the check column of the
    // same row.
    const QModelIndex box = Index.siblingAtColumn(Model->checkColumn());
    const QVariant state = box.data(Qt::CheckStateRole);
    if (!state.isValid())
        return false;
    // A partly checked box counts as not checked here, so toggling it gives Checked.
    const bool checked = state.value<Qt::CheckState>() == Qt::Checked;
    return Model->setData(box, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void FollowTreeDrag(QObject *Watcher, QObject *Child, QObject *Context, std::function<void()> Ended)
{
    // Both objects may be gone by the time the queued call runs, so it holds guarded pointers and
    // tests them.
    QPointer<QObject> child(Child);
    QPointer<QObject> context(Context);
    QMetaObject::invokeMethod(
        Watcher,
        [child, context, Ended = std::move(Ended)] {
            // A child can still be under construction while ChildAdded is delivered, when a cast
            // to QDrag would fail; from the queue its type is complete.
            auto *drag = qobject_cast<QDrag *>(child.data());
            if (!drag || !context)
                return;
            const QPixmap move = ProgramCursor(crDrag).pixmap();
            const QPixmap copy = ProgramCursor(crDragCopy).pixmap();
            if (!move.isNull())
                drag->setDragCursor(move, Qt::MoveAction);
            if (!copy.isNull())
                drag->setDragCursor(copy, Qt::CopyAction);
            QObject::connect(drag, &QObject::destroyed, context, [context, Ended] {
                if (context)
                    Ended();
            });
        },
        Qt::QueuedConnection);
}

bool NodeLiesIn(const TTreeNode *Node, const TTreeNode *Branch)
{
    for (; Node; Node = Node->parent)
        if (Node == Branch)
            return true;
    return false;
}

QTimer *NewDragScrollTimer(QObject *Owner, int IntervalMs, std::function<void()> Tick)
{
    auto *timer = new QTimer(Owner);
    timer->setObjectName(QStringLiteral("ScrollTimer"));
    timer->setInterval(IntervalMs);
    QObject::connect(timer, &QTimer::timeout, Owner, std::move(Tick));
    return timer;
}

bool AnswerTreeDragOver(QDragMoveEvent *Event, bool Accepted, int Cursor)
{
    if (!Accepted && Event->type() != QEvent::DragEnter) {
        Event->ignore();
        return false;
    }
    Event->setDropAction(Cursor == crDragCopy ? Qt::CopyAction : Qt::MoveAction);
    Event->accept();
    return true;
}

bool RunTreeDrop(QObject *Context, const std::function<bool()> &Drop)
{
    try {
        return Drop();
    } catch (...) {
        // The exception pointer keeps the exception alive after this block ends, until the queued
        // call rethrows it.
        QMetaObject::invokeMethod(
            Context, [error = std::current_exception()] { std::rethrow_exception(error); },
            Qt::QueuedConnection);
    }
    return false;
}

void FinishTreeDrop(QDropEvent *Event, bool Dropped)
{
    Event->setDropAction(Qt::CopyAction);
    if (Dropped)
        Event->accept();
    else
        Event->ignore();
}

TTreeDragInput::TTreeDragInput(QTreeView *Tree) : QObject(Tree->viewport()), m_tree(Tree)
{
    // The viewport receives the drag events, but the tree is the parent of the drags it starts, so
    // both need the filter.
    Tree->viewport()->installEventFilter(this);
    Tree->installEventFilter(this);
}

bool TTreeDragInput::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == m_tree) {
        if (Event->type() == QEvent::ChildAdded)
            dragMayStart(static_cast<QChildEvent *>(Event)->child());
        return false;
    }
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // While letTreeMark resends an event it comes through this filter again; passing it on
        // lets the tree handle it and stops dragOver from calling itself without end.
        return !m_forwarding && dragOver(static_cast<QDragMoveEvent *>(Event));
    case QEvent::DragLeave:
        dragLeave();
        // The tree gets the leave as well, so it can end its own drag state.
        return false;
    case QEvent::Drop:
        return drop(static_cast<QDropEvent *>(Event));
    default:
        return false;
    }
}

void TTreeDragInput::letTreeMark(QDragMoveEvent *Event)
{
    m_forwarding = true;
    QCoreApplication::sendEvent(m_tree->viewport(), Event);
    m_forwarding = false;
}
