#pragma once

// What a drag of to-do rows inside a to-do tree may do and what its drop changes: whether the
// drop is accepted, the parent and place of the dropped rows, and what a drop into another date
// section does to a to-do's completion and dates. Plain values in and out; the window applies them.

#include "items/views/todo_sections.h"

#include <QList>

namespace ToDos {

// Where the dragged rows land relative to the target row (Nowhere: no row under the mouse).
enum class TToDoDropAt { Nowhere, Above, On, Below };

// ---- acceptance

// The row the drag hovers on; Kind rkNoRow for none (the empty space below the rows).
struct TToDoDropTarget
{
    int Kind = -1;
    bool CategoryReadOnly = false; // the target to-do's category cannot be changed
    TToDoDropAt At = TToDoDropAt::Nowhere;
};

// One selected row of the drag, judged against the target.
struct TToDoDraggedRow
{
    bool ReadOnly = false;
    bool ParentSelected = false;  // its parent row is dragged along
    bool TargetInBranch = false;  // the target is the row itself or lies inside its branch
    bool TargetIsSibling = false; // the target row has the same parent row
};

// Whether the drop may happen: only rows of the tree itself, never onto a section row or the
// quick-add row, not into a read-only list, onto a row of a read-only category only above or
// below it. Each dragged row must pass: with Ctrl (a copy) or with the target outside its branch,
// and then it is writable, travels with its parent, or is reordered among its siblings. No
// dragged row: refused.
bool ToDoDropAccepted(bool FromOwnTree, bool ListReadOnly, const TToDoDropTarget &Target, bool Ctrl,
                      const QList<TToDoDraggedRow> &Rows);

// ---- where the rows go

enum class TToDoAttach { Before, After, LastChild };
// Nowhere and On attach as the last child, Above before the target, Below after it.
TToDoAttach ToDoDropAttach(TToDoDropAt At);
// The new parent id: none without a target; the target's to-do on a row; else the to-do of the
// target's parent row (0 for a top-level row or one under a section row).
qint64 ToDoDropParent(TToDoDropAt At, bool HasTarget, qint64 TargetToDo, qint64 TargetParentToDo);
// Whether a moved to-do takes its new parent: without a date mode, on a row, or when there is
// no target row at all (the date sections cannot tell where it belongs then).
bool ToDoDropChangesParent(int DateMode, TToDoDropAt At, bool HasTarget);
// Whether the drop is checked against the date sections: only in a date mode and with a target.
bool ToDoDropFollowsSections(int DateMode, bool HasTarget);
// A drop between rows of a sorted view makes the user's order the view's: sorting goes off,
// unless a row came from another section (its dates moved, its place follows them).
bool ToDoDropEndsSorting(TToDoDropAt At, bool Sorted, bool FromOtherSection);
// The view mode after the drop: a drop on a row of the table makes it a tree.
int ViewModeAfterToDoDrop(int ViewMode, TToDoDropAt At, bool HasTarget);

// ---- date sections

// The section a dropped row ended up under: a kind section (Kind 0 … 9) or a day's section
// (Kind -1, Day its day number).
struct TToDoDropSection
{
    int Kind = -1;
    int Day = 0;
};
// The completion and dates of a to-do dropped under Section, Target being the dates of the
// to-do it was dropped at; Changed false when the to-do already belongs there. The completed
// section completes it; any other reopens a completed one and moves its dates to the target's:
// in the start modes by start, in the due modes by due, keeping its duration when it has both.
// A target without that date takes the to-do's date away (and the other one too when they
// form a duration).
struct TToDoDropDates
{
    bool Changed = false;
    int Completion = -1;
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
    bool operator==(const TToDoDropDates &) const = default;
};
TToDoDropDates ToDoDatesAfterSectionDrop(const TToDoSectionDates &ToDo, const TToDoDropSection &Section,
                                         int DateMode, const TToDoSectionDays &Days,
                                         const TToDoSectionDates &Target);

// ---- auto-scroll while dragging

// 1 to scroll up, 2 down, 0 not: the bands at the top and bottom edge are as high as the smaller
// of a row and a third of the viewport.
int ToDoDragScrollTag(int Y, int ViewportHeight, int RowHeight);

} // namespace ToDos
