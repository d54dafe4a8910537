#include "modules/todos/core/todo_drop_rules.h"

#include "modules/todos/core/todo_date_sections.h"

#include <algorithm>

namespace ToDos {

bool ToDoDropAccepted(bool FromOwnTree, bool ListReadOnly, const TToDoDropTarget &Target, bool Ctrl,
                      const QList<TToDoDraggedRow> &Rows)
{
    // The empty test is needed because std::all_of is true for an empty list.
    if (!FromOwnTree || ListReadOnly || Rows.isEmpty())
        return false;
    if (Target.Kind != rkNoRow && (ToDoRowIsSection(Target.Kind) || ToDoRowIsAddNew(Target.Kind)))
        return false;
    if (Target.CategoryReadOnly && Target.At == TToDoDropAt::On)
        return false;
    const bool betweenRows = Target.At == TToDoDropAt::Above || Target.At == TToDoDropAt::Below;
    // Ctrl lifts only the branch test: a read-only row dropped on another row still needs its
    // parent in the drag.
    return std::all_of(Rows.cbegin(), Rows.cend(), [&](const TToDoDraggedRow &Row) {
        return (Ctrl || !Row.TargetInBranch) &&
               (!Row.ReadOnly || Row.ParentSelected || (betweenRows && Row.TargetIsSibling));
    });
}

TToDoAttach ToDoDropAttach(TToDoDropAt At)
{
    switch (At) {
    case TToDoDropAt::Above:
        return TToDoAttach::Before;
    case TToDoDropAt::Below:
        return TToDoAttach::After;
    default:
        return TToDoAttach::LastChild;
    }
}

qint64 ToDoDropParent(TToDoDropAt At, bool HasTarget, qint64 TargetToDo, qint64 TargetParentToDo)
{
    if (!HasTarget)
        return 0;
    return At == TToDoDropAt::On || At == TToDoDropAt::Nowhere ? TargetToDo : TargetParentToDo;
}

bool ToDoDropChangesParent(int DateMode, TToDoDropAt At, bool HasTarget)
{
    return DateMode == dmNone || At == TToDoDropAt::On || !HasTarget;
}

bool ToDoDropFollowsSections(int DateMode, bool HasTarget)
{
    return DateMode != dmNone && HasTarget;
}

bool ToDoDropEndsSorting(TToDoDropAt At, bool Sorted, bool FromOtherSection)
{
    return At != TToDoDropAt::On && Sorted && !FromOtherSection;
}

int ViewModeAfterToDoDrop(int ViewMode, TToDoDropAt At, bool HasTarget)
{
    return ViewMode == 0 && At == TToDoDropAt::On && HasTarget ? 1 : ViewMode;
}

TToDoDropDates ToDoDatesAfterSectionDrop(const TToDoSectionDates &ToDo, const TToDoDropSection &Section,
                                         int DateMode, const TToDoSectionDays &Days,
                                         const TToDoSectionDates &Target)
{
    const bool byStart = DateModeByStart(DateMode);
    TToDoDropDates result{false, ToDo.Completion, ToDo.StartTime, ToDo.EndTime};
    // Tested before anything changes, so a to-do dropped within its own section keeps its
    // completion and dates.
    const bool belongs = Section.Kind >= 0 ? ToDoFallsInSectionKind(ToDo, Section.Kind, byStart, Days)
                                           : ToDoFallsOnSectionDate(ToDo, Section.Day, byStart, Days);
    if (belongs)
        return result;
    result.Changed = true;
    if (Section.Kind == tdskCompleted) {
        result.Completion = 100;
        return result;
    }
    // Only 100 is reset; a partial completion such as 50 stays.
    if (result.Completion == 100)
        result.Completion = -1;
    const bool hasDuration = ToDo.StartTime != 0 && ToDo.EndTime != 0;
    const TDateTime duration = hasDuration ? ToDo.EndTime - ToDo.StartTime : 0;
    if (byStart) {
        result.StartTime = Target.StartTime;
        if (hasDuration)
            result.EndTime = Target.StartTime != 0 ? Target.StartTime + duration : 0;
    } else if (hasDuration) {
        // Start 10, end 12 and a target due of 20 give start 18 and end 20; a target without a due
        // clears both.
        result.StartTime = Target.EndTime != 0 ? Target.EndTime - duration : 0;
        result.EndTime = Target.EndTime != 0 ? result.StartTime + duration : 0;
    } else {
        result.EndTime = Target.EndTime;
    }
    return result;
}

int ToDoDragScrollTag(int Y, int ViewportHeight, int RowHeight)
{
    // A viewport 60 high with rows of 24 gives a band of 20: Y 19 scrolls up, Y 40 scrolls down.
    // The third keeps a neutral middle in a low viewport.
    const int band = std::min(RowHeight, ViewportHeight / 3);
    if (Y < band)
        return 1;
    if (Y >= ViewportHeight - band)
        return 2;
    return 0;
}

} // namespace ToDos
