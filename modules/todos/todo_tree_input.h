#pragma once

// Input routines the to-do window and the to-do pane share for their trees: a section's rows
// selected, a row's check box toggled as a click on it does, a drag of the tree's own rows
// followed to its end, and the answers to drags and drops over a tree. UI thread only.

#include <QObject>

#include <functional>

class QDragMoveEvent;
class QDropEvent;
class QModelIndex;
class QTimer;
class QTreeView;
class TTreeModel;
struct TTreeNode;

// Selects every row below Section (folded ones too) and nothing else; the first of them becomes
// current, unselected rows staying as they are.
void SelectSectionRows(QTreeView *Tree, TTreeModel *Model, TTreeNode *Section);

// Toggles the check box of Index's row in Model's check column as the user's click does (through
// the model's veto); false when the row has no box or the veto kept it.
bool ToggleRowCheckBox(TTreeModel *Model, const QModelIndex &Index);

// Child is an object the tree just made as its child: when it is the drag of the tree's rows, it
// shows the program's move and copy cursors and Ended runs once it is gone (while Context lives).
// The tree makes its drag and runs it at once, so the drag is looked at from Watcher's queue.
void FollowTreeDrag(QObject *Watcher, QObject *Child, QObject *Context, std::function<void()> Ended);

// Node is Branch or lies below it.
bool NodeLiesIn(const TTreeNode *Node, const TTreeNode *Branch);

// The timer, owned by Owner, that scrolls a tree every IntervalMs while a drag rests near its edge;
// Tick runs on each of its beats. Not started.
QTimer *NewDragScrollTimer(QObject *Owner, int IntervalMs, std::function<void()> Tick);

// Answers a drag entering or moving over a tree: taken, with the copy action when Cursor is the
// copy cursor and the move action otherwise, when Accepted or when it enters (a drag that enters
// refused gets no moves at all: each move tells); else ignored. True when taken.
bool AnswerTreeDragOver(QDragMoveEvent *Event, bool Accepted, int Cursor);

// Runs a drop on a tree inside the drag's event handling. A failure is not raised there: it is
// raised from Context's queue once the drag has ended, and the drop counts as not done.
bool RunTreeDrop(QObject *Context, const std::function<bool()> &Drop);
// Ends a drop the tree's window handled itself: with the copy action, so that neither the tree nor
// the dragging side takes the rows away afterwards; accepted when Dropped.
void FinishTreeDrop(QDropEvent *Event, bool Dropped);

// Hears the drags over a tree's viewport, and the tree's own drags as they start; the window's
// part says what each does. Lives with the viewport it watches, so it never hears a tree that is
// going away; it watches the viewport and the tree from its making.
class TTreeDragInput : public QObject
{
public:
    explicit TTreeDragInput(QTreeView *Tree);
    bool eventFilter(QObject *Watched, QEvent *Event) override;

protected:
    // Entering or moving; true when handled here. Events the tree is being handed come back
    // unanswered.
    virtual bool dragOver(QDragMoveEvent *Event) = 0;
    virtual void dragLeave() = 0;
    virtual bool drop(QDropEvent *Event) = 0;
    // Child is an object the tree just made: perhaps the drag of its rows.
    virtual void dragMayStart(QObject *Child) = 0;
    // Hands the drag to the tree itself, which works out the row and the drop position and draws
    // its marks.
    void letTreeMark(QDragMoveEvent *Event);

    QTreeView *m_tree;

private:
    bool m_forwarding = false;
};
