#pragma once

// The rules of the icon picker without widgets: which icons the recently-used group shows, which
// item is selected, where a dragged icon may drop and where it lands, and the default icon of new
// notes kept in [Notes] IconIndex.
//
// The picker lists its items in one row of indexes: the recent group's items first, then one item
// per shown icon in collection order.

#include "app/core/datetime.h"

#include <QList>

inline constexpr int MaxRecentIcons = 12;

// The positions (among the shown icons) of the recent group, newest first: icons chosen at least
// once (LastUsed above 1.0), at most 12. Icons chosen at the same moment keep their order.
QList<int> RecentIconPositions(const QList<TDateTime> &LastUsed);

// The item to select for the chosen icon: its item in the recent group when it is there, else its
// item among all icons; -1 when the icon is not shown (or none is chosen).
int IconItemToSelect(const QList<qint32> &RecentIds, const QList<qint32> &AllIds, qint32 idIcon);

// Where a dragged item may drop. Dragged and Target are item indexes (Target -1: no item under the
// mouse); Before: the mouse is in the target's left half. A drop is refused when the dragged item
// lies in the recent group, when the target does, when it is the dragged item itself, and when it
// would put the icon where it already is (before the item after it, after the item before it).
bool IconDropAllowed(int Dragged, int Target, bool Before, int RecentCount);

// The item index the dragged item takes when dropped before or after the target.
int IconDropNewPosition(int Dragged, int Target, bool Before);

// Decodes [Notes] IconIndex: the icon of a new note. A value below -1 means "the icon chosen
// last" and holds that icon's id as -(value) - 3.
qint32 DefaultNoteIconOf(int IconIndex);

// How the picker's default controls open for a stored IconIndex.
struct TIconDefaultControls
{
    bool Checked = false;
    int Choice = 0; // 0: a fixed icon, 1: the icon chosen last
};
TIconDefaultControls IconDefaultControlsFor(int IconIndex);

// [Notes] IconIndex after a pick with OK of idIcon (-1: no icon), the default controls as left.
int IconIndexAfterPick(int IconIndex, const TIconDefaultControls &Controls, qint32 idIcon);

// Picking an icon stamps its last use, except for an icon marked as never to be stamped (exactly 1.0).
bool PickStampsLastUsed(TDateTime LastUsed);
