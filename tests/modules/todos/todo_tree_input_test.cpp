#include "modules/todos/todo_tree_input.h"

#include "app/widgets/cursors.h"
#include "app/widgets/tree_model.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace {

std::unique_ptr<QDragMoveEvent> dragEvent(QEvent::Type Type, const QMimeData &Data)
{
    if (Type == QEvent::DragEnter)
        return std::make_unique<QDragEnterEvent>(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &Data,
                                                 Qt::LeftButton, Qt::NoModifier);
    return std::make_unique<QDragMoveEvent>(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &Data,
                                            Qt::LeftButton, Qt::NoModifier, Type);
}

} // namespace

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
        event->setAccepted(!c.Taken);
        EXPECT_EQ(AnswerTreeDragOver(event.get(), c.Accepted, c.Cursor), c.Taken);
        EXPECT_EQ(event->isAccepted(), c.Taken);
        if (c.Taken)
            EXPECT_EQ(event->dropAction(), c.Action);
    }
}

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
    bool answer = true;
    EXPECT_NO_THROW(
        answer = RunTreeDrop(context.get(), []() -> bool { throw std::runtime_error("store failed"); }));
    EXPECT_FALSE(answer);
    // The error waits in the context's queue; with the context gone it is dropped unraised.
    context.reset();
    QCoreApplication::processEvents();
}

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
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    EXPECT_EQ(beats, 1);
}
