/*
 * Stateless functions that turn the group tree's current state into a decision, so each result
 * depends on the arguments alone. NextGroupSortField and GroupSortMark share one signed sort
 * number: the first produces it, the second reads it back against GroupSortItems to tick an item
 * and pick its arrow.
 */
#include "modules/passwords/core/pass_group_rules.h"

#include <QHash>

#include <cstdlib>

namespace Passwords {

std::vector<int> PlanGroupTree(const std::vector<TGroupTreeItem> &Items, bool HidePrivate)
{
    std::vector<int> parents(Items.size(), -1);
    // Only groups placed before can be parents: the view sorts every group after its parent.
    QHash<qint64, int> placed;
    for (size_t i = 0; i < Items.size(); ++i) {
        const TGroupTreeItem &item = Items[i];
        if (HidePrivate && item.Private) {
            parents[i] = -2;
            continue;
        }
        // A parent that is hidden or comes later is not in placed, so the lookup falls back to -1.
        // With group 5 private and hidden, and group 7 under it, the results are -2 and -1.
        parents[i] = item.ParentID != 0 ? placed.value(item.ParentID, -1) : -1;
        placed.insert(item.ID, int(i));
    }
    return parents;
}

QString GroupCountText(int Count)
{
    return Count > 0 ? QString::number(Count) : QString();
}

bool GroupsDropAccepted(const TGroupDragIn &In)
{
    if (In.AllEntriesSelected || In.SelectedGroups == 0)
        return false;
    return In.TargetExists && !In.TargetTopLevel && !In.TargetInsideDragged;
}

bool EntriesDropAccepted(bool TargetIsGroup, bool OnNode)
{
    return TargetIsGroup && OnNode;
}

TDeleteAsk DeleteAsk(const QString &Writable, const QString &All, int AllText)
{
    // Compared as text, so both lists must name the ids in the same order. Two empty lists are
    // equal and ask AllText.
    if (Writable == All)
        return {false, AllText};
    if (Writable.isEmpty())
        return {true, gtxtNothingDeletable};
    return {false, gtxtDeleteSome};
}

int NextGroupSortField(int Current, int Field)
{
    if (Field == 0)
        return 0;
    // Field 3 clicked from 0 gives 3, again gives -3, and once more gives 3, since -3 differs from
    // 3.
    return Current == Field ? -Field : Field;
}

TSortMark GroupSortMark(int SortField, int Item)
{
    if (Item < 0 || Item > 3)
        return {};
    const int field = GroupSortItems[Item];
    if (field == 0)
        return {SortField == 0, QString()};
    if (std::abs(SortField) != field)
        return {};
    // Names read A to Z when the field is positive; dates read newest first then.
    const bool up = SortField == 3 || (SortField < 0 && SortField != -3);
    // So 3 reads up and -3 down, while 2 reads down and -2 up.
    return {true, up ? QStringLiteral(" \u2191") : QStringLiteral(" \u2193")};
}

TGroupDblClick GroupDblClickAction(qint64 NowMs, qint64 LastMs, bool OnRow, bool GroupFocused)
{
    // A negative LastMs means there was no earlier click. A gap of exactly 1000 ms is still
    // ignored, 1001 is not.
    if (LastMs >= 0 && NowMs - LastMs <= 1000)
        return TGroupDblClick::Ignore;
    if (!OnRow)
        return TGroupDblClick::Add;
    return GroupFocused ? TGroupDblClick::Edit : TGroupDblClick::Nothing;
}

} // namespace Passwords
