#pragma once

// What the passwords window's view and filter menus decide without widgets: the layout an item
// picks and which item shows ticked, the date filter's items, the
// field a search menu item picks, and whether any filter is set. QtCore only.

#include "app/core/datetime.h"

#include <QStringList>

namespace Passwords {

// The three layouts by their items' numbers: 0 details below the list, 1 details right of it,
// 2 the two-line cards.
struct TSplitChoice
{
    bool VerticalSplit = false;
    bool VertEntryMode = false;
    bool operator==(const TSplitChoice &) const = default;
};
TSplitChoice SplitOfLayoutItem(int Item);
// The ticked layout item; -1 when the settings match none (cards without the side pane).
int CheckedLayoutItem(bool VerticalSplit, bool VertEntryMode);

// A date filter item clicked (1 today, 2 the last 7 days, 3 the last 30 days, 4 this year, 5 last
// year, 0 the custom range): the new bounds, or AskCustom when the range box decides.
struct TDateFilterChoice
{
    bool AskCustom = false;
    TDateTime From = 0;
    TDateTime To = 0;
    bool operator==(const TDateFilterChoice &) const = default;
};
TDateFilterChoice DateFilterAfterClick(int Item, bool Ticked, TDateTime From, TDateTime To, TDateTime Now);
// The ticked date item for the bounds (as above); -1 for none.
int CheckedDateFilterItem(TDateTime From, TDateTime To, TDateTime Now);
// The bounds the range box starts with: the set ones, else today and tomorrow (dates only).
TDateFilterChoice CustomRangeStart(TDateTime From, TDateTime To, TDateTime Now);

// Something is filtered that the clear item undoes.
bool PassFiltersSet(const QStringList &TagFilter, TDateTime From, TDateTime To, bool AttachmentsOnly);

// The search setting after a click on the search menu's item at Position: the field's id for a
// field item (Field > 0), else 2 - Position (0 for the all-fields item at position 2).
int FindFieldAfterClick(int Position, qint32 Field);

} // namespace Passwords
