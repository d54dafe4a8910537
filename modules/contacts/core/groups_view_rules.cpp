/*
 * Answers the groups tree's questions on counts, editing, folding, dragging and hovering from the
 * values passed in, keeping nothing between calls. For contacts dragged onto the tree,
 * ContactsDropAccepted judges the target and PlanContactsDrop works out what changes without
 * judging it again. The two statement functions only return text; the caller binds the parameters
 * and runs it.
 */
#include "modules/contacts/core/groups_view_rules.h"

#include "app/tagtext/text_tags.h"
#include "items/core/accounts.h"

#include <algorithm>

namespace Contacts {

std::optional<qint64> GroupCountKey(TGroupsRow Row, qint64 ID)
{
    switch (Row) {
    case TGroupsRow::Account:
        // Account 7 gets -7 and group 7 gets 7. This holds while ids are above 0, since 0 is the
        // key of the collected addresses.
        return -ID;
    case TGroupsRow::Collected:
        return 0;
    case TGroupsRow::Group:
    case TGroupsRow::CollectedGroup:
        return ID;
    case TGroupsRow::None:
    case TGroupsRow::Closing:
        break;
    }
    return std::nullopt;
}

QString GroupCountText(int Count)
{
    return Count > 0 ? QString::number(Count) : QString();
}

int GroupsRowHeight(int DefaultHeight, bool FirstRow, bool Closing, int ClosingExtra)
{
    // The two extras add up when one row is both first and closing.
    return DefaultHeight + (FirstRow ? 2 : 0) + (Closing ? ClosingExtra : 0);
}

bool GroupsRowRenamable(TGroupsRow Row, qint32 idAccount, bool ReadOnly)
{
    switch (Row) {
    case TGroupsRow::Account:
        return idAccount != LocalAccountID;
    case TGroupsRow::Group:
        return !ReadOnly;
    default:
        return false;
    }
}

bool GroupNameAccepted(const QString &TagText)
{
    // The tags are removed before trimming, so a name made only of markup or blanks is refused.
    return !TagTextToPlainText(TagText).trimmed().isEmpty();
}

TFoldMemory GroupsFoldMemory(TGroupsRow Row, bool FirstRow)
{
    switch (Row) {
    case TGroupsRow::Account:
        return FirstRow ? TFoldMemory::FirstAccount : TFoldMemory::AccountFlag;
    case TGroupsRow::Collected:
        return TFoldMemory::CollectedNode;
    case TGroupsRow::Group:
        return TFoldMemory::GroupFlag;
    default:
        return TFoldMemory::None;
    }
}

TGroupsDblClick GroupsDoubleClick(qint64 Now, qint64 ExpandTick, bool ShowsCollected, bool OnRow,
                                  bool HasCurrentItem)
{
    // The limit itself still counts: after a fold at 4000 a double click at 5000 is ignored, one
    // at 5001 is not. This comes before the row test, so empty space adds no group then either.
    if (Now - ExpandTick <= GroupsDblClickAfterFold || ShowsCollected)
        return TGroupsDblClick::Ignored;
    if (!OnRow)
        return TGroupsDblClick::AddGroup;
    return HasCurrentItem ? TGroupsDblClick::EditItem : TGroupsDblClick::Nothing;
}

bool GroupsTreeDragCancelled(bool FirstSelected, bool NothingToMove, bool FocusedCollected)
{
    return FirstSelected || NothingToMove || FocusedCollected;
}

bool GroupsTreeDropAccepted(const TGroupsTreeDrop &In)
{
    // The branch test keeps a group from landing inside itself, which would cut the branch off
    // from the tree.
    if (In.Target == TGroupsRow::None || In.Target == TGroupsRow::Closing || In.TargetInDraggedBranch ||
        In.Target == TGroupsRow::Collected || In.Target == TGroupsRow::CollectedGroup)
        return false;
    if (In.MovesAccounts)
        // Nothing goes above the first row: its account's place is never stored.
        return In.TargetTopLevel && (In.At == TDropAt::Below || (In.At == TDropAt::Above && !In.TargetFirst));
    // A group can go into an account but not beside it, where it would have no account above it.
    if (In.Target == TGroupsRow::Account)
        return In.At == TDropAt::On;
    return In.Target == TGroupsRow::Group && In.At != TDropAt::Nowhere;
}

bool ContactsDropAccepted(TGroupsRow Target, TDropAt At)
{
    return At == TDropAt::On &&
           (Target == TGroupsRow::Account || Target == TGroupsRow::Group || Target == TGroupsRow::Collected);
}

TContactsDropPlan PlanContactsDrop(const TContactsDropIn &In)
{
    TContactsDropPlan plan;
    plan.idAccount = In.Target == TGroupsRow::Collected ? LocalAccountID : In.TargetAccount;
    plan.idTargetGroup = In.Target == TGroupsRow::Group ? In.TargetGroup : 0;
    // A source group of 0 means there is no group to take the contacts out of, which is what makes
    // Ctrl a copy.
    plan.idSourceGroup = In.Ctrl ? 0 : In.FocusedGroup;
    // Collected to collected matches neither branch and keeps -1, as does a drop between ordinary
    // rows.
    if (In.Target == TGroupsRow::Collected && !In.SourceCollected)
        plan.CollAdr = 1;
    else if (In.SourceCollected && (In.Target == TGroupsRow::Account || In.Target == TGroupsRow::Group))
        plan.CollAdr = 0;
    return plan;
}

QString CollectedFlagSQL(bool Collected)
{
    // The flag is formatted here, from a Boolean: never outside text in the statement.
    return QStringLiteral(
               "update ContactEditView set LastChanged=current_timestamp,CollAdr=%d where idContact=:P0")
        .replace(QLatin1String("%d"), Collected ? QLatin1String("1") : QLatin1String("0"));
}

QString ContactAccountSQL()
{
    return QStringLiteral(
        "update ContactEditView set LastChanged=current_timestamp,idAccount=:P0 where idContact=:P1");
}

bool ListDropAccepted(bool HasTarget, bool TargetIsQuickAdd, TDropAt At)
{
    return HasTarget && !TargetIsQuickAdd && (At == TDropAt::Above || At == TDropAt::Below);
}

int DragScrollTag(int Y, int ClientHeight, int RowHeight, int UpTag, int DownTag)
{
    if (Y < 0 || Y >= ClientHeight)
        return 0;
    // The cap of a third keeps a still band in a low tree. At height 30 and row height 20, d is
    // 10: 0 to 9 scrolls up, 20 to 29 down, 10 to 19 not at all.
    const int d = std::min(RowHeight, ClientHeight / 3);
    if (Y >= ClientHeight - d)
        return DownTag;
    if (Y < d)
        return UpTag;
    return 0;
}

TGroupsHover GroupsHover(const TGroupsHoverIn &In)
{
    TGroupsHover hover;
    hover.LinkCursor = In.Row == TGroupsRow::Closing;
    // Tested before DisableTooltips, so the count's hint does not depend on that setting.
    if (In.ShowCount && In.OverCount && In.Row != TGroupsRow::Closing && In.Row != TGroupsRow::None) {
        hover.Hint = TGroupsHover::CountHint;
        return hover;
    }
    if (In.Row != TGroupsRow::Group && In.Row != TGroupsRow::CollectedGroup)
        return hover;
    // Set before the tool tip test, so the link cursor shows even when hints are off.
    if (!In.Link.isEmpty())
        hover.LinkCursor = true;
    if (In.DisableTooltips)
        return hover;
    // A link to anything but an item of the open database falls back to the group's own text.
    hover.Hint = !In.Link.isEmpty() && In.LinkIsItemOfOpenDatabase ? TGroupsHover::LinkedItemText
                                                                   : TGroupsHover::GroupText;
    return hover;
}

} // namespace Contacts
