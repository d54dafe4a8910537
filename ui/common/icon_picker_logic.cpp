#include "ui/common/icon_picker_logic.h"

#include <algorithm>

QList<int> RecentIconPositions(const QList<TDateTime> &LastUsed)
{
    QList<int> positions;
    for (int i = 0; i < LastUsed.size(); ++i)
        if (LastUsed[i] > 1.0)
            positions.append(i);
    std::stable_sort(positions.begin(), positions.end(),
                     [&](int A, int B) { return LastUsed[A] > LastUsed[B]; });
    if (positions.size() > MaxRecentIcons)
        positions.resize(MaxRecentIcons);
    return positions;
}

int IconItemToSelect(const QList<qint32> &RecentIds, const QList<qint32> &AllIds, qint32 idIcon)
{
    if (idIcon == -1)
        return -1;
    if (const int recent = int(RecentIds.indexOf(idIcon)); recent >= 0)
        return recent;
    const int all = int(AllIds.indexOf(idIcon));
    return all >= 0 ? int(RecentIds.size()) + all : -1;
}

bool IconDropAllowed(int Dragged, int Target, bool Before, int RecentCount)
{
    if (Dragged < RecentCount || Target < RecentCount || Target < 0)
        return false;
    if (Target == Dragged)
        return false;
    if (Before && Target - 1 == Dragged)
        return false;
    if (!Before && Target + 1 == Dragged)
        return false;
    return true;
}

int IconDropNewPosition(int Dragged, int Target, bool Before)
{
    if (Target < Dragged)
        return Before ? Target : Target + 1;
    return Before ? Target - 1 : Target;
}

qint32 DefaultNoteIconOf(int IconIndex)
{
    return IconIndex < -1 ? -IconIndex - 3 : IconIndex;
}

TIconDefaultControls IconDefaultControlsFor(int IconIndex)
{
    return IconIndex < -1 ? TIconDefaultControls{true, 1} : TIconDefaultControls{false, 0};
}

int IconIndexAfterPick(int IconIndex, const TIconDefaultControls &Controls, qint32 idIcon)
{
    if (Controls.Choice == 0)
        return Controls.Checked ? idIcon : IconIndex;
    if (Controls.Checked)
        return -3 - idIcon;
    return IconIndex < -1 ? -3 - IconIndex : IconIndex;
}

bool PickStampsLastUsed(TDateTime LastUsed)
{
    return LastUsed != 1.0;
}
