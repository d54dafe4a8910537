/*
 * Tests the helpers behind dragging in the to-do tree. A recording subclass of the drag input is
 * fed hand-made events through the viewport, which shows what reaches its virtual methods and how
 * often. The free functions are then called directly: the answer to a drag, the end of a drop, a
 * drop that throws, the branch test and the scroll timer. No real drag or running event loop is
 * needed, so every step is synchronous.
 */
#include "modules/todos/todo_tree_input.h"

#include "app/widgets/cursors.h"
#include "app/widgets/tree_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QTimer>
#include <QTreeView>

#include <memory>
#include <stdexcept>

namespace {

// DragEnter needs its own event class, since Qt's handlers cast by the event's type. The event
// keeps only a pointer to Data, which therefore has to outlive it.
std::unique_ptr<QDragMoveEvent> dragEvent(QEvent::Type Type, const QMimeData &Data)
{
    if (Type == QEvent::DragEnter)
        return std::make_unique<QDragEnterEvent>(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &Data,
                                                 Qt::LeftButton, Qt::NoModifier);
    return std::make_unique<QDragMoveEvent>(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &Data,
                                            Qt::LeftButton, Qt::NoModifier, Type);
}

// Counts the calls and answers yes to every drag and drop. The child pointers are kept for
// comparison only.
class RecordingDragInput : public TTreeDragInput
{
public:
    using TTreeDragInput::TTreeDragInput;
    int Overs = 0;
    int Leaves = 0;
    int Drops = 0;
    QList<QObject *> Children;

private:
    bool dragOver(QDragMoveEvent *Event) override
    {
        ++Overs;
        // Handing the drag to the tree must not come back here.
        letTreeMark(Event);
        // Comes after the tree has had the event, because the tree may leave it ignored.
        Event->accept();
        return true;
    }
    void dragLeave() override { ++Leaves; }
    bool drop(QDropEvent *) override
    {
        ++Drops;
        return true;
    }
    void dragMayStart(QObject *Child) override { Children << Child; }
};

} // namespace

TEST(ToDoTreeInput, DragInputHearsTheViewportsDragsAndTheTreesNewChildren)
{
    QTreeView tree;
    tree.setAcceptDrops(true);
    tree.viewport()->setAcceptDrops(true);
    // Not deleted by the test: its parent is the viewport, so it goes with the tree.
    auto *input = new RecordingDragInput(&tree);
    EXPECT_EQ(input->parent(), tree.viewport());
    QMimeData data;

    auto enter = dragEvent(QEvent::DragEnter, data);
    EXPECT_TRUE(QCoreApplication::sendEvent(tree.viewport(), enter.get()));
    auto move = dragEvent(QEvent::DragMove, data);
    QCoreApplication::sendEvent(tree.viewport(), move.get());
    EXPECT_EQ(input->Overs, 2) << "once per event, not again for the event handed to the tree";
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(QCoreApplication::sendEvent(tree.viewport(), &drop));
    EXPECT_EQ(input->Drops, 1);
    // The drop ended the drag: a new one enters before it leaves.
    auto again = dragEvent(QEvent::DragEnter, data);
    QCoreApplication::sendEvent(tree.viewport(), again.get());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(tree.viewport(), &leave);
    EXPECT_EQ(input->Leaves, 1);

    // Giving a QObject a parent sends ChildAdded to that parent within the constructor, so the
    // child is already recorded on the next line.
    auto *child = new QObject(&tree);
    EXPECT_TRUE(input->Children.contains(child)) << "a drag the tree starts is its child";
    // The three are the first enter, the move and the second enter; the drop, the leave and the
    // new child add nothing.
    EXPECT_EQ(input->Overs, 3) << "the tree's own events are not drags over the viewport";
}

// A move is taken only if accepted, but an enter is taken even when refused, as in the fourth row:
// Qt sends no further moves to a widget that ignored the enter. The cursor picks the action,
// crDrag to move and crDragCopy to copy.
TEST(ToDoTreeInput, DragOverIsTakenWhenAcceptedOrEnteringWithTheCursorsAction)
{
    struct Case
    {
        QEvent::Type Type;
        bool Accepted;
        int Cursor;
        bool Taken;
        Qt::DropAction Action;
    };
    const Case cases[] = {
        {QEvent::DragMove, true, crDrag, true, Qt::MoveAction},
        {QEvent::DragMove, true, crDragCopy, true, Qt::CopyAction},
        {QEvent::DragMove, false, crDragCopy, false, Qt::IgnoreAction},
        {QEvent::DragEnter, false, crDrag, true, Qt::MoveAction},
        {QEvent::DragEnter, true, crDragCopy, true, Qt::CopyAction},
    };
    QMimeData data;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "type " << int(c.Type) << " accepted " << c.Accepted << " cursor " << c.Cursor);
        auto event = dragEvent(c.Type, data);
        // Starts from the opposite of the expected state, so the check below passes only if the
        // call itself set the flag.
        event->setAccepted(!c.Taken);
        EXPECT_EQ(AnswerTreeDragOver(event.get(), c.Accepted, c.Cursor), c.Taken);
        EXPECT_EQ(event->isAccepted(), c.Taken);
        // A refused drag has no action to compare, so the IgnoreAction in the third row is never
        // read.
        if (c.Taken)
            EXPECT_EQ(event->dropAction(), c.Action);
    }
}

// After a move the drag's source may remove what it dragged, so the event must end as a copy even
// though it came in as a move. This holds for a drop that was not done, too.
TEST(ToDoTreeInput, AFinishedDropCopiesSoNothingIsTakenAway)
{
    QMimeData data;
    for (bool dropped : {true, false}) {
        QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                         Qt::NoModifier);
        event.setDropAction(Qt::MoveAction);
        event.setAccepted(!dropped);
        FinishTreeDrop(&event, dropped);
        EXPECT_EQ(event.dropAction(), Qt::CopyAction);
        EXPECT_EQ(event.isAccepted(), dropped);
    }
}

TEST(ToDoTreeInput, AFailingDropCountsAsNotDoneAndIsNotRaisedInsideTheDrag)
{
    EXPECT_TRUE(RunTreeDrop(nullptr, [] { return true; }));
    EXPECT_FALSE(RunTreeDrop(nullptr, [] { return false; }));

    auto context = std::make_unique<QObject>();
    // Set to true so that the false checked later can only come from the call.
    bool answer = true;
    EXPECT_NO_THROW(
        answer = RunTreeDrop(context.get(), []() -> bool { throw std::runtime_error("store failed"); }));
    EXPECT_FALSE(answer);
    // The error waits in the context's queue; with the context gone it is dropped unraised.
    context.reset();
    // If the queued error were not tied to the context, it would be raised here and fail the test.
    QCoreApplication::processEvents();
}

// A node counts as lying in its own branch, a child in its parent's but not the reverse, and null
// lies in none.
TEST(ToDoTreeInput, NodeLiesInItsOwnBranchAndBelowOnly)
{
    TTreeModel model;
    TTreeNode *root = model.root();
    TTreeNode *top = model.addRow(root, rkItem);
    TTreeNode *child = model.addRow(top, rkItem);
    TTreeNode *other = model.addRow(root, rkItem);

    EXPECT_TRUE(NodeLiesIn(top, top));
    EXPECT_TRUE(NodeLiesIn(child, top));
    EXPECT_FALSE(NodeLiesIn(top, child));
    EXPECT_FALSE(NodeLiesIn(other, top));
    EXPECT_FALSE(NodeLiesIn(nullptr, top));
}

TEST(ToDoTreeInput, DragScrollTimerIsTheOwnersAndRunsItsTickOnEachBeat)
{
    auto owner = std::make_unique<QObject>();
    int beats = 0;
    QTimer *timer = NewDragScrollTimer(owner.get(), 25, [&] { ++beats; });
    EXPECT_EQ(timer->parent(), owner.get());
    EXPECT_EQ(timer->objectName(), QStringLiteral("ScrollTimer"));
    EXPECT_EQ(timer->interval(), 25);
    EXPECT_FALSE(timer->isActive());
    // The timer is created stopped, and timeout is a private signal that outside code cannot emit,
    // so it is invoked by name. The direct connection runs the tick before the call returns,
    // giving exactly one beat without waiting 25 ms.
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    EXPECT_EQ(beats, 1);
}
