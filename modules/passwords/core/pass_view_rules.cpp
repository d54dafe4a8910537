/*
 * Translates menu positions into view and filter settings and back, holding no state.
 * SplitOfLayoutItem and CheckedLayoutItem are inverses for items 0 to 2, and the meaning of the
 * fixed date ranges is left to TrashRules.
 */
#include "modules/passwords/core/pass_view_rules.h"

#include "modules/crossviews/core/trash_form_rules.h"

#include <cmath>

namespace Passwords {

TSplitChoice SplitOfLayoutItem(int Item)
{
    return {Item > 0, Item == 2};
}

int CheckedLayoutItem(bool VerticalSplit, bool VertEntryMode)
{
    if (VerticalSplit && VertEntryMode)
        return 2;
    if (!VerticalSplit && !VertEntryMode)
        return 0;
    return VerticalSplit ? 1 : -1;
}

TDateFilterChoice DateFilterAfterClick(int Item, bool Ticked, TDateTime From, TDateTime To, TDateTime Now)
{
    // The custom range is not known yet, so the current bounds go back unchanged.
    if (Item == 0)
        return {true, From, To};
    // The ticked range clicked again switches the date filter off.
    if (Ticked)
        return {};
    const TrashRules::TDayRange range = TrashRules::ModifiedMenuRange(Item, Now);
    return {false, range.From, range.To};
}

int CheckedDateFilterItem(TDateTime From, TDateTime To, TDateTime Now)
{
    return TrashRules::ModifiedMenuItemOf(From, To, Now);
}

TDateFilterChoice CustomRangeStart(TDateTime From, TDateTime To, TDateTime Now)
{
    if (From != 0 && To != 0)
        return {true, From, To};
    // The whole part of a date is the day, so floor cuts the time off: 45000.75 gives the bounds
    // 45000 and 45001.
    const TDateTime today = std::floor(Now);
    return {true, today, today + 1};
}

bool PassFiltersSet(const QStringList &TagFilter, TDateTime From, TDateTime To, bool AttachmentsOnly)
{
    return !TagFilter.isEmpty() || From != 0 || To != 0 || AttachmentsOnly;
}

int FindFieldAfterClick(int Position, qint32 Field)
{
    // Without a field id, positions 0, 1 and 2 give 2, 1 and 0.
    return Field > 0 ? Field : 2 - Position;
}

} // namespace Passwords
